#pragma once
// The touch-controls layout editor: every control drawn where the match draws it; dragging one
// moves it, a panel sets sizes, opacity and four switches, and saving stores the layout.
#include "src/partida/sessao/config_controles.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

class BotaoTarvix;
class PainelTarvix;
class TP;

class EditorControlesTela : public QWidget {
    Q_OBJECT
public:
    explicit EditorControlesTela(QWidget* pai = nullptr);
    ~EditorControlesTela() override;

    // Every edited control, in drawing order.
    static const std::vector<std::string>& controles();
    // The controls drawn now (the target buttons only while they are on).
    std::vector<std::string> visiveis() const;

    std::optional<ConfigControles> config; // none while loading
    bool painelAberto() const { return painelAberto_; }
    void definirPainelAberto(bool aberto);

    // Where a control is drawn now: its circle.
    QRectF circulo(const std::string& id);
    // One drag update of `id` by `delta` logical pixels.
    void arrastar(const std::string& id, QPointF delta);
    void restaurar();
    // Stores the layout and closes the page.
    QCoro::Task<> salvarESair();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<EditorControlesTela> eu);
    static QCoro::Task<> salvarEm(QPointer<EditorControlesTela> eu);
    void montarPainel();
    void posicionar();

    bool painelAberto_ = true;
    QWidget* carregando_ = nullptr;
    PainelTarvix* painel_ = nullptr;
    QWidget* botoesOcultos_ = nullptr;
    QImage fundo_;
    std::optional<std::string> arrastando_;
    QPointF ultimoPonto_;
};

// Texts of the editor in the screen's language.
struct TextosEditor {
    static QString editorTitulo(const TP& tp);
    static QString editorDica(const TP& tp);
    static QString controles(const TP& tp);
    static QString salvar(const TP& tp);
    static QString restaurar(const TP& tp);
    static QString vibrar(const TP& tp);
    static QString mostrarDano(const TP& tp);
    static QString alvoPrioridade(const TP& tp);
    static QString joystickFlutuante(const TP& tp);
    static QString opacidade(const TP& tp);
    static QString tamanhoJoystick(const TP& tp);
    static QString tamanhoBotoes(const TP& tp);
};
