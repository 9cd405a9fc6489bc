#pragma once
// The fair-play answer of a 423 reply, and the key of the once-per-version fair-play notice.
#include "plataforma/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct RespostaJogoLimpo {
    // "suspensa", "banida", "reiniciada" or another action the server names.
    QString acao;
    std::optional<QDateTime> suspensoAte;

    bool bloqueada() const { return acao == QLatin1String("suspensa") || acao == QLatin1String("banida"); }
    bool operator==(const RespostaJogoLimpo&) const = default;

    // The fair-play answer in a body, or none.
    static std::optional<RespostaJogoLimpo> tentar(const Json& corpo);
};

// A date-time text of the server ("2026-01-01T10:00:00Z", with or without milliseconds or an
// offset); none when it is not one.
std::optional<QDateTime> lerDataHora(const Json& v);

struct AvisoJogoLimpo {
    static QString chave(const QString& versaoApp) { return QStringLiteral("jogo_limpo_aviso_") + versaoApp; }
};
