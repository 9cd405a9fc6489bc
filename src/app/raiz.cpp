#include "src/app/raiz.h"

#include "plataforma/navegador.h"
#include "plataforma/tarefa_solta.h"
#include "src/conta_jogo/acervo_perfil.h"
#include "src/estado/atualizador.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/push.h"
#include "src/estado/telemetria_quadros.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/pacotes/conteudo_baixavel.h"
#include "src/rede/api.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "src/suporte/zyr.h"
#include "src/widgets/pacotes/telas_pacotes.h"
#include "src/widgets/atualizacoes.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/tema/tema.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcRaiz, "tarvix.raiz")

class ProfundidadeRotas : public ObservadorRotas {
public:
    explicit ProfundidadeRotas(QObject* dono)
        : dono_(dono)
    {
    }
    Observavel<int> profundidade { 1 };
    void aoEmpilhar(Rota* r, Rota*) override { mudou(r, nullptr); }
    void aoDesempilhar(Rota* r, Rota*) override { mudou(nullptr, r); }
    void aoRemover(Rota* r, Rota*) override { mudou(nullptr, r); }
    void aoSubstituir(Rota* nova, Rota* velha) override { mudou(nova, velha); }

private:
    void mudou(Rota* entra, Rota* sai)
    {
        if (sai)
            rotas_.removeAll(sai);
        if (entra)
            rotas_.append(entra);
        const int n = int(rotas_.size());
        // Taken after the frame, as the badge reads it.
        QPointer<QObject> d(dono_);
        QTimer::singleShot(0, dono_, [this, d, n] {
            if (d)
                profundidade.definir(n);
        });
    }
    QObject* dono_;
    QList<QPointer<Rota>> rotas_;
};

namespace {
using ms = std::chrono::milliseconds;

Json comTela(Json m, const QWidget* janela)
{
    const QScreen* s = janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    QString tela;
    if (s) {
        const double dpr = s->devicePixelRatio();
        const QSize fisico = s->size() * dpr;
        tela = QStringLiteral("%1x%2@%3").arg(fisico.width()).arg(fisico.height()).arg(QString::number(dpr, 'f', 1));
    }
    m["plataforma"] = "macOS";
    m["tela"] = ss(tela);
    return m;
}
} // namespace

namespace {

// The content of the topmost page (modals above it are not screens).
QWidget* paginaNoTopo(Navegador* nav)
{
    const auto& rotas = nav->rotas();
    for (auto it = rotas.rbegin(); it != rotas.rend(); ++it)
        if (!(*it)->modal())
            return (*it)->conteudo();
    return nullptr;
}

} // namespace

