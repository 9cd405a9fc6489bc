#pragma once
// Profiles: the summary of the own account and of the seeded players, and the match history
// pages, seeded and in memory.
#include "plataforma/json.h"

#include <QString>

#include <vector>

struct Conta;

class PerfilLocal {
public:
    PerfilLocal();
    // GET "/perfil/resumo": the account's own summary.
    Json resumoProprio(const Conta& c) const;
    // GET "/perfil/resumo?id=": a seeded player's, or null for an unknown id.
    Json resumoDe(const QString& id) const;
    // GET "/perfil/historico": a filter ("todos" or a mode family), at most `limite` matches
    // older than `antes` (empty: from the newest), newest first, and whether older ones exist.
    Json historico(const QString& filtro, int limite, const QString& antes) const;
    // The seeded matches' ids, and GET "/partidas/<id>/detalhe" of one: the player in slot 0 of
    // team 0 as the history row says, nine others around.
    std::vector<std::string> idsHistorico() const;
    Json detalhe(const std::string& id, const QString& nome) const;

private:
    std::vector<Json> historico_;
};
