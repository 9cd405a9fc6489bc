#pragma once
// This game's side of the account module: the flow's requests go through the account service,
// sessions open in the central state, and the game's texts, avatar, documents step, ownership
// proof and hand-off stand behind the port.
#include "src/conta_jogo/fluxo_conta.h"
#include "src/estado/conta.h"

#include <memory>

class Jogo;

class PonteContaTarvix : public PonteContaJogo {
public:
    // `conta`: the account map read by `resumoLocal` ("logins", "temSenha", "emailMascarado",
    // "criadaEm", "resumo").
    explicit PonteContaTarvix(Jogo& jogo, Json conta = Json::object());

    Jogo& jogo() const { return jogo_; }
    ServicoConta& servico() { return servico_; }

    // A guest whose progress is worth saving: above level 4.
    static bool progressoRelevante(const Jogo& jogo);

    QCoro::Task<Json> post(QString rota, Json corpo) override;
    QCoro::Task<std::optional<Json>> credencial(QString provedor, QString finalidade) override;
    QCoro::Task<> abrirSessao(Json resposta) override;
    QCoro::Task<> sessaoOcupada(QWidget* contexto, Json dados) override;
    QCoro::Task<> provaDeDono(QWidget* contexto, Json dados) override;
    QCoro::Task<> vincularEmail(QWidget* contexto) override;
    QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, ErroContaJogo erro) override;
    ResumoConta resumoLocal() const override;
    RotulosResumo rotulosResumo() const override;
    QWidget* avatarPrevia(const ResumoConta& resumo) const override;
    bool convidado() const override;
    qint64 identidadeAtual() const override;
    QString textoErro(const QString& codigo) const override;
    QCoro::Task<> recarregarConta() override;

private:
    QCoro::Task<Json> pedido(const QString& rota, Json corpo);
    Jogo& jogo_;
    Json conta_;
    ServicoConta servico_;
};

// A new flow over this game (each screen builds its own): product "tarvix", the build's social
// providers, the keychain. `conta` as for `PonteContaTarvix`.
std::shared_ptr<FluxoContaJogo> fluxoContaTarvix(Jogo& jogo, Json conta = Json::object());
