#pragma once
// Opening an online match: the route that plays it and the guard that keeps content downloads
// away from a running match.
#include "src/pacotes/conteudo_baixavel.h"
#include "src/partida/sessao/fim_partida.h"
#include "src/partida/sessao/partida_pronta.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

// Every task here is awaited as a named local: g++ 12 mishandles temporaries inside co_await.
// Runs `acao` with content downloads held off; its failure passes through after they are
// released or resumed.
template <class T>
QCoro::Task<T> semDownload(std::function<QCoro::Task<T>()> acao)
{
    ConteudoBaixavel& conteudo = ConteudoBaixavel::instancia();
    std::exception_ptr erro;
    std::optional<T> resultado;
    if (auto* tarvix = dynamic_cast<ConteudoTarvix*>(&conteudo)) {
        auto suspender = tarvix->suspenderParaPartida();
        co_await std::move(suspender);
        try {
            auto t = acao();
            resultado.emplace(co_await std::move(t));
        } catch (...) {
            erro = std::current_exception();
        }
        auto liberar = tarvix->liberarAposPartida();
        co_await std::move(liberar);
    } else {
        const FaseDoConteudo f = conteudo.fase();
        const bool baixando = f == FaseDoConteudo::baixando || f == FaseDoConteudo::naFila || f == FaseDoConteudo::conferindo;
        if (baixando)
            conteudo.pausar();
        try {
            auto t = acao();
            resultado.emplace(co_await std::move(t));
        } catch (...) {
            erro = std::current_exception();
        }
        if (baixando) {
            auto retomar = conteudo.retomar();
            co_await std::move(retomar);
        }
    }
    if (erro)
        std::rethrow_exception(erro);
    co_return std::move(*resultado);
}

class Loadouts;

class FluxoPartida {
public:
    // Pushes the online match route over the player's `loadouts` and resumes with its result
    // (none when it was dismissed).
    static QCoro::Task<std::optional<FimPartida>> online(QWidget* contexto, PartidaPronta pronta, Loadouts& loadouts, bool permitirTreinoLocal);
    // Pushes the touch-controls layout editor; resumes when it has closed.
    static QCoro::Task<> editorControles(QWidget* contexto);
};

// The callback the lobby, custom room and party room open a match with. None, opening nothing,
// when the calling screen is gone.
QCoro::Task<std::optional<FimPartida>> abrirPartidaOnline(QWidget* contexto, PartidaPronta pronta, Loadouts& loadouts, bool permitirTreinoLocal = false);
