/*
 * Plays the server side of a match over WebSocket, driving a real simulation. A connection with a
 * good ticket is greeted by aoConectar; after that aoTexto moves the phase from "escolha" to
 * "carregando" to "jogo" as the client's messages arrive, and tick ends it with "fim". Observer
 * connections skip straight to play. Frames go to every admitted client, but all are built for the
 * one slot in config, and there is a single match per server. The TCP front at the end is
 * independent of this and covers upgrades that fail before any WebSocket exists.
 */
#include "tests/apoio/servidor_partida_falso.h"

#include "sim/src/dados/herois.h"
#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "sim/src/placar.h"
#include "sim/src/retrato.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <exception>

namespace {

std::string heroiDoBot(int slot)
{
    // The choice depends on the slot alone, so roster and comecarJogo agree on it without storing
    // it. Slot 0 takes entry 3 of the table, and larger results wrap at its end.
    const auto& tabela = sim::herois();
    return tabela[std::size_t((slot * 7 + 3) % int(tabela.size()))].id;
}

} // namespace

ServidorPartidaFalso::ServidorPartidaFalso(Config c, QObject* pai)
    : QObject(pai)
    , config(std::move(c))
    , servidor_(new QWebSocketServer(QStringLiteral("partida-falsa"), QWebSocketServer::NonSecureMode, this))
{
    // With no pick phase the hero must be set before the first client connects, because "ola"
    // already carries the full roster.
    if (!config.comEscolha) {
        heroiJogador_ = heroiDoBot(config.slot);
        fase = QStringLiteral("carregando");
    }
    servidor_->listen(QHostAddress::LocalHost, 0);
    connect(servidor_, &QWebSocketServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QWebSocket* ws = servidor_->nextPendingConnection())
            aoConectar(ws);
    });
}

ServidorPartidaFalso::~ServidorPartidaFalso()
{
    // A pending tick would otherwise call back into a server that is being torn down.
    timer_.cancelar();
    servidor_->close();
}

QString ServidorPartidaFalso::endereco() const { return QStringLiteral("ws://127.0.0.1:%1/partida").arg(servidor_->serverPort()); }

int ServidorPartidaFalso::clientes() const { return int(clientes_.size()); }

Json ServidorPartidaFalso::roster() const
{
    Json r = Json::array();
    // Slots 0 to 4 are team 0 and 5 to 9 team 1; names count from one, so slot 3 is "IA 4". The
    // player's entry has no "heroi" until one is locked.
    for (int s = 0; s < 10; ++s) {
        Json e { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", s == config.slot ? "Jogador" : "IA " + std::to_string(s + 1) },
            { "bot", s != config.slot } };
        if (s != config.slot)
            e["heroi"] = heroiDoBot(s);
        else if (!heroiJogador_.empty()) {
            e["heroi"] = heroiJogador_;
            e["travado"] = true;
        }
        r.push_back(std::move(e));
    }
    return r;
}

Json ServidorPartidaFalso::sala() const
{
    Json s { { "roster", roster() }, { "arena", config.arena }, { "semente", config.semente }, { "modo", "classica" },
        { "escolha", config.escolha }, { "time", config.slot < 5 ? 0 : 1 } };
    if (!config.tema.empty())
        s["tema"] = config.tema;
    return s;
}

void ServidorPartidaFalso::aoConectar(QWebSocket* ws)
{
    ++conexoes;
    const QUrlQuery q(ws->requestUrl());
    // The ticket is compared fully decoded, so one with percent-encoded characters in the address
    // still matches the plain text in config.
    if (q.queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded) != config.ingresso || q.queryItemValue(QStringLiteral("v")) != QLatin1String("1")) {
        ++recusadas;
        // A refused socket never joins clientes_, so no broadcast reaches it and it has to arrange
        // its own deletion.
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        ws->close(QWebSocketProtocol::CloseCode(4003));
        return;
    }
    clientes_.append(ws);
    connect(ws, &QWebSocket::textMessageReceived, this, &ServidorPartidaFalso::aoTexto);
    connect(ws, &QWebSocket::disconnected, this, [this, ws] {
        clientes_.removeAll(ws);
        ws->deleteLater();
    });
    if (config.observacaoS && heroiJogador_.empty())
        heroiJogador_ = heroiDoBot(config.slot); // the watched slot has its hero
    // Built from the current state, so a client that reconnects during loading or play learns the
    // phase and heroes as they are now.
    Json ola = sala();
    ola["t"] = "ola";
    ola["slot"] = config.slot;
    ola["fase"] = fase.toStdString();
    ola["ate_ms"] = fase == QLatin1String("escolha") ? config.ateMsEscolha : 0;
    if (config.observacaoS) {
        ola["observador"] = true;
        // Overrides the stored phase, which may still be "escolha" here: the match starts just
        // below, after both greeting frames, so that its "fase" frame comes third.
        ola["fase"] = "jogo";
    }
    ws->sendTextMessage(QString::fromStdString(ola.dump()));
    if (config.observacaoS) {
        ws->sendTextMessage(QString::fromStdString(Json { { "t", "observacao" }, { "espera_s", *config.observacaoS } }.dump()));
        if (!partida_)
            comecarJogo();
    }
}

