/*
 * Runs the game's API on this machine: an HTTP and WebSocket server that answers from accounts,
 * parties and matches held in memory. `ouvir` opens the port, `handleRequest` takes each request
 * through fixed files, scripted replies and the route table, and the chosen handler either returns
 * an answer or returns none after parking the request with `reter`. Parked polls are answered
 * later, by their timer or by `liberar` when the state they wait on changes. The queue moves from
 * a search timer to an accept prompt and then to a match or back out, and an account's `modoFila`
 * and `encontro` must change together with `encontros_`. State is changed before polls are
 * released, because their answers are built at that moment.
 */
#include "ferramentas/servico_local/servico_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"

#include "ferramentas/servico_local/conduta_foto_local.h"

#include "ferramentas/servico_local/guarda_http.h"
#include "ferramentas/servico_local/colecao_local.h"
#include "ferramentas/servico_local/herois_local.h"

#include "plataforma/relogio.h"
#include "sim/src/dados/itens.h"

#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// These names are compared as text with the methods in the route table, so the spelling has to
// match; a method not listed becomes "?".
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

// Refusals carry a machine-readable `codigo` next to "ok": false.
ServicoLocal::Resposta erro(int status, const char* codigo)
{
    return { status, { { "ok", false }, { "codigo", codigo } }, {} };
}

// The key is "code" here, unlike the "codigo" of `erro`, and the two are not interchangeable for
// whoever reads them.
ServicoLocal::Resposta sessaoEncerrada() { return { 401, { { "ok", false }, { "code", "session_ended" } }, {} }; }

// Copies the body's keys beside "ok": true, so {"modos": [...]} becomes {"ok": true, "modos":
// [...]}. A body with its own "ok" would override it.
ServicoLocal::Resposta ok(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

// Mode ids the service knows; "treino" needs a training setup this service does not host.
const char* const modosConhecidos[] = { "ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura", "evento", "ia", "treino", "personalizada" };

bool modoConhecido(const std::string& m)
{
    return std::any_of(std::begin(modosConhecidos), std::end(modosConhecidos), [&](const char* k) { return m == k; });
}

// "evento" is listed as closed with a reason, while the other modes are open.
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

// A poll waiting for its answer. It owns copies of what the answer and the log line need, because
// the `Pedido` it came from ends with `handleRequest`.
struct ServicoLocal::Retida {
    std::unique_ptr<QHttpServerResponder> responder;
    // Becomes null by itself if the socket is destroyed while the poll waits.
    QPointer<QTcpSocket> socket;
    QMetaObject::Connection aoFechar;
    Espera tipo = Espera::fila;
    // Kept so the session is looked up again when answering: one closed in the meantime gets the
    // 401 and not the data.
    QString token;
    QString conta;
    // Used by live-event polls; a queue poll leaves it empty.
    std::optional<std::int64_t> desde;
    QByteArray metodo;
    QByteArray alvo;
    QElapsedTimer tempo;
    Temporizador prazo;
};

// One accept prompt, from the moment players are brought together until it becomes a match or is
// undone. It is owned by `encontros_`, and each account in it carries its id in `encontro`.
struct ServicoLocal::Encontro {
    QString id;
    QString modo;
    QStringList contas;
    // A subset of `contas`; when the sizes are equal, everyone has accepted.
    QSet<QString> aceitos;
    std::int64_t limiteMs = 0; // monotonic
    // Set once all have accepted. From then on the prompt can no longer be declined.
    bool preparando = false;
    // First the deadline for accepting, later the preparation delay before the match is created.
    Temporizador prazo;
};

// Nothing is listening yet at this point: routes, match callbacks and saved state are in place
// before `ouvir` opens the port.
ServicoLocal::ServicoLocal(OpcoesServico opcoes, QObject* pai)
    : QAbstractHttpServer(pai)
    , opcoes_(std::move(opcoes))
    , estado_(opcoes_.email, opcoes_.senha)
    , partidas_(opcoes_.partidas)
    , tatica_(opcoes_.tatica)
{
    montarRotas();
    partidas_.definirRecompensa([this](const QString& conta, bool vitoria, const QString& heroi) { return recompensar(conta, vitoria, heroi); });
    partidas_.definirRegistro([this](const QByteArray& l) { linha(l); });
    arquivo_.ler(opcoes_.arquivoEstado, [this](const QByteArray& l) { linha(l); });
}

ServicoLocal::~ServicoLocal()
{
    // Writes now what a pending zero timer would have written, since that timer will not fire any
    // more; without a pending change it does nothing.
    gravarEstado();
    // The timers and connections capture `this`, so they are cut before the members they use go
    // away.
    for (const auto& r : retidas_) {
        r->prazo.cancelar();
        QObject::disconnect(r->aoFechar);
    }
    for (auto& [id, e] : encontros_)
        e->prazo.cancelar();
    for (auto& [id, t] : buscas_)
        t.cancelar();
}

bool ServicoLocal::ouvir()
{
    GuardaHttp::Opcoes g;
    // The general ceiling is the largest of the caps; `capDe` narrows it for each path.
    g.maxCorpo = maxCorpoRelatos;
    g.capDe = [](const QByteArray& caminho) -> qint64 { return capCorpo(QString::fromLatin1(caminho)); };
    g.maxCorpoEmVoo = opcoes_.maxCorpoEmVoo;
    g.maxConexoes = opcoes_.maxConexoes;
    g.ociosidade = opcoes_.ociosidade;
    g.prazoPedido = opcoes_.prazoPedido;
    // An upgrade goes to the tactics service by path prefix and otherwise to the matches. The
    // `websocket` callback has to split the same way, or a socket would be checked by one side and
    // received by the other.
    g.upgrade = [this](const QByteArray& caminho, const QByteArray& consulta) {
        if (caminho.startsWith(TaticaLocal::caminho.toLatin1()))
            return tatica_.checarUpgrade(caminho, consulta);
        return partidas_.checarUpgrade(caminho, consulta);
    };
    g.websocket = [this](std::unique_ptr<QWebSocket> ws) {
        if (ws->requestUrl().path().startsWith(TaticaLocal::caminho))
            tatica_.receber(std::move(ws));
        else
            partidas_.receber(std::move(ws));
    };
    // A connection with a parked poll has a request under way although no bytes are moving on it.
    g.ocupada = [this](QTcpSocket* s) {
        return std::any_of(retidas_.begin(), retidas_.end(), [s](const auto& r) { return r->socket == s; });
    };
    guarda_ = new GuardaHttp(std::move(g), this);
    // Bound to the loopback address, so other machines cannot connect.
    if (!guarda_->listen(QHostAddress::LocalHost, opcoes_.porta)) {
        // Reset to null on failure: the counters below then answer 0, and `ouvir` can be tried
        // again.
        delete guarda_;
        guarda_ = nullptr;
        return false;
    }
    bind(guarda_);
    guarda_->acompanharLeituras();
    // Read back from the server and not from the options, because a configured port of 0 lets the
    // system choose one. The origins handed to matches and tactics, and `base`, depend on it.
    porta_ = guarda_->serverPort();
    partidas_.definirOrigem(QStringLiteral("ws://127.0.0.1:%1").arg(porta_));
    tatica_.definirOrigem(QStringLiteral("ws://127.0.0.1:%1").arg(porta_));
    return true;
}

int ServicoLocal::conexoes() const { return guarda_ ? guarda_->abertas() : 0; }
qint64 ServicoLocal::recebidos() const { return guarda_ ? guarda_->recebidos() : 0; }
qint64 ServicoLocal::corposEmVoo() const { return guarda_ ? guarda_->emVoo() : 0; }

// ---- the state file ----

void ServicoLocal::agendarGravacao()
{
    // Several changes in one turn of the event loop share a single write: the first sets the flag
    // and the rest return here. Without a state file there is nothing to schedule.
    if (opcoes_.arquivoEstado.isEmpty() || gravacaoPendente_)
        return;
    gravacaoPendente_ = true;
    QTimer::singleShot(0, this, [this] { gravarEstado(); });
}

void ServicoLocal::gravarEstado()
{
    if (!gravacaoPendente_)
        return;
    // Cleared before writing, so a failed write is logged and the next change can schedule
    // another.
    gravacaoPendente_ = false;
    if (!arquivo_.gravar(opcoes_.arquivoEstado))
        linha("estado: nao foi possivel gravar " + opcoes_.arquivoEstado.toUtf8());
}

qsizetype ServicoLocal::capCorpo(QStringView caminho)
{
    // Four paths that may carry attachments get the larger cap. Two are compared with the API
    // prefix and two without, since the whole request path comes in here.
    const bool anexos = caminho == QLatin1String("/relato-intake") || caminho == QLatin1String("/relato-criar")
        || caminho == QString(prefixo + QStringLiteral("/qv/relato")) || caminho == QString(prefixo + QStringLiteral("/perfil/foto"));
    return anexos ? maxCorpoRelatos : maxCorpo;
}

QString ServicoLocal::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_) + prefixo; }

