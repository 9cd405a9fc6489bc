/*
 * Paints a short splash animation that depends on one number, t, running from 0 to 1. The
 * constructor launches a coroutine that waits for the vignette and then calls comecar(), which
 * subscribes to the frame ticker. Each tick hands the elapsed share of the duration to mudouT(),
 * which stores it, fires the sound, requests a repaint and, at 1, calls terminar(). paintEvent()
 * works from t_ and the current size, so definirT() can show a given moment without playing the
 * earlier ones. The scaled picture, the logo and the hint are kept as pixmaps between frames; a
 * resize drops the picture and may rebuild the logo.
 */
#include "src/widgets/intro.h"

#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/casa/vinheta.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/animacao.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QEasingCurve>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>

using estadoApoio::soltar;

Q_LOGGING_CATEGORY(lcIntro, "tarvix.intro")

namespace {

const QColor baseIntro = coresTelas().fundoIntro;
const QColor cianoIntro = paleta().ciano;
const QColor rosaIntro = paleta().rosa;
// The moment of collision, for both the sound and the start of the burst. The painter's ramps
// repeat 0.36 as a literal, so changing this value alone would move the sound away from the
// comets' meeting.
constexpr double somEm = 0.36;

double limitarIntro(double v) { return std::clamp(v, 0.0, 1.0); }

// The spline starts at (0, 0) by itself and has to end at (1, 1), so the two control points are
// enough to define it.
QEasingCurve bezierIntro(QPointF c1, QPointF c2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return c;
}
// The three timing curves, built once.
const QEasingCurve& curvaEntradaIntro()
{
    static const QEasingCurve c = bezierIntro({ 0.42, 0 }, { 1, 1 });
    return c;
}
const QEasingCurve& curvaSaidaIntro()
{
    static const QEasingCurve c = bezierIntro({ 0, 0 }, { 0.58, 1 });
    return c;
}
const QEasingCurve& curvaVoltaIntro()
{
    static const QEasingCurve c = bezierIntro({ 0.175, 0.885 }, { 0.32, 1.275 });
    return c;
}
// Progress is clamped first, so callers pass raw ramps: at t = 0.2, (t - 0.38) / 0.3 is -0.6 and
// counts as 0, meaning "not started yet".
double easeInIntro(double x) { return curvaEntradaIntro().valueForProgress(limitarIntro(x)); }
double easeOutIntro(double x) { return curvaSaidaIntro().valueForProgress(limitarIntro(x)); }
double easeOutBackIntro(double x) { return curvaVoltaIntro().valueForProgress(limitarIntro(x)); }

// A tiny deterministic generator (SplitMix64): the sparks need a fixed sequence, nothing more.
struct SorteioFagulha {
    std::uint64_t s;
    // The state only advances by a constant and the mixing works on a copy, so a seed of 0 is as
    // good as another. Overflow wraps, as unsigned arithmetic defines.
    std::uint64_t proximo()
    {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Dropping 11 bits leaves 53, the precision of a double, and the divisor is 2^53, so the
    // result lies in [0, 1) and never reaches 1.
    double real() { return double(proximo() >> 11) * (1.0 / 9007199254740992.0); }
    bool verdade() { return (proximo() >> 63) != 0; }
};

// The control point is the middle argument and the end point the third. At u = 0.5 the weights are
// 1/4, 1/2 and 1/4.
QPointF bezierQuadratica(QPointF a, QPointF c, QPointF b, double u)
{
    const double v = 1 - u;
    return v * v * a + 2 * v * u * c + u * u * b;
}

QColor comOpacIntro(QColor c, double o)
{
    c.setAlphaF(float(limitarIntro(o)));
    return c;
}

void pintarCometa(QPainter& p, QPointF inicio, QPointF controle, QPointF m, double prog, double opac, const QColor& cor)
{
    QPolygonF cauda;
    cauda.reserve(27);
    for (int j = 0; j <= 26; ++j)
        cauda << bezierQuadratica(inicio, controle, m, limitarIntro(prog - 0.32 + j * 0.32 / 26));
    QPen pen(comOpacIntro(cor, 0.18 * opac), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(cauda);
    QColor clara = cor;
    clara.setRgbF(cor.redF() + (1 - cor.redF()) * 0.45f, cor.greenF() + (1 - cor.greenF()) * 0.45f, cor.blueF() + (1 - cor.blueF()) * 0.45f);
    pen.setColor(comOpacIntro(clara, opac));
    pen.setWidthF(4);
    p.setPen(pen);
    p.drawPolyline(cauda);
    const QPointF cabeca = bezierQuadratica(inicio, controle, m, prog);
    p.setPen(Qt::NoPen);
    p.setBrush(comOpacIntro(Qt::white, 0.25 * opac));
    p.drawEllipse(cabeca, 14, 14);
    p.setBrush(comOpacIntro(Qt::white, opac));
    p.drawEllipse(cabeca, 7, 7);
}

} // namespace

// C++ remainders keep the sign of the dividend, hence the second step: -1 gives -1, then 2.
int varianteIntro(int cena) { return ((cena % 3) + 3) % 3; }

// `existe` is asked about the preferred picture of variants 0 and 2; the fallbacks are returned
// unchecked.
QString fundoIntro(int cena, const std::function<bool(const QString&)>& existe)
{
    switch (varianteIntro(cena)) {
    case 0: {
        const QString arte = Arte::raiz + QStringLiteral("/telas/key_art.webp");
        return existe(arte) ? arte : Arte::fundoCarregamento();
    }
    case 1:
        return Arte::fundoCarregamento();
    default: {
        const QString lobby = Arte::raiz + QStringLiteral("/telas/lobby.webp");
        return existe(lobby) ? lobby : Arte::arena(QStringLiteral("vale"));
    }
    }
}

const std::array<FagulhaIntro, 35>& fagulhasIntro()
{
    static const std::array<FagulhaIntro, 35> f = [] {
        std::array<FagulhaIntro, 35> r {};
        for (int i = 0; i < 35; ++i) {
            SorteioFagulha s { std::uint64_t(i) * 7919u };
            const double angulo = s.real() * 2 * M_PI;
            const double distancia = s.real() * 0.9 + 0.35;
            const double raio = s.real() * 2.2 + 1;
            // The draws are consumed in a fixed order (angle, distance, radius, colour), so adding
            // or swapping one changes the sparks. Distances fall in 0.35 to 1.25 and radii in 1 to
            // 3.2.
            r[size_t(i)] = { angulo, distancia, raio, s.verdade() };
        }
        return r;
    }();
    return f;
}

void pintarVerudadudezu(QPainter& p, QSizeF tamanho, double t)
{
    const double w = tamanho.width(), h = tamanho.height();
    const QPointF m(w / 2, h / 2);
    const double menor = std::min(w, h), maior = std::max(w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The comets arrive at t = 0.36 and fade over the next 0.1, overlapping the burst: at 0.41
    // they are at half opacity. They start outside the area, on opposite sides, and bend in
    // opposite directions.
    if (t < 0.46) {
        const double prog = easeInIntro(t / 0.36);
        const double opac = 1 - limitarIntro((t - 0.36) / 0.1);
        pintarCometa(p, QPointF(-0.1 * w, 0.85 * h), QPointF(m.x() - 0.05 * w, m.y() - 0.55 * h), m, prog, opac, cianoIntro);
        pintarCometa(p, QPointF(1.1 * w, 0.15 * h), QPointF(m.x() + 0.05 * w, m.y() + 0.55 * h), m, prog, opac, rosaIntro);
    }
    if (t >= somEm) {
        // Two clocks start at the collision: `e` ends the white flash at t = 0.48, `d` ends the
        // ring and sparks at 0.74. At t = 0.55, d is 0.5, so the ring is half transparent, 4 wide
        // and midway between the two colours.
        const double d = limitarIntro((t - 0.36) / 0.38);
        const double e = limitarIntro((t - 0.36) / 0.12);
        if (e < 1)
            p.fillRect(QRectF(QPointF(0, 0), tamanho), comOpacIntro(Qt::white, (1 - e) * 0.55));
        const double ed = easeOutIntro(d);
        if (d < 1) {
            QColor anel;
            anel.setRgbF(cianoIntro.redF() + (rosaIntro.redF() - cianoIntro.redF()) * float(d),
                cianoIntro.greenF() + (rosaIntro.greenF() - cianoIntro.greenF()) * float(d),
                cianoIntro.blueF() + (rosaIntro.blueF() - cianoIntro.blueF()) * float(d));
            p.setPen(QPen(comOpacIntro(anel, 1 - d), 6 * (1 - d) + 1));
            p.setBrush(Qt::NoBrush);
            const double r = 0.62 * maior * ed;
            p.drawEllipse(m, r, r);
            p.setPen(Qt::NoPen);
            const QColor ciano = comOpacIntro(cianoIntro, (1 - d) * 0.9), rosa = comOpacIntro(rosaIntro, (1 - d) * 0.9);
            for (const FagulhaIntro& f : fagulhasIntro()) {
                const QPointF c = m + QPointF(std::cos(f.angulo), std::sin(f.angulo)) * (menor * f.distancia * ed);
                const double raio = f.raio * (1 - 0.7 * d);
                p.setBrush(f.ciano ? ciano : rosa);
                p.drawEllipse(c, raio, raio);
            }
        }
        // Unlike the ring, this glow stays once it has grown, reaching full size at t = 0.68. The
        // three discs overlap, so the centre is the strongest.
        const double g = easeOutIntro((t - 0.38) / 0.3);
        p.setPen(Qt::NoPen);
        for (auto [k, a] : { std::pair { 1.0, 0.07 }, std::pair { 0.7, 0.1 }, std::pair { 0.42, 0.14 } }) {
            const double r = menor * 0.34 * g * k;
            p.setBrush(comOpacIntro(cianoIntro, a));
            p.drawEllipse(m, r, r);
        }
    }
    p.restore();
}

// ---- IntroTarvix

IntroTarvix::IntroTarvix(std::function<void()> aoTerminar, std::chrono::milliseconds duracao, int cena, FabricaLogo logo,
    std::function<void()> som, QWidget* pai)
    : QWidget(pai)
    , aoTerminar_(std::move(aoTerminar))
    , duracao_(std::max(duracao, std::chrono::milliseconds(1)))
    , variante_(varianteIntro(cena))
    , fabricaLogo_(std::move(logo))
    , som_(som ? std::move(som) : std::function<void()>(&Som::festa))
    , semMovimento_(animacoesDesligadas())
{
    setObjectName(QStringLiteral("intro-tarvix"));
    setAccessibleName(Textos::de(this).t(QStringLiteral("pular_abertura")));
    dica_ = Textos::de(this).t(QStringLiteral("toque_para_pular"));
    // Qt no longer clears the background, so paintEvent() must cover the whole widget; its first
    // fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fundoCaminho_ = fundoIntro(cena, [](const QString& c) { return Arte::existe(c); });
    // The picture is read by the art widget (packs and fallbacks included) and drawn here.
    auto* leitor = new ImagemArte(fundoCaminho_, new QWidget, AjusteImagem::cobrir, Qt::AlignCenter, {}, {}, {}, this);
    leitor->setObjectName(QStringLiteral("intro-cena-") + QString::number(variante_));
    leitor->hide();
    connect(leitor, &ImagemArte::atualizada, this, [this, leitor] {
        fundo_ = leitor->imagem();
        fundoCobrindo_ = QPixmap();
        update();
    });
    soltar(esperarVinheta(this));
}

IntroTarvix::~IntroTarvix() = default; // the frame subscription ends with its owner

QCoro::Task<> IntroTarvix::esperarVinheta(QPointer<IntroTarvix> eu)
{
    // The widget may be destroyed during the wait, so the coroutine holds a QPointer instead of
    // using `this`. A tap in the meantime sets terminou_, and then the animation never starts.
    co_await VinhetaDaCasa::fim();
    if (eu && !eu->terminou_)
        eu->comecar();
}

void IntroTarvix::comecar()
{
    qCInfo(lcIntro) << "roda" << variante_;
    if (semMovimento_) {
        mudouT(1);
        // The end is asked for once more after the frame; the ended flag makes it a no-op.
        QPointer<IntroTarvix> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu)
                eu->terminar();
        });
        return;
    }
    inicioMs_ = Relogio::atual().monotonoMs();
    inscricao_ = TickerQuadros::de(this)->inscrever(this, [this](TickerQuadros::us) {
        // Progress comes from elapsed time, not from a frame count, so slow frames skip ahead
        // without lengthening the intro. With a duration of 2000 ms, 720 ms gives 0.36. The
        // constructor keeps the duration at 1 ms or more, so the divisor is never 0.
        mudouT(double(Relogio::atual().monotonoMs() - inicioMs_) / double(duracao_.count()));
    });
}

