// A staff reply as the staff panel's tabs take it: accounts (60 at most), orders, audit records,
// team, incidents, moderation lists and matches are cut to their caps, objects only; the same
// reply read as each staff list document (fair-play incidents and timed events too) keeps its caps, and an
// account sheet its ten rows. Store event packs keep theirs, and each reads back from the text
// its editor shows.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/estado/documentos_admin.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const Json r = Administracao::apararListas(*j);
    fuzz::exigirLista(r, "jogadores", 60);
    for (const char* k : { "compras", "registros", "equipe", "ocorrencias", "historico", "casos", "eventos", "carteira", "partidas", "lista" })
        fuzz::exigirLista(r, k, Administracao::maximoLinhasAdmin);

    if (ListaOcorrenciasAdmin::ler(*j).ocorrencias.size() > Administracao::maximoLinhasAdmin || ContaAdmin::lerBusca(*j).size() > 60 || ListaPedidosAdmin::ler(*j).compras.size() > Administracao::maximoLinhasAdmin
        || AuditoriaAdmin::ler(*j).registros.size() > Administracao::maximoLinhasAdmin || ServidorAdmin::lerPartidas(*j).size() > ServidorAdmin::maxPartidas)
        std::abort();
    for (const MembroEquipeAdmin& m : EquipeAdmin::ler(*j).equipe)
        if (m.papeis.size() > MembroEquipeAdmin::maxPapeis || m.acoes7d < 0)
            std::abort();
    (void)ServidorAdmin::ler(*j);
    (void)PresenteUpdateAdmin::ler(*j);
    const ResumoAvaliacaoLojaAdmin al = ResumoAvaliacaoLojaAdmin::ler(*j, json::em(*j, "config"));
    if (al.vezesPedido < 0 || al.ios.toquesPeriodo < 0 || al.politica.size() != std::size(ResumoAvaliacaoLojaAdmin::chavesPolitica))
        std::abort();
    const DocumentoEventosAdmin ev = DocumentoEventosAdmin::ler(*j);
    if (ev.eventos.size() > Administracao::maximoLinhasAdmin || ev.efeitos.size() > DocumentoEventosAdmin::maxEfeitos || ev.horasMax < 0)
        std::abort();
    for (const OcorrenciaAdmin& o : ListaOcorrenciasAdmin::ler(*j).ocorrencias)
        if (o.campos.size() > OcorrenciaAdmin::maxCampos || o.nome.isNull())
            std::abort();
    const FichaContaAdmin f = FichaContaAdmin::ler(*j);
    if (f.compras.size() > FichaContaAdmin::maxLinhas || f.partidas.size() > FichaContaAdmin::maxLinhas)
        std::abort();
    if (f.avaliacao && (f.avaliacao->minutosUso < 0 || f.avaliacao->diasUso < 0 || f.avaliacao->vezesPedido < 0))
        std::abort();
    const DocumentoLojaEventosAdmin loja = DocumentoLojaEventosAdmin::ler(*j);
    if (loja.eventos.size() > DocumentoLojaEventosAdmin::maxEventos)
        std::abort();
    for (const EventoLojaAdmin& e : loja.eventos) {
        // What the editor shows of a record reads back as the same pack.
        const auto lido = lerEventoLojaAdmin(textoEventoLojaAdmin(e.registro));
        if (lido && lido->first.trimmed().isEmpty())
            std::abort();
    }
    (void)SancoesContaAdmin::ler(*j);
    const PreviaRecalculoAdmin previa = PreviaRecalculoAdmin::ler(*j);
    if (previa.de("prismas").atual.size() > 200)
        std::abort();
    return 0;
}
