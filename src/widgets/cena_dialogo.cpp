#include "src/widgets/cena_dialogo.h"

#include <QTextBoundaryFinder>

#include <algorithm>

QList<int> fimDosGrafemas(const QString& texto)
{
    QList<int> fins;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        fins.append(int(p));
    return fins;
}

QString textoDigitado(const QString& texto, qsizetype passos)
{
    if (passos <= 0)
        return {};
    const QList<int> fins = fimDosGrafemas(texto);
    if (passos >= fins.size())
        return texto;
    return texto.left(fins[passos - 1]);
}
