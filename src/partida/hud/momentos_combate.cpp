/*
 * Draws the combat moments over the match: the stack of kill banners, the gold flash at the
 * screen's edge, the death vignette, and the death ribbon with its countdown and hint. The
 * painting functions keep no state; they work out position, colour and animation from the client
 * state at each call, comparing its clock with the time stamped on each event. Names and portraits
 * are resolved in one place for banners and ribbon alike. The widgets at the end are thin layers
 * that start hidden, let the mouse through and hand their size to those functions.
 */
#include "src/partida/hud/momentos_combate.h"

#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "sim/src/tipo_unidade.h"
#include "src/partida/hud/peca_hud.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/textos_partida.h"
#include "ui/kit/icones.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/pintores.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace tipo_unidade = sim::tipo_unidade;

namespace {
// Age in seconds at which an animated banner has faded out completely.
constexpr double kVidaFaixa = 3.2;
const QColor kOuro = paleta().ouro;
const QColor kApagado = paleta().apagado;
const QColor kEscuro = paleta().campo;

// Keeps the kill count within 1 to 5, the range that the scale, colour and pip formulas are made
// for.
int multiDe(const ItemFeed& i) { return std::clamp(i.multiAbate, 1, 5); }

void pintarNome(QPainter& p, const QRectF& r, const QString& nome, const EstiloTexto& estilo, bool direita)
{
    const Qt::Alignment a = (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    pintarTexto(p, r, nome, estilo, opcoesNomeAbate(nome, a));
}
} // namespace

// Counts what a reader sees as characters, where QString::size() counts UTF-16 units: an "e"
// followed by a combining accent is 1 here and 2 there. The finder returns -1 past the end, so an
// empty text gives 0.
int grafemas(const QString& texto)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    int n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

OpcoesTexto opcoesNomeAbate(const QString& nome, Qt::Alignment alinhamento)
{
    OpcoesTexto o;
    o.alinhamento = alinhamento;
    o.maxLinhas = 1;
    o.reticencias = true;
    // Names of up to 16 visible characters may shrink to fit; longer ones would become too small
    // to read and rely on the ellipsis.
    o.encolher = grafemas(nome) <= 16;
    return o;
}

// A negative slot means that no player did it: the tower or core is named by its type, other types
// count as troops, and an absent type gives the general combat word. For a player the trimmed name
// wins, and a blank or unknown one falls back to the hero's name in the current language.
QString nomeCombatente(const EstadoCliente& e, int slot, const TP& tp, std::optional<int> tipo)
{
    if (slot < 0) {
        if (!tipo)
            return tp.combate();
        if (*tipo == tipo_unidade::torre || *tipo == tipo_unidade::nucleo)
            return tp.nomeUnidade(*tipo);
        return tp.tropas();
    }
    if (const JogadorSala* j = e.jogadorDoSlot(slot)) {
        const QString t = j->nome.trimmed();
        if (!t.isEmpty())
            return t;
    }
    const QString h = heroiDoSlot(e, slot).value_or(QStringLiteral("aegis"));
    return qs(sim::heroiPorId(ss(h)).nome.em(ss(tp.lingua)));
}

// ---- Banner stack ----

bool FaixasAbate::animado(const EstadoCliente& e) { return e.controles.tremor && !e.semAnimacoes; }

// A position set in the state wins. Otherwise the stack starts at 106 while the own hero is dead
// and at 16% of the height while alive, which is 160 on a screen 1000 high.
double FaixasAbate::topo(const EstadoCliente& e, double alturaTela)
{
    if (e.avisos().posicoesTopo.faixas)
        return *e.avisos().posicoesTopo.faixas;
    return e.mortoMs() >= 1 ? 106 : 0.16 * alturaTela;
}

// Each further kill adds a tenth: a single kill gives 1, a triple 1.2 and a quintuple 1.4.
double FaixasAbate::escala(const ItemFeed& i) { return 1 + 0.1 * (multiDe(i) - 1); }

// Each banner takes 68 times its scale plus a gap of 8: a single kill needs 76, and with a
// quintuple below it the stack is 76 + 103.2 = 179.2.
double FaixasAbate::alturaPilha(const EstadoCliente& e)
{
    double h = 0;
    for (const ItemFeed& i : e.avisos().faixas)
        h += escala(i) * 68 + 8;
    return h;
}

std::optional<QRectF> FaixasAbate::areaOcupada(const EstadoCliente& e, QSizeF tela)
{
    if (e.avisos().faixas.empty())
        return std::nullopt;
    const double y0 = topo(e, tela.height()) - 5;
    // The factor 1.08 matches the peak of escalaImpacto, so a banner that swells stays inside the
    // area. One plain banner with its top at 160 gives 155 to 250.08.
    const double y1 = topo(e, tela.height()) + alturaPilha(e) * 1.08 + 8;
    return QRectF(0, y0, tela.width(), y1 - y0);
}

// Goes from 0 to 1 through the ease, over 0.24 s for a first blood and 0.18 s otherwise. A time
// that is not finite counts as a finished entrance, so the banner is shown in place.
double FaixasAbate::progressoEntrada(const ItemFeed& i, double agora)
{
    const double d = i.ehPrimeiroSangue ? 0.24 : 0.18;
    const double t = (agora - i.em) / d;
    return easeOut(std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0);
}

// A new banner grows from 0.85 to full size as it enters. One that replaces another is already in
// view, so it swells instead: 1 at the start, 1.08 after 0.08 s and back to 1 at 0.16 s.
double FaixasAbate::escalaImpacto(const ItemFeed& i, bool animado, double agora)
{
    if (!animado)
        return 1;
    if (!i.substitui)
        return 0.85 + 0.15 * progressoEntrada(i, agora);
    const double t = agora - i.em;
    return t >= 0 && t < 0.16 ? 1 + 0.08 * std::sin(M_PI * t / 0.16) : 1;
}

// The viewer's own kills are plain gold. Others start from the side's colour and move 0.22 towards
// gold for each further kill, so a triple has a share of 0.44 and a quintuple 0.88.
QColor FaixasAbate::cor(const EstadoCliente& e, const ItemFeed& i)
{
    if (i.assassino >= 0 && i.assassino == e.slot)
        return kOuro;
    const QColor lado = i.timeAssassino == e.time ? paleta().ciano : paleta().erro;
    return misturar(lado, kOuro, (multiDe(i) - 1) * 0.22);
}

// An empty result is valid and means a banner without a title row; only the viewer's own kill gets
// the general kill word in its place.
QString FaixasAbate::titulo(const EstadoCliente& e, const ItemFeed& i, const TP& tp)
{
    const QString t = i.titulo(tp);
    if (t.isEmpty() && i.assassino >= 0 && i.assassino == e.slot)
        return tp.abate().toUpper();
    return t;
}

void FaixasAbate::pintar(QPainter& p, const EstadoCliente& e, const TP& tp, double largura, double alturaTela)
{
    if (e.avisos().faixas.empty())
        return;
    const bool anim = animado(e);
    const double agora = e.relogio;
    const ItemFeed& novo = e.avisos().faixas.back();
    const double entrada = progressoEntrada(novo, agora);
    // Distance between banners, taken from the newest one's height and opened by its entrance.
    // With three banners and a plain newest one, the offsets from oldest to newest are 76, 38, 0
    // at half progress and 152, 76, 0 at the end.
    const double passo = (anim ? entrada : 1) * (escala(novo) * 68 + 8);
    const double y0 = topo(e, alturaTela);
    const int n = int(e.avisos().faixas.size());
    for (int k = 0; k < n; ++k) { // oldest first: the newest lies on top
        const ItemFeed& i = e.avisos().faixas[std::size_t(k)];
        const double s = escala(i);
        const int m = multiDe(i);
        const double idade = agora - i.em;
        const bool meu = i.assassino >= 0 && i.assassino == e.slot;
        const QColor c = cor(e, i);
        const QString tit = titulo(e, i, tp);
        const double dy = (n - 1 - k) * passo;
        // Enters from 36 px to the right and settles at the centre.
        const double dx = anim ? (1 - progressoEntrada(i, agora)) * 36 : 0;
        // Width from the content, inside its limits.
        const EstiloTexto estiloTitulo = tituloEstilo(14 * s, { .cor = i.ehPrimeiroSangue ? paleta().erro : c, .espaco = 0.8 * s, .peso = 800 });
        const EstiloTexto estiloAssassino = corpoEstilo(12 * s, { .peso = 800 });
        const EstiloTexto estiloVitima = corpoEstilo(12 * s, { .cor = kApagado });
        const QString nomeA = nomeCombatente(e, i.assassino, tp, i.tipoAssassino);
        const QString nomeV = nomeCombatente(e, i.vitima, tp, std::nullopt);
        const double larguraNomeMax = 150 * s;
        const double la = std::min(larguraTexto(nomeA, estiloAssassino), larguraNomeMax);
        const double lv = std::min(larguraTexto(nomeV, estiloVitima), larguraNomeMax);
        // Sum of the row that is drawn below, in the same order: portrait, name, sword, name,
        // portrait and the gaps between them. At scale 1 the fixed parts make 116, so names of 80
        // and 60 give 256. A change to a gap here has to be made in the steps of `x` too, or the
        // row goes off centre.
        const double linha = 34 * s + 7 * s + la + 6 * s + 22 * s + 6 * s + lv + 7 * s + 34 * s;
        const double conteudo = std::max(linha, tit.isEmpty() ? 0.0 : larguraTexto(tit, estiloTitulo)) + 28 * s;
        const double maximo = std::max(0.0, largura - 24);
        // The lower limit is itself capped by `maximo`, because std::clamp needs its limits in
        // order: a view 200 wide allows 176, less than the usual minimum of 250.
        const double w = std::clamp(conteudo, std::min(250 * s, maximo), maximo);
        const double h = 68 * s;
        const QRectF r(largura / 2 - w / 2 + dx, y0 + dy, w, h);

        p.save();
        // Full until 2.85 s, half at 3.025 s and gone at 3.2 s. Without animation there is no
        // fade, and the banner stays solid for as long as it is in the list.
        p.setOpacity(anim ? std::clamp((kVidaFaixa - idade) / 0.35, 0.0, 1.0) : 1.0);
        const double imp = escalaImpacto(i, anim, agora);
        // Scales about the banner's centre and then moves the origin to its top left corner, so
        // what follows is drawn in coordinates from 0 to w and 0 to h.
        p.translate(r.center());
        p.scale(imp, imp);
        p.translate(-r.width() / 2, -r.height() / 2);
        // An age of -1 switches off the ray pulse and the passing shine.
        pintarFaixaAbate(p, r.size(), c, m, anim ? idade : -1, meu);
        // Content: the title over the killer -> victim row.
        const double altTitulo = tit.isEmpty() ? 0 : alturaLinhas(estiloTitulo);
        const double altLinha = 34 * s;
        const double altura = altTitulo + altLinha;
        // Centres the content between 5 above and 12 below, the lower strip being left for the
        // pips. At scale 1 a row without a title has 51 to sit in and starts at 5 + (51 - 34) / 2
        // = 13.5; content that is too tall starts at 5.
        const double topoConteudo = 5 * s + std::max(0.0, (h - 17 * s - altura) / 2);
        if (!tit.isEmpty()) {
            OpcoesTexto o;
            o.alinhamento = Qt::AlignCenter;
            o.maxLinhas = 1;
            pintarTexto(p, QRectF(14 * s, topoConteudo, w - 28 * s, altTitulo), tit, estiloTitulo, o);
        }
        double x = w / 2 - linha / 2;
        const double y = topoConteudo + altTitulo;
        pintarRetratoCombatente(p, QRectF(x, y, 34 * s, 34 * s), e, i.assassino, false, i.tipoAssassino);
        x += 34 * s + 7 * s;
        pintarNome(p, QRectF(x, y, la, altLinha), nomeA, estiloAssassino, false);
        x += la + 6 * s;
        pintarIcone(p, QRectF(x, y + (altLinha - 22 * s) / 2, 22 * s, 22 * s), Gx::espada, c);
        x += 22 * s + 6 * s;
        pintarNome(p, QRectF(x, y, lv, altLinha), nomeV, estiloVitima, true);
        x += lv + 7 * s;
        // The victim's portrait is the dimmed one, and the missing type makes a victim without a
        // slot show the troop icon.
        pintarRetratoCombatente(p, QRectF(x, y, 34 * s, 34 * s), e, i.vitima, true, std::nullopt);
        p.restore();
    }
}

// Draws the banner's backing without text, from back to front: panel, tinted bands, rays, shine,
// outline, pips and corner marks. The count is clamped again because this function can be called
// with a raw one.
void pintarFaixaAbate(QPainter& p, const QSizeF& t, QColor c, int multi, double idade, bool meu)
{
    multi = std::clamp(multi, 1, 5);
    const double w = t.width(), h = t.height();
    const double s = 1 + 0.1 * (multi - 1);
    const QPainterPath forma = caminhoOctogono(QRectF(0, 0, w, h), 14 * s);
    p.save();
    p.setPen(Qt::NoPen);
    p.fillPath(forma, comAlfa255(paleta().campo, 242));
    p.save();
    // Keeps the bands, rays and shine inside the octagon. The inner restore lifts the clip before
    // the outline, which would otherwise lose the outer half of its stroke.
    p.setClipPath(forma);
    p.fillRect(QRectF(0, 0, w, h * 0.44), comOpacidade(c, 0.13));
    p.fillRect(QRectF(0, h - 3, w, 3), comOpacidade(c, 0.6));
    if (multi >= 3) {
        const double pulso = idade >= 0 && idade < 0.8 ? 1 + 0.15 * std::sin(M_PI * idade / 0.8) : 1;
        const QPointF m(w / 2, 15 * s);
        p.setPen(QPen(comOpacidade(kOuro, 0.48), 2.6 * s, Qt::SolidLine, Qt::SquareCap));
        for (int i = 0; i < 10; ++i) {
            const double a = i * M_PI / 5 + 0.16;
            // Ten rays, 36 degrees apart, end on a flat ellipse behind the title and start at 38%
            // of their length. For a triple at its scale of 1.2 the half axes are 110 * 1.2 = 132
            // and 12 * 1.2 = 14.4, before the pulse.
            const QPointF v((24 * multi + 38) * s * pulso * std::cos(a), (2 * multi + 6) * s * pulso * std::sin(a));
            p.drawLine(m + 0.38 * v, m + v);
        }
    }
    if (idade >= 0 && idade < 0.45) {
        // The slanted band is 55 wide, so it starts just outside the left edge and ends just past
        // the right one: on a width of 300 it goes from -55 through 122.5 at half time to 300.
        const double x0 = (w + 55) * idade / 0.45 - 55;
        QPainterPath brilho;
        brilho.moveTo(x0, 0);
        brilho.lineTo(x0 + 28, 0);
        brilho.lineTo(x0 + 55, h);
        brilho.lineTo(x0 + 27, h);
        brilho.closeSubpath();
        p.fillPath(brilho, QColor(255, 255, 255, int(0.16 * 255)));
    }
    p.restore();
    // The quintuple is tested first and keeps the thickest outline even when the kill is the
    // viewer's own.
    const double largura = multi == 5 ? 2.8 : meu ? 2.2
        : multi < 3                               ? 1
                                                  : 1.8;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(multi == 5 ? kOuro : c, largura));
    p.drawPath(forma);
    if (multi == 5) {
        p.setPen(QPen(kOuro, 1.2));
        p.drawPath(caminhoOctogono(QRectF(4 * s, 4 * s, w - 8 * s, h - 8 * s), 14 * s));
    }
    const QColor pip = multi >= 3 || meu ? kOuro : c;
    p.setPen(Qt::NoPen);
    p.setBrush(pip);
    for (int i = 0; i < multi; ++i) {
        // One diamond per kill, centred as a group: for a triple at scale 1.2 the centres lie at
        // -15.6, 0 and 15.6 from the middle.
        const QPointF q((i - (multi - 1) / 2.0) * 13 * s + w / 2, h - 6 * s);
        const double d = 3.5 * s;
        p.drawPolygon(QPolygonF({ q + QPointF(0, -d), q + QPointF(d, 0), q + QPointF(0, d), q + QPointF(-d, 0) }));
    }
    if (multi >= 3) {
        p.setPen(QPen(pip, 2));
        p.drawLine(QPointF(6, 20), QPointF(14, 8));
        p.drawLine(QPointF(6, h - 20), QPointF(14, h - 8));
        p.drawLine(QPointF(w - 6, 20), QPointF(w - 14, 8));
        p.drawLine(QPointF(w - 6, h - 20), QPointF(w - 14, h - 8));
    }
    p.restore();
}