int ServicoLocal::retidas() const { return int(retidas_.size()); }

namespace {

constexpr int premioGuiaLumens = 500;
constexpr int premioGuiaPrismas = 20;

// The story: chapter 1 is open to everyone; each later one opens at its level once the one
// before it was read to its end.
struct CapituloLocal {
    const char* id;
    int nivel;
    int lumens;
};
// The order is the story's order, and `capitulosLocais` relies on it for the rule about the
// previous chapter.
constexpr CapituloLocal capitulosDoServico[] = { { "cap1", 1, 100 }, { "cap2", 3, 150 }, { "cap3", 5, 200 }, { "cap4", 8, 250 }, { "cap5", 12, 300 } };

Json capitulosLocais(const Conta& c)
{
    Json lista = Json::array();
    // Starts true so that the first chapter depends on its level alone.
    bool anteriorLido = true;
    // At level 3 with cap1 read, cap1 is "concluido", cap2 "disponivel" with its 150 lumens, and
    // cap3 "bloqueado", both for its level and because cap2 is unread.
    for (const CapituloLocal& cap : capitulosDoServico) {
        const QString id = QLatin1String(cap.id);
        Json m { { "id", cap.id }, { "nivel", cap.nivel } };
        if (c.capitulosLidos.count(id))
            m["estado"] = "concluido";
        else if (anteriorLido && c.nivel >= cap.nivel) {
            m["estado"] = "disponivel";
            m["recompensa"] = Json::array({ { { "tipo", "lumens" }, { "qtd", cap.lumens } } });
        } else
            m["estado"] = "bloqueado";
        anteriorLido = c.capitulosLidos.count(id) > 0;
        lista.push_back(std::move(m));
    }
    return lista;
}

std::optional<ServicoLocal::Resposta> concluirCapitulo(Conta& c, const QString& caminho)
{
    // "/historia/<id>/concluir"
    const QStringList partes = caminho.split(QLatin1Char('/'));
    // "/historia/cap2/concluir" splits into an empty part, "historia", "cap2" and "concluir",
    // hence four parts with the id at index 2.
    if (partes.size() != 4 || partes[3] != QLatin1String("concluir"))
        return erro(404, "nao_encontrado");
    const QString id = partes[2];
    Json recompensas = Json::array();
    // Goes through the same list the client is shown, so what can be concluded and what it pays
    // cannot differ from the page.
    for (const Json& m : capitulosLocais(c)) {
        if (QString::fromStdString(json::texto(m, "id")) != id)
            continue;
        if (json::texto(m, "estado") == "bloqueado")
            return erro(409, "capitulo_bloqueado");
        // A chapter already concluded skips this block and is answered with the balances and an
        // empty reward list, so repeating the request pays nothing more.
        if (json::texto(m, "estado") == "disponivel") {
            c.capitulosLidos.insert(id);
            for (const Json& r : json::lista(m, "recompensa")) {
                c.lumens += int(json::inteiroOu(r, "qtd", 0));
                recompensas.push_back(r);
            }
        }
        return ok({ { "moedas", { { "prismas", c.prismas }, { "lumens", c.lumens } } }, { "recompensas", recompensas } });
    }
    return erro(404, "capitulo_desconhecido");
}

// The guide the client ships, as it ships it: the client then keeps its own document.
const std::optional<Json>& guiaEmbutido()
{
    // Read once, at first use. A resource that is missing, unreadable or not a JSON object leaves
    // it empty, and the "/guia" route then answers 404.
    static const std::optional<Json> guia = []() -> std::optional<Json> {
        QFile f(QStringLiteral(":/servico_local/guia.json"));
        std::optional<Json> d = f.open(QIODevice::ReadOnly) ? json::lerExterno(f.readAll()) : std::nullopt;
        return d && d->is_object() ? d : std::nullopt;
    }();
    return guia;
}

// The release notes and their picture, served at the site's root.
const char* const imagemNovidadeLocal = "iVBORw0KGgoAAAANSUhEUgAAAKAAAABaCAIAAACwpMoFAAACtElEQVR42u3bdzcVABzGcS8iUiIlUiIRKZESLte+9r2u1dIe2kN7yL72vPYel0rRUKQUDUVD0dDrqN+r6HRO33O+7+Dz53Meo3m+mZKxX5axIstEkW3inz0/IEcyVeaaBuYtkILyFwZLOrMQnVlowaKwQsk8vMhcVWShKraIKF4cWSJZRpVaRpctkWLKl8ZKFVZxFVbqymWaKsk6vtpaW22j1dsk6Jcn1ki2SbW/RzT/T6Elr0NL34RJZW/Dy6UJVcWEqvJdRNV7KbJ6MlI/GaWfiqqZiq79IMXUfYyp/xQrNXyOa5Sm1U3T6uYvmpavUnzrTHzbjLZtVts+m9DxTUrs/J7Y9SNJ6v6ZbJDmUnrmUnp/GQEMMMAAAwwwwAADDDDAAAMMMMAAAwwwwAADDDDAAAMM8D8JbJtct0JKqV+5TWqw295gt6Nx1c4myX5Xs31qs0Nqi8PultV7WiXHvW2O+9rXSPs7nA5Inc4HO50Pda093C25HDG4pBlc03pcj/asO9YruR2/5Xbi9nrp5J0Np6Q+99N97mfubjx7T/I41++R3u+ZPuB5fmDThfuS18UHXpcebpYuP9pyRRr0vjrofe3x1utPJJ8bQz4ZQ74Zw743h/0yn0qKrBFF9jN/Ked5QK40qswbVea/CNS9lIIKxoIKx4ILx4OLxkOKX0kAAwwwwAADDDDAAAMMMMAAAwwwwAADDDDAAAMMMMAAAwwwezDAAAMMMMAAAwwwwAADDDDAAAMMMMAAAwwwwAADDDDAAAPMHgwwwAADDDDAAAMMMMAAAwwwwAADDDDAAAMMMMAAAwwwwLwL2YMBBhhggAEGGGCAAQYYYIABBhhggAEGGGCAAQYYYIABBpg9mD0YYIABBhhggAEGGGCAAQYYYIABBhhggAEGGGCAAQYYYID/LvAfQmhsdnWj2csAAAAASUVORK5CYII=";

Json novidadesLocais(const QString& site)
{
    // Builds one version with its title, sentence and items in the three languages.
    const auto entrada = [&](const char* versao, const char* data, bool imagem, const char* pt, const char* en, const char* ja, Json itensPt, Json itensEn, Json itensJa) {
        Json e { { "versao", versao }, { "data", data },
            { "textos",
                { { "pt", { { "titulo", pt }, { "frase", "Versão local para desenvolvimento." }, { "itens", itensPt } } },
                    { "en", { { "titulo", en }, { "frase", "Local build for development." }, { "itens", itensEn } } },
                    { "ja", { { "titulo", ja }, { "frase", "開発用のローカル版。" }, { "itens", itensJa } } } } } };
        // An absolute address built from this service's own origin, so the picture is fetched from
        // the port actually in use.
        if (imagem)
            e["imagem"] = ss(site + QStringLiteral("/novidades/tarvix/nota.png"));
        return e;
    };
    return Json { { "versoes",
        { entrada("0.3.0", "2026-12-15", true, "Primeiros passos", "First steps", "はじめの一歩", { "Guia de boas-vindas com a Mirel.", "Crônicas em cinco capítulos." },
              { "A welcome guide with Mirel.", "Chronicles in five chapters." }, { "ミレルのウェルカムガイド。", "全5章のクロニクル。" }),
            entrada("0.2.0", "2026-12-08", false, "Conheça a Tarvix", "Discover Tarvix", "Tarvixを知ろう", { "Wiki com heróis, itens e mapas." },
                { "A wiki of heroes, items and maps." }, { "ヒーロー・アイテム・マップのウィキ。" }) } } };
}

} // namespace

