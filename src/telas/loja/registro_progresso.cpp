/*
 * Ties three screen names to factories that build the screen from a navigation request.
 */
#include "src/telas/loja/registro_progresso.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/loja/missoes.h"
#include "src/telas/loja/resgatar_codigo.h"
#include "src/telas/loja/temporada.h"

void registrarTelasProgresso()
{
    // A missing "aba" opens tab 0, and toInt also gives 0 for a value that is not a number.
    registroTelas::registrar(QStringLiteral("TelaMissoes"), [](const PedidoTela& p) -> QWidget* {
        return new TelaMissoes(*p.jogo, p.argumentos.value(QStringLiteral("aba"), 0).toInt());
    });
    registroTelas::registrar(QStringLiteral("TelaTemporada"), [](const PedidoTela& p) -> QWidget* { return new TelaTemporada(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaResgatarCodigo"), [](const PedidoTela& p) -> QWidget* { return new TelaResgatarCodigo(*p.jogo); });
}
