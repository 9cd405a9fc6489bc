/*
 * Shows another player's card in a panel and runs the social actions started from it.
 * `abrirPerfilPublico` turns away ids that may not open, then fills the panel with a loader, and
 * `cartao` builds the card from the loaded data. The card's buttons start coroutines that hold the
 * widgets through `QPointer`, because the panel can close while a request is running. Blocking is
 * the one action that sends a result back: it closes the route with true, and the function that
 * opened the panel returns that to its caller.
 */
#include "src/telas/social/perfil_publico.h"

#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/widgets/avatar.h"
#include "src/widgets/detalhe_partida.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace perfil_publico {

// The texts are taken before the wait, while `painel` is still there. The awaited bool picks the
// message: true says the two are now friends, false that a request was sent. If the panel closes
// meanwhile, the outcome is dropped without a message.
QCoro::Task<> adicionarDoCartao(QPointer<QWidget> painel, Jogo& jogo, QString id)
{
    const Textos tx = Textos::de(painel);
    try {
        auto t = jogo.amigos().adicionarJogador(id);
        const bool amigos = co_await std::move(t);
        if (painel)
            toast(painel, tx.t(amigos ? QStringLiteral("agora_amigos") : QStringLiteral("pedido_enviado")));
    } catch (...) {
        if (painel)
            mostrarErro(painel, std::current_exception());
    }
}

// A refused or failed block leaves the card open. The true given to `fecharRota` is the panel's
// result, the one `abrirPerfilPublico` tests for.
QCoro::Task<> bloquearDoCartao(QPointer<QWidget> painel, Jogo& jogo, QString id, QString nome)
{
    auto t = bloquearJogador(painel, jogo, id, nome);
    const bool bloqueado = co_await std::move(t);
    if (bloqueado && painel)
        fecharRota(painel, true);
}

// The card closes first, so the invitation runs over `contexto`, the widget the card was opened
// from. `painel` can be a raw pointer because it is used only here, before the first wait;
// `contexto` is checked again after it.
QCoro::Task<> convidarDoCartao(QPointer<QWidget> contexto, QWidget* painel, Jogo& jogo, QString id, QString nome)
{
    fecharRota(painel);
    if (!contexto)
        co_return;
    try {
        auto t = convidarParaTime(contexto, jogo, id, nome, true);
        co_await std::move(t);
    } catch (...) {
        if (contexto)
            toast(contexto, Textos::de(contexto).erro(QStringLiteral("generico")), true);
    }
}

// `contexto` supplies the language and later hosts the invitation; the other actions work on the
// card itself. The returned widget has no parent yet, so the caller takes it over.
QWidget* cartao(QPointer<QWidget> contexto, Jogo& jogo, const QString& id, const CartaoJogador& c, const std::function<QCoro::Task<>()>& denunciarFala)
{
    const Textos tx = Textos::de(contexto);
    const QString nome = c.jogador.nome;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("perfil-publico"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new CabecalhoPainel(nome));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(12);
    linha->addWidget(new AvatarTarvix(dadosAvatar(c.jogador, 72, &jogo.api())));
    auto* col = new QVBoxLayout;
    // Level 12 with country "BR" ends in "12 · BR"; without a country the separator is left out
    // too.
    QString nivel = tx.t(QStringLiteral("nivel")) + QLatin1Char(' ') + QString::number(c.nivel);
    if (!c.pais.isEmpty())
        nivel += QStringLiteral(" · ") + c.pais;
    auto* rn = new RotuloTarvix(nivel, tituloEstilo(15, { .cor = paleta().ouro }));
    rn->setObjectName(QStringLiteral("perfil-publico-nivel"));
    col->addWidget(rn);
    auto* rs = new RotuloTarvix(tx.t(QStringLiteral("perfil_publico_stats"),
                                    { { QStringLiteral("p"), QString::number(c.partidas) }, { QStringLiteral("v"), QString::number(c.vitorias) }, { QStringLiteral("m"), QString::number(c.mvps) } }),
        corpoEstilo(13, { .cor = paleta().apagado }));
    rs->setObjectName(QStringLiteral("perfil-publico-stats"));
    col->addWidget(rs);
    col->addStretch();
    linha->addLayout(col, 1);
    l->addLayout(linha);
    l->addSpacing(12);
    auto* acoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 6, Qt::AlignRight, acoes);
    // Captures by reference, which holds because it is called only while the card is being built.
    // What outlives that is `f`, moved into the button, so each `f` must capture its own copies or
    // guarded pointers.
    auto botao = [&](const char* objeto, const char* rotulo, VarianteBotao v, std::function<void()> f, QWidget* icone = nullptr) {
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QString::fromLatin1(rotulo)), .aoTocar = std::move(f), .variante = v, .icone = icone });
        b->setObjectName(QString::fromLatin1(objeto));
        fluxo->addWidget(b);
    };
    // The button callbacks share this guard; it turns null when the card is destroyed.
    QPointer<QWidget> cartaoVivo(w);
    // An empty function, the default in `abrirPerfilPublico`, means there is no message to report
    // and gives no button.
    if (denunciarFala)
        botao("perfil-publico-denunciar-fala", "chat_denunciar_fala", VarianteBotao::secundario, [denunciarFala] {
            // A QCoro task starts when called and goes on after its handle is dropped, so the tap
            // returns at once. The other buttons rely on the same.
            auto t = denunciarFala();
            Q_UNUSED(t);
        });
    botao("perfil-publico-perfil", "perfil", VarianteBotao::secundario, [cartaoVivo, &jogo, id] {
        if (cartaoVivo) {
            auto t = Nav::perfilDe(cartaoVivo, jogo, id);
            Q_UNUSED(t);
        }
    }, new IconeTarvix(Gx::perfil, 16));
    botao("perfil-publico-denunciar", "denunciar", VarianteBotao::secundario, [cartaoVivo, &jogo, id, nome] {
        if (cartaoVivo) {
            auto t = denunciarPerfil(cartaoVivo, jogo, id, nome);
            Q_UNUSED(t);
        }
    });
    botao("perfil-publico-bloquear", "bloquear", VarianteBotao::secundario, [cartaoVivo, &jogo, id, nome] {
        auto t = bloquearDoCartao(cartaoVivo, jogo, id, nome);
        Q_UNUSED(t);
    });
    // A guest or a socially blocked viewer gets neither button. For others `c.amigo` picks exactly
    // one: invite a friend, or add someone who is not a friend yet.
    if (!jogo.perfil().convidado && !jogo.proprio().socialBloqueado) {
        if (c.amigo)
            botao("perfil-publico-convidar", "convidar_time", VarianteBotao::ouro, [contexto, cartaoVivo, &jogo, id, nome] {
                if (cartaoVivo) {
                    auto t = convidarDoCartao(contexto, cartaoVivo, jogo, id, nome);
                    Q_UNUSED(t);
                }
            }, new IconeTarvix(Gx::grupo, 16));
        else
            botao("perfil-publico-adicionar", "adicionar", VarianteBotao::primario, [cartaoVivo, &jogo, id] {
                auto t = adicionarDoCartao(cartaoVivo, jogo, id);
                Q_UNUSED(t);
            }, new IconeTarvix(Gx::amigos, 16));
    }
    l->addWidget(acoes);
    return w;
}

} // namespace perfil_publico

