// The flow's own sheets and panel: the sign-in sheet, the provider picker and the guest
// sign-out panel.
#include "src/conta_jogo/fluxo_conta.h"

#include "src/conta_jogo/folha_conta.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/textos_conta.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/tema/texto.h"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString nomeNaFolha(const EscopoConta& e, const QString& id) { return id == QLatin1String("email") ? e.texto(QStringLiteral("email")) : nomeProvedor(id); }

// A line, a word, a line.
QWidget* divisorEmail(const EscopoConta& e)
{
    // The reference lasts as long as the caller's scope does, and the lambda below, which captures
    // it by reference, is called just in this function.
    const TemaConta& t = e.t();
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(8);
    // A one-pixel rule drawn by the frame's own background. The palette colour shows up because
    // autoFillBackground is set; without it the frame would stay blank.
    const auto traco = [&t] {
        auto* f = new QFrame;
        f->setFixedHeight(1);
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, t.borda);
        f->setPalette(p);
        return f;
    };
    // Both rules get stretch 1 and the word none, so the two lines share the spare width equally
    // and the word stays in the middle.
    l->addWidget(traco(), 1);
    l->addWidget(new RotuloTarvix(e.texto(QStringLiteral("email")), t.estilo(11.5, t.textoSuave)));
    l->addWidget(traco(), 1);
    return w;
}

} // namespace

// Builds the sheet, pushes it and suspends until it closes. Both ways out deliver a QVariantList:
// a provider button closes with its id alone, the e-mail button with "email", address and
// password. The parameters are taken by value because the coroutine outlives the call that started
// it.
QCoro::Task<std::optional<PedidoEntrada>> mostrarEntrarConta(QWidget* contexto, QStringList provedores)
{
    // The scope is copied into the coroutine frame before the first suspension. Nothing after the
    // co_await touches contexto, which may be gone by the time the player answers.
    const EscopoConta e = ContaJogoEscopo::de(contexto);
    const TemaConta& t = e.t();
    auto* folha = new QWidget;
    folha->setObjectName(QStringLiteral("entrar-folha"));
    auto* col = new QVBoxLayout(folha);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new RotuloTarvix(e.texto(QStringLiteral("entrar_titulo")), t.estilo(17, std::nullopt, 800), { .alinhamento = Qt::AlignCenter }));
    col->addSpacing(4);
    col->addWidget(new RotuloTarvix(e.texto(QStringLiteral("entrar_txt")), t.estilo(12.5, t.textoSuave, 500), { .alinhamento = Qt::AlignCenter }));
    col->addSpacing(12);
    for (const QString& p : provedores) {
        // The id is captured by value, since p refers to the loop's current element and the tap
        // comes long after the loop has ended.
        auto* b = new BotaoProvedor({ .provedor = p,
            .rotulo = e.texto(QStringLiteral("entrar_com"), { { QStringLiteral("p"), nomeProvedor(p) } }),
            .aoTocar = [folha, p] { fecharFolhaConta(folha, QVariantList { p }); } });
        col->addWidget(b);
        col->addSpacing(8);
    }
    col->addWidget(divisorEmail(e));
    // The two fields are created before the button because its handler captures their pointers.
    // They sit in the same sheet as the button, so they live as long as it can be tapped.
    auto* email = new CampoTarvix({ .decoracao = campoTarvix(e.texto(QStringLiteral("email"))) });
    email->setObjectName(QStringLiteral("entrar-email"));
    email->linha()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    col->addWidget(email);
    col->addSpacing(8);
    auto* senha = new CampoSenhaTarvix(e.texto(QStringLiteral("senha")));
    senha->setObjectName(QStringLiteral("entrar-senha"));
    col->addWidget(senha);
    col->addSpacing(10);
    auto* ver = new BotaoConta({ .rotulo = e.texto(QStringLiteral("ver_conta")),
        .aoTocar = [folha, email, senha] {
            // The address loses surrounding blanks, the password is taken exactly as typed because
            // a space can be part of it. Typing " a@b " and "x " closes the sheet with "a@b" and
            // "x ".
            const QString m = email->texto().trimmed();
            const QString s = senha->texto();
            // An address without @ or an empty password leaves the sheet open and unchanged. This
            // is a first filter and no proof of a valid address: "a@" passes.
            if (!m.contains(QLatin1Char('@')) || s.isEmpty())
                return;
            fecharFolhaConta(folha, QVariantList { QStringLiteral("email"), m, s });
        },
        .icone = Gx::olho,
        .tipo = TipoBotaoConta::primario,
        .expandir = true,
        .chave = QStringLiteral("entrar-ver-conta") });
    col->addWidget(ver);
    // The sheet was made without a parent and is handed over here. The handlers above close it
    // through the same folha pointer.
    Rota* r = empilharFolhaConta(contexto, e, folha, { .larguraMaxima = 480, .margens = { 16, 14, 16, 16 }, .nome = QStringLiteral("entrar-conta-folha") });
    auto espera = aguardarFolhaConta(r);
    const std::optional<QVariant> v = co_await std::move(espera);
    // No value means the sheet went away without an answer, which the caller sees as none.
    if (!v)
        co_return std::nullopt;
    const QVariantList l = v->toList();
    if (l.isEmpty())
        co_return std::nullopt;
    // The order of the list is the order of the fields. QList::value gives an empty QVariant past
    // the end, so a provider tap, whose list is just its id, yields that id with an empty address
    // and an empty password.
    PedidoEntrada p { l.value(0).toString(), l.value(1).toString(), l.value(2).toString() };
    co_return p;
}

