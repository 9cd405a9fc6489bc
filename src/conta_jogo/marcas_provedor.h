#pragma once
// Login providers as the account views show them: each provider's mark, drawn by code, and the
// white sign-in button that carries it.
#include "ui/kit/toque.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QRectF;

// The four-coloured G into `r`, sized from its shorter side and centred.
void pintarMarcaGoogle(QPainter& p, const QRectF& r);
// The f in a disc of `cor` into `r`, sized from its shorter side and centred.
void pintarMarcaFacebook(QPainter& p, const QRectF& r, QColor cor);
// The mark of `provedor` into a square box; `cor` tints the icon marks (never the G). An id no
// rule knows gets the mail mark.
void pintarMarcaProvedor(QPainter& p, const QRectF& caixa, const QString& provedor, std::optional<QColor> cor = {});

class BotaoProvedor : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString provedor;
        QString rotulo;
        QString rotuloSemantico; // announced instead of `rotulo` when given
        std::function<void()> aoTocar;
    };
    explicit BotaoProvedor(Campos c, QWidget* pai = nullptr);

    const QString& provedor() const { return c_.provedor; }
    // Fill, border and label colours: they follow the provider, never the theme.
    QColor corFundo() const;
    QColor corBorda() const;
    QColor corRotulo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Campos c_;
};
