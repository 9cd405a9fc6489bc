// The kit's pictures in the gallery (tests/kit/galeria.h): every component in its states.
#include "tests/kit/galeria.h"

#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/rede/api.h"
#include "tests/apoio/jogo_teste.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/destaques.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A page of the gallery: the kit's background, sections of rows.
class Folha : public QWidget {
public:
    // The object name gives the sheet a readable segment in the paths that problemasDaJanela
    // reports. Passing this to the layout installs it at once, so what secao() adds becomes a
    // child of the sheet.
    Folha()
    {
        setObjectName(QStringLiteral("folha"));
        col_ = new QVBoxLayout(this);
        col_->setContentsMargins(24, 16, 24, 16);
        col_->setSpacing(6);
    }
    // Adds a title and an empty row below it, and returns the row for the caller to fill. The row
    // is already nested in the sheet's layout, so widgets put in it are parented to the sheet, not
    // to the row: samples of different sections are siblings and share one set of names.
    QHBoxLayout* secao(const QString& titulo)
    {
        col_->addWidget(new TituloSecao(titulo));
        auto* linha = new QHBoxLayout;
        linha->setSpacing(14);
        col_->addLayout(linha);
        return linha;
    }
    // Ends the sheet and keys its samples: a component shown twice side by side gets "-2", "-3"
    // after its name, as a screen would key two of them.
    void fim()
    {
        // The stretch takes the height left over, which keeps the sections packed at the top. Call
        // fim() last and once: a section added afterwards would land below the stretch and its
        // widgets would keep their repeated names.
        col_->addStretch(1);
        chavear(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paleta().fundo);
    }

private:
    // Makes the names of the children of w distinct, which problemasDaJanela requires of siblings.
    // Counts start again for each parent, because equal names under different parents do not
    // clash.
    static void chavear(QWidget* w)
    {
        QHash<QString, int> vistos;
        // The list also holds the layout objects, which the cast filters out. Renaming a child
        // does not change the list, so it is fine to do so inside the loop.
        for (QObject* o : w->children()) {
            auto* filho = qobject_cast<QWidget*>(o);
            if (!filho)
                continue;
            if (!filho->objectName().isEmpty()) {
                // A name not seen yet starts at 0 in the hash, so its first use gives 1 and stays
                // as it is. Three children named "selo" end up as "selo", "selo-2" and "selo-3".
                const int n = ++vistos[filho->objectName()];
                if (n > 1)
                    filho->setObjectName(filho->objectName() + QLatin1Char('-') + QString::number(n));
            }
            // Into the sheet's plain containers, never into a component's own children.
            if (filho->metaObject() == &QWidget::staticMetaObject)
                chavear(filho);
        }
    }
    QVBoxLayout* col_;
};

// Closes a row with a stretch that takes the spare width, so the samples stay together on the left
// instead of spreading out. Call it after the last sample; leave it out for a row whose content
// should fill the width.
void fechar(QHBoxLayout* l) { l->addStretch(1); }

// Builds a label in the given style. With largura at 0 the label keeps its natural width; a
// positive value sets both the label's own limit and the widget's fixed width, so that the text
// wraps at the width the layout gives it.
RotuloTarvix* texto(const QString& t, const EstiloTexto& e, int largura = 0)
{
    auto* r = new RotuloTarvix(t, e);
    if (largura > 0) {
        r->definirLarguraMaxima(largura);
        r->setFixedWidth(largura);
    }
    return r;
}

