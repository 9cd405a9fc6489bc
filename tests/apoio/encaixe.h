#pragma once
// What a player would see as broken on a laid-out screen: a label whose text does not fit its
// box (cut, shrunk past reading, or elided to less than half of it where that was not chosen)
// and two tap targets lying over each other. A label that ends in "…" by design keeps most of
// its text; one that keeps less than half of it sits in a box too small.
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QAbstractScrollArea>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cmath>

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
    const EstiloTexto& e = r->estilo();
    const OpcoesTexto& o = r->opcoes();
    const double w = r->width(), h = r->height();
    const double linha = alturaLinhas(e, 1);
    if (o.encolher) {
        const double natural = larguraTexto(QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')), e);
        const double escala = natural > w ? w / natural : 1.0;
        // A label drawn small by design may still give up a tenth of its size.
        if (escala < kEscalaMinima || e.tamanho * escala < std::min(kTamanhoMinimo, 0.9 * e.tamanho))
            dizer(QStringLiteral("shrunk to %1% (%2 px)").arg(int(escala * 100)).arg(e.tamanho * escala, 0, 'f', 1));
        else if (linha * escala > h + kFolga)
            dizer(QStringLiteral("taller than its box"));
        return;
    }
    const bool umaLinha = o.maxLinhas == 1;
    if (umaLinha && larguraTexto(texto, e) > w + kFolga) {
        const double parte = w / larguraTexto(texto, e);
        if (!o.reticencias)
            dizer(QStringLiteral("wider than its box"));
        else if (parte < kParteMinima && !podeCortar(r))
            dizer(QStringLiteral("elided to %1%").arg(int(parte * 100)));
        return;
    }
    OpcoesTexto inteiro = o;
    inteiro.maxLinhas = 0;
    inteiro.reticencias = false;
    const double precisa = medirTexto(texto, e, w, inteiro).height();
    const double mostra = medirTexto(texto, e, w, o).height();
    if (mostra + kFolga < precisa && mostra / precisa < kParteMinima && !podeCortar(r)) {
        dizer(QStringLiteral("elided to %1%").arg(int(100 * mostra / precisa)));
        return;
    }
    if (mostra > h + kFolga)
        dizer(QStringLiteral("needs %1 px of height").arg(int(std::ceil(mostra))));
}

// Every label of `raiz` that does not fit and every pair of tap targets that overlap.
inline QStringList problemas(const QWidget* raiz)
{
    QStringList p;
    for (const RotuloTarvix* r : raiz->findChildren<RotuloTarvix*>())
        if (r->isVisible())
            verificarRotulo(r, raiz, p);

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

} // namespace encaixe
