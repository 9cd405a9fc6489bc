#include "src/cenario/cenario.h"

#include "plataforma/ticker.h"
#include "ui/tema/tema.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

double modulo1(double x) { return x - std::floor(x); }

} // namespace

// Named, not anonymous: what a scene keeps (`BuffersCenario`) holds them.
namespace cenario_interno {

// The parts that never move (sky, fog, a bloom glow) are painted once per size and palette and
// then only copied: a full-window gradient costs more than the whole moving scenery.
struct CacheCenario {
    QSize tamanho;
    QRgb noite = 0, bruma = 0, destaque = 0;
    QImage ceu, nevoa, brilho, chao;
    double horizonte = -1;
    QRgb solo = 0;
};

// The still landscape of the last paint and what it was painted for.
struct PaisagemCenario {
    QSize tamanho;
    qint64 ceu = 0, chao = 0;
    QRgb serra = 0;
    std::vector<double> balancos;
    QImage imagem;
    qreal razao = 1;
    bool serve(const CacheCenario& k, QRgb r, qreal dpr, const std::vector<double>& b) const
    {
        return !imagem.isNull() && tamanho == k.tamanho && ceu == k.ceu.cacheKey() && chao == k.chao.cacheKey() && serra == r
            && razao == dpr && balancos == b;
    }
};

} // namespace cenario_interno
using namespace cenario_interno;

