/*
 * Paints the provider marks and the small account widgets built around them: buttons, avatar and
 * chip. The widgets look up the theme through ContaJogoEscopo::de(this) when they measure or paint
 * instead of storing it, so they have to sit inside a scope. Size hints and painting use the same
 * constants and text styles and must change together, or labels get cut. Widgets that may show a
 * cached icon repaint when the icon cache reports a load. The avatar is the one that uses the
 * network: it fetches its photo once at construction and falls back to an initial on a coloured
 * disc.
 */
#include "src/conta_jogo/marcas_provedor.h"

#include "src/conta_jogo/textos_conta.h"
#include "src/servicos/limpeza_imagem.h"
#include "ui/kit/botao.h"
#include "ui/tema/texto.h"
#include "ui/tema/cores_social.h"
#include "ui/tema/tema.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double ladoMarcaBotao = 18, vaoMarcaBotao = 8, margemBotaoConta = 12, ladoIconeConta = 16, vaoIconeConta = 6;
// 2 MiB, or 2,097,152 bytes. It bounds the download and is passed on to the image reader as its
// byte limit.
constexpr qint64 limiteFotoConta = 2 * 1024 * 1024;

bool ehApple(const QString& p) { return p == QLatin1String("apple"); }

// The one style for both button kinds, used for measuring and for painting. The colour does not
// affect the width, so a size hint may pass any colour.
EstiloTexto estiloRotuloBotaoConta(const TemaConta& t, QColor cor) { return t.estilo(13.5, cor, 700); }

QNetworkAccessManager& redeFotosConta()
{
    static QNetworkAccessManager* m = [] {
        auto* n = new QNetworkAccessManager;
        n->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return n;
    }();
    return *m;
}

// An https photo with a host and no user info; anything else is never fetched.
std::optional<QUrl> urlFotoConta(const std::optional<QString>& texto)
{
    if (!texto || !texto->startsWith(QLatin1String("http")))
        return std::nullopt;
    // Strict parsing leaves a malformed address invalid rather than mending it into something that
    // would be fetched.
    const QUrl u(*texto, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().toLower() != QLatin1String("https") || u.host().isEmpty() || !u.userInfo().isEmpty())
        return std::nullopt;
    return u;
}

// Downloads and decodes one photo, then calls pronto if the avatar still exists. A failure at any
// step still calls it, with a null image, so the avatar can stop waiting and draw the initial. The
// guarded pointer is needed because the widget may be destroyed at either suspension.
QCoro::Task<> buscarFotoConta(QPointer<AvatarConta> eu, QUrl url, int lado, std::function<void(QImage)> pronto)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's transfer timeout measures time without progress, so a slow download that keeps moving
    // may take longer than 20 s in all.
    req.setTransferTimeout(20'000);
    QNetworkReply* r = redeFotosConta().get(req);
    // One byte above the limit leaves room for the progress count to pass it, which is what
    // triggers the abort below.
    r->setReadBufferSize(limiteFotoConta + 1);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 recebido, qint64 total) {
        if (recebido > limiteFotoConta || total > limiteFotoConta)
            r->abort();
    });
    co_await r;
    r->deleteLater();
    QImage img;
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted or timed-out download has an error set, and an unfollowed redirect has a status
    // other than 200; both leave img null.
    if (r->error() == QNetworkReply::NoError && status == 200) {
        img = co_await limpezaImagem::lerAoFundo(r->read(limiteFotoConta + 1), { .bytes = limiteFotoConta, .lado = 4096, .cobrir = lado });
    }
    // Tested after the last suspension and right before the call, because the callback uses the
    // pointer without testing it again.
    if (eu)
        pronto(std::move(img));
}

} // namespace

