/*
 * Builds the in-game guide as up to three columns: a rail of sections, a list of entries for the
 * sections that have one, and a scrolling page. A tap in the rail or the list stores the choice in
 * secao_ or sel_ and calls reconstruir, which asks conteudo for the entries and the page and lays
 * the columns out again. conteudo may correct sel_ through a reference, so it has to run before
 * the rows are built. Pages are assembled block by block through Pagina, from game data,
 * translated texts and guide blocks. New guide content also leads to reconstruir.
 */
#include "src/telas/conhecimento/wiki.h"

#include "plataforma/json.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/guias.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/novidades.h"
#include "src/historia/fala.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/comunidade_drevik.h"
#include "src/widgets/guia_heroi.h"
#include "src/widgets/previa_skin.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/pintores.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using estadoApoio::soltar;

namespace {

// These colours are copied from the palette once, during static initialisation, so they do not
// follow a palette that changes later. Code that must track such a change has to call paleta()
// when it paints, as ItemSecao does for its surface colour.
const QColor cianoWiki = paleta().ciano;
const QColor ouroWiki = paleta().ouro;
const QColor claroWiki = paleta().texto;
const QColor apagadoWiki = paleta().apagado;
const QColor escuroWiki = paleta().campo;

// The label is created without a parent; the layout it is added to gives it one, so every caller
// has to place it.
RotuloTarvix* rotuloWiki(const QString& texto, const EstiloTexto& estilo, Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop, int linhas = 0)
{
    return new RotuloTarvix(texto, estilo, { .alinhamento = a, .maxLinhas = linhas });
}

// Two runs in one paragraph (the term in gold, its meaning in light text), built as plain text.
class DuasCorridas : public QWidget {
public:
    // Both runs go in with insertText and a character format, so markup characters in a translated
    // string show up as they are and are not read as HTML. The line height is set afterwards on
    // the whole document, taken from the second style: an altura of 1.45 becomes 145 percent.
    DuasCorridas(const QString& a, const EstiloTexto& ea, const QString& b, const EstiloTexto& eb)
    {
        doc_.setDocumentMargin(0);
        QTextCursor c(&doc_);
        QTextCharFormat fa, fb;
        fa.setFont(ea.fonte());
        fa.setForeground(ea.cor);
        fb.setFont(eb.fonte());
        fb.setForeground(eb.cor);
        c.insertText(a, fa);
        c.insertText(b, fb);
        QTextBlockFormat bloco;
        bloco.setLineHeight(eb.altura * 100, QTextBlockFormat::ProportionalHeight);
        c.select(QTextCursor::Document);
        c.mergeBlockFormat(bloco);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Layouts ask heightForWidth only when this returns true; without it the wrapped text would
    // keep the height worked out for the 300 px hint.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Laying the text out at this width is what yields its height, which is why doc_ is
        // mutable in a const method. The height is rounded up, so 40.2 becomes 41 and the last
        // line is not cut.
        doc_.setTextWidth(w);
        return int(std::ceil(doc_.size().height()));
    }
    QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }
    QString texto() const { return doc_.toPlainText(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The width is set again because the last height query may have been for another width,
        // such as the 300 of sizeHint, and would have left the text wrapped for that.
        doc_.setTextWidth(width());
        doc_.drawContents(&p);
    }

private:
    mutable QTextDocument doc_;
};

// A picture at a fixed aspect ratio, clipped by the chamfer.
class ArteProporcional : public QWidget {
public:
    ArteProporcional(const QString& caminho, double proporcao, double chanfro)
        : proporcao_(proporcao)
        , chanfro_(chanfro)
    {
        auto* reserva = new QWidget;
        reserva->setAutoFillBackground(true);
        QPalette pal = reserva->palette();
        pal.setColor(QPalette::Window, escuroWiki);
        reserva->setPalette(pal);
        arte_ = new ImagemArte(caminho, reserva, AjusteImagem::cobrir, Qt::AlignCenter, {}, {}, {}, this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    // With the arena pages' ratio of 16/7, a width of 400 gives a height of 400 * 7 / 16 = 175.
    int heightForWidth(int w) const override { return int(std::lround(w / proporcao_)); }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // No layout manages the picture, so it is stretched to the widget here. The chamfer's
        // outline depends on the size as well, so the mask has to be computed again on each
        // resize.
        arte_->setGeometry(rect());
        setMask(QRegion(RecorteChanfro { chanfro_ }.caminho(QSizeF(size())).toFillPolygon().toPolygon()));
    }

private:
    double proporcao_, chanfro_;
    ImagemArte* arte_;
};

// A box with a fill behind its content.
class CaixaWiki : public QWidget {
public:
    // A border left at its default is an invalid QColor, which paintEvent takes to mean that no
    // outline is drawn.
    CaixaWiki(QColor fundo, QColor borda = {})
        : fundo_(fundo)
        , borda_(borda)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), fundo_);
        if (borda_.isValid()) {
            p.setPen(QPen(borda_, 1));
            // Moving the rectangle in by half a pixel centres the 1 px pen on the edge pixels, so
            // the outline is one sharp pixel and lies fully inside the widget.
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QColor fundo_, borda_;
};

// The page as a column of blocks; every page of the wiki is built with these.
class Pagina {
public:
    // tx is kept by reference, so it must outlive this object. The page widget starts without a
    // parent and is handed over by fim, while the blocks added in between stack from top to
    // bottom.
    Pagina(const Textos& tx)
        : tx_(tx)
        , w_(new QWidget)
        , l_(new QVBoxLayout(w_))
    {
        w_->setAttribute(Qt::WA_TranslucentBackground);
        l_->setContentsMargins(14, 12, 14, 12);
        // Layout spacing is zero because each block adds its own gap: 8 px after a paragraph, 4 px
        // after a subtitle and 6 px before it. A subtitle that follows a paragraph therefore
        // stands 14 px below it.
        l_->setSpacing(0);
    }
    QString t(const QString& k) const { return tx_.t(k); }
    const QString& lingua() const { return tx_.lingua; }

