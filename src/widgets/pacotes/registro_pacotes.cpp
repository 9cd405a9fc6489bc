#include "src/widgets/pacotes/registro_pacotes.h"

#include "src/navegacao/navegacao.h"
#include "src/pacotes/conteudo_baixavel.h"
#include "src/widgets/pacotes/telas_pacotes.h"

void registrarTelasPacotes()
{
    // "naInicializacao": shown by the root at start-up; the screen calls `aoConcluir` to leave.
    registroTelas::registrar(QStringLiteral("TelaRecursosTarvix"), [](const PedidoTela& p) -> QWidget* {
        return new TelaRecursosTarvix(ConteudoBaixavel::instancia(), p.aoConcluir, p.argumentos.value(QStringLiteral("naInicializacao")).toBool());
    });
}
