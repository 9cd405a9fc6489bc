#pragma once
// Combat moments over the match: the stack of kill banners, the gold frame of own kills and
// five-kills, and, while the own hero is dead, the darkened edge, the death ribbon with the
// killer and the respawn ring, and the death hint. Everything is read from the client state on
// each rebuild; nothing here sends anything.
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/hud/camada_hud.h"
#include "ui/tema/texto.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class TP;

struct FaixasAbate {
    // Motion is on: the shake setting is on and the platform does not ask to reduce it.
    static bool animado(const EstadoCliente& e);
    // The stack's distance below the top: lower while the own hero is dead.
    static double topo(const EstadoCliente& e, double alturaTela);
    static double alturaPilha(const EstadoCliente& e);
    static double escala(const ItemFeed& item);
    static std::optional<QRectF> areaOcupada(const EstadoCliente& e, QSizeF tela);
    static double progressoEntrada(const ItemFeed& item, double agora);
    static double escalaImpacto(const ItemFeed& item, bool animado, double agora);
    // The banner's colour: gold for own kills, else the killer's side towards gold by multi-kill.
    static QColor cor(const EstadoCliente& e, const ItemFeed& item);
    // The banner's title, with the own takedown word when it has none.
    static QString titulo(const EstadoCliente& e, const ItemFeed& item, const TP& tp);
    // Draws the whole stack (placed at `topo` under the top edge) for a screen of width `largura`.
    static void pintar(QPainter& p, const EstadoCliente& e, const TP& tp, double largura, double alturaTela);
};

// A killer's or victim's display name: the roster name, else the hero's name; a non-hero
// killer by its kind.
QString nomeCombatente(const EstadoCliente& e, int slot, const TP& tp, std::optional<int> tipo);
// Up to 16 user-perceived characters show whole (shrunk to fit); a longer name is cut.
OpcoesTexto opcoesNomeAbate(const QString& nome, Qt::Alignment alinhamento);
int grafemas(const QString& texto);

// The banner background for a w x h area.
void pintarFaixaAbate(QPainter& p, const QSizeF& t, QColor cor, int multi, double idade, bool meu);
// The round portrait of a fighter.
void pintarRetratoCombatente(QPainter& p, const QRectF& r, const EstadoCliente& e, int slot, bool apagado, std::optional<int> tipoAssassino);

struct MolduraAbate {
    static double intensidade(const EstadoCliente& e);
    static void pintar(QPainter& p, const QSizeF& t, double intensidade);
};
void pintarVinhetaMorte(QPainter& p, const QSizeF& t);
void pintarContadorMorte(QPainter& p, const QRectF& r, double fracao);

// The death ribbon and hint: what they show.
struct FaixaMorte {
    static int restanteMs(const EstadoCliente& e);
    static double fracao(const EstadoCliente& e);
    static int segundos(const EstadoCliente& e);
    static QString texto(const EstadoCliente& e, const TP& tp);
    static void pintar(QPainter& p, const QSizeF& t, const EstadoCliente& e, const TP& tp);
};
struct DicaMorte {
    static QString dica(const EstadoCliente& e, const TP& tp);
    static QString rotuloLoja(const TP& tp);
    static void pintar(QPainter& p, const QSizeF& t, const EstadoCliente& e, const TP& tp);
};

// The layers of the match screen that show these moments.
class CamadaFaixasAbate : public QWidget, public CamadaHud {
    Q_OBJECT
public:
    // `tp` lives as long as the layer: the screen refreshes it in place.
    CamadaFaixasAbate(const EstadoCliente& estado, const TP& tp, QWidget* pai);
    void atualizar(const VistaPartida&) override { update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const EstadoCliente& estado_;
    const TP& tp_;
};

class CamadaMolduraAbate : public QWidget, public CamadaHud {
    Q_OBJECT
public:
    CamadaMolduraAbate(const EstadoCliente& estado, QWidget* pai);
    void atualizar(const VistaPartida&) override { update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const EstadoCliente& estado_;
    double ultima_ = 0;
};

class CamadaVinhetaMorte : public QWidget, public CamadaHud {
    Q_OBJECT
public:
    explicit CamadaVinhetaMorte(QWidget* pai);
    void atualizar(const VistaPartida&) override { update(); }

protected:
    void paintEvent(QPaintEvent*) override;
};
