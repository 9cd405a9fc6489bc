#pragma once
// The daily calendar's geometry: the day grid and the streak bar's milestones.
#include <QRectF>
#include <QSizeF>

#include <QtGlobal>

namespace progressoDoc {

// The day grid: ten columns with 5-pixel gaps, rows of ceil(n / 10) within 1..4, row gap 3
// below 150 pixels of height, else 5.
struct GradeCalendario {
    int linhas = 1;
    double lacuna = 5;
    QSizeF celula;
    // The box of cell `i`, in flow order.
    QRectF caixa(int i) const;
};
GradeCalendario gradeCalendario(int casas, QSizeF area);
// The streak bar: the filled fraction for a cycle position, and a milestone tag's left edge.
double fracaoSequencia(qint64 posicaoCiclo);
inline constexpr double larguraMarco = 46;
double esquerdaMarco(double dias, double largura);

} // namespace progressoDoc
