/*
 * Measures, paints and assembles the cloth banners of a party row. Each builder fills a column
 * with the person's details and hands it to a Pano, which stretches a cloth behind it: art when
 * the key exists, the painted pennant otherwise. The column's margins are fractions of the
 * banner's width because the pointed lower edge is too, so the two must change together. Builders
 * copy their data into labels and icons once, and nothing here updates them, so a changed state
 * needs a new banner.
 */
#include "src/telas/lobby/estandartes.h"

#include "sim/src/dados/itens.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/modos_texto.h"
#include "src/telas/lobby/widgets_lobby.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "src/widgets/rotas.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Copied during static initialisation, so paleta() has to work before main runs. The cyan copy
// also decides which art chavePano picks.
const QColor ciano = paleta().ciano;
const QColor ouro = paleta().ouro;
const QColor verde = paleta().verde;
const QColor apagado = paleta().apagado;

QColor alfa(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// The widget owns the effect and holds one at a time, so a second call replaces the first opacity
// instead of multiplying it.
void opacidade(QWidget* w, double o)
{
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(o);
    w->setGraphicsEffect(e);
}

class PanoPintado : public QWidget {
public:
    PanoPintado(QColor cor, bool reserva)
        : cor_(cor)
        , reserva_(reserva)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarPano(p, size(), cor_, reserva_);
    }

private:
    QColor cor_;
    bool reserva_;
};

// Darkens the banner art with the background colour at 0x59 of 255, about 35 %, so that the text
// over it stays readable.
class Veu : public QWidget {
public:
    Veu() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), comAlfa255(paleta().fundo, 0x59)); }
};

// Margins are cut to whole pixels. With a banner 150 wide, a top of 0.16 and a bottom of 0.34 give
// 24 and 51; the point takes the last 48 (0.32 of the width), so the content ends just above it.
QVBoxLayout* coluna(QWidget* w, double lado, double topo, double baixo)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(int(lado), int(topo), int(lado), int(baixo));
    l->setSpacing(0);
    return l;
}

RotuloTarvix* linha(const QString& texto, const EstiloTexto& e)
{
    return new RotuloTarvix(texto, e, { Qt::AlignHCenter | Qt::AlignVCenter, 1 });
}

} // namespace

MedidasEstandartes medidasEstandartes(QSizeF area, int vagas, bool solo)
{
    const double wMax = std::max(0.0, area.width());
    const double hMax = std::max(0.0, area.height());
    const int n = std::max(0, vagas);
    MedidasEstandartes m;
    // The lower bounds win over the area, so a very narrow area still gets 64 (solo) or 96. In a
    // 400 x 300 area, 0.19 gives 76, raised to 96.
    m.largura = solo ? std::clamp(std::min(0.56 * wMax, (hMax - 6) / 2), 64.0, 218.0) : std::clamp(std::min(0.19 * wMax, 150.0), 96.0, 150.0);
    // Slots share what the own banner leaves after n + 1 gaps of 14, and never exceed 86 % of its
    // width before the clamp. With 400 wide, an own banner of 96 and 4 slots: (400 - 96 - 70) / 4
    // = 58.5. The max(n, 1) avoids a division by zero when there are no slots.
    m.larguraVaga = std::clamp(std::min(0.86 * m.largura, (wMax - m.largura - (n + 1) * 14.0) / std::max(n, 1)), 40.0, 130.0);
    // Keeps 6 px of the area's height free; the outer max turns an area shorter than that into 0,
    // not a negative height.
    m.altura = std::max(0.0, std::min(hMax - 6, 2.6 * m.largura));
    m.alturaVaga = 0.86 * m.altura;
    return m;
}

QPainterPath contornoPano(QSizeF t)
{
    const double w = t.width(), h = t.height();
    QPainterPath c;
    c.moveTo(0, 0);
    c.lineTo(w, 0);
    // The sides stop 0.32 of the width above the tip: for 150 x 390 they end at 342 and the point
    // reaches 390.
    c.lineTo(w, h - 0.32 * w);
    c.lineTo(w / 2, h);
    c.lineTo(0, h - 0.32 * w);
    c.closeSubpath();
    return c;
}

