/*
 * Gives screens their feedback: toasts, error texts, modal panels and the animations of routes
 * that come and go. An Entrada filter waits for a route's content to be shown, then starts a
 * Fantasma that animates a snapshot; on removal the navigator's ObservadorKit starts the leaving
 * one. The transition is read from a property on the route, so it must be set before the content
 * is first shown. Panels are awaited as coroutines, and their buttons find the route to close by
 * walking up from themselves. One process-wide slot tracks the current toast, which the observer
 * keeps raised.
 */
#include "ui/kit/feedback.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/l10n/textos.h"
#include "ui/kit/ligacao.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/pintores.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// Walks the whole parent chain and keeps the last navigator met, so nested navigators yield the
// outermost one. A null widget, or one with no navigator around it, gives null.
Navegador* navegadorRaiz(const QWidget* w)
{
    Navegador* raiz = nullptr;
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navegador*>(p))
            raiz = n;
    return raiz;
}

// Searches the nearest navigator first and then each enclosing one, returning the route whose
// content is the widget or contains it. The outer steps matter when a widget lies under an inner
// navigator but outside all of its routes.
Rota* rotaDe(const QWidget* w)
{
    for (Navegador* nav = Navegador::de(w); nav; nav = Navegador::de(nav->parentWidget())) {
        for (Rota* r : nav->rotas()) {
            QWidget* c = r->conteudo();
            if (c && (c == w || c->isAncestorOf(w)))
                return r;
        }
    }
    return nullptr;
}

bool fecharRota(const QWidget* dentro, const QVariant& resultado)
{
    Rota* r = rotaDe(dentro);
    if (!r)
        return false;
    auto* nav = qobject_cast<Navegador*>(r->parent());
    // False means that no route was found, that its parent is not a navigator, or that the
    // navigator reported no removal.
    return nav && nav->remover(r, resultado);
}

// ---- Transitions ----

