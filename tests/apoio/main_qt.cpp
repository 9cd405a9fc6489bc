#include "tests/apoio/ambiente_testes.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/raiz_fontes.h"
#include "ui/tema/estilos.h"

#include <QApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>

const char* raizFontesTeste() { return TARVIX_RAIZ_FONTES; }

int main(int argc, char** argv)
{
    // Never touch the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    prepararAmbienteTestes();
    // Before the application: its own start-up warnings count too.
    instalarAvisosQt();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvix"));
    QApplication::setApplicationName(QStringLiteral("Tarvix"));
    // As the program does: pictures and measures see the player's theme.
    instalarTema(app);
    ::testing::InitGoogleMock(&argc, argv);
    const int r = RUN_ALL_TESTS();
    // Past the last test there is nothing left to fail: what Qt says while it shuts down (a
    // network thread that starts as the application goes) only reaches stderr.
    desinstalarAvisosQt();
    return r;
}