// Fills the table `handleRequest` searches. When two entries match a request, the one registered
// later is used, so the order of registration is part of the behaviour.
void ServicoLocal::montarRotas()
{
    // With `sessao` true the handler runs only after the token has led to an account, and may use
    // `p.conta` freely; with false that pointer may be null.
    auto rota = [this](const char* metodo, const char* caminho, bool sessao, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), sessao, std::move(f) });
    };
    // Turns a member function into the callable the table stores.
    auto membro = [this](Resultado (ServicoLocal::*m)(Pedido&)) { return [this, m](Pedido& p) { return (this->*m)(p); }; };

    rota("POST", "/auth/convidado", false, membro(&ServicoLocal::authConvidado));
    rota("POST", "/auth/login", false, membro(&ServicoLocal::authLogin));
    // The snapshot comes from the accounts, and the badge counts are then added from progress,
    // shop and mail, each of which keeps its own records.
    rota("GET", "/estado", true, [this](Pedido& p) -> Resultado {
        Json s = estado_.snapshot(*p.conta);
        progresso_.selos(p.conta->id, Relogio::atual().agora().toLocalTime().date(), s["badges"]);
        s["badges"]["passe"] = loja_.coletaveis(*p.conta);
        s["badges"]["correio"] = naoLidasCorreio(*p.conta);
        return Resposta { 200, std::move(s), {} };
    });
    rota("POST", "/session/pulse", true, [](Pedido&) -> Resultado { return ok(); });
    rota("POST", "/session/logout", true, [this](Pedido& p) -> Resultado {
        const QString token = p.token;
        estado_.fecharSessao(token);
        // Polls held for that session answer now, with the session gone.
        liberar(Espera::fila, [&](const Retida& r) { return r.token == token; });
        liberar(Espera::aoVivo, [&](const Retida& r) { return r.token == token; });
        return ok();
    });
    rota("GET", "/conta", true, membro(&ServicoLocal::contaMapa));
    rotasConta();
    rotasAdmin();
    rotasZyr();
    rotasConfiguracoes();
    rotasLoja();
    rotasProgresso();
    rotasSocial();
    rotasContaFoto();
    rotasAmigos();
    rotasTatica();
    rotasCorreioRanking();
    rota("POST", "/conta/prefs", true, membro(&ServicoLocal::contaPrefs));
    rota("GET", "/modos", false, [](Pedido&) -> Resultado {
        return ok({ { "modos", modos() }, { "servidores", { { "lotado", false }, { "laboratorio_treino", false } } }, { "arena_tatica", true }, { "fila_por_entrada", true } });
    });
    // Parties, friends and lanes live in memory.
    auto grupo = [](const RespostaGrupo& r) -> Resultado {
        if (r.codigo)
            return erro(r.status, r.codigo);
        return ok(r.corpo);
    };
    rota("GET", "/grupo", true, [this](Pedido& p) -> Resultado { return ok(grupos_.grupo(*p.conta)); });
    // The party actions share one handler that receives the action's name, so a new one needs a
    // word here and support in `grupos_.acao`.
    for (const char* acao : { "criar", "convidar", "responder", "pronto", "jogar", "sair", "modo", "chat" }) {
        const QString nome = QString::fromLatin1(acao);
        // On "jogar" a single search is scheduled, for the caller; `formarEncontro` brings in the
        // mates when it fires.
        rota("POST", (QByteArray("/grupo/") + acao).constData(), true, [this, nome, grupo](Pedido& p) -> Resultado {
            const RespostaGrupo r = grupos_.acao(*p.conta, nome, p.corpo);
            // The party searches together: one wait, then one prompt for all of them.
            if (!r.codigo && nome == QLatin1String("jogar"))
                agendarEncontro(p.conta->id);
            return grupo(r);
        });
    }
    rota("GET", "/rotas", true, [this](Pedido& p) -> Resultado { return ok(grupos_.rotas(*p.conta)); });
    rota("POST", "/rotas/preferidas", true, [this, grupo](Pedido& p) -> Resultado { return grupo(grupos_.definirRotas(*p.conta, p.corpo)); });
    rota("GET", "/loadouts", true, [this](Pedido& p) -> Resultado { return ok(loadouts_.documento(p.conta->id)); });
    // "/loadouts/heroi/" followed by the hero id.
    rota("POST", "/loadouts/heroi/*", true, [this](Pedido& p) -> Resultado {
        // The hero id is whatever follows the fixed part of the route.
        const QString heroi = QUrl::fromPercentEncoding(p.caminho.mid(QStringLiteral("/loadouts/heroi/").size()).toUtf8());
        const std::optional<Json> d = loadouts_.salvarHeroi(p.conta->id, heroi, p.corpo);
        return d ? ok(*d) : erro(400, "loadout_invalido");
    });
    rota("POST", "/loadouts/chat", true, [this](Pedido& p) -> Resultado {
        const std::optional<Json> d = loadouts_.salvarChat(p.conta->id, p.corpo);
        return d ? ok(*d) : erro(400, "loadout_invalido");
    });
    rota("GET", "/herois", true, [](Pedido& p) -> Resultado { return ok(heroisLocal::lista(*p.conta)); });
    rota("POST", "/herois/comprar", true, [grupo](Pedido& p) -> Resultado { return grupo(heroisLocal::comprarHeroi(*p.conta, p.corpo)); });
    rota("POST", "/skins/comprar", true, [grupo](Pedido& p) -> Resultado { return grupo(heroisLocal::comprarSkin(*p.conta, p.corpo)); });
    rota("POST", "/skins/equipar", true, [grupo](Pedido& p) -> Resultado { return grupo(heroisLocal::equiparSkin(*p.conta, p.corpo)); });
    rota("GET", "/colecao", true, [](Pedido& p) -> Resultado { return ok(colecaoLocal::colecao(*p.conta, p.lingua)); });
    rota("POST", "/perfil/visual", true, [grupo](Pedido& p) -> Resultado { return grupo(colecaoLocal::equiparVisual(*p.conta, p.corpo)); });
    rota("GET", "/cosmeticos", true, [](Pedido& p) -> Resultado { return ok(colecaoLocal::cosmeticos(*p.conta)); });
    rota("POST", "/cosmeticos/emotes/equipar", true, [grupo](Pedido& p) -> Resultado { return grupo(colecaoLocal::equiparRoda(*p.conta, p.corpo)); });
    rota("POST", "/cosmeticos/emote/comprar", true, [grupo](Pedido& p) -> Resultado { return grupo(colecaoLocal::comprarEmote(*p.conta, p.corpo)); });
    rota("GET", "/ressonancias", true, [](Pedido& p) -> Resultado {
        Json r = LoadoutsLocal::ressonancias(p.conta->nivel);
        r["pre"] = p.conta->pre;
        return ok(std::move(r));
    });
    rota("GET", "/evento-atual", true, [](Pedido&) -> Resultado {
        const QString agora = Relogio::atual().agora().toString(Qt::ISODateWithMs);
        return ok({ { "balanceamento_partida", EstadoLocal::balanceamento() }, { "agora", ss(agora) }, { "eventos", Json::array() }, { "proximos", Json::array() }, { "multiplicadores", Json::object() }, { "valores", Json::object() }, { "fonte", "local" }, { "correio_nao_lidas", 0 } });
    });
    // Served without a session. A document set through the administration replaces the built-in
    // one.
    rota("GET", "/balanceamento-partida", false, [this](Pedido&) -> Resultado { return ok({ { "balanceamento", admin_.balanceamento.is_null() ? EstadoLocal::balanceamento() : admin_.balanceamento } }); });
    rota("POST", "/fila/entrar", true, membro(&ServicoLocal::filaEntrar));
    rota("GET", "/fila/estado", true, membro(&ServicoLocal::filaEstado));
    rota("POST", "/fila/aceitar", true, membro(&ServicoLocal::filaAceitar));
    rota("POST", "/fila/sair", true, membro(&ServicoLocal::filaSair));
    rota("POST", "/aovivo/espera", true, membro(&ServicoLocal::aoVivoEspera));
    rota("POST", "/_local/aovivo", false, membro(&ServicoLocal::localAoVivo));
    rota("POST", "/_local/roteiro", false, membro(&ServicoLocal::localRoteiro));
    rota("POST", "/_local/opcoes", false, membro(&ServicoLocal::localOpcoes));
    rota("POST", "/_local/admin", false, membro(&ServicoLocal::localAdmin));
    // Development: sets an account's wallet {"conta", "lumens", "prismas"} (each optional).
    rota("POST", "/_local/carteira", false, [this](Pedido& p) -> Resultado {
        Conta* c = estado_.conta(json::qtexto(p.corpo, "conta"));
        if (!c)
            return erro(404, "conta_desconhecida");
        // A missing or unfit amount leaves that currency as it was, so one can be set without the
        // other.
        if (const auto l = json::truncado(p.corpo, "lumens", 0, 100'000'000))
            c->lumens = int(*l);
        if (const auto x = json::truncado(p.corpo, "prismas", 0, 100'000'000))
            c->prismas = int(*x);
        return ok({ { "lumens", c->lumens }, { "prismas", c->prismas } });
    });
    rota("GET", "/partidas/*", true, membro(&ServicoLocal::partidaRota));
    rota("POST", "/auth/cadastro", false, membro(&ServicoLocal::authCadastro));
    rota("POST", "/pre", true, membro(&ServicoLocal::salvarPre));
    rota("GET", "/sala", true, [this](Pedido& p) -> Resultado {
        // Custom rooms are not hosted here: no room, no invitations, and the queue as it stands.
        return ok({ { "sala", nullptr }, { "convites", Json::array() }, { "fila", { { "estado", p.conta->modoFila ? "procurando" : "nenhuma" } } } });
    });
    rota("POST", "/fila-servidor/sair", false, [](Pedido& p) -> Resultado {
        if (!p.corpo.contains("ticket") || !p.corpo["ticket"].is_string())
            return erro(400, "pedido_invalido");
        return ok();
    });
    rota("POST", "/session/answer", true, [](Pedido&) -> Resultado { return ok(); });
    // No hand-off is ever pending here.
    rota("POST", "/session/handoff/poll", false, [](Pedido&) -> Resultado { return ok({ { "status", "expired" } }); });
    rota("GET", "/conduta/minha", true, [](Pedido&) -> Resultado {
        return ok({ { "pode_jogar", true }, { "bloqueio", nullptr }, { "nivel", 0 }, { "historico", Json::array() } });
    });
    rota("GET", "/guia", false, [](Pedido&) -> Resultado {
        // Never an empty document: the client would take it over the guide it ships.
        return guiaEmbutido() ? Resposta { 200, *guiaEmbutido(), {} } : erro(404, "sem_guia");
    });
    rota("POST", "/guia/concluir", true, [](Pedido& p) -> Resultado {
        // The gift is paid once per account; every later claim answers zeros.
        Conta& c = *p.conta;
        // The flag is part of the saved account, so the gift is not paid again after a restart
        // either.
        if (c.premioGuiaPago)
            return ok({ { "lumens", 0 }, { "prismas", 0 } });
        c.premioGuiaPago = true;
        c.lumens += premioGuiaLumens;
        c.prismas += premioGuiaPrismas;
        return ok({ { "lumens", premioGuiaLumens }, { "prismas", premioGuiaPrismas } });
    });
    rota("GET", "/historia", true, [](Pedido& p) -> Resultado { return ok({ { "capitulos", capitulosLocais(*p.conta) } }); });
    rota("POST", "/historia/*", true, [](Pedido& p) -> Resultado { return concluirCapitulo(*p.conta, p.caminho); });
    rota("POST", "/conta/faixa-etaria", true, [](Pedido& p) -> Resultado {
        if (json::texto(p.corpo, "faixa").empty())
            return erro(400, "pedido_invalido");
        return ok();
    });
    rota("GET", "/pacotes/manifesto", false, [](Pedido&) -> Resultado { return erro(404, "sem_pacotes"); });
    // Frame-time reports are taken and dropped.
    rota("POST", "/telemetria/quadros", true, [](Pedido&) -> Resultado { return ok(); });
    // Last: the seeded matches' details win over "/partidas/*".
    rotasPerfil();
}

