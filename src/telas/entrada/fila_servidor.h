#pragma once
// The sign-in queue of a full server: shows the player's place and repeats the refused
// sign-in with the queue ticket until it passes, fails otherwise, or the player leaves.
#include "plataforma/json.h"
#include "src/estado/documentos_entrada.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class RotuloTarvix;
class Temporizador;

// Repeats the refused sign-in request.
using AcaoEntrada = std::function<QCoro::Task<>()>;

class TelaFilaServidor : public QWidget {
    Q_OBJECT
public:
    TelaFilaServidor(Jogo& jogo, FilaInfo info, AcaoEntrada tentar, QWidget* pai = nullptr);
    ~TelaFilaServidor() override;

    const FilaInfo& info() const { return info_; }
    bool concluida() const { return feito_; }

private:
    void agendar();
    static QCoro::Task<> tentar(QPointer<TelaFilaServidor> eu, Jogo* jogo, AcaoEntrada acao, FilaInfo info);
    void mostrarInfo();
    void fechar();

    Jogo& jogo_;
    FilaInfo info_;
    AcaoEntrada acao_;
    std::unique_ptr<Temporizador> timer_;
    bool ativa_ = true;
    bool feito_ = false;
    bool fechada_ = false;
    RotuloTarvix* posicao_ = nullptr;
    RotuloTarvix* estimativa_ = nullptr;
};

// Pushes the queue page over the current route; completes when it closes. The API's queue
// ticket is clear afterwards whatever happened.
QCoro::Task<> abrirFilaServidor(QWidget* contexto, Jogo& jogo, FilaInfo info, AcaoEntrada tentar);
