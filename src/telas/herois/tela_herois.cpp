/*
 * Shows the hero roster as a grid of cards that can be filtered by role and sorted by mastery,
 * each opening its hero's page. The loader's builder makes an empty column, and reconstruir()
 * fills it from the loaded data, then again whenever the filter or the order changes. Cards are
 * normally made in one go; the first roster of the run makes them in small batches over several
 * event-loop turns while the loader holds the content back. That choice is shared through
 * `cartoesJaFeitos`, `adiar_` and `geracao_`. Coming back from a hero's page reloads the data.
 */
#include "src/telas/herois/tela_herois.h"

#include "ui/tema/pintores.h"
#include "ui/tema/pixmap_guardado.h"

#include "sim/src/dados/herois.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/icones_papel.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Shared by every roster page of the process. It becomes true once a whole grid has been made, and
// esquecerCartoesFeitos() clears it so that a page can again take the batched path.
bool cartoesJaFeitos = false;

// The order of the filter's options. Option value k stands for entry k - 1, and 0 means all roles,
// so the 6 used in reconstruir() must match the length of this list.
constexpr sim::Papel papeisEmOrdem[] = { sim::Papel::guardiao, sim::Papel::vanguarda, sim::Papel::duelista, sim::Papel::arcanista,
    sim::Papel::atirador, sim::Papel::tecela };
const QColor corVerdeRoster = paleta().verde;
const QColor corFundoRoster = paleta().fundo;

// Three diamonds, the first `n` gold.
class PipsDificuldade : public QWidget {
public:
    PipsDificuldade(int n, double lado, const QString& rotulo)
        : n_(n)
        , lado_(lado)
    {
        // The diamonds carry no text, so the difficulty is given to screen readers as the widget's
        // name.
        setAccessibleName(rotulo);
        setFixedSize(int(std::ceil(3 * (lado * 1.42 + 3))), int(std::ceil(lado * 1.42)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A square turned by 45 degrees is about 1.42 times its side across. With a side of 9 each
        // diamond spans 12.78, and three of them with their gaps make the fixed size 48 x 13.
        const double d = lado_ * 1.42;
        for (int i = 0; i < 3; ++i) {
            p.save();
            // The origin goes to the centre of diamond i, so the rotation turns it in place. With
            // a side of 9 the centres lie at x 6.39, 22.17 and 37.95.
            p.translate(i * (d + 3) + d / 2, height() / 2.0);
            p.rotate(45);
            p.fillRect(QRectF(-lado_ / 2, -lado_ / 2, lado_, lado_), i < n_ ? paleta().ouro : paleta().linha);
            p.restore();
        }
    }

private:
    int n_;
    double lado_;
};

// A tag on the card: upper-case text on a filled box.
QWidget* tagCartao(const QString& texto, const QColor& fundo)
{
    class Tag : public QWidget {
    public:
        Tag(QString t, QColor f)
            : t_(std::move(t))
            , f_(f)
        {
            // The extra 10 and 4 pixels are the margins of 5 and 2 per side that paintEvent()
            // takes off again. Both places must use the same text style, or the text would no
            // longer fit its box.
            const QSizeF s = medirTexto(t_, tituloEstilo(10, { .cor = paleta().fundo }));
            setFixedSize(int(std::ceil(s.width())) + 10, int(std::ceil(s.height())) + 4);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), f_);
            pintarTexto(p, QRectF(rect()).adjusted(5, 2, -5, -2), t_, tituloEstilo(10, { .cor = paleta().fundo }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        }

    private:
        QString t_;
        QColor f_;
    };
    return new Tag(texto, fundo);
}

// Cards at most 182 wide, 8 apart, at 0.77 width to height.
class GradeCartoes : public QWidget {
public:
    static constexpr int larguraMax = 182;
    static constexpr int espaco = 8;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return alturaPara(w); }
    // Asks for the width of five full cards, 910. The gaps come out of that width, so the five
    // cards are then 175.6 wide each.
    QSize sizeHint() const override { return QSize(larguraMax * 5, alturaPara(larguraMax * 5)); }

protected:
    // Places the cards row by row in child order, which is the order they were given to the grid.
    // With 6 columns of 160 x 207.8, the card at index 7 is in column 1 of row 1, at x 168, y 216.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        const auto [colunas, w, h] = medidas(width());
        int i = 0;
        for (QWidget* c : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            c->setGeometry(QRect(int(std::lround((i % colunas) * (w + espaco))), int(std::lround((i / colunas) * (h + espaco))), int(w), int(h)));
            ++i;
        }
        // The number of rows depends on the width, so the minimum height has to follow each
        // resize.
        if (minimumHeight() != alturaPara(width()))
            setMinimumHeight(alturaPara(width()));
    }

private:
    struct Medidas {
        int colunas;
        double w, h;
    };
    // Takes the fewest columns that keep a card within 182: n cards and their gaps fill the width
    // exactly when n * (w + 8) = width + 8. At 1000 that is 1008 / 190 = 5.3, so 6 columns of 160,
    // each 207.8 high. The lower limits keep one column and a width of 1 even at width 0.
    static Medidas medidas(int largura)
    {
        const int colunas = std::max(1, int(std::ceil((largura + espaco) / double(larguraMax + espaco))));
        const double w = std::max(1.0, (largura - espaco * (colunas - 1)) / double(colunas));
        return { colunas, w, w / 0.77 };
    }
    // Rounds the row count up and adds the gaps between rows. Ten cards at width 1000 take 2 rows
    // and 424 pixels; a grid with no cards takes 0.
    int alturaPara(int largura) const
    {
        const int n = int(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size());
        const Medidas m = medidas(largura);
        const int linhas = (n + m.colunas - 1) / m.colunas;
        return linhas <= 0 ? 0 : int(std::ceil(linhas * m.h + (linhas - 1) * espaco));
    }
};

} // namespace

