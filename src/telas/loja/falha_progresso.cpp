#include "src/telas/loja/falha_progresso.h"

#include "src/rede/api_erro.h"
#include "ui/kit/feedback.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProgresso, "tarvix.progresso")

void mostrarFalhaProgresso(QWidget* tela, const std::exception_ptr& erro, const char* onde)
{
    try {
        std::rethrow_exception(erro);
    } catch (const ApiErro&) {
    } catch (const std::exception& e) {
        qCWarning(lcProgresso) << onde << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcProgresso) << onde << "failed";
    }
    // The toast's text for anything that is not a server refusal is the generic one.
    if (tela)
        mostrarErro(tela, erro);
}