void pintarPano(QPainter& p, QSizeF t, const QColor& cor, bool reserva)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = t.width(), h = t.height();
    const QPainterPath c = contornoPano(t);
    if (reserva) {
        p.fillPath(c, comAlfa255(coresLobby().noite, 0x33));
        p.strokePath(c, QPen(alfa(ciano, 0.22), 1));
        p.restore();
        return;
    }
    // Order matters from here: the nearly opaque base, an 8 % tint of the banner's colour, the
    // bronze bar, then the gold outline over the bar's edges.
    p.fillPath(c, comAlfa255(coresLobby().estandarte, 0xF0));
    p.fillPath(c, alfa(cor, 0.08));
    p.fillRect(QRectF(-4, 0, w + 8, 5), coresLobby().bronze);
    p.strokePath(c, QPen(alfa(ouro, 0.85), 2));
    // The inner line follows the outline at an inset of 7 % of the width. For 150 x 390 the inset
    // is 10.5: it starts at 14.5, its sides end at 337.8 and its tip at 373.2.
    const double m = 0.07 * w;
    QPainterPath dentro;
    dentro.moveTo(m, 4 + m);
    dentro.lineTo(w - m, 4 + m);
    dentro.lineTo(w - m, h - 0.32 * w - 0.4 * m);
    dentro.lineTo(w / 2, h - 1.6 * m);
    dentro.lineTo(m, h - 0.32 * w - 0.4 * m);
    dentro.closeSubpath();
    p.strokePath(dentro, QPen(alfa(cor, 0.35), 1));
    p.restore();
}

QString chavePano(const QColor& cor)
{
    // Compares the exact RGBA, so any other shade or alpha of cyan gets "neutro". A ready member's
    // green cloth therefore uses the neutral art.
    return Arte::raiz + QStringLiteral("/ui/estandartes/estandarte_") + (cor.rgba() == ciano.rgba() ? QStringLiteral("aurora") : QStringLiteral("neutro"))
        + QStringLiteral(".webp");
}

// ---- Pano

Pano::Pano(QWidget* conteudo, QColor cor, bool reserva, QMargins margens, QWidget* pai)
    : QWidget(pai)
    , cor_(cor)
    , reserva_(reserva)
    , margens_(margens)
    , conteudo_(conteudo)
{
    const QString chave = chavePano(cor);
    if (!reserva && Arte::existe(chave)) {
        auto* img = new ImagemArte(chave, new PanoPintado(cor, false), AjusteImagem::preencher);
        img->setParent(this);
        fundo_ = img;
        veu_ = new Veu;
        veu_->setParent(this);
        // The veil belongs to the art only; over the painted pennant it would just dim it. The
        // first call sets the state at once, since the signal only reports later changes.
        auto seguir = [this, img] { veu_->setVisible(!img->mostrandoReserva()); };
        connect(img, &ImagemArte::atualizada, this, seguir);
        seguir();
    } else {
        fundo_ = new PanoPintado(cor, reserva);
        fundo_->setParent(this);
    }
    conteudo_->setParent(this);
    // Keeps the content above the cloth and the veil, whatever order they became children in.
    conteudo_->raise();
}

bool Pano::comArte() const
{
    auto* img = dynamic_cast<ImagemArte*>(fundo_);
    return img && !img->mostrandoReserva();
}

void Pano::resizeEvent(QResizeEvent*)
{
    fundo_->setGeometry(rect());
    if (veu_)
        veu_->setGeometry(rect());
    conteudo_->setGeometry(rect().marginsRemoved(margens_));
}

// ---- Views

