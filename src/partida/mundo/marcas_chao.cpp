// Marks on and just above the ground: heal spots, enemy range rings, telegraphs and zones, the
// aim preview, the target mark, sanctuaries, wards and map pings.
#include "sim/src/dados/herois.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/pincel_mundo.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/sessao/estado_cliente.h"
#include "ui/tema/cores_partida.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
const QColor perigo = paleta().erro;

// Anything but a finite number gives `padrao`, so a caller that passes NAN as the default can drop
// a bad entry with one isfinite test.
double numeroJson(const Json& m, const char* k, double padrao)
{
    const Json& v = json::em(m, k);
    if (!v.is_number())
        return padrao;
    const double d = v.get<double>();
    return std::isfinite(d) ? d : padrao;
}
// Qt arcs: degrees counter-clockwise in sixteenths; world angles run clockwise on screen.
void arco(QPainter& p, const QRectF& caixa, double inicio, double varre)
{
    // Both angles change sign as well as unit: a sweep of pi/3 becomes -960, which is 60 degrees
    // clockwise on screen.
    p.drawArc(caixa, int(std::lround(-inicio * 180 / M_PI * 16)), int(std::lround(-varre * 180 / M_PI * 16)));
}
// An enemy range ring at full strength, drawn once per radius and pen width in device pixels:
// stroking a circle this large costs more each frame than blending the few tiles it crosses.
struct AnelPronto {
    double raio = -1, largura = -1;
    QImage img; // the ring centred at (lado / 2, lado / 2)
    std::vector<QRect> partes; // runs of tiles holding any of it
};

// A tower's and a core's, at two zooms.
struct AneisProntos {
    AnelPronto aneis[4];
    // The slot the next new ring overwrites; it goes round 0 to 3, so the ring drawn longest ago
    // is replaced first.
    int proximo = 0;
};
AneisProntos& aneisProntos()
{
    static AneisProntos a;
    return a;
}

// The result points into the shared slots: it holds until a later call draws a new size over that
// slot or the rings are forgotten. Null tells the caller to stroke the ring itself.
const AnelPronto* anelPronto(double raio, double largura, PedidosAnel& pedidos)
{
    AnelPronto* const prontos = aneisProntos().aneis;
    int& proximo = aneisProntos().proximo;
    for (int i = 0; i < 4; ++i)
        if (prontos[i].raio == raio && prontos[i].largura == largura)
            return &prontos[i];
    // Twice a whole number keeps the side even, so the centre falls on a pixel corner. Radius 100
    // with pen 14 gives 2 * 109 = 218, which leaves 2 pixels clear outside the stroke.
    const int lado = 2 * int(std::ceil(raio + largura / 2 + 2));
    // A side of 4096 already takes 64 MiB at four bytes a pixel, so larger rings are left to be
    // stroked.
    if (!(raio > 0) || !(largura > 0) || lado > 4096)
        return nullptr;
    // A size is kept once the frame before asked for it too: a zooming view asks for new sizes
    // every frame, and drawing each of those once would cost more than stroking them.
    const std::pair<double, double> pedido { raio, largura };
    if (std::find(pedidos.antes.begin(), pedidos.antes.end(), pedido) == pedidos.antes.end()) {
        // Requests are noted without looking for duplicates, so two towers of one new size take
        // two of the eight places in a frame.
        if (pedidos.agora.size() < 8)
            pedidos.agora.push_back(pedido);
        return nullptr;
    }
    AnelPronto& a = prontos[proximo];
    proximo = (proximo + 1) % 4;
    // The slot returns to radius -1 before the image is made, and the new size is written only at
    // the end. If the allocation fails, the slot matches no ring with a positive radius.
    a = AnelPronto {};
    a.img = QImage(lado, lado, QImage::Format_ARGB32_Premultiplied);
    if (a.img.isNull())
        return nullptr;
    a.img.fill(Qt::transparent);
    {
        // The inner block ends this painter before the finished image is scanned for occupied
        // tiles.
        QPainter q(&a.img);
        q.setRenderHint(QPainter::Antialiasing, true);
        caneta(q, perigo, largura);
        q.drawEllipse(QPointF(lado / 2.0, lado / 2.0), raio, raio);
    }
    trechosOcupados(a.img, 32, a.partes);
    a.raio = raio;
    a.largura = largura;
    return &a;
}