// A colour swatch with its name underneath. The widget is 92 x 58: the panel spans y from 0.5 to
// 36.5 and the caption from 38 to 58, so the two never overlap. Changing the fixed size means
// changing these rectangles too.
class Amostra : public QWidget {
public:
    Amostra(QColor c, QString nome)
        : c_(std::move(c))
        , nome_(std::move(nome))
    {
        setFixedSize(92, 58);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel offset keeps the panel's outline inside the widget: it runs from 0.5 to
        // 91.5 across a width of 92, so antialiased edges are not cut off at the border.
        pintarPainel(p, QRectF(0.5, 0.5, 91, 36), { c_, paleta().linha, 8, 1.0 });
        pintarTexto(p, QRectF(0, 38, 92, 20), nome_, corpoEstilo(11, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }

private:
    QColor c_;
    QString nome_;
};

// Paints a painter function into a fixed box.
class Quadro : public QWidget {
public:
    // The function is kept and run again at every paint, long after the code that built the sheet
    // has returned. It must therefore not capture locals by reference; the lambdas given to it
    // here capture nothing.
    Quadro(QSize s, std::function<void(QPainter&, const QRectF&)> f)
        : f_(std::move(f))
    {
        setFixedSize(s);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        f_(p, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> f_;
};

} // namespace

// The body after the macro is the picture's montar(). The sheets follow one order: fill the rows,
// call fim() to settle the names, mostrar() to lay the sheet out in the window, then salvar() to
// run frames, check and write the file.
QUADRO_GALERIA(TemaTextosEPaineis)
{
    auto* f = new Folha;
    const Paleta& c = paleta();
    auto* cores = f->secao(QStringLiteral("Paleta"));
    const std::pair<QColor, const char*> amostras[] = { { c.fundo, "fundo" }, { c.superficie, "superficie" }, { c.painel, "painel" }, { c.linha, "linha" },
        { c.ciano, "ciano" }, { c.ouro, "ouro" }, { c.teal, "teal" }, { c.erro, "erro" }, { c.texto, "texto" }, { c.apagado, "apagado" },
        { c.violeta, "violeta" }, { c.rosa, "rosa" } };
    // The swatch names are plain ASCII, so fromLatin1 is enough; text with accents or Japanese
    // below needs fromUtf8 or QStringLiteral.
    for (const auto& [cor, nome] : amostras)
        cores->addWidget(new Amostra(cor, QString::fromLatin1(nome)));
    fechar(cores);

    auto* textos = f->secao(QStringLiteral("Estilos de texto"));
    // This column has no parent yet, so its labels have none either until addLayout() puts it in
    // the row and they become children of the sheet. That has to happen before fim().
    auto* colT = new QVBoxLayout;
    colT->addWidget(texto(QStringLiteral("TÍTULO 26 — ARENA TARVIX"), tituloEstilo(26)));
    colT->addWidget(texto(QStringLiteral("TÍTULO 20 CIANO"), tituloEstilo(20, { .cor = c.ciano })));
    colT->addWidget(texto(QStringLiteral("Corpo 15 — texto corrido do jogo, com acentos: ação, coração, pé."), corpoEstilo(15)));
    colT->addWidget(texto(QStringLiteral("Corpo 12.5 apagado — legenda"), corpoEstilo(12.5, { .cor = c.apagado })));
    colT->addWidget(texto(QString::fromUtf8("日本語: アリーナで勝利をつかもう！ 英雄を選んでください。"), corpoEstilo(16)));
    colT->addWidget(texto(QString::fromUtf8("タイトル 混在 MIXED"), tituloEstilo(20, { .cor = c.ouro })));
    textos->addLayout(colT);
    // The text has to need more than three lines at 360 px. If it is shortened, or the width
    // raised, the ellipsis this sample is there to show disappears.
    auto* longo = texto(QStringLiteral("Um texto longo de várias linhas que mostra a altura de linha de 1.3 e o corte com reticências na terceira linha, "
                                       "porque este parágrafo continua bem além do espaço que lhe foi dado na galeria do kit."),
        corpoEstilo(14), 360);
    longo->definirOpcoes({ .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 3 });
    textos->addWidget(longo, 0, Qt::AlignTop);
    fechar(textos);

    auto* paineis = f->secao(QStringLiteral("Painéis chanfrados"));
    // Paired by index with the captions in nomes: the third value is the chamfer that captions
    // such as "teal 6" and "erro 14" quote. An empty entry takes the type's default style. Adding
    // a style means adding a caption and raising the loop's bound of 5.
    const EstiloPainel estilos[] = { {}, { c.painel, c.ciano, 8, 0.97 }, { c.teal, c.ciano, 6, 0.88 }, { QColor::fromRgba(0xFF3A1220), c.erro, 14, 0.88 },
        { c.superficie, Qt::transparent, 12, 0.88 } };
    const char* nomes[] = { "padrão", "chanfro 8", "teal 6", "erro 14", "sem borda" };
    for (int i = 0; i < 5; ++i) {
        auto* p = new PainelTarvix(texto(QString::fromUtf8(nomes[i]), corpoEstilo(14)), { 14, 12, 14, 12 }, estilos[i]);
        p->setFixedSize(150, 70);
        paineis->addWidget(p);
    }
    // A panel without content and only 20 px high, next to others of 70 px: the cut corners have
    // very little height to fit into.
    auto* baixo = new PainelTarvix(nullptr, {}, {});
    baixo->setFixedSize(120, 20);
    paineis->addWidget(baixo, 0, Qt::AlignVCenter);
    fechar(paineis);

    auto* barras = f->secao(QStringLiteral("Barras e recorte"));
    auto* colB = new QVBoxLayout;
    // 0.0 and 1.0 are the ends of the range, where a bar has to look quite empty or quite full;
    // the other two show it partly filled.
    for (double v : { 0.0, 0.35, 0.8, 1.0 }) {
        auto* b = new BarraProgresso(v, c.ciano, c.linha, 12);
        b->setFixedWidth(320);
        colB->addWidget(b);
    }
    auto* ouro = new BarraProgresso(0.6, c.ouro, c.painel, 8);
    ouro->setFixedWidth(320);
    colB->addWidget(ouro);
    barras->addLayout(colB);
    barras->addWidget(new Quadro(QSize(160, 90), [](QPainter& p, const QRectF& r) {
        // A clip only affects what is drawn after it, so it must be set before the sky is painted.
        // It needs no reset, since the painter lives for this one paint event.
        p.setClipPath(RecorteChanfro { 0.2 }.caminho(r));
        pintarCeuReserva(p, r);
    }));
    fechar(barras);
    f->fim();
    mostrar(f);
    salvar(QStringLiteral("tema"));
}

QUADRO_GALERIA(Icones)
{
    auto* f = new Folha;
    auto* grade = new QGridLayout;
    grade->setSpacing(4);
    int i = 0;
    for (Gx g : todosGx()) {
        // Each cell is a plain QWidget, so chavear() goes into it and tells apart the two icons of
        // the same glyph. It also keeps their names from clashing with those in other cells.
        auto* celula = new QWidget;
        auto* cl = new QVBoxLayout(celula);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(2);
        auto* linha = new QHBoxLayout;
        linha->addWidget(new IconeTarvix(g, 32, paleta().ciano));
        linha->addWidget(new IconeTarvix(g, 24, paleta().texto));
        cl->addLayout(linha);
        cl->addWidget(texto(nomeGx(g), corpoEstilo(10.5, { .cor = temAcento(g) ? paleta().ouro : paleta().apagado })));
        // Eleven cells to a row: glyph 10 goes to row 0, column 10, and glyph 11 to row 1, column
        // 0.
        grade->addWidget(celula, i / 11, i % 11);
        ++i;
    }
    // The sheet's layout is reached through layout() because col_ is private; the cast holds since
    // the constructor installs a QVBoxLayout. Title and grid go in before the next secao(), which
    // appends below them.
    static_cast<QVBoxLayout*>(f->layout())->addWidget(new TituloSecao(QStringLiteral("Ícones (ouro: com acento)")));
    static_cast<QVBoxLayout*>(f->layout())->addLayout(grade);
    auto* glifos = f->secao(QStringLiteral("Glifos do toolkit por iconeDe"));
    glifos->addWidget(iconeDe(QStyle::SP_DialogApplyButton, paleta().ciano, 32));
    glifos->addWidget(iconeDe(QStyle::SP_MessageBoxWarning, paleta().ouro, 32));
    glifos->addWidget(iconeDe(Gx::loja, paleta().ciano));
    fechar(glifos);
    f->fim();
    mostrar(f);
    salvar(QStringLiteral("icones"));
}

QUADRO_GALERIA(Botoes)
{
    auto* f = new Folha;
    // One entry per variant, with the label the button is drawn with. A variant added to the kit
    // must be added here to be seen in the gallery.
    const std::pair<VarianteBotao, QString> estilos[] = { { VarianteBotao::primario, QStringLiteral("Jogar") }, { VarianteBotao::ouro, QStringLiteral("Resgatar") },
        { VarianteBotao::secundario, QStringLiteral("Cancelar") }, { VarianteBotao::perigo, QStringLiteral("Sair") }, { VarianteBotao::prisma, QStringLiteral("Usar 500") } };
    auto* normais = f->secao(QStringLiteral("Estilos"));
    // The empty callback is not filler: a button without aoTocar is how the disabled sample
    // further down is made, so dropping it here would change the state in the picture.
    for (const auto& [e, r] : estilos)
        normais->addWidget(new BotaoTarvix({ .rotulo = r, .aoTocar = [] {}, .variante = e }));
    fechar(normais);
    auto* grandes = f->secao(QStringLiteral("Grandes, com ícone e subtítulo"));
    grandes->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Jogar"), .aoTocar = [] {}, .grande = true }));
    grandes->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Loja"), .aoTocar = [] {}, .variante = VarianteBotao::ouro, .icone = new IconeTarvix(Gx::loja, 22, paleta().sobreOuro), .grande = true }));
    grandes->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Fila ranqueada"), .aoTocar = [] {}, .variante = VarianteBotao::prisma, .grande = true, .subtitulo = QStringLiteral("Temporada 3 · 2 jogadores") }));
    grandes->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("sem maiúsculas"), .aoTocar = [] {}, .variante = VarianteBotao::secundario, .maiusculas = false }));
    fechar(grandes);
    auto* estados = f->secao(QStringLiteral("Desligado, carregando, pressionado, rótulo longo"));
    estados->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Desligado") }));
    estados->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Salvar"), .aoTocar = [] {}, .carregando = true }));
    estados->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Salvar"), .aoTocar = [] {}, .variante = VarianteBotao::ouro, .carregando = true }));
    // Kept in a variable because the pressed look needs a real mouse press, which can only be sent
    // once the sheet is on show.
    auto* pressionado = new BotaoTarvix({ .rotulo = QStringLiteral("Pressionado"), .aoTocar = [] {} });
    estados->addWidget(pressionado);
    auto* longo = new BotaoTarvix({ .rotulo = QStringLiteral("Um rótulo longo demais para caber"), .aoTocar = [] {} });
    // The fixed 140 px is what makes this label too long; at its natural width the button would
    // simply grow to fit.
    longo->setFixedWidth(140);
    estados->addWidget(longo);
    fechar(estados);
    auto* largo = f->secao(QStringLiteral("Largo"));
    // No fechar() on this row: its stretch would take the free width that the wide button is meant
    // to fill.
    largo->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Continuar"), .aoTocar = [] {}, .largo = true }));
    auto* toques = f->secao(QStringLiteral("Botão de ícone, ícone tocável, link"));
    // The two badges, 3 and 120, show a one-digit and a three-digit count on the same kind of
    // button.
    toques->addWidget(new BotaoIcone({ .icone = Gx::correio, .rotulo = QStringLiteral("Correio"), .aoTocar = [] {}, .selo = 3 }));
    toques->addWidget(new BotaoIcone({ .icone = Gx::configuracoes, .cor = paleta().ciano, .rotulo = QStringLiteral("Ajustes"), .aoTocar = [] {}, .tamanho = 48 }));
    toques->addWidget(new BotaoIcone({ .icone = Gx::amigos, .rotulo = QStringLiteral("Amigos"), .aoTocar = [] {}, .selo = 120 }));
    toques->addWidget(new IconeToque({ .icone = Gx::busca, .rotulo = QStringLiteral("Buscar"), .aoTocar = [] {}, .cor = paleta().ciano }));
    toques->addWidget(new IconeToque({ .icone = Gx::cadeado, .rotulo = QStringLiteral("Trancado") }));
    toques->addWidget(new LinkTarvix({ .texto = QStringLiteral("Restaurar padrões"), .aoTocar = [] {} }));
    toques->addWidget(new LinkTarvix({ .texto = QStringLiteral("Link desligado") }));
    fechar(toques);
    f->fim();
    mostrar(f);
    // Sent after mostrar(), when the button has its place and size; the point is relative to the
    // button. It is held while salvar() runs its frames, so the picture shows the pressed look.
    QTest::mousePress(pressionado, Qt::LeftButton, {}, QPoint(10, 10));
    salvar(QStringLiteral("botoes"));
    // Comes after the picture is saved: released any earlier, the button would be photographed in
    // its normal state, or on its way back to it.
    QTest::mouseRelease(pressionado, Qt::LeftButton, {}, QPoint(10, 10));
}

