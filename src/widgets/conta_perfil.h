#pragma once
// The account block of the player's own profile: the account card over the signed-in player
// and a link to the account section of the settings. One action at a time; an action that
// changed the session sends the navigation back to its first screen.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "src/conta_jogo/login_social.h"

class BotaoConta;
class CartaoConta;
class FluxoContaJogo;
class Jogo;
class QVBoxLayout;

// Opens the settings at a section (the navigation sets it: the settings live above this module).
using AbrirConfiguracoes = std::function<QCoro::Task<>(QWidget* contexto, Jogo& jogo, int secao)>;
AbrirConfiguracoes& ganchoAbrirConfiguracoes();

class ContaPerfil : public QWidget {
    Q_OBJECT
public:
    // `fluxo` runs the card's actions (none: the one built over the central state).
    explicit ContaPerfil(Jogo& jogo, std::shared_ptr<FluxoContaJogo> fluxo = {}, QWidget* pai = nullptr);
    ~ContaPerfil() override;

    const std::optional<QString>& acaoEmCurso() const { return acao_; }
    CartaoConta* cartao() const { return cartao_; }
    BotaoConta* configuracoes() const { return configuracoes_; }
    FluxoContaJogo& fluxo() const { return *fluxo_; }

    // Runs one named action; nothing while another runs.
    void fazer(QString nome, std::function<QCoro::Task<>()> operacao);

protected:
    void changeEvent(QEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<ContaPerfil> eu);
    static QCoro::Task<> executar(QPointer<ContaPerfil> eu, QString nome, std::function<QCoro::Task<>()> operacao);
    static QCoro::Task<> sair(QPointer<ContaPerfil> eu, std::shared_ptr<FluxoContaJogo> fluxo);
    static QCoro::Task<> abrirConfiguracoes(QPointer<ContaPerfil> eu);
    void reconstruir();

    Jogo& jogo_;
    std::shared_ptr<FluxoContaJogo> fluxo_;
    std::optional<ResumoConta> guardado_;
    std::optional<QString> acao_;
    QVBoxLayout* layout_ = nullptr;
    CartaoConta* cartao_ = nullptr;
    BotaoConta* configuracoes_ = nullptr;
};
