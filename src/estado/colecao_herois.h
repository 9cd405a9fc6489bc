#pragma once
// The player's heroes as the game API lists them (owned, free rotation, prices, mastery, skins)
// and the requests that change them: unlocking a hero, buying and equipping a skin, choosing
// the preferred hero. Replies are read leniently: a value of the wrong kind is a missing one.
#include "plataforma/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <vector>

class Api;

struct MaestriaHeroi {
    qint64 nivel = 0;
    qint64 pontos = 0;
};

struct SkinConta {
    QString id;
    bool possui = false;
    qint64 precoPrismas = 0;
    std::optional<QString> raridade; // masculine form; none when the reply has no text
};

struct EntradaHeroi {
    QString id;
    bool possui = false;
    bool rotacao = false;
    bool temPreco = false; // a non-empty "preco" map
    qint64 lumens = 0;
    qint64 prismas = 0;
    std::optional<MaestriaHeroi> maestria;
    // The sheet's reading: any non-empty "maestria" map, a missing number as 0.
    std::optional<MaestriaHeroi> maestriaFicha;
    std::vector<SkinConta> skins;
};

// GET "/herois" as read: entries by id (text form; a later duplicate replaces the earlier) in
// the order of first appearance.
struct HeroisConta {
    std::vector<EntradaHeroi> entradas;

    static HeroisConta de(const Json& resposta);
    // The entry of a hero id, or null.
    const EntradaHeroi* de(const QString& id) const;
    int possuidos() const;
};

// The mastery record of an entry map: none unless "maestria" is a map whose "nivel" and
// "pontos" are both numbers (clamped to 0..10^12).
std::optional<MaestriaHeroi> maestriaDe(const Json& entrada);

class ColecaoHerois {
public:
    explicit ColecaoHerois(Api& api);

    QCoro::Task<HeroisConta> carregar();
    // The purchases give the wallet after them, the choice the new match preparation (a map,
    // empty when the reply has none); applying them is the caller's.
    QCoro::Task<Json> comprarHeroi(QString heroi, QString moeda);
    QCoro::Task<Json> comprarSkin(QString skin);
    QCoro::Task<Json> equiparSkin(QString heroi, QString skin);
    QCoro::Task<Json> escolher(QString heroi);

private:
    Api& api_;
};
