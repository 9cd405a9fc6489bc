/*
 * Runs matches from hero pick to result. A match goes through the phases "escolha" (whose second
 * half is the loadout), "carregando", "jogo" and "fim", pushed on by player messages, bots and
 * timers. A socket is tied to a slot by its ticket, and its messages are parsed and handed to the
 * handler of the current phase. During play a repeating timer steps the simulation and sends each
 * connected player their own view; the end freezes the final message, replay and rewards for later
 * queries. Callbacks keep a match's id and look it up again, because old matches get erased.
 */
#include "ferramentas/servico_local/partidas_local.h"

#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/entradas.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/replay.h"
#include "sim/src/retrato.h"
#include "sim/src/simulacao.h"
#include "sim/src/variacao_arena.h"

#include <QPointer>
#include <QSet>
#include <QUrlQuery>
#include <QWebSocket>

#include <openssl/rand.h>

#include <algorithm>
#include <random>

using namespace std::chrono_literals;

namespace {

// Fifteen ticks take 990 ms, so the scoreboard that passo sends on every fifteenth tick goes out
// about once a second.
constexpr auto tick = 66ms; // 15 a second

// Gives 24 random bytes as 48 hex digits, or an empty string if the random source fails.
// porIngresso refuses empty tickets, so a seat with a failed draw cannot be entered.
QString aleatorio()
{
    unsigned char b[24];
    if (RAND_bytes(b, sizeof b) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex());
}

// A mode not listed here, "ranqueada" included, is played on "vale". The result goes to the
// simulation, the clients and the replay.
std::string arenaDoModo(const QString& modo)
{
    if (modo == QLatin1String("gelo"))
        return "gelo";
    if (modo == QLatin1String("ponte"))
        return "ponte";
    if (modo == QLatin1String("caos"))
        return "ponte_caos";
    return "vale";
}

// The returned word selects the rules used in the pick phase: turns for "draft", heroes dealt at
// creation for "aleatoria", and open picking for "livre".
QString escolhaDoModo(const QString& modo)
{
    if (modo == QLatin1String("ranqueada"))
        return QStringLiteral("draft");
    if (modo == QLatin1String("caos") || modo == QLatin1String("alternada"))
        return QStringLiteral("aleatoria");
    return QStringLiteral("livre");
}

// A short text from a client message: its own kind of id, never a path or a command.
std::string idDe(const Json& m, const char* chave)
{
    std::string s = json::texto(m, chave);
    // Text that breaks the rule is dropped whole, not cleaned up: "kai_2" passes, while "Kai"
    // gives an empty string. Callers treat empty as no id given.
    if (s.size() > 40 || !std::all_of(s.begin(), s.end(), [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-'; }))
        return {};
    return s;
}

} // namespace

// Made with new in receber and deleted by the disconnected handler there, or by the destructor.
// Emptying partida cuts the connection off from its match: tratar then ignores whatever still
// arrives on it.
struct PartidasLocal::Conexao {
    std::unique_ptr<QWebSocket> ws;
    QString partida; // empty until the ticket is checked
    int slot = -1;
    QSet<QByteArray> tipos; // kinds of message already logged
};

// Owned by partidas_ from criar until a later criar erases it, so a pointer or reference to it
// must not be kept across event loop turns.
struct PartidasLocal::Partida {
    QString id;
    QString modo;
    std::string arena;
    std::int64_t semente = 0;
    QString fase = QStringLiteral("escolha");
    QString escolha;
    bool loadout = false;
    // Indexed by slot, ten entries once criar has filled it. It is sent to the clients as it
    // stands, so a key added to an entry reaches every player.
    Json roster = Json::array();
    struct Vaga {
        QString conta;
        QString ingresso;
        // Not owned, and null while the player is away. The seat and its ticket stay, which lets
        // the player come back.
        Conexao* conexao = nullptr;
        int carga = 0;
        bool pronto = false;
        // Inputs since the last step; tratarJogo counts up and passo sets it back to zero.
        int entradasNoTick = 0;
    };
    // Keyed by slot. Bots have no entry here, so a loop over this map reaches people only.
    std::map<int, Vaga> humanos;
    // Tells a joining client how much time is left; it does not end the phase, which is the work
    // of prazo.
    std::int64_t faseAteMs = 0; // monotonic
    Temporizador prazo;
    // Paces the bots: repeating in free pick, one shot per turn in a draft.
    Temporizador vez;
    Temporizador relogio;
    // Seeded from semente, so the same match number and the same order of draws give the same
    // heroes.
    std::mt19937_64 sorte;
    // Draft turns: (action, team, vagas).
    struct Turno {
        std::string acao;
        int time = 0;
        std::vector<int> vagas;
    };
    std::vector<Turno> turnos;
    // Index into turnos; once it equals the size, the draft is over.
    std::size_t turno = 0;
    Json bans = Json::array();
    // Null until iniciarJogo. It is kept after the end because resultado still reads the score
    // from it.
    std::unique_ptr<sim::Simulacao> sim;
    // Set when the options changed the arena's rules. The replay then carries no hashes and gets
    // an explicit ending.
    bool arenaCurta = false;
    Json entradas = Json::array();
    Json hashes = Json::array(); // [tick, hash] every few seconds, for the replay's player
    // Null until terminar fills it; is_object() is the test for a finished match throughout.
    Json fim; // the "fim" message once ended
    Json replay;
    std::map<QString, Json> premios;
    // Result requests per account since the end; resultado uses it to hold back the first answer.
    std::map<QString, int> leituras;
    int chats = 0;

    // No range check: slot has to be 0..9 and the roster already filled.
    Json& entrada(int slot) { return roster[std::size_t(slot)]; }
    int timeDe(int slot) const { return slot < 5 ? 0 : 1; }
};

PartidasLocal::PartidasLocal(OpcoesPartidas opcoes, QObject* pai)
    : QObject(pai)
    , opcoes_(opcoes)
{
}

PartidasLocal::~PartidasLocal()
{
    for (auto& [id, p] : partidas_) {
        p->prazo.cancelar();
        p->vez.cancelar();
        p->relogio.cancelar();
    }
    for (Conexao* c : conexoes_) {
        // Must come before the delete. Otherwise closing the socket could run the disconnected
        // handler, which removes c from conexoes_ during this loop and deletes it a second time.
        c->ws->disconnect(this);
        delete c;
    }
}

int PartidasLocal::conexoes() const { return int(conexoes_.size()); }

QString PartidasLocal::fase(const QString& id) const
{
    const Partida* p = porId(id);
    return p ? p->fase : QString();
}

// Gives null for an unknown or empty id, which callers use to drop work for a match already erased
// or a connection with no seat.
PartidasLocal::Partida* PartidasLocal::porId(const QString& id) const
{
    const auto it = partidas_.find(id);
    return it == partidas_.end() ? nullptr : it->second.get();
}

// Writes slot only when a match is found. The empty ticket is refused first, because a failed
// random draw leaves a seat with an empty one.
PartidasLocal::Partida* PartidasLocal::porIngresso(const QString& ingresso, int& slot) const
{
    if (ingresso.isEmpty())
        return nullptr;
    for (const auto& [id, p] : partidas_) {
        for (const auto& [s, v] : p->humanos) {
            if (v.ingresso == ingresso) {
                slot = s;
                return p.get();
            }
        }
    }
    return nullptr;
}

// People take the slots in list order and bots fill the rest: with three people, slots 0 to 2 are
// human and 3 to 9 are bots. A sixth person sits in slot 5, on the other team. The returned id is
// what all later calls use.
QString PartidasLocal::criar(const QString& modo, const QList<HumanoPartida>& humanos)
{
    auto p = std::make_unique<Partida>();
    p->id = QStringLiteral("local-%1").arg(++proxima_);
    p->modo = modo;
    p->arena = arenaDoModo(modo);
    // The match number fixes the seed: "local-3" gets 3 * 7919 = 23757. It drives both the hero
    // draws here and the simulation.
    p->semente = proxima_ * 7919;
    p->sorte.seed(std::uint64_t(p->semente));
    p->escolha = escolhaDoModo(modo);
    for (int slot = 0; slot < 10; ++slot) {
        const int h = slot < 5 ? slot : slot - 5 + 5;
        Json e = { { "slot", slot }, { "time", p->timeDe(slot) } };
        if (h < humanos.size()) {
            const HumanoPartida& hu = humanos[h];
            e["nome"] = ss(hu.nome);
            e["conta"] = ss(hu.conta);
            e["bot"] = false;
            p->humanos[slot] = { hu.conta, aleatorio() };
        } else {
            e["nome"] = "Bot " + std::to_string(slot + 1);
            e["bot"] = true;
        }
        e["liga"] = "brasa";
        p->roster.push_back(std::move(e));
    }
    if (p->escolha == QLatin1String("draft")) {
        using T = Partida::Turno;
        // Slots 0 and 5 each ban once, then picks go 0, then 5 and 6, 1 and 2, 7 and 8, 3 and 4,
        // and last 9, so each slot picks exactly once.
        p->turnos = { T { "ban", 0, { 0 } }, T { "ban", 1, { 5 } }, T { "pick", 0, { 0 } }, T { "pick", 1, { 5, 6 } }, T { "pick", 0, { 1, 2 } },
            T { "pick", 1, { 7, 8 } }, T { "pick", 0, { 3, 4 } }, T { "pick", 1, { 9 } } };
    } else if (p->escolha == QLatin1String("aleatoria")) {
        for (int slot = 0; slot < 10; ++slot) {
            // The roster already holds the heroes dealt to earlier slots, so the ten differ as
            // long as sortear finds a free one.
            p->entrada(slot)["heroi"] = sortear(*p, p->timeDe(slot), true);
            p->entrada(slot)["travado"] = true;
        }
    }
    const QString id = p->id;
    // The object stays where it is when the pointer moves into the map, so this reference remains
    // good. The match has to be in the map before a phase starts, since timers find it by id.
    Partida& ref = *p;
    partidas_[id] = std::move(p);
    ordem_.append(id);
    // Old finished matches go first; running ones are kept whatever their number.
    for (qsizetype i = 0; i < ordem_.size() && qsizetype(partidas_.size()) > maxGuardadas;) {
        // Goes from oldest to newest and advances only past a match that stays, because removing
        // one shifts the next into place i. The new match cannot be dropped: its phase is still
        // "escolha".
        Partida* velha = porId(ordem_[i]);
        if (velha && velha->fase == QLatin1String("fim") && velha->humanos.begin()->second.conexao == nullptr) {
            partidas_.erase(ordem_[i]);
            ordem_.removeAt(i);
        } else {
            ++i;
        }
    }
    if (ref.escolha == QLatin1String("aleatoria")) {
        iniciarLoadout(ref);
    } else if (ref.escolha == QLatin1String("draft")) {
        ref.turno = 0;
        proximoTurno(ref);
    } else {
        // Set by hand because no phase message is sent at creation; ola reads it when the players
        // connect.
        ref.faseAteMs = Relogio::atual().monotonoMs() + opcoes_.escolha.count();
        prazo(ref, opcoes_.escolha, &PartidasLocal::fimDaEscolha);
        // Repeats until iniciarLoadout cancels it, locking at most one bot per beat.
        ref.vez = Relogio::atual().aCada(this, opcoes_.vezBot, [this, id] {
            if (Partida* q = porId(id))
                vezDosBots(*q);
        });
    }
    return id;
}

// Gives a client what it needs to return to a running match, with the same ticket as before, or a
// null value when the account is in none.
Json PartidasLocal::emCurso(const QString& conta) const
{
    for (const auto& [id, p] : partidas_) {
        if (p->fase == QLatin1String("fim"))
            continue;
        for (const auto& [slot, v] : p->humanos) {
            if (v.conta == conta)
                return { { "id", ss(p->id) }, { "ws", ss(origem_ + caminho + p->id) }, { "ingresso", ss(v.ingresso) }, { "modo", ss(p->modo) }, { "arena", p->arena } };
        }
    }
    return nullptr;
}

// Returns the HTTP status to refuse with, or 0 to let the socket through. A wrong path, an unknown
// ticket and a ticket of another match all give 403; an ended match gives 410. receber repeats
// these tests on the open socket, as the match may have ended in between.
int PartidasLocal::checarUpgrade(const QByteArray& alvo, const QByteArray& consulta) const
{
    if (!alvo.startsWith(caminho.toLatin1()))
        return 403;
    const QUrlQuery q(QString::fromLatin1(consulta));
    int slot = -1;
    const Partida* p = porIngresso(q.queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded), slot);
    if (!p || QString::fromLatin1(alvo.mid(caminho.size())) != p->id)
        return 403;
    if (p->fase == QLatin1String("fim"))
        return 410;
    return 0;
}

void PartidasLocal::receber(std::unique_ptr<QWebSocket> ws)
{
    ws->setMaxAllowedIncomingMessageSize(quint64(maxMensagem));
    ws->setMaxAllowedIncomingFrameSize(quint64(maxMensagem));
    ws->setOutgoingFrameSize(64 * 1024);
    auto* c = new Conexao;
    c->ws = std::move(ws);
    conexoes_.append(c);
    QWebSocket* w = c->ws.get();
    connect(w, &QWebSocket::disconnected, this, [this, c] {
        // A refused or replaced connection has an empty partida, finds no match here and leaves
        // the seats as they are.
        if (Partida* p = porId(c->partida)) {
            auto it = p->humanos.find(c->slot);
            if (it != p->humanos.end() && it->second.conexao == c)
                it->second.conexao = nullptr;
        }
        conexoes_.removeOne(c);
        // This runs inside the socket's own signal, so destroying the socket now would pull it
        // from under its caller. It is taken out of the unique_ptr and left to the event loop.
        c->ws.release()->deleteLater();
        delete c;
    });
    connect(w, &QWebSocket::textMessageReceived, this, [this, c](const QString& t) { tratar(c, t); });
    // Only text frames carry messages.
    connect(w, &QWebSocket::binaryMessageReceived, this, [c](const QByteArray&) { c->ws->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });

    const QUrlQuery q(w->requestUrl());
    int slot = -1;
    Partida* p = porIngresso(q.queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded), slot);
    if (!p || w->requestUrl().path() != caminho + p->id) {
        // The codes from 4000 up are free for applications: 4003 marks a refused ticket, and 4001
        // below a connection replaced by a newer one.
        w->close(QWebSocketProtocol::CloseCode(4003));
        return;
    }
    if (p->fase == QLatin1String("fim")) {
        w->sendTextMessage(QStringLiteral(R"({"t":"erro","codigo":"partida_encerrada"})"));
        w->close();
        return;
    }
    auto& vaga = p->humanos[slot];
    // The same player from somewhere else: the newest connection plays.
    if (Conexao* velha = vaga.conexao) {
        // Cleared before closing, so that late messages from the old socket are ignored and its
        // disconnect does not empty the seat the new one is taking.
        velha->partida.clear();
        velha->ws->close(QWebSocketProtocol::CloseCode(4001));
    }
    c->partida = p->id;
    c->slot = slot;
    vaga.conexao = c;
    registrar(*p, "conectou slot " + QByteArray::number(slot) + " na fase " + p->fase.toLatin1());
    // Must follow the assignment of vaga.conexao: enviar finds the socket through the seat and
    // would otherwise send nothing.
    ola(*p, slot);
}

void PartidasLocal::tratar(Conexao* c, const QString& texto)
{
    const std::optional<Json> m = lerMensagem(texto.toUtf8());
    // Deep or broken frames cost this connection only.
    if (!m) {
        c->ws->close(QWebSocketProtocol::CloseCodeWrongDatatype);
        return;
    }
    Partida* p = porId(c->partida);
    if (!p)
        return;
    // Cut to 24 characters because the client chooses this text and it goes into the log.
    const QByteArray tipo = QByteArray::fromStdString(json::texto(*m, "t").substr(0, 24));
    // Logs a kind of message once per connection, and stops at 40 kinds so that invented names
    // cannot grow the set without end.
    if (!c->tipos.contains(tipo) && c->tipos.size() < 40) {
        c->tipos.insert(tipo);
        registrar(*p, "recebeu " + tipo + " do slot " + QByteArray::number(c->slot));
    }
    aplicar(*p, c->slot, *m);
}

std::optional<Json> PartidasLocal::lerMensagem(const QByteArray& bytes)
{
    // Size is tested before parsing, so an oversized text costs no parsing work. Valid JSON that
    // is not an object is refused below, since the handlers look up keys.
    if (bytes.size() > maxMensagem)
        return std::nullopt;
    std::optional<Json> m = json::lerExterno(bytes, profundidadeMax);
    if (!m || !m->is_object())
        return std::nullopt;
    return m;
}

// Plays a message for a slot without a socket, under the same parsing rules. False means a bad
// message, an unknown match or a bot's slot; true means it was handed on, not that it changed
// something.
bool PartidasLocal::mensagem(const QString& id, int slot, const QByteArray& bytes)
{
    const std::optional<Json> m = lerMensagem(bytes);
    Partida* p = porId(id);
    if (!m || !p || !p->humanos.count(slot))
        return false;
    aplicar(*p, slot, *m);
    return true;
}

// Ping and chat are answered in every phase. The rest depends on the phase, and a message that
// does not belong to the current one is silently ignored.
void PartidasLocal::aplicar(Partida& p, int slot, const Json& m)
{
    const std::string t = json::texto(m, "t");
    if (t == "ping") {
        enviar(p, slot, { { "t", "pong" }, { "c", json::truncado(m, "c", 0, 1'000'000'000).value_or(0) } });
        return;
    }
    if (t == "chat") {
        const std::string canal = json::texto(m, "canal") == "todos" ? "todos" : "time";
        QString txt = json::qtexto(m, "txt").trimmed().left(120);
        const std::string frase = idDe(m, "frase");
        if (txt.isEmpty() && frase.empty())
            return;
        const int time = p.timeDe(slot);
        Json msg = { { "t", "chat" }, { "id", std::to_string(++p.chats) }, { "slot", slot }, { "time", time }, { "nome", json::texto(p.entrada(slot), "nome") }, { "canal", canal } };
        // A preset phrase wins over free text when a message has both.
        if (!frase.empty())
            msg["frase"] = frase;
        else
            msg["txt"] = ss(txt);
        // The sender is in this loop too and sees their own line come back.
        for (const auto& [s, v] : p.humanos) {
            if (canal == "todos" || p.timeDe(s) == time)
                enviar(p, s, msg);
        }
        return;
    }
    if (p.fase == QLatin1String("escolha"))
        tratarEscolha(p, slot, m);
    else if (p.fase == QLatin1String("carregando") && t == "carga") {
        p.humanos[slot].carga = int(json::truncado(m, "p", 0, 100).value_or(0));
        Json progresso = Json::object();
        bool todos100 = true;
        for (int s = 0; s < 10; ++s) {
            auto it = p.humanos.find(s);
            // Bots count as loaded, so people alone hold the match up. With one person at 40, the
            // message shows 40 for that slot and 100 for the bots. Someone who does not finish is
            // overtaken by the loading deadline.
            const int v = it == p.humanos.end() ? 100 : it->second.carga;
            todos100 = todos100 && v >= 100;
            progresso[std::to_string(s)] = v;
        }
        todos(p, { { "t", "carga" }, { "progresso", progresso } });
        if (todos100)
            iniciarJogo(p);
    } else if (p.fase == QLatin1String("jogo"))
        tratarJogo(p, slot, m);
}

void PartidasLocal::tratarEscolha(Partida& p, int slot, const Json& m)
{
    const std::string t = json::texto(m, "t");
    Json& e = p.entrada(slot);
    const std::string heroi = idDe(m, "heroi");
    bool mudou = false;
    // Random pick lands here from the start, since its heroes are dealt in criar and it goes
    // straight to the loadout.
    if (p.loadout || p.escolha == QLatin1String("aleatoria")) {
        if (t == "spell" || t == "ress") {
            const std::string id = idDe(m, "id");
            if (id.empty())
                return;
            // The message type is also the roster key, "spell" or "ress", and iniciarJogo reads
            // the choice back under that name.
            e[t] = id;
            // Written anew with every resonance, so a talent chosen for an earlier one does not
            // linger; without a valid talent it becomes empty.
            if (t == "ress")
                e["talento"] = idDe(m, "talento");
            mudou = true;
        } else if (t == "quarta") {
            const std::string k = idDe(m, "k");
            if (k == "s3" || k == "spell")
                e["quarta"] = k, mudou = true;
        } else if (t == "pronto_loadout") {
            e["pronto"] = true;
            p.humanos[slot].pronto = true;
            mudou = true;
        } else if (t == "rerrolar" && p.escolha == QLatin1String("aleatoria")) {
            if (json::inteiroOu(e, "trocas_restantes", 1) > 0) {
                // The player's present hero is still in the roster and counts as used, so while
                // free heroes remain the new one differs. The single reroll is then spent.
                e["heroi"] = sortear(p, p.timeDe(slot), true);
                e["trocas_restantes"] = 0;
                mudou = true;
            }
        } else if (t == "trocar_aliado" && p.escolha == QLatin1String("aleatoria")) {
            const auto outro = json::truncado(m, "slot", 0, 9);
            // Bots always take the offer; another human is not asked here.
            if (outro && *outro != slot && p.timeDe(int(*outro)) == p.timeDe(slot) && json::verdade(p.entrada(int(*outro)), "bot")) {
                std::swap(e["heroi"], p.entrada(int(*outro))["heroi"]);
                mudou = true;
            }
        }
        if (mudou)
            todos(p, { { "t", "sala" }, { "roster", p.roster } });
        // Tested after each loadout message. People who are disconnected count too, so a player
        // who left before getting ready makes the others wait for the deadline.
        const bool prontos = std::all_of(p.humanos.begin(), p.humanos.end(), [](const auto& v) { return v.second.pronto; });
        if (prontos)
            iniciarCarga(p);
        return;
    }
    if (p.escolha == QLatin1String("draft")) {
        if (p.turno >= p.turnos.size())
            return;
        const Partida::Turno& vez = p.turnos[p.turno];
        const bool minha = std::find(vez.vagas.begin(), vez.vagas.end(), slot) != vez.vagas.end();
        // Accepted out of turn from a slot that has no hero yet. The suggestion is what the turn
        // timer tries first if the player lets the time run out.
        if (t == "sugerir" && !e.contains("heroi") && sim::heroiExiste(heroi)) {
            e["sugestao"] = heroi;
            todos(p, { { "t", "sala" }, { "roster", p.roster } });
        } else if (t == "ban" && minha && vez.acao == "ban" && sim::heroiExiste(heroi)) {
            // Banning a hero already banned uses up the turn without adding a second entry.
            if (std::find(p.bans.begin(), p.bans.end(), Json(heroi)) == p.bans.end())
                p.bans.push_back(heroi);
            ++p.turno;
            proximoTurno(p);
        } else if (t == "travar" && minha && vez.acao == "pick" && escolher(p, slot, heroi, true)) {
            // A turn shared by two slots ends when both are locked: with slots 1 and 2, the first
            // lock just updates the room and the second moves the draft on.
            const bool feito = std::all_of(vez.vagas.begin(), vez.vagas.end(), [&](int s) { return json::verdade(p.entrada(s), "travado"); });
            if (feito) {
                ++p.turno;
                proximoTurno(p);
            } else {
                todos(p, { { "t", "sala" }, { "roster", p.roster } });
            }
        }
        return;
    }
    // Free pick.
    if ((t == "escolher" || t == "travar") && !json::verdade(e, "travado") && escolher(p, slot, heroi, t == "travar")) {
        todos(p, { { "t", "sala" }, { "roster", p.roster } });
        // Besides moving one bot, this call notices when the last pick is locked and starts the
        // loadout.
        vezDosBots(p);
    }
}

// Refuses an unknown, banned or taken hero and then leaves the roster untouched, so callers can
// try a hero and fall back on another.
bool PartidasLocal::escolher(Partida& p, int slot, const std::string& heroi, bool travar)
{
    if (!sim::heroiExiste(heroi) || std::find(p.bans.begin(), p.bans.end(), Json(heroi)) != p.bans.end())
        return false;
    const int time = p.timeDe(slot);
    for (int s = 0; s < 10; ++s) {
        if (s == slot)
            continue;
        const Json& o = p.entrada(s);
        // In a draft a hero belongs to one slot of the whole match, locked or not. In free pick
        // just a teammate's lock blocks it, so both teams may field the same hero and two
        // teammates may look at it before one locks.
        const bool tomado = p.escolha == QLatin1String("draft") ? json::texto(o, "heroi") == heroi
                                                               : (p.timeDe(s) == time && json::texto(o, "heroi") == heroi && json::verdade(o, "travado"));
        if (tomado)
            return false;
    }
    p.entrada(slot)["heroi"] = heroi;
    if (travar)
        p.entrada(slot)["travado"] = true;
    return true;
}

std::string PartidasLocal::sortear(Partida& p, int time, bool distintoDeTodos)
{
    std::vector<std::string> livres;
    for (const sim::HeroiDef& h : sim::herois()) {
        bool usado = std::find(p.bans.begin(), p.bans.end(), Json(h.id)) != p.bans.end();
        for (int s = 0; s < 10 && !usado; ++s) {
            const Json& o = p.entrada(s);
            // With distintoDeTodos the team is not looked at and a hero held by either side is
            // out. Unlocked heroes count as well.
            usado = (distintoDeTodos || p.timeDe(s) == time) && json::texto(o, "heroi") == h.id;
        }
        if (!usado)
            livres.push_back(h.id);
    }
    // With no hero left, the first of the list is returned, so a caller gets a valid id but
    // perhaps a duplicate.
    if (livres.empty())
        return sim::herois().front().id;
    return livres[std::size_t(p.sorte() % livres.size())];
}

void PartidasLocal::vezDosBots(Partida& p)
{
    // Both the repeating timer and a player's pick come here, so a beat outside open picking has
    // to do nothing.
    if (p.fase != QLatin1String("escolha") || p.loadout || p.escolha != QLatin1String("livre"))
        return;
    // One bot at a time, in slot order, so that the picks arrive one after another.
    for (int s = 0; s < 10; ++s) {
        Json& e = p.entrada(s);
        if (json::verdade(e, "bot") && !json::verdade(e, "travado")) {
            // Bots of team 0 avoid just their own team's heroes, while those of team 1 avoid
            // everybody's.
            escolher(p, s, sortear(p, p.timeDe(s), p.timeDe(s) == 1), true);
            todos(p, { { "t", "sala" }, { "roster", p.roster } });
            break;
        }
    }
    const bool travados = std::all_of(p.roster.begin(), p.roster.end(), [](const Json& e) { return json::verdade(e, "travado"); });
    if (travados)
        iniciarLoadout(p);
}

// Expects turno to be advanced already: it announces that turn and arms its timers, or opens the
// loadout when no turn is left.
void PartidasLocal::proximoTurno(Partida& p)
{
    if (p.turno >= p.turnos.size()) {
        p.vez.cancelar();
        iniciarLoadout(p);
        return;
    }
    const Partida::Turno vez = p.turnos[p.turno];
    Json vagas = Json::array();
    for (int s : vez.vagas)
        vagas.push_back(s);
    todos(p, { { "t", "sala" }, { "roster", p.roster }, { "bans", p.bans }, { "draft", { { "acao", vez.acao }, { "time", vez.time }, { "slots", vagas }, { "total", 2 } } }, { "ate_ms", opcoes_.escolha.count() } });
    p.faseAteMs = Relogio::atual().monotonoMs() + opcoes_.escolha.count();
    // Bots on turn act after a moment; a human who lets the time run out gets a random hero.
    const QString id = p.id;
    // Remembers which turn the timers belong to. If a player finishes it first, turno has moved on
    // and a late timer returns without acting.
    const std::size_t n = p.turno;
    // Runs twice at most per turn: after a short wait for the bots, and at the deadline for
    // everyone. With slot 5 a bot and slot 6 a person, the first run locks 5 and leaves the turn
    // open; the second locks 6 if needed.
    auto agir = [this, id, n](bool tambemHumanos) {
        Partida* q = porId(id);
        if (!q || q->turno != n || q->fase != QLatin1String("escolha"))
            return;
        const Partida::Turno& v = q->turnos[n];
        bool pendente = false;
        for (int s : v.vagas) {
            const bool bot = json::verdade(q->entrada(s), "bot");
            if (!bot && !tambemHumanos) {
                pendente = pendente || !json::verdade(q->entrada(s), "travado");
                continue;
            }
            if (v.acao == "ban") {
                if (bot || tambemHumanos)
                    q->bans.push_back(sortear(*q, 1 - v.time, true));
            } else if (!json::verdade(q->entrada(s), "travado")) {
                // The player's suggestion comes first; a random hero follows if there is none or
                // if it was banned or taken meanwhile.
                const std::string sugerido = json::texto(q->entrada(s), "sugestao");
                if (sugerido.empty() || !escolher(*q, s, sugerido, true))
                    escolher(*q, s, sortear(*q, v.time, true), true);
            }
        }
        // At the deadline nobody is left pending, so the draft moves on even when no player
        // answers.
        if (!pendente) {
            ++q->turno;
            proximoTurno(*q);
        } else {
            todos(*q, { { "t", "sala" }, { "roster", q->roster } });
        }
    };
    const bool soBots = std::all_of(vez.vagas.begin(), vez.vagas.end(), [&](int s) { return json::verdade(p.entrada(s), "bot"); });
    p.vez = Relogio::atual().depois(this, opcoes_.vezBot, [agir, soBots] { agir(false); (void)soBots; });
    p.prazo = Relogio::atual().depois(this, opcoes_.escolha, [agir] { agir(true); });
}

void PartidasLocal::fimDaEscolha(Partida& p)
{
    // Whoever has not locked gets the hero on show, or a random one.
    for (int s = 0; s < 10; ++s) {
        Json& e = p.entrada(s);
        if (json::verdade(e, "travado"))
            continue;
        const std::string atual = json::texto(e, "heroi");
        // A hero on show may have been locked by a teammate in the meantime. escolher then refuses
        // it and the slot gets a draw.
        if (atual.empty() || !escolher(p, s, atual, true))
            escolher(p, s, sortear(p, p.timeDe(s), true), true);
    }
    todos(p, { { "t", "sala" }, { "roster", p.roster } });
    iniciarLoadout(p);
}

// The phase stays "escolha"; the loadout flag alone switches tratarEscolha to the loadout rules
// and stops the bots' picking.
void PartidasLocal::iniciarLoadout(Partida& p)
{
    p.vez.cancelar();
    p.loadout = true;
    for (int s = 0; s < 10; ++s) {
        if (json::verdade(p.entrada(s), "bot"))
            p.entrada(s)["pronto"] = true;
        else if (p.escolha == QLatin1String("aleatoria"))
            p.entrada(s)["trocas_restantes"] = 1;
    }
    Json sl = { { "t", "sala" }, { "roster", p.roster } };
    // Earlier room messages of a draft carried its turn, so an explicit null takes it away.
    if (p.escolha == QLatin1String("draft"))
        sl["draft"] = nullptr;
    todos(p, sl);
    faseMsg(p, opcoes_.loadout);
    // Replaces the deadline of the pick, which would otherwise still be running.
    prazo(p, opcoes_.loadout, &PartidasLocal::iniciarCarga);
}

void PartidasLocal::iniciarCarga(Partida& p)
{
    // The loadout deadline and the last player to get ready both lead here; whichever comes second
    // finds another phase and does nothing.
    if (p.fase != QLatin1String("escolha"))
        return;
    p.vez.cancelar();
    p.fase = QStringLiteral("carregando");
    faseMsg(p, opcoes_.carga);
    prazo(p, opcoes_.carga, &PartidasLocal::iniciarJogo);
    emit mudou(p.id);
}

void PartidasLocal::iniciarJogo(Partida& p)
{
    // Reached from the loading deadline or from the last full progress report, and the phase test
    // lets just the first one build the simulation.
    if (p.fase != QLatin1String("carregando"))
        return;
    p.prazo.cancelar();
    sim::ConfigPartida cfg;
    sim::ArenaPtr arena = sim::arenaDaPartida(p.arena, false, false, false, p.semente);
    if (opcoes_.duracaoS > 0 || opcoes_.rendicaoS >= 0 || opcoes_.ouroInicial >= 0) {
        // Edits a copy, as the arena comes through a shared pointer. A duration of 0 leaves the
        // arena's limit in place, while a surrender time or gold of 0 is a real value.
        auto curta = std::make_shared<sim::ArenaDef>(*arena);
        if (opcoes_.duracaoS > 0)
            curta->tempoLimite = opcoes_.duracaoS;
        if (opcoes_.rendicaoS >= 0)
            curta->tempoRendicao = opcoes_.rendicaoS;
        if (opcoes_.ouroInicial >= 0)
            curta->ouroInicial = opcoes_.ouroInicial;
        arena = std::move(curta);
        p.arenaCurta = true;
    }
    cfg.arena = arena;
    cfg.modo = ss(p.modo);
    cfg.seed = p.semente;
    Json jogadores = Json::array();
    for (int s = 0; s < 10; ++s) {
        const Json& e = p.entrada(s);
        sim::JogadorCfg j;
        j.slot = s;
        j.time = p.timeDe(s);
        j.nome = json::texto(e, "nome");
        j.heroi = json::texto(e, "heroi");
        // A slot left without a known hero still gets one, and the replay below records the hero
        // actually used.
        if (!sim::heroiExiste(j.heroi))
            j.heroi = sim::herois().front().id;
        j.bot = json::verdade(e, "bot");
        j.centelha = json::texto(e, "spell");
        j.ress = json::texto(e, "ress");
        j.talento = json::texto(e, "talento");
        if (json::texto(e, "quarta") == "s3" || json::texto(e, "quarta") == "spell")
            j.quarta = json::texto(e, "quarta");
        jogadores.push_back({ { "slot", s }, { "time", j.time }, { "heroi", j.heroi }, { "bot", j.bot }, { "centelha", j.centelha }, { "ress", j.ress }, { "talento", j.talento }, { "skin", 0 } });
        if (j.quarta)
            jogadores.back()["quarta"] = *j.quarta; // the replay builds the same hero
        cfg.jogadores.push_back(std::move(j));
    }
    // Filled before cfg is moved into the simulation, since it reads from it. The tick count,
    // inputs and hashes come in terminar.
    p.replay = { { "formato", 1 }, { "versao_sim", "2.0.5" }, { "total_ticks", 0 }, { "jogadores", std::move(jogadores) }, { "seed", p.semente }, { "arena", p.arena }, { "modo", ss(p.modo) }, { "evolucao", cfg.evolucao }, { "balanceamento", cfg.balanceamento.paraJson() } };
    p.sim = std::make_unique<sim::Simulacao>(std::move(cfg));
    // Set after the simulation exists, because tratarJogo uses p.sim without testing it.
    p.fase = QStringLiteral("jogo");
    faseMsg(p, 0ms);
    const QString id = p.id;
    p.relogio = Relogio::atual().aCada(this, tick, [this, id] {
        if (Partida* q = porId(id))
            passo(*q);
    });
    emit mudou(p.id);
}

void PartidasLocal::tratarJogo(Partida& p, int slot, const Json& m)
{
    const std::string t = json::texto(m, "t");
    if (t == "emote") {
        // Emotes are passed on to the players and do not enter the simulation or the replay.
        const std::string id = idDe(m, "id");
        if (!id.empty())
            todos(p, { { "t", "emote" }, { "slot", slot }, { "id", id } });
        return;
    }
    // Only the players' inputs the match applies reach it and the replay; one with a malformed
    // field is not recorded either.
    const sim::EntradaLida lida = sim::decodificarEntrada(m);
    if (!lida.entrada || sim::defEntrada(lida.entrada->tipo).alcance != sim::AlcanceEntrada::partida || p.sim->terminou())
        return;
    // A flood beyond what a player's hands can send is dropped: the replay keeps every input.
    if (++p.humanos[slot].entradasNoTick > maxEntradasPorTick)
        return;
    // Recorded at the tick it reaches the match: a move acts at once, the rest on the next step.
    p.entradas.push_back(Json::array({ p.sim->estado().tick, slot, m }));
    p.sim->entrada(slot, m);
}

void PartidasLocal::passo(Partida& p)
{
    // Once the final message exists, a late beat must not step the match or end it a second time.
    if (!p.sim || p.fim.is_object())
        return;
    p.sim->passo();
    for (auto& [slot, v] : p.humanos)
        v.entradasNoTick = 0;
    const auto& e = p.sim->estado();
    // A shortened arena is not what the replay rebuilds from its id: nothing to check it against.
    if (!p.arenaCurta && e.tick % sim::intervaloHashes == 0)
        p.hashes.push_back(Json::array({ e.tick, sim::textoHash(p.sim->hashJogo()) }));
    for (const auto& [slot, v] : p.humanos) {
        if (!v.conexao)
            continue;
        // Built separately for each slot and skipped for absent players, who receive a current
        // view again after reconnecting.
        Json s = sim::retratoPara(p.sim->partida(), slot);
        if (!s.is_null())
            enviar(p, slot, s);
        Json eventos = Json::array();
        for (const Json& ev : e.eventos) {
            // Signals reach their own team only.
            if (ev.is_array() && !ev.empty() && ev[0] == "sinal" && ev.size() > 1 && ev[1] != p.timeDe(slot))
                continue;
            eventos.push_back(ev);
        }
        if (!eventos.empty())
            enviar(p, slot, { { "t", "ev" }, { "l", std::move(eventos) } });
    }
    if (e.tick % 15 == 0) {
        const Json placar = sim::placar(p.sim->partida());
        for (const auto& [slot, v] : p.humanos)
            enviar(p, slot, placar);
    }
    // Comes last, so the players receive the final view and events before the end message.
    if (e.vencedor)
        terminar(p);
}

// Called once per match. The clock stops first, then the result, replay and rewards are stored
// before the clients hear of the end.
void PartidasLocal::terminar(Partida& p)
{
    p.relogio.cancelar();
    Json r = sim::resultado(p.sim->partida());
    for (Json& j : r["jogadores"]) {
        // Only people have an account to add; a row without a slot reads as -1 and matches nobody.
        const auto it = p.humanos.find(int(json::inteiroOu(j, "slot", -1)));
        if (it != p.humanos.end())
            j["conta"] = ss(it->second.conta);
    }
    Json fim = { { "t", "fim" } };
    for (auto it = r.begin(); it != r.end(); ++it)
        fim[it.key()] = it.value();
    p.fim = fim;
    const int tickFim = p.sim->estado().tick;
    if (p.arenaCurta) // replays build the arena from its id: end them where this one ended
        p.entradas.push_back(Json::array({ tickFim, -2, { { "t", "fim_abandono" } } }));
    // At least 1, even for a match that ended at tick 0.
    p.replay["total_ticks"] = std::max(1, tickFim);
    p.replay["entradas"] = p.entradas;
    if (!p.arenaCurta)
        p.replay["hashes"] = p.hashes;
    const int vencedor = int(json::inteiroOu(r, "vencedor", 0));
    for (const auto& [slot, v] : p.humanos) {
        const bool vitoria = p.timeDe(slot) == vencedor;
        // Rewards are granted here once and stored, so asking for the result again does not pay
        // again. Without a callback the reward is an empty object.
        p.premios[v.conta] = recompensar_ ? recompensar_(v.conta, vitoria, qs(json::texto(p.entrada(slot), "heroi"))) : Json::object();
    }
    todos(p, fim);
    p.fase = QStringLiteral("fim");
    faseMsg(p, 0ms);
    emit mudou(p.id);
}

// Does nothing for a bot or an absent player, so callers need not test the seat first.
void PartidasLocal::enviar(Partida& p, int slot, const Json& m)
{
    const auto it = p.humanos.find(slot);
    if (it == p.humanos.end() || !it->second.conexao)
        return;
    it->second.conexao->ws->sendTextMessage(QString::fromStdString(m.dump()));
}

void PartidasLocal::todos(Partida& p, const Json& m)
{
    // Serialised once for all receivers, unlike enviar, which does it per call.
    const QString texto = QString::fromStdString(m.dump());
    for (const auto& [slot, v] : p.humanos) {
        if (v.conexao)
            v.conexao->ws->sendTextMessage(texto);
    }
}

// The full room for someone joining. The "sala" messages sent along the way repeat just the parts
// that change.
Json PartidasLocal::sala(const Partida& p) const
{
    Json permitidos = Json::array();
    for (const sim::HeroiDef& h : sim::herois())
        permitidos.push_back(h.id);
    Json ress = Json::array();
    for (const sim::RessonanciaDef& r : sim::ressonancias())
        ress.push_back(r.id);
    Json s = { { "roster", p.roster }, { "escolha", ss(p.escolha) }, { "bans", p.bans }, { "herois_permitidos", std::move(permitidos) }, { "ressonancias", std::move(ress) },
        { "arena", p.arena }, { "semente", p.semente }, { "modo", ss(p.modo) }, { "chat_livre", true } };
    if (p.escolha == QLatin1String("draft") && p.turno < p.turnos.size() && !p.loadout) {
        const Partida::Turno& v = p.turnos[p.turno];
        s["draft"] = { { "acao", v.acao }, { "time", v.time }, { "slots", v.vagas }, { "total", 2 } };
    }
    return s;
}

void PartidasLocal::ola(Partida& p, int slot)
{
    Json m = { { "t", "ola" }, { "slot", slot }, { "fase", ss(p.fase) }, { "time", p.timeDe(slot) } };
    const Json s = sala(p);
    for (auto it = s.begin(); it != s.end(); ++it)
        m[it.key()] = it.value();
    // Time left, not the full length: joining 5 s into a 20 s phase gives 15000. It stops at 0
    // when the deadline has passed or the phase has none.
    m["ate_ms"] = std::max<std::int64_t>(0, p.faseAteMs - Relogio::atual().monotonoMs());
    enviar(p, slot, m);
    if (p.fase == QLatin1String("fim"))
        enviar(p, slot, p.fim);
}

// Call it after changing p.fase, which it reads. It announces the deadline but arms no timer, so
// phases that end by time also call prazo.
void PartidasLocal::faseMsg(Partida& p, std::chrono::milliseconds ate)
{
    registrar(p, "fase " + p.fase.toLatin1() + (p.loadout && p.fase == QLatin1String("escolha") ? " (loadout)" : ""));
    p.faseAteMs = Relogio::atual().monotonoMs() + ate.count();
    todos(p, { { "t", "fase" }, { "fase", ss(p.fase) }, { "ate_ms", ate.count() } });
}

void PartidasLocal::prazo(Partida& p, std::chrono::milliseconds ate, void (PartidasLocal::*f)(Partida&))
{
    // A match has one deadline at a time, so starting a new phase drops the old one. The timer
    // keeps the id and does nothing if the match is gone when it fires.
    p.prazo.cancelar();
    const QString id = p.id;
    p.prazo = Relogio::atual().depois(this, ate, [this, id, f] {
        if (Partida* q = porId(id))
            (this->*f)(*q);
    });
}

std::optional<Json> PartidasLocal::resultado(const QString& id, const QString& conta)
{
    Partida* p = porId(id);
    if (!p)
        return std::nullopt;
    // An account that did not play gets the same answer as an unknown match.
    int eu = -1;
    for (const auto& [slot, v] : p->humanos)
        if (v.conta == conta)
            eu = slot;
    if (eu < 0)
        return std::nullopt;
    // The first answer after the end is still being computed, as a real server's would be.
    if (!p->fim.is_object() || p->leituras[conta]++ == 0)
        return Json { { "estado", "pendente" } };
    const int vencedor = int(json::inteiroOu(p->fim, "vencedor", 0));
    Json times = Json::array({ Json::array(), Json::array() });
    for (const Json& j : p->fim["jogadores"]) {
        const int slot = int(json::inteiroOu(j, "slot", 0));
        const bool humano = !json::verdade(j, "bot");
        const double nota = json::numeroOu(j, "nota", 0);
        // The bounds are tested from the top and include their own value: 9 and 11.9 both give
        // "A", 12 gives "S", and 2.9 gives "D".
        const char* letra = nota >= 12 ? "S" : nota >= 9 ? "A" : nota >= 6 ? "B" : nota >= 3 ? "C" : "D";
        times[std::size_t(p->timeDe(slot))].push_back({ { "slot", slot }, { "humano", humano }, { "id", humano ? json::em(j, "conta") : Json("") }, { "nome", json::texto(j, "nome") },
            { "heroi", json::texto(j, "heroi") }, { "nivel", json::em(j, "nivel") }, { "k", json::em(j, "k") }, { "d", json::em(j, "d") }, { "a", json::em(j, "a") },
            { "ouro", json::em(j, "ouro") }, { "dano_herois", json::em(j, "dano_herois") }, { "itens", json::em(j, "itens") }, { "nota_letra", letra },
            { "mvp", json::verdade(j, "mvp") }, { "bot", !humano }, { "abandonou", json::verdade(j, "abandonou") } });
    }
    const Json& meu = p->entrada(eu);
    Json r = { { "vitoria", p->timeDe(eu) == vencedor }, { "abandonou", false }, { "eu_slot", eu }, { "eu_time", p->timeDe(eu) }, { "vencedor", vencedor },
        { "times", std::move(times) }, { "placar", sim::placar(p->sim->partida())["k"] }, { "duracao_s", json::em(p->fim, "duracao_s") }, { "modo", ss(p->modo) },
        { "arena", p->arena }, { "replay", true }, { "eu", { { "heroi", json::texto(meu, "heroi") }, { "skin", json::texto(meu, "skin") } } } };
    // The reward's keys are laid over the result last, so one with the same name would replace the
    // field above.
    const Json& premio = p->premios[conta];
    for (auto it = premio.begin(); it != premio.end(); ++it)
        r[it.key()] = it.value();
    return Json { { "estado", "pronto" }, { "resultado", std::move(r) } };
}

std::optional<Json> PartidasLocal::replay(const QString& id) const
{
    const Partida* p = porId(id);
    if (!p || !p->fim.is_object())
        return std::nullopt;
    // Names travel beside the replay because its player list holds none.
    Json nomes = Json::array();
    for (const Json& e : p->roster)
        nomes.push_back({ { "slot", json::em(e, "slot") }, { "nome", json::em(e, "nome") } });
    return Json { { "replay", p->replay }, { "nomes", std::move(nomes) } };
}

// Unlike resultado, it needs no first read and also answers an account that did not play; eu_slot
// is then left out and every row has "eu" false.
std::optional<Json> PartidasLocal::detalhe(const QString& id, const QString& conta) const
{
    const Partida* p = porId(id);
    if (!p || !p->fim.is_object())
        return std::nullopt;
    Json partida = { { "vencedor", json::em(p->fim, "vencedor") }, { "modo", ss(p->modo) }, { "arena", p->arena }, { "duracao_s", json::em(p->fim, "duracao_s") } };
    Json jogadores = Json::array();
    for (const Json& j : p->fim["jogadores"]) {
        const int slot = int(json::inteiroOu(j, "slot", 0));
        const auto it = p->humanos.find(slot);
        const bool eu = it != p->humanos.end() && it->second.conta == conta;
        if (eu)
            partida["eu_slot"] = slot;
        jogadores.push_back({ { "slot", slot }, { "time", p->timeDe(slot) }, { "nome", json::em(j, "nome") }, { "heroi", json::em(j, "heroi") }, { "bot", json::verdade(j, "bot") },
            { "eu", eu }, { "mvp", json::verdade(j, "mvp") }, { "k", json::em(j, "k") }, { "d", json::em(j, "d") }, { "a", json::em(j, "a") }, { "ouro", json::em(j, "ouro") },
            { "itens", json::em(j, "itens") }, { "dano_herois", json::em(j, "dano_herois") }, { "honras", 0 } });
    }
    return Json { { "partida", std::move(partida) }, { "jogadores", std::move(jogadores) }, { "honra", Json::object() } };
}

void PartidasLocal::registrar(const Partida& p, const QByteArray& o_que)
{
    // Logging is optional: with no callback set, the line is dropped.
    if (registrar_)
        registrar_("partida " + p.id.toLatin1() + ": " + o_que);
}

#include "moc_partidas_local.cpp"
