#pragma once
// What a screen that is not built yet opens as: its name (also its objectName), the arguments
// it was opened with, and a close button.
#include <QVariantMap>
#include <QWidget>

class TelaProvisoria : public QWidget {
public:
    TelaProvisoria(const QString& nome, const QVariantMap& argumentos, QWidget* pai = nullptr);

    // "chave: valor" lines, in key order.
    static QString textoArgumentos(const QVariantMap& argumentos);

protected:
    void paintEvent(QPaintEvent* e) override;
};