    void titulo(const QString& texto, QColor cor = cianoWiki)
    {
        auto* r = rotuloWiki(maiusculas(texto), tituloEstilo(19, { .cor = cor }));
        r->setObjectName(QStringLiteral("wiki-titulo"));
        l_->addWidget(r);
        l_->addSpacing(6);
    }
    void sub(const QString& texto)
    {
        l_->addSpacing(6);
        auto* r = rotuloWiki(texto, tituloEstilo(14.5, { .cor = ouroWiki }));
        r->setObjectName(QStringLiteral("wiki-sub"));
        l_->addWidget(r);
        l_->addSpacing(4);
    }
    void par(const QString& texto)
    {
        auto* r = rotuloWiki(texto, corpoEstilo(14.5, { .altura = 1.5 }));
        r->setObjectName(QStringLiteral("wiki-par"));
        l_->addWidget(r);
        l_->addSpacing(8);
    }
    // The picture stays a fixed 40 px square at the top while the text column takes the remaining
    // width, so a long description wraps beside it and makes the row taller.
    void linhaIcone(const QString& arte, const QString& titulo, const QString& texto)
    {
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("wiki-linha-icone"));
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto* img = new ImagemArte(arte, new IconeTarvix(Gx::raio, 24, cianoWiki), AjusteImagem::conter);
        img->setFixedSize(40, 40);
        h->addWidget(img, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(rotuloWiki(titulo, tituloEstilo(14.5, { .cor = ouroWiki })));
        col->addWidget(rotuloWiki(texto, corpoEstilo(13.5, { .altura = 1.4 })));
        h->addLayout(col, 1);
        l_->addWidget(linha);
        l_->addSpacing(10);
    }
    void blocos(const QString& secao)
    {
        // Blocks come in the page's language. One may lack its title or its text, and the empty
        // half is skipped so that it leaves no blank label or gap.
        for (const BlocoGuia& b : GuiaConteudo::blocos(secao, lingua())) {
            if (!b.titulo.isEmpty())
                sub(b.titulo);
            if (!b.texto.isEmpty())
                par(b.texto);
        }
    }
    // rotulo is a text key to translate, while secao is the section key that selects the guide
    // blocks; the two are not interchangeable.
    void visaoGeral(const QString& rotulo, const QString& secao)
    {
        titulo(t(rotulo));
        blocos(secao);
    }
    void espaco(int px) { l_->addSpacing(px); }
    // With no alignment given the widget fills the column's width; the single buttons pass
    // Qt::AlignRight to keep their own width at the right edge.
    void add(QWidget* w, Qt::Alignment a = {}) { l_->addWidget(w, 0, a); }
    void add(QLayout* l) { l_->addLayout(l); }
    // Call this once, after the last block: the stretch takes up spare height and so keeps the
    // blocks at the top, and anything added later would land below it. The returned widget has no
    // parent yet, so the caller must place it.
    QWidget* fim()
    {
        l_->addStretch(1);
        return w_;
    }

private:
    const Textos& tx_;
    QWidget* w_;
    QVBoxLayout* l_;
};

BotaoTarvix* botaoWiki(const QString& rotulo, VarianteBotao v, std::function<void()> f, const char* nome)
{
    auto* b = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = std::move(f), .variante = v });
    b->setObjectName(QLatin1String(nome));
    return b;
}

// A rail row: icon and label, selected with a cyan tint and a left edge. A change of selection
// blends the look over 160 ms.
class ItemSecao : public AlvoToque {
public:
    ItemSecao(Gx icone, QString rotulo, bool selecionado, std::function<void()> aoTocar)
        : icone_(icone)
        , rotulo_(std::move(rotulo))
        , realce_(new Animacao(this, std::chrono::milliseconds(160)))
    {
        definirAoTocar(std::move(aoTocar));
        definirSemantica(rotulo_);
        // The callback repaints the row on every change of the value, since paintEvent reads the
        // blend straight from the animation.
        realce_->aoMudar = [this](double) { update(); };
        // The value is put at its final state before selecionar runs, so a newly built row appears
        // in its final look instead of fading in.
        realce_->definirValor(selecionado ? 1 : 0);
        selecionar(selecionado);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The label is measured over at most two lines and gets 16 px of padding. A text 20 px high
    // would need 36, so the floor of 44 applies; one 34 px high makes a row of 50.
    QSize sizeHint() const override { return QSize(160, std::max(44, int(medirTexto(rotulo_, estilo(), 120, { .maxLinhas = 2 }).height()) + 16)); }
    bool selecionado() const { return selecionado_; }
    double realce() const { return realce_->valor(); }
    // The flag and the semantic state change at once and only the look lags behind. With
    // animations turned off the value jumps straight to its end, so no intermediate look is
    // painted.
    void selecionar(bool s)
    {
        selecionado_ = s;
        definirSelecionado(s);
        if (animacoesDesligadas())
            realce_->definirValor(s ? 1 : 0);
        else if (s)
            realce_->avancar();
        else
            realce_->recuar();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        // One blend value t, from 0 for idle to 1 for selected, drives the background, the edge,
        // the icon and the label, so they change together. Halfway, the left edge is 1.5 px wide
        // at half opacity.
        const double t = realce_->valor();
        p.fillRect(r, misturar(comAlfa(paleta().superficie, 0.7), comAlfa(cianoWiki, 0.14), t));
        if (t > 0)
            p.fillRect(QRectF(0, 0, 3 * t, r.height()), comAlfa(cianoWiki, t));
        pintarIcone(p, QRectF(12, (r.height() - 20) / 2, 20, 20), icone_, misturar(apagadoWiki, cianoWiki, t));
        EstiloTexto e = estilo();
        e.cor = misturar(apagadoWiki, claroWiki, t);
        // The text starts at 42, which is the 12 px margin, the 20 px icon and a 10 px gap. Taking
        // 50 off the width leaves 8 px free on the right.
        pintarTexto(p, QRectF(42, 4, r.width() - 50, r.height() - 8), rotulo_, e, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 2 });
    }

private:
    static EstiloTexto estilo() { return corpoEstilo(13.5, { .altura = 1.15, .peso = 700 }); }
    Gx icone_;
    QString rotulo_;
    bool selecionado_ = false;
    Animacao* realce_;
};

