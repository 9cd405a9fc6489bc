/*
 * Builds a page route for `tela` through the kit's `rota` and marks it with a property before
 * handing it back.
 */
#include "src/cenario/rota_cenario.h"

#include "plataforma/navegador.h"
#include "src/cenario/cenario_menu.h"
#include "ui/kit/feedback.h"

#include <QWidget>

Rota* rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog)
{
    Rota* r = rota(tela, OpcoesRota { .animar = animarTransicaoCenario(contexto), .fullscreenDialog = fullscreenDialog });
    r->setProperty("rotaCenario", true);
    return r;
}
