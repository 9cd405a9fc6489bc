#pragma once
// The official community invite: fetched from a small server list on the game site and accepted
// only in one exact form on the community platform's own host. Nothing else in the list is opened.
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

// A refused server list; `what()` is the code ("mapa_drevik_grande", ...).
class ErroComunidade : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString codigo() const { return QString::fromUtf8(what()); }
};

class ComunidadeDrevik {
public:
    using ms = std::chrono::milliseconds;
    static constexpr qint64 limiteBytes = 262'144;
    // The community platform's host, the only one an invite may point to.
    static const QString hostConvite;

    explicit ComunidadeDrevik(QUrl servidores, ms prazo = ms(8'000));

    // The checked invite. Throws ErroComunidade ("mapa_drevik_indisponivel", "mapa_drevik_grande",
    // "schema_drevik_invalido", "convite_drevik_invalido", or "tempo_esgotado"/"sem_rede" for
    // the transport).
    QCoro::Task<QUrl> consultar() const;
    // The invite read out of a server list's text.
    static QUrl lerConvite(const QByteArray& texto);
    // An invite from elsewhere (a caller that already holds one) under the same checks as a
    // fetched one; throws "convite_drevik_invalido".
    static QUrl conferirConvite(const QString& texto);
    // The community platform's page on minors.
    static QUrl politica();
    // The server list on the game site.
    static QUrl enderecoPadrao();

    const QUrl servidores;
    const ms prazo;
};
