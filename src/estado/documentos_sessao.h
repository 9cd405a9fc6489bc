#pragma once
// What the session brings besides the snapshot: the lobby's banners and another device's
// hand-off request, as plain models read once where they arrive.
#include "plataforma/json.h"

#include <QString>

#include <optional>

// A banner over the lobby: a live event, or a reply to a support report.
struct FaixaAviso {
    QString tipo; // the event kind, or "relato"
    QString titulo;
    QString link; // "relatos" opens the support reports; anything else the mail
    std::optional<qint64> mailId; // the letter it names: a number, truncated
    bool operator==(const FaixaAviso&) const = default;
};

// Another device asks for this session: the "handoff" of a pulse reply.
struct PedidoTroca {
    Json id; // sent back unchanged with the answer
    QString idTexto; // the id as text; empty when none
    QString aparelho; // "label", else "device": a text or a whole number; empty when neither
    bool operator==(const PedidoTroca&) const = default;
    // None unless a map.
    static std::optional<PedidoTroca> ler(const Json& m);
};
