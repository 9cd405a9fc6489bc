/*
 * Builds the overview tab of a profile and the pieces shared with the tabs that draw on the same
 * summary. A summary reaches the page through `visaoDoResumo`, either handed in or loaded, and
 * `conteudo` then lays out the league cards, lanes, recent results, most played heroes and honours
 * in one scrolling column. The section builders are plain functions that read the summary once and
 * return finished widgets, so a changed summary needs a new page. Sizes and colours come from the
 * single `EstiloPerfil`.
 */
#include "src/telas/social/perfil_visao.h"

#include "sim/src/dados/herois.h"
#include "src/estado/estado.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/liga.h"
#include "src/widgets/rotas.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

// One instance for the whole program, made at the first call. Its colours are read from `paleta()`
// at that moment and stay as they were.
const EstiloPerfil& estiloPerfil()
{
    static const EstiloPerfil e;
    return e;
}

// With a summary in hand `construir` runs before this returns and nothing is requested. Otherwise
// a copy of `construir` goes into the loader and runs when the reply comes, so whatever it
// captures must still be valid then.
QWidget* visaoDoResumo(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, std::function<QWidget*(const ResumoPerfil&)> construir)
{
    if (resumo)
        return construir(*resumo);
    auto* servico = new ServicoPerfil(jogo.api());
    auto* carga = new CarregaApi<ResumoPerfil>([servico, jogador]() -> QCoro::Task<ResumoPerfil> { return servico->resumo(jogador); },
        [construir](CarregaApi<ResumoPerfil>*, const ResumoPerfil& r) { return construir(r); });
    // The service has no parent until the loader exists. From here it is deleted with the loader,
    // whose function holds a raw pointer to it.
    servico->setParent(carga);
    return carga;
}

QWidget* numeroPerfil(const QString& rotulo, const QString& valor, int largura)
{
    auto* w = new QWidget;
    // Zero, the default, leaves the width to the surrounding layout. A positive width is fixed, so
    // that tiles side by side stay equal whatever their numbers.
    if (largura > 0)
        w->setFixedWidth(largura);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* v = new RotuloTarvix(valor, tituloEstilo(20), { .alinhamento = Qt::AlignHCenter | Qt::AlignVCenter, .encolher = true });
    v->setObjectName(QStringLiteral("numero-valor"));
    l->addWidget(v);
    l->addWidget(new RotuloTarvix(rotulo, corpoEstilo(11, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignHCenter | Qt::AlignTop, .maxLinhas = 2 }));
    // Takes the spare height, so value and label stay at the top when the tile is stretched.
    l->addStretch();
    return w;
}

namespace {

// One league card: the emblem and the title over the league's label and stars, or "no ranked".
QWidget* cartaoLigaPerfil(const Textos& tx, const QString& titulo, const Json& liga, const QString& ligaId)
{
    const EstiloPerfil& e = estiloPerfil();
    // Anything but a JSON object counts as no league, and the card then shows the "no ranked" text
    // instead of name and stars.
    const bool tem = liga.is_object();
    // The emblem needs some id, so "brasa" stands in both when there is no league and when a
    // league comes with an empty id. In the second case the name and the border take that league's
    // colour as well.
    const QString id = tem && !ligaId.isEmpty() ? ligaId : QStringLiteral("brasa");
    auto* dentro = new QWidget;
    auto* l = new QHBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new EmblemaLiga(id, e.emblemaCartao));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new RotuloTarvix(titulo, corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 1 }));
    if (tem) {
        auto* nome = new RotuloTarvix(textoLiga(tx, liga), tituloEstilo(15, { .cor = corLiga(id) }), { .maxLinhas = 1 });
        nome->setObjectName(QStringLiteral("cartao-liga-nome"));
        col->addWidget(nome);
        col->addWidget(new Estrelas(liga, e.estrelas), 0, Qt::AlignLeft);
    } else {
        auto* sem = new RotuloTarvix(tx.t(QStringLiteral("sem_ranqueada")), corpoEstilo(13, { .cor = paleta().apagado }), { .maxLinhas = 1 });
        sem->setObjectName(QStringLiteral("cartao-liga-sem"));
        col->addWidget(sem);
    }
    l->addLayout(col, 1);
    // The league's colour tints the card; the light tiers (astral, solar) at full strength would
    // make a pale frame in the dark page, so the edge is mixed into the kit's line colour.
    EstiloPainel estilo;
    estilo.borda = tem ? misturar(corLiga(id), paleta().linha, 0.45) : paleta().linha;
    if (tem)
        estilo.cor = misturar(estilo.cor, corLiga(id), 0.08);
    auto* p = new PainelTarvix(dentro, QMarginsF(12, 10, 12, 10), estilo);
    p->setObjectName(QStringLiteral("cartao-liga"));
    return p;
}