QUADRO_GALERIA(ComponentesBasicos)
{
    auto* f = new Folha;
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    auto* selos = f->secao(QStringLiteral("Selos e moedas"));
    // 0 is the empty count, and 99 and 100 lie on either side of the step from two digits to
    // three, where the badge's width is tightest.
    for (int n : { 0, 7, 99, 100 })
        selos->addWidget(new Selo(n), 0, Qt::AlignVCenter);
    selos->addWidget(new ChipMoeda({ .moeda = QStringLiteral("lumens"), .valor = 12500 }));
    selos->addWidget(new ChipMoeda({ .moeda = QStringLiteral("prismas"), .valor = 340, .aoTocar = [] {} }));
    fechar(selos);
    auto* abas = f->secao(QStringLiteral("Abas"));
    // Two of the tabs carry counts, a short one and a three-digit one, so the bar is seen with and
    // without badges at a fixed 640 px.
    auto* a = new Abas({ .rotulos = { QStringLiteral("Heróis"), QStringLiteral("Visuais"), QStringLiteral("Emotes"), QStringLiteral("Molduras") }, .atual = 1, .aoMudar = [](int) {}, .selos = { { 2, 4 }, { 3, 120 } } });
    a->setFixedWidth(640);
    abas->addWidget(a);
    fechar(abas);
    auto* cab = f->secao(QStringLiteral("Cabeçalho de painel e título de seção"));
    auto* colC = new QVBoxLayout;
    auto* cabecalho = new CabecalhoPainel(QStringLiteral("Confirmar compra"), new IconeTarvix(Gx::loja, 26, paleta().ciano));
    cabecalho->setFixedWidth(460);
    colC->addWidget(cabecalho);
    // At 460 px this title needs more than one line, while the header above fits on one; both have
    // the same width so that they can be compared.
    auto* longo = new CabecalhoPainel(QStringLiteral("Um título de painel muito comprido que precisa de duas linhas e depois corta"));
    longo->setFixedWidth(460);
    colC->addWidget(longo);
    auto* secao = new TituloSecao(QStringLiteral("Missões diárias"), new IconeToque({ .icone = Gx::atualizar, .rotulo = QStringLiteral("Atualizar"), .aoTocar = [] {}, .cor = paleta().ciano }));
    secao->setFixedWidth(460);
    colC->addWidget(secao);
    cab->addLayout(colC);
    auto* giros = new QHBoxLayout;
    giros->addWidget(new Carregando(40, QStringLiteral("Carregando a loja…")));
    giros->addWidget(new Carregando(64));
    giros->addWidget(new GiroTarvix);
    cab->addLayout(giros);
    fechar(cab);
    auto* estados = f->secao(QStringLiteral("Vazio e erros"));
    // The empty state comes with an action button; the three error states differ in their
    // exception. make_exception_ptr wraps each error without throwing it. Two are ApiErro with
    // different codes, the last is a plain runtime_error with no code to look up, and it also gets
    // no callback.
    auto* vazio = new EstadoVazio(QStringLiteral("Nenhum amigo online agora. Convide alguém para jogar!"), Gx::amigos,
        new BotaoTarvix({ .rotulo = QStringLiteral("Convidar"), .aoTocar = [] {} }));
    auto* semRede = new EstadoErro(std::make_exception_ptr(ApiErro(QStringLiteral("sem_rede"), 0)), [] {});
    auto* outro = new EstadoErro(std::make_exception_ptr(ApiErro(QStringLiteral("grupo_nao_pronto"), 409)), [] {});
    auto* generico = new EstadoErro(std::make_exception_ptr(std::runtime_error("x")), nullptr);
    // The casts give the list a single element type, which a braced list in a range-for needs.
    // Four boxes of 290 px and three gaps of 14 px take 1202 px of the 1232 px left between the
    // margins of a 1280 px sheet, so a fifth would not fit.
    for (auto* e : { static_cast<QWidget*>(vazio), static_cast<QWidget*>(semRede), static_cast<QWidget*>(outro), static_cast<QWidget*>(generico) }) {
        e->setFixedSize(290, 230);
        estados->addWidget(e);
    }
    fechar(estados);
    f->fim();
    mostrar(f);
    salvar(QStringLiteral("componentes"));
}

