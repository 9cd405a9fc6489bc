#include "src/pacotes/pacote_bundle.h"

#include "src/pacotes/conteudo_baixavel.h"
#include "src/servicos/ativos_embutidos.h"

ErroAtivo::ErroAtivo(const QString& chave)
    : std::runtime_error("asset not found: " + chave.toStdString())
    , chave_(chave)
{
}

QCoro::Task<QByteArray> PacoteBundle::load(QString chave)
{
    ConteudoBaixavel& c = ConteudoBaixavel::instancia();
    auto t = c.lerBaixado(chave);
    if (auto baixado = co_await std::move(t))
        co_return *baixado;
    if (auto bytes = ativosEmbutidos::ler(chave))
        co_return *bytes;
    if (auto s = c.substituto(chave))
        co_return *s;
    throw ErroAtivo(chave);
}

QCoro::Task<QByteArray> PacoteBundle::loadBuffer(QString chave)
{
    ConteudoBaixavel& c = ConteudoBaixavel::instancia();
    auto t = c.lerBaixado(chave);
    if (auto baixado = co_await std::move(t))
        co_return *baixado;
    if (!c.embutido(chave) && c.ehDoPacote(chave))
        if (auto s = c.substituto(chave))
            co_return *s;
    if (auto bytes = ativosEmbutidos::ler(chave))
        co_return *bytes;
    if (auto s = c.substituto(chave))
        co_return *s;
    throw ErroAtivo(chave);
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
