/*
 * Draws the tactics match and turns taps into actions, holding no game rules of its own beyond
 * which cells may be tapped. MesaTatica::definir copies the incoming message, refreshes the
 * header, hands the copy to the board and rebuilds the side list and the two rows. The board folds
 * units and effects into one Dados per cell, and each cell paints itself from that, with an
 * overlay child on top for texts. Taps travel the other way, from cell or button to the callbacks
 * in acoes_, and the view changes when definir is called again.
 */
#include "src/telas/tatica/mesa_tatica.h"

#include "sim/src/tatica/catalogo.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/tatica/geometria_tatica.h"
#include "src/telas/tatica/textos_tatica.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <unordered_map>

namespace {

// These are copied from the palette once, during static initialisation, so paleta() has to work
// before main runs.
const QColor kOuroTatico = paleta().ouro;
const QColor kTealTatico = paleta().ciano;
const QColor kVioletaTatico = paleta().violeta;
const QColor kVermelhoTatico = paleta().erro;
const QColor kRosaTatico = paleta().rosa;
const QColor kEscuroTatico = paleta().superficie;

// The clamp bounds the length of the string: 2 gives two stars, 12 gives nine, and zero or a
// negative count gives an empty text.
QString estrelasTatica(int n) { return QString(std::clamp(n, 0, 9), QChar(0x2605)); }

// The dark fill behind a portrait while its art is missing.
class FundoCasaTatica : public QWidget {
public:
    // It lies inside a cell, which is the widget that handles taps, so it must not catch the
    // mouse.
    FundoCasaTatica() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kEscuroTatico); }
};

// What a cell draws over its portrait.
class SobreCasaTatica : public QWidget {
public:
    // The cell is both parent and data source: it owns this overlay, so casa_ stays valid for as
    // long as the overlay lives.
    explicit SobreCasaTatica(CasaTatica* casa)
        : QWidget(casa)
        , casa_(casa)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Reads the cell's data at paint time and keeps no copy, so a change shows only after a
    // repaint, which CasaTatica::definir requests. An empty cell draws nothing here.
    void paintEvent(QPaintEvent*) override
    {
        const auto& d = casa_->dados();
        if (!d.unidade)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (d.unidade->monstro) {
            pintarIcone(p, QRectF(r.center() - QPointF(12, 12), QSizeF(24, 24)), Gx::fogo, kRosaTatico);
        } else if (!sim::buscarHeroiTatico(d.unidade->heroi.toStdString())) {
            // An unknown hero: its id's first letter on the dark tile.
            pintarTexto(p, r, d.unidade->heroi.left(1).toUpper(), tituloEstilo(r.height() * 0.4, { .cor = paleta().texto }),
                { .alinhamento = Qt::AlignCenter });
        }
        const OpcoesTexto umaLinha { .alinhamento = Qt::AlignHCenter | Qt::AlignTop, .maxLinhas = 1, .encolher = true };
        if (const QString ef = casa_->textoEfeito(); !ef.isEmpty())
            pintarTexto(p, QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.14, r.width() * 0.6, r.height() * 0.3), ef,
                tituloEstilo(18, { .cor = casa_->corEfeito() }), umaLinha);
        pintarTexto(p, QRectF(r.left() + r.width() * 0.2, r.bottom() - r.height() * 0.36, r.width() * 0.6, r.height() * 0.24),
            casa_->textoBase(), tituloEstilo(14, { .cor = kOuroTatico }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .encolher = true });
    }

private:
    CasaTatica* casa_;
};

// Makes an empty, see-through row that scrolls sideways only. Its height is fixed, so the layout
// does not shift with the content; montarFileiras fills it later through trocarConteudoTatico.
QScrollArea* fileiraTatica(const QString& nome)
{
    auto* a = new QScrollArea;
    a->setObjectName(nome);
    a->setFixedHeight(48);
    a->setFrameShape(QFrame::NoFrame);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    a->setWidgetResizable(true);
    a->setAttribute(Qt::WA_TranslucentBackground);
    a->viewport()->setAutoFillBackground(false);
    return a;
}

