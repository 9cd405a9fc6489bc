/*
 * Draws the end-of-match overlay and the two-team scoreboard, each hooked into the match screen by
 * a SlotPainel given one function to build the widget and one to refresh it. The end overlay fixes
 * its result and start time when constructed, then derives its entry animation from the client
 * clock: atualizar moves the button and asks for a repaint, and paintEvent stacks backdrop,
 * portrait, dark veil and title. Button and title share one column layout, computed in both dispor
 * and paintEvent. The scoreboard stores only two scroll offsets and rereads its rows from the
 * client state whenever it measures or paints.
 */
#include "src/telas/partida/jogo_tela_fim.h"

#include "src/partida/hud/remake_partida.h"
#include "src/partida/hud/retrato_vivo.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/servicos/arte.h"
#include "src/telas/partida/camadas/paineis_apoio.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/kit/botao.h"
#include "ui/kit/icones.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor kVermelho = paleta().erro;

QColor alfa(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

// Fast start, soft landing: t = 0.5 already gives 1 - 0.125 = 0.875. The clamp holds the result at
// 0 before the start and at 1 once the time is over.
double easeOutCubic(double t)
{
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

// Runs from 0 to 1 but overshoots on the way, peaking near 1.1 at t = 0.58 before settling back.
// Callers must cope with values above 1.
double easeOutBack(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const double c1 = 1.70158;
    const double c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
}

// A text as an outline, so the glow and the fit-to-box scale apply to the same shape.
QPainterPath caminhoTexto(const QString& texto, const EstiloTexto& e)
{
    QPainterPath c;
    c.addText(0, 0, e.fonte(), texto);
    return c;
}

} // namespace

// ---- Outcome ----

ResultadoFim resultadoFim(const EstadoCliente& estado, bool venci)
{
    ResultadoFim r;
    r.refeita = estado.fim && estado.fim->refeita();
    // A remade match is never a win, even when the own team is named the winner.
    r.vitoria = venci && !r.refeita;
    // Red is left for a plain defeat; a remade match has vitoria false and so needs its own test
    // here to come out gold.
    r.cor = r.vitoria || r.refeita ? paleta().ouro : kVermelho;
    return r;
}

// Multiplying by the height instead of dividing avoids a ratio with zero. The bound is inclusive:
// 1280 x 1024 still shows the portrait, since 1.25 * 1024 = 1280.
bool mostraRetratoFim(bool vitoria, QSizeF tela) { return vitoria && tela.height() > 0 && tela.width() >= 1.25 * tela.height(); }

// ---- Backdrop ----

void FinalPartidaPintor::pintar(QPainter& p, const QSizeF& tamanho) const
{
    const double w = tamanho.width();
    const double h = tamanho.height();
    if (w <= 0 || h <= 0)
        return;
    // A NaN or infinite clock would spread through every sine below into the coordinates, so it
    // falls back to the still picture.
    const double t = std::isfinite(tempo) ? tempo : 0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double menor = std::min(w, h);
    QRadialGradient g(QPointF(w / 2, h / 2), 0.9 * menor);
    g.setColorAt(0, alfa(cor, vitoria ? 0.28 : 0.14));
    g.setColorAt(1, alfa(paleta().fundo, 0.95));
    p.fillRect(QRectF(0, 0, w, h), g);
    const QPointF o(w / 2, 0.45 * h);
    // Base radius for rings and sparks, tied to the shorter side. On 1920 x 1080 it is 0.36 * 1080
    // = 388.8, which puts the rings near 311, 365 and 420.
    const double R = 0.36 * menor;
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(alfa(cor, 0.2 - 0.04 * i), 1.5));
        // Each ring swells by up to 5 pixels either way; adding i to the phase keeps the three
        // from pulsing together.
        const double r = (0.8 + 0.14 * i) * R + 5 * std::sin(0.8 * t + i);
        p.drawEllipse(o, r, r);
    }
    const int n = vitoria ? 24 : 12;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        // Sparks are spread evenly round the circle, and the whole wheel turns by 0.045 radians
        // per unit of time, a full turn in about 140.
        const double ang = 2 * std::numbers::pi * i / n + 0.045 * t;
        // i % 5 spreads the sparks over five orbits from 0.85 R to 1.25 R, and the sine lets each
        // drift 12 pixels in and out.
        const double d = (0.85 + 0.1 * (i % 5)) * R + 12 * std::sin(0.7 * t + i);
        const QPointF c = o + QPointF(std::cos(ang), std::sin(ang)) * d;
        const double s = 3 + (i % 3);
        p.setBrush(alfa(cor, 0.4 + 0.2 * std::sin(t + i)));
        const QPointF pts[4] = { c + QPointF(0, -2 * s), c + QPointF(s, 0), c + QPointF(0, 2 * s), c + QPointF(-s, 0) };
        p.drawPolygon(pts, 4);
    }
    p.restore();
}