// The strip of recent results: a square per match, cyan for a win.
class QuadradoRecentePerfil : public QWidget {
public:
    // The letter repeats what the colour says, so a result can be read without telling the two
    // colours apart.
    QuadradoRecentePerfil(bool vitoria, QString letra)
        : vitoria_(vitoria)
        , letra_(std::move(letra))
    {
        const int lado = estiloPerfil().quadradoRecente;
        setFixedSize(lado, lado);
        setObjectName(vitoria ? QStringLiteral("recente-vitoria") : QStringLiteral("recente-derrota"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor cor = vitoria_ ? estiloPerfil().vitoria : estiloPerfil().derrota;
        p.setPen(QPen(cor, 1));
        p.setBrush(comAlfa(cor, 0.25));
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps
        // the whole edge inside: on a 20 pixel square it runs from 0.5 to 19.5 and paints 0 to 1
        // and 19 to 20.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        pintarTexto(p, rect(), letra_, tituloEstilo(11, { .cor = cor }), { .alinhamento = Qt::AlignCenter });
    }

private:
    bool vitoria_;
    QString letra_;
};

// A titled column; its panel is made by `emPainelPerfil` once the column is filled.
QVBoxLayout* colunaTituladaPerfil(QWidget* w, const QString& titulo)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new TituloSecao(titulo));
    return l;
}

// Wraps a column that is already filled; the margins match those of the league cards.
QWidget* emPainelPerfil(QWidget* w) { return new PainelTarvix(w, QMarginsF(12, 10, 12, 10)); }

QWidget* recentesPerfil(const Textos& tx, const ResumoPerfil& resumo)
{
    const EstiloPerfil& e = estiloPerfil();
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* esq = new QVBoxLayout;
    esq->addWidget(new RotuloTarvix(tx.t(QStringLiteral("ultimas_10")), corpoEstilo(12, { .cor = paleta().apagado })));
    auto* quadros = new QWidget;
    quadros->setObjectName(QStringLiteral("visao-recentes"));
    auto* fluxo = new LayoutFluxo(e.espacoRecente, e.espacoRecente, Qt::AlignLeft, quadros);
    // First letters of the translated words, so "Victory" gives "V". They are worked out once, not
    // for each square.
    const QString v = tx.t(QStringLiteral("vitoria")).left(1), d = tx.t(QStringLiteral("derrota")).left(1);
    int n = 0;
    for (const bool ganhou : resumo.recentes) {
        // `n` is compared before it grows, so it holds the number of squares already made. With a
        // limit of 100, the entry after the hundredth finds 100 and ends the loop.
        if (n++ == e.maxRecentes)
            break;
        fluxo->addWidget(new QuadradoRecentePerfil(ganhou, ganhou ? v : d));
    }
    esq->addWidget(quadros);
    esq->addStretch();
    l->addLayout(esq, 1);
    // Rate, K/D/A and MVP count are already text and are shown unchanged, with only the percent
    // sign added. The shared fixed width keeps the three tiles even, while the squares take the
    // rest of the row.
    l->addWidget(numeroPerfil(tx.t(QStringLiteral("est_taxa")), resumo.taxaVitoria + QLatin1Char('%'), e.larguraNumero));
    l->addWidget(numeroPerfil(tx.t(QStringLiteral("est_kda")), resumo.kda, e.larguraNumero));
    l->addWidget(numeroPerfil(tx.t(QStringLiteral("est_mvps")), resumo.mvps, e.larguraNumero));
    auto* p = emPainelPerfil(w);
    // `Maximum` makes the size hint the upper limit for the height, so spare room on the page goes
    // to the stretch at its end and not into this panel.
    p->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return p;
}

