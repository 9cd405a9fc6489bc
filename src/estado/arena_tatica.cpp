/*
 * Turns the arena's server replies into typed values and builds the address of the match socket.
 * ArenaTatica::fila() sends the request and hands the reply to lerFila(); when that gives
 * `pronta`, its `ws` and `ingresso` are what enderecoSocket() takes. The class holds no state but
 * its Api pointer, and errors from requests and readers pass on to the caller.
 */
#include "src/estado/arena_tatica.h"

#include "plataforma/endereco_seguro.h"
#include "src/rede/api.h"

#include <QUrlQuery>

FilaTatica arenaTatica::lerFila(const Json& r)
{
    // A state not named below leaves the default `fora` and is not an error.
    FilaTatica f;
    const std::string estado = json::texto(r, "estado");
    if (estado == "pronta") {
        const Json* ws = json::campo(r, "ws");
        const Json* ingresso = json::campo(r, "ingresso");
        // Both fields are checked before either is copied, so a ready result has its address and
        // its ticket together.
        if (!ws || !ws->is_string() || !ingresso || !ingresso->is_string())
            throw ErroFilaTatica("ready reply without a text address or ticket");
        f.estado = FilaTatica::Estado::pronta;
        f.ws = QString::fromStdString(ws->get<std::string>());
        f.ingresso = QString::fromStdString(ingresso->get<std::string>());
    } else if (estado == "fila" || estado == "aguardando_servidor") {
        f.estado = FilaTatica::Estado::fila;
        const Json* n = json::campo(r, "jogadores");
        if (n) {
            if (!n->is_number_integer())
                throw ErroFilaTatica("queue count is not an integer");
            f.jogadores = json::truncadoDe(*n, 0, 1'000'000);
        }
    }
    return f;
}

std::optional<QUrl> arenaTatica::enderecoSocket(const QString& ws, const QString& ingresso)
{
    QUrl u(ws, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty())
        return std::nullopt;
    const QString esquema = u.scheme().toLower();
    if (esquema != QLatin1String("wss") && !(esquema == QLatin1String("ws") && enderecoSeguro::loopback(u.host())))
        return std::nullopt;
    // With the query "sala=3&at=0" and the ticket "a+b", the old "at" is dropped, "sala=3" stays,
    // and the new query is "sala=3&at=1&ingresso=a%2Bb".
    QUrlQuery q(u);
    q.removeAllQueryItems(QStringLiteral("at"));
    q.removeAllQueryItems(QStringLiteral("ingresso"));
    // The ticket may hold any character: encoded whole, "+" and "&" included.
    QString consulta = q.query(QUrl::FullyEncoded);
    if (!consulta.isEmpty())
        consulta += QLatin1Char('&');
    consulta += QStringLiteral("at=1&ingresso=") + QString::fromLatin1(QUrl::toPercentEncoding(ingresso));
    u.setQuery(consulta, QUrl::StrictMode);
    // A WebSocket address may not carry a fragment.
    u.setFragment(QString());
    return u;
}

QCoro::Task<FilaTatica> ArenaTatica::fila(bool entrar)
{
    const QString caminho = QStringLiteral("/arena-tatica/fila");
    // Joining the queue is a POST and asking about it a GET; the same reader serves both replies.
    auto t = entrar ? api_->post(caminho) : api_->get(caminho);
    const Json r = co_await std::move(t);
    co_return arenaTatica::lerFila(r);
}

QCoro::Task<> ArenaTatica::sair()
{
    auto t = api_->post(QStringLiteral("/arena-tatica/sair"));
    co_await std::move(t);
}

QCoro::Task<std::vector<CosmeticoTaticoItem>> ArenaTatica::cosmeticos()
{
    auto t = api_->get(QStringLiteral("/arena-tatica/cosmeticos"));
    const Json r = co_await std::move(t);
    co_return DocumentosTaticos::lerCosmeticos(r);
}

QCoro::Task<> ArenaTatica::comprar(CosmeticoTaticoItem item)
{
    Json corpo { { "id", item.id.toStdString() }, { "preco", item.preco } };
    auto t = api_->post(QStringLiteral("/arena-tatica/cosmeticos/comprar"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> ArenaTatica::equipar(QString id, bool equipar)
{
    auto t = api_->post(QStringLiteral("/arena-tatica/cosmeticos/equipar"), Json { { "id", id.toStdString() }, { "equipar", equipar } });
    co_await std::move(t);
}

QCoro::Task<std::vector<EntradaRankingTatico>> ArenaTatica::ranking()
{
    auto t = api_->get(QStringLiteral("/arena-tatica/ranking"));
    const Json r = co_await std::move(t);
    co_return DocumentosTaticos::lerRanking(r);
}

Notificador& ArenaTatica::sinalSessao() const { return api_->sinalGeracao(); }
