/*
 * Draws the mode selection screen, runs its choice, and offers a smaller panel for switching mode.
 * The constructor builds the fixed widgets once. Then reconstruir refills the card strip, the
 * description and the confirm button from the tab, the tapped mode and the server's mode document,
 * and it runs again after loading, a tab change, a new selection or a width change. Confirming
 * goes through confirmar, which either returns the mode to the caller or hands it to seguirComModo
 * to open the matching screen. Both coroutines that read the server document treat a failure as an
 * empty document and check that their widget still exists before touching it.
 */
#include "src/telas/lobby/selecionar_modo.h"

#include "sim/src/dados/modos.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/modos.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/fundo_lobby.h"
#include "src/telas/lobby/widgets_lobby.h"
#include "src/widgets/circulo_modo.h"
#include "src/widgets/icones_papel.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using estadoApoio::soltar;

// The card's outline: chamfered top-left and bottom-right corners.
static QPainterPath contornoCarta(const QRectF& r)
{
    // Runs clockwise from just right of the top-left cut. A 160 x 100 rect at the origin gives
    // (12,0), (160,0), (160,88), (148,100), (0,100), (0,12), and closing the path draws the last
    // slanted edge.
    QPainterPath corte;
    const double c = 12;
    corte.moveTo(r.left() + c, r.top());
    corte.lineTo(r.right(), r.top());
    corte.lineTo(r.right(), r.bottom() - c);
    corte.lineTo(r.right() - c, r.bottom());
    corte.lineTo(r.left(), r.bottom());
    corte.lineTo(r.left(), r.top() + c);
    corte.closeSubpath();
    return corte;
}

// The light of a mode's arena, for its drawn card.
QColor acentoArena(const QString& modo, const QString& arena)
{
    const Paleta& c = paleta();
    // Mode tests come before the plain arena tests, so a ranqueada card is gold whatever its
    // arena. The comparisons are exact, so the arena ponte_caos is not caught by the ponte test
    // below. An unlisted pair ends up cyan.
    if (modo == QLatin1String("ranqueada"))
        return c.ouro;
    if (modo == QLatin1String("caos") || arena == QLatin1String("ponte_caos"))
        return c.rosa;
    if (arena == QLatin1String("gelo"))
        return misturar(c.ciano, c.branco, 0.45);
    if (arena == QLatin1String("ruina"))
        return misturar(c.ouro, c.erro, 0.45);
    if (arena == QLatin1String("ponte"))
        return c.violeta;
    return c.ciano;
}

// Looks the id up in a small table by exact match. An id without an entry gets the plain circle,
// so a new mode still draws something until it is added here.
Gx iconeModo(const QString& modo)
{
    static const std::pair<const char*, Gx> tabela[] = { { "ranqueada", Gx::ranking }, { "classica", Gx::espada }, { "alternada", Gx::trocar },
        { "caos", Gx::fogo }, { "ponte", Gx::raio }, { "gelo", Gx::escudo }, { "captura", Gx::bandeira }, { "evento", Gx::estrela },
        { "ia", Gx::tropa }, { "treino", Gx::mira }, { "tatica", Gx::torre }, { "ponte_caos", Gx::fogo } };
    for (const auto& [id, g] : tabela)
        if (modo == QLatin1String(id))
            return g;
    return Gx::circulo;
}

// A mode card's picture while its arena art is missing: the arena's landscape drawn in its
// light, with the mode's glyph on the horizon.
class ArteModoReserva : public QWidget {
public:
    // acento_ is computed from the member modo_, since the parameter has already been moved from.
    // This relies on modo_ being declared before acento_, because members initialise in
    // declaration order.
    ArteModoReserva(QString modo, QString arena)
        : modo_(std::move(modo))
        , acento_(acentoArena(modo_, arena))
    {
        // The picture lies over the card, so it lets taps fall through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The caption band covers the lower 92 px: the scene fills what stays visible.
        const QRectF cena(0, 0, width(), std::max(40.0, height() - 80.0));
        p.fillRect(rect(), paleta().fundo);
        const QPointF foco = pintarPaisagemReserva(p, cena, acento_);
        // The glyph takes 30% of the scene height, held between 22 and 52 px. A card 245 px high
        // has a 165 px scene and a glyph of 49.5 px.
        const double lado = std::clamp(0.3 * cena.height(), 22.0, 52.0);
        // The halo's radius equals the glyph's full side, so the dark patch reaches half a side
        // beyond the glyph and fades to nothing there. It keeps the glyph readable on a bright
        // horizon.
        QRadialGradient halo(foco, lado);
        halo.setColorAt(0, comAlfa(paleta().fundo, 0.55));
        halo.setColorAt(1, comAlfa(paleta().fundo, 0));
        p.fillRect(QRectF(foco.x() - lado, foco.y() - lado, 2 * lado, 2 * lado), halo);
        pintarIcone(p, QRectF(foco.x() - lado / 2, foco.y() - lado / 2, lado, lado), iconeModo(modo_), misturar(acento_, paleta().branco, 0.6));
    }

private:
    QString modo_;
    QColor acento_;
};

