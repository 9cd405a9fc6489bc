#pragma once
// The built-in texts of the match screens in one language (kill banners, objective news, feed).
#include "src/l10n/textos.h"

#include <QString>

class QWidget;

class TP {
public:
    explicit TP(QString lingua = QStringLiteral("pt"))
        : lingua(std::move(lingua))
    {
    }

    // "pt", "en" or "ja"; any other code reads as Portuguese.
    QString lingua;

    // The table for the widget's language.
    static TP de(const QWidget* contexto);
    static QString linguaDe(const QWidget* contexto);

    QString t(const TextoL& texto) const;

    QString abate() const;
    QString ia() const;
    QString nucleoCaiu() const;
    QString colossoNasceu() const;
    QString sentinelaNasceu() const;
    QString torreInimigaCaiu() const;
    QString torreAliadaCaiu() const;
    QString ponteSelosAbertos() const;
    QString imparavel() const;
    QString primeiroSangue() const;
    QString colossoTomado(bool nosso) const;
    QString sentinelaTomado(bool nosso) const;
    QString multi(int n) const;
    QString ouroAbate(int n) const;
    QString renderVotos(int a, int b) const;
    // Texts of the app's table, for the objectives of the newer rules.
    QString texto205(const QString& chave, const ValoresTexto& vars = {}) const;
    QString tipoSentinela(int n) const;
};
