// The settings' account, server and games maps: any JSON gives a bounded reading, every
// notification category once and in order, and a limit choice list within the fixed choices.
#include "fuzz/apoio_fuzz.h"
#include "src/estado/configuracoes.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DadosConta c = DadosConta::de(*j);
    if (c.logins.size() > 32 || c.limiteCentavos < 0 || c.categorias.size() != std::size_t(categoriasPush().size()))
        std::abort();
    for (std::size_t i = 0; i < c.categorias.size(); ++i)
        if (c.categorias[i].nome != categoriasPush()[qsizetype(i)])
            std::abort();
    for (qint64 v : limitesOferecidos(c.limiteCentavos, c.menor))
        if (std::find(escolhasLimite().begin(), escolhasLimite().end(), v) == escolhasLimite().end() || (c.menor && v > c.limiteCentavos))
            std::abort();
    (void)corpoExclusao(c.temSenha, c.usaCodigo(), {}, {}, {});
    const DadosServidores s = DadosServidores::de(*j);
    if (s.servidores.size() > 200 || (s.visivel() && s.servidores.empty()))
        std::abort();
    (void)DadosJogos::de(*j);
    // A staff page address taken from the reply itself.
    (void)paginaEquipeValida(json::qtexto(*j, "url"), QStringLiteral("https://equipe.tarvix.gg"));
    return 0;
}