void pintarMarcaGoogle(QPainter& p, const QRectF& r)
{
    const double s = std::min(r.width(), r.height());
    // Written as a negation so that a NaN side leaves here too, along with zero and negative ones.
    if (!(s > 0))
        return;
    constexpr double pi = std::numbers::pi;
    const QPointF c = r.center();
    // The stroke is centred on its path, so the circle is one stroke width smaller than the box.
    // For s = 18 the stroke is 3.42 and the diameter 14.58, and the outer edge lies at 7.29 + 1.71
    // = 9, exactly half the box.
    const double t = 0.19 * s, d = s - t;
    const QRectF circulo(c.x() - d / 2, c.y() - d / 2, d, d);
    // Start and sweep in radians, y down, every sweep clockwise on screen.
    const CoresSocial& cs = coresSocial();
    // Red runs from the upper right over the top to the upper left, yellow down the left side,
    // green along the bottom to the lower right, and blue from there up to the horizontal centre
    // line. The eighth between that line and the start of the red stays open and forms the gap of
    // the G.
    const struct {
        QColor cor;
        double inicio, varredura;
    } arcos[] = { { cs.marcaGVermelho, -pi / 4, -pi / 2 }, { cs.marcaGAmarelo, -3 * pi / 4, -pi / 2 }, { cs.marcaGVerde, 3 * pi / 4, -pi / 2 },
        { cs.marcaGAzul, pi / 4, -pi / 4 } };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const auto& a : arcos) {
        // Flat caps end each colour exactly at its angle; round or square ones would spill into
        // the neighbour and into the gap.
        p.setPen(QPen(a.cor, t, Qt::SolidLine, Qt::FlatCap));
        // Qt's angles grow counter-clockwise with y up: the screen angle changes sign.
        QPainterPath arco;
        arco.arcMoveTo(circulo, -a.inicio * 180 / pi);
        arco.arcTo(circulo, -a.inicio * 180 / pi, -a.varredura * 180 / pi);
        p.drawPath(arco);
    }
    // The crossbar goes from the centre to the right edge of the box and is as thick as the
    // stroke. It is centred on the line where the blue arc ends, so it covers that flat end. For s
    // = 18 it measures 9 by 3.42.
    p.fillRect(QRectF(QPointF(c.x(), c.y() - t / 2), QPointF(c.x() + s / 2, c.y() + t / 2)), cs.marcaGAzul);
    p.restore();
}

void pintarMarcaFacebook(QPainter& p, const QRectF& r, QColor cor)
{
    const double s = std::min(r.width(), r.height());
    if (!(s > 0))
        return;
    const QRectF q(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    // Turns fractions of the square into painter coordinates, so the glyph below scales with the
    // box: with s = 18, 0.5 lies 9 from the left edge.
    const auto em = [&q, s](double x, double y) { return QPointF(q.left() + x * s, q.top() + y * s); };
    QPainterPath disco;
    disco.addEllipse(q);
    // The lower-case f: a stem running out of the disc, a crossbar and a hook to the right.
    QPainterPath f;
    // Stem, bar and hook overlap. Under the default odd-even rule the overlaps would become holes;
    // winding fill, followed by simplified(), joins them into one outline.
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
    // The stem reaches down to 1.0, the bottom of the square, and the clip trims its foot to the
    // curve of the disc. The clip and the render hint are undone by restore, so the caller's
    // painter is left as it was.
    p.setClipPath(disco, Qt::IntersectClip);
    p.fillPath(f.simplified(), Qt::white);
    p.restore();
}

// The optional colour replaces the default of the Apple, Facebook and mail marks. The Google mark
// has four fixed colours and ignores it. An id that matches none of the three gets the mail icon,
// which is how "email" is drawn.
void pintarMarcaProvedor(QPainter& p, const QRectF& caixa, const QString& provedor, std::optional<QColor> cor, QColor corPadraoEmail)
{
    if (provedor == QLatin1String("google"))
        pintarMarcaGoogle(p, caixa);
    else if (ehApple(provedor))
        pintarIcone(p, caixa, Gx::apple, cor.value_or(Qt::white));
    else if (provedor == QLatin1String("facebook"))
        pintarMarcaFacebook(p, caixa, cor.value_or(coresSocial().marcaFAzul));
    else
        pintarIcone(p, caixa, Gx::correio, cor.value_or(corPadraoEmail));
}

// ---- MarcaProvedor ----

MarcaProvedor::MarcaProvedor(QString provedor, double tamanho, std::optional<QColor> cor, QWidget* pai)
    : QWidget(pai)
    , provedor_(std::move(provedor))
    , tamanho_(std::isfinite(tamanho) ? std::clamp(tamanho, 1.0, 256.0) : 16.0)
    , cor_(cor)
{
    // The mark is decoration, so mouse events pass through it to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
}

// Rounded up so that a fractional size is not cut at the right and bottom edges: 16.5 gives a 17
// by 17 widget.
QSize MarcaProvedor::sizeHint() const { return { int(std::ceil(tamanho_)), int(std::ceil(tamanho_)) }; }

void MarcaProvedor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pintarMarcaProvedor(p, QRectF(0, 0, tamanho_, tamanho_), provedor_, cor_, ContaJogoEscopo::de(this).t().textoSuave);
}

