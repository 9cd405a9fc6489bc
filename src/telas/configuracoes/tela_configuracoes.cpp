/*
 * Shows the settings screen, a list of sections beside or above a panel with the chosen one, and
 * loads what the sections display. The constructor builds the frame, starts the loads and draws
 * the first view; each load writes into one shared state object and rebuilds the panel only if the
 * open section uses that data. Widgets are not updated in place: reconstruir discards the section
 * and builds it again from the state. The loads are coroutines that can outlive the screen, so
 * they hold it through a QPointer and test it after each wait. Account changes run through
 * mudarConta, which sends the request and then reads the account again.
 */
#include "src/telas/configuracoes/tela_configuracoes.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/conta_jogo/fluxo_conta.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/estado/configuracoes.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/pacotes/pack_hd.h"
#include "src/partida/sessao/config_controles.h"
#include "src/rede/ajustes_build.h"
#include "src/rede/api_erro.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/voz_sistema.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>


namespace {

Q_LOGGING_CATEGORY(logConfig, "tarvix.configuracoes")

const char* const titulosSecoes[] = { "cfg_basico", "controles", "cfg_graficos", "cfg_som", "conta", "protecoes", "ajuda", "notificacoes" };

// One entry of the section list: a bar on the leading edge and a lighter fill when chosen.
class EntradaSecaoConfig : public AlvoToque {
public:
    // The upper-case text is only for painting and measuring; the accessible label keeps the
    // original case.
    EntradaSecaoConfig(QString rotulo, bool atual, std::function<void()> aoTocar)
        : rotulo_(rotulo.toUpper())
        , atual_(atual)
    {
        setMinimumHeight(44);
        definirSemantica(rotulo);
        definirSelecionado(atual);
        definirAoTocar(std::move(aoTocar));
    }
    QSize sizeHint() const override
    {
        // The 28 extra pixels exceed the 20 that painting takes off, so an entry at its hinted
        // width is not elided: a 100 px text gives 128, which leaves 108 for it.
        return { QFontMetrics(fonte()).horizontalAdvance(rotulo_) + 28, 44 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insets the shape by 2 px above and below, so a 44 px entry paints 40 px and neighbours
        // stay apart while the touch area keeps its full height.
        const QRectF r = QRectF(rect()).adjusted(0, 2, 0, -2);
        QPainterPath forma;
        forma.addRoundedRect(r, 4, 4);
        p.fillPath(forma, atual_ ? QColor(0x27, 0xE8, 0xD2, 46) : QColor(0, 0, 0, 90));
        if (atual_)
            p.fillRect(QRectF(r.left(), r.top(), 3, r.height()), paleta().ciano);
        pintarVeu(p, forma);
        p.setFont(fonte());
        p.setPen(atual_ ? paleta().branco : paleta().apagado);
        p.drawText(r.adjusted(14, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(fonte()).elidedText(rotulo_, Qt::ElideRight, int(r.width()) - 20));
    }

private:
    // Used for both measuring and painting, so the hinted width fits the text drawn.
    static QFont fonte() { return corpoEstilo(12.5, { .peso = 800 }).fonte(); }
    QString rotulo_;
    bool atual_;
};

// Runs a load whose failure must not disturb the screen: it is logged and the state keeps its
// defaults. The name is held as a bare pointer across the wait, so it has to outlive the task, as
// a string literal does.
QCoro::Task<> comGuarda(QCoro::Task<> t, const char* o_que)
{
    try {
        co_await std::move(t);
    } catch (const std::exception& e) {
        qCWarning(logConfig).noquote() << o_que << "failed:" << e.what();
    } catch (...) {
        qCWarning(logConfig).noquote() << o_que << "failed";
    }
}

} // namespace

TelaConfiguracoes::TelaConfiguracoes(Jogo& jogo, int secao, Opcoes opcoes, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , opcoes_(std::move(opcoes))
    , e_(std::make_unique<EstadoConfiguracoes>())
{
    setObjectName(QStringLiteral("TelaConfiguracoes"));
    // A number out of range opens the nearest section, so -1 opens the first. The number also
    // indexes titulosSecoes and selects the case in construirSecao, so the three must keep the
    // same order.
    e_->secao = std::clamp(secao, 0, numSecoes - 1);
    // Remembers whose session the screen was opened in; aoMudarJogo compares against it.
    jogadorAberto_ = jogo.perfil().id;

    corpo_ = new QWidget;
    corpo_->setObjectName(QStringLiteral("cfg-corpo"));
    // The narrow or wide layout depends on the width of this widget, so its resize events are
    // watched here.
    corpo_->installEventFilter(this);
    principal_ = new QBoxLayout(QBoxLayout::LeftToRight, corpo_);
    principal_->setContentsMargins(12, 8, 12, 8);
    lista_ = new QWidget;
    lista_->setObjectName(QStringLiteral("cfg-lista"));
    lista_->setAutoFillBackground(false);
    listaLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, lista_);
    listaLayout_->setContentsMargins(0, 0, 0, 0);
    listaLayout_->setSpacing(6);
    listaRolagem_ = new QScrollArea;
    listaRolagem_->setFrameShape(QFrame::NoFrame);
    listaRolagem_->setWidgetResizable(true);
    listaRolagem_->setAttribute(Qt::WA_TranslucentBackground);
    listaRolagem_->viewport()->setAutoFillBackground(false);
    listaRolagem_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    listaRolagem_->setWidget(lista_);
    principal_->addWidget(listaRolagem_);
    auto* conteudo = new QWidget;
    painelLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, conteudo);
    painelLayout_->setContentsMargins(0, 0, 0, 0);
    auto* painel = new PainelTarvix(conteudo, QMarginsF(10, 10, 10, 10), EstiloPainel { .chanfro = 12, .opacidade = 0.88 });
    painel->setObjectName(QStringLiteral("cfg-painel"));
    principal_->addWidget(painel, 1);

