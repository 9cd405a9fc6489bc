/*
 * Starts the interface in the given window: connects the kit, then installs a navigator as central
 * widget and pushes a "/" route holding a plain dark page.
 */
#include "src/app.h"

#include "src/ligacao_kit.h"
#include "plataforma/navegador.h"

#include <QMainWindow>
#include <QPainter>

namespace {

// Stands in for the root screen until it exists: the page background, nothing else.
class RaizVazia : public QWidget {
public:
    RaizVazia()
    {
        setObjectName(QStringLiteral("raiz"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor::fromRgba(0xFF060D16));
        setPalette(p);
    }
};

} // namespace

int tarvix_app_iniciar(QMainWindow* janela)
{
    // Comes before any widget is built, so they all find the kit connected.
    ligarKitAoApp();
    auto* nav = new Navegador;
    nav->setAutoFillBackground(true);
    QPalette p = nav->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF060D16));
    nav->setPalette(p);
    janela->setCentralWidget(nav);
    nav->empilhar(new Rota(QStringLiteral("/"), new RaizVazia));
    return 0;
}
