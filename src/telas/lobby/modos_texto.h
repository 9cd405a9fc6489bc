#pragma once
// What the lobby screens say about a game mode: its name, team format, event rules, the tab it
// belongs to and what the mode selection shows of it (from the reply of GET "/modos").
#include "plataforma/json.h"
#include "src/estado/documentos_lobby.h"

#include <QMap>
#include <QString>
#include <QStringList>

class Jogo;
class Textos;
namespace sim {
struct Balanceamento;
}

// "ja" Japanese, "en" English, anything else Portuguese.
QString nomeModo(const QString& modo, const QString& lingua);
// Players per side: "3v3", "5v5" or "1v1–5v5" for training.
QString formatoModo(const QString& modo);
// The event multipliers that differ from 1, e.g. "Gold +25% · Cooldown −20%"; empty when none.
QString regrasEvento(const sim::Balanceamento& b, const QString& lingua);

// The tabs of the mode selection, in order, and the modes each lists.
const QList<QStringList>& abasModos();
// The first tab listing the mode; the normal tab when none does.
int abaDoModo(const QString& modo);

struct InfoModo {
    QString modo;
    bool aberto = false;
    QString resumo;
    QString descricao;
    QString aviso;
};
// `logado` and `convidado` are the player's; `socialBloqueado` blocks the custom room.
struct ContaModo {
    bool logado = false;
    bool convidado = false;
    bool socialBloqueado = false;
    RequisitosRanqueada requisitos;
};
ContaModo contaModo(const Jogo& jogo);
InfoModo infoModo(const ContaModo& conta, const Textos& tx, const QString& modo, const DocumentoModos& modos);

// The requirement values of the ranked queue ({nivel}, {herois}).
QList<std::pair<QString, QString>> varsRequisito(const RequisitosRanqueada& requisitos);

