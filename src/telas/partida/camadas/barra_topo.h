#pragma once
// The top of the match screen: the minimap with the gold row, quick items, allies and status
// card around it, the score and clock, the target panel, the own statistics with the frame-rate
// and ping readouts and the round buttons, the next-objective timer and the kill feed.
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/hud/peca_hud.h"
#include "src/telas/partida/vista_partida.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class JogoTela;

// ---- Rules the views follow (pure, so tests read them directly) ----
// Whole seconds as mm:ss with both padded ("07:05", "60:00").
QString textoRelogio(double segundos);
// Seconds rounded up as m:ss ("1:05", "0:01").
QString textoTempoObjetivo(int ms);
QColor corFps(double fps, int fpsAlvo);
QColor corPing(std::optional<int> pingMs, double perda);
// The line colour of a kill-feed entry: the killer's team.
QColor corFeed(const ItemFeed& item);
// Own score first: the capture points when present, else the kills.
std::pair<int, int> placarMostrado(const EstadoCliente& e);
// Alive ones first, then the sooner one.
std::optional<ObjetivoTimer> objetivoMostrado(std::vector<ObjetivoTimer> objetivos);
QString nomeObjetivo(const EstadoCliente& e, const ObjetivoTimer& o, const TP& tp);
QString textoObjetivo(const EstadoCliente& e, const ObjetivoTimer& o, const TP& tp);

// The unit struck last, while the hit is under 4 s old and the unit is a living foe.
std::optional<UnidadeR> alvoMostrado(const EstadoCliente& e);
// Where the target panel stands at the top centre.
inline constexpr double kTopoAlvo = 124;
inline constexpr double kAlturaAlvo = 48;
// The next recommended item, then (item tree, short of gold) its first component not covered by
// the owned parts.
std::vector<QString> compraRapida(const EstadoCliente& e, const std::optional<QString>& proximo);
std::optional<std::string> componenteFaltante(const std::vector<std::string>& receita, const std::vector<std::string>& possuidas);
struct Aliado {
    int slot = 0;
    QString heroi;
    bool vivo = false;
    double vida = 0; // 0..1
};
std::vector<Aliado> aliadosMostrados(const EstadoCliente& e);
// The lowest edge of the score pill at the top centre.
double basePlacarTopo(const EstadoCliente& e);
// Minimap width for a screen height and the size preference.
double larguraMinimapa(double alturaTela, double escalaPreferida);

class CamadaBarraTopo : public CamadaPecas, public CamadaHud {
    Q_OBJECT
public:
    explicit CamadaBarraTopo(JogoTela& tela);
    void atualizar(const VistaPartida& vista) override;

private:
    void minimapa(double w, double h);
    void placar();
    void alvo();
    double grupoDireita();
    double objetivo(double yTopo);
    void feed(double yTopo);
    void ouroEItens(double x, double y);
    void aliados(double x, double y);
    void status(double x, double y, double w);
    JogoTela& tela_; // acts
    const VistaPartida vista_; // reads
};
