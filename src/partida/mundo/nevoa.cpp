// Fog of war, ambient particles with the river shimmer, and the screen vignette.
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/raster.h"
#include "src/partida/sessao/estado_cliente.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nevoa_interna {
struct Fonte {
    double x, y, r;
};

double modPos(double a, double m)
{
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}
// What the fog layer was last computed from: the same sources over the same view give the same
// layer, which is then drawn again without being recomputed.
struct ChaveNevoa {
    std::vector<Fonte> fontes;
    QRectF dev;
    QRectF V;
    int qualidade = -1;
    bool igual(const std::vector<Fonte>& fs, const QRectF& d, const QRectF& v, int q) const
    {
        if (qualidade != q || dev != d || V != v || fontes.size() != fs.size())
            return false;
        for (std::size_t i = 0; i < fontes.size(); ++i)
            if (fontes[i].x != fs[i].x || fontes[i].y != fs[i].y || fontes[i].r != fs[i].r)
                return false;
        return true;
    }
};

// What a run of pixels holds, as flags: clear (transparent), evenly fogged, or 0 for anything else.
enum : std::uint8_t { nevoaLimpa = 1,
    nevoaPlena = 2 };
// A row's or band's pixels from `de` to the next run's start are all of `tipo`.
struct TipoTrecho {
    int de;
    std::uint8_t tipo;
};
// The runs of each row of the fog layer: row j's are [inicio[j], inicio[j + 1]).
struct TiposNevoa {
    std::vector<TipoTrecho> trechos;
    std::vector<std::size_t> inicio;
};