namespace {

enum class Transicao { nenhuma, painel, pagina };
const char* const propTransicao = "kitTransicao";

Transicao transicaoDe(const Rota* r)
{
    const QVariant v = r ? r->property(propTransicao) : QVariant();
    // The property holds the enum as an int. A route without it reads as nenhuma, so routes stay
    // unanimated unless a transition was set on them.
    return v.isValid() ? Transicao(v.toInt()) : Transicao::nenhuma;
}

// Draws a snapshot of a route's content while it enters or leaves; the real content stays
// hidden behind an opacity effect while it enters.
class Fantasma : public QWidget {
public:
    Fantasma(Navegador* nav, QWidget* alvo, Transicao tipo, bool entrando)
        : QWidget(nav)
        , alvo_(alvo)
        , tipo_(tipo)
        , entrando_(entrando)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("transicao"));
        const auto& e = estilos().modal;
        const Ms d = tipo == Transicao::painel ? e.duracao : (entrando ? e.rotaEntrada : e.rotaSaida);
        a_ = new Animacao(this, d);
        a_->definirValor(entrando ? 0 : 1);
        // Kept above the routes, which the navigator raises as it arranges them.
        a_->aoMudar = [this](double) {
            raise();
            update();
        };
        a_->aoTerminar = [this] { terminar(); };
        // When entering, zero opacity hides the content without calling hide(), so it stays laid
        // out and can be grabbed at the first painted frame. When leaving, the snapshot is taken
        // at once because the content may be gone before the next paint.
        if (entrando) {
            efeito_ = new QGraphicsOpacityEffect(alvo);
            efeito_->setOpacity(0);
            alvo->setGraphicsEffect(efeito_);
        } else {
            capturar();
        }
        setGeometry(nav->rect());
        raise();
        show();
        if (entrando)
            a_->avancar();
        else
            a_->recuar();
    }

    ~Fantasma() override
    {
        // Covers a snapshot destroyed in mid-animation: without this the content would stay at
        // opacity zero. The comparison avoids removing a different effect installed since.
        if (entrando_ && alvo_ && alvo_->graphicsEffect() == efeito_)
            alvo_->setGraphicsEffect(nullptr);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double v = a_->valor();
        if (v <= 0)
            return;
        // The first frame with a value above zero takes the snapshot, which leaves time for the
        // content's layout to settle after the Show event.
        if (pix_.isNull() && entrando_)
            capturar();
        if (pix_.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(v);
        // The device-independent size keeps the rectangle in widget coordinates: a grab 600 pixels
        // wide at ratio 2 covers 300 units.
        const QRectF r(origem_, QSizeF(pix_.deviceIndependentSize()));
        const auto& e = estilos().modal;
        if (tipo_ == Transicao::painel) {
            // Panels grow towards full size. With escalaInicial 0.9 and an eased value of 0.5, s
            // is 0.9 + 0.1 * 0.5 = 0.95; the translations around the scale keep the panel's centre
            // fixed.
            const double s = e.escalaInicial + (1 - e.escalaInicial) * easeOut(v);
            p.translate(r.center());
            p.scale(s, s);
            p.translate(-r.center());
        } else {
            // With a positive rotaDeslize pages come in from the right. For a width of 400,
            // rotaDeslize 0.1 and an eased value of 0.5 the offset is 400 * 0.1 * 0.5 = 20; on
            // leaving, v falls to 0 and the page moves back out the same way.
            p.translate(r.width() * e.rotaDeslize * (1 - easeOutCubic(v)), 0);
        }
        p.drawPixmap(r.topLeft(), pix_);
    }

private:
    void capturar()
    {
        if (!alvo_)
            return;
        origem_ = alvo_->mapTo(parentWidget(), QPoint(0, 0));
        // The effect is switched off around the grab, otherwise the snapshot would be as
        // transparent as the hidden content.
        if (efeito_)
            efeito_->setEnabled(false);
        pix_ = alvo_->grab();
        if (efeito_)
            efeito_->setEnabled(true);
    }

    void terminar()
    {
        // The real content shows itself again at once.
        if (entrando_ && alvo_ && efeito_ && alvo_->graphicsEffect() == efeito_)
            alvo_->setGraphicsEffect(nullptr);
        hide();
        deleteLater();
    }

    QPointer<QWidget> alvo_;
    Transicao tipo_;
    bool entrando_;
    Animacao* a_;
    QPointer<QGraphicsOpacityEffect> efeito_;
    QPixmap pix_;
    QPoint origem_;
};

// One slot for the whole process, not one per navigator. Being a QPointer, it clears itself when
// the toast is deleted, including when its navigator goes.
QPointer<QWidget>& toastSlot()
{
    static QPointer<QWidget> t;
    return t;
}

// One per navigator: plays the route transitions and keeps the toast above the routes.
class ObservadorKit : public ObservadorRotas {
public:
    explicit ObservadorKit(Navegador* nav)
        : nav_(nav)
    {
    }

    static void garantir(Navegador* nav)
    {
        // Registers each navigator once, so callers may repeat the call freely. The entry is
        // removed when the navigator is destroyed, since a later navigator could be allocated at
        // the same address and would otherwise be taken as already registered.
        static QHash<Navegador*, ObservadorKit*> todos;
        if (todos.contains(nav))
            return;
        auto* o = new ObservadorKit(nav);
        todos.insert(nav, o);
        nav->adicionarObservador(o);
        // The navigator's own list is gone by then: only forget the observer.
        QObject::connect(nav, &QObject::destroyed, [nav] { delete todos.take(nav); });
    }

