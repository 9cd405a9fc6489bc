#pragma once
// Two steps a sign-in can need before its session opens: proving the ownership of an existing
// account with the same address, and waiting for another device to release the account.
#include "plataforma/json.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoTarvix;
class CampoSenhaTarvix;
class CampoTarvix;
class Jogo;
struct PedidoProvaDono;
class LinkTarvix;
class RotuloTarvix;
class Textos;

class PainelProvarDono : public QWidget {
    Q_OBJECT
public:
    // `pedido`: "vale", "temSenha", "emailMascarado" of the server's proof request.
    PainelProvarDono(Jogo& jogo, const Textos& tx, const PedidoProvaDono& pedido, QWidget* pai = nullptr);

    bool modoCodigo() const { return modoCodigo_; }
    bool codigoEnviado() const { return codigoEnviado_; }
    bool ocupado() const { return ocupado_; }
    const std::optional<QString>& erro() const { return erro_; }
    void usarCodigo();
    void enviarCodigo();
    void confirmar();

private:
    using Acao = std::function<QCoro::Task<>(QPointer<PainelProvarDono>)>;
    // One request at a time; its failure becomes the error line.
    static QCoro::Task<> tentar(QPointer<PainelProvarDono> eu, Acao acao);
    template <class P, class A>
    friend QCoro::Task<> tentarNoPainel(QPointer<P>, A);
    void mostrar();

    Jogo& jogo_;
    QString vale_;
    bool modoCodigo_ = true;
    bool codigoEnviado_ = false;
    bool ocupado_ = false;
    std::optional<QString> erro_;
    RotuloTarvix* enviadoTexto_ = nullptr;
    CampoTarvix* codigo_ = nullptr;
    BotaoTarvix* enviar_ = nullptr;
    BotaoTarvix* reenviar_ = nullptr;
    CampoSenhaTarvix* senha_ = nullptr;
    LinkTarvix* usarCodigo_ = nullptr;
    RotuloTarvix* linhaErro_ = nullptr;
    BotaoTarvix* confirmar_ = nullptr;
};

// Opens the proof panel and ends when it closes.
QCoro::Task<> abrirProvarDono(QWidget* contexto, Jogo* jogo, Json pedido);

// Shows the waiting panel while the server is polled; a refusal ends in a toast and a failure
// to open the granted session in an error toast. `aoLiberar`, when given, opens that session.
using LiberarSessao = std::function<QCoro::Task<>(Json resposta)>;
QCoro::Task<> esperarOutroAparelho(QWidget* contexto, Jogo* jogo, Json troca, LiberarSessao aoLiberar = {});