// With no role given, all heroes are listed, and without the mastery order they keep the order of
// the hero table. The result points into that table and copies nothing.
std::vector<const sim::HeroiDef*> heroisListados(const HeroisConta& conta, std::optional<sim::Papel> papel, bool porMaestria, const QString& lingua)
{
    std::vector<const sim::HeroiDef*> r;
    for (const sim::HeroiDef& h : sim::herois())
        if (!papel || h.papel == *papel)
            r.push_back(&h);
    if (!porMaestria)
        return r;
    const std::string lg = lingua.toStdString();
    // A hero that has no entry in the account, or an entry without mastery, counts as 0 points and
    // so sorts after those with points.
    const auto pontos = [&](const sim::HeroiDef* h) -> qint64 {
        const EntradaHeroi* e = conta.de(qs(h->id));
        return e && e->maestria ? e->maestria->pontos : 0;
    };
    // Most points first, then by name in the given language. The stable sort leaves heroes equal
    // in both in table order.
    std::stable_sort(r.begin(), r.end(), [&](const sim::HeroiDef* a, const sim::HeroiDef* b) {
        const qint64 pa = pontos(a), pb = pontos(b);
        if (pa != pb)
            return pa > pb;
        // Code-unit order, as the names are compared elsewhere.
        return QString::compare(qs(a->nome.em(lg)), qs(b->nome.em(lg))) < 0;
    });
    return r;
}

namespace {

// The card's chamfered border as a filled shape cut into bands, per size and line width: every
// card of a roster shares it, and a band at a time keeps the fill on the painting thread.
const QList<QPainterPath>& contornoCartao(const QRectF& r, double largura)
{
    // Callers must use the returned reference at once, since a later call can add to the hash or
    // clear it.
    static QHash<QString, QList<QPainterPath>> cache;
    const QString chave = QStringLiteral("%1x%2:%3").arg(r.width()).arg(r.height()).arg(largura);
    auto it = cache.find(chave);
    if (it == cache.end()) {
        // Resizing the window brings a new card size each time, so the cache is emptied once it
        // holds more than 64 outlines.
        if (cache.size() > 64)
            cache.clear();
        const double c = std::min(r.width(), r.height()) * 0.1;
        // The stroke is centred on its path, so the path is moved in by half the line width to
        // keep the whole line inside the card. The cut corners are a tenth of the shorter side, as
        // in the mask set by resizeEvent().
        const QRectF d = r.adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2);
        QPainterPath linha;
        linha.addPolygon(QPolygonF({ QPointF(d.left() + c, d.top()), d.topRight(), QPointF(d.right(), d.bottom() - c), QPointF(d.right() - c, d.bottom()), d.bottomLeft(),
            QPointF(d.left(), d.top() + c) }));
        // Draws the sixth edge, the cut at the top left, which the six points alone leave open.
        linha.closeSubpath();
        QPainterPathStroker traco;
        traco.setWidth(largura);
        traco.setJoinStyle(Qt::BevelJoin);
        traco.setCapStyle(Qt::SquareCap);
        it = cache.insert(chave, cortarEmFaixas(traco.createStroke(linha)));
    }
    return *it;
}

} // namespace

