#include "tests/apoio/ambiente_testes.h"
#include "tests/apoio/avisos_qt.h"

#include <QApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>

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
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
