/*
 * Reads the resonance document through the base class's keeping read, and saves the build by
 * posting only the fields that change. Both public saves feed salvar(), which makes the new build
 * from the reply.
 */
#include "src/estado/preparo.h"

#include "src/rede/api.h"

Preparo::Preparo(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Preparo::~Preparo() = default;

QCoro::Task<DocumentoPreparo> Preparo::carregar()
{
    return lerDocumento(QStringLiteral("/ressonancias"), ressonancias_);
}

QCoro::Task<PrePartida> Preparo::salvarCentelha(QString spell, PrePartida antes)
{
    return salvar(Json { { "spell", ss(spell) } }, std::move(antes));
}

QCoro::Task<PrePartida> Preparo::salvarRessonancia(QString ress, QString talento, PrePartida antes)
{
    return salvar(Json { { "ress", ss(ress) }, { "talento", ss(talento) } }, std::move(antes));
}

QCoro::Task<PrePartida> Preparo::salvar(Json corpo, PrePartida antes)
{
    // corpo is not moved into the call because the fallback below still reads it.
    auto t = api_.post(QStringLiteral("/pre"), corpo);
    const Json r = co_await std::move(t);
    if (const Json& veio = json::em(r, "pre"); veio.is_object())
        co_return PrePartida::ler(veio);
    // Without a "pre" object in the reply, the sent fields are laid over the old build: spell A
    // with ress B, after sending spell C, reads as spell C with ress B.
    Json novo = antes.mapa;
    for (const auto& [k, v] : corpo.items())
        novo[k] = v;
    co_return PrePartida::ler(novo);
}

#include "moc_preparo.cpp"
