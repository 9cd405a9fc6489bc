/*
 * Plays a scripted conversation over the current screen or an arena picture. abrirCena pushes the
 * scene as a modal route and awaits its result; the first show event schedules comecar, which sets
 * up the current line and starts a timer that reveals it piece by piece. A tap closes the history,
 * completes the text or moves on, while a choice inserts its reply into the queue; the end of the
 * queue closes the route. The scene paints backdrop, portraits and text box itself in one pass,
 * and its art widgets mostly serve as image loaders. The current index, the revealed count and the
 * queue are the state nearly everything here reads.
 */
#include "src/widgets/cena_dialogo.h"

#include "ui/tema/pixmap_guardado.h"

#include "plataforma/navegador.h"
#include "sim/src/dados/herois.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/imagem_esfumada.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/estilos.h"
#include "ui/tema/pintores.h"
#include "ui/tema/pixmap_guardado.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcDialogo, "tarvix.dialogo")

QList<int> fimDosGrafemas(const QString& texto)
{
    // Returns the end offset of each user-visible character, in UTF-16 units. An "a" with a
    // combining accent followed by "b" gives 2 and 3, so typing never shows a letter without its
    // accent. The finder answers -1 after the last boundary, which ends the loop; an empty text
    // gives an empty list.
    QList<int> fins;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        fins.append(int(p));
    return fins;
}

// Steps count graphemes, not QChars. With ends 2 and 3, one step returns the first two units; zero
// or less returns nothing, and a count at or past the end returns the whole text, so callers may
// overshoot.
QString textoDigitado(const QString& texto, qsizetype passos)
{
    if (passos <= 0)
        return {};
    const QList<int> fins = fimDosGrafemas(texto);
    if (passos >= fins.size())
        return texto;
    return texto.left(fins[passos - 1]);
}

namespace {

using std::chrono::milliseconds;

// These colours are copied from the palette during static initialisation, so they keep their
// values for the whole run.
const QColor corNarrador = paleta().apagado;
const QColor corBordaNarracao = paleta().linha;
const QColor corTexto = paleta().texto;
// Reserved speaker ids. They are compared before the hero table is consulted, because that table
// answers an unknown id with its first hero.
const QLatin1String narrador("narrador");
const QLatin1String voce("voce");

double easeOutBack(double t)
{
    // Goes from 0 to 1 but overshoots on the way: it peaks at about 1.1 near t = 0.58 and then
    // settles back, so callers must tolerate values above 1.
    const double c1 = 1.70158, c3 = c1 + 1, u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

// A run of text in one font and colour.
struct Trecho {
    QString texto;
    QFont fonte;
    QColor cor;
};

// Lays the runs out as one paragraph at `largura`, lines `alturaLinha` apart; paints it at
// `origem` when a painter is given. Returns the height.
double paragrafo(QPainter* p, QPointF origem, double largura, const QList<Trecho>& trechos, double alturaLinha)
{
    QString texto;
    QList<QTextLayout::FormatRange> formatos;
    for (const Trecho& t : trechos) {
        QTextLayout::FormatRange f;
        // Each format covers the stretch its run takes in the joined text, so the start has to be
        // read before the run is appended.
        f.start = int(texto.size());
        f.length = int(t.texto.size());
        f.format.setFont(t.fonte);
        f.format.setForeground(t.cor);
        formatos.append(f);
        texto += t.texto;
    }
    // Nothing to lay out gives height 0. This also guards the trechos.first() call below, since an
    // empty list leaves the text empty.
    if (texto.isEmpty() || largura <= 0)
        return 0;
    QTextLayout layout(texto, trechos.first().fonte);
    layout.setFormats(formatos);
    QTextOption opcao;
    // Breaks inside a word when the word alone is wider than the line, so a long name cannot run
    // out of the box.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    double y = 0;
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(largura);
        // Each line box is `alturaLinha` high with the glyphs centred in it.
        linha.setPosition(QPointF(0, y + (alturaLinha - linha.height()) / 2));
        y += alturaLinha;
    }
    layout.endLayout();
    if (p)
        layout.draw(p, origem);
    // The height is the number of lines times `alturaLinha`, whatever the fonts measure. Measuring
    // and painting share this function, so a widget sized from it wraps its text the same way when
    // drawn at that width.
    return y;
}

QFont fonteCorpo(double tamanho, int peso, bool italico = false)
{
    QFont f = corpoEstilo(tamanho, { .peso = peso }).fonte();
    f.setItalic(italico);
    return f;
}

// The scene's corner buttons: icon and label on a dark plate.
class BotaoCena : public AlvoToque {
public:
    BotaoCena(QString rotulo, Gx icone, std::function<void()> acao)
        : rotulo_(std::move(rotulo))
        , icone_(icone)
    {
        definirAoTocar(std::move(acao));
        definirSemantica(rotulo_);
    }
    void definirRotulo(const QString& r)
    {
        rotulo_ = r;
        definirSemantica(r);
        // The new label changes sizeHint(), so layouts must be told. The scene then resizes the
        // button row in posicionar.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // A little slack: the measured advance may round below what the painter lays out.
        const double w = 12 + 16 + 6 + larguraTexto(rotulo_, estilo()) + 4 + 12;
        return QSize(int(std::ceil(w)), 44);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel of inset puts the one-pixel border on pixel centres, which keeps it sharp
        // under antialiasing.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillRect(r, comAlfa255(coresLobby().fundoDialogo, 0xCC));
        p.setPen(QPen(corBordaNarracao, 1));
        p.drawRect(r);
        pintarVeu(p, caminhoRetangulo(r));
        const double y = (height() - 16) / 2.0;
        pintarIcone(p, QRectF(12, y, 16, 16), icone_, paleta().ciano);
        pintarTexto(p, QRectF(12 + 16 + 6, 0, width() - 12 - 16 - 6 - 12, height()), rotulo_, estilo(), { .maxLinhas = 1 });
    }

private:
    static EstiloTexto estilo() { return tituloEstilo(12.5, { .cor = corTexto }); }
    QString rotulo_;
    Gx icone_;
};

// One entry of the history: an optional coloured prefix, then the text.
class ParagrafoHistorico : public QWidget {
public:
    explicit ParagrafoHistorico(QList<Trecho> trechos)
        : trechos_(std::move(trechos))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The height depends on how the text wraps, so the layout has to ask for it at the actual
        // width. Without this flag a wrapped entry would be given the height computed for a width
        // of 400.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(std::ceil(paragrafo(nullptr, {}, w, trechos_, alturaLinha()))); }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paragrafo(&p, QPointF(0, 0), width(), trechos_, alturaLinha());
    }

private:
    static double alturaLinha() { return 13.5 * 1.4; }
    QList<Trecho> trechos_;
};