// ---- BotaoProvedor ----

BotaoProvedor::BotaoProvedor(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    setObjectName(QStringLiteral("conta-provedor-") + c_.provedor);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The spoken name falls back to the visible label when no separate one is given.
    definirSemantica(c_.rotuloSemantico.isEmpty() ? c_.rotulo : c_.rotuloSemantico);
    definirAoTocar(c_.aoTocar);
    if (c_.ocupado)
        giro_ = new GiroTarvix(this);
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
}

// A busy button can't be tapped, even though its handler stays set.
bool BotaoProvedor::habilitado() const { return !c_.ocupado && AlvoToque::habilitado(); }

// Apple gets a light label on a dark ground, the others a dark label on white. The three colour
// functions test the same condition, so ground, border and label switch together.
QColor BotaoProvedor::corFundo() const { return ehApple(c_.provedor) ? coresSocial().provedorEscuro : QColor(Qt::white); }
QColor BotaoProvedor::corBorda() const { return ehApple(c_.provedor) ? coresSocial().provedorEscuro : coresSocial().provedorBordaClara; }
QColor BotaoProvedor::corRotulo() const { return ehApple(c_.provedor) ? QColor(Qt::white) : coresSocial().provedorRotuloClaro; }

QSize BotaoProvedor::sizeHint() const
{
    // The scope is held in a local for the whole function, so the theme reference taken from it
    // does not hang on a temporary.
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    // Margins, mark and gap take 24 + 18 + 8 = 50, so a label 80 wide asks for 130.
    const double w = 2 * margemBotaoConta + ladoMarcaBotao + vaoMarcaBotao + larguraTexto(c_.rotulo, estiloRotuloBotaoConta(t, corRotulo()));
    return { int(std::ceil(w)), int(t.alturaControle) };
}

// Room for the margins and the mark alone, 42 wide. The label may shrink to nothing, so a narrow
// layout can still place the button.
QSize BotaoProvedor::minimumSizeHint() const { return { int(2 * margemBotaoConta + ladoMarcaBotao), int(ContaJogoEscopo::de(this).t().alturaControle) }; }

// Centres the row of mark, gap and label and returns the mark's place in it. In a button 200 wide
// with a label of 80 the row is 106 wide and the mark starts at 47.
QRectF BotaoProvedor::caixaMarca(double larguraRotulo) const
{
    const double x = (width() - (ladoMarcaBotao + vaoMarcaBotao + larguraRotulo)) / 2;
    return { x, (height() - ladoMarcaBotao) / 2, ladoMarcaBotao, ladoMarcaBotao };
}

void BotaoProvedor::resizeEvent(QResizeEvent* e)
{
    AlvoToque::resizeEvent(e);
    update();
}

void BotaoProvedor::paintEvent(QPaintEvent*)
{
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    forma.addRoundedRect(r, t.raio, t.raio);
    p.setPen(QPen(corBorda(), 1));
    p.setBrush(corFundo());
    p.drawPath(forma);
    pintarVeu(p, forma);

    // Mark, gap and label as one row centred in the button, the label cut to what is left.
    const EstiloTexto estilo = estiloRotuloBotaoConta(t, corRotulo());
    // Clamped because the minimum width leaves less than nothing: 42 - 24 - 18 - 8 is -8, which
    // becomes 0.
    const double livre = std::max(0.0, width() - 2 * margemBotaoConta - ladoMarcaBotao - vaoMarcaBotao);
    const double texto = std::min(livre, larguraTexto(c_.rotulo, estilo));
    const QRectF marca = caixaMarca(texto);
    // The spinner takes the mark's place. It is positioned while painting because that place
    // depends on the label width and the theme, which are worked out here.
    if (giro_) {
        const int lado = 16;
        giro_->setGeometry(int(marca.center().x() - lado / 2.0), int(marca.center().y() - lado / 2.0), lado, lado);
    } else {
        // White is forced for Apple to stand out on its dark ground; the others are passed no
        // colour and keep their own.
        const std::optional<QColor> corMarca = ehApple(c_.provedor) ? std::optional<QColor>(Qt::white) : std::nullopt;
        pintarMarcaProvedor(p, marca, c_.provedor, corMarca, t.textoSuave);
    }
    // One extra pixel of width keeps rounding from cutting the last letter of a label that just
    // fits.
    pintarTexto(p, QRectF(marca.right() + vaoMarcaBotao, 0, texto + 1, height()), c_.rotulo, estilo, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1, .encolher = true });
}