// The ring of `raio` world units with a `largura`-unit pen around `c` at `alfa`; false when the
// view is turned or skewed, the ring too large to keep or its size new, for the caller to stroke
// it instead.
bool anelDeCache(QPainter& p, QPointF c, double raio, double largura, double alfa, PedidosAnel& pedidos)
{
    const QTransform tw = p.transform();
    if (tw.type() > QTransform::TxScale || tw.m11() != tw.m22() || !(tw.m11() > 0) || !p.device())
        return false;
    // World units become device pixels here: at scale 0.5 a 720 unit ring with a 14 unit pen is
    // looked up as radius 360 and width 7. Every zoom is therefore a size of its own.
    const AnelPronto* a = anelPronto(raio * tw.m11(), largura * tw.m11(), pedidos);
    if (!a)
        return false;
    const QPointF d = tw.map(c);
    // This comes before the rounding below, where a huge coordinate would not fit an int. True
    // means there is nothing left to draw, so the caller does not stroke the ring either.
    if (!(std::abs(d.x()) < 1e6) || !(std::abs(d.y()) < 1e6))
        return true; // far off any view
    const int lado = a->img.width();
    // The corner is rounded to whole device pixels so that the tiles are copied without
    // resampling; the ring may sit up to half a pixel off on each axis.
    const QPoint canto(int(std::lround(d.x())) - lado / 2, int(std::lround(d.y())) - lado / 2);
    const QRect tela(0, 0, p.device()->width(), p.device()->height());
    p.save();
    // `tw` has already been applied to the centre and the size, so leaving it set would apply it
    // twice.
    p.resetTransform();
    // The image holds the ring at full strength and the alpha goes in as opacity, so one image
    // serves every step of the pulse.
    p.setOpacity(p.opacity() * std::clamp(alfa, 0.0, 1.0));
    for (const QRect& r : a->partes)
        if (r.translated(canto).intersects(tela))
            p.drawImage(r.topLeft() + canto, a->img, r);
    p.restore();
    return true;
}
} // namespace

bool efeitoFinito(const EfeitoVisual& e);

// Empties the four slots and frees their images. The requests noted by each painter stay as they
// are, so a ring that had been kept must again be asked for in two frames running.
void esquecerAneisAlcance()
{
    aneisProntos() = AneisProntos {};
}

void MundoPintor::curasPonte(QPainter& p, const QRectF& corte)
{
    // Flag i of `cura_ponte` speaks for point i, so this order must match the list's. A shorter
    // list leaves the later spots undrawn, and entries past the fourth are ignored.
    static const QPointF pontos[] = { { 1840, 1510 }, { 2620, 910 }, { 3380, 1490 }, { 4160, 890 } };
    const Json& l = json::em(cliente.eu, "cura_ponte");
    if (!l.is_array())
        return;
    for (std::size_t i = 0; i < 4 && i < l.size(); ++i) {
        if (!(l[i].is_boolean() && l[i].get<bool>()))
            continue;
        const QPointF c = pontos[i];
        if (!(c.x() >= corte.left() && c.x() < corte.right() && c.y() >= corte.top() && c.y() < corte.bottom()))
            continue;
        cheio(p, comAlfa255(coresPartida().curaPonte, 102));
        p.drawEllipse(c, 33, 33);
        caneta(p, coresPartida().curaPonteCruz, 5);
        p.drawLine(c - QPointF(11, 0), c + QPointF(11, 0));
        p.drawLine(c - QPointF(0, 11), c + QPointF(0, 11));
    }
}

