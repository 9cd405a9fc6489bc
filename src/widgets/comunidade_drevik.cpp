#include "src/widgets/comunidade_drevik.h"

#include "plataforma/conclusao.h"
#include "plataforma/relogio.h"

#include <QDesktopServices>
#include <QObject>

#include <memory>

namespace {

QCoro::Task<bool> abrirNoDesktop(QUrl url) { co_return QDesktopServices::openUrl(url); }

AbridorExterno& abridorAtual()
{
    static AbridorExterno a;
    return a;
}

// Runs the opener and completes `fim` with its answer; a failure is a refusal.
QCoro::Task<> responder(AbridorExterno abridor, QUrl url, Conclusao<bool> fim)
{
    bool ok = false;
    try {
        ok = co_await abridor(url);
    } catch (...) {
    }
    fim.concluir(ok);
}

} // namespace

void definirAbridorExterno(AbridorExterno abridor) { abridorAtual() = std::move(abridor); }

QCoro::Task<bool> abrirExterno(QUrl url, std::chrono::milliseconds prazo)
{
    const AbridorExterno abridor = abridorAtual() ? abridorAtual() : AbridorExterno(abrirNoDesktop);
    Conclusao<bool> fim;
    auto dono = std::make_unique<QObject>();
    Temporizador limite = Relogio::atual().depois(dono.get(), prazo, [fim]() mutable { fim.concluir(false); });
    [[maybe_unused]] auto tarefa = responder(abridor, std::move(url), fim);
    const bool ok = co_await fim;
    limite.cancelar();
    co_return ok;
}
