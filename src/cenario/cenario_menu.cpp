/*
 * Stacks a menu backdrop from widgets: the living scene at the back, an art picture over it and
 * the screen's content in front, the last two being children of the scene. Preference and device
 * changes go through the controller, whose notification runs `reavaliar`; page-stack and
 * reduced-motion changes reach it directly, and it decides whether the scene moves. The picture
 * has its own path through `arteMudou`: an HD image at once, or else a background read whose late
 * result is dropped if the wanted picture has changed. The rest is a panel with a hover border and
 * a check for page transitions.
 */
#include "src/cenario/cenario_menu.h"

#include "plataforma/navegador.h"
#include "plataforma/tarefa_solta.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/pacotes/pack_hd.h"
#include "src/servicos/arte.h"
#include "src/servicos/limpeza_imagem.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/politica_grafica.h"
#include "ui/kit/animacao.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

// How strongly the picture follows the pointer: a pointer coordinate of 1 shifts it by 0.42 * 24 =
// 10.08 logical pixels the opposite way.
constexpr double profundidade = 0.42;

// The built-in default until a load completes: automatic, custom options at their defaults.
EscolhaGraficos escolhaPadrao() { return EscolhaGraficos {}; }

// The route whose page holds `w`, if any.
Rota* rotaDe(const QWidget* w, Navegador* nav)
{
    if (!nav)
        return nullptr;
    for (Rota* r : nav->rotas())
        if (r->conteudo() && (r->conteudo() == w || r->conteudo()->isAncestorOf(w)))
            return r;
    return nullptr;
}

} // namespace

// `escolha_` is declared before `efetivo_`, so the default choice exists when it is resolved here,
// and `effective()` has an answer before any load ends.
ControladorCenario::ControladorCenario(GraphicsDevice aparelho, Carregador carregar, QObject* pai)
    : GraphicsController(aparelho, pai)
    , carregar_(std::move(carregar))
    , escolha_(escolhaPadrao())
    , efetivo_(escolha_.efetivo(aparelho))
{
    if (!carregar_)
        carregar_ = [] { return PreferenciasGraficos::local().carregar(); };
}

void ControladorCenario::updateDevice(GraphicsDevice d)
{
    if (descartado_)
        return;
    // Resolved before the base call, because that call notifies and observers read `effective()`
    // at once; the other order would hand them the old device's result.
    efetivo_ = escolha_.efetivo(d);
    GraphicsController::updateDevice(d);
}

QCoro::Task<> ControladorCenario::load()
{
    // Each load takes a new number; of two overlapping loads, 1 and 2, the first finds `geracao_`
    // at 2 when it resumes and leaves without touching anything.
    const int minha = ++geracao_;
    // The controller can be destroyed while the read is suspended, so after the await it is
    // reached through this pointer and not through `this`.
    QPointer<ControladorCenario> eu(this);
    EscolhaGraficos e = co_await carregar_();
    if (!eu || eu->descartado_ || eu->geracao_ != minha)
        co_return;
    eu->escolha_ = e;
    // Uses the device as it is now, not as it was when the load began, so an `updateDevice` during
    // the read is kept.
    eu->efetivo_ = e.efetivo(eu->aparelho());
    eu->notificar();
}

void ControladorCenario::descartar()
{
    // Makes loads in flight stale. The base has a separate private flag of its own, which is why
    // `dispose()` is called as well.
    ++geracao_;
    descartado_ = true;
    dispose();
}

