/*
 * Runs two waits that can stand between a sign-in and its session. The panel shows the controls
 * for either an e-mailed code or the current password; its mode, sent, busy and error fields
 * decide what is on screen, and mostrar() turns them into visibility, so a change to one of them
 * needs a mostrar() after it. Requests leave through tentar(), and an accepted proof closes the
 * route. The second wait puts up a panel without awaiting it, awaits the exchange instead, then
 * removes the panel and reports a failure or a refusal.
 */
#include "src/telas/entrada/provar_dono.h"

#include "plataforma/navegador.h"
#include "plataforma/tarefa_solta.h"
#include "src/estado/conta.h"
#include "src/estado/documentos_entrada.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/telas/entrada/tentativa.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLineEdit>

// Builds the controls of both modes at once and leaves it to mostrar() to hide those that do not
// apply. A request without a password starts in code mode; one with a password starts on the
// password field, with a link to change over.
PainelProvarDono::PainelProvarDono(Jogo& jogo, const Textos& tx, const PedidoProvaDono& pedido, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , vale_(pedido.vale)
    , modoCodigo_(!pedido.temSenha)
{
    setObjectName(QStringLiteral("provar-dono"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("provar_titulo"))));
    // Plain text: the masked address comes from the server.
    v->addWidget(new RotuloTarvix(tx.t(QStringLiteral("provar_texto"), { { QStringLiteral("email"), pedido.emailMascarado } }), corpoEstilo(14)));

    enviadoTexto_ = new RotuloTarvix(tx.t(QStringLiteral("codigo_enviado")), corpoEstilo(13, { .cor = paleta().apagado }));
    v->addWidget(enviadoTexto_);
    codigo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("codigo_email"))), .maxCaracteres = 6 });
    codigo_->setObjectName(QStringLiteral("provar-codigo"));
    // A hint for on-screen keyboards; it does not filter what a hardware keyboard or a paste puts
    // in the field.
    if (QLineEdit* l = codigo_->linha())
        l->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(codigo_, &CampoTarvix::enviado, this, &PainelProvarDono::confirmar);
    v->addWidget(codigo_);
    enviar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("enviar_codigo")), .aoTocar = [this] { enviarCodigo(); } });
    enviar_->setObjectName(QStringLiteral("provar-enviar"));
    v->addWidget(enviar_, 0, Qt::AlignRight);
    // Once a code went out, sending another is the lesser action.
    reenviar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("enviar_codigo")), .aoTocar = [this] { enviarCodigo(); }, .variante = VarianteBotao::secundario });
    reenviar_->setObjectName(QStringLiteral("provar-reenviar"));
    v->addWidget(reenviar_, 0, Qt::AlignRight);

    senha_ = new CampoSenhaTarvix(tx.t(QStringLiteral("senha_atual")));
    senha_->setObjectName(QStringLiteral("provar-senha"));
    connect(senha_, &CampoTarvix::enviado, this, &PainelProvarDono::confirmar);
    v->addWidget(senha_);
    usarCodigo_ = new LinkTarvix({ .texto = tx.t(QStringLiteral("usar_codigo")), .aoTocar = [this] { usarCodigo(); } });
    usarCodigo_->setObjectName(QStringLiteral("provar-usar-codigo"));
    v->addWidget(usarCodigo_, 0, Qt::AlignLeft);

    linhaErro_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = paleta().erro, .peso = 700 }));
    linhaErro_->setObjectName(QStringLiteral("provar-erro"));
    v->addWidget(linhaErro_);
    confirmar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [this] { confirmar(); } });
    confirmar_->setObjectName(QStringLiteral("provar-confirmar"));
    v->addWidget(confirmar_, 0, Qt::AlignRight);
    mostrar();
}

// Derives the whole panel from the state fields. Code mode before a send shows just the send
// button; after it come the sent text, the code field, the resend button and confirm; password
// mode shows the password field, the link and confirm.
void PainelProvarDono::mostrar()
{
    // Read before the visibility calls below, so that the end of the method can tell the field's
    // first appearance from a plain refresh.
    const bool campoCodigoAntes = codigo_->isVisibleTo(this);
    enviadoTexto_->setVisible(modoCodigo_ && codigoEnviado_);
    codigo_->setVisible(modoCodigo_ && codigoEnviado_);
    enviar_->setVisible(modoCodigo_ && !codigoEnviado_);
    reenviar_->setVisible(modoCodigo_ && codigoEnviado_);
    enviar_->setEnabled(!ocupado_);
    reenviar_->setEnabled(!ocupado_);
    senha_->setVisible(!modoCodigo_);
    usarCodigo_->setVisible(!modoCodigo_);
    confirmar_->setVisible(!modoCodigo_ || codigoEnviado_);
    confirmar_->setEnabled(!ocupado_);
    const QString erroAntes = linhaErro_->texto();
    linhaErro_->definirTexto(erro_.value_or(QString()));
    linhaErro_->setVisible(erro_.has_value());
    // The alert for screen readers goes out when the text differs from the one already shown; a
    // refresh that merely changes the busy state does not announce the same error twice.
    if (erro_ && *erro_ != erroAntes) {
        QAccessibleEvent aviso(linhaErro_, QAccessible::Alert);
        QAccessible::updateAccessibility(&aviso);
    }
    // Focus moves once, as the code field appears. Doing it on each refresh would pull the focus
    // away from wherever the player had put it.
    if (!campoCodigoAntes && codigo_->isVisibleTo(this))
        if (QLineEdit* l = codigo_->linha())
            l->setFocus(Qt::OtherFocusReason);
}

