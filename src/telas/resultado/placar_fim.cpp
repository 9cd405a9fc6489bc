/*
 * Draws the end-of-match board: a header with both scores and the outcome ribbon, a body switched
 * by two tabs, and a footer. PlacarFim builds header and footer once, and construirCorpo() swaps
 * the body. On the first tab two ColunaPlacar create their LinhaPlacarFim rows once they know
 * their width, then size them with alturaLinhaFim() and linhasRolam(). Tapping another human's row
 * climbs the parents to PlacarFim::acoesJogador(), which opens a panel and awaits the chosen
 * action. Coroutines that continue after a panel or request test a QPointer first, since the board
 * may have closed.
 */
#include "src/telas/resultado/placar_fim.h"

#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/resultado/recompensas_fim.h"
#include "src/telas/resultado/tela_resultado.h"
#include "src/widgets/avatar.h"
#include "src/widgets/detalhe_partida.h"
#include "src/widgets/grupo_social.h"
#include "src/widgets/postal.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using estadoApoio::inteiroTruncado;
using estadoApoio::soltar;

namespace {

// These colours are copied during static initialisation, so a later change of palette would not
// reach them.
const QColor corTime0 = paleta().ciano;
const QColor corTime1 = paleta().rosa;
const QColor apagado = paleta().apagado;
const QColor corOuro = paleta().ouro;
const QColor prata = coresTelas().seloPrata;

// A value other than 1 gets the colour of team 0.
QColor corTimePlacar(int t) { return t == 1 ? corTime1 : corTime0; }

// Built outside the coroutines: g++ 12 mishandles brace-initialised values there.

QString nomeModo(const DocumentoResultado& r, const QString& lingua) { return qs(sim::modoPorId(ss(r.modo)).nome.em(ss(lingua))); }
// Needs an arena id that the game's tables know, because the pointer from the lookup is
// dereferenced directly.
QString nomeArena(const DocumentoResultado& r, const QString& lingua) { return qs(sim::arenaPorId(ss(r.arena))->nome.em(ss(lingua))); }

// The outcome ribbon: the title on a dark chamfered panel, entering with a short pop.
class Faixa : public QWidget {
public:
    Faixa(QString titulo, QColor cor, QWidget* pai = nullptr)
        : QWidget(pai)
        , titulo_(std::move(titulo))
        , cor_(cor)
        , a_(new Animacao(this, std::chrono::milliseconds(220)))
    {
        setObjectName(QStringLiteral("placar-faixa"));
        setAccessibleName(titulo_);
        // The animation only drives repaints; paintEvent() reads its current value and derives
        // opacity and scale from it.
        a_->aoMudar = [this](double) { update(); };
    }
    const QString& titulo() const { return titulo_; }
    QSize sizeHint() const override
    {
        // Text size plus 48 by 16 pixels of padding, the padding scaled like the font. Rounding up
        // keeps the last fraction of a pixel from cutting the title.
        return QSize(int(std::ceil(larguraTexto(titulo_, estilo()) + 48 * escala_)), int(std::ceil(alturaLinhas(estilo()) + 16 * escala_)));
    }
    void definirEscala(double e)
    {
        // The scale changes the size hint as well as the drawing, so both the layout and the
        // painter have to be told.
        escala_ = e;
        updateGeometry();
        update();
    }

protected:
    // Only a moving scenery pops the ribbon in; it is known once the ribbon is in place.
    void showEvent(QShowEvent*) override
    {
        // Qt sends a show event each time the widget reappears; the flag keeps the entry from
        // running again.
        if (entrou_)
            return;
        entrou_ = true;
        if (CenarioMenu::animado(this))
            a_->avancar();
        else
            a_->definirValor(1);
    }
    void paintEvent(QPaintEvent*) override
    {
        // Ease-out-back of the entry.
        const double t = a_->valor();
        // At t = 0 the curve gives 0, at t = 1 it gives 1, and in between it overshoots: t = 0.5
        // gives about 1.09, hence a scale of about 1.02. The opacity is clamped because of that
        // overshoot.
        const double c1 = 1.70158, c3 = c1 + 1;
        const double e = 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(std::clamp(e, 0.0, 1.0));
        const double escala = 0.8 + 0.2 * e;
        // Moving the origin to the centre and back makes the ribbon grow from its middle instead
        // of its top left corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(escala, escala);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        pintarPainel(p, r, { paleta().campo, cor_, 12, 0.92 });
        pintarTexto(p, r, titulo_, estilo(), { Qt::AlignCenter, 1, true, true });
    }

private:
    // Measuring and painting both take the style from here, so the hint matches the drawn text at
    // the current scale.
    EstiloTexto estilo() const { return tituloEstilo(30 * escala_, { .cor = cor_, .espaco = 4.0 * escala_, .peso = 800 }); }
    QString titulo_;
    QColor cor_;
    Animacao* a_;
    bool entrou_ = false;
    double escala_ = 1;
};

// My score, the ribbon and the other score, shrunk together when the header is narrow.
class CentroPlacar : public QWidget {
public:
    // The styles are copied before any scaling, since medir() overwrites those of the labels.
    // Scaling from the copies stops repeated resizes from shrinking the text further and further.
    CentroPlacar(RotuloTarvix* meus, Faixa* faixa, QWidget* superficie, RotuloTarvix* deles)
        : meus_(meus)
        , faixa_(faixa)
        , superficie_(superficie)
        , deles_(deles)
        , estiloMeus_(meus->estilo())
        , estiloDeles_(deles->estilo())
    {
        setObjectName(QStringLiteral("placar-centro"));
        // The ribbon is not in this list because it is expected inside superficie, which is laid
        // out in its place.
        for (QWidget* w : { static_cast<QWidget*>(meus), superficie, static_cast<QWidget*>(deles) })
            w->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Measured while escala_ is still 1: this is the full size against which resizeEvent()
        // compares the width it gets.
        natural_ = medir();
    }
    double escala() const { return escala_; }
    QSize sizeHint() const override { return natural_; }
    // A minimum width of 0 lets the header squeeze this widget below its natural size, which is
    // what triggers the shrinking.
    QSize minimumSizeHint() const override { return QSize(0, natural_.height()); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // With a natural width of 400, a width of 300 gives 0.75 and 600 stays at 1. A width of
        // 100 stops at 0.3, where the content is still about 120 wide and overhangs both sides
        // equally.
        escala_ = natural_.width() > 0 ? std::clamp(double(width()) / natural_.width(), 0.3, 1.0) : 1.0;
        // Measured again at the new scale, because fonts do not shrink exactly in proportion and
        // the group is centred by its real width.
        const QSize agora = medir();
        int x = (width() - agora.width()) / 2;
        for (QWidget* w : { static_cast<QWidget*>(meus_), superficie_, static_cast<QWidget*>(deles_) }) {
            // The surface is sized from the ribbon's hint plus 4 pixels, the same sum as in
            // medir(); the two must agree or the group would sit off centre.
            const QSize s = w == superficie_ ? faixa_->sizeHint() + QSize(4, 4) : w->sizeHint();
            w->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
            x += s.width() + int(std::lround(espaco * escala_));
        }
    }

private:
    static constexpr int espaco = 10;
    // Applies the scale and returns the size the three take at it.
    QSize medir()
    {
        // Starts from the saved styles and changes the real labels and the ribbon, so the hints
        // read below already belong to the current scale.
        EstiloTexto em = estiloMeus_, ed = estiloDeles_;
        em.tamanho *= escala_;
        ed.tamanho *= escala_;
        meus_->definirEstilo(em);
        deles_->definirEstilo(ed);
        faixa_->definirEscala(escala_);
        const QSize f = faixa_->sizeHint() + QSize(4, 4);
        const QSize a = meus_->sizeHint(), b = deles_->sizeHint();
        return QSize(a.width() + f.width() + b.width() + int(std::lround(2 * espaco * escala_)), std::max({ a.height(), f.height(), b.height() }));
    }
    RotuloTarvix* meus_;
    Faixa* faixa_;
    QWidget* superficie_;
    RotuloTarvix* deles_;
    EstiloTexto estiloMeus_, estiloDeles_;
    QSize natural_;
    double escala_ = 1;
};

// The thin line after a team header.
class Traco : public QWidget {
public:
    explicit Traco(QColor cor)
        : cor_(cor)
    {
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1), comAlfa(cor_, 0.7));
    }

