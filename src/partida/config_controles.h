#pragma once
// The saved controls configuration ("tarvix.controles.v1"): what the presentation services need
// of it until the match client lands (header only, so the real one replaces this file alone).
#include "plataforma/json.h"
#include "plataforma/preferencias.h"

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>

struct ConfigControles {
    inline static const QString chave = QStringLiteral("tarvix.controles.v1");

    double volumeEfeitos = 1.0; // "vf"

    // The stored object, or an empty one when absent, not JSON or not an object.
    static Json jsonSalvo(const Preferencias& prefs)
    {
        const QString texto = prefs.texto(chave).value_or(QStringLiteral("{}"));
        const Json j = Json::parse(texto.toStdString(), nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return Json::object();
        return j;
    }

    // Defaults and clamps; never fails.
    static QCoro::Task<ConfigControles> carregar()
    {
        ConfigControles c;
        try {
            const Json j = jsonSalvo(Preferencias::instancia());
            if (auto it = j.find("vf"); it != j.end() && it->is_number() && !std::isnan(it->get<double>()))
                c.volumeEfeitos = std::clamp(it->get<double>(), 0.0, 1.0);
        } catch (...) {
        }
        co_return c;
    }
};
