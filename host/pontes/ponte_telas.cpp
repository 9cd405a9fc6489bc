/*
 * Answers one channel method with a list of maps, one per screen known to Qt, and sends that same
 * full list as an event on a second channel. The event's "tipo" tells the reason, and the complete
 * list lets a listener replace its state rather than patch it. Screens present at registration and
 * screens added later go through the same connection step.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QGuiApplication>
#include <QScreen>

// Display enumeration, and an event whenever a display is added, removed or changes.
namespace {

QVariantList listarTelas()
{
    QVariantList telas;
    const QScreen* principal = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        // The "visivel" fields come from the available area, which leaves out panels and docks:
        // with a 40-pixel bar on top of a 1920x1080 screen, altura is 1080, visivelY 40 and
        // visivelAltura 1040.
        const QRect g = s->geometry();
        const QRect v = s->availableGeometry();
        telas.append(QVariantMap {
            { QStringLiteral("id"), s->name() },
            { QStringLiteral("nome"), s->model().isEmpty() ? s->name() : s->model() },
            { QStringLiteral("x"), g.x() },
            { QStringLiteral("y"), g.y() },
            { QStringLiteral("largura"), g.width() },
            { QStringLiteral("altura"), g.height() },
            { QStringLiteral("visivelX"), v.x() },
            { QStringLiteral("visivelY"), v.y() },
            { QStringLiteral("visivelLargura"), v.width() },
            { QStringLiteral("visivelAltura"), v.height() },
            { QStringLiteral("escala"), s->devicePixelRatio() },
            { QStringLiteral("hz"), s->refreshRate() },
            { QStringLiteral("principal"), s == principal },
        });
    }
    return telas;
}

void avisar(const char* tipo)
{
    CanalEventos(canais::telasEventos).emitir(QVariantMap { { QStringLiteral("tipo"), QString::fromLatin1(tipo) }, { QStringLiteral("telas"), listarTelas() } });
}

void acompanhar(QScreen* s)
{
    // The screen is its own context object, so both connections end with it and removal needs no
    // disconnect.
    QObject::connect(s, &QScreen::geometryChanged, s, [] { avisar("mudou"); });
    QObject::connect(s, &QScreen::physicalDotsPerInchChanged, s, [] { avisar("mudou"); });
}

} // namespace

void registrarPonteTelas()
{
    CanalMetodo(canais::telas).definirManipulador([](QString metodo, QVariant) -> QCoro::Task<QVariant> {
        if (metodo == QLatin1String("listar"))
            co_return listarTelas();
        throw CanalNaoImplementado(canais::telas, metodo);
    });
    auto* app = qGuiApp;
    for (QScreen* s : QGuiApplication::screens())
        acompanhar(s);
    QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* s) {
        acompanhar(s);
        avisar("adicionada");
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app, [](QScreen*) { avisar("removida"); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, [](QScreen*) { avisar("principal"); });
}
