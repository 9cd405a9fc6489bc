/*
 * Turns a simulated match's raw result into the map the client reads, and scripts the polling for
 * it. One pass over the players builds their entries, splits them by team, adds up the kills and
 * picks out the viewing player, whose team then decides "vitoria". servirResultado puts such a map
 * behind a number of "pendente" replies.
 */
#include "tests/apoio/resultado_servidor.h"

#include "tests/apoio/servidor_http_falso.h"

namespace {

// The limits are inclusive: 12 gives S, 11.9 gives A, and a player without a grade counts as 0 and
// gets C.
std::string letraDaNota(double nota)
{
    if (nota >= 12)
        return "S";
    if (nota >= 9)
        return "A";
    if (nota >= 6)
        return "B";
    return "C";
}

} // namespace

Json resultadoDoCliente(const Json& r, int euSlot, const QString& modo, const QString& arena)
{
    Json times = Json::array({ Json::array(), Json::array() });
    int placar[2] = { 0, 0 };
    int euTime = 0;
    Json eu = Json::object();
    for (const Json& j : r.value("jogadores", Json::array())) {
        // Any value other than 1 counts as team 0, which keeps the index into `placar` and `times`
        // within 0 and 1.
        const int time = j.value("time", 0) == 1 ? 1 : 0;
        const bool bot = j.value("bot", false);
        Json e {
            { "slot", j.value("slot", 0) },
            { "humano", !bot },
            { "bot", bot },
            { "nome", j.value("nome", "") },
            { "heroi", j.value("heroi", "aegis") },
            { "nivel", j.value("nivel", 1) },
            { "k", j.value("k", 0) },
            { "d", j.value("d", 0) },
            { "a", j.value("a", 0) },
            { "ouro", j.value("ouro", 0) },
            { "dano_herois", j.value("dano_herois", 0) },
            { "itens", j.value("itens", Json::array()) },
            { "mvp", j.value("mvp", false) || j.value("mvp_derrota", false) },
            { "nota_letra", letraDaNota(j.value("nota", 0.0)) },
            { "abandonou", j.value("abandonou", false) },
        };
        // Bots carry no id; a human in slot 3 gets "j3".
        if (!bot)
            e["id"] = "j" + std::to_string(j.value("slot", 0));
        placar[time] += j.value("k", 0);
        // The default of -1 keeps a player without a slot from being taken for the one in slot 0.
        // `e` is read here because it is moved away below.
        if (j.value("slot", -1) == euSlot) {
            euTime = time;
            eu = { { "heroi", e["heroi"] }, { "k", e["k"] }, { "d", e["d"] }, { "a", e["a"] }, { "mvp", e["mvp"] } };
        }
        times[size_t(time)].push_back(std::move(e));
    }
    // May be null or absent; the number check below then gives no victory to either side, and
    // get<int> is not reached.
    const Json vencedor = r.value("vencedor", Json());
    return Json {
        { "vitoria", vencedor.is_number() && vencedor.get<int>() == euTime },
        { "abandonou", false },
        { "eu_slot", euSlot },
        { "eu_time", euTime },
        { "vencedor", vencedor },
        { "times", std::move(times) },
        { "placar", { placar[0], placar[1] } },
        { "duracao_s", r.value("duracao_s", 0) },
        { "modo", modo.toStdString() },
        { "arena", arena.toStdString() },
        { "eu", std::move(eu) },
        { "recompensas", Json::array({ { { "tipo", "lumens" }, { "qtd", 120 } }, { { "tipo", "xp_conta" }, { "qtd", 80 } } }) },
        { "maestria_pontos", 40 },
    };
}

void servirResultado(ServidorHttpFalso& srv, const QString& partidaId, const Json& resultado, int pendentes)
{
    const QString caminho = QStringLiteral("/partidas/") + partidaId + QStringLiteral("/resultado");
    // With 2, the first two requests get "pendente" and the third and later ones "pronto", since
    // queued replies go before the fixed one and the fixed one is not used up.
    for (int i = 0; i < pendentes; ++i)
        srv.enfileirar("GET", caminho, ServidorHttpFalso::json(200, { { "estado", "pendente" } }));
    srv.responder("GET", caminho, ServidorHttpFalso::json(200, { { "estado", "pronto" }, { "resultado", resultado } }));
}
