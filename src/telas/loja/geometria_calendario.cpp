/*
 * Works out the day cells' boxes and the positions on the streak bar from plain sizes, with no
 * widget involved.
 */
#include "src/telas/loja/geometria_calendario.h"

#include <algorithm>

namespace progressoDoc {

QRectF GradeCalendario::caixa(int i) const
{
    const int coluna = i % 10, linha = i / 10;
    return QRectF(coluna * (celula.width() + 5), linha * (celula.height() + lacuna), celula.width(), celula.height());
}

GradeCalendario gradeCalendario(int casas, QSizeF area)
{
    GradeCalendario g;
    // 31 cells give (31 + 9) / 10 = 4 rows, and 0 cells still give 1, so the division by linhas
    // below never meets zero.
    g.linhas = std::clamp((std::max(casas, 0) + 9) / 10, 1, 4);
    g.lacuna = area.height() < 150 ? 3 : 5;
    g.celula = QSizeF(std::max(0.0, (area.width() - 45) / 10), std::max(0.0, (area.height() - (g.linhas - 1) * g.lacuna) / g.linhas));
    return g;
}

double fracaoSequencia(qint64 posicaoCiclo) { return std::clamp(double(posicaoCiclo) / 30.0, 0.0, 1.0); }

double esquerdaMarco(double dias, double largura) { return dias / 30.0 * largura - larguraMarco; }

} // namespace progressoDoc
