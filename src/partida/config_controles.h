#pragma once
// The player's in-match control and interface preferences, stored as one JSON object under
// "tarvix.controles.v1". Header only: the presentation services and the kit include it without
// linking the match client.
#include "plataforma/json.h"
#include "plataforma/preferencias.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

struct ConfigControles {
    inline static const QString chave = QStringLiteral("tarvix.controles.v1");

    struct Deslocamento {
        double dx = 0;
        double dy = 0;
        bool operator==(const Deslocamento&) const = default;
    };

    double escalaBotoes = 1;           // "eb"
    double fatorTela = 1;              // set from the screen size while running
    double escalaJoystick = 1;         // "ej"
    double opacidade = 0.9;            // "op"
    bool joystickFlutuante = true;     // "jf"
    double sensibilidadeJoystick = 1;  // "sj"
    bool coresAcessiveis = false;      // "ct"
    bool alvoMenorVida = true;         // "am"
    bool numerosDano = true;           // "nd"
    bool vibrar = true;                // "vb"
    bool botoesAlvo = true;            // "ba"
    bool mostrarFps = false;           // "fps"
    int nomes = 0;                     // "nc"
    bool autoEvoluir = false;          // "ae"
    bool miraRapida = true;            // "mr"
    double sensibilidadeMira = 1;      // "sm"
    double escalaMinimapa = 1;         // "emm"
    bool barrasTropas = true;          // "bt"
    bool mostrarPing = true;           // "mp"
    int fpsAparelho = 60;              // "fa", owned by the graphics preferences
    int fpsDesktop = 60;               // "fd", owned by the graphics preferences
    int qualidadeDesktop = 1;          // "qd", owned by the graphics preferences
    int efeitos = 2;                   // "ef"
    int efeitosPerfil = 2;             // set by the match screen from the graphics preset
    bool tremor = true;                // "tr"
    bool sinais = true;                // "sa"
    bool emotes = true;                // "me"
    double volumeEfeitos = 1;          // "vf"
    bool comS3 = false;                // set by the match screen and the editor
    std::map<std::string, Deslocamento> deslocamentos; // "d"

    // The stored object, or an empty one when absent, not JSON or not an object.
    static Json jsonSalvo(const Preferencias& prefs)
    {
        const QString texto = prefs.texto(chave).value_or(QStringLiteral("{}"));
        Json j = Json::parse(texto.toStdString(), nullptr, false);
        if (j.is_discarded() || !j.is_object())
            return Json::object();
        return j;
    }

    // Reads `j` key by key in table order; the first bad value stops the reading, leaving the
    // keys read so far and the defaults of the rest.
    static ConfigControles deJson(const Json& j)
    {
        ConfigControles c;
        try {
            c.ler(j);
        } catch (const std::exception&) {
        }
        return c;
    }

    // Never fails: a broken store reads as the defaults.
    static QCoro::Task<ConfigControles> carregar()
    {
        co_return deJson(jsonSalvo(Preferencias::instancia()));
    }

    // Every key; "fa", "fd" and "qd" keep what the graphics preferences stored. The stored object
    // is read and replaced in one step, so a graphics save in flight keeps its keys.
    Json paraJson(const Json& salvo) const
    {
        Json j = Json::object();
        j["eb"] = escalaBotoes;
        j["ej"] = escalaJoystick;
        j["op"] = opacidade;
        j["jf"] = joystickFlutuante;
        j["sj"] = sensibilidadeJoystick;
        j["ct"] = coresAcessiveis;
        j["am"] = alvoMenorVida;
        j["nd"] = numerosDano;
        j["vb"] = vibrar;
        j["ba"] = botoesAlvo;
        j["fps"] = mostrarFps;
        j["nc"] = nomes;
        j["ae"] = autoEvoluir;
        j["mr"] = miraRapida;
        j["sm"] = sensibilidadeMira;
        j["emm"] = escalaMinimapa;
        j["bt"] = barrasTropas;
        j["mp"] = mostrarPing;
        const auto dono = [&](const char* k, int proprio) {
            const auto it = salvo.find(k);
            j[k] = it != salvo.end() ? *it : Json(proprio);
        };
        dono("fa", fpsAparelho);
        dono("fd", fpsDesktop);
        dono("qd", qualidadeDesktop);
        j["ef"] = efeitos;
        j["tr"] = tremor;
        j["sa"] = sinais;
        j["me"] = emotes;
        j["vf"] = volumeEfeitos;
        Json d = Json::object();
        for (const auto& [nome, o] : deslocamentos)
            d[nome] = Json::array({ o.dx, o.dy });
        j["d"] = std::move(d);
        return j;
    }