QWidget* ligaEstandarte(const Textos& tx, const Json& liga, const QString& ligaId)
{
    // An empty id becomes "brasa" before use, so the emblem and the label's colour agree.
    const QString id = ligaId.isEmpty() ? QStringLiteral("brasa") : ligaId;
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    l->addStretch(1);
    l->addWidget(new EmblemaLiga(id, 13));
    l->addWidget(new RotuloTarvix(textoLiga(tx, liga), corpoEstilo(9.5, { 1.3, corLiga(id), 700 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }), 0);
    l->addStretch(1);
    w->setObjectName(QStringLiteral("liga-estandarte"));
    return w;
}

QWidget* preparoEstandarte(const QString& centelha, const QString& ress, const QString& lingua)
{
    const std::string lg = lingua.toStdString();
    struct Icone {
        QString chave, nome;
    };
    std::vector<Icone> icones;
    // The lookups by id fall back to the first row: here an unknown id shows nothing.
    for (const sim::CentelhaDef& c : sim::centelhas())
        if (!centelha.isEmpty() && qs(c.id) == centelha)
            icones.push_back({ Arte::centelha(centelha), qs(c.nome.em(lg)) });
    for (const sim::RessonanciaDef& r : sim::ressonancias())
        if (!ress.isEmpty() && qs(r.id) == ress)
            icones.push_back({ Arte::ressonancia(ress), qs(r.nome.em(lg)) });
    // Null instead of an empty row, so callers must test the result before adding it to a layout.
    if (icones.empty())
        return nullptr;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("preparo-estandarte"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addStretch(1);
    for (const Icone& i : icones) {
        auto* q = new IconeQuadrado(i.chave, i.nome.left(1), ciano, 16);
        q->setToolTip(i.nome);
        l->addWidget(q);
    }
    l->addStretch(1);
    return w;
}

QWidget* estandarteMembro(const Textos& tx, const DadosEstandarte& d, QSizeF t)
{
    const double w = t.width(), h = t.height();
    auto* c = new QWidget;
    auto* l = coluna(c, 4, 0.16 * w, 0.34 * w);
    l->addWidget(new AvatarTarvix(dadosAvatar(d.jogador, std::clamp(0.62 * w, 28.0, 80.0))), 0, Qt::AlignHCenter);
    l->addSpacing(4);
    l->addWidget(linha(d.jogador.nome, tituloEstilo(11)));
    // A member without a league map gets no league line; the player's own banner adds the line in
    // every case.
    if (d.liga.is_object())
        l->addWidget(ligaEstandarte(tx, d.liga, d.ligaId));
    // The stretch pins what follows to the bottom, so the avatar and name stay put when the
    // optional rows are absent.
    l->addStretch(1);
    // Slots lower than 165 drop this row. As slots are 86 % of the own banner's height, that means
    // an own banner under about 192.
    if (d.comPreparo && h >= 165)
        if (QWidget* p = preparoEstandarte(d.centelha, d.ress, tx.lingua))
            l->addWidget(p);
    if (!d.rota.isEmpty())
        l->addWidget(new IconeRota(d.rota, 18), 0, Qt::AlignHCenter);
    auto* marcas = new QHBoxLayout;
    marcas->setSpacing(3);
    marcas->addStretch(1);
    if (d.lider)
        marcas->addWidget(new IconeTarvix(Gx::estrela, 13, ouro));
    marcas->addWidget(d.pronto ? new IconeTarvix(Gx::check, 13, verde) : new IconeTarvix(Gx::circulo, 13, apagado));
    marcas->addStretch(1);
    l->addLayout(marcas);
    // Readiness picks the cloth's colour and so its art. The margins are empty because the column
    // already carries its own.
    auto* pano = new Pano(c, d.pronto ? verde : ciano, false, {});
    pano->setFixedSize(t.toSize());
    pano->setAccessibleName(d.jogador.nome + QStringLiteral(". ") + tx.t(d.pronto ? QStringLiteral("pronto") : QStringLiteral("grupo_nao_pronto")));
    return pano;
}

// Ignores d.rota, d.lider, d.pronto and d.comPreparo: lanes come as separate arguments, the cloth
// stays cyan, and the spell row depends on the height alone.
QWidget* meuEstandarte(const Textos& tx, const DadosEstandarte& d, QSizeF t, const QString& rotaPrincipal, const QString& rotaSecundaria,
    std::function<void()> escolherRotas)
{
    const double w = t.width(), h = t.height();
    auto* c = new QWidget;
    auto* l = coluna(c, 6, 0.16 * w, 0.34 * w);
    l->addWidget(new AvatarTarvix(dadosAvatar(d.jogador, std::clamp(0.64 * w, 40.0, 104.0))), 0, Qt::AlignHCenter);
    l->addSpacing(6);
    l->addWidget(linha(d.jogador.nome, tituloEstilo(13, { ouro })));
    l->addWidget(ligaEstandarte(tx, d.liga, d.ligaId));
    l->addStretch(1);
    if (h >= 208)
        if (QWidget* p = preparoEstandarte(d.centelha, d.ress, tx.lingua))
            l->addWidget(p);
    // The lanes control: main lane large, the second beside it, their names under them.
    auto* rotas = new QWidget;
    auto* lr = new QVBoxLayout(rotas);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(2);
    auto* icones = new QHBoxLayout;
    icones->setSpacing(4);
    icones->addStretch(1);
    icones->addWidget(new IconeRota(rotaPrincipal, 24), 0, Qt::AlignBottom);
    auto* segunda = new IconeRota(rotaSecundaria, 17);
    opacidade(segunda, 0.8);
    icones->addWidget(segunda, 0, Qt::AlignBottom);
    icones->addStretch(1);
    lr->addLayout(icones);
    auto* nomes = new RotuloTarvix(maiusculas(nomeRota(tx, rotaPrincipal) + QStringLiteral(" \u00b7 ") + nomeRota(tx, rotaSecundaria)),
        tituloEstilo(9.5, { ciano, 0.8 }), { Qt::AlignCenter, 1, true, true });
    // The limit matches the column's 6 px side margins, so long lane names cannot widen the
    // banner; max keeps it at least 1.
    nomes->setMaximumWidth(std::max(1, int(w - 12)));
    lr->addWidget(nomes, 0, Qt::AlignHCenter);
    // The whole block of icons and names is one touch target, and its label reads both lanes aloud
    // after the prompt.
    auto* toque = new ToqueTarvix({ rotas, std::move(escolherRotas),
        tx.t(QStringLiteral("rotas_escolher")) + QStringLiteral(": ") + nomeRota(tx, rotaPrincipal) + QStringLiteral(", ") + nomeRota(tx, rotaSecundaria) });
    toque->setObjectName(QStringLiteral("rotas-estandarte"));
    l->addWidget(toque);
    auto* pano = new Pano(c, ciano, false, {});
    pano->setFixedSize(t.toSize());
    return pano;
}

QWidget* vagaAguardando(const Textos& tx, const PessoaSocial& convidado, QSizeF t)
{
    const double w = t.width();
    auto* c = new QWidget;
    // No bottom margin is needed, as the closing stretch keeps the content at the top, away from
    // the point.
    auto* l = coluna(c, 4, 0.16 * w, 0);
    auto* av = new AvatarTarvix(dadosAvatar(convidado, std::clamp(0.56 * w, 26.0, 70.0)));
    opacidade(av, 0.55);
    l->addWidget(av, 0, Qt::AlignHCenter);
    l->addSpacing(4);
    l->addWidget(linha(convidado.nome, tituloEstilo(10.5, { apagado })));
    l->addWidget(linha(tx.t(QStringLiteral("sala204_aguardando")), corpoEstilo(9.5, { 1.3, ouro })));
    l->addStretch(1);
    auto* pano = new Pano(c, ciano, true, {});
    pano->setFixedSize(t.toSize());
    pano->setAccessibleName(convidado.nome + QStringLiteral(". ") + tx.t(QStringLiteral("sala204_aguardando")));
    return pano;
}

QWidget* vagaLivre(const Textos& tx, QSizeF t, bool social, bool podeConvidar, std::function<void()> aoTocar)
{
    auto* c = new QWidget;
    auto* l = new QVBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    // The icon sits 45 % of the half-height above the centre.
    l->addStretch(100 - 45);
    // `social` picks the icon while `podeConvidar` picks its colour and the label below, so a plus
    // can also appear dimmed.
    l->addWidget(new IconeTarvix(social ? Gx::mais : Gx::cadeado, 18, podeConvidar ? alfa(ciano, 0.85) : alfa(apagado, 0.6)), 0, Qt::AlignHCenter);
    l->addStretch(100 + 45);
    auto* pano = new Pano(c, ciano, true, {});
    pano->setFixedSize(t.toSize());
    auto* toque = new ToqueTarvix({ pano, std::move(aoTocar), tx.t(podeConvidar ? QStringLiteral("grupo_convidar") : QStringLiteral("sala200_vaga")) });
    toque->setFixedSize(t.toSize());
    // Returns the touch wrapper, not the Pano, so a caller cannot cast the result to Pano. Both
    // have the same fixed size, which makes the whole slot touchable.
    return toque;
}
