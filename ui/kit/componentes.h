#pragma once
// The basic pieces nearly every screen shows: badge, currency chip, progress bar, tabs, section
// title, panel header, round icon button, large-screen scaler.
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/estilos.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsView;
class QGraphicsScene;
class QGraphicsProxyWidget;
class RotuloTarvix;
class IconeToque;

// The count badge: the number for 1..99, "99+" from 100, an empty pink dot below 1.
class Selo : public QWidget {
    Q_OBJECT
public:
    explicit Selo(int contagem, QWidget* pai = nullptr);
    int contagem() const { return contagem_; }
    QString texto() const;
    void definirContagem(int c);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int contagem_;
};

// A currency amount with its coin; with an action, a plus box follows and taps run it
// (silently).
class ChipMoeda : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString moeda; // "prismas", or "lumens" for anything else
        qint64 valor = 0;
        std::function<void()> aoTocar;
    };
    explicit ChipMoeda(Campos c, QWidget* pai = nullptr);
    bool prismas() const { return prismas_; }
    qint64 valor() const { return valor_; }
    QString textoValor() const;
    void definirValor(qint64 v);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void atualizarTextos();
    bool prismas_;
    qint64 valor_;
    RotuloTarvix* rotulo_;
};

class BarraProgresso : public QWidget {
    Q_OBJECT
public:
    BarraProgresso(double valor, QColor cor, QColor fundo, double altura, QWidget* pai = nullptr);
    double valor() const { return valor_; }
    double fracao() const;
    void definirValor(double v);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double valor_;
    QColor cor_, fundo_;
    double altura_;
};

// The tab strip: a horizontally scrolling row of cells; a tap calls `aoMudar` with the cell's
// index, also for the one already selected.
class Abas : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        QStringList rotulos;
        int atual = 0;
        std::function<void(int)> aoMudar;
        QMap<int, int> selos; // index -> badge count
        // Cells that do not fit go on to further lines instead of scrolling (a short choice in
        // a narrow panel, where a cell cut at the edge would hide an option).
        bool quebrar = false;
    };
    explicit Abas(Campos c, QWidget* pai = nullptr);
    // The cells, in label order.
    QList<AlvoToque*> celulas() const { return celulas_; }
    int atual() const { return atual_; }
    void definirAtual(int i);
    void definirSelos(const QMap<int, int>& selos);
    QSize sizeHint() const override;

private:
    QList<AlvoToque*> celulas_;
    int atual_;
};

class TituloSecao : public QWidget {
    Q_OBJECT
public:
    TituloSecao(QString titulo, IconeToque* acao = nullptr, QWidget* pai = nullptr);
    RotuloTarvix* rotulo() const { return rotulo_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    RotuloTarvix* rotulo_;
};

// A panel's header: optional leader, the upper-case cyan title, and a close icon that pops the
// current route.
class CabecalhoPainel : public QWidget {
    Q_OBJECT
public:
    CabecalhoPainel(QString titulo, QWidget* lider = nullptr, QWidget* pai = nullptr);
    RotuloTarvix* rotulo() const { return rotulo_; }
    IconeToque* fechar() const { return fechar_; }

private:
    RotuloTarvix* rotulo_;
    IconeToque* fechar_;
};

// The round icon button with a gold ring and an optional badge.
class BotaoIcone : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        Gx icone = Gx::info;
        QColor cor = estilos().botaoIcone.cor;
        QString rotulo; // tooltip and accessibility label
        std::function<void()> aoTocar;
        int selo = 0;
        double tamanho = estilos().botaoIcone.tamanho;
    };
    explicit BotaoIcone(Campos c, QWidget* pai = nullptr);
    const Campos& campos() const { return c_; }
    Selo* selo() const { return selo_; }
    void definirSelo(int n);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void atualizarSemantica();
    Campos c_;
    Selo* selo_ = nullptr;
};

// Shows the child scaled up on large screens when on; unchanged when off.
class EscalaTablet : public QWidget {
    Q_OBJECT
public:
    EscalaTablet(QWidget* filho, bool ativo, QWidget* pai = nullptr);
    ~EscalaTablet() override;
    // The scale for a screen: its shorter side over 440, clamped to 0.82..1.7.
    static double fator(const QSizeF& tela);
    // The scale in force (1 when off or close enough to 1).
    double escalaAtual() const { return escala_; }
    QWidget* filho() const { return filho_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrumar();
    QWidget* filho_;
    bool ativo_;
    double escala_ = 1;
    QGraphicsView* vista_ = nullptr;
    QGraphicsScene* cena_ = nullptr;
    QGraphicsProxyWidget* proxy_ = nullptr;
};