void IntroTarvix::definirT(double t) { mudouT(t); }

void IntroTarvix::definirFundo(const QImage& fundo)
{
    fundo_ = fundo;
    fundoCobrindo_ = QPixmap();
    update();
}

void IntroTarvix::mudouT(double t)
{
    t = limitarIntro(t);
    // An unchanged value costs no repaint, but 1 passes even when repeated, so the end is still
    // handled.
    if (t == t_ && t < 1)
        return;
    t_ = t;
    if (t_ >= somEm && !tocouSom_) {
        // Set before the call, so the sound starts at most once, even if t is later moved back and
        // forth.
        tocouSom_ = true;
        som_();
    }
    update();
    if (t_ >= 1) {
        if (inscricao_) {
            TickerQuadros::de(this)->cancelar(inscricao_);
            inscricao_ = 0;
        }
        terminar();
    }
}

void IntroTarvix::terminar()
{
    if (terminou_)
        return;
    terminou_ = true;
    qCInfo(lcIntro) << "fim" << t_;
    if (aoTerminar_) {
        // The flag is already set, so a nested call returns at once. A copy is called because the
        // callback may destroy this widget and, with it, aoTerminar_; nothing after the call reads
        // a member.
        auto f = aoTerminar_;
        f();
    }
}

double IntroTarvix::rotacao() const { return (variante_ - 1) * 30.0; }

