/*
 * Paints the kit's components with QPainter and holds the arithmetic behind them: outlines, sizes,
 * flight paths, timing curves. Nothing is remembered between calls; time arrives as a phase or a
 * progress value, so the same arguments give the same picture. A typical painter builds an
 * outline, fills it, shades inside it under a clip and strokes the edge last. Painters that change
 * pen, brush, clip or transform do so between save() and restore(), while the shared helper for
 * switches and checks leaves that to its callers. The band functions at the end split large fills,
 * pixmaps and paths into smaller pieces.
 */
#include "ui/tema/pintores.h"

#include "ui/tema/texto.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// A small generator reseeded on every paint: each particle keeps its numbers frame to frame.
struct GeradorParticulas {
    std::uint64_t estado;
    explicit GeradorParticulas(std::uint64_t semente)
        : estado(semente)
    {
    }
    double proximo() // uniform in [0, 1)
    {
        // The state moves by a fixed step and the mixing works on a copy, so the sequence depends
        // only on the seed and the number of draws so far.
        std::uint64_t z = (estado += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53; the
        // largest result is therefore just under 1.
        return double(z >> 11) * 0x1.0p-53;
    }
};

} // namespace

// Cuts only the top left and bottom right corners. For a 100 x 40 box at the origin and c = 12 the
// path runs (12,0), (100,0), (100,28), (88,40), (0,40), (0,12), and closing it draws the first
// cut. The cut is not limited here: c must not exceed the shorter side.
QPainterPath caminhoChanfro(const QRectF& r, double c)
{
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    QPainterPath p;
    p.moveTo(x + c, y);
    p.lineTo(x + w, y);
    p.lineTo(x + w, y + h - c);
    p.lineTo(x + w - c, y + h);
    p.lineTo(x, y + h);
    p.lineTo(x, y + c);
    p.closeSubpath();
    return p;
}

// Cuts all four corners, so c may be at most half the shorter side before neighbouring cuts cross.
QPainterPath caminhoOctogono(const QRectF& r, double c)
{
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    QPainterPath p;
    p.moveTo(x + c, y);
    p.lineTo(x + w - c, y);
    p.lineTo(x + w, y + c);
    p.lineTo(x + w, y + h - c);
    p.lineTo(x + w - c, y + h);
    p.lineTo(x + c, y + h);
    p.lineTo(x, y + h - c);
    p.lineTo(x, y + c);
    p.closeSubpath();
    return p;
}

QPainterPath caminhoCirculo(QPointF centro, double raio)
{
    QPainterPath p;
    p.addEllipse(centro, raio, raio);
    return p;
}

QPainterPath caminhoRetangulo(const QRectF& r)
{
    QPainterPath p;
    p.addRect(r);
    return p;
}

QPainterPath RecorteChanfro::caminho(const QSizeF& tamanho) const { return caminho(QRectF(QPointF(0, 0), tamanho)); }

QPainterPath RecorteChanfro::caminho(const QRectF& caixa) const
{
    // The cut follows the shorter side: a 200 x 10 bar with fraction 0.5 gets a cut of 5.
    return caminhoChanfro(caixa, std::min(caixa.width(), caixa.height()) * fracao);
}

