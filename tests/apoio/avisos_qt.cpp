#include "tests/apoio/avisos_qt.h"

#include <QMutex>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace {

// The platform's known noise, each with why it is not a fault of ours.
struct Ruido {
    const char* trecho;
    const char* motivo;
};
constexpr Ruido ruidoConhecido[] = {
    // CI and the test sandbox have no login session; Qt makes its own private runtime folder.
    { "XDG_RUNTIME_DIR not set", "no login session" },
    // The offscreen platform has no window manager to hand size hints to.
    { "This plugin does not support propagateSizeHints()", "offscreen platform" },
    // The offscreen platform cannot move the real pointer; tests move it away from windows.
    { "This plugin does not support setting the cursor position", "offscreen platform" },
    // No system fonts config in the test sandbox: fontconfig falls back to its defaults.
    { "Fontconfig error", "no font configuration in the sandbox" },
};

QMutex trava;
QStringList vistos;
QStringList esperados;
QtMessageHandler anterior = nullptr;

bool permitido(const QString& msg)
{
    for (const Ruido& r : ruidoConhecido)
        if (msg.contains(QLatin1String(r.trecho)))
            return true;
    for (const QString& e : esperados)
        if (msg.contains(e))
            return true;
    return false;
}

void manipulador(QtMsgType tipo, const QMessageLogContext& ctx, const QString& msg)
{
    if (anterior)
        anterior(tipo, ctx, msg);
    else
        std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (tipo != QtWarningMsg && tipo != QtCriticalMsg)
        return;
    bool falha;
    {
        QMutexLocker l(&trava);
        vistos << msg;
        falha = !permitido(msg);
    }
    if (falha)
        ADD_FAILURE() << "Qt warning: " << msg.toStdString();
}

} // namespace

void instalarAvisosQt() { anterior = qInstallMessageHandler(manipulador); }

void desinstalarAvisosQt() { qInstallMessageHandler(anterior); }

QStringList avisosQtVistos()
{
    QMutexLocker l(&trava);
    return std::exchange(vistos, {});
}

AvisoQtEsperado::AvisoQtEsperado(QString trecho)
    : trecho_(std::move(trecho))
{
    QMutexLocker l(&trava);
    esperados << trecho_;
}

AvisoQtEsperado::~AvisoQtEsperado()
{
    QMutexLocker l(&trava);
    esperados.removeOne(trecho_);
}
