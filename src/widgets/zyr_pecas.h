#pragma once
// The support assistant's look over the kit: a dialog panel, a primary button, a text link, a
// list row, a glyph, an icon action and a busy bar. Built from their fields alone; without an
// action a piece keeps its look and takes no taps.
#include "ui/kit/icones.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zyrPecas {
inline const QColor fundo { 0x0F, 0x21, 0x33 };
inline const QColor borda { 0x2A, 0x4A, 0x68 };
inline const QColor destaque { 0x27, 0xE8, 0xD2 };
inline const QColor glifo { 0xEA, 0xF6, 0xFF };
} // namespace zyrPecas

// A dialog: #0F2133 with corners bevelled by 14 and a 1-px border inside; at most 600 wide and 85 %
// of the window's height; title, body (the height left), then the actions at the end, wrapping.
class PainelZyr : public QWidget {
    Q_OBJECT
public:
    PainelZyr(QWidget* titulo, QWidget* corpo, QList<QWidget*> acoes, QWidget* pai = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int alturaMaxima() const;
    QScrollArea* corpo_ = nullptr;
};

class BotaoZyr : public QWidget {
    Q_OBJECT
public:
    BotaoZyr(std::function<void()> aoTocar, const QString& rotulo, QWidget* pai = nullptr);
    bool ativo() const { return ativo_; }

private:
    bool ativo_;
};

class GlifoZyr : public QWidget {
    Q_OBJECT
public:
    GlifoZyr(Gx icone, double tamanho, QWidget* pai = nullptr);
    Gx icone() const { return icone_; }
    double tamanho() const { return tamanho_; }

private:
    Gx icone_;
    double tamanho_;
};

class LinkZyr : public QWidget {
    Q_OBJECT
public:
    LinkZyr(std::optional<Gx> glifo, std::function<void()> aoTocar, const QString& rotulo, QWidget* pai = nullptr);
};

class LinhaZyr : public QWidget {
    Q_OBJECT
public:
    LinhaZyr(QWidget* titulo, std::optional<QString> subtitulo, std::function<void()> aoTocar, QWidget* pai = nullptr);
};

class AcaoIconeZyr : public QWidget {
    Q_OBJECT
public:
    AcaoIconeZyr(const QString& rotulo, std::function<void()> aoTocar, Gx glifo, double tamanho, QWidget* pai = nullptr);
};

class EsperaZyr : public QWidget {
    Q_OBJECT
public:
    explicit EsperaZyr(QWidget* pai = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