namespace {

const CacheCenario& cache(CacheCenario& k, QSize s, const LivingPalette& c, double hz)
{
    if (k.tamanho == s && k.noite == c.noite.rgba() && k.bruma == c.bruma.rgba() && k.destaque == c.destaque.rgba() && k.solo == c.solo.rgba()
        && k.horizonte == hz)
        return k;
    k.horizonte = hz;
    k.solo = c.solo.rgba();
    const int topoChao = int(hz * s.height());
    k.chao = QImage(s.width(), std::max(1, s.height() - topoChao), QImage::Format_ARGB32_Premultiplied);
    {
        k.chao.fill(Qt::transparent);
        QPainter g(&k.chao);
        QLinearGradient chao(0, 0, 0, k.chao.height());
        chao.setColorAt(0, comAlfa(c.solo, 0.6));
        chao.setColorAt(1, c.noite);
        g.fillRect(k.chao.rect(), chao);
    }
    k.tamanho = s;
    k.noite = c.noite.rgba();
    k.bruma = c.bruma.rgba();
    k.destaque = c.destaque.rgba();
    k.ceu = QImage(s, QImage::Format_RGB32);
    {
        QPainter g(&k.ceu);
        QLinearGradient ceu(0, 0, 0, s.height());
        ceu.setColorAt(0, c.noite);
        ceu.setColorAt(1, c.bruma);
        g.fillRect(k.ceu.rect(), ceu);
    }
    const int topoNevoa = int(0.55 * s.height());
    k.nevoa = QImage(s.width(), std::max(1, s.height() - topoNevoa), QImage::Format_ARGB32_Premultiplied);
    k.nevoa.fill(Qt::transparent);
    {
        QPainter g(&k.nevoa);
        QLinearGradient nevoa(0, 0, 0, k.nevoa.height());
        nevoa.setColorAt(0, Qt::transparent);
        nevoa.setColorAt(1, comAlfa(c.noite, 0.65));
        g.fillRect(k.nevoa.rect(), nevoa);
    }
    const int raio = std::max(1, int(0.13 * std::min(s.width(), s.height())));
    k.brilho = QImage(2 * raio, 2 * raio, QImage::Format_ARGB32_Premultiplied);
    k.brilho.fill(Qt::transparent);
    {
        QPainter g(&k.brilho);
        QRadialGradient brilho(QPointF(raio, raio), raio);
        brilho.setColorAt(0, comAlfa(c.destaque, 0.1));
        brilho.setColorAt(1, comAlfa(c.destaque, 0));
        g.fillRect(k.brilho.rect(), brilho);
    }
    return k;
}

// The ridges and spires: the painter and the repaint region share these.
QPointF pontoCrista(int i, int j, int L, double w, double h, double balanco)
{
    const double ei = double(i + 1) / L;
    return { j / 10.0 * (w + 60) - 30 + balanco, (0.38 + 0.34 * ei + 0.065 * std::sin(2.17 * j + i)) * h };
}
double xTorre(int j, double w, double balanco) { return (0.12 + 0.19 * j) * w + balanco; }
double baseTorre(int j, double h) { return (0.6 + 0.06 * std::sin(2.0 * j)) * h; }

// The still landscape: sky, the swaying ridges, the spires and the ground.
void pintarPaisagem(QPainter& g, double w, double h, double hz, const std::vector<double>& balancos, const CacheCenario& k, const LivingPalette& c)
{
    g.drawImage(QPointF(0, 0), k.ceu);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    const int L = int(balancos.size());
    double balanco = 0;
    for (int i = 0; i < L; ++i) {
        const double ei = double(i + 1) / L;
        balanco = balancos[std::size_t(i)];
        QPainterPath crista;
        crista.moveTo(-30, h);
        for (int j = 0; j <= 10; ++j)
            crista.lineTo(pontoCrista(i, j, L, w, h, balanco));
        crista.lineTo(w + 30, h);
        crista.closeSubpath();
        g.fillPath(crista, misturar(c.bruma, c.serra, 0.3 + 0.7 * ei));
    }
    for (int j = 0; j < 5; ++j) {
        const double x = xTorre(j, w, balanco);
        const double b = baseTorre(j, h);
        QPainterPath torre;
        torre.moveTo(x - 6, b + 40);
        torre.lineTo(x - 4, b - 12);
        torre.lineTo(x + 2, b - 29);
        torre.lineTo(x + 8, b + 40);
        torre.closeSubpath();
        g.fillPath(torre, c.serra);
        g.setPen(QPen(comAlfa(c.destaque, 0.3), 1));
        g.drawLine(QPointF(x + 2, b - 18), QPointF(x + 3, b + 10));
        g.setPen(Qt::NoPen);
    }
    g.drawImage(QPointF(0, int(hz * h)), k.chao);
}

// Where the moving pieces are at time t: the painter and the repaint region share these.
QLineF riscoCena(int j, double t, double w, double h, double hz)
{
    const double u = modulo1(0.173 * j + 0.008 * t);
    const double y = hz * h + (j + 1) * (h - hz * h) / 14;
    return QLineF(u * w, y, u * w + 0.07 * w, y);
}
QPointF nevoaCena(int k, double t, double w, double h)
{
    // The mist drifts a few pixels a second and has no soft edge: it moves in half-pixel steps,
    // so the repaints in between leave it out.
    const double passo = 0.5 / (0.003 * std::max(1.0, w + 200));
    t = std::floor(t / passo) * passo;
    const double s = k % 2 == 0 ? 0.003 * t : -0.003 * t;
    return QPointF(modulo1(0.37 * k + s) * (w + 200) - 100, (0.24 + 0.1 * k) * h);
}
QPointF particulaCena(int j, double t, double w, double h)
{
    return QPointF(modulo1(0.6180339887 * j + (0.002 + 0.001 * (j % 3)) * t) * w, (1 - modulo1(0.381966 * j + 0.009 * t)) * h);
}
double raioParticula(int j) { return 0.6 + 0.5 * (j % 3); }

// The ridges' sway, rounded to a quarter pixel: the still landscape is painted again when it changes.
void balancosCena(std::vector<double>& b, int L, double t, QPointF p, bool efeitos)
{
    b.assign(std::size_t(L), 0.0);
    for (int i = 0; i < L; ++i) {
        const double ei = double(i + 1) / L;
        const double v = efeitos ? (std::sin(i + 0.07 * t) * 7 + p.x() * 18) * ei : 0;
        b[std::size_t(i)] = std::round(v * 4) / 4;
    }
}

// Two pixels around each piece cover its antialiased edge and the rounding to whole pixels.
void somarPeca(QRegion& r, QRectF q) { r += q.adjusted(-2, -2, 2, 2).toAlignedRect(); }

// A ridge that swayed changes only along its crest (its sides and foot lie outside the window):
// each crest segment where it was and where it is, and the spires on the front ridge.
void somarCristas(QRegion& r, double w, double h, const std::vector<double>& antes, const std::vector<double>& depois)
{
    const auto somar = [&r](QRectF q) { somarPeca(r, q); };
    const int L = int(std::min(antes.size(), depois.size()));
    for (int i = 0; i < L; ++i) {
        const double a = antes[std::size_t(i)], b = depois[std::size_t(i)];
        if (a == b)
            continue;
        const auto ponto = [&](int j, double balanco) {
            if (j < 0)
                return QPointF(-30, h);
            if (j > 10)
                return QPointF(w + 30, h);
            return pontoCrista(i, j, L, w, h, balanco);
        };
        for (int j = -1; j <= 10; ++j)
            somar(QRectF(ponto(j, a), ponto(j + 1, a)).normalized().united(QRectF(ponto(j, b), ponto(j + 1, b)).normalized()));
        if (i == L - 1) // the spires stand on the front ridge
            for (int j = 0; j < 5; ++j)
                for (const double balanco : { a, b })
                    somar(QRectF(xTorre(j, w, balanco) - 6, baseTorre(j, h) - 29, 14, 69));
    }
}

} // namespace