QUADRO_GALERIA(Formularios)
{
    auto* f = new Folha;
    auto* campos = f->secao(QStringLiteral("Campos"));
    auto* vazio = new CampoTarvix({ .decoracao = campoTarvix(QStringLiteral("Nome do jogador")), .maxCaracteres = 16 });
    auto* cheio = new CampoTarvix({ .decoracao = campoTarvix(QStringLiteral("Clube")), .texto = QStringLiteral("Guardiões"), .maxCaracteres = 16 });
    // The error is put into the decoration before the field is built from it. The message shows
    // because it is set here, not because the field judged "ABCDE!"; the text is merely one that
    // breaks the rule it states.
    DecoracaoCampo comErro = campoTarvix(QStringLiteral("Tag"));
    comErro.erro = QStringLiteral("Use de 2 a 4 letras ou dígitos.");
    auto* erro = new CampoTarvix({ .decoracao = comErro, .texto = QStringLiteral("ABCDE!") });
    auto* senha = new CampoSenhaTarvix(QStringLiteral("Senha"));
    senha->definirTexto(QStringLiteral("segredo"));
    // Aligned at the top because the field with a message may be taller than the others; centred,
    // the boxes would not line up.
    for (auto* w : { static_cast<QWidget*>(vazio), static_cast<QWidget*>(cheio), static_cast<QWidget*>(erro), static_cast<QWidget*>(senha) }) {
        w->setFixedWidth(280);
        campos->addWidget(w, 0, Qt::AlignTop);
    }
    fechar(campos);
    auto* seletores = f->secao(QStringLiteral("Seletores, grupo e opções"));
    // Each option pairs a value with its label, and valor names the value, not the position: in
    // the group below, valor 3 selects "3v3", which is the second entry.
    const QList<OpcaoValor> qualidade = { { 0, QStringLiteral("Baixa") }, { 1, QStringLiteral("Média") }, { 2, QStringLiteral("Alta") } };
    seletores->addWidget(new SeletorTarvix({ .valor = 1, .opcoes = qualidade, .aoMudar = [](const QVariant&) {}, .titulo = QStringLiteral("Qualidade") }));
    seletores->addWidget(new SeletorTarvix({ .valor = 2, .opcoes = qualidade, .aoMudar = [](const QVariant&) {}, .compacto = true }));
    seletores->addWidget(new SeletorTarvix({ .valor = 0, .opcoes = qualidade }));
    seletores->addWidget(new GrupoOpcoes({ .opcoes = { { 1, QStringLiteral("1v1") }, { 3, QStringLiteral("3v3") }, { 5, QStringLiteral("5v5") } }, .valor = 3, .aoMudar = [](const QVariant&) {} }));
    seletores->addWidget(new OpcaoTarvix(QStringLiteral("Tanque"), true, [] {}));
    seletores->addWidget(new OpcaoTarvix(QStringLiteral("Suporte"), false, [] {}));
    fechar(seletores);
    auto* valores = f->secao(QStringLiteral("Deslizante, alternador, marcador"));
    // Kept in a variable for the drag below. The 35% label is plain text written to match the
    // value 0.35; change both together.
    auto* d1 = new DeslizanteTarvix({ .valor = 0.35, .aoMudar = [](double) {}, .rotulo = QStringLiteral("35%") });
    d1->setFixedWidth(240);
    // The same control on another scale, 70 out of 100, and without a callback.
    auto* d2 = new DeslizanteTarvix({ .valor = 70, .maximo = 100 });
    d2->setFixedWidth(200);
    valores->addWidget(d1);
    valores->addWidget(d2);
    valores->addWidget(new AlternadorTarvix(
        true, [](bool) {}, QStringLiteral("Som")));
    valores->addWidget(new AlternadorTarvix(
        false, [](bool) {}, QStringLiteral("Música")));
    valores->addWidget(new MarcadorTarvix(
        true, [](bool) {}, new RotuloTarvix(QStringLiteral("Lembrar de mim"), corpoEstilo(14))));
    valores->addWidget(new MarcadorTarvix(
        false, [](bool) {}, new RotuloTarvix(QStringLiteral("Aceito os termos"), corpoEstilo(14))));
    fechar(valores);
    auto* linhas = f->secao(QStringLiteral("Linhas"));
    auto* colL = new QVBoxLayout;
    colL->setSpacing(2);
    colL->addWidget(new LinhaTarvix({ .titulo = QStringLiteral("Perfil"), .subtitulo = QStringLiteral("Nível 27 · Ouro II"), .icone = Gx::perfil, .final = new IconeTarvix(Gx::avancar, 18, paleta().apagado), .aoTocar = [] {} }));
    colL->addWidget(new LinhaTarvix({ .titulo = QStringLiteral("Idioma"), .icone = Gx::idioma, .final = new AlternadorTarvix(
                                                                                                   true, [](bool) {}, QStringLiteral("x")),
        .aoTocar = [] {},
        .selecionada = true }));
    colL->addWidget(new LinhaTarvix({ .titulo = QStringLiteral("Compacta, sem ação"), .subtitulo = QString(), .icone = Gx::info, .compacta = true }));
    // Holds the rows at one width of 520 px. setLayout() makes the rows its children, and since it
    // is a plain QWidget, chavear() still goes in and numbers rows with equal names.
    auto* caixa = new QWidget;
    caixa->setLayout(colL);
    caixa->setFixedWidth(520);
    linhas->addWidget(caixa);
    fechar(linhas);
    f->fim();
    mostrar(f);
    // The first field focused, and the slider mid-drag (its value indicator shows).
    cheio->linha()->setFocus();
    // x = 120 is the middle of the slider's 240 px. The button stays down until the picture is
    // saved, because the value indicator shows only during a drag; the release below ends it.
    QTest::mousePress(d1, Qt::LeftButton, {}, QPoint(120, 22));
    salvar(QStringLiteral("formularios"));
    QTest::mouseRelease(d1, Qt::LeftButton, {}, QPoint(120, 22));
}

