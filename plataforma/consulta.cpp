/*
 * Percent-encodes text one UTF-8 byte at a time; query parts and path segments share one encoder
 * and differ only in how a blank is written.
 */
#include "plataforma/consulta.h"

#include <QByteArray>

namespace {

bool naoReservado(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

QString codificar(const QString& valor, bool espacoComoMais)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = valor.toUtf8();
    QString saida;
    // Three characters per byte is the worst case, so the text does not reallocate while it grows.
    saida.reserve(utf8.size() * 3);
    for (char c : utf8) {
        if (naoReservado(c)) {
            saida += QLatin1Char(c);
        } else if (c == ' ' && espacoComoMais) {
            saida += QLatin1Char('+');
        } else {
            // Unsigned, because a negative char would index outside the table; "é" is the bytes C3
            // A9 and becomes "%C3%A9".
            const auto b = static_cast<unsigned char>(c);
            saida += QLatin1Char('%');
            saida += QLatin1Char(hex[b >> 4]);
            saida += QLatin1Char(hex[b & 0xF]);
        }
    }
    return saida;
}

} // namespace

QString codificarComponenteConsulta(const QString& valor) { return codificar(valor, true); }

QString codificarConsulta(const ParesConsulta& pares)
{
    QString saida;
    for (const auto& [k, v] : pares) {
        if (!saida.isEmpty())
            saida += QLatin1Char('&');
        saida += codificar(k, true);
        saida += QLatin1Char('=');
        saida += codificar(v, true);
    }
    return saida;
}

QString codificarSegmento(const QString& valor) { return codificar(valor, false); }