// One ring edge crossing a row: from pixel `de` on, `tipo` counts one more (+1) or one less (-1)
// covering ring.
struct Passagem {
    int de;
    int tipo;
    int delta;
};
// Fills `camada` with the fog of the accepted sources and marks the rows left clear. Pixel (i, j)
// of the layer has its centre at world point (x0 + i * px, y0 + j * py).
void calcularNevoa(QImage& camada, std::vector<int>& limpas, TiposNevoa& tipos, QRgb corCheia, const std::vector<Fonte>& aceitas,
    double x0, double y0, double px, double py, int qualidade)
{
    struct Anel {
        double fator, alfa;
    };
    static const Anel suaves[] = { { 1.0, 0.35 }, { 0.94, 0.6 }, { 0.88, 1.0 } };
    static const Anel duro[] = { { 1.0, 1.0 } };
    const Anel* aneis = qualidade > 0 ? suaves : duro;
    const int nAneis = qualidade > 0 ? 3 : 1;
    const int lw = camada.width(), lh = camada.height();
    const double meio = 0.5 * std::max(px, py);
    // The pixel column of a world x, limited to just outside the layer before it becomes an int.
    const auto coluna = [&](double x) { return std::clamp((x - x0) / px, -1.0, double(lw)); };
    // The fog colour 0xFF02060C at 0.62 x what is left, premultiplied.
    const auto cor = [](double resto) {
        const int a = int(0.62 * 255 * std::max(0.0, resto) + 0.5);
        return qRgba((2 * a + 127) / 255, (6 * a + 127) / 255, (12 * a + 127) / 255, a);
    };
    // What is left under n rings of each kind: the two soft kinds multiply, the last clears.
    double potencias[3][64];
    for (int k = 0; k < nAneis; ++k) {
        potencias[k][0] = 1;
        for (int n = 1; n < 64; ++n)
            potencias[k][n] = potencias[k][n - 1] * (1 - aneis[k].alfa);
    }
    const auto restoDe = [&](const int* n) {
        double r = 1;
        for (int k = 0; k < nAneis; ++k)
            r *= potencias[k][std::min(n[k], 63)];
        return r;
    };
    struct Borda {
        int de, ate; // pixels [de, ate]
        double x, y, raio, alfa;
    };
    static std::vector<Passagem> passagens;
    static std::vector<std::pair<int, int>> nucleos; // per row: pixels the clearing rings cover whole
    static std::vector<Borda> bordas, vivas; // runs of pixels a ring edge crosses, and their parts over fog
    static std::vector<std::pair<int, double>> trechos; // (first pixel, what is left) of each span
    static std::vector<double> restos; // per pixel, meaningful on edge pixels only
    restos.resize(std::size_t(lw));
    limpas.assign(std::size_t(lh), 0);
    tipos.trechos.clear();
    tipos.inicio.clear();
    const auto tipoDe = [corCheia](QRgb c) { return std::uint8_t(c == 0 ? nevoaLimpa : c == corCheia ? nevoaPlena
                                                                                                     : 0); };
    const auto juntar = [&tipos](int de, std::uint8_t tipo) {
        if (tipos.trechos.size() == tipos.inicio.back() || tipos.trechos.back().tipo != tipo)
            tipos.trechos.push_back({ de, tipo });
    };
    for (int j = 0; j < lh; ++j) {
        tipos.inicio.push_back(tipos.trechos.size());
        const double wy = y0 + j * py;
        passagens.clear();
        bordas.clear();
        // The spans the last ring (the one that clears whole) covers on this row, merged: any
        // other ring lying wholly inside them changes nothing there, so it is left out.
        const int kLimpa = nAneis - 1;
        nucleos.clear();
        for (const Fonte& s : aceitas) {
            const double dy = wy - s.y, R = s.r * aneis[kLimpa].fator;
            if (R - meio > std::abs(dy)) {
                const double dentro = std::sqrt((R - meio) * (R - meio) - dy * dy);
                const int d0 = std::max(0, int(std::ceil(coluna(s.x - dentro))));
                const int d1 = std::min(lw - 1, int(std::floor(coluna(s.x + dentro))));
                if (d0 <= d1)
                    nucleos.emplace_back(d0, d1);
            }
        }
        std::sort(nucleos.begin(), nucleos.end());
        std::size_t nNucleos = 0;
        for (const auto& [a, b] : nucleos) {
            if (nNucleos > 0 && a <= nucleos[nNucleos - 1].second + 1)
                nucleos[nNucleos - 1].second = std::max(nucleos[nNucleos - 1].second, b);
            else
                nucleos[nNucleos++] = { a, b };
        }
        nucleos.resize(nNucleos);
        // A row some sources clear from end to end is clear whatever else crosses it.
        if (nNucleos == 1 && nucleos[0].first <= 0 && nucleos[0].second >= lw - 1) {
            limpas[std::size_t(j)] = 1;
            juntar(0, nevoaLimpa);
            continue;
        }
        const auto coberto = [&](int a, int b) {
            auto it = std::upper_bound(nucleos.begin(), nucleos.end(), a, [](int x, const std::pair<int, int>& n) { return x < n.first; });
            return it != nucleos.begin() && b <= (it - 1)->second;
        };
        for (const Fonte& s : aceitas) {
            const double dy = wy - s.y;
            for (int k = 0; k < nAneis; ++k) {
                const double R = s.r * aneis[k].fator;
                if (std::abs(dy) >= R + meio)
                    continue;
                // Pixels whose centre is within R - meio are wholly inside, beyond R + meio
                // wholly outside; the ones between are the edge.
                const double fora = std::sqrt((R + meio) * (R + meio) - dy * dy);
                const int e0 = std::max(0, int(std::floor(coluna(s.x - fora))));
                const int e1 = std::min(lw - 1, int(std::ceil(coluna(s.x + fora))));
                int d0 = e1 + 1, d1 = e1; // the wholly covered span, empty by default
                if (k != kLimpa && coberto(e0, e1))
                    continue;
                if (R - meio > std::abs(dy)) {
                    const double dentro = std::sqrt((R - meio) * (R - meio) - dy * dy);
                    d0 = std::max(0, int(std::ceil(coluna(s.x - dentro))));
                    d1 = std::min(lw - 1, int(std::floor(coluna(s.x + dentro))));
                }
                if (d0 <= d1) {
                    passagens.push_back({ d0, k, +1 });
                    passagens.push_back({ d1 + 1, k, -1 });
                    if (e0 < d0)
                        bordas.push_back({ e0, d0 - 1, s.x, s.y, R, aneis[k].alfa });
                    if (d1 < e1)
                        bordas.push_back({ d1 + 1, e1, s.x, s.y, R, aneis[k].alfa });
                } else if (e0 <= e1) {
                    bordas.push_back({ e0, e1, s.x, s.y, R, aneis[k].alfa });
                }
            }
        }
        QRgb* l = reinterpret_cast<QRgb*>(camada.scanLine(j));
        // Spans between passages at the level of the rings wholly covering them.
        std::sort(passagens.begin(), passagens.end(), [](const Passagem& a, const Passagem& b) { return a.de < b.de; });
        int n[3] = { 0, 0, 0 };
        int x = 0;
        bool algo = false;
        trechos.clear();
        for (std::size_t q = 0; q <= passagens.size(); ++q) {
            const int ate = q < passagens.size() ? std::min(passagens[q].de, lw) : lw;
            if (ate > x) {
                const double r = restoDe(n);
                const QRgb c = cor(r);
                algo = algo || qAlpha(c) != 0;
                if (c != 0 && c != corCheia) // clear and evenly fogged pixels are written only where copied
                    std::fill(l + x, l + ate, c);
                trechos.emplace_back(x, r);
                x = ate;
            }
            if (q < passagens.size())
                n[passagens[q].tipo] += passagens[q].delta;
        }
        // An edge over a span some source clears whole leaves it clear: only the stretches of
        // each edge over spans with fog left are worked out pixel by pixel.
        if (!bordas.empty()) {
            vivas.clear();
            for (const Borda& b : bordas) {
                auto t = std::upper_bound(trechos.begin(), trechos.end(), b.de, [](int i, const std::pair<int, double>& a) { return i < a.first; }) - 1;
                for (int de = b.de; de <= b.ate; ++t) {
                    const int ate = std::min(b.ate, t + 1 != trechos.end() ? (t + 1)->first - 1 : lw - 1);
                    if (t->second > 0) {
                        if (!vivas.empty() && vivas.back().ate + 1 == de && vivas.back().x == b.x && vivas.back().y == b.y && vivas.back().raio == b.raio && vivas.back().alfa == b.alfa)
                            vivas.back().ate = ate;
                        else
                            vivas.push_back({ de, ate, b.x, b.y, b.raio, b.alfa });
                    }
                    de = ate + 1;
                }
            }
            bordas.swap(vivas);
        }
        if (bordas.empty()) {
            limpas[std::size_t(j)] = algo ? 0 : 1;
            for (const auto& [de, r] : trechos)
                juntar(de, tipoDe(cor(r)));
            continue;
        }
        // Edge pixels: what their span leaves, times the share each ring crossing them takes
        // (its coverage, smoothed over one pixel). `restos` is touched only where edges are.
        // Within a pixel of the edge, R - d is (R² - d²) / 2R to far below a pixel, so no root.
        std::sort(bordas.begin(), bordas.end(), [](const Borda& a, const Borda& b) { return a.de < b.de; });
        for (const Borda& b : bordas)
            std::fill(restos.begin() + b.de, restos.begin() + b.ate + 1, 1.0);
        for (const Borda& b : bordas) {
            const double dy = wy - b.y, k = 1 / (2 * b.raio * 2 * meio);
            for (int i = b.de; i <= b.ate; ++i) {
                const double dx = x0 + i * px - b.x;
                const double c = std::clamp((b.raio * b.raio - dx * dx - dy * dy) * k + 0.5, 0.0, 1.0);
                restos[std::size_t(i)] *= 1 - b.alfa * c;
            }
        }
        auto inicio = trechos.begin();
        for (const Borda& b : bordas) {
            while (inicio + 1 != trechos.end() && (inicio + 1)->first <= b.de)
                ++inicio;
            auto t = inicio;
            for (int i = b.de; i <= b.ate; ++i) {
                while (t + 1 != trechos.end() && (t + 1)->first <= i)
                    ++t;
                double& r = restos[std::size_t(i)];
                if (r > 1) // done by an earlier run over the same pixel
                    continue;
                l[i] = cor(t->second * r);
                algo = algo || qAlpha(l[i]) != 0;
                r = 2;
            }
        }
        limpas[std::size_t(j)] = algo ? 0 : 1;
        // The row's runs: a span's kind away from edges, each edge pixel's own.
        std::size_t b = 0, q = 0;
        for (int i = 0; i < lw;) {
            while (b < bordas.size() && bordas[b].ate < i)
                ++b;
            while (q + 1 < trechos.size() && trechos[q + 1].first <= i)
                ++q;
            if (b < bordas.size() && bordas[b].de <= i) {
                juntar(i, tipoDe(l[i]));
                ++i;
                continue;
            }
            int fim = q + 1 < trechos.size() ? trechos[q + 1].first : lw;
            if (b < bordas.size())
                fim = std::min(fim, bordas[b].de);
            juntar(i, tipoDe(cor(trechos[q].second)));
            i = fim;
        }
    }
    tipos.inicio.push_back(tipos.trechos.size());
}