QRegion regiaoMovelCenario(QSizeF tamanho, double t0, double t1, QPointF p0, QPointF p1, const EffectiveGraphics& e, double horizonte)
{
    const double w = tamanho.width(), h = tamanho.height();
    QRegion r;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return r;
    const int L = std::max(1, e.sceneLayers);
    const double hz = std::clamp(horizonte, 0.1, 0.95);
    const auto somar = [&r](QRectF q) { somarPeca(r, q); };
    static std::vector<double> antes, depois;
    balancosCena(antes, L, t0, p0, e.effectsEnabled);
    balancosCena(depois, L, t1, p1, e.effectsEnabled);
    somarCristas(r, w, h, antes, depois);
    for (const double t : { t0, t1 }) {
        if (e.effectsEnabled) {
            for (int j = 0; j < 12; ++j) {
                const QLineF l = riscoCena(j, t, w, h, hz);
                somar(QRectF(l.p1(), l.p2()).normalized());
            }
            for (int k = 0; k < L - 1; ++k) {
                const QPointF c = nevoaCena(k, t, w, h);
                if (c != nevoaCena(k, t == t0 ? t1 : t0, w, h))
                    somar(QRectF(c.x() - 0.275 * w, c.y() - 0.03 * h, 0.55 * w, 0.06 * h));
            }
        }
        for (int j = 0; j < e.particleCount; ++j) {
            const QPointF c = particulaCena(j, t, w, h);
            const double q = raioParticula(j);
            somar(QRectF(c.x() - q, c.y() - q, 2 * q, 2 * q));
        }
    }
    return r;
}

bool SceneFrameGate::accept(double decorridoUs, double taxaQuadros)
{
    const double taxa = std::isfinite(taxaQuadros) && taxaQuadros > 0 ? taxaQuadros : 60;
    const double intervalo = 1'000'000.0 / taxa;
    const double agora = decorridoUs;
    if (vencimento_ && agora + 1 < *vencimento_)
        return false;
    double proximo = vencimento_.value_or(agora) + intervalo;
    if (proximo <= agora)
        proximo = agora + intervalo;
    vencimento_ = proximo;
    return true;
}

// What one scene keeps between paints: the still parts and the landscape it last painted.
struct BuffersCenario {
    CacheCenario fixos;
    PaisagemCenario paisagem;
    std::vector<double> balancos;
};

void LiberarBuffersCenario::operator()(BuffersCenario* b) const { delete b; }

BuffersCenarioPtr novosBuffersCenario() { return BuffersCenarioPtr(new BuffersCenario); }

