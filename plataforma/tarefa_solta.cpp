#include "plataforma/tarefa_solta.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTarefasSoltas, "tarvix.tarefas")

// Info, not warning: a background refresh that fails (offline, a server error) is routine.
void detalhe::registrarFalhaSolta(const std::exception_ptr& erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        qCInfo(lcTarefasSoltas) << "background task failed:" << e.what();
    } catch (...) {
        qCInfo(lcTarefasSoltas) << "background task failed with a non-standard exception";
    }
}
