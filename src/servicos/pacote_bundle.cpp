#include "src/pacotes/pacote_bundle.h"

#include "src/servicos/ativos_embutidos.h"

ErroAtivo::ErroAtivo(const QString& chave)
    : std::runtime_error("asset not found: " + chave.toStdString())
    , chave_(chave)
{
}

PacoteBundle& PacoteBundle::instancia()
{
    static PacoteBundle b;
    return b;
}

QCoro::Task<QByteArray> PacoteBundle::load(QString chave)
{
    auto bytes = ativosEmbutidos::ler(chave);
    if (!bytes)
        throw ErroAtivo(chave);
    co_return *bytes;
}

QCoro::Task<QByteArray> PacoteBundle::loadBuffer(QString chave) { return load(std::move(chave)); }

void PacoteBundle::clear() { }
