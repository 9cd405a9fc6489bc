/*
 * Records an arena as replayable drawings once, then paints it frame by frame from rasterised
 * copies. `CenaArena::de` finds or records a scene by key. Its ground drawing is rasterised
 * asynchronously into square tiles held in one process-wide cache, which serves a single scene and
 * quality level at a time. `pintarChao` and `pintarArbustos` take a view's own canvases, refill
 * them when they no longer fit, and otherwise just copy pixels. A generation counter ties it
 * together: discarding the cache raises it, so late coroutine results and old canvases are
 * recognised as stale. This shared state is used without locking.
 */
#include "src/partida/mundo/cena_arena.h"

#include "sim/src/mapa.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/base_desenhada.h"
#include "ui/tema/cores_partida.h"

#include <QList>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// `tiles`, `arbustos`, `pendentes` and `falhou` share one key form, `chave:column:row`. `ordem`
// lists the keys of `tiles`, and `bytes` counts ground tiles alone, not the bush tiles. The
// fallback picture `reserva` has its own key because it depends on the scene but not on the
// quality level, so `descartar` leaves it in place.
struct Tiles {
    QList<QString> ordem; // least recently used first
    QHash<QString, QImage> tiles;
    QHash<QString, QImage> arbustos;
    QSet<QString> pendentes, falhou;
    QString chave;
    int geracao = 0;
    qint64 bytes = 0;
    QImage reserva;
    QString chaveReserva;
    bool reservaPedida = false;

    // Drops every tile; results still on their way are dropped by the new generation.
    void descartar()
    {
        // A coroutine started earlier still carries the old number and compares it after each
        // wait. Without this step it could insert a tile of the previous scene or level, or clear
        // a pending mark that now belongs to a new request.
        ++geracao;
        tiles.clear();
        arbustos.clear();
        ordem.clear();
        pendentes.clear();
        falhou.clear();
        bytes = 0;
    }
};
Tiles& tl()
{
    static Tiles t;
    return t;
}
// Recorded scenes with their keys. Removing an entry does not end a scene that a caller still
// holds through its shared pointer.
QList<std::pair<QString, std::shared_ptr<CenaArena>>>& cenas()
{
    static QList<std::pair<QString, std::shared_ptr<CenaArena>>> c;
    return c;
}

} // namespace

// Named, not anonymous: a view's `TelasVista` holds them.
namespace cena_interna {

// The ground canvas: tiles drawn at one zoom over a world rectangle from `origem`.
struct Tela {
    // A null image means there is no canvas to copy from, and the next steady paint makes one.
    QImage img;
    QImage livre; // an incomplete canvas's memory, for the next one
    // World position of the canvas's top-left pixel. It is mapped through the current transform at
    // each paint to find where the canvas lies on screen.
    QPointF origem;
    std::pair<double, double> zoom { 0, 0 };
    std::pair<double, double> zoomAnterior { 0, 0 }; // the previous paint's, so a zooming view draws directly
    QString chave;
    // The cache's generation starts at 0 and rises, so -1 matches none of its values.
    int geracao = -1;
};
// The bushes at a steady zoom, drawn once onto a canvas a little larger than the view: held with
// the list it was drawn from and the hints it was drawn with.
struct TelaArbustos {
    QImage img;
    std::vector<QRect> partes; // runs of the canvas's 64 x 64 tiles holding any bush, row by row
    QPointF origem;
    std::pair<double, double> zoom { 0, 0 };
    std::pair<double, double> zoomAnterior { 0, 0 };
    DesenhoPtr lista;
    QPainter::RenderHints dicas;
};
} // namespace cena_interna

// Kept per view, since two views can look at different places at different zooms while sharing the
// same tiles.
struct TelasVista {
    cena_interna::Tela chao;
    cena_interna::TelaArbustos arbustos;
    int geracao = -1; // of the tiles when the canvases were last kept
};

// The deletion sits here because `TelasVista` is complete at this point; code that knows just its
// declaration can still own one.
void LiberarTelasVista::operator()(TelasVista* t) const { delete t; }

TelasVistaPtr novasTelasVista() { return TelasVistaPtr(new TelasVista); }

namespace {

// A view's canvases, dropped when every tile was forgotten since it last drew.
TelasVista& telasEmDia(TelasVista& t)
{
    // The reset also puts the remembered zooms back to 0, so the first paint after a discard
    // counts as unsteady and draws directly. The canvas is made on the paint after that.
    if (t.geracao != tl().geracao)
        t = TelasVista { .geracao = tl().geracao };
    return t;
}

// For example, column 3 and row -1 under key `k` give `k:3:-1`. Indices may be negative, since the
// picture extends beyond the arena's top and left edges.
QString chaveTile(const QString& k, int c, int r) { return k + QLatin1Char(':') + QString::number(c) + QLatin1Char(':') + QString::number(r); }
QRectF retTile(int c, int r) { return QRectF(c * CenaArena::ladoTile, r * CenaArena::ladoTile, CenaArena::ladoTile, CenaArena::ladoTile); }
// Whatever lies outside 0 to 2, negative numbers included, becomes level 3, so such values share
// one cache key.
int qualidadeNorm(int q) { return q >= 0 && q <= 2 ? q : 3; }

// Grid index of a coordinate. The picture reaches 1200 units past the arena, so tiles beyond two
// of margin hold nothing: clamping there keeps a hostile or far zoomed-out view to a small plan.
int indice(double v, double extensao)
{
    // An extent of 7.5 tiles gives n = 8, so indices run from -2 to 9. The inner clamp keeps the
    // upper bound between 0 and 1000, hence above the lower one as `std::clamp` requires. Clamping
    // before the cast to int also keeps huge coordinates from overflowing it.
    const double n = std::ceil(extensao / CenaArena::ladoTile);
    return int(std::clamp(std::floor(v / CenaArena::ladoTile), -2.0, std::clamp(n + 1, 0.0, 1000.0)));
}

// A tile with no transparent pixel is marked opaque (same bytes), so drawing it scaled is a
// plain copy instead of a blend.
void opacoSemAlfa(QImage& img)
{
    // The pixel loop reads 32-bit premultiplied values, so other formats are left as they are.
    // That includes an image already marked opaque.
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(l[x]) != 255)
                return;
    }
    // With alpha at 255 in the whole image, premultiplied and plain colours have the same bytes,
    // so only the label changes and nothing is converted.
    img.reinterpretAsFormat(QImage::Format_RGB32);
}

void pincelTinta(QPainter& p, const Tinta& t) { p.setOpacity(p.opacity() * t.opacidade()); }

} // namespace