// The runs of what two rows' pixels share, column by column (flags and-ed), over `lw` columns.
void cruzarTipos(const TipoTrecho* a, const TipoTrecho* aFim, const TipoTrecho* b, const TipoTrecho* bFim, int lw, std::vector<TipoTrecho>& saida)
{
    saida.clear();
    for (int i = 0; i < lw;) {
        while (a + 1 < aFim && (a + 1)->de <= i)
            ++a;
        while (b + 1 < bFim && (b + 1)->de <= i)
            ++b;
        const std::uint8_t tipo = a->tipo & b->tipo;
        if (saida.empty() || saida.back().tipo != tipo)
            saida.push_back({ i, tipo });
        const int fimA = a + 1 < aFim ? (a + 1)->de : lw;
        const int fimB = b + 1 < bFim ? (b + 1)->de : lw;
        i = std::min(fimA, fimB);
    }
}

struct ParteNevoa {
    QRect r;
    bool plena; // evenly fogged: one plain fill
};
// Bands of 16 rows, one-to-one: along each band a run of columns clear in every row is skipped,
// a run evenly fogged is one plain fill, and only the rest is copied from the layer. A part the
// band above ends with over the same columns grows down instead of adding one more draw. The
// columns' kinds come from the rows' runs, not from their pixels.
void dividirNevoa(const QImage& camada, const std::vector<int>& limpas, const TiposNevoa& tipos, std::vector<ParteNevoa>& partes)
{
    const int lw = camada.width(), lh = camada.height();
    partes.clear();
    static std::vector<std::size_t> abertas, novas; // the parts reaching the bottom of the band above, then of this one
    static std::vector<TipoTrecho> faixaTipos, juntos; // the band's runs so far, and with one more row
    abertas.clear();
    const int faixa = 16;
    for (int j0 = 0; j0 < lh; j0 += faixa) {
        const int j1 = std::min(lh, j0 + faixa);
        bool todasLimpas = true;
        for (int j = j0; j < j1; ++j)
            todasLimpas = todasLimpas && limpas[std::size_t(j)];
        if (todasLimpas) {
            abertas.clear();
            continue;
        }
        // A column's kind in the band is what all its rows share (flags and-ed).
        faixaTipos.assign(tipos.trechos.begin() + std::ptrdiff_t(tipos.inicio[std::size_t(j0)]),
            tipos.trechos.begin() + std::ptrdiff_t(tipos.inicio[std::size_t(j0) + 1]));
        for (int j = j0 + 1; j < j1; ++j) {
            cruzarTipos(faixaTipos.data(), faixaTipos.data() + faixaTipos.size(), tipos.trechos.data() + tipos.inicio[std::size_t(j)],
                tipos.trechos.data() + tipos.inicio[std::size_t(j) + 1], lw, juntos);
            faixaTipos.swap(juntos);
        }
        novas.clear();
        std::size_t acima = 0;
        for (std::size_t k = 0; k < faixaTipos.size(); ++k) {
            const int i0 = faixaTipos[k].de, i1 = k + 1 < faixaTipos.size() ? faixaTipos[k + 1].de : lw;
            const std::uint8_t tipo = faixaTipos[k].tipo;
            if (tipo != nevoaLimpa) {
                while (acima < abertas.size() && partes[abertas[acima]].r.left() < i0)
                    ++acima;
                ParteNevoa* cima = acima < abertas.size() ? &partes[abertas[acima]] : nullptr;
                if (cima && cima->plena == (tipo == nevoaPlena) && cima->r.left() == i0 && cima->r.right() == i1 - 1) {
                    cima->r.setBottom(j1 - 1);
                    novas.push_back(abertas[acima]);
                } else {
                    novas.push_back(partes.size());
                    partes.push_back({ QRect(i0, j0, i1 - i0, j1 - j0), tipo == nevoaPlena });
                }
            }
        }
        abertas.swap(novas);
    }
}
// Writes the clear and evenly fogged pixels of the parts copied from the layer: the rest of the
// layer is drawn as fills or skipped, so those pixels are never read.
void completarNevoa(QImage& camada, const TiposNevoa& tipos, QRgb corCheia, const std::vector<ParteNevoa>& partes)
{
    const int lw = camada.width();
    for (const ParteNevoa& t : partes) {
        if (t.plena)
            continue;
        for (int j = t.r.top(); j <= t.r.bottom(); ++j) {
            QRgb* l = reinterpret_cast<QRgb*>(camada.scanLine(j));
            const TipoTrecho* inicio = tipos.trechos.data() + tipos.inicio[std::size_t(j)];
            const TipoTrecho* fim = tipos.trechos.data() + tipos.inicio[std::size_t(j) + 1];
            const TipoTrecho* q = std::upper_bound(inicio, fim, t.r.left(), [](int x, const TipoTrecho& a) { return x < a.de; }) - 1;
            for (; q < fim && q->de <= t.r.right(); ++q) {
                if (q->tipo == 0)
                    continue;
                const int a = std::max(q->de, t.r.left()), b = std::min(q + 1 < fim ? (q + 1)->de : lw, t.r.right() + 1);
                std::fill(l + a, l + b, q->tipo == nevoaLimpa ? QRgb(0) : corCheia);
            }
        }
    }
}