// Draws a ring in the team's colour, gold when there is no player, around the hero's picture or a
// drawn tile. A negative slot is never looked up as a player; the type then chooses between the
// tower and the troop icon.
void pintarRetratoCombatente(QPainter& p, const QRectF& r, const EstadoCliente& e, int slot, bool apagado, std::optional<int> tipoAssassino)
{
    const QColor c = slot < 0 ? kOuro : corDoTime(e.timeDoSlot(slot));
    p.save();
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    const QRectF dentro = r.adjusted(3.5, 3.5, -3.5, -3.5);
    QPainterPath circulo;
    circulo.addEllipse(dentro);
    // Intersecting keeps a clip that the caller may have set; replacing it would let the portrait
    // spill out.
    p.setClipPath(circulo, Qt::IntersectClip);
    const auto reserva = [&](Gx g) {
        p.fillRect(dentro, kEscuro);
        const double l = 0.65 * r.width();
        pintarIcone(p, QRectF(r.center().x() - l / 2, r.center().y() - l / 2, l, l), g, c);
    };
    if (slot < 0) {
        reserva(tipoAssassino && (*tipoAssassino == tipo_unidade::torre || *tipoAssassino == tipo_unidade::nucleo) ? Gx::torre : Gx::tropa);
    } else {
        // An id that cannot name an asset gives no key, so the drawn tile shows.
        const QImage img = imagemHud(ArtePartida::iconeHeroi(heroiDoSlot(e, slot).value_or(QStringLiteral("aegis"))));
        if (img.isNull()) {
            reserva(Gx::herois);
        } else {
            // Cover fit: the picture grows until both sides reach the circle, and the clip cuts
            // the rest. For a portrait of 32 the inside is 25, and a 100 x 50 picture becomes 50 x
            // 25.
            const QSizeF s = img.size().scaled(dentro.size().toSize(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(dentro.center().x() - s.width() / 2, dentro.center().y() - s.height() / 2, s.width(), s.height()), img);
        }
    }
    // Painted after the picture or tile so that it dims either one, and within the clip so that
    // the ring keeps its colour.
    if (apagado)
        p.fillRect(dentro, coresPartida().retratoApagado);
    p.restore();
}

// ---- Kill frame and vignette ----

double MolduraAbate::intensidade(const EstadoCliente& e)
{
    // With animations off there is no flash at all, and the layer has nothing to paint.
    if (!FaixasAbate::animado(e))
        return 0;
    const double t1 = e.relogio - e.avisos().meuAbateEm;
    // The own kill starts at 0.5 and falls evenly to 0 in 0.25 s, while the quintuple rises to 0.5
    // at 0.15 s and falls back by 0.3 s. Taking the larger one keeps the sum of both from
    // exceeding half strength.
    const double flash = t1 >= 0 && t1 < 0.25 ? (1 - t1 / 0.25) * 0.5 : 0;
    const double t5 = e.relogio - e.avisos().abateQuintuploEm;
    const double pulso = t5 >= 0 && t5 < 0.3 ? 0.5 * std::sin(M_PI * t5 / 0.3) : 0;
    return std::max(flash, pulso);
}

void MolduraAbate::pintar(QPainter& p, const QSizeF& t, double i)
{
    if (!(i > 0))
        return;
    p.save();
    // The stroke is centred on the edge, so 7 of its 14 px fall inside the rectangle.
    p.setPen(QPen(comOpacidade(kOuro, std::min(i, 1.0)), 14));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(), t));
    p.restore();
}