// Each path out of here returns true: the request was answered or parked. The steps run from the
// cheapest refusal to the handler, with test scripts ahead of the routes, and the body is checked
// before the session.
bool ServicoLocal::handleRequest(const QHttpServerRequest& bruto, QTcpSocket* socket)
{
    Pedido p;
    p.tempo.start();
    // Valid during this call only; `reter` builds its responder from it before the call ends.
    p.bruto = &bruto;
    p.socket = socket;
    p.metodo = nomeMetodo(bruto.method());
    const QUrl url = bruto.url();
    // Kept percent-encoded and without scheme and host, as it goes into the log.
    p.alvo = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    p.consulta = QUrlQuery(url);
    const QString caminho = url.path();
    const QByteArray lingua = bruto.value("x-lingua").trimmed().toLower();
    // Another value, or none, leaves the default language of `Pedido`.
    if (lingua == "en" || lingua == "ja")
        p.lingua = QString::fromLatin1(lingua);

    // Sends, logs and returns true, so that a branch can end with `return responder(...)`. The
    // branches that write other content types have to log for themselves.
    auto responder = [&](const Resposta& r) {
        QHttpServerResponder resp = makeResponder(bruto, socket);
        enviar(resp, r);
        registrar(p.metodo, p.alvo, r.status, p.tempo.elapsed());
        return true;
    };

    // The gate refused larger declared bodies already; this holds for any that got past it.
    if (bruto.body().size() > capCorpo(caminho))
        return responder(erro(413, "corpo_grande"));
    // This gets to answer before the service's own paths are looked at; an empty result lets the
    // request go on.
    if (const auto r = hostZyr(p.metodo, caminho, bruto.body()))
        return responder(*r);
    // The game site's files: the release notes and their picture.
    if (p.metodo == "GET" && caminho == QLatin1String("/novidades/tarvix/novidades.json"))
        return responder(ok(novidadesLocais(QStringLiteral("http://127.0.0.1:%1").arg(porta_))));
    if (p.metodo == "GET" && caminho == QLatin1String("/novidades/tarvix/nota.png")) {
        QHttpServerResponder resp = makeResponder(bruto, socket);
        const QByteArray png = QByteArray::fromBase64(imagemNovidadeLocal);
        resp.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        resp.writeHeader("Content-Type", "image/png");
        resp.writeHeader("Content-Length", QByteArray::number(png.size()));
        resp.writeBody(png);
        registrar(p.metodo, p.alvo, 200, p.tempo.elapsed());
        return true;
    }
    // The cosmetics catalogue of the profile collection.
    if (p.metodo == "GET") {
        if (const auto a = colecaoLocal::arquivoCatalogo(caminho)) {
            QHttpServerResponder resp = makeResponder(bruto, socket);
            resp.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            resp.writeHeader("Content-Type", a->tipo);
            resp.writeHeader("Content-Length", QByteArray::number(a->corpo.size()));
            resp.writeBody(a->corpo);
            registrar(p.metodo, p.alvo, 200, p.tempo.elapsed());
            return true;
        }
    }
    // Profile photos, served from this origin.
    if (p.metodo == "GET") {
        if (const auto foto = condutaFotoLocal::lerCaminho(caminho)) {
            // The path can have the right form and still lead to no photo, which is a 404 rather
            // than a fall-through to the routes.
            const std::optional<QByteArray> jpeg = condutaFotoLocal::servir(estado_.conta(foto->first), foto->second);
            if (!jpeg)
                return responder(erro(404, "nao_encontrado"));
            QHttpServerResponder resp = makeResponder(bruto, socket);
            resp.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            resp.writeHeader("Content-Type", "image/jpeg");
            resp.writeHeader("Content-Length", QByteArray::number(jpeg->size()));
            resp.writeBody(*jpeg);
            registrar(p.metodo, p.alvo, 200, p.tempo.elapsed());
            return true;
        }
    }
    // The game site's legal pages, on the API's origin.
    if (p.metodo == "GET" && (caminho == QLatin1String("/tarvix/termos") || caminho == QLatin1String("/tarvix/privacidade"))) {
        QHttpServerResponder resp = makeResponder(bruto, socket);
        // "/tarvix/" is 8 characters, so the page shows "termos" or "privacidade". The path was
        // compared with those two exact texts, so it needs no HTML escaping.
        const QByteArray html = "<!doctype html><meta charset=\"utf-8\"><title>Tarvix</title><p>" + caminho.toUtf8().mid(8) + "</p>";
        resp.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        resp.writeHeader("Content-Type", "text/html; charset=utf-8");
        resp.writeHeader("Content-Length", QByteArray::number(html.size()));
        resp.writeBody(html);
        registrar(p.metodo, p.alvo, 200, p.tempo.elapsed());
        return true;
    }
    // The slash is part of the test, so a path that merely begins with the same letters as the
    // prefix does not pass.
    if (!caminho.startsWith(prefixo + QLatin1Char('/')))
        return responder(erro(404, "nao_encontrado"));
    p.caminho = caminho.mid(prefixo.size());
    // With test routes off, these answer like paths that do not exist.
    if (!opcoes_.rotasTeste && p.caminho.startsWith(QLatin1String("/_local/")))
        return responder(erro(404, "nao_encontrado"));

    // A scripted reply goes first, whatever the route would say.
    for (qsizetype i = 0; i < roteiro_.size(); ++i) {
        const Roteiro& r = roteiro_[i];
        // A script without a method matches any. Since this comes before the session check, a
        // scripted reply needs no token.
        if (r.caminho == p.caminho && (r.metodo.isEmpty() || r.metodo == p.metodo)) {
            // Copied before the removal, which invalidates `r`. Each script answers once, so two
            // for the same path are used in the order they were added.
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
    // The path exists but not with this method: 405 with the methods it does take.
    if (!rota) {
        Resposta r = erro(405, "metodo_nao_permitido");
        r.cabecalhos.append({ "allow", permitidos });
        return responder(r);
    }

    if (p.metodo == "POST" || p.metodo == "PUT") {
        const QByteArray corpo = bruto.body();
        // A blank body is accepted and leaves `p.corpo` at its default; anything else has to be a
        // JSON object, which the handlers count on when they look up keys.
        if (!corpo.trimmed().isEmpty()) {
            std::optional<Json> j = json::lerExterno(corpo);
            if (!j || !j->is_object())
                return responder(erro(400, "json_invalido"));
            p.corpo = std::move(*j);
        }
    }

    if (rota->sessao) {
        const QByteArray autorizacao = bruto.value("authorization");
        // "Bearer " is 7 characters. A missing or differently formed header leaves the token
        // empty, which ends in the same 401 as an unknown one.
        if (autorizacao.startsWith("Bearer "))
            p.token = QString::fromLatin1(autorizacao.mid(7).trimmed());
        p.conta = p.token.isEmpty() ? nullptr : estado_.contaDoToken(p.token);
        if (!p.conta)
            return responder(sessaoEncerrada());
        // The simulated suspension covers the routes that need a session, except logout, so that
        // the client can still leave.
        if (bloqueio_ && p.caminho != QLatin1String("/session/logout")) {
            const QString ate = Relogio::atual().agora().addDays(1).toString(Qt::ISODate);
            return responder({ 423, { { "ok", false }, { "codigo", "conta_bloqueada" }, { "jogoLimpo", { { "acao", "suspensa" }, { "suspensoAte", ss(ate) } } } }, {} });
        }
    }

    // An empty result means the handler parked the request; its answer and log line come later
    // from `responderRetida`.
    Resultado r = rota->f(p);
    if (r)
        responder(*r);
    // Handlers need not ask for a save themselves. This also runs after a refusal or a parked
    // poll, at the cost of one shared write.
    if (p.metodo != "GET")
        agendarGravacao();
    return true;
}

// Qt calls this when `handleRequest` returns false, which the one above does not do.
void ServicoLocal::missingHandler(const QHttpServerRequest& bruto, QTcpSocket* socket)
{
    QHttpServerResponder resp = makeResponder(bruto, socket);
    enviar(resp, erro(404, "nao_encontrado"));
}

void ServicoLocal::enviar(QHttpServerResponder& r, const Resposta& resp)
{
    // Serialised first because the length goes out in a header, ahead of the body.
    const QByteArray corpo = QByteArray::fromStdString(resp.corpo.dump());
    r.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(resp.status));
    r.writeHeader("Content-Type", "application/json");
    r.writeHeader("Content-Length", QByteArray::number(corpo.size()));
    for (const auto& [nome, valor] : resp.cabecalhos)
        r.writeHeader(nome, valor);
    r.writeBody(corpo);
}

// Status 0 stands for a connection that closed before its answer and is logged as "fechada".
void ServicoLocal::registrar(const QByteArray& metodo, const QByteArray& alvo, int status, qint64 ms)
{
    // The path is percent-encoded as sent and the headers are never written: no token here.
    linha(metodo + ' ' + alvo + " -> " + (status ? QByteArray::number(status) : QByteArray("fechada")) + " (" + QByteArray::number(ms) + " ms)");
}

void ServicoLocal::linha(const QByteArray& texto)
{
    if (!log_)
        return;
    const QByteArray l = "servico_local: " + texto + '\n';
    std::fwrite(l.constData(), 1, size_t(l.size()), log_);
    // Flushed line by line, so the log can be followed while the service runs and keeps its last
    // lines if it stops abruptly.
    std::fflush(log_);
}

// ---- holds ----

void ServicoLocal::reter(Pedido& p, Espera tipo, std::chrono::milliseconds duracao, std::optional<std::int64_t> desde)
{
    // Needs a request that passed the session check, as `p.conta` is read below. The handler that
    // calls this must then return an empty result, or the request would be answered twice.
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
    // The timer and the socket connection hold weak references: the timer lives inside the poll,
    // and a strong one would keep the poll alive through itself.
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
        // No answer can be sent any more, so the poll is just taken out and logged with status 0.
        f->prazo.cancelar();
        retidas_.removeOne(f);
        registrar(f->metodo, f->alvo, 0, f->tempo.elapsed());
    });
    retidas_.append(std::move(r));
}

