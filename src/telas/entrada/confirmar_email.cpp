/*
 * Shows the e-mail confirmation panel and drives its two requests, sending the typed code and
 * asking for a new one. Both go through tentar, which passes the work to tentarNoPainel as a
 * function over a guarded pointer, since the panel can be closed while an answer is pending. What
 * the player sees comes from erro_, info_ and ocupado_, which mostrar copies to the widgets. A
 * confirmed code closes the route with true, and abrirConfirmarEmail turns that result into its
 * own answer and a toast.
 */
#include "src/telas/entrada/confirmar_email.h"

#include "src/estado/conta.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/navegacao/passos_entrada.h"
#include "src/telas/entrada/tentativa.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLineEdit>

PainelConfirmarEmail::PainelConfirmarEmail(Jogo& jogo, const Textos& tx, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("confirmar-email"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("confirmar_email_titulo")), new IconeTarvix(Gx::correio, 24, paleta().ciano)));
    v->addWidget(new RotuloTarvix(tx.t(QStringLiteral("confirmar_email_texto")), corpoEstilo(14)));
    codigo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("codigo_email"))), .maxCaracteres = 6 });
    codigo_->setObjectName(QStringLiteral("confirmar-email-codigo"));
    // The hint only asks an on-screen keyboard for digits; it does not filter what a physical
    // keyboard or a paste puts in the field.
    if (QLineEdit* l = codigo_->linha())
        l->setInputMethodHints(Qt::ImhDigitsOnly);
    v->addWidget(codigo_);
    linhaErro_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = paleta().erro, .peso = 700 }));
    linhaErro_->setObjectName(QStringLiteral("confirmar-email-erro"));
    linhaInfo_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = paleta().ciano, .peso = 700 }));
    linhaInfo_->setObjectName(QStringLiteral("confirmar-email-info"));
    v->addWidget(linhaErro_);
    v->addWidget(linhaInfo_);
    auto* linha = new QHBoxLayout;
    reenviar_ = new LinkTarvix({ .texto = tx.t(QStringLiteral("reenviar_codigo")), .aoTocar = [this] { reenviar(); } });
    reenviar_->setObjectName(QStringLiteral("confirmar-email-reenviar"));
    confirmar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [this] { confirmar(); } });
    confirmar_->setObjectName(QStringLiteral("confirmar-email-confirmar"));
    linha->addWidget(reenviar_);
    linha->addStretch();
    linha->addWidget(confirmar_);
    v->addLayout(linha);
    connect(codigo_, &CampoTarvix::enviado, this, &PainelConfirmarEmail::confirmar);
    mostrar();
    if (QLineEdit* l = codigo_->linha())
        l->setFocus(Qt::OtherFocusReason);
}

// Redraws the panel from its state, so a change to erro_, info_ or ocupado_ stays invisible until
// this runs. Both lines are hidden while empty and take no room in the layout.
void PainelConfirmarEmail::mostrar()
{
    // Read before the label is overwritten, so that the end of this method can tell a new error
    // from a redraw of the same one; only a changed text raises the screen reader alert.
    const QString erroAntes = linhaErro_->texto();
    linhaErro_->definirTexto(erro_.value_or(QString()));
    linhaErro_->setVisible(erro_.has_value());
    linhaInfo_->definirTexto(info_.value_or(QString()));
    linhaInfo_->setVisible(info_.has_value());
    confirmar_->definirCarregando(ocupado_);
    reenviar_->setEnabled(!ocupado_);
    if (erro_ && *erro_ != erroAntes) {
        QAccessibleEvent aviso(linhaErro_, QAccessible::Alert);
        QAccessible::updateAccessibility(&aviso);
    }
}

QCoro::Task<> PainelConfirmarEmail::tentar(QPointer<PainelConfirmarEmail> eu, Acao acao) { return tentarNoPainel(std::move(eu), std::move(acao)); }

void PainelConfirmarEmail::confirmar()
{
    const QString codigo = codigo_->texto().trimmed();
    Jogo* jogo = &jogo_;
    // The action captures the game and the code, not the panel, and touches the panel only through
    // eu after the wait. Closing the panel meanwhile leaves eu null and the answer is simply
    // dropped.
    tentar(this, [jogo, codigo](QPointer<PainelConfirmarEmail> eu) -> QCoro::Task<> {
        ServicoConta conta(*jogo);
        auto enviado = conta.confirmarEmail(codigo);
        co_await std::move(enviado);
        if (eu)
            fecharRota(eu, true);
    });
}

void PainelConfirmarEmail::reenviar()
{
    Jogo* jogo = &jogo_;
    tentar(this, [jogo](QPointer<PainelConfirmarEmail> eu) -> QCoro::Task<> {
        ServicoConta conta(*jogo);
        auto t = conta.reenviarCodigoEmail();
        co_await std::move(t);
        if (eu)
            eu->info_ = Textos::de(eu).t(QStringLiteral("codigo_enviado"));
    });
}

QCoro::Task<bool> abrirConfirmarEmail(QWidget* contexto, Jogo& jogo)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx = Textos::de(contexto);
    // Capturing by reference works here because tx and the builder itself live in this coroutine's
    // frame, which lasts until the panel's task has finished.
    const std::function<QWidget*()> construtor = [&]() -> QWidget* { return new PainelConfirmarEmail(jogo, tx); };
    const OpcoesPainel opcoesPainel { .fechavel = true, .largura = 480 };
    auto painel = abrirPainel(contexto, construtor, opcoesPainel);
    const QVariant r = co_await std::move(painel);
    // A panel closed without a result gives an empty QVariant, which reads as false.
    const bool ok = r.toBool();
    if (ok && ctx)
        toast(ctx, tx.t(QStringLiteral("email_confirmado")));
    co_return ok;
}

void ligarConfirmarEmailAoLobby()
{
    passosEntrada().confirmarEmail = [](QWidget* lobby, Jogo& jogo) -> QCoro::Task<> { co_await abrirConfirmarEmail(lobby, jogo); };
}

#include "moc_confirmar_email.cpp"
