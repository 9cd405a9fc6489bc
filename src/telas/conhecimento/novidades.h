/*
 * Loads the release notes as soon as it is built and shows them as a row of cards or an empty
 * notice.
 */
#pragma once
// The release notes' full-screen list.
#include "src/estado/documentos_lobby.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class TelaNovidades : public QWidget {
    Q_OBJECT
public:
    explicit TelaNovidades(QWidget* pai = nullptr);

private:
    static QCoro::Task<> carregar(QPointer<TelaNovidades> eu);
    void mostrar(const std::vector<EntradaNovidade>& entradas);
    QWidget* corpo_;
};