struct EntradaWiki {
    QString rotulo;
    QString arte; // empty: none
};

// An entry row: optional art, the label; selected with a gold tint and a gold label.
class ItemLista : public AlvoToque {
public:
    // The selection is fixed at construction and has no setter, because the whole list is built
    // again whenever an entry is chosen.
    ItemLista(const EntradaWiki& e, bool selecionado, std::function<void()> aoTocar)
        : selecionado_(selecionado)
    {
        definirAoTocar(std::move(aoTocar));
        definirSemantica(e.rotulo);
        definirSelecionado(selecionado);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(8, 4, 8, 4);
        h->setSpacing(8);
        if (!e.arte.isEmpty()) {
            auto* img = new ImagemArte(e.arte, new QWidget, AjusteImagem::cobrir);
            img->setFixedSize(32, 32);
            // The picture and the label let mouse events through, so a press anywhere in the row
            // reaches the row itself, which holds the callback.
            img->setAttribute(Qt::WA_TransparentForMouseEvents);
            h->addWidget(img);
        }
        auto* r = rotuloWiki(e.rotulo, corpoEstilo(13.5, { .cor = selecionado ? ouroWiki : claroWiki, .peso = 700 }), Qt::AlignLeft | Qt::AlignVCenter, 1);
        r->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(r, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (selecionado_)
            QPainter(this).fillRect(rect(), comAlfa(ouroWiki, 0.14));
    }

private:
    bool selecionado_;
};

// The rows are given to the new column in their order. The stretch at the end keeps a short list
// at the top instead of spreading its rows over the height.
QWidget* colunaRolavel(const std::vector<QWidget*>& itens, int espaco)
{
    auto* col = new QWidget;
    col->setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espaco);
    for (QWidget* i : itens)
        l->addWidget(i);
    l->addStretch(1);
    return new AreaRolavel(col);
}

// Declared ahead because conteudo calls it, while its body comes after that function.
QWidget* paginaCampeao(Pagina& pg, Jogo& jogo, QWidget* tela, const sim::HeroiDef& h);

// What one section shows. Without entradas there is no list column at all; pagina has no parent
// yet and passes to whoever receives this.
struct Conteudo {
    std::optional<std::vector<EntradaWiki>> entradas;
    QWidget* pagina = nullptr;
};

