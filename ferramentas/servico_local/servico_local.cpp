#include "ferramentas/servico_local/servico_local.h"

#include "plataforma/relogio.h"

#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Nesting deeper than this is refused before parsing: nothing here needs more, and a deep
// document costs stack in every later walk over it.
constexpr int profundidadeMax = 64;

bool profundidadeAceita(const QByteArray& b)
{
    int nivel = 0;
    bool emTexto = false;
    bool escape = false;
    for (char ch : b) {
        if (emTexto) {
            if (escape)
                escape = false;
            else if (ch == '\\')
                escape = true;
            else if (ch == '"')
                emTexto = false;
            continue;
        }
        if (ch == '"')
            emTexto = true;
        else if (ch == '[' || ch == '{') {
            if (++nivel > profundidadeMax)
                return false;
        } else if (ch == ']' || ch == '}')
            --nivel;
    }
    return true;
}

QByteArray nomeMetodo(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "?";
    }
}

ServicoLocal::Resposta erro(int status, const char* codigo)
{
    return { status, { { "ok", false }, { "codigo", codigo } }, {} };
}

ServicoLocal::Resposta sessaoEncerrada() { return { 401, { { "ok", false }, { "code", "session_ended" } }, {} }; }

ServicoLocal::Resposta ok(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

// Mode ids the service knows; "ia" and "treino" need a match server it does not have.
const char* const modosConhecidos[] = { "ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura", "evento", "ia", "treino", "personalizada" };

bool modoConhecido(const std::string& m)
{
    return std::any_of(std::begin(modosConhecidos), std::end(modosConhecidos), [&](const char* k) { return m == k; });
}

Json modos()
{
    Json l = Json::array();
    for (const char* m : modosConhecidos) {
        Json e = { { "id", m }, { "aberto", std::string(m) != "evento" } };
        if (std::string(m) == "evento")
            e["motivo"] = "fechado";
        l.push_back(std::move(e));
    }
    return l;
}

} // namespace

struct ServicoLocal::Pedido {
    const QHttpServerRequest* bruto = nullptr;
    QTcpSocket* socket = nullptr;
    QByteArray metodo;
    QString caminho; // without the prefix
    QByteArray alvo; // path and query as sent, for the log
    QUrlQuery consulta;
    Json corpo = Json::object();
    QString token;
    Conta* conta = nullptr;
    QElapsedTimer tempo;
};

struct ServicoLocal::Rota {
    QByteArray metodo;
    QString caminho;
    bool sessao = true;
    std::function<Resultado(Pedido&)> f;
};

struct ServicoLocal::Retida {
    std::unique_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
    QMetaObject::Connection aoFechar;
    Espera tipo = Espera::fila;
    QString token;
    QString conta;
    std::optional<std::int64_t> desde;
    QByteArray metodo;
    QByteArray alvo;
    QElapsedTimer tempo;
    Temporizador prazo;
};

ServicoLocal::ServicoLocal(OpcoesServico opcoes, QObject* pai)
    : QAbstractHttpServer(pai)
    , opcoes_(std::move(opcoes))
    , estado_(opcoes_.email, opcoes_.senha)
{
    montarRotas();
}

ServicoLocal::~ServicoLocal()
{
    for (const auto& r : retidas_) {
        r->prazo.cancelar();
        QObject::disconnect(r->aoFechar);
    }
}

bool ServicoLocal::ouvir()
{
    porta_ = listen(QHostAddress::LocalHost, opcoes_.porta);
    return porta_ != 0;
}

QString ServicoLocal::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_) + prefixo; }

int ServicoLocal::retidas() const { return int(retidas_.size()); }