// The history's chamfered plate; taps go through to the scene, which closes it.
class PlacaHistorico : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarPainel(p, QRectF(rect()).adjusted(1, 1, -1, -1), { coresLobby().fundoNarracao, corBordaNarracao, 12, 0.95 });
    }
};

// Fades a snapshot of the scene out after its route has left (the content is hidden at once).
class SaidaCena : public QWidget {
public:
    SaidaCena(QWidget* pai, const QPixmap& foto, QPoint origem)
        : QWidget(pai)
        , foto_(foto)
    {
        setObjectName(QStringLiteral("cena-dialogo-saida"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // grab() returns device pixels on a scaled display, so the logical size is what makes the
        // snapshot cover exactly the place of the scene.
        setGeometry(QRect(origem, foto.deviceIndependentSize().toSize()));
        a_ = new Animacao(this, milliseconds(200));
        // The value is put at 1 first because recuar() runs it back towards 0, and that value is
        // the snapshot's opacity. The widget deletes itself once the animation ends, so nobody
        // needs to keep a pointer to it.
        a_->definirValor(1);
        a_->aoMudar = [this](double) { update(); };
        a_->aoTerminar = [this] { deleteLater(); };
        show();
        raise();
        a_->recuar();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(a_->valor());
        p.drawPixmap(0, 0, foto_);
    }

private:
    QPixmap foto_;
    Animacao* a_;
};

// Listens to its navigator and reacts to the departure of one scene, whether its route is popped
// or removed.
class ObservadorSaida : public ObservadorRotas {
public:
    explicit ObservadorSaida(QWidget* cena)
        : cena_(cena)
    {
    }
    void aoDesempilhar(Rota* r, Rota*) override { sair(r); }
    void aoRemover(Rota* r, Rota*) override { sair(r); }

private:
    void sair(Rota* r)
    {
        // The navigator reports other routes too, hence the comparison with the scene. The scene
        // must still be visible for its snapshot to be taken, and with animations off it just
        // disappears.
        if (!cena_ || r->conteudo() != cena_ || !cena_->isVisible() || animacoesDesligadas())
            return;
        auto* nav = qobject_cast<Navegador*>(r->parent());
        // The snapshot is a child of the navigator, not of the scene, so it can outlive the scene
        // while it fades.
        if (nav)
            new SaidaCena(nav, cena_->grab(), cena_->mapTo(nav, QPoint(0, 0)));
    }
    QPointer<QWidget> cena_;
};

// The observer lives with the scene and leaves its navigator with it.
struct GuardaSaida : QObject {
    GuardaSaida(QWidget* cena, Navegador* nav)
        : QObject(cena)
        , obs(cena)
        , nav_(nav)
    {
        nav->adicionarObservador(&obs);
    }
    ~GuardaSaida() override
    {
        // The navigator may be destroyed before the scene, so it is held by a guarded pointer. The
        // observer is a member and still exists while this body runs, which makes the removal come
        // before its destruction.
        if (nav_)
            nav_->removerObservador(&obs);
    }
    ObservadorSaida obs;
    QPointer<Navegador> nav_;
};

// A hidden art reader: it loads its picture, and its owner paints it.
ImagemArte* leitorOculto(const QString& chave, QWidget* dono)
{
    auto* img = new ImagemArte(chave, nullptr, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, {}, dono);
    img->hide();
    // The reader belongs to `dono`, and a new picture schedules a repaint there, which is how
    // hidden art reaches the screen. qOverload picks the update() that takes no arguments.
    QObject::connect(img, &ImagemArte::atualizada, dono, qOverload<>(&QWidget::update));
    return img;
}

QString chaveFolha(const QString& heroi)
{
    // The id becomes part of a path, so one that fails the check yields an empty key instead.
    if (!idDeArteValido(heroi))
        return {};
    return Arte::raiz + QStringLiteral("/herois/") + heroi + QStringLiteral("/expressoes.webp");
}

} // namespace

// ---- MedalhaoFala ----

MedalhaoFala::MedalhaoFala(QString heroi, int expressao, QColor cor, QWidget* pai)
    : QWidget(pai)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    deslize_ = new Animacao(this, milliseconds(160));
    deslize_->aoMudar = [this](double) { update(); };
    definir(heroi, expressao, cor);
}

