#pragma once
// Game modes as a round disc with the mode's artwork (a painted crystal and icon while it is
// missing), the selectable option built on it, and the short mode name that goes with the disc.
#include <QWidget>

#include <functional>

class QPainter;
class Textos;

// The disc's background: shadow, two fills, the highlight arc and the rings (gold when selected,
// with four diamonds).
void pintarDiscoModo(QPainter& p, const QRectF& r, bool selecionado);
// The crystal drawn where the artwork is missing.
void pintarCristalModo(QPainter& p, const QRectF& r);
// "assets/art/ui/modos/modo_<file>.webp" for a mode id; empty for an id unfit for a key.
QString caminhoArteModo(const QString& modo);
// The short name of a mode in the texts' language.
QString nomeNoCirculo(const Textos& tx, const QString& modo);

class CirculoModo : public QWidget {
public:
    // Takes ownership of `emblema` (a league emblem shown instead of the artwork; may be null).
    CirculoModo(QString modo, double tamanho, bool selecionado = false, bool bloqueado = false, QWidget* emblema = nullptr,
        QWidget* pai = nullptr);
    const QString& modo() const { return modo_; }
    bool selecionado() const { return selecionado_; }
    bool bloqueado() const { return bloqueado_; }
    // What the disc shows: "emblema", "arte", "cristal" or "gelo".
    QString conteudo() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    class Cadeado;
    QString modo_;
    double tamanho_;
    bool selecionado_, bloqueado_;
    QWidget* conteudo_ = nullptr;
    QString tipoConteudo_;
    Cadeado* cadeado_ = nullptr;
};

// A disc as a selectable option, 120 wide, with the short name and a subtitle.
class OpcaoModo : public QWidget {
public:
    OpcaoModo(QString modo, std::function<void()> aoTocar, bool selecionado, bool bloqueado, QString subtitulo,
        QWidget* emblema = nullptr, QWidget* pai = nullptr);
    CirculoModo* disco() const { return disco_; }

private:
    CirculoModo* disco_;
};
