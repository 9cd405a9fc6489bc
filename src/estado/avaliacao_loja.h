#pragma once
// When the store's own review prompt may be shown. The client counts foreground play time,
// reports it in whole minutes, remembers bad moments and, at a good moment, asks the server.
// Only store channels use it; the desktop build's channel (`site`) never starts it.
#include "src/estado/avaliacao_loja_api.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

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

    void aoMudarEstadoDoApp(Qt::ApplicationState estado);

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