void MundoPintor::aneisAlcance(QPainter& p, const UnidadeR& eu, const std::vector<UnidadeR>& us, double t)
{
    PedidosAnel& pedidos = pedidosAnel_;
    // Last frame's requests become `antes`, and swapping keeps the storage of both lists. This
    // must happen once per frame: a second call within a frame would pass for the next one.
    pedidos.antes.swap(pedidos.agora);
    pedidos.agora.clear();
    double rt = 720, rn = 680;
    // With both flags set, r200 wins over r191. The first number of each pair is used for towers
    // and the second for cores.
    if (json::verdade(cliente.eu, "r200"))
        rt = 600, rn = 590;
    else if (json::verdade(cliente.eu, "r191"))
        rt = 630, rn = 610;
    for (const UnidadeR& u : us) {
        if ((u.tipo != tipo_unidade::torre && u.tipo != tipo_unidade::nucleo) || u.time == cliente.time || u.vida < 1 || !std::isfinite(u.x) || !std::isfinite(u.y))
            continue;
        const double R = u.tipo == tipo_unidade::torre ? rt : rn;
        const double d = std::hypot(u.x - eu.x, u.y - eu.y);
        // The ring fades in over the 450 units outside the range. With R 720 it is full at
        // distance 720, half at 945 and gone at 1170.
        const double o = std::clamp((R + 450 - d) / 450, 0.0, 1.0);
        // Written as a negated test so that a NaN distance, from a hero without a finite position,
        // is skipped as well.
        if (!(o > 0))
            continue;
        if (d < R) {
            cheio(p, comAlfa(perigo, 0.07));
            p.drawEllipse(QPointF(u.x, u.y), R, R);
        }
        // The pulse swings between 0.4 and 0.65 and repeats about every 0.79 s, before the
        // distance fade is applied.
        const double alfa = (0.4 + 0.25 * std::abs(std::sin(4 * t))) * o;
        if (anelDeCache(p, QPointF(u.x, u.y), R, 14, alfa, pedidos)) {
            if (registro)
                ++registro->aneisGuardados;
            continue;
        }
        caneta(p, comAlfa(perigo, alfa), 14);
        p.drawEllipse(QPointF(u.x, u.y), R, R);
    }
}

bool MundoPintor::deMeuTime(int codigo, const EfeitoVisual& e) const
{
    // The snapshot says whose an effect is; the roster guess is only for effects without it,
    // since two players may field the same hero on opposite teams.
    if (e.timeVisivel && *e.timeVisivel >= 0)
        return *e.timeVisivel == cliente.time;
    // The last digit of the code is dropped to get the hero's index: 123 gives 12. The first
    // roster player with that hero decides.
    const int idx = codigo / 10;
    for (const JogadorSala& j : cliente.roster) {
        if (!j.heroi)
            continue;
        if (sim::heroiPorId(ss(*j.heroi)).indice == idx)
            return j.time.value_or(-1) == cliente.time;
    }
    // An effect that matches nobody in the roster counts as friendly, so it takes the hero's
    // colour instead of the danger one.
    return true;
}

