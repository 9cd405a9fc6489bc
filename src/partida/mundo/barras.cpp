// Bars, level badges and names over units, the world texts' cache, and the floating numbers.
#include "sim/src/dados/herois.h"
#include "src/partida/mundo/cor_time.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/numeros_combate.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/texto_rasterizado.h"
#include "src/partida/sessao/cache_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "ui/tema/cores_partida.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <tuple>

namespace {
using ChaveTexto = std::tuple<QString, double, unsigned, double, double>; // NaN-free: none is -1
using CacheTextos = CachePartida<ChaveTexto, std::shared_ptr<const TextoRasterizado>>;
using CacheMarcas = CachePartida<std::pair<int, bool>, QImage>;
// kind (0 hero, else the class), colour, fill, trail and shield in quarter pixels, notches, own, ring in degrees
using ChaveBarra = std::tuple<int, unsigned, int, int, int, int, bool, int>;
using CacheBarras = CachePartida<ChaveBarra, QImage>;
// The holder is separate from barras() so that reiniciarCaches() can empty it; the next use builds
// a new cache. A reference obtained from barras() must not be kept across a reset.
std::unique_ptr<CacheBarras>& cacheBarras()
{
    static std::unique_ptr<CacheBarras> c;
    return c;
}
CacheBarras& barras()
{
    if (!cacheBarras())
        cacheBarras() = std::make_unique<CacheBarras>([](QImage&) {}, 256);
    return *cacheBarras();
}
std::unique_ptr<CacheTextos>& cacheTextos()
{
    static std::unique_ptr<CacheTextos> c;
    return c;
}
std::unique_ptr<CacheMarcas>& cacheMarcas()
{
    static std::unique_ptr<CacheMarcas> c;
    return c;
}
CacheTextos& textos()
{
    if (!cacheTextos())
        cacheTextos() = std::make_unique<CacheTextos>([](auto&) {}, 256);
    return *cacheTextos();
}
CacheMarcas& marcasVida()
{
    if (!cacheMarcas())
        cacheMarcas() = std::make_unique<CacheMarcas>([](QImage&) {}, 128);
    return *cacheMarcas();
}

// Records the health notches for a maximum of `m` on a transparent image at three times the bar's
// size. Colour and current health play no part, so units with the same maximum share it.
QImage gravarMarcas(int m, bool heroi)
{
    // Must match the hero and big monster sizes in geometria().
    const double w = heroi ? 68 : 64, h = heroi ? 8.5 : 5.5;
    QImage img(int(std::ceil(3 * w)), int(std::ceil(3 * h)), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return img;
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(3, 3);
    // One notch per 100 health up to 4000, then one per 250, so long bars do not turn solid.
    const int d = m <= 4000 ? 100 : 250;
    // The wide counter cannot overflow when `m` is near the int limit. The end of the bar gets no
    // notch.
    for (long long v = d; v < m; v += d) {
        // With 2000 health on a hero's bar, the notch for 500 falls at 500 * 68 / 2000 = 17.
        const double x = double(v) * w / m;
        // Each 1000 gets a thicker line over the full height, the others reach 48% of it. Both
        // steps divide 1000, so no thousand is skipped.
        if (v % 1000 == 0) {
            p.setPen(QPen(QColor(0, 0, 0, int(0.85 * 255)), 1.3));
            p.drawLine(QPointF(x, 0), QPointF(x, h));
        } else {
            p.setPen(QPen(QColor(0, 0, 0, int(0.5 * 255)), 0.7));
            p.drawLine(QPointF(x, 0), QPointF(x, 0.48 * h));
        }
    }
    return img;
}

// The bar's frame, fills, notches and outline over B, and a hero's level badge left of it; `d`
// world units a screen pixel.
void corpoBarra(QPainter& p, const QRectF& B, double d, double rho, int classe, QColor k, double f, double s, double e, int m, bool meu,
    double xp)
{
    const double W = B.width(), H = B.height();
    p.setPen(Qt::NoPen);
    p.setBrush(comAlfa255(paleta().fundo, 230));
    p.drawRoundedRect(B.adjusted(-1.3 * d, -1.3 * d, 1.3 * d, 1.3 * d), rho, rho);
    // The clip keeps the square fills inside the rounded frame. The matching restore also brings
    // back the smoothing hint changed for the notches.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(B, rho, rho);
    p.setClipPath(clip, Qt::IntersectClip);
    // The trail covers just the stretch between the current health and the value it is shrinking
    // from.
    if (s > f)
        p.fillRect(QRectF(B.left() + W * f, B.top(), W * (s - f), H), coresPartida().vidaPerdida);
    p.fillRect(QRectF(B.left(), B.top(), W * f, H), k);
    p.fillRect(QRectF(B.left(), B.top(), W * f, 0.38 * H), comAlfa(Qt::white, 0.28));
    // Painted after the trail, so the shield hides it where both cover the same stretch.
    if (e > 0)
        p.fillRect(QRectF(B.left() + W * f, B.top(), W * e, H), comAlfa(Qt::white, 0.9));
    if (classe == 0 || classe == 2) {
        const bool heroi = classe == 0;
        const QImage marcas = marcasVida().obter({ m, heroi }, [&] { return gravarMarcas(m, heroi); });
        if (!marcas.isNull()) {
            // Smoothing would blur the thin notches when the image is scaled down.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // The source height is 25.5 for a hero although the image has 26 rows; using the full
            // image would squeeze the notches slightly.
            p.drawImage(B, marcas, QRectF(0, 0, marcas.width(), 3 * (heroi ? 8.5 : 5.5)));
        }
    }
    p.restore();
    if (classe == 0 || classe == 1) {
        p.setPen(QPen(comAlfa(k, 0.65), 0.9 * d));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(B.adjusted(-1.3 * d, -1.3 * d, 1.3 * d, 1.3 * d), rho, rho);
    }
    if (classe == 0) {
        // The centre lies 7.5 pixels left of the bar and the radius is 8.4, so the badge overlaps
        // the bar's edge. barra() repeats this centre for the level number, so both must change
        // together.
        const QPointF M(B.left() - 7.5 * d, B.center().y());
        const double a = 8.4 * d;
        p.setPen(Qt::NoPen);
        p.setBrush(comAlfa255(paleta().fundo, 240));
        p.drawEllipse(M, a + 1.2 * d, a + 1.2 * d);
        p.setBrush(paleta().campo);
        p.drawEllipse(M, a, a);
        p.setPen(QPen(comAlfa(k, 0.8), 1.1 * d));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(M, a, a);
        // A negative `xp` means there is no ring to draw.
        if (meu && xp >= 0) {
            QPen anel(paleta().ouro, 1.8 * d);
            anel.setCapStyle(Qt::RoundCap);
            p.setPen(anel);
            // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting
            // at 90 degrees with a negative span runs clockwise from the top: 0.25 gives -1440, a
            // quarter turn.
            p.drawArc(QRectF(M.x() - a, M.y() - a, 2 * a, 2 * a), 90 * 16, int(std::lround(-xp * 360 * 16)));
        }
    }
}

struct Geometria {
    // In screen pixels; callers multiply by dp() to get world units.
    double w, h;
    int classe; // 0 hero, 1 structure, 2 big monster, 3 relic, 4 small
};
Geometria geometria(int tipo)
{
    switch (tipo) {
    case tipo_unidade::heroi:
        return { 68, 8.5, 0 };
    case tipo_unidade::torre:
    case tipo_unidade::nucleo:
    case tipo_unidade::inibidor:
        return { 80, 6.5, 1 };
    case tipo_unidade::sentinela:
    case tipo_unidade::colosso:
        return { 64, 5.5, 2 };
    case tipo_unidade::reliquia:
        // Without size, because barra() returns early for this class.
        return { 0, 0, 3 };
    default:
        return { 30, 4, 4 };
    }
}
} // namespace

bool efeitoFinito(const EfeitoVisual& e);
void esquecerTintas();
void esquecerAneisAlcance();

void MundoPintor::reiniciarCaches()
{
    cacheTextos().reset();
    cacheMarcas().reset();
    cacheBarras().reset();
    esquecerTintas();
    esquecerAneisAlcance();
}

QRectF MundoPintor::retanguloBarra(const UnidadeR& u) const
{
    const Geometria g = geometria(u.tipo);
    const double d = dp();
    // A hero's bar moves 6 pixels right to make room for the level badge. With dp() at 1 and the
    // unit at x 100, it spans 72 to 140.
    const double esquerda = u.x - g.w * d / 2 + (u.heroi() ? 6 * d : 0);
    // y grows downwards: the bar's lower edge sits 4 pixels above 1.06 times the unit's height.
    const double topo = u.y - 1.06 * alturaDe(u) - g.h * d - 4 * d;
    return QRectF(esquerda, topo, g.w * d, g.h * d);
}

std::shared_ptr<const TextoRasterizado> MundoPintor::texto(const QString& x, QColor c, double z, std::optional<double> maxLargura, bool sombra)
{
    // The shadow depends on the zoom, rounded to eighths so that a smooth zoom reuses recorded
    // texts: 1.30 becomes 1.25. Without a shadow the zoom stays out of the key.
    const std::optional<double> q = sombra ? std::optional<double>(std::round(8 * zoom) / 8) : std::nullopt;
    const ChaveTexto chave { x, z, c.rgba(), maxLargura.value_or(-1), q.value_or(-1) };
    return textos().obter(chave, [&] {
        TextoComposto t = TextoComposto::compor(x, fonteMundo(z, 700), maxLargura);
        t.preenchimento = c;
        if (q)
            t.sombra = std::make_pair(*q, 3 * *q);
        // The margin grows with the shadow to leave it room: 10 at a rounded zoom of 1.25, never
        // below 2.
        const double margem = q ? std::max(2.0, 8 * *q) : 2.0;
        return std::make_shared<const TextoRasterizado>(TextoRasterizado::gravar(t, margem));
    });
}

QString nomeSobreCabeca(bool ia, const QString& heroi, const QString& jogador, const QString& lingua, int modo)
{
    // Matches one or more trailing "· IA" or "· AI" marks. They are removed from a bot's name
    // before the mark in the current language is added, so "Rex · AI" reads "Rex · IA" in
    // Portuguese.
    static const QRegularExpression sufixo(QStringLiteral("(?:\\s*·\\s*(?:IA|AI))+$"), QRegularExpression::CaseInsensitiveOption);
    QString j = jogador.trimmed();
    if (ia)
        j = j.remove(sufixo).trimmed();
    QString r;
    // Mode 1 shows the hero, 2 the player and the hero, the rest the player. An empty player name
    // falls back to the hero, and a player named like the hero is not written twice.
    if (modo == 1)
        r = heroi;
    else if (modo == 2)
        r = !j.isEmpty() && j.compare(heroi, Qt::CaseInsensitive) != 0 ? j + QStringLiteral(" · ") + heroi : heroi;
    else
        r = j.isEmpty() ? heroi : j;
    if (ia)
        r += QStringLiteral(" · ") + (lingua == QLatin1String("pt") ? QStringLiteral("IA") : QStringLiteral("AI"));
    return r;
}

std::shared_ptr<const TextoRasterizado> MundoPintor::nomeHeroi(const UnidadeR& u)
{
    const JogadorSala* jogador = cliente.jogadorDoSlot(u.slot());
    QString nome;
    // Either source is enough to mark a bot: the unit's own bit or the room's record, which may be
    // absent.
    bool ia = u.bit(0x2000);
    if (jogador) {
        nome = jogador->nome;
        ia = ia || jogador->bot;
    }
    const auto& tabela = sim::herois();
    // An index outside the table takes the nearest entry instead of reading past it.
    const auto& h = tabela[std::size_t(std::clamp(u.heroiIdx(), 0, int(tabela.size()) - 1))];
    const QString heroi = QString::fromStdString(h.nome.em(lingua.toStdString()));
    const QString x = nomeSobreCabeca(ia, heroi, nome, lingua, std::clamp(cliente.controles.nomes, 0, 2));
    if (x.isEmpty())
        return nullptr;
    return texto(x, comAlfa(Qt::white, 0.95), 10.5, 96.0, qualidade > 0);
}

// Draws a unit's bar and labels and advances its damage trail. The trail shrinks by one frame's
// step per call, so call it once per unit and frame.
void MundoPintor::barra(QPainter& p, const UnidadeR& u, bool meu, const TextoRasterizado* nome)
{
    if (!std::isfinite(u.x) || !std::isfinite(u.y) || u.vida <= 0)
        return;
    const Geometria g = geometria(u.tipo);
    if (g.classe == 3)
        return;
    // At least 1, as it divides the health and shield below.
    const int m = std::max(1, u.vidaMax);
    // Small units at full health show a bar only when the player's setting asks for it.
    if (g.classe == 4 && !(u.vida < m || cliente.controles.barrasTropas))
        return;
    const double d = dp();
    const QRectF B = retanguloBarra(u);
    QColor k;
    // The order decides: the own unit first, then the accessible team colours, which cover teams 0
    // and 1 and leave neutrals to the later tests.
    if (meu)
        k = coresPartida().vidaPropria;
    else if (cliente.controles.coresAcessiveis && (u.time == 0 || u.time == 1))
        k = corDoTime(cliente, u.time);
    else if (u.time == cliente.time)
        k = u.heroi() ? coresPartida().aliadoHeroi : coresPartida().aliadoTropa;
    else if (u.time == 2)
        k = coresPartida().neutro;
    else
        k = coresPartida().inimigo;
    const double rho = (u.heroi() ? 2.6 : 1.6) * d;

    const double f = std::clamp(double(u.vida) / m, 0.0, 1.0);
    double s = f;
    auto vista = cliente.efeitos().barraVida.find(u.id);
    if (vista != cliente.efeitos().barraVida.end() && std::isfinite(vista->second))
        s = vista->second;
    const double t = cliente.relogio;
    // Health has caught up with the trail, through healing or because the trail ran out.
    // Forgetting the start time gives the next loss a full delay.
    if (s <= f) {
        cliente.efeitos().barraVidaDesde.erase(u.id);
        s = f;
    } else {
        // The trail holds for 0.35 s from the first loss, then shrinks by 0.9 of the bar per
        // second. A drop from full to 0.4 takes about 0.67 s more. Further losses in between keep
        // the first start time.
        auto desde = cliente.efeitos().barraVidaDesde.find(u.id);
        if (desde == cliente.efeitos().barraVidaDesde.end())
            desde = cliente.efeitos().barraVidaDesde.emplace(u.id, t).first;
        if (t - desde->second > 0.35)
            s = std::max(f, s - 0.9 * dt);
    }
    cliente.efeitos().barraVida[u.id] = s;
    // Limited to the empty part of the bar: at 900 of 1000 health, a shield of 300 shows as 0.1.
    const double e = u.escudo() > 0 ? std::clamp(double(u.escudo()) / m, 0.0, 1 - f) : 0;
    const double xp = meu && g.classe == 0 ? std::clamp(cliente.xpPct(), 0.0, 1.0) : -1;

    // The bar and its badge are the same picture for the same values: recorded once at screen
    // scale (fills to a quarter pixel, the ring to a degree) and blitted on whole pixels.
    const QTransform mt = p.transform();
    const double z = mt.m11();
    // Room around the bar in the recorded image. A hero's badge reaches 7.5 + 8.4 + 1.2 = 17.1
    // pixels to the left and sticks out above and below, hence 19 and 7.
    const double padE = g.classe == 0 ? 19 : 3, padC = g.classe == 0 ? 7 : 3;
    // The recorded picture fits only without rotation or shear and when dp() matches one screen
    // pixel to within 0.5%. Otherwise the bar is drawn directly.
    if (mt.type() <= QTransform::TxScale && std::abs(z * d - 1) < 0.005 && std::abs(mt.m22() * d - 1) < 0.005) {
        // Half of a hero's 68-pixel bar gives 136.
        const auto q4 = [&](double v) { return int(std::lround(v * g.w * 4)); };
        // The maximum enters the key only where notches are drawn, so other bars with the same
        // fills share a picture.
        const ChaveBarra chave { u.heroi() ? 0 : g.classe, k.rgba(), q4(f), q4(s), q4(e), g.classe == 0 || g.classe == 2 ? m : 0,
            meu && g.classe == 0, xp < 0 ? -1 : int(std::lround(xp * 360)) };
        const QImage& img = barras().obter(chave, [&] {
            QImage i(int(std::ceil(g.w + padE + 3)), int(std::ceil(g.h + 2 * padC)), QImage::Format_ARGB32_Premultiplied);
            if (i.isNull())
                return i;
            i.fill(Qt::transparent);
            QPainter b(&i);
            b.setRenderHint(QPainter::Antialiasing);
            const QRectF Bi(padE, padC, g.w, g.h);
            // Drawn from the rounded values and not the exact ones, so the picture depends on its
            // key and not on which unit was recorded first.
            corpoBarra(b, Bi, 1, rho * z, g.classe, k, q4(f) / (4 * g.w), q4(s) / (4 * g.w), q4(e) / (4 * g.w), m, meu,
                xp < 0 ? -1.0 : std::lround(xp * 360) / 360.0);
            return i;
        });
        if (!img.isNull()) {
            const QPointF c = mt.map(B.topLeft());
            p.save();
            // The position is already in device pixels, so the transform is removed; rounding to
            // whole pixels keeps the copy sharp.
            p.resetTransform();
            p.drawImage(QPoint(int(std::lround(c.x() - padE)), int(std::lround(c.y() - padC))), img);
            p.restore();
        }
    } else {
        corpoBarra(p, B, d, rho, g.classe, k, f, s, e, m, meu, xp);
    }
    const auto centrado = [&](const std::shared_ptr<const TextoRasterizado>& x, QPointF centro) {
        if (x)
            x->paint(p, QPointF(centro.x() - x->largura * d / 2, centro.y() - x->altura * d / 2), d);
    };
    try {
        if (g.classe == 0) {
            const QPointF M(B.left() - 7.5 * d, B.center().y());
            centrado(texto(QString::number(u.nivel()), Qt::white, 9.5), M);
            if (nome)
                nome->paint(p, QPointF(B.center().x() - nome->largura * d / 2, B.top() - (nome->altura + 5) * d), d);
        } else if (g.classe == 1) {
            const auto pv = texto(QString::number(u.vida), comAlfa(Qt::white, 0.92), 9.5);
            if (pv)
                pv->paint(p, QPointF(B.center().x() - pv->largura * d / 2, B.top() - (pv->altura + 1) * d), d);
            if (u.bit(0x80)) {
                const auto mk = texto(QStringLiteral("◆"), comAlfa255(paleta().branco, 179), 9);
                if (mk)
                    mk->paint(p, QPointF(B.right() + 2 * d, B.top() - 3 * d), d);
            }
        }
    } catch (const ErroRasterizacao&) {
        // a label that cannot be recorded is left out of this frame
    }
}

// Draws one floating text over its unit, derived entirely from the effect and the time `t`. It
// follows the unit and is not drawn once the unit is gone.
void MundoPintor::numero(QPainter& p, const EfeitoVisual& e, const Unidades& us, double t)
{
    if (!efeitoFinito(e))
        return;
    const UnidadeR* u = us.value(e.unidade, nullptr);
    if (!u || !std::isfinite(u->x) || !std::isfinite(u->y))
        return;
    const double d = dp();
    // Progress from 0 to 1; the floor on the duration avoids a division by zero.
    const double pr = std::clamp((t - e.inicio) / std::max(e.dur, 0.01), 0.0, 1.0);
    QString x;
    const CoresPartida& cp = coresPartida();
    CoresNumero n;
    double z = 15.5, pop = 1.45;
    if (e.tipo == EspecieEfeito::abateMeu) {
        x = e.valor < 1 ? cliente.tp.abate() : cliente.tp.ouroAbate(e.valor);
        n = cp.numeroAbate, z = 24;
    } else if (e.tipo == EspecieEfeito::ouro) {
        x = QStringLiteral("+") + QString::number(e.valor);
        n = cp.numeroOuro, z = 13;
    } else if (e.tipo == EspecieEfeito::cura) {
        x = QStringLiteral("+") + QString::number(e.valor);
        n = cp.numeroCura, z = 14;
    } else {
        x = QString::number(e.valor);
        z = e.lado == 2 ? 11 : 15.5;
        switch (e.variante) {
        case 1:
            n = cp.numeroMagico;
            break;
        case 2:
            n = cp.numeroVerdadeiro;
            break;
        case 3:
            n = cp.numeroCritico, z = 21, pop = 2;
            x += QLatin1Char('!');
            break;
        default:
            n = cp.numeroFisico;
        }
        // Replaces the colours alone: a critical hit taken keeps its larger size and exclamation
        // mark.
        if (e.lado == 1)
            n = cp.numeroSofrido;
    }
    // The motion settings hold back the kill text alone; the other numbers always move.
    const bool anima = (cliente.controles.tremor && !cliente.semAnimacoes) || e.tipo != EspecieEfeito::abateMeu;
    // Shrinks from `pop` to normal size in the first 12% of the time: halfway there, 1.45 has
    // become 1.225.
    const double escala = anima && pr < 0.12 ? pop - (pop - 1) * pr / 0.12 : 1;
    // Rises fast and slows down: at half the time it has covered 33 of its 44 pixels.
    const double sobe = anima ? (1 - (1 - pr) * (1 - pr)) * 44 * d : 0;
    double dx = 0;
    if (anima) {
        // A sideways drift taken from the start time, so it differs between numbers yet stays the
        // same from frame to frame. The second fmod brings negative remainders into 0 to 60. A
        // start of 10.5 gives 58.5, a drift of 11.4 pixels growing to 26.6.
        const double j = std::fmod(std::fmod(977 * e.inicio, 60.0) + 60.0, 60.0);
        dx = (j - 30) / 30 * (12 + 16 * pr) * d;
    }
    // Opaque for the first 62%, then fading in sixths, which limits a number to a few distinct
    // colours.
    const double opac = pr < 0.62 ? 1 : std::ceil(6 * (1 - (pr - 0.62) / 0.38)) / 6;
    if (!(opac > 0))
        return;
    QPointF centro(u->x + dx, u->y - 1.1 * alturaDe(*u) - 14 * d - sobe);
    // Own means over the player's unit or caused by it.
    const bool proprio = cliente.meuId && (u->id == *cliente.meuId || e.fonte == *cliente.meuId);
    const QColor contorno = comAlfa(n.borda, opac), cheio = comAlfa(n.cheio, opac);
    try {
        // Numbers that land together stack upwards, clear of the labels and of each other,
        // instead of piling into one block over a name.
        // An own number lifted into the kill banners goes below them instead, and on down.
        const QRectF natural = numeros().caixa(centro, contorno, cheio, escala, z, d, x);
        QRectF lugar = acimaDosOcupados(natural, ocupados_, 2 * d);
        if (proprio && areaFaixasMundo && lugar.intersects(*areaFaixasMundo)) {
            // The maximum keeps the number from being moved above its natural place.
            lugar.moveTop(std::max(natural.top(), areaFaixasMundo->bottom() + 8 * d));
            lugar = abaixoDosOcupados(lugar, ocupados_, 2 * d);
        }
        // Only the height changes; the sideways drift stays.
        centro.ry() += lugar.top() - natural.top();
        const QRectF r = numeros().pintar(p, centro, contorno, cheio, proprio ? areaFaixasMundo : std::nullopt, escala, z, d, x);
        // Numbers drawn later in the frame avoid this one, so the drawing order decides who keeps
        // the natural place.
        ocupados_.push_back(r);
        if (registro)
            registro->numeros.push_back(r);
    } catch (const ErroRasterizacao&) {
        // skipped for this frame
    }
}
