#pragma once
// The central state: the signed-in player's account snapshot and everything the screens ask of
// it; it announces every change to its listeners.
//
// Stand-in until the central state lands: only what the UI kit reads (the two wallet balances
// of the last "/estado" snapshot) and the change announcement.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

class Jogo : public Notificador {
public:
    explicit Jogo(QObject* pai = nullptr)
        : Notificador(pai)
    {
    }

    // The last body of GET "/estado"; null while signed out.
    Json estado;

    // The wallet map "moedas" of the snapshot (empty when there is none).
    Json moedas() const { return json::mapa(estado, "moedas"); }
    qint64 prismas() const { return inteiroDe(moedas(), "prismas"); }
    qint64 lumens() const { return inteiroDe(moedas(), "lumens"); }

private:
    // A JSON number truncated to an integer; 0 when absent or not a number.
    static qint64 inteiroDe(const Json& m, std::string_view k)
    {
        const auto v = json::numero(m, k);
        if (!v || std::isnan(*v))
            return 0;
        return qint64(std::clamp(std::trunc(*v), -9.0e18, 9.0e18));
    }
};
