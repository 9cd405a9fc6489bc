#pragma once
// The account module's bottom sheet: a surface of the theme's background with rounded top
// corners, at most `larguraMaxima` wide, at the bottom centre of the window, its content in a
// new scope with the caller's theme and language (a sheet's route is not below the caller).
#include "src/conta_jogo/textos_conta.h"

#include <QMarginsF>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class Rota;

struct OpcoesFolhaConta {
    double larguraMaxima = 560;
    QMarginsF margens { 16, 14, 16, 12 };
    QString nome = QStringLiteral("folha-conta");
};

// Pushes the sheet; null without a navigator. `conteudo` is taken over.
Rota* empilharFolhaConta(QWidget* contexto, const EscopoConta& escopo, QWidget* conteudo, const OpcoesFolhaConta& o = {});
// Closes the sheet holding `dentro` with `valor` (awaited as that value; a dismissed sheet gives none).
void fecharFolhaConta(const QWidget* dentro, const QVariant& valor);
// The value the sheet closed with, or none when it was dismissed.
QCoro::Task<std::optional<QVariant>> aguardarFolhaConta(Rota* rota);