void pintarPainel(QPainter& p, const QRectF& r, const EstiloPainel& e, const AparenciaPainel& a)
{
    const double c = e.chanfro, w = r.width(), h = r.height();
    const QPainterPath contorno = caminhoChanfro(r, c);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(contorno, comAlfa(e.cor, e.opacidade));

    p.save();
    // The clip lives in its own save/restore pair. The border is centred on the outline, and a
    // clip still in force would take away its outer half. Intersecting keeps any clip the caller
    // had set.
    p.setClipPath(contorno, Qt::IntersectClip);
    // The sheen and the shade band keep their strength but fade out over a few pixels at their
    // inner edge: a hard step reads as a line across a tall panel.
    const double pena = std::min(24.0, 0.1 * h);
    // The fade is divided by the height, so an empty panel must skip this. With h = 200 the fade
    // is 20 px, or 0.1: the sheen is full down to 0.35 and gone at 0.45, and the shade starts at
    // 0.72 and is full at 0.82.
    if (h > 0) {
        const QColor semBrilho = comAlfa(a.brilho, 0), semSombra = comAlfa(a.sombra, 0);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, a.brilho);
        g.setColorAt(std::max(0.0, a.brilhoAte - pena / h), a.brilho);
        g.setColorAt(a.brilhoAte, semBrilho);
        // The shade never starts above the end of the sheen, which keeps the stops in order even
        // if a style sets `sombraDe` below `brilhoAte`.
        g.setColorAt(std::max(a.brilhoAte, a.sombraDe), semSombra);
        g.setColorAt(std::min(1.0, std::max(a.brilhoAte, a.sombraDe) + pena / h), a.sombra);
        g.setColorAt(1, a.sombra);
        p.fillRect(r, g);
    }
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(comOpacidade(e.borda, a.opacidadeBorda), a.larguraBorda));
    p.drawPath(contorno);

    QColor luz = comAlfa(misturar(e.borda, Qt::white, a.luzMistura), a.luzOpacidade);
    p.setPen(QPen(luz, a.luzLargura));
    // Starts past the cut corner, where the top edge is straight: with a cut of 12 it runs from x
    // = 16 to 4 px before the right edge.
    p.drawLine(QPointF(r.left() + c + a.luzRecuo, r.top() + a.luzY), QPointF(r.left() + w - a.luzRecuo, r.top() + a.luzY));
    p.restore();
}

void pintarBotao(QPainter& p, const QRectF& r, const CoresBotao& cores, double chanfro, const EstiloBotao& e)
{
    const QPainterPath contorno = caminhoChanfro(r, chanfro);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Colours are spread evenly: three land at 0, 0.5 and 1, two at 0 and 1. A single colour is
    // placed at 0 because the division would be 0 / 0.
    const auto n = cores.gradiente.size();
    for (qsizetype i = 0; i < n; ++i)
        g.setColorAt(n == 1 ? 0.0 : double(i) / double(n - 1), cores.gradiente[i]);
    p.fillPath(contorno, g);
    if (!cores.plano) {
        p.save();
        p.setClipPath(contorno, Qt::IntersectClip);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * e.brilhoAte), e.brilho);
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    if (cores.plano)
        p.setPen(QPen(comAlfa(cores.borda, e.opacidadeBordaPlano), e.bordaPlano));
    else
        p.setPen(QPen(comAlfa(cores.borda, e.opacidadeBorda), e.borda));
    p.drawPath(contorno);
    p.restore();
}

// `fase` counts whole turns, so 1 gives the same picture as 0 and a loop has no visible joint. The
// painter is moved to the centre first, which lets each shard be built around (0, 0).
void pintarGiro(QPainter& p, const QRectF& r, double fase, const EstiloCarregando& e)
{
    const double lado = std::min(r.width(), r.height());
    const QPointF o = r.center();
    const double raio = lado / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(o);
    p.rotate(fase * 360.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const double a = i * 2 * pi / 3;
        QPainterPath caco;
        caco.moveTo(0, 0);
        caco.lineTo(raio * std::cos(a), raio * std::sin(a));
        caco.lineTo(e.ponta * raio * std::cos(a + e.desvio), e.ponta * raio * std::sin(a + e.desvio));
        caco.closeSubpath();
        // The absolute value makes each shard pulse twice per turn, a third of a turn apart. At
        // phase 0 with the default style the first is at 0.55 and the other two at about 0.94.
        const double op = e.opacidadeBase + e.opacidadeVariacao * std::abs(std::sin(2 * pi * (i / 3.0 + fase)));
        p.fillPath(caco, comAlfa(e.cores[size_t(i)], op));
    }
    p.restore();
}

// Below 1 there is no text. With the default limit, 99 gives "99" and 100 gives "99+".
QString textoSelo(int contagem, const EstiloSelo& e)
{
    if (contagem < 1)
        return {};
    if (contagem > e.limite)
        return e.excesso;
    return QString::number(contagem);
}

QSizeF tamanhoSelo(int contagem, const EstiloSelo& e)
{
    const QString t = textoSelo(contagem, e);
    const double w = t.isEmpty() ? 0 : QFontMetricsF(e.texto.fonte()).horizontalAdvance(t);
    // Measures the same string pintarSelo draws, so the two must keep using textoSelo. A text 19.3
    // wide gives 20 + 2 * 4 = 28; short texts and the height fall back to the minimum of 18.
    return { std::max(e.minimo, std::ceil(w) + 2 * e.recuo), std::max(e.minimo, e.texto.tamanho * e.texto.altura) };
}

