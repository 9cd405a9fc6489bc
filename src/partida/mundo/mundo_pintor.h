#pragma once
// The painter of the match world: ground, bases, scenery, units, effects, fog and the overlays
// above the units, drawn from the client match state into any QPainter. The match screen keeps
// one for the whole match (its scratch storage lives from frame to frame), sets its language and
// quality on each rebuild and repaints it on every frame; `atualizar` runs first in each paint so
// the screen can copy its camera, zoom and targeting in.
#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "src/partida/mundo/telas_vista.h"

class CenaArena;
struct DecorArena;
struct PaletaArena;
class EstadoCliente;
class NumerosCombate;
class QPainter;
class QSizeF;
class TextoRasterizado;
struct EfeitoVisual;
struct PincelEfeito;
struct UnidadeR;
// Range-ring sizes asked for and not kept, in this view's frame and in the one before.
struct PedidosAnel {
    std::vector<std::pair<double, double>> agora, antes;
};
struct BuffersNevoa;
struct LiberarBuffersNevoa {
    void operator()(BuffersNevoa* b) const;
};
namespace sim {
struct HeroiDef;
}

// The skill aim being dragged or held.
enum class Mira { linha,
    circulo,
    cone,
    alvo,
    nenhuma };

struct MiraAtiva {
    Mira forma = Mira::nenhuma;
    double dirX = 0, dirY = 0; // unit direction from the own hero
    double fracao = 0; // 0..1 along the range
    double alcance = 0;
    double raio = 0;
    double largura = 0; // a line's width, or a cone's full angle in degrees
    bool cancelar = false;
};

// Fixed measures of the unit kinds.
struct Porte {
    static double fatorHeroi(const sim::HeroiDef& h);
    static double sombra(int tipo);
    static double altura(int tipo); // base height, without the hero factor
};

// What one paint did, for tests and the benchmark: the layers drawn in order, the units drawn.
struct RegistroQuadro {
    std::vector<QString> camadas;
    std::vector<double> inicioMs; // processor time at the start of each layer, from the start of the paint
    double fimMs = 0; // and at the end of the last one
    std::vector<int> unidades;
    int fontesNevoa = -1; // sources kept by the fog; -1 when no fog layer was drawn
    bool nevoaRefeita = false; // the fog layer was worked out again rather than drawn from the kept one
    int aneisGuardados = 0; // range rings blended from their kept pictures rather than stroked
    std::vector<std::pair<int, QRectF>> rotulos; // unit labels before separation (world units)
    std::vector<QRectF> separados; // the same labels after separation
    std::vector<QRectF> numeros; // floating numbers as drawn
};

// Hero labels lifted so they do not overlap; lower labels keep their place.
std::map<int, QRectF> separarRotulosHerois(const std::vector<std::pair<int, QRectF>>& rotulos, double vao);
// The same into `saida` (one rectangle per label, in the labels' order) with `postos` as scratch,
// for a caller that reuses both.
void separarRotulosHerois(const std::vector<std::pair<int, QRectF>>& rotulos, double vao, std::vector<QRectF>& saida,
    std::vector<QRectF>& postos);

// `r` moved up (never down) until it overlaps none of `ocupados` with a gap of `vao`.
QRectF acimaDosOcupados(QRectF r, const std::vector<QRectF>& ocupados, double vao);
// The same moving down, for what an area above keeps out.
QRectF abaixoDosOcupados(QRectF r, const std::vector<QRectF>& ocupados, double vao);

// The frame's units by id, rebuilt each frame into the same storage. Where two share an id the
// later one wins.
class IndiceUnidades {
public:
    void refazer(const std::vector<UnidadeR>& lista);
    const UnidadeR* value(int id, const UnidadeR* padrao = nullptr) const;

private:
    std::vector<std::pair<int, const UnidadeR*>> pares_;
};
// The text above a hero's head for a name mode (0 player, 1 hero, 2 both).
QString nomeSobreCabeca(bool ia, const QString& heroi, const QString& jogador, const QString& lingua, int modo);

class MundoPintor {
public:
    using Atualizar = std::function<void(MundoPintor&)>;
    using Unidades = IndiceUnidades;

    MundoPintor(Atualizar atualizar, QString lingua, EstadoCliente& cliente, double cameraX, double cameraY, double zoom,
        std::optional<QRectF> areaFaixas, std::optional<MiraAtiva> mira, std::optional<int> alvoId, int qualidade, bool semMovimento);
    ~MundoPintor();

    // One frame into a view of `tamanho` screen pixels.
    void pintar(QPainter& p, const QSizeF& tamanho);

