#include "src/telas/social/registro_social.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/social/tela_amigos.h"

void registrarTelasSocial()
{
    registroTelas::registrar(QStringLiteral("TelaAmigos"), [](const PedidoTela& p) -> QWidget* { return new TelaAmigos(*p.jogo); });
}
