#pragma once
// What a screen name with no registered builder opens as: its name (also its objectName), the
// arguments it was opened with, and a close button. The app registers every screen (a test checks
// that none resolves here); the navigation tests, which link no screens, open this.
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