// `e` may be null. Such a hero counts as neither owned nor free, shows no price or mastery, and
// falls through to the difficulty diamonds.
CartaoHeroi::CartaoHeroi(const sim::HeroiDef& h, const EntradaHeroi* e, bool atual, QString lingua, QWidget* pai)
    : QWidget(pai)
    , cor_(QColor::fromRgba(h.cor))
    , atual_(atual)
{
    const Textos tx(lingua);
    const std::string lg = lingua.toStdString();
    const QString id = qs(h.id);
    const bool possui = e && e->possui;
    const bool rotacao = e && e->rotacao;
    // An owned hero has no veil, free tag or price, even while in the free rotation. One that is
    // free but not owned has the tag and no veil, and also shows its price if the entry has one.
    // One that is neither is veiled.
    veu_ = !possui && !rotacao;
    tagGratis_ = rotacao && !possui;
    mostraPreco_ = !possui && e && e->temPreco;
    const QString nome = qs(h.nome.em(lg));
    const QString papel = nomePapel(h.papel, lingua);
    QString rotulo = nome + QStringLiteral(", ") + papel;
    if (possui)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("possui"));
    else if (rotacao)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("gratis_semana"));
    setAccessibleName(rotulo);

    retrato_ = new RetratoHeroi(id, std::nullopt, Qt::AlignTop | Qt::AlignHCenter, lingua, this);
    // Over the portrait, under the texts: the veil, the shade and the border.
    class Camada : public QWidget {
    public:
        Camada(CartaoHeroi* c)
            : QWidget(c)
            , c_(c)
        {
            // The layer covers the whole card, so without this it would take the clicks meant for
            // what lies below it.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            // The same for every card of a size, state and colour: drawn once, then blitted.
            const qreal razao = devicePixelRatioF();
            const bool atual = c_->atual_;
            // The key has to name everything the drawing takes from the card. Leaving one out,
            // such as the gold state, would make a card show a picture stored for another.
            const QString chave = QStringLiteral("camada-cartao:%1x%2@%3:%4%5:%6")
                                      .arg(width())
                                      .arg(height())
                                      .arg(razao)
                                      .arg(int(c_->veu()))
                                      .arg(int(atual))
                                      .arg(c_->cor_.rgba());
            QPainter p(this);
            desenharGuardado(p, QPointF(0, 0), chave, size(), razao, [this, atual](QPainter& q) { pintar(q, QRectF(rect()), c_->veu(), atual, c_->cor_); });
        }

    private:
        static void pintar(QPainter& p, const QRectF& r, bool veu, bool atual, const QColor& cor)
        {
            if (veu)
                preencherPorFaixas(p, r, QColor(0, 0, 0, 0x18));
            // The shade is clear above 45 %: only the rest is filled.
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            // The gradient is laid over the full card height, so filling only the lower part does
            // not shift it. It reaches 95 % of the background colour at the bottom, behind the
            // name and the last line.
            g.setColorAt(0.45, Qt::transparent);
            g.setColorAt(1, comOpacidade(corFundoRoster, 0.95));
            preencherPorFaixas(p, r.adjusted(0, std::floor(r.height() * 0.45), 0, 0), g);
            const double largura = atual ? 2.4 : 1.2;
            p.setRenderHint(QPainter::Antialiasing);
            for (const QPainterPath& faixa : contornoCartao(r, largura))
                p.fillPath(faixa, atual ? paleta().ouro : comOpacidade(cor, 0.7));
        }

        CartaoHeroi* c_;
    };
    // Siblings stack in the order they join their parent. The layer therefore has to come after
    // the portrait and before the layout below brings in the texts.
    camada_ = new Camada(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 7);
    l->setSpacing(2);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(4);
    topo->addWidget(tagCartao(maiusculas(papel), comOpacidade(cor_, 0.9)));
    topo->addStretch();
    if (tagGratis_) {
        auto* g = tagCartao(maiusculas(tx.t(QStringLiteral("gratis"))), corVerdeRoster);
        g->setObjectName(QStringLiteral("cartao-gratis"));
        topo->addWidget(g);
    }
    l->addLayout(topo);
    // Keeps the tags at the top and the name with its last line at the bottom, leaving the middle
    // of the portrait free.
    l->addStretch();
    l->addWidget(new RotuloTarvix(maiusculas(nome), tituloEstilo(15, { .espaco = 1 }), { .maxLinhas = 1 }));
    // The card has a single last line: the price if the hero can still be bought, else the mastery
    // from level 1 up, else the difficulty. `mostraPreco_` is true only with an entry, so `e` can
    // be read here.
    if (mostraPreco_) {
        auto* linha = new QHBoxLayout;
        linha->setSpacing(3);
        linha->addWidget(new IconeMoeda(QStringLiteral("lumens"), 13));
        linha->addWidget(new RotuloTarvix(tx.n(double(e->lumens)), corpoEstilo(12, { .peso = 700 }), { .encolher = true }), 1);
        linha->addSpacing(6);
        linha->addWidget(new IconeMoeda(QStringLiteral("prismas"), 13));
        linha->addWidget(new RotuloTarvix(tx.n(double(e->prismas)), corpoEstilo(12, { .peso = 700 }), { .encolher = true }), 1);
        l->addLayout(linha);
    } else if (e && e->maestria && e->maestria->nivel >= 1) {
        maestria_ = tx.t(QStringLiteral("maestria_x"), { { QStringLiteral("n"), QString::number(e->maestria->nivel) }, { QStringLiteral("p"), tx.n(double(e->maestria->pontos)) } });
        auto* m = new RotuloTarvix(maestria_, corpoEstilo(12, { .cor = paleta().ouro, .peso = 700 }), { .encolher = true });
        m->setObjectName(QStringLiteral("cartao-maestria"));
        l->addWidget(m);
    } else {
        // The value picks a text key and a number of diamonds, and both are limited to 1..3: a
        // difficulty of 0 reads as 1, and 5 as 3.
        const int n = std::clamp(h.dificuldade, 1, 3);
        auto* pips = new PipsDificuldade(n, 9, tx.t(QStringLiteral("dificuldade_heroi_") + QString::number(n)));
        pips->setObjectName(QStringLiteral("cartao-dificuldade"));
        l->addWidget(pips);
    }
}