void IntroTarvix::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    terminar();
}

void IntroTarvix::resizeEvent(QResizeEvent*)
{
    fundoCobrindo_ = QPixmap();
    ajustarLogo();
}

void IntroTarvix::ajustarLogo()
{
    // The limits also save work: from about 634 pixels of height upwards the result stays 190, so
    // such resizes keep the existing logo. alturaLogo_ starts at -1, which no clamped height
    // equals, so the first resize builds one.
    const double altura = std::clamp(0.3 * height(), 70.0, 190.0);
    if (!fabricaLogo_ || altura == alturaLogo_)
        return;
    alturaLogo_ = altura;
    delete logo_;
    logo_ = fabricaLogo_(altura);
    if (!logo_)
        return;
    logo_->setParent(this);
    logo_->hide();
    logo_->resize(logo_->sizeHint());
    // Drawn once per size, after the first frame (it shows later in the intro): the frames
    // only scale the copy.
    logoPronto_ = QPixmap();
}

void IntroTarvix::prepararLogo()
{
    if (logo_ && logoPronto_.isNull())
        logoPronto_ = logo_->grab();
}

void IntroTarvix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = rect();
    const double t = t_;
    p.fillRect(r, baseIntro);

    // The picture, zoomed from 1.12 down to 1.04: scaled once to cover at 1.12, then shrunk
    // (a plain scaled copy per frame), under the veil that lifts from t = 0.3 to 0.7.
    if (!fundo_.isNull() && t > 0.3) {
        if (fundoCobrindo_.isNull()) {
            const QSize alvo = (QSizeF(size()) * 1.12).toSize();
            fundoCobrindo_ = QPixmap::fromImage(fundo_.scaled(alvo, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        }
        // Relative to the stored copy, which already includes the 1.12: at t = 1 it is 1.04 /
        // 1.12, about 0.93, which still covers the view.
        const double escala = (1.12 - 0.08 * t) / 1.12;
        const QSizeF tam = QSizeF(fundoCobrindo_.size()) * escala;
        p.drawPixmap(QRectF(r.center() - QPointF(tam.width() / 2, tam.height() / 2), tam), fundoCobrindo_, QRectF(fundoCobrindo_.rect()));
        p.fillRect(r, comOpacIntro(baseIntro, 1 - 0.55 * easeOutIntro((t - 0.3) / 0.4)));
    }

    p.save();
    p.translate(r.center());
    p.rotate(rotacao());
    p.translate(-r.center());
    pintarVerudadudezu(p, r.size(), t);
    p.restore();

    const double c = easeOutBackIntro((t - 0.4) / 0.32);
    // While the logo is still invisible, its costly rendering is left to a zero timer, and the
    // flag stops each frame from queuing another. If it is needed now, for instance after a resize
    // late in the intro, it is rendered within this frame.
    if (logo_ && logoPronto_.isNull()) {
        if (c > 0.02) {
            prepararLogo();
        } else if (!logoAgendado_) {
            logoAgendado_ = true;
            QPointer<IntroTarvix> eu(this);
            QTimer::singleShot(0, this, [eu] {
                if (eu) {
                    eu->logoAgendado_ = false;
                    eu->prepararLogo();
                }
            });
        }
    }
    if (c > 0.02 && !logoPronto_.isNull()) {
        // Grows to exactly 1 at c = 1; at c = 0.5 it is 1.125 x 0.5 = 0.5625. Where the curve
        // overshoots, min() holds the second factor, so the logo dips slightly below full size and
        // settles back.
        const double escala = (1.25 - 0.25 * c) * std::min(c, 1.0);
        const QSizeF tam = QSizeF(logoPronto_.size()) / logoPronto_.devicePixelRatio() * escala;
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(r.center() - QPointF(tam.width() / 2, tam.height() / 2), tam), logoPronto_, QRectF(logoPronto_.rect()));
        p.restore();
    }

    if (dicaPronta_.isNull()) {
        const EstiloTexto estilo = corpoEstilo(12, { .cor = paleta().apagado });
        const QSizeF tam = medirTexto(dica_, estilo);
        dicaPronta_ = QPixmap(tam.toSize() + QSize(2, 1));
        dicaPronta_.fill(Qt::transparent);
        QPainter d(&dicaPronta_);
        pintarTexto(d, QRectF(QPointF(0, 0), QSizeF(dicaPronta_.size())), dica_, estilo);
    }
    p.setOpacity(std::min(4 * t, 1.0) * 0.8);
    p.drawPixmap(QPointF(r.right() - 16 - dicaPronta_.width(), r.bottom() - 12 - dicaPronta_.height()), dicaPronta_);
    p.setOpacity(1);

    // Drawn last so that it also covers the logo and the hint: half dark at t = 0.93, fully at 1.
    const double f = limitarIntro((t - 0.86) / 0.14);
    if (f > 0)
        p.fillRect(r, comOpacIntro(baseIntro, f));
}

#include "moc_intro.cpp"
