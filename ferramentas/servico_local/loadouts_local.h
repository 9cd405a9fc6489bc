#pragma once
// The loadouts of each account and the unlocked spells and resonances, kept in memory.
#include "plataforma/json.h"

#include <QString>

#include <map>

class LoadoutsLocal {
public:
    // The loadouts document of an account: "herois", "chat_rapido" and "limite".
    Json documento(const QString& conta) const;
    // Stores a hero loadout ({"ativo", "conjuntos"}); one without sets removes the hero. An
    // entry of the wrong shape is refused (empty result).
    std::optional<Json> salvarHeroi(const QString& conta, const QString& heroi, const Json& corpo);
    std::optional<Json> salvarChat(const QString& conta, const Json& corpo);
    // GET "/ressonancias": the spells and resonances the account has unlocked.
    static Json ressonancias(int nivelConta);

    // What a restart keeps: every account's loadouts, each checked again as a saved one is.
    Json guardar() const;
    void restaurar(const Json& doc);

    static constexpr int limiteConjuntos = 5;
    static constexpr int limiteChat = 8;

private:
    struct Dados {
        Json herois = Json::object();
        Json chat = Json::array();
    };
    std::map<QString, Dados> contas_;
};
