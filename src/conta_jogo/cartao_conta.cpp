#include "src/conta_jogo/cartao_conta.h"

#include "src/l10n/textos.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

VarianteBotao varianteDe(TipoBotaoConta t)
{
    return t == TipoBotaoConta::primario ? VarianteBotao::primario : VarianteBotao::secundario;
}

QString nomeProvedor(const Textos& tx, const QString& id)
{
    const QString chave = QStringLiteral("conta_provedor_") + id;
    const QString t = tx.t(chave);
    return t == chave ? id : t;
}

} // namespace

BotaoConta::BotaoConta(QString rotulo, std::function<void()> acao, TipoBotaoConta tipo, std::optional<Gx> icone, QWidget* pai)
    : BotaoTarvix({ .rotulo = std::move(rotulo),
                      .aoTocar = std::move(acao),
                      .variante = varianteDe(tipo),
                      .icone = icone ? new IconeTarvix(*icone, 18) : nullptr,
                      .maiusculas = tipo != TipoBotaoConta::texto },
        pai)
    , tipo_(tipo)
{
}

BotaoConta* CartaoConta::botao(const QString& nome, const QString& rotulo, std::function<void()> acao, TipoBotaoConta tipo)
{
    const bool livre = !c_.acaoEmCurso;
    auto* b = new BotaoConta(rotulo, livre ? std::move(acao) : std::function<void()>(), tipo);
    b->setObjectName(QStringLiteral("conta-") + nome);
    // The running action keeps its own spinner.
    b->definirCarregando(c_.acaoEmCurso && *c_.acaoEmCurso == nome.section(QLatin1Char('-'), -1));
    return b;
}

CartaoConta::CartaoConta(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    setObjectName(QStringLiteral("cartao-conta"));
    const Textos tx(c_.lingua);
    const auto& e = c_.estado;
    auto* conteudo = new QWidget;
    auto* col = new QVBoxLayout(conteudo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    auto* topo = new QHBoxLayout;
    topo->setSpacing(12);
    if (c_.avatar)
        topo->addWidget(c_.avatar, 0, Qt::AlignTop);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(2);
    auto* nome = new RotuloTarvix(e.resumo.nome.isEmpty() ? QStringLiteral("—") : e.resumo.nome, tituloEstilo(16), { .maxLinhas = 1 });
    nome->setObjectName(QStringLiteral("conta-nome"));
    nomes->addWidget(nome);
    QStringList linha;
    if (e.resumo.nivel)
        linha << tx.t(QStringLiteral("conta_nivel_x"), { { QStringLiteral("n"), QString::number(*e.resumo.nivel) } });
    if (e.convidado) {
        linha << tx.t(QStringLiteral("convidado"));
    } else if (!e.resumo.vinculos.isEmpty()) {
        QStringList v;
        for (const QString& p : e.resumo.vinculos)
            v << nomeProvedor(tx, p);
        linha << tx.t(QStringLiteral("conta_vinculada_x"), { { QStringLiteral("x"), v.join(QStringLiteral(", ")) } });
    }
    auto* sub = new RotuloTarvix(linha.join(QStringLiteral(" · ")), corpoEstilo(12.5, { .cor = QColor::fromRgba(0xFF9DB3C6) }), { .maxLinhas = 2 });
    sub->setObjectName(QStringLiteral("conta-situacao"));
    nomes->addWidget(sub);
    topo->addLayout(nomes, 1);
    col->addLayout(topo);

    auto* acoes = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, acoes);
    if (e.convidado) {
        auto* aviso = new RotuloTarvix(tx.t(QStringLiteral("convidado_explica")),
            corpoEstilo(12.5, { .cor = e.progressoRelevante ? QColor::fromRgba(0xFFFFC65C) : QColor::fromRgba(0xFFEAF6FF), .peso = e.progressoRelevante ? 700 : 500 }));
        aviso->setObjectName(QStringLiteral("conta-aviso"));
        col->addWidget(aviso);
        for (const QString& p : c_.provedores) {
            auto vincular = c_.acoes.vincular;
            fluxo->addWidget(botao(QStringLiteral("vincular-") + p,
                tx.t(QStringLiteral("conta_vincular_x"), { { QStringLiteral("x"), nomeProvedor(tx, p) } }),
                vincular ? std::function<void()>([vincular, p] { vincular(p); }) : std::function<void()>(), TipoBotaoConta::primario));
        }
        fluxo->addWidget(botao(QStringLiteral("entrar"), tx.t(QStringLiteral("conta_entrar_outra")), c_.acoes.entrar, TipoBotaoConta::secundario));
    } else {
        fluxo->addWidget(botao(QStringLiteral("trocar"), tx.t(QStringLiteral("conta_trocar")), c_.acoes.trocar, TipoBotaoConta::secundario));
    }
    fluxo->addWidget(botao(QStringLiteral("sair"), tx.t(QStringLiteral("sair")), c_.acoes.sair, TipoBotaoConta::secundario));
    col->addWidget(acoes);

    // A guest is never offered to go back to a guest.
    if (c_.convidadoGuardado && !e.convidado) {
        auto* linhaGuardado = new QHBoxLayout;
        const auto& g = *c_.convidadoGuardado;
        auto* t = new RotuloTarvix(tx.t(QStringLiteral("conta_convidado_guardado_x"),
                                       { { QStringLiteral("x"), g.nome }, { QStringLiteral("n"), g.nivel ? QString::number(*g.nivel) : QStringLiteral("?") } }),
            corpoEstilo(12.5, { .cor = QColor::fromRgba(0xFF9DB3C6) }), { .maxLinhas = 2 });
        t->setObjectName(QStringLiteral("conta-guardado"));
        linhaGuardado->addWidget(t, 1);
        linhaGuardado->addWidget(botao(QStringLiteral("voltar"), tx.t(QStringLiteral("conta_voltar_convidado")), c_.acoes.voltar, TipoBotaoConta::texto));
        col->addLayout(linhaGuardado);
    }

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new PainelTarvix(conteudo, QMarginsF(14, 12, 14, 12)));
}