// One picture card of the strip: the arena art under a dimming veil, a caption band and the frame.
class CardModo : public AlvoToque {
public:
    // The title and subtitle are moved into members, so later lines must read titulo_ and not the
    // parameter. The open and selected flags are fixed for the card's life: a change of selection
    // is shown by building new cards in reconstruir.
    CardModo(QString titulo, QString subtitulo, QString modo, QString arena, bool aberto, bool selecionado, QWidget* pai = nullptr)
        : AlvoToque(pai)
        , titulo_(std::move(titulo))
        , subtitulo_(std::move(subtitulo))
        , aberto_(aberto)
        , sel_(selecionado)
    {
        definirSelecionado(selecionado);
        definirSemantica(maiusculas(titulo_));
        // 158 px is also the lower bound that reconstruir puts on the frame width.
        setMinimumSize(158, 98);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        auto* reserva = new ArteModoReserva(modo, arena);
        arte_ = new ImagemArte(Arte::arena(arena), reserva, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, {}, this);
        arte_->setAttribute(Qt::WA_TransparentForMouseEvents);
        frente_ = new Frente(this);
    }
    ImagemArte* arte() const { return arte_; }

protected:
    // Paints the dark base first. The art and the Frente layer are child widgets, so they are
    // drawn on top of it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(contornoCarta(QRectF(rect()).adjusted(1, 1, -1, -1)), QColor(10, 20, 32));
    }
    // The card has no layout, so both children are sized by hand here. The art's mask depends on
    // the size too and has to be rebuilt each time, or the picture would be cut to the old
    // outline.
    void resizeEvent(QResizeEvent* e) override
    {
        AlvoToque::resizeEvent(e);
        arte_->setGeometry(rect());
        // A mask has hard pixel edges. It follows the same inset outline that Frente strokes with
        // antialiasing, so the frame line covers the stepped edge.
        arte_->setMask(QRegion(contornoCarta(QRectF(rect()).adjusted(1, 1, -1, -1)).toFillPolygon().toPolygon()));
        frente_->setGeometry(rect());
        frente_->raise();
    }

private:
    // Veil, caption, lock and frame, drawn over the art.
    class Frente : public QWidget {
    public:
        // The card is both the parent and the source of the data. As a nested class, Frente reads
        // the card's private title and flags directly and keeps no copies.
        explicit Frente(CardModo* c)
            : QWidget(c)
            , c_(c)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
            const QPainterPath corte = contornoCarta(r);
            QLinearGradient veu(r.topLeft(), r.bottomLeft());
            // Above the first stop the veil keeps that stop's colour, so about the top 18% of the
            // card has an even tint. A closed mode uses alpha 120 in place of 22, which visibly
            // dims its art.
            veu.setColorAt(0.18, QColor(6, 13, 22, c_->aberto_ ? 22 : 120));
            veu.setColorAt(1, QColor(6, 13, 22, 255));
            p.fillPath(corte, veu);
            const QRectF faixa(r.left(), r.bottom() - 92, r.width(), 92);
            // The clip makes the caption band follow the cut bottom-right corner. It is dropped
            // before the frame is drawn, since it would otherwise cut away the outer half of the
            // pen.
            p.save();
            p.setClipPath(corte);
            p.fillRect(faixa, QColor(6, 13, 22, 235));
            p.restore();
            p.setPen(QPen(c_->sel_ ? paleta().ouro : paleta().linha, c_->sel_ ? 2 : 1));
            p.drawPath(corte);
            // Within the 92 px band the title gets the rows from 10 to 42 and the subtitle those
            // from 36 to 88. The two boxes overlap by 6 px, so a larger title size needs both
            // offsets changed together.
            pintarTexto(p, faixa.adjusted(12, 10, -12, -50), maiusculas(c_->titulo_), tituloEstilo(17, { c_->sel_ ? paleta().ouro : paleta().texto }),
                { Qt::AlignLeft | Qt::AlignTop, 1 });
            pintarTexto(p, faixa.adjusted(12, 36, -12, -4), c_->subtitulo_, corpoEstilo(14, { 1.2, paleta().apagado }), { Qt::AlignLeft | Qt::AlignTop, 3 });
            if (!c_->aberto_)
                pintarIcone(p, QRectF(r.right() - 28, r.top() + 10, 16, 16), Gx::cadeado, paleta().ouro);
        }

    private:
        CardModo* c_;
    };

    QString titulo_, subtitulo_;
    bool aberto_, sel_;
    ImagemArte* arte_;
    Frente* frente_;
};