private:
    QColor cor_;
};

// The painted badge that SeloFim and MedalhaNota hand to ImagemArte along with an art path: an
// octagon for the former, a round medal for the latter.
class ReservaSelo : public QWidget {
public:
    ReservaSelo(QColor cor, QString rotulo, bool octogono)
        : cor_(cor)
        , rotulo_(std::move(rotulo))
        , octogono_(octogono)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 4 pixels at the sides make room for the tabs that pintarOctogono() draws 3 pixels
        // outside its rectangle.
        const QRectF r = QRectF(rect()).adjusted(4, 2, -4, -2);
        if (octogono_)
            pintarOctogono(p, r, cor_);
        else
            pintarMedalha(p, r, cor_);
        // The text follows the badge size: 40 pixels high leaves 36 after the inset and gives
        // about 11.5. Small badges stop at 8.
        pintarTexto(p, r.adjusted(3, 3, -3, -3), rotulo_, tituloEstilo(std::max(8.0, r.height() * 0.32), { .cor = cor_ }), { Qt::AlignCenter, 1, true, true });
    }

private:
    QColor cor_;
    QString rotulo_;
    bool octogono_;
};

// Gives a row of exactly six squares, so the items line up from one player to the next. An item
// past the sixth is not shown.
QWidget* slotItens(const QStringList& itens, double q, const QString& lingua)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("linha-fim-itens"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    for (int i = 0; i < 6; ++i) {
        // value() returns an empty string past the end of the list, so a short list, an empty
        // entry and an id unknown to the tables all end as an empty square.
        const QString it = itens.value(i);
        const sim::ItemDef* def = it.isEmpty() ? nullptr : sim::itemPorId(ss(it));
        if (def) {
            l->addWidget(new IconeQuadrado(Arte::item(it), qs(def->nome.em(ss(lingua))).left(1), corTime0, q));
        } else {
            auto* vazio = new QWidget;
            vazio->setObjectName(QStringLiteral("item-vazio"));
            vazio->setFixedSize(int(q), int(q));
            vazio->setStyleSheet(QStringLiteral("background:%1;border:1px solid %2;").arg(paleta().fundo.name(), paleta().linha.name()));
            l->addWidget(vazio);
        }
    }
    return w;
}

} // namespace

QString ArteFim::selo(const QString& nome) { return QStringLiteral("assets/art/ui/fim/") + nome + QStringLiteral(".webp"); }
// Returns a bare name, not a path: "S" becomes "nota_s" and still has to pass through selo(),
// whereas fundo() already does that itself.
QString ArteFim::nota(const QString& letra) { return QStringLiteral("nota_") + letra.toLower(); }
QString ArteFim::fundo(bool vitoria) { return selo(QStringLiteral("fundo_placar_") + (vitoria ? QStringLiteral("vitoria") : QStringLiteral("derrota"))); }

// The order of the tests is the rule: a remade match shows no badge, then an explicit badge wins,
// and last the mvp flag becomes "mvp" on the winning team or "svp" on the losing one.
std::optional<QString> seloDaEntrada(const EntradaResultado& e, bool venceu, bool refeita)
{
    if (refeita)
        return std::nullopt;
    if (e.selo)
        return e.selo;
    if (e.mvp)
        return venceu ? QStringLiteral("mvp") : QStringLiteral("svp");
    return std::nullopt;
}