// ---- End overlay ----

TelaFim::TelaFim(JogoTela& tela, QWidget* pai)
    : QWidget(pai)
    , tela_(tela)
    , resultado_(resultadoFim(tela.estado(), tela.venci()))
    , inicio_(tela.estado().relogio)
{
    setObjectName(QStringLiteral("tela-fim"));
    setAttribute(Qt::WA_TranslucentBackground);
    const bool vitoria = resultado_.vitoria;
    // The button's callback captures the screen and the outcome by value, not the overlay, so it
    // needs nothing from this widget when it runs.
    JogoTela* t = &tela_;
    continuar_ = new BotaoTarvix({ .rotulo = tela.tp().continuar(),
                                     .aoTocar = [t, vitoria] { t->sair(vitoria); },
                                     .variante = vitoria ? VarianteBotao::ouro : VarianteBotao::perigo },
        this);
    continuar_->setObjectName(QStringLiteral("fim-continuar"));
    // Must come after continuar_ is created, because the layout asks the button for its size hint.
    dispor();
}

bool TelaFim::animar() const { return !tela_.reduzirAnimacoes(); }

FinalPartidaPintor TelaFim::pintor() const
{
    FinalPartidaPintor f;
    // Quality 0 stops only the backdrop. The entry of the panel and the column depends on animar
    // alone and still plays.
    f.tempo = animar() && tela_.qualidade() > 0 ? tela_.estado().relogio : 0;
    f.cor = resultado_.cor;
    f.vitoria = resultado_.vitoria;
    return f;
}

// Takes 0.72 of client time from construction. With animations reduced it is 1 at once, so the
// panel appears already in place.
double TelaFim::entradaPainel() const { return animar() ? easeOutCubic((tela_.estado().relogio - inicio_) / 0.72) : 1; }

// Grows from 0.6 to 1 in 0.6 of client time, passing through about 1.04 because of the overshoot.
// Both the title and the button's position use it, which keeps them moving as one.
double TelaFim::escalaColuna() const { return animar() ? 0.6 + 0.4 * easeOutBack((tela_.estado().relogio - inicio_) / 0.6) : 1; }

bool TelaFim::comRetrato() const { return mostraRetratoFim(resultado_.vitoria, QSizeF(size())); }

RetratoVivo TelaFim::retratoVivo() const
{
    // The own unit may be absent, in which case the face falls back to skin 0.
    const UnidadeR* meu = tela_.estado().ultimoMeu();
    return RetratoVivo { tela_.heroi(), 4, meu ? meu->skin() : 0 };
}

bool TelaFim::comRetratoVivo() const { return comRetrato() && retratoVivo().temFolha(); }

QString TelaFim::titulo() const
{
    // Tested first: a remade match has vitoria false and would otherwise be titled a defeat.
    if (resultado_.refeita)
        return textoFimRefeita(this);
    return resultado_.vitoria ? tela_.tp().vitoria() : tela_.tp().derrota();
}

void TelaFim::atualizar()
{
    // The button is a child widget that repainting alone would not move, so each refresh places it
    // again for the current column scale.
    dispor();
    update();
}

