#include "src/conta_jogo/fluxo_conta.h"

#include "src/estado/estado.h"
#include "src/rede/api.h"

void PonteContaTarvix::definirConta(const Json& conta)
{
    if (conta.is_object())
        conta_ = conta;
}

ResumoConta PonteContaTarvix::resumoLocal() const
{
    const Json perfil = jogo_.perfil();
    ResumoConta r;
    r.nome = json::qtexto(perfil, "nome");
    if (r.nome.isEmpty())
        r.nome = json::qtexto(conta_, "nome");
    r.nivel = jogo_.nivel();
    if (!json::qtexto(conta_, "email").isEmpty())
        r.vinculos << QStringLiteral("email");
    for (const Json& p : json::lista(conta_, "provedores"))
        if (p.is_string() && !r.vinculos.contains(qs(p.get<std::string>())))
            r.vinculos << qs(p.get<std::string>());
    return r;
}

bool PonteContaTarvix::progressoRelevante() const { return jogo_.convidado() && jogo_.nivel() > 4; }

FluxoContaJogo::FluxoContaJogo(Jogo& jogo, QStringList provedores)
    : ponte_(jogo)
    , provedores_(std::move(provedores))
{
}

QCoro::Task<std::optional<ResumoConta>> FluxoContaJogo::convidadoGuardado()
{
    // No guest account is kept on this device until the module lands.
    co_return std::nullopt;
}

QCoro::Task<> FluxoContaJogo::vincular(QString provedor)
{
    Jogo& jogo = ponte_.jogo();
    auto pedido = LoginSocial::obter(provedor, QStringLiteral("vincular"));
    const std::optional<Json> credencial = co_await std::move(pedido);
    if (!credencial || !credencial->is_object())
        co_return; // the player closed the provider's sheet
    auto envio = jogo.api().post(QStringLiteral("/auth/social"), *credencial);
    Json resposta = co_await std::move(envio);
    auto conclusao = jogo.concluirEntradaSocial(std::move(resposta));
    co_await std::move(conclusao);
}

QCoro::Task<> FluxoContaJogo::entrarExistente()
{
    // The e-mail preview and switch come with the account module.
    co_return;
}

QCoro::Task<> FluxoContaJogo::sair(std::function<QCoro::Task<>()> saida)
{
    if (saida) {
        auto t = saida();
        co_await std::move(t);
    }
}

QCoro::Task<> FluxoContaJogo::voltarConvidado() { co_return; }

FabricaFluxoConta& ganchoFluxoConta()
{
    static FabricaFluxoConta g;
    return g;
}

std::shared_ptr<FluxoContaJogo> fluxoContaTarvix(Jogo& jogo)
{
    if (auto& f = ganchoFluxoConta())
        if (auto fluxo = f(jogo))
            return fluxo;
    return std::make_shared<FluxoContaJogo>(jogo, LoginSocial::provedores());
}
