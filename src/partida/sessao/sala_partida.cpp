/*
 * Turns an already parsed room message into plain structs. SalaPartida::ler gets its players
 * through lerLista, which passes JogadorSala::ler to the list reader as the step for one entry,
 * then reads the room's own keys. Each read fills a fresh struct, so nothing carries over from an
 * earlier message. One odd field does not reject its player: an optional stays empty and the rest
 * of the entry is still read.
 */
#include "src/partida/sessao/sala_partida.h"

#include "plataforma/json_listas.h"
#include "src/partida/sessao/protocolo_partida.h"

namespace {

std::optional<QString> textoOpcional(const Json& m, const char* k)
{
    const Json& v = json::em(m, k);
    return v.is_string() ? std::optional(qs(v.get<std::string>())) : std::nullopt;
}

// A hero id of another kind keeps its text form: it names no art and draws the fallback.
std::optional<QString> idOpcional(const Json& m, const char* k)
{
    const Json& v = json::em(m, k);
    if (v.is_null())
        return std::nullopt;
    // A number 7 becomes the text "7", so the hero counts as chosen; only null leaves it empty.
    return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump());
}

} // namespace

JogadorSala JogadorSala::ler(const Json& m)
{
    JogadorSala j;
    // The range is checked before the cast to int, and nothing is clamped: 1,000,001 leaves the
    // slot empty, and noSlot then matches no number.
    if (const auto s = json::inteiro(m, "slot"); s && *s >= -1'000'000 && *s <= 1'000'000)
        j.slot = int(*s);
    if (const auto t = json::truncado(m, "time", -1, 1))
        j.time = int(*t);
    j.nome = json::qtexto(m, "nome");
    j.conta = json::qtexto(m, "conta");
    j.avatar = json::qtexto(m, "avatar");
    j.moldura = json::qtexto(m, "moldura");
    // Assigned only for a text, so a value of another kind keeps the default "brasa".
    if (const Json& l = json::em(m, "liga"); l.is_string())
        j.liga = qs(l.get<std::string>());
    j.bot = json::verdade(m, "bot");
    j.rota = json::qtexto(m, "rota");
    j.preenchimento = json::verdade(m, "preenchimento");
    j.heroi = idOpcional(m, "heroi");
    j.sugestao = json::qtexto(m, "sugestao");
    j.travado = json::verdade(m, "travado");
    j.skin = json::qtexto(m, "skin");
    j.croma = json::qtexto(m, "croma");
    j.spell = textoOpcional(m, "spell");
    j.quarta = textoOpcional(m, "quarta");
    j.ress = textoOpcional(m, "ress");
    j.talento = textoOpcional(m, "talento");
    j.pronto = json::verdade(m, "pronto");
    return j;
}

std::vector<JogadorSala> JogadorSala::lerLista(const Json& roster)
{
    return json::lerMapasDe<JogadorSala>(roster, maxJogadores, &JogadorSala::ler);
}

const JogadorSala* JogadorSala::doSlot(const std::vector<JogadorSala>& roster, int s)
{
    // The first entry wins when two share a slot. The pointer is into the caller's vector and must
    // not outlive it or a change to it.
    for (const JogadorSala& j : roster)
        if (j.noSlot(s))
            return &j;
    return nullptr;
}

SalaPartida SalaPartida::ler(const Json& sala)
{
    SalaPartida s;
    s.roster = JogadorSala::lerLista(json::em(sala, "roster"));
    s.arena = textoOpcional(sala, "arena");
    s.tema = textoOpcional(sala, "tema");
    s.semente = protocolo::inteiro(sala, "semente", 0);
    s.mapaVivo = json::verdade(sala, "mapa_vivo");
    s.baseAmpla = json::verdade(sala, "base_ampla");
    s.regras201 = json::verdade(sala, "regras_201");
    s.chatLivre = json::verdade(sala, "chat_livre");
    s.pilotoAuto = json::verdade(sala, "piloto_auto");
    s.laboratorioTreino = json::verdade(sala, "laboratorio_treino");
    return s;
}