// Picks the entries and builds the page for one section. sel comes in as the wanted entry and goes
// out corrected: limited to the list's range, or 0 for a section without a list. The caller relies
// on that value to mark the selected row. tela is the screen that navigation starts from.
Conteudo conteudo(const QString& secao, int& sel, const Textos& tx, Jogo& jogo, QWidget* tela)
{
    const QString& lingua = tx.lingua;
    Pagina pg(tx);
    Conteudo c;
    // Must run before sel is used as an index. With 5 entries, a sel of 9 becomes 4 and a sel of
    // -1 becomes 0.
    const auto limitar = [&sel](int n) { sel = std::clamp(sel, 0, n - 1); };
    if (secao == QLatin1String("campeoes")) {
        std::vector<EntradaWiki> e;
        for (const sim::HeroiDef& h : sim::herois())
            e.push_back({ triEm(h.nome, lingua), Arte::icone(QString::fromStdString(h.id)) });
        limitar(int(e.size()));
        c.entradas = std::move(e);
        // This list has no general entry in front, so sel indexes the heroes directly.
        // paginaCampeao finishes the page itself, so fim must not be called again here.
        c.pagina = paginaCampeao(pg, jogo, tela, sim::herois()[size_t(sel)]);
        return c;
    }
    if (secao == QLatin1String("modos")) {
        std::vector<EntradaWiki> e { { tx.t(QStringLiteral("cn_visao_geral")), {} } };
        for (const sim::ModoDef& m : sim::modos())
            e.push_back({ triEm(m.nome, lingua), {} });
        limitar(int(e.size()));
        c.entradas = std::move(e);
        if (sel == 0) {
            pg.visaoGeral(QStringLiteral("cn_modos"), secao);
        } else {
            // Entry 0 is the general page, so the table is shifted by one: entry 3 shows
            // modos()[2].
            const sim::ModoDef& m = sim::modos()[size_t(sel - 1)];
            pg.titulo(triEm(m.nome, lingua));
            pg.par(triEm(m.descricao, lingua));
            // The lookup may find no arena; the name is then left empty instead of reading through
            // a null pointer.
            const sim::ArenaPtr arena = sim::arenaPorId(m.arena);
            pg.par(tx.t(QStringLiteral("wk_por_time"), { { QStringLiteral("n"), QString::number(m.porTime) } }) + QStringLiteral(" · ")
                + (arena ? triEm(arena->nome, lingua) : QString()));
            // The text key is completed with the mode's own escolha value, so a new value in the
            // data needs a matching text.
            pg.par(tx.t(QStringLiteral("wk_escolha_") + QString::fromStdString(m.escolha)));
            pg.par(tx.t(m.recompensa ? QStringLiteral("wk_com_recompensa") : QStringLiteral("wk_sem_recompensa")));
        }
        c.pagina = pg.fim();
        return c;
    }
    if (secao == QLatin1String("mapa")) {
        // This array gives both the order of the list and the page's lookup, so the two cannot
        // drift apart. After the general entry, entry 4 is arenas[3].
        const sim::ArenaPtr arenas[] = { sim::arenaVale(), sim::arenaPonte(), sim::arenaRuina(), sim::arenaGelo() };
        std::vector<EntradaWiki> e { { tx.t(QStringLiteral("cn_visao_geral")), {} } };
        for (const auto& a : arenas)
            e.push_back({ triEm(a->nome, lingua), {} });
        limitar(int(e.size()));
        c.entradas = std::move(e);
        if (sel == 0) {
            pg.visaoGeral(QStringLiteral("cn_mapa"), secao);
        } else {
            const sim::ArenaDef& a = *arenas[sel - 1];
            const QString id = QString::fromStdString(a.id);
            pg.titulo(triEm(a.nome, lingua));
            pg.add(new ArteProporcional(Arte::arena(id), 16.0 / 7.0, 0.05));
            pg.espaco(8);
            pg.par(triEm(a.descricao, lingua));
            pg.par(tx.t(QStringLiteral("wk_arena_") + id));
            pg.sub(tx.t(QStringLiteral("wk_modos_aqui")));
            QStringList nomes;
            // The modes are found by comparing their arena id with this one, so a mode added to
            // the table is listed here without a change to this code.
            for (const sim::ModoDef& m : sim::modos())
                if (m.arena == a.id)
                    nomes << triEm(m.nome, lingua);
            pg.par(nomes.join(QStringLiteral(" · ")));
        }
        c.pagina = pg.fim();
        return c;
    }
    if (secao == QLatin1String("itens")) {
        // The same sorted vector feeds the list and the page lookup below, which keeps row and
        // item matched.
        const std::vector<const sim::ItemDef*> itens = itensDaWiki();
        std::vector<EntradaWiki> e { { tx.t(QStringLiteral("cn_visao_geral")), {} }, { tx.t(QStringLiteral("cn_centelhas")), {} },
            { tx.t(QStringLiteral("cn_ressonancias")), {} } };
        for (const sim::ItemDef* i : itens)
            e.push_back({ triEm(i->nome, lingua), Arte::item(QString::fromStdString(i->id)) });
        limitar(int(e.size()));
        c.entradas = std::move(e);
        if (sel == 0) {
            pg.visaoGeral(QStringLiteral("cn_itens"), secao);
        } else if (sel == 1) {
            pg.titulo(tx.t(QStringLiteral("cn_centelhas")));
            for (const sim::CentelhaDef& s : sim::centelhas())
                pg.linhaIcone(Arte::centelha(QString::fromStdString(s.id)), triEm(s.nome, lingua),
                    triEm(s.descricao, lingua) + QStringLiteral(" · ") + tx.t(QStringLiteral("wk_recarga")) + QLatin1Char(' ') + segundosInteiros(s.recarga)
                        + QStringLiteral(" s"));
        } else if (sel == 2) {
            pg.titulo(tx.t(QStringLiteral("cn_ressonancias")));
            for (const sim::RessonanciaDef& r : sim::ressonancias())
                pg.linhaIcone(Arte::ressonancia(QString::fromStdString(r.id)), triEm(r.nome, lingua), triEm(r.descricao, lingua));
        } else {
            // Three fixed entries come before the items: the general page and two collections.
            // Entry 3 is therefore itens[0]; another fixed entry would mean changing this offset
            // and the branches above.
            const sim::ItemDef& i = *itens[size_t(sel - 3)];
            auto* linha = new QHBoxLayout;
            linha->setSpacing(12);
            auto* img = new ImagemArte(Arte::item(QString::fromStdString(i.id)), new QWidget, AjusteImagem::cobrir);
            img->setFixedSize(72, 72);
            linha->addWidget(img, 0, Qt::AlignTop);
            auto* col = new QVBoxLayout;
            col->setSpacing(0);
            // The title is made by hand here, not with titulo, because it has to sit beside the
            // picture. It keeps the same object name, so it can be found like other page titles.
            auto* nome = rotuloWiki(maiusculas(triEm(i.nome, lingua)), tituloEstilo(19, { .cor = cianoWiki }));
            nome->setObjectName(QStringLiteral("wiki-titulo"));
            col->addWidget(nome);
            col->addSpacing(6);
            auto* preco = rotuloWiki(triEm(sim::nomeCategoria(i.categoria), lingua) + QStringLiteral(" · ") + tx.n(i.preco) + QLatin1Char(' ')
                    + tx.t(QStringLiteral("wk_ouro_partida")),
                tituloEstilo(13, { .cor = ouroWiki }));
            preco->setObjectName(QStringLiteral("wiki-item-preco"));
            col->addWidget(preco);
            col->addStretch(1);
            linha->addLayout(col, 1);
            pg.add(linha);
            pg.espaco(8);
            pg.par(triEm(i.descricao, lingua));
            pg.par(tx.t(QStringLiteral("wk_itens_regra")));
        }
        c.pagina = pg.fim();
        return c;
    }
    // The sections below have no list, so an index left from elsewhere is cleared. The caller also
    // puts this number in the scroll area's name.
    sel = 0;
    if (secao == QLatin1String("ranqueada")) {
        pg.titulo(tx.t(QStringLiteral("cn_ranqueada")));
        pg.sub(tx.t(QStringLiteral("cn_ligas")));
        auto* ligas = new QWidget;
        auto* fluxo = new LayoutFluxo(10, 8, Qt::AlignLeft, ligas);
        // Each id selects three things: the emblem, the colour and, after the prefix "liga_", the
        // text. The order written here is the order shown.
        for (const char* id : { "brasa", "cobalto", "ambar", "prisma", "solar", "astral", "convergente" }) {
            auto* tile = new QWidget;
            tile->setObjectName(QStringLiteral("wiki-liga"));
            tile->setFixedWidth(74);
            auto* v = new QVBoxLayout(tile);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(2);
            v->addWidget(new EmblemaLiga(QLatin1String(id), 52), 0, Qt::AlignHCenter);
            v->addWidget(rotuloWiki(tx.t(QStringLiteral("liga_") + QLatin1String(id)), corpoEstilo(11.5, { .cor = corLiga(QLatin1String(id)), .peso = 700 }),
                Qt::AlignHCenter | Qt::AlignTop, 1));
            fluxo->addWidget(tile);
        }
        pg.add(ligas);
        pg.espaco(6);
        pg.blocos(secao);
        // The tap comes long after this function has returned, so the screen is held by a QPointer
        // that turns null if it is destroyed. Jogo is held by a plain pointer and must outlive the
        // button.
        QPointer<QWidget> t(tela);
        Jogo* j = &jogo;
        pg.add(botaoWiki(tx.t(QStringLiteral("ranqueada")), VarianteBotao::secundario, [t, j] { if (t) soltar(Nav::ranqueada(t, *j)); }, "wiki-ranqueada"),
            Qt::AlignRight);
    } else if (secao == QLatin1String("conduta")) {
        pg.visaoGeral(QStringLiteral("cn_conduta"), secao);
        // Guests do not get the button to their own conduct record. The check is made while the
        // page is built, so a change of profile shows only after the next rebuild.
        if (!jogo.perfil().convidado) {
            QPointer<QWidget> t(tela);
            Jogo* j = &jogo;
            pg.add(botaoWiki(tx.t(QStringLiteral("cn_minha_conduta")), VarianteBotao::secundario, [t, j] { if (t) soltar(Nav::conduta(t, *j)); },
                       "wiki-minha-conduta"),
                Qt::AlignRight);
        }
    } else if (secao == QLatin1String("politicas")) {
        pg.visaoGeral(QStringLiteral("cn_politicas"), secao);
        for (const LinkGuia& link : GuiaConteudo::links(lingua)) {
            auto* abrir = rotuloWiki(tx.t(QStringLiteral("cn_abrir_link")), corpoEstilo(12.5, { .cor = cianoWiki, .peso = 700 }), Qt::AlignRight | Qt::AlignVCenter, 1);
            // The address is parsed once and copied into the row's callback. A link with another
            // scheme, or without a host, still gets its row, but a tap on it does nothing. The
            // address is passed to the coroutine as a parameter, since parameters are copied into
            // its frame, while captures would be lost with the temporary lambda.
            const QUrl url(link.url);
            auto* linha = new LinhaTarvix({ .titulo = link.rotulo,
                .icone = static_cast<QWidget*>(new IconeTarvix(Gx::guia, 20, cianoWiki)),
                .final = abrir,
                .aoTocar = [url] {
                    // Only a secure web address leaves the game.
                    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
                        soltar([](QUrl u) -> QCoro::Task<> { co_await abrirExterno(u); }(url));
                },
                .compacta = true });
            linha->setObjectName(QStringLiteral("wiki-link"));
            pg.add(linha);
            pg.espaco(4);
        }
    } else if (secao == QLatin1String("progresso")) {
        pg.titulo(tx.t(QStringLiteral("wk_progresso")));
        // Each id stands for a pair of texts, its title ending in _t and its body in _x. A new id
        // needs both.
        for (const char* id : { "moedas", "nivel", "calendario", "sequencia", "missoes", "passe", "ligas", "loja", "presente" }) {
            pg.sub(tx.t(QStringLiteral("wk_p_") + QLatin1String(id) + QStringLiteral("_t")));
            pg.par(tx.t(QStringLiteral("wk_p_") + QLatin1String(id) + QStringLiteral("_x")));
        }
    } else if (secao == QLatin1String("glossario")) {
        pg.titulo(tx.t(QStringLiteral("wk_glossario")));
        for (const char* id : { "rota", "eco", "torre", "nucleo", "selva", "arbusto", "centelha", "ressonancia", "ultimate", "farm", "gank", "mvp" }) {
            // The dash belongs to the first run, so it takes the term's gold style and the meaning
            // follows on the same line.
            auto* d = new DuasCorridas(tx.t(QStringLiteral("wk_g_") + QLatin1String(id) + QStringLiteral("_t")) + QStringLiteral(" — "), tituloEstilo(14, { .cor = ouroWiki }),
                tx.t(QStringLiteral("wk_g_") + QLatin1String(id) + QStringLiteral("_x")), corpoEstilo(14, { .altura = 1.45, .cor = claroWiki, .peso = 500 }));
            d->setObjectName(QStringLiteral("wiki-termo"));
            pg.add(d);
            pg.espaco(8);
        }
    } else if (secao == QLatin1String("faq")) {
        pg.titulo(tx.t(QStringLiteral("wk_faq")));
        // The keys run from wk_f1_q and wk_f1_r to wk_f7_q and wk_f7_r; another question needs
        // both texts and a higher limit here.
        for (int n = 1; n <= 7; ++n) {
            pg.sub(tx.t(QStringLiteral("wk_f%1_q").arg(n)));
            pg.par(tx.t(QStringLiteral("wk_f%1_r").arg(n)));
        }
    } else {
        // This branch serves "como_jogar" and also any key that no test above matched, so an
        // unknown section still gets a page.
        pg.titulo(tx.t(QStringLiteral("wk_como_jogar")));
        for (const char* id : { "objetivo", "controles", "rotas", "torres", "selva", "itens", "retorno" }) {
            pg.sub(tx.t(QStringLiteral("tut_") + QLatin1String(id) + QStringLiteral("_t")));
            pg.par(tx.t(QStringLiteral("tut_") + QLatin1String(id) + QStringLiteral("_x")));
        }
        pg.espaco(6);
        auto* botoes = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignLeft, botoes);
        QPointer<QWidget> t(tela);
        Jogo* j = &jogo;
        fluxo->addWidget(botaoWiki(tx.t(QStringLiteral("wk_abrir_tutorial")), VarianteBotao::primario, [t, j] { if (t) soltar(Nav::tutorial(t, *j)); }, "wiki-tutorial"));
        fluxo->addWidget(botaoWiki(tx.t(QStringLiteral("cronicas")), VarianteBotao::ouro, [t, j] { if (t) soltar(Nav::cronicas(t, *j)); }, "wiki-cronicas"));
        pg.add(botoes);
    }
    c.pagina = pg.fim();
    return c;
}