void ServicoLocal::montarRotas()
{
    auto rota = [this](const char* metodo, const char* caminho, bool sessao, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), sessao, std::move(f) });
    };
    auto membro = [this](Resultado (ServicoLocal::*m)(Pedido&)) { return [this, m](Pedido& p) { return (this->*m)(p); }; };

    rota("POST", "/auth/convidado", false, membro(&ServicoLocal::authConvidado));
    rota("POST", "/auth/login", false, membro(&ServicoLocal::authLogin));
    rota("GET", "/estado", true, [this](Pedido& p) -> Resultado { return Resposta { 200, estado_.snapshot(*p.conta), {} }; });
    rota("POST", "/session/pulse", true, [](Pedido&) -> Resultado { return ok(); });
    rota("POST", "/session/logout", true, [this](Pedido& p) -> Resultado {
        const QString token = p.token;
        estado_.fecharSessao(token);
        // Polls held for that session answer now, with the session gone.
        liberar(Espera::fila, [&](const Retida& r) { return r.token == token; });
        liberar(Espera::aoVivo, [&](const Retida& r) { return r.token == token; });
        return ok();
    });
    rota("GET", "/conta", true, [](Pedido& p) -> Resultado {
        const Conta& c = *p.conta;
        return ok({ { "id", ss(c.id) }, { "email", c.convidado ? Json(nullptr) : Json(ss(c.email)) }, { "prefs", c.prefs }, { "pushMenorDesligado", false } });
    });
    rota("POST", "/conta/prefs", true, membro(&ServicoLocal::contaPrefs));
    rota("GET", "/modos", false, [](Pedido&) -> Resultado {
        return ok({ { "modos", modos() }, { "servidores", { { "lotado", false }, { "laboratorio_treino", false } } }, { "arena_tatica", false }, { "fila_por_entrada", true } });
    });
    // Parties, friends and lanes live in memory.
    auto grupo = [](const RespostaGrupo& r) -> Resultado {
        if (r.codigo)
            return erro(r.status, r.codigo);
        return ok(r.corpo);
    };
    rota("GET", "/grupo", true, [this](Pedido& p) -> Resultado { return ok(grupos_.grupo(*p.conta)); });
    for (const char* acao : { "criar", "convidar", "responder", "pronto", "jogar", "sair", "modo", "chat" }) {
        const QString nome = QString::fromLatin1(acao);
        rota("POST", (QByteArray("/grupo/") + acao).constData(), true, [this, nome, grupo](Pedido& p) -> Resultado {
            return grupo(grupos_.acao(*p.conta, nome, p.corpo));
        });
    }
    rota("GET", "/amigos", true, [this](Pedido& p) -> Resultado { return ok(grupos_.amigos(*p.conta)); });
    rota("POST", "/amigos/adicionar", true, [this, grupo](Pedido& p) -> Resultado { return grupo(grupos_.adicionarAmigo(*p.conta, p.corpo)); });
    rota("GET", "/rotas", true, [this](Pedido& p) -> Resultado { return ok(grupos_.rotas(*p.conta)); });
    rota("POST", "/rotas/preferidas", true, [this, grupo](Pedido& p) -> Resultado { return grupo(grupos_.definirRotas(*p.conta, p.corpo)); });
    rota("GET", "/loadouts", true, [this](Pedido& p) -> Resultado { return ok(loadouts_.documento(p.conta->id)); });
    // "/loadouts/heroi/" followed by the hero id.
    rota("POST", "/loadouts/heroi/*", true, [this](Pedido& p) -> Resultado {
        const QString heroi = QUrl::fromPercentEncoding(p.caminho.mid(QStringLiteral("/loadouts/heroi/").size()).toUtf8());
        const std::optional<Json> d = loadouts_.salvarHeroi(p.conta->id, heroi, p.corpo);
        return d ? ok(*d) : erro(400, "loadout_invalido");
    });
    rota("POST", "/loadouts/chat", true, [this](Pedido& p) -> Resultado {
        const std::optional<Json> d = loadouts_.salvarChat(p.conta->id, p.corpo);
        return d ? ok(*d) : erro(400, "loadout_invalido");
    });
    rota("GET", "/ressonancias", true, [](Pedido& p) -> Resultado { return ok(LoadoutsLocal::ressonancias(p.conta->convidado ? 1 : 12)); });
    rota("GET", "/evento-atual", true, [](Pedido&) -> Resultado {
        const QString agora = Relogio::atual().agora().toString(Qt::ISODateWithMs);
        return ok({ { "balanceamento_partida", EstadoLocal::balanceamento() }, { "agora", ss(agora) }, { "eventos", Json::array() }, { "proximos", Json::array() }, { "multiplicadores", Json::object() }, { "valores", Json::object() }, { "fonte", "local" }, { "correio_nao_lidas", 0 } });
    });
    rota("GET", "/balanceamento-partida", false, [](Pedido&) -> Resultado { return ok({ { "balanceamento", EstadoLocal::balanceamento() } }); });
    rota("POST", "/fila/entrar", true, membro(&ServicoLocal::filaEntrar));
    rota("GET", "/fila/estado", true, membro(&ServicoLocal::filaEstado));
    rota("POST", "/fila/aceitar", true, membro(&ServicoLocal::filaAceitar));
    rota("POST", "/fila/sair", true, membro(&ServicoLocal::filaSair));
    rota("POST", "/aovivo/espera", true, membro(&ServicoLocal::aoVivoEspera));
    rota("POST", "/_local/aovivo", false, membro(&ServicoLocal::localAoVivo));
    rota("POST", "/_local/roteiro", false, membro(&ServicoLocal::localRoteiro));
}

