/*
 * Builds three profile tabs: most played heroes, statistics and achievements. Each constructor
 * fills its tab with a single loading view, which calls back with the data to get the widget to
 * show. The first two go through visaoDoResumo and read the same ResumoPerfil; achievements are
 * fetched by a ServicoPerfil through CarregaApi. The callbacks hand the data to the conteudo
 * functions, which turn entries into tiles inside a scrolling grid, or show an empty state where a
 * list has nothing in it.
 */
#include "src/telas/social/perfil_abas.h"

#include "src/estado/estado.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/social/perfil_visao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/grade_maxima.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// The largest width and height of a tile, in pixels, as handed to GradeMaxima.
struct GradePerfil {
    int largura, altura;
};
constexpr GradePerfil gradeHerois { 200, 168 }, gradeEstatisticas { 190, 74 }, gradeConquistas { 260, 76 };

// A scrolling grid of tiles at most `g` in size, 8 apart.
std::pair<QWidget*, GradeMaxima*> gradeRolavelPerfil(const GradePerfil& g, const QString& nome)
{
    auto* dentro = new QWidget;
    dentro->setObjectName(nome);
    auto* grade = new GradeMaxima(g.largura, g.altura, estiloPerfil().espaco, dentro);
    // Callers need both: the area is what goes on screen, and the grid is where they add the tiles
    // afterwards.
    return { new AreaRolavel(dentro), grade };
}

// Over a hero's portrait: the panel at 30 % (the portrait shows at 70 %) and the dark band
// under the lines.
class BandaHeroiPerfil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), comAlfa(paleta().superficie, 0.3));
        // The band is a fixed 74 pixels: on a tile 168 high it runs from y = 94 to the bottom. On
        // a tile shorter than 74 it starts above the top edge and covers everything.
        p.fillRect(QRect(0, height() - 74, width(), 74), estiloPerfil().faixaEscura);
    }
};