    tela_ = new TelaTarvix({ .titulo = Textos(jogo.lingua()).t(QStringLiteral("configuracoes")), .corpo = corpo_, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela_);

    // The order matters: iniciar puts the stored preferences into the state, arrumarLayout decides
    // narrow or wide, and reconstruir then builds the first section from both.
    iniciar();
    arrumarLayout();
    reconstruir();
    jogo_.observar(this, [this] { aoMudarJogo(); });
    // Only the graphics section, number 2, is rebuilt on a device performance notice.
    DesempenhoAparelho::estado().observar(this, [this] {
        if (e_->secao == 2)
            reconstruir();
    });
}

TelaConfiguracoes::~TelaConfiguracoes() = default;

// Version 1.4.0 with build 57 reads "1.4.0 (57)".
QString TelaConfiguracoes::textoVersao(const QString& versao, const QString& build)
{
    return versao + QStringLiteral(" (") + build + QLatin1Char(')');
}

int TelaConfiguracoes::secao() const { return e_->secao; }

// Created on first use and then kept, so later calls share one flow. A factory given in the
// options takes the place of the default one.
std::shared_ptr<FluxoContaJogo> TelaConfiguracoes::fluxoConta()
{
    if (!e_->fluxoConta)
        e_->fluxoConta = opcoes_.fluxo ? opcoes_.fluxo(jogo_) : fluxoContaTarvix(jogo_);
    return e_->fluxoConta;
}

void TelaConfiguracoes::iniciar()
{
    QPointer<TelaConfiguracoes> eu(this);
    // Every load runs at once; each lands only while the screen is shown.
    estadoApoio::soltar(carregar(eu));
    // The loaders take the screen as a parameter and capture nothing, because the frame keeps
    // parameters after the lambda is gone. comGuarda logs a failure, so one load cannot stop the
    // others.
    estadoApoio::soltar(comGuarda([](QPointer<TelaConfiguracoes> eu) -> QCoro::Task<> {
        auto t = eu->e_->prefsGraficos.carregar();
        EscolhaGraficos escolha = co_await std::move(t);
        if (!eu)
            co_return;
        // Stored whichever section is open; a hidden one reads it when it is next built.
        eu->e_->escolhaGraficos = escolha;
        if (eu->secao() == 2)
            eu->reconstruir();
    }(eu), "graphics load"));
    estadoApoio::soltar(comGuarda([](QPointer<TelaConfiguracoes> eu) -> QCoro::Task<> {
        auto t = PackHd::carregar();
        const int n = co_await std::move(t);
        // Zero or less leaves the initial 0 in place, so there is nothing to redraw.
        if (!eu || n <= 0)
            co_return;
        eu->e_->arquivosHd = n;
        if (eu->secao() == 2)
            eu->reconstruir();
    }(eu), "HD pack count"));
    estadoApoio::soltar(comGuarda([](QPointer<TelaConfiguracoes> eu) -> QCoro::Task<> {
        auto t = VozSistema::iniciar();
        co_await std::move(t);
        // Nothing is stored here: the sound section asks the voice service for its values, so it
        // only has to be built again.
        if (eu && eu->secao() == 3)
            eu->reconstruir();
    }(eu), "system voice start"));
    estadoApoio::soltar(comGuarda([](QPointer<TelaConfiguracoes> eu) -> QCoro::Task<> {
        auto t = ConfigControles::carregar();
        ConfigControles c = co_await std::move(t);
        if (!eu)
            co_return;
        eu->e_->configControles = std::make_unique<ConfigControles>(std::move(c));
        // Both the controls section and the sound section, which has the effects volume, wait for
        // this.
        if (eu->secao() == 1 || eu->secao() == 3)
            eu->reconstruir();
    }(eu), "controls load"));
    // Read without waiting, so these are in place before the first section is built. Missing
    // preferences mean translation on and silencing off.
    const Preferencias& prefs = Preferencias::instancia();
    e_->resolucao = prefs.texto(QStringLiteral("tx_desktop_resolucao")).value_or(QString());
    e_->traduzirChat = prefs.booleano(QStringLiteral("tx_chat_traduzir")).value_or(true);
    e_->silenciarChat = prefs.booleano(QStringLiteral("tx_chat_silenciar_todos")).value_or(false);
    // Values given in the options win over those of the build. With no version at all the text
    // stays empty, even if there is a build number.
    const QString versao = opcoes_.versao.isEmpty() ? QString::fromUtf8(ajustesBuild::versao()) : opcoes_.versao;
    const QString build = opcoes_.build.isEmpty() ? QString::fromUtf8(ajustesBuild::numeroBuild()) : opcoes_.build;
    if (!versao.isEmpty())
        e_->textoVersao = textoVersao(versao, build);
}

// Reads the account, the servers and then the games map, one after another, and redraws as each
// arrives. It is static and holds the screen through a QPointer, because the screen may close at
// any wait. A failure in one stage does not stop the next.
QCoro::Task<> TelaConfiguracoes::carregar(QPointer<TelaConfiguracoes> eu, bool doBotao)
{
    if (!eu)
        co_return;
    // The game object is watched separately from the screen, since the later stages need both.
    QPointer<Jogo> jogo(&eu->jogo_);
    ServicoConfiguracoes servico(eu->jogo_);
    // Account, protections and notifications are the sections built from the account data.
    const auto dependeDaConta = [](int s) { return s == 4 || s == 5 || s == 7; };
    try {
        auto t = servico.lerConta();
        Json r = co_await std::move(t);
        if (eu) {
            eu->e_->dadosConta = std::move(r);
            // A success clears an earlier error. A failure leaves older data in place, and
            // construirSecao looks at the data first, so a failed reload still shows the last good
            // answer.
            eu->e_->erroConta = nullptr;
        }
    } catch (...) {
        if (eu)
            eu->e_->erroConta = std::current_exception();
    }
    if (!eu || !jogo)
        co_return;
    if (dependeDaConta(eu->secao()))
        eu->reconstruir();
    // A failure here is ignored: the server data already held stays, and the games map is still
    // tried.
    try {
        auto t = servico.lerServidores();
        Json r = co_await std::move(t);
        if (eu) {
            eu->e_->dadosServidores = std::move(r);
            if (eu->secao() == 4)
                eu->reconstruir();
        }
    } catch (...) {
    }
    // A guest has no games map read.
    if (!eu || !jogo || jogo->perfil().convidado)
        co_return;
    // Taken before the request so a late answer can be recognised: if it was 3 here and is 4 when
    // the reply comes, the reply belongs to an earlier state and is dropped.
    const qint64 geracao = jogo->geracao();
    try {
        auto t = servico.lerJogos();
        Json r = co_await std::move(t);
        if (eu && jogo && jogo->geracao() == geracao) {
            eu->e_->dadosJogos = std::move(r);
            if (eu->secao() == 4)
                eu->reconstruir();
        }
    } catch (const ApiErro&) {
        // An error from the API clears the map, under the same test as a good answer. Other
        // exceptions keep the map and are only logged, unless the player asked for the load with
        // the retry button.
        if (eu && jogo && jogo->geracao() == geracao) {
            eu->e_->dadosJogos.reset();
            if (eu->secao() == 4)
                eu->reconstruir();
        }
    } catch (const std::exception& e) {
        qCWarning(logConfig).noquote() << "games map not read:" << e.what();
        if (doBotao && eu)
            mostrarErro(eu, std::current_exception());
    }
}

// Runs at each notice from the game and acts only when the player is a different one. An empty id
// is ignored and the remembered one kept, so the same player coming back does not count as a
// change.
void TelaConfiguracoes::aoMudarJogo()
{
    const QString id = jogo_.perfil().id;
    if (id.isEmpty())
        return;
    // Opened before any player was known: the first id to appear is adopted and the screen stays.
    if (jogadorAberto_.isEmpty()) {
        jogadorAberto_ = id;
        return;
    }
    // Another player's session: nothing here is theirs.
    if (id != jogadorAberto_) {
        // Updated before leaving, so another notice for the same player does not navigate again.
        jogadorAberto_ = id;
        voltarAoInicio();
    }
}

void TelaConfiguracoes::voltarAoInicio()
{
    // The condition is false for every route, so none of them stops the popping early.
    if (Navegador* nav = Navegador::de(this))
        nav->desempilharAte([](Rota*) { return false; });
}

void TelaConfiguracoes::irPara(int secao)
{
    e_->secao = std::clamp(secao, 0, numSecoes - 1);
    reconstruir();
}

void TelaConfiguracoes::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Texts are resolved while building, so a new language needs a full rebuild.
    if (e->type() == QEvent::LocaleChange) {
        reconstruir();
        qCInfo(logConfig).noquote() << "lingua" << Textos::de(this).lingua;
    }
}

bool TelaConfiguracoes::eventFilter(QObject* o, QEvent* e)
{
    // The 24 is the left and right margin of 12 each. The layout is redone only when the answer
    // changes between narrow and wide, so ordinary resizing does not rebuild the list. The event
    // is still passed on.
    if (o == corpo_ && e->type() == QEvent::Resize && layoutEstreito(corpo_->width() - 24) != estreito_)
        arrumarLayout();
    return QWidget::eventFilter(o, e);
}

void TelaConfiguracoes::arrumarLayout()
{
    estreito_ = layoutEstreito(corpo_->width() - 24);
    if (estreito_) {
        principal_->setDirection(QBoxLayout::TopToBottom);
        principal_->setSpacing(8);
        listaLayout_->setDirection(QBoxLayout::LeftToRight);
        // A fixed width sets both minimum and maximum, so both are released here before the height
        // is fixed; otherwise the 190 px of the wide layout would remain. The wide branch releases
        // the height in the same way.
        listaRolagem_->setMinimumWidth(0);
        listaRolagem_->setMaximumWidth(QWIDGETSIZE_MAX);
        listaRolagem_->setFixedHeight(48);
        listaRolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        listaRolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        principal_->setDirection(QBoxLayout::LeftToRight);
        principal_->setSpacing(12);
        listaLayout_->setDirection(QBoxLayout::TopToBottom);
        listaRolagem_->setMinimumHeight(0);
        listaRolagem_->setMaximumHeight(QWIDGETSIZE_MAX);
        listaRolagem_->setFixedWidth(190);
        listaRolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        listaRolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The entries and the exit button are sized for one layout or the other, so the list is built
    // again.
    montarLista();
}

void TelaConfiguracoes::montarLista()
{
    // Not deleted at once: a tap on an entry may be what rebuilds the list.
    esvaziarLayout(listaLayout_);
    const Textos tx = Textos::de(this);
    QPointer<TelaConfiguracoes> eu(this);
    for (int i = 0; i < numSecoes; ++i) {
        auto* entrada = new EntradaSecaoConfig(tx.t(QString::fromLatin1(titulosSecoes[i])), i == e_->secao, [eu, i] {
            if (eu)
                eu->irPara(i);
        });
        entrada->setObjectName(QStringLiteral("cfg-secao-%1").arg(i));
        // In the narrow row each entry keeps its hinted width and the list scrolls sideways
        // instead of squeezing the labels.
        if (estreito_)
            entrada->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        listaLayout_->addWidget(entrada);
    }
    if (!estreito_)
        listaLayout_->addSpacing(10);
    auto* sair = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sair")), .aoTocar = [eu] {
                                      if (eu)
                                          estadoApoio::soltar(secoesConfig::sair(eu));
                                  },
        .variante = VarianteBotao::secundario,
        .largo = !estreito_ });
    sair->setObjectName(QStringLiteral("cfg-sair"));
    listaLayout_->addWidget(sair);
    // Takes up the spare room, so the entries stay together at the start.
    listaLayout_->addStretch();
}

