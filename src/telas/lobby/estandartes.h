#pragma once
// The match room's party row: hanging cloth banners for the player, the other members, the
// invited players and the free slots. The cloth is the banner art when shipped, else a painted
// pennant; placeholder cloths (waiting and free slots) are always painted.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <QColor>
#include <QMargins>
#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

#include <functional>

class Textos;

// Sizes of the row for an area: the own banner (largura x altura) and each slot.
struct MedidasEstandartes {
    double largura = 0;
    double altura = 0;
    double larguraVaga = 0;
    double alturaVaga = 0;
};
// `solo`: a training room or an AI room alone, where the own banner is larger.
MedidasEstandartes medidasEstandartes(QSizeF area, int vagas, bool solo);

// A rectangle whose lower edge comes to a point.
QPainterPath contornoPano(QSizeF t);
// The painted pennant in the banner's colour; a placeholder is only a faint outline.
void pintarPano(QPainter& p, QSizeF t, const QColor& cor, bool reserva);
// The banner art's key for a colour: "aurora" for the cyan cloth, "neutro" for the rest.
QString chavePano(const QColor& cor);

// The cloth behind a banner's content.
class Pano : public QWidget {
public:
    Pano(QWidget* conteudo, QColor cor, bool reserva, QMargins margens, QWidget* pai = nullptr);
    const QColor& cor() const { return cor_; }
    bool reserva() const { return reserva_; }
    // The banner art is on show (not the painted pennant).
    bool comArte() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QColor cor_;
    bool reserva_;
    QMargins margens_;
    QWidget* fundo_ = nullptr;
    QWidget* veu_ = nullptr;
    QWidget* conteudo_ = nullptr;
};

// The league line: emblem and label in the league's colour.
QWidget* ligaEstandarte(const Textos& tx, const Json& liga, const QString& ligaId);
// The spell and resonance icons; ids missing from the catalogues show nothing (null when both).
QWidget* preparoEstandarte(const QString& centelha, const QString& ress, const QString& lingua);

// What a member's or the player's banner shows.
struct DadosEstandarte {
    PessoaSocial jogador;
    Json liga; // a map, or anything else for none
    QString ligaId; // empty: the first league
    QString centelha, ress; // empty: none
    bool comPreparo = false;
    QString rota; // the member's first lane (empty: none)
    bool lider = false;
    bool pronto = false;
};

// Another member's banner, w x h.
QWidget* estandarteMembro(const Textos& tx, const DadosEstandarte& d, QSizeF t);
// The player's own banner, w x h, with the lanes control (`escolherRotas` none: inert).
QWidget* meuEstandarte(const Textos& tx, const DadosEstandarte& d, QSizeF t, const QString& rotaPrincipal,
    const QString& rotaSecundaria, std::function<void()> escolherRotas);
// The slot of an invited player who has not answered.
QWidget* vagaAguardando(const Textos& tx, const PessoaSocial& convidado, QSizeF t);
// A free slot: invites when `convidar` is set; `social` false shows the padlock.
QWidget* vagaLivre(const Textos& tx, QSizeF t, bool social, bool podeConvidar, std::function<void()> aoTocar);
