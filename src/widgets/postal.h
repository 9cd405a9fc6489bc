#pragma once
// The shareable postcard: an invitation to play together or the card of a finished match,
// drawn at 360 x 480, shared as a PNG at three times that size together with a text.
#include "plataforma/json.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;
class Textos;
class BotaoTarvix;

// Where the shared texts send people: the game's page in the application store.
inline const QString enderecoLojaTarvix = QStringLiteral("https://tarvix.app/baixar");

// The friend code a postcard may carry: none for guests and socially blocked accounts.
std::optional<QString> codigoParaConvite(const Jogo& jogo);

struct DadosPostal {
    QString tipo; // "convite", "vitoria", "derrota" or "refeita"
    QString nome;
    QString jogadorId;
    QString heroi;
    std::optional<QString> skin, avatar, moldura, fotoMini, codigo, modo, arena, nota, placar;
    double duracao = 0;
    qint64 k = 0, d = 0, a = 0;
    bool mvp = false;

    static DadosPostal convite(const Jogo& jogo, const QString& heroi);
    static DadosPostal daPartida(const Jogo& jogo, const Json& resultado);
    bool ehConvite() const { return tipo == QLatin1String("convite"); }
};

QString textoDoPostal(const Textos& tx, const DadosPostal& dados);
QColor corDoPostal(const DadosPostal& dados);
QString rotuloDoPostal(const Textos& tx, const DadosPostal& dados);

class PostalPartida : public QWidget {
    Q_OBJECT
public:
    static constexpr int largura = 360, altura = 480;
    PostalPartida(DadosPostal dados, QString lingua, QWidget* pai = nullptr);
    const DadosPostal& dados() const { return dados_; }
    // The card at `razao` pixels per point; a null image when it cannot be drawn.
    QImage imagem(double razao = 3) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DadosPostal dados_;
};

// The panel's content: the card, the explanation and the send button.
class PainelPostal : public QWidget {
    Q_OBJECT
public:
    PainelPostal(DadosPostal dados, QString lingua, QWidget* pai = nullptr);
    PostalPartida* cartao() const { return cartao_; }
    BotaoTarvix* enviar() const { return enviar_; }
    bool enviando() const { return enviando_; }
    // The file name of the shared image.
    QString nomeArquivo() const;

private:
    static QCoro::Task<> enviarEm(QPointer<PainelPostal> eu);
    // What goes to the share sheet: the text, the PNG and the panel's rectangle.
    QVariantMap argumentosEnvio() const;
    DadosPostal dados_;
    QString lingua_;
    PostalPartida* cartao_;
    BotaoTarvix* enviar_;
    bool enviando_ = false;
};

QCoro::Task<> abrirPostal(QWidget* contexto, const Jogo& jogo, DadosPostal dados);
