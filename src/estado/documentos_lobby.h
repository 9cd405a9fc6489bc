#pragma once
// The modes the server governs (GET "/modos") and the ranked queue's requirements of the state
// snapshot as plain models. Replies are hostile: entries that are not maps are skipped, flags
// count only when exactly true, texts are cut short and the list is capped.
#include "plataforma/json.h"
#include "sim/src/balanceamento.h"

#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

// A whole number as its digits, other numbers as written, a text as it is.
QString textoNumerico(const Json& v);

struct EntradaModo {
    bool aberto = false;
    QString motivo; // why it is closed; empty when the reply gives none
    std::optional<double> nivelMin; // the level it asks for
    QString nivelMinTexto; // the same as shown
    std::optional<sim::Balanceamento> regras; // an event's multipliers
};

struct DocumentoModos {
    static constexpr qsizetype maxModos = 64;
    QMap<QString, EntradaModo> modos; // by id as text; a later id wins
    bool lotado = false; // "servidores"."lotado"
    bool tatica = false; // "arena_tatica"

    bool aberto(const QString& modo) const { return modos.value(modo).aberto; }
    static DocumentoModos ler(const Json& r);
};

// The ranked queue's requirements ("requisitos"."ranqueada" of the snapshot), 6 and 6 when unknown.
struct RequisitosRanqueada {
    QString nivel = QStringLiteral("6");
    QString herois = QStringLiteral("6");
    bool recusada = false; // its "ok" is false: the player does not meet them
    static RequisitosRanqueada ler(const Json& requisitos);
};