bool ServicoLocal::handleRequest(const QHttpServerRequest& bruto, QTcpSocket* socket)
{
    Pedido p;
    p.tempo.start();
    p.bruto = &bruto;
    p.socket = socket;
    p.metodo = nomeMetodo(bruto.method());
    const QUrl url = bruto.url();
    p.alvo = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    p.consulta = QUrlQuery(url);
    const QString caminho = url.path();

    auto responder = [&](const Resposta& r) {
        QHttpServerResponder resp = makeResponder(bruto, socket);
        enviar(resp, r);
        registrar(p.metodo, p.alvo, r.status, p.tempo.elapsed());
        return true;
    };

    if (bruto.body().size() > maxCorpo)
        return responder(erro(413, "corpo_grande"));
    if (!caminho.startsWith(prefixo + QLatin1Char('/')))
        return responder(erro(404, "nao_encontrado"));
    p.caminho = caminho.mid(prefixo.size());

    // A scripted reply goes first, whatever the route would say.
    for (qsizetype i = 0; i < roteiro_.size(); ++i) {
        const Roteiro& r = roteiro_[i];
        if (r.caminho == p.caminho && (r.metodo.isEmpty() || r.metodo == p.metodo)) {
            const Resposta resp = r.resposta;
            roteiro_.removeAt(i);
            return responder(resp);
        }
    }

    const Rota* rota = nullptr;
    QByteArray permitidos;
    for (const Rota& r : rotas_) {
        // A route ending in "*" takes every path under it.
        if (r.caminho != p.caminho && !(r.caminho.endsWith(QLatin1Char('*')) && p.caminho.startsWith(r.caminho.chopped(1)) && p.caminho.size() >= r.caminho.size()))
            continue;
        if (r.metodo == p.metodo)
            rota = &r;
        permitidos += (permitidos.isEmpty() ? "" : ", ") + r.metodo;
    }
    if (!rota && permitidos.isEmpty())
        return responder(erro(404, "nao_encontrado"));
    if (!rota) {
        Resposta r = erro(405, "metodo_nao_permitido");
        r.cabecalhos.append({ "allow", permitidos });
        return responder(r);
    }

    if (p.metodo == "POST" || p.metodo == "PUT") {
        const QByteArray corpo = bruto.body();
        if (!corpo.trimmed().isEmpty()) {
            std::optional<Json> j = profundidadeAceita(corpo) ? json::ler(corpo) : std::nullopt;
            if (!j || !j->is_object())
                return responder(erro(400, "json_invalido"));
            p.corpo = std::move(*j);
        }
    }

    if (rota->sessao) {
        const QByteArray autorizacao = bruto.value("authorization");
        if (autorizacao.startsWith("Bearer "))
            p.token = QString::fromLatin1(autorizacao.mid(7).trimmed());
        p.conta = p.token.isEmpty() ? nullptr : estado_.contaDoToken(p.token);
        if (!p.conta)
            return responder(sessaoEncerrada());
    }

    Resultado r = rota->f(p);
    if (r)
        responder(*r);
    return true;
}

void ServicoLocal::missingHandler(const QHttpServerRequest& bruto, QTcpSocket* socket)
{
    QHttpServerResponder resp = makeResponder(bruto, socket);
    enviar(resp, erro(404, "nao_encontrado"));
}

void ServicoLocal::enviar(QHttpServerResponder& r, const Resposta& resp)
{
    const QByteArray corpo = QByteArray::fromStdString(resp.corpo.dump());
    r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(resp.status));
    r.writeHeader("Content-Type", "application/json");
    r.writeHeader("Content-Length", QByteArray::number(corpo.size()));
    for (const auto& [nome, valor] : resp.cabecalhos)
        r.writeHeader(nome, valor);
    r.writeBody(corpo);
}

void ServicoLocal::registrar(const QByteArray& metodo, const QByteArray& alvo, int status, qint64 ms)
{
    if (!log_)
        return;
    // The path is percent-encoded as sent and the headers are never written: no token here.
    const QByteArray linha = "servico_local: " + metodo + ' ' + alvo + " -> " + (status ? QByteArray::number(status) : QByteArray("fechada")) + " (" + QByteArray::number(ms) + " ms)\n";
    std::fwrite(linha.constData(), 1, size_t(linha.size()), log_);
    std::fflush(log_);
}

// ---- holds ----

