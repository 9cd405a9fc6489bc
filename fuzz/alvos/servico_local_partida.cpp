// The local match server's player messages: each input is one frame from the player of a match
// in hero select and of a match in play; the clock moves a tick after each.
#include "ferramentas/servico_local/partidas_local.h"

#include "plataforma/relogio.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

struct Mesa {
    RelogioManualEscopo tempo;
    PartidasLocal partidas { OpcoesPartidas {} };
    QString escolha;
    QString jogo;

    Mesa()
    {
        escolha = partidas.criar(QStringLiteral("ranqueada"), { { QStringLiteral("a"), QStringLiteral("A") } });
        jogo = partidas.criar(QStringLiteral("classica"), { { QStringLiteral("b"), QStringLiteral("B") } });
        partidas.mensagem(jogo, 0, R"({"t":"travar","heroi":"kiro"})");
        for (int i = 0; i < 12; ++i)
            tempo.relogio.avancar(800ms);
        partidas.mensagem(jogo, 0, R"({"t":"pronto_loadout"})");
        partidas.mensagem(jogo, 0, R"({"t":"carga","p":100})");
        // The harness is worth little if the second match is not in play.
        if (partidas.fase(jogo) != QLatin1String("jogo"))
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static int argc = 1;
    static char nome[] = "fuzz";
    static char* argv[] = { nome, nullptr };
    static QCoreApplication app(argc, argv);
    static Mesa mesa;
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    mesa.partidas.mensagem(mesa.escolha, 0, bytes);
    mesa.partidas.mensagem(mesa.jogo, 0, bytes);
    mesa.tempo.relogio.avancar(66ms);
    return 0;
}
