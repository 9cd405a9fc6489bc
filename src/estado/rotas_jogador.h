#pragma once
// A player's lanes as the server records them: the lanes played, the ones shown on the profile
// and the preferred pair sent with a queue entry.
#include "plataforma/json.h"
#include "src/estado/documentos_widgets.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Api;

class RotasJogador : public QObject {
    Q_OBJECT
public:
    explicit RotasJogador(Api& api, QObject* pai = nullptr);
    ~RotasJogador() override;

    // GET "/rotas", of another player when `jogador` names one.
    QCoro::Task<Json> ler(std::optional<QString> jogador = std::nullopt);
    // The same reply read as the profile's lane row takes it.
    QCoro::Task<DocumentoRotas> documento(std::optional<QString> jogador = std::nullopt);
    // POST "/rotas/exibidas": the lanes the profile shows, in this order.
    QCoro::Task<> exibir(QStringList rotas);
    // POST "/rotas/preferidas".
    QCoro::Task<> preferir(QString principal, QString secundaria);

private:
    Api& api_;
};
