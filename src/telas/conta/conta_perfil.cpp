/*
 * Shows the player's account card and a settings button, and runs the card's actions one at a
 * time. reconstruir() draws both widgets from the current fields, so a change to the flow, the
 * saved guest or the running action becomes visible only after another call to it. Card taps go
 * through fazer() to executar(), which marks the action as running, awaits it and then either
 * reloads through carregar() or, if the session changed, unwinds the navigation. The coroutines
 * hold the widget through a QPointer and test it after waiting, because it can be destroyed while
 * they are suspended.
 */
#include "src/telas/conta/conta_perfil.h"

#include "plataforma/navegador.h"
#include "src/conta_jogo/cartao_conta.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/estado/conta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/feedback.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(logContaPerfil, "tarvix.conta")
void registrarConta(const QString& linha) { qCInfo(logContaPerfil).noquote() << linha; }
}

// fluxo_ is built by calling fabrica_, so fabrica_ must stay declared before it in the class. The
// first flow gets an empty account object, which lets the card appear at once; carregar() replaces
// that flow when the account has been read.
ContaPerfil::ContaPerfil(Jogo& jogo, FabricaFluxo fabrica, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , fabrica_(fabrica ? std::move(fabrica) : FabricaFluxo([&jogo](Json conta) { return fluxoContaTarvix(jogo, std::move(conta)); }))
    , fluxo_(fabrica_(Json::object()))
{
    setObjectName(QStringLiteral("conta-perfil"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    reconstruir();
    estadoApoio::soltar(carregar(this));
}

ContaPerfil::~ContaPerfil() = default;

void ContaPerfil::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Texts are looked up while the widgets are being built, so a new language needs a rebuild.
    if (e->type() == QEvent::LocaleChange)
        reconstruir();
}

void ContaPerfil::reconstruir()
{
    const Textos tx = Textos::de(this);
    // Not deleted here: a tap on one of their buttons may be what is rebuilding them.
    for (QWidget* velho : { static_cast<QWidget*>(cartao_), static_cast<QWidget*>(configuracoes_) })
        if (velho) {
            // Detaching takes the old widget out of the layout now, while deleteLater() leaves the
            // object alive until control is back in the event loop.
            velho->hide();
            velho->setParent(nullptr);
            velho->deleteLater();
        }
    DadosAvatar d = dadosAvatar(jogo_.perfil(), 38, &jogo_.api());
    // The callbacks share ownership of this flow, so an action finishes on the one it started with
    // even if fluxo_ is replaced meanwhile.
    auto fluxo = fluxo_;
    QPointer<ContaPerfil> eu(this);
    const bool convidado = jogo_.perfil().convidado;
    PonteContaJogo& ponte = fluxo_->ponte();
    cartao_ = new CartaoConta({ .estado = { .convidado = convidado, .resumo = ponte.resumoLocal(), .progressoRelevante = PonteContaTarvix::progressoRelevante(jogo_) },
                                  .provedores = fluxo_->provedores(),
                                  .aoVincular = [this, fluxo, eu](QString p) { fazer(p, [fluxo, eu, p] { return fluxo->vincular(eu, p); }); },
                                  .aoEntrar = [this, fluxo, eu] { fazer(QStringLiteral("entrar"), [fluxo, eu] { return fluxo->entrarExistente(eu); }); },
                                  .aoTrocar = [this, fluxo, eu] { fazer(QStringLiteral("trocar"), [fluxo, eu] { return fluxo->entrarExistente(eu); }); },
                                  .aoSair = [this, fluxo, eu] { fazer(QStringLiteral("sair"), [fluxo, eu] { return sair(eu, fluxo); }); },
                                  .guardado = convidado ? std::nullopt : guardado_,
                                  .aoVoltarConvidado = [this, fluxo, eu] { fazer(QStringLiteral("voltar"), [fluxo, eu] { return fluxo->voltarConvidado(eu); }); },
                                  .ocupado = acao_,
                                  .avatar = new AvatarTarvix(d) },
        ContaJogoEscopo::de(this));
    layout_->addWidget(cartao_);
    // The button gets an empty callback while an action runs; the rebuild at the end of the action
    // restores it.
    configuracoes_ = new BotaoConta({ .rotulo = tx.t(QStringLiteral("configuracoes")),
        .aoTocar = acao_ ? std::function<void()>() : std::function<void()>([eu] { estadoApoio::soltar(abrirConfiguracoes(eu)); }),
        .icone = Gx::configuracoes,
        .tipo = TipoBotaoConta::texto,
        .chave = QStringLiteral("conta-configuracoes") });
    layout_->addWidget(configuracoes_, 0, Qt::AlignLeft);
}

// Loads in two steps, redrawing after each, so the saved guest can show before the account request
// ends. After each wait, a destroyed widget or a different session number discards the result,
// which would belong to another player.
QCoro::Task<> ContaPerfil::carregar(QPointer<ContaPerfil> eu)
{
    if (!eu)
        co_return;
    QPointer<Jogo> jogo(&eu->jogo_);
    const qint64 geracao = jogo->geracao();
    auto fluxo = eu->fluxo_;
    auto guardado = fluxo->convidadoGuardado();
    std::optional<ResumoConta> g = co_await std::move(guardado);
    if (!eu || !jogo || jogo->geracao() != geracao)
        co_return;
    eu->guardado_ = std::move(g);
    eu->reconstruir();
    Json conta;
    try {
        ServicoConta servico(eu->jogo_);
        auto pedido = servico.lerConta();
        conta = co_await std::move(pedido);
    } catch (const ApiErro& e) {
        registrarConta(QStringLiteral("account map not read: ") + e.codigo);
        co_return; // the card keeps what the profile snapshot gives
    }
    if (!eu || !jogo || jogo->geracao() != geracao)
        co_return;
    // The card's logins come from the account map: a new flow over it (never mid-action).
    if (!eu->acao_)
        eu->fluxo_ = eu->fabrica_(std::move(conta));
    eu->reconstruir();
}

// A request made during another action is dropped, not queued. The task starts running
// immediately, so acao_ is already set when this returns and a second tap is refused.
void ContaPerfil::fazer(QString nome, std::function<QCoro::Task<>()> operacao)
{
    if (acao_)
        return;
    estadoApoio::soltar(executar(this, std::move(nome), std::move(operacao)));
}

// operacao is taken by value and so lives in the coroutine frame; the rebuild below discards the
// card whose callback supplied it.
QCoro::Task<> ContaPerfil::executar(QPointer<ContaPerfil> eu, QString nome, std::function<QCoro::Task<>()> operacao)
{
    QPointer<Jogo> jogo(&eu->jogo_);
    const qint64 geracao = jogo->geracao();
    QPointer<Navegador> nav = Navegador::de(eu);
    eu->acao_ = nome;
    eu->reconstruir();
    // The failure is kept rather than rethrown, so a failed action still reaches the session check
    // and the clearing of acao_ below.
    std::exception_ptr falha;
    try {
        auto t = operacao();
        co_await std::move(t);
    } catch (const std::exception& e) {
        registrarConta(QStringLiteral("account action ") + nome + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
        falha = std::current_exception();
    } catch (...) {
        falha = std::current_exception();
    }
    if (falha && eu)
        mostrarErro(eu, falha);
    if (!eu)
        co_return;
    // For example, an action that began at session number 3 and ends at 4 takes this branch and
    // skips the reload.
    if (!jogo || jogo->geracao() != geracao) {
        // Another session: every screen above the first belonged to the old one.
        if (nav)
            nav->desempilharAte([](Rota*) { return false; });
        co_return;
    }
    // Cleared before the next two calls: reconstruir() would otherwise draw the card as busy, and
    // carregar() would refuse to install the new flow.
    eu->acao_.reset();
    eu->reconstruir();
    estadoApoio::soltar(carregar(eu));
}

// A signed-in player confirms here first. Declining returns normally, so executar() treats it as a
// finished action and just reloads.
QCoro::Task<> ContaPerfil::sair(QPointer<ContaPerfil> eu, std::shared_ptr<FluxoContaJogo> fluxo)
{
    if (!eu)
        co_return;
    Jogo& jogo = eu->jogo_;
    if (!jogo.perfil().convidado) {
        const Textos tx = Textos::de(eu);
        auto pergunta = confirmar(eu, tx.t(QStringLiteral("sair_texto")), tx.t(QStringLiteral("sair")), { .sim = tx.t(QStringLiteral("sair")) });
        const bool sim = co_await std::move(pergunta);
        if (!sim || !eu)
            co_return;
    }
    // The guest's questions (link first, or save and leave) belong to the flow.
    auto t = fluxo->sair(eu, [&jogo] { return jogo.sair(); });
    co_await std::move(t);
}

// Does not pass through fazer(), so acao_ stays empty while the settings are open. The account is
// read again on return, since it may have changed there.
QCoro::Task<> ContaPerfil::abrirConfiguracoes(QPointer<ContaPerfil> eu)
{
    if (!eu || eu->acao_)
        co_return;
    auto t = Nav::configuracoes(eu, eu->jogo_, 4);
    co_await std::move(t);
    if (eu)
        estadoApoio::soltar(carregar(eu));
}

#include "moc_conta_perfil.cpp"