QPoint MedalhaoFala::celula(int expressao)
{
    // The expression sheet has three columns and two rows: expression 4 is column 1, row 1.
    // Out-of-range values are held to the first or last cell.
    const int i = std::clamp(expressao, 0, 5);
    return QPoint(i % 3, i / 3);
}

bool MedalhaoFala::mostrandoFolha() const { return folha_ && !folha_->imagem().isNull(); }

void MedalhaoFala::definir(const QString& heroi, int expressao, QColor cor)
{
    cor_ = cor;
    const QPointF nova = celula(expressao);
    // A different hero replaces both readers and jumps straight to its cell, since sliding between
    // two heroes' sheets would make no sense. The test on `folha_` makes the constructor's first
    // call take this branch even with an empty hero.
    if (heroi != heroi_ || !folha_) {
        heroi_ = heroi;
        delete folha_;
        delete icone_;
        folha_ = leitorOculto(chaveFolha(heroi), this);
        icone_ = leitorOculto(Arte::icone(heroi), this);
        deslize_->definirValor(1);
        // Compares cells after clamping, so going from 5 to 7 starts no slide.
        de_ = para_ = nova;
    } else if (std::clamp(expressao, 0, 5) != std::clamp(expressao_, 0, 5)) {
        const double v = deslize_->valor();
        // A slide may be interrupted by another, so the new one starts from where the picture is
        // now. Halfway from (0,0) to (2,0) it starts at (1,0). This needs the old target and the
        // old progress, so it comes before both are overwritten.
        de_ = de_ + (para_ - de_) * v;
        para_ = nova;
        deslize_->definirValor(0);
        if (animacoesDesligadas())
            deslize_->definirValor(1);
        else
            deslize_->avancar();
    }
    expressao_ = expressao;
    update();
}

void MedalhaoFala::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = std::min(width(), height());
    const QRectF r((width() - s) / 2, (height() - s) / 2, s, s);
    // Glow, then the picture clipped to the square, then the border.
    for (int i = 4; i >= 1; --i) {
        // Strokes go from wide and faint to narrow and stronger: i = 4 is 10 wide at alpha 0.04, i
        // = 1 is 2.5 wide at 0.16. Their overlap forms the glow.
        p.setPen(QPen(comAlfa(cor_, 0.4 * (1 - i / 5.0) / 2), 2.5 * i));
        p.drawRect(r);
    }
    p.save();
    p.setClipRect(r);
    if (mostrandoFolha()) {
        const QPointF c = de_ + (para_ - de_) * deslize_->valor();
        // The whole sheet is drawn at three by two squares and shifted so the wanted cell falls in
        // the clip. With a side of 72, cell (1,1) puts a 216x144 sheet 72 to the left and 72 up. A
        // fractional cell shows the slide between two expressions.
        p.drawImage(QRectF(r.left() - c.x() * s, r.top() - c.y() * s, 3 * s, 2 * s), folha_->imagem());
    } else if (icone_ && !icone_->imagem().isNull()) {
        const QImage& img = icone_->imagem();
        // The larger factor covers the square and the clip cuts the rest: a 100x50 icon on a side
        // of 72 becomes 144x72.
        const double esc = std::max(s / img.width(), s / img.height());
        const QSizeF t(img.width() * esc, img.height() * esc);
        p.drawImage(QRectF(r.center() - QPointF(t.width() / 2, t.height() / 2), t), img);
    } else if (!heroi_.isEmpty() && s >= 1) {
        // No art: the hero's drawn initial on a glow of its colour, as every hero fallback. The
        // glow is costly to stroke and the medallion repaints with the typed text: drawn once
        // per hero, language and size.
        const QString lingua = Textos::de(this).lingua;
        const qreal razao = devicePixelRatioF();
        const QSize lado(int(std::ceil(s)), int(std::ceil(s)));
        const QString chave = QStringLiteral("reserva-heroi:%1:%2:%3x%4@%5").arg(heroi_, lingua).arg(lado.width()).arg(lado.height()).arg(razao);
        desenharGuardado(p, r.topLeft(), chave, lado, razao, [&](QPainter& q) { pintarReservaHeroi(q, QRectF(QPointF(0, 0), QSizeF(s, s)), heroi_, lingua); });
    } else {
        p.fillRect(r, paleta().superficie);
    }
    p.restore();
    p.setPen(QPen(cor_, 2));
    // Inset by 1 so the two-pixel pen falls wholly inside the square.
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

// ---- CenaDialogo ----

