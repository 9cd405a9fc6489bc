/*
 * Holds the player's session on the client: the last "/estado" snapshot, the device settings and
 * the services built around them. iniciar loads preferences, language, sound and graphics, then
 * the token, and with a token fetches the first snapshot. Snapshot changes go through
 * guardarEstado, which keeps the raw JSON and its parsed view together, and anunciar tells
 * listeners when something they see has changed. Much of the work is coroutines that can outlive
 * this object, so they hold a QPointer to it and test that after waiting.
 */
#include "src/estado/estado.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/estado/amigos.h"
#include "src/estado/colecao_cosmeticos.h"
#include "src/estado/colecao_herois.h"
#include "src/estado/ao_vivo.h"
#include "src/estado/documentos_legais.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/estado/loadouts_conta.h"
#include "src/estado/loja.h"
#include "src/estado/modos.h"
#include "src/estado/partidas.h"
#include "src/estado/preparo.h"
#include "src/estado/rotas_jogador.h"
#include "src/estado/sala.h"
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"
#include "src/l10n/zyr_textos.h"
#include "src/rede/api.h"
#include "src/servicos/graficos.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/politica_grafica.h"
#include "src/servicos/som.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace estadoApoio;

namespace {

// Names under which the settings are stored on the device; renaming one makes the value already
// saved under it unreachable.
const QString chaveSom = QStringLiteral("tx_som");
const QString chaveMusica = QStringLiteral("tx_musica");
const QString chaveVibrar = QStringLiteral("tx_vibrar");
const QString chaveVolume = QStringLiteral("tx_volume");
const QString chaveTutorial = QStringLiteral("tx_tutorial");
const QString chaveModo = QStringLiteral("tx_modo");
const QString chaveDificuldade = QStringLiteral("tx_dificuldade");

// A task that ends at once, for callbacks that must return a task even when their Jogo is gone.
QCoro::Task<> nada() { co_return; }

constexpr std::chrono::milliseconds intervaloEventosPadrao { 180'000 };
// A compile-time constant: momentoBom tests it with if constexpr, and the review service receives
// the same value.
constexpr CanalLoja canalDaLoja = CanalLoja::site;

// The value as a map (an empty one otherwise).
Json mapaOuVazio(const Json& v) { return v.is_object() ? v : Json::object(); }

// The periodic event refresh; end-to-end tests set TARVIX_E2E_EVENTOS_MS to see it within seconds.
std::chrono::milliseconds intervaloEventos()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TARVIX_E2E_EVENTOS_MS", &ok);
    // Unset, unreadable, zero or negative values give the default of three minutes. Others are
    // held between 500 ms and that default, so 100 becomes 500 and 600000 becomes 180000.
    if (!ok || ms <= 0)
        return intervaloEventosPadrao;
    return std::chrono::milliseconds(std::clamp<int>(ms, 500, int(intervaloEventosPadrao.count())));
}

// The parameters are taken by value because the coroutine frame may outlive the caller's
// variables. Any status but 200 gives no value, so the caller cannot tell a refusal from a network
// failure.
QCoro::Task<std::optional<Json>> postarAvaliacao(QPointer<Api> api, QString caminho, Json corpo)
{
    if (!api)
        co_return std::nullopt;
    const RespostaApi r = co_await api->cru(QStringLiteral("POST"), caminho, std::move(corpo), std::chrono::milliseconds(10'000));
    if (r.status == 200)
        co_return r.corpo;
    co_return std::nullopt;
}

// Passes status and body on whatever the status is, leaving the live channel to judge them; with
// the API client gone it returns a default result.
QCoro::Task<AoVivoHttpResult> enviarAoVivo(QPointer<Api> api, QString caminho, Json corpo, std::chrono::milliseconds prazo)
{
    if (!api)
        co_return AoVivoHttpResult {};
    const RespostaApi r = co_await api->cru(QStringLiteral("POST"), caminho, std::move(corpo), prazo);
    co_return AoVivoHttpResult { r.status, r.corpo };
}

// A background POST whose reply and failure do not matter.
QCoro::Task<> postarIgnorando(QPointer<Api> api, QString caminho, Json corpo)
{
    if (api)
        co_await api->post(caminho, std::move(corpo));
}

QCoro::Task<> atualizarIgnorando(QPointer<Jogo> jogo)
{
    if (jogo)
        co_await jogo->atualizar();
}

} // namespace

// ---- What a listener sees: compared before announcing, so a no-op never notifies.

struct Jogo::Foto {
    // A value that listeners read must be here as well as in foto(); otherwise a change to it
    // alone compares equal and anunciar stays silent.
    Json estado;
    bool carregando;
    // A counter stands in for the balancing data, so a change is noticed without comparing the
    // data itself.
    quint64 balanceamento;
    bool offline;
    QString lingua;
    bool som, musica, vibracao;
    double volume;
    bool tutorialFeito, confirmarEmail, introPendente;
    QString modo;
    int dificuldade;
    std::optional<QString> sessaoPerdida;
    std::optional<PedidoTroca> trocaPendente;
    std::optional<RespostaJogoLimpo> bloqueioJogoLimpo;
    Json bloqueioConduta;
    bool operator==(const Foto&) const = default;
};

Jogo::Foto Jogo::foto() const
{
    // The list is positional and must follow the field order of Foto. Swapping two neighbours of
    // the same type, such as som_ and musica_, would still compile.
    return Foto { estado_, carregando_, versaoBalanceamento_, offline_, lingua_, som_, musica_, vibracao_, volume_,
        tutorialFeito_, confirmarEmail_, introPendente_, modo_, dificuldade_, sessaoPerdida_, trocaPendente_,
        bloqueioJogoLimpo_, bloqueioConduta_ };
}

void Jogo::guardarEstado(Json e)
{
    estado_ = std::move(e);
    // Parsed from estado_, since e has just been moved from. Assigning estado_ elsewhere without
    // this step would leave proprio_ describing the previous snapshot.
    proprio_ = SnapshotProprio::ler(estado_);
}

void Jogo::anunciar()
{
    Foto agora = foto();
    if (anunciada_ && *anunciada_ == agora)
        return;
    // Recorded before notifying, so a listener that calls anunciar again without changing anything
    // finds an equal photo and does not start another round.
    anunciada_ = std::make_unique<Foto>(std::move(agora));
    notificar();
}

// ---- Construction

Jogo::Jogo(LigacaoAcervoPerfil* acervo, Api& api, QObject* pai)
    : Jogo(acervo, api, OpcoesI18n {}, pai)
{
}

Jogo::Jogo(LigacaoAcervoPerfil* acervo, Api& api, const OpcoesI18n& opcoesI18n, QObject* pai)
    : Notificador(pai)
    , i18n_(std::make_unique<I18nCentral>(I18nCentral::tabelasEmbutidas(), opcoesI18n))
    , api_(api)
    , acervo_(acervo)
    , loadouts_(std::make_unique<Loadouts>(redeLoadoutsDe(api)))
{
    // The starting state counts as already announced, so the first anunciar notifies only if
    // something differs from it.
    anunciada_ = std::make_unique<Foto>(foto());
}

Jogo::~Jogo()
{
    pulso_.cancelar();
    relogioBalanceamento_.cancelar();
    // Cleared only while it still points at this object's texts: another Jogo may have installed
    // its own since, and a pointer left to ours would dangle.
    if (Textos::central == i18n_.get())
        Textos::central = nullptr;
}

qint64 Jogo::geracao() const { return api_.geracao(); }
QString Jogo::versaoApp() const { return api_.versaoApp(); }
QString Jogo::baseApi() const { return api_.base(); }

Fila& Jogo::fila()
{
    // Created on the first call and reused afterwards, which is why code that must not create a
    // queue tests fila_ directly, as descartarFilaLocal does.
    if (!fila_)
        fila_ = new Fila(api_, this);
    return *fila_;
}

Grupo& Jogo::grupo()
{
    if (!grupo_)
        grupo_ = new Grupo(api_, this);
    return *grupo_;
}

ColecaoCosmeticos& Jogo::colecaoCosmeticos()
{
    if (!colecaoCosmeticos_)
        colecaoCosmeticos_ = std::make_unique<ColecaoCosmeticos>(api_);
    return *colecaoCosmeticos_;
}

ColecaoHerois& Jogo::colecaoHerois()
{
    if (!colecaoHerois_)
        colecaoHerois_ = std::make_unique<ColecaoHerois>(api_);
    return *colecaoHerois_;
}

Amigos& Jogo::amigos()
{
    if (!amigos_)
        amigos_ = new Amigos(api_, this);
    return *amigos_;
}

// The services below are made on first use over the API client, like the queue.
template <class T>
static T& servicoDe(T*& s, Api& api, Jogo* dono)
{
    // s is a reference to the member pointer itself, so the assignment is remembered and later
    // calls return the same object.
    if (!s)
        s = new T(api, dono);
    return *s;
}

DocumentosLegais& Jogo::documentosLegais() { return servicoDe(documentosLegais_, api_, this); }
Loja& Jogo::loja() { return servicoDe(loja_, api_, this); }
Modos& Jogo::modos() { return servicoDe(modos_, api_, this); }
Partidas& Jogo::partidas() { return servicoDe(partidas_, api_, this); }
Preparo& Jogo::preparo() { return servicoDe(preparo_, api_, this); }
RotasJogador& Jogo::rotas() { return servicoDe(rotas_, api_, this); }
Sala& Jogo::sala() { return servicoDe(sala_, api_, this); }

Observavel<std::vector<ConviteGrupo>>& Jogo::convitesGrupo() { return grupo().convites(); }

AoVivo& Jogo::aoVivo()
{
    // The callbacks capture QPointers rather than this, so one that runs late finds null and
    // returns an empty result or nada() instead of touching a destroyed object.
    if (!aoVivo_) {
        QPointer<Jogo> eu(this);
        aoVivo_ = new AoVivo(
            [eu]() { return eu ? eu->perderSessao(QStringLiteral("session_replaced")) : nada(); },
            [eu](std::vector<AoVivoEvento> eventos) { return eu ? eu->aoEventos(std::move(eventos)) : nada(); },
            // The API client adds its own authorisation: the token argument is not needed.
            [api = QPointer<Api>(&api_)](QString caminho, Json corpo, std::optional<QString>, std::chrono::milliseconds prazo) {
                return enviarAoVivo(api, std::move(caminho), std::move(corpo), prazo);
            },
            [api = QPointer<Api>(&api_)]() -> std::optional<QString> { return api ? api->token() : std::nullopt; },
            this);
    }
    return *aoVivo_;
}

void Jogo::definirIntroPendente(bool v)
{
    introPendente_ = v;
    anunciar();
}

// ---- Snapshot getters

bool Jogo::logado() const { return !estado_.is_null() && api_.token().has_value(); }

// ---- Start-up

QCoro::Task<> Jogo::iniciar()
{
    QPointer<Jogo> eu(this);
    bool falhou = false;
    try {
        co_await passosIniciar();
    } catch (...) {
        // Whatever went wrong, the splash must move on: a failure counts as a server error.
        falhou = true;
    }
    if (!eu)
        co_return;
    // Only a failure with a token held marks the client offline here; without one the flag is left
    // as it was.
    if (falhou && api_.token())
        offline_ = true;
    // The test keeps a second call of iniciar from replacing a running timer. Ticks that fall
    // while the app is in the background do nothing; aoMudarEstadoDoApp refreshes on the return
    // instead.
    if (!relogioBalanceamento_.ativo())
        relogioBalanceamento_ = Relogio::atual().aCada(this, intervaloEventos(), [this] {
            if (primeiroPlano_)
                soltar(atualizarBalanceamento());
        });
    carregando_ = false;
    anunciar();
}

QCoro::Task<> Jogo::prepararLingua()
{
    QPointer<Jogo> eu(this);
    co_await i18n_->iniciar();
    if (!eu)
        co_return;
    // Published after the texts have started and after the check on eu, so the global pointer is
    // not set for an object that has gone. The destructor takes it back.
    Textos::central = i18n_.get();
    lingua_ = i18n_->idioma();
}

QCoro::Task<> Jogo::passosIniciar()
{
    QPointer<Jogo> eu(this);
    auto& prefs = Preferencias::instancia();
    // The settings read further down need the stored values in memory first.
    if (!prefs.carregada())
        co_await prefs.carregar();
    co_await prepararLingua();
    if (!eu)
        co_return;
    // Registered once even if the start-up runs again. On a language change the API client gets
    // the new language before listeners are told, so requests they send in answer already use it.
    if (!linguaOuvida_) {
        linguaOuvida_ = true;
        i18n_->observar(this, [this] {
            lingua_ = i18n_->idioma();
            api_.definirLingua(lingua_);
            anunciar();
        });
    }
    // Not awaited, so start-up does not depend on how long it takes. The observer above is already
    // in place and hears a change it brings.
    soltar(i18n_->atualizar());

    som_ = prefs.booleano(chaveSom).value_or(true);
    musica_ = prefs.booleano(chaveMusica).value_or(true);
    vibracao_ = prefs.booleano(chaveVibrar).value_or(true);
    volume_ = entre01(prefs.real(chaveVolume), 0.35);
    co_await Som::carregarMixagem();
    if (!eu)
        co_return;

    co_await carregarGraficos();
    if (!eu)
        co_return;
    // Later changes to the graphics policy preferences reload the graphics settings; the flag
    // keeps that to one observer.
    if (!graficosOuvidos_) {
        graficosOuvidos_ = true;
        PoliticaGrafica::preferencias().observar(this, [this] { soltar(carregarGraficos()); });
    }

    tutorialFeito_ = prefs.booleano(chaveTutorial).value_or(false);
    modo_ = prefs.texto(chaveModo).value_or(QStringLiteral("classica"));
    // Difficulty 2 when nothing is saved. The clamp comes before the cast, so a huge stored number
    // becomes 1000 rather than a wrapped int.
    dificuldade_ = int(std::clamp<qint64>(prefs.inteiro(chaveDificuldade).value_or(2), 0, 1000));
    if (const auto salvo = prefs.texto(chaveBalanceamentoTreino)) {
        const auto j = json::lerExterno(ss(*salvo));
        if (j && j->is_object()) {
            try {
                balanceamento_ = sim::Balanceamento::deJson(*j);
                // Reached only when deJson did not throw, so the version rises just for data that
                // was really taken, and the next anunciar sees the difference.
                ++versaoBalanceamento_;
            } catch (...) {
                // The default stays.
            }
        }
    }
    // Needs the four sound values read above; calling it earlier would apply the members' previous
    // values.
    aplicarSom();

    api_.definirLingua(lingua_);
    co_await api_.carregar();
    if (!eu)
        co_return;
    // The three hooks are set before the first atualizar below, so a lost session or a block met
    // by that very request is already handled. They capture eu because the API client is a
    // separate object and may call them later.
    api_.aoPerderSessao = [eu](const Json& corpo) {
        QString codigo = json::qtexto(corpo, "code");
        // The reason is looked for under "code" first and under "codigo" when that is empty.
        if (codigo.isEmpty())
            codigo = json::qtexto(corpo, "codigo");
        if (eu)
            soltar(eu->perderSessao(codigo));
    };
    api_.aoBloquear = [eu](const Json& corpo) {
        if (eu)
            eu->bloquear(corpo);
    };
    api_.aoResponder = [eu](const QString& metodo, const QString& caminho, int status) {
        // No answer (0) or a server error counts as a bad moment on any request: a 503 does, a 404
        // on a GET does not. A POST whose path contains "comprar" counts for statuses 1 to 499 as
        // well.
        const bool ruim = status == 0 || status >= 500
            || (metodo == QLatin1String("POST") && status >= 1 && status <= 499 && caminho.contains(QLatin1String("comprar")));
        if (ruim && eu)
            eu->momentoRuim();
    };

    if (!observandoApp_) {
        observandoApp_ = true;
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this, &Jogo::aoMudarEstadoDoApp);
            app->installEventFilter(this); // the device's locale changes
        }
    }