void pintarVinhetaMorte(QPainter& p, const QSizeF& t)
{
    const double w = t.width(), h = t.height();
    p.fillRect(QRectF(0, 0, w, h), coresPartida().vinhetaMorte);
    // Four nested frames, each 3.5% of the height thick, fade inwards with opacities 0.32, 0.25,
    // 0.18 and 0.11. On a height of 1000 they end 140 px from the edge; a view too small for the
    // next frame stops early.
    const double b = 0.035 * h;
    for (int i = 0; i < 4; ++i) {
        const QRectF r = QRectF(0, 0, w, h).adjusted(i * b, i * b, -i * b, -i * b);
        if (r.width() <= 0 || r.height() <= 0)
            break;
        const QColor c = comOpacidade(paleta().fundo, 0.32 - 0.07 * i);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), b), c);
        p.fillRect(QRectF(r.left(), r.bottom() - b, r.width(), b), c);
        // The sides run between the top and bottom strips, since overlapping corners would come
        // out darker.
        p.fillRect(QRectF(r.left(), r.top() + b, b, r.height() - 2 * b), c);
        p.fillRect(QRectF(r.right() - b, r.top() + b, b, r.height() - 2 * b), c);
    }
}

void pintarContadorMorte(QPainter& p, const QRectF& r, double fracao)
{
    const QRectF a = r.adjusted(3, 3, -3, -3);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(paleta().linha, 2.5));
    p.drawEllipse(a);
    const double f = std::isfinite(fracao) ? std::clamp(fracao, 0.0, 1.0) : 0.0;
    p.setPen(QPen(paleta().rosa, 2.5, Qt::SolidLine, Qt::FlatCap));
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // therefore starts at twelve, and the negative span runs clockwise: 0.25 gives -1440, a
    // quarter turn.
    p.drawArc(a, 90 * 16, -int(std::lround(f * 360 * 16)));
    p.restore();
}

