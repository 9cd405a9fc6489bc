/*
 * Draws the animated arena backdrop and builds the screen frame that sits on it. Animation frames
 * reach the backdrop's aoQuadro, which stores a throttled loop value and asks for a repaint;
 * painting then takes a cached, pre-scaled copy of the art and hands it with that value to
 * pintarFundoArena. Changes of visibility, foreground state, graphics quality and motion setting
 * all lead to atualizarAnimacao, the one place that starts or stops the loop. The frame builds its
 * column of bar, rule and body first, then either gives it to a scene callback or lays it over a
 * backdrop that it sizes by hand.
 */
#include "ui/kit/tela.h"

#include <QChildEvent>

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/toque.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

// ---- Backdrop ----

void pintarFundoArena(QPainter& p, const QRectF& r, const QPixmap* arte, double fase, double escurecer, int particulas, const EstiloFundoArena& e)
{
    // Must come first: the backdrop widget sets WA_OpaquePaintEvent, so Qt erases nothing before
    // this paints.
    p.fillRect(r, e.fundo);
    const DerivaArena d = derivaArena(fase, e);
    p.save();
    // The drift moves and scales the art past the edges of r; the clip keeps that overhang out of
    // the surroundings.
    p.setClipRect(r, Qt::IntersectClip);
    // Scales about the centre of r, not its origin. The last translate acts on the art first, so
    // the offset is scaled too: with a scale of 1.1 and an offset of 10 to the right, the centre
    // of the art lands 11 to the right of the centre of r.
    p.translate(r.center());
    p.scale(d.escala, d.escala);
    p.translate(-r.center());
    p.translate(d.deslocamento);
    if (arte && !arte->isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The logical size, not the pixel size: the pixmap carries a device pixel ratio, and
        // centring by raw pixels would misplace it on dense displays.
        const QSizeF s = arte->deviceIndependentSize();
        p.drawPixmap(QPointF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), *arte);
    } else {
        pintarCeuReserva(p, r, e);
    }
    // Drops the drift and the clip, so the scrim and the particles are placed in the untransformed
    // r.
    p.restore();
    pintarVeu(p, r, escurecer, e);
    if (particulas > 0)
        pintarParticulas(p, r, fase, particulas, e);
}

