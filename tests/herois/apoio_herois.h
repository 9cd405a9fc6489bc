#pragma once
// What the hero, loadout and collection suites share: the room suites' signed-in player over
// the fake API, a "/herois" reply to shape, and pictures under saida-testes/herois.
#include "src/telas/herois/registro_herois.h"
#include "tests/telas/apoio_salas.h"
#include "ui/kit/toque.h"

inline Json entradaHeroi(const char* id, Json campos = Json::object())
{
    Json e { { "id", id } };
    for (auto& [k, v] : campos.items())
        e[k] = v;
    return e;
}

class HeroisBase : public SalasBase {
protected:
    HeroisBase() { registrarTelasHerois(); }
    // The screen of that type on top of the navigator (as itself or wrapped), or null.
    template <class T>
    T* aberta() const
    {
        QWidget* w = topo();
        if (auto* t = qobject_cast<T*>(w))
            return t;
        return w ? w->findChild<T*>() : nullptr;
    }
    void servirHerois(Json lista) { srv.responder("GET", "/herois", ServidorHttpFalso::json(200, Json { { "herois", std::move(lista) } })); }
    // The text of the toast on screen, or empty.
    QString fotoHerois(const char* nome)
    {
        processar(10);
        return salvarPngTeste(nav.grab().toImage(), QStringLiteral("herois"), QString::fromLatin1(nome));
    }
};
