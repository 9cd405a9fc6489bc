#include "src/telas/partida/treino_tela.h"

// The art steps of the route, apart from the screens: the match art headers and the kit's
// theme both name a palette type.
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/servicos/graficos.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/partida_online_tela.h"

#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcTreino)

namespace {

QString textoDe(const Json& j, const char* k)
{
    const auto it = j.find(k);
    return it != j.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
}

// The art of the match at the player's graphics level. A step that fails is logged and counted
// done: the match plays on its fallbacks rather than staying on the loading screen.
QCoro::Task<int> preCarregarPadrao(QString arena, Json roster, QString tema, std::function<void(double)> progresso)
{
    int qualidade = 1;
    try {
        const GraphicsDevice aparelho = aparelhoGraficos(true);
        auto carregar = PreferenciasGraficos::local().carregar();
        const EscolhaGraficos escolha = co_await std::move(carregar);
        qualidade = escolha.qualidadeCombate(aparelho);
        auto definir = ArtePartida::definirQualidade(qualidade, escolha.efetivo(aparelho).options.resolutionScale);
        co_await std::move(definir);
    } catch (const std::exception& e) {
        qCWarning(lcTreino) << "graphics level step failed:" << e.what();
    }
    try {
        ArtePartida::definirCosmeticosDaPartida(roster);
        QList<std::pair<QString, int>> herois;
        for (const Json& j : roster)
            herois.append({ textoDe(j, "heroi"), j.value("skin", 0) });
        auto lista = ArtePartida::preCarregar(ArtePartida::listaDaPartida(arena, herois, tema), progresso);
        co_await std::move(lista);
    } catch (const std::exception& e) {
        qCWarning(lcTreino) << "art preload failed:" << e.what();
    }
    if (progresso)
        progresso(1);
    co_return qualidade;
}

// The ground tiles at the match's level before the match shows, as the online route warms them:
// without them the first frames show the coarse whole-arena fallback. The warm-up swallows its
// own errors.
QCoro::Task<> aquecerChaoPadrao(EstadoCliente& estado, int qualidade)
{
    if (!estado.arena)
        co_return;
    auto mapa = std::make_shared<sim::Mapa>(estado.mapa);
    auto t = aquecerChao(estado.arena, std::move(mapa), estado.tema, qualidade);
    co_await std::move(t);
}

// Without a chosen fourth action: the fourth action of the hero's active saved loadout set, or none.
std::optional<std::string> quartaSalvaPadrao(const Loadouts& loadouts, const QString& heroi)
{
    const std::optional<ConjuntoLoadout> ativo = loadouts.ativo(heroi);
    if (!ativo || !ativo->quarta || ativo->quarta->isEmpty())
        return std::nullopt;
    return ativo->quarta->toStdString();
}

} // namespace

TreinoTela::Passos TreinoTela::passosPadrao(const Loadouts& loadouts)
{
    return Passos { preCarregarPadrao, aquecerChaoPadrao, [l = &loadouts](const QString& heroi) { return quartaSalvaPadrao(*l, heroi); } };
}