// The art image in front of the scene: covering, centred, shifted a little with the pointer.
class CenarioMenu::CamadaImagem : public QWidget {
public:
    CamadaImagem(CenarioMenu* dono, LivingScene* cena)
        : QWidget(cena)
        , dono_(dono)
        , cena_(cena)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QImage imagem;
    // Names the picture wanted now; a finished read compares its path with this before storing its
    // result.
    QString chave;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (imagem.isNull() || width() <= 0 || height() <= 0)
            return;
        QPainter p(this);
        p.setOpacity(std::clamp(dono_->opacidade_, 0.0, 1.0));
        // The 4 % excess leaves a margin for the pointer shift. A 16:9 picture in a 1920x1080
        // widget becomes 1996.8x1123.2, so at rest its corner lies at (-38.4, -21.6).
        const QSizeF alvo = QSizeF(imagem.size()).scaled(QSizeF(size()) * 1.04, Qt::KeepAspectRatioByExpanding);
        const QPointF ponteiro = cena_->ponteiro() * profundidade * 24;
        const QPointF canto((width() - alvo.width()) / 2 - ponteiro.x(), (height() - alvo.height()) / 2 - ponteiro.y());
        // Scaled once per size: the scenery repaints often, and a smooth scale of a full-window
        // picture costs more than the rest of the frame.
        const qreal dpr = devicePixelRatioF();
        // The cached copy is in physical pixels: at a ratio of 2, 1996.8x1123.2 becomes 3994x2246.
        // Setting the ratio on the pixmap makes it draw at logical size again.
        const QSize pixels = (alvo * dpr).toSize();
        // The size alone would miss a new picture with the same dimensions, hence the image's
        // cache key too. Pointer movement changes neither, so it reuses the copy.
        if (escalada_.size() != pixels || escaladaDe_ != imagem.cacheKey()) {
            escalada_ = QPixmap::fromImage(imagem.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            escalada_.setDevicePixelRatio(dpr);
            escaladaDe_ = imagem.cacheKey();
        }
        p.drawPixmap(canto, escalada_);
    }

private:
    QPixmap escalada_;
    qint64 escaladaDe_ = 0;
    CenarioMenu* dono_;
    LivingScene* cena_;
};

class CenarioMenu::Observador : public ObservadorRotas {
public:
    explicit Observador(CenarioMenu* c)
        : c_(c)
    {
    }
    void aoEmpilhar(Rota*, Rota*) override { depois(); }
    void aoDesempilhar(Rota*, Rota*) override { depois(); }
    void aoSubstituir(Rota*, Rota*) override { depois(); }
    void aoRemover(Rota*, Rota*) override { depois(); }

private:
    // The stack's bookkeeping ends before the scenery looks at it.
    void depois()
    {
        QPointer<CenarioMenu> c(c_);
        // Runs on the next event-loop turn. Several stack changes may queue several passes, which
        // is harmless since `reavaliar` announces nothing unless the flag flips.
        QTimer::singleShot(0, c_, [c] {
            if (c)
                c->reavaliar();
        });
    }
    CenarioMenu* c_;
};