// The object name gives each control a stable handle across rebuilds. tocar may be empty:
// montarLateral passes an empty function for an item that cannot be equipped at the moment.
BotaoTarvix* botaoTatico(const QString& nome, const QString& rotulo, VarianteBotao v, std::function<void()> tocar)
{
    auto* b = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = std::move(tocar), .variante = v, .maiusculas = false });
    b->setObjectName(nome);
    return b;
}

// Puts a freshly filled content into a scroll area in one step, keeping the place scrolled to.
// Filled while it was not shown, its children are laid out and shown once, together: added one
// by one to a shown list, each would be shown and laid out on its own (a cost that grew with the
// square of the list). The old content goes whole (rebuilds run on a later turn than the taps,
// so nothing in it is handling an event).
void trocarConteudoTatico(QScrollArea* a, QWidget* novo)
{
    // Both offsets are read before setWidget, which deletes the old content and puts the bars back
    // at the start.
    const int h = a->horizontalScrollBar()->value();
    const int v = a->verticalScrollBar()->value();
    novo->setAttribute(Qt::WA_TranslucentBackground);
    a->setWidget(novo);
    if (h == 0 && v == 0)
        return;
    // The ranges come with the new content's layout, a turn later.
    auto* guarda = new QObject(novo);
    // A bar clamps to its current range, so this may need several tries. With v = 120 and a range
    // still at 0 to 0 the value stays 0 and the guard lives on; once the range reaches 300 the
    // value becomes 120 and the guard goes. deleteLater is needed because this may be running from
    // a connection the guard owns. If the new content is too short to reach the old place, the
    // guard stays until that content is replaced, as it is its child.
    const auto restaurar = [a, h, v, guarda] {
        a->horizontalScrollBar()->setValue(h);
        a->verticalScrollBar()->setValue(v);
        if (a->horizontalScrollBar()->value() == h && a->verticalScrollBar()->value() == v)
            guarda->deleteLater();
    };
    QObject::connect(a->horizontalScrollBar(), &QScrollBar::rangeChanged, guarda, restaurar);
    QObject::connect(a->verticalScrollBar(), &QScrollBar::rangeChanged, guarda, restaurar);
    // The first try is made at once, since no rangeChanged comes if the ranges are already right.
    restaurar();
}

} // namespace

// ---- Cell

CasaTatica::CasaTatica(QWidget* pai)
    : QWidget(pai)
    , sobre_(new SobreCasaTatica(this))
{
}

// Selection wins over everything and is also stronger, at 0.7 opacity against 0.25. Otherwise the
// player's own half is teal, or gold with the limiar board, and the other half is violet.
QColor CasaTatica::corTinta() const
{
    QColor c = d_.selecionada ? kOuroTatico : d_.proprio ? (d_.limiar ? kOuroTatico : kTealTatico) : kVioletaTatico;
    c.setAlphaF(d_.selecionada ? 0.7 : 0.25);
    return c;
}

// An effect needs a unit to be shown on. A heal takes precedence over damage and is tested for
// presence, not size, so a heal of 0 still reads "+0". Damage of 30 reads with a true minus sign,
// U+2212, not a hyphen.
QString CasaTatica::textoEfeito() const
{
    if (!d_.unidade || !d_.efeito)
        return {};
    if (d_.efeito->cura)
        return QStringLiteral("+") + QString::number(*d_.efeito->cura);
    return QString(QChar(0x2212)) + QString::number(d_.efeito->dano);
}

// Tests the heal first, as textoEfeito does, so colour and sign agree. The rastro cosmetic
// recolours damage only.
QColor CasaTatica::corEfeito() const
{
    if (d_.efeito && d_.efeito->cura)
        return kTealTatico;
    return d_.rastro ? kVioletaTatico : kVermelhoTatico;
}

// Health wins whenever the unit carries it; without it the stars are shown, so a two-star unit
// gives two star signs.
QString CasaTatica::textoBase() const
{
    if (!d_.unidade)
        return {};
    return d_.unidade->hp ? QString::number(*d_.unidade->hp) : estrelasTatica(d_.unidade->estrelas);
}

