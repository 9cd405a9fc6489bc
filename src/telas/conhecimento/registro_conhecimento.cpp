#include "src/telas/conhecimento/registro_conhecimento.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/conhecimento/novidades.h"

void registrarTelasConhecimento()
{
    registroTelas::registrar(QStringLiteral("TelaNovidades"), [](const PedidoTela&) -> QWidget* { return new TelaNovidades; });
}
