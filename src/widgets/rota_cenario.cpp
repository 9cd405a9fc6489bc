/*
 * Builds a full-page route that animates only while the graphics settings in effect for this
 * device keep effects enabled, and marks it with a property that tells it apart.
 */
#include "src/widgets/rota_cenario.h"

#include "plataforma/navegador.h"
#include "src/servicos/graficos.h"
#include "ui/kit/feedback.h"

#include <QWidget>

Rota* rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog)
{
    // Linux offers no "reduce motion" setting: animations are allowed.
    constexpr bool semAnimacao = false;
    const bool cenaAnima = PreferenciasGraficos::local().atual().efetivo(aparelhoGraficos(true, contexto)).effectsEnabled;
    Rota* r = rota(tela, OpcoesRota { .animar = !semAnimacao && cenaAnima, .fullscreenDialog = fullscreenDialog });
    r->setProperty("rotaCenario", true);
    return r;
}