// ---- Death ribbon and hint ----

int FaixaMorte::restanteMs(const EstadoCliente& e) { return e.restanteEstado(e.mortoMs()); }

// The total is raised to at least 1, so a death without a known duration does not divide by zero;
// the painter clamps the result.
double FaixaMorte::fracao(const EstadoCliente& e) { return double(restanteMs(e)) / std::max(1, e.avisos().mortoMsTotal); }

// Rounds up so that 0 appears only when the time is over: 1001 ms shows 2, and 1000 ms and 1 ms
// both show 1.
int FaixaMorte::segundos(const EstadoCliente& e) { return (restanteMs(e) + 999) / 1000; }

QString FaixaMorte::texto(const EstadoCliente& e, const TP& tp)
{
    // Without a recorded death the slot is -1 and the type empty, which nomeCombatente turns into
    // the general combat word.
    const int slot = e.avisos().ultimaMorte ? e.avisos().ultimaMorte->assassino : -1;
    const std::optional<int> tipo = e.avisos().ultimaMorte ? e.avisos().ultimaMorte->tipoAssassino : std::nullopt;
    return tp.abatidoPorNome(nomeCombatente(e, slot, tp, tipo));
}

void FaixaMorte::pintar(QPainter& p, const QSizeF& t, const EstadoCliente& e, const TP& tp)
{
    EstiloPainel ep;
    ep.cor = kEscuro;
    ep.borda = paleta().rosa;
    ep.chanfro = 10;
    ep.opacidade = 0.82;
    pintarPainel(p, QRectF(QPointF(), t), ep);
    const double h = t.height();
    const int slot = e.avisos().ultimaMorte ? e.avisos().ultimaMorte->assassino : -1;
    pintarRetratoCombatente(p, QRectF(12, h / 2 - 16, 32, 32), e, slot, false, e.avisos().ultimaMorte ? e.avisos().ultimaMorte->tipoAssassino : std::nullopt);
    // The ring takes 56 px at the right and the text what lies between it and the portrait: a
    // ribbon 300 wide puts the ring at 232 and leaves 232 - 8 - 52 = 172 for two lines.
    const QRectF anel(t.width() - 12 - 56, h / 2 - 28, 56, 56);
    OpcoesTexto o;
    o.maxLinhas = 2;
    pintarTexto(p, QRectF(52, 0, anel.left() - 8 - 52, h), texto(e, tp), corpoEstilo(12, { .peso = 700 }), o);
    pintarContadorMorte(p, anel, fracao(e));
    OpcoesTexto c;
    c.alinhamento = Qt::AlignCenter;
    c.encolher = true;
    EstiloTexto num = tituloEstilo(32, { .espaco = 0 });
    pintarTexto(p, anel.adjusted(6, 0, -6, 0), QString::number(segundos(e)), num, c);
}