// The portrait and the layer lie outside the layout and have to be stretched over the card by
// hand.
void CartaoHeroi::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    retrato_->setGeometry(rect());
    camada_->setGeometry(rect());
    // The kit's chamfer: top-left and bottom-right corners cut by a tenth of the shorter side.
    const int c = int(std::lround(std::min(width(), height()) * 0.1));
    // At 160 x 207 the cut is 16 pixels. The mask removes both corner triangles from painting and
    // from the area that takes clicks, so it must use the same tenth as contornoCartao() for the
    // border to run along the cut.
    setMask(QRegion(QPolygon({ QPoint(c, 0), QPoint(width(), 0), QPoint(width(), height() - c), QPoint(width() - c, height()), QPoint(0, height()), QPoint(0, c) })));
}

TelaHerois::TelaHerois(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaHerois"));
    const Textos tx(jogo.lingua());
    QPointer<TelaHerois> eu(this);
    Jogo* j = &jogo;
    carrega_ = new CarregaApi<HeroisConta>([j]() { return j->colecaoHerois().carregar(); },
        [eu](CarregaApi<HeroisConta>* c, const HeroisConta&) -> QWidget* {
            // Built under the loader it goes into: a tree attached after it is built is styled
            // a second time under the window's sheet.
            auto* w = new QWidget(c);
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(12, 8, 12, 0);
            l->setSpacing(8);
            if (eu) {
                eu->conteudo_ = w;
                // The run's first roster reads the portraits and shapes the card texts for the
                // first time: it makes its cards over the next turns, under the spinner. Later
                // ones find them cached and show at once, in the page's first frame.
                eu->adiar_ = !cartoesJaFeitos && qobject_cast<Carregando*>(c->atual()) != nullptr;
                // The hold is set before reconstruir() runs, because that call consumes `adiar_`
                // and ends the hold with mostrarConteudo(), whether the list is empty, made at
                // once or made in batches.
                if (eu->adiar_)
                    c->segurarConteudo();
                eu->reconstruir();
            }
            return w;
        });
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("herois")), .corpo = carrega_, .moedas = fonteMoedas(jogo),
        .aoTocarMoeda = [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j)); } });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
}

