#include "src/telas/social/tela_ranking.h"

#include "src/estado/correio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "plataforma/navegador.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QPointer>
#include <QVBoxLayout>

QStringList tiposRanking(const OpcoesRanking& o)
{
    QStringList l { QStringLiteral("liga"), QStringLiteral("heroi"), QStringLiteral("honra") };
    if (o.ponteCaos)
        l << QStringLiteral("ponte_caos");
    return l;
}

QStringList escoposRanking(const OpcoesRanking& o)
{
    QStringList l { QStringLiteral("global") };
    if (o.servidor)
        l << QStringLiteral("servidor");
    l << QStringLiteral("amigos") << QStringLiteral("pais");
    return l;
}

TelaRanking::TelaRanking(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , fonte_(new RankingOpcoes(jogo.api(), this))
{
    setObjectName(QStringLiteral("TelaRanking"));
    const Textos tx(jogo.lingua());
    QPointer<TelaRanking> eu(this);
    auto* at = new BotaoTarvix({ .rotulo = QStringLiteral("AT"), .aoTocar = [eu] {
                                    if (eu) {
                                        estadoApoio::soltar(Nav::rankingTatico(eu, eu->jogo_));
                                    }
                                },
        .variante = VarianteBotao::secundario });
    at->setObjectName(QStringLiteral("ranking-at"));
    at->hide();
    botaoAt_ = at;
    auto* corpo = new QWidget;
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(12, 8, 12, 8);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("ranking")), .corpo = corpo, .acoes = { at }, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    reconstruir();
    // Both asked at once; a failure leaves its options off.
    [[maybe_unused]] auto a = lerModos();
    [[maybe_unused]] auto b = lerServidores();
}

QCoro::Task<> TelaRanking::lerModos()
{
    QPointer<TelaRanking> eu(this);
    try {
        auto t = fonte_->modos();
        Json r = co_await std::move(t);
        if (!eu)
            co_return;
        opcoes_.arenaTatica = json::verdade(r, "arena_tatica");
        opcoes_.ponteCaos = json::verdade(r, "ponte_caos");
        reconstruir();
    } catch (...) {
    }
}

QCoro::Task<> TelaRanking::lerServidores()
{
    QPointer<TelaRanking> eu(this);
    try {
        auto t = fonte_->servidores();
        Json r = co_await std::move(t);
        if (eu && json::verdade(r, "mostrar_seletor")) {
            opcoes_.servidor = true;
            reconstruir();
        }
    } catch (...) {
    }
}

void TelaRanking::reconstruir()
{
    botaoAt_->setVisible(opcoes_.arenaTatica);
    if (atual_) {
        corpo_->removeWidget(atual_);
        atual_->hide();
        atual_->setParent(nullptr);
        atual_->deleteLater();
    }
    const Textos tx(jogo_.lingua());
    QPointer<TelaRanking> eu(this);
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto linha = [&](const char* nome, const QStringList& valores, QString TelaRanking::*campo) {
        auto* r = new QWidget;
        r->setObjectName(QString::fromLatin1(nome));
        auto* f = new LayoutFluxo(8, 4, Qt::AlignLeft, r);
        for (const QString& v : valores) {
            auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("rk_") + v), .aoTocar = [eu, campo, v] {
                                           if (eu) {
                                               eu->*campo = v;
                                               eu->reconstruir();
                                           }
                                       },
                .variante = this->*campo == v ? VarianteBotao::primario : VarianteBotao::secundario });
            b->setObjectName(QString::fromLatin1(nome) + QLatin1Char('-') + v);
            f->addWidget(b);
        }
        l->addWidget(r);
    };
    linha("ranking-tipo", tiposRanking(opcoes_), &TelaRanking::tipo_);
    linha("ranking-escopo", escoposRanking(opcoes_), &TelaRanking::escopo_);
    linha("ranking-periodo", { QStringLiteral("temporada"), QStringLiteral("semana") }, &TelaRanking::periodo_);
    l->addStretch();
    atual_ = w;
    corpo_->addWidget(w, 1);
}
