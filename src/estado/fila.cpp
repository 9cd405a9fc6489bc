/*
 * Runs the client side of the match queue, from entry to a ready match or a stop. Entering posts a
 * request and then starts a polling loop; following an existing entry starts the loop alone. Each
 * good reply is turned into the new state, and listeners are notified. The accept prompt is
 * answered by a separate request while the loop goes on. All these coroutines share one generation
 * counter: entering, stopping, leaving or getting a match raises it, and a coroutine that finds
 * another value after a wait gives up without touching the state.
 */
#include "src/estado/fila.h"

#include "plataforma/relogio.h"
#include "src/rede/api.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

// Beyond this many finished matches the oldest id is forgotten.
constexpr int maxConcluidas = 12;
constexpr int falhasAteDesistir = 6;

qint64 agoraMs() { return Relogio::atual().agoraMs(); }

// Kept as 64-bit values so that products such as `maxInt * 1000` in `lerEstado` do not overflow.
constexpr qint64 minInt = std::numeric_limits<int>::min();
constexpr qint64 maxInt = std::numeric_limits<int>::max();

// An integer field of a reply, truncated and held within int.
int inteiroDe(const Json& j, std::string_view k, int padrao)
{
    return int(json::truncado(j, k, minInt, maxInt).value_or(padrao));
}

// The text form of a member: a text as it is, anything else as JSON, "null" when missing.
QString textoDe(const Json& j, std::string_view k)
{
    // A numeric id 42 and a text id "42" both become 42, so ids compare equal whichever form the
    // server sends.
    const Json& v = json::em(j, k);
    return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump());
}

// The training setup is sent only in "treino" mode, and a null difficulty is left out like a
// missing one.
Json corpoEntrada(const QString& modo, const std::optional<TreinoConfig>& treino, const std::optional<Json>& dificuldade)
{
    Json c = Json::object();
    c["modo"] = ss(modo);
    if (dificuldade && !dificuldade->is_null())
        c["dificuldade"] = *dificuldade;
    if (modo == QLatin1String("treino") && treino)
        c["treino"] = treino->paraServidor();
    return c;
}

Json corpoAceitar(bool valor)
{
    Json c = Json::object();
    c["aceitar"] = valor;
    return c;
}

} // namespace

// ---- AceiteFila

int AceiteFila::restanteS() const
{
    // A negative total leaves nothing (clamp needs its upper bound at or above the lower one).
    const qint64 resto = std::clamp<qint64>(limiteMs - agoraMs(), 0, std::max<qint64>(0, qint64(totalS) * 1000));
    // Rounds up, so the countdown shows 1 until the time is really over: 4200 ms gives 5, 1 ms
    // gives 1, 0 gives 0.
    return int((resto + 999) / 1000);
}

double AceiteFila::fracao() const
{
    // Avoids a division by zero. With a total of 10 s and 2500 ms left, the result below is 0.25.
    if (totalS < 1)
        return 0;
    return std::clamp(double(limiteMs - agoraMs()) / (double(totalS) * 1000.0), 0.0, 1.0);
}

// ---- Fila