// The row runs of a layer at twice the resolution of one row of `miuda`'s: pixel i of the larger
// row takes from the small pixels (i - 1) / 2 and the next (both 0 for i = 0), so the two larger
// pixels round each change of run take from both runs and are of no one kind.
void alargarTipos(const TipoTrecho* t, const TipoTrecho* fim, int w, std::vector<TipoTrecho>& saida)
{
    saida.clear();
    const auto juntar = [&saida, w](int de, std::uint8_t tipo) {
        if (de < w && (saida.empty() || saida.back().tipo != tipo))
            saida.push_back({ de, tipo });
    };
    for (const TipoTrecho* q = t; q < fim; ++q) {
        const int de = q == t ? 0 : 2 * q->de + 1;
        if (q != t)
            juntar(2 * q->de - 1, 0);
        if (q + 1 == fim || de < 2 * (q + 1)->de - 1)
            juntar(de, q->tipo);
    }
}

// The fog's colour at alpha `a` (0.62 x 255 at most), premultiplied, as the full-resolution layer
// has it. x / 255 is (x + 1 + x / 256) / 256 for x below 65535, which vectorises.
[[gnu::always_inline]] inline QRgb corDeAlfa(unsigned a)
{
    const auto por255 = [](unsigned x) { return (x + 1 + (x >> 8)) >> 8; };
    return (a << 24) | por255(2 * a + 127) << 16 | por255(6 * a + 127) << 8 | por255(12 * a + 127);
}
// Pixels [i0, i1) of a row of the scaled-up layer (of `lw` pixels) from the alphas of the small
// rows above and below it, `aa` weighing `pa` quarters and `ab` the rest: pixel 2k + 1 is 3/4 of
// small pixel k, pixel 2k + 2 is 3/4 of k + 1. The pixel on either side may be written too; the
// split reads only what it copies, and completing the copied parts comes after.
void interpolarTrecho(const std::uint8_t* __restrict aa, const std::uint8_t* __restrict ab, unsigned pa, QRgb* __restrict l, int i0, int i1, int lw)
{
    const unsigned pb = 4 - pa;
    if (i0 == 0) {
        l[0] = corDeAlfa((pa * aa[0] + pb * ab[0] + 2) >> 2);
        if (++i0 >= i1)
            return;
    }
    const int k0 = (i0 - 1) >> 1, k1 = (i1 - 2) >> 1;
    const int kFim = 2 * k1 + 2 < lw ? k1 : k1 - 1; // the last pair whose both pixels are in the row
    for (int k = k0; k <= kFim; ++k) {
        const unsigned c0 = pa * aa[k] + pb * ab[k], c1 = pa * aa[k + 1] + pb * ab[k + 1];
        l[2 * k + 1] = corDeAlfa((3 * c0 + c1 + 8) >> 4);
        l[2 * k + 2] = corDeAlfa((c0 + 3 * c1 + 8) >> 4);
    }
    if (kFim < k1) {
        const unsigned c0 = pa * aa[k1] + pb * ab[k1], c1 = pa * aa[k1 + 1] + pb * ab[k1 + 1];
        l[2 * k1 + 1] = corDeAlfa((3 * c0 + c1 + 8) >> 4);
    }
}

