#pragma once
// Small message builders and a state fixture for the match-client suites.
#include "src/partida/sessao/estado_cliente.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A hero array of 22 elements: own slot, position, bits, health and the ages that matter.
inline Json heroi(int id, int slot, double x, double y, int bits = 0, int vida = 500, int time = 0, int idadeImpacto = 999999,
    int idadeAnim = 0, int heroiIdx = 0)
{
    return Json::array({ id, 0, time, x, y, vida, 600, 1, bits, heroiIdx, 3, 0, slot, 0, 0, 0, idadeAnim, 0, idadeImpacto, 0, 0, 0 });
}

// Any other unit: 18 elements.
inline Json unidade(int id, int tipo, int time, double x, double y, int idadeImpacto = 999999)
{
    return Json::array({ id, tipo, time, x, y, 100, 100, 1, 0, 0, 0, 0, 0, 0, idadeImpacto, 0, 0, 0 });
}

inline Json retrato(double tm, Json unidades, Json eu = Json::object(), int a = 0, Json fx = Json::array(), Json fxTime = Json::array())
{
    return Json { { "t", "s" }, { "tm", tm }, { "u", std::move(unidades) }, { "eu", std::move(eu) }, { "a", a },
        { "fx", std::move(fx) }, { "fx_time", std::move(fxTime) } };
}

inline Json eventos(Json lista) { return Json { { "t", "ev" }, { "l", std::move(lista) } }; }

// ["abate", killer, victim, assists, first blood, multi, streak]
inline Json abate(int k, int v, int multi = 1, int seqAbates = 1, bool primeiro = false)
{
    return Json::array({ "abate", k, v, 0, primeiro ? 1 : 0, multi, seqAbates });
}

// Own slot 2 on team 0; slots 5..9 on team 1.
class EstadoTeste : public ::testing::Test {
protected:
    static Json rosterPadrao()
    {
        Json r = Json::array();
        for (int s = 0; s < 10; ++s)
            r.push_back(Json { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", "p" + std::to_string(s) } });
        return r;
    }

    void SetUp() override
    {
        e = std::make_unique<EstadoCliente>(sim::arenaVale(), ConfigControles {}, 2, 0, JogadorSala::lerLista(rosterPadrao()), TP("en"));
        ouvinte = std::make_unique<QObject>();
        avisos = 0;
        sons.clear();
        e->observar(ouvinte.get(), [this] { ++avisos; });
        e->aoSom = [this](const QString& s) { sons.push_back(s); };
    }

    // Applies and returns how many notifications it raised.
    int receber(const Json& m)
    {
        const int antes = avisos;
        e->receber(m);
        return avisos - antes;
    }

    std::vector<const EfeitoVisual*> efeitosDo(const char* tipo) const
    {
        std::vector<const EfeitoVisual*> r;
        for (const EfeitoVisual& f : e->efeitos().lista)
            if (codigoEfeito(f.tipo) == tipo)
                r.push_back(&f);
        return r;
    }

    std::unique_ptr<EstadoCliente> e;
    std::unique_ptr<QObject> ouvinte;
    int avisos = 0;
    std::vector<QString> sons;
};