void pintarSelo(QPainter& p, const QRectF& r, int contagem, const EstiloSelo& e)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the ring so that the stroke's outer edge lands on `r`. The corner radius
    // shrinks by the same amount: 9 with a ring of 1.5 becomes 8.25. A count below 1 still paints
    // the shape, just without text.
    const QRectF dentro = r.adjusted(e.anel / 2, e.anel / 2, -e.anel / 2, -e.anel / 2);
    const double raio = std::min(e.raio, std::min(r.width(), r.height()) / 2);
    p.setBrush(e.cor);
    p.setPen(QPen(e.corAnel, e.anel));
    p.drawRoundedRect(dentro, raio - e.anel / 2, raio - e.anel / 2);
    p.restore();
    const QString t = textoSelo(contagem, e);
    if (!t.isEmpty())
        pintarTexto(p, r, t, e.texto, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .reticencias = false });
}

double fracaoProgresso(double valor)
{
    // NaN compares false with both limits and would pass through std::clamp unchanged. Infinities
    // need no test, as they clamp to 0 or 1.
    if (std::isnan(valor))
        return 0;
    return std::clamp(valor, 0.0, 1.0);
}

void pintarBarraProgresso(QPainter& p, const QRectF& r, double valor, const QColor& cor, const QColor& fundo, const EstiloBarraProgresso& e)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The whole track is the clip, so the filled part is shaped by the bar's cuts and its moving
    // end stays vertical.
    p.setClipPath(RecorteChanfro { e.fracaoChanfro }.caminho(r), Qt::IntersectClip);
    p.fillRect(r, fundo);
    const double w = r.width() * fracaoProgresso(valor);
    if (w > 0) {
        const QRectF cheio(r.left(), r.top(), w, r.height());
        // The gradient spans the filled part, not the track, so the moving end shows the full
        // colour at any value.
        QLinearGradient g(cheio.topLeft(), cheio.topRight());
        g.setColorAt(0, misturar(cor, Qt::white, e.clarear));
        g.setColorAt(1, cor);
        p.fillRect(cheio, g);
    }
    p.restore();
}

void pintarAnelMarco(QPainter& p, const QRectF& r, double v, const EstiloMarco& e)
{
    // With the default style a 48 px box gives a radius from 21 at v = 0 to 23 at v = 1, while the
    // opacity rises from 0.45 to 0.9.
    const double raio = std::min(r.width(), r.height()) / 2 - e.recuo + e.variacao * v;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(comAlfa(e.cor, e.opacidadeBase + e.opacidadeVariacao * v), e.traco));
    p.drawEllipse(r.center(), raio, raio);
    p.restore();
}

void pintarVarredura(QPainter& p, const QRectF& r, double v, const EstiloFaixaBrilho& e)
{
    // Written as a negation so that NaN also draws nothing.
    if (!(v > 0 && v < 1))
        return;
    const double w = r.width(), h = r.height();
    // For a box 200 wide and a margin of 50, x goes from -50 to 250. The band reaches from x - 20
    // to x + 24, so it is fully outside at both ends; a wider band needs a larger margin.
    const double x = r.left() + (w + 2 * e.margem) * v - e.margem;
    QPainterPath faixa;
    faixa.moveTo(x, r.top());
    faixa.lineTo(x + e.largura, r.top());
    faixa.lineTo(x + e.inclinacaoBaixo, r.top() + h);
    faixa.lineTo(x - e.recuoBaixo, r.top() + h);
    faixa.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r, Qt::IntersectClip);
    p.fillPath(faixa, e.cor);
    p.restore();
}