// The tab bar: four equal tabs on a dark strip, the selected one gold with a marker pointing down.
class AbasModos : public QWidget {
public:
    // Builds one touch target per label and reports taps by index through aoMudar. toques_ and
    // rotulos_ are filled in the same loop, so one index addresses both in definirAtual.
    AbasModos(const QStringList& rotulos, const QString& liga, std::function<void(int)> aoMudar, QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setFixedHeight(50);
        auto* l = new QHBoxLayout(this);
        // The 1 px top margin leaves room for the gold line that paintEvent draws across the
        // strip.
        l->setContentsMargins(0, 1, 0, 0);
        l->setSpacing(1);
        for (int i = 0; i < rotulos.size(); ++i) {
            auto* corpo = new QWidget;
            corpo->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* cl = new QHBoxLayout(corpo);
            cl->setContentsMargins(6, 0, 6, 0);
            cl->setSpacing(6);
            // The first tab is the ranked one, and it alone carries the league emblem.
            if (i == 0)
                cl->addWidget(new EmblemaLiga(liga, 22));
            auto* rotulo = new RotuloTarvix(rotulos[i], estilo(false), { Qt::AlignCenter, 1 });
            cl->addWidget(rotulo);
            rotulos_ << rotulo;
            auto* toque = new ToqueTarvix({ .filho = corpo, .aoTocar = [aoMudar, i] { aoMudar(i); }, .semantica = rotulos[i], .selecionado = false, .tamanhoMinimo = 44 });
            toque->setObjectName(QStringLiteral("aba_modos_%1").arg(i));
            // Ignoring the size hint and giving each tab the same stretch makes the widths equal
            // however long the labels are. paintEvent counts on this when it places separators and
            // marker by plain division.
            toque->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
            toques_ << toque;
            l->addWidget(toque, 1);
        }
    }
    // Changes the look without calling aoMudar, so reconstruir can call it on each rebuild without
    // starting another tab change.
    void definirAtual(int i)
    {
        atual_ = i;
        for (int k = 0; k < toques_.size(); ++k) {
            toques_[k]->definirSelecionado(k == i);
            rotulos_[k]->definirEstilo(estilo(k == i));
        }
        update();
    }
    const QList<ToqueTarvix*>& toques() const { return toques_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(6, 13, 22, 235));
        p.fillRect(QRectF(0, 0, width(), 1), comAlfa(paleta().ouro, 0.6));
        // The guard avoids dividing by zero when there are no tabs.
        const double passo = toques_.isEmpty() ? 0 : double(width()) / toques_.size();
        for (int k = 1; k < toques_.size(); ++k)
            p.fillRect(QRectF(k * passo - 0.5, (height() - 22) / 2.0, 1, 22), paleta().linha);
        if (atual_ >= 0 && atual_ < toques_.size()) {
            p.setRenderHint(QPainter::Antialiasing);
            // Centres the 18 px marker on the selected tab. At 1280 px with four tabs the step is
            // 320, so tab 1 gets x = 320 + 151 = 471 and the tip lands at 480, the middle of that
            // tab.
            const double x = atual_ * passo + (passo - 18) / 2;
            QPainterPath marca;
            marca.moveTo(x, 0);
            marca.lineTo(x + 18, 0);
            marca.lineTo(x + 9, 8);
            marca.closeSubpath();
            p.fillPath(marca, paleta().ouro);
        }
    }

private:
    static EstiloTexto estilo(bool sel)
    {
        return corpoEstilo(14, { 1.3, sel ? paleta().ouro : paleta().apagado, 600 });
    }
    QList<ToqueTarvix*> toques_;
    QList<RotuloTarvix*> rotulos_;
    // -1 means that no tab has been set yet, and then no marker is drawn.
    int atual_ = -1;
};