void ServidorPartidaFalso::aoTexto(const QString& texto)
{
    // Parsing without exceptions yields a discarded value for broken text, which fails the object
    // test; such frames are neither recorded nor announced.
    Json m = Json::parse(texto.toStdString(), nullptr, false);
    if (!m.is_object())
        return;
    recebidas.push_back(m);
    // Directly connected slots run before the server reacts, so they still see the phase from
    // before this message.
    emit recebeu(m);
    const std::string t = m.value("t", "");
    if (t == "ping") {
        ++pings;
        enviar(Json { { "t", "pong" }, { "c", m.value("c", 0) } });
    } else if (t == "travar" && fase == QLatin1String("escolha") && config.comLoadout) {
        // The phase stays "escolha", so the player may lock again and the last hero wins. A
        // missing, non-string or empty hero falls back to the slot's default. This branch must
        // come before the plain "travar" one, which would start loading.
        const Json& h = m.contains("heroi") ? m["heroi"] : Json();
        heroiJogador_ = h.is_string() && !h.get<std::string>().empty() ? h.get<std::string>() : heroiDoBot(config.slot);
        enviar(Json { { "t", "sala" }, { "roster", roster() } });
    } else if (t == "pronto_loadout" && fase == QLatin1String("escolha") && config.comLoadout) {
        entrarEmCarregamento();
    } else if (t == "travar" && fase == QLatin1String("escolha")) {
        travar(m.value("heroi", ""));
    } else if (t == "carga") {
        // Out-of-range reports are clamped, so 250 is recorded and echoed as 100.
        const int p = std::clamp(m.value("p", 0), 0, 100);
        cargas.push_back(p);
        enviar(Json { { "t", "carga" }, { "progresso", Json { { std::to_string(config.slot), p } } } });
        // The phase test keeps a repeated 100 from starting the match a second time.
        if (p >= 100 && fase == QLatin1String("carregando"))
            comecarJogo();
    } else if (fase == QLatin1String("jogo") && partida_ && t != "escolher") {
        // Counted before the match sees it, so an input it refuses is included.
        if (t == "in")
            ++entradasAplicadas;
        try {
            partida_->entrada(config.slot, m);
        } catch (const std::exception&) {
            // a message the match refuses is the player's loss
        }
    }
}

void ServidorPartidaFalso::travar(const std::string& heroi)
{
    heroiJogador_ = heroi.empty() ? heroiDoBot(config.slot) : heroi;
    entrarEmCarregamento();
}

void ServidorPartidaFalso::entrarEmCarregamento()
{
    fase = QStringLiteral("carregando");
    Json s { { "t", "sala" }, { "roster", roster() }, { "fase", "carregando" } };
    enviar(s);
    // The bots count as loaded at once, which leaves the player's own 100 as the only thing the
    // start waits for.
    Json bots = Json::object();
    for (int i = 0; i < 10; ++i)
        if (i != config.slot)
            bots[std::to_string(i)] = 100;
    enviar(Json { { "t", "carga" }, { "progresso", bots } });
}

void ServidorPartidaFalso::comecarJogo()
{
    sim::ConfigPartida cfg;
    // A copy, because the time limit may be changed below and the shared arena definition must
    // stay as it is. The id in config has to be one arenaPorId finds, as the result is
    // dereferenced at once.
    auto arena = std::make_shared<sim::ArenaDef>(*sim::arenaPorId(config.arena));
    if (config.tempoLimiteS > 0)
        arena->tempoLimite = config.tempoLimiteS;
    cfg.arena = arena;
    cfg.modo = "classica";
    cfg.seed = config.semente;
    for (const Json& e : roster()) {
        sim::JogadorCfg j;
        j.slot = e["slot"].get<int>();
        j.time = e["time"].get<int>();
        j.nome = e["nome"].get<std::string>();
        // The default matters when "pronto_loadout" arrives without any "travar": the player then
        // has no hero in the roster.
        j.heroi = e.value("heroi", heroiDoBot(j.slot));
        j.bot = e["bot"].get<bool>();
        cfg.jogadores.push_back(std::move(j));
    }
    partida_ = std::make_unique<sim::Simulacao>(std::move(cfg));
    fase = QStringLiteral("jogo");
    enviar(Json { { "t", "fase" }, { "fase", "jogo" }, { "ate_ms", 0 } });
    inicioMs_ = Relogio::atual().monotonoMs();
    ticks_ = 0;
    agendarTick();
}