QUADRO_GALERIA(Destaques)
{
    auto* f = new Folha;
    auto* linha = f->secao(QStringLiteral("Marco atual, faixa de brilho, voo de gemas"));
    // A plain box of fixed size with a centred number, standing in for the content that MarcoAtual
    // wraps.
    auto* nivel = new QWidget;
    nivel->setFixedSize(72, 72);
    auto* lv = new QVBoxLayout(nivel);
    lv->addWidget(texto(QStringLiteral("27"), tituloEstilo(24, { .cor = paleta().ouro })), 0, Qt::AlignCenter);
    linha->addWidget(new MarcoAtual(nivel));
    auto* banner = new PainelTarvix(texto(QStringLiteral("NÍVEL 28 ALCANÇADO!"), tituloEstilo(22, { .cor = paleta().ouro })), { 24, 16, 24, 16 },
        { paleta().painel, paleta().ouro, 12, 0.95 });
    // The width is fixed on the banner itself, before it is wrapped, so the shine strip is shown
    // around content of a known size.
    banner->setFixedWidth(420);
    auto* faixa = new FaixaBrilho(banner);
    linha->addWidget(faixa);
    // Paints the flight at three moments, 0.25, 0.45 and 0.65, on top of each other, so that one
    // still picture shows the path. Points are in the box's own coordinates: from (60, 180) at the
    // lower left to one target per currency near the top right of the 420 x 200 area.
    linha->addWidget(new Quadro(QSize(420, 200), [](QPainter& p, const QRectF& r) {
        pintarPainel(p, r, {});
        const AlvosMoedas alvos = { { QStringLiteral("prismas"), QPointF(380, 24) }, { QStringLiteral("lumens"), QPointF(300, 24) } };
        for (double v : { 0.25, 0.45, 0.65 })
            pintarGemas(p, v, QPointF(60, 180), alvos);
    }));
    fechar(linha);
    f->fim();
    mostrar(f);
    salvar(QStringLiteral("destaques")); // 320 ms in: the sweep is under way
}

