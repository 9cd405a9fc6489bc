#pragma once
// A keychain read that tells an absent item from a failed read: a caller that makes an item when
// none exists must never make one because the keychain could not be read.
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace armazenamentoSeguro {
struct Leitura {
    bool falhou = false;
    std::optional<QString> valor; // none: absent (or failed)
};
QCoro::Task<Leitura> consultar(QString chave);
} // namespace armazenamentoSeguro
