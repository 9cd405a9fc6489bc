/*
 * Runs the base class's content operations under a suspension that a match can impose. Each search
 * or download passes through executar, which skips it while suspended and otherwise keeps a Tarefa
 * in tarefas_ until it ends. suspenderParaPartida pauses the base, closes the open HTTP clients
 * and waits for those tasks. The suspension is a count, so it needs one liberarAposPartida for
 * each suspend before work resumes.
 */
#include "plataforma/conclusao.h"
#include "src/pacotes/conteudo_baixavel.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>

RedePacotes::RedePacotes(QNetworkAccessManager* rede)
    : rede_(rede)
{
}

std::shared_ptr<ClienteHttpPacotes> RedePacotes::criarHttp()
{
    if (suspensoes_ > 0)
        throw ErroHttpPacotes("Pacotes suspensos durante a partida");
    auto c = std::make_shared<ClienteHttpPacotes>(rede_, [this](ClienteHttpPacotes* x) { abertos_.removeAll(x); });
    abertos_.append(c.get());
    return c;
}

void RedePacotes::suspender()
{
    ++suspensoes_;
    // The callback given to each client edits abertos_, so the loop walks a copy that a removal
    // during fechar() cannot disturb.
    const auto copia = abertos_;
    for (ClienteHttpPacotes* c : copia)
        c->fechar();
}

void RedePacotes::liberar()
{
    if (suspensoes_ > 0)
        --suspensoes_;
}

struct ConteudoTarvix::Tarefa {
    Conclusao<> fim;
};

ConteudoTarvix::ConteudoTarvix()
    : rede_(redePropria())
{
}

ConteudoTarvix::~ConteudoTarvix() = default;

QCoro::Task<> ConteudoTarvix::executar(std::function<QCoro::Task<>()> tarefa)
{
    if (suspensoPelaPartida())
        co_return;
    auto t = std::make_shared<Tarefa>();
    tarefas_.append(t);
    std::exception_ptr erro;
    try {
        auto task = tarefa();
        co_await std::move(task);
    } catch (...) {
        // The error is held back so that the task leaves tarefas_ and its fim is concluded first;
        // otherwise suspenderParaPartida would wait for it forever.
        erro = std::current_exception();
    }
    tarefas_.removeAll(t);
    t->fim.concluir();
    if (erro)
        std::rethrow_exception(erro);
}

QCoro::Task<> ConteudoTarvix::procurar(bool baixarSePuder)
{
    auto t = executar([this, baixarSePuder] { return ConteudoBaixavel::procurar(baixarSePuder); });
    co_await std::move(t);
}

QCoro::Task<> ConteudoTarvix::baixar(bool automatico, bool aceitarDadosMoveis)
{
    auto t = executar([this, automatico, aceitarDadosMoveis] { return ConteudoBaixavel::baixar(automatico, aceitarDadosMoveis); });
    co_await std::move(t);
}

void ConteudoTarvix::pausar()
{
    pausadoPeloJogador_ = true;
    ConteudoBaixavel::pausar();
}

QCoro::Task<> ConteudoTarvix::retomar()
{
    pausadoPeloJogador_ = false;
    if (!suspensoPelaPartida()) {
        auto t = ConteudoBaixavel::retomar();
        co_await std::move(t);
    }
}

QCoro::Task<> ConteudoTarvix::suspenderParaPartida()
{
    // The stop flag first, so the workers whose requests the forced close cuts end at once
    // instead of waiting out a retry.
    ConteudoBaixavel::pausar();
    rede_.suspender();
    // Tasks take themselves out of tarefas_ while this waits, so it goes over a copy.
    const auto emCurso = tarefas_;
    for (const auto& t : emCurso) {
        Conclusao<> fim = t->fim;
        co_await fim;
    }
}

QCoro::Task<> ConteudoTarvix::liberarAposPartida()
{
    if (rede_.suspensoes() <= 0)
        co_return;
    rede_.liberar();
    // After two suspensions the first release leaves the count at 1 and nothing resumes. A pause
    // asked for by the player outlasts the match.
    if (rede_.suspensoes() == 0 && !pausadoPeloJogador_) {
        auto t = ConteudoBaixavel::retomar();
        co_await std::move(t);
    }
}
