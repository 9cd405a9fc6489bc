#pragma once
// The kit's painters: plain functions that draw one piece into any QPainter at a given box,
// so every state can be drawn into a QImage without a window.
#include "ui/tema/estilos.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <utility>

class QBrush;
class QPainter;
class QPixmap;

// `r` filled with `b`, or `pm` drawn at `destino`, in bands of at most 64 device rows: the raster
// engine hands a taller fill to its thread pool, and a screen of dozens of cards would wake it
// for each one.
void preencherPorFaixas(QPainter& p, const QRectF& r, const QBrush& b);
void desenharPorFaixas(QPainter& p, QPointF destino, const QPixmap& pm);
// `forma` cut along whole rows and columns into tiles of at most `linhas` rows and 1/`colunas`
// of its width, to be filled one by one: the engine counts the spans of one fill, an outline
// has several a row, and clipping does not shorten what it rasterizes, cutting does.
QList<QPainterPath> cortarEmFaixas(const QPainterPath& forma, double linhas = 24, int colunas = 2);

// Outline with the top-left and bottom-right corners cut by `c` (used as given, not limited by
// the box: a box lower than its cut gets a folded outline).
QPainterPath caminhoChanfro(const QRectF& r, double c);
// Outline with all four corners cut by `c`.
QPainterPath caminhoOctogono(const QRectF& r, double c);
QPainterPath caminhoCirculo(QPointF centro, double raio);
QPainterPath caminhoRetangulo(const QRectF& r);

// Clip that cuts the same two corners by a fraction of the shorter side.
struct RecorteChanfro {
    double fracao = 0.06;
    QPainterPath caminho(const QSizeF& tamanho) const;
    QPainterPath caminho(const QRectF& caixa) const;
};

// The chamfered panel: fill (colour at `opacidade`), sheen, shade band, border, top light.
void pintarPainel(QPainter& p, const QRectF& r, const EstiloPainel& e, const AparenciaPainel& a = estilos().painel);

// The button face: gradient, gloss band unless flat, edge.
void pintarBotao(QPainter& p, const QRectF& r, const CoresBotao& cores, double chanfro, const EstiloBotao& e = estilos().botao);

// The prism spinner at loop value `fase` (0..1): three shards turning once per loop.
void pintarGiro(QPainter& p, const QRectF& r, double fase, const EstiloCarregando& e = estilos().carregando);

// The count badge; `tamanhoSelo` gives the box it needs.
QString textoSelo(int contagem, const EstiloSelo& e = estilos().selo);
QSizeF tamanhoSelo(int contagem, const EstiloSelo& e = estilos().selo);
void pintarSelo(QPainter& p, const QRectF& r, int contagem, const EstiloSelo& e = estilos().selo);

// Fill fraction of a progress value: clamped to 0..1, not-a-number is 0.
double fracaoProgresso(double valor);
void pintarBarraProgresso(QPainter& p, const QRectF& r, double valor, const QColor& cor, const QColor& fundo,
    const EstiloBarraProgresso& e = estilos().barra);

// Highlights.
void pintarAnelMarco(QPainter& p, const QRectF& r, double v, const EstiloMarco& e = estilos().marco);
void pintarVarredura(QPainter& p, const QRectF& r, double v, const EstiloFaixaBrilho& e = estilos().faixa);
using AlvosMoedas = QList<std::pair<QString, QPointF>>; // currency id -> point, in order
// Where gem `i` is at run value `v`; none while it has not started or after it landed.
struct PosicaoGema {
    bool visivel = false;
    QPointF ponto;
    double raio = 0;
    QString moeda;
};
PosicaoGema posicaoGema(int i, double v, QPointF origem, const AlvosMoedas& alvos, const EstiloVooMoedas& e = estilos().voo);
void pintarGemas(QPainter& p, double v, QPointF origem, const AlvosMoedas& alvos, const EstiloVooMoedas& e = estilos().voo);

// Form-control pieces.
void pintarPolegarChanfrado(QPainter& p, QPointF centro, const EstiloDeslizante& e = estilos().deslizante);
// Switch track in `trilho`, `t` from 0 (off) to 1 (on) while it slides.
void pintarAlternador(QPainter& p, const QRectF& trilho, double t, const EstiloAlternador& e = estilos().alternador);
// Check box in `caixa`, `t` from 0 (off) to 1 (on).
void pintarMarcador(QPainter& p, const QRectF& caixa, double t, const EstiloMarcador& e = estilos().marcador);

// Arena backdrop layers.
void pintarCeuReserva(QPainter& p, const QRectF& r, const EstiloFundoArena& e = estilos().fundoArena);
// The scrim over the art for a strength 0..1.
struct VeuArena {
    double topo, meio, base;
};
VeuArena veuArena(double escurecer, const EstiloFundoArena& e = estilos().fundoArena);
void pintarVeu(QPainter& p, const QRectF& r, double escurecer, const EstiloFundoArena& e = estilos().fundoArena);
void pintarParticulas(QPainter& p, const QRectF& r, double fase, int quantidade, const EstiloFundoArena& e = estilos().fundoArena);
// The drift of the art at loop value `fase`: shift then scale about the centre.
struct DerivaArena {
    QPointF deslocamento;
    double escala;
};
DerivaArena derivaArena(double fase, const EstiloFundoArena& e = estilos().fundoArena);

// Standard ease curves (cubic Bézier timing functions).
double curvaCubica(double t, double x1, double y1, double x2, double y2);
double easeInOut(double t); // (0.42, 0, 0.58, 1)
double easeOut(double t); // (0, 0, 0.58, 1)
double easeOutCubic(double t); // (0.215, 0.61, 0.355, 1)
