/*
 * Decides whether an address given as text is acceptable, and returns the parsed URL or a reason
 * for refusing it. Both public entry points run the same checks and differ only in the two schemes
 * they pass: the secure one goes with any host, the plain one needs a loopback host.
 */
#include "plataforma/endereco_seguro.h"

#include <QStringList>

namespace enderecoSeguro {

bool loopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // 127.0.0.0/8, written as four decimal parts (QUrl already normalised other IPv4 forms).
    const QStringList partes = host.split(QLatin1Char('.'));
    if (partes.size() == 4) {
        bool todas = true;
        for (const QString& p : partes) {
            bool ok = false;
            const int n = p.toInt(&ok);
            todas = todas && ok && n >= 0 && n <= 255;
        }
        if (todas && partes[0].toInt() == 127)
            return true;
    }
    // QUrl gives an IPv6 host without its brackets, so the bare forms are compared.
    return host == QLatin1String("::1") || host == QLatin1String("0:0:0:0:0:0:0:1");
}

namespace {

std::optional<QUrl> aceitarCom(const QString& texto, QString* motivo, QLatin1String seguro, QLatin1String local)
{
    const auto recusar = [motivo](const char* porque) -> std::optional<QUrl> {
        if (motivo)
            *motivo = QString::fromLatin1(porque);
        return std::nullopt;
    };
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return recusar("empty address");
    // Strict mode refuses malformed text instead of repairing it into some other address.
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return recusar("not an absolute address with a host");
    // A bare "?" or "#" at the end already counts as a query or fragment.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return recusar("user info, query or fragment not allowed");
    const QString esquema = url.scheme().toLower();
    if (esquema == seguro)
        return url;
    if (esquema == local) {
        if (loopback(url.host()))
            return url;
        return recusar("a plain address only on a loopback host");
    }
    return recusar("only a secure address (or a plain one on a loopback host)");
}

} // namespace

std::optional<QUrl> aceitar(const QString& texto, QString* motivo)
{
    return aceitarCom(texto, motivo, QLatin1String("https"), QLatin1String("http"));
}

std::optional<QUrl> aceitarSocket(const QString& texto, QString* motivo)
{
    return aceitarCom(texto, motivo, QLatin1String("wss"), QLatin1String("ws"));
}

} // namespace enderecoSeguro