// Static and handed a guarded pointer, so the running request does not lean on a panel that may be
// closed meanwhile. The callers drop the returned task: the coroutine has already started and
// carries on by itself.
QCoro::Task<> PainelProvarDono::tentar(QPointer<PainelProvarDono> eu, Acao acao) { return tentarNoPainel(std::move(eu), std::move(acao)); }

// A one-way change: nothing here returns to the password. The error goes with it, since it spoke
// of the password just abandoned.
void PainelProvarDono::usarCodigo()
{
    modoCodigo_ = true;
    erro_.reset();
    mostrar();
}

void PainelProvarDono::enviarCodigo()
{
    // Copied out so that the action captures no `this`; the panel can be destroyed while the
    // request is under way.
    Jogo* jogo = &jogo_;
    const QString vale = vale_;
    tentar(this, [jogo, vale](QPointer<PainelProvarDono> eu) -> QCoro::Task<> {
        ServicoConta conta(*jogo);
        auto t = conta.enviarCodigoProva(vale);
        co_await std::move(t);
        if (eu)
            eu->codigoEnviado_ = true;
    });
}

void PainelProvarDono::confirmar()
{
    // The fields' submit signal arrives here as well as the button, so a disabled button is not
    // enough to stop a second request or a confirmation before a code was sent.
    if (ocupado_ || (modoCodigo_ && !codigoEnviado_))
        return;
    // The code is typed by hand (blanks dropped); a password is taken exactly as typed.
    const QString valor = modoCodigo_ ? codigo_->texto().trimmed() : senha_->texto();
    // An empty value is refused on the spot with the message for a wrong one, and no request is
    // made. A password of three blanks is not empty, as it was not trimmed, and does get posted.
    if (valor.isEmpty()) {
        erro_ = Textos::de(this).erro(QString::fromLatin1(modoCodigo_ ? "codigo_invalido" : "credenciais_invalidas"));
        mostrar();
        return;
    }
    Jogo* jogo = &jogo_;
    const QString vale = vale_;
    // Exactly one of the two is set, according to the mode at the time of the press.
    const std::optional<QString> codigo = modoCodigo_ ? std::optional<QString>(valor) : std::nullopt;
    const std::optional<QString> senha = modoCodigo_ ? std::nullopt : std::optional<QString>(valor);
    tentar(this, [jogo, vale, codigo, senha](QPointer<PainelProvarDono> eu) -> QCoro::Task<> {
        auto t = jogo->confirmarSocial(vale, codigo, senha);
        co_await std::move(t);
        if (eu)
            fecharRota(eu, true);
    });
}

QCoro::Task<> abrirProvarDono(QWidget* contexto, Jogo* jogo, Json pedido)
{
    const Textos tx = Textos::de(contexto);
    // The builder captures by reference. What it names lives in this coroutine's frame, which
    // stays until the panel has closed.
    const std::function<QWidget*()> construtor = [&]() -> QWidget* { return new PainelProvarDono(*jogo, tx, PedidoProvaDono::ler(pedido)); };
    const OpcoesPainel opcoesPainel { .fechavel = true, .largura = 500 };
    auto painel = abrirPainel(contexto, construtor, opcoesPainel);
    co_await std::move(painel);
}

QCoro::Task<> esperarOutroAparelho(QWidget* contexto, Jogo* jogo, Json troca, LiberarSessao aoLiberar)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    // Filled by the builder and used afterwards to find the route to close; it turns null if the
    // panel has gone by then.
    QPointer<QWidget> conteudo;
    const std::function<QWidget*()> construtor = [&]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("outro-aparelho"));
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(14);
        v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("outro_aparelho_titulo"))));
        v->addWidget(new Carregando(40), 0, Qt::AlignHCenter);
        v->addWidget(new RotuloTarvix(tx.t(QStringLiteral("outro_aparelho_espera")), corpoEstilo(14), { .alinhamento = Qt::AlignHCenter | Qt::AlignVCenter }));
        conteudo = w;
        return w;
    };
    // Not awaited: the header's close control may remove it while the wait goes on.
    const OpcoesPainel opcoesPainel { .fechavel = false, .largura = 460 };
    soltarTarefa(abrirPainel(contexto, construtor, opcoesPainel));
    QPointer<Jogo> vivo(jogo);
    bool liberou = false;
    // The failure is kept instead of shown in the handler, so the waiting panel is taken away
    // before any message appears.
    std::exception_ptr falha;
    try {
        auto espera = jogo->esperarTroca(std::move(troca), std::move(aoLiberar));
        liberou = co_await std::move(espera);
    } catch (...) {
        falha = std::current_exception();
    }
    // A wait cut short by the application closing shows nothing.
    if (!vivo)
        co_return;
    // Only its own route is removed, whatever stands over it now.
    if (conteudo)
        fecharRota(conteudo);
    // The panel is removed even when the screen beneath is gone or hidden; just the message is
    // dropped.
    if (!ctx || !ctx->isVisible())
        co_return;
    // Three endings: an exception shows the error, a false result shows the refusal, and a true
    // one shows nothing.
    if (falha)
        mostrarErro(ctx, falha);
    else if (!liberou)
        toast(ctx, tx.t(QStringLiteral("outro_aparelho_recusou")), true);
}

#include "moc_provar_dono.cpp"
