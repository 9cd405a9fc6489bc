/*
 * Plays a training match against bots inside the client, from hero pick to match screen. Pick
 * messages edit the player's entry in a local room; a ready message or the end of the lock's
 * countdown then launches one coroutine, which adds bots, loads theme and art, builds the
 * simulation, and joins a source and a client state to it. The phase goes from "escolha" through
 * "carregando" to "jogo", and one function swaps the single child screen to match. The coroutine
 * outlives the widget if the player leaves, so it tests its guarded pointer after each wait. The
 * route's closing value travels back to whoever opened it.
 */
#include "src/telas/partida/treino_tela.h"

#include "plataforma/navegador.h"
#include "sim/src/config_partida.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "sim/src/variacao_arena.h"
#include "src/cenario/rota_cenario.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/sessao/abrir_treino_local.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/telas/partida/camera_partida.h"
#include "src/telas/partida/carregamento_tela.h"
#include "src/telas/partida/escolha_tela.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/kit/feedback.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

// Sits outside the unnamed namespace because treino_arte.cpp declares the same category and logs
// through it.
Q_LOGGING_CATEGORY(lcTreino, "tarvix.treino")

namespace {

// Each step left empty is the app's own.
TreinoTela::Passos passosDoTreino(TreinoTela::Passos p, const Loadouts& loadouts)
{
    // The default fourth-action step keeps a pointer to `loadouts`, so the loadouts must outlive
    // the returned steps.
    const TreinoTela::Passos padrao = TreinoTela::passosPadrao(loadouts);
    if (!p.preCarregar)
        p.preCarregar = padrao.preCarregar;
    if (!p.aquecerChao)
        p.aquecerChao = padrao.aquecerChao;
    if (!p.quartaSalva)
        p.quartaSalva = padrao.quartaSalva;
    return p;
}

} // namespace

std::int64_t TreinoTela::sementeDoRelogio()
{
    const std::int64_t s = Relogio::atual().agoraMs() & 0x7FFFFFFF;
    // The mask yields 0 to 2147483647, so the substitute, 2654435769, lies outside that range and
    // needs the 64-bit type.
    return s == 0 ? 0x9E3779B9LL : s;
}

const std::array<const char*, 9>& TreinoTela::nomesBots()
{
    static const std::array<const char*, 9> n { "Aster", "Brisa", "Cael", "Daru", "Elun", "Fenn", "Gaia", "Hiro", "Iolo" };
    return n;
}

TreinoTela::TreinoTela(TreinoConfig config_, Loadouts& loadouts, QWidget* pai)
    : TreinoTela(std::move(config_), loadouts, Passos {}, pai)
{
}

