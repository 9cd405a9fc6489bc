#pragma once
// What a player would see as broken on a laid-out screen: a text whose box is too small for it
// (cut, shrunk past reading, or elided to less than half of it where that was not chosen), be
// it a label or text a widget paints itself; two tap targets lying over each other; and a
// control an overlay floats over a screen lying on that screen's controls or text. A label that
// ends in "…" by design keeps most of its text; one that keeps less than half of it sits in a
// box too small.
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"
#include "ui/tema/texto_observado.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <optional>

namespace encaixe {

// A shrunk one-line label is no longer read at a glance below this many pixels, or once it has
// lost half of its size (a button label squeezed into a box far too small for it).
inline constexpr double kTamanhoMinimo = 11;
inline constexpr double kEscalaMinima = 0.5;
// An ellipsis that keeps less than this share of the text hides what the label says.
inline constexpr double kParteMinima = 0.5;
// Pixels of slack for rounding.
inline constexpr double kFolga = 1.5;

inline QString nomeDe(const QWidget* w)
{
    QStringList partes;
    for (const QWidget* x = w; x && partes.size() < 4; x = x->parentWidget())
        partes.prepend(x->objectName().isEmpty() ? QString::fromLatin1(x->metaObject()->className()) : x->objectName());
    return partes.join(QLatin1Char('/'));
}

inline bool dentroDeRolagem(const QWidget* w, const QWidget* raiz)
{
    for (const QWidget* x = w->parentWidget(); x && x != raiz; x = x->parentWidget())
        if (auto* a = qobject_cast<const QAbstractScrollArea*>(x->parentWidget()); a && a->viewport() == x)
            return true;
    return false;
}

// The part of `w` the player can see, in `raiz`'s coordinates: its rectangle cut by every
// ancestor up to `raiz`.
inline QRect visivel(const QWidget* w, const QWidget* raiz)
{
    if (w == raiz)
        return w->rect();
    QRect r(w->mapTo(raiz, QPoint(0, 0)), w->size());
    for (const QWidget* x = w->parentWidget(); x; x = x->parentWidget()) {
        r &= QRect(x->mapTo(raiz, QPoint(0, 0)), x->size());
        if (x == raiz)
            break;
    }
    return r;
}

// Whether the text was let go with an ellipsis on purpose (names and other outside text).
inline bool podeCortar(const QWidget* w)
{
    for (const QWidget* x = w; x; x = x->parentWidget())
        if (x->property(kPropriedadeCorteLivre).toBool())
            return true;
    return false;
}

// What is wrong with `texto` drawn in a box of `caixa` with these style and options, if anything.
inline std::optional<QString> defeitoTexto(const QString& texto, const EstiloTexto& e, const OpcoesTexto& o, QSizeF caixa, bool cortavel)
{
    const double w = caixa.width(), h = caixa.height();
    const double linha = alturaLinhas(e, 1);
    if (o.encolher) {
        const double natural = larguraTexto(QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')), e);
        const double escala = natural > w ? w / natural : 1.0;
        // A label drawn small by design may still give up a tenth of its size.
        if (escala < kEscalaMinima || e.tamanho * escala < std::min(kTamanhoMinimo, 0.9 * e.tamanho))
            return QStringLiteral("shrunk to %1% (%2 px)").arg(int(escala * 100)).arg(e.tamanho * escala, 0, 'f', 1);
        if (linha * escala > h + kFolga)
            return QStringLiteral("taller than its box");
        return std::nullopt;
    }
    if (o.maxLinhas == 1 && larguraTexto(texto, e) > w + kFolga) {
        const double parte = w / larguraTexto(texto, e);
        if (!o.reticencias)
            return QStringLiteral("wider than its box");
        if (parte < kParteMinima && !cortavel)
            return QStringLiteral("elided to %1%").arg(int(parte * 100));
        return std::nullopt;
    }
    OpcoesTexto inteiro = o;
    inteiro.maxLinhas = 0;
    inteiro.reticencias = false;
    const double precisa = medirTexto(texto, e, w, inteiro).height();
    const double mostra = medirTexto(texto, e, w, o).height();
    if (mostra + kFolga < precisa && mostra / precisa < kParteMinima && !cortavel)
        return QStringLiteral("elided to %1%").arg(int(100 * mostra / precisa));
    if (mostra > h + kFolga)
        return QStringLiteral("needs %1 px of height").arg(int(std::ceil(mostra)));
    return std::nullopt;
}

inline void verificarRotulo(const RotuloTarvix* r, const QWidget* raiz, QStringList& problemas)
{
    const QString& texto = r->texto();
    if (texto.trimmed().isEmpty() || r->opacidade() <= 0.01 || r->width() <= 0 || r->height() <= 0)
        return;
    const QRect vis = visivel(r, raiz);
    if (vis.isEmpty())
        return; // scrolled or slid away
    const auto dizer = [&](const QString& oque) {
        problemas << QStringLiteral("%1 \"%2\" %3 (%4x%5)").arg(nomeDe(r), texto.left(40), oque).arg(r->width()).arg(r->height());
    };
    if (vis.size() != r->size() && !dentroDeRolagem(r, raiz)) {
        dizer(QStringLiteral("cut by its container to %1x%2").arg(vis.width()).arg(vis.height()));
        return;
    }
    if (auto d = defeitoTexto(texto, r->estilo(), r->opcoes(), r->size(), podeCortar(r)))
        dizer(*d);
}

// Where the text lands inside its box `r`, as the kit's painter lays it out.
inline QRectF tintaDoTexto(const QRectF& r, const QString& texto, const EstiloTexto& e, const OpcoesTexto& o)
{
    QSizeF s;
    if (o.encolher) {
        const double natural = larguraTexto(QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')), e);
        const double escala = natural > r.width() ? r.width() / natural : 1.0;
        s = QSizeF(natural * escala, alturaLinhas(e, 1) * escala);
    } else {
        s = medirTexto(texto, e, r.width(), o);
        s.setWidth(std::min(s.width(), r.width()));
    }
    double x = r.left(), y = r.top();
    if (o.alinhamento & Qt::AlignHCenter)
        x += (r.width() - s.width()) / 2;
    else if (o.alinhamento & Qt::AlignRight)
        x = r.right() - s.width();
    if (o.alinhamento & Qt::AlignVCenter)
        y += (r.height() - s.height()) / 2;
    else if (o.alinhamento & Qt::AlignBottom)
        y = r.bottom() - s.height();
    return QRectF(QPointF(x, y), s);
}

// Text the widgets of `raiz` paint themselves through the kit's painter: it fits the box the
// widget gives it, and the widget (cut by its containers) shows all of it. Each widget is drawn
// alone, without its children, so each text is told by the one widget that painted it.
inline void verificarTextoPintado(const QWidget* raiz, QStringList& problemas)
{
    struct Chamada {
        QRectF caixa, tinta;
        QString texto;
        std::optional<QString> defeito;
        bool naTela;
    };
    const QWidget* atual = nullptr;
    bool cortavel = false;
    QList<Chamada> chamadas;
    definirObservadorTexto([&](const QPainter& p, const QRectF& r, const QString& texto, const EstiloTexto& e, const OpcoesTexto& o) {
        if (texto.trimmed().isEmpty() || p.opacity() <= 0.01)
            return;
        // Text drawn into a picture the widget keeps is sized but not placed on screen.
        const bool naTela = p.device() == atual;
        const QTransform t = naTela ? p.transform() : QTransform();
        chamadas.push_back({ t.mapRect(r), t.mapRect(tintaDoTexto(r, texto, e, o)), texto, defeitoTexto(texto, e, o, r.size(), cortavel), naTela });
    });
    QImage tela;
    // Drawing may replace a widget's children (a lazy list fills its rows as they show).
    QList<QPointer<QWidget>> todos { const_cast<QWidget*>(raiz) };
    for (QWidget* w : raiz->findChildren<QWidget*>())
        todos << w;
    for (const QPointer<QWidget>& ponteiro : todos) {
        const QWidget* w = ponteiro.data();
        if (!w || (w != raiz && !raiz->isAncestorOf(w)) || !w->isVisible() || qobject_cast<const RotuloTarvix*>(w) || w->size().isEmpty())
            continue;
        const QRect vis = visivel(w, raiz);
        if (vis.isEmpty())
            continue;
        if (tela.width() < w->width() || tela.height() < w->height())
            tela = QImage(w->size().expandedTo(tela.size()), QImage::Format_ARGB32_Premultiplied);
        atual = w;
        cortavel = podeCortar(w);
        chamadas.clear();
        const_cast<QWidget*>(w)->render(&tela, QPoint(), QRegion(), QWidget::RenderFlags());
        // What the player sees of the widget, in its own coordinates.
        const QRectF mostra = dentroDeRolagem(w, raiz) ? QRectF(w->rect()) : QRectF(vis.translated(-w->mapTo(raiz, QPoint(0, 0))));
        for (const Chamada& c : chamadas) {
            const auto dizer = [&](const QString& oque) {
                problemas << QStringLiteral("%1 paints \"%2\" %3 (%4x%5)").arg(nomeDe(w), c.texto.left(40), oque).arg(int(c.caixa.width())).arg(int(c.caixa.height()));
            };
            if (c.naTela && !c.tinta.intersects(mostra))
                continue; // drawn where the widget is scrolled or slid away
            if (c.defeito)
                dizer(*c.defeito);
            else if (c.naTela && !mostra.adjusted(-kFolga, -kFolga, kFolga, kFolga).contains(c.tinta))
                dizer(QStringLiteral("cut by its widget"));
        }
    }
    definirObservadorTexto({});
}

// Every label and painted text of `raiz` that does not fit and every pair of tap targets that
// overlap.
inline QStringList problemas(const QWidget* raiz)
{
    QStringList p;
    for (const RotuloTarvix* r : raiz->findChildren<RotuloTarvix*>())
        if (r->isVisible())
            verificarRotulo(r, raiz, p);
    verificarTextoPintado(raiz, p);

    struct Alvo {
        const AlvoToque* w;
        QRect r;
    };
    QList<Alvo> alvos;
    const int areaRaiz = raiz->width() * raiz->height();
    for (const AlvoToque* a : raiz->findChildren<AlvoToque*>()) {
        if (!a->isVisible() || !a->habilitado())
            continue;
        const QRect r = visivel(a, raiz);
        // A scrim that closes on a tap lies under everything by design.
        if (r.isEmpty() || r.width() * r.height() > areaRaiz / 2)
            continue;
        alvos.push_back({ a, r });
    }
    for (qsizetype i = 0; i < alvos.size(); ++i)
        for (qsizetype j = i + 1; j < alvos.size(); ++j) {
            const Alvo &a = alvos[i], &b = alvos[j];
            if (a.w->isAncestorOf(b.w) || b.w->isAncestorOf(a.w))
                continue;
            const QRect x = a.r & b.r;
            if (x.width() > 3 && x.height() > 3)
                p << QStringLiteral("%1 overlaps %2 (%3x%4)").arg(nomeDe(a.w), nomeDe(b.w)).arg(x.width()).arg(x.height());
        }
    return p;
}

// Controls an overlay (`sobre`) floats over a screen (`baixo`): none that stands on nothing the
// overlay paints itself lies on a control or a text of the screen that stays in view through
// it. `livre` (in the window's coordinates) is what the overlay points at, left out.
inline QStringList cobertos(const QList<const QWidget*>& flutuantes, const QWidget* sobre, const QWidget* baixo, const QRect& livre = {})
{
    QStringList p;
    const QWidget* janela = baixo->window();
    const int areaBaixo = baixo->width() * baixo->height();
    const auto naJanela = [&](const QWidget* w) {
        const QRect v = visivel(w, baixo);
        return QRect(baixo->mapTo(janela, v.topLeft()), v.size());
    };
    // The overlay's own ground: where it paints (nearly) opaque by itself, children aside.
    QImage chao(sobre->size(), QImage::Format_ARGB32_Premultiplied);
    chao.fill(Qt::transparent);
    const_cast<QWidget*>(sobre)->render(&chao, QPoint(), QRegion(), QWidget::RenderFlags());
    const auto noChao = [&](const QRect& emSobre) {
        const QRect r = emSobre & chao.rect();
        qint64 opacos = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                opacos += qAlpha(chao.pixel(x, y)) >= 230;
        return !r.isEmpty() && opacos * 10 >= qint64(r.width()) * r.height() * 8;
    };
    QList<const QWidget*> debaixo;
    for (const AlvoToque* a : baixo->findChildren<AlvoToque*>())
        if (a->isVisible())
            debaixo << a;
    for (const RotuloTarvix* r : baixo->findChildren<RotuloTarvix*>())
        if (r->isVisible() && !r->texto().trimmed().isEmpty() && r->opacidade() > 0.01)
            debaixo << r;
    for (const QWidget* f : flutuantes) {
        if (!f || !f->isVisible() || noChao(QRect(f->mapTo(sobre, QPoint(0, 0)), f->size())))
            continue;
        const QRect rf(f->mapTo(janela, QPoint(0, 0)), f->size());
        for (const QWidget* b : debaixo) {
            const QRect rb = naJanela(b);
            // Whole panels and pages under the overlay are its ground, not something covered.
            if (rb.isEmpty() || rb.width() * rb.height() > areaBaixo / 4 || (!livre.isEmpty() && livre.contains(rb.center())))
                continue;
            const QRect x = rf & rb;
            if (x.width() > 3 && x.height() > 3)
                p << QStringLiteral("%1 lies over %2 (%3x%4)").arg(nomeDe(f), nomeDe(b)).arg(x.width()).arg(x.height());
        }
    }
    return p;
}

} // namespace encaixe