    if (api_.token()) {
        // The error is copied out of the handler because co_await is not allowed inside a catch
        // block, and clearing the token below has to be awaited.
        std::optional<ApiErro> erro;
        try {
            co_await atualizar();
        } catch (const ApiErro& e) {
            erro = e;
        }
        if (!eu)
            co_return;
        // 401 and 403 mean that the token is refused, so it is dropped. With 0 or 5xx the token is
        // kept and the client is marked offline. Other errors, such as the 409 that atualizar
        // throws, change neither.
        if (erro && (erro->status == 401 || erro->status == 403))
            co_await api_.salvarToken(std::nullopt);
        else if (erro && (erro->status == 0 || erro->status >= 500))
            offline_ = true;
    } else {
        // Without a token no snapshot is fetched, so the balancing data is requested on its own.
        soltar(atualizarBalanceamento());
    }
}

QCoro::Task<> Jogo::carregarGraficos()
{
    co_await PreferenciasGraficos::local().carregar();
}

// ---- Snapshot

QCoro::Task<> Jogo::atualizar()
{
    QPointer<Jogo> eu(this);
    // Remembered before the request and compared after it: if the session changed meanwhile, the
    // reply belongs to the old one and is refused with a 409 error instead of being stored.
    const qint64 g = api_.geracao();
    Json corpo = co_await api_.get(QStringLiteral("/estado"), std::chrono::milliseconds(20'000));
    if (!eu)
        co_return;
    if (api_.geracao() != g)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    // Done while corpo is still whole, since guardarEstado below moves it away. It is also a point
    // where the coroutine may wait, hence the second test of the session after it.
    co_await guardarBalanceamento(json::em(corpo, "balanceamento_partida"));
    // The snapshot is taken only while its session still holds, so a reply of an older
    // session never reaches the state.
    if (!eu || api_.geracao() != g)
        co_return;
    guardarEstado(std::move(corpo));
    offline_ = false;
    // Reads the profile from the snapshot just stored, so it must come after guardarEstado.
    ligarAvaliacao();
    anunciar();
    ligarCanais();
}

void Jogo::aplicar(const Json& pre)
{
    if (estado_.is_null() || pre.is_null())
        return;
    // Only "pre" is replaced, on a copy that goes back through guardarEstado so that the parsed
    // view follows. With no snapshot yet, or a null "pre", nothing changes.
    Json copia = estado_;
    copia["pre"] = pre;
    guardarEstado(std::move(copia));
    anunciar();
}

void Jogo::aplicarMoedas(const Json& carteira)
{
    if (!carteira.is_object() || estado_.is_null())
        return;
    // Merges instead of replacing: a wallet of {a: 1, b: 2} given {b: 5} becomes {a: 1, b: 5}, so
    // a reply may name just the currencies that changed. A stored value that is no map starts from
    // an empty one.
    Json m = mapaOuVazio(json::em(estado_, "moedas"));
    for (auto it = carteira.begin(); it != carteira.end(); ++it)
        m[it.key()] = it.value();
    Json copia = estado_;
    copia["moedas"] = std::move(m);
    guardarEstado(std::move(copia));
    anunciar();
}

// ---- Settings

QCoro::Task<> Jogo::trocarPrefs(Prefs p)
{
    QPointer<Jogo> eu(this);
    auto& prefs = Preferencias::instancia();
    // NaN would pass through clamp unchanged, so a volume that is not finite is dropped, and
    // resetting the optional keeps it from being saved below. The members change before the first
    // wait, so they hold the new choice while it is being written.
    if (p.volume && std::isfinite(*p.volume))
        volume_ = std::clamp(*p.volume, 0.0, 1.0);
    else
        p.volume.reset();
    if (p.som)
        som_ = *p.som;
    if (p.musica)
        musica_ = *p.musica;
    if (p.vibracao)
        vibracao_ = *p.vibracao;
    if (p.volume)
        co_await prefs.definirReal(chaveVolume, volume_);
    if (p.som)
        co_await prefs.definirBooleano(chaveSom, *p.som);
    if (p.musica)
        co_await prefs.definirBooleano(chaveMusica, *p.musica);
    if (p.vibracao)
        co_await prefs.definirBooleano(chaveVibrar, *p.vibracao);
    // Tested only after the writes: volume_ is read before the first wait and the later writes use
    // p, which lives in the coroutine frame. The choices are thus saved even if this object goes
    // meanwhile.
    if (!eu)
        co_return;
    aplicarSom();
    anunciar();
    // Changing the volume alone sends nothing to the server.
    if (logado() && (p.som || p.musica || p.vibracao)) {
        // The volume stays on this device.
        Json corpo = Json::object();
        if (p.som)
            corpo["som"] = *p.som;
        if (p.musica)
            corpo["musica"] = *p.musica;
        if (p.vibracao)
            corpo["vibrar"] = *p.vibracao;
        soltar(postarIgnorando(&api_, QStringLiteral("/conta/prefs"), std::move(corpo)));
    }
}

void Jogo::aplicarSom()
{
    Som::definirSom(som_);
    Som::definirMusica(musica_);
    Som::definirVibracao(vibracao_);
    Som::definirVolumeMusica(volume_);
    // aplicarSom runs on each settings change; without the flag every run would add a connection,
    // and one choice in a match would be applied several times.
    if (!somLigado_) {
        somLigado_ = true;
        // The in-match settings announce their sound choices through the sound service.
        connect(&EscolhasSom::instancia(), &EscolhasSom::mudaram, this, [this](std::optional<bool> s, std::optional<bool> m, std::optional<double> v) {
            soltar(trocarPrefs(Prefs { .musica = m, .som = s, .vibracao = std::nullopt, .volume = v }));
        });
    }
}

QCoro::Task<> Jogo::trocarLingua(QString codigo)
{
    QPointer<Jogo> eu(this);
    // "auto" is passed on as no choice, the state that seguirLinguaDoAparelho looks for.
    std::optional<QString> escolha;
    if (codigo != QLatin1String("auto"))
        escolha = codigo;
    co_await i18n_->escolher(escolha);
    if (!eu || !logado())
        co_return;
    Json corpo = Json::object();
    // Sends the language now in use, as i18n_ reports it, not the code received, which may be
    // "auto".
    corpo["idioma"] = ss(i18n_->idioma());
    soltar(postarIgnorando(&api_, QStringLiteral("/conta/prefs"), std::move(corpo)));
    soltar(atualizarIgnorando(eu));
}

QCoro::Task<> Jogo::escolherModo(QString modo, std::optional<int> dificuldade)
{
    QPointer<Jogo> eu(this);
    modo_ = modo;
    if (dificuldade)
        dificuldade_ = *dificuldade;
    auto& prefs = Preferencias::instancia();
    co_await prefs.definirTexto(chaveModo, modo);
    co_await prefs.definirInteiro(chaveDificuldade, dificuldade_);
    if (eu)
        anunciar();
}

QCoro::Task<> Jogo::marcarTutorial()
{
    QPointer<Jogo> eu(this);
    // Set before the write, so readers see it at once even while the preference is still being
    // saved.
    tutorialFeito_ = true;
    co_await Preferencias::instancia().definirBooleano(chaveTutorial, true);
    if (eu)
        anunciar();
}

void Jogo::fimDaIntro()
{
    if (!introPendente_)
        return;
    introPendente_ = false;
    anunciar();
}

// ---- Matches, invitations, banners, review moments

void Jogo::entrouEmPartida()
{
    emPartida_.definir(true);
    if (avaliacao_)
        avaliacao_->entrouEmPartida();
}

void Jogo::saiuDaPartida()
{
    emPartida_.definir(false);
    if (avaliacao_)
        avaliacao_->saiuDaPartida();
    soltar(lerConvitesGrupo());
}

QCoro::Task<> Jogo::lerConvitesGrupo()
{
    // Nothing is requested without a snapshot and a token, nor for guests or players whose social
    // features are blocked. The snapshot is tested first because the two profile flags come from
    // it.
    if (estado_.is_null() || !api_.token() || proprio_.perfil.convidado || proprio_.socialBloqueado)
        co_return;
    try {
        co_await grupo().carregar();
    } catch (...) {
        // The next read brings them up to date.
    }
}

void Jogo::emitirFaixa(FaixaAviso faixa) { faixas_.emitir(std::move(faixa)); }

void Jogo::avisarRetornoRelato()
{
    if (!logado())
        return;
    emitirFaixa({ QStringLiteral("relato"), QStringLiteral("Zyr · ") + ZyrTextos(lingua_).t(QStringLiteral("meus")), QStringLiteral("relatos"), std::nullopt });
}

QCoro::Task<> Jogo::aoEventos(std::vector<AoVivoEvento> eventos)
{
    QPointer<Jogo> eu(this);
    const auto tem = [&eventos](const char* tipo) {
        return std::any_of(eventos.begin(), eventos.end(), [tipo](const AoVivoEvento& e) { return e.tipo == QLatin1String(tipo); });
    };
    // This event takes over the whole batch: once contaReiniciada is done, the banners and the
    // refresh below are skipped.
    if (tem("jogo_limpo")) {
        co_await contaReiniciada();
        co_return;
    }
    if (tem("convite_grupo"))
        soltar(lerConvitesGrupo());
    static const QStringList comFaixa { QStringLiteral("correio"), QStringLiteral("presente"), QStringLiteral("aviso"),
        QStringLiteral("comunicado"), QStringLiteral("compra"), QStringLiteral("novidade"), QStringLiteral("evento"),
        QStringLiteral("saldo") };
    // Banners go out before the refresh, so they do not wait for the network. A single atualizar
    // then serves the whole batch, and event types outside the list just lead to that refresh.
    for (const auto& e : eventos) {
        if (e.tipo == QLatin1String("relato_retorno")) {
            avisarRetornoRelato();
        } else if (comFaixa.contains(e.tipo)) {
            // The link is left empty. The bounds span the full qint64 range, so they cut no letter
            // number that fits the type.
            emitirFaixa({ e.tipo, e.texto(lingua_), QString(),
                json::truncado(e.dados, "mailId", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()) });
        }
    }
    try {
        co_await atualizar();
    } catch (...) {
        // The next refresh brings the state up to date.
    }
}

void Jogo::momentoRuim()
{
    if (avaliacao_)
        avaliacao_->momentoRuim();
}

QCoro::Task<> Jogo::momentoBom(QWidget* contexto, QString motivo)
{
    if constexpr (canalDaLoja != CanalLoja::googlePlay && canalDaLoja != CanalLoja::appStore)
        co_return;
    QPointer<QWidget> tela(contexto);
    QPointer<Jogo> eu(this);
    co_await Relogio::atual().esperar(std::chrono::milliseconds(450));
    // Both may have been destroyed during the 450 ms wait, and each is used below.
    if (!eu || !tela)
        co_return;
    // Only when the screen's route is the current one (or it has none).
    if (auto* nav = Navegador::de(tela)) {
        Rota* topo = nav->topo();
        // isAncestorOf is false for a widget and itself, so a context that is the route's own
        // content needs the separate comparison.
        if (topo && topo->conteudo() && !topo->conteudo()->isAncestorOf(tela) && topo->conteudo() != tela)
            co_return;
    }
    if (avaliacao_)
        co_await avaliacao_->momentoBom(motivo);
}

void Jogo::ligarAvaliacao()
{
    const QString id = textoDe(json::em(json::em(estado_, "perfil"), "id"));
    // Without a profile id the current review service is left as it is.
    if (id.isEmpty())
        return;
    if (avaliacaoDe_ != id) {
        // Starts the shutdown for the previous account without waiting for it. encerrarAvaliacao
        // clears avaliacao_ and avaliacaoDe_ before its first wait, and QCoro tasks run at once up
        // to that point, so it does not wipe the values set below.
        soltar(encerrarAvaliacao());
        avaliacaoDe_ = id;
        ApiAvaliacaoLoja adaptador([api = QPointer<Api>(&api_)](QString caminho, Json corpo) {
            return postarAvaliacao(api, std::move(caminho), std::move(corpo));
        });
        std::optional<QString> versao;
        if (!api_.versaoApp().isEmpty())
            versao = api_.versaoApp();
        avaliacao_ = new AvaliacaoLoja(std::move(adaptador), versao, canalDaLoja, this);
        avaliacao_->iniciar();
    }
    if (avaliacao_)
        avaliacao_->elegivel = !(proprio_.perfil.convidado && proprio_.precisaEscolherNome);
}

QCoro::Task<> Jogo::encerrarAvaliacao()
{
    QPointer<AvaliacaoLoja> a = avaliacao_;
    // Detached before waiting, so calls made meanwhile find no service, or the next account's,
    // rather than the one shutting down.
    avaliacao_ = nullptr;
    avaliacaoDe_.reset();
    if (!a)
        co_return;
    // Waits at most five seconds for the service to finish, then deletes it; the QPointer is
    // tested again because it may have been destroyed in the meantime.
    co_await noMaximo(a->encerrar(), std::chrono::milliseconds(5'000));
    if (a)
        a->deleteLater();
}

// ---- Lifecycle and locale

void Jogo::aoMudarEstadoDoApp(Qt::ApplicationState estado)
{
    const bool frente = estado == Qt::ApplicationActive;
    // True only on the step from background to front, so a repeated active state does not fetch
    // again. The music is told of the state in either case.
    const bool voltou = frente && !primeiroPlano_;
    primeiroPlano_ = frente;
    soltar(Som::atualizarMusica(false, frente));
    if (!voltou)
        return;
    if (logado()) {
        soltar(atualizarIgnorando(this));
        soltar(lerConvitesGrupo());
    } else {
        soltar(atualizarBalanceamento());
    }
}

bool Jogo::eventFilter(QObject* o, QEvent* e)
{
    // The filter sits on the application object; comparing o keeps to events addressed to that
    // object. The base class still decides whether the event goes on.
    if (e->type() == QEvent::LocaleChange && o == QCoreApplication::instance())
        seguirLinguaDoAparelho();
    return Notificador::eventFilter(o, e);
}

void Jogo::seguirLinguaDoAparelho()
{
    // A language the player picked stays; the device's language is followed only while there is no
    // such choice.
    if (!i18n_->escolhido())
        soltar(i18n_->seguirAparelho());
}

void Jogo::descartarFilaLocal()
{
    // Tests the pointer instead of calling fila(), which would create a queue just to discard it.
    if (fila_)
        fila_->descartarLocal();
}

#include "moc_estado.cpp"
