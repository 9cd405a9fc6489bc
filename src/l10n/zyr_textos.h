#pragma once
// The support assistant's own texts: three built-in tables and, in front of them, an optional
// lookup (the accepted language packs).
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ZyrTextos {
public:
    using Sobrepor = std::function<std::optional<QString>(const QString& chave)>;

    explicit ZyrTextos(QString lingua, Sobrepor sobrepor = {});

    // The lookup's text, else the table of the code's first part ("pt-BR" reads "pt"; a code
    // without a table reads "en"), else Portuguese, else the key. Never fails.
    QString t(const QString& chave) const;
    const QString& lingua() const { return lingua_; }

    // Every key the built-in tables hold.
    static QStringList chaves();

private:
    QString lingua_;
    Sobrepor sobrepor_;
};
