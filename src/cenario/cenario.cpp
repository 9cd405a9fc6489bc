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

const CacheCenario& cache(QSize s, const LivingPalette& c, double hz)
{
    static CacheCenario k;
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
            crista.lineTo(j / 10.0 * (w + 60) - 30 + balanco, (0.38 + 0.34 * ei + 0.065 * std::sin(2.17 * j + i)) * h);
        crista.lineTo(w + 30, h);
        crista.closeSubpath();
        g.fillPath(crista, misturar(c.bruma, c.serra, 0.3 + 0.7 * ei));
    }
    for (int j = 0; j < 5; ++j) {
        const double x = (0.12 + 0.19 * j) * w + balanco;
        const double b = (0.6 + 0.06 * std::sin(2.0 * j)) * h;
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

} // namespace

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

void pintarCenario(QPainter& g, QSizeF tamanho, double t, QPointF p, const EffectiveGraphics& e, const LivingPalette& c, double horizonte)
{
    const double w = tamanho.width(), h = tamanho.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const int L = std::max(1, e.sceneLayers);
    const double hz = std::clamp(horizonte, 0.1, 0.95);
    g.save();
    const CacheCenario& k = cache(QSize(int(std::ceil(w)), int(std::ceil(h))), c, hz);
    // The ridges sway by under half a pixel a second: the still landscape (sky, ridges, spires,
    // ground) is painted again only when a ridge has moved a quarter of a pixel.
    std::vector<double> balancos(std::size_t(L), 0.0);
    for (int i = 0; i < L; ++i) {
        const double ei = double(i + 1) / L;
        const double b = e.effectsEnabled ? (std::sin(i + 0.07 * t) * 7 + p.x() * 18) * ei : 0;
        balancos[std::size_t(i)] = std::round(b * 4) / 4;
    }
    static PaisagemCenario paisagem;
    const qreal dpr = g.device() ? std::max<qreal>(1, g.device()->devicePixelRatioF()) : 1;
    if (!paisagem.serve(k, c.serra.rgba(), dpr, balancos)) {
        paisagem.tamanho = k.tamanho;
        paisagem.ceu = k.ceu.cacheKey();
        paisagem.chao = k.chao.cacheKey();
        paisagem.serra = c.serra.rgba();
        paisagem.razao = dpr;
        paisagem.balancos = balancos;
        paisagem.imagem = QImage((QSizeF(k.tamanho) * dpr).toSize(), QImage::Format_RGB32);
        paisagem.imagem.setDevicePixelRatio(dpr);
        QPainter q(&paisagem.imagem);
        pintarPaisagem(q, w, h, hz, balancos, k, c);
    }
    g.drawImage(QPointF(0, 0), paisagem.imagem);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);

    if (e.effectsEnabled) {
        g.setRenderHint(QPainter::Antialiasing, false);
        for (int j = 0; j < 12; ++j) {
            const double u = modulo1(0.173 * j + 0.008 * t);
            const double y = hz * h + (j + 1) * (h - hz * h) / 14;
            g.setPen(QPen(comAlfa(c.destaque, 0.035 + 0.015 * (j % 3)), 1));
            g.drawLine(QPointF(u * w, y), QPointF(u * w + 0.07 * w, y));
        }
        // The mist is too faint for its edges to show: no antialiasing.
        g.setPen(Qt::NoPen);
        g.setBrush(comAlfa(c.destaque, 0.025));
        for (int k = 0; k < L - 1; ++k) {
            const double s = k % 2 == 0 ? 0.003 * t : -0.003 * t;
            const double x = modulo1(0.37 * k + s) * (w + 200) - 100;
            const double y = (0.24 + 0.1 * k) * h;
            g.drawEllipse(QPointF(x, y), 0.275 * w, 0.03 * h);
        }
    }
    g.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < e.particleCount; ++j) {
        const double x = modulo1(0.6180339887 * j + (0.002 + 0.001 * (j % 3)) * t) * w;
        const double y = (1 - modulo1(0.381966 * j + 0.009 * t)) * h;
        const double r = 0.6 + 0.5 * (j % 3);
        g.setBrush(comAlfa(c.destaque, 0.12 + 0.14 * (std::sin(j + 0.7 * t) + 1)));
        g.drawEllipse(QPointF(x, y), r, r);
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
        // The fastest things on screen (a streak, a rising mote) cover about 1 % of the
        // window's side a second: a repaint is due once they have moved half a pixel, which at
        // a few pixels a second is far from every frame.
        const double rapidez = std::max({ 0.009 * height(), 0.008 * width(), 1.0 });
        if (sujo_ || (tempo_ - pintadoEm_) * rapidez >= 0.5)
            update();
    }
    ultimo_ = decorridoUs;
    // A minimised window stops the clock until it is shown again.
    if (const QWidget* janela = window(); janela && janela->isMinimized())
        syncTicker();
}

void LivingScene::paintEvent(QPaintEvent*)
{
    pintadoEm_ = tempo_;
    sujo_ = false;
    QPainter g(this);
    pintarCenario(g, size(), tempo_, animando() ? ponteiro_ : QPointF(), controlador_ ? controlador_->effective() : EffectiveGraphics {}, paleta_, horizonte_);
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
