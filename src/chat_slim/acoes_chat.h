#pragma once
// The quick actions sheet opened by a long press on someone else's message.
#include "src/chat_slim/modelos_chat.h"
#include "src/chat_slim/tema_chat.h"

#include <functional>

class QWidget;

enum class AmizadeSlim { nenhuma };

struct AcoesDoJogadorSlim {
    AmizadeSlim amizade = AmizadeSlim::nenhuma;
    std::function<QCoro::Task<>()> adicionarAmigo;
    std::function<QCoro::Task<>()> denunciarAutor;
    std::function<QCoro::Task<>()> denunciarFala;
    std::function<QCoro::Task<bool>()> bloquear;
};

// The keys of the rows shown for these actions, in order.
QStringList chavesAcoesRapidas(const AcoesDoJogadorSlim& a);
// True when the author is now to be hidden. Failures of the actions reach the caller.
QCoro::Task<bool> acoesRapidasDaFala(QWidget* contexto, AcoesDoJogadorSlim acoes, FalaChat fala, const TemaChatSlim& tema, const TextosChatSlim& tx,
    std::function<QCoro::Task<bool>()> abrirPerfil);
