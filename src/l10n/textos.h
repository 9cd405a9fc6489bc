#pragma once
// Every text the player sees, looked up by key: the built-in table in Portuguese, English and
// Japanese, with the language service (downloaded packs) asked first once it is running.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "sim/src/primitivas.h"

class QWidget;
class I18nCentral;

// One text in Portuguese, English and Japanese (the simulation's own type).
using TextoL = sim::TextoL;

// Named values filled into a text, applied in this order: {{"n", tx.n(30)}, {"x", nome}}.
using ValoresTexto = QList<std::pair<QString, QString>>;

// The three texts of one key.
struct EntradaTexto {
    QString pt;
    QString en;
    QString ja;
    // The text for "pt", "en" or "ja"; null for any other code.
    const QString* em(const QString& lingua) const;
};

// The built-in table: keys in table order and their texts (online twins included).
struct TabelaTextos {
    QStringList chaves;
    QHash<QString, EntradaTexto> textos;

    const EntradaTexto* entrada(const QString& chave) const;
};

class Textos {
public:
    explicit Textos(QString lingua = QStringLiteral("en"));

    // The language in which texts are wanted ("pt", "en", "ja" or a downloaded code).
    QString lingua;

    // The running language service; empty until the central state's start sets it.
    static I18nCentral* central;

    // A `Textos` for the language of the widget's locale ("en" without one), normalised.
    static Textos de(const QWidget* contexto);

    // The key's text in `lingua` with the named values filled in; the key itself when unknown.
    QString t(const QString& chave, const ValoresTexto& vars = {}) const;
    // The text of an error code ("e_" + code), or the generic error text.
    QString erro(const QString& codigo) const;
    // Whole number, rounded, with thousands separators ("." in Portuguese, "," otherwise).
    QString n(double valor) const;
    // Seconds as minutes:seconds ("0:05", "12:30"), clamped to 0..5999:59.
    QString duracao(double segundos) const;

    // Whether the built-in table has the key.
    static bool tem(const QString& chave);
    // The key under which the language service is asked (the "_online" twin for nine keys).
    static QString chaveNaCentral(const QString& chave);
    // The built-in table, built on first use.
    static const TabelaTextos& tabela();
    // The nine keys whose service lookups go through their "_online" twin.
    static const QStringList& chavesComGemea();
};
