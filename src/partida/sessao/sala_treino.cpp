/*
 * Writes the training room as Json under the keys the room reader takes: paraJson calls
 * rosterJson, which calls entrada for each player.
 */
#include "src/partida/sessao/sala_treino.h"

#include <utility>

Json SalaTreino::entrada(const JogadorSala& j)
{
    // A missing slot or team goes out as 0; fields not written here, such as skin, do not survive
    // the trip.
    Json e { { "slot", j.slot.value_or(0) }, { "time", j.time.value_or(0) }, { "nome", ss(j.nome) }, { "bot", j.bot } };
    if (j.heroi)
        e["heroi"] = ss(*j.heroi);
    e["travado"] = j.travado;
    const std::pair<const char*, const std::optional<QString>*> escolhas[] = { { "spell", &j.spell }, { "quarta", &j.quarta }, { "ress", &j.ress },
        { "talento", &j.talento } };
    // An unset pick gets no key, so it reads back as none, while a set but empty text is still
    // written.
    for (const auto& [chave, valor] : escolhas)
        if (*valor)
            e[chave] = ss(**valor);
    if (j.pronto)
        e["pronto"] = true;
    return e;
}

Json SalaTreino::rosterJson() const
{
    Json lista = Json::array();
    for (const JogadorSala& j : roster)
        lista.push_back(entrada(j));
    return lista;
}

Json SalaTreino::paraJson() const
{
    Json s { { "arena", ss(arena) }, { "escolha", "livre" }, { "taticas", true }, { "ate_ms", ateMs }, { "herois_permitidos", heroisPermitidos },
        { "ressonancias", ressonancias }, { "roster", rosterJson() } };
    if (tema)
        s["tema"] = ss(*tema);
    return s;
}
