#pragma once
// A league as text ("Ember II", "Convergent · 1.250") and its division stars.
#include "plataforma/json.h"

#include <QString>
#include <QWidget>

class Textos;

// "Ember II", "Convergent · 1.250" or the league name alone.
QString textoLiga(const Textos& tx, const Json& liga);

// What the stars of a league show: `por` stars with `cheias` filled, or, when the division has
// no star count (or more than fit on a line), one star and " ×cheias".
struct ModeloEstrelas {
    int por = 0;
    int cheias = 0;
    bool compacta = true;
    bool protegida = false;
};
ModeloEstrelas modeloEstrelas(const Json& liga);

class Estrelas : public QWidget {
    Q_OBJECT
public:
    // More stars than this are drawn in the compact form.
    static constexpr int maxEstrelas = 10;
    Estrelas(const Json& liga, double tamanho, QWidget* pai = nullptr);
    const ModeloEstrelas& modelo() const { return m_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString textoCompacto() const;
    ModeloEstrelas m_;
    double tamanho_;
};
