#pragma once
// The mail replies as plain models, read once by the mail service: the letters of GET "/correio"
// and the replies of claiming one letter or all. Lists are capped and hold maps only; reward
// lists stay JSON for the reward widgets that draw them.
#include "plataforma/json.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

struct Carta {
    QString id; // a text, or a whole number written out (a fraction cut); empty when none
    QString estado; // "nova", "resgatada", or read and not claimed
    QString titulo, texto;
    QString icone; // the kind of letter
    QString link; // "amigos" offers the friends screen
    std::optional<QDateTime> criadaEm, expiraEm;
    bool expirada = false; // only when exactly true
    bool comprovante = false; // a receipt of rewards collected elsewhere
    bool comPresente = false; // "presente" is there (and not null), even when empty
    Json presente = Json::array(); // the reward maps

    bool nova() const { return estado == QLatin1String("nova"); }
    bool resgatada() const { return estado == QLatin1String("resgatada"); }
    // A receipt, or a claimed letter with a gift.
    bool noHistorico() const { return comprovante || (resgatada() && comPresente); }
    // A gift still to claim.
    bool pendente() const { return comPresente && !resgatada() && !expirada; }

    static Carta ler(const Json& c);
};

// GET "/correio".
struct DocumentoCorreio {
    static constexpr std::size_t maxCartas = 500;
    static constexpr std::size_t maxRecompensas = 100; // of one letter or one claim
    static constexpr std::size_t maxRecompensasTudo = 500; // of a claim-all, once summed

    std::vector<Carta> cartas;
    int naoLidas = 0; // 0..1e6

    static DocumentoCorreio ler(const Json& r);
};

// POST "/correio/<id>/resgatar".
struct ResgateCarta {
    QString status; // "expired", "already_claimed", or anything for a claim made now
    std::optional<Json> entrou; // the rewards received, when the reply holds a list
    Json antes, depois; // the wallet before and after: maps, or null when absent

    static ResgateCarta ler(const Json& r);
};

// POST "/correio/resgatar-tudo".
struct ResgateTudo {
    int cartas = 0; // letters claimed, 0..1e9
    Json entrou = Json::array(); // summed as `somarRecompensas` does
    Json antes, depois;

    static ResgateTudo ler(const Json& r);
};

// The rewards of a claim-all as the celebration shows them: amounts without an item id summed per
// kind (cut toward zero) in first-seen order, then every other reward as it came.
Json somarRecompensas(const Json& entrou);