// Updates the cell in place. The portrait is created on the first known hero and afterwards hidden
// or pointed at another image, never deleted here, which keeps repeated updates cheap. d is moved
// into d_ only after the portrait code has finished reading it.
void CasaTatica::definir(Dados d)
{
    const bool conhecido = d.unidade && !d.unidade->monstro && sim::buscarHeroiTatico(d.unidade->heroi.toStdString());
    if (conhecido) {
        const QString chave = Arte::retrato(d.unidade->heroi);
        if (!retrato_) {
            // The cell may already have its final size, in which case no resizeEvent follows, so
            // geometry and mask are set here too.
            retrato_ = new ImagemArte(chave, new FundoCasaTatica, AjusteImagem::cobrir, Qt::AlignCenter, {}, {}, {}, this);
            retrato_->setAttribute(Qt::WA_TransparentForMouseEvents);
            retrato_->setGeometry(rect());
            retrato_->setMask(QRegion(hexagonoCasa(size()).toPolygon()));
        } else if (retrato_->caminho() != chave) {
            retrato_->definirCaminho(chave);
        }
        retrato_->show();
        // A portrait created after the overlay sits above it in the child order, so without this
        // it would cover the texts.
        sobre_->raise();
    } else if (retrato_) {
        retrato_->hide();
    }
    d_ = std::move(d);
    setCursor(d_.tocavel ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    sobre_->update();
}

// Fills the hexagon with the tint, then darkens it where needed. isHidden reads the portrait's own
// flag as set by definir, so the result does not depend on the cell being on screen.
void CasaTatica::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hex;
    hex.addPolygon(hexagonoCasa(size()));
    hex.closeSubpath();
    p.fillPath(hex, corTinta());
    // A unit whose portrait is not drawn (a monster or an unknown hero) stands on the dark tile.
    if (d_.unidade && (!retrato_ || retrato_->isHidden()) && !d_.unidade->monstro)
        p.fillPath(hex, kEscuroTatico);
}

void CasaTatica::resizeEvent(QResizeEvent*)
{
    sobre_->setGeometry(rect());
    if (retrato_) {
        retrato_->setGeometry(rect());
        retrato_->setMask(QRegion(hexagonoCasa(size()).toPolygon()));
    }
    // The mask limits mouse input as well as drawing, so where the rectangles of neighbouring
    // cells overlap, a tap in a corner outside this hexagon goes to the widget behind it.
    setMask(QRegion(hexagonoCasa(size()).toPolygon()));
}

// Qt sends the release to the widget that got the press, even if the pointer has left it, so the
// position check lets a player cancel a tap by dragging away.
void CasaTatica::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && d_.tocavel && rect().contains(e->position().toPoint()) && aoTocar)
        aoTocar();
}

// ---- Board

TabuleiroTatico::TabuleiroTatico(QWidget* pai)
    : QWidget(pai)
    , mover_(new Animacao(this, std::chrono::milliseconds(95)))
{
    // The animation carries only a progress value; posicionar turns it into rectangles.
    mover_->aoMudar = [this](double t) { posicionar(t); };
    setObjectName(QStringLiteral("tatica-tabuleiro"));
    setMinimumSize(140, 130);
    // Rows form the outer loop because casa(x, y) indexes y * 7 + x: cell (3, 5) is entry 38.
    // Every other loop that fills a list per cell must keep this order.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x) {
            auto* c = new CasaTatica(this);
            c->setObjectName(QStringLiteral("tatica-casa-%1-%2").arg(x).arg(y));
            casas_.push_back(c);
        }
}

// The start rectangles are taken from where the cells are now, so a resize that arrives in the
// middle of a move continues from there without a jump.
void TabuleiroTatico::resizeEvent(QResizeEvent*)
{
    const GeometriaTabuleiro g = geometriaTabuleiro(QSizeF(size()));
    const bool primeira = para_.empty();
    de_.clear();
    para_.clear();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x) {
            de_.push_back(casa(x, y)->geometry());
            para_.push_back(g.casa(x, y).toRect());
        }
    // The first layout has no earlier places to move from, so the cells go straight to their
    // targets. The animation is stopped first so that a running move does not shift them again.
    if (primeira || animacoesDesligadas()) {
        mover_->parar();
        posicionar(1);
        return;
    }
    // Progress returns to 0 because de_ and para_ now describe a new move.
    mover_->definirValor(0);
    mover_->avancar();
}