TarvixApp::TarvixApp(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("raiz"));
    nav_ = new Navegador(this);
    nav_->setObjectName(QStringLiteral("navegador-raiz"));
    nav_->setAutoFillBackground(true);
    QPalette p = nav_->palette();
    p.setColor(QPalette::Window, paleta().fundo);
    nav_->setPalette(p);
    profundidade_ = new ProfundidadeRotas(this);
    nav_->adicionarObservador(profundidade_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new ZyrCaptura(nav_));
    // Party invitations over every screen; their actions run on the topmost page.
    new CartaoConviteGrupo(
        jogo_, [this]() -> QWidget* { return paginaNoTopo(nav_); }, this);
    // The profile-collection scope: bound again for each player and session.
    jogo_.api().sinalGeracao().observar(this, [this] { vincularAcervo(idAtual_); });
    QPointer<TarvixApp> raiz(this);
    ganchoTelemetriaQuadros() = [raiz](const Json& metricas) {
        if (raiz)
            enviarTelemetria(raiz->jogo_, metricas, raiz->window());
    };
    // Over the navigator, out of the layout: it hides and sizes itself with the download.
    seloCamada_ = new QWidget(this);
    seloCamada_->setObjectName(QStringLiteral("raiz-selo"));
    auto* ls = new QVBoxLayout(seloCamada_);
    ls->setContentsMargins(0, 0, 0, 0);
    seloTela_ = new SeloDeRecursos(
        ConteudoBaixavel::instancia(), [this] {
            if (QWidget* base = nav_->rotas().isEmpty() ? nullptr : nav_->rotas().first()->conteudo())
                abrirBaixandoRecursos(base);
        },
        seloCamada_);
    ls->addWidget(seloTela_);
    ConteudoBaixavel::instancia().observar(this, [this] { atualizarSelo(); });
    profundidade().observar(this, [this] { atualizarSelo(); });

    jogo_.observar(this, [this] { aoMudar(); });
    Push::avisosDeRelato().escutar(this, [this](const std::monostate&) { jogo_.avisarRetornoRelato(); });
    Push::toques().escutar(this, [this](const QMap<QString, QString>& d) { rotearToque(d); });
    Push::avisosDeVersao().escutar(this, [](const std::monostate&) { Atualizador::i().verificar(); });
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState e) {
        const bool ativo = e == Qt::ApplicationActive;
        VozSistema::primeiroPlano(ativo);
        DesempenhoAparelho::primeiroPlano(ativo);
        if (ativo)
            Atualizador::i().conferirSeVelho(std::chrono::seconds(600));
    });
    primeiraVerificacao_ = Relogio::atual().depois(this, ms(10'000), [] { Atualizador::i().verificar(); });
    relogioAtualizador_ = Relogio::atual().aCada(this, ms(1'800'000), [] { Atualizador::i().conferirSeVelho(); });
    aoMudar();
}

TarvixApp::~TarvixApp()
{
    primeiraVerificacao_.cancelar();
    relogioAtualizador_.cancelar();
    nav_->removerObservador(profundidade_);
    delete profundidade_;
}

Observavel<int>& TarvixApp::profundidade() { return profundidade_->profundidade; }

QString TarvixApp::baseDe(const Jogo& j)
{
    if (j.carregando() || j.introPendente())
        return QStringLiteral("Abertura");
    // The start-up resources screen comes with the content packs; until then it is never needed.
    if (!j.bloqueioConduta().is_null())
        return QStringLiteral("TelaCondutaAuto");
    if (j.bloqueioJogoLimpo())
        return QStringLiteral("TelaContaBloqueada");
    if (!j.logado())
        return j.offline() ? QStringLiteral("LobbyOffline") : QStringLiteral("TelaEntrada");
    return QStringLiteral("Lobby");
}

void TarvixApp::aoMudar()
{
    std::optional<QString> id;
    if (jogo_.logado())
        id = jogo_.perfil().id;
    if (id && id != idAtual_) {
        idAtual_ = id;
        const qint64 g = jogo_.api().geracao();
        soltarTarefa([](QPointer<TarvixApp> eu, Jogo* jogo, qint64 g) -> QCoro::Task<> {
            co_await Idade::conferir(&jogo->api());
            if (eu && jogo->api().geracao() == g)
                co_await Push::ligar(&jogo->api(), jogo->tutorialFeito());
        }(this, &jogo_, g));
        Som::atualizarMusica(false, true);
    }
    if (!id && idAtual_) {
        idAtual_.reset();
        Push::desligarTopico();
        QPointer<TarvixApp> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu && !eu->jogo_.logado())
                eu->nav_->desempilharAte([](Rota*) { return false; });
        });
    }
    vincularAcervo(idAtual_);
    // Widgets built from here on (a redraw after a language change included) take the new one.
    QLocale::setDefault(QLocale(jogo_.lingua()));
    setLocale(QLocale(jogo_.lingua()));
    window()->setWindowTitle(Textos(jogo_.lingua()).t(QStringLiteral("nome_jogo")));
    reconstruir();
}

void TarvixApp::vincularAcervo(const std::optional<QString>& id)
{
    LigacaoAcervoPerfil* l = jogo_.acervo();
    const bool comToken = jogo_.api().token().has_value();
    if (l)
        l->sessao().vincular(comToken ? id : std::nullopt, jogo_.api().geracao());
    const int versao = l ? l->sessao().versao() : 0;
    if (versaoAcervo_ == versao)
        return;
    versaoAcervo_ = versao;
    EscopoAcervoPerfil::instalar(this, l, versao);
}

QWidget* TarvixApp::construirBase(const QString& nome)
{
    PedidoTela p;
    p.nome = nome;
    p.jogo = &jogo_;
    p.abrirPartida = Nav::abrirPartidaOnline;
    if (nome == QLatin1String("TelaRecursosTarvix")) {
        p.argumentos.insert(QStringLiteral("naInicializacao"), true);
        QPointer<TarvixApp> eu(this);
        p.aoConcluir = [eu] {
            if (!eu)
                return;
            eu->precisaRecursos_ = false;
            // Not from inside the leaving screen's own callback.
            QTimer::singleShot(0, eu.data(), [eu] {
                if (eu)
                    eu->reconstruir();
            });
        };
    }
    return registroTelas::construir(p);
}

void TarvixApp::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    atualizarSelo();
}

void TarvixApp::atualizarSelo()
{
    if (!seloCamada_)
        return;
    const bool base = base_ != QLatin1String("Abertura") && base_ != QLatin1String("TelaRecursosTarvix");
    seloCamada_->setVisible(base && profundidade().valor() <= 1 && seloTela_->isVisibleTo(seloCamada_));
    const QSize t = seloTela_->size();
    seloCamada_->setGeometry((width() - t.width()) / 2, 74, t.width(), t.height());
    seloCamada_->raise();
}

void TarvixApp::reconstruir()
{
    // Building a base can change the state it was chosen from (the splash marks its intro as
    // pending): the choice is made again once that base stands, never inside its construction.
    if (construindoBase_) {
        reconstruirDepois_ = true;
        return;
    }
    escolherBase();
    while (std::exchange(reconstruirDepois_, false))
        escolherBase();
}

