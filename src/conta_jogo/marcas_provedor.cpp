#include "src/conta_jogo/marcas_provedor.h"

#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr double ladoMarca = 18, vaoMarca = 8, margemBotao = 12, alturaBotao = 44, raioBotao = 8;

EstiloTexto estiloRotuloProvedor(QColor cor) { return corpoEstilo(13.5, { .cor = cor, .peso = 700 }); }

bool ehApple(const QString& p) { return p == QLatin1String("apple"); }

} // namespace

void pintarMarcaGoogle(QPainter& p, const QRectF& r)
{
    const double s = std::min(r.width(), r.height());
    if (!(s > 0))
        return;
    constexpr double pi = std::numbers::pi;
    const QPointF c = r.center();
    const double t = 0.19 * s, d = s - t;
    const QRectF circulo(c.x() - d / 2, c.y() - d / 2, d, d);
    // Start and sweep in radians, y down, every sweep clockwise on screen.
    const struct {
        unsigned cor;
        double inicio, varredura;
    } arcos[] = { { 0xFFEA4335, -pi / 4, -pi / 2 }, { 0xFFFBBC05, -3 * pi / 4, -pi / 2 }, { 0xFF34A853, 3 * pi / 4, -pi / 2 },
        { 0xFF4285F4, pi / 4, -pi / 4 } };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const auto& a : arcos) {
        p.setPen(QPen(QColor::fromRgba(a.cor), t, Qt::SolidLine, Qt::FlatCap));
        // Qt's angles grow counter-clockwise with y up: the screen angle changes sign.
        QPainterPath arco;
        arco.arcMoveTo(circulo, -a.inicio * 180 / pi);
        arco.arcTo(circulo, -a.inicio * 180 / pi, -a.varredura * 180 / pi);
        p.drawPath(arco);
    }
    p.fillRect(QRectF(QPointF(c.x(), c.y() - t / 2), QPointF(c.x() + s / 2, c.y() + t / 2)), QColor::fromRgba(0xFF4285F4));
    p.restore();
}

void pintarMarcaFacebook(QPainter& p, const QRectF& r, QColor cor)
{
    const double s = std::min(r.width(), r.height());
    if (!(s > 0))
        return;
    const QRectF q(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    const auto em = [&q, s](double x, double y) { return QPointF(q.left() + x * s, q.top() + y * s); };
    QPainterPath disco;
    disco.addEllipse(q);
    // The lower-case f: a stem running out of the disc, a crossbar and a hook to the right.
    QPainterPath f;
    f.setFillRule(Qt::WindingFill);
    f.addRect(QRectF(em(0.455, 0.36), em(0.615, 1.0)));
    f.addRect(QRectF(em(0.33, 0.45), em(0.70, 0.575)));
    f.moveTo(em(0.455, 0.40));
    f.cubicTo(em(0.455, 0.24), em(0.53, 0.18), em(0.66, 0.18));
    f.lineTo(em(0.72, 0.18));
    f.lineTo(em(0.72, 0.30));
    f.lineTo(em(0.67, 0.30));
    f.cubicTo(em(0.63, 0.30), em(0.615, 0.32), em(0.615, 0.36));
    f.lineTo(em(0.615, 0.40));
    f.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(disco, cor);
    p.setClipPath(disco, Qt::IntersectClip);
    p.fillPath(f.simplified(), Qt::white);
    p.restore();
}

void pintarMarcaProvedor(QPainter& p, const QRectF& caixa, const QString& provedor, std::optional<QColor> cor)
{
    if (provedor == QLatin1String("google"))
        pintarMarcaGoogle(p, caixa);
    else if (ehApple(provedor))
        pintarIcone(p, caixa, Gx::apple, cor.value_or(Qt::white));
    else if (provedor == QLatin1String("facebook"))
        pintarMarcaFacebook(p, caixa, cor.value_or(QColor::fromRgba(0xFF1877F2)));
    else
        pintarIcone(p, caixa, Gx::correio, cor.value_or(paleta().apagado));
}

BotaoProvedor::BotaoProvedor(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    setObjectName(QStringLiteral("conta-provedor-") + c_.provedor);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    definirSemantica(c_.rotuloSemantico.isEmpty() ? c_.rotulo : c_.rotuloSemantico);
    definirAoTocar(c_.aoTocar);
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
}

QColor BotaoProvedor::corFundo() const { return ehApple(c_.provedor) ? QColor::fromRgba(0xFF111111) : QColor(Qt::white); }
QColor BotaoProvedor::corBorda() const { return ehApple(c_.provedor) ? QColor::fromRgba(0xFF111111) : QColor::fromRgba(0xFFDADCE0); }
QColor BotaoProvedor::corRotulo() const { return ehApple(c_.provedor) ? QColor(Qt::white) : QColor::fromRgba(0xFF1F1F1F); }

QSize BotaoProvedor::sizeHint() const
{
    const double w = 2 * margemBotao + ladoMarca + vaoMarca + larguraTexto(c_.rotulo, estiloRotuloProvedor(corRotulo()));
    return { int(std::ceil(w)), int(alturaBotao) };
}

QSize BotaoProvedor::minimumSizeHint() const { return { int(2 * margemBotao + ladoMarca), int(alturaBotao) }; }

void BotaoProvedor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!habilitado())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(corBorda(), 1));
    p.setBrush(pressionado() ? corFundo().darker(108) : sobre() ? corFundo().darker(103) : corFundo());
    p.drawRoundedRect(r, raioBotao, raioBotao);

    // Mark, gap and label as one row centred in the button, the label cut to what is left.
    const EstiloTexto estilo = estiloRotuloProvedor(corRotulo());
    const double livre = std::max(0.0, width() - 2 * margemBotao - ladoMarca - vaoMarca);
    const double texto = std::min(livre, larguraTexto(c_.rotulo, estilo));
    const double x = (width() - (ladoMarca + vaoMarca + texto)) / 2;
    const std::optional<QColor> corMarca = ehApple(c_.provedor) ? std::optional<QColor>(Qt::white) : std::nullopt;
    pintarMarcaProvedor(p, QRectF(x, (height() - ladoMarca) / 2, ladoMarca, ladoMarca), c_.provedor, corMarca);
    pintarTexto(p, QRectF(x + ladoMarca + vaoMarca, 0, texto + 1, height()), c_.rotulo, estilo, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1, .encolher = true });
}
