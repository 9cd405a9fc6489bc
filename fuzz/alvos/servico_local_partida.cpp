// The local match server's player messages: each input is one frame from the player of a match
// in hero select and of a match in play; the clock moves a tick after each frame either match
// took. A frame neither took changed nothing, so it moves no clock: a tick of ten heroes costs
// far more than reading a frame, and the tick after a taken frame plays what it queued.
#include "ferramentas/servico_local/partidas_local.h"

#include "plataforma/relogio.h"

#include <QCoreApplication>
#include <QList>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

struct Mesa {
    RelogioManualEscopo tempo;
    // Hero select outlasts any run, so every frame meets a match still picking.
    PartidasLocal selecao { OpcoesPartidas { .escolha = std::chrono::hours(24 * 365) } };
    PartidasLocal partidas { OpcoesPartidas {} };
    QString escolha;
    QString jogo;

    Mesa()
    {
        novaEscolha();
        novoJogo();
    }

    void novaEscolha() { escolha = selecao.criar(QStringLiteral("ranqueada"), { { QStringLiteral("a"), QStringLiteral("A") } }); }

    // Ten humans and no bots: the nine who never speak stand still, and the bot brain runs only
    // for the hero a frame puts on autopilot ("auto"), not on every tick for heroes no frame
    // steers.
    void novoJogo()
    {
        QList<HumanoPartida> humanos;
        for (int i = 0; i < 10; ++i)
            humanos.append({ QStringLiteral("h%1").arg(i), QStringLiteral("H%1").arg(i) });
        jogo = partidas.criar(QStringLiteral("classica"), humanos);
        partidas.mensagem(jogo, 0, R"({"t":"travar","heroi":"kiro"})");
        // The others' picks, loadouts and loading run out on their own.
        for (int i = 0; i < 400 && partidas.fase(jogo) != QLatin1String("jogo"); ++i) {
            tempo.relogio.avancar(800ms);
            partidas.mensagem(jogo, 0, R"({"t":"pronto_loadout"})");
            partidas.mensagem(jogo, 0, R"({"t":"carga","p":100})");
        }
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
    const bool naEscolha = mesa.selecao.mensagem(mesa.escolha, 0, bytes);
    const bool noJogo = mesa.partidas.mensagem(mesa.jogo, 0, bytes);
    if (naEscolha || noJogo)
        mesa.tempo.relogio.avancar(66ms);
    // A pick that ends the draft, or a surrender that ends the match, leaves nothing for the
    // next frames to reach: they meet fresh ones.
    if (mesa.selecao.fase(mesa.escolha) != QLatin1String("escolha"))
        mesa.novaEscolha();
    if (mesa.partidas.fase(mesa.jogo) == QLatin1String("fim"))
        mesa.novoJogo();
    return 0;
}
