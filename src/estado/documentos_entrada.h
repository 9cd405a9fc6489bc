#pragma once
// The conduct cases of GET "/conduta/minha", the terms and privacy documents a sign-up or a
// sign-in accepts, and what a refused sign-in asks for next, as plain models read once where
// the reply arrives. Replies are hostile: a missing list is empty, entries that are not maps are skipped, flags
// count only when exactly true, texts are cut short and the list is capped.
#include "plataforma/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <cstddef>
#include <string>
#include <optional>
#include <vector>

struct CasoConduta {
    static constexpr qsizetype maxMotivos = 8;
    Json id; // sent back unchanged in an appeal
    std::optional<QString> pena; // the penalty kind; none when not a text
    QMap<QString, QString> motivos; // the reason by language code
    bool temAte = false; // the case has an "ate" that is not null
    std::optional<QDateTime> ate; // UTC; none when it does not read as a date-time
    QString estado;
    bool podeRecorrer = false;

    // The text key of the title: "conduta_pena_" and the kind, or "null" without one.
    QString chavePena() const;
    // The reason in `lingua`, else in "pt", else empty.
    QString motivo(const QString& lingua) const;
    // "ate" as year-month-day hours:minutes:seconds.milliseconds in local time; empty when it is
    // not a date-time.
    QString dataAte() const;
};

struct DocumentoCasosConduta {
    static constexpr std::size_t maxCasos = 200;
    std::vector<CasoConduta> casos; // in reply order
    static DocumentoCasosConduta ler(const Json& r);
};

// The terms and privacy documents: the "documentos" map of GET "/auth/documentos", GET
// "/conta/jogos-v1" and of the error bodies that ask for an acceptance.
struct DocumentosAceite {
    std::optional<QString> termosUrl, privacidadeUrl; // texts only
    std::optional<QString> versaoTermos, versaoPrivacidade; // texts only
    bool aceito = false; // "accepted_at" is a text
    bool operator==(const DocumentosAceite&) const = default;

    // None unless `d` is a map.
    static std::optional<DocumentosAceite> ler(const Json& d);
    // The "documentos" of a reply or error body.
    static std::optional<DocumentosAceite> de(const Json& corpo) { return ler(json::em(corpo, "documentos")); }
    // {"accepted": true, "terms_version", "privacy_version"}: what an acceptance sends.
    Json versoesAceitas() const;
};

// A 428 "acceptance_required" body of a social sign-in: the documents and the one-time token.
struct AceiteSocialPendente {
    DocumentosAceite documentos;
    std::string token; // never empty; never logged
    static std::optional<AceiteSocialPendente> ler(const Json& corpo);
};

// One place in the sign-in queue of a full server: the "fila" of a "servidor_cheio" body.
struct FilaInfo {
    QString ticket;
    int posicao = 1;
    int estimativaMin = 1;
    int tentarEmS = 10; // 5..60

    // None unless a map with a usable text "ticket" (no control characters, at most 256).
    static std::optional<FilaInfo> ler(const Json& v);
    bool operator==(const FilaInfo&) const = default;
};

// The proof a social sign-in into an existing account asks for ("vincular_com_prova").
struct PedidoProvaDono {
    QString vale; // sent back with the code or the password
    bool temSenha = false; // the account has a password to prove it with
    QString emailMascarado; // shown as plain text
    static PedidoProvaDono ler(const Json& corpo);
};

// A sign-in, sign-up or social sign-in reply: the session it opens, or an account linked to the
// signed-in one.
struct RespostaEntrada {
    static constexpr qsizetype maxToken = 16384;
    QString token; // a text, else empty; the session checks it before opening; never logged
    bool vinculada = false; // exactly true: linked to the signed-in account, no new session
    bool confirmarEmail = false; // exactly true: the address still awaits its code
    static RespostaEntrada ler(const Json& r);
};

// A refused sign-in's body, as the sign-in screens go on from it.
struct RecusaEntrada {
    std::optional<Json> troca; // "handoff" when a map: another device holds the session; the wait sends it back
    std::optional<FilaInfo> fila; // "fila" of a full server
    static RecusaEntrada ler(const Json& corpo);
};
