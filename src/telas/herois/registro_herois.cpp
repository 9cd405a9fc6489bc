/*
 * Ties four screen names to factories that build each screen from the request's game and
 * arguments, so navigation can open a screen knowing only its name.
 */
#include "src/telas/herois/registro_herois.h"

#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/herois/tela_colecao.h"
#include "src/telas/herois/tela_heroi.h"
#include "src/telas/herois/tela_herois.h"
#include "src/telas/herois/tela_loadouts.h"
#include "src/widgets/colecao_perfil_acervo.h"

QWidget* painelAcervoColecao(Jogo& jogo)
{
    // The callback keeps a raw pointer to the game, so the game must outlive the panel.
    return new ColecaoPerfilAcervo(jogo.lingua(), [j = &jogo] { return j->atualizar(); });
}

void registrarTelasHerois()
{
    registroTelas::registrar(QStringLiteral("TelaHerois"), [](const PedidoTela& p) -> QWidget* { return new TelaHerois(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaHeroi"), [](const PedidoTela& p) -> QWidget* {
        return new TelaHeroi(*p.jogo, p.argumentos.value(QStringLiteral("heroi")).toString());
    });
    registroTelas::registrar(QStringLiteral("TelaColecao"), [](const PedidoTela& p) -> QWidget* {
        // Without an "aba" argument the variant is invalid and toInt gives 0, the first tab.
        return new TelaColecao(*p.jogo, p.argumentos.value(QStringLiteral("aba")).toInt(), painelAcervoColecao);
    });
    registroTelas::registrar(QStringLiteral("TelaLoadouts"), [](const PedidoTela& p) -> QWidget* {
        const QVariant heroi = p.argumentos.value(QStringLiteral("heroi"));
        // A missing or null "heroi" opens the editor with no hero chosen, but an empty string
        // still passes as an id.
        return new TelaLoadouts(*p.jogo, heroi.isValid() && !heroi.isNull() ? std::optional(heroi.toString()) : std::nullopt);
    });
}