void MundoPintor::efeitoChao(QPainter& p, const EfeitoVisual& e, double t)
{
    if (!efeitoFinito(e) || e.raio <= 0)
        return;
    // The share of the effect's life that has passed: one lasting 2 s that began at 10 gives 0.25
    // at 10.5. The floor of 0.01 keeps a zero duration from dividing by zero.
    const double k = std::clamp((t - e.inicio) / std::max(e.dur, 0.01), 0.0, 1.0);
    const QPointF c(e.x, e.y);
    if (e.tipo == EspecieEfeito::area) {
        const QColor k2 = deMeuTime(e.arte, e) ? corHeroi(e.arte) : perigo;
        cheio(p, comAlfa(k2, 0.12));
        p.drawEllipse(c, e.raio, e.raio);
        cheio(p, comAlfa(k2, 0.28));
        // The inner disc grows with `k` and meets the outline just as the time runs out.
        p.drawEllipse(c, e.raio * k, e.raio * k);
        caneta(p, comAlfa(k2, 0.85), 6);
        p.drawEllipse(c, e.raio, e.raio);
    } else {
        const QColor k2 = corHeroi(e.arte);
        const double s = 0.85 + 0.15 * std::sin(6 * t);
        // The lowest quality swaps the radial gradient for one flat fill; both pulse with `s`,
        // which swings between 0.7 and 1.
        if (qualidade > 0) {
            QRadialGradient g(c, e.raio);
            g.setColorAt(0, comAlfa(k2, 0.05));
            g.setColorAt(1, comAlfa(k2, 0.38 * s));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
        } else {
            cheio(p, comAlfa(k2, 0.18 * s));
        }
        p.drawEllipse(c, e.raio, e.raio);
        caneta(p, comAlfa(k2, 0.7 * (1 - 0.5 * k)), 7);
        const double r = 0.92 * e.raio;
        // Six arcs of 0.5 rad start pi/3 apart, leaving gaps of about 0.55 rad, and the whole set
        // turns at 1.2 rad/s.
        for (int i = 0; i < 6; ++i)
            arco(p, QRectF(e.x - r, e.y - r, 2 * r, 2 * r), i * M_PI / 3 + 1.2 * t, 0.5);
    }
}

