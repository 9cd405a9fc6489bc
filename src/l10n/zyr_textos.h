#pragma once
// The support assistant's built-in texts (the few the rest of the client shows).
#include <QHash>
#include <QString>

class ZyrTextos {
public:
    explicit ZyrTextos(QString lingua)
        : lingua_(std::move(lingua))
    {
    }
    // The key's text in the language, else English, else Portuguese, else the key.
    QString t(const QString& chave) const
    {
        for (const QString& l : { lingua_.section(QLatin1Char('-'), 0, 0), QStringLiteral("en"), QStringLiteral("pt") }) {
            const auto it = tabela().constFind(l + QLatin1Char('.') + chave);
            if (it != tabela().cend())
                return *it;
        }
        return chave;
    }

private:
    static const QHash<QString, QString>& tabela()
    {
        static const QHash<QString, QString> t {
            { QStringLiteral("pt.meus"), QStringLiteral("Meus relatos") },
            { QStringLiteral("en.meus"), QStringLiteral("My reports") },
            { QStringLiteral("ja.meus"), QStringLiteral("自分のレポート") },
        };
        return t;
    }
    QString lingua_;
};
