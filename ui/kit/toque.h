#pragma once
// Tap targets: every tappable control of the kit rests on `AlvoToque`, which plays the tap
// sound before the action, keeps the pressed state and tells assistive technology what it is.
#include "ui/kit/icones.h"
#include "ui/kit/ligacao.h"
#include "ui/tema/estilos.h"

#include <QAccessible>
#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
#include <optional>
#include <variant>

// A tooltip for outside text: always shown as plain text.
void definirDicaTexto(QWidget* w, const QString& texto);

class AlvoToque : public QWidget {
    Q_OBJECT
public:
    explicit AlvoToque(QWidget* pai = nullptr);

    // No action: taps do nothing and the target is reported disabled.
    void definirAoTocar(std::function<void()> f);
    bool temAcao() const { return bool(acao_); }
    // Whether a tap would run the action now.
    virtual bool habilitado() const;
    // Off for the few targets that act silently (currency chips, the back button).
    void definirSom(bool tocarSom) { som_ = tocarSom; }
    bool tocaSom() const { return som_; }

    void definirSemantica(const QString& rotulo);
    const QString& semantica() const { return semantica_; }
    void definirDica(const QString& dica);
    void definirSelecionado(std::optional<bool> s);
    std::optional<bool> selecionado() const { return selecionado_; }
    // What assistive technology is told it is (a button unless set).
    void definirPapel(QAccessible::Role papel) { papel_ = papel; }
    QAccessible::Role papel() const { return papel_; }
    // For switches and check boxes: reported as checked.
    void definirMarcado(std::optional<bool> m) { marcado_ = m; }
    std::optional<bool> marcado() const { return marcado_; }

    // A completed tap: the tap sound, then the action. False (nothing done) when not enabled.
    bool tocar();

    bool pressionado() const { return pressionado_; }
    bool sobre() const { return sobre_; }

signals:
    void pressaoMudou(bool pressionado);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The press state changed (repaint, animate).
    virtual void aoPressionar(bool pressionado);
    // The action was set or removed.
    virtual void acaoMudou() { }
    // The press/hover veil over `forma`: `pressionada` while pressed, `sobre` under the pointer;
    // nothing otherwise, nor while taps do nothing. Without colours, the platform's ink.
    void pintarVeu(QPainter& p, const QPainterPath& forma) const;
    void pintarVeu(QPainter& p, const QPainterPath& forma, const QColor& pressionada, const QColor& sobre) const;
    bool comVeu() const { return habilitado() && (pressionado() || sobre() || focoTeclado_); }
    void atualizarCursor();

private:
    void definirPressionado(bool p);
    std::function<void()> acao_;
    bool som_ = true;
    bool pressionado_ = false;
    bool sobre_ = false;
    bool focoTeclado_ = false; // reached with Tab: shown like the pointer over it
    QString semantica_;
    std::optional<bool> selecionado_;
    std::optional<bool> marcado_;
    QAccessible::Role papel_ = QAccessible::Button;
};

// The basic tap area: the child centred in a box at least `tamanhoMinimo` each way; the whole
// box takes taps.
class ToqueTarvix : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QWidget* filho = nullptr;
        std::function<void()> aoTocar;
        QString semantica;
        QString dica;
        std::optional<bool> selecionado;
        double tamanhoMinimo = estilos().toque.tamanhoMinimo;
    };
    explicit ToqueTarvix(Campos c, QWidget* pai = nullptr);
    QWidget* filho() const { return filho_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* filho_;
    double tamanhoMinimo_;
};

// A tappable icon: a set icon in `cor` (muted at half opacity without an action) or a widget
// as given, in a tap target of at least 48.
class IconeToque : public ToqueTarvix {
    Q_OBJECT
public:
    struct Campos {
        std::variant<Gx, QWidget*> icone = Gx::info;
        QString rotulo;
        std::function<void()> aoTocar;
        QColor cor = estilos().toque.corIcone;
        double tamanho = estilos().toque.icone;
    };
    explicit IconeToque(Campos c, QWidget* pai = nullptr);
    IconeTarvix* iconeTarvix() const; // null for a widget icon
};