    QString lingua;
    EstadoCliente& cliente;
    double cameraX;
    double cameraY;
    double zoom;
    std::optional<QRectF> areaFaixas;
    std::optional<QRectF> areaFaixasMundo;
    // The objective notice over the world's top-right corner, in screen pixels: labels that
    // would stand under it are moved down clear of it.
    std::optional<QRectF> areaAviso;
    std::optional<MiraAtiva> mira;
    std::optional<int> alvoId;
    int qualidade;
    // Device pixels per map unit of the view at its base zoom; the ground's tiles are made for
    // it (0: the quality's own tiles).
    double escalaChao = 0;
    bool semMovimento;
    bool ambienteReduzido = false;
    double dt = 0;
    // When set, each paint writes what it drew here.
    RegistroQuadro* registro = nullptr;

    // The drawn height of a unit.
    static double alturaDe(const UnidadeR& u);
    // The colour of a hero-coded effect.
    static QColor corHeroi(int codigo);
    // The shared number cache.
    static NumerosCombate& numeros();
    // Tests: forget the process-wide caches and the previous paint's clock.
    static void reiniciarCaches();

private:
    friend struct PincelEfeito;
    double dp() const { return 1 / zoom; }
    int nivelEfeitos() const;
    void camada(const char* nome);

    // Units (pintor_unidades.cpp).
    void unidade(QPainter& p, const UnidadeR& u, bool meu, double t);
    void unidadeCodigo(QPainter& p, const UnidadeR& u, bool morto, double s);
    void unidadeCodigoEmCache(QPainter& p, const UnidadeR& u, bool morto, double s);
    void brilho(QPainter& p, QPointF c, QColor cor, double raio);
    void decor(QPainter& p, const DecorArena& d, const QString& codigo, const PaletaArena& pal, bool translucido);
    bool vfx(QPainter& p, const QString& nome, QPointF c, double tamanho, double alfa = 1.0, double k = 0.0, double pivoY = 0.5,
        std::optional<int> quadro = {});

    // Effects (pintor_efeitos.cpp).
    bool efeitoVisivel(const EfeitoVisual& e, const Unidades& us, const QRectF& visao, double t) const;
    void efeito(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t);
    void efeitoCombate(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t);

    // Fog, ambient light and vignette (nevoa.cpp).
    void nevoa(QPainter& p, const QRectF& v, const std::vector<UnidadeR>& us);
    void ambiente(QPainter& p, const QRectF& v, CenaArena& cena, double t);
    void vinheta(QPainter& p, double w, double h);
    BuffersNevoa& buffersNevoa();
    TelasVista& telasVista();

    // Ground marks (marcas_chao.cpp).
    void curasPonte(QPainter& p, const QRectF& corte);
    void aneisAlcance(QPainter& p, const UnidadeR& eu, const std::vector<UnidadeR>& us, double t);
    void efeitoChao(QPainter& p, const EfeitoVisual& e, double t);
    bool deMeuTime(int codigo, const EfeitoVisual& e) const;
    void miraPrevia(QPainter& p, const UnidadeR& eu, const MiraAtiva& m, const std::vector<UnidadeR>& us);
    void alvoNoChao(QPainter& p, const UnidadeR& u, double t);
    void santuarios(QPainter& p, double t);
    void vigiasProprias(QPainter& p, double t);
    void pings(QPainter& p, double t);

    // Bars, names and numbers (barras.cpp).
    QRectF retanguloBarra(const UnidadeR& u) const;
    void barra(QPainter& p, const UnidadeR& u, bool meu, const TextoRasterizado* nome);
    std::shared_ptr<const TextoRasterizado> nomeHeroi(const UnidadeR& u);
    std::shared_ptr<const TextoRasterizado> texto(const QString& x, QColor cor, double tamanho, std::optional<double> maxLargura = {},
        bool sombra = true);
    void numero(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t);

    Atualizar atualizar_;
    std::int64_t inicioNs_ = 0;

    // Reused from frame to frame, so that a warm paint allocates nothing for them.
    Unidades porId_;
    std::vector<const UnidadeR*> desenhaveis_;
    std::vector<const DecorArena*> pecas_;
    std::vector<std::pair<int, QRectF>> rotulos_;
    std::vector<std::pair<int, std::shared_ptr<const TextoRasterizado>>> nomes_;
    std::vector<QRectF> separados_;
    std::vector<QRectF> postos_;
    std::vector<QRectF> ocupados_; // labels and numbers already placed this frame
    PedidosAnel pedidosAnel_;
    TelasVistaPtr telasVista_;
    std::unique_ptr<BuffersNevoa, LiberarBuffersNevoa> buffersNevoa_;
};