// Interpolates each edge value separately and rounds it: from 10 to 21 at t = 0.5 gives 15.5,
// placed at 16. From t = 1 on the exact target is used. Before the first resize para_ is empty and
// nothing moves.
void TabuleiroTatico::posicionar(double t)
{
    const auto entre = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    for (size_t i = 0; i < casas_.size() && i < para_.size(); ++i) {
        const QRect& a = de_[i];
        const QRect& b = para_[i];
        casas_[i]->setGeometry(t >= 1 ? b : QRect(entre(a.x(), b.x()), entre(a.y(), b.y()), entre(a.width(), b.width()), entre(a.height(), b.height())));
    }
}

// e.mensagem must not be null here. Every cell receives a fresh Dados on each call, so a unit,
// effect or selection that is gone from the message also leaves its cell.
void TabuleiroTatico::definir(const EntradaMesaTatica& e, std::function<void(int, int)> tocar)
{
    const MensagemTatica& m = *e.mensagem;
    const auto unidades = unidadesPorCasa(m);
    // Keyed by the target unit, with the last entry winning: damage of 10 and then 25 on the same
    // unit shows 25.
    std::unordered_map<std::int64_t, EfeitoTatico> efeitos;
    for (const EfeitoTatico& f : m.efeitos)
        efeitos.insert_or_assign(f.para, f);
    const bool agir = podeAgirTatica(m, e.socketAberto);
    const bool limiar = e.equipados.contains(QStringLiteral("tabuleiro_limiar"));
    const bool rastro = e.equipados.contains(QStringLiteral("efeito_rastro"));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x) {
            CasaTatica::Dados d;
            const auto it = unidades.find(sim::HexTatico { x, y });
            if (it != unidades.end()) {
                d.unidade = it->second;
                const auto f = efeitos.find(it->second.id);
                if (f != efeitos.end())
                    d.efeito = f->second;
                // Selection is matched by unit id, not by place, so the highlight follows a unit
                // that has moved.
                d.selecionada = e.selecionada && *e.selecionada == it->second.id;
            }
            // Rows 4 to 7 are the player's half. tocarCasa repeats this limit, so the two must
            // change together.
            d.proprio = y >= 4;
            d.limiar = limiar;
            d.rastro = rastro;
            d.tocavel = d.proprio && agir;
            CasaTatica* c = casa(x, y);
            c->aoTocar = [tocar, x, y] { tocar(x, y); };
            c->definir(std::move(d));
        }
}

// ---- Mascot

QuimeraTatica::QuimeraTatica(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("tatica-quimera"));
    setFixedSize(38, 38);
}

// Painted back to front: shadow, body, outline, then the details on the face. In the 38 pixel box
// the scale is 0.95, so a design coordinate of 34 lands at 32.3.
void QuimeraTatica::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width() / 40.0, height() / 40.0);
    QColor sombra = kVioletaTatico;
    sombra.setAlphaF(0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(sombra);
    p.drawEllipse(QRectF(QPointF(6, 30), QPointF(34, 36)));
    QPainterPath corpo(QPointF(8, 11));
    corpo.lineTo(17, 14);
    corpo.lineTo(25, 14);
    corpo.lineTo(34, 7);
    corpo.lineTo(32, 25);
    corpo.quadTo(QPointF(23, 38), QPointF(12, 29));
    corpo.closeSubpath();
    p.fillPath(corpo, kVioletaTatico);
    p.strokePath(corpo, QPen(kOuroTatico, 1.5));
    p.setBrush(paleta().fundo);
    p.drawEllipse(QPointF(17, 22), 2, 2);
    p.drawEllipse(QPointF(26, 20), 2, 2);
    p.setBrush(kOuroTatico);
    p.drawEllipse(QPointF(22, 26), 1.5, 1.5);
}

// ---- View