// Builds the title, the list and the open section again from the state. Loads, handlers and
// language changes all end here, so it must bear being called from inside a widget it is about to
// replace.
void TelaConfiguracoes::reconstruir()
{
    const Textos tx = Textos::de(this);
    tela_->titulo()->definirTexto(maiusculas(tx.t(QStringLiteral("configuracoes"))));
    montarLista();
    // Stays at -1 unless the same section is being rebuilt, so moving to another section starts at
    // its top. The old position must be read before that widget is taken away.
    int rolagem = -1;
    if (auto* velha = qobject_cast<QScrollArea*>(corpoSecao_); velha && secaoMontada_ == e_->secao)
        rolagem = velha->verticalScrollBar()->value();
    if (corpoSecao_) {
        // Taken out of view at once but deleted only from the event loop, since a handler of one
        // of its children may still be running.
        corpoSecao_->hide();
        corpoSecao_->setParent(nullptr);
        corpoSecao_->deleteLater();
    }
    corpoSecao_ = construirSecao();
    secaoMontada_ = e_->secao;
    painelLayout_->addWidget(corpoSecao_);
    // Keeps the place in a long section across a rebuild.
    if (auto* nova = qobject_cast<QScrollArea*>(corpoSecao_); nova && rolagem > 0) {
        QPointer<QScrollArea> alvo(nova);
        // Waits for the event loop because the new scroll bar has no full range until the layout
        // has run, and an early value would be clamped. With nova as context, the call is dropped
        // if that area is destroyed first.
        QTimer::singleShot(0, nova, [alvo, rolagem] {
            if (alvo)
                alvo->verticalScrollBar()->setValue(rolagem);
        });
    }
}

