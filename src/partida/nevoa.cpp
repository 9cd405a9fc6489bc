// Fog of war, ambient particles with the river shimmer, and the screen vignette.
#include "src/partida/estado_cliente.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo_pintor.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// A circle of sight in world units: its centre and radius.
struct Fonte {
    double x, y, r;
};

// fmod keeps the sign of its first argument, so a negative remainder is moved up by one period: -3
// with a period of 10 gives 7. The period must be positive.
double modPos(double a, double m)
{
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}
// The fog layer scaled up over V. Scaling the whole layer with filtering costs as much as the
// rest of the frame, yet most of it is either clear or evenly fogged: the layer goes in bands of
// rows, and along each band a run of columns that is clear (with its neighbours) is skipped, an
// even run is one plain fill, and only the edges are filtered, each from a source rect one layer
// pixel wider than the run so the filter sees the same neighbours as over the whole layer.
void pintarCamadaNevoa(QPainter& p, const QRectF& V, const QImage& camada, const std::vector<std::uint8_t>& alfas)
{
    const int lw = camada.width(), lh = camada.height();
    const QTransform m = p.transform();
    // Under rotation or shear the bands would not be upright pixel rectangles, so the layer is
    // drawn whole.
    if (m.type() > QTransform::TxScale) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(V, camada);
        p.restore();
        return;
    }
    const QRectF dev = m.mapRect(V);
    const double kx = dev.width() / lw, ky = dev.height() / lh;
    // Both sides of a shared edge round the same number, so neighbouring runs and bands meet
    // without a gap or an overlap, which would show as a line in a translucent layer.
    const auto X = [&](int i) { return int(std::lround(dev.left() + i * kx)); };
    const auto Y = [&](int j) { return int(std::lround(dev.top() + j * ky)); };
    // The alpha of untouched fog: 0.62 * 255 = 158.1, so 158. nevoa writes the same number for
    // such pixels; the factor must change in both places together, or even runs are no longer
    // recognised.
    const int cheio = int(std::lround(0.62 * 255));
    // Built with the layer's own premultiplied rounding, here (1, 4, 7) at alpha 158, and then
    // turned back to straight alpha for QColor, so that fills match the filtered parts beside
    // them.
    const QColor corCheia = QColor::fromRgba(qUnpremultiply(qRgba((2 * cheio + 127) / 255, (6 * cheio + 127) / 255, (12 * cheio + 127) / 255, cheio)));
    const int faixa = 16;
    enum : std::uint8_t { limpa = 1,
        cheia = 2 };
    // Kept between calls so that frames of the same size allocate nothing.
    static std::vector<std::uint8_t> coluna, efetiva;
    coluna.resize(std::size_t(lw));
    efetiva.resize(std::size_t(lw));
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int j0 = 0; j0 < lh; j0 += faixa) {
        const int j1 = std::min(lh, j0 + faixa);
        // One row above and one below the band are tested too, because filtering reads across the
        // band's edge: rows 16 to 31 are judged on rows 15 to 32.
        const int r0 = std::max(0, j0 - 1), r1 = std::min(lh - 1, j1);
        // Each column starts as both clear and full, and each row's pixel removes what it
        // contradicts. A column left with neither bit is mixed.
        std::fill(coluna.begin(), coluna.end(), std::uint8_t(limpa | cheia));
        for (int r = r0; r <= r1; ++r) {
            const std::uint8_t* al = alfas.data() + std::size_t(r) * std::size_t(lw);
            for (int i = 0; i < lw; ++i)
                coluna[std::size_t(i)] &= std::uint8_t((al[i] == 0 ? limpa : 0) | (al[i] == cheio ? cheia : 0));
        }
        // A column keeps a bit only if both its neighbours have it, so the columns next to an edge
        // are filtered as well.
        for (int i = 0; i < lw; ++i)
            efetiva[std::size_t(i)] = coluna[std::size_t(i)] & coluna[std::size_t(std::max(0, i - 1))] & coluna[std::size_t(std::min(lw - 1, i + 1))];
        const int y0 = Y(j0), y1 = Y(j1);
        if (y1 <= y0)
            continue;
        for (int i0 = 0; i0 < lw;) {
            const std::uint8_t c = efetiva[std::size_t(i0)];
            // Clear runs match neither branch below and draw nothing; 0 marks a run that needs the
            // filtered image.
            const std::uint8_t tipo = c & limpa ? limpa : c & cheia ? cheia
                                                                    : 0;
            int i1 = i0 + 1;
            while (i1 < lw) {
                const std::uint8_t d = efetiva[std::size_t(i1)];
                if ((d & limpa ? limpa : d & cheia ? cheia
                                                   : 0)
                    != tipo)
                    break;
                ++i1;
            }
            // QRect takes inclusive corners, hence the -1. A run that rounds to no pixels gives an
            // invalid rectangle and is passed over.
            const QRect alvo(QPoint(X(i0), y0), QPoint(X(i1) - 1, y1 - 1));
            if (alvo.isValid() && tipo == cheia) {
                p.fillRect(alvo, corCheia);
            } else if (alvo.isValid() && tipo == 0) {
                // Source and target grow by the same layer pixel on each side, so the scale stays
                // the same, and the clip cuts the drawing back to the run. Rows 16 to 31 are read
                // from 15 to 32.
                const int s0 = std::max(0, i0 - 1), s1 = std::min(lw, i1 + 1), t0 = std::max(0, j0 - 1), t1 = std::min(lh, j1 + 1);
                p.save();
                p.setClipRect(alvo, Qt::IntersectClip);
                p.drawImage(QRectF(dev.left() + s0 * kx, dev.top() + t0 * ky, (s1 - s0) * kx, (t1 - t0) * ky), camada,
                    QRectF(s0, t0, s1 - s0, t1 - t0));
                p.restore();
            }
            i0 = i1;
        }
    }
    p.restore();
}
} // namespace