// Builds a hero's page from top to bottom: portrait and facts, story, passive, four skill cards,
// tips and a button to the hero's own screen. It closes the page with fim, so nothing can follow
// it.
QWidget* paginaCampeao(Pagina& pg, Jogo& jogo, QWidget* tela, const sim::HeroiDef& h)
{
    const QString& lingua = pg.lingua();
    const QString id = QString::fromStdString(h.id);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(12);
    auto* retrato = new ImagemArte(Arte::retrato(id), new QWidget, AjusteImagem::conter);
    retrato->setFixedSize(110, 150);
    topo->addWidget(retrato, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    // The data holds the colour as one 32-bit value; fromRgba keeps its alpha part, which the
    // QColor constructor for the same type would ignore.
    const QColor cor = QColor::fromRgba(h.cor);
    auto* nome = rotuloWiki(maiusculas(triEm(h.nome, lingua)), tituloEstilo(19, { .cor = cor }));
    nome->setObjectName(QStringLiteral("wiki-titulo"));
    col->addWidget(nome);
    col->addSpacing(6);
    col->addWidget(rotuloWiki(triEm(h.titulo, lingua), corpoEstilo(13.5, { .cor = apagadoWiki })));
    col->addSpacing(6);
    col->addWidget(rotuloWiki(pg.t(QStringLiteral("cn_funcao")) + QStringLiteral(": ") + nomePapel(h.papel, lingua), tituloEstilo(13.5, { .cor = ouroWiki })));
    auto* dif = rotuloWiki(pg.t(QStringLiteral("wk_dificuldade")) + QLatin1Char(' ') + diamantesDificuldade(h.dificuldade), tituloEstilo(13, { .cor = ouroWiki }));
    dif->setObjectName(QStringLiteral("wiki-dificuldade"));
    col->addWidget(dif);
    col->addStretch(1);
    topo->addLayout(col, 1);
    pg.add(topo);

    pg.sub(pg.t(QStringLiteral("cn_historia")));
    pg.par(QString::fromStdString(sim::biografia(h, lingua.toStdString())));
    pg.sub(pg.t(QStringLiteral("cn_habilidades")));
    pg.add(rotuloWiki(pg.t(QStringLiteral("wk_passiva")) + QStringLiteral(" — ") + triEm(h.passiva.nome, lingua), tituloEstilo(14, { .cor = claroWiki })));
    pg.par(triEm(h.passiva.descricao, lingua));

    // The slot key does double duty: it selects the skill's animation and picture, and in capitals
    // it becomes the label, so "s1" is shown as S1.
    const std::pair<const char*, const sim::SkillDef*> skills[] = { { "s1", &h.s1 }, { "s2", &h.s2 }, { "s3", &h.s3 }, { "ult", &h.ult } };
    for (const auto& [slot, s] : skills) {
        const QString chave = QLatin1String(slot);
        const QString rotulo = chave == QLatin1String("ult") ? QStringLiteral("ULT") : chave.toUpper();
        auto* cartao = new CaixaWiki(comAlfa(escuroWiki, 0.7));
        cartao->setObjectName(QStringLiteral("wiki-skill"));
        auto* h2 = new QHBoxLayout(cartao);
        h2->setContentsMargins(6, 6, 6, 6);
        h2->setSpacing(10);
        auto* quadro = new CaixaWiki(paleta().fundo, paleta().linha);
        auto* ql = new QVBoxLayout(quadro);
        // The 1 px margin leaves room for the frame's outline. Children are painted over their
        // parent, so without it the animation would cover the line.
        ql->setContentsMargins(1, 1, 1, 1);
        auto* anim = new AnimacaoSkill(id, chave);
        anim->setFixedSize(96, 96);
        // The animation carries no text of its own, so it is given a name for assistive tools that
        // includes the skill's name.
        anim->setAccessibleName(pg.t(QStringLiteral("cn_ver_animacao")) + QStringLiteral(": ") + triEm(s->nome, lingua));
        ql->addWidget(anim);
        h2->addWidget(quadro, 0, Qt::AlignTop);
        auto* c2 = new QVBoxLayout;
        c2->setSpacing(0);
        auto* l1 = new QHBoxLayout;
        l1->setSpacing(6);
        auto* icone = new ImagemArte(Arte::skill(id, chave), new QWidget, AjusteImagem::cobrir);
        icone->setFixedSize(28, 28);
        l1->addWidget(icone);
        auto* nomeSkill = rotuloWiki(rotulo + QStringLiteral(" — ") + triEm(s->nome, lingua), tituloEstilo(14.5, { .cor = ouroWiki, .peso = 700 }), Qt::AlignLeft | Qt::AlignVCenter);
        nomeSkill->setObjectName(QStringLiteral("wiki-skill-nome"));
        l1->addWidget(nomeSkill, 1);
        c2->addLayout(l1);
        auto* recarga = rotuloWiki(pg.t(QStringLiteral("wk_recarga")) + QLatin1Char(' ') + segundosInteiros(s->recarga) + QStringLiteral(" s"),
            corpoEstilo(12, { .altura = 1.3, .cor = apagadoWiki, .peso = 500 }));
        recarga->setObjectName(QStringLiteral("wiki-skill-recarga"));
        c2->addWidget(recarga);
        c2->addSpacing(2);
        c2->addWidget(rotuloWiki(triEm(s->descricao, lingua), corpoEstilo(13.5, { .altura = 1.4, .cor = claroWiki, .peso = 500 })));
        h2->addLayout(c2, 1);
        pg.add(cartao);
        pg.espaco(8);
    }

    pg.sub(pg.t(QStringLiteral("cn_dicas")));
    pg.add(new GuiaDoHeroi(h, true));
    pg.espaco(8);
    QPointer<QWidget> t(tela);
    Jogo* j = &jogo;
    // The hero's id is captured by value, because the local string is gone when the button is
    // tapped.
    pg.add(botaoWiki(pg.t(QStringLiteral("wk_ver_heroi")), VarianteBotao::secundario, [t, j, id] { if (t) soltar(Nav::heroi(t, *j, id)); }, "wiki-ver-heroi"),
        Qt::AlignRight);
    return pg.fim();
}

} // namespace