// Saves one picture per case plus the anchored menu. It uses windows of its own rather than j, but
// salvarJanela() counts them all in the same salvas.
QUADRO_GALERIA(ToastsEPaineis)
{
    // nome serves as both the trace text and the file name, so it must be unique among the
    // pictures. abrir must return while what it opened is still showing, because the picture is
    // taken after it.
    struct Caso {
        const char* nome;
        std::function<void(QWidget*)> abrir;
    };
    // The lambdas capture nothing and get the page to open over as w. The two spending cases
    // differ only in the last number: 3400 covers the 1200, while 350 falls 850 short.
    const Caso casos[] = {
        { "toast", [](QWidget* w) { toast(w, QStringLiteral("Convite enviado para Ana.")); } },
        { "toast-erro", [](QWidget* w) { mostrarErro(w, std::make_exception_ptr(ApiErro(QStringLiteral("grupo_nao_pronto"), 409, Json { { "nome", "Ana" } }))); } },
        { "confirmar", [](QWidget* w) { confirmar(w, QStringLiteral("Você vai sair da sala e perder a vaga na fila. Continuar?"), QStringLiteral("Sair da sala"), { .perigo = true, .sim = QStringLiteral("Sair") }); } },
        { "gasto", [](QWidget* w) { confirmarGastoPrismas(
                                        w, [] {}, QStringLiteral("Visual Aurora Boreal — Lyra"), 1200, 3400); } },
        { "gasto-curto", [](QWidget* w) { confirmarGastoPrismas(
                                              w, [] {}, QStringLiteral("Visual Aurora Boreal — Lyra"), 1200, 350); } },
        { "pergunta", [](QWidget* w) {
             perguntarTarvix(w, QStringLiteral("Revanche?"), QStringLiteral("O outro time quer jogar de novo."),
                 { { 0, QStringLiteral("Não"), VarianteBotao::secundario }, { 1, QStringLiteral("Sim"), VarianteBotao::ouro } });
         } },
        { "escolher-opcao", [](QWidget* w) {
             // The 1 after the page is the current value, which matches the option "Média".
             escolherOpcao(w, 1, { { 0, QStringLiteral("Baixa") }, { 1, QStringLiteral("Média") }, { 2, QStringLiteral("Alta") } }, QStringLiteral("Qualidade gráfica"));
         } },
    };
    for (const Caso& c : casos) {
        // Adds the case's name to any failure inside the loop; all the cases run in one test and
        // would otherwise be hard to tell apart.
        SCOPED_TRACE(c.nome);
        // A new window for each case, destroyed at the end of the round, so a toast or panel left
        // open cannot show up in the next picture.
        JanelaKit janela;
        auto* fundo = new Folha;
        auto* l = fundo->secao(QStringLiteral("Tela por baixo"));
        l->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Jogar"), .aoTocar = [] {}, .grande = true }));
        fechar(l);
        fundo->fim();
        // Pushed by hand because mostrar() works on j. Processing events next gives the page its
        // place before anything is opened over it.
        janela.nav->empilhar(rota(fundo, { .animar = false }));
        processar();
        c.abrir(fundo);
        salvarJanela(janela, QString::fromLatin1(c.nome));
    }
    // The popup menu under its selector.
    JanelaKit janela;
    auto* fundo = new Folha;
    auto* l = fundo->secao(QStringLiteral("Menu ancorado"));
    auto* s = new SeletorTarvix({ .valor = 1, .opcoes = { { 0, QStringLiteral("Baixa") }, { 1, QStringLiteral("Média") }, { 2, QStringLiteral("Alta") } }, .aoMudar = [](const QVariant&) {}, .compacto = true, .ancorado = true });
    l->addWidget(s);
    fechar(l);
    fundo->fim();
    janela.nav->empilhar(rota(fundo, { .animar = false }));
    processar();
    // With no position given, the click lands in the selector's centre. It needs the events
    // processed above, so that the selector is laid out first; the call after it lets the menu
    // open before frames are run.
    QTest::mouseClick(s, Qt::LeftButton);
    processar();
    salvarJanela(janela, QStringLiteral("menu-ancorado"));
}