    void aoEmpilhar(Rota*, Rota*) override { elevarToast(); }
    void aoDesempilhar(Rota* rota, Rota*) override { sair(rota); }
    void aoRemover(Rota* rota, Rota*) override { sair(rota); }
    void aoSubstituir(Rota*, Rota*) override { elevarToast(); }

private:
    void sair(Rota* rota)
    {
        const Transicao t = transicaoDe(rota);
        // Content that is not visible leaves without animation, as there is nothing on screen to
        // continue from. The content must still exist here, since the snapshot is taken inside the
        // constructor.
        if (t != Transicao::nenhuma && !animacoesDesligadas() && rota->conteudo() && rota->conteudo()->isVisible())
            new Fantasma(nav_, rota->conteudo(), t, false);
        elevarToast();
    }
    void elevarToast()
    {
        // After the navigator has arranged its routes.
        QTimer::singleShot(0, [] {
            // The slot is read again when the timer fires, because the toast may have been
            // replaced or deleted meanwhile.
            if (auto t = toastSlot())
                t->raise();
        });
        if (auto t = toastSlot())
            t->raise();
    }
    Navegador* nav_;
};

// Plays a route's entrance the first time its content shows (the route is in its navigator
// by then).
class Entrada : public QObject {
public:
    Entrada(Rota* r, QWidget* conteudo)
        : QObject(conteudo)
        , rota_(r)
    {
        conteudo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Show events repeat when content is hidden and shown again, so feito_ limits the entrance
        // to the first one handled.
        if (e->type() != QEvent::Show || feito_ || !rota_)
            return false;
        auto* nav = qobject_cast<Navegador*>(rota_->parent());
        // Without a navigator yet, feito_ stays false so that a later Show can still play the
        // entrance.
        if (!nav)
            return false;
        feito_ = true;
        ObservadorKit::garantir(nav);
        const Transicao t = transicaoDe(rota_);
        if (t != Transicao::nenhuma && !animacoesDesligadas())
            new Fantasma(nav, static_cast<QWidget*>(o), t, true);
        return false;
    }

private:
    QPointer<Rota> rota_;
    bool feito_ = false;
};

} // namespace

// ---- Toasts ----

namespace {

class Toast : public QWidget {
public:
    Toast(Navegador* nav, const QString& mensagem, bool erro)
        : QWidget(nav)
        , nav_(nav)
    {
        const auto& e = estilos().toast;
        setObjectName(QStringLiteral("toast"));
        setAttribute(Qt::WA_TranslucentBackground);
        // Announced as it appears.
        setAccessibleName(mensagem);
        rotulo_ = new RotuloTarvix(mensagem, e.texto, { .alinhamento = Qt::AlignCenter });
        rotulo_->setObjectName(QStringLiteral("toast-texto"));
        auto* painel = new PainelTarvix(rotulo_, e.recuo, erro ? e.erro : e.normal);
        painel->setMaximumWidth(int(e.larguraMaxima));
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addStretch(1);
        // The factor of 100 against 1 gives the panel nearly all the width until it reaches its
        // maximum; the side stretches then share the rest and centre it.
        l->addWidget(painel, 100);
        l->addStretch(1);
        // Taps pass through to the screen.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Runs after the layout has adopted the panel, since findChildren sees only widgets
        // already below this one.
        for (auto* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The toast belongs to no layout of the navigator, so it must follow resizes itself.
        nav->installEventFilter(this);
        posicionar();
        raise();
        show();
        QAccessibleEvent aviso(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&aviso);
    }
    const QString& texto() const { return rotulo_->texto(); }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (o == nav_ && ev->type() == QEvent::Resize)
            posicionar();
        return false;
    }

private:
    void posicionar()
    {
        const auto& e = estilos().toast;
        const int w = nav_->width();
        // The height is measured for the width the panel can really use, not for the whole
        // navigator: at 1000 wide with a maximum of 400, it is computed for 400, where the text
        // wraps sooner.
        const int larguraPainel = std::min(w, int(e.larguraMaxima));
        const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(larguraPainel) : sizeHint().height();
        setGeometry(0, int(e.margemTopo), w, std::max(h, sizeHint().height()));
    }
    Navegador* nav_;
    RotuloTarvix* rotulo_;
};

} // namespace

