/*
 * Builds the season screen once the season document has loaded. The constructor gives a loader two
 * lambdas: one requests the JSON, the other parses it and passes it to conteudo(), which sets a
 * fixed-width summary card beside the ladder of leagues. cartaoLiga() makes the card of one
 * league, and FilaInteira trims the visible part of the row to whole cards. Nothing here writes to
 * the game state; the widgets show the values read when they were built.
 */
#include "src/telas/loja/temporada.h"

#include "src/estado/estado.h"
#include "src/estado/progresso.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/liga.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using progressoDoc::Faixa;

namespace {

const QColor verdeTemporada = paleta().verde;

QWidget* rolavel(QWidget* conteudo)
{
    auto* r = new AreaRolavel(conteudo);
    r->setFrameShape(QFrame::NoFrame);
    return r;
}

RotuloTarvix* centrado(const QString& texto, EstiloTexto e)
{
    return new RotuloTarvix(texto, e, { .alinhamento = Qt::AlignHCenter | Qt::AlignTop });
}

// Pixels for a ladder card and for the gap between two. FilaInteira derives its step of 150 + 8 =
// 158 from them, so the cards' fixed width and the row's spacing must use them too, or the trim
// would fall inside a card.
constexpr int larguraCartao = 150;
constexpr int espacoCartoes = 8;

// The ladder's scroller, as wide as the whole cards that fit: the last card in view is never cut
// at the edge, and the scroll bar tells there are more.
class FilaInteira : public QWidget {
public:
    explicit FilaInteira(QScrollArea* area)
        : area_(area)
    {
        // The area becomes a plain child with no layout around it, so resizeEvent() is what gives
        // it a geometry.
        area_->setParent(this);
    }
    // A QWidget without a layout has no valid size hint of its own, so the area's is passed on to
    // the ladder's layout.
    QSize sizeHint() const override { return area_->sizeHint(); }
    QSize minimumSizeHint() const override { return { larguraCartao, area_->minimumSizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int passo = larguraCartao + espacoCartoes;
        // n cards take n * 158 - 8 pixels, since no gap follows the last, hence the gap added
        // before dividing. A width of 500 gives 508 / 158 = 3 cards and an area of 466. When not
        // even one card fits the count stays 1, and the min() below keeps the area inside this
        // widget.
        const int cabem = std::max(1, (width() + espacoCartoes) / passo);
        // An area with no content counts as 0 wide, which takes the "all fit" path.
        const int conteudo = area_->widget() ? area_->widget()->sizeHint().width() : 0;
        // All of them fit: no trimming, the row keeps its own width.
        const int largura = conteudo <= width() ? width() : std::min(width(), cabem * passo - espacoCartoes);
        area_->setGeometry(0, 0, largura, height());
    }

private:
    QScrollArea* area_;
};

// One ladder card, from top to bottom: emblem, league name, divisions, the "you are here" mark and
// the end-of-season prizes. The league id in f.liga picks the colour, the emblem and the "liga_"
// text key, so a new league needs an entry for each.
QWidget* cartaoLiga(const Faixa& f, const Textos& tx)
{
    const QColor cor = corLiga(f.liga);
    auto* c = new QWidget;
    c->setObjectName(QStringLiteral("faixa-") + f.liga);
    auto* l = new QVBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* emblema = new EmblemaLiga(f.liga, 56);
    l->addWidget(emblema, 0, Qt::AlignHCenter);
    l->addWidget(centrado(maiusculas(tx.t(QStringLiteral("liga_") + f.liga)), tituloEstilo(15, { .cor = cor })));
    // Below one division the card shows the "sem_teto" text instead of a count. Otherwise a
    // missing number of stars per division reads as 0.
    const QString divisoes = f.divisoes < 1 ? tx.t(QStringLiteral("sem_teto"))
                                            : tx.t(QStringLiteral("divisoes_estrelas"), { { QStringLiteral("d"), QString::number(f.divisoes) }, { QStringLiteral("e"), QString::number(f.estrelasPorDiv.value_or(0)) } });
    auto* div = centrado(divisoes, corpoEstilo(12, { .cor = paleta().apagado }));
    div->setObjectName(QStringLiteral("faixa-divisoes"));
    l->addWidget(div);
    if (f.atual) {
        auto* aqui = centrado(maiusculas(tx.t(QStringLiteral("voce_esta_aqui"))), tituloEstilo(12, { .cor = verdeTemporada }));
        aqui->setObjectName(QStringLiteral("faixa-aqui"));
        l->addWidget(aqui);
    }
    l->addSpacing(6);
    l->addWidget(centrado(tx.t(QStringLiteral("premio_fim")), corpoEstilo(11.5, { .cor = paleta().apagado })));
    auto* premios = new ListaRecompensas(f.premios, 16, true, tx.lingua);
    premios->setObjectName(QStringLiteral("faixa-premios"));
    l->addWidget(premios);
    l->addStretch(1);
    EstiloPainel estilo;
    // The player's own league stands out by a border in the league colour and a background mixed
    // with it; the others keep the default panel style.
    if (f.atual) {
        estilo.borda = cor;
        estilo.cor = misturar(paleta().superficie, cor, 0.18);
    }
    estilo.chanfro = 12;
    // The row's vertical bar is off, so content taller than the row has to scroll inside its own
    // card.
    auto* painel = new PainelTarvix(rolavel(c), QMarginsF(10, 12, 10, 12), estilo);
    painel->setFixedWidth(larguraCartao);
    return painel;
}

} // namespace

// Puts the summary card at a fixed 250 on the left and gives the ladder the remaining width
// through its stretch of 1. It is static and works from its arguments alone, so it can build the
// body without a TelaTemporada.
QWidget* TelaTemporada::conteudo(const progressoDoc::Temporada& t, const Textos& tx)
{
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("temporada-conteudo"));
    auto* linha = new QHBoxLayout(corpo);
    linha->setContentsMargins(16, 14, 16, 14);
    linha->setSpacing(16);