void ServicoLocal::reter(Pedido& p, Espera tipo, std::chrono::milliseconds duracao, std::optional<std::int64_t> desde)
{
    auto r = std::make_shared<Retida>();
    r->responder = std::make_unique<QHttpServerResponder>(makeResponder(*p.bruto, p.socket));
    r->socket = p.socket;
    r->tipo = tipo;
    r->token = p.token;
    r->conta = p.conta->id;
    r->desde = desde;
    r->metodo = p.metodo;
    r->alvo = p.alvo;
    r->tempo = p.tempo;
    std::weak_ptr<Retida> fraca = r;
    r->prazo = Relogio::atual().depois(this, duracao, [this, fraca] {
        if (auto f = fraca.lock())
            responderRetida(f);
    });
    // A client that gives up frees its hold.
    r->aoFechar = QObject::connect(p.socket, &QTcpSocket::disconnected, this, [this, fraca] {
        auto f = fraca.lock();
        if (!f)
            return;
        f->prazo.cancelar();
        retidas_.removeOne(f);
        registrar(f->metodo, f->alvo, 0, f->tempo.elapsed());
    });
    retidas_.append(std::move(r));
}

void ServicoLocal::liberar(Espera tipo, const std::function<bool(const Retida&)>& quais)
{
    const auto copia = retidas_;
    for (const auto& r : copia) {
        if (r->tipo == tipo && quais(*r))
            responderRetida(r);
    }
}

void ServicoLocal::responderRetida(const std::shared_ptr<Retida>& r)
{
    if (!retidas_.removeOne(r))
        return;
    r->prazo.cancelar();
    QObject::disconnect(r->aoFechar);
    const Resposta resp = r->tipo == Espera::fila ? respostaFila(r->token) : respostaAoVivo(r->token, r->desde);
    if (r->socket && r->socket->state() == QAbstractSocket::ConnectedState) {
        enviar(*r->responder, resp);
        registrar(r->metodo, r->alvo, resp.status, r->tempo.elapsed());
    } else {
        registrar(r->metodo, r->alvo, 0, r->tempo.elapsed());
    }
}

ServicoLocal::Resposta ServicoLocal::respostaFila(const QString& token)
{
    const Conta* c = estado_.contaDoToken(token);
    if (!c)
        return sessaoEncerrada();
    if (!c->modoFila)
        return ok({ { "estado", "nenhuma" }, { "motivo", "fila_cancelada" } });
    const std::int64_t esperaS = std::max<std::int64_t>(0, (Relogio::atual().agoraMs() - c->filaDesdeMs) / 1000);
    return ok({ { "estado", "procurando" }, { "encontrados", 1 }, { "precisa", 10 }, { "espera_s", esperaS }, { "estimada_s", 60 } });
}

ServicoLocal::Resposta ServicoLocal::respostaAoVivo(const QString& token, std::optional<std::int64_t> desde)
{
    const Conta* c = estado_.contaDoToken(token);
    if (!c)
        return sessaoEncerrada();
    return ok({ { "cursor", estado_.cursor() }, { "eventos", estado_.eventosPara(*c, desde) } });
}

// ---- routes ----

ServicoLocal::Resultado ServicoLocal::authConvidado(Pedido&)
{
    Conta& c = estado_.novoConvidado();
    const auto token = estado_.abrirSessao(c);
    if (!token)
        return erro(500, "erro_interno");
    return ok({ { "token", ss(*token) }, { "vinculada", false }, { "confirmar_email", false }, { "jogador", { { "id", ss(c.id) }, { "nome", ss(c.nome) } } } });
}

ServicoLocal::Resultado ServicoLocal::authLogin(Pedido& p)
{
    const Conta* c = estado_.contaDe(json::qtexto(p.corpo, "email"), json::qtexto(p.corpo, "senha"));
    if (!c)
        return erro(401, "credenciais_invalidas");
    const auto token = estado_.abrirSessao(*c);
    if (!token)
        return erro(500, "erro_interno");
    return ok({ { "token", ss(*token) }, { "vinculada", false }, { "confirmar_email", false }, { "jogador", { { "id", ss(c->id) }, { "nome", ss(c->nome) } } } });
}

ServicoLocal::Resultado ServicoLocal::contaPrefs(Pedido& p)
{
    Json prefs = p.conta->prefs;
    for (auto it = p.corpo.begin(); it != p.corpo.end(); ++it)
        prefs[it.key()] = it.value();
    if (prefs.size() > EstadoLocal::maxPrefs)
        return erro(400, "prefs_invalidas");
    p.conta->prefs = std::move(prefs);
    return ok({ { "prefs", p.conta->prefs } });
}