FundoArena::FundoArena(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
    , a_(new Animacao(this, estilos().fundoArena.periodo))
{
    setObjectName(QStringLiteral("fundo-arena"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A bare backdrop lets clicks through to what lies under it; see childEvent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The app reads the art (with its fallback rules); the backdrop paints it.
    imagem_ = ligacaoKit().fundo(c_.imagem, this);
    // Without an image reader caminho_ stays empty and arte() returns null, which selects the
    // drawn sky.
    if (imagem_) {
        caminho_ = imagem_->caminho();
        imagem_->observar(this, [this] {
            // 0 is the "rebuild" mark: the next paint scales the new image instead of reusing the
            // old pixmap.
            chaveArte_ = 0;
            update();
        });
    }
    a_->aoMudar = [this](double) { aoQuadro(); };

    if (auto* aviso = ligacaoKit().avisoGraficos.data())
        aviso->observar(this, [this] { capacidadeMudou(); });
    avisoMovimento().observar(this, [this] { atualizarAnimacao(); });
    // Only ApplicationActive counts as foreground; the inactive, hidden and suspended states all
    // pause the loop. Until the first change of state, emPrimeiroPlano_ keeps its initial true.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState s) { definirPrimeiroPlano(s == Qt::ApplicationActive); });
    // The widget is not visible yet, so this cannot start the loop; showEvent does that.
    atualizarAnimacao();
}

FundoArena::~FundoArena() = default;

void FundoArena::childEvent(QChildEvent* e)
{
    QWidget::childEvent(e);
    // Being transparent for the mouse hides the children from it too: content laid over the
    // backdrop must take its clicks.
    if (e->added() && e->child()->isWidgetType())
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

bool FundoArena::rodando() const { return a_->rodando(); }

bool FundoArena::baixo() const { return ligacaoKit().graficosBaixos(); }

// Quality decides both whether the loop may run and, through the repaint, what the next frame
// looks like.
void FundoArena::capacidadeMudou()
{
    atualizarAnimacao();
    update();
}

void FundoArena::definirPrimeiroPlano(bool sim)
{
    emPrimeiroPlano_ = sim;
    atualizarAnimacao();
}

void FundoArena::atualizarAnimacao()
{
    // Runs only when animated, motion is allowed, quality is not the lowest, the app is in the
    // foreground and the backdrop is on screen.
    const bool deve = c_.animar && !animacoesDesligadas() && !baixo() && emPrimeiroPlano_ && isVisible();
    // Acts only when the wanted and the actual state differ, so repeated notices do not restart a
    // loop that is already running.
    if (deve && !a_->rodando())
        a_->repetir();
    else if (!deve && a_->rodando())
        a_->parar(); // art and particles stay where they are
}

void FundoArena::aoQuadro()
{
    // Publishes the loop value at most about 30 times a second, whatever the frame rate; a new
    // run (elapsed time back to zero) publishes at once.
    const auto decorrido = a_->decorrido();
    // The elapsed time is compared with the last published one, not the last frame. If the
    // threshold were 30 ms with frames every 16 ms, 16 would be skipped, 32 published, 48 skipped
    // and 64 published. The second test catches a restarted clock, where the difference turns
    // negative and would otherwise block publishing until the old time was passed.
    if (decorrido - ultimaPublicacao_ > estilos().fundoArena.publicarApos || decorrido < ultimaPublicacao_) {
        ultimaPublicacao_ = decorrido;
        fase_ = a_->valor();
        update();
    }
}

void FundoArena::showEvent(QShowEvent* e)
{
    // The base handler runs first; the visibility test in atualizarAnimacao then decides whether
    // the loop resumes.
    QWidget::showEvent(e);
    atualizarAnimacao();
}

void FundoArena::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    atualizarAnimacao();
}

void FundoArena::resizeEvent(QResizeEvent*) { chaveArte_ = 0; }

// Returns the art scaled for the current box and display, or null when there is no reader or its
// image is still null. The pointer refers to the arte_ member, so it must not be kept beyond the
// current paint.
const QPixmap* FundoArena::arte()
{
    if (!imagem_)
        return nullptr;
    const QImage img = imagem_->imagem();
    if (img.isNull())
        return nullptr;
    const double dpr = devicePixelRatioF();
    // Mixes image identity, box size and pixel ratio, so a change in one of them normally calls
    // for a new scaling. The ratio is kept to two decimals: 1.25 enters as 125.
    const qint64 chave = img.cacheKey() ^ (qint64(width()) << 32) ^ (qint64(height()) << 48) ^ qint64(dpr * 100);
    if (chave != chaveArte_ || arte_.isNull()) {
        // Scaled once to cover the box; each frame only moves and slightly scales it.
        QSizeF alvo = img.deviceIndependentSize();
        // Grows or shrinks the art until both sides cover the box. Art of 1600 by 800 in a box of
        // 1000 by 1000 becomes 2000 by 1000, leaving 500 of overhang on each side once centred.
        alvo.scale(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // Scaled in device pixels for sharpness: at a ratio of 2 the 2000 by 1000 above becomes
        // 4000 by 2000. The proportions are already settled, hence IgnoreAspectRatio.
        arte_ = QPixmap::fromImage(img.scaled((alvo * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Makes the pixmap report its logical size again, which pintarFundoArena relies on to
        // centre it.
        arte_.setDevicePixelRatio(dpr);
        chaveArte_ = chave;
    }
    return &arte_;
}

void FundoArena::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarFundoArena(p, QRectF(rect()), arte(), fase_, c_.escurecer, c_.particulas);
}

// ---- Frame ----

namespace {

// The back button: a 56 by 52 area, silent, that pops the current route when it may.
class BotaoVoltar : public AlvoToque {
public:
    explicit BotaoVoltar(QWidget* pai)
        : AlvoToque(pai)
    {
        const auto& e = estilos().tela;
        setObjectName(QStringLiteral("tela-voltar"));
        setAttribute(Qt::WA_TranslucentBackground);
        definirSom(false);
        definirSemantica(Textos::de(pai).t(QStringLiteral("voltar")));
        setFixedSize(int(e.larguraVoltar), int(e.alturaBarra));
        // The navigator is looked up at the tap, not at construction, when the button is not yet
        // in its final place in the widget tree. Without one the tap does nothing.
        definirAoTocar([this] {
            if (auto* nav = Navegador::de(this))
                nav->desempilhar();
        });
        // Repaints when the icon cache reports a load, so an icon missing from the first paint
        // still appears. The connection ends with the button.
        connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().tela;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Set before the veil and the icon, so a disabled button fades both.
        if (!isEnabled())
            p.setOpacity(0.45);
        // This is the tap target's own member, which hides the backdrop's scrim function of the
        // same name. The circle fits the shorter side: a 56 by 52 area gives a radius of 26.
        pintarVeu(p, caminhoCirculo(QRectF(rect()).center(), std::min(width(), height()) / 2.0));
        const QRectF icone(QRectF(rect()).center().x() - e.iconeVoltar / 2, QRectF(rect()).center().y() - e.iconeVoltar / 2, e.iconeVoltar, e.iconeVoltar);
        pintarIcone(p, icone, Gx::voltar, e.corVoltar);
    }
};

// A thin horizontal line, strongest in the middle and fading out at both ends. The gradient is
// built from the current width at each paint, so it follows resizing.
class Regra : public QWidget {
public:
    explicit Regra(QWidget* pai)
        : QWidget(pai)
    {
        setFixedHeight(int(estilos().tela.regra));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().tela;
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, comAlfa(e.corRegra, 0));
        g.setColorAt(0.5, e.corRegra);
        g.setColorAt(1, comAlfa(e.corRegra, 0));
        p.fillRect(rect(), g);
    }
};

} // namespace

TelaTarvix::TelaTarvix(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    const auto& e = estilos().tela;
    setObjectName(QStringLiteral("tela"));

    // Built without a parent because its holder is decided only at the end: the scene's widget or
    // this screen's own layout.
    auto* colunaW = new QWidget;
    colunaW->setObjectName(QStringLiteral("tela-coluna"));
    colunaW->setAttribute(Qt::WA_TranslucentBackground);
    auto* coluna = new QVBoxLayout(colunaW);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto* barra = new QWidget(colunaW);
    barra->setObjectName(QStringLiteral("tela-barra"));
    barra->setFixedHeight(int(e.alturaBarra));
    auto* hl = new QHBoxLayout(barra);
    hl->setContentsMargins(0, 0, int(e.margemDireita), 0);
    hl->setSpacing(0);
    // Created with the screen as parent because the button reads its label through that parent
    // while the column is still detached. Adding it to the bar's layout then moves it into the
    // bar.
    voltar_ = new BotaoVoltar(this);
    hl->addWidget(voltar_);
    titulo_ = new RotuloTarvix(maiusculas(c_.titulo), e.titulo, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
    titulo_->setObjectName(QStringLiteral("tela-titulo"));
    // Ignores the title's own width, so a long title cannot push the actions and chips out; the
    // stretch of 1 gives it whatever they leave.
    titulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(titulo_, 1);
    for (QWidget* a : c_.acoes)
        hl->addWidget(a, 0, Qt::AlignVCenter);
    // Without a source, or with semMoedas set, both chip pointers stay null, and callers of
    // chipLumens and chipPrismas get null.
    if (c_.moedas && !c_.semMoedas) {
        lumens_ = new ChipMoeda({ .moeda = QStringLiteral("lumens"), .valor = c_.moedas->lumens(), .aoTocar = c_.aoTocarMoeda });
        prismas_ = new ChipMoeda({ .moeda = QStringLiteral("prismas"), .valor = c_.moedas->prismas(), .aoTocar = c_.aoTocarMoeda });
        lumens_->setObjectName(c_.chavesMoedas.value(QStringLiteral("lumens"), QStringLiteral("tela-chip-lumens")));
        prismas_->setObjectName(c_.chavesMoedas.value(QStringLiteral("prismas"), QStringLiteral("tela-chip-prismas")));
        hl->addWidget(lumens_, 0, Qt::AlignVCenter);
        hl->addSpacing(int(e.intervaloMoedas));
        hl->addWidget(prismas_, 0, Qt::AlignVCenter);
        // Rebuilt whenever the source announces a change; ends with this screen.
        if (c_.moedas->aviso)
            c_.moedas->aviso->observar(this, [this] { atualizarMoedas(); });
    }
    coluna->addWidget(barra);

    auto* regra = new QWidget(colunaW);
    auto* rl = new QHBoxLayout(regra);
    rl->setContentsMargins(int(e.margemRegra), 0, int(e.margemRegra), 0);
    rl->addWidget(new Regra(regra));
    coluna->addWidget(regra);
    // The body takes the remaining height. Without one, a stretch does, which keeps the bar and
    // the rule at the top.
    if (c_.corpo)
        coluna->addWidget(c_.corpo, 1);
    else
        coluna->addStretch(1);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The scene receives the finished column and must place it inside the widget it returns; on
    // null the column goes over the backdrop instead.
    QWidget* cena = c_.cenario ? c_.cenario(colunaW) : nullptr;
    if (cena) {
        l->addWidget(cena);
    } else {
        // The column over the animated backdrop.
        fundo_ = new FundoArena({ .imagem = c_.fundo, .escurecer = e.escurecer, .animar = true, .particulas = e.particulas }, this);
        // The backdrop is a sibling of the column outside the layout, so it has to be at the
        // bottom of the stack or it would cover the column.
        fundo_->lower();
        l->addWidget(colunaW);
    }
}

// Sets new values on the existing chips, so pointers handed out by the accessors stay valid.
void TelaTarvix::atualizarMoedas()
{
    if (!c_.moedas || !c_.moedas->aviso)
        return; // the source is gone
    if (lumens_)
        lumens_->definirValor(c_.moedas->lumens());
    if (prismas_)
        prismas_->definirValor(c_.moedas->prismas());
}

// The backdrop is not in the layout, so its geometry is set here. It is null when a scene is in
// use.
void TelaTarvix::resizeEvent(QResizeEvent*)
{
    if (fundo_) {
        fundo_->setGeometry(rect());
        fundo_->lower();
    }
}

void TelaTarvix::paintEvent(QPaintEvent*)
{
    if (fundo_)
        return; // the backdrop covers it
    QPainter p(this);
    p.fillRect(rect(), estilos().tela.fundo);
}

#include "moc_tela.cpp"