// nullopt shows all roles. The filter and the order live in the page, not in the widgets, so they
// survive the rebuild that follows a reload.
void TelaHerois::filtrar(std::optional<sim::Papel> papel)
{
    papel_ = papel;
    reconstruir();
}

void TelaHerois::alternarOrdem()
{
    porMaestria_ = !porMaestria_;
    reconstruir();
}

void TelaHerois::reconstruir()
{
    // Before the data arrives there is nothing to fill. A filter or order chosen by then is still
    // stored, and the builder's own call applies it.
    if (!conteudo_ || !carrega_->dados())
        return;
    auto* caixa = static_cast<QVBoxLayout*>(conteudo_->layout());
    esvaziarLayout(caixa);
    const HeroisConta& conta = *carrega_->dados();
    const Textos tx(jogo_.lingua());
    QPointer<TelaHerois> eu(this);

    auto* topo = new QWidget;
    auto* tl = new QHBoxLayout(topo);
    tl->setContentsMargins(0, 0, 0, 0);
    QList<OpcaoValor> opcoes { { 0, tx.t(QStringLiteral("todos")) } };
    int valor = 0;
    for (int i = 0; i < 6; ++i) {
        opcoes.append({ i + 1, nomePapel(papeisEmOrdem[i], tx.lingua) });
        // An empty `papel_` equals no role, so `valor` stays 0, the option for all. The third role
        // in the list gives 3.
        if (papel_ == papeisEmOrdem[i])
            valor = i + 1;
    }
    auto* seletor = new SeletorTarvix({ .valor = valor, .opcoes = opcoes, .aoMudar = [eu](const QVariant& v) {
                                           if (!eu)
                                               return;
                                           // Undoes the numbering above: 3 becomes entry 2 of the
                                           // list. A value outside 1..6, including one that is not
                                           // a number and so reads as 0, clears the filter.
                                           const int k = v.toInt();
                                           eu->filtrar(k >= 1 && k <= 6 ? std::optional(papeisEmOrdem[k - 1]) : std::nullopt);
                                       },
        .titulo = tx.t(QStringLiteral("papel")) });
    seletor->setObjectName(QStringLiteral("herois-papel"));
    seletor->setMaximumWidth(320);
    tl->addWidget(seletor, 1, Qt::AlignLeft);
    // Counts over the whole account and the whole hero table, so the figures do not change with
    // the filter.
    auto* contador = new RotuloTarvix(tx.t(QStringLiteral("possui_x_de_y"), { { QStringLiteral("a"), QString::number(conta.possuidos()) }, { QStringLiteral("b"), QString::number(sim::herois().size()) } }),
        tituloEstilo(15, { .cor = paleta().ouro }));
    contador->setObjectName(QStringLiteral("herois-contador"));
    tl->addWidget(contador, 0, Qt::AlignRight);
    caixa->addWidget(topo);

    // The first row offers the mastery order while it is off, and the second names it while it is
    // on. The columns are Portuguese, English and Japanese, matching `idioma`.
    static const char* const rotulosOrdem[2][3] = { { "Ordenar por maestria", "Sort by mastery", "熟練度で並べ替え" }, { "Ordem por maestria", "By mastery", "熟練度順" } };
    const int idioma = tx.lingua == QLatin1String("ja") ? 2 : (tx.lingua == QLatin1String("en") ? 1 : 0);
    auto* ordem = new BotaoTarvix({ .rotulo = QString::fromUtf8(rotulosOrdem[porMaestria_ ? 1 : 0][idioma]), .aoTocar = [eu] { if (eu) eu->alternarOrdem(); },
        .variante = porMaestria_ ? VarianteBotao::ouro : VarianteBotao::secundario });
    ordem->setObjectName(QStringLiteral("herois-ordem"));
    caixa->addWidget(ordem, 0, Qt::AlignLeft);

    const std::vector<const sim::HeroiDef*> listados = heroisListados(conta, papel_, porMaestria_, tx.lingua);
    if (listados.empty()) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("nenhum_heroi_papel")), Gx::colecao);
        vazio->setObjectName(QStringLiteral("herois-vazio"));
        caixa->addWidget(vazio, 1);
        // There are no cards to spread out, and a flag left set would make a later rebuild take
        // the batched path.
        adiar_ = false;
        carrega_->mostrarConteudo();
        return;
    }
    auto* grade = new GradeCartoes;
    grade->setObjectName(QStringLiteral("herois-grade"));
    // Numbers this grid. Batches still pending for an earlier one see a different number and stop.
    const int geracao = ++geracao_;
    // Reads the flag and clears it in one step, so one rebuild at most is deferred for each time
    // the builder sets it.
    if (!std::exchange(adiar_, false)) {
        for (const sim::HeroiDef* h : listados)
            fazerCartao(*h, conta, tx.lingua)->setParent(grade);
        caixa->addWidget(new AreaRolavel(grade), 1);
        cartoesJaFeitos = true;
        carrega_->mostrarConteudo();
        return;
    }
    // Hidden under the spinner until the last batch: no card shows or paints before then.
    caixa->addWidget(new AreaRolavel(grade), 1);
    // Each batch is a turn of its own, so the spinner's first frame waits for none of them.
    auto lista = std::make_shared<const std::vector<const sim::HeroiDef*>>(listados);
    // The batches run in later turns, when the loader's data may have been replaced, so they share
    // a copy of their own.
    auto dados = std::make_shared<const HeroisConta>(conta);
    // The function queues itself for the next batch. It holds itself only weakly, and the pending
    // timer holds the strong reference; a strong one inside would form a cycle and never be freed.
    // Once the last batch has run, nothing keeps it alive.
    auto lote = std::make_shared<std::function<void(std::size_t)>>();
    *lote = [eu, grade, lista, dados, geracao, lingua = tx.lingua, fraco = std::weak_ptr(lote)](std::size_t de) {
        // Stops when the page has been destroyed or a newer rebuild has replaced this grid, in
        // which case that rebuild shows the content.
        if (!eu || eu->geracao_ != geracao)
            return;
        // Eight cards a turn: 20 heroes are made as 0 to 7, 8 to 15 and 16 to 19, in three turns.
        const std::size_t ate = std::min(lista->size(), de + 8);
        for (std::size_t i = de; i < ate; ++i)
            eu->fazerCartao(*(*lista)[i], *dados, lingua)->setParent(grade);
        if (ate < lista->size()) {
            if (auto l = fraco.lock())
                QTimer::singleShot(0, grade, [l, ate] { (*l)(ate); });
        } else {
            cartoesJaFeitos = true;
            eu->carrega_->mostrarConteudo();
        }
    };
    // The grid is the timer's context, so deleting it cancels a batch that has not run yet.
    QTimer::singleShot(0, grade, [lote] { (*lote)(0); });
}