// The table is built on first use and then shared. Its order is the rail's order, and chave is the
// string that conteudo compares and that names the rail's rows, so it must be unique. A section
// added here without a branch in conteudo would show the how-to-play page.
const std::vector<SecaoWiki>& secoesWiki()
{
    static const std::vector<SecaoWiki> s {
        { QStringLiteral("campeoes"), Gx::herois, QStringLiteral("cn_campeoes") },
        { QStringLiteral("modos"), Gx::preparar, QStringLiteral("cn_modos") },
        { QStringLiteral("mapa"), Gx::temporada, QStringLiteral("cn_mapa") },
        { QStringLiteral("itens"), Gx::loja, QStringLiteral("cn_itens") },
        { QStringLiteral("ranqueada"), Gx::ranking, QStringLiteral("cn_ranqueada") },
        { QStringLiteral("conduta"), Gx::escudo, QStringLiteral("cn_conduta") },
        { QStringLiteral("politicas"), Gx::cadeado, QStringLiteral("cn_politicas") },
        { QStringLiteral("como_jogar"), Gx::guia, QStringLiteral("wk_como_jogar") },
        { QStringLiteral("progresso"), Gx::estrela, QStringLiteral("wk_progresso") },
        { QStringLiteral("glossario"), Gx::info, QStringLiteral("wk_glossario") },
        { QStringLiteral("faq"), Gx::suporte, QStringLiteral("wk_faq") },
    };
    return s;
}