// Shows at most three heroes in the order the summary lists them; nothing is sorted here.
QWidget* maisJogadosVisao(const Textos& tx, const ResumoPerfil& resumo)
{
    const EstiloPerfil& e = estiloPerfil();
    auto* w = new QWidget;
    auto* l = colunaTituladaPerfil(w, tx.t(QStringLiteral("perfil_mais_jogados")));
    int n = 0;
    for (const HeroiJogadoPerfil& h : resumo.maisJogados) {
        if (n++ == 3)
            break;
        const QString& id = h.heroi;
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("visao-heroi"));
        auto* ll = new QHBoxLayout(linha);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->addWidget(new IconeHeroi(id, std::nullopt, e.iconeHeroi, tx.lingua));
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(new RotuloTarvix(nomeHeroi(id, tx.lingua), tituloEstilo(13), { .maxLinhas = 1 }));
        // Matches, win rate and K/D/A: "12", 58 and "3.1" read "12 · 58% · 3.1".
        const QString numeros = h.partidas + QStringLiteral(" · ") + QString::number(h.taxa) + QStringLiteral("% · ") + h.kda;
        auto* rot = new RotuloTarvix(numeros, corpoEstilo(12, { .cor = paleta().apagado }), { .maxLinhas = 1 });
        rot->setObjectName(QStringLiteral("visao-heroi-numeros"));
        col->addWidget(rot);
        ll->addLayout(col, 1);
        l->addWidget(linha);
    }
    // Each pass raises `n`, even the one that stops the loop, so zero means the list was empty.
    if (n == 0)
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("estatisticas_vazio")), corpoEstilo(12, { .cor = paleta().apagado })));
    l->addStretch();
    return emPainelPerfil(w);
}

QWidget* honrasVisao(const Textos& tx, const ResumoPerfil& resumo)
{
    const EstiloPerfil& e = estiloPerfil();
    struct Tipo {
        const char* id;
        Gx icone;
        QColor cor;
    };
    // The id does three jobs: it completes the text key ("honra_craque"), finds the count in the
    // summary and names the number's widget ("honra-craque"). A new kind therefore needs a text
    // under that key too. Rows follow the order of this table.
    const Tipo tipos[] = { { "craque", Gx::estrela, e.ouro }, { "parceiro", Gx::escudo, e.vitoria }, { "gentil", Gx::coracao, e.derrota } };
    auto* w = new QWidget;
    auto* l = colunaTituladaPerfil(w, tx.t(QStringLiteral("honras_titulo")));
    for (const Tipo& t : tipos) {
        auto* ll = new QHBoxLayout;
        ll->addWidget(new IconeTarvix(t.icone, e.iconeHonra, t.cor));
        ll->addWidget(new RotuloTarvix(tx.t(QStringLiteral("honra_") + QLatin1String(t.id)), corpoEstilo(13)), 1);
        auto* n = new RotuloTarvix(resumo.honra(QLatin1String(t.id)), tituloEstilo(14, { .cor = t.cor }));
        n->setObjectName(QStringLiteral("honra-") + QLatin1String(t.id));
        ll->addWidget(n);
        l->addLayout(ll);
    }
    l->addStretch();
    return emPainelPerfil(w);
}

} // namespace

// Static, so a page can be built from any loaded summary without a `VisaoGeralPerfil` around it;
// the constructor passes it on as the builder.
QWidget* VisaoGeralPerfil::conteudo(Jogo& jogo, const std::optional<QString>& jogador, const ResumoPerfil& resumo)
{
    const Textos tx(jogo.lingua());
    const EstiloPerfil& e = estiloPerfil();
    auto* col = new QWidget;
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(e.espaco);
    auto* ligas = new QHBoxLayout;
    ligas->setSpacing(e.espaco);
    ligas->addWidget(cartaoLigaPerfil(tx, tx.t(QStringLiteral("liga_atual")), resumo.liga, resumo.ligaId), 1);
    ligas->addWidget(cartaoLigaPerfil(tx, tx.t(QStringLiteral("maior_liga")), resumo.maiorLiga, resumo.maiorLigaId), 1);
    l->addLayout(ligas);
    l->addWidget(new PainelRotasPerfil(jogo, jogador));
    l->addWidget(recentesPerfil(tx, resumo));
    auto* baixo = new QHBoxLayout;
    baixo->setSpacing(e.espaco);
    // The two panels share the width three to two. Aligned to the top, each keeps its own height
    // and the shorter one is not stretched to match the other.
    baixo->addWidget(maisJogadosVisao(tx, resumo), 3, Qt::AlignTop);
    baixo->addWidget(honrasVisao(tx, resumo), 2, Qt::AlignTop);
    l->addLayout(baixo);
    l->addStretch();
    return new AreaRolavel(col);
}

VisaoGeralPerfil::VisaoGeralPerfil(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("perfil-visao"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Jogo* j = &jogo;
    // The builder may run long after this constructor, so it holds the game by pointer and its own
    // copy of `jogador`. The id is copied into the call as well: the order in which arguments are
    // evaluated is not fixed, and a move there could empty it before the lambda copies it.
    l->addWidget(visaoDoResumo(jogo, jogador, std::move(resumo), [j, jogador](const ResumoPerfil& r) { return conteudo(*j, jogador, r); }));
}

#include "moc_perfil_visao.cpp"