MesaTatica::MesaTatica(AcoesMesaTatica acoes, QWidget* pai)
    : QWidget(pai)
    , acoes_(std::move(acoes))
{
    // The fixed parts are built once; definir later changes only their content. The nested layouts
    // are filled while they have no parent, and addLayout then makes this view the parent of their
    // widgets.
    setObjectName(QStringLiteral("tatica-mesa"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 8, 12, 8);
    raiz->setSpacing(6);
    auto* topo = new QHBoxLayout;
    rodada_ = new RotuloTarvix({}, tituloEstilo(17), { .maxLinhas = 1 });
    rodada_->setObjectName(QStringLiteral("tatica-rodada"));
    recursos_ = new RotuloTarvix({}, tituloEstilo(17, { .cor = kOuroTatico }), { .maxLinhas = 1 });
    recursos_->setObjectName(QStringLiteral("tatica-recursos"));
    topo->addWidget(rodada_, 1);
    topo->addWidget(recursos_);
    raiz->addLayout(topo);
    colocacao_ = new RotuloTarvix({}, tituloEstilo(24, { .cor = kOuroTatico }), { .maxLinhas = 1 });
    colocacao_->setObjectName(QStringLiteral("tatica-colocacao"));
    raiz->addWidget(colocacao_);
    reconectar_ = botaoTatico(QStringLiteral("tatica-reconectar"), {}, VarianteBotao::primario, [this] {
        // Only this callback is optional. acao and selecionar are called without a check, so the
        // caller has to supply both.
        if (acoes_.reconectar)
            acoes_.reconectar();
    });
    raiz->addWidget(reconectar_, 0, Qt::AlignLeft);
    auto* meio = new QHBoxLayout;
    tabuleiro_ = new TabuleiroTatico;
    // Stretches of 3 and 2 share the width, so 500 free pixels split into about 300 and 200, as
    // far as minimum sizes allow.
    meio->addWidget(tabuleiro_, 3);
    lateral_ = new QScrollArea;
    lateral_->setObjectName(QStringLiteral("tatica-lateral"));
    lateral_->setFrameShape(QFrame::NoFrame);
    lateral_->setWidgetResizable(true);
    lateral_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lateral_->setAttribute(Qt::WA_TranslucentBackground);
    lateral_->viewport()->setAutoFillBackground(false);
    meio->addWidget(lateral_, 2);
    raiz->addLayout(meio, 1);
    banco_ = fileiraTatica(QStringLiteral("tatica-fileira-banco"));
    raiz->addWidget(banco_);
    loja_ = fileiraTatica(QStringLiteral("tatica-fileira-loja"));
    raiz->addWidget(loja_);
}

// A tap has two meanings. With nothing selected it selects the unit on the cell, or clears the
// selection on an empty one. With unit 12 selected, a tap on (2, 6) sends "mover" with id 12, x 2,
// y 6, and then drops the selection. The right to act is checked again against the held message.
void MesaTatica::tocarCasa(int x, int y)
{
    if (!e_.mensagem || y < 4 || !podeAgirTatica(m_, e_.socketAberto))
        return;
    if (!e_.selecionada) {
        const auto unidades = unidadesPorCasa(m_);
        const auto it = unidades.find(sim::HexTatico { x, y });
        acoes_.selecionar(it == unidades.end() ? std::nullopt : std::optional(it->second.id));
        return;
    }
    // Copied out first, so the value does not depend on e_ while the callbacks run.
    const std::int64_t id = *e_.selecionada;
    acoes_.acao({ .nome = "mover", .id = id, .x = x, .y = y });
    acoes_.selecionar(std::nullopt);
}

void MesaTatica::definir(const EntradaMesaTatica& e)
{
    e_ = e;
    m_ = *e.mensagem;
    // The pointer is turned to the view's own copy, so taps that come later do not depend on the
    // caller's message still existing.
    e_.mensagem = &m_;
    const QString& l = e_.lingua;
    const auto sep = QStringLiteral(" \u00b7 ");
    const auto sep2 = QStringLiteral("  \u00b7  ");
    // Round 3 against monsters with 12 seconds left reads "Rodada 3 · PvE · 12s" in Portuguese.
    rodada_->definirTexto(textosTatica::t(l, "rodada") + QLatin1Char(' ') + QString::number(m_.rodada) + sep
        + (m_.pve ? QStringLiteral("PvE") : QStringLiteral("PvP")) + sep + QString::number(segundosRestantesTatica(m_.restanteMs))
        + QLatin1Char('s'));
    recursos_->definirTexto(textosTatica::t(l, "ouro") + QLatin1Char(' ') + QString::number(m_.eu.ouro) + sep2
        + textosTatica::t(l, "nivel") + QLatin1Char(' ') + QString::number(m_.eu.nivel) + sep2 + QString::number(m_.eu.vida)
        + QStringLiteral(" HP"));
    // The placement line takes up room only once the message carries a placement; second place
    // ends in "2/8".
    colocacao_->setVisible(m_.eu.colocacao.has_value());
    if (m_.eu.colocacao)
        colocacao_->definirTexto(textosTatica::t(l, "colocacao") + QLatin1Char(' ') + QString::number(*m_.eu.colocacao) + QStringLiteral("/8"));
    reconectar_->definirRotulo(textosTatica::t(l, "reconectar"));
    reconectar_->setVisible(e_.interrompida);
    tabuleiro_->definir(e_, [this](int x, int y) { tocarCasa(x, y); });
    montarLateral();
    montarFileiras();
}

// Builds the list anew in a detached widget and swaps it in at the end, so the scroll place
// survives the rebuild.
void MesaTatica::montarLateral()
{
    auto* conteudo = new QWidget;
    auto* lateral = new QVBoxLayout(conteudo);
    lateral->setContentsMargins(0, 0, 0, 0);
    lateral->setSpacing(4);
    const QString& l = e_.lingua;
    const bool agir = podeAgirTatica(m_, e_.socketAberto);
    if (e_.equipados.contains(QStringLiteral("mascote_quimera")))
        lateral->addWidget(new QuimeraTatica, 0, Qt::AlignLeft);
    for (const JogadorTatico& j : m_.jogadores) {
        QString rotulo;
        // The own slot is tested before the bot flag. Slots count from 0 and labels from 1, so a
        // bot in slot 3 reads "IA 4". A player who has a placement shows it, such as "#5", in
        // place of health.
        if (j.slot == m_.eu.slot)
            rotulo = textosTatica::t(l, "voce");
        else if (j.bot)
            rotulo = QStringLiteral("IA ") + QString::number(j.slot + 1);
        else
            rotulo = textosTatica::t(l, "rival") + QLatin1Char(' ') + QString::number(j.slot + 1);
        rotulo += QStringLiteral("  \u00b7  ")
            + (j.colocacao ? QStringLiteral("#") + QString::number(*j.colocacao) : QString::number(j.vida) + QStringLiteral(" HP"));
        auto* r = new RotuloTarvix(rotulo, corpoEstilo(14, { .peso = j.slot == m_.eu.slot ? 700 : 500 }), { .maxLinhas = 1 });
        r->setObjectName(QStringLiteral("tatica-jogador-%1").arg(j.slot));
        lateral->addWidget(r);
    }
    for (const auto& [chave, n] : m_.eu.sinergias) {
        auto* r = new RotuloTarvix(textosTatica::sinergia(l, chave) + QStringLiteral(" \u00b7 ") + QString::number(n) + QStringLiteral("/4"),
            corpoEstilo(13.5, { .cor = kTealTatico }), { .maxLinhas = 1 });
        r->setObjectName(QStringLiteral("tatica-sinergia-") + chave);
        lateral->addWidget(r);
    }
    for (size_t i = 0; i < m_.eu.inventario.size(); ++i) {
        // Stays empty unless the player may act and a unit is selected, since an item needs a unit
        // to go to.
        std::function<void()> tocar;
        if (agir && e_.selecionada) {
            const std::int64_t id = *e_.selecionada;
            // The action sends the item's position in the inventory, not its kind, which serves
            // only for the label. Two items of the same kind therefore stay distinct.
            tocar = [this, id, i] { acoes_.acao({ .nome = "equipar", .id = id, .item = std::int64_t(i) }); };
        }
        lateral->addWidget(botaoTatico(QStringLiteral("tatica-item-%1").arg(i), textosTatica::item(e_.lingua, m_.eu.inventario[i]),
            VarianteBotao::primario, std::move(tocar)));
    }
    lateral->addStretch(1);
    trocarConteudoTatico(lateral_, conteudo);
}

// Both rows exist only while the player may act and are rebuilt whole on every definir.
void MesaTatica::montarFileiras()
{
    const bool agir = podeAgirTatica(m_, e_.socketAberto);
    banco_->setVisible(agir);
    loja_->setVisible(agir);
    if (!agir) {
        // Nothing of the last rows stays behind (their taps would act on an old message).
        delete banco_->takeWidget();
        // takeWidget gives up ownership, hence the delete; it returns null for a row that is
        // already empty, which delete accepts.
        delete loja_->takeWidget();
        return;
    }
    auto* banco = new QWidget;
    auto* bancoLinha = new QHBoxLayout(banco);
    bancoLinha->setContentsMargins(0, 0, 0, 0);
    auto* loja = new QWidget;
    auto* lojaLinha = new QHBoxLayout(loja);
    lojaLinha->setContentsMargins(0, 0, 0, 0);
    const QString& l = e_.lingua;
    for (const PecaTatica& p : m_.eu.pecas) {
        // Pieces on the board are selected through their cells instead.
        if (!p.noBanco)
            continue;
        const bool sel = e_.selecionada && *e_.selecionada == p.id;
        const std::int64_t id = p.id;
        bancoLinha->addWidget(botaoTatico(QStringLiteral("tatica-banco-%1").arg(p.id),
            textosTatica::heroi(l, p.heroi) + QLatin1Char(' ') + estrelasTatica(p.estrelas), sel ? VarianteBotao::ouro : VarianteBotao::secundario,
            [this, id] { acoes_.selecionar(id); }));
    }
    if (e_.selecionada) {
        const std::int64_t id = *e_.selecionada;
        // The same action as a move on the board, but sent without x and y. The selection is kept
        // here, while selling clears it so that the sold id does not remain selected.
        bancoLinha->addWidget(botaoTatico(QStringLiteral("tatica-mover-banco"), textosTatica::t(l, "banco"), VarianteBotao::primario,
            [this, id] { acoes_.acao({ .nome = "mover", .id = id }); }));
        bancoLinha->addWidget(botaoTatico(QStringLiteral("tatica-vender"), textosTatica::t(l, "vender"), VarianteBotao::primario, [this, id] {
            acoes_.acao({ .nome = "vender", .id = id });
            acoes_.selecionar(std::nullopt);
        }));
    }
    bancoLinha->addStretch(1);
    for (size_t i = 0; i < m_.eu.loja.size(); ++i) {
        // Empty slots get no button, but the others keep their slot number. With slots 0 and 2
        // filled, the second button is named tatica-loja-2 and buys with id 2; for "comprar" the
        // id is this slot, not a piece id.
        if (!m_.eu.loja[i])
            continue;
        const QString& heroi = *m_.eu.loja[i];
        lojaLinha->addWidget(botaoTatico(QStringLiteral("tatica-loja-%1").arg(i),
            textosTatica::heroi(l, heroi) + QStringLiteral(" \u00b7 ") + textosTatica::custo(heroi), VarianteBotao::ouro,
            [this, i] { acoes_.acao({ .nome = "comprar", .id = std::int64_t(i) }); }));
    }
    lojaLinha->addWidget(botaoTatico(QStringLiteral("tatica-rolar"), textosTatica::t(l, "renovar"), VarianteBotao::primario,
        [this] { acoes_.acao({ .nome = "rolar" }); }));
    lojaLinha->addWidget(botaoTatico(QStringLiteral("tatica-xp"), QStringLiteral("XP \u00b7 4"), VarianteBotao::primario,
        [this] { acoes_.acao({ .nome = "xp" }); }));
    // One action serves both directions; only the label follows the current state of trava.
    lojaLinha->addWidget(botaoTatico(QStringLiteral("tatica-travar"), textosTatica::t(l, m_.eu.trava ? "destravar" : "travar"),
        VarianteBotao::primario, [this] { acoes_.acao({ .nome = "travar" }); }));
    lojaLinha->addStretch(1);
    trocarConteudoTatico(banco_, banco);
    trocarConteudoTatico(loja_, loja);
}

#include "moc_mesa_tatica.cpp"