// Member order matters: the scene takes the controller and the picture layer takes the scene.
// There is no window yet, so the device is first read without a widget and again in `showEvent`. A
// non-finite opacity becomes 1, as clamping at paint time would not remove a NaN.
CenarioMenu::CenarioMenu(QString imagem, double opacidadeImagem, QWidget* filho, bool animar, QWidget* pai,
    ControladorCenario::Carregador carregar)
    : QWidget(pai)
    , imagem_(std::move(imagem))
    , opacidade_(std::isfinite(opacidadeImagem) ? opacidadeImagem : 1.0)
    , animar_(animar)
    , controlador_(new ControladorCenario(aparelhoGraficos(true, nullptr), std::move(carregar), this))
    , cena_(new LivingScene(controlador_, LivingPalette {}, this))
    , camada_(new CamadaImagem(this, cena_))
    , filho_(filho)
    , observador_(std::make_unique<Observador>(this))
{
    if (filho_) {
        // Parented to the scene after the picture layer was created, which places the content
        // above the picture.
        filho_->setParent(cena_);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName({});
    }
    controlador_->observar(this, [this] {
        reavaliar();
        // Repaints even when the moving flag stays the same, since other graphics settings may
        // have changed.
        cena_->update();
    });
    DesempenhoAparelho::estado().observar(this, [this] { atualizarAparelho(); });
    PoliticaGrafica::preferencias().observar(this, [this] { controlador_->load(); });
    avisoMovimento().observar(this, [this] { reavaliar(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
        if (e == Qt::ApplicationActive)
            atualizarAparelho();
    });
    if (Arte::conteudo)
        Arte::conteudo->observar(this, [this] { arteMudou(); });
    controlador_->load();
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would die with this temporary lambda at the first
    // suspension.
    soltarTarefa([](QPointer<CenarioMenu> eu) -> QCoro::Task<> {
        const int verificados = co_await PackHd::carregar();
        if (eu && verificados > 0)
            eu->arteMudou();
    }(this));
    arteMudou();
    reavaliar();
}

CenarioMenu::~CenarioMenu()
{
    // The navigator holds a raw pointer to the observer, so it must let go before `observador_` is
    // destroyed. `navegador_` is null if the navigator went first.
    if (navegador_)
        navegador_->removerObservador(observador_.get());
    controlador_->descartar();
}

bool CenarioMenu::temCamadaImagem() const { return !camada_->imagem.isNull(); }

bool CenarioMenu::desejoMovimento() const
{
    if (!animar_)
        return false;
    Navegador* nav = Navegador::de(this);
    Rota* r = rotaDe(this, nav);
    // Without a navigator or an enclosing route there is no page to be covered by, so the wish
    // stands.
    return !r || nav->topo() == r;
}

void CenarioMenu::definirAnimar(bool animar)
{
    if (animar == animar_)
        return;
    animar_ = animar;
    reavaliar();
}

void CenarioMenu::definirImagem(QString imagem)
{
    if (imagem == imagem_)
        return;
    imagem_ = std::move(imagem);
    arteMudou();
}

// Keeps two answers apart. The scene's own switch includes reduced motion, while `movendo_`
// combines the wish with the graphics effects and leaves reduced motion to `animado`. The flag is
// stored before the announcement so that listeners read the new value.
void CenarioMenu::reavaliar()
{
    const bool desejo = desejoMovimento();
    cena_->definirAnimar(desejo && !animacoesDesligadas());
    const bool movendo = desejo && controlador_->effective().effectsEnabled;
    if (movendo != movendo_) {
        movendo_ = movendo;
        avisoAnimado_.notificar();
    }
}

bool CenarioMenu::animado(const QWidget* contexto)
{
    for (const QWidget* w = contexto; w; w = w->parentWidget()) {
        // Being under a scenery is not enough: `contexto` must be its content or lie inside it.
        // The nearest such scenery decides and outer ones are not asked; with none, or a null
        // `contexto`, reduced motion alone decides.
        if (auto* c = dynamic_cast<const CenarioMenu*>(w); c && c->filho_ && (c->filho_ == contexto || c->filho_->isAncestorOf(contexto))) {
            if (!c->movendo_)
                return false;
            break;
        }
    }
    return !animacoesDesligadas();
}

void CenarioMenu::ligarNavegador()
{
    Navegador* nav = Navegador::de(this);
    if (nav == navegador_)
        return;
    // Leaves the old navigator before joining the new one, so the observer is registered with one
    // at a time, the one the destructor will release.
    if (navegador_)
        navegador_->removerObservador(observador_.get());
    navegador_ = nav;
    if (nav)
        nav->adicionarObservador(observador_.get());
}

void CenarioMenu::atualizarAparelho() { controlador_->updateDevice(aparelhoGraficos(true, this)); }

void CenarioMenu::arteMudou()
{
    // The verified HD file when there is one, else the shipped art; neither: backdrop only.
    QImage img;
    if (auto hd = PackHd::hd2x(imagem_))
        img = *hd;
    // The prefix keeps an HD key different from the plain path, so a shipped-art read still
    // running when the HD file appears cannot replace it.
    const QString chave = img.isNull() ? imagem_ : QStringLiteral("hd:") + imagem_;
    if (img.isNull() && Arte::existe(imagem_)) {
        // The path is copied into the coroutine, so a later `definirImagem` does not alter what
        // this read compares against.
        soltarTarefa([](QPointer<CenarioMenu> eu, QString caminho) -> QCoro::Task<> {
            QImage lida;
            try {
                QByteArray bytes = co_await leitorAtivos().loadBuffer(caminho);
                lida = co_await limpezaImagem::lerAoFundo(std::move(bytes), LimitesLeitura {});
            } catch (const std::exception&) {
                co_return; // unreadable art: the painted backdrop alone
            }
            // If "a.png" is being read when "b.png" is asked for, the key is no longer "a.png" and
            // the late result is dropped.
            if (eu && !lida.isNull() && eu->camada_->chave == caminho) {
                eu->camada_->imagem = lida;
                eu->camada_->update();
            }
        }(this, imagem_));
    }
    camada_->chave = chave;
    // Null while shipped art is being read, which makes the layer paint nothing and leaves the
    // scene visible until the read ends.
    camada_->imagem = img;
    camada_->update();
}

void CenarioMenu::resizeEvent(QResizeEvent*)
{
    // The scene is sized first because the picture and the content are its children and take their
    // geometry from its rectangle.
    cena_->setGeometry(rect());
    camada_->setGeometry(cena_->rect());
    if (filho_)
        filho_->setGeometry(cena_->rect());
}

void CenarioMenu::showEvent(QShowEvent*)
{
    ligarNavegador();
    atualizarAparelho();
    reavaliar();
    QWindow* j = window()->windowHandle();
    // The native window may differ from the one at the last show. The listener is moved only then,
    // so repeated shows do not pile up connections.
    if (j && j != janela_) {
        janela_ = j;
        QObject::disconnect(escutaTela_);
        escutaTela_ = connect(j, &QWindow::screenChanged, this, [this] {
            QPointer<CenarioMenu> eu(this);
            QTimer::singleShot(0, this, [eu] {
                if (eu)
                    eu->atualizarAparelho();
            });
        });
    }
}

// The hover border, in front of the child and blind to the pointer.
class SuperficieCenario::Moldura : public QWidget {
public:
    explicit Moldura(SuperficieCenario* dono)
        : QWidget(dono)
        , dono_(dono)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!dono_->sobre_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = dono_->cor_;
        // Scales the colour's own alpha instead of replacing it: an alpha of 0.5 gives 0.325.
        c.setAlphaF(0.65 * c.alphaF());
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside: a 100x40 widget gets a 99x39 outline starting at (0.5, 0.5).
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), dono_->raio_, dono_->raio_);
    }