// Gathers the circles that the player's side sees, drops those that cannot change the picture,
// works out the fog left in each layer pixel and hands the layer to pintarCamadaNevoa. When one
// circle clears the whole view it returns without drawing.
void MundoPintor::nevoa(QPainter& p, const QRectF& V, const std::vector<UnidadeR>& us)
{
    const double d = dp();
    std::vector<Fonte> fontes;
    const auto adicionar = [&](double x, double y, double r) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r) || r <= 0)
            return;
        // The point of the view nearest to the centre; the circle matters only if it reaches that
        // far. With a view from x = 0 to 1000, a source level with it at x = 1700 is 700 away, so
        // a radius of 820 keeps it.
        const double nx = std::clamp(x, V.left(), V.right()), ny = std::clamp(y, V.top(), V.bottom());
        if (std::hypot(x - nx, y - ny) <= r + d)
            fontes.push_back({ x, y, r });
    };
    for (const UnidadeR& u : us) {
        // Only living units of the player's own side give sight.
        if (u.time != cliente.time || u.vida <= 0)
            continue;
        // Kinds not listed below keep 0 and add no circle.
        double r = 0;
        if (u.tipo == 0)
            r = 820;
        else if (u.tipo >= 1 && u.tipo <= 3)
            r = 600;
        else if (u.tipo == 4 || u.tipo == 5 || u.tipo == 11)
            r = 950;
        if (r > 0)
            adicionar(u.x, u.y, r);
    }
    for (const auto& [x, y] : cliente.vigias())
        adicionar(x, y, 650);
    const auto& base = cliente.arena->bases[std::size_t(std::clamp(cliente.time, 0, 1))];
    adicionar(base.x, base.y, 1.6 * cliente.arena->raioBase);
    // Largest first, so that a circle inside another meets its container already in aceitas. The
    // stable sort keeps equal radii in the order they came.
    std::stable_sort(fontes.begin(), fontes.end(), [](const Fonte& a, const Fonte& b) { return a.r > b.r; });

    // The share of the radius that is fully clear. It must match the last factor of the ring table
    // used below, 0.88 in suaves and 1.0 in duro, or circles would be dropped where fog still
    // shows.
    const double f = qualidade > 0 ? 0.88 : 1.0;
    std::vector<Fonte> aceitas;
    for (const Fonte& s : fontes) {
        // Distances to the farthest sides, and so to the farthest corner: if that lies in the
        // clear core, so does the rest of the view.
        const double dx = std::max(std::abs(s.x - V.left()), std::abs(s.x - V.right()));
        const double dy = std::max(std::abs(s.y - V.top()), std::abs(s.y - V.bottom()));
        const double nucleo = s.r * f - d;
        if (nucleo > 0 && dx * dx + dy * dy < nucleo * nucleo) {
            if (registro)
                registro->fontesNevoa = -1;
            return; // the whole view is seen
        }
        bool dentroDeOutra = false;
        for (const Fonte& t : aceitas) {
            // A circle is dropped when it fits wholly in another's clear core. A 950 core reaches
            // 836, so a 600 circle goes if the centres are closer than 236 less the margin 2 * d.
            const double m = t.r * f - s.r - 2 * d;
            if (m > 0 && std::hypot(t.x - s.x, t.y - s.y) < m) {
                dentroDeOutra = true;
                break;
            }
        }
        if (!dentroDeOutra)
            aceitas.push_back(s);
    }
    if (registro)
        registro->fontesNevoa = int(aceitas.size());

    // The fog is one layer at a fraction of the view's resolution, scaled up; its alpha is
    // computed per pixel: each clearing ring of each source removes its share of what is left,
    // which is what drawing the rings one over another with destination-out gives, without
    // filling every circle's pixels.
    const QTransform tw = p.transform();
    const QRectF dev = tw.mapRect(V);
    const int div = std::max(1, divisorNevoa);
    const int lw = std::max(1, int(std::ceil(dev.width() / div))), lh = std::max(1, int(std::ceil(dev.height() / div)));
    if (lw > 8192 || lh > 8192)
        return;
    // Reused until the size changes. It needs no clearing because each pixel is written again
    // below.
    static QImage camada;
    if (camada.size() != QSize(lw, lh))
        camada = QImage(lw, lh, QImage::Format_ARGB32_Premultiplied);
    if (camada.isNull())
        return;
    struct Anel {
        double fator, alfa;
    };
    // Each alfa is the share of the remaining fog that its ring removes. At 0.9 of the radius the
    // first two rings apply and leave 0.65 * 0.4 = 0.26 of it; inside 0.88 the last one leaves
    // none.
    static const Anel suaves[] = { { 1.0, 0.35 }, { 0.94, 0.6 }, { 0.88, 1.0 } };
    static const Anel duro[] = { { 1.0, 1.0 } };
    const Anel* aneis = qualidade > 0 ? suaves : duro;
    const int nAneis = qualidade > 0 ? 3 : 1;
    const double px = V.width() / lw, py = V.height() / lh; // world units a layer pixel
    // Half the longer side of a layer pixel, used as half the width over which ring edges are
    // smoothed.
    const double meio = 0.5 * std::max(px, py);
    // The share of fog left in each pixel of the current row, from 1 for untouched down to 0.
    static std::vector<double> resto;
    resto.assign(std::size_t(lw), 1.0);
    static std::vector<std::uint8_t> alfas;
    alfas.resize(std::size_t(lw) * std::size_t(lh));
    for (int j = 0; j < lh; ++j) {
        std::fill(resto.begin(), resto.end(), 1.0);
        const double wy = V.top() + (j + 0.5) * py;
        // Each source touches only the span of the row inside its outer ring; inside its clear
        // core nothing is left.
        for (const Fonte& s : aceitas) {
            // The outer ring grows by half a pixel to take in its smoothed edge. Skipping rows
            // beyond it also keeps the square root's argument positive.
            const double dy = wy - s.y, fora = s.r + meio;
            if (std::abs(dy) >= fora)
                continue;
            const double meiaCorda = std::sqrt(fora * fora - dy * dy);
            // Pixel i has its centre at i + 0.5, hence the -0.5. floor and ceil widen the span,
            // and the limits keep it within the row; a span wholly outside leaves the loop empty.
            const int i0 = std::max(0, int(std::floor((s.x - meiaCorda - V.left()) / px - 0.5)));
            const int i1 = std::min(lw - 1, int(std::ceil((s.x + meiaCorda - V.left()) / px - 0.5)));
            // Here the last ring, of alfa 1, covers the pixel completely, so the result is 0 and
            // the square root can be skipped. A core smaller than the smoothing gets -1, which no
            // squared distance is below.
            const double nucleo = s.r * aneis[nAneis - 1].fator - meio;
            const double nucleo2 = nucleo > 0 ? nucleo * nucleo : -1;
            for (int i = i0; i <= i1; ++i) {
                double& q = resto[std::size_t(i)];
                // What is fully clear stays so whatever other sources do.
                if (q <= 0)
                    continue;
                const double dx = V.left() + (i + 0.5) * px - s.x;
                const double d2 = dx * dx + dy * dy;
                if (d2 < nucleo2) {
                    q = 0;
                    continue;
                }
                const double d = std::sqrt(d2);
                for (int k = 0; k < nAneis; ++k) {
                    // coverage of this pixel by the ring's disc, smoothed over one pixel
                    const double c = std::clamp((s.r * aneis[k].fator - d) / (2 * meio) + 0.5, 0.0, 1.0);
                    // A pixel centre right on a ring's edge has coverage 0.5, so the 0.35 ring
                    // leaves 1 - 0.175 = 0.825 of the fog there.
                    q *= 1 - aneis[k].alfa * c;
                }
            }
        }
        QRgb* l = reinterpret_cast<QRgb*>(camada.scanLine(j));
        std::uint8_t* al = alfas.data() + std::size_t(j) * std::size_t(lw);
        for (int i = 0; i < lw; ++i) {
            const int a = int(0.62 * 255 * std::max(0.0, resto[std::size_t(i)]) + 0.5); // rounds as lround: never negative
            // premultiplied 0xFF02060C at alpha a
            l[i] = qRgba((2 * a + 127) / 255, (6 * a + 127) / 255, (12 * a + 127) / 255, a);
            // A plain copy of the alphas, in the same layout as the layer, so that the run search
            // reads single bytes.
            al[i] = std::uint8_t(a);
        }
    }
    pintarCamadaNevoa(p, V, camada, alfas);
}

