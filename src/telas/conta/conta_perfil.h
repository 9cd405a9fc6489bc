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

#include "src/conta_jogo/modelos_conta.h"

class BotaoConta;
class CartaoConta;
class FluxoContaJogo;
class Jogo;
class QVBoxLayout;

class ContaPerfil : public QWidget {
    Q_OBJECT
public:
    // Builds the flow that runs the card's actions over an account map (a new one for each map
    // read); none: this game's.
    using FabricaFluxo = std::function<std::shared_ptr<FluxoContaJogo>(Json conta)>;
    explicit ContaPerfil(Jogo& jogo, FabricaFluxo fabrica = {}, QWidget* pai = nullptr);
    ~ContaPerfil() override;

    const std::optional<QString>& acaoEmCurso() const { return acao_; }
    CartaoConta* cartao() const { return cartao_; }
    BotaoConta* configuracoes() const { return configuracoes_; }
    FluxoContaJogo& fluxo() const { return *fluxo_; }

    // Runs one named action; nothing while another runs. A failure is logged and shown.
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
    FabricaFluxo fabrica_;
    std::shared_ptr<FluxoContaJogo> fluxo_;
    std::optional<ResumoConta> guardado_;
    std::optional<QString> acao_;
    QVBoxLayout* layout_ = nullptr;
    CartaoConta* cartao_ = nullptr;
    BotaoConta* configuracoes_ = nullptr;
};
