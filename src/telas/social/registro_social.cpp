#include "src/telas/social/registro_social.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/social/tela_amigos.h"
#include "src/telas/social/tela_clubes.h"

void registrarTelasSocial()
{
    registroTelas::registrar(QStringLiteral("TelaAmigos"), [](const PedidoTela& p) -> QWidget* { return new TelaAmigos(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaClubes"), [](const PedidoTela& p) -> QWidget* { return new TelaClubes(*p.jogo); });
}