// Returns pointers into the sim::itens() table, not copies, so they hold only as long as that
// table stays in place.
std::vector<const sim::ItemDef*> itensDaWiki()
{
    std::vector<const sim::ItemDef*> r;
    for (const sim::ItemDef& i : sim::itens())
        r.push_back(&i);
    // Ties keep the table's order.
    std::stable_sort(r.begin(), r.end(), [](const sim::ItemDef* a, const sim::ItemDef* b) {
        // Categories are ordered by their numeric enum value, so reordering the enum reorders the
        // list. Within one category the cheaper item comes first.
        if (a->categoria != b->categoria)
            return int(a->categoria) < int(b->categoria);
        return a->preco < b->preco;
    });
    return r;
}

// Filled diamonds for the difficulty, then hollow ones up to three. A 2 gives two filled and one
// hollow, a 5 gives five filled and none hollow, and a negative value counts as no filled ones and
// gives three hollow.
QString diamantesDificuldade(int dificuldade)
{
    const int cheios = std::max(0, dificuldade);
    // The clamp keeps the hollow count within 0 to 3, since 3 - dificuldade is negative above 3
    // and more than 3 below zero.
    return QString(cheios, QChar(0x25C6)) + QString(std::clamp(3 - dificuldade, 0, 3), QChar(0x25C7));
}

QString segundosInteiros(double segundos)
{
    // Infinity and NaN have no whole-number form, so they are shown as "0". The clamp below then
    // keeps any finite value within the range llround can return.
    if (!std::isfinite(segundos))
        return QStringLiteral("0");
    return QString::number(std::llround(std::clamp(segundos, -1e9, 1e9)));
}

// ---- TelaWiki

TelaWiki::TelaWiki(Jogo& jogo, std::optional<QString> secao, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , linha_(new QWidget)
{
    setObjectName(QStringLiteral("TelaWiki"));
    secao_ = QStringLiteral("como_jogar");
    // A requested section is taken only if its key is in the table; otherwise the how-to-play page
    // set just above stays.
    if (secao)
        for (const SecaoWiki& s : secoesWiki())
            if (s.chave == *secao)
                secao_ = *secao;
    const Textos tx(jogo.lingua());
    linha_->setAttribute(Qt::WA_TranslucentBackground);
    colunas_ = new QHBoxLayout(linha_);
    colunas_->setContentsMargins(12, 8, 12, 12);
    colunas_->setSpacing(8);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("cn_titulo")), .corpo = linha_, .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);

    // The guide content shown now; a newer copy rebuilds the page when it arrives.
    GuiaConteudo::atual().observar(this, [this] { reconstruir(); });
    // Loading starts after the observer is in place, so content that arrives is not missed. The
    // Api pointer goes in as a parameter and is thus kept in the coroutine's frame after the
    // temporary lambda is gone.
    soltar([](Api* api) -> QCoro::Task<> { co_await GuiaConteudo::carregar(api); }(&jogo.api()));
    // The first build does not wait for the load, so the screen shows at once with the content at
    // hand.
    reconstruir();
}