CenaDialogo::CenaDialogo(std::vector<Fala> falas, std::optional<QString> fundoArena, std::optional<QString> titulo, QWidget* pai)
    : QWidget(pai)
    , fila_(std::move(falas))
    , fundoArena_(std::move(fundoArena))
    , titulo_(std::move(titulo))
{
    setObjectName(QStringLiteral("cena-dialogo"));
    // The callers always give a line; one more keeps `atual` valid should one not.
    if (fila_.empty())
        fila_.push_back(Fala { QString(narrador), {}, 0, false, true, {} });
    direita_.direita = true;
    for (Lado* l : { &esquerda_, &direita_ }) {
        l->ativo = new Animacao(this, milliseconds(220));
        l->ativo->aoMudar = [this](double) { update(); };
    }
    entrada_ = new Animacao(this, milliseconds(380));
    tremor_ = new Animacao(this, milliseconds(360));
    camera_ = new Animacao(this, milliseconds(24'000));
    seta_ = new Animacao(this, milliseconds(700));
    for (Animacao* a : { entrada_, tremor_, camera_, seta_ })
        a->aoMudar = [this](double) { update(); };
    // 1 is the resting value of both animations: no entrance offset and no shake. comecar sets
    // them back to 0 when a line needs them.
    entrada_->definirValor(1);
    tremor_->definirValor(1);
    if (!animacoesDesligadas()) {
        seta_->repetir(true);
        if (fundoArena_)
            camera_->repetir(true);
    }
    if (fundoArena_)
        arena_ = leitorOculto(Arte::arena(*fundoArena_), this);

    // Starts hidden with no hero; comecar gives it a speaker and shows it for spoken lines.
    medalhao_ = new MedalhaoFala(QString(), 0, corNarrador, this);
    medalhao_->hide();

    botoesTopo_ = new QWidget(this);
    auto* linha = new QHBoxLayout(botoesTopo_);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);
    const Textos tx = Textos::de(this);
    auto* hist = new BotaoCena(tx.t(QStringLiteral("dlg_historico")), Gx::novidades, [this] { alternarHistorico(); });
    hist->setObjectName(QStringLiteral("dlg-historico"));
    auto* pular = new BotaoCena(tx.t(QStringLiteral("dlg_pular")), Gx::avancar, [this] { fim(); });
    pular->setObjectName(QStringLiteral("dlg-pular"));
    linha->addWidget(hist);
    linha->addWidget(pular);
    botaoHistorico_ = hist;
    botaoPular_ = pular;
}

// The typing timer calls back into the scene, so it is stopped before the members go.
CenaDialogo::~CenaDialogo() { digitacao_.cancelar(); }

// Thirty percent of the scene's height, but at least 118: a height of 600 gives 180, one of 360
// would give 108 and takes 118.
double CenaDialogo::alturaCaixa(double altura) { return std::max(0.3 * altura, 118.0); }

QString CenaDialogo::texto() const { return triEm(atual().texto, lingua_); }

QString CenaDialogo::textoMostrado() const { return textoDigitado(texto(), mostrados_); }

// Counts graphemes in the current language. An empty text counts as complete from the start.
bool CenaDialogo::completo() const { return mostrados_ >= fimDosGrafemas(texto()).size(); }

QColor CenaDialogo::cor(const QString& falante) const
{
    if (falante == narrador)
        return corNarrador;
    if (falante == voce)
        return paleta().ciano;
    // An unknown id takes the first hero's, as the hero table answers.
    return QColor::fromRgba(sim::heroiPorId(falante.toStdString()).cor);
}

QString CenaDialogo::nome(const QString& falante) const
{
    if (falante == narrador)
        return {};
    if (falante == voce)
        return Textos(lingua_).t(QStringLiteral("dlg_voce"));
    return triEm(sim::heroiPorId(falante.toStdString()).nome, lingua_);
}

void CenaDialogo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Showing the scene again must not restart the conversation or add a second observer. This
    // setup waits for the first show because the navigator is looked up from the scene's place in
    // the widget tree, which the constructor does not have yet.
    if (comecou_)
        return;
    comecou_ = true;
    if (auto* nav = Navegador::de(this))
        new GuardaSaida(this, nav);
    if (!animacoesDesligadas()) {
        auto* efeito = new QGraphicsOpacityEffect(this);
        efeito->setOpacity(0);
        setGraphicsEffect(efeito);
        auto* fade = new Animacao(this, milliseconds(280));
        fade->aoMudar = [efeito](double v) { efeito->setOpacity(v); };
        // Removing the effect also deletes it, so it goes once the fade has finished using it.
        // While installed, it makes the scene render through an off-screen pixmap.
        fade->aoTerminar = [this] { setGraphicsEffect(nullptr); };
        fade->avancar();
    }
    // The first line starts once the first frame is up.
    QTimer::singleShot(0, this, [this] { comecar(); });
}

void CenaDialogo::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A locale event that arrives before the constructor has made the buttons is ignored.
    if (e->type() != QEvent::LocaleChange || !botaoPular_)
        return;
    lingua_ = Textos::de(this).lingua;
    const Textos tx(lingua_);
    static_cast<BotaoCena*>(botaoHistorico_)->definirRotulo(tx.t(QStringLiteral("dlg_historico")));
    static_cast<BotaoCena*>(botaoPular_)->definirRotulo(tx.t(QStringLiteral("dlg_pular")));
    // Choice buttons and history entries store translated strings and must be rebuilt. The line
    // and the speaker's name are translated at each paint, so the repaint is enough for them.
    atualizarEscolhas();
    atualizarHistorico();
    posicionar();
    update();
}