void TelaFim::resizeEvent(QResizeEvent*) { dispor(); }

// Accepting the press stops it from passing on to the parent widget, so clicks beside the button
// do not reach the match.
void TelaFim::mousePressEvent(QMouseEvent* e) { e->accept(); }

// Places the button under the title box, the two centred as one column. Only the button's centre
// follows the entry scale; its size stays at the hint. With h = 900 and a 48-pixel button the
// column is 120 + 18 + 48 = 186 high and starts at 357, so the button's centre is at 519; at scale
// 0.6 it sits at 450 + 69 * 0.6 = 491.4.
void TelaFim::dispor()
{
    const double w = width();
    const double h = height();
    const double caixaH = std::min(0.3 * h, 120.0);
    const QSize b = continuar_->sizeHint();
    const double alturaColuna = caixaH + 18 + b.height();
    const double k = escalaColuna();
    const QPointF centro(w / 2, h / 2);
    const double topo = centro.y() - alturaColuna / 2;
    const QPointF botao(centro.x(), topo + caixaH + 18 + b.height() / 2.0);
    const QPointF escalado = centro + (botao - centro) * k;
    continuar_->setGeometry(int(std::round(escalado.x() - b.width() / 2.0)), int(std::round(escalado.y() - b.height() / 2.0)), b.width(), b.height());
}

