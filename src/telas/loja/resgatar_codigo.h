#pragma once
// The gift-code screen: a signed-in player types a code and redeems it (the reward goes to the
// mail); a guest is sent to link the account first. One attempt keeps one request id until the
// code is edited, so a double press or a retry is recognised by the server.
#include "src/estado/progresso.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class BotaoTarvix;
class CampoTarvix;
class Jogo;
class RotuloTarvix;

class TelaResgatarCodigo : public QWidget {
    Q_OBJECT
public:
    explicit TelaResgatarCodigo(Jogo& jogo, QWidget* pai = nullptr);

    const QString& requestId() const { return requestId_; }
    bool ocupado() const { return ocupado_; }
    const std::optional<QString>& resultado() const { return resultado_; }

private:
    QCoro::Task<> resgatar();
    void atualizar();

    Jogo& jogo_;
    Progresso progresso_;
    QString requestId_;
    bool ocupado_ = false;
    std::optional<QString> resultado_;
    CampoTarvix* campo_ = nullptr;
    BotaoTarvix* botao_ = nullptr;
    RotuloTarvix* confirmacao_ = nullptr;
};