Fila::Fila(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
    , esperaDesdeMs_(agoraMs())
{
}

// QPointers are cleared only later, in the QObject destructor; the raised counter already marks
// waiting coroutines as outdated.
Fila::~Fila() { ++geracao_; }

// The server's last figure plus the whole seconds since it arrived: 40 s and 3500 ms give 43. A
// clock set back adds nothing.
int Fila::esperaS() const
{
    const qint64 s = esperaSServidor_ + std::max<qint64>(0, agoraMs() - esperaDesdeMs_) / 1000;
    return int(std::clamp(s, minInt, maxInt));
}

// Compares ids, so an answer sent for an earlier prompt does not lock the current one.
bool Fila::respondendoAceite() const { return respondendo_ && aceite_ && *respondendo_ == aceite_->id; }

// The states in which the polling loop keeps running. `entrando` is not among them, so `entrar`
// must change the state before it starts the loop.
bool Fila::buscando() const
{
    return estado_ == EstadoFila::procurando || estado_ == EstadoFila::aceitar || estado_ == EstadoFila::aguardandoServidor;
}

bool Fila::servicoDeTreinoIndisponivel(const QString& codigo, std::optional<int> status)
{
    if (status.value_or(0) >= 500)
        return true;
    return codigo == QLatin1String("desktop_fila_atualizando") || codigo == QLatin1String("sem_rede")
        || codigo == QLatin1String("servidor_indisponivel") || codigo == QLatin1String("treino_atualizando");
}

// The common way to stop, with or without an error. It does not clear `pronta_` or `erroStatus_`;
// callers do that where needed.
void Fila::parar(std::optional<QString> codigo, Json corpo)
{
    ++geracao_;
    aceite_.reset();
    voltouTopo_ = false;
    estado_ = EstadoFila::parada;
    erro_ = std::move(codigo);
    erroCorpo_ = corpo.is_object() ? std::move(corpo) : Json::object();
    // Read from the stored body, so it must follow the line above.
    recusa_ = RecusaFila::ler(erroCorpo_);
    notificar();
}

void Fila::tomarPronta(const Json& partida)
{
    if (concluidas_.contains(textoDe(partida, "id"))) {
        // A match this client already finished is never offered again.
        parar(std::nullopt, Json::object());
        return;
    }
    // Ends the polling loop and makes a pending answer to the prompt outdated.
    ++geracao_;
    pronta_ = PartidaPronta::deJson(partida);
    estado_ = EstadoFila::pronta;
    notificar();
}

QCoro::Task<> Fila::falhar(QString codigo, Json corpo, std::optional<Recuo> recuo)
{
    // With a fallback at hand, an unavailable service leads to local training instead of an error;
    // any other failure is shown as usual.
    if (recuo && servicoDeTreinoIndisponivel(codigo, erroStatus_)) {
        parar(std::nullopt, Json::object());
        // Never start training for an account other than the one that asked.
        if (api_.geracao() == recuo->geracaoApi && recuo->continuar)
            co_await recuo->continuar();
        co_return;
    }
    parar(std::move(codigo), std::move(corpo));
}

QCoro::Task<> Fila::entrar(QString novoModo, std::optional<TreinoConfig> treino, std::optional<Json> dificuldade, TreinoLocal continuarEmTreinoLocal)
{
    // A search under way is left alone; a new entry starts only from rest or from a ready match.
    if (estado_ != EstadoFila::parada && estado_ != EstadoFila::pronta)
        co_return;
    const bool treinoOuIa = novoModo == QLatin1String("treino") || novoModo == QLatin1String("ia");
    // Fails here without a request: both modes need an account, and training also needs its setup.
    if ((treinoOuIa && !api_.token()) || (novoModo == QLatin1String("treino") && !treino)) {
        parar(QStringLiteral("treino_exige_conta"), Json::object());
        co_return;
    }
    modo_ = novoModo;
    erro_.reset();
    erroStatus_.reset();
    pronta_.reset();
    aceite_.reset();
    voltouTopo_ = false;
    saindo_ = false;
    estado_ = EstadoFila::entrando;
    esperaDesdeMs_ = agoraMs();
    esperaSServidor_ = 0;
    notificar();

    // Raised first, then kept: coroutines of an earlier entry become outdated and this one is the
    // current one.
    const qint64 g = ++geracao_;
    // Only "ia" can fall back to local training. The API generation is stored with it so that
    // `falhar` can notice a change of session.
    std::optional<Recuo> recuo;
    if (novoModo == QLatin1String("ia") && continuarEmTreinoLocal)
        recuo = Recuo { std::move(continuarEmTreinoLocal), api_.geracao() };

    QPointer<Fila> eu(this);
    const Json corpo = corpoEntrada(novoModo, treino, dificuldade);
    const ms prazo = treino ? ms(5'000) : ms(20'000);
    std::optional<ApiErro> falha;
    try {
        co_await api_.post(QStringLiteral("/fila/entrar"), corpo, prazo);
    } catch (const ApiErro& e) {
        falha = e;
    }
    // The player may have left or entered again during the request; the reply then belongs to an
    // older attempt.
    if (!eu || geracao_ != g)
        co_return;
    if (falha) {
        const Json& partida = json::em(falha->corpo, "partida");
        // The server says a match is already running and sends it along: it is taken as the ready
        // match, not as an error.
        if (falha->codigo == QLatin1String("em_partida") && partida.is_object()) {
            tomarPronta(partida);
            co_return;
        }
        // Already being in the queue is as good as entering it, so polling starts.
        if (falha->codigo != QLatin1String("ja_na_fila")) {
            // Must be set before `falhar`, which reads it to recognise a 5xx reply.
            erroStatus_ = falha->status;
            co_await falhar(falha->codigo, falha->corpo, std::move(recuo));
            co_return;
        }
    }
    estado_ = EstadoFila::procurando;
    notificar();
    // The task is not awaited: QCoro starts it at once and it lives on by itself, so `entrar` ends
    // here while polling continues.
    laco(g, std::move(recuo));
}

// Follows a queue entry without posting one, and has no local fallback. Unlike `entrar`, it starts
// only from rest.
void Fila::acompanhar(QString novoModo)
{
    if (estado_ != EstadoFila::parada)
        return;
    modo_ = std::move(novoModo);
    aceite_.reset();
    voltouTopo_ = false;
    erro_.reset();
    erroStatus_.reset();
    erroCorpo_ = Json::object();
    recusa_ = {};
    pronta_.reset();
    saindo_ = false;
    esperaDesdeMs_ = agoraMs();
    esperaSServidor_ = 0;
    estado_ = EstadoFila::procurando;
    const qint64 g = ++geracao_;
    notificar();
    laco(g, std::nullopt);
}

QCoro::Task<> Fila::laco(qint64 g, std::optional<Recuo> recuo)
{
    QPointer<Fila> eu(this);
    try {
        int falhas = 0;
        std::optional<qint64> ultimoPoll;
        bool seguirJa = false; // the last reply moved the queue on
        bool pulou = false; // the poll under way went without the floor
        while (eu && geracao_ == g && buscando()) {
            if (ultimoPoll && !seguirJa) {
                // The minimum interval runs from the start of the previous poll. After the wait,
                // `continue` tests the loop condition again, as the player may have left.
                const qint64 falta = *ultimoPoll + intervaloMinimo.count() - Relogio::atual().monotonoMs();
                if (falta > 0) {
                    co_await Relogio::atual().esperar(ms(falta));
                    continue;
                }
            }
            pulou = seguirJa;
            seguirJa = false;
            ultimoPoll = Relogio::atual().monotonoMs();
            const EstadoFila antes = estado_;
            // After the player has accepted, or while a server is awaited, the poll asks for no
            // hold and the reply comes at once.
            const bool semEspera = (aceite_ && aceite_->euAceitei) || estado_ == EstadoFila::aguardandoServidor;

            QString caminho = QStringLiteral("/fila/estado?esperar_ms=2500");
            if (semEspera)
                caminho = QStringLiteral("/fila/estado");
            const RespostaApi r = co_await api_.cru(QStringLiteral("GET"), std::move(caminho), std::nullopt, ms(30'000));
            if (!eu || geracao_ != g)
                co_return;

            if (r.status == 200 && json::booleano(r.corpo, "ok") != false) {
                switch (lerEstado(r.corpo)) {
                case Leitura::fim:
                    co_return;
                case Leitura::nenhuma:
                    // No queue entry on the server: expected when leaving, so no error is set;
                    // otherwise it is a cancellation, with the server's reason if there is one.
                    if (saindo_)
                        parar(std::nullopt, r.corpo);
                    else {
                        // Built apart: g++ 12 mishandles temporaries of a conditional inside co_await.
                        QString motivo = QStringLiteral("fila_cancelada");
                        if (r.corpo.contains("motivo") && !r.corpo["motivo"].is_null())
                            motivo = textoDe(r.corpo, "motivo");
                        co_await falhar(std::move(motivo), r.corpo, std::move(recuo));
                    }
                    co_return;
                case Leitura::seguir:
                    break;
                }
                notificar();
                falhas = 0;
                // A held poll whose reply moved the queue on is followed at once; one that
                // changed nothing came back early despite the hold, and polls without a hold
                // come back at once by design: those loops keep the floor, and so does the poll
                // after one that went without it.
                seguirJa = !semEspera && estado_ != antes && !pulou;
                continue;
            }
            // A refused session ends the loop at once, with no retries and no local fallback.
            if (r.status == 401) {
                parar(QStringLiteral("sessao_invalida"), r.corpo);
                co_return;
            }
            // Counts failures in a row, a 200 with `ok` false included. The first five wait 2, 4,
            // 6, 8 and 10 s, 30 s in all; the sixth gives up.
            if (++falhas < falhasAteDesistir) {
                co_await Relogio::atual().esperar(ms(falhas * 2'000));
                continue;
            }
            // This code counts as an unavailable service, so an "ia" search with a fallback moves
            // to local training.
            co_await falhar(QStringLiteral("sem_rede"), Json::object(), std::move(recuo));
            co_return;
        }
    } catch (...) {
        // Nothing escapes into the event loop; a failed local fallback only ends the loop.
    }
}

Fila::Leitura Fila::lerEstado(const Json& r)
{
    const std::string est = json::texto(r, "estado");
    const Json& a = json::em(r, "aceitar");
    if (est == "aceitar" && a.is_object()) {
        estado_ = EstadoFila::aceitar;
        AceiteFila novo;
        novo.id = textoDe(a, "id");
        // The same prompt comes back on successive polls. Only a new id clears the pending answer
        // and its error.
        const bool mesmo = aceite_ && aceite_->id == novo.id;
        if (!mesmo) {
            respondendo_.reset();
            erroAceite_.reset();
        }
        // The server sends the time left, not a date, so the deadline is set on the local clock
        // and the two clocks need not agree.
        novo.limiteMs = agoraMs() + json::truncado(a, "restante_ms", minInt * 1000, maxInt * 1000).value_or(0);
        novo.totalS = inteiroDe(a, "total_s", 10);
        novo.humanos = inteiroDe(a, "humanos", 1);
        // For the same prompt the count never falls: with 3 known locally, a late reply saying 2
        // leaves 3. The player's own acceptance below is kept in the same way.
        novo.aceitos = std::max(mesmo ? aceite_->aceitos : 0, inteiroDe(a, "aceitos", 0));
        novo.euAceitei = mesmo ? (aceite_->euAceitei || json::verdade(a, "eu_aceitei")) : json::verdade(a, "eu_aceitei");
        aceite_ = novo;
        return Leitura::seguir;
    }
    // Any other reply closes the prompt.
    aceite_.reset();
    if (json::verdade(r, "voltou_topo"))
        voltouTopo_ = true;
    if (const auto e = json::truncado(r, "estimada_s", minInt, maxInt))
        estimadaS_ = int(*e);
    const Json& partida = json::em(r, "partida");
    if (est == "pronta" && partida.is_object()) {
        tomarPronta(partida);
        return Leitura::fim;
    }
    if (est == "nenhuma")
        return Leitura::nenhuma;
    // Everything else reads as searching, including "aceitar" without its prompt object.
    estado_ = est == "aguardando_servidor" ? EstadoFila::aguardandoServidor : EstadoFila::procurando;
    // A missing count keeps its previous value.
    encontrados_ = inteiroDe(r, "encontrados", encontrados_);
    precisa_ = inteiroDe(r, "precisa", precisa_);
    if (const auto e = json::truncado(r, "espera_s", minInt, maxInt)) {
        // Both fields change together: `esperaS` adds the local time since this moment to the
        // server's figure.
        esperaSServidor_ = *e;
        esperaDesdeMs_ = agoraMs();
    }
    return Leitura::seguir;
}

QCoro::Task<> Fila::aceitar(bool valor)
{
    // One answer per prompt. After a successful refusal `respondendo_` stays set, so the same
    // prompt cannot be answered again.
    if (estado_ != EstadoFila::aceitar || !aceite_ || aceite_->euAceitei || respondendoAceite())
        co_return;
    QPointer<Fila> eu(this);
    // Read but not raised, because the polling loop must go on. The prompt may therefore change
    // during the request, hence the full check after it.
    const qint64 g = geracao_;
    const QString id = aceite_->id;
    respondendo_ = id;
    erroAceite_.reset();
    notificar();

    std::optional<ApiErro> falha;
    try {
        co_await api_.post(QStringLiteral("/fila/aceitar"), corpoAceitar(valor), ms(4'000));
    } catch (const ApiErro& e) {
        falha = e;
    }
    if (!eu || geracao_ != g || !aceite_ || aceite_->id != id || estado_ != EstadoFila::aceitar)
        co_return;
    if (falha) {
        // The prompt stays open for another try.
        respondendo_.reset();
        erroAceite_ = falha->codigo;
        notificar();
        co_return;
    }
    // Shows the acceptance before the next poll. If a poll has already reported it, it is not
    // counted twice. With 1 of 2 accepted the count becomes 2, and it never exceeds `humanos`.
    if (valor && !aceite_->euAceitei) {
        AceiteFila novo = *aceite_;
        novo.euAceitei = true;
        novo.aceitos = int(std::clamp<qint64>(qint64(novo.aceitos) + 1, 0, std::max(0, novo.humanos)));
        aceite_ = novo;
        notificar();
    }
}

// Changes the local state before the request, so the player is out at once and the loop ends
// whatever the reply is.
QCoro::Task<> Fila::sair(ms prazo)
{
    saindo_ = true;
    ++geracao_;
    aceite_.reset();
    estado_ = EstadoFila::parada;
    erro_.reset();
    erroStatus_.reset();
    notificar();
    try {
        co_await api_.post(QStringLiteral("/fila/sair"), Json::object(), prazo);
    } catch (...) {
        // The local state has already changed; the server drops the entry on its own.
    }
}

// Remembers the match so that `tomarPronta` refuses it if a late reply offers it again.
void Fila::concluir(const QString& id)
{
    if (!concluidas_.contains(id))
        concluidas_.append(id);
    while (concluidas_.size() > maxConcluidas)
        concluidas_.removeFirst();
    descartarLocal();
}

void Fila::descartarLocal()
{
    // Cleared here because `parar` leaves it, and before the call because `parar` notifies the
    // listeners.
    pronta_.reset();
    parar(std::nullopt, Json::object());
}

// Outdates the running coroutines and cuts every listener off from `mudou`, while the object
// itself still exists.
void Fila::dispose()
{
    ++geracao_;
    QObject::disconnect(this, &Notificador::mudou, nullptr, nullptr);
}

void Fila::usarTicketServidor(std::optional<QString> ticket) { api_.definirTicketFila(std::move(ticket)); }

// Unlike `sair`, it leaves the local state alone and lets a failure reach the caller.
QCoro::Task<> Fila::sairDaFilaServidor(QString ticket)
{
    Json corpo = Json::object();
    corpo["ticket"] = ss(ticket);
    auto t = api_.post(QStringLiteral("/fila-servidor/sair"), std::move(corpo));
    co_await std::move(t);
}

#include "moc_fila.cpp"
