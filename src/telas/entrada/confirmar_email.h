#pragma once
// The panel that confirms the account's e-mail with the 6-digit code the server mailed.
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoTarvix;
class CampoTarvix;
class Jogo;
class LinkTarvix;
class RotuloTarvix;
class Textos;

class PainelConfirmarEmail : public QWidget {
    Q_OBJECT
public:
    PainelConfirmarEmail(Jogo& jogo, const Textos& tx, QWidget* pai = nullptr);

    bool ocupado() const { return ocupado_; }
    const std::optional<QString>& erro() const { return erro_; }
    const std::optional<QString>& info() const { return info_; }
    void confirmar();
    void reenviar();

private:
    using Acao = std::function<QCoro::Task<>(QPointer<PainelConfirmarEmail>)>;
    // One request at a time; its failure becomes the error line.
    static QCoro::Task<> tentar(QPointer<PainelConfirmarEmail> eu, Acao acao);
    template <class P, class A>
    friend QCoro::Task<> tentarNoPainel(QPointer<P>, A);
    void mostrar();

    Jogo& jogo_;
    bool ocupado_ = false;
    std::optional<QString> erro_;
    std::optional<QString> info_;
    CampoTarvix* codigo_ = nullptr;
    RotuloTarvix* linhaErro_ = nullptr;
    RotuloTarvix* linhaInfo_ = nullptr;
    LinkTarvix* reenviar_ = nullptr;
    BotaoTarvix* confirmar_ = nullptr;
};

// True when the address was confirmed (then a toast says so); false when the panel was closed.
QCoro::Task<bool> abrirConfirmarEmail(QWidget* contexto, Jogo& jogo);

// The lobby asks for the code once after entering while the address is unconfirmed.
void ligarConfirmarEmailAoLobby();
