#pragma once
// The player's in-match control and interface preferences, stored as one JSON object under
// "tarvix.controles.v1". Header only.
#include "plataforma/json.h"
#include "plataforma/preferencias.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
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

    double escalaBotoes = 1; // "eb"
    double fatorTela = 1; // set from the screen size while running
    double escalaJoystick = 1; // "ej"
    double opacidade = 0.9; // "op"
    bool joystickFlutuante = true; // "jf"
    double sensibilidadeJoystick = 1; // "sj"
    bool coresAcessiveis = false; // "ct"
    bool alvoMenorVida = true; // "am"
    bool numerosDano = true; // "nd"
    bool vibrar = true; // "vb"
    bool botoesAlvo = true; // "ba"
    bool mostrarFps = false; // "fps"
    int nomes = 0; // "nc"
    bool autoEvoluir = false; // "ae"
    bool miraRapida = true; // "mr"
    double sensibilidadeMira = 1; // "sm"
    double escalaMinimapa = 1; // "emm"
    bool barrasTropas = true; // "bt"
    bool mostrarPing = true; // "mp"
    int fpsAparelho = 60; // "fa", owned by the graphics preferences
    int fpsDesktop = 60; // "fd", owned by the graphics preferences
    int qualidadeDesktop = 1; // "qd", owned by the graphics preferences
    int efeitos = 2; // "ef"
    int efeitosPerfil = 2; // set by the match screen from the graphics preset
    bool tremor = true; // "tr"
    bool sinais = true; // "sa"
    bool emotes = true; // "me"
    double volumeEfeitos = 1; // "vf"
    bool comS3 = false; // set by the match screen and the editor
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

    // Every stored field back to its default, offsets cleared; run-time values stay. Stores nothing.
    void restaurar()
    {
        ConfigControles padrao;
        padrao.fatorTela = fatorTela;
        padrao.efeitosPerfil = efeitosPerfil;
        padrao.comS3 = comS3;
        *this = std::move(padrao);
    }

    // The screen factor against an 880 x 470 layout, within 0.8..1.08.
    void adaptar(QSizeF tamanho, QMarginsF seguro)
    {
        const double f = std::min((tamanho.height() - seguro.top() - seguro.bottom()) / 470.0,
            (tamanho.width() - seguro.left() - seguro.right()) / 880.0);
        fatorTela = std::isnan(f) ? 1.0 : std::clamp(f, 0.8, 1.08);
    }

    // The drawn radius of a touch control.
    double raio(const std::string& id) const
    {
        static const std::map<std::string, double> base = { { "atk", 43 }, { "s1", 27 }, { "s2", 27 }, { "s3", 27 },
            { "ult", 31 }, { "spell", 22 }, { "ativo1", 20 }, { "ativo2", 20 }, { "vigia", 19 }, { "retorno", 20 },
            { "loja", 22 }, { "alvo_heroi", 16 }, { "alvo_torre", 16 }, { "alvo_tropa", 16 }, { "joystick", 66 } };
        const auto it = base.find(id);
        const double b = it == base.end() ? 26 : it->second;
        const bool joystick = id == "joystick";
        return std::max(b * (joystick ? escalaJoystick : escalaBotoes) * fatorTela, joystick ? 44.0 : 15.0);
    }

    // The side of the square that takes touches.
    double areaToque(const std::string& id) const
    {
        static const char* const acao[] = { "s1", "s2", "s3", "ult", "spell", "ativo1", "ativo2", "vigia" };
        const bool maior = std::find(std::begin(acao), std::end(acao), id) != std::end(acao);
        return std::max(2 * raio(id) + (maior ? 12 : 0), id == "retorno" ? 48.0 : 44.0);
    }

    // The screen centre of a control, its offset applied, kept inside the safe area.
    QPointF centro(const std::string& id, QSizeF tamanho, QMarginsF seguro)
    {
        adaptar(tamanho, seguro);
        const double f = fatorTela;
        const double a = escalaBotoes * f;
        const double w = tamanho.width();
        const double h = tamanho.height();
        const QPointF A(w - seguro.right() - 80 * a - 8, h - seguro.bottom() - 103 * a - 6);
        static const std::map<std::string, QPointF> relativos = { { "atk", { 0, 0 } }, { "s1", { -110, 16 } },
            { "s2", { -112, -58 } }, { "s3", { -70, -132 } }, { "spell", { -192, 16 } }, { "retorno", { -254, 16 } },
            { "ativo1", { -190, -48 } }, { "ativo2", { -252, -48 } }, { "vigia", { -190, -112 } },
            { "alvo_heroi", { 0, 80 } }, { "alvo_torre", { 56, 80 } }, { "alvo_tropa", { -56, 80 } } };
        QPointF p;
        if (id == "ult") {
            p = A + (comS3 ? QPointF(10, -148) : QPointF(-46, -128)) * a;
        } else if (id == "loja") {
            p = { seguro.left() + 44, 0.42 * h };
        } else if (id == "joystick") {
            const double r = 66 * escalaJoystick * f;
            p = { seguro.left() + 56 + r, h - seguro.bottom() - r - 26 };
        } else if (const auto it = relativos.find(id); it != relativos.end()) {
            p = A + it->second * a;
        }
        if (const auto it = deslocamentos.find(id); it != deslocamentos.end())
            p += QPointF(it->second.dx, it->second.dy) * f;
        const double meia = areaToque(id) / 2;
        const double x0 = seguro.left() + meia;
        const double y0 = seguro.top() + meia;
        // A screen narrower than the control puts it at the lower bound.
        const double x = std::max(x0, std::min(p.x(), w - seguro.right() - meia));
        const double y = std::max(y0, std::min(p.y(), std::max(y0, h - seguro.bottom() - meia)));
        return { x, y };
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