void CenaDialogo::trocarFalante(Lado& l, const QString& falante)
{
    // A speaker who keeps talking keeps the loaded portrait, which avoids loading it again at each
    // line.
    if (l.falante == falante && l.retrato)
        return;
    l.falante = falante;
    delete l.retrato;
    l.retrato = nullptr;
    if (falante == narrador)
        return;
    // A new speaker gets a fresh image; the scene paints it, so the widget's own drawing is off.
    l.retrato = new ImagemEsfumada(Arte::retrato(falante), nullptr,
        { .alinhamento = Qt::AlignBottom | Qt::AlignHCenter, .direita = FaixaEsfumada { 0.55, 1.0 }, .baixo = { 0.62, 1.0 } }, this);
    l.retrato->setObjectName(QStringLiteral("dlg/") + falante);
    l.retrato->installEventFilter(this);
    // The loader gets the same box the scene paints into, and is lowered so it lies beneath the
    // medallion and the buttons.
    l.retrato->setGeometry(caixaRetrato(l).toAlignedRect());
    l.retrato->lower();
    l.retrato->show();
}

// Portrait widgets are shown so that they receive paint events, but those events stop here:
// pintarRetrato draws the image with the slide, scale and dimming the widget could not apply. Once
// an image is there, the event asks the scene to repaint.
bool CenaDialogo::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Paint && (o == esquerda_.retrato || o == direita_.retrato)) {
        // Nothing baked yet: ask again on the next scene frame.
        if (auto* r = static_cast<ImagemEsfumada*>(o); !r->imagem().isNull())
            update();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void CenaDialogo::comecar()
{
    lingua_ = Textos::de(this).lingua;
    const Fala& f = atual();
    if (!f.narracao) {
        Lado& l = f.direita ? direita_ : esquerda_;
        // Must be tested before trocarFalante stores the new speaker. The entrance plays only when
        // this side changes speaker, not at each line.
        if (l.falante != f.falante) {
            entrada_->definirValor(0);
            entrada_->avancar();
        }
        trocarFalante(l, f.falante);
        if (f.expressao == 2 || f.expressao == 3) {
            tremor_->definirValor(0);
            tremor_->avancar();
        }
        Som::fala();
    }
    for (Lado* l : { &esquerda_, &direita_ }) {
        // Narration makes neither side active, so both portraits dim.
        const bool ativo = !f.narracao && f.direita == l->direita;
        if (animacoesDesligadas())
            l->ativo->definirValor(ativo ? 1 : 0);
        else if (ativo)
            l->ativo->avancar();
        else
            l->ativo->recuar();
    }
    mostrados_ = 0;
    // The previous line's timer must stop before a new one starts, or two would advance the same
    // counter and the text would type twice as fast.
    digitacao_.cancelar();
    if (animacoesDesligadas())
        mostrados_ = fimDosGrafemas(texto()).size();
    else
        digitacao_ = Relogio::atual().aCada(this, milliseconds(22), [this] { digitar(); });
    if (!f.narracao)
        medalhao_->definir(f.falante, f.expressao, cor(f.falante));
    medalhao_->setVisible(!f.narracao);
    // Removes the previous line's buttons, and adds the new ones right away if the text is already
    // complete.
    atualizarEscolhas();
    posicionar();
    update();
}

void CenaDialogo::digitar()
{
    // A hidden scene stops its timer instead of typing unseen.
    if (!isVisible()) {
        digitacao_.cancelar();
        return;
    }
    ++mostrados_;
    if (completo()) {
        digitacao_.cancelar();
        atualizarEscolhas();
    }
    update();
}

// A tap does one thing, in this order of priority: close the history, finish the text being typed,
// or go to the next line. A line with choices ignores the last step, since a button has to decide.
void CenaDialogo::tocar()
{
    if (historicoAberto_) {
        historicoAberto_ = false;
        atualizarHistorico();
        return;
    }
    if (!completo()) {
        digitacao_.cancelar();
        mostrados_ = fimDosGrafemas(texto()).size();
        atualizarEscolhas();
        update();
        return;
    }
    if (atual().escolhas.empty())
        avancar();
}

void CenaDialogo::avancar()
{
    // The line enters the history as it is left, so the history holds past lines and not the one
    // on screen.
    historico_.push_back(atual());
    if (size_t(indice_) + 1 < fila_.size()) {
        ++indice_;
        comecar();
    } else {
        fim();
    }
}

void CenaDialogo::escolher(const Escolha& e)
{
    // `e` may live in the queue this changes.
    const Escolha tomada = e;
    Som::toque();
    historico_.push_back(atual());
    // The player's pick is stored as a line by "voce" flagged as narration, which is why the
    // history tests that id before the flag.
    historico_.push_back(Fala { QString(voce), tomada.botao, 0, false, true, {} });
    // The reply goes right after the current line: with A, B in the queue and A on screen it
    // becomes A, reply, B. The scripted order then resumes at B, and a reply may bring choices of
    // its own.
    fila_.insert(fila_.begin() + indice_ + 1, tomada.resposta);
    ++indice_;
    comecar();
}

void CenaDialogo::fim()
{
    digitacao_.cancelar();
    // The true is the result abrirCena hands back, whether the last line was reached or the skip
    // button pressed.
    fecharRota(this, true);
}

void CenaDialogo::alternarHistorico()
{
    historicoAberto_ = !historicoAberto_;
    atualizarHistorico();
}

void CenaDialogo::atualizarEscolhas()
{
    // Deletes the buttons at once, so this must not run directly inside a button's own tap
    // handler.
    qDeleteAll(escolhas_);
    escolhas_.clear();
    const Fala& f = atual();
    if (!completo() || f.escolhas.empty()) {
        posicionar();
        return;
    }
    for (size_t i = 0; i < f.escolhas.size(); ++i) {
        auto* b = new BotaoTarvix({ .rotulo = triEm(f.escolhas[i].botao, lingua_),
                                      .aoTocar = [this, i] {
                                          // Deferred: the button goes away with the line it belongs to.
                                          QTimer::singleShot(0, this, [this, i] {
                                              // Checked again because the line may have changed
                                              // between the tap and this deferred call. The index
                                              // is captured rather than a reference, so nothing
                                              // points into a queue that has moved.
                                              if (i < atual().escolhas.size() && completo())
                                                  escolher(atual().escolhas[i]);
                                          });
                                      },
                                      .variante = VarianteBotao::secundario },
            this);
        b->setObjectName(QStringLiteral("dlg-escolha-%1").arg(i));
        // The scene plays the choice's sound itself.
        b->definirSom(false);
        // A child created after its parent is on screen stays hidden until it is shown.
        b->show();
        escolhas_.append(b);
    }
    posicionar();
}

void CenaDialogo::atualizarHistorico()
{
    // The panel is rebuilt from scratch on opening and on a language change, since its entries
    // hold finished strings. Closing just deletes it.
    delete historicoPainel_;
    historicoPainel_ = nullptr;
    if (!historicoAberto_) {
        update();
        return;
    }
    historicoPainel_ = new QScrollArea(this);
    historicoPainel_->setObjectName(QStringLiteral("dlg-historico-painel"));
    historicoPainel_->setFrameShape(QFrame::NoFrame);
    historicoPainel_->setWidgetResizable(true);
    historicoPainel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* placa = new PlacaHistorico;
    auto* coluna = new QVBoxLayout(placa);
    coluna->setContentsMargins(18, 16, 18, 16);
    coluna->setSpacing(8);
    const Textos tx(lingua_);
    coluna->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("dlg_historico"))), tituloEstilo(15, { .cor = paleta().ouro })));
    for (const Fala& f : historico_) {
        QList<Trecho> trechos;
        const QString texto = triEm(f.texto, lingua_);
        if (f.falante == voce)
            trechos.append({ tx.t(QStringLiteral("dlg_voce")) + QStringLiteral(": "), fonteCorpo(13, 700), paleta().ciano });
        else if (!f.narracao && f.falante != narrador)
            trechos.append({ nome(f.falante) + QStringLiteral(": "), fonteCorpo(13, 700), cor(f.falante) });
        // A pick by "voce" carries the narration flag but must keep the normal text colour, so it
        // is excluded here.
        const bool narracao = f.narracao && f.falante != voce;
        trechos.append({ texto, fonteCorpo(13.5, 500), narracao ? corNarrador : corTexto });
        auto* par = new ParagrafoHistorico(trechos);
        par->setObjectName(QStringLiteral("dlg-historico-linha"));
        // The paragraph is painted by hand, so its words are handed to assistive tools through the
        // accessible name, prefix included.
        par->setAccessibleName(trechos.size() > 1 ? trechos[0].texto + texto : texto);
        coluna->addWidget(par);
    }
    coluna->addStretch(1);
    historicoPainel_->setWidget(placa);
    historicoPainel_->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this property on, so it has to be switched off afterwards.
    // Otherwise an opaque fill would show behind the chamfered corners.
    placa->setAutoFillBackground(false);
    historicoPainel_->setAutoFillBackground(false);
    historicoPainel_->show();
    posicionar();
    update();
}

