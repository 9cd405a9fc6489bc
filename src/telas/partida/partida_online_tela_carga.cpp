// The art preload and the ground warm-up of a match. Kept apart from the route's widgets: the
// arena art has a palette type of its own.
#include "plataforma/json_listas.h"
#include "src/estado/documentos_escolha.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/graficos.h"
#include "src/servicos/politica_grafica.h"
#include "src/telas/partida/partida_online_tela.h"

#include "sim/src/mapa.h"

#include <exception>

namespace {

// The skins shipped with the game count as worn even when their id ends in "_classica".
const char* const kSkinsEmbutidas[] = { "aegis_eclipse", "mirel_coral", "torvak_obsidiana", "vex_aurora", "kiro_neon",
    "nyra_sakura", "oryn_jade", "bront_cromo", "ishka_tempestade", "sylwen_outono", "drazhen_meteorito", "eiruna_prisma",
    "kaurvek_ametista", "nualis_aurora", "omirra_coral", "thalvek_crepusculo", "vaelka_luar", "velrion_solsticio" };

// An empty id gives 0, and "mirel_coral" gives 1 from the list. Other ids are judged by their
// suffix: "abc_classica" gives 0, while an id that is neither listed nor classic gives 1.
int flagSkin(const EntradaRoster& entrada)
{
    const QString& skin = entrada.skin;
    if (skin.isEmpty())
        return 0;
    for (const char* s : kSkinsEmbutidas)
        if (skin == QLatin1String(s))
            return 1;
    return skin.endsWith(QLatin1String("_classica")) ? 0 : 1;
}

// One preload step; its failure is logged and the preload goes on.
QCoro::Task<bool> passo(const char* nome, std::function<QCoro::Task<>()> f)
{
    try {
        // `f` lives in this coroutine's frame, so the captures that the inner coroutine reads stay
        // alive until the wait ends.
        auto t = f();
        co_await std::move(t);
        co_return true;
    } catch (const std::exception& e) {
        qCWarning(logPartida) << "preload step failed:" << nome << e.what();
    } catch (...) {
        qCWarning(logPartida) << "preload step failed:" << nome;
    }
    co_return false;
}

} // namespace

// The order matters: `DesempenhoAparelho` is started and refreshed before its state is read, and
// the policy needs the stored choice before it can give a level. Nothing is caught here;
// `preCarregarPartida` turns a failure into a skipped step.
QCoro::Task<int> prepararQualidadeDaPartida()
{
    auto iniciar = DesempenhoAparelho::iniciar();
    co_await std::move(iniciar);
    auto atualizar = DesempenhoAparelho::atualizar();
    co_await std::move(atualizar);
    auto carregar = PreferenciasGraficos::local().carregar();
    const EscolhaGraficos escolha = co_await std::move(carregar);
    const GraphicsDevice aparelho = aparelhoGraficos(true);
    PoliticaGrafica politica = PoliticaGrafica::para(escolha, aparelho, true);
    const int nivel = politica.qualidade(DesempenhoAparelho::estado().valor());
    auto definir = ArtePartida::definirQualidade(nivel, escolha.efetivo(aparelho).options.resolutionScale);
    co_await std::move(definir);
    co_return nivel;
}

QCoro::Task<int> preCarregarPartida(QString arena, Json roster, ProgressoCarga progresso, std::optional<QString> tema)
{
    // Level 1 is the result when the quality step fails, since `nivel` is assigned only after the
    // inner wait succeeds.
    int nivel = 1;
    // Capturing a local by reference works because the step is awaited to its end before this
    // coroutine moves on.
    auto passo1 = passo("quality", [&nivel]() -> QCoro::Task<> {
        auto q = prepararQualidadeDaPartida();
        nivel = co_await std::move(q);
    });
    co_await std::move(passo1);
    const QString temaId = tema.value_or(QString());
    auto passo2 = passo("theme", [temaId, arena]() -> QCoro::Task<> {
        auto g = TemasMapa::garantir(temaId, arena);
        co_await std::move(g);
    });
    co_await std::move(passo2);
    auto passo3 = passo("cosmetics", [&roster]() -> QCoro::Task<> {
        ArtePartida::definirCosmeticosDaPartida(roster);
        // Without this statement the lambda would not be a coroutine and would have no task to
        // return.
        co_return;
    });
    co_await std::move(passo3);
    auto passo4 = passo("images", [&]() -> QCoro::Task<> {
        QList<std::pair<QString, int>> pares;
        // The read is bounded by `maxRoster`, and an entry without a hero adds no pair.
        for (const EntradaRoster& e : json::lerMapasDe<EntradaRoster>(roster, DocumentoSalaPartida::maxRoster, &EntradaRoster::ler))
            if (!e.heroi.isEmpty())
                pares.append({ e.heroi, flagSkin(e) });
        const QStringList lista = ArtePartida::listaDaPartida(arena, pares, temaId);
        // The same list goes to both calls, so what is kept matches what is about to load.
        ArtePartida::conservarAnimacoes(lista);
        auto pre = ArtePartida::preCarregar(lista, progresso);
        co_await std::move(pre);
    });
    co_await std::move(passo4);
    co_return nivel;
}

QCoro::Task<> aquecerChao(std::shared_ptr<const sim::ArenaDef> arena, std::shared_ptr<sim::Mapa> mapa, QString tema, int nivel)
{
    try {
        // `mapa` is dereferenced unchecked, so callers must pass one. Both pointers are held by
        // value, which keeps the arena and the map alive across the wait.
        std::shared_ptr<CenaArena> cena = CenaArena::de(arena, *mapa, tema);
        auto t = cena->preaquecer(nivel);
        co_await std::move(t);
    } catch (const std::exception& e) {
        // Exceptions end in these handlers, so a caller awaiting the warm-up carries on without
        // it.
        qCInfo(logPartida) << "ground warm-up skipped:" << e.what();
    } catch (...) {
    }
}
