#pragma once
// The desktop HUD bar: the own hero's health over one row of action slots (skills, spell, ward,
// active items) at the bottom, and the round buttons (quick pings, emotes, chat) at the bottom
// left. Also the pieces other HUD panels reuse: the round button, the HUD picture with its icon
// fallback, and the ultimate's frame.
#include "plataforma/json.h"
#include "src/partida/hud/figura_guardada.h"
#include "ui/kit/icones.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class EstadoCliente;
class BotaoEmotes;
class BarraProgresso;
class TP;
namespace sim {
struct HeroiDef;
}

struct SlotDesktop {
    QString rotulo; // "Q", "W", ...
    QString acao; // "s1", ..., "ativo2"
    QString nome;
    QString icone; // asset path
    int restanteMs = 0;
    int prontidao = 0; // 0: not usable yet
    bool operator==(const SlotDesktop&) const = default;
};

// The bar's slots for the own state, in order; refills `slotsAtivos` ("ativo1"/"ativo2" ->
// inventory index).
std::vector<SlotDesktop> slotsDesktop(const EstadoCliente& estado, const sim::HeroiDef& def, const QString& lingua,
    const QString& nomeVigia, std::map<QString, int>& slotsAtivos);
// What the slot's cover shows: "" (no cover), the seconds left rounded up, or an en dash.
QString coberturaSlot(int restanteMs, int prontidao);

struct EstiloHudDesktop {
    double icone = 38;
    double cantoIcone = 5;
    QColor cobertura = paleta().preto;
    QColor mais = paleta().ouro;
    QColor vida = paleta().verde;
    QColor trilhoVida = paleta().preto;
    double alturaVida = 5;
    double larguraVida = 320;
    QColor painel = paleta().campo;
    QColor bordaPainel = paleta().ciano;
    QColor fundoImagem = paleta().painel;
    QColor iconeImagem = paleta().ciano;
    QColor rotulo = paleta().apagado;
    QColor fundoRedondo = paleta().campo;
};

// A round HUD button: a dark disc of diameter 2s with a ring, the icon at 1.05s, inside a tap
// square of at least 48 px, drawn at the controls' opacity.
class BotaoRedondo : public QWidget {
    Q_OBJECT
public:
    BotaoRedondo(Gx icone, QColor cor, QString rotulo, std::function<void()> aoClicar, double s, double opacidade = 0.9,
        QWidget* pai = nullptr);
    void definirOpacidade(double o);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    Gx icone_;
    QColor cor_;
    std::function<void()> aoClicar_;
    double s_;
    double opacidade_;
    FiguraGuardada figura_;
};

// A HUD picture: the asset, cover fit, keeping the last picture while a new one loads; a tile with
// the fallback icon when the asset cannot be loaded.
class ImagemHud : public QWidget {
    Q_OBJECT
public:
    ImagemHud(QString caminho, Gx reserva, QWidget* pai = nullptr);
    void definirCaminho(const QString& caminho);
    bool usandoReserva() const { return imagem_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void carregar();
    QString caminho_;
    Gx reserva_;
    QImage imagem_;
    int geracao_ = 0;
    FiguraGuardada figura_;
};

// The frame drawn over the world while the own ultimate pulses (fator 0..1).
void pintarMolduraUlt(QPainter& p, const QSizeF& tamanho, double fator, const QString& nome);

class MolduraUlt : public QWidget {
    Q_OBJECT
public:
    explicit MolduraUlt(QWidget* pai = nullptr);
    void definir(double fator, const QString& nome);
    double fator() const { return fator_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double fator_ = 0;
    QString nome_;
};

class SlotHud;

// The two layers of the desktop HUD in one widget that lets clicks through outside them.
class HudDesktop : public QWidget {
    Q_OBJECT
public:
    struct Acoes {
        std::function<void(const QString& acao)> evoluir; // the "+" mark
        std::function<void()> sinais; // the quick-ping button
        std::function<void()> chat;
        std::function<void(const Json&)> enviar; // the emote button's send
    };

    HudDesktop(EstadoCliente& estado, const sim::HeroiDef& def, bool online, Acoes acoes, QWidget* pai = nullptr);

    // One HUD tick: slots, health and opacity from the state; refills `slotsAtivos`.
    void atualizar(const TP& tp, std::map<QString, int>& slotsAtivos);

    const std::vector<SlotDesktop>& slotsMostrados() const { return slots_; }
    BotaoEmotes* botaoEmotes() const { return emotes_; }
    QWidget* painel() const { return painel_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void dispor();
    EstadoCliente& estado_;
    const sim::HeroiDef& def_;
    const bool online_;
    Acoes acoes_;
    EstiloHudDesktop estilo_;
    QWidget* painel_;
    BarraProgresso* vida_;
    QWidget* linhaSlots_;
    std::vector<SlotHud*> slotWidgets_;
    std::vector<SlotDesktop> slots_;
    QWidget* grupo_;
    BotaoRedondo* sinais_;
    BotaoEmotes* emotes_;
    BotaoRedondo* chat_ = nullptr;
};
