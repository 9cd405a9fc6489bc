/*
 * Ties two screen names to factories, so a navigation request can build the store, opened on its
 * optional "aba" argument, or the battle pass.
 */
#include "src/telas/loja/registro_loja.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/loja/tela_loja.h"
#include "src/telas/loja/tela_passe.h"

void registrarTelasLoja()
{
    registroTelas::registrar(QStringLiteral("TelaLoja"), [](const PedidoTela& p) -> QWidget* {
        return new TelaLoja(*p.jogo, p.argumentos.value(QStringLiteral("aba")).toString());
    });
    registroTelas::registrar(QStringLiteral("TelaPasse"), [](const PedidoTela& p) -> QWidget* { return new TelaPasse(*p.jogo); });
}
