#pragma once
// The kit's input controls: text fields, selector and its pickers, segmented choice, choice
// chip, slider, switch, check box, list row and text link. Every tap target is at least 44
// (48 for icons) and plays the tap sound before it acts, except the slider and the popup menu.
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/estilos.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

class Animacao;
class IconeToque;
class QLineEdit;
class QPlainTextEdit;
class RotuloTarvix;

// ---- Text ----

// User-perceived characters (grapheme clusters), as the fields count them.
int contarCaracteres(const QString& texto);
// The first `n` characters (never cutting a character apart).
QString cortarCaracteres(const QString& texto, int n);
// At most `n` UTF-16 code units, never cutting a surrogate pair apart.
QString cortarUtf16(const QString& texto, int n);

// The decoration of the kit's text fields.
struct DecoracaoCampo {
    QString rotulo;
    QString dica; // placeholder shown while empty
    QString erro; // shown under the field (at most two lines)
    bool mostrarContador = true; // with a limit: "n/max"
};
DecoracaoCampo campoTarvix(const QString& rotulo);

// A text field with the kit's decoration; `maxCaracteres` limits the text by user-perceived
// characters (0: no limit) and cuts longer input at a character boundary.
class CampoTarvix : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        DecoracaoCampo decoracao;
        QString texto;
        int maxCaracteres = 0;
        int linhas = 1; // visible lines; above 1 makes a multi-line field
        bool senha = false;
    };
    explicit CampoTarvix(Campos c, QWidget* pai = nullptr);

    QString texto() const;
    void definirTexto(const QString& t);
    void definirErro(const QString& erro);
    void definirDecoracao(const DecoracaoCampo& d);
    const DecoracaoCampo& decoracao() const { return c_.decoracao; }
    int maxCaracteres() const { return c_.maxCaracteres; }
    QString textoContador() const;
    bool focado() const;
    void definirOculto(bool oculto); // password fields: masked with "•"
    bool oculto() const { return oculto_; }
    // The editor inside (single- or multi-line).
    QLineEdit* linha() const { return linha_; }
    QPlainTextEdit* area() const { return area_; }
    // Room at the field's end for a trailing control.
    void definirFinal(QWidget* w);

signals:
    void textoMudou(const QString& texto);
    void enviado(); // the keyboard's done/send action (single-line)

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aplicarLimite();
    void atualizarRodape();
    void posicionarFinal();
    QRectF caixa() const;

    Campos c_;
    QLineEdit* linha_ = nullptr;
    QPlainTextEdit* area_ = nullptr;
    RotuloTarvix* rodapeErro_;
    RotuloTarvix* contador_;
    QWidget* final_ = nullptr;
    bool oculto_ = false;
    bool aplicando_ = false;
};

// The password field: hidden at first; its eye flips the text between masked and clear.
class CampoSenhaTarvix : public CampoTarvix {
    Q_OBJECT
public:
    CampoSenhaTarvix(QString rotulo, QStringList dicasPreenchimento = {}, QWidget* pai = nullptr);
    bool visivel() const { return !oculto(); }
    IconeToque* olho() const { return olho_; }
    const QStringList& dicasPreenchimento() const { return dicas_; }

private:
    void montarOlho();
    IconeToque* olho_ = nullptr;
    QStringList dicas_;
};

// ---- Choosing ----

using OpcaoValor = std::pair<QVariant, QString>; // value, label

// The option panel: resumes with the chosen value (in an optional, so that a chosen empty
// value stays apart from a dismissal), or none.
QCoro::Task<std::optional<QVariant>> escolherOpcao(QWidget* contexto, QVariant atual, QList<OpcaoValor> opcoes, std::optional<QString> titulo);
// The popup menu under `contexto`.
QCoro::Task<std::optional<QVariant>> escolherOpcaoAncorada(QWidget* contexto, QList<OpcaoValor> opcoes, QVariant atual);

