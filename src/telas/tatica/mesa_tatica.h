#pragma once
// The tactics board view: header, placement, reconnect, the hex board beside the side list
// (players, synergies, items) and, while the player may act, the bench and shop rows. It keeps
// no state: `definir` rebuilds it from the held message; its controls call back.
#include "src/estado/mensagem_tatica.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class RotuloTarvix;
class BotaoTarvix;
class CasaTatica;

struct EntradaMesaTatica {
    const MensagemTatica* mensagem = nullptr;
    QString lingua;
    bool socketAberto = false;
    bool interrompida = false;
    std::optional<std::int64_t> selecionada;
    QSet<QString> equipados;
};

struct AcoesMesaTatica {
    std::function<void(const AcaoTatica&)> acao;
    std::function<void(std::optional<std::int64_t>)> selecionar;
    std::function<void()> reconectar;
};

// The painted board: 56 cells laid out by `geometriaTabuleiro`, made once and updated.
class TabuleiroTatico : public QWidget {
    Q_OBJECT
public:
    explicit TabuleiroTatico(QWidget* pai = nullptr);
    void definir(const EntradaMesaTatica& e, std::function<void(int x, int y)> tocar);
    CasaTatica* casa(int x, int y) const { return casas_[size_t(y * 7 + x)]; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void posicionar(double t);
    std::vector<CasaTatica*> casas_;
    // A resize moves the cells to their new places over 95 ms.
    class Animacao* mover_;
    std::vector<QRect> de_, para_;
};

class MesaTatica : public QWidget {
    Q_OBJECT
public:
    explicit MesaTatica(AcoesMesaTatica acoes, QWidget* pai = nullptr);
    void definir(const EntradaMesaTatica& e);
    TabuleiroTatico* tabuleiro() const { return tabuleiro_; }

private:
    void tocarCasa(int x, int y);
    void montarLateral();
    void montarFileiras();

    AcoesMesaTatica acoes_;
    EntradaMesaTatica e_;
    MensagemTatica m_;
    RotuloTarvix* rodada_;
    RotuloTarvix* recursos_;
    RotuloTarvix* colocacao_;
    BotaoTarvix* reconectar_;
    TabuleiroTatico* tabuleiro_;
    QScrollArea* lateral_;
    QScrollArea* banco_;
    QScrollArea* loja_;
};

// The mascot, painted in a 40 by 40 design space scaled to its box.
class QuimeraTatica : public QWidget {
    Q_OBJECT
public:
    explicit QuimeraTatica(QWidget* pai = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// One cell: tint, unit (portrait, fire for a monster, a dark tile with a letter for an unknown
// hero), effect number and stars or health.
class CasaTatica : public QWidget {
    Q_OBJECT
public:
    struct Dados {
        std::optional<UnidadeTatica> unidade;
        bool proprio = false;
        bool selecionada = false;
        std::optional<EfeitoTatico> efeito;
        bool limiar = false;
        bool rastro = false;
        bool tocavel = false;
    };
    explicit CasaTatica(QWidget* pai = nullptr);
    void definir(Dados d);
    const Dados& dados() const { return d_; }
    std::function<void()> aoTocar;
    // The texts drawn on top: the effect ("+12", "−30") and the bottom line (stars or health).
    QString textoEfeito() const;
    QColor corEfeito() const;
    QString textoBase() const;
    QColor corTinta() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Dados d_;
    class ImagemArte* retrato_ = nullptr;
    QWidget* sobre_;
};
