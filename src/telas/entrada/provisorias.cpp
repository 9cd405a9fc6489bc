/*
 * Builds plain stand-alone block screens: a title, the reason text and a sign-out button in a
 * panel centred over the arena backdrop. The registration function ties two screen names to one
 * builder, which takes its title and object names from the name it is given and its text from the
 * game.
 */
#include "src/telas/entrada/provisorias.h"

#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QStackedLayout>

namespace {

// A backdrop with a centred panel.
QWidget* sobreFundo(const QString& nome, QWidget* conteudo)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    auto* pilha = new QStackedLayout(w);
    // Both layers stay visible in this mode, so their order matters: the front one must be
    // uppermost or the backdrop would cover the panel and its button.
    pilha->setStackingMode(QStackedLayout::StackAll);
    auto* frente = new QWidget;
    auto* v = new QVBoxLayout(frente);
    v->addStretch();
    v->addWidget(conteudo, 0, Qt::AlignHCenter);
    v->addStretch();
    pilha->addWidget(frente);
    pilha->addWidget(new FundoArena({ .escurecer = 0.6, .animar = false, .particulas = 8 }));
    frente->raise();
    return w;
}

QWidget* botaoSair(Jogo* jogo, const Textos& t)
{
    auto* b = new BotaoTarvix({ .rotulo = t.t(QStringLiteral("sair")), .aoTocar = [jogo] { jogo->sair(); }, .variante = VarianteBotao::secundario });
    b->setObjectName(QStringLiteral("provisoria-sair"));
    return b;
}

// The name selects the wording: "TelaCondutaAuto" gets the conduct title, and another name gets
// the blocked-account title.
QWidget* telaBloqueio(const QString& nome, Jogo& jogo)
{
    auto* base = new QWidget;
    const Textos t = Textos::de(base);
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setSpacing(12);
    const QString titulo = nome == QLatin1String("TelaCondutaAuto") ? t.t(QStringLiteral("conduta")) : t.t(QStringLiteral("conta_bloqueada_titulo"));
    v->addWidget(new RotuloTarvix(maiusculas(titulo), tituloEstilo(22, { .cor = paleta().erro })), 0, Qt::AlignHCenter);
    // Read once, while the screen is built; when the game has no block text the label is simply
    // empty.
    auto* texto = new RotuloTarvix(jogo.textoBloqueio(t).value_or(QString()), corpoEstilo(15));
    texto->setObjectName(QStringLiteral("bloqueio-texto"));
    texto->definirLarguraMaxima(520);
    v->addWidget(texto, 0, Qt::AlignHCenter);
    v->addWidget(botaoSair(&jogo, t), 0, Qt::AlignHCenter);
    auto* l = new QVBoxLayout(base);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sobreFundo(nome == QLatin1String("TelaCondutaAuto") ? QStringLiteral("conduta-provisoria") : QStringLiteral("bloqueio-provisorio"),
        new PainelTarvix(col, QMarginsF(32, 24, 32, 24))));
    base->setObjectName(nome);
    return base;
}

} // namespace

void registrarTelasProvisorias()
{
    // The check makes the order of calls matter: a name registered before this function runs keeps
    // its builder.
    const auto registrar = [](const QString& nome, ConstrutorTela c) {
        if (!registroTelas::registrada(nome))
            registroTelas::registrar(nome, std::move(c));
    };
    // The builder dereferences the request's game, so a request for these screens must carry one.
    registrar(QStringLiteral("TelaCondutaAuto"), [](const PedidoTela& p) -> QWidget* { return telaBloqueio(QStringLiteral("TelaCondutaAuto"), *p.jogo); });
    registrar(QStringLiteral("TelaContaBloqueada"), [](const PedidoTela& p) -> QWidget* { return telaBloqueio(QStringLiteral("TelaContaBloqueada"), *p.jogo); });
}
