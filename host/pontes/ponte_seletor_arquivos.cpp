/*
 * Shows a file dialog for the main window and suspends the calling coroutine, with the event loop
 * still running, until the user closes it.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>

#include <qcoro/qcorosignal.h>

// The file open panel. Answers the chosen paths (an empty list when cancelled).
void registrarPonteSeletorArquivos(QMainWindow* janela)
{
    QPointer<QMainWindow> dono(janela);
    CanalMetodo(canais::seletorArquivos).definirManipulador([dono](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        if (metodo != QLatin1String("abrir"))
            throw CanalNaoImplementado(canais::seletorArquivos, metodo);
        const QVariantMap a = args.toMap();
        auto* dialogo = new QFileDialog(dono, a.value(QStringLiteral("titulo")).toString());
        // The dialog must survive its closing, because the chosen paths are read from it after the
        // wait; deleteLater then frees it.
        dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
        dialogo->setFileMode(a.value(QStringLiteral("varios")).toBool() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        const QStringList extensoes = a.value(QStringLiteral("extensoes")).toStringList();
        if (!extensoes.isEmpty()) {
            QStringList padroes;
            for (const QString& e : extensoes)
                padroes << QStringLiteral("*.") + e;
            // All patterns go into one filter: ogg and wav give "*.ogg *.wav". Without extensions
            // no name filter is set.
            dialogo->setNameFilter(padroes.join(QLatin1Char(' ')));
        }
        // Returns at once, unlike exec, which would run a nested event loop here.
        dialogo->open();
        const int resultado = co_await qCoro(dialogo, &QFileDialog::finished);
        const QStringList escolhidos = resultado == QDialog::Accepted ? dialogo->selectedFiles() : QStringList();
        dialogo->deleteLater();
        co_return escolhidos;
    });
}
