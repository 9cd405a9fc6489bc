#pragma once
// The modes the server governs (GET "/modos"), the ranked queue's requirements of the state
// snapshot and the entries of the what's-new document as plain models. Replies are hostile: entries that are not maps are skipped, flags
// count only when exactly true, texts are cut short and the list is capped.
#include "plataforma/json.h"
#include "sim/src/balanceamento.h"

#include <QMap>
#include <QString>
#include <QStringList>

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

// The body of a refused queue entry, as the lobby says why.
struct RecusaFila {
    static constexpr qsizetype maxTexto = 64;
    QString nivelMax; // "nivel_max": a text or a whole number, cut short; empty otherwise
    QString motivo; // "motivo": likewise
    static RecusaFila ler(const Json& corpo);
    bool operator==(const RecusaFila&) const = default;
};

// The texts of a what's-new entry in one language.
struct TextosNovidade {
    QString titulo, frase;
    QStringList itens; // a text as it is, anything else as JSON
    bool operator==(const TextosNovidade&) const = default;
};

// One entry of the what's-new document ("versoes").
struct EntradaNovidade {
    QString versao; // a text, or a number as written
    QString data, imagem;
    QMap<QString, TextosNovidade> textos; // by language code; maps only
    // The texts in `lingua`, else in "pt", else empty ones.
    TextosNovidade em(const QString& lingua) const;
    bool operator==(const EntradaNovidade&) const = default;
    static EntradaNovidade ler(const Json& e);
};
