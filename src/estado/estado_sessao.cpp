// The central state's session: sign-in, the session channels (pulse, live events, party
// invitations), hand-off, token rotation, sign-out and the lost session; the account blocks;
// the balance and event refresh.
#include "src/estado/estado.h"

#include "plataforma/preferencias.h"
#include "src/estado/amigos.h"
#include "src/estado/ao_vivo.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/estado/loja.h"
#include "src/estado/sala.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"

#include <QScopeGuard>

#include <cmath>

using namespace estadoApoio;
using namespace std::chrono_literals;

namespace {

// A tick that finds the previous pulse still waiting does nothing, so slow replies stretch the
// real spacing.
constexpr std::chrono::milliseconds intervaloPulso { 2'000 };
// The hand-off wait: polls at most this often, and this many times.
constexpr std::chrono::milliseconds intervaloTroca { 2'000 };
// Twelve polls have eleven waits between them: about 22 s when replies are instant, longer when
// they are slow.
constexpr int tentativasTroca = 12;

// Raised locally, not by the server: `abrirSessaoDeConta` throws it when the API generation moved
// on while it waited.
ApiErro sessaoAlterada() { return ApiErro(QStringLiteral("sessao_alterada"), 409); }

// The bearer token of a session reply; a reply without one, or with one that could never be
// sent in a header, opens no session.
QString tokenDe(const RespostaEntrada& resposta)
{
    if (!Api::tokenUtilizavel(resposta.token))
        throw ApiErro(QStringLiteral("sessao_invalida"), 401);
    return resposta.token;
}

// Takes both texts by value because `guardarBalanceamento` does not wait for it: the coroutine
// must own them after its caller has ended.
QCoro::Task<> gravarTexto(QString chave, QString valor) { co_await Preferencias::instancia().definirTexto(chave, valor); }

} // namespace

// ---- Sign-in

QCoro::Task<RespostaEntrada> Jogo::abrir(RespostaEntrada resposta)
{
    // The object may be destroyed during any wait below; the QPointer then turns null, so it is
    // tested after a wait before a member is touched.
    QPointer<Jogo> eu(this);
    // Checked before anything is torn down: a reply without a usable token throws here and the
    // current session keeps running.
    const QString token = tokenDe(resposta);
    // The old session's channels and caches go before the token changes, so nothing of the old
    // account runs on under the new one.
    desligar();
    co_await encerrarAvaliacao();
    if (!eu)
        co_return resposta;
    co_await api_.salvarToken(token);
    if (!eu)
        co_return resposta;
    // Needs the new token in place. A failure here reaches the caller with that token already
    // saved.
    co_await atualizar();
    co_return resposta;
}

QCoro::Task<RespostaEntrada> Jogo::entrar(QString email, QString senha)
{
    Json corpo = Json::object();
    corpo["email"] = ss(email);
    corpo["senha"] = ss(senha);
    const Json r = co_await api_.post(QStringLiteral("/auth/login"), std::move(corpo));
    co_return co_await abrir(RespostaEntrada::ler(r));
}

QCoro::Task<RespostaEntrada> Jogo::entrarConvidado()
{
    const Json r = co_await api_.post(QStringLiteral("/auth/convidado"), Json::object());
    co_return co_await abrir(RespostaEntrada::ler(r));
}

// Creates an account, then either keeps the current session or opens the one in the reply,
// depending on `vinculada`.
QCoro::Task<RespostaEntrada> Jogo::cadastrar(QString email, QString senha, QString nome, std::optional<Json> documentos)
{
    QPointer<Jogo> eu(this);
    Json corpo = Json::object();
    corpo["email"] = ss(email);
    corpo["senha"] = ss(senha);
    corpo["nome"] = ss(nome);
    corpo["aceite"] = true;
    if (documentos)
        corpo["documentos_aceitos"] = *documentos;
    const Json lido = co_await api_.post(QStringLiteral("/auth/cadastro"), std::move(corpo));
    RespostaEntrada r = RespostaEntrada::ler(lido);
    if (!eu)
        co_return r;
    // Set and announced before the session is opened or refreshed, so listeners know about the
    // e-mail confirmation even if the next step fails.
    confirmarEmail_ = r.confirmarEmail;
    anunciar();
    // A linked sign-up stays in the session already open: only the snapshot is refreshed, and the
    // reply needs no token.
    if (r.vinculada) {
        co_await atualizar();
        co_return r;
    }
    co_return co_await abrir(std::move(r));
}

// Password and code are both optional; an absent one is left out of the body rather than sent as
// null.
QCoro::Task<RespostaEntrada> Jogo::confirmarSocial(QString vale, std::optional<QString> codigo, std::optional<QString> senha)
{
    Json corpo = Json::object();
    corpo["vale"] = ss(vale);
    if (senha)
        corpo["senha"] = ss(*senha);
    if (codigo)
        corpo["codigo"] = ss(*codigo);
    const Json r = co_await api_.post(QStringLiteral("/auth/social/confirmar"), std::move(corpo));
    co_return co_await abrir(RespostaEntrada::ler(r));
}

// Only exchanges the credential and reads the reply. No session changes until the caller passes
// that reply to `concluirEntradaSocial`.
QCoro::Task<RespostaEntrada> Jogo::enviarCredencialSocial(Json credencial)
{
    auto t = api_.post(QStringLiteral("/auth/social"), std::move(credencial));
    const Json r = co_await std::move(t);
    co_return RespostaEntrada::ler(r);
}

QCoro::Task<> Jogo::pedirCodigoSenha(QString email)
{
    Json corpo = Json::object();
    corpo["email"] = ss(email);
    auto t = api_.post(QStringLiteral("/auth/recuperar"), std::move(corpo));
    co_await std::move(t);
}

// Second half of the social sign-in, with the same choice as `cadastrar`: a linked reply refreshes
// the current session, any other opens a new one.
QCoro::Task<RespostaEntrada> Jogo::concluirEntradaSocial(RespostaEntrada resposta)
{
    if (resposta.vinculada) {
        co_await atualizar();
        co_return resposta;
    }
    co_return co_await abrir(std::move(resposta));
}

// A successful reset also signs in: the reply goes through `abrir` like that of a login.
QCoro::Task<RespostaEntrada> Jogo::redefinirSenha(QString email, QString codigo, QString senha)
{
    Json corpo = Json::object();
    corpo["email"] = ss(email);
    corpo["codigo"] = ss(codigo);
    corpo["senha"] = ss(senha);
    const Json r = co_await api_.post(QStringLiteral("/auth/redefinir"), std::move(corpo));
    co_return co_await abrir(RespostaEntrada::ler(r));
}

QCoro::Task<> Jogo::abrirSessaoDeConta(Json resposta)
{
    QPointer<Jogo> eu(this);
    RespostaEntrada entrada = RespostaEntrada::ler(resposta);
    // Called only for its exception: an unusable token must fail before the old session is given
    // up.
    tokenDe(entrada);
    // Compared again after the waits below, so that a session opened meanwhile is not overwritten
    // by this older reply.
    const qint64 g = api_.geracao();
    const Json& jogador = json::em(resposta, "jogador");
    // A reply without a player object counts as another account, so the old session is closed
    // rather than carried over.
    const bool outra = !jogador.is_object() || textoDe(json::em(jogador, "id")) != perfil().id;
    // Leaving the queue and signing out must come before `abrir`, while the old account's token is
    // still the current one.
    if (logado() && outra) {
        co_await encerrarAvaliacao();
        if (!eu)
            co_return;
        if (fila_ && fila_->estado() != EstadoFila::parada)
            co_await fila_->sair();
        if (!eu)
            co_return;
        desligar();
        // Checked right before the sign-out: if the session has changed, the call would end the
        // newer one.
        if (api_.geracao() != g)
            throw sessaoAlterada();
        co_await api_.cru(QStringLiteral("POST"), QStringLiteral("/session/logout"), Json::object(), 5s);
        if (!eu)
            co_return;
    }
    if (api_.geracao() != g)
        throw sessaoAlterada();
    // Drops what belonged to the previous session, including blocks and the lost-session notice,
    // so none of it shows over the new account.
    trocaPendente_.reset();
    sessaoPerdida_.reset();
    confirmarEmail_ = false;
    bloqueioJogoLimpo_.reset();
    bloqueioConduta_ = nullptr;
    guardarEstado(nullptr);
    // Announced on every way out: a failure, a refresh overtaken by a newer session, or the
    // new snapshot (then `atualizar` has already announced it and this does nothing).
    const auto avisar = qScopeGuard([eu] {
        if (eu)
            eu->anunciar();
    });
    co_await abrir(std::move(entrada));
}

// ---- Session channels

void Jogo::ligarCanais()
{
    // Without a profile id in the snapshot there is nobody to open channels for, and nothing
    // starts.
    const QString id = textoDe(json::em(json::em(estado_, "perfil"), "id"));
    if (id.isEmpty())
        return;
    soltar(aoVivo().iniciar(id));
    // Repeated calls must not stack timers, so a running pulse is kept. The live channel and the
    // invitations are asked for again on each call.
    if (!pulso_.ativo())
        pulso_ = Relogio::atual().aCada(this, intervaloPulso, [this] { soltar(pulso()); });
    soltar(lerConvitesGrupo());
}

// Stops the channels and makes the session's helpers forget their data. It leaves the token and
// the snapshot alone: `bloquear` relies on that, and the sign-out paths clear both themselves.
void Jogo::desligar()
{
    if (aoVivo_)
        aoVivo_->parar();
    pulso_.cancelar();
    pulso_ = {};
    trocaPendente_.reset();
    if (grupo_)
        grupo_->esquecer();
    if (amigos_)
        amigos_->esquecer();
    if (loja_)
        loja_->esquecer();
    if (sala_)
        sala_->esquecer();
}

QCoro::Task<> Jogo::pulso()
{
    // One pulse at a time, only in the foreground and only with a token.
    if (pulsando_ || !primeiroPlano_ || !api_.token())
        co_return;
    QPointer<Jogo> eu(this);
    // A reply that arrives after the session changed is dropped; otherwise an old 401 could end
    // the new session.
    const qint64 g = api_.geracao();
    pulsando_ = true;
    // Clears the flag on every way out, exceptions included; left set, it would stop all later
    // pulses.
    const auto limpar = qScopeGuard([eu] {
        if (eu)
            eu->pulsando_ = false;
    });
    const RespostaApi r = co_await api_.cru(QStringLiteral("POST"), QStringLiteral("/session/pulse"), Json::object(), 30s);
    if (!eu || api_.geracao() != g)
        co_return;
    // Only 401, 423 and 200 are acted on. Any other status changes nothing, and the next tick asks
    // again.
    if (r.status == 401) {
        QString codigo = json::qtexto(r.corpo, "code");
        if (codigo.isEmpty())
            codigo = QStringLiteral("session_replaced");
        co_await perderSessao(codigo);
    } else if (r.status == 423) {
        bloquear(r.corpo);
    } else if (r.status == 200) {
        std::optional<PedidoTroca> troca = PedidoTroca::ler(json::em(r.corpo, "handoff"));
        // No request reads as an empty id, so both the arrival and the withdrawal of a request
        // count as a change.
        const auto idDe = [](const std::optional<PedidoTroca>& t) { return t ? t->idTexto : QString(); };
        // The pending request follows each pulse; the same id is not news.
        if (idDe(troca) != idDe(trocaPendente_)) {
            trocaPendente_ = std::move(troca);
            anunciar();
        }
        // Token rotation: the pulse reply may carry a replacement. An unusable one is ignored and
        // the current token stays.
        const Json& t = json::em(r.corpo, "token");
        if (t.is_string() && Api::tokenUtilizavel(qs(t.get<std::string>())))
            co_await api_.salvarToken(qs(t.get<std::string>()));
    }
}

// ---- Hand-off

QCoro::Task<> Jogo::responderTroca(bool liberar)
{
    const std::optional<PedidoTroca> troca = std::move(trocaPendente_);
    // A moved-from optional still counts as holding a value. The reset makes the prompt disappear
    // at once and a second call find nothing to answer.
    trocaPendente_.reset();
    anunciar();
    if (!troca)
        co_return;
    Json corpo = Json::object();
    corpo["handoffId"] = troca->id;
    corpo["decision"] = liberar ? "release" : "keep";
    co_await api_.cru(QStringLiteral("POST"), QStringLiteral("/session/answer"), std::move(corpo), 15s);
}

// Polls until the other device decides. Returns true only when the hand-off was granted and the
// session step has finished; a refusal or running out of attempts gives false.
QCoro::Task<bool> Jogo::esperarTroca(Json troca, Liberar liberar)
{
    QPointer<Jogo> eu(this);
    Json corpo = Json::object();
    corpo["id"] = json::em(troca, "id");
    corpo["secret"] = json::em(troca, "secret");
    for (int i = 0; i < tentativasTroca; ++i) {
        // Measured from the start of the poll, so the reply time counts towards the interval:
        // after a 700 ms reply the wait is 1300 ms, after 2500 ms there is none.
        const std::int64_t inicio = Relogio::atual().monotonoMs();
        const RespostaApi r = co_await api_.cru(QStringLiteral("POST"), QStringLiteral("/session/handoff/poll"), corpo, 15s);
        if (!eu)
            co_return false;
        const std::string status = json::texto(r.corpo, "status");
        if (r.status == 200 && status == "granted") {
            // A caller that supplies `liberar` handles the granted reply itself; otherwise it
            // opens a session like any sign-in.
            if (liberar)
                co_await liberar(r.corpo);
            else
                co_await abrir(RespostaEntrada::ler(r.corpo));
            co_return true;
        }
        // These answers are final. Anything else, a failed request included, uses up one attempt
        // and is asked again.
        if (r.status == 404 || status == "refused" || status == "kept" || status == "expired" || status == "cancelled")
            co_return false;
        // The other device is still deciding: ask again, but not in a tight loop.
        if (i + 1 < tentativasTroca) {
            const std::int64_t resta = inicio + intervaloTroca.count() - Relogio::atual().monotonoMs();
            if (resta > 0)
                co_await Relogio::atual().esperar(std::chrono::milliseconds(resta));
            if (!eu)
                co_return false;
        }
    }
    co_return false;
}

// ---- Leaving the session

QCoro::Task<> Jogo::sair()
{
    // The server is told first, while the token still exists; the channels, the token and the
    // snapshot are cleared after that.
    QPointer<Jogo> eu(this);
    bloqueioConduta_ = nullptr;
    bloqueioJogoLimpo_.reset();
    co_await encerrarAvaliacao();
    if (!eu)
        co_return;
    if (fila_ && fila_->estado() != EstadoFila::parada) {
        try {
            co_await fila_->sair();
        } catch (...) {
            // Sign-out completes locally whatever the server says.
        }
        if (!eu)
            co_return;
    }
    // Raw call: a refusal here must not read as a lost session or a block.
    co_await api_.cru(QStringLiteral("POST"), QStringLiteral("/session/logout"), Json::object());
    if (!eu)
        co_return;
    desligar();
    co_await api_.salvarToken(std::nullopt);
    if (!eu)
        co_return;
    guardarEstado(nullptr);
    anunciar();
}

// Unlike `sair`, it sends no queue exit and no sign-out; the queue is only discarded locally.
QCoro::Task<> Jogo::contaExcluida()
{
    QPointer<Jogo> eu(this);
    if (avaliacao_)
        avaliacao_->elegivel = false;
    soltar(encerrarAvaliacao());
    descartarFilaLocal();
    desligar();
    co_await api_.salvarToken(std::nullopt);
    if (!eu)
        co_return;
    guardarEstado(nullptr);
    anunciar();
}

// Ends the session on this device without a sign-out call. `codigo` is kept in `sessaoPerdida_` as
// the reason.
QCoro::Task<> Jogo::perderSessao(QString codigo)
{
    // Without a token the session is already gone, so a second report of the same loss does
    // nothing.
    if (!api_.token())
        co_return;
    QPointer<Jogo> eu(this);
    descartarFilaLocal();
    desligar();
    soltar(encerrarAvaliacao());
    co_await api_.salvarToken(std::nullopt);
    if (!eu)
        co_return;
    guardarEstado(nullptr);
    // Set after the snapshot is cleared and before the announcement, so listeners see both changes
    // together.
    sessaoPerdida_ = codigo;
    anunciar();
}

QCoro::Task<bool> Jogo::tentarDeNovo()
{
    QPointer<Jogo> eu(this);
    // The error is carried out of the handler because C++ does not allow `co_await` inside a catch
    // block.
    std::optional<ApiErro> erro;
    try {
        co_await atualizar();
    } catch (const ApiErro& e) {
        erro = e;
    }
    if (!eu)
        co_return false;
    if (!erro) {
        offline_ = false;
        anunciar();
        co_return true;
    }
    // The server refused the token, so it is dropped and offline mode ends. Any other failure
    // keeps both, and a later retry can still succeed.
    if (erro->status == 401 || erro->status == 403) {
        co_await api_.salvarToken(std::nullopt);
        if (!eu)
            co_return false;
        offline_ = false;
        anunciar();
    }
    co_return false;
}

// ---- Account blocks

void Jogo::bloquear(const Json& corpo)
{
    // The body describes one of two blocks: conduct is tried first, then `RespostaJogoLimpo`. A
    // body that fits neither returns before anything is stopped.
    const Json& auto_ = json::em(corpo, "conduta_auto");
    if (auto_.is_object() && json::booleano(auto_, "pode_jogar") == false) {
        bloqueioConduta_ = corpo;
    } else {
        auto r = RespostaJogoLimpo::tentar(corpo);
        if (!r || !r->bloqueada())
            return;
        bloqueioJogoLimpo_ = std::move(r);
        if (avaliacao_)
            avaliacao_->elegivel = false;
    }
    // The token stays: the block screens offer sign-out.
    descartarFilaLocal();
    // This also cancels the pulse, so a blocked account stops polling.
    desligar();
    anunciar();
}

// Asks the server whether the conduct block has ended; until it says the player may play, the
// stored block stays.
QCoro::Task<> Jogo::reverConduta()
{
    QPointer<Jogo> eu(this);
    const Json r = co_await api_.get(QStringLiteral("/conduta/minha"));
    if (!eu || !json::verdade(r, "pode_jogar"))
        co_return;
    bloqueioConduta_ = nullptr;
    // Announces even if the refresh throws, since the block has already been lifted.
    const auto avisar = qScopeGuard([eu] {
        if (eu)
            eu->anunciar();
    });
    co_await atualizar();
}

QCoro::Task<> Jogo::contaReiniciada()
{
    QPointer<Jogo> eu(this);
    momentoRuim();
    descartarFilaLocal();
    try {
        co_await atualizar();
    } catch (...) {
        // The reset is shown even without a fresh snapshot.
    }
    // A counter rather than a flag: a second reset gives a new value again, so watchers can tell
    // it apart from the first.
    if (eu)
        contasReiniciadas_.definir(contasReiniciadas_.valor() + 1);
}

std::optional<QString> Jogo::textoBloqueio(const Textos& t) const
{
    const Json& b = json::em(json::em(estado_, "conduta"), "bloqueio");
    if (!b.is_object())
        return std::nullopt;
    const std::string codigo = json::texto(b, "codigo");
    if (codigo == "fila_bloqueada") {
        // Stays 0 when the end date is missing or unreadable, and then no text is shown, as for a
        // block that has run out.
        qint64 s = 0;
        if (const auto ate = lerDataHora(json::em(b, "ate")))
            s = (ate->toMSecsSinceEpoch() - Relogio::atual().agoraMs()) / 1000;
        if (s <= 0)
            return std::nullopt;
        // Rounds up so the text never promises too little: 61 s gives 2 min, 3599 s gives 60 min,
        // 3600 s gives 1 h and 3601 s gives 2 h.
        const QString x = s < 3600 ? QString::number((s + 59) / 60) + QStringLiteral(" min")
                                   : QString::number((s + 3599) / 3600) + QStringLiteral(" h");
        return t.t(QStringLiteral("bloqueio_fila_x"), { { QStringLiteral("x"), x } });
    }
    if (codigo == "ranqueada_suspensa")
        return t.t(QStringLiteral("bloqueio_ranqueada"));
    if (codigo == "banido_partidas")
        return t.t(QStringLiteral("bloqueio_ban"));
    if (codigo == "conduta_baixa")
        return t.t(QStringLiteral("bloqueio_nota"));
    // An unknown code shows no text.
    return std::nullopt;
}

// ---- Balance and event refresh

QCoro::Task<> Jogo::atualizarBalanceamento()
{
    if (balanceando_)
        co_return;
    QPointer<Jogo> eu(this);
    balanceando_ = true;
    const auto limpar = qScopeGuard([eu] {
        if (eu)
            eu->balanceando_ = false;
    });
    // Read once, because it picks both the route and the key the balance is read from; signing in
    // or out during the request must not mix the two.
    const bool dentro = logado();
    const qint64 g = api_.geracao();
    Json r;
    try {
        r = co_await api_.get(dentro ? QStringLiteral("/evento-atual") : QStringLiteral("/balanceamento-partida"), 5s);
    } catch (const ApiErro&) {
        co_return; // balance and events stay as they were until the next tick
    }
    if (!eu || api_.geracao() != g)
        co_return;
    co_await guardarBalanceamento(json::em(r, dentro ? "balanceamento_partida" : "balanceamento"));
    // Checked a second time because storing the balance may itself wait for the preferences to
    // load.
    if (!eu || api_.geracao() != g)
        co_return;
    if (dentro && !estado_.is_null()) {
        const auto agora = lerDataHora(json::em(r, "agora"));
        const Json& evento = json::em(estado_, "evento");
        const auto antes = evento.is_object() ? lerDataHora(json::em(evento, "agora")) : std::nullopt;
        // A reply older than the stored event (a late one) brings only its balance.
        if (agora && !(antes && *agora < *antes)) {
            // The event and the mail badge are changed in a copy that is then stored whole; the
            // other badges keep their values.
            Json copia = estado_;
            Json ev = Json::object();
            for (const char* k : { "agora", "eventos", "proximos", "multiplicadores", "valores", "fonte" })
                ev[k] = json::em(r, k);
            copia["evento"] = std::move(ev);
            if (const auto correio = json::inteiro(r, "correio_nao_lidas")) {
                Json b = json::mapa(estado_, "badges");
                b["correio"] = *correio;
                copia["badges"] = std::move(b);
            }
            guardarEstado(std::move(copia));
        }
    }
    anunciar();
}

// Returns true only when the balance in memory was replaced; the write to the preferences may
// still be under way or be left to a newer call.
QCoro::Task<bool> Jogo::guardarBalanceamento(Json valor)
{
    if (!valor.is_object())
        co_return false;
    // Parsed into a separate object, so a malformed value leaves the current balance untouched.
    sim::Balanceamento candidato;
    try {
        candidato = sim::Balanceamento::deJson(valor);
    } catch (...) {
        co_return false;
    }
    // Never back to an older revision; none counts as older than any.
    if (balanceamento_.revisao && (!candidato.revisao || *candidato.revisao < *balanceamento_.revisao))
        co_return false;
    const std::string texto = candidato.paraJson().dump();
    // Same content in serialised form: nothing to replace or write.
    if (texto == balanceamento_.paraJson().dump())
        co_return false;
    balanceamento_ = std::move(candidato);
    // If another balance arrives while the preferences load, the number no longer matches and only
    // the newest call writes.
    const quint64 versao = ++versaoBalanceamento_;
    QPointer<Jogo> eu(this);
    auto& prefs = Preferencias::instancia();
    if (!prefs.carregada())
        co_await prefs.carregar();
    if (eu && versao == versaoBalanceamento_)
        soltar(gravarTexto(chaveBalanceamentoTreino, qs(texto)));
    co_return true;
}
