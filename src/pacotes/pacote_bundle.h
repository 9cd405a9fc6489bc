#pragma once
// The reader of the assets shipped with the application (Qt resources under ":/", then the
// application's asset folder): the reader in use until the content packs put theirs in.
#include "src/pacotes/leitor_ativos.h"

class PacoteBundle final : public LeitorAtivos {
public:
    QCoro::Task<QByteArray> load(QString chave) override;
};