// Matches capital letters only; any other text, "C" or "s" for example, gets the muted colour.
QColor corNota(const QString& letra)
{
    if (letra == QLatin1String("S"))
        return corOuro;
    if (letra == QLatin1String("A"))
        return corTime0;
    if (letra == QLatin1String("B"))
        return coresTelas().notaB;
    return apagado;
}

// Shares the height among n rows with 2-pixel gaps: 300 for 5 rows gives (300 - 8) / 5 = 58.4, cut
// to 58. The result stays between 44 and 76, and an empty team counts as one row to avoid dividing
// by zero.
int alturaLinhaFim(double altura, int n)
{
    n = std::max(1, n);
    return int(std::clamp((altura - 2.0 * (n - 1)) / n, 44.0, 76.0));
}

// Rounding down makes the rows fit unless the minimum of 44 applies. Five rows in 200 pixels would
// get 38, are raised to 44 and need 5 * 44 + 8 = 228, so they scroll. Pass the same height and
// count as for alturaLinhaFim().
bool linhasRolam(double altura, int n)
{
    n = std::max(1, n);
    const int h = alturaLinhaFim(altura, n);
    return n * h + 2 * (n - 1) > altura + 1;
}

void pintarOctogono(QPainter& p, const QRectF& r, const QColor& cor)
{
    // The corner cut is 28% of the width on both axes, which keeps the corners at 45 degrees even
    // when the rectangle is not square.
    const double w = r.width(), h = r.height(), c = 0.28 * w;
    const QPointF o = r.topLeft();
    QPolygonF poli { o + QPointF(c, 0), o + QPointF(w - c, 0), o + QPointF(w, c), o + QPointF(w, h - c), o + QPointF(w - c, h),
        o + QPointF(c, h), o + QPointF(0, h - c), o + QPointF(0, c) };
    QPainterPath caminho;
    caminho.addPolygon(poli);
    caminho.closeSubpath();
    // A nearly opaque dark base goes first, then a light tint of the colour, so the badge stays
    // legible over whatever lies behind it.
    p.fillPath(caminho, comAlfa(paleta().fundo, 0.92));
    p.fillPath(caminho, comAlfa(cor, 0.18));
    p.setPen(QPen(cor, 2));
    p.drawPath(caminho);
    const QColor aba = comAlfa(cor, 0.8);
    // The two side tabs lie outside r by 3 pixels, so the caller has to leave that margin free.
    p.fillRect(QRectF(r.left() - 3, r.top() + 0.42 * h, 3, 0.16 * h), aba);
    p.fillRect(QRectF(r.right(), r.top() + 0.42 * h, 3, 0.16 * h), aba);
}

void pintarMedalha(QPainter& p, const QRectF& r, const QColor& cor)
{
    // The shorter side sets the radius, so the medal stays round and centred in a rectangle of any
    // shape.
    const double raio = std::min(r.width(), r.height()) / 2;
    const QPointF c = r.center();
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa(paleta().fundo, 0.9));
    p.drawEllipse(c, raio - 1, raio - 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(cor, 2));
    // A 2-pixel pen straddles its path, so at raio - 1.5 the ring's outer edge ends at raio - 0.5,
    // inside the rectangle.
    p.drawEllipse(c, raio - 1.5, raio - 1.5);
    p.setPen(QPen(comAlfa(cor, 0.45), 1));
    p.drawEllipse(c, raio - 5, raio - 5);
}

// Any badge name other than "mvp" is shown as the silver one. The grade, if given, appears in the
// tooltip and the accessible name but not on the badge.
SeloFim::SeloFim(QString selo, std::optional<QString> nota, QString lingua, QWidget* pai)
    : QWidget(pai)
    , ouro_(selo == QLatin1String("mvp"))
{
    setObjectName(QStringLiteral("selo-fim"));
    const Textos tx(lingua);
    const QString rotulo = tx.t(ouro_ ? QStringLiteral("fm_mvp") : QStringLiteral("fm_svp"));
    QString dica = rotulo + QStringLiteral(" — ") + tx.t(ouro_ ? QStringLiteral("fm_mvp_rotulo") : QStringLiteral("fm_svp_rotulo"));
    if (nota)
        dica += QStringLiteral(" · ") + tx.t(QStringLiteral("fm_nota_x"), { { QStringLiteral("n"), *nota } });
    // Escaped because a Qt tooltip may interpret its text as rich text; the accessible name is
    // plain and takes the string as it is.
    setToolTip(dica.toHtmlEscaped());
    setAccessibleName(dica);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    const QString arte = ArteFim::selo(ouro_ ? QStringLiteral("selo_mvp_ouro") : QStringLiteral("selo_svp_prata"));
    l->addWidget(new ImagemArte(arte, new ReservaSelo(ouro_ ? corOuro : prata, rotulo, true), AjusteImagem::conter));
}

// Built like SeloFim, but with the round painted medal, coloured by corNota() and showing the
// letter itself.
MedalhaNota::MedalhaNota(QString letra, QString lingua, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("medalha-nota"));
    setAccessibleName(Textos(lingua).t(QStringLiteral("fm_nota_x"), { { QStringLiteral("n"), letra } }));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new ImagemArte(ArteFim::selo(ArteFim::nota(letra)), new ReservaSelo(corNota(letra), letra, false), AjusteImagem::conter));
}