// Scales the fog worked out at half the view's resolution up to it, bilinearly: each pixel takes
// the fog of the four small pixels round its centre, 9/16, 3/16, 3/16 and 1/16. Only pixels whose
// four are not all clear or all evenly fogged are worked out; the rows' runs come from the small
// layer's runs. Small pixel k is centred between large pixels 2k and 2k + 1.
void ampliarNevoa(QImage& miuda, const TiposNevoa& tm, QRgb corCheia, QImage& camada, std::vector<int>& limpas, TiposNevoa& tipos)
{
    const int lw = camada.width(), lh = camada.height();
    // The small layer's clear and evenly fogged pixels are read too.
    static std::vector<ParteNevoa> toda(1);
    toda[0] = { miuda.rect(), false };
    completarNevoa(miuda, tm, corCheia, toda);
    static std::vector<TipoTrecho> largaA, largaB, cruzada;
    limpas.assign(std::size_t(lh), 0);
    tipos.trechos.clear();
    tipos.inicio.clear();
    const auto alargar = [&](int k, std::vector<TipoTrecho>& saida) {
        alargarTipos(tm.trechos.data() + tm.inicio[std::size_t(k)], tm.trechos.data() + tm.inicio[std::size_t(k) + 1], lw, saida);
    };
    static std::vector<std::uint8_t> alfaA, alfaB; // the alphas of the small rows in use
    const int mw = miuda.width();
    alfaA.resize(std::size_t(mw));
    alfaB.resize(std::size_t(mw));
    const auto lerAlfas = [&](int k, std::vector<std::uint8_t>& alfas) {
        const QRgb* __restrict l = reinterpret_cast<const QRgb*>(miuda.constScanLine(k));
        std::uint8_t* __restrict a = alfas.data();
        for (int i = 0; i < mw; ++i)
            a[i] = std::uint8_t(l[i] >> 24);
    };
    int linhaA = -1; // the small row `largaA` and `alfaA` were made from; `largaB` and `alfaB` are the next one's
    for (int j = 0; j < lh; ++j) {
        const int a = j == 0 ? 0 : (j - 1) / 2, b = j == 0 ? 0 : a + 1;
        if (a != linhaA || j == 1) {
            if (j == 1) { // row 0 took row 0 alone
            } else if (a == linhaA + 1 && linhaA >= 0) {
                largaA.swap(largaB);
                alfaA.swap(alfaB);
            } else {
                alargar(a, largaA);
                lerAlfas(a, alfaA);
            }
            alargar(b, largaB);
            lerAlfas(b, alfaB);
            cruzarTipos(largaA.data(), largaA.data() + largaA.size(), largaB.data(), largaB.data() + largaB.size(), lw, cruzada);
            linhaA = a;
        }
        tipos.inicio.push_back(tipos.trechos.size());
        tipos.trechos.insert(tipos.trechos.end(), cruzada.begin(), cruzada.end());
        limpas[std::size_t(j)] = cruzada.size() == 1 && cruzada[0].tipo == nevoaLimpa;
        if (limpas[std::size_t(j)] || (cruzada.size() == 1 && cruzada[0].tipo == nevoaPlena))
            continue;
        QRgb* l = reinterpret_cast<QRgb*>(camada.scanLine(j));
        for (std::size_t q = 0; q < cruzada.size(); ++q) {
            if (cruzada[q].tipo == 0)
                interpolarTrecho(alfaA.data(), alfaB.data(), j & 1 ? 3 : 1, l, cruzada[q].de, q + 1 < cruzada.size() ? cruzada[q + 1].de : lw, lw);
        }
    }
    tipos.inicio.push_back(tipos.trechos.size());
}

// Where the k-th ripple of the river shimmer sits at clock t, in world units.
QPointF deslocamentoBrilho(int k, double t) { return QPointF(7 * std::sin(0.6 * t + k), 5 * std::sin(k + 0.45 * t)); }

// The rivers' stroke at one zoom over a stretch of world around the view, drawn once and blended
// at each ripple's offset rounded to whole pixels (as the kept range rings are). Stroking the
// paths for every ripple cost more, and the raster engine handed their thousands of spans to its
// thread pool.
struct BrilhoRios {
    QString cena; // the scene's key: the same arena and theme have the same rivers
    QRgb cor = 0;
    double largura = 0;
    double sx = 0, sy = 0; // device pixels per world unit
    QRectF mundo; // the world the image covers, its top left at the image's (0, 0)
    QImage img;
    std::vector<QRect> partes; // runs of tiles holding any of it
};
// The part of the rivers' bounds inside `area`.
QRectF riosEm(const CenaArena& cena, const QRectF& area)
{
    QRectF r;
    for (const QRectF& l : cena.limitesRios())
        if (l.intersects(area))
            r |= l & area;
    return r;
}

// The shimmer's `n` ripples from the kept stroke; false when the view is turned or skewed or the
// stroke too large to keep, for the caller to stroke the rivers instead.
bool brilhoDeCache(BrilhoRios& b, QPainter& p, const QRectF& V, const CenaArena& cena, const QPen& caneta, int n, double t)
{
    const QTransform tw = p.transform();
    if (tw.type() > QTransform::TxScale || !(tw.m11() > 0) || !(tw.m22() > 0) || !p.device())
        return false;
    const double sx = tw.m11(), sy = tw.m22();
    // The ripples reach 7 and 5 units past the view.
    const QRectF precisa = riosEm(cena, V.adjusted(-7, -5, 7, 5));
    if (precisa.isEmpty())
        return true;
    if (b.cena != cena.chaveCena || b.cor != caneta.color().rgba() || b.largura != caneta.widthF() || b.sx != sx || b.sy != sy
        || !b.mundo.contains(precisa)) {
        // A margin of 160 pixels round the view: a following camera redraws it now and then.
        const double margem = 160;
        const QRectF mundo = riosEm(cena, V.adjusted(-7 - margem / sx, -5 - margem / sy, 7 + margem / sx, 5 + margem / sy));
        const double w = std::ceil(mundo.width() * sx), h = std::ceil(mundo.height() * sy);
        if (!(w >= 1 && h >= 1 && w <= 4096 && h <= 4096))
            return false;
        b = BrilhoRios {};
        b.img = QImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
        if (b.img.isNull())
            return false;
        b.img.fill(Qt::transparent);
        {
            QPainter q(&b.img);
            q.setRenderHint(QPainter::Antialiasing, true);
            q.setTransform(QTransform(sx, 0, 0, sy, -mundo.left() * sx, -mundo.top() * sy));
            q.setPen(caneta);
            q.setBrush(Qt::NoBrush);
            const auto& rios = cena.rios();
            const auto& limites = cena.limitesRios();
            for (int r = 0; r < rios.size() && r < limites.size(); ++r)
                if (limites[r].intersects(mundo))
                    q.drawPath(rios[r]);
        }
        trechosOcupados(b.img, 16, b.partes);
        juntarColunas(b.partes);
        b.cena = cena.chaveCena;
        b.cor = caneta.color().rgba();
        b.largura = caneta.widthF();
        b.sx = sx;
        b.sy = sy;
        b.mundo = mundo;
    }
    const QPointF canto = tw.map(b.mundo.topLeft());
    const QRect tela(0, 0, p.device()->width(), p.device()->height());
    p.save();
    p.resetTransform();
    for (int k = 0; k < n; ++k) {
        const QPointF d = deslocamentoBrilho(k, t);
        const QPoint c(int(std::lround(canto.x() + d.x() * sx)), int(std::lround(canto.y() + d.y() * sy)));
        for (const QRect& r : b.partes)
            if (r.translated(c).intersects(tela))
                p.drawImage(r.topLeft() + c, b.img, r);
    }
    p.restore();
    return true;
}
} // namespace nevoa_interna
using namespace nevoa_interna;

