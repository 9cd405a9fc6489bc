/*
 * Shows the account card in the player's profile and runs its actions one at a time. A tap goes
 * through fazer to executar, which stores the action's name, rebuilds the card in its busy form,
 * awaits the operation, and then rebuilds and reloads. The card is replaced whole on each change
 * instead of being updated in place. Coroutines compare the Api's generation before and after
 * waiting, so an answer that belongs to an earlier session is not written into the card.
 */
#include "src/widgets/conta_perfil.h"

#include "plataforma/navegador.h"
#include "src/conta_jogo/cartao_conta.h"
#include "src/conta_jogo/fluxo_conta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "src/widgets/avatar.h"
#include "ui/kit/feedback.h"

#include <QEvent>
#include <QVBoxLayout>

// A function-local static, so the hook exists from its first use whatever the order in which
// modules initialise. It stays empty until someone assigns it.
AbrirConfiguracoes& ganchoAbrirConfiguracoes()
{
    static AbrirConfiguracoes g;
    return g;
}

ContaPerfil::ContaPerfil(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , fluxo_(fluxoContaTarvix(jogo))
{
    setObjectName(QStringLiteral("conta-perfil"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    // Draws the card from local state first; carregar then fills in the stored guest and the
    // account as each answer arrives.
    reconstruir();
    estadoApoio::soltar(carregar(this));
}

ContaPerfil::~ContaPerfil() = default;

void ContaPerfil::changeEvent(QEvent* e)
{
    // The texts are read while building, so a change of locale needs a full rebuild.
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange)
        reconstruir();
}

void ContaPerfil::reconstruir()
{
    const Textos tx = Textos::de(this);
    // Not deleted here: a tap on one of their buttons may be what is rebuilding them.
    for (QWidget* velho : { static_cast<QWidget*>(cartao_), static_cast<QWidget*>(configuracoes_) })
        if (velho) {
            // The old widgets leave the tree at once, while their memory is released later from
            // the event loop. Both members are reassigned below, so they do not keep pointing at
            // widgets about to be deleted.
            velho->hide();
            velho->setParent(nullptr);
            velho->deleteLater();
        }
    const Json perfil = jogo_.perfil();
    DadosAvatar d { .id = json::qtexto(perfil, "id"),
        .nome = json::qtexto(perfil, "nome"),
        .avatar = json::qtexto(perfil, "avatar"),
        .moldura = json::qtexto(perfil, "moldura"),
        .foto = AvatarTarvix::enderecoFoto(perfil),
        .tamanho = 38,
        .usarAcervo = true,
        .api = &jogo_.api() };
    // The lambdas share ownership of the flow, so an operation still running keeps it alive even
    // if this widget goes away.
    auto fluxo = fluxo_;
    QPointer<ContaPerfil> eu(this);
    // Each entry hands fazer a function that creates the task, not a task already made. Nothing
    // starts until executar has accepted the action and marked it as running.
    AcoesConta acoes {
        .vincular = [this, fluxo](QString p) { fazer(p, [fluxo, p] { return fluxo->vincular(p); }); },
        .entrar = [this, fluxo] { fazer(QStringLiteral("entrar"), [fluxo] { return fluxo->entrarExistente(); }); },
        .trocar = [this, fluxo] { fazer(QStringLiteral("trocar"), [fluxo] { return fluxo->entrarExistente(); }); },
        .sair = [this, fluxo, eu] { fazer(QStringLiteral("sair"), [fluxo, eu] { return sair(eu, fluxo); }); },
        .voltar = [this, fluxo] { fazer(QStringLiteral("voltar"), [fluxo] { return fluxo->voltarConvidado(); }); },
    };
    const bool convidado = jogo_.convidado();
    cartao_ = new CartaoConta({ .estado = { .convidado = convidado, .resumo = fluxo_->ponte().resumoLocal(), .progressoRelevante = fluxo_->ponte().progressoRelevante() },
        .provedores = fluxo_->provedores(),
        .acoes = std::move(acoes),
        .convidadoGuardado = convidado ? std::nullopt : guardado_,
        .acaoEmCurso = acao_,
        .avatar = new AvatarTarvix(d),
        .lingua = tx.lingua });
    layout_->addWidget(cartao_);
    // While an action runs, the button gets an empty handler; when it ends, the rebuild gives the
    // real one back.
    configuracoes_ = new BotaoConta(tx.t(QStringLiteral("configuracoes")),
        acao_ ? std::function<void()>() : std::function<void()>([eu] { estadoApoio::soltar(abrirConfiguracoes(eu)); }),
        TipoBotaoConta::texto, Gx::configuracoes);
    configuracoes_->setObjectName(QStringLiteral("conta-configuracoes"));
    layout_->addWidget(configuracoes_, 0, Qt::AlignLeft);
}

QCoro::Task<> ContaPerfil::carregar(QPointer<ContaPerfil> eu)
{
    if (!eu)
        co_return;
    Api& api = eu->jogo_.api();
    // Both awaits below compare against this value, since the session can change while either is
    // pending.
    const qint64 geracao = api.geracao();
    auto fluxo = eu->fluxo_;
    auto guardado = fluxo->convidadoGuardado();
    std::optional<ResumoConta> g = co_await std::move(guardado);
    if (!eu || api.geracao() != geracao)
        co_return;
    eu->guardado_ = std::move(g);
    // Rebuilt here already, so the stored guest shows without waiting for the server and remains
    // if the request fails.
    eu->reconstruir();
    Json conta;
    try {
        auto pedido = api.get(QStringLiteral("/conta"));
        conta = co_await std::move(pedido);
    } catch (const ApiErro&) {
        co_return; // the card keeps what the profile snapshot gives
    }
    if (!eu || api.geracao() != geracao)
        co_return;
    fluxo->ponte().definirConta(conta);
    eu->reconstruir();
}

void ContaPerfil::fazer(QString nome, std::function<QCoro::Task<>()> operacao)
{
    if (acao_)
        return;
    estadoApoio::soltar(executar(this, std::move(nome), std::move(operacao)));
}

// Expects a live widget on entry, as fazer passes `this`. The operation may destroy the widget or
// change the session, so both are checked before any member is touched again.
QCoro::Task<> ContaPerfil::executar(QPointer<ContaPerfil> eu, QString nome, std::function<QCoro::Task<>()> operacao)
{
    Api& api = eu->jogo_.api();
    const qint64 geracao = api.geracao();
    // Looked up before the operation, because afterwards the widget may no longer be there to find
    // its navigator from.
    QPointer<Navegador> nav = Navegador::de(eu);
    eu->acao_ = nome;
    eu->reconstruir();
    try {
        auto t = operacao();
        co_await std::move(t);
    } catch (...) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
    if (!eu)
        co_return;
    if (api.geracao() != geracao) {
        // Another session: every screen above the first belonged to the old one.
        if (nav)
            nav->desempilharAte([](Rota*) { return false; });
        // acao_ stays set on this path, so this widget accepts no further action.
        co_return;
    }
    // Reached after a failure too: the error has been shown, and the card becomes usable again.
    eu->acao_.reset();
    eu->reconstruir();
    estadoApoio::soltar(carregar(eu));
}

// Runs as the operation inside executar. Declining the question returns normally, so executar just
// clears the action and reloads.
QCoro::Task<> ContaPerfil::sair(QPointer<ContaPerfil> eu, std::shared_ptr<FluxoContaJogo> fluxo)
{
    if (!eu)
        co_return;
    Jogo& jogo = eu->jogo_;
    if (!jogo.convidado()) {
        const Textos tx = Textos::de(eu);
        auto pergunta = confirmar(eu, tx.t(QStringLiteral("sair_texto")), tx.t(QStringLiteral("sair")), { .sim = tx.t(QStringLiteral("sair")) });
        const bool sim = co_await std::move(pergunta);
        if (!sim || !eu)
            co_return;
    }
    // The guest's questions (link first, or save and leave) belong to the flow.
    auto t = fluxo->sair([&jogo] { return jogo.sair(); });
    co_await std::move(t);
}

QCoro::Task<> ContaPerfil::abrirConfiguracoes(QPointer<ContaPerfil> eu)
{
    if (!eu || eu->acao_)
        co_return;
    auto& abrir = ganchoAbrirConfiguracoes();
    if (!abrir)
        co_return;
    auto t = abrir(eu, eu->jogo_, 4);
    co_await std::move(t);
    // The account may have been changed in the settings, so it is fetched again once they close.
    if (eu)
        estadoApoio::soltar(carregar(eu));
}
