// A full state message (eight players, a full own board, a full bench, the shop, eleven
// synergies, nine items, a fight of 28 units with effects): reading it, and rebuilding the board
// view from it as each new message does. Target: the rebuild within 2 ms.
#include "plataforma/json.h"
#include "src/estado/mensagem_tatica.h"
#include "src/telas/tatica/mesa_tatica.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds one large JSON state message in memory and uses it for two measurements: parsing its
// bytes, and handing the parsed result to a board widget again and again. The phase name is the
// one part that varies, so both rebuild cases carry the same pieces, shop and fight data. The
// widget needs a running QApplication, which main creates before the benchmarks start.
QByteArray mensagemCheia(const char* fase)
{
    const char* herois[] = { "aegis", "mirel", "torvak", "vex", "kiro", "nyra", "oryn", "bront", "ishka", "sylwen", "velrion", "drazhen", "vaelka", "omirra" };
    Json campo = Json::array(), pecas = Json::array(), u = Json::array(), fx = Json::array(), jogadores = Json::array();
    int id = 1;
    // Four rows of seven cells give ids 1 to 28. Each cell adds two units, the second with id 1000
    // + id and four rows higher (y = 4 becomes 0), so u ends with 56 entries.
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 7; ++x, ++id) {
            const char* h = herois[id % 14];
            campo.push_back({ { "id", id }, { "heroi", h }, { "x", x }, { "y", y }, { "estrelas", 1 + id % 3 } });
            pecas.push_back({ { "id", id }, { "heroi", h }, { "estrelas", 1 + id % 3 }, { "x", x } });
            u.push_back({ { "id", id }, { "heroi", h }, { "x", x }, { "y", y }, { "hp", 100 + id } });
            u.push_back({ { "id", 1000 + id }, { "heroi", h }, { "x", x }, { "y", y - 4 }, { "hp", 90 + id } });
            // The remainder is zero for ids 4, 8 and so on up to 28, so seven effects use the cura
            // key and 21 use dano.
            fx.push_back({ { "para", id }, { id % 4 ? "dano" : "cura", 30 + id } });
        }
    // Pieces 500 to 508 have a null x, unlike the ones on a column above; the rebuild benchmark
    // selects number 500.
    for (int i = 0; i < 9; ++i)
        pecas.push_back({ { "id", 500 + i }, { "heroi", herois[i] }, { "estrelas", 1 }, { "x", nullptr } });
    for (int s = 0; s < 8; ++s)
        jogadores.push_back({ { "slot", s }, { "bot", s > 2 }, { "vida", 100 - 7 * s } });
    Json sinergias = Json::object();
    for (int i = 0; i < 5; ++i)
        sinergias["o" + std::to_string(i)] = i + 1;
    for (int i = 0; i < 6; ++i)
        sinergias["p" + std::to_string(i)] = i;
    const Json m = { { "t", "tatica" }, { "protocolo", 1 }, { "fase", fase }, { "rodada", 12 }, { "pve", false }, { "restante_ms", 18000 }, { "lado", 1 },
        { "jogadores", jogadores },
        { "eu",
            { { "slot", 0 }, { "ouro", 40 }, { "nivel", 8 }, { "vida", 100 }, { "campo", campo }, { "pecas", pecas }, { "loja", { "kiro", "vex", "omirra", "talyss", "sivren" } },
                { "sinergias", sinergias }, { "inventario", { 0, 1, 2, 3, 4, 5, 6, 7, 8 } }, { "trava", false } } },
        { "combate", { { "u", u }, { "fx", fx } } } };
    return QByteArray::fromStdString(m.dump());
}

void BM_LerMensagemCheia(benchmark::State& st)
{
    const QByteArray bytes = mensagemCheia("combate");
    for (auto _ : st)
        benchmark::DoNotOptimize(quadroTatico::ler(bytes));
}
BENCHMARK(BM_LerMensagemCheia)->Unit(benchmark::kMicrosecond);

void BM_ReconstruirMesa(benchmark::State& st)
{
    // Preparation draws the bench and shop rows too; a fight draws both sides' units.
    const MensagemTatica m = quadroTatico::ler(mensagemCheia(st.range(0) ? "combate" : "preparo")).mensagem;
    MesaTatica mesa({ .acao = [](const AcaoTatica&) {}, .selecionar = [](std::optional<std::int64_t>) {}, .reconectar = [] {} });
    mesa.resize(1280, 650);
    mesa.show();
    // The input holds the address of m, so m has to stay alive for as long as e is used.
    EntradaMesaTatica e { .mensagem = &m, .lingua = QStringLiteral("pt"), .socketAberto = true, .selecionada = 500,
        .equipados = { QStringLiteral("mascote_quimera"), QStringLiteral("tabuleiro_limiar") } };
    for (auto _ : st)
        mesa.definir(e);
}
BENCHMARK(BM_ReconstruirMesa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which reads the variable while it is being built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