void ServicoLocal::liberar(Espera tipo, const std::function<bool(const Retida&)>& quais)
{
    // Works on a copy because `responderRetida` removes entries from `retidas_` while this loop
    // runs.
    const auto copia = retidas_;
    for (const auto& r : copia) {
        if (r->tipo == tipo && quais(*r))
            responderRetida(r);
    }
}

void ServicoLocal::responderRetida(const std::shared_ptr<Retida>& r)
{
    // Removal doubles as the guard for answering once: whichever of timer and release comes second
    // finds nothing to remove and stops.
    if (!retidas_.removeOne(r))
        return;
    r->prazo.cancelar();
    QObject::disconnect(r->aoFechar);
    // Built now and not when the poll was parked, so it reflects the current session, queue and
    // events.
    const Resposta resp = r->tipo == Espera::fila ? respostaFila(r->token) : respostaAoVivo(r->token, r->desde);
    if (r->socket && r->socket->state() == QAbstractSocket::ConnectedState) {
        enviar(*r->responder, resp);
        registrar(r->metodo, r->alvo, resp.status, r->tempo.elapsed());
    } else {
        registrar(r->metodo, r->alvo, 0, r->tempo.elapsed());
    }
}

// The first state that applies wins: a running match, then an open or preparing prompt, then no
// queue at all, then searching. A match comes first so that a returning player is sent back to it.
ServicoLocal::Resposta ServicoLocal::respostaFila(const QString& token)
{
    const Conta* c = estado_.contaDoToken(token);
    if (!c)
        return sessaoEncerrada();
    const Json partida = partidas_.emCurso(c->id);
    if (partida.is_object())
        return ok({ { "estado", "pronta" }, { "partida", partida } });
    // An account without a prompt has an empty `encontro`, which matches none of the "aceite-N"
    // ids.
    if (const auto it = encontros_.find(c->encontro); it != encontros_.end()) {
        const Encontro& e = *it->second;
        if (e.preparando)
            return ok({ { "estado", "aguardando_servidor" } });
        // Clamped at zero, because a poll can arrive between the deadline and the timer that acts
        // on it.
        const std::int64_t restante = std::max<std::int64_t>(0, e.limiteMs - Relogio::atual().monotonoMs());
        return ok({ { "estado", "aceitar" },
            { "aceitar", { { "id", ss(e.id) }, { "restante_ms", restante }, { "total_s", opcoes_.aceite.count() / 1000 }, { "humanos", e.contas.size() }, { "aceitos", e.aceitos.size() }, { "eu_aceitei", e.aceitos.contains(c->id) } } } });
    }
    // Out of the queue, the reason left by `desfazerEncontro` explains why; without one it counts
    // as cancelled.
    if (!c->modoFila)
        return ok({ { "estado", "nenhuma" }, { "motivo", c->motivoFila.isEmpty() ? "fila_cancelada" : ss(c->motivoFila) } });
    const std::int64_t esperaS = std::max<std::int64_t>(0, (Relogio::atual().agoraMs() - c->filaDesdeMs) / 1000);
    // The estimate is at least one second: a configured wait of 500 ms would otherwise round down
    // to 0.
    return ok({ { "estado", "procurando" }, { "encontrados", 1 }, { "precisa", 10 }, { "espera_s", esperaS }, { "estimada_s", std::max<std::int64_t>(1, opcoes_.esperaFila.count() / 1000) } });
}