// Works like the sign-in sheet but closes with a plain string, the chosen id, so the result is
// read with toString and not toList. Choosing "email" here collects no address; it just reports
// the choice.
QCoro::Task<std::optional<QString>> escolherProvedorConta(QWidget* contexto, QStringList provedores)
{
    const EscopoConta e = ContaJogoEscopo::de(contexto);
    const TemaConta& t = e.t();
    auto* folha = new QWidget;
    folha->setObjectName(QStringLiteral("conta-escolher-provedor"));
    auto* col = new QVBoxLayout(folha);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new RotuloTarvix(e.texto(QStringLiteral("vincular_conta")), t.estilo(16, std::nullopt, 800), { .alinhamento = Qt::AlignCenter }));
    col->addSpacing(10);
    // The list is copied so that e-mail can be appended, which keeps it last whatever the caller
    // passes. With an empty list the sheet still offers e-mail.
    QStringList ids = provedores;
    ids << QStringLiteral("email");
    for (const QString& p : ids) {
        // E-mail has its own text; the other ids go through the "salvar_com" text with the
        // provider's display name put in for p.
        const QString rotulo = p == QLatin1String("email") ? e.texto(QStringLiteral("email")) : e.texto(QStringLiteral("salvar_com"), { { QStringLiteral("p"), nomeProvedor(p) } });
        col->addWidget(new BotaoProvedor({ .provedor = p, .rotulo = rotulo, .aoTocar = [folha, p] { fecharFolhaConta(folha, p); } }));
        col->addSpacing(8);
    }
    Rota* r = empilharFolhaConta(contexto, e, folha, { .larguraMaxima = 480, .margens = { 16, 16, 16, 16 }, .nome = QStringLiteral("conta-provedores-folha") });
    auto espera = aguardarFolhaConta(r);
    const std::optional<QVariant> v = co_await std::move(espera);
    if (!v)
        co_return std::nullopt;
    co_return v->toString();
}

// Uses a panel instead of a sheet, so closing goes through fecharRota and the wait through
// desembrulhar. A panel closed without a value resumes with none.
QCoro::Task<std::optional<QString>> perguntarSairConvidado(QWidget* contexto)
{
    const EscopoConta e = ContaJogoEscopo::de(contexto);
    // The builder holds its own copy of the scope, so it does not depend on when abrirPainel calls
    // it or on the state of this coroutine's frame.
    auto painel = abrirPainel(
        contexto, [e]() -> QWidget* {
            const TemaConta& t = e.t();
            auto* corpo = new QWidget;
            corpo->setObjectName(QStringLiteral("conta-sair-painel"));
            auto* col = new QVBoxLayout(corpo);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(0);
            col->addWidget(new CabecalhoPainel(e.texto(QStringLiteral("sair_convidado_titulo"))));
            col->addWidget(new RotuloTarvix(e.texto(QStringLiteral("sair_convidado_txt")), t.estilo(13, std::nullopt, 500)));
            col->addSpacing(12);
            auto* botoes = new QWidget;
            auto* fluxo = new LayoutFluxo(8, 6, Qt::AlignRight, botoes);
            // Cancelling closes the panel without passing a result, unlike the two buttons after
            // it.
            fluxo->addWidget(new BotaoConta({ .rotulo = e.texto(QStringLiteral("cancelar")), .aoTocar = [corpo] { fecharRota(corpo); }, .tipo = TipoBotaoConta::texto }));
            fluxo->addWidget(new BotaoConta({ .rotulo = e.texto(QStringLiteral("sair_mesmo")), .aoTocar = [corpo] { fecharRota(corpo, QVariantList { QStringLiteral("sair") }); }, .tipo = TipoBotaoConta::perigo, .chave = QStringLiteral("conta-sair-mesmo") }));
            fluxo->addWidget(new BotaoConta({ .rotulo = e.texto(QStringLiteral("vincular_antes")), .aoTocar = [corpo] { fecharRota(corpo, QVariantList { QStringLiteral("vincular") }); }, .tipo = TipoBotaoConta::primario, .chave = QStringLiteral("conta-vincular-antes") }));
            col->addWidget(botoes);
            // The body is wrapped in the scope because the account buttons look up their theme
            // from their own widget with ContaJogoEscopo::de. The sheets above get the same scope
            // by passing e to empilharFolhaConta.
            return new ContaJogoEscopo(e, corpo);
        },
        { .largura = 500 });
    const std::optional<QVariant> v = co_await desembrulhar(std::move(painel));
    if (!v)
        co_return std::nullopt;
    co_return v->toString();
}
