#pragma once
// A keychain read that tells an absent item from a failed read: a caller that makes an item when
// none exists must never make one because the keychain could not be read.
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace armazenamentoSeguro {

// A locked keyring may sit behind a prompt nobody answers: past this without an answer a
// keychain call counts as failed (the item as absent) and the caller goes on. The call itself
// runs on in the background, and a later read of the same item joins it instead of asking again.
inline constexpr std::chrono::milliseconds prazo { 3000 };

struct Leitura {
    bool falhou = false;
    bool semResposta = false; // no answer within `prazo` (also `falhou`)
    std::optional<QString> valor; // none: absent (or failed)
};
QCoro::Task<Leitura> consultar(QString chave);
} // namespace armazenamentoSeguro