PosicaoGema posicaoGema(int i, double v, QPointF origem, const AlvosMoedas& alvos, const EstiloVooMoedas& e)
{
    PosicaoGema g;
    if (alvos.isEmpty())
        return g;
    // Gem i leaves at `atraso` * i and flies for `voo` of the timeline. With the defaults the
    // fourth leaves at 0.18 and lands exactly at 1; more gems or a longer delay would leave the
    // last ones in mid-air when v ends.
    const double a = std::clamp((v - e.atraso * i) / e.voo, 0.0, 1.0);
    if (a <= 0 || a >= 1)
        return g;
    // Targets are dealt in turn: with two of them, gems 0 and 2 go to the first.
    const auto& alvo = alvos[i % alvos.size()];
    const QPointF t = alvo.second;
    const double c = easeInOut(a);
    // Control point of a quadratic curve, placed `arco` above the higher end since y grows
    // downwards. The 1.5 is the middle of indices 0 to 3, giving sideways shifts of -36, -12, 12
    // and 36; the fan is centred only for four gems.
    const QPointF ctrl((origem.x() + t.x()) / 2 + (i - 1.5) * e.espalhar, std::min(origem.y(), t.y()) - e.arco);
    const double u = 1 - c;
    g.ponto = QPointF(origem.x() * u * u + 2 * c * u * ctrl.x() + t.x() * c * c, origem.y() * u * u + 2 * c * u * ctrl.y() + t.y() * c * c);
    // Uses the plain progress rather than the eased one: the radius grows from 5 to 8 at half the
    // flight time and shrinks back.
    g.raio = e.raio + e.raioExtra * std::sin(pi * a);
    g.moeda = alvo.first;
    g.visivel = true;
    return g;
}

void pintarGemas(QPainter& p, double v, QPointF origem, const AlvosMoedas& alvos, const EstiloVooMoedas& e)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < e.gemas; ++i) {
        const PosicaoGema g = posicaoGema(i, v, origem, alvos, e);
        if (!g.visivel)
            continue;
        const double x = g.ponto.x(), y = g.ponto.y(), r = g.raio;
        QPainterPath losango;
        losango.moveTo(x, y - r);
        losango.lineTo(x + e.losango * r, y);
        losango.lineTo(x, y + r);
        losango.lineTo(x - e.losango * r, y);
        losango.closeSubpath();
        p.fillPath(losango, g.moeda == QLatin1String("prismas") ? e.prismas : e.outras);
        p.setPen(QPen(e.brilho, e.larguraBrilho));
        p.drawLine(QPointF(x, y - e.brilhoTopo * r), QPointF(x, y + e.brilhoBase * r));
    }
    p.restore();
}

// The shadow goes first so the thumb covers all but its lower rim. The contour straddles the edge:
// an 18 px thumb with a 2 px line covers 20 px, and the shadow also reaches below the box, so the
// caller has to leave room.
void pintarPolegarChanfrado(QPainter& p, QPointF centro, const EstiloDeslizante& e)
{
    const double m = e.polegar / 2;
    const QRectF caixa(centro.x() - m, centro.y() - m, e.polegar, e.polegar);
    const QPainterPath oct = caminhoOctogono(caixa, e.cortePolegar);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(oct.translated(0, e.descidaSombra), e.sombra);
    p.fillPath(oct, e.corPolegar);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(e.contorno, e.larguraContorno));
    p.drawPath(oct);
    p.restore();
}

namespace {

// The off/on box of a switch or a check: fill and border blend with the same `t`.
void pintarCaixaEntreEstados(QPainter& p, const QPainterPath& contorno, const EstiloPainel& desligado, const EstiloPainel& ligado, double t, double borda)
{
    // Only the two colours of each EstiloPainel are used; the cut comes from `contorno`. Pen and
    // brush stay changed afterwards, so callers must wrap this in save() and restore().
    p.fillPath(contorno, misturar(desligado.cor, ligado.cor, t));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(misturar(desligado.borda, ligado.borda, t), borda));
    p.drawPath(contorno);
}

} // namespace