void TelaFim::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    pintor().pintar(p, size());

    if (comRetrato()) {
        const double v = entradaPainel();
        // Slides in from 36 pixels left of the edge while fading in. At v = 0.875 it is 4.5 pixels
        // short of its place with opacity 0.735.
        const QRectF painel(-(1 - v) * 36, 0, 0.31 * w, h);
        // Ids from the roster only become asset keys through the checked builders.
        const JogadorSala* meu = tela_.estado().jogadorDoSlot(tela_.estado().slot);
        const QImage img = imagemPainel(Arte::retrato(tela_.heroi(), meu ? meu->skin : QString()), this);
        p.save();
        p.setOpacity(0.84 * v);
        pintarCapa(p, painel, img, QPointF(0, -1));
        const RetratoVivo vivo = retratoVivo();
        if (vivo.temFolha()) {
            // The corner face only shows once the sheet is cached: the overlay never waits for it.
            const QRectF anel(painel.left() + 20, painel.bottom() - 24 - 56, 56, 56);
            p.setPen(Qt::NoPen);
            p.setBrush(paleta().ouro);
            p.drawEllipse(anel);
            const QRectF face = anel.adjusted(2, 2, -2, -2);
            QPainterPath circulo;
            circulo.addEllipse(face);
            // Rounds off the face. The clip and the panel's opacity, which also covers the ring
            // and the face, end with the restore below.
            p.setClipPath(circulo, Qt::IntersectClip);
            vivo.pintar(p, face);
        }
        p.restore();
    }

    // Drawn after the backdrop and portrait so that it darkens both, and before the title so that
    // the title keeps its full colour. A victory gets the lighter veil.
    p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * (resultado_.vitoria ? 0.26 : 0.5)))));

    // The title, fitted into its box and scaled with the column's entry about the screen centre.
    const double caixaW = std::max(0.0, std::min(w - 48, 600.0));
    // This box height, the gap of 18 and the column height repeat the values in dispor. Change
    // them in both places, or title and button drift apart.
    const double caixaH = std::min(0.3 * h, 120.0);
    const QSize b = continuar_->sizeHint();
    const double alturaColuna = caixaH + 18 + b.height();
    const double topo = h / 2 - alturaColuna / 2;
    EstiloTexto e = tituloEstilo(72, { .cor = resultado_.cor, .espaco = 8 });
    QPainterPath texto = caminhoTexto(titulo(), e);
    const QRectF caixaTexto = texto.boundingRect();
    // An empty outline or a window at most 48 pixels wide leaves nothing to fit, and the division
    // below would have a zero width or height.
    if (caixaTexto.isEmpty() || caixaW <= 0)
        return;
    // Shrinks, never enlarges: an 800 x 90 title in a 600 x 120 box gets min(1, 0.75, 1.33) =
    // 0.75.
    const double ajuste = std::min({ 1.0, caixaW / caixaTexto.width(), caixaH / caixaTexto.height() });
    const double k = escalaColuna();
    p.save();
    // Transforms act on the outline from last to first: its centre goes to the origin, it is
    // shrunk to fit, shifted to the box's centre relative to the screen's centre, scaled by the
    // entry, then moved to the screen's centre. Reordering them would make the title grow about
    // another point than the button.
    p.translate(w / 2, h / 2);
    p.scale(k, k);
    p.translate(0, topo + caixaH / 2 - h / 2);
    p.scale(ajuste, ajuste);
    p.translate(-caixaTexto.center());
    // A soft glow: wide strokes of the accent, fainter outwards.
    for (int i = 6; i >= 1; --i) {
        // Widths run from 24 down to 4, so close to the letters all six strokes overlap and add
        // up, while only the widest reaches the outer rim.
        p.strokePath(texto, QPen(alfa(resultado_.cor, 0.05), i * 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.fillPath(texto, resultado_.cor);
    p.restore();
}

// ---- Scoreboard ----

std::vector<LinhaPlacar> linhasPlacar(const std::optional<protocolo::Placar>& placar, int time)
{
    std::vector<LinhaPlacar> r;
    // Before a scoreboard has arrived the columns are simply empty.
    if (!placar)
        return r;
    for (const protocolo::JogadorPlacar& j : placar->jogadores) {
        if (j.time != time)
            continue;
        LinhaPlacar l;
        l.slot = j.slot.value_or(-1);
        l.time = time;
        l.nome = j.nome;
        l.icone = ArtePartida::iconeHeroi(j.heroi);
        l.bot = j.bot;
        l.vivo = j.vivo;
        l.nv = j.nv;
        l.kda = QStringLiteral("%1/%2/%3").arg(j.k).arg(j.d).arg(j.a);
        // An empty item id keeps its place as an empty path, so the items after it stay in their
        // own tiles.
        for (const QString& i : j.itens)
            l.itens.push_back(i.isEmpty() ? QString() : Arte::item(i));
        r.push_back(std::move(l));
    }
    return r;
}

PlacarCompleto::PlacarCompleto(JogoTela& tela, QWidget* pai)
    : QWidget(pai)
    , tela_(tela)
{
    setObjectName(QStringLiteral("placar-completo"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlacarCompleto::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    // The panel flag takes effect only at a rebuild, so one is run at once instead of leaving the
    // board up until the next tick.
    tela_.definirPainel(PainelPartida::placar, false);
    tela_.reconstruir();
}

int PlacarCompleto::timeDaColuna(int coluna) const
{
    // Any own team other than 1 counts as 0, so the two columns always cover both teams.
    const int meu = tela_.estado().time == 1 ? 1 : 0;
    return coluna == 0 ? meu : 1 - meu;
}

QRectF PlacarCompleto::areaColuna(int coluna) const
{
    const QRectF area = QRectF(rect()).adjusted(24, 24, -24, -24);
    const double meia = area.width() / 2;
    // Each half gives up 8 pixels on both sides: a widget 1048 wide has columns of 484 at x = 32
    // and x = 532, with 16 between them.
    return QRectF(area.left() + (coluna == 0 ? 0 : meia), area.top(), meia, area.height()).adjusted(8, 0, -8, 0);
}

QRectF PlacarCompleto::areaLista(int coluna) const
{
    const QRectF r = areaColuna(coluna);
    // Uses the same title size as pintarColuna, so the rows begin just below the heading.
    const double topo = alturaLinhas(tituloEstilo(18)) + 6;
    return QRectF(r.left(), r.top() + topo, r.width(), std::max(0.0, r.height() - topo));
}

namespace {
// A 34-pixel icon with 4 pixels of padding above and below.
constexpr double kLinhaPlacar = 34 + 8;
constexpr double kPassoPlacar = kLinhaPlacar + 4;
} // namespace

double PlacarCompleto::rolagemMaxima(int coluna) const
{
    const auto n = linhasPlacar(tela_.estado().placar, timeDaColuna(coluna)).size();
    // No gap follows the last row, hence the -4. Ten rows take 10 * 46 - 4 = 456, so a list 400
    // high can scroll by 56.
    const double conteudo = n == 0 ? 0 : double(n) * kPassoPlacar - 4;
    return std::max(0.0, conteudo - areaLista(coluna).height());
}

double PlacarCompleto::rolagem(int coluna) const
{
    if (coluna < 0 || coluna > 1)
        return 0;
    // Clamped on every read, because the stored offset may be too large after rows leave or the
    // window grows.
    return std::clamp(rolagem_[coluna], 0.0, rolagemMaxima(coluna));
}

void PlacarCompleto::rolar(int coluna, double dy)
{
    // A NaN would pass through the clamp and stay in the stored offset, so it is refused here.
    if (coluna < 0 || coluna > 1 || !std::isfinite(dy))
        return;
    // Starts from the clamped offset, not the stored one; otherwise an outdated large value would
    // swallow the first steps back up.
    rolagem_[coluna] = std::clamp(rolagem(coluna) + dy, 0.0, rolagemMaxima(coluna));
    update();
}

void PlacarCompleto::wheelEvent(QWheelEvent* e)
{
    e->accept();
    const QPointF p = e->position();
    // The middle of the widget is also where areaColuna splits the columns, so the wheel moves the
    // one under the pointer. Qt reports a wheel turned away from the user as positive, which the
    // minus sign turns into scrolling up.
    const int coluna = p.x() < width() / 2.0 ? 0 : 1;
    // One notch moves one row.
    rolar(coluna, -e->angleDelta().y() / 120.0 * kPassoPlacar);
}

void PlacarCompleto::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * 0.75))));
    pintarColuna(p, 0);
    pintarColuna(p, 1);
}