// Gives code outside this file the blend of a rail row, whose class is local to it. A null pointer
// or another kind of widget fails the cast and gives 0.
double realceSecaoWiki(const QWidget* item)
{
    const auto* i = dynamic_cast<const ItemSecao*>(item);
    return i ? i->realce() : 0;
}

void TelaWiki::escolherSecao(const QString& chave)
{
    secao_ = chave;
    // The old index belonged to another section's list, so the new section starts at its first
    // entry.
    sel_ = 0;
    reconstruir();
}

void TelaWiki::escolherEntrada(int indice)
{
    // The index is stored unchecked; conteudo limits it during the rebuild.
    sel_ = indice;
    reconstruir();
}

void TelaWiki::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Only crossing the limit matters: 759 is narrow and 760 is wide. Other resizes leave the
    // columns alone, and even a crossing changes widths only, so the page and its scroll position
    // are kept.
    const bool estreita = width() < 760;
    if (estreita != estreita_) {
        estreita_ = estreita;
        montarColunas();
    }
}

void TelaWiki::montarColunas()
{
    // Either column can be absent, the list in particular for sections without entries, so both
    // are tested. The page has no fixed width and takes what remains.
    if (trilho_)
        trilho_->setFixedWidth(estreita_ ? 158 : 190);
    if (lista_)
        lista_->setFixedWidth(estreita_ ? 170 : 210);
}

// Replaces the list and the page for the current section and entry, and keeps the rail unless the
// language changed. It is called for a choice of section or entry, for new guide content and once
// by the constructor.
void TelaWiki::reconstruir()
{
    const Textos tx(jogo_.lingua());
    // Comes first because it may change sel_, which is read below to mark the selected row and to
    // name the scroll area.
    Conteudo c = conteudo(secao_, sel_, tx, jogo_, this);

    // The rail stays from build to build, so a change of section blends its rows' looks.
    // A rail in another language goes with the other columns and is built again.
    if (linguaTrilho_ != jogo_.lingua())
        trilho_ = nullptr;
    // Clears the old columns except the rail passed as the second argument; when that is null,
    // nothing is held back.
    esvaziarLayout(colunas_, trilho_);
    if (!trilho_) {
        linguaTrilho_ = jogo_.lingua();
        std::vector<QWidget*> itens;
        QPointer<TelaWiki> eu(this);
        for (const SecaoWiki& s : secoesWiki()) {
            // The callback holds the screen through a QPointer and its own copy of the key, so it
            // does not depend on the loop variable or on the screen still existing.
            auto* item = new ItemSecao(s.icone, tx.t(s.rotulo), s.chave == secao_, [eu, chave = s.chave] {
                if (eu)
                    eu->escolherSecao(chave);
            });
            item->setObjectName(QStringLiteral("wiki-secao-") + s.chave);
            itens.push_back(item);
        }
        trilho_ = colunaRolavel(itens, 4);
        trilho_->setObjectName(QStringLiteral("wiki-trilho"));
    } else {
        // Rows are found by the object name given when they were built. Only a row whose state
        // differs is told to change, so a rebuild within the same section does not start any blend
        // again.
        for (const SecaoWiki& s : secoesWiki())
            if (auto* item = trilho_->findChild<ItemSecao*>(QStringLiteral("wiki-secao-") + s.chave); item && item->selecionado() != (s.chave == secao_))
                item->selecionar(s.chave == secao_);
    }
    // The order of these calls sets the columns from left to right: the rail, the list if there is
    // one, then the page.
    colunas_->addWidget(trilho_);

    // The previous list has just been cleared from the layout, so the pointer is reset; otherwise
    // montarColunas would use it in a section without entries.
    lista_ = nullptr;
    QPointer<TelaWiki> eu(this);
    if (c.entradas) {
        std::vector<QWidget*> linhas;
        for (int i = 0; i < int(c.entradas->size()); ++i) {
            // sel_ has already been limited by conteudo, so with a non-empty list exactly one row
            // matches it.
            auto* item = new ItemLista((*c.entradas)[size_t(i)], i == sel_, [eu, i] {
                if (eu)
                    eu->escolherEntrada(i);
            });
            item->setObjectName(QStringLiteral("wiki-entrada-%1").arg(i));
            linhas.push_back(item);
        }
        lista_ = new PainelTarvix(colunaRolavel(linhas, 0), { 4, 4, 4, 4 });
        lista_->setObjectName(QStringLiteral("wiki-lista"));
        colunas_->addWidget(lista_);
    }
    auto* rolagem = new AreaRolavel(c.pagina);
    // Keyed by section and entry: every change starts the page at its top.
    rolagem->setObjectName(secao_ + QLatin1Char(':') + QString::number(sel_));
    pagina_ = new PainelTarvix(rolagem, {});
    pagina_->setObjectName(QStringLiteral("wiki-pagina"));
    // The stretch factor gives the page all the width that the two fixed columns leave.
    colunas_->addWidget(pagina_, 1);
    // The state is read again from the present width, so the next resize compares with what is on
    // screen. The widths are applied even if it did not change, because a newly made list or rail
    // has none yet.
    estreita_ = width() < 760;
    montarColunas();
}

#include "moc_wiki.cpp"