// Makes one card wrapped in the widget that takes its tap. The id is captured by value, so the tap
// does not depend on the arguments of this call, and the card's spoken name is passed on to the
// wrapper.
QWidget* TelaHerois::fazerCartao(const sim::HeroiDef& h, const HeroisConta& conta, const QString& lingua)
{
    QPointer<TelaHerois> eu(this);
    const QString id = qs(h.id);
    auto* cartao = new CartaoHeroi(h, conta.de(id), jogo_.proprio().heroiAtual == id, lingua);
    auto* t = new ToqueTarvix({ .filho = cartao, .aoTocar = [eu, id] {
                                   Som::toque();
                                   if (eu)
                                       estadoApoio::soltar(eu->abrirHeroi(id));
                               },
        .semantica = cartao->accessibleName(), .tamanhoMinimo = 0 });
    // With no alignment the card fills the wrapper, so the size the grid sets reaches the card; an
    // alignment would leave it at its own size hint.
    t->layout()->setAlignment(cartao, {});
    t->setObjectName(QStringLiteral("heroi-") + id);
    return t;
}

void TelaHerois::esquecerCartoesFeitos() { cartoesJaFeitos = false; }

// The id is taken by value because the coroutine outlives the call that starts it. The page can be
// destroyed while the hero's page is open, hence the guarded pointer checked after the wait.
QCoro::Task<> TelaHerois::abrirHeroi(QString id)
{
    QPointer<TelaHerois> eu(this);
    {
        auto t = Nav::heroi(this, jogo_, id);
        co_await std::move(t);
    }
    // A purchase on the page shows here at once; a failed reload keeps what is shown.
    if (eu) {
        auto t = eu->carrega_->recarregar();
        co_await std::move(t);
    }
}

#include "moc_tela_herois.cpp"
