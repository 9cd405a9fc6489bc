// The terms and privacy documents of a reply or an acceptance error body: any JSON reads to
// texts or none, and an acceptance body that always says it accepts. A refused sign-in's body:
// a queue place only with a ticket fit for a header and a retry within 5..60 s, a hand-off only
// as a map. A sign-in reply's token within its cap; a refused queue entry's texts cut short.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"
#include "src/estado/documentos_lobby.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    for (const auto& d : { DocumentosAceite::ler(*j), DocumentosAceite::de(*j) })
        if (d && d->versoesAceitas()["accepted"] != true)
            std::abort();
    if (const auto p = AceiteSocialPendente::ler(*j); p && p->token.empty())
        std::abort();
    const RecusaEntrada r = RecusaEntrada::ler(*j);
    if (r.troca && !r.troca->is_object())
        std::abort();
    for (const auto& f : { r.fila, FilaInfo::ler(*j) }) {
        if (!f)
            continue;
        if (f->ticket.isEmpty() || f->ticket.size() > 256 || f->tentarEmS < 5 || f->tentarEmS > 60)
            std::abort();
        for (const QChar c : f->ticket)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                std::abort();
    }
    (void)PedidoProvaDono::ler(*j);
    if (RespostaEntrada::ler(*j).token.size() > RespostaEntrada::maxToken)
        std::abort();
    if (const RecusaFila f = RecusaFila::ler(*j); f.nivelMax.size() > RecusaFila::maxTexto || f.motivo.size() > RecusaFila::maxTexto)
        std::abort();
    return 0;
}
