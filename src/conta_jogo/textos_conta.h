#pragma once
// The account module's own texts (pt, en, ja) and look, and the scope that hands both to
// every account view below it. The host only sets the scope's two defaults at start-up.
#include "ui/tema/tema.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

using TextosTres = std::array<QString, 3>; // pt, en, ja

class TextosConta {
public:
    // The override table, consulted before the built-in one.
    static QHash<QString, TextosTres>& sobreposto();
    static std::optional<TextosTres> cru(const QString& chave);
    // 0 for "pt…", 2 for "ja…", 1 for every other code; case does not matter.
    static int indice(const QString& idioma);
    // The key's text with "{name}" placeholders filled in the values' order; the key itself
    // when unknown.
    static QString t(const QString& chave, const QString& idioma, const QList<QPair<QString, QString>>& valores = {});
    static int totalBase();
};

// A provider's display name (never translated); unknown ids come back unchanged.
QString nomeProvedor(const QString& id);

struct TemaConta {
    QColor fundo, borda, texto, textoSuave, destaque, sobreDestaque, aviso, perigo;
    double raio = 12;
    double alturaControle = 44;
    std::optional<QString> fonte;

    // Size, colour (default `texto`), weight (default 600), line height 1.25.
    EstiloTexto estilo(double tamanho, std::optional<QColor> cor = std::nullopt, int peso = 600) const;

    static std::shared_ptr<const TemaConta> claro();
    static std::shared_ptr<const TemaConta> escuro();
};

// What a scope hands down: the theme (compared by identity) and the language code.
struct EscopoConta {
    std::shared_ptr<const TemaConta> tema;
    QString idioma;
    const TemaConta& t() const { return *tema; }
    QString texto(const QString& chave, const QList<QPair<QString, QString>>& valores = {}) const { return TextosConta::t(chave, idioma, valores); }
};

// A wrapper placed above account views. Sheets open in routes of their own, so they wrap their
// content in a new scope with the caller's values.
class ContaJogoEscopo : public QWidget {
    Q_OBJECT
public:
    ContaJogoEscopo(EscopoConta escopo, QWidget* filho, QWidget* pai = nullptr);

    const EscopoConta& escopo() const { return escopo_; }
    QWidget* filho() const { return filho_; }
    // Announces a change only for another theme object or another language.
    void substituir(EscopoConta escopo);

    // The enclosing scope's values; outside any scope the defaults: the default theme and
    // the context's language (the default language provider without a context).
    static EscopoConta de(const QWidget* contexto);
    static void definirPadroes(std::shared_ptr<const TemaConta> tema, std::function<QString()> idioma);
    static std::shared_ptr<const TemaConta> temaPadrao();
    static QString idiomaPadrao();

signals:
    void mudou();

private:
    EscopoConta escopo_;
    QWidget* filho_;
};
