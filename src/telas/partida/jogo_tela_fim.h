#pragma once
// The end-of-match overlay (victory, defeat or a remade match, and the one button that leaves
// with the result) and the full scoreboard, both layers of the match screen.
#include "plataforma/json.h"
#include "src/partida/sessao/protocolo_partida.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class BotaoTarvix;
class EstadoCliente;
class JogoTela;
class QPainter;
struct RetratoVivo;

// How the match ended for this player.
struct ResultadoFim {
    bool refeita = false;
    bool vitoria = false; // won and not remade
    QColor cor; // gold for a victory or a remade match, red for a defeat
};
ResultadoFim resultadoFim(const EstadoCliente& estado, bool venci);

// The animated backdrop; `tempo` 0 keeps it still.
struct FinalPartidaPintor {
    double tempo = 0;
    QColor cor;
    bool vitoria = false;
    void pintar(QPainter& p, const QSizeF& tamanho) const;
    bool precisaRepintar(const FinalPartidaPintor& antes) const { return tempo != antes.tempo || cor != antes.cor; }
};

// The victory portrait panel shows only on a screen at least 1.25 times as wide as tall.
bool mostraRetratoFim(bool vitoria, QSizeF tela);

class TelaFim : public QWidget {
    Q_OBJECT
public:
    explicit TelaFim(JogoTela& tela, QWidget* pai = nullptr);
    void atualizar();
    const ResultadoFim& resultado() const { return resultado_; }
    QString titulo() const;
    BotaoTarvix* continuar() const { return continuar_; }
    FinalPartidaPintor pintor() const;
    // Entry progress of the portrait panel and the title column, 0..1 (1 once settled).
    double entradaPainel() const;
    double escalaColuna() const;
    bool comRetrato() const;
    // The living face in the portrait's corner: expression 4 of the own unit's skin.
    RetratoVivo retratoVivo() const;
    bool comRetratoVivo() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool animar() const;
    void dispor();
    JogoTela& tela_;
    ResultadoFim resultado_;
    BotaoTarvix* continuar_;
    double inicio_; // client clock when first built
};

// One scoreboard row, read from a "jogadores" entry; every field of outside data already checked.
struct LinhaPlacar {
    int slot = -1;
    int time = 0;
    QString nome;
    QString icone; // empty: the fallback icon
    bool bot = false;
    bool vivo = false;
    int nv = 0;
    QString kda;
    std::vector<QString> itens; // at most 6 asset paths; empty path: fallback tile
};
// The entries of team `time`, in message order.
std::vector<LinhaPlacar> linhasPlacar(const std::optional<protocolo::Placar>& placar, int time);

class PlacarCompleto : public QWidget {
    Q_OBJECT
public:
    explicit PlacarCompleto(JogoTela& tela, QWidget* pai = nullptr);
    void atualizar() { update(); }

    // Column 0 is the own team's. A list longer than its column scrolls; the offset stays within
    // the rows, also when rows leave.
    QRectF areaLista(int coluna) const;
    double rolagem(int coluna) const;
    double rolagemMaxima(int coluna) const;
    void rolar(int coluna, double dy);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int timeDaColuna(int coluna) const;
    QRectF areaColuna(int coluna) const;
    void pintarColuna(QPainter& p, int coluna);
    JogoTela& tela_;
    double rolagem_[2] = { 0, 0 };
};

void instalarFim(JogoTela& tela);
void instalarPlacar(JogoTela& tela);