QWidget* toastAtual() { return toastSlot().data(); }

void toast(QWidget* contexto, const QString& mensagem, bool erro)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav)
        return;
    if (erro && sonsKit().erro)
        sonsKit().erro();
    ObservadorKit::garantir(nav);
    // No queue: the newest message replaces the one on screen.
    if (auto anterior = toastSlot())
        delete anterior.data();
    // The previous toast was deleted at once rather than with deleteLater, so the two are not on
    // screen together while this one is built.
    auto* t = new Toast(nav, mensagem, erro);
    toastSlot() = t;
    QPointer<QWidget> este(t);
    Relogio::atual().depois(t, estilos().toast.duracao, [este] {
        // By now another toast may hold the slot; comparing first stops an old callback from
        // clearing the newer one.
        if (toastSlot() == este)
            toastSlot() = nullptr;
        if (este)
            este->deleteLater();
    });
}

// Picks the most specific text available: the server's message when conduta_auto is an object,
// then a text with the name filled in, then the text for the code. Errors without the api flag get
// the generic text.
QString textoDoErro(const std::exception_ptr& erro, const QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    const ErroVisto e = verErro(erro);
    if (!e.api)
        return tx.erro(QStringLiteral("generico"));
    // The server's own conduct message, shown as it came.
    const Json& conduta = e.corpo.contains("conduta_auto") ? e.corpo["conduta_auto"] : Json();
    if (conduta.is_object() && e.corpo.contains("mensagem") && e.corpo["mensagem"].is_string())
        return QString::fromStdString(e.corpo["mensagem"].get<std::string>());
    // The type check comes before get<std::string>(), which throws on other JSON types.
    const QString nome = e.corpo.contains("nome") && e.corpo["nome"].is_string() ? QString::fromStdString(e.corpo["nome"].get<std::string>()) : QString();
    const QString chaveNome = QStringLiteral("e_") + e.codigo + QStringLiteral("_x");
    // For a code "abc" the key is "e_abc_x"; if that key has no text or the name is empty, the
    // plain text for the code is used.
    if (!nome.isEmpty() && Textos::tem(chaveNome))
        return tx.t(chaveNome, { { QStringLiteral("x"), nome } });
    return tx.erro(e.codigo);
}

void mostrarErro(QWidget* contexto, const std::exception_ptr& erro) { toast(contexto, textoDoErro(erro, contexto), true); }

// ---- Modal panels ----

namespace {

// Keeps a panel sized to its content as it changes.
class Redimensionador : public QObject {
public:
    Redimensionador(Rota* r, QWidget* c)
        : QObject(c)
        , rota_(r)
    {
        c->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::LayoutRequest && rota_ && rota_->posicionar) {
            auto* c = static_cast<QWidget*>(o);
            if (auto* area = c->parentWidget())
                c->setGeometry(rota_->posicionar(area->rect(), c));
        }
        return false;
    }

private:
    QPointer<Rota> rota_;
};

Rota* montarPainel(QWidget* contexto, QWidget* conteudo, const OpcoesPainel& o)
{
    const auto& e = estilos().modal;
    auto* painel = new PainelTarvix(conteudo, e.recuo, e.painel);
    painel->setObjectName(QStringLiteral("painel-modal"));
    auto* r = new Rota(QStringLiteral("painel"), painel, Rota::Tipo::Modal);
    r->corBarreira = e.barreira;
    r->dispensavel = o.fechavel;
    r->setProperty(propTransicao, int(Transicao::painel));
    const double largura = o.largura;
    r->posicionar = [largura](const QRect& area, QWidget* c) {
        const auto& e = estilos().modal;
        const int m = int(e.margem);
        const int maxW = std::max(0, std::min(int(largura), area.width() - 2 * m));
        // The height is limited both by a share of the area and by the margins. With height 600,
        // alturaMaxima 0.8 and margin 20 the limits are 480 and 560, so maxH is 480.
        const int maxH = std::max(0, std::min(int(area.height() * e.alturaMaxima), area.height() - 2 * m));
        // Wrapped text needs more height in a narrower panel, so the height is asked for maxW when
        // the content supports that.
        int h = c->hasHeightForWidth() ? c->heightForWidth(maxW) : c->sizeHint().height();
        h = std::clamp(h, std::min(c->minimumSizeHint().height(), maxH), maxH);
        QRect g(0, 0, maxW, h);
        g.moveCenter(area.center());
        return g;
    };
    // Both helpers are children of the panel and install themselves as its event filters, so they
    // need no other owner.
    new Redimensionador(r, painel);
    new Entrada(r, painel);
    (void)contexto;
    return r;
}

} // namespace

