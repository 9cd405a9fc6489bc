#pragma once
// The account module's small views: provider marks and buttons, the account button in its four
// styles, the round account avatar and the chip. Colours come from the scope's theme at paint
// time; only the provider buttons and marks keep their fixed colours.
#include "src/conta_jogo/modelos_conta.h"
#include "ui/kit/icones.h"
#include "ui/tema/tema.h"
#include "ui/kit/toque.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QRectF;
class GiroTarvix;
struct TemaConta;

// The four-coloured G into `r`, sized from its shorter side and centred.
void pintarMarcaGoogle(QPainter& p, const QRectF& r);
// The f in a disc of `cor` into `r`, sized from its shorter side and centred.
void pintarMarcaFacebook(QPainter& p, const QRectF& r, QColor cor);
// The mark of `provedor` into a square box; `cor` tints the icon marks (never the G). An id no
// rule knows gets the mail mark, in `corPadraoEmail` when no colour is given.
void pintarMarcaProvedor(QPainter& p, const QRectF& caixa, const QString& provedor, std::optional<QColor> cor = std::nullopt,
    QColor corPadraoEmail = paleta().apagado);

class MarcaProvedor : public QWidget {
    Q_OBJECT
public:
    MarcaProvedor(QString provedor, double tamanho, std::optional<QColor> cor = std::nullopt, QWidget* pai = nullptr);
    const QString& provedor() const { return provedor_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString provedor_;
    double tamanho_;
    std::optional<QColor> cor_;
};

class BotaoProvedor : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString provedor;
        QString rotulo;
        QString rotuloSemantico; // announced instead of `rotulo` when given
        std::function<void()> aoTocar;
        bool ocupado = false; // a spinner instead of the mark; taps ignored
    };
    explicit BotaoProvedor(Campos c, QWidget* pai = nullptr);

    const QString& provedor() const { return c_.provedor; }
    bool ocupado() const { return c_.ocupado; }
    bool habilitado() const override;
    // Fill, border and label colours: they follow the provider, never the theme.
    QColor corFundo() const;
    QColor corBorda() const;
    QColor corRotulo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRectF caixaMarca(double larguraRotulo) const;
    Campos c_;
    GiroTarvix* giro_ = nullptr;
};

struct CoresBotaoConta {
    QColor fundo, rotulo, borda;
};
CoresBotaoConta coresBotaoConta(TipoBotaoConta tipo, const TemaConta& tema);

class BotaoConta : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString rotulo;
        std::function<void()> aoTocar; // none: ignores taps, same colours
        std::optional<Gx> icone;
        TipoBotaoConta tipo = TipoBotaoConta::primario;
        bool expandir = false;
        QString chave;
    };
    explicit BotaoConta(Campos c, QWidget* pai = nullptr);

    const Campos& campos() const { return c_; }
    TipoBotaoConta tipo() const { return c_.tipo; }
    CoresBotaoConta cores() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Campos c_;
};

// The colour of an initial badge: six hex digits with or without one leading "#", else none.
std::optional<QColor> corDeTexto(const QString& cor);
// The first user-perceived character.
QString primeiroGrafema(const QString& texto);

// A round avatar: a photo (https only, no redirects, a size cap) or a coloured initial.
class AvatarConta : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        std::optional<QString> fotoUrl;
        QString inicial;
        std::optional<QString> cor;
        double tamanho = 40;
    };
    explicit AvatarConta(Campos c, QWidget* pai = nullptr);

    const Campos& campos() const { return c_; }
    bool temFoto() const { return !foto_.isNull(); }
    // Whether a photo fetch was started.
    bool buscouFoto() const { return buscou_; }
    QColor corFundo() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Campos c_;
    QImage foto_;
    bool carregando_ = false;
    bool buscou_ = false;
};

class ChipConta : public QWidget {
    Q_OBJECT
public:
    ChipConta(QString rotulo, std::optional<QString> provedor, QColor cor, QWidget* pai = nullptr);
    const QString& rotulo() const { return rotulo_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString rotulo_;
    std::optional<QString> provedor_;
    QColor cor_;
};
