/*
 * Copies the fields into a JSON object under fixed keys, with the match id converted by ss. No key
 * is left out, so untouched defaults such as qualidade_ini at -1 are sent too.
 */
#include "src/partida/sessao/telemetria_partida.h"

Json TelemetriaPartida::json() const
{
    Json j = Json::object();
    j["partida_id"] = ss(partidaId);
    j["online"] = online;
    j["arena"] = arena;
    j["duracao_s"] = duracaoS;
    j["quadros"] = quadros;
    j["fps_medio"] = fpsMedio;
    j["lentos"] = lentos;
    j["travadas"] = travadas;
    j["pior_ms"] = piorMs;
    j["build_ms"] = buildMs;
    j["raster_ms"] = rasterMs;
    j["qualidade_ini"] = qualidadeIni;
    j["qualidade_fim"] = qualidadeFim;
    j["auto"] = automatico;
    j["fps_alvo"] = fpsAlvo;
    j["intervalos"] = intervalos;
    j["rede"] = rede;
    return j;
}