// What one painter keeps from frame to frame for its fog, river shimmer and vignette: two views
// never share a layer, and each reuses its own while its view stands still.
struct BuffersNevoa {
    std::vector<Fonte> fontes, aceitas;
    QImage camada;
    ChaveNevoa anterior;
    std::vector<int> limpas; // per row: 1 when no pixel of it is fogged
    TiposNevoa tipos; // per row: its runs of clear, evenly fogged and other pixels
    // What to draw, kept with the layer: plain fills where the fog is even, copies where it is not.
    std::vector<ParteNevoa> partes;
    QImage miuda; // the soft rims, worked out at half the resolution
    std::vector<int> limpasMiudas;
    TiposNevoa tiposMiudos;
    BrilhoRios rios;
    QImage vinheta;
    std::vector<QRect> partesVinheta;
    std::vector<std::uint8_t> alfaVinheta; // per pixel, row after row
    std::vector<std::pair<int, int>> clarosVinheta; // per row, the clear span in its middle
    QSize partesVinhetaDe;
};

void LiberarBuffersNevoa::operator()(BuffersNevoa* b) const { delete b; }

BuffersNevoa& MundoPintor::buffersNevoa()
{
    if (!buffersNevoa_)
        buffersNevoa_.reset(new BuffersNevoa);
    return *buffersNevoa_;
}

void MundoPintor::nevoa(QPainter& p, const QRectF& V, const std::vector<UnidadeR>& us)
{
    const double d = dp();
    BuffersNevoa& b = buffersNevoa();
    std::vector<Fonte>&fontes = b.fontes, &aceitas = b.aceitas;
    fontes.clear();
    aceitas.clear();
    const auto adicionar = [&](double x, double y, double r) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r) || r <= 0)
            return;
        const double nx = std::clamp(x, V.left(), V.right()), ny = std::clamp(y, V.top(), V.bottom());
        if (std::hypot(x - nx, y - ny) <= r + d)
            fontes.push_back({ x, y, r });
    };
    for (const UnidadeR& u : us) {
        if (u.time != cliente.time || u.vida <= 0)
            continue;
        double r = 0;
        if (u.heroi())
            r = 820;
        else if (u.tipo >= tipo_unidade::tropaCorpo && u.tipo <= tipo_unidade::tropaCerco)
            r = 600;
        else if (u.estrutura())
            r = 950;
        if (r > 0)
            adicionar(u.x, u.y, r);
    }
    for (const auto& [x, y] : cliente.vigias())
        adicionar(x, y, 650);
    const auto& base = cliente.arena->bases[std::size_t(std::clamp(cliente.time, 0, 1))];
    adicionar(base.x, base.y, 1.6 * cliente.arena->raioBase);
    std::stable_sort(fontes.begin(), fontes.end(), [](const Fonte& a, const Fonte& b) { return a.r > b.r; });

    const double f = qualidade > 0 ? 0.88 : 1.0;
    for (const Fonte& s : fontes) {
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

    // The fog is one layer at the view's resolution. Each clearing ring of each source removes
    // its share of what is left (what drawing the rings one over another with destination-out
    // gives), so a pixel's fog is 0.62 x the product of (1 - alpha) over the rings that cover it.
    // Along a row, away from ring edges, that product only changes where a ring starts or ends:
    // spans between edges are filled at once from how many rings of each kind cover them, and only
    // the pixels an edge crosses get their coverage computed, which gives antialiased circles.
    const QTransform tw = p.transform();
    if (tw.type() > QTransform::TxScale || !(tw.m11() > 0) || !(tw.m22() > 0))
        return;
    const QRectF dev = tw.mapRect(V);
    if (!(dev.width() <= 8192) || !(dev.height() <= 8192) || !std::isfinite(dev.left()) || !std::isfinite(dev.top()))
        return;
    const int ox = int(std::floor(dev.left())), oy = int(std::floor(dev.top()));
    const int lw = std::max(1, int(std::ceil(dev.right())) - ox), lh = std::max(1, int(std::ceil(dev.bottom())) - oy);
    QImage& camada = b.camada;
    ChaveNevoa& anterior = b.anterior;
    std::vector<int>& limpas = b.limpas;
    TiposNevoa& tipos = b.tipos;
    std::vector<ParteNevoa>& partes = b.partes;
    const int cheio = int(0.62 * 255 + 0.5);
    const QRgb corCheia = qRgba((2 * cheio + 127) / 255, (6 * cheio + 127) / 255, (12 * cheio + 127) / 255, cheio);
    if (camada.size() != QSize(lw, lh) || !anterior.igual(aceitas, dev, V, qualidade)) {
        if (camada.size() != QSize(lw, lh))
            camada = QImage(lw, lh, QImage::Format_ARGB32_Premultiplied);
        if (camada.isNull())
            return;
        // The world point under each device pixel's centre.
        const double x0 = (ox + 0.5 - tw.dx()) / tw.m11(), y0 = (oy + 0.5 - tw.dy()) / tw.m22(), px = 1 / tw.m11(), py = 1 / tw.m22();
        if (qualidade > 0) {
            // Soft rims: worked out at half the resolution, each small pixel centred on a block of
            // 2 x 2, and scaled up. A hard edge stays one pixel wide.
            QImage& miuda = b.miuda;
            const QSize tamMiuda(lw / 2 + 2, lh / 2 + 2);
            if (miuda.size() != tamMiuda)
                miuda = QImage(tamMiuda, QImage::Format_ARGB32_Premultiplied);
            if (miuda.isNull())
                return;
            calcularNevoa(miuda, b.limpasMiudas, b.tiposMiudos, corCheia, aceitas, x0 + 0.5 * px, y0 + 0.5 * py, 2 * px, 2 * py, qualidade);
            ampliarNevoa(miuda, b.tiposMiudos, corCheia, camada, limpas, tipos);
        } else {
            calcularNevoa(camada, limpas, tipos, corCheia, aceitas, x0, y0, px, py, qualidade);
        }
        if (registro)
            registro->nevoaRefeita = true;
        anterior.fontes = aceitas;
        anterior.dev = dev;
        anterior.V = V;
        anterior.qualidade = qualidade;
        dividirNevoa(camada, limpas, tipos, partes);
        completarNevoa(camada, tipos, corCheia, partes);
    }
    const QPoint o(ox, oy);
    const QColor cheia = QColor::fromRgba(qUnpremultiply(corCheia));
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const ParteNevoa& t : partes) {
        if (t.plena)
            preencherEmFaixas(p, t.r.translated(o), cheia);
        else
            desenharEmFaixas(p, t.r.topLeft() + o, camada, t.r);
    }
    p.restore();
}