void pintarCenario(QPainter& g, BuffersCenario& buffers, QSizeF tamanho, double t, QPointF p, const EffectiveGraphics& e, const LivingPalette& c, double horizonte)
{
    const double w = tamanho.width(), h = tamanho.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const int L = std::max(1, e.sceneLayers);
    const double hz = std::clamp(horizonte, 0.1, 0.95);
    g.save();
    const CacheCenario& k = cache(buffers.fixos, QSize(int(std::ceil(w)), int(std::ceil(h))), c, hz);
    // The ridges sway by under half a pixel a second: the still landscape (sky, ridges, spires,
    // ground) is painted again only when a ridge has moved a quarter of a pixel.
    std::vector<double>& balancos = buffers.balancos;
    balancosCena(balancos, L, t, p, e.effectsEnabled);
    PaisagemCenario& paisagem = buffers.paisagem;
    const qreal dpr = g.device() ? std::max<qreal>(1, g.device()->devicePixelRatioF()) : 1;
    if (!paisagem.serve(k, c.serra.rgba(), dpr, balancos)) {
        // The same landscape with other sways: painted again in place, along the crests that
        // moved only. Anything else paints it whole; the image is kept while its size holds
        // (a fresh window-sized image costs a mapping and a fault per page).
        QRegion so;
        const bool soCristas = !paisagem.imagem.isNull() && paisagem.tamanho == k.tamanho && paisagem.ceu == k.ceu.cacheKey()
            && paisagem.chao == k.chao.cacheKey() && paisagem.serra == c.serra.rgba() && paisagem.razao == dpr
            && paisagem.balancos.size() == balancos.size();
        if (soCristas)
            somarCristas(so, w, h, paisagem.balancos, balancos);
        const QSize px = (QSizeF(k.tamanho) * dpr).toSize();
        if (paisagem.imagem.size() != px || paisagem.imagem.format() != QImage::Format_RGB32)
            paisagem.imagem = QImage(px, QImage::Format_RGB32);
        paisagem.imagem.setDevicePixelRatio(dpr);
        paisagem.tamanho = k.tamanho;
        paisagem.ceu = k.ceu.cacheKey();
        paisagem.chao = k.chao.cacheKey();
        paisagem.serra = c.serra.rgba();
        paisagem.razao = dpr;
        paisagem.balancos = balancos;
        QPainter q(&paisagem.imagem);
        if (soCristas)
            q.setClipRegion(so);
        pintarPaisagem(q, w, h, hz, balancos, k, c);
    }
    g.drawImage(QPointF(0, 0), paisagem.imagem);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);

    if (e.effectsEnabled) {
        g.setRenderHint(QPainter::Antialiasing, false);
        for (int j = 0; j < 12; ++j) {
            g.setPen(QPen(comAlfa(c.destaque, 0.035 + 0.015 * (j % 3)), 1));
            g.drawLine(riscoCena(j, t, w, h, hz));
        }
        // The mist is too faint for its edges to show: no antialiasing.
        g.setPen(Qt::NoPen);
        g.setBrush(comAlfa(c.destaque, 0.025));
        for (int k = 0; k < L - 1; ++k)
            g.drawEllipse(nevoaCena(k, t, w, h), 0.275 * w, 0.03 * h);
    }
    g.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < e.particleCount; ++j) {
        const double r = raioParticula(j);
        g.setBrush(comAlfa(c.destaque, 0.12 + 0.14 * (std::sin(j + 0.7 * t) + 1)));
        g.drawEllipse(particulaCena(j, t, w, h), r, r);
    }
    if (e.options.bloom) {
        const double raio = k.brilho.width() / 2.0;
        for (int j = 0; j < 3; ++j)
            g.drawImage(QPointF((0.2 + 0.3 * j) * w - raio, 0.44 * h - raio), k.brilho);
    }
    g.drawImage(QPointF(0, int(0.55 * h)), k.nevoa);
    g.restore();
}

