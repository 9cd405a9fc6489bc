/*
 * Builds the reminder sheet from top to bottom, pushes it and suspends until the player answers.
 * Each button closes the sheet with a string: a provider id, "email", or an empty string for "not
 * now". After the wait the empty string and a missing value are folded into one result, none. The
 * function neither decides whether the reminder is due nor records that it was shown; both are up
 * to LembreteVincular and the caller.
 */
#include "src/conta_jogo/lembrete_vincular.h"

#include "src/conta_jogo/folha_conta.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/textos_conta.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QCoro::Task<std::optional<QString>> mostrarLembreteVincular(QWidget* contexto, ResumoConta resumo, QStringList provedores)
{
    const EscopoConta e = ContaJogoEscopo::de(contexto);
    const TemaConta& t = e.t();
    auto* folha = new QWidget;
    folha->setObjectName(QStringLiteral("lembrete-folha"));
    auto* col = new QVBoxLayout(folha);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(10);
    // The whole name can stand in for a missing initial because the avatar paints just the first
    // grapheme of what it is given.
    auto* avatar = new AvatarConta({ .fotoUrl = resumo.fotoUrl, .inicial = resumo.inicial.value_or(resumo.nome), .cor = resumo.cor, .tamanho = 40 });
    avatar->setObjectName(QStringLiteral("lembrete-avatar"));
    topo->addWidget(avatar);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(0);
    nomes->addWidget(new RotuloTarvix(e.texto(QStringLiteral("lembrete_titulo")), t.estilo(16, std::nullopt, 800)));
    QString linha = resumo.nome;
    // The level is optional; without it the line is the name alone, with no separator left
    // hanging.
    if (resumo.nivel)
        linha += QStringLiteral(" · ") + e.texto(QStringLiteral("nivel"), { { QStringLiteral("nivel"), QString::number(*resumo.nivel) } });
    nomes->addWidget(new RotuloTarvix(linha, t.estilo(12, t.textoSuave), { .maxLinhas = 1 }));
    topo->addLayout(nomes, 1);
    col->addLayout(topo);
    col->addSpacing(8);
    col->addWidget(new RotuloTarvix(e.texto(QStringLiteral("lembrete_txt")), t.estilo(13, std::nullopt, 500)));
    col->addSpacing(10);
    auto* botoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, botoes);
    // E-mail is appended to a copy, so it comes after the given providers and is there even when
    // the list is empty.
    QStringList ids = provedores;
    ids << QStringLiteral("email");
    for (const QString& p : ids) {
        const QString rotulo = p == QLatin1String("email") ? e.texto(QStringLiteral("email")) : e.texto(QStringLiteral("salvar_com"), { { QStringLiteral("p"), nomeProvedor(p) } });
        fluxo->addWidget(new BotaoProvedor({ .provedor = p, .rotulo = rotulo, .aoTocar = [folha, p] { fecharFolhaConta(folha, p); } }));
    }
    col->addWidget(botoes);
    col->addSpacing(4);
    // An empty string marks "not now". It can't be taken for a choice, since a chosen provider
    // closes the sheet with its id.
    col->addWidget(new BotaoConta({ .rotulo = e.texto(QStringLiteral("agora_nao")), .aoTocar = [folha] { fecharFolhaConta(folha, QString()); }, .tipo = TipoBotaoConta::texto, .chave = QStringLiteral("lembrete-agora-nao") }),
        0, Qt::AlignHCenter);
    Rota* r = empilharFolhaConta(contexto, e, folha, { .larguraMaxima = 560, .margens = { 16, 14, 16, 12 }, .nome = QStringLiteral("lembrete-vincular-folha") });
    auto espera = aguardarFolhaConta(r);
    const std::optional<QVariant> v = co_await std::move(espera);
    // A sheet dismissed without a value and one closed by "not now" end alike, so the caller can't
    // tell them apart.
    if (!v || v->toString().isEmpty())
        co_return std::nullopt;
    co_return v->toString();
}