QRectF CenaDialogo::caixa() const
{
    const double h = alturaCaixa(height());
    // In a 1000x600 scene the box is 976x180 at (12, 410), leaving 12 at the sides and 10 below.
    return QRectF(12, height() - 10 - h, width() - 24, h);
}

QRectF CenaDialogo::caixaRetrato(const Lado& l) const
{
    // The portrait is slightly taller than the scene, in 2:3. At 1000x600 it is 432x648 with its
    // base at 537, so its top is cut off by the scene and its lower part goes behind the text box,
    // which starts at 410.
    const double hp = 1.08 * height(), wp = hp * 2 / 3;
    const double base = height() - 0.35 * alturaCaixa(height());
    const double x = l.direita ? width() - 0.02 * width() - wp : 0.02 * width();
    return QRectF(x, base - hp, wp, hp);
}

void CenaDialogo::posicionar()
{
    const double h = alturaCaixa(height());
    // The row is sized first because its width decides where it goes, and in the mode without an
    // arena pintarCaixa derives the text's right margin from its position.
    botoesTopo_->adjustSize();
    const QRectF c = caixa();
    double y = height() - (h + 22);
    if (fundoArena_) {
        botoesTopo_->move(width() - 12 - botoesTopo_->width(), 8);
    } else {
        // Over a screen that stays visible, anything outside the box lies on that screen's own
        // controls: the buttons sit in the box's top corner, and its text leaves them room.
        botoesTopo_->move(int(c.right()) - 14 - botoesTopo_->width(), int(c.top()) + 10);
    }
    botoesTopo_->raise();
    medalhao_->setGeometry(int(c.left() + 12), int(c.top() + 14), 72, 72);
    for (Lado* l : { &esquerda_, &direita_ })
        if (l->retrato)
            l->retrato->setGeometry(caixaRetrato(*l).toAlignedRect());
    // Buttons are stacked upwards from just above the box, starting with the last choice, so the
    // first one ends on top. In a 600-high scene with buttons 40 high, the last sits at 358 and
    // the one before it at 310.
    for (auto it = escolhas_.rbegin(); it != escolhas_.rend(); ++it) {
        const QSize s = (*it)->sizeHint();
        y -= s.height();
        (*it)->setGeometry(int(width() - 24 - s.width()), int(y), s.width(), s.height());
        (*it)->raise();
        y -= 8;
    }
    if (historicoPainel_) {
        // Runs from 56 below the top to 10 above the text box: 344 high in a scene of 600.
        // Negative sizes in a tiny window become 0.
        historicoPainel_->setGeometry(40, 56, std::max(0, width() - 80), std::max(0, int(height() - 56 - (h + 20))));
        historicoPainel_->raise();
    }
}