void MundoPintor::miraPrevia(QPainter& p, const UnidadeR& eu, const MiraAtiva& m, const std::vector<UnidadeR>& us)
{
    for (double v : { m.dirX, m.dirY, m.fracao, m.alcance, m.raio, m.largura })
        if (!std::isfinite(v))
            return;
    const QPointF H(eu.x, eu.y);
    const QColor k = m.cancelar ? perigo : QColor(Qt::white);
    const QColor preencher = comAlfa(k, 0.16);
    QPen contorno(comAlfa(k, 0.7), 5);
    caneta(p, comAlfa(k, 0.35), 3);
    const double ra = std::max(m.alcance, 120.0);
    p.drawEllipse(H, ra, ra);
    const QPointF dir(m.dirX, m.dirY);
    // Runs `desenhar` twice, first for the fill without a pen, then for the outline without a
    // brush. The callback must therefore leave pen and brush alone.
    const auto formaCheia = [&](const auto& desenhar) {
        p.setPen(Qt::NoPen);
        p.setBrush(preencher);
        desenhar();
        p.setPen(contorno);
        p.setBrush(Qt::NoBrush);
        desenhar();
    };
    switch (m.forma) {
    case Mira::linha: {
        // The length follows the length of `dir`: a half-length direction gives a strip of half
        // the range.
        const double comp = std::hypot(dir.x() * m.alcance, dir.y() * m.alcance);
        const double w = std::max(m.largura, 30.0);
        p.save();
        p.translate(H);
        // The strip is drawn along +x and turned into place; direction (0, 1) turns it by 90
        // degrees, down the screen.
        p.rotate(std::atan2(m.dirY, m.dirX) * 180 / M_PI);
        formaCheia([&] { p.drawRect(QRectF(0, -w / 2, comp, w)); });
        p.restore();
        break;
    }
    case Mira::circulo:
    case Mira::alvo: {
        // With range 600, fraction 0.5 and direction (1, 0) the aim point lies 300 units to the
        // right of the hero.
        const QPointF P = H + dir * (m.fracao * m.alcance);
        const double r = m.forma == Mira::alvo ? 90 : m.raio;
        formaCheia([&] { p.drawEllipse(P, r, r); });
        contorno.setWidthF(3);
        p.setPen(contorno);
        p.drawLine(H, P);
        if (m.forma != Mira::alvo || m.cancelar)
            break;
        const UnidadeR* melhor = nullptr;
        // Heroes come first: the second pass, over other units, runs only when the first found no
        // hero in reach. Within a pass the unit nearest the aim point wins, and the earlier one in
        // the list on a tie.
        for (int fase = 0; fase < 2 && !melhor; ++fase) {
            double dm = 0;
            for (const UnidadeR& u : us) {
                if ((fase == 0) != (u.heroi()) || u.vida < 1 || u.time == cliente.time || u.estrutura()
                    || u.tipo == tipo_unidade::reliquia || !std::isfinite(u.x) || !std::isfinite(u.y))
                    continue;
                // Reach is measured to the edge of the unit's shadow, not to its centre: with
                // range 600 and a shadow of 40, a unit 640 away still counts.
                if (std::hypot(u.x - H.x(), u.y - H.y()) - Porte::sombra(u.tipo) > m.alcance)
                    continue;
                const double d = std::hypot(u.x - P.x(), u.y - P.y());
                if (!melhor || d < dm)
                    melhor = &u, dm = d;
            }
        }
        if (melhor) {
            const QPointF T(melhor->x, melhor->y);
            caneta(p, comAlfa(perigo, 0.55), 2.4 / zoom);
            p.drawLine(H, T);
            caneta(p, perigo, 2.4 / zoom);
            const double r2 = Porte::sombra(melhor->tipo);
            const QRectF caixa(T.x() - 1.5 * r2, T.y() - 0.825 * r2, 3 * r2, 1.65 * r2);
            for (int i = 0; i < 4; ++i)
                arco(p, caixa, i * M_PI / 2 + M_PI / 4 - 0.45, 0.9);
        }
        break;
    }
    case Mira::cone: {
        // For a cone `largura` is the full opening in degrees, and `h` is half of it in radians:
        // 60 gives pi/6.
        const double th = std::atan2(m.dirY, m.dirX), h = m.largura * M_PI / 360;
        const QRectF caixa(H.x() - m.alcance, H.y() - m.alcance, 2 * m.alcance, 2 * m.alcance);
        QPainterPath fatia(H);
        // arcTo also counts degrees counter-clockwise, hence the minus signs. Aiming right with a
        // 60 degree cone starts at 30 and sweeps -60. The path began at the hero, so closing it
        // yields a wedge.
        fatia.arcTo(caixa, -(th - h) * 180 / M_PI, -(2 * h) * 180 / M_PI);
        fatia.closeSubpath();
        formaCheia([&] { p.drawPath(fatia); });
        break;
    }
    case Mira::nenhuma: {
        const double r = std::max(m.raio, 150.0);
        formaCheia([&] { p.drawEllipse(H, r, r); });
        break;
    }
    }
}

void MundoPintor::alvoNoChao(QPainter& p, const UnidadeR& u, double t)
{
    if (!std::isfinite(u.x) || !std::isfinite(u.y))
        return;
    const QColor k = coresPartida().alvoMarcado;
    const double r = 1.45 * Porte::sombra(u.tipo);
    const double bw = 2.6 * r, bh = 1.15 * r;
    const QRectF caixa(u.x - bw / 2, u.y - bh / 2, bw, bh);
    caneta(p, comAlfa(k, 0.95), 2.6 / zoom, Qt::RoundCap);
    // Each arc covers pi/3 of its quarter turn; without motion the clock is left out and the arcs
    // stand still.
    for (int i = 0; i < 4; ++i)
        arco(p, caixa, i * M_PI / 2 + (semMovimento ? 0 : 1.6 * t), M_PI / 3);
    cheio(p, k);
    const double v = 7 / zoom;
    for (int i = 0; i < 4; ++i) {
        const double th = i * M_PI / 2 + M_PI / 4, c = std::cos(th), s = std::sin(th);
        // The ring's half axes are 0.5 of `bw` and `bh`, so a factor of 0.62 puts the arrows just
        // outside it.
        const QPointF a(u.x + 0.62 * bw * c, u.y + 0.62 * bh * s);
        const QPointF ponta = a - QPointF(v * c, 0.45 * v * s);
        const QPointF b = a + QPointF(v * c, 0.45 * v * s);
        // At right angles to the arrow's axis, with the same 0.45 flattening: (c, 0.45s) times
        // (-0.45s, c) sums to 0. The tip points at the unit and the base faces outward.
        const QPointF lado(-0.45 * v * s, v * c);
        p.drawPolygon(QPolygonF({ ponta, b + lado, b - lado }));
    }
}