ServicoLocal::Resposta ServicoLocal::respostaAoVivo(const QString& token, std::optional<std::int64_t> desde)
{
    const Conta* c = estado_.contaDoToken(token);
    if (!c)
        return sessaoEncerrada();
    // The client sends the cursor back as `desde` in its next poll to get what came after it.
    return ok({ { "cursor", estado_.cursor() }, { "eventos", estado_.eventosPara(*c, desde) } });
}

// ---- routes ----

ServicoLocal::Resultado ServicoLocal::authConvidado(Pedido& p)
{
    // The simulated full server is tested before the account is created, so a refused try leaves
    // no guest behind.
    if (auto r = servidorCheio(p))
        return *r;
    Conta& c = estado_.novoConvidado(p.lingua);
    const auto token = estado_.abrirSessao(c);
    if (!token)
        return erro(500, "erro_interno");
    return ok({ { "token", ss(*token) }, { "vinculada", false }, { "confirmar_email", false }, { "jogador", { { "id", ss(c.id) }, { "nome", ss(c.nome) } } } });
}

ServicoLocal::Resultado ServicoLocal::authLogin(Pedido& p)
{
    if (auto r = servidorCheio(p))
        return *r;
    const Conta* c = estado_.contaDe(json::qtexto(p.corpo, "email"), json::qtexto(p.corpo, "senha"));
    // An unknown address and a wrong password get the same answer.
    if (!c)
        return erro(401, "credenciais_invalidas");
    const auto token = estado_.abrirSessao(*c);
    if (!token)
        return erro(500, "erro_interno");
    return ok({ { "token", ss(*token) }, { "vinculada", false }, { "confirmar_email", false }, { "jogador", { { "id", ss(c->id) }, { "nome", ss(c->nome) } } } });
}

ServicoLocal::Resultado ServicoLocal::contaPrefs(Pedido& p)
{
    // Merged into a copy and counted afterwards: a key that already exists is replaced and does
    // not count twice, and a refused request leaves the stored preferences as they were.
    Json prefs = p.conta->prefs;
    for (auto it = p.corpo.begin(); it != p.corpo.end(); ++it)
        prefs[it.key()] = it.value();
    if (prefs.size() > EstadoLocal::maxPrefs)
        return erro(400, "prefs_invalidas");
    p.conta->prefs = std::move(prefs);
    return ok({ { "prefs", p.conta->prefs } });
}

// Sets `modoFila`, which is what marks an account as searching, and starts its timer. The checks
// before that keep an account to one search, prompt or match at a time.
ServicoLocal::Resultado ServicoLocal::filaEntrar(Pedido& p)
{
    const std::string modo = json::texto(p.corpo, "modo");
    if (!modoConhecido(modo))
        return erro(400, "modo_invalido");
    // A known mode, so it passes the test above, but one this service cannot host.
    if (modo == "treino")
        return erro(503, "servidor_indisponivel");
    // A match still running takes the player back to it.
    const Json partida = partidas_.emCurso(p.conta->id);
    if (partida.is_object()) {
        Resposta r = erro(409, "em_partida");
        r.corpo["partida"] = partida;
        return r;
    }
    // Either one is enough: a mode means a search, a prompt id means players were already brought
    // together.
    if (p.conta->modoFila || !p.conta->encontro.isEmpty())
        return erro(409, "ja_na_fila");
    // The pause after a prompt was not accepted, set by `desfazerEncontro` on the same monotonic
    // clock.
    if (Relogio::atual().monotonoMs() < p.conta->recusaAteMs)
        return erro(409, "fila_espera_recusa");
    p.conta->modoFila = qs(modo);
    // Otherwise the reason for the last exit would still be there when this search ends.
    p.conta->motivoFila.clear();
    p.conta->filaDesdeMs = Relogio::atual().agoraMs();
    agendarEncontro(p.conta->id);
    return ok();
}

ServicoLocal::Resultado ServicoLocal::filaEstado(Pedido& p)
{
    bool numero = false;
    const qint64 pedido = p.consulta.queryItemValue(QStringLiteral("esperar_ms")).toLongLong(&numero);
    // Text that is not a number means no waiting, and a longer wait than `esperaMax` is cut down
    // to it.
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
    const std::optional<bool> aceitar = json::booleano(p.corpo, "aceitar");
    if (!aceitar)
        return erro(400, "pedido_invalido");
    // Found through the account's own `encontro`, so a player can answer no prompt but their own.
    const auto it = encontros_.find(p.conta->encontro);
    // There is no open prompt to answer. A late or repeated answer is fine while the match is
    // being prepared or runs, or while the account searches; otherwise the refusal tells an
    // expired prompt from never having queued.
    if (it == encontros_.end() || it->second->preparando) {
        if (it != encontros_.end() || p.conta->modoFila || partidas_.emCurso(p.conta->id).is_object())
            return ok();
        return erro(409, p.conta->motivoFila.isEmpty() ? "fora_da_fila" : "aceite_expirou");
    }
    Encontro& e = *it->second;
    // One refusal ends the prompt for everybody in it.
    if (!*aceitar) {
        desfazerEncontro(e.id);
        return ok();
    }
    // A set, so accepting twice counts once.
    e.aceitos.insert(p.conta->id);
    if (e.aceitos.size() == e.contas.size()) {
        // The accept deadline has to be cancelled here, or it could still undo a prompt that
        // everyone accepted.
        e.preparando = true;
        e.prazo.cancelar();
        // Copied for the timer, which finds the prompt by id again when it fires.
        const QString id = e.id;
        e.prazo = Relogio::atual().depois(this, opcoes_.preparo, [this, id] { prepararPartida(id); });
    }
    // Lets waiting polls of the others show the new number of acceptances.
    liberarContas(e.contas);
    return ok();
}