QUADRO_GALERIA(TelaEFundoArena)
{
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    // The balances are set before the screen is built on this game, so they are in place when its
    // currency source is made.
    teste.definirEstado(Json::parse(R"({"moedas": {"lumens": 48250, "prismas": 1340}})"));
    // This body is not a Folha, so nothing numbers repeated names: adding two siblings with the
    // same object name here would fail the check in salvar(). The margins repeat those of the
    // sheets.
    auto* corpo = new QWidget;
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(24, 16, 24, 16);
    cl->addWidget(new TituloSecao(QStringLiteral("Ofertas do dia")));
    auto* linha = new QHBoxLayout;
    // The names contain a long dash, which Latin-1 does not have, hence fromUtf8 below.
    for (const char* nome : { "Lyra — Aurora", "Brann — Forja", "Kael — Eclipse" }) {
        auto* p = new PainelTarvix(texto(QString::fromUtf8(nome), corpoEstilo(15, { .peso = 700 })), { 16, 60, 16, 60 }, {});
        linha->addWidget(p);
    }
    cl->addLayout(linha);
    // Pushes the button to the bottom of the page; its right alignment keeps it at its own width
    // instead of spanning the row.
    cl->addStretch(1);
    cl->addWidget(new BotaoTarvix({ .rotulo = QStringLiteral("Ver coleção"), .aoTocar = [] {}, .variante = VarianteBotao::ouro, .grande = true }), 0, Qt::AlignRight);
    auto* tela = new TelaTarvix({ .titulo = QStringLiteral("Loja"), .corpo = corpo, .moedas = fonteMoedas(jogo), .acoes = { new IconeToque({ .icone = Gx::presente, .rotulo = QStringLiteral("Presentes"), .aoTocar = [] {}, .cor = paleta().ouro }) }, .aoTocarMoeda = [] {} });
    j.nav->empilhar(rota(tela, { .animar = false }));
    processar();
    salvar(QStringLiteral("tela"));

    // The backdrop alone at three points of its loop.
    for (double fase : { 0.0, 0.25, 0.6 }) {
        // A new QImage starts with undefined pixels, so the backdrop has to cover the whole area.
        // Its pixel ratio is 1, so these dimensions are exactly what salvarImagem() expects.
        QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        pintarFundoArena(p, QRectF(img.rect()), nullptr, fase, 0.78, 10);
        // The painter has to finish before the image is read and saved; it would otherwise still
        // be active on it.
        p.end();
        // Gives the suffixes 0, 25 and 60. The cast truncates, so a phase that is not exact in
        // binary may come out one lower: 0.29 would give 28. Phases must also differ in their
        // first two decimals, or one file would overwrite another.
        salvarImagem(img, QStringLiteral("fundo-arena-%1").arg(int(fase * 100)));
    }
}
