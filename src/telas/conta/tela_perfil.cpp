/*
 * Lays out the player's page in two columns and runs the change of name as one coroutine: price,
 * name panel, confirmation of the cost, request, refresh. Giving up at the panel or the
 * confirmation ends it before anything is sent. The page may close during a wait, so a guarded
 * pointer is tested before the page is used again. The rename does not write the name label; an
 * observer set in the constructor reads it from the profile. The registration function adds the
 * page to the screen registry and fills two hooks used at the lobby's entry.
 */
#include "src/telas/conta/tela_perfil.h"

#include "src/conta_jogo/lembrete_vincular.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/conta_jogo/textos_conta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/estado/perfil_jogador.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api.h"
#include "src/telas/conta/conta_perfil.h"
#include "src/telas/conta/historico_perfil.h"
#include "src/telas/lobby/lobby.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

TelaPerfil::TelaPerfil(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , servico_(new ServicoPerfil(jogo.api(), this))
{
    setObjectName(QStringLiteral("TelaPerfil"));
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    auto* colunas = new QHBoxLayout(corpo);
    colunas->setContentsMargins(24, 16, 24, 16);
    colunas->setSpacing(24);
    auto* esquerda = new QWidget;
    // Same limit as the account block below, so the left column does not stretch past it on wide
    // windows.
    esquerda->setMaximumWidth(560);
    auto* col = new QVBoxLayout(esquerda);
    col->setContentsMargins(0, 0, 0, 0);
    QPointer<TelaPerfil> eu(this);
    auto* linhaNome = new QHBoxLayout;
    nome_ = new RotuloTarvix(json::qtexto(jogo.perfil(), "nome"), tituloEstilo(22));
    nome_->setObjectName(QStringLiteral("perfil-nome"));
    auto* trocar = new IconeToque({ .icone = Gx::preparar, .rotulo = tx.t(QStringLiteral("trocar_nome")), .aoTocar = [eu] {
                                       if (eu) {
                                           [[maybe_unused]] auto t = eu->trocarNome();
                                       }
                                   } });
    trocar->setObjectName(QStringLiteral("perfil-trocar-nome"));
    linhaNome->addWidget(nome_);
    linhaNome->addWidget(trocar);
    linhaNome->addStretch();
    col->addLayout(linhaNome);
    // The label reads the profile anew each time the observer runs, so a name changed elsewhere
    // needs no direct path to this widget.
    jogo.observar(this, [this] { nome_->definirTexto(json::qtexto(jogo_.perfil(), "nome")); });
    auto* conta = new ContaPerfil(jogo);
    conta->setMaximumWidth(560);
    col->addWidget(conta, 0, Qt::AlignLeft | Qt::AlignTop);
    // The player's own conduct cases, with their appeals.
    Jogo* j = &jogo;
    auto* conduta = new LinkTarvix({ .texto = Textos(jogo.lingua()).t(QStringLiteral("conduta_titulo")), .aoTocar = [eu, j] {
                                        if (eu)
                                            estadoApoio::soltar(Nav::condutaAuto(eu, *j));
                                    } });
    conduta->setObjectName(QStringLiteral("perfil-conduta"));
    col->addWidget(conduta, 0, Qt::AlignLeft);
    col->addStretch();
    colunas->addWidget(esquerda, 1);
    // Built without a player, which selects the player's own matches. It starts its first load in
    // its own constructor, so nothing has to be called here.
    historico_ = new HistoricoPerfil(jogo);
    colunas->addWidget(historico_, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TelaTarvix({ .titulo = tx.t(QStringLiteral("perfil")), .corpo = corpo }));
}

QCoro::Task<> TelaPerfil::trocarNome()
{
    QPointer<TelaPerfil> eu(this);
    // Kept in the coroutine frame because the member jogo_ goes away with the page, while the
    // steps after the request still need the state.
    Jogo& jogo = jogo_; // outlives the screen
    const Textos tx(jogo.lingua());
    PrecoTrocaNome preco;
    // The price comes before the panel because the panel's notice states it. Only ApiErro is
    // handled here; any other exception leaves through the task.
    try {
        auto t = servico_->precoTrocaNome();
        preco = co_await std::move(t);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
        co_return;
    }
    if (!eu)
        co_return;
    const QString atual = json::qtexto(jogo_.perfil(), "nome");
    // The builder takes copies of the texts, price and name, so it depends on no member of the
    // page.
    auto painel = abrirPainel(
        this, [tx, preco, atual] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("perfil-painel-nome"));
            auto* l = new QVBoxLayout(w);
            l->setSpacing(12);
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("trocar_nome"))));
            const QString aviso = preco.gratis ? tx.t(QStringLiteral("trocar_nome_gratis"))
                                               : tx.t(QStringLiteral("trocar_nome_preco"), { { QStringLiteral("n"), tx.n(double(preco.prismas)) } });
            l->addWidget(new RotuloTarvix(aviso, estilos().modal.textoConfirmar));
            auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("nome_jogador"))), .texto = atual, .maxCaracteres = 20 });
            campo->setObjectName(QStringLiteral("perfil-nome-campo"));
            l->addWidget(campo);
            // The trimmed text becomes the panel's answer. The field's own signal and the button
            // share this closer, so both give the same result.
            auto fechar = [w, campo] { fecharRota(w, campo->texto().trimmed()); };
            QObject::connect(campo, &CampoTarvix::enviado, w, fechar);
            auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = fechar, .variante = VarianteBotao::primario });
            ok->setObjectName(QStringLiteral("perfil-nome-confirmar"));
            l->addWidget(ok, 0, Qt::AlignRight);
            // Queued so that the focus is set from the event loop, after this builder has returned
            // its widget to the panel; here the field is not yet part of it.
            QMetaObject::invokeMethod(campo->linha(), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
            return w;
        },
        { .largura = 460 });
    const QVariant resposta = co_await std::move(painel);
    // A panel closed without an answer and a name made only of spaces both give an empty string
    // here, and both end the change.
    const QString novo = resposta.toString();
    if (!eu || novo.isEmpty())
        co_return;
    // A free change skips the confirmation, and so does a price of 0; a price of 50 asks first.
    if (!preco.gratis && preco.prismas >= 1) {
        Jogo* j = &jogo_;
        QPointer<TelaPerfil> contexto(this);
        // The balance is read now, after the name panel has closed, so the confirmation gets the
        // present figure and not the one from when the page opened.
        auto c = confirmarGastoPrismas(
            this, [contexto, j] {
                if (contexto) {
                    [[maybe_unused]] auto t = Nav::loja(contexto, *j);
                }
            },
            tx.t(QStringLiteral("trocar_nome")), preco.prismas, jogo_.prismas());
        const bool sim = co_await std::move(c);
        // The page is tested again because servico_, read next, is one of its members.
        if (!sim || !eu)
            co_return;
    }
    try {
        auto t = servico_->trocarNome(novo);
        const Json moedas = co_await std::move(t);
        // Goes through the local reference and not the page, so the new balance is applied even if
        // the page has been closed by now. Only the toast below needs the page.
        jogo.aplicarMoedas(moedas);
        auto a = jogo.atualizar();
        co_await std::move(a);
        if (eu)
            toast(eu, tx.t(QStringLiteral("nome_trocado")));
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

void registrarTelasConta()
{
    // The factory dereferences p.jogo, so a request for this screen has to carry a game state.
    registroTelas::registrar(QStringLiteral("TelaPerfil"), [](const PedidoTela& p) -> QWidget* { return new TelaPerfil(*p.jogo); });
    // Bound by reference: the assignments below must reach the shared object, and a copy would be
    // lost at the end of the function.
    PassosEntrada& passos = passosEntrada();
    // Both steps receive what they need as parameters, which a coroutine keeps in its frame.
    // Captures would live in the lambda object instead. The Jogo is still a reference and has to
    // outlive the wait.
    passos.lembreteVincular = [](QWidget* contexto, Jogo& jogo) -> QCoro::Task<std::optional<QString>> {
        auto fluxo = fluxoContaTarvix(jogo);
        auto t = mostrarLembreteVincular(contexto, fluxo->ponte().resumoLocal(), fluxo->provedores());
        co_return co_await std::move(t);
    };
    passos.vincular = [](QWidget* contexto, Jogo& jogo, QString provedor) -> QCoro::Task<> {
        // The local keeps hold of the flow in the coroutine frame until the linking has finished.
        auto fluxo = fluxoContaTarvix(jogo);
        auto t = fluxo->vincular(contexto, provedor);
        co_await std::move(t);
    };
}
