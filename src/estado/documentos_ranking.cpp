/*
 * Builds the ranking models from JSON replies: a board is read as a capped list of rows plus the
 * player's own standing. Both go through posicaoDe and pontosDe, so they share the same limits; a
 * rank that cannot be read stays empty, while missing points become 0.
 */
#include "src/estado/documentos_ranking.h"

#include "plataforma/json_listas.h"
#include "src/estado/estado_apoio.h"

namespace {

std::optional<qint64> posicaoDe(const Json& m) { return json::truncado(m, "pos", -LinhaQuadro::maxPosicao, LinhaQuadro::maxPosicao); }
qint64 pontosDe(const Json& m) { return json::truncado(m, "pontos", -LinhaQuadro::maxPontos, LinhaQuadro::maxPontos).value_or(0); }
} // namespace

LinhaQuadro LinhaQuadro::ler(const Json& m)
{
    LinhaQuadro r;
    // Assigning through the base reference fills the PessoaSocial part alone; the fields declared
    // in LinhaQuadro are read below.
    static_cast<PessoaSocial&>(r) = PessoaSocial::ler(m);
    r.pos = posicaoDe(m);
    r.pontos = pontosDe(m);
    r.pais = json::qtexto(m, "pais");
    r.liga = estadoApoio::mapaOuNulo(m, "liga");
    r.ligaId = json::qtexto(r.liga, "id");
    return r;
}

PosicaoPropria PosicaoPropria::ler(const Json& eu)
{
    const Json l = estadoApoio::mapaOuNulo(eu, "liga");
    return { posicaoDe(eu), pontosDe(eu), l, json::qtexto(l, "id"), json::verdade(eu, "convite_conta") || json::booleano(eu, "publico") == false };
}

DocumentoQuadro DocumentoQuadro::ler(const Json& r)
{
    return { json::lerMapas(r, "lista", maxLinhas, LinhaQuadro::ler), PosicaoPropria::ler(json::em(r, "eu")) };
}

QuadrosOpcionais QuadrosOpcionais::ler(const Json& r) { return { json::verdade(r, "arena_tatica"), json::verdade(r, "ponte_caos") }; }
