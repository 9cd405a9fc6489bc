#include "src/widgets/rota_cenario.h"

#include "ui/kit/feedback.h"

Rota* rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog)
{
    OpcoesRota o;
    o.fullscreenDialog = fullscreenDialog;
    return rota(tela, o);
}
