#pragma once
// The app's asset reader: a verified downloaded pack blob first, the asset shipped with the
// application otherwise, and a placeholder for a pack image found nowhere (its download follows).
#include "src/pacotes/leitor_ativos.h"

class PacoteBundle final : public LeitorAtivos {
public:
    QCoro::Task<QByteArray> load(QString chave) override;
    QCoro::Task<QByteArray> loadBuffer(QString chave) override;
};