// `cliente.captura` must be set, which pintar checks before calling.
void MundoPintor::santuarios(QPainter& p, double t)
{
    const Json& l = json::em(*cliente.captura, "santuarios");
    if (!l.is_array())
        return;
    for (const Json& s : l) {
        // A missing owner reads as -1 and takes the unowned colour, while a missing coordinate
        // reads as NAN and drops the sanctuary.
        const double dono = numeroJson(s, "dono", -1), x = numeroJson(s, "x", NAN), y = numeroJson(s, "y", NAN);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const QColor k = dono < 0 ? paleta().violeta : dono == 0 ? paleta().ciano
                                                                    : paleta().rosa;
        cheio(p, comAlfa(k, 0.14));
        p.drawEllipse(QPointF(x, y), 230, 230);
        caneta(p, comAlfa(k, 0.9), 8);
        p.drawEllipse(QPointF(x, y), 230, 230);
        cheio(p, k);
        for (int i = 0; i < 3; ++i) {
            // 2.094 is about a third of a full turn, which spaces the three dots evenly while they
            // circle just outside the ring.
            const double a = 2.094 * i + 0.35 * t;
            p.drawEllipse(QPointF(x + std::cos(a) * 245, y + std::sin(a) * 245), 12, 12);
        }
    }
}

void MundoPintor::vigiasProprias(QPainter& p, double t)
{
    const QColor k = cliente.time == 0 ? paleta().ciano : paleta().rosa;
    for (const auto& [x, y] : cliente.vigias()) {
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        cheio(p, QColor(0, 0, 0, 89));
        p.drawEllipse(QPointF(x, y), 26, 26);
        caneta(p, comAlfa(k, 0.7), 4);
        const double r = 30 + 6 * std::sin(3 * t);
        p.drawEllipse(QPointF(x, y), r, r);
        cheio(p, k);
        p.drawPolygon(QPolygonF({ QPointF(x, y - 62), QPointF(x + 14, y - 22), QPointF(x, y - 6), QPointF(x - 14, y - 22) }));
        // The highlight shares the top three corners of the shape below it but stops at y - 30, so
        // the lower tip keeps the team colour.
        cheio(p, comAlfa(Qt::white, 0.55));
        p.drawPolygon(QPolygonF({ QPointF(x, y - 62), QPointF(x + 14, y - 22), QPointF(x, y - 30) }));
    }
}

void MundoPintor::pings(QPainter& p, double t)
{
    for (const Ping& g : cliente.avisos().pings) {
        if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.em))
            continue;
        // With signals switched off the player's own pings still show.
        if (!cliente.controles.sinais && g.slot != cliente.slot)
            continue;
        const double a = std::clamp((t - g.em) / 4, 0.0, 1.0);
        const QColor k = g.tipo == QLatin1String("atacar") ? paleta().erro : g.tipo == QLatin1String("recuar") ? paleta().ouro
                                                                                                           : paleta().ciano;
        // The fractional part restarts the ring 1.5 times a second, growing it from 60 to 150. It
        // runs on the clock, not on the ping's age, so the pings pulse together; age sets only the
        // fade, over 4 s.
        const double fr = 1.5 * t - std::floor(1.5 * t);
        caneta(p, comAlfa(k, 0.7 * (1 - a)), 8);
        const double r = 60 + 90 * fr;
        p.drawEllipse(QPointF(g.x, g.y), r, r);
    }
}