void CenaDialogo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    posicionar();
}

// Accepting the press makes the scene receive the matching release and keeps the click from
// reaching the screen underneath.
void CenaDialogo::mousePressEvent(QMouseEvent* e) { e->accept(); }

void CenaDialogo::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // A release outside the scene does not count, so dragging off it cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        tocar();
}

void CenaDialogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The order is back to front: the text box comes after the portraits because it must cover
    // their lower part.
    pintarFundo(p);
    pintarRetrato(p, esquerda_);
    pintarRetrato(p, direita_);
    if (titulo_ && !titulo_->isEmpty()) {
        const QString t = maiusculas(*titulo_);
        const EstiloTexto e = tituloEstilo(20, { .cor = paleta().ouro });
        const QRectF r(0, 14, width(), alturaLinhas(e));
        const OpcoesTexto o { .alinhamento = Qt::AlignHCenter | Qt::AlignTop, .maxLinhas = 1 };
        pintarTexto(p, r.translated(0, 2), t, e.comCor(QColor(0, 0, 0, 200)), o);
        pintarTexto(p, r, t, e, o);
    }
    pintarCaixa(p);
}

void CenaDialogo::pintarFundo(QPainter& p)
{
    const QRectF r(rect());
    if (!fundoArena_) {
        // With no arena, a black veil of 115/255, about 45 percent, dims the screen below but
        // leaves it visible.
        p.fillRect(r, QColor(0, 0, 0, 115));
        return;
    }
    p.fillRect(r, paleta().fundo);
    const QImage img = arena_ ? arena_->imagem() : QImage();
    if (img.isNull()) {
        p.fillRect(r, paleta().campo);
    } else {
        const double t = easeInOut(camera_->valor());
        // The picture covers the scene with 12 to 18 percent to spare, which gives the slow camera
        // room to move.
        const double escala = (1.12 + 0.06 * t) * std::max(r.width() / img.width(), r.height() / img.height());
        const QSizeF s(img.width() * escala, img.height() * escala);
        const double alinhamento = -0.4 + 0.8 * t;
        // Places the picture at 0.3 to 0.7 of the spare width, so no edge comes into view. A
        // picture of the scene's proportions, 1000 wide, goes from x = -36 at scale 1.12 to x =
        // -126 at 1.18.
        const double x = (r.width() - s.width()) * (alinhamento + 1) / 2;
        const double y = (r.height() - s.height()) / 2;
        p.drawImage(QRectF(QPointF(x, y), s), img);
    }
    QRadialGradient g(r.center(), 1.1 * std::min(r.width(), r.height()));
    g.setColorAt(0, comAlfa255(paleta().preto, 0x22));
    g.setColorAt(1, comAlfa255(coresLobby().sombraDialogo, 0xCC));
    p.fillRect(r, g);
}

void CenaDialogo::pintarRetrato(QPainter& p, Lado& l)
{
    if (l.falante.isEmpty() || l.falante == narrador || !l.retrato)
        return;
    if (l.retrato->imagem().isNull()) {
        // A null image with existing art means it is still loading, so nothing is drawn for now.
        // The card is for speakers whose portrait does not exist.
        if (!Arte::existe(Arte::retrato(l.falante)))
            pintarCartaSemRetrato(p, l);
        return;
    }
    const QImage& img = l.retrato->imagem();
    const Fala& f = atual();
    const bool ativo = !f.narracao && f.direita == l.direita;
    const QRectF r = caixaRetrato(l);
    const double a = l.ativo->valor();
    double dx = 0;
    if (ativo) {
        const double e = easeOutBack(std::clamp(entrada_->valor(), 0.0, 1.0));
        // The speaker enters from its own edge, 0.6 of the portrait's width away. The overshoot of
        // easeOutBack carries it a little past its place, towards the middle, before it settles.
        dx += (1 - e) * 0.6 * r.width() * (l.direita ? 1 : -1);
        const double v = tremor_->valor();
        // Three full swings of at most 6 pixels that die out as v goes to 1, where the offset is
        // 0.
        dx += std::sin(6 * std::numbers::pi * v) * 6 * (1 - v);
    }
    const double escala = 0.93 + 0.07 * a;
    const double opacidade = 0.55 + 0.45 * a;
    p.save();
    // The origin is the bottom centre, so the portrait shrinks and mirrors around its base and
    // stays standing on the same line.
    p.translate(r.center().x() + dx, r.bottom());
    p.scale(escala, escala);
    // The right portrait faces the middle: both fade towards the centre of the scene.
    if (l.direita)
        p.scale(-1, 1);
    const QRectF alvo(-r.width() / 2, -r.height(), r.width(), r.height());
    p.setOpacity(opacidade);
    p.drawImage(alvo, img);
    // An active portrait has no tint, and a fully dimmed one gets 0.6 of it on top of being at
    // 0.93 size and 0.55 opacity.
    const double tinta = (1 - a) * (0x99 / 255.0);
    if (tinta > 0.001) {
        // The tint over the portrait only (source-atop): its silhouette in the tint colour.
        QImage& m = mascaras_[img.cacheKey()];
        if (m.isNull()) {
            m = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter mp(&m);
            mp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mp.fillRect(m.rect(), QColor::fromRgb(0x050A12));
        }
        p.setOpacity(opacidade * tinta);
        p.drawImage(alvo, m);
    }
    p.restore();
}

