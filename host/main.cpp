#include "host/janela_principal.h"
#include "host/pontes/pontes.h"
#include "src/app/app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIX_VERSAO_APP));
    QApplication::setQuitOnLastWindowClosed(true); // closing the main window quits

    JanelaPrincipal janela;
    registrarPontes(&janela);
    tarvix_app_iniciar(&janela);
    janela.show();
    return app.exec();
}