    // Failures are ignored.
    QCoro::Task<> salvar() const
    {
        auto& prefs = Preferencias::instancia();
        const QString texto = QString::fromStdString(paraJson(jsonSalvo(prefs)).dump());
        auto gravar = prefs.definirTexto(chave, texto); // stored in the table before it returns
        co_await std::move(gravar);
    }

private:
    static double numero(const Json& v)
    {
        if (!v.is_number())
            throw std::invalid_argument("not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d))
            throw std::invalid_argument("not finite");
        return d;
    }
    static int inteiro(const Json& v, int min, int max)
    {
        return int(std::clamp(std::trunc(numero(v)), double(min), double(max)));
    }

    void ler(const Json& j)
    {
        const auto valor = [&j](const char* k) -> const Json* {
            const auto it = j.find(k);
            return it == j.end() ? nullptr : &*it;
        };
        const auto real = [&](const char* k, double& campo, double min, double max) {
            if (const Json* v = valor(k))
                campo = std::clamp(numero(*v), min, max);
        };
        const auto senaoFalso = [&](const char* k, bool& campo) {
            const Json* v = valor(k);
            campo = !(v && v->is_boolean() && !v->get<bool>());
        };
        const auto soVerdade = [&](const char* k, bool& campo) {
            const Json* v = valor(k);
            campo = v && v->is_boolean() && v->get<bool>();
        };
        real("eb", escalaBotoes, 0.75, 1.35);
        real("ej", escalaJoystick, 0.75, 1.35);
        real("op", opacidade, 0.4, 1);
        senaoFalso("jf", joystickFlutuante);
        real("sj", sensibilidadeJoystick, 0.7, 1.4);
        soVerdade("ct", coresAcessiveis);
        senaoFalso("am", alvoMenorVida);
        senaoFalso("nd", numerosDano);
        senaoFalso("vb", vibrar);
        senaoFalso("ba", botoesAlvo);
        soVerdade("fps", mostrarFps);
        if (const Json* v = valor("nc"))
            nomes = inteiro(*v, 0, 2);
        soVerdade("ae", autoEvoluir);
        senaoFalso("mr", miraRapida);
        real("sm", sensibilidadeMira, 0.7, 1.4);
        real("emm", escalaMinimapa, 0.8, 1.3);
        senaoFalso("bt", barrasTropas);
        senaoFalso("mp", mostrarPing);
        if (const Json* v = valor("fa"))
            fpsAparelho = v->is_number() && v->get<double>() == 30 ? 30 : 60;
        if (const Json* v = valor("fd"); v && v->is_number()) {
            const double f = v->get<double>();
            if (f == 0 || f == 60 || f == 120 || f == 144)
                fpsDesktop = int(f);
        }
        if (const Json* v = valor("qd"))
            qualidadeDesktop = inteiro(*v, 0, 3);
        if (const Json* v = valor("ef"))
            efeitos = inteiro(*v, 0, 2);
        senaoFalso("tr", tremor);
        senaoFalso("sa", sinais);
        senaoFalso("me", emotes);
        real("vf", volumeEfeitos, 0, 1);
        if (const Json* v = valor("d")) {
            if (!v->is_object())
                throw std::invalid_argument("\"d\" is not an object");
            std::map<std::string, Deslocamento> lidos;
            for (const auto& [nome, o] : v->items()) {
                if (!o.is_array() || o.size() < 2)
                    throw std::invalid_argument("bad offset");
                lidos[nome] = { numero(o[0]), numero(o[1]) };
            }
            deslocamentos = std::move(lidos);
        }
    }
};
