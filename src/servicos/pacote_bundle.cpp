#include "src/pacotes/pacote_bundle.h"

#include "src/servicos/ativos_embutidos.h"

ErroAtivo::ErroAtivo(const QString& chave)
    : std::runtime_error("asset not found: " + chave.toStdString())
    , chave_(chave)
{
}

QCoro::Task<QByteArray> PacoteBundle::load(QString chave)
{
    auto bytes = ativosEmbutidos::ler(chave);
    if (!bytes)
        throw ErroAtivo(chave);
    co_return *bytes;
}

namespace {

std::unique_ptr<LeitorAtivos>& emUso()
{
    static std::unique_ptr<LeitorAtivos> l = std::make_unique<PacoteBundle>();
    return l;
}

} // namespace

LeitorAtivos& leitorAtivos() { return *emUso(); }

void definirLeitorAtivos(std::unique_ptr<LeitorAtivos> leitor)
{
    emUso() = leitor ? std::move(leitor) : std::make_unique<PacoteBundle>();
}