namespace {

Rota* empilharPainel(QWidget* contexto, const std::function<QWidget*()>& construtor, const OpcoesPainel& o)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav || !construtor)
        return nullptr;
    ObservadorKit::garantir(nav);
    Rota* r = montarPainel(contexto, construtor(), o);
    nav->empilhar(r);
    // The barrier speaks as the close control.
    if (auto* barreira = r->conteudo() ? r->conteudo()->parentWidget() : nullptr)
        barreira->setAccessibleName(Textos::de(contexto).t(QStringLiteral("fechar")));
    return r;
}

} // namespace

QCoro::Task<QVariant> aguardarRota(Rota* rota)
{
    QVariant valor = co_await rota->aguardar();
    co_return valor;
}

QCoro::Task<std::optional<QVariant>> desembrulhar(QCoro::Task<QVariant> resultado)
{
    const QVariant r = co_await std::move(resultado);
    if (r.typeId() == QMetaType::QVariantList && r.toList().size() == 1)
        co_return r.toList().first();
    co_return std::nullopt;
}

QCoro::Task<QVariant> abrirPainel(QWidget* contexto, std::function<QWidget*()> construtor, OpcoesPainel o)
{
    // QCoro tasks start running when called, so the panel is already pushed before the caller
    // awaits anything.
    Rota* r = empilharPainel(contexto, construtor, o);
    if (!r)
        co_return QVariant();
    co_return co_await aguardarRota(r);
}

namespace {

// The panels' button row: aligned to the end, 10 apart, wrapping 8 apart.
QWidget* linhaBotoes(const QList<QWidget*>& botoes)
{
    const auto& e = estilos().modal;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("painel-botoes"));
    auto* l = new LayoutFluxo(int(e.intervaloBotoes), int(e.intervaloLinhasBotoes), Qt::AlignRight, w);
    for (auto* b : botoes)
        l->addWidget(b);
    return w;
}

QWidget* corpoDeTexto(const QString& texto, const EstiloTexto& estilo)
{
    auto* rotulo = new RotuloTarvix(texto, estilo, { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
    rotulo->setObjectName(QStringLiteral("painel-texto"));
    auto* area = new AreaRolavel(rotulo);
    area->definirAlturaMinima(int(alturaLinhas(estilo)));
    return area;
}

QWidget* coluna(const QList<std::pair<QWidget*, int>>& itens)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const auto& [item, espaco] : itens) {
        // Null items are allowed for optional lines; their spacing is handled separately, so it
        // must be passed as 0 with them.
        if (item)
            l->addWidget(item);
        if (espaco > 0)
            l->addSpacing(espaco);
    }
    return w;
}

