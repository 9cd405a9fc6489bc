/*
 * Runs a five-step tour over the menu: each step dims the screen, opens a hole over one control
 * and types out what the speaker says. rodarGuia walks the steps, pushing one HolofoteGuia at a
 * time as a modal route and awaiting the string it closes with: "acao", "ok" or "pular". Inside
 * the spotlight two pieces of state decide what shows, the measured target rectangle and how much
 * of the current sentence is typed; after either changes, atualizarPainel runs before
 * disporFilhos. The next step is saved in the preferences after each one, so an interrupted tour
 * resumes there. A tour that reaches its end goes on to premioGuia, which claims the reward and
 * shows the result.
 */
#include "src/widgets/guia.h"

#include "plataforma/json.h"
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/premio_guia.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/widgets/cena_dialogo.h"
#include "src/widgets/festa.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/toque.h"
#include "ui/tema/alfa.h"
#include "ui/tema/pintores.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using estadoApoio::soltar;

namespace {

// Index of the next step to run, not of the last one shown; encerrarGuia removes it when the tour
// ends or is skipped.
const QString chavePassoGuia = QStringLiteral("tx_guia_passo");
const QString chaveFimGuia = QStringLiteral("tx_guia_fim");
const QColor cianoGuia = paleta().ciano;
// Must equal the number of entries in passosGuia(): rodarGuia indexes that list up to this bound
// without a further check.
constexpr int totalPassosGuia = 5;
// Each tick reveals two UTF-16 units, so a 44-unit sentence takes 22 ticks, about 484 ms.
constexpr std::chrono::milliseconds passoDigitacao { 22 };
// Half a pulse cycle: 1100 ms rising and 1100 ms falling, 2200 ms in all.
constexpr double meioPulsoMs = 1100;

// The speaker: Mirel throughout, with the first word of her name in the language.
QString nomeFalante(const QString& lingua)
{
    const sim::HeroiDef& h = sim::heroiPorId("mirel");
    return QString::fromStdString(h.nome.em(lingua.toStdString())).split(QLatin1Char(' ')).value(0);
}

// The tap-here tag: a small teal panel with the label.
class EtiquetaGuia : public QWidget {
public:
    explicit EtiquetaGuia(QString texto)
        : texto_(maiusculas(texto))
    {
        setObjectName(QStringLiteral("guia-etiqueta"));
        // geometriaEtiqueta writes out the same 140 x 26, and its halves 70 and 13, when it places
        // the tag; the numbers have to change together.
        setFixedSize(140, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarPainel(p, QRectF(rect()), EstiloPainel { paleta().teal, cianoGuia, 6, 0.88 });
        pintarTexto(p, QRectF(rect()).adjusted(8, 4, -8, -4), texto_, tituloEstilo(12, { .cor = Qt::white }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }

private:
    QString texto_;
};

// The skip control's face: the label and, unless it stands at the bottom left, the forward icon.
class FacePular : public QWidget {
public:
    FacePular(QString texto)
        : texto_(maiusculas(texto))
    {
    }
    void definirIcone(bool icone)
    {
        // The icon changes the width of the size hint, and disporFilhos places the skip control by
        // its hint. That is why atualizarPainel, which calls this, runs before disporFilhos.
        icone_ = icone;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QSizeF t = medirTexto(texto_, estilo());
        // The 24 and 16 are the 12 px and 8 px insets paintEvent takes off each side; the 18 is
        // the 14 px icon and a 4 px gap. A text 50.2 px wide with the icon gives 51 + 24 + 18 =
        // 93.
        return QSize(int(std::ceil(t.width())) + 24 + (icone_ ? 18 : 0), int(std::ceil(t.height())) + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarPainel(p, QRectF(rect()), EstiloPainel { paleta().superficie, paleta().linha, 6, 0.9 });
        const QRectF dentro = QRectF(rect()).adjusted(12, 8, -12, -8);
        pintarTexto(p, dentro, texto_, estilo(), { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
        if (icone_)
            pintarIcone(p, QRectF(dentro.right() - 14, dentro.center().y() - 7, 14, 14), Gx::avancar, cianoGuia);
    }

private:
    static EstiloTexto estilo() { return tituloEstilo(13, { .cor = paleta().texto }); }
    QString texto_;
    bool icone_ = true;
};

// The pointer clears itself when the widget is destroyed, so this tells whether the menu still
// exists, not whether it is visible.
bool menuMontado(const QPointer<QWidget>& menu) { return !menu.isNull(); }

QCoro::Task<> encerrarGuia(QPointer<Jogo> jogo)
{
    // The finish flag is written before the step index is removed, so an interruption between the
    // two still leaves the tour marked as ended. Both the skip and the normal end come through
    // here. The game object may go away during the awaits, hence the guarded pointer and the test
    // before the last call.
    auto& prefs = Preferencias::instancia();
    auto fim = prefs.definirBooleano(chaveFimGuia, true);
    co_await std::move(fim);
    auto passo = prefs.remover(chavePassoGuia);
    co_await std::move(passo);
    if (jogo) {
        auto marcar = jogo->marcarTutorial();
        co_await std::move(marcar);
    }
}

} // namespace

const std::vector<PassoGuia>& passosGuia()
{
    // Each entry holds the text keys of its sentences, the control to point at, if any, and the
    // expression of the medallion. The list is a function static, so the reference rodarGuia keeps
    // across its awaits stays valid.
    static const std::vector<PassoGuia> p {
        { { QStringLiteral("g_ola_1"), QStringLiteral("g_ola_2") }, std::nullopt, 1 },
        { { QStringLiteral("g_herois") }, AlvoGuia::herois, 0 },
        { { QStringLiteral("g_preparar") }, AlvoGuia::preparar, 0 },
        { { QStringLiteral("g_missoes") }, AlvoGuia::missoes, 1 },
        { { QStringLiteral("g_jogar_1"), QStringLiteral("g_jogar_2") }, AlvoGuia::jogar, 3 },
    };
    return p;
}

Json recompensasDoGuia(qint64 lumens, qint64 prismas)
{
    // An amount of zero or less gets no entry: 300 lumens and 0 prismas give a list of one, and
    // two zeros an empty array.
    Json lista = Json::array();
    if (lumens > 0)
        lista.push_back({ { "tipo", "lumens" }, { "qtd", lumens } });
    if (prismas > 0)
        lista.push_back({ { "tipo", "prismas" }, { "qtd", prismas } });
    return lista;
}

Observavel<int>& pedidoReverGuia()
{
    // A counter rather than a flag, so a second request still changes the value, from 1 to 2,
    // where setting true twice would not.
    static Observavel<int> o(0);
    return o;
}

void pedirReverTutorial(QWidget* contexto)
{
    // The predicate accepts no route, so the navigator is asked to unwind as far as it will go
    // before the request is raised. Without a navigator the request is still made.
    if (Navegador* nav = Navegador::de(contexto))
        nav->desempilharAte([](Rota*) { return false; });
    pedidoReverGuia().definir(pedidoReverGuia().valor() + 1);
}

Rota* rotaHolofote(QWidget* holofote)
{
    auto* r = new Rota(QStringLiteral("guia"), holofote, Rota::Tipo::Modal);
    // The spotlight paints its own dim layer, with the hole in it; a coloured barrier behind it
    // would darken the hole as well.
    r->corBarreira = Qt::transparent;
    r->dispensavel = false;
    // The route takes the whole area it is offered, because the dim layer must cover the menu to
    // its edges.
    r->posicionar = [](const QRect& area, QWidget*) { return area; };
    return r;
}

void pintarRecorteGuia(QPainter& p, const QRectF& area, const std::optional<QRectF>& buraco)
{
    if (!buraco) {
        // Lighter than the 200 used around a hole: 176 of 255 is about 69 % cover against 78 %, so
        // the menu stays more readable while nothing is singled out.
        p.fillRect(area, comAlfa255(paleta().fundo, 176));
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath furo = caminhoOctogono(*buraco, 10);
    QPainterPath tudo;
    tudo.addRect(area);
    // The octagon is cut out of the filled path instead of being painted over, so the menu shows
    // through it untouched.
    p.fillPath(tudo.subtracted(furo), comAlfa255(paleta().fundo, 200));
    QColor branco = Qt::white;
    branco.setAlphaF(0.85f);
    p.setPen(QPen(branco, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(furo);
    p.restore();
}

void pintarAroGuia(QPainter& p, const QRectF& area, double pulso)
{
    // As the pulse goes from 0 to 1 the inset shrinks from 11 to 6 and the opacity falls from 0.9
    // to 0.4, so the ring spreads outwards while it fades. paintEvent passes the hole grown by 14
    // px, which puts the ring 3 to 8 px outside the hole.
    const double recuo = 11 - 5 * pulso;
    QColor c = cianoGuia;
    c.setAlphaF(float(std::clamp(0.9 - 0.5 * pulso, 0.0, 1.0)));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(recuo, recuo, -recuo, -recuo));
    p.restore();
}

int unidadesDigitadas(const QString& texto, int ticks)
{
    // Two units a tick, capped at the length: 7 units show 6 after three ticks and 7 after four.
    // The product is taken in 64 bits so that a large tick count cannot overflow.
    const int n = int(std::min<qint64>(qint64(ticks) * 2, texto.size()));
    // Half a surrogate pair is never shown: the pair's second unit comes along.
    if (n > 0 && n < texto.size() && texto.at(n - 1).isHighSurrogate())
        return n + 1;
    return n;
}

// ---- SaidaHolofote

SaidaHolofote::SaidaHolofote(QWidget* holofote, QWidget* sobre)
    : QWidget(sobre)
    , foto_(holofote->grab())
    , a_(new Animacao(this, saidaRotaGuia))
{
    // The fade plays on a picture taken in the initialiser list, so it needs nothing more from the
    // spotlight once built, and the spotlight's route can close at once.
    setObjectName(QStringLiteral("guia-saida"));
    // Taps during the fade go to what lies below instead of being swallowed by a picture that is
    // on its way out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // mapTo requires `sobre` to be an ancestor of the spotlight; fechar passes the navigator it
    // finds from it.
    setGeometry(QRect(holofote->mapTo(sobre, QPoint(0, 0)), holofote->size()));
    a_->definirValor(1);
    // Kept above the routes, which the navigator raises as it arranges them.
    a_->aoMudar = [this](double) {
        raise();
        update();
    };
    a_->aoTerminar = [this] {
        hide();
        // Deletion is deferred because this runs inside a callback of the animation, which is a
        // child of this widget.
        deleteLater();
    };
    show();
    raise();
    a_->recuar();
}

double SaidaHolofote::opacidade() const { return a_->valor(); }

void SaidaHolofote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(a_->valor());
    p.drawPixmap(0, 0, foto_);
}

// ---- HolofoteGuia

HolofoteGuia::HolofoteGuia(const PassoGuia& passo, QStringList frases, std::optional<QString> alvo, int numero, int total, QWidget* menu, QString lingua,
    std::function<void()> blip, QWidget* pai)
    : QWidget(pai)
    , passo_(passo)
    , frases_(frases.isEmpty() ? QStringList { QString() } : std::move(frases))
    , alvo_(std::move(alvo))
    , numero_(numero)
    , total_(total)
    , menu_(menu)
    , lingua_(std::move(lingua))
    , blip_(blip ? std::move(blip) : std::function<void()>(&Som::fala))
    , semMovimento_(animacoesDesligadas())
{
    // frases_ has at least one entry by now, since an empty list was replaced by a single empty
    // string, so sentence 0 exists and ultima() has something to compare with. blip_ is likewise
    // filled with Som::fala when none is given, which lets escrever call it without a test.
    setObjectName(QStringLiteral("holofote-guia"));
    setFocusPolicy(Qt::StrongFocus);
    const Textos tx(lingua_);
    const QColor cor = Arte::corHeroi(QStringLiteral("mirel"));

    // Lies over the target during the target phase and takes the tap in its place. The control
    // itself receives nothing; the "acao" answer makes rodarGuia run the matching action after the
    // route has closed.
    auto* toque = new AlvoToque(this);
    toque->setObjectName(QStringLiteral("guia-toque-aqui"));
    toque->definirSemantica(tx.t(QStringLiteral("g_toque_aqui")));
    toque->definirAoTocar([this] { fechar(QStringLiteral("acao")); });
    toqueAqui_ = toque;

    auto* etiquetaToque = new AlvoToque(this);
    etiquetaToque->setObjectName(QStringLiteral("guia-etiqueta-toque"));
    auto* el = new QVBoxLayout(etiquetaToque);
    el->setContentsMargins(0, 0, 0, 0);
    el->addWidget(new EtiquetaGuia(tx.t(QStringLiteral("g_toque_aqui"))));
    etiquetaToque->definirAoTocar([this] { fechar(QStringLiteral("acao")); });
    etiqueta_ = etiquetaToque;

    // The speech panel: the medallion, the name and step counter, the typed sentence.
    auto* painelToque = new AlvoToque(this);
    painelToque->setObjectName(QStringLiteral("guia-painel"));
    // A tap on the speech panel does the same as one on the dim layer: both go through tocarFundo.
    painelToque->definirAoTocar([this] { tocarFundo(); });
    auto* conteudo = new QWidget;
    auto* linha = new QHBoxLayout(conteudo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(12);
    auto* medalhao = new MedalhaoFala(QStringLiteral("mirel"), passo_.expressao, cor);
    medalhao->setObjectName(QStringLiteral("guia-medalhao"));
    linha->addWidget(medalhao);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(8);
    cab->addWidget(new RotuloTarvix(maiusculas(nomeFalante(lingua_)), tituloEstilo(15, { .cor = cor })));
    auto* contador = new RotuloTarvix(QStringLiteral("%1/%2").arg(numero_ + 1).arg(total_), corpoEstilo(12, { .cor = paleta().apagado }));
    contador->setObjectName(QStringLiteral("guia-contador"));
    cab->addWidget(contador);
    cab->addStretch(1);
    col->addLayout(cab);
    col->addSpacing(4);
    textoPainel_ = new RotuloTarvix(QString(), corpoEstilo(15, { .altura = 1.35 }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
    textoPainel_->setObjectName(QStringLiteral("guia-texto"));
    col->addWidget(textoPainel_, 1);
    auto* seta = new IconeTarvix(Gx::baixo, 16, cianoGuia);
    seta->setObjectName(QStringLiteral("guia-seta"));
    seta_ = seta;
    col->addWidget(seta, 0, Qt::AlignRight | Qt::AlignBottom);
    linha->addLayout(col, 1);
    auto* painel = new PainelTarvix(conteudo, { 10, 10, 10, 10 }, EstiloPainel { paleta().superficie, cor, 12, 0.96 });
    painel->setObjectName(QStringLiteral("guia-painel-caixa"));
    painel->setParent(painelToque);
    // The medallion and labels let taps through to the tap area around them. This has to come
    // after linha->addLayout: until then the widgets of the inner column have no parent, and
    // findChildren would miss them.
    for (QWidget* w : conteudo->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    painel_ = painelToque;

    auto* face = new FacePular(tx.t(QStringLiteral("g_pular")));
    face->setObjectName(QStringLiteral("guia-pular-face"));
    auto* pular = new ToqueTarvix({ .filho = face, .aoTocar = [this] { fechar(QStringLiteral("pular")); }, .semantica = tx.t(QStringLiteral("g_pular")) }, this);
    pular->setObjectName(QStringLiteral("guia-pular"));
    pular_ = pular;
    iconePular_ = face;

    // The route fades in as a whole and the speech panel enters more slowly; both start at the
    // first show, on the window's frames.
    aparecer_ = new Animacao(this, entradaRotaGuia);
    entrada_ = new Animacao(this, entradaPainelGuia);
    // These callbacks reach aplicarOpacidades, which uses the three effects created below without
    // a test, so neither animation may start before those exist. showEvent starts them.
    aparecer_->aoMudar = [this](double) { aplicarOpacidades(); };
    entrada_->aoMudar = [this](double) { aplicarOpacidades(); };
    const auto efeito = [](QWidget* w) {
        auto* e = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(e);
        return e;
    };
    efeitoPainel_ = efeito(painel_);
    efeitoPular_ = efeito(pular_);
    efeitoEtiqueta_ = efeito(etiqueta_);
    aplicarOpacidades();

    // After the first frame: measure the target, then type the first sentence.
    QPointer<HolofoteGuia> eu(this);
    QTimer::singleShot(0, this, [eu] {
        if (!eu)
            return;
        // Measured before typing starts, so the first sentence is already laid out around the
        // target. With motion off escrever completes the sentence at once, and the target phase
        // may begin right here.
        eu->medir();
        eu->escrever();
        if (!eu->semMovimento_) {
            eu->inscricaoPulso_ = TickerQuadros::de(eu)->inscrever(eu, [eu](TickerQuadros::us decorrido) {
                if (!eu)
                    return;
                // Turns elapsed microseconds into a triangle wave between 0 and 1: 1650 ms is
                // phase 1.5 and gives 0.5, and at 2200 ms it is back at 0.
                const double fase = std::fmod(double(decorrido.count()) / 1000.0 / meioPulsoMs, 2.0);
                eu->pulso_ = fase < 1 ? fase : 2 - fase;
                // The tag bobs with the pulse, so the children are placed again on each frame, not
                // merely repainted.
                eu->disporFilhos();
                eu->update();
            });
        }
    });
    // Until the deferred measurement there is no target rectangle, so this first layout has the
    // panel at the bottom and no hole.
    atualizarPainel();
    disporFilhos();
}

HolofoteGuia::~HolofoteGuia()
{
    digitacao_.cancelar();
    if (controle_)
        controle_->removeEventFilter(this);
}

double HolofoteGuia::opacidadeRota() const { return aparecer_->valor(); }
double HolofoteGuia::entrada() const { return entrada_->valor(); }

void HolofoteGuia::aplicarOpacidades()
{
    const double rota = aparecer_->valor();
    const auto definir = [](QGraphicsOpacityEffect* e, double v) {
        e->setOpacity(v);
        // Fully shown: drawn directly, not through an offscreen layer.
        e->setEnabled(v < 1);
    };
    // The panel's opacity is the product of both animations: with the route at 0.5 and the panel
    // at 0.2 it shows at 0.1. The dim layer has no effect of its own; paintEvent applies the
    // route's value to it, hence the update() below.
    definir(efeitoPainel_, rota * entrada_->valor());
    definir(efeitoPular_, rota);
    definir(efeitoEtiqueta_, rota);
    update();
}

void HolofoteGuia::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The entrance plays once; being hidden and shown again does not restart it.
    if (mostrado_)
        return;
    mostrado_ = true;
    if (semMovimento_) {
        aparecer_->definirValor(1);
        entrada_->definirValor(1);
    } else {
        aparecer_->avancar();
        entrada_->avancar();
    }
}

// frases_ holds text keys, translated at each call. The position counts units of the translated
// text, not of the key.
QString HolofoteGuia::texto() const { return Textos(lingua_).t(frases_.value(frase_)); }
QString HolofoteGuia::textoMostrado() const { return texto().left(std::min<qsizetype>(digitadas_, texto().size())); }
bool HolofoteGuia::completo() const { return digitadas_ >= texto().size(); }
bool HolofoteGuia::ultima() const { return frase_ >= frases_.size() - 1; }
// The tap area over the target goes live only when the last sentence is fully typed and the step's
// control was found and measured.
bool HolofoteGuia::faseAlvo() const { return ultima() && completo() && passo_.alvo && retangulo_; }

std::optional<QRectF> HolofoteGuia::buraco() const
{
    // The hole opens as soon as the last sentence starts, so the player sees the control while the
    // text about it is still being typed; the tap area over it waits for faseAlvo.
    if (retangulo_ && (faseAlvo() || ultima()))
        return retangulo_;
    return std::nullopt;
}

// The panel moves away from a low target and the skip control away from a high one. At a height of
// 400 the panel goes to the top for a centre below y = 220, and the skip control to the bottom for
// one above y = 120; in between both keep their usual places.
bool HolofoteGuia::painelNoTopo() const { return retangulo_ && retangulo_->center().y() > 0.55 * height(); }
bool HolofoteGuia::pularEmbaixo() const { return retangulo_ && retangulo_->center().y() < 0.3 * height(); }

QRect HolofoteGuia::geometriaEtiqueta() const
{
    if (!retangulo_)
        return {};
    const QRectF& r = *retangulo_;
    const double w = width();
    // Centred on the target and kept 4 px inside either edge: at width 800 a target centred at x =
    // 780 wants 710 and gets 656. Below a width of 148 the upper bound would fall under the lower
    // one, which std::clamp does not allow, so the tag is put at 4.
    const double esquerda = w - 144 < 4 ? 4 : std::clamp(r.center().x() - 70, 4.0, w - 144);
    // Above, the gap to the target runs from 14 to 20 px with the pulse; below, from 6 to 12.
    const double acima = r.top() - 40 - 6 * pulso_, abaixo = r.bottom() + 6 + 6 * pulso_;
    const auto em = [&](double topo) { return QRect(int(std::lround(esquerda)), int(std::lround(topo)), 140, 26); };
    const QRect preferida = em(r.top() > 70 ? acima : abaixo);
    // The tag never lies over the speech panel, the skip control or what the menu shows through
    // the dim layer: it goes to the target's other side, then slides along either side, then
    // stands beside the target, whichever is free first.
    const auto tomada = [this](const QRect& g) {
        // Reads the current places of the panel and the skip control, so disporFilhos must set
        // both before it asks for the tag's place.
        return g.intersects(painel_->geometry()) || g.intersects(pular_->geometry()) || !rect().contains(g) || cobreMenu(g);
    };
    if (!tomada(preferida))
        return preferida;
    const QRect outra = em(r.top() > 70 ? abaixo : acima);
    if (!tomada(outra))
        return outra;
    // Nearest shift first, in steps of 12 px up to 120; at each distance the preferred side comes
    // before the other, and left before right.
    for (int passo = 12; passo <= 120; passo += 12)
        for (const QRect& g : { preferida, outra })
            for (int lado : { -1, 1 })
                if (const QRect x = g.translated(lado * passo, 0); !tomada(x))
                    return x;
    const int meio = int(std::lround(r.center().y() - 13));
    for (const QRect& g : { QRect(int(std::lround(r.right() + 8 + 6 * pulso_)), meio, 140, 26), QRect(int(std::lround(r.left() - 148 - 6 * pulso_)), meio, 140, 26) })
        if (!tomada(g))
            return g;
    // Nothing is free: the tag stays at its preferred place and overlaps something.
    return preferida;
}

bool HolofoteGuia::cobreMenu(const QRect& g) const
{
    for (const QRect& o : ocupados_) {
        // A sliver of up to 3 px in either direction does not count as covering: an overlap of 3 x
        // 20 passes, one of 4 x 4 does not.
        const QRect x = g & o;
        if (x.width() > 3 && x.height() > 3)
            return true;
    }
    return false;
}

void HolofoteGuia::medir()
{
    // The old values are kept so that layout and repaint at the end happen only on a real change;
    // this runs again after each move or resize of the target.
    std::optional<QRectF> antes = retangulo_;
    retangulo_.reset();
    QWidget* c = nullptr;
    if (alvo_ && menu_) {
        // The target is found by object name, first inside the menu and then in its whole window,
        // for controls that sit outside the menu widget.
        c = menu_->findChild<QWidget*>(*alvo_);
        if (!c && menu_->window())
            c = menu_->window()->findChild<QWidget*>(*alvo_);
    }
    if (c != controle_) {
        if (controle_)
            controle_->removeEventFilter(this);
        controle_ = c;
        // A target that moves or changes size is measured again.
        if (c)
            c->installEventFilter(this);
    }
    // A hidden or empty control leaves the rectangle unset, and the step then ends like one
    // without a target. Otherwise it is taken in spotlight coordinates with 6 px of air: a 100 x
    // 40 control at (50, 200) becomes 112 x 52 at (44, 194).
    if (c && c->isVisible() && !c->size().isEmpty()) {
        const QPoint canto = mapFromGlobal(c->mapToGlobal(QPoint(0, 0)));
        retangulo_ = QRectF(canto, QSizeF(c->size())).adjusted(-6, -6, 6, 6);
    }
    const QList<QRect> ocupadosAntes = std::exchange(ocupados_, {});
    if (menu_) {
        const int areaMenu = menu_->width() * menu_->height();
        const auto marcar = [&](const QWidget* w) {
            // The target, what it contains and what contains it are left out: they overlap the
            // target by nature and would make the places around it look taken.
            if (!w->isVisible() || (c && (w == c || c->isAncestorOf(w) || w->isAncestorOf(c))))
                return;
            // What shows of it: cut by its containers inside the menu.
            QRect r(mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
            for (const QWidget* x = w->parentWidget(); x && x != menu_; x = x->parentWidget())
                r &= QRect(mapFromGlobal(x->mapToGlobal(QPoint(0, 0))), x->size());
            // Pages and panels are the menu's ground, not something to keep clear of.
            if (!r.isEmpty() && r.width() * r.height() <= areaMenu / 4)
                ocupados_ << r;
        };
        for (const AlvoToque* a : menu_->findChildren<AlvoToque*>())
            marcar(a);
        for (const RotuloTarvix* t : menu_->findChildren<RotuloTarvix*>())
            if (!t->texto().trimmed().isEmpty())
                marcar(t);
    }
    if (retangulo_ != antes || ocupados_ != ocupadosAntes) {
        atualizarPainel();
        disporFilhos();
        update();
    }
}

bool HolofoteGuia::eventFilter(QObject* o, QEvent* e)
{
    if (o == controle_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        QPointer<HolofoteGuia> eu(this);
        // Measured on the next pass of the event loop, so that the layout change which sent the
        // event can finish first. Moves and resizes that follow each other closely may each queue
        // a measurement; the comparison in medir keeps the repeats cheap.
        QTimer::singleShot(0, this, [eu] {
            if (eu)
                eu->medir();
        });
    }
    return QWidget::eventFilter(o, e);
}

void HolofoteGuia::escrever()
{
    digitacao_.cancelar();
    // The deferred start in the constructor can arrive after the step was closed; no sound or
    // typing may begin then.
    if (fechado_)
        return;
    blip_();
    ticks_ = 0;
    if (semMovimento_) {
        digitadas_ = int(texto().size());
    } else {
        digitadas_ = 0;
        QPointer<HolofoteGuia> eu(this);
        digitacao_ = Relogio::atual().aCada(this, passoDigitacao, [eu] {
            if (!eu)
                return;
            eu->ticks_ += 1;
            // Worked out from the tick count instead of added up, so the extra unit shown for a
            // surrogate pair does not build up over the sentence.
            eu->digitadas_ = unidadesDigitadas(eu->texto(), eu->ticks_);
            if (eu->completo())
                eu->digitacao_.cancelar();
            eu->atualizarPainel();
            eu->disporFilhos();
            eu->update();
        });
    }
    atualizarPainel();
    disporFilhos();
    update();
}

void HolofoteGuia::tocarFundo()
{
    if (fechado_)
        return;
    // What a tap does depends on the phase: it completes a sentence being typed, then starts the
    // next, then closes a step without a target. The two-sentence greeting thus takes up to four
    // taps. On the last sentence with a measured target it only refreshes, since the way on is
    // through the target or the skip control.
    if (!completo()) {
        digitacao_.cancelar();
        digitadas_ = int(texto().size());
    } else if (!ultima()) {
        ++frase_;
        escrever();
        return;
    } else if (!passo_.alvo || !retangulo_) {
        // A step whose target could not be measured ends like a step without one.
        fechar(QStringLiteral("ok"));
        return;
    }
    atualizarPainel();
    disporFilhos();
    update();
}

void HolofoteGuia::fechar(const QString& resultado)
{
    if (fechado_)
        return;
    // Set before anything else, so a second tap on the target, its tag or the skip control cannot
    // close the route twice.
    fechado_ = true;
    digitacao_.cancelar();
    // The picture has to be taken before fecharRota, while the spotlight is still on screen under
    // its navigator.
    if (!semMovimento_ && isVisible())
        if (Navegador* nav = Navegador::de(this))
            new SaidaHolofote(this, nav);
    fecharRota(this, resultado);
}

void HolofoteGuia::atualizarPainel()
{
    textoPainel_->definirTexto(textoMostrado());
    // The arrow stands for "tap to go on", so it is hidden while typing and in the target phase,
    // where a tap on the background leads nowhere.
    seta_->setVisible(completo() && !faseAlvo());
    toqueAqui_->setVisible(faseAlvo());
    etiqueta_->setVisible(faseAlvo());
    static_cast<FacePular*>(iconePular_)->definirIcone(!painelNoTopo());
}

void HolofoteGuia::disporFilhos()
{
    const int w = width(), h = height();
    // Three tenths of the height, held between 112 and 150: a height of 360 gives 108 and so 112,
    // 450 gives 135, and 600 gives 180 and so 150.
    const int alturaPainel = std::clamp(int(std::lround(0.3 * h)), 112, 150);
    const bool topo = painelNoTopo();
    const int y = topo ? 8 : h - 8 - alturaPainel;
    // The tap area is the visible box: taps beside it reach the dim layer, which does the same,
    // and the corners stay free for the skip control.
    const int largura = std::min(760, std::max(0, w - 24));
    painel_->setGeometry((w - largura) / 2, y, largura, alturaPainel);
    if (auto* caixa = painel_->findChild<QWidget*>(QStringLiteral("guia-painel-caixa"))) {
        caixa->setGeometry(0, 0, largura, alturaPainel);
        // A square as high as the panel less its 10 px padding above and below.
        if (auto* m = caixa->findChild<QWidget*>(QStringLiteral("guia-medalhao")))
            m->setFixedSize(alturaPainel - 20, alturaPainel - 20);
    }
    const QSize sp = pular_->sizeHint();
    QRect pular = topo ? QRect(8, h - 4 - sp.height(), sp.width(), sp.height())
                       : QRect(w - 8 - sp.width(), pularEmbaixo() ? h - 8 - sp.height() : 4, sp.width(), sp.height());
    // Never over the spotlighted control (its ring included) or the speech panel, and where it
    // can, over nothing the menu shows: the first free corner or edge instead.
    const QRect anel = retangulo_ ? retangulo_->toAlignedRect().adjusted(-14, -14, 14, 14) : QRect();
    const auto livre = [&](const QRect& g) { return !g.intersects(anel) && !g.intersects(painel_->geometry()); };
    const int meioX = (w - sp.width()) / 2;
    // In order of preference, with the place computed above first. The first pass wants one that
    // is also clear of the menu's contents; the second accepts covering those, and if both fail
    // the preferred place is used anyway.
    const QRect lugares[] = { pular, QRect(w - 8 - sp.width(), 4, sp.width(), sp.height()), QRect(w - 8 - sp.width(), h - 8 - sp.height(), sp.width(), sp.height()),
        QRect(8, h - 4 - sp.height(), sp.width(), sp.height()), QRect(8, 4, sp.width(), sp.height()), QRect(meioX, h - 4 - sp.height(), sp.width(), sp.height()),
        QRect(meioX, 4, sp.width(), sp.height()) };
    const QRect* escolhido = nullptr;
    for (const QRect& g : lugares)
        if (livre(g) && !cobreMenu(g)) {
            escolhido = &g;
            break;
        }
    for (const QRect& g : lugares)
        if (!escolhido && livre(g))
            escolhido = &g;
    pular_->setGeometry(escolhido ? *escolhido : pular);
    if (retangulo_) {
        toqueAqui_->setGeometry(retangulo_->toAlignedRect());
        // Comes after the panel and the skip control have been placed, since geometriaEtiqueta
        // tests against their geometry.
        etiqueta_->setGeometry(geometriaEtiqueta());
    }
    // The later ones end up on top, so where areas overlap the skip control takes the tap before
    // the panel, and the panel before the target's tap area.
    toqueAqui_->raise();
    etiqueta_->raise();
    painel_->raise();
    pular_->raise();
}

void HolofoteGuia::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Lays out at once with the old target rectangle so no frame shows stale sizes; the deferred
    // measurement then corrects the hole after the menu has had its own resize.
    disporFilhos();
    // The hole follows the target when the window changes size.
    QPointer<HolofoteGuia> eu(this);
    QTimer::singleShot(0, this, [eu] {
        if (eu)
            eu->medir();
    });
}

void HolofoteGuia::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(aparecer_->valor());
    const std::optional<QRectF> furo = buraco();
    pintarRecorteGuia(p, QRectF(rect()), furo);
    if (furo)
        pintarAroGuia(p, furo->adjusted(-14, -14, 14, 14), pulso_);
}

void HolofoteGuia::mousePressEvent(QMouseEvent* e)
{
    // The dim layer takes every tap, over the hole as well: the menu below gets none.
    e->accept();
    tocarFundo();
}

void HolofoteGuia::keyPressEvent(QKeyEvent* e)
{
    // Back is refused: a step ends by its target, its last sentence or the skip control.
    e->accept();
}

// ---- The guide

QCoro::Task<bool> rodarGuia(QWidget* menuW, Jogo& jogoRef, AcaoGuia acao, AlvosGuia alvos, bool doZero)
{
    // Menu and game can both be destroyed while a step waits for the player, so after the first
    // await only these guarded pointers are used, not the parameters.
    QPointer<QWidget> menu(menuW);
    QPointer<Jogo> jogo(&jogoRef);
    auto& prefs = Preferencias::instancia();
    // The saved index is held between 0 and 5. A saved 5 means the last step was done but the end
    // not recorded: the loop is then skipped and the tour goes straight to its end and the reward.
    const int inicio = doZero ? 0 : int(std::clamp<qint64>(prefs.inteiro(chavePassoGuia).value_or(0), 0, totalPassosGuia));
    int atual = inicio;
    while (atual < totalPassosGuia) {
        // Leaves without touching the preferences, so the saved step remains and the tour can
        // resume there.
        if (!menuMontado(menu) || !jogo)
            co_return false;
        const PassoGuia& passo = passosGuia()[size_t(atual)];
        QStringList frases;
        // Only the first step of a resumed run opens with the welcome-back sentence, ahead of its
        // own.
        if (atual == inicio && inicio > 0)
            frases << QStringLiteral("g_retomar");
        frases << passo.textos;
        std::optional<QString> alvo;
        // A target the caller gave no object name for stays empty, and the step closes with "ok"
        // after its last sentence.
        if (passo.alvo && alvos.count(*passo.alvo))
            alvo = alvos.at(*passo.alvo);
        Navegador* nav = Navegador::de(menu);
        if (!nav)
            co_return false;
        auto* holofote = new HolofoteGuia(passo, frases, alvo, atual, totalPassosGuia, menu, jogo->lingua());
        auto espera = nav->empilharEsperar(rotaHolofote(holofote));
        const QVariant resultado = co_await std::move(espera);
        const QString s = resultado.toString();
        // A route that closes without an answer counts as a skip: the tour is marked as ended and
        // gives no reward here.
        if (!resultado.isValid() || s == QLatin1String("pular")) {
            auto fim = encerrarGuia(jogo);
            co_await std::move(fim);
            co_return false;
        }
        // The action is awaited before the index advances, so the next spotlight opens only after
        // it has finished, and an interruption meanwhile repeats this step.
        if (s == QLatin1String("acao") && passo.alvo && menuMontado(menu) && acao) {
            auto aberto = acao(*passo.alvo);
            co_await std::move(aberto);
        }
        ++atual;
        auto salvar = prefs.definirInteiro(chavePassoGuia, atual);
        co_await std::move(salvar);
    }
    // The end is recorded before the reward is claimed, so a failed claim does not bring the tour
    // back.
    auto fim = encerrarGuia(jogo);
    co_await std::move(fim);
    if (menuMontado(menu) && jogo) {
        auto premio = premioGuia(menu, *jogo);
        co_await std::move(premio);
    }
    co_return true;
}

QCoro::Task<> premioGuia(QWidget* menuW, Jogo& jogoRef)
{
    QPointer<QWidget> menu(menuW);
    QPointer<Jogo> jogo(&jogoRef);
    PremioGuia servico(jogoRef.api());
    // Taken before the first await and copied into the panel's builder, so the texts do not depend
    // on the game object living on.
    const Textos tx(jogoRef.lingua());
    for (;;) {
        // A flag carries the failure out of the handler, because C++ forbids co_await inside a
        // catch block and the panel below has to be awaited.
        bool falhou = false;
        PremioGuia::Valores v;
        try {
            auto pedido = servico.resgatar();
            v = co_await std::move(pedido);
            // Not awaited: the reward panel does not wait for the refreshed state.
            if (jogo)
                soltar(jogo->atualizar());
        } catch (...) {
            // The claim stays pending: a retry, or the next guide check, makes it.
            falhou = true;
        }
        if (!menuMontado(menu))
            co_return;
        Som::vitoria();
        // Three outcomes: the claim failed, it granted something, or it went through with nothing
        // to grant, which picks the "_ja" text.
        const QString chave = falhou ? QStringLiteral("g_fim_texto_falhou") : v.soma() >= 1 ? QStringLiteral("g_fim_texto") : QStringLiteral("g_fim_texto_ja");
        std::function<QWidget*()> construir = [tx, chave, falhou] {
            auto* col = new QWidget;
            col->setObjectName(QStringLiteral("guia-premio"));
            auto* l = new QVBoxLayout(col);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(10);
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("g_fim_titulo")), new IconeTarvix(Gx::presente, 24, paleta().ouro)));
            auto* linha = new QHBoxLayout;
            linha->setSpacing(12);
            auto* m = new MedalhaoFala(QStringLiteral("mirel"), 1, Arte::corHeroi(QStringLiteral("mirel")));
            m->setFixedSize(84, 84);
            linha->addWidget(m, 0, Qt::AlignTop);
            auto* texto = new RotuloTarvix(tx.t(chave), corpoEstilo(15, { .altura = 1.4 }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
            texto->setObjectName(QStringLiteral("guia-premio-texto"));
            texto->setProperty("chave", chave);
            linha->addWidget(texto, 1);
            l->addLayout(linha);
            auto* botoes = new QHBoxLayout;
            botoes->addStretch(1);
            // Each button closes the panel with its own answer.
            const auto botao = [&botoes](const QString& rotulo, VarianteBotao v, const char* nome, const QString& resposta) {
                auto* b = new BotaoTarvix({ .rotulo = rotulo, .variante = v });
                b->setObjectName(QLatin1String(nome));
                QPointer<BotaoTarvix> guarda(b);
                b->definirAoTocar([guarda, resposta] {
                    if (guarda)
                        fecharRota(guarda, resposta);
                });
                botoes->addWidget(b);
            };
            if (falhou) {
                botao(tx.t(QStringLiteral("tentar_de_novo")), VarianteBotao::secundario, "guia-premio-repetir", QStringLiteral("repetir"));
                botoes->addSpacing(8);
            }
            botao(tx.t(QStringLiteral("g_fim_ok")), VarianteBotao::ouro, "guia-premio-ok", QStringLiteral("ok"));
            l->addLayout(botoes);
            return col;
        };
        auto painel = abrirPainel(menu, std::move(construir), { .fechavel = true, .largura = 520 });
        const QVariant escolha = co_await std::move(painel);
        if (falhou) {
            // Only the retry button loops back to a new claim. Dismissing the panel gives an
            // answer other than "repetir" and ends here, as "ok" does.
            if (escolha.toString() == QLatin1String("repetir") && menuMontado(menu))
                continue;
            co_return;
        }
        // The celebration needs a granted amount; a claim that brought nothing ends with the panel
        // alone.
        if (v.soma() > 0 && menuMontado(menu)) {
            const Json lista = recompensasDoGuia(v.lumens, v.prismas);
            auto festa = mostrarFesta(menu, lista, tx.t(QStringLiteral("g_fim_titulo")));
            co_await std::move(festa);
        }
        co_return;
    }
}

#include "moc_guia.cpp"
