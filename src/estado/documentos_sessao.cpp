/*
 * Reads a hand-off request, keeping the raw id beside its text and trying "device" when "label"
 * gives an empty name.
 */
#include "src/estado/documentos_sessao.h"

#include "src/estado/estado_apoio.h"

std::optional<PedidoTroca> PedidoTroca::ler(const Json& m)
{
    if (!m.is_object())
        return std::nullopt;
    PedidoTroca p;
    p.id = json::em(m, "id");
    p.idTexto = estadoApoio::textoDe(p.id);
    p.aparelho = estadoApoio::textoOuInteiro(json::em(m, "label"));
    if (p.aparelho.isEmpty())
        p.aparelho = estadoApoio::textoOuInteiro(json::em(m, "device"));
    return p;
}