// Sections 0 to 3 and 6 can be built at any time. The remaining three need the account data and
// share the loading and error views below.
QWidget* TelaConfiguracoes::construirSecao()
{
    const Textos tx = Textos::de(this);
    switch (e_->secao) {
    case 0:
        return secoesConfig::basico(*this, tx);
    case 1:
        return secoesConfig::controles(*this, tx);
    case 2:
        return secoesConfig::graficos(*this, tx);
    case 3:
        return secoesConfig::som(*this, tx);
    case 6:
        return secoesConfig::ajuda(*this, tx);
    default:
        break;
    }
    if (!e_->dadosConta) {
        // Neither data nor an error means the first load is still running.
        if (!e_->erroConta)
            return secoesConfig::carregando();
        QPointer<TelaConfiguracoes> eu(this);
        // A retry passes true so that a failure to read the games map is shown as well as logged.
        auto* erro = new EstadoErro(e_->erroConta, [eu] {
            if (eu)
                estadoApoio::soltar(carregar(eu, true));
        });
        erro->setObjectName(QStringLiteral("cfg-erro"));
        return erro;
    }
    if (e_->secao == 4)
        return secoesConfig::conta(*this, tx, *e_->dadosConta);
    if (e_->secao == 5)
        return secoesConfig::protecoes(*this, tx, *e_->dadosConta);
    return secoesConfig::notificacoes(*this, tx);
}

