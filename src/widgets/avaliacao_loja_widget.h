#pragma once
// What the store-review feature shows: its texts and the settings row that opens the listing.
#include <QString>

#include <functional>

class AvaliacaoLoja;
class QWidget;

// The feature's texts: the text tables (pt, en, ja, and downloaded languages), and Spanish,
// which the tables do not hold.
class TextosAvaliacaoLoja {
public:
    // "pt-BR" -> Portuguese; a language without the text -> English.
    static TextosAvaliacaoLoja de(const QString& codigo);
    // The language's text, else the English one, else the key itself.
    QString operator[](const QString& chave) const;

private:
    QString lingua_ = QStringLiteral("en");
};

// The settings row that opens the store listing: an empty box off the stores; otherwise what
// `linha` builds from the label, the subtitle and the tap action.
using ConstrutorLinha = std::function<QWidget*(QString rotulo, QString subtitulo, std::function<void()> aoTocar)>;
QWidget* botaoAvaliarJogo(AvaliacaoLoja& politica, const QString& lingua, const ConstrutorLinha& linha);