ServicoLocal::Resultado ServicoLocal::filaSair(Pedido& p)
{
    // Leaving while a prompt is open declines it.
    if (encontros_.count(p.conta->encontro) && !encontros_[p.conta->encontro]->preparando)
        desfazerEncontro(p.conta->encontro);
    // Cleared before the release below, so the polls answer "nenhuma". With the reason empty as
    // well, they report a cancelled queue.
    p.conta->modoFila.reset();
    p.conta->motivoFila.clear();
    if (auto b = buscas_.find(p.conta->id); b != buscas_.end())
        b->second.cancelar();
    liberarContas({ p.conta->id });
    return ok();
}

// ---- from the queue to a match ----

void ServicoLocal::agendarEncontro(const QString& conta)
{
    // One timer per account: a new search replaces the one before it.
    Temporizador& t = buscas_[conta];
    t.cancelar();
    t = Relogio::atual().depois(this, opcoes_.esperaFila, [this, conta] { formarEncontro(conta); });
}

// Runs when the search time is up and checks the account again, since it may have left the queue
// or joined a mate's prompt meanwhile.
void ServicoLocal::formarEncontro(const QString& conta)
{
    Conta* c = estado_.conta(conta);
    if (!c || !c->modoFila || !c->encontro.isEmpty())
        return;
    auto e = std::make_unique<Encontro>();
    e->id = QStringLiteral("aceite-%1").arg(++proximoEncontro_);
    e->modo = *c->modoFila;
    e->contas = { conta };
    // Party mates searching the same mode come along.
    for (const QString& id : grupos_.membrosDe(conta)) {
        Conta* m = estado_.conta(id);
        // A mate joins if searching the same mode without a prompt of their own, up to 10 players
        // with the first one included.
        if (m && id != conta && m->modoFila == c->modoFila && m->encontro.isEmpty() && e->contas.size() < 10)
            e->contas.append(id);
    }
    for (const QString& id : e->contas) {
        // Each player is tied to this prompt and loses their own search timer, which would
        // otherwise fire for someone already placed.
        estado_.conta(id)->encontro = e->id;
        if (auto b = buscas_.find(id); b != buscas_.end())
            b->second.cancelar();
    }
    // The same duration as the timer below. `desfazerEncontro` compares the clock with this to
    // tell an expired prompt from a refused one.
    e->limiteMs = Relogio::atual().monotonoMs() + opcoes_.aceite.count();
    const QString id = e->id;
    // Whoever has not answered by the deadline did not accept.
    e->prazo = Relogio::atual().depois(this, opcoes_.aceite, [this, id] {
        const auto it = encontros_.find(id);
        if (it == encontros_.end())
            return;
        desfazerEncontro(id);
    });
    // Copied because `e` is moved into the map before the list is needed for the last time.
    const QStringList contas = e->contas;
    linha(id.toLatin1() + " aberto para " + contas.join(QLatin1Char(',')).toLatin1());
    encontros_[id] = std::move(e);
    // Comes after the prompt is stored, so that the released polls find it and answer "aceitar".
    liberarContas(contas);
}

// Takes the prompt out of the map and hands over its ownership. Both ways a prompt can end start
// here, so the second to arrive gets null and does nothing.
std::unique_ptr<ServicoLocal::Encontro> ServicoLocal::tirarEncontro(const QString& id)
{
    const auto it = encontros_.find(id);
    if (it == encontros_.end())
        return nullptr;
    std::unique_ptr<Encontro> e = std::move(it->second);
    encontros_.erase(it);
    return e;
}

void ServicoLocal::desfazerEncontro(const QString& id)
{
    // `id` may be the account's own `encontro`, as when called from `filaSair`, and the loop below
    // clears that, so it must not be read after this line.
    std::unique_ptr<Encontro> e = tirarEncontro(id);
    if (!e)
        return;
    e->prazo.cancelar();
    const bool prazoAcabou = Relogio::atual().monotonoMs() >= e->limiteMs;
    for (const QString& cid : e->contas) {
        Conta* c = estado_.conta(cid);
        if (!c)
            continue;
        c->encontro.clear();
        c->modoFila.reset();
        // Whoever had not accepted gets the reason and a pause before queueing again. Those who
        // accepted are told the group refused and may search again at once.
        if (!e->aceitos.contains(cid)) {
            c->motivoFila = prazoAcabou ? QStringLiteral("nao_aceitou") : QStringLiteral("recusou");
            c->recusaAteMs = Relogio::atual().monotonoMs() + opcoes_.esperaRecusa.count();
        } else {
            c->motivoFila = QStringLiteral("grupo_recusou");
        }
    }
    liberarContas(e->contas);
}

void ServicoLocal::prepararPartida(const QString& id)
{
    std::unique_ptr<Encontro> e = tirarEncontro(id);
    if (!e)
        return;
    QList<HumanoPartida> humanos;
    for (const QString& cid : e->contas) {
        // An account that no longer exists is left out and the match goes on with the others.
        if (Conta* c = estado_.conta(cid)) {
            c->encontro.clear();
            c->modoFila.reset();
            humanos.append({ c->id, c->nome });
        }
    }
    // The match is created before the polls are released, so `respostaFila` can already find it.
    if (!humanos.isEmpty())
        partidas_.criar(e->modo, humanos);
    liberarContas(e->contas);
}

void ServicoLocal::liberarContas(const QStringList& contas)
{
    liberar(Espera::fila, [&](const Retida& r) { return contas.contains(r.conta); });
}

// Called by the matches through the callback set in the constructor, not by a request, which is
// why it asks for the save itself. An unknown account gets an empty answer.
Json ServicoLocal::recompensar(const QString& id, bool vitoria, const QString& heroi)
{
    Conta* c = estado_.conta(id);
    if (!c)
        return Json::object();
    const int lumens = vitoria ? 120 : 60;
    const int xp = vitoria ? 150 : 100;
    const int maestria = vitoria ? 200 : 100;
    c->lumens += lumens;
    c->xp += xp;
    bool subiu = false;
    // Each level costs 100 times its number and the remainder carries over. A win at level 1 with
    // 0 xp gives 150: 100 pay for level 2, 50 stay, and level 3 needs 200. At 999 the xp just adds
    // up.
    while (c->xp >= 100 * c->nivel && c->nivel < 999) {
        c->xp -= 100 * c->nivel;
        ++c->nivel;
        subiu = true;
    }
    // A hero not seen before starts from 0, as the map creates the entry.
    const int total = (c->maestria[heroi] += maestria);
    agendarGravacao();
    linha("recompensa de " + id.toLatin1() + ": +" + QByteArray::number(lumens) + " lumens, +" + QByteArray::number(xp) + " xp, nivel " + QByteArray::number(c->nivel) + ", "
        + QByteArray::number(c->lumens) + " lumens");
    return { { "recompensas", Json::array({ { { "tipo", "lumens" }, { "qtd", lumens } }, { { "tipo", "xp_conta" }, { "qtd", xp } } }) }, { "subiu_nivel", subiu },
        { "maestria_pontos", maestria }, { "maestria_total", total } };
}

// ---- matches, sign-up, choices, options ----

ServicoLocal::Resultado ServicoLocal::partidaRota(Pedido& p)
{
    // "/partidas/<id>/<what>"
    const QStringList partes = p.caminho.mid(QStringLiteral("/partidas/").size()).split(QLatin1Char('/'));
    // Exactly an id and one word after it; deeper or shorter paths are not found.
    if (partes.size() != 2)
        return erro(404, "nao_encontrado");
    const QString id = QUrl::fromPercentEncoding(partes[0].toUtf8());
    std::optional<Json> r;
    if (partes[1] == QLatin1String("resultado"))
        r = partidas_.resultado(id, p.conta->id);
    else if (partes[1] == QLatin1String("replay"))
        r = partidas_.replay(id);
    else if (partes[1] == QLatin1String("detalhe"))
        r = partidas_.detalhe(id, p.conta->id);
    // Covers an unknown word after the id as well as a match that has no such data.
    if (!r)
        return erro(404, "partida_desconhecida");
    return ok(std::move(*r));
}