// The hero's portrait with two opposite corners cut, a dark band over its bottom, and the lines.
class TileHeroiPerfil : public QWidget {
public:
    TileHeroiPerfil(const HeroiJogadoPerfil& h, const Textos& tx)
    {
        setObjectName(QStringLiteral("mais-jogado"));
        const EstiloPerfil& e = estiloPerfil();
        const QString& id = h.heroi;
        // The portrait is created before the band because later siblings stack on top in Qt.
        // Neither is in a layout of the tile, so resizeEvent has to place them.
        retrato_ = new RetratoHeroi(id, std::nullopt, Qt::AlignHCenter | Qt::AlignTop, tx.lingua, this);
        linhas_ = new BandaHeroiPerfil(this);
        auto* l = new QVBoxLayout(linhas_);
        l->setContentsMargins(8, 0, 8, 6);
        l->setSpacing(1);
        // The stretch pushes the three lines down onto the dark band.
        l->addStretch();
        const QString nome = nomeHeroi(id, tx.lingua);
        // When nomeHeroi hands back the id itself, the id is shown unchanged; only a real name is
        // put in capitals.
        auto* n = new RotuloTarvix(nome == id ? id : maiusculas(nome), tituloEstilo(15), { .maxLinhas = 1 });
        n->setObjectName(QStringLiteral("mais-jogado-nome"));
        l->addWidget(n);
        auto* p = new RotuloTarvix(MaisJogadosPerfil::linhaPartidas(tx, h), corpoEstilo(12, { .cor = paleta().apagado }), { .maxLinhas = 1 });
        p->setObjectName(QStringLiteral("mais-jogado-partidas"));
        l->addWidget(p);
        const QString kda = tx.t(QStringLiteral("est_kda")) + QLatin1Char(' ') + h.kda + QStringLiteral(" · ")
            + tx.t(QStringLiteral("maestria_nv_x"), { { QStringLiteral("n"), h.maestria } });
        l->addWidget(new RotuloTarvix(kda, corpoEstilo(12, { .cor = e.ouro }), { .maxLinhas = 1 }));
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        retrato_->setGeometry(rect());
        linhas_->setGeometry(rect());
        // The cut corners: top-right and bottom-left, 6 % of the shorter side.
        const double c = std::min(width(), height()) * 0.06;
        // For a 200 x 168 tile, c is 168 * 0.06 = 10.08, so the outline leaves the top edge at x =
        // 189.92 and meets the right edge at y = 10.08; the bottom-left cut mirrors this.
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(width() - c, 0);
        path.lineTo(width(), c);
        path.lineTo(width(), height());
        path.lineTo(c, height());
        path.lineTo(0, height() - c);
        path.closeSubpath();
        // A mask clips child widgets too, so the portrait and the band lose the same corners
        // without any drawing of their own. It is fixed to one size, hence the rebuild on each
        // resize; toPolygon rounds the points to whole pixels.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent*) override
    {
        // The panel under the portrait.
        QPainter p(this);
        p.fillRect(rect(), paleta().superficie);
    }
private:
    QWidget* retrato_;
    QWidget* linhas_;
};

QWidget* tileEstatisticaPerfil(const EstatisticasPerfil::Bloco& b)
{
    auto* n = numeroPerfil(b.rotulo, b.valor);
    auto* p = new PainelTarvix(n, QMarginsF(6, 8, 6, 6));
    p->setObjectName(QStringLiteral("estatistica"));
    return p;
}

QWidget* tileConquistaPerfil(const Textos& tx, const ConquistaPerfil& c)
{
    const EstiloPerfil& e = estiloPerfil();
    // One progress result drives the star's colour, the bar, the text, the border and the object
    // name, so they cannot disagree on whether the goal is met.
    const auto pr = ConquistasPerfil::progresso(tx, c);
    auto* dentro = new QWidget;
    auto* l = new QHBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto* estrela = new IconeTarvix(Gx::estrela, 26, pr.feita ? e.ouro : paleta().apagado);
    estrela->setObjectName(QStringLiteral("conquista-estrela"));
    l->addWidget(estrela);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    col->addWidget(new RotuloTarvix(c.titulo, tituloEstilo(13), { .maxLinhas = 2 }));
    auto* barra = new BarraProgresso(pr.fracao, pr.feita ? e.ouro : e.vitoria, comAlfa(paleta().linha, 0.6), 5);
    barra->setObjectName(QStringLiteral("conquista-barra"));
    col->addWidget(barra);
    auto* t = new RotuloTarvix(pr.texto, corpoEstilo(11, { .cor = paleta().apagado }));
    t->setObjectName(QStringLiteral("conquista-texto"));
    col->addWidget(t);
    col->addStretch();
    l->addLayout(col, 1);
    EstiloPainel estilo;
    // An unmet goal keeps the default border of EstiloPainel.
    if (pr.feita)
        estilo.borda = e.ouro;
    auto* p = new PainelTarvix(dentro, QMarginsF(10, 8, 10, 6), estilo);
    p->setObjectName(pr.feita ? QStringLiteral("conquista-feita") : QStringLiteral("conquista"));
    return p;
}

// The entries in a grid of tiles, or the empty state when there is none.
template <typename T>
QWidget* gradeDeTilesPerfil(const std::vector<T>& itens, const GradePerfil& g, const QString& nome, EstadoVazio* vazio, const std::function<QWidget*(const T&)>& tile)
{
    if (itens.empty())
        return vazio;
    // The caller creates the empty state up front and without a parent, so this function must
    // either return it or free it; otherwise it would leak whenever there are entries.
    delete vazio;
    auto [area, grade] = gradeRolavelPerfil(g, nome);
    // Entries past maxTiles are dropped, and the first ones are kept in their given order.
    const std::size_t n = std::min(itens.size(), std::size_t(estiloPerfil().maxTiles));
    for (std::size_t i = 0; i < n; ++i)
        grade->addWidget(tile(itens[i]));
    return area;
}

QWidget* conteudoMaisJogados(const Textos& tx, const ResumoPerfil& resumo)
{
    // Capturing `tx` by reference is enough here, because the tiles are all built before
    // gradeDeTilesPerfil returns.
    return gradeDeTilesPerfil<HeroiJogadoPerfil>(resumo.maisJogados, gradeHerois, QStringLiteral("mais-jogados-grade"),
        new EstadoVazio(tx.t(QStringLiteral("estatisticas_vazio")), Gx::herois), [&tx](const HeroiJogadoPerfil& h) { return new TileHeroiPerfil(h, tx); });
}

QWidget* conteudoEstatisticas(const Textos& tx, const ResumoPerfil& resumo)
{
    auto [area, grade] = gradeRolavelPerfil(gradeEstatisticas, QStringLiteral("estatisticas-grade"));
    // The list of statistics has a fixed length, so this grid needs neither an empty state nor a
    // cap.
    for (const auto& b : EstatisticasPerfil::blocos(tx, resumo))
        grade->addWidget(tileEstatisticaPerfil(b));
    return area;
}

QWidget* conteudoConquistas(const Textos& tx, const std::vector<ConquistaPerfil>& lista)
{
    return gradeDeTilesPerfil<ConquistaPerfil>(lista, gradeConquistas, QStringLiteral("conquistas-grade"), new EstadoVazio(tx.t(QStringLiteral("sem_conquistas")), Gx::estrela),
        [&tx](const ConquistaPerfil& c) { return tileConquistaPerfil(tx, c); });
}

// Names the tab and returns its margin-free column, so a constructor can add its loading view in
// the same expression.
QVBoxLayout* colunaAbaPerfil(QWidget* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

QString MaisJogadosPerfil::linhaPartidas(const Textos& tx, const HeroiJogadoPerfil& h)
{
    return tx.t(QStringLiteral("est_partidas")) + QLatin1Char(' ') + h.partidas + QStringLiteral(" · ") + QString::number(h.taxa) + QLatin1Char('%');
}

MaisJogadosPerfil::MaisJogadosPerfil(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, QWidget* pai)
    : QWidget(pai)
{
    const QString lingua = jogo.lingua();
    // The language is captured by value and Textos is built inside the callback, which may run
    // after this constructor has returned and its locals are gone.
    colunaAbaPerfil(this, "perfil-mais-jogados")->addWidget(visaoDoResumo(jogo, std::move(jogador), std::move(resumo), [lingua](const ResumoPerfil& r) {
        return conteudoMaisJogados(Textos(lingua), r);
    }));
}

std::vector<EstatisticasPerfil::Bloco> EstatisticasPerfil::blocos(const Textos& tx, const ResumoPerfil& r)
{
    // `k` is a text key, translated here. Counts held as numbers go through tx.n first; values
    // that are already strings are used as they are.
    auto b = [&tx](const char* k, QString v) { return Bloco { tx.t(QLatin1String(k)), std::move(v) }; };
    // The grid is filled in this sequence, so moving an entry moves its tile.
    return {
        b("est_partidas", r.partidas),
        b("est_vitorias", r.vitorias),
        b("est_taxa", r.taxaVitoria + QLatin1Char('%')),
        b("est_mvps", r.mvps),
        b("est_kda", r.kda),
        b("est_abates", tx.n(r.abates)),
        b("est_mortes", tx.n(r.mortes)),
        b("est_assist", tx.n(r.assistencias)),
        b("est_dano_medio", tx.n(r.danoMedio)),
        b("est_ouro_medio", tx.n(r.ouroMedio)),
        b("est_tropas_medio", r.tropasMedio),
        b("est_partidas_ia", r.partidasIa),
        b("est_honras", r.honrasTotal),
    };
}

EstatisticasPerfil::EstatisticasPerfil(Jogo& jogo, std::optional<QString> jogador, std::optional<ResumoPerfil> resumo, QWidget* pai)
    : QWidget(pai)
{
    const QString lingua = jogo.lingua();
    colunaAbaPerfil(this, "perfil-estatisticas")->addWidget(visaoDoResumo(jogo, std::move(jogador), std::move(resumo), [lingua](const ResumoPerfil& r) {
        return conteudoEstatisticas(Textos(lingua), r);
    }));
}

ConquistasPerfil::Progresso ConquistasPerfil::progresso(const Textos& tx, const ConquistaPerfil& c)
{
    // With 7 of 10 the goal is unmet, the bar is at 0.7 and the text reads "7/10". With 12 of 10
    // the goal is met and the bar stops at 1, but the text still shows the real count, "12/10".
    const double meta = c.meta, feito = c.feito;
    Progresso p;
    p.feita = feito >= meta;
    // A goal of 0 or less is met by any progress: a full bar.
    p.fracao = meta > 0 ? std::clamp(feito / meta, 0.0, 1.0) : (p.feita ? 1.0 : 0.0);
    // A NaN slips through std::clamp because its comparisons are false, for example when both
    // values are infinite. It becomes an empty bar.
    if (!std::isfinite(p.fracao))
        p.fracao = 0;
    p.texto = tx.n(feito) + QLatin1Char('/') + tx.n(meta);
    return p;
}

ConquistasPerfil::ConquistasPerfil(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    const QString lingua = jogo.lingua();
    // Parented to the tab, which frees it; the fetch lambda below keeps only the raw pointer.
    auto* servico = new ServicoPerfil(jogo.api(), this);
    using Lista = std::vector<ConquistaPerfil>;
    // CarregaApi takes two functions: the first starts the request, the second turns the loaded
    // list into the widget to show.
    colunaAbaPerfil(this, "perfil-conquistas")->addWidget(new CarregaApi<Lista>([servico]() -> QCoro::Task<Lista> { return servico->conquistas(); },
        [lingua](CarregaApi<Lista>*, const Lista& r) { return conteudoConquistas(Textos(lingua), r); }));
}

#include "moc_perfil_abas.cpp"
