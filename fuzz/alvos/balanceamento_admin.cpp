// The staff balance list, a preview reply and the change history: any JSON reads into capped
// documents whose numbers are finite, a parameter offered for editing has both bounds and a
// value, and only a whole revision binds a save or an undo.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/estado/documentos_admin.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool finito(const std::optional<double>& v) { return !v || std::isfinite(*v); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoBalanceamento d = DocumentoBalanceamento::ler(*j);
    if (d.parametros.size() > DocumentoBalanceamento::maxParametros)
        std::abort();
    for (const ParametroBalanceamento& p : d.parametros) {
        if (!finito(p.atual) || !finito(p.padrao) || !finito(p.min) || !finito(p.max) || !finito(p.passo) || !finito(p.abertura))
            std::abort();
        if (p.editavel() && (!p.min || !p.max || !p.abertura))
            std::abort();
        (void)p.rotuloEm(QStringLiteral("ja"));
        (void)p.descricao.em(QStringLiteral("en"));
    }
    const PreviaBalanceamento previa = PreviaBalanceamento::ler(*j);
    if (previa.exemplos.size() > PreviaBalanceamento::maxExemplos)
        std::abort();
    if (previa.revisao && !json::em(*j, "revisao").is_number_integer())
        std::abort();
    const HistoricoBalanceamentoAdmin h = HistoricoBalanceamentoAdmin::ler(*j);
    if (h.itens.size() > Administracao::maximoLinhasAdmin || h.revisao != previa.revisao)
        std::abort();
    return 0;
}
