#pragma once
// When the store's own review prompt may be shown. The client counts foreground play time,
// reports it in whole minutes, remembers bad moments and, at a good moment, asks the server.
// Only store channels use it; the desktop build's channel (`site`) never starts it.
#include "plataforma/json.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

enum class CanalLoja { googlePlay, appStore, site };

// The three server calls over one POST function (reply body, or none on any failure).
class ApiAvaliacaoLoja {
public:
    using Postar = std::function<QCoro::Task<std::optional<Json>>(QString caminho, Json corpo)>;
    explicit ApiAvaliacaoLoja(Postar postar)
        : postar_(std::move(postar))
    {
    }

    QCoro::Task<std::optional<Json>> uso(qint64 minutos, int fusoMin) const;
    QCoro::Task<std::optional<Json>> momento(QString plataforma, QString momento, qint64 minutos, int fusoMin,
        std::optional<QString> appVersao) const;
    QCoro::Task<std::optional<Json>> tocouAvaliar(QString plataforma, std::optional<QString> appVersao) const;

private:
    Postar postar_;
};

// The platform's in-app review service (the "tarvix/avaliacao_loja" channel).
class JanelaOficial {
public:
    // Whether the prompt can be shown; false on any failure.
    QCoro::Task<bool> disponivel() const;
    // Asks the platform to show its prompt; it alone decides. Throws when the call fails.
    QCoro::Task<> pedir() const;
    // Opens the store listing. Throws when the call fails.
    QCoro::Task<> abrirFicha(std::optional<QString> idLoja) const;
};

// The feature's built-in texts in pt, en, ja and es.
class TextosAvaliacaoLoja {
public:
    // "pt-BR" -> Portuguese; an unknown language -> English.
    static TextosAvaliacaoLoja de(const QString& codigo);
    // The chosen table's text, else the English one, else the key itself.
    QString operator[](const QString& chave) const;

private:
    int tabela_ = 1;
};

class AvaliacaoLoja : public QObject {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;

    AvaliacaoLoja(ApiAvaliacaoLoja api, std::optional<QString> versaoApp, CanalLoja canal, QObject* pai = nullptr);
    ~AvaliacaoLoja() override;

    const CanalLoja canal;
    ApiAvaliacaoLoja api;
    JanelaOficial janela;
    // The application's App Store identifier.
    QString idLoja = QStringLiteral("6740000000");
    std::optional<QString> versaoApp;
    bool elegivel = true;
    ms pausaMomentoRuim { 180'000 };
    ms prazoMomento { 4'000 };
    std::function<QDateTime()> agora;

    void iniciar();
    QCoro::Task<> encerrar();
    QCoro::Task<> enviarUso();
    void momentoRuim();
    // Whether the platform's prompt was requested.
    QCoro::Task<bool> momentoBom(QString momento);
    void entrouEmPartida();
    void saiuDaPartida();
    QCoro::Task<> abrirFichaParaAvaliar();

    bool temBotao() const { return canal == CanalLoja::googlePlay || canal == CanalLoja::appStore; }
    // "ios", "android", or none off the stores.
    std::optional<QString> plataforma() const;

    void didChangeAppLifecycleState(Qt::ApplicationState estado);

    // Read-outs for tests and the staff panel.
    qint64 segundosPendentes() const { return segundos_; }
    int partidas() const { return partidas_; }

private:
    void acumular();
    qint64 tirarMinutos();
    bool momentoAindaBom() const;
    int fusoMin() const;

    std::optional<QDateTime> desde_;
    qint64 segundos_ = 0;
    std::optional<QDateTime> ultimoRuim_;
    int partidas_ = 0;
    bool pedindo_ = false;
    bool ligada_ = false;
    bool primeiroPlano_ = true;
    QMetaObject::Connection cicloVida_;
};

// The settings row that opens the store listing: an empty box off the stores; otherwise what
// `linha` builds from the label, the subtitle and the tap action.
using ConstrutorLinha = std::function<QWidget*(QString rotulo, QString subtitulo, std::function<void()> aoTocar)>;
QWidget* botaoAvaliarJogo(AvaliacaoLoja& politica, const QString& lingua, const ConstrutorLinha& linha);