// Pixels per world unit at which the tiles of a level are rasterised. Level 3 is one pixel per
// unit, and out-of-range values get the same through the default.
double escalaQualidade(int q)
{
    switch (q) {
    case 0:
        return 0.375;
    case 1:
        return 0.5;
    case 2:
        return 0.75;
    default:
        return 1.0;
    }
}

int nivelChao(int qualidade, double pixelsPorUnidade)
{
    const int q = qualidadeNorm(qualidade);
    // With no usable scale to compare against, the requested level stands.
    if (!std::isfinite(pixelsPorUnidade) || pixelsPorUnidade <= 0)
        return q;
    // Above the medium level the view alone decides: the ultra level's larger tiles would only be
    // shrunk on a smaller view, and the warm-up, which does not know that level, makes the same.
    int n = std::min(q, 2);
    while (n < 3 && escalaQualidade(n) * 1.1 < pixelsPorUnidade)
        ++n;
    return n;
}

CenaArena::CenaArena(sim::ArenaPtr d, TemaMapa t, DesenhoPtr des, DesenhoPtr arb, QList<QRectF> rets, QList<DecorArena> decor, QString k)
    : def(std::move(d))
    , tema(std::move(t))
    , desenho(std::move(des))
    , desenhoArbustos(std::move(arb))
    , retangulosArbustos(std::move(rets))
    , decorOrdenado(std::move(decor))
    , chaveCena(std::move(k))
{
}

// The key changes when ground or decor art becomes available or the art generation moves on, which
// makes `de` record the scene again. `de` splits it at the colons and compares fields 0, 1 and 4,
// so the field order here and the indices there must change together.
QString CenaArena::chave(const sim::ArenaDef& a, const TemaMapa& tema)
{
    const QString chao = tema.textura(QStringLiteral("chao"));
    const bool temChao = !chao.isEmpty() && !ArtePartida::img(chao).isNull();
    bool temDecor = false;
    // The first decor entry is probed on behalf of the whole set.
    if (!tema.decor().isEmpty()) {
        const QString c = tema.caminho(tema.decor().first().arq);
        temDecor = !c.isEmpty() && !ArtePartida::img(c).isNull();
    }
    return qs(a.chaveDesenho()) + QLatin1Char(':') + tema.id() + QLatin1Char(':') + (temChao ? "true" : "false") + QLatin1Char(':')
        + (temDecor ? "true" : "false") + QLatin1Char(':') + QString::number(ArtePartida::geracao());
}

// Returns the scene recorded under the current key, or records one. On a miss it first prunes this
// arena's outdated entries, then records and appends.
std::shared_ptr<CenaArena> CenaArena::de(const sim::ArenaPtr& arena, sim::Mapa& mapa, const QString& temaId)
{
    const TemaMapa tema = TemasMapa::de(temaId, qs(arena->id));
    const QString k = chave(*arena, tema);
    auto& c = cenas();
    for (const auto& [ck, cena] : c)
        if (ck == k)
            return cena;
    const QStringList partes = k.split(QLatin1Char(':'));
    c.erase(std::remove_if(c.begin(), c.end(),
                [&](const auto& e) {
                    // Entries of other arenas are kept. For this arena, an entry survives when
                    // drawing key, theme and art generation all match and just the loaded flags
                    // differ: recording `A:t:true:false:3` keeps `A:t:false:false:3` but removes
                    // `A:t:true:true:2`.
                    if (!e.first.startsWith(qs(arena->id)))
                        return false;
                    const QStringList o = e.first.split(QLatin1Char(':'));
                    return !(o.value(0) == partes.value(0) && o.value(1) == partes.value(1) && o.value(4) == partes.value(4));
                }),
        c.end());
    auto cena = gravar(arena, mapa, tema, k);
    c.append({ k, cena });
    return cena;
}

