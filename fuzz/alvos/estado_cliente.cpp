// The client match state behind the frame checker: one frame per line goes through the checker,
// each accepted one into `receber` (which may refuse it with ErroMensagem), and then every view
// that painters and panels read is taken. Once a frame is accepted no view may throw.
#include "fuzz/apoio_fuzz.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/itens.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

Json roster()
{
    Json r = Json::array();
    for (int s = 0; s < 10; ++s)
        r.push_back(Json { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", "p" + std::to_string(s) }, { "heroi", "aegis" } });
    return r;
}

void lerUnidade(const UnidadeR& u)
{
    (void)u.animacao();
    (void)u.duracaoAnimacao();
    (void)u.idadeAnimacao();
    (void)u.idadeVisual();
    (void)u.impactoIdade();
    (void)u.impactoDx();
    (void)u.impactoDy();
    (void)u.direcao8();
    (void)u.heroiIdx();
    (void)u.nivel();
    (void)u.escudo();
    (void)u.slot();
    (void)u.skin();
}

// Everything the match screen, the HUD, the shop, the minimap and the world painter read.
void lerVistas(EstadoCliente& e)
{
    for (const UnidadeR& u : e.unidadesAgora())
        lerUnidade(u);
    if (const UnidadeR* meu = e.ultimoMeu())
        lerUnidade(*meu);
    (void)e.pausaVisual();
    (void)e.mortoMs();
    for (const MensagemChat& m : e.chatVisivel()) {
        (void)m.textoPara(QStringLiteral("en"), true);
        (void)m.traduzidaPara(QStringLiteral("ja"), true);
    }
    (void)e.objetivos();
    (void)e.sentinela205();
    (void)e.proximaSentinela();
    (void)e.tipoSentinelaAtual();
    (void)e.regras200();
    (void)e.regras205();
    (void)e.vigias();
    (void)e.xpPct();
    for (int t = -1; t < 3; ++t)
        (void)e.corTime(t);
    for (int s = -1; s < 11; ++s) {
        (void)e.jogadorDoSlot(s);
        (void)e.timeDoSlot(s);
    }
    (void)e.itens();
    (void)e.arvore();
    (void)e.ouro();
    (void)e.kda();
    (void)e.inventario();
    (void)e.ativos();
    for (const char* k : { "q", "w", "e", "r", "s3", "spell", "retorno" }) {
        (void)e.cdMs(QString::fromLatin1(k));
        (void)e.cdTotalMs(QString::fromLatin1(k));
    }
    (void)e.podeEvoluir();
    (void)e.spell();
    (void)e.centelhaAtiva();
    (void)e.taticas();
    (void)e.frasco();
    (void)e.frascoMs();
    (void)e.beneficioTatico();
    (void)e.vigiaMs();
    (void)e.vigiaCargas();
    (void)e.retornoMs();
    (void)e.automatico();
    (void)e.lojaAqui();
    (void)e.memoriaMs();
    (void)e.buffsRestantes();
    (void)e.tempoPartidaS();
    (void)e.perda();
    (void)e.pingSeHora();
    const auto catalogo = e.catalogoItens();
    for (std::size_t i = 0; i < catalogo.size() && i < 6; ++i) {
        (void)e.precoItem(*catalogo[i]);
        (void)e.pecasUsadas(*catalogo[i]);
        (void)e.precoCompra(*catalogo[i]);
    }
    for (const ItemFeed& f : e.avisos().feed)
        (void)f.titulo(e.tp);
    for (const ItemFeed& f : e.avisos().faixas)
        (void)f.titulo(e.tp);
}

} // namespace

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    // The arena's map is built once: building it is most of what a fresh state costs.
    static const sim::Mapa mapa(sim::arenaVale());
    static const std::vector<JogadorSala> jogadores = JogadorSala::lerLista(roster());
    EstadoCliente e(mapa, ConfigControles {}, 2, 0, jogadores, TP("en"));
    std::string_view resto(reinterpret_cast<const char*>(dados), tamanho);
    while (!resto.empty()) {
        const std::size_t fim = resto.find('\n');
        const std::string_view linha = resto.substr(0, fim);
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
        const protocolo::Leitura l = protocolo::lerQuadro(linha);
        if (!l.mensagem)
            continue;
        try {
            e.receber(*l.mensagem);
        } catch (const ErroMensagem&) {
            // Refused whole: the state is as it was, and still readable.
        }
        try {
            (void)e.quadro(1.0 / 60, 0.5, 0);
            lerVistas(e);
        } catch (...) {
            std::abort();
        }
    }
    return 0;
}