// ---- BotaoConta ----

CoresBotaoConta coresBotaoConta(TipoBotaoConta tipo, const TemaConta& t)
{
    // The danger button's border is the danger colour at 35 percent opacity, while its label uses
    // the colour unchanged.
    QColor perigoBorda = t.perigo;
    perigoBorda.setAlphaF(0.35);
    switch (tipo) {
    case TipoBotaoConta::primario:
        return { t.destaque, t.sobreDestaque, t.destaque };
    case TipoBotaoConta::secundario:
        return { t.fundo, t.texto, t.borda };
    case TipoBotaoConta::texto:
        return { Qt::transparent, t.destaque, Qt::transparent };
    case TipoBotaoConta::perigo:
        return { Qt::transparent, t.perigo, perigoBorda };
    }
    // Reached just by a value outside the enumeration, which is painted like the primary button.
    return { t.destaque, t.sobreDestaque, t.destaque };
}

BotaoConta::BotaoConta(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    // Without a key the object name is left unset, so the button can't be found by name.
    if (!c_.chave.isEmpty())
        setObjectName(c_.chave);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(c_.expandir ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    definirSemantica(c_.rotulo);
    definirAoTocar(c_.aoTocar);
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
}

CoresBotaoConta BotaoConta::cores() const { return coresBotaoConta(c_.tipo, ContaJogoEscopo::de(this).t()); }

QSize BotaoConta::sizeHint() const
{
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    double w = 2 * margemBotaoConta + larguraTexto(c_.rotulo, estiloRotuloBotaoConta(t, t.texto));
    // The icon and its gap add 16 + 6 = 22. The paint code reserves the same amount.
    if (c_.icone)
        w += ladoIconeConta + vaoIconeConta;
    return { int(std::ceil(w)), int(t.alturaControle) };
}

QSize BotaoConta::minimumSizeHint() const { return { int(2 * margemBotaoConta + (c_.icone ? ladoIconeConta : 0)), int(ContaJogoEscopo::de(this).t().alturaControle) }; }

void BotaoConta::paintEvent(QPaintEvent*)
{
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    const CoresBotaoConta c = coresBotaoConta(c_.tipo, t);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    forma.addRoundedRect(r, t.raio, t.raio);
    // A fully transparent border means no pen at all, as with the text button.
    p.setPen(c.borda.alpha() ? QPen(c.borda, 1) : Qt::NoPen);
    p.setBrush(c.fundo);
    p.drawPath(forma);
    pintarVeu(p, forma);

    const EstiloTexto estilo = estiloRotuloBotaoConta(t, c.rotulo);
    const double icone = c_.icone ? ladoIconeConta + vaoIconeConta : 0;
    const double livre = std::max(0.0, width() - 2 * margemBotaoConta - icone);
    const double texto = std::min(livre, larguraTexto(c_.rotulo, estilo));
    // Icon and label are centred as one row. At 200 wide with an icon and a label of 80 the row is
    // 102 wide: the icon starts at 49 and the label at 71.
    double x = (width() - (icone + texto)) / 2;
    if (c_.icone) {
        pintarIcone(p, QRectF(x, (height() - ladoIconeConta) / 2, ladoIconeConta, ladoIconeConta), *c_.icone, c.rotulo);
        x += icone;
    }
    // Unlike the provider button, the label may take a second line here and is not shrunk.
    pintarTexto(p, QRectF(x, 0, texto + 1, height()), c_.rotulo, estilo, { .alinhamento = Qt::AlignHCenter | Qt::AlignVCenter, .maxLinhas = 2, .encolher = false });
}

// ---- AvatarConta ----

std::optional<QColor> corDeTexto(const QString& cor)
{
    // Accepts a colour with or without the leading #. Six characters must remain and read as a
    // hexadecimal number, so "#FF8800" gives 255, 136, 0, while the short form "#F80" gives none.
    QString c = cor;
    if (c.startsWith(QLatin1Char('#')))
        c.remove(0, 1);
    if (c.size() != 6)
        return std::nullopt;
    bool ok = false;
    const uint n = c.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgb(QRgb(n)); // opaque whatever the top byte
}

QString primeiroGrafema(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    // Cuts at a grapheme boundary and not after one QChar, so an emoji made of a surrogate pair or
    // a letter with a combining accent stays whole.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    const qsizetype fim = f.toNextBoundary();
    // With no further boundary the finder returns -1, and the whole text is used.
    return texto.left(fim > 0 ? fim : texto.size());
}

AvatarConta::AvatarConta(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(40, 40);
    if (auto url = urlFotoConta(c_.fotoUrl)) {
        // Set before the fetch begins, because its callback is what clears the loading flag.
        // Without an acceptable address the flag stays unset and the initial is painted from the
        // start.
        carregando_ = buscou_ = true;
        QPointer<AvatarConta> eu(this);
        // The coroutine starts at once and runs on after its handle is dropped. The side is asked
        // for in device pixels: 40 at scale 1, 80 at scale 2, and a scale under 1 counts as 1.
        auto t = buscarFotoConta(eu, *url, int(40 * std::max(1.0, devicePixelRatioF())), [eu](QImage img) {
            eu->carregando_ = false;
            eu->foto_ = std::move(img);
            eu->update();
        });
        (void)t;
    }
}

QColor AvatarConta::corFundo() const
{
    // A missing colour and one that can't be read both end at the theme's destaque colour.
    return corDeTexto(c_.cor.value_or(QString())).value_or(ContaJogoEscopo::de(this).t().destaque);
}

QSize AvatarConta::sizeHint() const { return { 40, 40 }; }

void AvatarConta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circulo;
    circulo.addEllipse(QRectF(0, 0, 40, 40));
    // The clip makes the photo and the plain ground round alike, since both are drawn as
    // rectangles.
    p.setClipPath(circulo);
    if (!foto_.isNull()) {
        // The photo fills the circle and its excess is cut evenly on both sides. One of 200 by 100
        // is scaled to 80 by 40 and drawn from x = -20.
        const QSizeF s = QSizeF(foto_.size()).scaled(40, 40, Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((40 - s.width()) / 2, (40 - s.height()) / 2, s.width(), s.height()), foto_);
        return;
    }
    // Nothing is drawn while the photo is on its way, so the initial does not flash up just before
    // it. If the fetch fails, the flag is cleared and the next paint goes on to the initial.
    if (carregando_)
        return;
    p.fillRect(rect(), corFundo());
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    pintarTexto(p, QRectF(0, 0, 40, 40), primeiroGrafema(c_.inicial), t.estilo(16.8, Qt::white, 800), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
}

// ---- ChipConta ----

ChipConta::ChipConta(QString rotulo, std::optional<QString> provedor, QColor cor, QWidget* pai)
    : QWidget(pai)
    , rotulo_(std::move(rotulo))
    , provedor_(std::move(provedor))
    , cor_(cor)
{
    setObjectName(QStringLiteral("conta-chip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
}

QSize ChipConta::sizeHint() const
{
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    const EstiloTexto e = t.estilo(11, cor_, 700);
    // The width is 8 of padding on each side, 12 for the mark, 4 of gap and the label; the height
    // is the taller of mark and text line plus 6. A label 50 wide gives a chip of 82.
    return { int(std::ceil(16 + 12 + 4 + larguraTexto(rotulo_, e))), int(std::ceil(6 + std::max(12.0, alturaLinhas(e)))) };
}

void ChipConta::paintEvent(QPaintEvent*)
{
    const EscopoConta escopoTema = ContaJogoEscopo::de(this);
    const TemaConta& t = escopoTema.t();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo = cor_, borda = cor_;
    // The opacities multiply the colour's own, so a half-transparent colour gives a fill of 0.05
    // and not 0.10.
    fundo.setAlphaF(cor_.alphaF() * 0.10);
    borda.setAlphaF(cor_.alphaF() * 0.30);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives fully round ends; the cap of 99 matters just for very tall chips.
    const double raio = std::min(99.0, r.height() / 2);
    p.setPen(QPen(borda, 1));
    p.setBrush(fundo);
    p.drawRoundedRect(r, raio, raio);
    const QRectF marca(8, (height() - 12) / 2.0, 12, 12);
    if (provedor_)
        pintarMarcaProvedor(p, marca, *provedor_, std::nullopt, t.textoSuave);
    else
        pintarIcone(p, marca, Gx::perfil, cor_);
    // The text starts at 8 + 12 + 4 = 24 and gives up 32 in all, matching the size hint: a chip of
    // 82 leaves exactly 50 for the label. The clamp keeps a squeezed chip from getting a negative
    // width.
    pintarTexto(p, QRectF(24, 0, std::max(0, width() - 32), height()), rotulo_, t.estilo(11, cor_, 700), { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1, .encolher = true });
}

#include "moc_marcas_provedor.cpp"