// Without the portrait's art: a card with the hero's drawn initial on a glow of its colour, standing
// where the portrait stands and dimmed the same way while the other side speaks.
void CenaDialogo::pintarCartaSemRetrato(QPainter& p, const Lado& l)
{
    const QRectF r = caixaRetrato(l);
    const double a = l.ativo->valor();
    const double alturaCarta = 0.52 * height(), larguraCarta = alturaCarta * 0.72;
    const QRectF carta(r.center().x() - larguraCarta / 2, r.bottom() - alturaCarta, larguraCarta, alturaCarta);
    const QColor c = cor(l.falante);
    const QPainterPath forma = caminhoChanfro(carta, 18);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.55 + 0.45 * a);
    p.setClipPath(forma);
    pintarReservaHeroi(p, carta, l.falante, lingua_);
    // The clip has to go before the outline is drawn, or the outer half of the two-pixel pen would
    // be cut away.
    p.setClipping(false);
    p.setPen(QPen(comAlfa(c, 0.5 + 0.5 * a), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);
    p.restore();
}

void CenaDialogo::pintarCaixa(QPainter& p)
{
    const Fala& f = atual();
    const QRectF c = caixa();
    const QColor corFalante = cor(f.falante);
    pintarPainel(p, c, { coresLobby().fundoDialogo, f.narracao ? corBordaNarracao : corFalante, 14, 0.93 });
    // Spoken lines start after the medallion: 12 of margin, 72 of picture and 12 of gap. Narration
    // has no medallion and starts at 22.
    const double esquerda = f.narracao ? 22 : 96;
    // The margin of 46 keeps the text off the arrow. With no arena the buttons are inside the box,
    // so the text ends 12 before them: if they start 214 from the right edge, the margin is 226.
    const double direita = fundoArena_ ? 46 : std::max(46.0, c.right() - botoesTopo_->x() + 12);
    const QRectF areaTexto = c.adjusted(esquerda, 22, -direita, -12);
    p.save();
    p.setClipRect(areaTexto.adjusted(0, 0, 0, 4));
    paragrafo(&p, areaTexto.topLeft(), areaTexto.width(),
        { { textoMostrado(), fonteCorpo(16.5, 600, f.narracao), f.narracao ? coresLobby().textoNarracao : corTexto } }, 16.5 * 1.45);
    p.restore();

    if (!f.narracao) {
        const QString n = maiusculas(nome(f.falante));
        if (!n.isEmpty()) {
            const EstiloTexto e = tituloEstilo(14, { .cor = corFalante });
            // The name plate straddles the top edge of the box and lines up with the text. Its
            // extra width of 24 is the 12 of padding on each side.
            const QRectF tag(c.left() + 96, c.top() - 16, larguraTexto(n, e) + 24, alturaLinhas(e) + 10);
            for (int i = 4; i >= 1; --i) {
                p.setPen(QPen(comAlfa(corFalante, 0.35 * (1 - i / 5.0) / 2), 3.0 * i));
                p.drawRect(tag);
            }
            p.fillRect(tag, coresLobby().etiquetaDialogo);
            p.setPen(QPen(corFalante, 1.6));
            p.drawRect(tag.adjusted(0.8, 0.8, -0.8, -0.8));
            pintarTexto(p, tag.adjusted(12, 0, -12, 0), n, e, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
        }
    }
    // The arrow shows that a tap will move on, so it stays away while text is being typed and when
    // a choice is expected. Its bob of 4 pixels follows `seta_`.
    if (completo() && f.escolhas.empty()) {
        const QRectF seta(c.right() - 18 - 18, c.bottom() - 10 - 18 + 4 * seta_->valor(), 18, 18);
        pintarIcone(p, seta, Gx::avancar, paleta().ciano);
    }
}

QCoro::Task<bool> abrirCena(QWidget* contexto, std::vector<Fala> falas, std::optional<QString> fundoArena, std::optional<QString> titulo)
{
    // An empty script or a missing navigator ends with false before a scene is built, so the
    // caller cannot tell these cases from a scene closed from outside.
    if (falas.empty()) {
        qCWarning(lcDialogo) << "a scene with no lines ends at once";
        co_return false;
    }
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav)
        co_return false;
    auto* cena = new CenaDialogo(std::move(falas), std::move(fundoArena), std::move(titulo));
    // Drawn over the screen below: no barrier colour, the whole area, closed from outside as a
    // page is (false).
    auto* r = new Rota(QStringLiteral("cena-dialogo"), cena, Rota::Tipo::Modal);
    r->corBarreira = Qt::transparent;
    r->posicionar = [](const QRect& area, QWidget*) { return area; };
    auto espera = nav->empilharEsperar(r);
    const QVariant v = co_await std::move(espera);
    // An invalid QVariant, as from a route closed without a result, converts to false.
    co_return v.toBool();
}
