#pragma once
// The screen while a match loads: arena and map theme, the own progress, both teams as rows of
// player cards with their load, and the own hero's quote or a tip. It keeps nothing between
// builds: the match flow hands it the latest loads.
#include "plataforma/json.h"
#include "src/partida/sessao/sala_partida.h"
#include "src/partida/sessao/textos_partida.h"

#include <QString>
#include <QWidget>

#include <map>
#include <vector>
#include <optional>

// Which tip shows: (slot + minute) mod 6, never negative.
int indiceDica(std::int64_t slot, int minuto);
// The bottom line for the own hero: its quote, else the tip of that minute, both as a tip.
QString linhaDica(const std::vector<JogadorSala>& roster, int slot, const TP& tp, int minuto);
// A card's load 0..1 (unclamped for the own card's larger value).
double progressoCarta(const JogadorSala& entrada, int slot, const std::map<int, int>& cargas, double progresso);
// Places in a team row: a team of 3 or 4 keeps the width of 5.
int lugaresDaFila(int jogadores);

class CarregamentoTela : public QWidget {
    Q_OBJECT
public:
    // Without `tp` the screen speaks the language of its context.
    CarregamentoTela(std::vector<JogadorSala> roster, int slot, QString arena, std::optional<QString> tema, std::optional<TP> tp = std::nullopt, QWidget* pai = nullptr);

    void atualizar(const std::map<int, int>& cargas, double progresso);
    // The percentage shown on a slot's card.
    int percentual(int slot) const;
    QString dica() const;
    // The theme badge as read aloud.
    QString rotuloTema() const;

private:
    friend class FrenteCarregamento;
    // Everything in front of the living scenery.
    void pintar(QPainter& p);
    TP tpAtual() const;
    void pintarFila(QPainter& p, const QRectF& r, int time, bool propria);
    void pintarCarta(QPainter& p, const QRectF& r, const JogadorSala& entrada, int time);

    std::vector<JogadorSala> roster_;
    int slot_;
    QString arena_;
    std::optional<QString> tema_;
    std::optional<TP> tpFixo_;
    TP tp_;
    std::map<int, int> cargas_;
    double progresso_ = 0;
    QWidget* frente_ = nullptr;
};