void MundoPintor::ambiente(QPainter& p, const QRectF& V, CenaArena& cena, double t)
{
    const auto [tipo, corClima, vel] = cena.tema.clima();
    const QRectF R = V.adjusted(-28, -28, 28, 28);
    const double c = ambienteReduzido ? 540 : qualidade < 2 ? 380
                                                            : 260;
    const bool poeira = tipo == QLatin1String("poeira");
    const int i0 = int(std::floor(R.top() / c)), i1 = int(std::ceil(R.bottom() / c));
    const int j0 = int(std::floor(R.left() / c)) - (poeira ? 1 : 0), j1 = int(std::ceil(R.right() / c));
    if (i1 - i0 > 400 || j1 - j0 > 400)
        return;
    QPen caneta(corClima, 2);
    caneta.setCapStyle(Qt::RoundCap);
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            const long long e = 157LL * i + 173LL * j;
            const double f = double(e);
            const double deriva = poeira ? modPos(31 * f + vel * t * 2.2, c) : 0;
            const double x = c * j + c / 2 + 0.4 * c * std::sin(2.17 * f) + 8 * std::sin(0.3 * t + f) + deriva;
            if (!(R.left() <= x && x < R.right()))
                continue;
            const double v = poeira ? 4 : vel;
            const double y = c * i + modPos(37.7 * f + t * v, c);
            if (!(R.top() <= y && y < R.bottom()))
                continue;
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
                p.drawEllipse(QPointF(x + 10 * std::sin(q), y), 4.5, (4 + 3 * std::abs(std::cos(q))) / 2);
            } else if (tipo == QLatin1String("vagalumes")) {
                const double s = 0.5 + 0.5 * std::sin(1.3 * f + 2.6 * t);
                p.setPen(Qt::NoPen);
                p.setBrush(comAlfa(corClima, 0.07 * s));
                p.drawEllipse(QPointF(x, y), 7, 7);
                p.setBrush(comAlfa(corClima, 0.25 + 0.55 * s));
                p.drawEllipse(QPointF(x, y), 2.2, 2.2);
            } else {
                const double r = 1.5 + double(((e % 3) + 3) % 3);
                p.setPen(Qt::NoPen);
                p.setBrush(comAlfa(corClima, g));
                p.drawEllipse(QPointF(x, y), r, r);
            }
        }
    }
    if (cena.tema.textura(QStringLiteral("agua")).isEmpty())
        return;
    const int n = ambienteReduzido ? 1 : qualidade < 2 ? 3
                                                       : 5;
    QPen brilho(comAlfa(cena.paleta().brilho, 0.12), 3);
    if (brilhoDeCache(buffersNevoa().rios, p, V, cena, brilho, n, t))
        return;
    p.setPen(brilho);
    p.setBrush(Qt::NoBrush);
    const auto& rios = cena.rios();
    const auto& limites = cena.limitesRios();
    for (int r = 0; r < rios.size() && r < limites.size(); ++r) {
        if (!limites[r].intersects(V))
            continue;
        for (int k = 0; k < n; ++k) {
            p.save();
            p.translate(deslocamentoBrilho(k, t));
            p.drawPath(rios[r]);
            p.restore();
        }
    }
}