void PlacarCompleto::pintarColuna(QPainter& p, int coluna)
{
    const int time = timeDaColuna(coluna);
    const QRectF r = areaColuna(coluna);
    const bool ja = tela_.tp().lingua == QLatin1String("ja");
    const QString titulo = time == 0 ? (ja ? QStringLiteral("オーロラ") : QStringLiteral("AURORA")) : (ja ? QStringLiteral("アンブラ") : QStringLiteral("UMBRA"));
    const EstiloTexto et = tituloEstilo(18, { .cor = time == 0 ? paleta().ciano : paleta().rosa });
    const double alturaTitulo = alturaLinhas(et);
    pintarTexto(p, QRectF(r.left(), r.top(), r.width(), alturaTitulo), titulo, et, { .maxLinhas = 1 });
    const QRectF lista = areaLista(coluna);
    const double deslocamento = rolagem(coluna);
    double y = lista.top() - deslocamento;
    p.save();
    p.setClipRect(lista);
    for (const LinhaPlacar& l : linhasPlacar(tela_.estado().placar, time)) {
        // Rows wholly outside the list are skipped before any image or text work, but y must still
        // advance to keep the later rows in place.
        if (y + kLinhaPlacar < lista.top() || y > lista.bottom()) {
            y += kPassoPlacar;
            continue;
        }
        const bool proprio = l.slot == tela_.estado().slot;
        const QRectF linha(r.left(), y, r.width(), kLinhaPlacar);
        p.fillRect(linha, proprio ? alfa(paleta().ouro, 0.12) : comAlfa255(paleta().preto, 66));
        double x = linha.left() + 4;
        const double cy = linha.top() + 4;
        const QRectF icone(x, cy, 34, 34);
        p.save();
        // A dead player's icon is dimmed; the save and restore around it keep the rest of the row
        // at full strength.
        p.setOpacity(l.vivo ? 1 : 0.4);
        const QImage img = imagemPainel(l.icone, this);
        if (img.isNull()) {
            p.fillRect(icone, paleta().painel);
            pintarIcone(p, icone.adjusted(7, 7, -7, -7), Gx::perfil, paleta().ciano);
        } else {
            pintarCapa(p, icone, img);
        }
        p.restore();
        x += 34 + 6;
        const double itensW = 6 * (24 + 2);
        const double kdaW = 64;
        const EstiloTexto en = tituloEstilo(13, { .cor = paleta().apagado });
        const QString nivel = tela_.tp().nivel() + QString::number(l.nv);
        const double nivelW = larguraTexto(nivel, en) + 2;
        // The name takes what the fixed parts leave. In a 484-pixel row with a level text of 40
        // that is 484 - 4 - 156 - 64 - 8 - 40 - 44 = 168, where 44 is the left padding, icon and
        // gap.
        const double nomeW = std::max(0.0, linha.right() - 4 - itensW - kdaW - 8 - nivelW - x);
        const QString nome = l.bot ? l.nome + QStringLiteral(" · ") + tela_.tp().ia() : l.nome;
        pintarTexto(p, QRectF(x, cy, nomeW, 34), nome, corpoEstilo(13, { .cor = proprio ? paleta().ouro : paleta().texto }), { .maxLinhas = 1 });
        x += nomeW;
        pintarTexto(p, QRectF(x, cy, nivelW, 34), nivel, en, { .maxLinhas = 1 });
        x += nivelW + 8;
        pintarTexto(p, QRectF(x, cy, kdaW, 34), l.kda, tituloEstilo(14), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        x += kdaW;
        for (int i = 0; i < 6; ++i) {
            x += 2;
            const QRectF q(x, cy + 5, 24, 24);
            p.fillRect(q, comAlfa255(paleta().preto, 115));
            // Tiles past the end of the list stay dark squares, whereas a listed item without an
            // image gets the fallback icon.
            if (i < int(l.itens.size())) {
                const QImage it = imagemPainel(l.itens[size_t(i)], this);
                if (it.isNull()) {
                    p.fillRect(q, paleta().painel);
                    pintarIcone(p, q.adjusted(4, 4, -4, -4), Gx::loja, paleta().ciano);
                } else {
                    pintarCapa(p, q, it);
                }
            }
            x += 24;
        }
        y += kPassoPlacar;
    }
    p.restore();
    const double maxima = rolagemMaxima(coluna);
    // Also keeps the thumb's position below from dividing by zero.
    if (maxima > 0) {
        // A slim thumb at the column's right edge: there is more below or above.
        const double h = lista.height() * lista.height() / (lista.height() + maxima);
        // The thumb's share of the track equals the visible share of the rows: a 400-high list
        // with 56 to scroll gets 400 * 400 / 456, about 351. Its top travels the remaining 49 and
        // meets the bottom at full offset.
        const QRectF barra(lista.right() - 3, lista.top() + (lista.height() - h) * deslocamento / maxima, 3, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawRoundedRect(barra, 1.5, 1.5);
    }
}

// ---- Slots ----

void instalarFim(JogoTela& tela)
{
    // The screen is captured by reference and so must outlive the slot. The cast in the refresh
    // function relies on the builder beside it making a TelaFim; change the two together.
    new SlotPainel(
        tela, QStringLiteral("camada-fim"), [&tela] { return new TelaFim(tela); },
        [](QWidget* w) { static_cast<TelaFim*>(w)->atualizar(); });
}

void instalarPlacar(JogoTela& tela)
{
    // Same pairing as above: the builder's type and the cast must match. The scroll offsets live
    // in the widget, so a newly built board starts at the top.
    new SlotPainel(
        tela, QStringLiteral("camada-placar"), [&tela] { return new PlacarCompleto(tela); },
        [](QWidget* w) { static_cast<PlacarCompleto*>(w)->atualizar(); });
}

#include "moc_jogo_tela_fim.cpp"
