#include "src/telas/entrada/registro_entrada.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/entrada/abertura.h"
#include "src/telas/entrada/tela_entrada.h"

void registrarTelasEntrada()
{
    // The root opens the splash with its intro; "intro" false skips it.
    registroTelas::registrar(QStringLiteral("Abertura"), [](const PedidoTela& p) -> QWidget* {
        return new Abertura(*p.jogo, p.argumentos.value(QStringLiteral("intro"), true).toBool());
    });
    registroTelas::registrar(QStringLiteral("TelaEntrada"), [](const PedidoTela& p) -> QWidget* { return new TelaEntrada(*p.jogo); });
}