// Tick n falls at start + n x 66,667 µs, rounded to whole milliseconds.
void ServidorPartidaFalso::agendarTick()
{
    ++ticks_;
    // Ticks 1, 2 and 3 fall 67, 133 and 200 ms after the start. Working from the start instead of
    // the previous tick keeps rounding and late callbacks from adding up; a late tick waits 0 ms
    // until the schedule is caught up.
    const std::int64_t alvo = inicioMs_ + (ticks_ * 66'667 + 500) / 1000;
    const std::int64_t espera = std::max<std::int64_t>(0, alvo - Relogio::atual().monotonoMs());
    timer_ = Relogio::atual().depois(this, std::chrono::milliseconds(espera), [this] {
        // The next tick is booked before this one runs, so that the cancel in tick at the end of
        // the match has a timer to stop. In the other order the timer would be booked again after
        // the end.
        agendarTick();
        tick();
    });
}

void ServidorPartidaFalso::tick()
{
    if (!partida_ || partida_->terminou())
        return;
    partida_->passo();
    const sim::Partida& p = partida_->partida();
    Json retrato = sim::retratoPara(p, config.slot);
    if (!retrato.is_null()) {
        ++retratos;
        enviar(retrato);
    }
    if (std::optional<Json> ev = sim::eventosPara(p, config.slot))
        enviar(*ev);
    // Fifteen ticks of about 66.667 ms make one score frame per second of match time.
    if (partida_->estado().tick % 15 == 0)
        enviar(sim::placar(p));
    if (partida_->estado().vencedor) {
        Json fim { { "t", "fim" } };
        const Json resultado = sim::resultado(p);
        // The result's own "t" is skipped so that it cannot replace "fim", which tells the client
        // what the frame is.
        for (const auto& [k, v] : resultado.items())
            if (k != "t")
                fim[k] = v;
        fimEnviado = fim;
        fase = QStringLiteral("fim");
        enviar(fim);
        timer_.cancelar();
    }
}

// There is no way to resume: agendarTick is called only by comecarJogo and by the timer cancelled
// here.
void ServidorPartidaFalso::pausar() { timer_.cancelar(); }

// Null until play starts; the match is kept after "fim", so its final state can still be read.
const sim::Partida* ServidorPartidaFalso::partida() const { return partida_ ? &partida_->partida() : nullptr; }

void ServidorPartidaFalso::enviarTexto(const QString& texto)
{
    for (QWebSocket* ws : clientes_)
        ws->sendTextMessage(texto);
}

void ServidorPartidaFalso::enviar(const Json& m) { enviarTexto(QString::fromStdString(m.dump())); }

void ServidorPartidaFalso::fecharCom(int codigo)
{
    // Closing can fire disconnected, whose handler removes the socket from clientes_, so the loop
    // walks a copy.
    const auto todos = clientes_;
    for (QWebSocket* ws : todos)
        ws->close(QWebSocketProtocol::CloseCode(codigo));
}

void ServidorPartidaFalso::derrubar()
{
    // An abort can report the disconnect within the call itself, so a copy is needed here as well.
    const auto todos = clientes_;
    for (QWebSocket* ws : todos)
        ws->abort();
}

FrenteTcpFalsa::FrenteTcpFalsa(QByteArray resposta, QObject* pai)
    : QObject(pai)
    , resposta_(std::move(resposta))
    , servidor_(new QTcpServer(this))
{
    servidor_->listen(QHostAddress::LocalHost, 0);
    connect(servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = servidor_->nextPendingConnection()) {
            ++conexoes;
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                // The reply goes out on the first bytes to arrive, without waiting for the whole
                // request. With an empty reply the socket simply stays open and the client is left
                // waiting.
                if (!resposta_.isEmpty()) {
                    s->write(resposta_);
                    // Qt closes only after the pending bytes are written, so the reply is not
                    // lost.
                    s->disconnectFromHost();
                }
            });
        }
    });
}

FrenteTcpFalsa::~FrenteTcpFalsa() { servidor_->close(); }

QByteArray FrenteTcpFalsa::resposta(int status)
{
    // Other codes keep their number but take the last phrase, so 404 reads "404 Internal Server
    // Error".
    const char* frase = status == 401 ? "Unauthorized" : status == 403 ? "Forbidden"
        : status == 410                                                ? "Gone"
                                                                       : "Internal Server Error";
    return QStringLiteral("HTTP/1.1 %1 %2\r\nContent-Length: 0\r\n\r\n").arg(status).arg(QLatin1String(frase)).toLatin1();
}

QString FrenteTcpFalsa::url() const { return QStringLiteral("ws://127.0.0.1:%1/p").arg(servidor_->serverPort()); }

#include "moc_servidor_partida_falso.cpp"
