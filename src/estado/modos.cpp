/*
 * Fetches the server's mode list through the base class's reader, keeps the last reply in
 * resposta_, and converts that reply for callers.
 */
#include "src/estado/modos.h"

#include "src/rede/api.h"

Modos::Modos(Api& api, QObject* pai)
    : ServicoApi(api, pai)
{
}

Modos::~Modos() = default;

QCoro::Task<Json> Modos::carregar()
{
    return lerGuardando(QStringLiteral("/modos"), [this](const Json& r) { resposta_ = r; });
}

QCoro::Task<DocumentoModos> Modos::lerModos()
{
    auto t = carregar();
    const Json r = co_await std::move(t);
    co_return DocumentoModos::ler(r);
}

#include "moc_modos.cpp"
