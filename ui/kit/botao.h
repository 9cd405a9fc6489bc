#pragma once
// The kit button in five colour styles, and the prism spinner.
#include "ui/kit/toque.h"
#include "ui/tema/estilos.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Animacao;
class RotuloTarvix;

class BotaoTarvix : public AlvoToque {
    Q_OBJECT
public:
    struct Campos {
        QString rotulo;
        std::function<void()> aoTocar; // none: disabled
        VarianteBotao variante = VarianteBotao::primario;
        QWidget* icone = nullptr; // before the label
        bool grande = false;
        bool largo = false; // the full available width
        bool carregando = false; // a spinner in place of the content; no taps
        bool maiusculas = true;
        std::optional<QString> semantica;
        std::optional<QString> subtitulo;
    };
    explicit BotaoTarvix(Campos c, QWidget* pai = nullptr);
    ~BotaoTarvix() override;

    const Campos& campos() const { return c_; }
    bool habilitado() const override;
    bool carregando() const { return c_.carregando; }
    void definirCarregando(bool carregando);
    void definirRotulo(const QString& rotulo);
    // The label as shown (upper-cased unless told otherwise).
    QString rotuloMostrado() const;
    // The face's scale (1 at rest, down to 0.96 while pressed) and the whole button's opacity.
    double escala() const;
    double opacidade() const;
    const CoresBotao& cores() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void aoPressionar(bool pressionado) override;
    void acaoMudou() override;
    void changeEvent(QEvent* e) override;

private:
    void atualizarConteudo();
    void atualizarGiro();
    QSize tamanhoMinimo() const;

    Campos c_;
    const EstiloBotao& e_;
    RotuloTarvix* rotulo_ = nullptr;
    RotuloTarvix* subtitulo_ = nullptr;
    Animacao* pressao_;
    Animacao* giro_;
};

// The prism spinner: three shards turning once per 1400 ms, with an optional text under it.
class Carregando : public QWidget {
    Q_OBJECT
public:
    explicit Carregando(double tamanho = estilos().carregando.lado, std::optional<QString> texto = std::nullopt, QWidget* pai = nullptr);
    double tamanho() const { return tamanho_; }
    const std::optional<QString>& texto() const { return texto_; }
    double fase() const;
    bool girando() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    double tamanho_;
    std::optional<QString> texto_;
    Animacao* a_ = nullptr; // made on first use
};

// The small spinner: 16, no text.
class GiroTarvix : public Carregando {
    Q_OBJECT
public:
    explicit GiroTarvix(QWidget* pai = nullptr);
};