// Particles have no stored state: each one is worked out from its grid cell and the time, so it
// keeps its place in the world as the view moves. The river shimmer is drawn after them.
void MundoPintor::ambiente(QPainter& p, const QRectF& V, CenaArena& cena, double t)
{
    const auto [tipo, corClima, vel] = cena.tema.clima();
    // The margin keeps particles just outside the view whose streak, halo or leaf still reaches
    // into it.
    const QRectF R = V.adjusted(-28, -28, 28, 28);
    // The side of a grid cell. There is one particle per cell, so 540 gives about a quarter as
    // many as 260.
    const double c = ambienteReduzido ? 540 : qualidade < 2 ? 380
                                                            : 260;
    const bool poeira = tipo == QLatin1String("poeira");
    const int i0 = int(std::floor(R.top() / c)), i1 = int(std::ceil(R.bottom() / c));
    // Dust drifts right by up to one cell, so the column left of the view is needed too.
    const int j0 = int(std::floor(R.left() / c)) - (poeira ? 1 : 0), j1 = int(std::ceil(R.right() / c));
    // Bounds the work when the view takes in a huge area: beyond this no particles are drawn, and
    // no shimmer either.
    if (i1 - i0 > 400 || j1 - j0 > 400)
        return;
    QPen caneta(corClima, 2);
    caneta.setCapStyle(Qt::RoundCap);
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            // A number fixed by the cell, used as phase in the formulas below so that neighbours
            // differ: cell (2, 3) gives 314 + 519 = 833. It is long long so that distant cells do
            // not overflow.
            const long long e = 157LL * i + 173LL * j;
            const double f = double(e);
            // The drift wraps after one cell width, so each cell keeps one dust particle however
            // long the match runs.
            const double deriva = poeira ? modPos(31 * f + vel * t * 2.2, c) : 0;
            const double x = c * j + c / 2 + 0.4 * c * std::sin(2.17 * f) + 8 * std::sin(0.3 * t + f) + deriva;
            if (!(R.left() <= x && x < R.right()))
                continue;
            // Dust uses the theme's speed sideways, so its fall is a fixed slow one.
            const double v = poeira ? 4 : vel;
            // The height wraps within the cell. With a negative speed the particle rises and comes
            // back at the bottom.
            const double y = c * i + modPos(37.7 * f + t * v, c);
            if (!(R.top() <= y && y < R.bottom()))
                continue;
            // The opacity swings between 0.12 and 0.26.
            const double g = 0.12 + 0.14 * (0.5 + 0.5 * std::sin(2.3 * f + 1.4 * t));
            if (tipo == QLatin1String("neve")) {
                caneta.setColor(comAlfa(corClima, g));
                p.setPen(caneta);
                p.drawLine(QPointF(x, y), QPointF(x - 3, y - 7));
            } else if (poeira) {
                caneta.setColor(comAlfa(corClima, 0.8 * g));
                p.setPen(caneta);
                p.drawLine(QPointF(x, y), QPointF(x - 18, y + 1.5));
            } else if (tipo == QLatin1String("folhas")) {
                const double q = f + 1.7 * t;
                p.setPen(Qt::NoPen);
                p.setBrush(comAlfa(corClima, std::min(1.0, 2.6 * g)));
                // The half height goes between 2 and 3.5 while the leaf sways, both from the same
                // phase, which looks like turning over.
                p.drawEllipse(QPointF(x + 10 * std::sin(q), y), 4.5, (4 + 3 * std::abs(std::cos(q))) / 2);
            } else if (tipo == QLatin1String("vagalumes")) {
                // Halo and core share this pulse from 0 to 1, so they brighten together.
                const double s = 0.5 + 0.5 * std::sin(1.3 * f + 2.6 * t);
                p.setPen(Qt::NoPen);
                p.setBrush(comAlfa(corClima, 0.07 * s));
                p.drawEllipse(QPointF(x, y), 7, 7);
                p.setBrush(comAlfa(corClima, 0.25 + 0.55 * s));
                p.drawEllipse(QPointF(x, y), 2.2, 2.2);
            } else {
                // The remainder of a negative number is negative or zero in C++, so 3 is added
                // before the second %: -1 gives 2 and a radius of 3.5. The radii are 1.5, 2.5 and
                // 3.5.
                const double r = 1.5 + double(((e % 3) + 3) % 3);
                p.setPen(Qt::NoPen);
                p.setBrush(comAlfa(corClima, g));
                p.drawEllipse(QPointF(x, y), r, r);
            }
        }
    }
    // The shimmer belongs to the water texture, so a theme without one gets none.
    if (cena.tema.textura(QStringLiteral("agua")).isEmpty())
        return;
    const int n = ambienteReduzido ? 1 : qualidade < 2 ? 3
                                                       : 5;
    QPen brilho(comAlfa(cena.paleta().brilho, 0.12), 3);
    p.setPen(brilho);
    p.setBrush(Qt::NoBrush);
    const auto& rios = cena.rios();
    const auto& limites = cena.limitesRios();
    for (int r = 0; r < rios.size() && r < limites.size(); ++r) {
        if (!limites[r].intersects(V))
            continue;
        // The same path is stroked n times with phases set apart by k, so the translucent lines
        // cross and part. The shift stays within 7 units across and 5 down.
        for (int k = 0; k < n; ++k) {
            p.save();
            p.translate(7 * std::sin(0.6 * t + k), 5 * std::sin(k + 0.45 * t));
            p.drawPath(rios[r]);
            p.restore();
        }
    }
}