QString DicaMorte::dica(const EstadoCliente& e, const TP& tp)
{
    const QStringList d = tp.dicasMorte();
    if (d.isEmpty())
        return {};
    // The tips follow the death count and start over at the end: with five tips the first death
    // shows index 0 and the sixth shows 0 again. The lower bound keeps a count of 0 from giving a
    // negative index.
    return d.at(std::max(e.avisos().mortes - 1, 0) % d.size());
}

QString DicaMorte::rotuloLoja(const TP& tp) { return tp.t(TextoL { "Loja", "Shop", "ショップ" }); }

void DicaMorte::pintar(QPainter& p, const QSizeF& t, const EstadoCliente& e, const TP& tp)
{
    const double h = t.height();
    pintarIcone(p, QRectF(0, h / 2 - 9, 18, 18), Gx::guia, kOuro);
    const QString loja = rotuloLoja(tp);
    const EstiloTexto el = corpoEstilo(12, { .cor = kOuro });
    // Padding, icon, gap, label and padding; the label later starts at 12 + 18 + 6 = 36, so these
    // numbers have to change together. The tip gets the width left of the button, less a gap of
    // 12.
    const double lb = 12 + 18 + 6 + larguraTexto(loja, el) + 12;
    const QRectF botao(t.width() - lb, h / 2 - 22, lb, 44);
    OpcoesTexto o;
    o.encolher = true;
    pintarTexto(p, QRectF(26, 0, botao.left() - 12 - 26, h), dica(e, tp), corpoEstilo(11.5, { .cor = kApagado }), o);
    EstiloPainel ep;
    ep.cor = paleta().superficie;
    ep.borda = kOuro;
    ep.chanfro = 6;
    ep.opacidade = 0.88;
    pintarPainel(p, botao, ep);
    pintarIcone(p, QRectF(botao.left() + 12, h / 2 - 9, 18, 18), Gx::loja, kOuro);
    pintarTexto(p, QRectF(botao.left() + 36, botao.top(), lb - 36, 44), loja, el);
}