// Records the ground from back to front, since later commands paint over earlier ones; moving a
// step changes what covers what. The commands run long after this function returns, so the stored
// lambdas capture `arena` and the colours by value and none may hold a reference to a local.
std::shared_ptr<CenaArena> CenaArena::gravar(const sim::ArenaPtr& arena, sim::Mapa& mapa, const TemaMapa& tema, const QString& k)
{
    const sim::ArenaDef& a = *arena;
    const PaletaArena pal = PaletaArena::doTema(tema);
    const bool ponte = a.id == "ponte";
    const QRectF A(0, 0, a.largura, a.altura);
    // The picture reaches 1200 units past each edge of the arena, the margin `indice` relies on
    // when it limits the tile range.
    const QRectF A12 = A.adjusted(-1200, -1200, 1200, 1200);
    auto ret = [](const QRectF& r) {
        QPainterPath p;
        p.addRect(r);
        return p;
    };
    Gravador g;
    // 1. Background.
    {
        const Tinta t = tex(tema, ponte ? "vazio" : "parede", pal.parede);
        g.preencher(ret(A12), t.pincel(), t.opacidade());
    }
    if (ponte) {
        // The star list sits behind a shared pointer, so copying the recorded command does not
        // copy 900 entries.
        auto estrelas = std::make_shared<std::vector<std::array<double, 4>>>();
        Sorteador s(7);
        for (int i = 0; i < 900; ++i) {
            const double u1 = s.u(), u2 = s.u(), u3 = s.u(), u4 = s.u();
            // Opacity, x, y and radius. For draws between 0 and 1, opacity runs from 0.2 to 0.8,
            // radius from 1 to 4, and positions extend 1000 units past the arena on each side.
            estrelas->push_back({ 0.2 + 0.6 * u1, u2 * (a.largura + 2000) - 1000, u3 * (a.altura + 2000) - 1000, 1 + 3 * u4 });
        }
        g.comando([estrelas](QPainter& p) {
            p.setPen(Qt::NoPen);
            for (const auto& e : *estrelas) {
                p.setBrush(comAlfa(Qt::white, e[0]));
                p.drawEllipse(QPointF(e[1], e[2]), e[3], e[3]);
            }
        });
    } else {
        // This veil goes down before `gravarMata` and darkens only the wall behind it. The second
        // veil comes afterwards and darkens both.
        g.preencher(ret(A12), QBrush(Qt::black), tema.veuParede());
        gravarMata(g, a, mapa, tema);
        if (tema.veuMata() > 0)
            g.preencher(ret(A12), QBrush(Qt::black), tema.veuMata());
    }
    // 4. Drop shadow of the walkable ground.
    g.borrado(A.adjusted(-200, -200, 200, 200), 22, [arena](QPainter& p) {
        p.setOpacity(0.5);
        QPainter& q = p;
        q.setBrush(Qt::NoBrush);
        // Adding 70 to a path's width puts 35 units of shadow on each side, matching the 35 added
        // to the radius of the clearings.
        for (const sim::Caminho& c : arena->caminhos)
            q.strokePath(linha(c.pontos), QPen(Qt::black, c.largura + 70, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::black);
        for (const sim::Clareira& c : arena->clareiras)
            q.drawEllipse(QPointF(c.x, c.y), c.raio + 35, c.raio + 35);
    });
    // 5-6. Raised edge and rim; each shape composited once so overlapping pieces do not stack.
    auto forma = [&](QColor cor, double alfa, double extra, double dy) {
        // The shape is painted with full alpha inside the layer and `alfa` is given to the layer
        // as a whole. Putting the alpha on the brush instead would show darker patches where paths
        // and clearings overlap.
        g.camada(A12, alfa, QPainter::CompositionMode_SourceOver, [&](Gravador& c) {
            c.comando([arena, cor, extra, dy](QPainter& p) {
                p.translate(0, dy);
                formaAndavel(p, *arena, comAlfa(cor, 1.0), extra);
            });
        });
    };
    if (!ponte) {
        // The three shapes are shifted up by 46, 41 and 23 units and painted in that order, so
        // each later one leaves a strip of the one before showing above it. That strip is what
        // makes the edge look raised.
        const QColor c = pal.borda, d = lerpCor(lerpCor(pal.parede, c, 0.3), Qt::black, 0.3);
        forma(lerpCor(c, Qt::white, 0.1), 0.5, 8, -46);
        forma(d, 1.0, 0, -41);
        forma(lerpCor(d, c, 0.18), 1.0, -2, -23);
    }
    forma(lerpCor(pal.borda, Qt::black, 0.45), 0.95, 26, 0);
    forma(lerpCor(pal.borda, Qt::white, 0.25), 0.7, 10, 0);
    // 7. Ground.
    {
        const Tinta t = tex(tema, "chao", pal.chao);
        const QBrush b = t.pincel();
        const double op = t.opacidade();
        g.comando([arena, b, op](QPainter& p) {
            p.setOpacity(op);
            // Rivers are left out because step 9 paints them with their own banks and water. Lanes
            // are included, so the ground shows on both sides of the narrower paving laid in step
            // 10.
            for (const sim::Caminho& c : arena->caminhos)
                if (c.tipo != "rio")
                    p.strokePath(linha(c.pontos), QPen(b, c.largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setPen(Qt::NoPen);
            p.setBrush(b);
            for (const sim::Clareira& c : arena->clareiras)
                p.drawEllipse(QPointF(c.x, c.y), c.raio, c.raio);
            for (const auto& r : arena->retangulos)
                p.drawRect(QRectF(r[0], r[1], r[2], r[3]));
        });
    }
    // 8. Dirt trails.
    {
        const auto [cor, alfa] = tema.terra();
        g.borrado(A.adjusted(-100, -100, 100, 100), 22, [arena, cor = cor, alfa = alfa](QPainter& p) {
            for (const sim::Caminho& c : arena->caminhos)
                if (c.tipo == "trilha")
                    p.strokePath(linha(c.pontos), QPen(comAlfa(cor, alfa), 0.42 * c.largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        });
    }
    // 9. Rivers and bridges.
    for (const sim::Caminho& rio : a.caminhos) {
        if (rio.tipo != "rio")
            continue;
        const QPainterPath l = linha(rio.pontos);
        const double v = rio.largura;
        const Tinta margem = tex(tema, "caminho", pal.caminho, 1.0, 0.55).modulada(coresPartida().margemRio);
        // The bank is 70 units wider than the water painted over it, which leaves 35 units visible
        // on each side.
        g.tracar(l, QPen(margem.pincel(), v + 70, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), margem.opacidade());
        const Tinta agua = tex(tema, "agua", pal.agua);
        g.tracar(l, QPen(agua.pincel(), v, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), agua.opacidade());
        // The stroke reaches half of `v` from the centre line and the box a whole `v`, so the
        // other half is room for the blur to fade out.
        const QRectF lim = l.boundingRect().adjusted(-v, -v, v, v);
        g.borrado(
            lim, 40, [l, v](QPainter& p) {
                p.strokePath(l, QPen(comAlfa(Qt::black, 0.35), v, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            },
            true);
        const QColor br = pal.brilho;
        g.borrado(lim, 40, [l, v, br](QPainter& p) {
            p.strokePath(l, QPen(comAlfa(br, 0.12), 0.5 * v, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        });
        const Tinta deck = tex(tema, "caminho", pal.caminho);
        for (const sim::Caminho& rota : a.caminhos) {
            if (rota.tipo != "rota")
                continue;
            for (size_t i = 1; i < rota.pontos.size(); ++i) {
                const double x1 = rota.pontos[i - 1].x, y1 = rota.pontos[i - 1].y, x2 = rota.pontos[i].x, y2 = rota.pontos[i].y;
                // The product is negative only when the segment's ends lie strictly on opposite
                // sides of x = 3600. This also guarantees that x1 and x2 differ, so the division
                // below cannot be by zero.
                if (!((x1 - 3600) * (x2 - 3600) < 0))
                    continue;
                // Interpolates the height at which the route crosses x = 3600. From (3000, 1000)
                // to (4000, 2000) that is 1000 + 1000 * 600 / 1000 = 1600.
                const double yc = y1 + (y2 - y1) * (3600 - x1) / (x2 - x1);
                // The deck overhangs the river's width by 40 units at each end: with `v` at 400 it
                // spans x from 3360 to 3840. `b` is half its height, so a route 200 wide gives 95
                // above and below `yc`.
                const double esq = 3600 - (v + 80) / 2, dir = 3600 + (v + 80) / 2, b = 0.95 * rota.largura / 2;
                QPainterPath pd;
                pd.addRoundedRect(QRectF(QPointF(esq, yc - b), QPointF(dir, yc + b)), 30, 30);
                g.preencher(pd, deck.pincel(), deck.opacidade());
                // Once for each long side of the deck: first a blurred shadow 10 units lower, then
                // the rail and its rivets on top.
                for (const double y : { yc - b, yc + b }) {
                    g.borrado(QRectF(QPointF(esq, y - 10), QPointF(dir, y + 30)), 8, [esq, dir, y](QPainter& p) {
                        p.setPen(QPen(comAlfa(Qt::black, 0.45), 22));
                        p.drawLine(QPointF(esq + 20, y + 10), QPointF(dir - 20, y + 10));
                    });
                    const QColor brilho = pal.brilho;
                    g.comando([esq, dir, y, brilho](QPainter& p) {
                        p.setPen(QPen(coresPartida().ponteTrilho, 16, Qt::SolidLine, Qt::RoundCap));
                        p.drawLine(QPointF(esq + 10, y), QPointF(dir - 10, y));
                        // Rivets stand 95 units apart, starting 30 in from the left end. On a deck
                        // from 3360 to 3840 they fall at 3390, 3485, 3580, 3675 and 3770.
                        for (double x = esq + 30; x < dir; x += 95) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(coresPartida().ponteRebite);
                            p.drawEllipse(QPointF(x, y), 14, 14);
                            p.setBrush(Qt::NoBrush);
                            p.setPen(QPen(comAlfa(brilho, 0.35), 4));
                            p.drawEllipse(QPointF(x, y), 14, 14);
                        }
                    });
                }
            }
        }
    }
    // 10. Lanes.
    for (const sim::Caminho& c : a.caminhos) {
        if (c.tipo != "rota" && c.tipo != "ponte")
            continue;
        const QPainterPath l = linha(c.pontos);
        const double v = c.largura;
        // The dark stroke is 22 units wider than the paving that follows, so 11 units of it frame
        // each side.
        g.tracar(l, QPen(comAlfa(Qt::black, 0.42), 0.74 * v + 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const Tinta pav = tex(tema, "caminho", pal.caminho);
        g.tracar(l, QPen(pav.pincel(), 0.74 * v, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), pav.opacidade());
        QPainterPath bordas, brilhos;
        for (size_t i = 1; i < c.pontos.size(); ++i) {
            const QPointF p1(c.pontos[i - 1].x, c.pontos[i - 1].y), p2(c.pontos[i].x, c.pontos[i].y);
            const QPointF d = p2 - p1;
            const double n = std::hypot(d.x(), d.y());
            // `u` is the segment's unit direction and `nn` its perpendicular. Two coincident
            // points have no direction, so a fixed one is used rather than dividing by zero.
            const QPointF u = n < 1e-9 ? QPointF(1, 0) : d / n, nn(-u.y(), u.x());
            // 0.37 is half of the paving's 0.74, so these lines run along its edges: for a lane
            // 200 wide, 74 units either side of the centre. The 0.5 offsets below follow the
            // lane's full width, 100 units out.
            for (const double k : { 0.37, -0.37 }) {
                bordas.moveTo(p1 + nn * k * v);
                bordas.lineTo(p2 + nn * k * v);
            }
            for (const double k : { 0.5, -0.5 }) {
                brilhos.moveTo(p1 + nn * k * v);
                brilhos.lineTo(p2 + nn * k * v);
            }
        }
        g.tracar(bordas, QPen(comAlfa(pal.borda, 0.14), 4));
        if (c.tipo == "ponte") {
            const QColor br = pal.brilho;
            g.borrado(brilhos.boundingRect().adjusted(-20, -20, 20, 20), 12, [brilhos, br](QPainter& p) {
                p.strokePath(brilhos, QPen(comAlfa(br, 0.35), 18));
            });
        }
    }
    // 11. Team glows.
    for (int t = 0; t < 2; ++t) {
        // The gradient reaches zero alpha at 260, the same radius as the disc, so the glow ends
        // without a visible rim. Change both numbers together. The loop reads `nucleos` at indices
        // 0 and 1, so the arena must define both.
        QRadialGradient gr(QPointF(a.nucleos[t].x, a.nucleos[t].y), 260);
        gr.setColorAt(0, comAlfa(Cores::time(t), 0.35));
        gr.setColorAt(1, comAlfa(Cores::time(t), 0));
        g.disco(QPointF(a.nucleos[t].x, a.nucleos[t].y), 260, QBrush(gr));
    }
    // 12. Moats.
    for (const sim::Clareira& c : a.clareiras) {
        if (c.tipo != "fosso")
            continue;
        QPainterPath r;
        r.addEllipse(QPointF(c.x, c.y), 0.8 * c.raio, 0.8 * c.raio);
        g.tracar(r, QPen(comAlfa(pal.brilho, 0.25), 8));
    }
    gravarDetalhesChao(g, a, mapa, pal, tema);
    BaseDesenhada::chao(g, arena, tema, pal);
    // `posicionarDecor` also receives the recorder, so it has to run before `terminar` closes the
    // ground drawing. The border pieces it returns are kept apart as individual decor.
    DecorPosto decor = posicionarDecor(g, a, mapa, tema, pal);
    DesenhoPtr desenho = g.terminar();

    QList<DecorArena> vivos = decor.borda + BaseDesenhada::pecas(a, tema);
    // Sorted by y so that a piece lower on the screen comes later and covers those behind it. The
    // stable sort keeps border pieces ahead of base pieces at equal y, so their order does not
    // vary between recordings.
    std::stable_sort(vivos.begin(), vivos.end(), [](const DecorArena& p, const DecorArena& q) { return p.y < q.y; });

    // Bushes picture.
    QList<QImage> imgs;
    // Images that did not load are skipped. If none is left, the bushes are drawn as ellipses
    // instead.
    for (const QString& c : tema.arbustos())
        if (const QImage i = ArtePartida::img(c); !i.isNull())
            imgs << i;
    QList<QRectF> rets;
    Gravador ga;
    const QColor corArb = tema.corArbusto();
    for (size_t i = 0; i < a.arbustos.size(); ++i) {
        const sim::Arbusto& b = a.arbustos[i];
        const double x = b.x, y = b.y, r = b.raio;
        if (!imgs.isEmpty()) {
            const QImage im = imgs[int(i % size_t(imgs.size()))];
            // The image is 0.95 of the bush radius wide and keeps its proportions; `std::max`
            // covers a zero width.
            const double s = 0.95 * r, h = im.height() * s / std::max(1, im.width());
            // Box around the four copies drawn below, whose centres move at most 0.45 r sideways
            // and 0.35 r vertically. For r = 100 and a 200 x 100 image, s is 95 and h 47.5, so the
            // box is 185 x 117.5, or 193 x 125.5 with the margin. `pintarArbustos` uses these
            // boxes to decide what to draw, so they must cover the picture.
            rets << QRectF(x - (0.9 * r + s) / 2, y - (0.7 * r + h) / 2, 0.9 * r + s, 0.7 * r + h).adjusted(-4, -4, 4, 4);
            for (int m = 0; m < 4; ++m) {
                // Four copies a quarter turn apart, turned by 0.4 radians so that they do not line
                // up with the axes.
                const double th = m * M_PI / 2 + 0.4;
                ga.imagem(QRectF(x + 0.45 * r * std::cos(th) - s / 2, y + 0.35 * r * std::sin(th) - h / 2, s, h), im);
            }
        } else {
            // The outer ellipses lie 0.5 r from the centre with a radius of 0.55 r, hence 1.05 r,
            // plus 4 units of margin.
            const double lado = 2 * (1.05 * r + 4);
            rets << QRectF(x - lado / 2, y - lado / 2, lado, lado);
            ga.comando([x, y, r, corArb](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(comAlfa(corArb, 0.9));
                for (int m = 0; m < 7; ++m) {
                    const double th = 2 * M_PI * m / 7;
                    p.drawEllipse(QPointF(x + 0.5 * r * std::cos(th), y + 0.4 * r * std::sin(th)), 0.55 * r, 0.55 * r);
                }
                p.setBrush(lerpCor(corArb, Qt::white, 0.15));
                p.drawEllipse(QPointF(x, y), 0.55 * r, 0.55 * r);
            });
        }
    }
    return std::make_shared<CenaArena>(arena, tema, desenho, ga.terminar(), rets, vivos, k);
}

// Built on first use and then kept, even though the method is const.
const PaletaArena& CenaArena::paleta() const
{
    if (!paleta_)
        paleta_ = PaletaArena::doTema(tema);
    return *paleta_;
}

CenarioVivo& CenaArena::vida()
{
    if (!vida_)
        vida_ = std::make_unique<CenarioVivo>(*def);
    return *vida_;
}

// Centre lines of the rivers, built on first use. Rivers with fewer than two points form no line
// and are left out, so an index here need not match one in `caminhos`.
const QList<QPainterPath>& CenaArena::rios() const
{
    if (!rios_) {
        rios_.emplace();
        for (const sim::Caminho& c : def->caminhos)
            if (c.tipo == "rio" && c.pontos.size() >= 2)
                rios_->append(linha(c.pontos));
    }
    return *rios_;
}

// Entry i belongs to entry i of `rios()`. The box is taken around the centre line with 10 units
// added, and the river's width is not included.
const QList<QRectF>& CenaArena::limitesRios() const
{
    if (!limitesRios_) {
        limitesRios_.emplace();
        for (const QPainterPath& p : rios())
            limitesRios_->append(p.boundingRect().adjusted(-10, -10, 10, 10));
    }
    return *limitesRios_;
}

// Returns an empty optional until the picture is ready, so callers ask again later. The request is
// made once per scene; if rasterising yields a null image, the result stays empty.
std::optional<QImage> CenaArena::miniatura()
{
    if (!miniaturaPedida_) {
        miniaturaPedida_ = true;
        Gravador g;
        const QList<DecorArena> decor = decorOrdenado;
        const QString codigo = tema.decorCodigo();
        const PaletaArena pal = paleta();
        // Captures the drawing itself and not the scene, because the command is replayed later.
        // The decor list, code and palette are copied below for the same reason.
        g.comando([this_desenho = desenho](QPainter& p) { this_desenho->reproduzir(p); });
        g.comando([decor, codigo, pal](QPainter& p) {
            for (const DecorArena& d : decor) {
                // A piece with neither an image nor its own drawing code falls back to the theme's
                // coded decor.
                if (d.imagem.isNull() && !d.desenhoCodigo)
                    decorCodigo(p, codigo, pal, d.x, d.y, d.escala, d.variacao);
                else
                    d.desenhar(p, QString());
            }
        });
        g.comando([arb = desenhoArbustos](QPainter& p) { arb->reproduzir(p); });
        // The shared slot lets the coroutine store its result even if the scene has gone by then.
        auto destino = miniatura_;
        // The lambda captures nothing and takes its data as parameters: these are copied into the
        // coroutine's frame, whereas captures would be lost with the closure at the end of this
        // block.
        auto tarefa = [](DesenhoPtr l, QRectF r, std::shared_ptr<std::optional<QImage>> destino) -> QCoro::Task<> {
            auto t = rasterizarAsync(l, r, 0.06);
            QImage img = co_await t;
            if (!img.isNull())
                *destino = img;
        };
        // The sides are adjusted so that scaling by 0.06 gives whole pixels: a width of 7210 would
        // be 432.6, so it becomes 433 / 0.06, about 7216.7. The returned task is dropped on
        // purpose, as a QCoro task starts at once and carries on by itself.
        tarefa(g.terminar(), QRectF(0, 0, std::round(0.06 * def->largura) / 0.06, std::round(0.06 * def->altura) / 0.06), destino);
    }
    return *miniatura_;
}

// Binds the cache to this scene and level, discarding everything when either differs. Two views
// that alternate between scenes or levels would therefore empty it at each switch.
void CenaArena::checarChaveTiles(int qualidade)
{
    Tiles& t = tl();
    const QString k = chaveCena + QLatin1Char(':') + QString::number(qualidadeNorm(qualidade));
    if (k == t.chave)
        return;
    t.chave = k;
    t.descartar();
}

// Rasterises one tile and files it in the cache. The caller must already have put `chaveT` in
// `pendentes` and must pass the generation current at that moment. Parameters are taken by value
// because they have to outlast the suspensions.
QCoro::Task<> CenaArena::gravarTile(QString chaveT, QRectF r, int qualidade, int g)
{
    // Copied before the first wait, so that the drawings need not be reached through the scene
    // afterwards.
    DesenhoPtr des = desenho, arb = desenhoArbustos;
    bool falha = false;
    auto tarefa = rasterizarAsync(des, r, escalaQualidade(qualidade));
    QImage img = co_await tarefa;
    Tiles& t = tl();
    if (img.isNull()) {
        falha = true;
    } else if (g != t.geracao) {
        // Leaves `pendentes` alone: the discard already emptied it, and the same key may since
        // have been requested again.
        co_return;
    } else {
        opacoSemAlfa(img);
        t.tiles.insert(chaveT, img);
        t.ordem.removeOne(chaveT);
        t.ordem.append(chaveT);
        // Four bytes per pixel, so a 512 x 512 tile counts as 1,048,576. The eviction below
        // subtracts by the same formula, and the two must stay equal or the total drifts.
        t.bytes += qint64(img.width()) * img.height() * 4;
        // The lowest level also gets a bush tile, at half the ground's 0.375. The ground tile is
        // already usable during this second wait, and the generation has to be checked again after
        // it.
        if (qualidade < 1) {
            auto tb = rasterizarAsync(arb, r, 0.1875);
            QImage b = co_await tb;
            if (g != t.geracao)
                co_return;
            if (!b.isNull())
                t.arbustos.insert(chaveT, b);
        }
        // Evicts from the least recently used end, taking the bush tile along with its ground
        // tile. The last remaining tile is kept even when it alone exceeds the budget, otherwise
        // it would be requested and dropped over and over.
        while (t.bytes > orcamentoTiles && t.ordem.size() >= 2) {
            const QString velho = t.ordem.takeFirst();
            const QImage v = t.tiles.take(velho);
            t.bytes -= qint64(v.width()) * v.height() * 4;
            t.arbustos.remove(velho);
        }
    }
    // The failure path arrives here without a generation check, so an old failure must not mark a
    // tile of the new generation.
    if (g == t.geracao) {
        if (falha)
            t.falhou.insert(chaveT);
        t.pendentes.remove(chaveT);
    }
}

// Paints the ground in one of three ways: tiles directly while the zoom changes, a fresh canvas
// once it holds still, and a plain copy afterwards. The key check comes first because it can raise
// the generation, which `telasEmDia` then compares.
void CenaArena::pintarChao(QPainter& p, const QRectF& v, int qualidade, TelasVista& telas)
{
    if (!v.isValid() || !std::isfinite(v.left()) || !std::isfinite(v.right()) || !std::isfinite(v.top()) || !std::isfinite(v.bottom()))
        return;
    checarChaveTiles(qualidade);
    // Scaling every tile onto the screen each frame costs as much as the rest of the ground: at
    // a steady zoom the tiles are drawn once onto a canvas a little larger than the view, and
    // each frame copies the view's part of it on whole pixels until the view leaves it.
    cena_interna::Tela& tela = telasEmDia(telas).chao;
    const QTransform m = p.transform();
    // Steady means no rotation or shear, positive scales, and exactly the zoom of the previous
    // paint. The first paint at a new zoom is thus drawn directly, and the second makes the
    // canvas.
    const bool estavel = m.type() <= QTransform::TxScale && m.m11() > 0 && m.m22() > 0 && m.m11() == tela.zoomAnterior.first
        && m.m22() == tela.zoomAnterior.second;
    tela.zoomAnterior = { m.m11(), m.m22() };
    if (!estavel) {
        tela.img = QImage();
        desenharTiles(p, v, qualidade);
        return;
    }
    const QRect alvo = m.mapRect(v).toAlignedRect();
    // Where the canvas's corner falls in device pixels. It reads `tela.origem` when called, so
    // after a rebuild it has to be called again.
    const auto posicao = [&] {
        const QPointF o = m.map(tela.origem);
        return QPoint(int(std::lround(o.x())), int(std::lround(o.y())));
    };
    // The canvas is reusable if it was made from the same tiles at the same zoom and still covers
    // the whole target.
    const bool serve = !tela.img.isNull() && tela.chave == tl().chave && tela.geracao == tl().geracao && tela.zoom == tela.zoomAnterior
        && QRect(posicao(), tela.img.size()).contains(alvo);
    if (!serve) {
        const double margem = 160;
        // The margin is 160 screen pixels, converted to world units: at zoom 0.5 that is 320 units
        // per side. A 1920 x 1080 view gets a 2240 x 1400 canvas and can scroll up to 160 pixels
        // before it is redrawn.
        const QRectF w = v.adjusted(-margem / m.m11(), -margem / m.m22(), margem / m.m11(), margem / m.m22());
        const QSize tam(int(std::ceil(w.width() * m.m11())), int(std::ceil(w.height() * m.m22())));
        // the old canvas's memory is reused while the view keeps its size
        QImage img = tela.img.size() == tam ? tela.img : tela.livre.size() == tam ? tela.livre
                                                                                  : QImage();
        // Both members let go of the memory so that `img` is its sole owner. `QImage` shares its
        // pixels implicitly, and filling a shared one would copy it first.
        tela.img = QImage();
        tela.livre = QImage();
        // Empty or very large canvases are not allocated; the tiles go straight to the target. A
        // failed allocation below ends the same way.
        if (tam.width() < 1 || tam.height() < 1 || tam.width() > 8192 || tam.height() > 8192) {
            desenharTiles(p, v, qualidade);
            return;
        }
        // A reused buffer may have been marked RGB32 by `opacoSemAlfa`. It needs its alpha channel
        // back before it is cleared to transparent.
        if (img.isNull())
            img = QImage(tam, QImage::Format_ARGB32_Premultiplied);
        else
            img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        if (img.isNull()) {
            desenharTiles(p, v, qualidade);
            return;
        }
        img.fill(Qt::transparent);
        bool completo;
        {
            // The inner scope ends this painter before the image's format is changed and the image
            // is drawn from.
            QPainter c(&img);
            // Maps the world point `w.topLeft()` to pixel (0, 0) at the view's zoom.
            c.setTransform(QTransform(m.m11(), 0, 0, m.m22(), -w.left() * m.m11(), -w.top() * m.m22()));
            completo = desenharTiles(c, w, qualidade);
        }
        tela.origem = w.topLeft();
        tela.zoom = tela.zoomAnterior;
        tela.chave = tl().chave;
        tela.geracao = tl().geracao;
        if (completo) // a canvas with missing tiles is drawn this frame and made again on the next
            opacoSemAlfa(img);
        tela.img = img;
        const QRect aqui(posicao(), tela.img.size());
        // Clearing `img` makes the next paint rebuild the canvas, by which time more tiles may
        // have arrived. The memory goes to `livre` so the rebuild need not allocate.
        if (!completo) {
            tela.img = QImage();
            tela.livre = img;
        }
        // Without a transform the copy is pixel for pixel and needs no scaling.
        p.save();
        p.resetTransform();
        // The target in canvas coordinates. The intersection trims whatever rounding pushed past
        // the canvas's edge.
        const QRect fonte = alvo.translated(-aqui.topLeft()) & QRect(QPoint(), img.size());
        desenharEmFaixas(p, alvo.topLeft(), img, fonte);
        p.restore();
        return;
    }
    const QPoint aqui = posicao();
    p.save();
    p.resetTransform();
    desenharEmFaixas(p, alvo.topLeft(), tela.img, alvo.translated(-aqui));
    p.restore();
}

// Paints the tiles in view without waiting, substituting for missing ones and requesting them.
// Returns true only if none was missing, which tells `pintarChao` whether the canvas may be kept.
bool CenaArena::desenharTiles(QPainter& p, const QRectF& v, int qualidade)
{
    Tiles& t = tl();
    // The fallback follows the scene and not the level, so it survives a quality change and covers
    // the time until new tiles arrive.
    if (t.chaveReserva != chaveCena) {
        t.reserva = QImage();
        t.reservaPedida = false;
        t.chaveReserva = chaveCena;
    }
    const int q = qualidadeNorm(qualidade);
    struct Plano {
        QRectF r;
        QImage img;
    };
    // The plan holds its own reference to each image, so a tile evicted from the cache in the
    // meantime can still be drawn.
    std::vector<Plano> plano;
    bool falta = false;
    for (int r = indice(v.top(), def->altura); r <= indice(v.bottom(), def->altura); ++r) {
        for (int c = indice(v.left(), def->largura); c <= indice(v.right(), def->largura); ++c) {
            const QString k = chaveTile(t.chave, c, r);
            auto it = t.tiles.constFind(k);
            if (it != t.tiles.constEnd()) {
                // Moving the key to the end marks the tile as recently used, so tiles in view are
                // evicted last.
                t.ordem.removeOne(k);
                t.ordem.append(k);
                plano.push_back({ retTile(c, r), *it });
                continue;
            }
            plano.push_back({ retTile(c, r), QImage() });
            falta = true;
            // At most two requests are outstanding before another is started here; the remaining
            // tiles wait for later frames. A failed tile is not requested here again until the
            // cache is discarded.
            if (!t.falhou.contains(k) && !t.pendentes.contains(k) && t.pendentes.size() < 2) {
                t.pendentes.insert(k);
                gravarTile(k, retTile(c, r), q, t.geracao);
            }
        }
    }
    // One request per scene for the whole arena at 0.12 pixels per unit. The result is accepted
    // only if the cache still expects a fallback for that scene.
    if (falta && !t.reservaPedida) {
        t.reservaPedida = true;
        const QString lembrada = chaveCena;
        auto tarefa = [](DesenhoPtr d, QRectF r, QString lembrada) -> QCoro::Task<> {
            auto t = rasterizarAsync(d, r, 0.12);
            QImage img = co_await t;
            if (!img.isNull() && tl().chaveReserva == lembrada)
                tl().reserva = img;
        };
        tarefa(desenho, QRectF(0, 0, def->largura, def->altura), lembrada);
    }
    p.save();
    // Tiles are pictures at a fraction of the screen's scale (the fallback at a tenth): filtered
    // they read as ground, unfiltered as blocks.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QColor chao = paleta().chao;
    // Darkened by the same veil opacity the recorded background uses, so the substitute matches
    // the wall.
    const QColor parede = lerpCor(paleta().parede, Qt::black, std::clamp(tema.veuParede(), 0.0, 1.0));
    // Tiles land on whole device pixels, edge by edge, so neighbours meet without a seam.
    const QTransform m = p.transform();
    const bool alinhar = m.type() <= QTransform::TxScale;
    if (alinhar)
        p.resetTransform();
    for (const Plano& pl : plano) {
        QRectF r = pl.r;
        if (alinhar) {
            // Rounding corners rather than sizes gives neighbours the same edge: one shared at
            // 100.4 becomes 100 for both tiles.
            const QPointF a = m.map(pl.r.topLeft()), b = m.map(pl.r.bottomRight());
            r = QRectF(QPointF(std::round(a.x()), std::round(a.y())), QPointF(std::round(b.x()), std::round(b.y())));
        }
        if (!pl.img.isNull()) {
            p.drawImage(r, pl.img);
        } else if (!t.reserva.isNull()) {
            // The fallback covers the arena only: what of the tile lies beyond it is wall, and
            // left unpainted it would show whatever the target held before.
            const QRectF dentro = pl.r & QRectF(0, 0, def->largura, def->altura);
            if (dentro != pl.r)
                p.fillRect(r, parede);
            if (!dentro.isEmpty()) {
                QRectF rd = dentro;
                if (alinhar) {
                    const QPointF a = m.map(dentro.topLeft()), b = m.map(dentro.bottomRight());
                    rd = QRectF(QPointF(std::round(a.x()), std::round(a.y())), QPointF(std::round(b.x()), std::round(b.y())));
                }
                // Fallback pixels per world unit, measured from the actual picture because its
                // size was rounded to whole pixels.
                const double sx = t.reserva.width() / def->largura, sy = t.reserva.height() / def->altura;
                p.drawImage(rd, t.reserva, QRectF(dentro.left() * sx, dentro.top() * sy, dentro.width() * sx, dentro.height() * sy));
            }
        } else {
            p.fillRect(r, chao);
        }
    }
    p.restore();
    return !falta;
}

// Paints the bushes over whatever the target holds, at the given opacity. It tries bush tiles at
// the lowest level, then the view's canvas, and replays the recorded drawing when neither can
// serve.
void CenaArena::pintarArbustos(QPainter& p, const QRectF& v, int qualidade, double opacidade, TelasVista& telas)
{
    // Union of the visible parts of the bushes' boxes. It bounds the drawing below, and if it
    // stays null there is nothing to paint.
    QRectF u;
    for (const QRectF& r : retangulosArbustos) {
        const QRectF i = r & v;
        if (i.width() > 0 && i.height() > 0)
            u = u.isNull() ? i : (u | i);
    }
    if (u.isNull())
        return;
    // A NaN or infinite opacity counts as fully opaque.
    const double a = std::isfinite(opacidade) ? std::clamp(opacidade, 0.0, 1.0) : 1.0;
    if (qualidade < 1) {
        checarChaveTiles(qualidade);
        Tiles& t = tl();
        std::vector<std::pair<QRectF, QImage>> plano;
        // Bush tiles are used only if the whole view has them. One missing tile sends the frame to
        // the paths below, so the two resolutions do not mix on screen.
        bool todos = true;
        for (int r = indice(v.top(), def->altura); r <= indice(v.bottom(), def->altura) && todos; ++r)
            for (int c = indice(v.left(), def->largura); c <= indice(v.right(), def->largura); ++c) {
                auto it = t.arbustos.constFind(chaveTile(t.chave, c, r));
                if (it == t.arbustos.constEnd()) {
                    todos = false;
                    break;
                }
                plano.push_back({ retTile(c, r), *it });
            }
        if (todos) {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setOpacity(p.opacity() * a);
            for (const auto& [r, img] : plano)
                p.drawImage(r, img);
            p.restore();
            return;
        }
    }
    // Replaying every bush's paths each frame costs as much as the units: at a steady zoom they are
    // drawn once onto a canvas a little larger than the view, and each frame blends the part of
    // it the bushes cover, on whole pixels, until the view leaves it.
    cena_interna::TelaArbustos& tela = telasEmDia(telas).arbustos;
    const QTransform m = p.transform();
    // Besides a steady zoom, this needs a painter without clipping and with a device, since the
    // device's size limits the target below.
    const bool estavel = m.type() <= QTransform::TxScale && m.m11() > 0 && m.m22() > 0 && m.m11() == tela.zoomAnterior.first
        && m.m22() == tela.zoomAnterior.second && !p.hasClipping() && p.device();
    tela.zoomAnterior = { m.m11(), m.m22() };
    if (!estavel) {
        tela.img = QImage();
        pintarCamada(p, u, a, QPainter::CompositionMode_SourceOver, *desenhoArbustos);
        return;
    }
    const QRect alvo = m.mapRect(u).toAlignedRect() & QRect(0, 0, p.device()->width(), p.device()->height());
    if (alvo.isEmpty())
        return;
    const auto posicao = [&] {
        const QPointF o = m.map(tela.origem);
        return QPoint(int(std::lround(o.x())), int(std::lround(o.y())));
    };
    // Beyond zoom and coverage, the canvas must come from this scene's drawing and have the same
    // render hints, because both change its pixels.
    const bool serve = !tela.img.isNull() && tela.lista == desenhoArbustos && tela.dicas == p.renderHints() && tela.zoom == tela.zoomAnterior
        && QRect(posicao(), tela.img.size()).contains(alvo);
    if (!serve) {
        const double margem = 160;
        // The canvas spans the view plus 160 pixels per side, not just the bushes' box, so bushes
        // scrolling into view are already on it.
        const QRectF w = v.adjusted(-margem / m.m11(), -margem / m.m22(), margem / m.m11(), margem / m.m22());
        const QSize tam(int(std::ceil(w.width() * m.m11())), int(std::ceil(w.height() * m.m22())));
        QImage img = tela.img.size() == tam ? tela.img : QImage();
        tela.img = QImage();
        if (tam.width() < 1 || tam.height() < 1 || tam.width() > 8192 || tam.height() > 8192) {
            pintarCamada(p, u, a, QPainter::CompositionMode_SourceOver, *desenhoArbustos);
            return;
        }
        if (img.isNull())
            img = QImage(tam, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull()) {
            pintarCamada(p, u, a, QPainter::CompositionMode_SourceOver, *desenhoArbustos);
            return;
        }
        img.fill(Qt::transparent);
        {
            QPainter c(&img);
            // The same hints as the target painter, so switching between direct drawing and the
            // canvas does not change how the bushes look.
            c.setRenderHints(p.renderHints());
            c.setTransform(QTransform(m.m11(), 0, 0, m.m22(), -w.left() * m.m11(), -w.top() * m.m22()));
            desenhoArbustos->reproduzir(c);
        }
        tela.img = img;
        // The runs are in this canvas's pixels, so they are found again after each redraw.
        trechosOcupados(tela.img, 64, tela.partes);
        tela.origem = w.topLeft();
        tela.zoom = tela.zoomAnterior;
        tela.lista = desenhoArbustos;
        tela.dicas = p.renderHints();
    }
    const QRect aqui(posicao(), tela.img.size());
    p.save();
    p.resetTransform();
    // Opacity is applied while blending and not stored in the canvas, so a fade does not force a
    // redraw.
    p.setOpacity(p.opacity() * a);
    const QRect fonte = alvo.translated(-aqui.topLeft()) & QRect(QPoint(), tela.img.size());
    // Only runs that hold a bush are blended; the transparent remainder costs nothing.
    for (const QRect& parte : tela.partes) {
        const QRect r = parte & fonte;
        if (!r.isEmpty())
            p.drawImage(r.topLeft() + aqui.topLeft(), tela.img, r);
    }
    p.restore();
}

// Fills the cache for the whole arena ahead of time, one tile after another. The coroutine reads
// the scene's fields after each wait, so the scene must stay alive until the task ends.
QCoro::Task<> CenaArena::preaquecer(int qualidade)
{
    checarChaveTiles(qualidade);
    const int g = tl().geracao;
    const int q = qualidadeNorm(qualidade);
    // Starts at 0 and stops at the arena's far edge. Tiles in the outer margin are left for
    // `desenharTiles` to request.
    for (int r = 0; r * ladoTile < def->altura; ++r) {
        for (int c = 0; c * ladoTile < def->largura; ++c) {
            // Ends the warm-up once the cache was discarded or switched to another scene or level,
            // as further tiles would be stale.
            if (tl().geracao != g)
                co_return;
            const QString k = chaveTile(tl().chave, c, r);
            if (tl().tiles.contains(k))
                continue;
            // A tile someone else has requested is skipped, not waited for.
            if (!tl().pendentes.contains(k)) {
                tl().pendentes.insert(k);
                auto tile = gravarTile(k, retTile(c, r), q, g);
                co_await tile;
                // Waiting zero milliseconds returns to the event loop, so input and painting get a
                // turn between tiles.
                auto vez = QCoro::sleepFor(std::chrono::milliseconds(0));
                co_await vez;
            }
        }
    }
}

// A snapshot of the shared cache, whichever scene it currently belongs to. The values follow the
// field order of `EstadoTiles`.
CenaArena::EstadoTiles CenaArena::estadoTiles()
{
    const Tiles& t = tl();
    return { t.bytes, int(t.tiles.size()), int(t.pendentes.size()), int(t.falhou.size()), t.geracao, t.chave, !t.reserva.isNull() };
}

// Returns a null image if the tile is not cached. Looking it up neither requests it nor counts as
// a use.
QImage CenaArena::tile(int coluna, int linha) { return tl().tiles.value(chaveTile(tl().chave, coluna, linha)); }

// The key and the fallback picture stay, so the next paint shows the fallback, if there is one,
// while it requests the tiles anew.
void CenaArena::esquecerTiles() { tl().descartar(); }

void CenaArena::esquecerTudo()
{
    cenas().clear();
    Tiles& t = tl();
    // The counter is carried over, since a new `Tiles` would start again at 0 and work still under
    // way from an earlier generation could pass as current.
    const int g = t.geracao + 1;
    t = Tiles();
    t.geracao = g;
}