QWidget* painelConfirmar(const QString& texto, const QString& titulo, const OpcoesConfirmar& o, const Textos& tx)
{
    const auto& e = estilos().modal;
    auto* cancelar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")), .estilo = EstiloBotao::secundario });
    cancelar->setObjectName(QStringLiteral("confirmar-cancelar"));
    cancelar->definirAoTocar([cancelar] { fecharRota(cancelar, false); });
    auto* sim = new BotaoTarvix({ .rotulo = o.sim.value_or(tx.t(QStringLiteral("confirmar"))), .estilo = o.perigo ? EstiloBotao::perigo : EstiloBotao::primario });
    sim->setObjectName(QStringLiteral("confirmar-sim"));
    sim->definirAoTocar([sim] { fecharRota(sim, true); });
    return coluna({ { new CabecalhoPainel(titulo), 0 }, { corpoDeTexto(texto, e.textoConfirmar), int(e.abaixoTexto) }, { linhaBotoes({ cancelar, sim }), 0 } });
}

QWidget* painelGasto(const QString& item, qint64 preco, qint64 saldo, const Textos& tx)
{
    const auto& e = estilos().modal;
    const bool curto = saldo < preco;
    auto* cabecalho = new CabecalhoPainel(tx.t(QStringLiteral("confirmar_compra")), novoIconeMoeda(QStringLiteral("prismas"), e.iconeCabecalho));

    auto* descricao = new RotuloTarvix(item, e.item, { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
    descricao->setObjectName(QStringLiteral("gasto-item"));

    auto* linhaPreco = new QWidget;
    auto* hl = new QHBoxLayout(linhaPreco);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(0);
    QWidget* moeda = novoIconeMoeda(QStringLiteral("prismas"), e.iconePreco);
    moeda->setFixedSize(int(e.iconePreco), int(e.iconePreco));
    hl->addWidget(moeda);
    hl->addSpacing(int(e.intervaloIconePreco));
    auto* valor = new RotuloTarvix(tx.n(double(preco)), e.preco, { .maxLinhas = 1 });
    valor->setObjectName(QStringLiteral("gasto-preco"));
    hl->addWidget(valor);
    hl->addSpacing(int(e.intervaloSaldo));
    auto* rSaldo = new RotuloTarvix(tx.t(QStringLiteral("saldo_x"), { { QStringLiteral("n"), tx.n(double(saldo)) } }), e.saldo, { .maxLinhas = 2 });
    rSaldo->setObjectName(QStringLiteral("gasto-saldo"));
    // Ignoring the horizontal hint lets the balance take just the width left after the price,
    // wrapping to at most two lines, instead of widening the row.
    rSaldo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(rSaldo, 1);

    RotuloTarvix* falta = nullptr;
    if (curto) {
        falta = new RotuloTarvix(tx.t(QStringLiteral("faltam_prismas"), { { QStringLiteral("n"), tx.n(double(preco - saldo)) } }), e.falta);
        falta->setObjectName(QStringLiteral("gasto-falta"));
    }

    auto* cancelar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")), .estilo = EstiloBotao::secundario });
    cancelar->setObjectName(QStringLiteral("gasto-cancelar"));
    cancelar->definirAoTocar([cancelar] { fecharRota(cancelar, QVariant()); });
    BotaoTarvix* acao;
    if (curto) {
        acao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pegar_mais")), .estilo = EstiloBotao::prisma, .icone = novoIconeMoeda(QStringLiteral("prismas"), e.iconePegarMais) });
        acao->setObjectName(QStringLiteral("gasto-pegar-mais"));
        acao->definirAoTocar([acao] { fecharRota(acao, QStringLiteral("loja")); });
    } else {
        acao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("usar_prismas"), { { QStringLiteral("n"), tx.n(double(preco)) } }), .estilo = EstiloBotao::prisma });
        acao->setObjectName(QStringLiteral("gasto-usar"));
        acao->definirAoTocar([acao] { fecharRota(acao, QStringLiteral("ok")); });
    }
    return coluna({ { cabecalho, 0 }, { descricao, int(e.abaixoItem) }, { linhaPreco, curto ? int(e.intervaloFalta) : int(e.abaixoPreco) },
        { falta, curto ? int(e.abaixoPreco) : 0 }, { linhaBotoes({ cancelar, acao }), 0 } });
}