private:
    SuperficieCenario* dono_;
};

SuperficieCenario::SuperficieCenario(QColor cor, double raio, bool pulsar, QWidget* filho, QWidget* pai)
    : QWidget(pai)
    , cor_(cor)
    , raio_(std::max(0.0, raio))
    , filho_(filho)
{
    auto* interno = new QWidget;
    auto* li = new QVBoxLayout(interno);
    li->setContentsMargins(2, 2, 2, 2); // the child sits just inside the breathing border
    if (filho)
        li->addWidget(filho);
    superficie_ = new LivingSurface(interno, cor, raio_, pulsar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(superficie_);
    // Kept out of the layout so that it can overlap the panel; `resizeEvent` gives it its size and
    // brings it to the front.
    moldura_ = new Moldura(this);
    setAttribute(Qt::WA_Hover);
}

void SuperficieCenario::definirCor(QColor c)
{
    if (c == cor_)
        return;
    cor_ = c;
    superficie_->definirCor(c);
    moldura_->update();
}

void SuperficieCenario::definirPulso(bool p) { superficie_->definirPulso(p); }

void SuperficieCenario::enterEvent(QEnterEvent* e)
{
    sobre_ = true;
    moldura_->raise();
    moldura_->update();
    QWidget::enterEvent(e);
}

void SuperficieCenario::leaveEvent(QEvent* e)
{
    sobre_ = false;
    moldura_->update();
    QWidget::leaveEvent(e);
}

void SuperficieCenario::resizeEvent(QResizeEvent*)
{
    moldura_->setGeometry(rect());
    moldura_->raise();
}

bool animarTransicaoCenario(const QWidget*)
{
    // Asked first, so a stored choice with effects on cannot bring motion back. The widget passed
    // in plays no part in the answer.
    if (animacoesDesligadas())
        return false;
    return PreferenciasGraficos::local().atual().efetivo(aparelhoGraficos(true, nullptr)).effectsEnabled;
}