// Opens on the tab that holds the game's current mode. With escolher set, the screen works as a
// picker: confirmar returns the mode to whoever opened the route and does not enter it.
TelaSelecionarModo::TelaSelecionarModo(Jogo& jogo, bool escolher, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , escolher_(escolher)
    , aba_(abaDoModo(jogo.modo()))
{
    setObjectName(QStringLiteral("TelaSelecionarModo"));
    const Textos tx(jogo.lingua());
    const QColor veu = comAlfa255(coresLobby().veu, 0x8C);
    auto* fundo = new VeuLobby(veu, veu);
    auto* cenario = new CenarioMenu(arteFundoLobby({ QStringLiteral("assets/art/telas/fundo_modos.webp"), QStringLiteral("assets/art/telas/lobby.webp") }), 0.92, fundo, true, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(cenario);
    auto* l = new QVBoxLayout(fundo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);

    auto* cabecaCorpo = new QWidget;
    cabecaCorpo->setFixedHeight(52);
    auto* cabeca = new QHBoxLayout(cabecaCorpo);
    cabeca->setContentsMargins(12, 0, 16, 0);
    cabeca->setSpacing(10);
    auto* voltar = new IconeToque({ Gx::voltar, tx.t(QStringLiteral("voltar")), [this] { fecharRota(this); }, paleta().teal, 28 });
    voltar->setObjectName(QStringLiteral("voltar"));
    cabeca->addWidget(voltar);
    cabeca->addWidget(new MarcaVerudadudezu(28, false));
    cabeca->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("modo200_titulo"))), tituloEstilo(22, { paleta().texto, 2 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    cabeca->addStretch(1);
    // Adds one header shortcut. The same key gives the label, the badge count and the object name.
    // The tap closure copies abrir and does not touch tx, which is a local of this constructor.
    // The badge is clamped before the cast to int, so a count of 12000 is passed on as 9999.
    const auto atalho = [this, &tx, cabeca](Gx icone, QColor cor, const char* chave, QCoro::Task<> (*abrir)(QWidget*, Jogo&)) {
        const QString k = QString::fromLatin1(chave);
        auto* b = new BotaoIcone({ icone, cor, tx.t(k), [this, abrir] { soltar(abrir(this, jogo_)); }, int(std::clamp<qint64>(jogo_.proprio().badges.value(k), 0, 9999)) });
        b->setObjectName(QStringLiteral("modos_") + k);
        cabeca->addWidget(b);
    };
    atalho(Gx::missoes, paleta().ouro, "missoes", &Nav::missoes);
    // A lambda without captures converts to the two-argument function pointer that atalho expects.
    atalho(Gx::correio, coresLobby().azulCorreio, "correio", [](QWidget* c, Jogo& j) { return Nav::correio(c, j); });
    atalho(Gx::amigos, paleta().teal, "amigos", &Nav::amigos);
    l->addWidget(cabecaCorpo);

    aviso_ = new RotuloTarvix(tx.t(QStringLiteral("servidores_cheios_modos")), corpoEstilo(14, { 1.3, paleta().ouro, 700 }), { Qt::AlignCenter });
    aviso_->hide();
    l->addWidget(aviso_);

    area_ = new QWidget;
    cartas_ = new QHBoxLayout(area_);
    cartas_->setContentsMargins(12, 0, 12, 0);
    cartas_->setSpacing(10);
    giro_ = new Carregando(40);
    // The strip scrolls sideways when the cards do not fit.
    rolagem_ = new QScrollArea;
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setWidgetResizable(true);
    rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The backdrop shows through the strip.
    rolagem_->setAutoFillBackground(false);
    rolagem_->viewport()->setAutoFillBackground(false);
    rolagem_->viewport()->setAttribute(Qt::WA_NoSystemBackground);
    area_->setAutoFillBackground(false);
    area_->setAttribute(Qt::WA_NoSystemBackground);
    // QScrollArea::setWidget, called next, turns on background filling for the widget it takes.
    // This style keeps the strip transparent in spite of that.
    rolagem_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
    // The scroll area takes ownership of area_, whose layout has to be in place before this call.
    rolagem_->setWidget(area_);
    auto* tira = new QHBoxLayout;
    tira->setContentsMargins(0, 0, 0, 0);
    tira->setSpacing(0);
    anterior_ = new IconeToque({ Gx::voltar, tx.t(QStringLiteral("anterior")), [this] { rolar(-1); }, paleta().apagado, 22 });
    anterior_->setObjectName(QStringLiteral("modos-anterior"));
    proxima_ = new IconeToque({ Gx::avancar, tx.t(QStringLiteral("proxima")), [this] { rolar(1); }, paleta().apagado, 22 });
    proxima_->setObjectName(QStringLiteral("modos-proximo"));
    tira->addWidget(anterior_);
    tira->addWidget(rolagem_, 1);
    tira->addWidget(proxima_);
    l->addLayout(tira, 1);
    // The range changes later than the cards do, once the layout has run, so the arrows follow
    // both the range and the position.
    QScrollBar* barra = rolagem_->horizontalScrollBar();
    connect(barra, &QScrollBar::valueChanged, this, [this] { atualizarSetas(); });
    connect(barra, &QScrollBar::rangeChanged, this, [this] { atualizarSetas(); });
    animRolagem_ = new Animacao(this, std::chrono::milliseconds(180));
    // Maps linear progress to an eased position between rolagemDe_ and rolagemPara_. Going from 0
    // to 295, half progress gives 0.875 and the bar stands at 258. Both ends are read on each
    // step, so rolar must set them before starting.
    animRolagem_->aoMudar = [this](double v) {
        const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(v);
        rolagem_->horizontalScrollBar()->setValue(int(std::lround(rolagemDe_ + (rolagemPara_ - rolagemDe_) * t)));
    };
    l->addWidget(giro_, 1, Qt::AlignCenter);

    auto* fCorpo = new QWidget;
    auto* fl = new QHBoxLayout(fCorpo);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* textos = new QVBoxLayout;
    descricao_ = new RotuloTarvix({}, corpoEstilo(14), { Qt::AlignLeft | Qt::AlignVCenter, 2 });
    resumo_ = new RotuloTarvix({}, corpoEstilo(14, { 1.3, paleta().apagado, 600 }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    textos->addWidget(descricao_);
    textos->addWidget(resumo_);
    fl->addLayout(textos, 1);
    // Left empty here. reconstruir puts a new confirm button in it on each full rebuild.
    botaoConfirmar_ = new QHBoxLayout;
    botaoConfirmar_->setContentsMargins(0, 0, 0, 0);
    fl->addLayout(botaoConfirmar_);
    faixa_ = new PainelTarvix(fCorpo, QMarginsF(16, 10, 16, 10));
    auto* margem = new QHBoxLayout;
    margem->setContentsMargins(16, 0, 16, 0);
    margem->addWidget(faixa_);
    l->addLayout(margem);

    QStringList rotulos;
    // The order of these keys defines the tab index, which modosDaAba and definirAba also use.
    // Index 1 is the tab that receives the extra server modes.
    for (const char* k : { "ranqueada", "modo200_aba_normal", "modo200_aba_treino", "modo200_aba_personalizado" })
        rotulos << tx.t(QString::fromLatin1(k));
    // A player without a league id gets the brasa emblem.
    QString liga = jogo.proprio().liga.id;
    if (liga.isEmpty())
        liga = QStringLiteral("brasa");
    abas_ = new AbasModos(rotulos, liga, [this](int i) { definirAba(i); });
    l->addWidget(abas_);

    // This has to follow the creation of all widgets above, because reconstruir uses them without
    // null checks. It shows the state before loading; carregar then starts the request and
    // rebuilds when it ends.
    reconstruir();
    soltar(carregar(this));
}

// Takes a QPointer and not a plain this, because the screen can be closed while the request is
// suspended. After the await, eu is tested before each path that uses it.
QCoro::Task<> TelaSelecionarModo::carregar(QPointer<TelaSelecionarModo> eu)
{
    DocumentoModos r;
    try {
        r = co_await eu->jogo_.modos().lerModos();
    } catch (...) {
        // Server-governed modes then read as closed.
        if (eu) {
            eu->carregado_ = true;
            eu->reconstruir();
        }
        co_return;
    }
    if (!eu)
        co_return;
    // Both flags are copied out before r is moved into modos_.
    eu->lotado_ = r.lotado;
    eu->tatica_ = r.tatica;
    eu->modos_ = std::move(r);
    eu->carregado_ = true;
    eu->reconstruir();
}

// Works on a copy of the tab's list, so the shared table stays unchanged. evento is dropped unless
// it is open. The second tab gains ponte_caos when the server document lists it, and tatica when
// the server flag is set.
QStringList TelaSelecionarModo::modosDaAba(int aba) const
{
    QStringList l = abasModos().value(aba);
    if (!modos_.aberto(QStringLiteral("evento")))
        l.removeAll(QStringLiteral("evento"));
    if (aba == 1) {
        if (modos_.modos.contains(QStringLiteral("ponte_caos")))
            l << QStringLiteral("ponte_caos");
        if (tatica_)
            l << QStringLiteral("tatica");
    }
    return l;
}

// Picks the tapped mode if this tab has it, then the game's current mode, then the tab's first
// card. When the current mode belongs to another tab, the first card is therefore selected. An
// empty tab gives an empty string.
QString TelaSelecionarModo::selecionado() const
{
    const QStringList l = modosDaAba(aba_);
    if (tocado_ && l.contains(*tocado_))
        return *tocado_;
    if (l.contains(jogo_.modo()))
        return jogo_.modo();
    return l.value(0);
}

void TelaSelecionarModo::definirAba(int aba)
{
    aba_ = std::clamp(aba, 0, 3);
    // Forgetting the tap lets selecionado fall back to the current mode or the first card of the
    // new tab.
    tocado_.reset();
    reconstruir();
}

// The first tap on a card selects it and a second one confirms it. tocado_ starts a tab empty, so
// even the card highlighted by default needs one tap before it confirms. Outside the picker,
// treino skips this and goes straight to confirmar.
void TelaSelecionarModo::tocar(const QString& modo)
{
    if (modo != QLatin1String("treino") || escolher_) {
        if (tocado_ != modo) {
            Som::toque();
            tocado_ = modo;
            // modo may refer to the id held by the tapped card, and this call empties the strip
            // with that card in it, so modo is not read afterwards.
            reconstruir();
            return;
        }
    }
    confirmar(modo);
}

// The order of the checks matters. A closed mode is refused in both uses of the screen, while the
// guest check on personalizada applies only when the mode is about to be entered, since the picker
// has returned by then.
void TelaSelecionarModo::confirmar(const QString& modo)
{
    const Textos tx(jogo_.lingua());
    const InfoModo i = infoModo(contaModo(jogo_), tx, modo, modos_);
    if (!i.aberto) {
        toast(this, i.resumo, true);
        return;
    }
    if (escolher_) {
        // The result is a list holding one id, unlike the panel of abrirTrocarModo, which closes
        // with a plain string.
        fecharRota(this, QVariant(QVariantList { modo }));
        return;
    }
    if (modo == QLatin1String("personalizada") && jogo_.perfil().convidado) {
        toast(this, tx.t(QStringLiteral("modo_motivo_precisa_vincular")), true);
        return;
    }
    soltar(seguirComModo(this, jogo_, modo));
}

// Brings the whole screen in line with the current state. While loading it shows the spinner and
// stops early. Afterwards it recreates the cards and the confirm button, so pointers to them must
// not be kept across a call.
void TelaSelecionarModo::reconstruir()
{
    const Textos tx(jogo_.lingua());
    aviso_->setVisible(lotado_);
    giro_->setVisible(!carregado_);
    rolagem_->setVisible(carregado_);
    faixa_->setVisible(carregado_);
    abas_->definirAtual(aba_);
    esvaziarLayout(cartas_);
    if (!carregado_) {
        anterior_->hide();
        proxima_->hide();
        return;
    }
    const QString sel = selecionado();
    const QStringList l = modosDaAba(aba_);
    // Before the first layout the width can be 0, and 1280 is assumed. Cards take 31% of the width
    // within 158 to 285 px: 800 gives 248, while 1280 gives 396 and is cut to 285.
    const int w = width() > 0 ? width() : 1280;
    const int largura = std::clamp(int(0.31 * w), 158, 285);
    // One card plus the 10 px spacing of cartas_. rolar uses the same value, so one arrow press
    // moves by one card.
    passo_ = largura + 10;
    // Arrows only when the cards overflow the width.
    const bool transborda = w < int(l.size()) * passo_ + 24;
    // The 24 in the test is the strip's two 12 px margins. At 1280 px, four cards need 4 x 295 +
    // 24 = 1204 and fit, while five need 1499 and bring up the arrows.
    anterior_->setVisible(transborda);
    proxima_->setVisible(transborda);
    // The strip goes back to the start on a tab change, not on a selection or a resize. The
    // animation is stopped first, or its next step would overwrite the reset.
    if (abaMostrada_ != aba_) {
        abaMostrada_ = aba_;
        animRolagem_->parar();
        rolagem_->horizontalScrollBar()->setValue(0);
    }
    // Equal stretches on both sides centre the cards when they do not fill the strip.
    cartas_->addStretch(1);
    for (const QString& m : l) {
        const InfoModo i = infoModo(contaModo(jogo_), tx, m, modos_);
        const QString titulo = m == QLatin1String("treino") ? tx.t(QStringLiteral("treino_contra_ia")) : nomeNoCirculo(tx, m);
        // An available ranked card names the player's league instead.
        const QString extra = m == QLatin1String("ranqueada") && i.aberto ? textoLiga(tx, jogo_.proprio().liga.mapa) : QString();
        // A closed mode shows its notice in place of the description. An open one shows the league
        // text if there is any.
        const QString sub = i.aberto ? (extra.isEmpty() ? i.descricao : extra) : i.aviso;
        const auto& def = sim::modoPorId(m.toStdString());
        auto* card = new CardModo(titulo, sub, m, m == QLatin1String("tatica") ? QStringLiteral("ponte") : qs(def.arena), i.aberto, m == sel);
        card->setObjectName(QStringLiteral("modo_") + m);
        // m is captured by value, because the list it refers to ends with this function while the
        // card lives on.
        card->definirAoTocar([this, m] { tocar(m); });
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); // fills its frame
        auto* moldura = new SuperficieCenario(m == sel ? paleta().ouro : paleta().teal, 12, true, card);
        moldura->setFixedWidth(largura);
        moldura->setMaximumHeight(245);
        moldura->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        cartas_->addWidget(moldura);
        if (m == sel) {
            // The selected card in view once the strip is laid out (the frames settle over a few
            // posted layout requests, so those go first).
            QPointer<QWidget> c(moldura);
            // Using this as the context drops the queued call if the screen is destroyed first.
            // The frame is held by a QPointer because another rebuild may remove it before the
            // call runs.
            QMetaObject::invokeMethod(
                this, [this, c] {
                    if (!c)
                        return;
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    // Tested again because the layout events just delivered can run code that
                    // rebuilds the strip.
                    if (c)
                        rolagem_->ensureWidgetVisible(c, 12, 0);
                },
                Qt::QueuedConnection);
        }
    }
    cartas_->addStretch(1);
    const InfoModo i = infoModo(contaModo(jogo_), tx, sel, modos_);
    descricao_->definirTexto(i.descricao);
    resumo_->definirTexto(i.resumo);
    resumo_->setVisible(!i.resumo.isEmpty());
    resumo_->definirEstilo(corpoEstilo(14, { 1.3, i.aberto ? paleta().apagado : paleta().ouro, 600 }));
    // faixa_ was created as a PainelTarvix in the constructor, which is what makes the cast valid.
    // Only the border changes: cyan for an open mode, gold for a closed one.
    auto e = static_cast<PainelTarvix*>(faixa_)->estilo();
    e.borda = i.aberto ? comAlfa(paleta().ciano, 0.5) : comAlfa(paleta().ouro, 0.6);
    static_cast<PainelTarvix*>(faixa_)->definirEstilo(e);
    // The button carries a lock while the selected mode is unavailable.
    if (confirmar_) {
        // Its own tap may be running.
        botaoConfirmar_->removeWidget(confirmar_);
        // The old button lives on until the event loop deletes it. Clearing its name keeps a
        // search for confirmar_modo from finding it beside the new one.
        confirmar_->setObjectName({});
        confirmar_->hide();
        confirmar_->deleteLater();
    }
    // The tap asks selecionado() when it happens, so it confirms the selection of that moment.
    confirmar_ = new BotaoTarvix({ .rotulo = tx.t(escolher_ ? QStringLiteral("modo200_escolher") : QStringLiteral("modo200_confirmar")),
        .aoTocar = [this] { confirmar(selecionado()); },
        .variante = VarianteBotao::ouro,
        .icone = i.aberto ? nullptr : new IconeTarvix(Gx::cadeado, 16) });
    confirmar_->setObjectName(QStringLiteral("confirmar_modo"));
    botaoConfirmar_->addWidget(confirmar_);
    atualizarSetas();
}

void TelaSelecionarModo::atualizarSetas()
{
    const QScrollBar* b = rolagem_->horizontalScrollBar();
    anterior_->setEnabled(b->value() > 0);
    // Enabled while the extent is not known yet.
    proxima_->setEnabled(b->maximum() <= 0 || b->value() < b->maximum());
}

// Moves one card to the left (-1) or right (1), counted from where the bar stands now, even in the
// middle of a slide. The target is kept in range: from 200 with a step of 295, going left gives
// -95 and becomes 0.
void TelaSelecionarModo::rolar(int sentido)
{
    QScrollBar* b = rolagem_->horizontalScrollBar();
    const double alvo = std::clamp(double(b->value() + sentido * passo_), 0.0, double(std::max(0, b->maximum())));
    animRolagem_->parar();
    if (animacoesDesligadas()) {
        b->setValue(int(alvo));
        return;
    }
    // The end points are set before the animation is touched, because its callback reads them.
    // Restarting at progress 0 then begins exactly at the current position.
    rolagemDe_ = b->value();
    rolagemPara_ = alvo;
    animRolagem_->definirValor(0);
    animRolagem_->avancar();
}

// Enters a mode that has already been checked as open. modo is taken by value so that it stays
// valid across the awaits. treino, personalizada and tatica open their own screens and return
// before escolherModo, so they leave the game's current mode as it was.
QCoro::Task<> seguirComModo(QWidget* contexto, Jogo& jogo, QString modo)
{
    Som::toque();
    QPointer<QWidget> ctx(contexto);
    // The AI match needs a signed-in account that is not a guest; others get a message and stay
    // where they are.
    if (modo == QLatin1String("ia") && (!jogo.logado() || jogo.perfil().convidado)) {
        toast(contexto, Textos(jogo.lingua()).t(QStringLiteral("treino_exige_conta")), true);
        co_return;
    }
    if (modo == QLatin1String("treino")) {
        co_await Nav::treino(contexto, jogo);
        co_return;
    }
    if (modo == QLatin1String("personalizada")) {
        co_await Nav::sala(contexto, jogo);
        co_return;
    }
    if (modo == QLatin1String("tatica")) {
        co_await Nav::arenaTatica(contexto, jogo);
        co_return;
    }
    // The choice is awaited before the match room opens. The caller's widget may be gone by then,
    // in which case the mode stays chosen and no room is opened.
    co_await jogo.escolherModo(modo);
    if (ctx)
        co_await Nav::salaPartida(ctx, jogo, modo, true);
}

void TelaSelecionarModo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Card width and arrows depend on the width alone. A change of height is left to the layouts,
    // which avoids recreating the cards for it.
    if (e->oldSize().width() != e->size().width())
        reconstruir();
}

// The modes offered in the switch panel, in the order of their discs. Those that seguirComModo
// sends to other screens (treino, personalizada, tatica) are not in it.
static const QStringList& modosTrocaveis()
{
    static const QStringList m { QStringLiteral("ranqueada"), QStringLiteral("classica"), QStringLiteral("alternada"), QStringLiteral("caos"),
        QStringLiteral("ponte"), QStringLiteral("gelo"), QStringLiteral("captura"), QStringLiteral("evento"), QStringLiteral("ia") };
    return m;
}

// Asks for another mode in a panel and yields its id, or nullopt when nothing was chosen or the
// calling widget disappeared while the document loaded. It does not apply the choice: that is up
// to the caller.
QCoro::Task<std::optional<QString>> abrirTrocarModo(QWidget* contexto, Jogo& jogo, QString atual)
{
    QPointer<QWidget> ctx(contexto);
    DocumentoModos modos;
    try {
        modos = co_await jogo.modos().lerModos();
    } catch (...) {
        // Nothing known: every server mode shows as closed.
    }
    if (!ctx)
        co_return std::nullopt;
    const Textos tx(jogo.lingua());
    const ContaModo conta = contaModo(jogo);
    QList<InfoModo> infos;
    for (const QString& m : modosTrocaveis()) {
        // A closed evento is left out entirely, while other closed modes stay visible with their
        // notice.
        if (m == QLatin1String("evento") && !modos.aberto(m))
            continue;
        infos.append(infoModo(conta, tx, m, modos));
    }
    QString liga = jogo.proprio().liga.id;
    if (liga.isEmpty())
        liga = QStringLiteral("brasa");
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [infos, tx, atual, liga]() -> QWidget* {
        auto* w = new QWidget;
        // The discs name their modes in the widget's language.
        w->setLocale(QLocale(tx.lingua));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("modo200_trocar"))));
        auto* linha = new QHBoxLayout;
        linha->setSpacing(4);
        for (const InfoModo& i : infos) {
            const QString sub = i.aberto ? formatoModo(i.modo) : i.aviso;
            auto* emblema = i.modo == QLatin1String("ranqueada") ? new EmblemaLiga(liga, 58) : nullptr;
            // Tapping an open mode closes the panel with its id as a string. A closed one explains
            // itself and leaves the panel up. The closure may hold w directly because the disc is
            // a child of w.
            auto* op = new OpcaoModo(
                i.modo, [w, i] {
                    if (i.aberto)
                        fecharRota(w, i.modo);
                    else
                        toast(w, i.resumo, true);
                },
                i.modo == atual, !i.aberto, sub, emblema, w);
            if (auto* toque = op->findChild<ToqueTarvix*>())
                toque->setObjectName(QStringLiteral("trocar_") + i.modo);
            linha->addWidget(op);
        }
        auto* caixa = new QWidget;
        caixa->setLayout(linha);
        auto* rol = new QScrollArea;
        rol->setFrameShape(QFrame::NoFrame);
        rol->setWidgetResizable(true);
        rol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rol->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
        rol->setWidget(caixa);
        // Measured after the discs are added. With the vertical bar switched off, a lower area
        // would cut them off with no visible sign; the 16 px are spare room.
        rol->setMinimumHeight(caixa->sizeHint().height() + 16);
        l->addWidget(rol);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 900;
    const QVariant r = co_await abrirPainel(ctx, construtor, opcoes);
    // A result that is not a string counts as no choice.
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}

#include "moc_selecionar_modo.cpp"
