/*
 * Opens the main window on a temporary settings file and checks the frame it saves and the way it
 * ends the program. Closing writes the frame and a second window on the same path reads it back,
 * so the first must be closed before the second is built.
 */
#include "host/janela_principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(JanelaPrincipal, PrimeiraExecucaoAbreCom1280x720EDepoisRestauraOQuadroSalvo)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("janela.ini"));
    {
        JanelaPrincipal janela(arquivo);
        janela.setCentralWidget(new QWidget);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // The expected size is that of the central widget, not of the outer frame.
        EXPECT_EQ(janela.centralWidget()->size(), QSize(1280, 720));
        EXPECT_EQ(janela.objectName(), QStringLiteral("TarvixMainWindow"));

        janela.resize(1000, 600);
        janela.close(); // saves the frame
    }
    {
        JanelaPrincipal janela(arquivo);
        janela.setCentralWidget(new QWidget);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        EXPECT_EQ(janela.centralWidget()->size(), QSize(1000, 600));
    }
}

TEST(JanelaPrincipal, FecharAJanelaEncerraOPrograma)
{
    QTemporaryDir dir;
    JanelaPrincipal janela(dir.filePath(QStringLiteral("janela.ini")));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // A zero timer fires only once exec() is running, so the close happens inside the event loop.
    // The exit code then tells the outcomes apart: 0 for a normal quit, 1 from the fallback timer.
    QTimer::singleShot(0, &janela, &QWidget::close);
    QTimer::singleShot(10'000, qApp, [] { QCoreApplication::exit(1); }); // only if it never quits
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
