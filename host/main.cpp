#include "host/janela_principal.h"
#include "host/pontes/pontes.h"
#include "host/sonda_e2e.h"
#include "src/app/app.h"

#include <QApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Blocks of 16 MiB or more (decoded art, atlases) get pages of their own, given back when
    // freed. Left to itself, glibc raises that bar after each large free, and the next match's
    // art then fills the heap around what stays, which only grows from match to match. Window-
    // sized images (a transition's pictures, a screen's backdrop) stay below it: a fresh mapping
    // for each would fault in every page of it again.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
    semSessaoDBusSemAutolancamento();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIX_VERSAO_APP));
    QApplication::setQuitOnLastWindowClosed(true); // closing the main window quits

    JanelaPrincipal janela;
    registrarPontes(&janela);
    tarvix_app_iniciar(&janela);
    janela.show();
    iniciarSondaE2e();
    return app.exec();
}
