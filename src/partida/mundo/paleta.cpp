/*
 * Turns a map theme into the colours and paints the arena is drawn with, and strokes or fills its
 * walkable outline. A built-in palette is chosen by theme id and handed to the theme lookups
 * colour by colour. A paint starts flat and becomes textured once its image has loaded, after
 * which the brush, opacity and recolouring follow the textured branch. The outline is built from
 * paths, clearings and rectangles, widened by one shared margin.
 */
#include "src/partida/mundo/paleta.h"

#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/mundo/temas_mapa.h"
#include "ui/tema/cores_partida.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QColor lerpCor(QColor a, QColor b, double t)
{
    // Rounds to the nearest value, so 0 to 255 at t = 0.5 gives 128, and clamps so that a t
    // outside 0..1 still yields a valid channel.
    auto l = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return QColor(l(a.red(), b.red()), l(a.green(), b.green()), l(a.blue(), b.blue()), l(a.alpha(), b.alpha()));
}

PaletaArena PaletaArena::doTema(const TemaMapa& tema)
{
    const CoresPartida& cp = coresPartida();
    // Ids other than the three named here take the arenaVale colours.
    const CoresArena& b = tema.id() == QLatin1String("ponte") ? cp.arenaPonte
        : tema.id() == QLatin1String("gelo")                  ? cp.arenaGelo
        : tema.id() == QLatin1String("ruina")                 ? cp.arenaRuina
                                                              : cp.arenaVale;
    const PaletaArena base { b.chao, b.parede, b.caminho, b.agua, b.borda, b.brilho };
    return { tema.paleta("chao", base.chao), tema.paleta("parede", base.parede), tema.paleta("caminho", base.caminho),
        tema.paleta("agua", base.agua), tema.paleta("borda", base.borda), tema.paleta("brilho", base.brilho) };
}

QColor Cores::time(int time) { return time == 0 ? paleta().ciano : paleta().rosa; }

QBrush Tinta::pincel() const
{
    if (!texturizada())
        return QBrush(cor);
    QBrush b(tingir(textura, filtro));
    // The transform sits on the brush, so it scales the texture pattern and leaves the painted
    // shape alone.
    b.setTransform(transformacao);
    return b;
}

// Works on a copy. A textured paint has its filter replaced, so the brightness grey set by tex is
// dropped; a flat one is multiplied channel by channel, alpha included: 200 by 128 gives 100.
Tinta Tinta::modulada(QColor c) const
{
    Tinta t = *this;
    if (texturizada()) {
        t.filtro = c;
    } else {
        const QColor f = t.cor;
        t.cor = QColor(f.red() * c.red() / 255, f.green() * c.green() / 255, f.blue() * c.blue() / 255, f.alpha() * c.alpha() / 255);
    }
    return t;
}

Tinta CenaArena::tex(const TemaMapa& tema, const QString& tipo, QColor cor, double alfa, double escala)
{
    Tinta t;
    // Set before the texture lookup because this flat paint is what the caller gets when no image
    // loads.
    t.cor = comAlfa(cor, alfa);
    t.alfa = std::clamp(alfa, 0.0, 1.0);
    const QString arquivo = tema.textura(tipo);
    const QImage img = arquivo.isEmpty() ? QImage() : ArtePartida::img(arquivo);
    if (img.isNull())
        return t;
    double b = tema.brilhoTex(tipo).value_or(tipo == "chao" ? 0.82 : tipo == "caminho" ? 0.56
            : tipo == "parede"                                                         ? 0.82
            : tipo == "agua"                                                           ? 0.85
            : tipo == "vazio"                                                          ? 0.9
                                                                                       : 1.0);
    // Kept to its low 8 bits like the colour channel it becomes.
    const double bl = std::isfinite(b) ? std::clamp(b * 255.0, -1e9, 1e9) : 0.0;
    // The limit of 1e9 keeps the cast within int range. The mask wraps instead of saturating: 1.0
    // gives 255, but 1.2 gives 306 and then 50.
    const int g = int(std::llround(bl)) & 0xFF;
    t.filtro = QColor(g, g, g);
    const double fator = tipo == "caminho" ? 0.62 : tipo == "chao" ? 0.85
                                                                   : 1.0;
    const double s = escala * 1.4 * fator;
    const auto [rx, ry] = ArtePartida::proporcaoTextura(img);
    t.textura = img;
    t.transformacao = QTransform::fromScale(rx * s, ry * s);
    return t;
}

Tinta CenaArena::texturaTema(const TemaMapa& tema, QColor cor, double escala, double alfa)
{
    return tex(tema, QStringLiteral("caminho"), cor, alfa, escala);
}

QPainterPath CenaArena::linha(const std::vector<sim::V2>& pontos)
{
    QPainterPath p;
    if (pontos.empty())
        return p;
    p.moveTo(pontos[0].x, pontos[0].y);
    for (size_t i = 1; i < pontos.size(); ++i)
        p.lineTo(pontos[i].x, pontos[i].y);
    if (pontos.size() == 1)
        p.lineTo(pontos[0].x, pontos[0].y); // a lone point still gets its round cap
    return p;
}

// Adds extra to the full width and half of it to radii and rectangle sides, so the margin matches
// across shapes: with extra 20, a path 100 wide becomes 120 and a clearing of radius 50 becomes
// 60. The floor of 1 covers a negative extra.
void CenaArena::formaAndavel(QPainter& p, const sim::ArenaDef& a, QColor cor, double extra)
{
    p.setBrush(Qt::NoBrush);
    for (const sim::Caminho& c : a.caminhos) {
        p.setPen(QPen(cor, std::max(c.largura + extra, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(linha(c.pontos));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    for (const sim::Clareira& c : a.clareiras) {
        const double r = std::max(c.raio + extra / 2, 1.0);
        p.drawEllipse(QPointF(c.x, c.y), r, r);
    }
    for (const auto& r : a.retangulos)
        p.drawRect(QRectF(QPointF(r[0] - extra / 2, r[1] - extra / 2), QPointF(r[0] + r[2] + extra / 2, r[1] + r[3] + extra / 2)));
}
