#pragma once
// The prompts of other screens the lobby runs on entry. Each is optional: a step left unset
// is skipped (the screens that own them set them at start-up).
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class QWidget;

struct PassosEntrada {
    using Passo = std::function<QCoro::Task<>(QWidget*, Jogo&)>;
    Passo jogoLimpo, justificativa, nomeObrigatorio, confirmarEmail;
    // Shows the one-time invitation to link a guest account; true when shown.
    std::function<QCoro::Task<bool>(QWidget*, Jogo&)> conviteLigarConta;
    // The link reminder sheet: the chosen sign-in provider, or none.
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, Jogo&)> lembreteVincular;
    std::function<QCoro::Task<>(QWidget*, Jogo&, QString provedor)> vincular;
};
PassosEntrada& passosEntrada();