ServicoLocal::Resultado ServicoLocal::filaEntrar(Pedido& p)
{
    const std::string modo = json::texto(p.corpo, "modo");
    if (!modoConhecido(modo))
        return erro(400, "modo_invalido");
    if (modo == "ia" || modo == "treino")
        return erro(503, "servidor_indisponivel");
    if (p.conta->modoFila)
        return erro(409, "ja_na_fila");
    p.conta->modoFila = qs(modo);
    p.conta->filaDesdeMs = Relogio::atual().agoraMs();
    return ok();
}

ServicoLocal::Resultado ServicoLocal::filaEstado(Pedido& p)
{
    bool numero = false;
    const qint64 pedido = p.consulta.queryItemValue(QStringLiteral("esperar_ms")).toLongLong(&numero);
    const qint64 espera = numero ? std::clamp<qint64>(pedido, 0, opcoes_.esperaMax.count()) : 0;
    // Only a search has anything to wait for.
    if (espera > 0 && p.conta->modoFila) {
        reter(p, Espera::fila, std::chrono::milliseconds(espera));
        return std::nullopt;
    }
    return respostaFila(p.token);
}

ServicoLocal::Resultado ServicoLocal::filaAceitar(Pedido& p)
{
    if (!json::booleano(p.corpo, "aceitar"))
        return erro(400, "pedido_invalido");
    if (!p.conta->modoFila)
        return erro(409, "fora_da_fila");
    return ok();
}

ServicoLocal::Resultado ServicoLocal::filaSair(Pedido& p)
{
    p.conta->modoFila.reset();
    const QString id = p.conta->id;
    liberar(Espera::fila, [&](const Retida& r) { return r.conta == id; });
    return ok();
}

ServicoLocal::Resultado ServicoLocal::aoVivoEspera(Pedido& p)
{
    const Json& desdeJ = json::em(p.corpo, "desde");
    std::optional<std::int64_t> desde;
    if (!desdeJ.is_null()) {
        desde = json::inteiro(p.corpo, "desde");
        if (!desde)
            return erro(400, "pedido_invalido");
        // A cursor from before a restart of this service: start over, or the client would
        // skip every event until the numbers caught up with its stored cursor.
        if (*desde > estado_.cursor())
            desde.reset();
    }
    const Json& holdJ = json::em(p.corpo, "hold");
    if (!holdJ.is_null() && !holdJ.is_boolean())
        return erro(400, "pedido_invalido");
    const bool hold = json::verdade(p.corpo, "hold");
    if (hold && opcoes_.esperaMax > 0ms && estado_.eventosPara(*p.conta, desde).empty()) {
        reter(p, Espera::aoVivo, opcoes_.esperaMax, desde);
        return std::nullopt;
    }
    return respostaAoVivo(p.token, desde);
}

ServicoLocal::Resultado ServicoLocal::localAoVivo(Pedido& p)
{
    const QString tipo = json::qtexto(p.corpo, "tipo");
    const Json& dados = json::em(p.corpo, "dados");
    const Json& para = json::em(p.corpo, "jogador");
    if (tipo.isEmpty() || !(dados.is_null() || dados.is_object()) || !(para.is_null() || para.is_string()))
        return erro(400, "pedido_invalido");
    const QString jogador = json::qtexto(p.corpo, "jogador");
    const std::int64_t id = estado_.publicar(tipo, dados.is_object() ? dados : Json::object(), jogador);
    liberar(Espera::aoVivo, [&](const Retida& r) {
        const Conta* c = estado_.conta(r.conta);
        return c && !estado_.eventosPara(*c, r.desde).empty();
    });
    return ok({ { "id", id } });
}

ServicoLocal::Resultado ServicoLocal::localRoteiro(Pedido& p)
{
    const QString caminho = json::qtexto(p.corpo, "caminho");
    const QByteArray metodo = json::qtexto(p.corpo, "metodo").toUpper().toLatin1();
    const std::int64_t status = json::inteiroOu(p.corpo, "status", 200);
    const Json& corpo = json::em(p.corpo, "corpo");
    if (!caminho.startsWith(QLatin1Char('/')) || caminho.startsWith(QStringLiteral("/_local/")) || status < 200 || status > 599
        || !(corpo.is_null() || corpo.is_object()))
        return erro(400, "pedido_invalido");
    Resposta r { int(status), corpo.is_object() ? corpo : Json::object(), {} };
    roteiro_.append({ metodo, caminho, std::move(r) });
    return ok();
}