namespace {
// Qt's own premultiplied multiply: each channel of `x` times `a` / 255, rounded the engine's way.
[[gnu::always_inline]] inline QRgb vezes(QRgb x, unsigned a)
{
    unsigned t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & (0xff00ffu << 8);
    return x | t;
}

// `n` pixels of a row under the vignette's alphas `a`: alpha + pixel x (1 - alpha). One body,
// built twice below: plain and for wider vectors. Both ask for the vectoriser themselves, which
// the default build's -O1 leaves off: a whole match drawn there spent a sixth of its time here.
[[gnu::always_inline]] inline void escurecerCorpo(QRgb* __restrict l, const std::uint8_t* __restrict a, int n)
{
    for (int x = 0; x < n; ++x) {
        const unsigned k = a[x];
        l[x] = (k << 24) + vezes(l[x], 255 - k);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#define TARVIX_VETORIZAR __attribute__((optimize("tree-vectorize")))
#else
#define TARVIX_VETORIZAR
#endif
TARVIX_VETORIZAR void escurecerLaco(QRgb* l, const std::uint8_t* a, int n) { escurecerCorpo(l, a, n); }
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx2"))) TARVIX_VETORIZAR void escurecerLacoAvx2(QRgb* l, const std::uint8_t* a, int n) { escurecerCorpo(l, a, n); }
#endif
#undef TARVIX_VETORIZAR
void escurecerTrecho(QRgb* l, const std::uint8_t* a, int n)
{
    if (n <= 0)
        return;
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        escurecerLacoAvx2(l, a, n);
        return;
    }
#endif
    escurecerLaco(l, a, n);
}

// Blends the vignette straight into the frame's pixels when the painter writes into an image (a
// widget's backing store among them) with no clip or transform beyond a whole-pixel offset. It is
// black, so each pixel only becomes alpha + itself x (1 - alpha), the engine's own arithmetic, and
// neither the vignette's colours nor the engine's blending pass are read.
bool vinhetaDireta(QPainter& p, QSize tam, const std::vector<std::uint8_t>& alfa, const std::vector<std::pair<int, int>>& claros)
{
    QPaintEngine* pe = p.paintEngine();
    QPaintDevice* d = pe ? pe->paintDevice() : nullptr;
    if (!d || d->devType() != QInternal::Image || p.hasClipping() || p.opacity() != 1.0
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QImage& quadro = *static_cast<QImage*>(d);
    if (quadro.format() != QImage::Format_ARGB32_Premultiplied && quadro.format() != QImage::Format_RGB32)
        return false;
    const QTransform td = p.deviceTransform();
    if (td.type() > QTransform::TxTranslate || td.dx() != std::floor(td.dx()) || td.dy() != std::floor(td.dy())
        || !(std::abs(td.dx()) < 1e6) || !(std::abs(td.dy()) < 1e6))
        return false;
    const QPoint o(int(td.dx()), int(td.dy()));
    const QRect alvo = QRect(o, tam) & quadro.rect();
    // The engine already writes into these bits; a non-const access could detach the image.
    uchar* bits = const_cast<uchar*>(quadro.constBits());
    const qsizetype passo = quadro.bytesPerLine();
    const auto escurecer = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* l = reinterpret_cast<QRgb*>(bits + y * passo);
            const int vy = y - o.y();
            const std::uint8_t* a = alfa.data() + std::size_t(vy) * std::size_t(tam.width());
            const int c0 = claros[std::size_t(vy)].first + o.x(), c1 = claros[std::size_t(vy)].second + o.x();
            const int e1 = std::min(r.right() + 1, c0), d0 = std::max(r.left(), c1);
            escurecerTrecho(l + r.left(), a + (r.left() - o.x()), e1 - r.left());
            escurecerTrecho(l + d0, a + (d0 - o.x()), r.right() + 1 - d0);
        }
    };
    const QRegion clip = pe->systemClip();
    if (clip.isEmpty()) {
        escurecer(alvo);
    } else {
        for (const QRect& c : clip)
            escurecer(c & alvo);
    }
    return true;
}
} // namespace

void MundoPintor::vinheta(QPainter& p, double w, double h)
{
    // The vignette only depends on the view size: made once per size, then one image per frame.
    BuffersNevoa& b = buffersNevoa();
    QImage& img = b.vinheta;
    const QSize tam(int(std::ceil(w)), int(std::ceil(h)));
    if (tam.width() > 8192 || tam.height() > 8192)
        return;
    if (img.size() != tam) {
        img = QImage(tam, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull())
            return;
        img.fill(Qt::transparent);
        QPainter v(&img);
        QRadialGradient g(QPointF(w / 2, h / 2), 0.6 * std::max(w, h));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(0.55, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, int(std::lround(0.34 * 255))));
        v.fillRect(QRectF(0, 0, w, h), g);
    }
    // Its middle is clear: only the parts of each band of rows that darken anything are drawn.
    std::vector<QRect>& partes = b.partesVinheta;
    std::vector<std::uint8_t>& alfa = b.alfaVinheta;
    std::vector<std::pair<int, int>>& claros = b.clarosVinheta;
    QSize& partesDe = b.partesVinhetaDe;
    if (partesDe != tam) {
        partesDe = tam;
        partes.clear();
        alfa.resize(std::size_t(tam.width()) * std::size_t(tam.height()));
        claros.resize(std::size_t(tam.height()));
        for (int y = 0; y < tam.height(); ++y) {
            const QRgb* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            int a = 0;
            while (a < tam.width() && qAlpha(l[a]) != 0)
                ++a;
            int b = a;
            while (b < tam.width() && qAlpha(l[b]) == 0)
                ++b;
            claros[std::size_t(y)] = { a, b };
            for (int x = 0; x < tam.width(); ++x)
                alfa[std::size_t(y) * std::size_t(tam.width()) + std::size_t(x)] = std::uint8_t(qAlpha(l[x]));
        }
        const int faixa = 24;
        for (int y0 = 0; y0 < tam.height(); y0 += faixa) {
            const int y1 = std::min(tam.height(), y0 + faixa);
            int x0 = tam.width(), x1 = 0; // the clear span common to the band's rows
            for (int y = y0; y < y1; ++y) {
                const auto [a, b] = claros[std::size_t(y)];
                if (y == y0) {
                    x0 = a, x1 = b;
                } else {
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
    if (vinhetaDireta(p, tam, alfa, claros))
        return;
    for (const QRect& r : partes)
        p.drawImage(r.topLeft(), img, r);
}