// ---- Layers ----

CamadaFaixasAbate::CamadaFaixasAbate(const EstadoCliente& estado, const TP& tp, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
    , tp_(tp)
{
    setObjectName(QStringLiteral("camada-faixas-abate"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void CamadaFaixasAbate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The layer's own size stands for the screen, so it has to cover the whole view for the stack
    // to be centred and placed by height.
    FaixasAbate::pintar(p, estado_, tp_, width(), height());
}

CamadaMolduraAbate::CamadaMolduraAbate(const EstadoCliente& estado, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
{
    setObjectName(QStringLiteral("camada-moldura-abate"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // The flash lasts a quarter of a second: it follows the frames, not the HUD tick.
    if (TickerQuadros* t = TickerQuadros::de(pai))
        t->inscrever(this, [this](TickerQuadros::us) {
            const double i = MolduraAbate::intensidade(estado_);
            // The test on the previous value gives one more repaint after the intensity reaches 0,
            // which wipes the last gold frame. After that an idle layer costs no painting.
            if (i > 0 || ultima_ > 0)
                update();
            ultima_ = i;
        });
}

void CamadaMolduraAbate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    MolduraAbate::pintar(p, size(), MolduraAbate::intensidade(estado_));
}

CamadaVinhetaMorte::CamadaVinhetaMorte(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("camada-vinheta-morte"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// The vignette depends on the size alone, so the layer holds no client state and needs no ticker.
void CamadaVinhetaMorte::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarVinhetaMorte(p, size());
}

#include "moc_momentos_combate.cpp"