// The screen and the request are held by value, and the service lives in this frame, so all three
// last through the waits. Failures end here and are not passed to the caller.
QCoro::Task<> secoesConfig::mudarConta(QPointer<TelaConfiguracoes> t, std::function<QCoro::Task<>(ServicoConfiguracoes&)> pedido)
{
    if (!t)
        co_return;
    try {
        ServicoConfiguracoes s(t->jogo());
        auto p = pedido(s);
        co_await std::move(p);
        // The account is read again instead of editing the local copy, so the rows show what the
        // server holds.
        if (t) {
            auto c = TelaConfiguracoes::carregar(t);
            co_await std::move(c);
        }
    } catch (...) {
        if (t)
            mostrarErro(t, std::current_exception());
    }
}

// Defined here, where ConfigControles is a complete type. The header only declares it, and
// destroying the unique_ptr that holds it needs the full definition.
EstadoConfiguracoes::EstadoConfiguracoes() = default;
EstadoConfiguracoes::~EstadoConfiguracoes() = default;

void registrarTelasConfiguracoes()
{
    // Lets the screen be opened by name. Without a secao argument it opens section 0, and the
    // constructor clamps a number out of range.
    registroTelas::registrar(QStringLiteral("TelaConfiguracoes"), [](const PedidoTela& p) -> QWidget* {
        return new TelaConfiguracoes(*p.jogo, p.argumentos.value(QStringLiteral("secao"), 0).toInt());
    });
}

#include "moc_tela_configuracoes.cpp"