TreinoTela::TreinoTela(TreinoConfig config_, Loadouts& loadouts, Passos passos, QWidget* pai)
    : QWidget(pai)
    , config(std::move(config_))
    , sorteio(sementeDoRelogio())
    , faseEmMs(Relogio::atual().agoraMs())
    , loadouts_(loadouts)
    , passos_(passosDoTreino(std::move(passos), loadouts))
{
    setObjectName(QStringLiteral("treino-tela"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);

    sala.arena = config.arena;
    for (const auto& h : sim::herois())
        sala.heroisPermitidos.push_back(h.id);
    for (const auto& r : sim::ressonancias())
        sala.ressonancias.push_back(r.id);
    // The player has to be the first entry: rosterComBots takes front() as the player and appends
    // the bots behind it.
    JogadorSala eu;
    eu.slot = 0;
    eu.time = 0;
    eu.nome = config.nome.isEmpty() ? QStringLiteral("Convergente") : config.nome;
    eu.heroi = config.heroi;
    sala.roster.push_back(std::move(eu));
    reconstruir();
}

// QWidget deletes its remaining children only after this class's members are destroyed, which
// would leave the current screen with dangling references; hence the explicit delete here.
TreinoTela::~TreinoTela()
{
    travaTimer_.cancelar();
    // The screens borrow the source and the state: they go first.
    delete tela_;
    tela_ = nullptr;
    if (fonte_) {
        // A destructor cannot wait, so the closing task is dropped after being started.
        auto fechar = fonte_->fechar();
        Q_UNUSED(fechar);
    }
}

QString TreinoTela::heroiEscolhido() const { return sala.jogador().heroiOuVazio(); }

const sim::Partida* TreinoTela::partida() const { return simulacao_ ? &simulacao_->partida() : nullptr; }

void TreinoTela::enviarEscolha(const Json& m)
{
    // Once started, the match is built from a copy of the roster, so a later pick would change the
    // room without reaching the match.
    if (!m.is_object() || comecou)
        return;
    const std::string t = m.value("t", "");
    JogadorSala& eu = sala.jogador();
    // A key the message carries replaces the entry's; anything but a text clears it.
    const auto trocar = [&m](const char* k, std::optional<QString>& campo) {
        if (const auto it = m.find(k); it != m.end())
            campo = it->is_string() ? std::optional(qs(it->get<std::string>())) : std::nullopt;
    };
    if (t == "escolher") {
        trocar("heroi", eu.heroi);
    } else if (t == "spell") {
        trocar("id", eu.spell);
    } else if (t == "quarta") {
        trocar("k", eu.quarta);
    } else if (t == "ress") {
        trocar("id", eu.ress);
        // A message carrying only one of the two keys leaves the other choice as it was.
        trocar("talento", eu.talento);
    } else if (t == "travar") {
        trocar("heroi", eu.heroi);
        eu.travado = true;
        // The room's 15000 ms, the new phase clock and the 15 s timer describe the same countdown
        // and must change together, or the time shown would drift from the real start.
        sala.ateMs = 15'000;
        faseEmMs = Relogio::atual().agoraMs();
        // A second lock restarts the countdown instead of leaving two timers running.
        travaTimer_.cancelar();
        travaTimer_ = Relogio::atual().depois(this, std::chrono::seconds(15), [this] { comecarUmaVez(); });
    } else if (t == "pronto_loadout") {
        eu.pronto = true;
        travaTimer_.cancelar();
        comecarUmaVez();
        // No rebuild is needed: the start runs up to its first wait within this call and has
        // already put up the loading screen.
        return;
    } else {
        return;
    }
    reconstruir();
}

// Both the countdown and the ready message end here, so the flag is set before the coroutine
// begins and a second caller returns at once.
void TreinoTela::comecarUmaVez()
{
    if (comecou)
        return;
    comecou = true;
    travaTimer_.cancelar();
    ++inicios_;
    auto t = comecar(this);
    Q_UNUSED(t); // runs on its own; the guard stops it with the screen
}

int TreinoTela::porTime() const
{
    // A request for 5 gives 3 on these two arenas, while elsewhere 7 gives 5; 0 gives 1 on either
    // kind.
    const bool pequena = config.arena == QLatin1String("ponte") || config.arena == QLatin1String("gelo");
    return std::clamp(config.porTime, 1, pequena ? 3 : 5);
}

std::vector<JogadorSala> TreinoTela::rosterComBots()
{
    std::vector<JogadorSala> roster = sala.roster;
    JogadorSala& eu = roster.front();
    // The countdown can run out before a hero was chosen, and the match needs one.
    if (eu.heroiOuVazio().isEmpty())
        eu.heroi = QStringLiteral("aegis");
    // One set per team: a hero appears at most once in a team but may face itself on the other
    // side.
    std::set<std::string> usados[2] = { { ss(*eu.heroi) }, {} };
    if (!config.bots)
        return roster;
    const int T = porTime();
    // With T = 3, i = 1 and 2 join the player in slots 1 and 2, and i = 3 to 5 fill the other team
    // in slots 5 to 7.
    for (int i = 1; i <= 2 * T - 1; ++i) {
        const int time = i >= T ? 1 : 0;
        std::vector<const std::string*> candidatos;
        for (const auto& h : sim::herois())
            if (!usados[time].count(h.id))
                candidatos.push_back(&h.id);
        if (candidatos.empty())
            break;
        // The draw uses the screen's generator, so the same seed, configuration and player hero
        // give the same bots.
        const std::string heroi = *candidatos[std::size_t(sorteio.inteiro(int(candidatos.size())))];
        usados[time].insert(heroi);
        JogadorSala bot;
        bot.slot = time == 0 ? i : i - T + 5;
        bot.time = time;
        // Teams of five need nine bots, exactly the number of names, so no name repeats.
        bot.nome = QString::fromLatin1(nomesBots()[std::size_t((i - 1) % 9)]);
        bot.bot = true;
        bot.heroi = qs(heroi);
        bot.travado = true;
        roster.push_back(std::move(bot));
    }
    return roster;
}

// Static with a guarded pointer, because a member coroutine would hold a bare `this` across its
// waits. The steps that can fail are logged and skipped, except building the simulation, which
// closes the route.
QCoro::Task<> TreinoTela::comecar(QPointer<TreinoTela> eu)
{
    const TP tp(TP::linguaDe(eu));
    // A copy: the screen may go while a step runs.
    const Passos passos = eu->passos_;
    eu->sala.roster = eu->rosterComBots();
    // Copied because the match is built several waits later and must use the roster as it stood at
    // the start.
    const std::vector<JogadorSala> jogadoresSala = eu->sala.roster;
    eu->entrar(QStringLiteral("carregando"));
    const QString arena = eu->config.arena;

    try {
        auto carregar = TemasMapa::carregar();
        co_await std::move(carregar);
    } catch (const std::exception& e) {
        qCWarning(lcTreino) << "map themes failed:" << e.what();
    }
    if (!eu)
        co_return;
    const QString tema = TemasMapa::sortear(arena, Relogio::atual().agoraMs() / 1000);
    eu->sala.tema = tema;
    // The loading screen receives its theme at construction, so the one already shown is replaced
    // now that a theme is drawn.
    eu->reconstruir();
    const Json roster = eu->sala.rosterJson();

    std::function<void(double)> progresso = [eu](double f) {
        if (!eu)
            return;
        // NaN is handled first because std::clamp would pass it through: its comparisons with NaN
        // are false.
        eu->progresso = std::clamp(std::isnan(f) ? 0.0 : f, 0.0, 1.0);
        eu->reconstruir();
    };
    int qualidade = 1;
    try {
        auto pre = passos.preCarregar(arena, roster, tema, progresso);
        qualidade = co_await std::move(pre);
    } catch (const std::exception& e) {
        qCWarning(lcTreino) << "preload failed:" << e.what();
    }
    if (!eu)
        co_return;

    std::vector<sim::JogadorCfg> jogadores;
    for (const JogadorSala& j : jogadoresSala) {
        sim::JogadorCfg c;
        c.slot = j.slot.value_or(0);
        c.time = j.time.value_or(0);
        c.nome = ss(j.nome);
        c.heroi = ss(j.heroiOuVazio());
        c.centelha = ss(j.spell.value_or(QString()));
        c.ress = ss(j.ress.value_or(QString()));
        c.talento = ss(j.talento.value_or(QString()));
        // A fourth action picked in the room wins over the saved one. The lookup applies to each
        // entry without a pick, bots included.
        if (j.quarta)
            c.quarta = ss(*j.quarta);
        else if (passos.quartaSalva)
            c.quarta = passos.quartaSalva(qs(c.heroi));
        c.bot = j.bot;
        c.dificuldade = eu->config.dificuldade;
        jogadores.push_back(std::move(c));
    }
    // Drawn after the bots from the same generator and cut to 31 bits, so it is never negative.
    // The arena variation and the simulation share it.
    const std::int64_t semente = std::int64_t(eu->sorteio.proximo() & 0x7FFFFFFFu);
    eu->sementePartida = semente;
    sim::ConfigPartida cfg;
    cfg.arena = sim::arenaDaPartida(ss(arena), true, true, true, semente);
    cfg.arvore_itens = true;
    cfg.balanceamento = eu->config.balanceamento;
    cfg.jogadores = std::move(jogadores);
    cfg.modo = ss(eu->config.modo);
    cfg.regras_191 = true;
    cfg.regras_200 = true;
    cfg.regras_205 = true;
    cfg.seed = semente;
    cfg.taticas = true;
    cfg.evolucao = true;
    cfg.laboratorioTreino = true;
    cfg.treino = true;
    // Kept before `cfg` is moved into the simulation, since the client state needs the same arena.
    const sim::ArenaPtr arenaDef = cfg.arena;
    try {
        eu->simulacao_ = std::make_unique<sim::Simulacao>(std::move(cfg));
    } catch (const std::exception& e) {
        qCWarning(lcTreino) << "match not built:" << e.what();
        fecharRota(eu);
        co_return;
    }

    auto lerControles = ConfigControles::carregar();
    ConfigControles controles = co_await std::move(lerControles);
    if (!eu)
        co_return;

    // The source refers to the simulation, and the listener below holds a bare pointer to the
    // state. Both must therefore outlive the source, which the member order ensures.
    eu->fonte_ = std::make_unique<FonteLocal>(*eu->simulacao_, roster);
    eu->estado_ = std::make_unique<EstadoCliente>(arenaDef, std::move(controles), 0, 0, jogadoresSala, tp);
    eu->estado_->pilotoAuto = false;
    eu->estado_->tema = tema;
    EstadoCliente* estado = eu->estado_.get();
    eu->fonte_->mensagens().escutar(estado, [estado](const Json& m) {
        try {
            estado->receber(m);
        } catch (const std::exception& e) {
            // one malformed message is lost, not the match
            qCWarning(lcTreino) << "message dropped:" << e.what();
        }
    });

    try {
        // the ground's level the match view will draw at in this window
        auto aquecer = passos.aquecerChao(*estado, nivelChao(qualidade, CameraPartida::escalaBase(eu->size()) * eu->devicePixelRatioF()));
        co_await std::move(aquecer);
    } catch (const std::exception& e) {
        qCWarning(lcTreino) << "ground warm-up failed:" << e.what();
    }
    if (!eu)
        co_return;
    // Only now may the phase be "jogo": reconstruir dereferences the source and the state to build
    // the match screen.
    eu->entrar(QStringLiteral("jogo"));
}

// The new screen is in place before the signal goes out, so a listener that asks for telaAtual
// gets the one for this phase.
void TreinoTela::entrar(const QString& novaFase)
{
    fase = novaFase;
    qCInfo(lcTreino).noquote() << "fase" << fase;
    reconstruir();
    emit faseMudou(fase);
}

void TreinoTela::reconstruir()
{
    // The match screen is built once and lives for the rest of the route.
    if (fase == QLatin1String("jogo") && tela_ && tela_->property("jogo").toBool())
        return;
    // Hero select keeps its widgets: a new room only updates them.
    if (auto* escolha = qobject_cast<EscolhaTela*>(tela_); escolha && fase == QLatin1String("escolha")) {
        escolha->atualizar(sala.paraJson(), faseEmMs, {});
        return;
    }
    QWidget* nova = nullptr;
    if (fase == QLatin1String("escolha")) {
        QPointer<TreinoTela> eu(this);
        nova = new EscolhaTela(
            loadouts_, sala.paraJson(), 0, [eu](const Json& m) { if (eu) eu->enviarEscolha(m); }, faseEmMs, {}, [eu] { if (eu) fecharRota(eu); });
    } else if (fase == QLatin1String("carregando")) {
        // Built anew on each progress report, which is why the fraction lives in a member. The
        // first one appears before a theme is drawn and gets none.
        auto* c = new CarregamentoTela(sala.roster, 0, config.arena, sala.tema && !sala.tema->isEmpty() ? sala.tema : std::nullopt);
        c->atualizar({}, progresso);
        nova = c;
    } else {
        // The training tools on and no bottom bar; the menu's leave and the end overlay's
        // continue both close the route with the match's record.
        auto* jogo = new JogoTela(*fonte_, *estado_, false, QStringLiteral("treino"), heroiEscolhido(), false,
            nullptr, true);
        jogo->usarLoadouts(loadouts_);
        jogo->setObjectName(QStringLiteral("jogo-treino"));
        QPointer<JogoTela> t(jogo);
        connect(jogo, &JogoTela::saiu, jogo, [t](const QVariant& fim) {
            if (t)
                fecharRota(t, fim);
        });
        // This mark is what the check at the top looks for, so a late progress report cannot
        // replace the running match.
        jogo->setProperty("jogo", true);
        nova = jogo;
    }
    if (tela_) {
        // Out of the layout now: the deletion waits for the event loop.
        tela_->hide();
        layout()->removeWidget(tela_);
        // The old screen may still be on the call stack, as when the pick screen's own send
        // callback started the match, so deleting it at once would be unsafe.
        tela_->deleteLater();
    }
    tela_ = nova;
    layout()->addWidget(nova);
}

QCoro::Task<std::optional<FimPartida>> abrirTreinoLocal(QWidget* contexto, TreinoConfig config, Loadouts& loadouts, TreinoTela::Passos passos)
{
    QPointer<QWidget> guarda(contexto);
    if (!guarda || !Navegador::de(guarda))
        co_return std::nullopt;
    std::function<QCoro::Task<std::optional<FimPartida>>()> passo = [guarda, config, l = &loadouts, passos]() -> QCoro::Task<std::optional<FimPartida>> {
        // The inner lambda captures nothing and takes its data as parameters, which are copied
        // into the coroutine frame. Captures would live in the lambda object, which can be gone
        // when the wait resumes.
        return [](QPointer<QWidget> g, TreinoConfig c, Loadouts* l, TreinoTela::Passos p) -> QCoro::Task<std::optional<FimPartida>> {
            Navegador* nav = g ? Navegador::de(g) : nullptr;
            if (!nav)
                co_return std::nullopt;
            Rota* r = rotaCenario(g, new TreinoTela(std::move(c), *l, std::move(p)), true);
            auto aguardar = nav->empilharEsperar(r);
            const QVariant v = co_await std::move(aguardar);
            // Leaving the pick, or a match that could not be built, closes the route without a
            // FimPartida and gives none.
            if (!v.canConvert<FimPartida>())
                co_return std::nullopt;
            co_return v.value<FimPartida>();
        }(guarda, config, l, passos);
    };
    auto partida = semDownload<std::optional<FimPartida>>(std::move(passo));
    co_return co_await std::move(partida);
}

namespace {

QCoro::Task<QVariant> abrirPeloGancho(QWidget* contexto, TreinoConfig config, Loadouts* loadouts)
{
    auto t = abrirTreinoLocal(contexto, std::move(config), *loadouts);
    const std::optional<FimPartida> fim = co_await std::move(t);
    co_return fim ? QVariant::fromValue(*fim) : QVariant();
}

} // namespace

// The hook keeps a pointer, so `loadouts` must live as long as training can be opened.
void registrarTreinoLocal(Loadouts& loadouts)
{
    ganchoTreinoLocal() = [l = &loadouts](QWidget* contexto, TreinoConfig config) { return abrirPeloGancho(contexto, std::move(config), l); };
}

#include "moc_treino_tela.cpp"