LivingScene::LivingScene(GraphicsController* controlador, LivingPalette paleta, QWidget* pai)
    : QWidget(pai)
    , controlador_(controlador)
    , paleta_(paleta)
{
    setObjectName(QStringLiteral("cenario"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (controlador_)
        controlador_->observar(this, [this] {
            syncTicker();
            update();
        });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { syncTicker(); });
}

void LivingScene::definirAnimar(bool a)
{
    animar_ = a;
    syncTicker();
}

bool LivingScene::animando() const
{
    const bool ativa = QGuiApplication::applicationState() == Qt::ApplicationActive || QGuiApplication::applicationState() == Qt::ApplicationInactive;
    const QWidget* janela = window();
    return animar_ && visivel_ && ativa && !(janela && janela->isMinimized()) && controlador_ && controlador_->effective().effectsEnabled;
}

void LivingScene::syncTicker()
{
    auto* t = TickerQuadros::de(this);
    if (!t)
        return;
    if (animando() && !ticker_) {
        ultimo_.reset();
        portao_.reset();
        ticker_ = t->inscrever(this, [this](std::chrono::microseconds d) { tick(double(d.count())); });
    } else if (!animando() && ticker_) {
        t->cancelar(ticker_);
        ticker_ = 0;
        ultimo_.reset();
        portao_.reset();
    }
}

void LivingScene::tick(double decorridoUs)
{
    if (!controlador_ || !portao_.accept(decorridoUs, controlador_->effective().frameRate))
        return;
    if (ultimo_) {
        tempo_ += std::clamp((decorridoUs - *ultimo_) / 1e6, 0.0, 0.1);
        // The fastest things on screen: the streaks, drawn without antialiasing, move in whole
        // pixels and cover 0.8 % of the width a second; the rising motes, antialiased, show a
        // half-pixel step and cover 0.9 % of the height a second. A repaint is due once either
        // has moved that far, which at a few pixels a second is far from every frame.
        const double rapidez = std::max({ 0.008 * width(), 2 * 0.009 * height(), 1.0 });
        if (pintadoEm_ < 0) {
            pendente_ = true;
            update();
        } else if (sujo_ || (tempo_ - pintadoEm_) * rapidez >= 1) {
            // Only where a moving piece was or now is: the widgets above the rest of the scene
            // are not painted again.
            pendente_ = true;
            update(regiaoMovelCenario(size(), pintadoEm_, tempo_, ponteiroPintado_, animando() ? ponteiro_ : QPointF(), controlador_->effective(), horizonte_));
        }
    }
    ultimo_ = decorridoUs;
    // A minimised window stops the clock until it is shown again.
    if (const QWidget* janela = window(); janela && janela->isMinimized())
        syncTicker();
}

void LivingScene::paintEvent(QPaintEvent*)
{
    // A repaint the scene did not ask for (a widget above it changed) shows the time the rest of
    // the window shows, so no moving piece is left behind outside the repainted part.
    if (pendente_ || pintadoEm_ < 0) {
        pintadoEm_ = tempo_;
        ponteiroPintado_ = animando() ? ponteiro_ : QPointF();
        sujo_ = false;
        pendente_ = false;
    }
    QPainter g(this);
    if (!buffers_)
        buffers_ = novosBuffersCenario();
    pintarCenario(g, *buffers_, size(), pintadoEm_, ponteiroPintado_, controlador_ ? controlador_->effective() : EffectiveGraphics {}, paleta_, horizonte_);
}

void LivingScene::mouseMoveEvent(QMouseEvent* e)
{
    if (!animando() || width() <= 0 || height() <= 0)
        return;
    ponteiro_ = QPointF(std::clamp(e->position().x() / width() - 0.5, -0.5, 0.5), std::clamp(e->position().y() / height() - 0.5, -0.5, 0.5));
    sujo_ = true;
}

void LivingScene::leaveEvent(QEvent*)
{
    ponteiro_ = QPointF();
    sujo_ = true;
}

bool LivingScene::eventFilter(QObject* o, QEvent* e)
{
    // Minimised and restored: the window's state, which only the window hears.
    if (o == janelaOuvida_ && e->type() == QEvent::WindowStateChange)
        syncTicker();
    return false;
}

void LivingScene::showEvent(QShowEvent*)
{
    if (QWidget* janela = window(); janela != janelaOuvida_) {
        if (janelaOuvida_)
            janelaOuvida_->removeEventFilter(this);
        janelaOuvida_ = janela;
        janela->installEventFilter(this);
    }
    visivel_ = true;
    syncTicker();
}

void LivingScene::hideEvent(QHideEvent*)
{
    visivel_ = false;
    syncTicker();
}

LivingSurface::LivingSurface(QWidget* filho, QColor cor, double raio, bool pulsar, QWidget* pai)
    : QWidget(pai)
    , cor_(cor)
    , raio_(std::max(0.0, raio))
    , pulsar_(pulsar)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (filho)
        l->addWidget(filho);
}

void LivingSurface::definirCor(QColor c)
{
    if (c == cor_)
        return;
    cor_ = c;
    update();
}

void LivingSurface::definirPulso(bool p)
{
    if (p == pulsar_)
        return;
    pulsar_ = p;
    update();
}

LivingScene* LivingSurface::cena() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<LivingScene*>(w))
            return c;
    return nullptr;
}

namespace {

double alfaBordaEm(const LivingScene* c, bool pulsar)
{
    if (!c)
        return 0;
    const double a = pulsar && c->animando() ? (std::sin(c->tempo() * 1.4) + 1) / 2 : 0;
    return 0.18 + 0.14 * a;
}

} // namespace

double LivingSurface::alfaBorda() const { return alfaBordaEm(cena(), pulsar_); }

void LivingSurface::paintEvent(QPaintEvent*)
{
    LivingScene* c = cena();
    if (!c)
        return;
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (c->controlador() && c->controlador()->effective().options.shadows) {
        QColor s = cor_;
        // A soft 8-px shadow drawn as fading rings under the panel, offset 2 down.
        for (int i = 4; i >= 1; --i) {
            s.setAlphaF(0.12 * cor_.alphaF() / 4);
            g.setPen(QPen(s, 2.0 * i));
            g.setBrush(Qt::NoBrush);
            g.drawRoundedRect(r.translated(0, 2), raio_, raio_);
        }
    }
    QColor b = cor_;
    b.setAlphaF(alfaBordaEm(c, pulsar_) * cor_.alphaF());
    g.setPen(QPen(b, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRoundedRect(r, raio_, raio_);
}
