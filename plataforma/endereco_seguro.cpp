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
    return host == QLatin1String("::1") || host == QLatin1String("0:0:0:0:0:0:0:1");
}

std::optional<QUrl> aceitar(const QString& texto, QString* motivo)
{
    const auto recusar = [motivo](const char* porque) -> std::optional<QUrl> {
        if (motivo)
            *motivo = QString::fromLatin1(porque);
        return std::nullopt;
    };
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return recusar("empty address");
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return recusar("not an absolute address with a host");
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return recusar("user info, query or fragment not allowed");
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("https"))
        return url;
    if (esquema == QLatin1String("http")) {
        if (loopback(url.host()))
            return url;
        return recusar("plain http only on a loopback host");
    }
    return recusar("only https (or http on a loopback host)");
}

} // namespace enderecoSeguro