void pintarAlternador(QPainter& p, const QRectF& trilho, double t, const EstiloAlternador& e)
{
    t = std::clamp(t, 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    pintarCaixaEntreEstados(p, caminhoOctogono(trilho, e.chanfro), e.desligado, e.ligado, t, e.borda);

    // Only the thumb's position is eased; the colours and the glow follow `t` directly. On a track
    // 52 wide the thumb's left edge travels from 3 to 29.
    const double deslize = easeOut(t);
    const double x0 = trilho.left() + e.recuo;
    const double x1 = trilho.right() - e.recuo - e.polegar;
    const QRectF polegar(x0 + (x1 - x0) * deslize, trilho.top() + (trilho.height() - e.polegar) / 2, e.polegar, e.polegar);
    const QPainterPath forma = caminhoOctogono(polegar, e.chanfroPolegar);
    if (t > 0) {
        // The glow: widening strokes of falling strength stand in for a blur of `desfoque`.
        const int passos = 4;
        // Widths are 8, 6, 4 and 2 for a `desfoque` of 8, each at a quarter of the strength, and
        // they add up towards the edge. The face is filled afterwards and hides the inner half of
        // the strokes.
        for (int k = passos; k >= 1; --k) {
            QColor c = comOpacidade(e.brilho, t / passos);
            p.setPen(QPen(c, e.desfoque * k / passos, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(forma);
        }
    }
    p.fillPath(forma, misturar(e.polegarDesligado, e.polegarLigado, t));
    p.restore();
}

void pintarMarcador(QPainter& p, const QRectF& caixa, double t, const EstiloMarcador& e)
{
    t = std::clamp(t, 0.0, 1.0);
    // Paints the box without its tick. The inset of half the border keeps the stroke inside
    // `caixa`.
    const QRectF dentro = caixa.adjusted(e.borda / 2, e.borda / 2, -e.borda / 2, -e.borda / 2);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    pintarCaixaEntreEstados(p, caminhoOctogono(dentro, e.chanfro), e.desligado, e.ligado, t, e.borda);
    p.restore();
}

void pintarCeuReserva(QPainter& p, const QRectF& r, const EstiloFundoArena& e)
{
    // Turns the -1..1 position into pixels: in a 400 x 200 box at the origin the centre is (100,
    // 40) and the radius 1.4 * 200 = 280. Beyond that the last colour continues.
    const QPointF centro(r.center().x() + e.ceuX * r.width() / 2, r.center().y() + e.ceuY * r.height() / 2);
    QRadialGradient g(centro, e.ceuRaio * std::min(r.width(), r.height()));
    g.setColorAt(0, e.ceu[0]);
    g.setColorAt(0.5, e.ceu[1]);
    g.setColorAt(1, e.ceu[2]);
    p.fillRect(r, g);
}

VeuArena veuArena(double escurecer, const EstiloFundoArena& e)
{
    // Only the base adds to `escurecer` and so needs the cap: 0.78 gives 0.624 at the top, 0.273
    // in the middle and 1 instead of 1.08 at the base.
    return { escurecer * e.veuTopo, escurecer * e.veuMeio, std::min(1.0, escurecer + e.veuBaseExtra) };
}

void pintarVeu(QPainter& p, const QRectF& r, double escurecer, const EstiloFundoArena& e)
{
    const VeuArena v = veuArena(escurecer, e);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, comAlfa(e.fundo, v.topo));
    g.setColorAt(e.posicaoMeio, comAlfa(e.fundo, v.meio));
    g.setColorAt(1, comAlfa(e.fundo, v.base));
    p.fillRect(r, g);
}

void pintarParticulas(QPainter& p, const QRectF& r, double fase, int quantidade, const EstiloFundoArena& e)
{
    if (quantidade <= 0)
        return;
    GeradorParticulas g(e.semente);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < quantidade; ++i) {
        // Four draws per particle, in this order. Adding, removing or swapping one changes the
        // whole field, whereas a larger `quantidade` leaves the earlier particles as they were.
        const double x0 = g.proximo(), velocidade = g.proximo(), faseP = g.proximo(), tamanho = g.proximo();
        double progresso = (velocidade + e.velocidadeBase) * fase * e.voltas + faseP;
        // Keeps the fraction, so a particle that leaves at the top comes back at the bottom. Speed
        // 0.5, start 0.7 and phase 0.5 give 0.9 * 0.5 * 6 + 0.7 = 3.4, hence 0.4: it sits at 60 %
        // of the height from the top.
        progresso -= std::floor(progresso);
        const double balanco = std::sin(2 * pi * (faseP + e.balancos * fase));
        const double raio = e.raio + e.raioExtra * tamanho;
        const double x = r.left() + (x0 + e.balanco * balanco) * r.width();
        const double y = r.top() + (1 - progresso) * r.height();
        // Opacity falls to zero at the top and bottom edges, which hides the jump from one to the
        // other.
        const double op = std::clamp(e.opacidadeParticula * std::sin(pi * (1 - progresso)), 0.0, 1.0);
        // With `cadaRosa` at 3, particles 0, 3, 6 and 9 are pink. It must not be 0, as it is a
        // divisor.
        p.setBrush(comAlfa(i % e.cadaRosa == 0 ? e.particulaRosa : e.particula, op));
        p.drawEllipse(QPointF(x, y), raio, raio);
    }
    p.restore();
}

DerivaArena derivaArena(double fase, const EstiloFundoArena& e)
{
    // One full circle per unit of phase, so the end meets the start. Phase 0 gives an offset of
    // (0, 6) at scale 1.08, and phase 0.25 gives (14, 0) at 1.12.
    const double t = 2 * pi * fase;
    return { QPointF(e.derivaX * std::sin(t), e.derivaY * std::cos(t)), e.escala + e.escalaVariacao * std::sin(t) };
}

double curvaCubica(double t, double x1, double y1, double x2, double y2)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // One coordinate of a Bézier curve whose ends are fixed at 0 and 1, which is why only the two
    // inner control values are passed.
    const auto bez = [](double s, double a, double b) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // Find s with x(s) = t by bisection (x is monotonic for timing curves).
    double lo = 0, hi = 1, s = t;
    // Forty halvings narrow s to about 1e-12. The search relies on x1 and x2 lying in 0..1;
    // outside that range x(s) may turn back and the answer would be arbitrary.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bez(s, x1, x2) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(s, y1, y2);
}

