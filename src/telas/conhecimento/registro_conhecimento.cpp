#include "src/telas/conhecimento/registro_conhecimento.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/conhecimento/novidades.h"
#include "src/telas/conhecimento/tutorial.h"

void registrarTelasConhecimento()
{
    registroTelas::registrar(QStringLiteral("TelaTutorial"), [](const PedidoTela& p) -> QWidget* { return new TelaTutorial(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaNovidades"), [](const PedidoTela&) -> QWidget* { return new TelaNovidades; });
}
