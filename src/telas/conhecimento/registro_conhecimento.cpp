/*
 * Ties four screen names to factories, so that navigation can open a screen by name without
 * knowing its class.
 */
#include "src/telas/conhecimento/registro_conhecimento.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/conhecimento/cronicas.h"
#include "src/telas/conhecimento/novidades.h"
#include "src/telas/conhecimento/tutorial.h"
#include "src/telas/conhecimento/wiki.h"

void registrarTelasConhecimento()
{
    registroTelas::registrar(QStringLiteral("TelaTutorial"), [](const PedidoTela& p) -> QWidget* { return new TelaTutorial(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaWiki"), [](const PedidoTela& p) -> QWidget* {
        // A missing argument becomes nullopt, which differs from an empty section name: the wiki
        // can tell that no section was asked for.
        const QVariant secao = p.argumentos.value(QStringLiteral("secao"));
        return new TelaWiki(*p.jogo, secao.isValid() ? std::optional<QString>(secao.toString()) : std::nullopt);
    });
    registroTelas::registrar(QStringLiteral("TelaCronicas"), [](const PedidoTela& p) -> QWidget* { return new TelaCronicas(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaNovidades"), [](const PedidoTela&) -> QWidget* { return new TelaNovidades; });
}
