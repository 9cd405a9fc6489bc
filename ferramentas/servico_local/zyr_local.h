#pragma once
// The support assistant's service as the local game service plays it: an intake that proposes a
// report after the player's second turn, and reports kept in memory per account or guest
// capability, a repeated idempotency key giving back the same receipt.
#include "plataforma/json.h"

#include <QString>

#include <map>
#include <vector>

class ZyrLocal {
public:
    // An intake turn: {"reply", "ready", "ticket"}.
    Json intake(const Json& corpo) const;
    // Registers a report for `dono` (an account id, or "cap:" and the capability); the same key
    // gives the same receipt.
    Json registrar(const QString& dono, const Json& corpo);
    Json listar(const QString& dono) const;

private:
    std::map<QString, std::vector<Json>> relatos_;
    std::map<QString, Json> recibos_; // owner + key -> receipt
    int proximo_ = 1;
};