    // The summary card.
    auto* resumo = new QWidget;
    auto* rl = new QVBoxLayout(resumo);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    rl->addWidget(centrado(t.nome, tituloEstilo(17, { .cor = paleta().ciano })));
    // One text serves twice: as given for the emblem's label and in capitals for the heading below
    // it.
    const QString rotuloLiga = textoLiga(tx, t.liga);
    rl->addWidget(new EmblemaLiga(t.ligaId, 96, rotuloLiga), 0, Qt::AlignHCenter);
    rl->addWidget(centrado(maiusculas(rotuloLiga), tituloEstilo(22, { .cor = corLiga(t.ligaId) })));
    rl->addWidget(new Estrelas(t.liga, 20), 0, Qt::AlignHCenter);
    auto* dias = centrado(tx.t(QStringLiteral("dias_restantes"), { { QStringLiteral("n"), t.diasRestantes } }), tituloEstilo(14, { .cor = paleta().ouro }));
    dias->setObjectName(QStringLiteral("temporada-dias"));
    rl->addWidget(dias);
    auto* soma = centrado(tx.t(QStringLiteral("ranqueada_resumo"),
                              { { QStringLiteral("p"), tx.n(double(t.partidas)) }, { QStringLiteral("v"), tx.n(double(t.vitorias)) }, { QStringLiteral("pct"), QString::number(t.pct()) } }),
        corpoEstilo(13, { .cor = paleta().texto }));
    soma->setObjectName(QStringLiteral("temporada-resumo"));
    rl->addWidget(soma);
    auto* maior = centrado(tx.t(QStringLiteral("maior_liga_x"), { { QStringLiteral("x"), tx.t(QStringLiteral("liga_") + t.maiorLiga) } }), corpoEstilo(13, { .cor = paleta().apagado }));
    maior->setObjectName(QStringLiteral("temporada-maior"));
    rl->addWidget(maior);
    rl->addStretch(1);
    auto* cartao = new PainelTarvix(rolavel(resumo), QMarginsF(14, 16, 14, 16));
    cartao->setFixedWidth(250);
    linha->addWidget(cartao);

    // The ladder.
    auto* escada = new QVBoxLayout;
    escada->setSpacing(8);
    escada->addWidget(new TituloSecao(tx.t(QStringLiteral("ligas_e_premios"))));
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("temporada-faixas"));
    fila->setAttribute(Qt::WA_TranslucentBackground);
    auto* fl = new QHBoxLayout(fila);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(espacoCartoes);
    for (const Faixa& f : t.faixas)
        fl->addWidget(cartaoLiga(f, tx));
    // The stretch takes the spare width when the cards do not fill the row, which keeps them
    // together at the left.
    fl->addStretch(1);
    auto* horizontal = new QScrollArea;
    horizontal->setFrameShape(QFrame::NoFrame);
    // The row is resized with the viewport: it fills the height, and it scrolls sideways once its
    // minimum width is larger than the view.
    horizontal->setWidgetResizable(true);
    horizontal->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontal->setWidget(fila);
    semFundo(horizontal);
    // The area already holds the row here, so the first resize can compare the content's width
    // with the space available.
    escada->addWidget(new FilaInteira(horizontal), 1);
    auto* regras = new RotuloTarvix(tx.t(QStringLiteral("regras_estrela")), corpoEstilo(12.5, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
    escada->addWidget(regras);
    linha->addLayout(escada, 1);
    return corpo;
}

TelaTemporada::TelaTemporada(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("TelaTemporada"));
    const Textos tx(jogo.lingua());
    Jogo* j = &jogo;
    Progresso servico(jogo.api());
    // The request lambda owns a copy of the service, so it does not depend on the constructor's
    // local. The content lambda keeps a pointer to the game, which must outlive the loader, and
    // asks for the language when the body is built; the title below keeps the language of
    // construction.
    auto* carga = new CarregaApi<Json>(
        [servico]() mutable -> QCoro::Task<Json> {
            auto pedido = servico.temporada();
            co_return co_await std::move(pedido);
        },
        [j](CarregaApi<Json>*, const Json& doc) -> QWidget* { return conteudo(progressoDoc::lerTemporada(doc), Textos(j->lingua())); });
    carga->setObjectName(QStringLiteral("temporada-carga"));
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("temporada")), .corpo = carga, .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
}

#include "moc_temporada.cpp"