class SeletorTarvix : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QVariant valor;
        QList<OpcaoValor> opcoes; // never empty
        std::function<void(const QVariant&)> aoMudar; // none: disabled
        std::optional<QString> titulo;
        bool expandir = false;
        bool compacto = false;
        bool ancorado = false;
    };
    explicit SeletorTarvix(Campos c, QWidget* pai = nullptr);

    // The label of the option equal to the value, else the first option's.
    QString rotulo() const;
    const QVariant& valor() const { return c_.valor; }
    void definirValor(const QVariant& v);
    // Opens the picker; completes after it closed (calling `aoMudar` for a different value).
    QCoro::Task<> abrir();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static QCoro::Task<> abrirEm(QPointer<SeletorTarvix> eu);
    void atualizarSemantica();
    Campos c_;
};

// Segmented choice: cells of one width (the widest upper-cased label + 28) that wrap.
class GrupoOpcoes : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        QList<OpcaoValor> opcoes;
        QVariant valor;
        std::function<void(const QVariant&)> aoMudar;
    };
    explicit GrupoOpcoes(Campos c, QWidget* pai = nullptr);
    QList<AlvoToque*> celulas() const { return celulas_; }
    double larguraCelula() const { return largura_; }
    void definirValor(const QVariant& v);

private:
    QList<AlvoToque*> celulas_;
    QList<QVariant> valores_;
    double largura_ = 0;
};

// A choice chip.
class OpcaoTarvix : public AlvoToque {
    Q_OBJECT
public:
    OpcaoTarvix(QString rotulo, bool selecionada, std::function<void()> aoTocar, QWidget* pai = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString rotulo_;
};

// ---- Values ----

class DeslizanteTarvix : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        double valor = 0;
        double minimo = 0;
        double maximo = 1;
        std::function<void(double)> aoMudar; // while dragging; none: disabled
        std::function<void(double)> aoTerminar; // when a drag ends
        std::optional<int> divisoes;
        std::optional<QString> rotulo; // value indicator text
    };
    explicit DeslizanteTarvix(Campos c, QWidget* pai = nullptr);
    // The value shown: clamped into the bounds.
    double valorMostrado() const;
    void definirValor(double v);
    void definirRotulo(std::optional<QString> r);
    bool habilitado() const { return bool(c_.aoMudar); }
    // Where the thumb's centre is.
    QPointF centroPolegar() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    double valorEm(double x) const;
    QRectF trilho() const;
    void arrastar(double x);
    Campos c_;
    bool arrastando_ = false;
};

class AlternadorTarvix : public AlvoToque {
    Q_OBJECT
public:
    AlternadorTarvix(bool valor, std::function<void(bool)> aoMudar, QString rotulo, QWidget* pai = nullptr);
    bool valor() const { return valor_; }
    // The caller passes the new value back; the thumb slides to it.
    void definirValor(bool v);
    double posicao() const; // 0 off .. 1 on, while sliding
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool valor_;
    Animacao* a_;
};

class MarcadorTarvix : public AlvoToque {
    Q_OBJECT
public:
    MarcadorTarvix(bool valor, std::function<void(bool)> aoMudar, QWidget* rotulo, QWidget* pai = nullptr);
    bool valor() const { return valor_; }
    void definirValor(bool v);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool valor_;
    Animacao* a_;
};

// ---- Rows and links ----

class LinhaTarvix : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString titulo;
        std::optional<QString> subtitulo;
        std::variant<std::monostate, Gx, QWidget*> icone;
        QWidget* final = nullptr;
        std::function<void()> aoTocar;
        bool selecionada = false;
        bool compacta = false;
    };
    explicit LinhaTarvix(Campos c, QWidget* pai = nullptr);
    RotuloTarvix* titulo() const { return titulo_; }
    RotuloTarvix* subtitulo() const { return subtitulo_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Campos c_;
    RotuloTarvix* titulo_;
    RotuloTarvix* subtitulo_ = nullptr;
};

class LinkTarvix : public ToqueTarvix {
    Q_OBJECT
public:
    struct Campos {
        QString texto;
        std::function<void()> aoTocar;
        QColor cor = estilos().link.cor;
        double tamanho = estilos().link.tamanho;
        int peso = estilos().link.peso;
    };
    explicit LinkTarvix(Campos c, QWidget* pai = nullptr);
    RotuloTarvix* rotulo() const;
};