QWidget* painelPergunta(const QString& titulo, const QString& texto, const QList<OpcaoPergunta>& opcoes)
{
    const auto& e = estilos().modal;
    QList<QWidget*> botoes;
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new BotaoTarvix({ .rotulo = opcoes[i].rotulo, .estilo = opcoes[i].estilo });
        b->setObjectName(QStringLiteral("pergunta-opcao-%1").arg(i));
        // The value travels wrapped, so a dismissed panel stays apart from an empty value.
        const QVariant valor = opcoes[i].valor;
        // The closure holds its own copy of the value, so it does not depend on the opcoes
        // reference once building ends.
        b->definirAoTocar([b, valor] { fecharRota(b, QVariantList { valor }); });
        botoes.append(b);
    }
    return coluna({ { new CabecalhoPainel(titulo), 0 }, { corpoDeTexto(texto, e.textoConfirmar), int(e.abaixoTextoPergunta) }, { linhaBotoes(botoes), 0 } });
}

} // namespace

namespace {

// The coroutines below only wait and read the answer: the panels are built by plain functions
// (g++ 12 miscompiles brace-initialised temporaries inside a coroutine body).
QCoro::Task<bool> comoConfirmacao(QCoro::Task<QVariant> t)
{
    const QVariant r = co_await std::move(t);
    co_return r.typeId() == QMetaType::Bool && r.toBool();
}

QCoro::Task<bool> comoGasto(QCoro::Task<QVariant> t, std::function<void()> irParaLoja)
{
    const QVariant r = co_await std::move(t);
    const QString escolha = r.typeId() == QMetaType::QString ? r.toString() : QString();
    // The shop callback runs only after the panel's route has delivered its result, and the answer
    // is still false because the purchase was not accepted.
    if (escolha == QLatin1String("loja") && irParaLoja)
        irParaLoja(); // not awaited
    co_return escolha == QLatin1String("ok");
}

} // namespace

QCoro::Task<bool> confirmar(QWidget* contexto, QString texto, QString titulo, OpcoesConfirmar o)
{
    const Textos tx = Textos::de(contexto);
    return comoConfirmacao(abrirPainel(
        contexto, [texto, titulo, o, tx] { return painelConfirmar(texto, titulo, o, tx); }, OpcoesPainel { .fechavel = true, .largura = estilos().modal.larguraConfirmar }));
}

QCoro::Task<bool> confirmarGastoPrismas(QWidget* contexto, std::function<void()> irParaLoja, QString item, qint64 preco, qint64 saldo)
{
    const Textos tx = Textos::de(contexto);
    return comoGasto(abrirPainel(
                         contexto, [item, preco, saldo, tx] { return painelGasto(item, preco, saldo, tx); }, OpcoesPainel { .fechavel = true, .largura = estilos().modal.larguraGasto }),
        std::move(irParaLoja));
}

QCoro::Task<std::optional<QVariant>> perguntarTarvix(QWidget* contexto, QString titulo, QString texto, QList<OpcaoPergunta> opcoes)
{
    // The builder holds copies because this function returns its task while the panel may still be
    // open.
    return desembrulhar(abrirPainel(
        contexto, [titulo, texto, opcoes] { return painelPergunta(titulo, texto, opcoes); }, OpcoesPainel { .fechavel = true, .largura = estilos().modal.larguraPergunta }));
}

// ---- Page route ----

Rota* rota(QWidget* tela, OpcoesRota o, QString nome)
{
    auto* r = new Rota(nome.isEmpty() ? tela->objectName() : nome, tela, Rota::Tipo::Pagina);
    r->setProperty("fullscreenDialog", o.fullscreenDialog);
    // Without animar the property stays unset and the route comes and goes at once; the Entrada
    // below still registers the navigator's observer on the first Show.
    if (o.animar)
        r->setProperty(propTransicao, int(Transicao::pagina));
    new Entrada(r, tela);
    return r;
}
