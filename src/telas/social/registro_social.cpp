/*
 * Registers, under fixed names, functions that build each social screen or open the conduct panel
 * when navigation asks for them, so registering creates no screen.
 */
#include "src/telas/social/registro_social.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/social/conduta_perfil.h"
#include "src/telas/social/tela_amigos.h"
#include "src/telas/social/tela_clubes.h"
#include "src/telas/social/tela_correio.h"
#include "src/telas/social/tela_ranking.h"

void registrarTelasSocial()
{
    registroTelas::registrar(QStringLiteral("TelaAmigos"), [](const PedidoTela& p) -> QWidget* { return new TelaAmigos(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaClubes"), [](const PedidoTela& p) -> QWidget* { return new TelaClubes(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaCorreio"), [](const PedidoTela& p) -> QWidget* {
        // A missing "mailId" gives an invalid variant. That and a null one both become no id,
        // while any other value is passed on as text.
        const QVariant id = p.argumentos.value(QStringLiteral("mailId"));
        return new TelaCorreio(*p.jogo, id.isValid() && !id.isNull() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    registroTelas::registrar(QStringLiteral("TelaRanking"), [](const PedidoTela& p) -> QWidget* { return new TelaRanking(*p.jogo); });
    // The wiki's "my conduct".
    registroTelas::registrarPainel(QStringLiteral("PainelConduta"), [](QWidget* c, const PedidoTela& p) -> QCoro::Task<QVariant> {
        // Waits for the conduct panel to finish; the empty variant means it has no result to give.
        co_await abrirConduta(c, *p.jogo);
        co_return QVariant();
    });
}