// With `cheio_` at 3, three tries are refused at positions 3, 2 and 1 and the fourth goes through.
// An empty result means there is room.
std::optional<ServicoLocal::Resposta> ServicoLocal::servidorCheio(Pedido& p)
{
    if (cheio_ <= 0)
        return std::nullopt;
    // Each try moves one place up; the last refused one lets the next through.
    const int posicao = cheio_--;
    // The client's ticket is echoed, cut to 64 bytes, so it keeps its place across tries; a first
    // try is given a fixed one.
    const QByteArray ticket = p.bruto->value("x-fila-ticket");
    Resposta r = erro(503, "servidor_cheio");
    r.corpo["fila"] = { { "ticket", ticket.isEmpty() ? "fila-local" : ticket.left(64).toStdString() }, { "posicao", posicao }, { "estimativa_min", 1 }, { "tentar_em_s", 5 } };
    return r;
}

ServicoLocal::Resultado ServicoLocal::authCadastro(Pedido& p)
{
    if (auto r = servidorCheio(p))
        return *r;
    const QString email = json::qtexto(p.corpo, "email").trimmed();
    const QString senha = json::qtexto(p.corpo, "senha");
    const QString nome = json::qtexto(p.corpo, "nome").trimmed();
    // All conditions share one answer, including the accepted terms in `aceite`. Address and name
    // are trimmed before they are measured, the password is not.
    if (!email.contains(QLatin1Char('@')) || email.size() > 254 || senha.size() < 6 || senha.size() > 128 || nome.isEmpty() || nome.size() > 32 || !json::verdade(p.corpo, "aceite"))
        return erro(400, "cadastro_invalido");
    if (estado_.emailEmUso(email))
        return erro(409, "email_em_uso");
    // With a guest's session the address is attached to that account.
    const QByteArray autorizacao = p.bruto->value("authorization");
    Conta* guest = autorizacao.startsWith("Bearer ") ? estado_.contaDoToken(QString::fromLatin1(autorizacao.mid(7).trimmed())) : nullptr;
    // The guest account becomes a full one in place: its id, progress and session stay, so no new
    // token is sent. A session of a non-guest account is ignored and a separate account is
    // created.
    if (guest && guest->convidado) {
        guest->convidado = false;
        guest->email = email.toLower();
        guest->senha = senha;
        guest->nome = nome;
        return ok({ { "vinculada", true }, { "confirmar_email", false }, { "jogador", { { "id", ss(guest->id) }, { "nome", ss(guest->nome) } } } });
    }
    Conta* c = estado_.novaConta(email, senha, nome);
    // One test covers both failures, an account that was not created and a session that could not
    // be opened.
    const auto token = c ? estado_.abrirSessao(*c) : std::nullopt;
    if (!token)
        return erro(500, "erro_interno");
    return ok({ { "token", ss(*token) }, { "vinculada", false }, { "confirmar_email", false }, { "jogador", { { "id", ss(c->id) }, { "nome", ss(c->nome) } } } });
}

ServicoLocal::Resultado ServicoLocal::salvarPre(Pedido& p)
{
    // Exactly one choice: a spell, or a resonance with its talent.
    const std::string spell = json::texto(p.corpo, "spell");
    const std::string ress = json::texto(p.corpo, "ress");
    const std::string talento = json::texto(p.corpo, "talento");
    // Counting the keys refuses a body that mixes both choices or carries extras. Only the keys of
    // the chosen half are written, so a new spell keeps the resonance chosen earlier.
    if (!spell.empty() && p.corpo.size() == 1) {
        const auto& cs = sim::centelhas();
        if (std::none_of(cs.begin(), cs.end(), [&](const sim::CentelhaDef& c) { return c.id == spell; }))
            return erro(400, "pre_invalido");
        p.conta->pre["spell"] = spell;
    } else if (!ress.empty() && p.corpo.size() == 2 && !talento.empty()) {
        const auto& rs = sim::ressonancias();
        if (std::none_of(rs.begin(), rs.end(), [&](const sim::RessonanciaDef& r) { return r.id == ress; }) || talento.size() > 40)
            return erro(400, "pre_invalido");
        p.conta->pre["ress"] = ress;
        p.conta->pre["talento"] = talento;
    } else {
        return erro(400, "pre_invalido");
    }
    return ok({ { "pre", p.conta->pre } });
}

std::optional<ServicoLocal::Resposta> ServicoLocal::semDireito(const Pedido& p, std::optional<std::string_view> direito) const
{
    // A role is required whatever rights are listed; without a named right the role alone is
    // enough. An empty result means the request may go on.
    if (p.conta->papelAdmin.isEmpty() || (direito && !json::verdade(p.conta->podeAdmin, *direito)))
        return erro(403, "sem_permissao");
    return std::nullopt;
}

// "/_local/admin": {"conta": id, "papel": role ("" makes a player), "pode": rights}, each optional
// but the account.
ServicoLocal::Resultado ServicoLocal::localAdmin(Pedido& p)
{
    constexpr std::size_t maxDireitos = 64;
    Conta* c = estado_.conta(json::qtexto(p.corpo, "conta"));
    const Json& papel = json::em(p.corpo, "papel");
    const Json& pode = json::em(p.corpo, "pode");
    if (!c)
        return erro(404, "conta_inexistente");
    // Both values are checked before either is applied, so a refused request changes nothing.
    if (!(papel.is_null() || (papel.is_string() && papel.get<std::string>().size() <= 32)) || !(pode.is_null() || (pode.is_object() && pode.size() <= maxDireitos)))
        return erro(400, "pedido_invalido");
    if (papel.is_string())
        c->papelAdmin = qs(papel.get<std::string>());
    if (pode.is_object())
        c->podeAdmin = pode;
    return ok({ { "papel", ss(c->papelAdmin) }, { "pode", c->podeAdmin } });
}

ServicoLocal::Resultado ServicoLocal::localOpcoes(Pedido& p)
{
    const Json& cheio = json::em(p.corpo, "servidor_cheio");
    const Json& bloqueio = json::em(p.corpo, "bloqueio");
    if (!(cheio.is_null() || cheio.is_number_integer()) || !(bloqueio.is_null() || bloqueio.is_boolean()))
        return erro(400, "pedido_invalido");
    // Clamped to 0 to 1000 refusals, with 0 turning the full server off. A field left out keeps
    // its current setting.
    if (cheio.is_number_integer())
        cheio_ = int(std::clamp<std::int64_t>(cheio.get<std::int64_t>(), 0, 1000));
    if (bloqueio.is_boolean())
        bloqueio_ = bloqueio.get<bool>();
    return ok({ { "servidor_cheio", cheio_ }, { "bloqueio", bloqueio_ } });
}

ServicoLocal::Resultado ServicoLocal::aoVivoEspera(Pedido& p)
{
    const Json& desdeJ = json::em(p.corpo, "desde");
    std::optional<std::int64_t> desde;
    if (!desdeJ.is_null()) {
        // A cursor that is present but not an integer is refused rather than treated as missing,
        // which would start the client over unnoticed.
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
    // Waits only if nothing is pending for this account; otherwise the events go out at once.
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
    // Answers the polls that would now receive something. The others keep waiting, so an event for
    // one player does not wake the rest.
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
    // The service's own "/_local/" controls cannot be scripted, since a script would take their
    // place. The status must lie between 200 and 599.
    if (!caminho.startsWith(QLatin1Char('/')) || caminho.startsWith(QStringLiteral("/_local/")) || status < 200 || status > 599
        || !(corpo.is_null() || corpo.is_object()))
        return erro(400, "pedido_invalido");
    Resposta r { int(status), corpo.is_object() ? corpo : Json::object(), {} };
    // Added at the end, so several replies for one path play out in the order they were sent.
    roteiro_.append({ metodo, caminho, std::move(r) });
    return ok();
}

#include "moc_servico_local.cpp"