bool perfilPublicoAbre(const Jogo& jogo, const QString& id)
{
    if (id.isEmpty())
        return false;
    return id != jogo.perfil().id;
}

QCoro::Task<bool> abrirPerfilPublico(QWidget* contexto, Jogo& jogo, QString id, std::function<QCoro::Task<>()> denunciarFala)
{
    if (!perfilPublicoAbre(jogo, id))
        co_return false;
    QPointer<QWidget> ctx(contexto);
    // The builder keeps a pointer to the game and copies of the rest, so the game must outlive the
    // panel.
    Jogo* j = &jogo;
    auto t = abrirPainel(
        contexto,
        [ctx, j, id, denunciarFala] {
            auto* servico = new ServicoPerfil(j->api());
            auto* carga = new CarregaApi<CartaoJogador>([servico, id]() -> QCoro::Task<CartaoJogador> { return servico->cartao(id); },
                [ctx, j, id, denunciarFala](CarregaApi<CartaoJogador>*, const CartaoJogador& r) { return perfil_publico::cartao(ctx, *j, id, r, denunciarFala); });
            // The loader's function calls the service through a raw pointer. Making the loader its
            // parent ties their lifetimes, and the service is deleted with it.
            servico->setParent(carga);
            return carga;
        },
        OpcoesPainel { .fechavel = true, .largura = 520 });
    const QVariant r = co_await std::move(t);
    // Only a real bool counts. A panel closed without a result gives an invalid variant and so
    // false, and even an int 1 would give false.
    co_return r.typeId() == QMetaType::Bool && r.toBool();
}

QCoro::Task<> denunciarPerfil(QWidget* contexto, Jogo& jogo, QString id, QString nome)
{
    auto t = denunciarJogador(contexto, jogo, nome, std::nullopt, id);
    co_await std::move(t);
}

// Nothing is sent until the player confirms, and a refusal returns false. Arguments are taken by
// value because they must survive the waits.
QCoro::Task<bool> bloquearJogador(QWidget* contexto, Jogo& jogo, QString id, QString nome)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    auto pergunta = confirmar(contexto, tx.t(QStringLiteral("bloquear_texto"), { { QStringLiteral("x"), nome } }), tx.t(QStringLiteral("bloquear")),
        OpcoesConfirmar { .perigo = true, .sim = tx.t(QStringLiteral("bloquear")) });
    if (!co_await std::move(pergunta))
        co_return false;
    try {
        auto t = jogo.amigos().bloquear(id);
        // Only `ApiErro` becomes a message and false; any other exception passes on to the caller
        // awaiting this.
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
        co_return false;
    }
    // The block has been made by now, so a vanished `contexto` costs only the message and the
    // result is still true.
    if (ctx)
        toast(ctx, tx.t(QStringLiteral("bloqueado")));
    co_return true;
}