void TarvixApp::escolherBase()
{
    QString nome = baseDe(jogo_);
    if (nome != QLatin1String("Abertura")) {
        if (!precisaRecursos_)
            precisaRecursos_ = precisaTelaDeRecursos(ConteudoBaixavel::instancia());
        if (*precisaRecursos_)
            nome = QStringLiteral("TelaRecursosTarvix");
    }
    // The lobby is keyed by the player: another player gets a new one.
    const QString chave = nome == QLatin1String("Lobby") ? nome + QLatin1Char(':') + idAtual_.value_or(QString()) : nome;
    if (chave == chaveBase_)
        return;
    // Screens take their texts' language when they are built.
    QLocale::setDefault(QLocale(jogo_.lingua()));
    construindoBase_ = true;
    QWidget* tela = construirBase(nome);
    construindoBase_ = false;
    if (!tela)
        return; // refused and logged by the registry: the current base stays
    chaveBase_ = chave;
    base_ = nome;
    qCInfo(lcRaiz).noquote() << "base" << nome;
    // No locale of its own: the base and every page inside it follow the root's, so a language
    // change reaches them all at once.
    auto* rota = new Rota(nome, tela);
    if (nav_->rotas().isEmpty()) {
        nav_->empilhar(rota);
    } else {
        // The base is the first route; whatever stood on it belonged to the old base.
        nav_->desempilharAte([](Rota*) { return false; });
        nav_->substituir(rota);
    }
    tela->setFocus(Qt::OtherFocusReason);
    atualizarSelo();
}

bool TarvixApp::eventFilter(QObject* o, QEvent* e)
{
    if (o == seloTela_ && (e->type() == QEvent::Resize || e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
        // After the badge has settled its own size and visibility.
        QTimer::singleShot(0, this, [this] { atualizarSelo(); });
        return false;
    }
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
        return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !isAncestorOf(w))
        return false;
    Rota* topo = nav_->topo();
    if (!topo)
        return false;
    // In a match the match screen owns Escape (it closes its panels or opens its menu); a dialog
    // over it still closes as anywhere else.
    if (jogo_.emPartida().valor() && !topo->modal())
        return false;
    // A route that must not be dismissed (a hand-off wait, the mandatory name) stays, page or
    // panel alike: only its own confirmation closes it.
    if (!topo->dispensavel)
        return true;
    // The back request goes to the top route first: a page with a route stack of its own (the
    // lobby's page area) pops its inner top route.
    if (!topo->modal())
        if (Navegador* dentro = navegadorInterno(topo->conteudo())) {
            Rota* r = dentro->topo();
            if (!r->dispensavel)
                return true;
            dentro->desempilhar();
            return true;
        }
    if (!nav_->podeDesempilhar())
        return false;
    nav_->desempilhar();
    return true;
}

Navegador* TarvixApp::navegadorInterno(QWidget* pagina) const
{
    if (!pagina)
        return nullptr;
    // The shown inner navigator that can pop, nearest the page's top.
    for (Navegador* n : pagina->findChildren<Navegador*>()) {
        if (!n->isVisible() || !n->podeDesempilhar())
            continue;
        if (Navegador* maisDentro = navegadorInterno(n->topo()->conteudo()))
            return maisDentro;
        return n;
    }
    return nullptr;
}

void TarvixApp::rotearToque(const QMap<QString, QString>& d)
{
    if (!jogo_.logado() || !nav_->topo())
        return;
    QWidget* ctx = nav_->topo()->conteudo();
    if (!ctx)
        return;
    if (d.value(QStringLiteral("link")) == QLatin1String("correio")) {
        bool ok = false;
        const qint64 id = d.value(QStringLiteral("mailId")).toLongLong(&ok);
        Nav::correio(ctx, jogo_, ok ? std::optional<QString>(QString::number(id)) : std::nullopt);
    }
    if (Push::destinoRelatos(d))
        ZyrTarvix::abrir(ctx, jogo_, true);
    if (d.value(QStringLiteral("link")) == QLatin1String("amigos"))
        Nav::amigos(ctx, jogo_);
    if (d.value(QStringLiteral("link")) == QLatin1String("grupo"))
        jogo_.lerConvitesGrupo();
    if (d.value(QStringLiteral("tipo")) == QLatin1String("atualizacao"))
        estadoApoio::soltar(abrirAtualizacoes(ctx, Atualizador::i()));
}

void TarvixApp::enviarTelemetria(Jogo& jogo, Json metricas, const QWidget* janela)
{
    if (!jogo.logado())
        return;
    soltarTarefa([](Api* api, Json corpo) -> QCoro::Task<> {
        co_await api->post(QStringLiteral("/telemetria/quadros"), std::move(corpo), ms(20'000));
    }(&jogo.api(), comTela(std::move(metricas), janela)));
}

#include "moc_raiz.cpp"
