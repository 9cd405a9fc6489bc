/*
 * Builds the profile's requests, awaits them and converts each reply to a typed value, except the
 * name change, which returns the wallet as JSON. The object keeps no state besides the Api
 * reference, so calls do not depend on one another. Path building and page reading are static and
 * work without a request.
 */
#include "src/estado/perfil_jogador.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

ServicoPerfil::ServicoPerfil(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

QCoro::Task<PrecoTrocaNome> ServicoPerfil::precoTrocaNome()
{
    auto t = api_.get(QStringLiteral("/conta"));
    const Json r = co_await std::move(t);
    // A price that cannot be read within 0 to 1,000,000,000 becomes 0, so gratis, not a zero
    // price, tells whether the change is free.
    co_return PrecoTrocaNome { .gratis = json::verdade(r, "nomeTrocaGratis"),
        .prismas = json::truncado(r, "nomeTrocaPrismas", 0, 1'000'000'000).value_or(0) };
}

QCoro::Task<Json> ServicoPerfil::trocarNome(QString nome)
{
    // Each call creates a new requestId, so calling again is a separate request to the server, not
    // a repeat of the earlier one.
    auto t = api_.post(QStringLiteral("/perfil/nome"), Json { { "nome", ss(nome) }, { "requestId", ss(Api::novoRequestId()) } });
    const Json r = co_await std::move(t);
    co_return json::mapa(r, "moedas");
}

QString ServicoPerfil::caminhoHistorico(const ConsultaHistorico& c)
{
    // The filter and the page size are sent every time; the player and the cursor only when
    // present.
    ParesConsulta pares { { QStringLiteral("filtro"), c.filtro }, { QStringLiteral("limite"), QString::number(tamanhoPagina) } };
    if (c.jogador)
        pares.emplace_back(QStringLiteral("id"), *c.jogador);
    if (c.antes)
        pares.emplace_back(QStringLiteral("antes"), *c.antes);
    return QStringLiteral("/perfil/historico?") + codificarConsulta(pares);
}

PaginaHistorico ServicoPerfil::lerPagina(const Json& r)
{
    PaginaHistorico p;
    // Only maps count towards the limit: 25 entries of which 3 are not maps give 20 matches, and
    // the last 2 maps are dropped.
    for (const Json& m : json::lista(r, "partidas"))
        if (m.is_object() && p.partidas.size() < tamanhoPagina)
            p.partidas.push_back(PartidaHistorico::ler(m));
    // Taken from the reply, not worked out from the number of matches kept.
    p.mais = json::verdade(r, "mais");
    return p;
}

QCoro::Task<PaginaHistorico> ServicoPerfil::historico(ConsultaHistorico c)
{
    auto t = api_.get(caminhoHistorico(c));
    const Json r = co_await std::move(t);
    co_return lerPagina(r);
}

QString ServicoPerfil::caminhoResumo(const std::optional<QString>& jogador)
{
    // The id is a query value like any other: "a&b" must not add a parameter.
    if (!jogador)
        return QStringLiteral("/perfil/resumo");
    return QStringLiteral("/perfil/resumo?") + codificarConsulta({ { QStringLiteral("id"), *jogador } });
}

QCoro::Task<ResumoPerfil> ServicoPerfil::resumo(std::optional<QString> jogador)
{
    auto t = api_.get(caminhoResumo(jogador));
    const Json r = co_await std::move(t);
    co_return ResumoPerfil::ler(r);
}

QCoro::Task<CartaoJogador> ServicoPerfil::cartao(QString id)
{
    auto t = api_.get(QStringLiteral("/jogadores/") + codificarSegmento(id));
    const Json r = co_await std::move(t);
    // The requested id is passed along with the reply to build the card.
    co_return CartaoJogador::ler(id, r);
}

QCoro::Task<std::vector<ConquistaPerfil>> ServicoPerfil::conquistas()
{
    auto t = api_.get(QStringLiteral("/conquistas"));
    const Json r = co_await std::move(t);
    co_return ConquistaPerfil::lerLista(r);
}

#include "moc_perfil_jogador.cpp"