// W fixes the layout when the row is created: below 300 the items are dropped, above 430 fonts and
// badge grow. A row does not adapt to a later width; ColunaPlacar builds new ones instead. An
// empty aoTocar makes a row that cannot be tapped.
LinhaPlacarFim::LinhaPlacarFim(const EntradaResultado& e, double W, std::optional<QString> selo, bool propria, std::function<void()> aoTocar,
    bool refeita, QString lingua, QWidget* pai)
    : AlvoToque(pai)
    , propria_(propria)
    , estreita_(W < 300)
    , larga_(W > 430)
    , selo_(std::move(selo))
{
    setObjectName(QStringLiteral("linha-fim"));
    const Textos tx(lingua);
    const double s = std::clamp(0.1 * W, 34.0, 48.0);
    // Item squares share 30% of the width, less 15 pixels that cover the five 2-pixel gaps with
    // some to spare. A width of 400 gives (120 - 15) / 6 = 17.5; the result stays between 14 and
    // 24.
    const double q = std::clamp((0.3 * W - 15) / 6, 14.0, 24.0);
    const QString& nome = e.nome;
    if (aoTocar) {
        definirAoTocar(std::move(aoTocar));
        definirSemantica(nome);
        setMinimumHeight(44);
    }
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(propria_ ? 8 : 6, 2, 6, 2);
    l->setSpacing(6);

    auto* icone = new IconeHeroi(e.heroi, std::nullopt, s, lingua, e.abandonou);
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (const auto nivel = e.nivel) {
        auto* n = new RotuloTarvix(QString::number(*nivel), tituloEstilo(10), { Qt::AlignCenter, 1 }, icone);
        n->setObjectName(QStringLiteral("linha-fim-nivel"));
        n->setAccessibleName(tx.t(QStringLiteral("fm_nivel_x"), { { QStringLiteral("n"), QString::number(*nivel) } }));
        n->setAutoFillBackground(true);
        QPalette p = n->palette();
        p.setColor(QPalette::Window, comAlfa(paleta().fundo, 0.85));
        n->setPalette(p);
        // The level sits on the icon outside any layout, centred at its bottom edge: for s = 40 it
        // covers x from 9 to 31 and y from 27 to 40.
        n->setGeometry(int(s / 2 - 11), int(s - 13), 22, 13);
    }
    l->addWidget(icone);

    auto* coluna = new QVBoxLayout;
    coluna->setSpacing(0);
    auto* primeira = new QHBoxLayout;
    primeira->setSpacing(4);
    // An avatar is added just for players with a small photo; the others start with the name. The
    // widget takes JSON, so an object with the three needed keys is put together here.
    if (e.fotoMini)
        primeira->addWidget(new AvatarTarvix(Json { { "id", ss(e.id) }, { "nome", ss(e.nome) }, { "foto_mini_url", ss(*e.fotoMini) } }, 24));
    auto* rotNome = new RotuloTarvix(nome, corpoEstilo(larga_ ? 15 : 13.5, { .cor = propria_ ? corOuro : paleta().texto, .peso = 700 }),
        { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    rotNome->setObjectName(QStringLiteral("linha-fim-nome"));
    primeira->addWidget(rotNome, 1);
    if (e.bot) {
        auto* ia = new RotuloTarvix(tx.t(QStringLiteral("selo_ia")), tituloEstilo(10), { Qt::AlignCenter, 1 });
        ia->setObjectName(QStringLiteral("selo-ia"));
        // A fixed width of the text plus 8 pixels makes a long name give way instead of this
        // label.
        ia->setFixedWidth(int(std::ceil(larguraTexto(ia->texto(), ia->estilo()))) + 8);
        primeira->addWidget(ia);
    }
    if (e.abandonou) {
        auto* saiu = new IconeTarvix(Gx::sair, 14, paleta().erro);
        saiu->setObjectName(QStringLiteral("linha-fim-abandonou"));
        saiu->setAccessibleName(tx.t(QStringLiteral("abandonou")));
        primeira->addWidget(saiu);
    }
    coluna->addLayout(primeira);
    const qint64 k = e.k, d = e.d, a = e.a;
    auto* kda = new RotuloTarvix(QString::number(k) + QStringLiteral(" / ") + QString::number(d) + QStringLiteral(" / ") + QString::number(a),
        tituloEstilo(larga_ ? 14 : 12.5, { .cor = apagado }));
    kda->setObjectName(QStringLiteral("linha-fim-kda"));
    kda->setAccessibleName(tx.t(QStringLiteral("kda_x"), { { QStringLiteral("k"), QString::number(k) }, { QStringLiteral("d"), QString::number(d) }, { QStringLiteral("a"), QString::number(a) } }));
    coluna->addWidget(kda);
    l->addLayout(coluna, 1);

    if (!estreita_)
        l->addWidget(slotItens(e.itens, q, lingua));

    auto* ouroCol = new QVBoxLayout;
    ouroCol->setSpacing(0);
    auto* ouroLinha = new QHBoxLayout;
    ouroLinha->setSpacing(2);
    ouroLinha->addStretch(1);
    ouroLinha->addWidget(new IconeTarvix(Gx::circulo, 10, corOuro));
    auto* rotOuro = new RotuloTarvix(tx.n(double(e.ouro)), tituloEstilo(12.5, { .cor = corOuro }), { Qt::AlignRight | Qt::AlignVCenter, 1 });
    rotOuro->setAccessibleName(tx.t(QStringLiteral("fm_ouro_x"), { { QStringLiteral("n"), tx.n(double(e.ouro)) } }));
    ouroLinha->addWidget(rotOuro);
    ouroCol->addLayout(ouroLinha);
    // Damage is optional in the result; without it the line is left out, so that missing data does
    // not read as zero.
    if (e.danoHerois) {
        const QString n = tx.n(double(*e.danoHerois));
        auto* dano = new RotuloTarvix(n, corpoEstilo(11, { .cor = apagado }), { Qt::AlignRight | Qt::AlignVCenter, 1 });
        dano->setAccessibleName(tx.t(QStringLiteral("fm_dano_x"), { { QStringLiteral("n"), n } }));
        ouroCol->addWidget(dano);
    }
    auto* ouroW = new QWidget;
    // The minimum width keeps the gold figures of different rows in one column although their
    // digits differ.
    ouroW->setMinimumWidth(larga_ ? 58 : 46);
    ouroW->setLayout(ouroCol);
    l->addWidget(ouroW);

    const std::optional<QString> nota = refeita ? std::nullopt : e.notaLetra;
    const int lado = larga_ ? 40 : 32;
    QWidget* marca = nullptr;
    // A badge takes precedence over the grade medal, as there is room for one mark; the grade then
    // goes along to the badge's tooltip.
    if (selo_)
        marca = new SeloFim(*selo_, nota, lingua);
    else if (nota)
        marca = new MedalhaNota(*nota, lingua);
    if (marca) {
        marca->setFixedSize(lado, lado);
        l->addWidget(marca);
    } else {
        // Reserves the width of a mark, so a row without one keeps its gold and items aligned with
        // the others.
        l->addSpacing(lado);
    }
    // Has to come last to reach every child, nested ones included. In a tappable row they let the
    // mouse through to the row; otherwise the flag is cleared, even the one set on the icon above.
    for (QWidget* f : findChildren<QWidget*>())
        f->setAttribute(Qt::WA_TransparentForMouseEvents, temAcao());
}

void LinhaPlacarFim::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (propria_) {
        p.fillRect(rect(), comAlfa(corOuro, 0.10));
        p.fillRect(QRect(0, 0, 3, height()), corOuro);
    } else {
        p.fillRect(rect(), comAlfa(paleta().campo, 0.85));
    }
    // Drawn after the background but still beneath the child widgets, which Qt paints after their
    // parent.
    QPainterPath forma;
    forma.addRect(rect());
    pintarVeu(p, forma);
}

// Creates just the team header and an empty scroll area. The rows need a width, so they wait for
// the first resizeEvent().
ColunaPlacar::ColunaPlacar(DocumentoResultado resultado, int time, Jogo& jogo, QString partidaId, QWidget* pai)
    : QWidget(pai)
    , resultado_(std::move(resultado))
    , time_(time)
    , jogo_(jogo)
    , partidaId_(std::move(partidaId))
{
    setObjectName(QStringLiteral("coluna-time-") + QString::number(time));
    const Textos tx(jogo_.lingua());
    const bool refeita = resultado_.refeita;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    cabecalho_ = new QWidget;
    auto* cl = new QHBoxLayout(cabecalho_);
    cl->setContentsMargins(0, 0, 0, 0);
    QString titulo = maiusculas(tx.t(time == 0 ? QStringLiteral("time_aurora") : QStringLiteral("time_umbra")));
    // A remade match has no winner, so the team name stands without an outcome.
    if (!refeita)
        titulo += QStringLiteral(" · ") + maiusculas(tx.t(resultado_.timeVenceu(time) ? QStringLiteral("vitoria") : QStringLiteral("derrota")));
    auto* rot = new RotuloTarvix(titulo, tituloEstilo(14, { .cor = corTimePlacar(time) }));
    rot->setObjectName(QStringLiteral("coluna-time-titulo"));
    // Holding the title at its full text width makes the line beside it shrink first in a narrow
    // column.
    rot->setMinimumWidth(int(std::ceil(larguraTexto(titulo, rot->estilo()))) + 2);
    cl->addWidget(rot);
    cl->addWidget(new Traco(corTimePlacar(time)), 1);
    l->addWidget(cabecalho_);
    area_ = new QScrollArea;
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setAutoFillBackground(false);
    area_->viewport()->setAutoFillBackground(false);
    l->addWidget(area_, 1);
}

// Builds the rows anew for this width in a fresh container. It leaves their heights unset;
// resizeEvent() must set them afterwards.
void ColunaPlacar::construirLinhas(int largura)
{
    larguraConstruida_ = largura;
    // Emptied first, because the rows it points to are destroyed with the old container further
    // down.
    linhas_.clear();
    corpo_ = new QWidget;
    corpo_->setAutoFillBackground(false);
    auto* l = new QVBoxLayout(corpo_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    const bool refeita = resultado_.refeita;
    const bool venceu = resultado_.timeVenceu(time_);
    const QString lingua = jogo_.lingua();
    for (const EntradaResultado& e : resultado_.entradas(time_)) {
        const bool propria = e.slot == resultado_.euSlot;
        std::function<void()> acao;
        // Bots and my own row get no action and so cannot be tapped. The entry is copied into the
        // lambda, as the loop's reference does not last until the tap.
        if (e.humano && !propria) {
            QPointer<ColunaPlacar> eu(this);
            acao = [eu, e] {
                if (!eu)
                    return;
                // The board is looked up at tap time, since the column is created without a parent
                // and joins the board later through a layout. In a column outside a PlacarFim the
                // tap does nothing.
                for (QWidget* w = eu->parentWidget(); w; w = w->parentWidget())
                    if (auto* placar = qobject_cast<PlacarFim*>(w)) {
                        soltar(placar->acoesJogador(e));
                        return;
                    }
            };
        }
        auto* linha = new LinhaPlacarFim(e, largura, seloDaEntrada(e, venceu, refeita), propria, acao, refeita, lingua);
        l->addWidget(linha);
        linhas_.append(linha);
    }
    l->addStretch(1);
    // setWidget() deletes the previous container and switches on background filling for the new
    // one, so the flag has to be cleared again after this call.
    area_->setWidget(corpo_);
    // The scroll area fills what it is given; the rows paint their own backgrounds.
    corpo_->setAutoFillBackground(false);
}

void ColunaPlacar::resizeEvent(QResizeEvent*)
{
    // Small width changes keep the rows: from 400 to 406 nothing is rebuilt, while 409 builds new
    // ones. This spares the work when a few pixels come and go.
    if (std::abs(width() - larguraConstruida_) > 8)
        construirLinhas(width());
    // The height left for the rows once the header and the 4-pixel layout gap are taken off. Row
    // height and scrolling are both decided from this one value, so they cannot disagree.
    const double H = std::max(0, height() - cabecalho_->sizeHint().height() - 4);
    const int n = int(resultado_.entradas(time_).size());
    alturaLinha_ = alturaLinhaFim(H, n);
    rola_ = linhasRolam(H, n);
    // Applied on each resize, not just after a rebuild, because the height can change while the
    // rows stay.
    for (LinhaPlacarFim* linha : linhas_)
        linha->setFixedHeight(alturaLinha_);
    area_->setVerticalScrollBarPolicy(rola_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

PlacarFim::PlacarFim(DocumentoResultado resultado, Jogo& jogo, QString partidaId, int abaInicial, QWidget* pai)
    : QWidget(pai)
    , resultado_(std::move(resultado))
    , jogo_(jogo)
    , partidaId_(std::move(partidaId))
    , aba_(abaInicial)
{
    setObjectName(QStringLiteral("placar-fim"));
    const QString lingua = jogo_.lingua();
    const Textos tx(lingua);
    // Refers to the member, since the parameter of almost the same name has already been moved
    // from.
    const DocumentoResultado& r = resultado_;
    const bool refeita = r.refeita;
    const bool venceu = r.vitoria;
    const bool saiu = r.abandonou;
    // Clamped so that a team number outside 0 and 1 still gives a valid side for scores, colours
    // and columns.
    const int meu = std::clamp(r.meuTime(), 0, 1);
    const auto [p0, p1] = r.pontos();
    // The first match wins: remade, then abandoned, then victory or defeat. The colour below has
    // no case for abandoning, so such a title still takes the colour of the team's result.
    const QString titulo = tx.t(refeita ? QStringLiteral("fm_refeita") : saiu ? QStringLiteral("abandonou")
            : venceu                                                          ? QStringLiteral("vitoria")
                                                                              : QStringLiteral("derrota"));
    const QColor cor = refeita ? corOuro : venceu ? corTime0
                                                  : corTime1;
    const bool outros = !r.humanos().empty();
    QPointer<PlacarFim> eu(this);

    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(8);

    auto* cabeca = new QHBoxLayout;
    cabeca->setSpacing(10);
    auto* voltar = new IconeToque({ .icone = Gx::voltar, .rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = [eu] {
                                       if (eu)
                                           fecharRota(eu);
                                   },
        .cor = paleta().texto });
    voltar->setObjectName(QStringLiteral("placar-voltar"));
    cabeca->addWidget(voltar);
    auto* modo = new QVBoxLayout;
    modo->setSpacing(0);
    auto* rotModo = new RotuloTarvix(maiusculas(nomeModo(r, lingua)), tituloEstilo(16), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    rotModo->setObjectName(QStringLiteral("placar-modo"));
    modo->addWidget(rotModo);
    modo->addWidget(new RotuloTarvix(nomeArena(r, lingua) + QStringLiteral(" · ") + tx.duracao(r.duracaoS),
        corpoEstilo(12.5, { .cor = apagado }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    cabeca->addLayout(modo, 2);
    // Turns the scores to my side: with 12 to 9 and me on team 1, mine is 9 and theirs 12. The
    // colours follow the team, not the position.
    const qint64 meus = meu == 0 ? p0 : p1, deles = meu == 0 ? p1 : p0;
    auto* rotMeus = new RotuloTarvix(QString::number(meus), tituloEstilo(40, { .cor = corTimePlacar(meu) }));
    rotMeus->setObjectName(QStringLiteral("placar-pontos-meus"));
    auto* rotDeles = new RotuloTarvix(QString::number(deles), tituloEstilo(40, { .cor = corTimePlacar(1 - meu) }));
    rotDeles->setObjectName(QStringLiteral("placar-pontos-deles"));
    auto* faixa = new Faixa(maiusculas(titulo), cor);
    // The ribbon is passed twice: inside its surface, which gets placed, and by itself, so that
    // CentroPlacar can measure and scale it.
    cabeca->addWidget(new CentroPlacar(rotMeus, faixa, new SuperficieCenario(cor, 12, true, faixa), rotDeles), 2);
    // Captures by reference and is therefore good only within this constructor. The order of the
    // calls is the order of the icons on screen.
    const auto acaoIcone = [&](Gx g, const char* chave, QColor c, std::function<void()> f, const char* nome) {
        auto* i = new IconeToque({ .icone = g, .rotulo = tx.t(QString::fromLatin1(chave)), .aoTocar = std::move(f), .cor = c });
        i->setObjectName(QString::fromLatin1(nome));
        cabeca->addWidget(i);
    };
    acaoIcone(
        Gx::correio, "fm_compartilhar", paleta().texto, [eu] { if (eu) soltar(eu->compartilhar()); }, "placar-compartilhar");
    // An honour already given greys the icon but leaves it tappable; the honoured slot is then
    // passed on to the panel.
    if (outros && !refeita) {
        acaoIcone(
            Gx::honra, "honrar", r.honraDada ? apagado : corOuro, [eu] {
                if (!eu)
                    return;
                // This lambda is a coroutine and captures nothing on purpose: its parameters are
                // copied into the coroutine frame, while captures would vanish with the temporary
                // lambda at the first suspension.
                soltar([](QPointer<PlacarFim> eu, Json h, std::optional<int> ja) -> QCoro::Task<> {
                    if (eu) {
                        auto tarefa10 = abrirHonra(eu, eu->jogo_, eu->partidaId_, h, ja);
                        co_await std::move(tarefa10);
                    }
                }(eu, candidatosHonra(eu->resultado_.humanos()), eu->resultado_.slotHonrado));
            },
            "placar-honrar");
    }
    if (outros)
        acaoIcone(
            Gx::amigos, "fm_add_amigo", paleta().texto, [eu] { if (eu) soltar(eu->escolherAmigo()); }, "placar-amigo");
    if (r.replay)
        acaoIcone(
            Gx::replay, "replay_titulo", paleta().texto, [eu] { if (eu) soltar(Nav::replay(eu, eu->jogo_, eu->partidaId_)); }, "placar-replay");
    raiz_->addLayout(cabeca);

    if (refeita) {
        auto* nota = new RotuloTarvix(tx.t(saiu ? QStringLiteral("fm_refeita_saiu") : QStringLiteral("fm_refeita_x")),
            corpoEstilo(13, { .cor = saiu ? paleta().erro : apagado }), { Qt::AlignCenter, 2 });
        nota->setObjectName(QStringLiteral("placar-nota-refeita"));
        raiz_->addWidget(nota);
    }

    // An empty widget holds the stretching slot between header and footer; construirCorpo() finds
    // and replaces it there.
    corpo_ = new QWidget;
    raiz_->addWidget(corpo_, 1);

    auto* rodape = new QHBoxLayout;
    rodape->setSpacing(12);
    abas_ = new Abas({ .rotulos = { tx.t(QStringLiteral("fm_aba_placar")), tx.t(QStringLiteral("fm_aba_recompensas")) },
        .atual = aba_,
        .aoMudar = [eu](int i) { if (eu) eu->definirAba(i); } });
    abas_->setObjectName(QStringLiteral("placar-abas"));
    rodape->addWidget(abas_);
    // The mastery widget needs my own entry and a hero known to the tables, and a remade match
    // leaves it out.
    if (!refeita && r.eu && sim::heroiExiste(ss(r.eu->heroi))) {
        auto* m = new Maestria(r, lingua);
        rodape->addWidget(m);
    }
    rodape->addStretch(1);
    auto* volta = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = [eu] { if (eu) fecharRota(eu); }, .variante = VarianteBotao::ouro });
    volta->setObjectName(QStringLiteral("voltar_lobby"));
    rodape->addWidget(volta);
    raiz_->addLayout(rodape);
    // Comes last because it uses raiz_, corpo_ and abas_, which must all exist by then.
    construirCorpo();
}

// Clamps the index to the two tabs, moves the tab bar and rebuilds the body; header and footer
// stay as they are.
void PlacarFim::definirAba(int aba)
{
    aba_ = std::clamp(aba, 0, 1);
    abas_->definirAtual(aba_);
    construirCorpo();
}

void PlacarFim::construirCorpo()
{
    const int n = int(resultado_.recompensas.size());
    QMap<int, int> selos;
    // The reward count marks tab 1 only while the other tab is open: three rewards give the map
    // {1: 3}, and opening the rewards passes an empty map that removes the mark.
    seloRecompensas_ = aba_ == 0 ? n : 0;
    if (seloRecompensas_ > 0)
        selos.insert(1, seloRecompensas_);
    abas_->definirSelos(selos);

    auto* novo = new QWidget;
    novo->setObjectName(aba_ == 0 ? QStringLiteral("placar-aba-times") : QStringLiteral("placar-aba-recompensas"));
    auto* l = new QHBoxLayout(novo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    if (aba_ == 0) {
        // My team goes on the left whatever its number. Each column receives its own copy of the
        // result.
        const int meu = std::clamp(resultado_.meuTime(), 0, 1);
        l->addWidget(new ColunaPlacar(resultado_, meu, jogo_, partidaId_), 1);
        l->addWidget(new ColunaPlacar(resultado_, 1 - meu, jogo_, partidaId_), 1);
    } else {
        l->addWidget(new Recompensas(resultado_, jogo_), 1);
    }
    raiz_->replaceWidget(corpo_, novo);
    // Deleted at once and not deferred, so this method must not run from a handler of a widget
    // inside the old body. The tab bar lives in the footer and is not affected.
    delete corpo_;
    corpo_ = novo;
}

QCoro::Task<> PlacarFim::compartilhar()
{
    // The card's data is assembled before the wait, and no member is read after it, so no QPointer
    // is needed here.
    DadosPostal dados = DadosPostal::daPartida(jogo_, resultado_.mapa);
    auto tarefa11 = abrirPostal(this, jogo_, std::move(dados));
    co_await std::move(tarefa11);
}

// Takes the entry by value and copies the members it needs, so that they live in the coroutine
// frame while the panel is open, even if the row that was tapped has been rebuilt.
QCoro::Task<> PlacarFim::acoesJogador(EntradaResultado e)
{
    QPointer<PlacarFim> eu(this);
    Jogo& jogo = jogo_;
    const QString lingua = jogo.lingua();
    const QString id = e.id;
    const QString nome = e.nome;
    const std::optional<int> slot = e.slot;
    const bool refeita = resultado_.refeita;
    const QString meuId = jogo.perfil().id;
    // Playing together needs an account id that is not mine, a signed-in account that is not a
    // guest, and no social block.
    const bool jogarJuntos = !id.isEmpty() && id != meuId && !jogo.perfil().convidado && !jogo.proprio().socialBloqueado;
    const QString partida = partidaId_;
    OpcoesPainel opcoes;
    opcoes.largura = 420;
    auto tarefa12 = abrirPainel(
        this, [lingua, id, nome, refeita, jogarJuntos]() -> QWidget* {
            const Textos tx(lingua);
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("acoes-jogador"));
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(new CabecalhoPainel(nome));
            // valor has two uses: it closes the panel as its result, compared further down, and it
            // ends the row's object name, as in "acao-perfil". A new row therefore needs a
            // matching branch after the wait.
            const auto linha = [&](const char* chave, Gx g, const char* valor, std::optional<QColor> cor = std::nullopt) {
                QWidget* icone = new IconeTarvix(g, 22, cor);
                auto* row = new LinhaTarvix({ .titulo = tx.t(QString::fromLatin1(chave)), .icone = icone, .aoTocar = [w, v = QString::fromLatin1(valor)] { fecharRota(w, v); } });
                row->setObjectName(QStringLiteral("acao-") + QString::fromLatin1(valor));
                l->addWidget(row);
            };
            if (!id.isEmpty())
                linha("ver_perfil", Gx::perfil, "perfil");
            if (jogarJuntos)
                linha("resultado_jogar_juntos", Gx::grupo, "juntos");
            if (!id.isEmpty())
                linha("fm_add_amigo", Gx::amigos, "amigo");
            if (!refeita)
                linha("honrar", Gx::honra, "honrar");
            linha("denunciar", Gx::bandeira, "denunciar", paleta().erro);
            return w;
        },
        opcoes);
    const QVariant escolha = co_await std::move(tarefa12);
    if (!eu)
        co_return;
    // A panel closed without a choice gives an empty string here, which matches no branch, so the
    // coroutine simply ends.
    const QString acao = escolha.toString();
    if (acao == QLatin1String("perfil")) {
        auto tarefa13 = Nav::perfilDe(eu, jogo, id);
        co_await std::move(tarefa13);
    } else if (acao == QLatin1String("juntos")) {
        auto tarefa14 = jogarJuntosDoPlacar(eu, jogo, id, nome);
        co_await std::move(tarefa14);
    } else if (acao == QLatin1String("amigo")) {
        auto tarefa15 = adicionarAmigoDoPlacar(eu, jogo, id, nome);
        co_await std::move(tarefa15);
    } else if (acao == QLatin1String("honrar")) {
        auto tarefa16 = abrirHonra(eu, jogo, partida, candidatosHonra(eu->resultado_.humanos()), eu->resultado_.slotHonrado);
        co_await std::move(tarefa16);
    } else if (acao == QLatin1String("denunciar")) {
        // No account id goes along here; the player is named by display name, match and slot.
        auto tarefa17 = denunciarJogador(eu, jogo, nome, partida, std::nullopt, slot);
        co_await std::move(tarefa17);
    }
}

QCoro::Task<> PlacarFim::escolherAmigo()
{
    QPointer<PlacarFim> eu(this);
    Jogo& jogo = jogo_;
    const QString lingua = jogo.lingua();
    std::vector<EntradaResultado> candidatos = resultado_.humanos();
    // Entries without an account id cannot be added. They are removed before the panel is built,
    // so a row's index refers to the same filtered list in the panel and after the wait.
    std::erase_if(candidatos, [](const EntradaResultado& h) { return h.id.isEmpty(); });
    OpcoesPainel opcoes;
    opcoes.largura = 480;
    auto tarefa18 = abrirPainel(
        this, [lingua, candidatos]() -> QWidget* {
            const Textos tx(lingua);
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("escolher-amigo"));
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("fm_amigo_escolher"))));
            // With nobody left to add, the panel still opens and says so, without a list.
            if (candidatos.empty()) {
                auto* ninguem = new RotuloTarvix(tx.t(QStringLiteral("fm_amigo_ninguem")), corpoEstilo(13, { .cor = apagado }));
                ninguem->setObjectName(QStringLiteral("amigo-ninguem"));
                l->addWidget(ninguem);
                return w;
            }
            auto* lista = new QWidget;
            auto* ll = new QVBoxLayout(lista);
            ll->setContentsMargins(0, 0, 0, 0);
            // Each row captures its own copy of i, which becomes the panel's result.
            int i = 0;
            for (const EntradaResultado& c : candidatos) {
                auto* row = new LinhaTarvix({ .titulo = c.nome,
                    .icone = static_cast<QWidget*>(new IconeHeroi(c.heroi, std::nullopt, 32, lingua)),
                    .final = new IconeTarvix(Gx::mais, 20, paleta().ciano),
                    .aoTocar = [w, i] { fecharRota(w, i); } });
                row->setObjectName(QStringLiteral("amigo-candidato"));
                ll->addWidget(row);
                ++i;
            }
            ll->addStretch(1);
            l->addWidget(new AreaRolavel(lista), 1);
            return w;
        },
        opcoes);
    const QVariant escolha = co_await std::move(tarefa18);
    // The validity test matters: an invalid QVariant converts to 0, so closing the panel without a
    // choice would otherwise pick the first candidate.
    if (!eu || !escolha.isValid())
        co_return;
    const int i = escolha.toInt();
    if (i < 0 || i >= int(candidatos.size()))
        co_return;
    auto tarefa19 = adicionarAmigoDoPlacar(eu, jogo, candidatos[size_t(i)].id, candidatos[size_t(i)].nome);
    co_await std::move(tarefa19);
}

// Sends a friend request and reports the result over contexto. Only ApiErro is handled here; any
// other exception passes on to the awaiting caller.
QCoro::Task<> adicionarAmigoDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome)
{
    QPointer<QWidget> c(contexto);
    const QString lingua = jogo.lingua();
    try {
        auto tarefa20 = jogo.amigos().adicionarJogador(id);
        co_await std::move(tarefa20);
    } catch (const ApiErro&) {
        // The request may outlast the widget, so the message is shown just if the widget is still
        // there; the coroutine ends either way.
        if (c)
            mostrarErro(c, std::current_exception());
        co_return;
    }
    if (c)
        toast(c, Textos(lingua).t(QStringLiteral("fm_amigo_enviado"), { { QStringLiteral("x"), nome } }));
}

// First asks the server for the player's card. A friend is invited to the team right away, and
// anyone else gets a friend request instead.
QCoro::Task<> jogarJuntosDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome)
{
    QPointer<QWidget> c(contexto);
    bool amigo = false;
    try {
        // The service object is a local of the coroutine, so it stays alive in the frame while the
        // request is awaited.
        ServicoPerfil perfis(jogo.api());
        auto tarefa21 = perfis.cartao(id);
        amigo = (co_await std::move(tarefa21)).amigo;
    } catch (const ApiErro&) {
        if (c)
            mostrarErro(c, std::current_exception());
        co_return;
    }
    // Both follow-ups need a living widget to show themselves on, so nothing is sent if the board
    // closed during the lookup.
    if (!c)
        co_return;
    if (amigo) {
        auto tarefa22 = convidarParaTime(c, jogo, id, nome, true);
        co_await std::move(tarefa22);
    } else {
        auto tarefa23 = adicionarAmigoDoPlacar(c, jogo, id, nome);
        co_await std::move(tarefa23);
    }
}

#include "moc_placar_fim.cpp"