double easeInOut(double t) { return curvaCubica(t, 0.42, 0, 0.58, 1); }
double easeOut(double t) { return curvaCubica(t, 0, 0, 0.58, 1); }
double easeOutCubic(double t) { return curvaCubica(t, 0.215, 0.61, 0.355, 1); }

namespace {
// Logical rows per band for the painter's device.
double linhasPorFaixa(const QPainter& p)
{
    // A band is at most 64 device rows: 64 logical rows at ratio 1, 32 at ratio 2, 21 at ratio 3.
    // Without a device the ratio counts as 1.
    const double razao = p.device() ? std::max(1.0, p.device()->devicePixelRatioF()) : 1.0;
    return std::floor(64.0 / razao);
}
} // namespace

void preencherPorFaixas(QPainter& p, const QRectF& r, const QBrush& b)
{
    const double passo = linhasPorFaixa(p);
    // A height of 150 at ratio 1 is filled as 64, 64 and 22 rows. A gradient in logical
    // coordinates runs on across the bands, but one relative to the object's box would restart in
    // each.
    for (double y = r.top(); y < r.bottom(); y += passo)
        p.fillRect(QRectF(r.left(), y, r.width(), std::min(passo, r.bottom() - y)), b);
}

void desenharPorFaixas(QPainter& p, QPointF destino, const QPixmap& pm)
{
    const double razao = pm.devicePixelRatio();
    const int passo = int(linhasPorFaixa(p) * razao); // rows of the pixmap
    for (int y = 0; y < pm.height(); y += passo) {
        const int h = std::min(passo, pm.height() - y);
        // The source rectangle is in the pixmap's own pixels and the target in logical units,
        // hence the division. With ratio 2 on both sides, the band starting at row 64 is drawn 32
        // below `destino`.
        p.drawPixmap(QPointF(destino.x(), destino.y() + y / razao), pm, QRectF(0, y, pm.width(), h));
    }
}

QList<QPainterPath> cortarEmFaixas(const QPainterPath& forma, double linhas, int colunas)
{
    QList<QPainterPath> faixas;
    const QRectF limites = forma.boundingRect();
    const double passo = std::max(1.0, std::floor(linhas));
    const double esquerda = std::floor(limites.left());
    // Rounded up so that the columns always cover the width: bounds from 10.4 to 110.2 in three
    // columns span 10 to 111, and 101 / 3 becomes 34. Cells start on whole coordinates, so
    // neighbours share exact edges.
    const double largura = std::ceil((std::ceil(limites.right()) - esquerda) / std::max(1, colunas));
    for (double y = std::floor(limites.top()); y < limites.bottom(); y += passo) {
        for (double x = esquerda; x < limites.right(); x += std::max(1.0, largura)) {
            QPainterPath faixa;
            faixa.addRect(QRectF(x, y, std::max(1.0, largura), passo));
            // Cells that miss the shape are dropped, so the list can be shorter than the grid; an
            // empty shape yields an empty list. Together the pieces cover the shape's filled area,
            // row by row from the top.
            QPainterPath parte = forma.intersected(faixa);
            if (!parte.isEmpty())
                faixas.append(std::move(parte));
        }
    }
    return faixas;
}
