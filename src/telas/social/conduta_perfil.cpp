#include "src/telas/social/conduta_perfil.h"

FaixaConduta::FaixaConduta(const QString&, std::optional<int>, QWidget* pai) : QWidget(pai) {}

SeloConduta::SeloConduta(Jogo&, QWidget* pai) : QWidget(pai) {}

QCoro::Task<> abrirConduta(QWidget*, Jogo&) { co_return; }