void MundoPintor::vinheta(QPainter& p, double w, double h)
{
    // The vignette only depends on the view size: made once per size, then one image per frame.
    static QImage img;
    const QSize tam(int(std::ceil(w)), int(std::ceil(h)));
    if (tam.width() > 8192 || tam.height() > 8192)
        return;
    if (img.size() != tam) {
        img = QImage(tam, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull())
            return;
        img.fill(Qt::transparent);
        QPainter v(&img);
        // For 1600 by 900 the radius is 960, and the middle stays clear out to 0.55 of that, 528
        // from the centre. The corners, about 918 away, come close to the full alpha of 87.
        QRadialGradient g(QPointF(w / 2, h / 2), 0.6 * std::max(w, h));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(0.55, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, int(std::lround(0.34 * 255))));
        v.fillRect(QRectF(0, 0, w, h), g);
    }
    // Its middle is clear: only the parts of each band of rows that darken anything are drawn.
    static std::vector<QRect> partes;
    static QSize partesDe;
    // Found again only when the size changes, by reading the finished image's alpha.
    if (partesDe != tam) {
        partesDe = tam;
        partes.clear();
        const int faixa = 24;
        for (int y0 = 0; y0 < tam.height(); y0 += faixa) {
            const int y1 = std::min(tam.height(), y0 + faixa);
            int x0 = tam.width(), x1 = 0; // the clear span common to the band's rows
            for (int y = y0; y < y1; ++y) {
                const QRgb* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                int a = 0;
                // a is the row's first clear pixel and b the end of that clear run. A row with no
                // clear pixel gives both as the width, so its band has no common span and is drawn
                // whole.
                while (a < tam.width() && qAlpha(l[a]) != 0)
                    ++a;
                int b = a;
                while (b < tam.width() && qAlpha(l[b]) == 0)
                    ++b;
                if (y == y0) {
                    x0 = a, x1 = b;
                } else {
                    // Only columns clear in every row so far may be left out: rows clear over 300
                    // to 1300 and 280 to 1320 leave 300 to 1300.
                    x0 = std::max(x0, a), x1 = std::min(x1, b);
                }
            }
            // whatever is not known clear is drawn; a band with no common clear span is drawn whole
            if (x1 <= x0) {
                partes.emplace_back(0, y0, tam.width(), y1 - y0);
                continue;
            }
            if (x0 > 0)
                partes.emplace_back(0, y0, x0, y1 - y0);
            if (x1 < tam.width())
                partes.emplace_back(x1, y0, tam.width() - x1, y1 - y0);
        }
    }
    // Source and target share a position and a size, so each part is copied unscaled to where it
    // lies in the whole image.
    for (const QRect& r : partes)
        p.drawImage(r.topLeft(), img, r);
}
