/*
 * Shows modal dialogs and turns the way each one is closed into an awaitable answer. The public
 * functions hand a builder to abrirPainel, which pushes a modal route on the outermost navigator
 * and suspends until that route delivers a QVariant. Each button closes the route it sits in with
 * a value of a particular type, and a small adapter coroutine reads that type back as a bool or an
 * optional. What a button sends and what its adapter accepts must therefore change together.
 */
#include "ui/kit/feedback.h"

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/ligacao.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/transicoes.h"
#include "ui/tema/texto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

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
        // Qt posts LayoutRequest when something inside the panel changes its size needs, so the
        // geometry is recomputed then from the parent's current rectangle. The QPointer check
        // covers a route destroyed while its panel still receives events.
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
    const double largura = o.largura;
    // The width is copied because this function outlives the options reference passed to
    // montarPainel. With a requested width of 480, an area 400 wide and a margin of 20, maxW is
    // min(480, 400 - 40) = 360; an area narrower than both margins gives 0 instead of a negative
    // width.
    r->posicionar = [largura](const QRect& area, QWidget* c) {
        const auto& e = estilos().modal;
        const int m = int(e.margem);
        const int maxW = std::max(0, std::min(int(largura), area.width() - 2 * m));
        const int maxH = std::max(0, std::min(int(area.height() * e.alturaMaxima), area.height() - 2 * m));
        int h = c->hasHeightForWidth() ? c->heightForWidth(maxW) : c->sizeHint().height();
        // The lower bound is itself capped at maxH because std::clamp requires low <= high. With a
        // minimum hint of 300 and maxH of 200 both bounds become 200, so the height cap wins over
        // the content's minimum.
        h = std::clamp(h, std::min(c->minimumSizeHint().height(), maxH), maxH);
        QRect g(0, 0, maxW, h);
        g.moveCenter(area.center());
        return g;
    };
    new Redimensionador(r, painel);
    animarRota(r, painel, Transicao::painel);
    (void)contexto;
    return r;
}

} // namespace

namespace {

// Returns null when no navigator is found from the context or the builder is empty. Both are
// checked before the builder runs, so a refused call creates no widgets.
Rota* empilharPainel(QWidget* contexto, const std::function<QWidget*()>& construtor, const OpcoesPainel& o)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav || !construtor)
        return nullptr;
    garantirObservadorKit(nav);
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
    // Only a list of exactly one element counts as a choice: a list holding one empty string gives
    // an optional with that empty string, while an invalid QVariant or a list of another length
    // gives nullopt.
    if (r.typeId() == QMetaType::QVariantList && r.toList().size() == 1)
        co_return r.toList().first();
    co_return std::nullopt;
}

// The builder and options are taken by value so that they live in the coroutine frame. If no route
// could be pushed, the task finishes with an invalid QVariant, which comoConfirmacao and comoGasto
// read as false and desembrulhar as nullopt.
QCoro::Task<QVariant> abrirPainel(QWidget* contexto, std::function<QWidget*()> construtor, OpcoesPainel o)
{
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

// A null widget is skipped but its spacing would still be added, so callers pass 0 with it;
// painelGasto relies on this for its optional line.
QWidget* coluna(const QList<std::pair<QWidget*, int>>& itens)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const auto& [item, espaco] : itens) {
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
    auto* cancelar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")), .variante = VarianteBotao::secundario });
    cancelar->setObjectName(QStringLiteral("confirmar-cancelar"));
    // The button is its own starting point for finding the route: the panel is built before the
    // route exists, so there is no route to capture here.
    cancelar->definirAoTocar([cancelar] { fecharRota(cancelar, false); });
    auto* sim = new BotaoTarvix({ .rotulo = o.sim.value_or(tx.t(QStringLiteral("confirmar"))), .variante = o.perigo ? VarianteBotao::perigo : VarianteBotao::primario });
    sim->setObjectName(QStringLiteral("confirmar-sim"));
    sim->definirAoTocar([sim] { fecharRota(sim, true); });
    return coluna({ { new CabecalhoPainel(titulo), 0 }, { corpoDeTexto(texto, e.textoConfirmar), int(e.abaixoTexto) }, { linhaBotoes({ cancelar, sim }), 0 } });
}

QWidget* painelGasto(const QString& item, qint64 preco, qint64 saldo, const Textos& tx)
{
    const auto& e = estilos().modal;
    // Equality counts as enough. With preco 50 and saldo 30 the panel shows 20 missing and offers
    // the shop; with saldo 50 it offers the purchase.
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
    rSaldo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(rSaldo, 1);

    RotuloTarvix* falta = nullptr;
    if (curto) {
        falta = new RotuloTarvix(tx.t(QStringLiteral("faltam_prismas"), { { QStringLiteral("n"), tx.n(double(preco - saldo)) } }), e.falta);
        falta->setObjectName(QStringLiteral("gasto-falta"));
    }

    auto* cancelar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")), .variante = VarianteBotao::secundario });
    cancelar->setObjectName(QStringLiteral("gasto-cancelar"));
    cancelar->definirAoTocar([cancelar] { fecharRota(cancelar, QVariant()); });
    BotaoTarvix* acao;
    if (curto) {
        acao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pegar_mais")), .variante = VarianteBotao::prisma, .icone = novoIconeMoeda(QStringLiteral("prismas"), e.iconePegarMais) });
        acao->setObjectName(QStringLiteral("gasto-pegar-mais"));
        acao->definirAoTocar([acao] { fecharRota(acao, QStringLiteral("loja")); });
    } else {
        acao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("usar_prismas"), { { QStringLiteral("n"), tx.n(double(preco)) } }), .variante = VarianteBotao::prisma });
        acao->setObjectName(QStringLiteral("gasto-usar"));
        // The strings "ok" and "loja" are matched literally by comoGasto; a different spelling on
        // either side would turn into a plain refusal.
        acao->definirAoTocar([acao] { fecharRota(acao, QStringLiteral("ok")); });
    }
    // The gap above the buttons follows whichever line comes last: after the missing amount when
    // curto, otherwise after the price, where the null falta adds neither widget nor space.
    return coluna({ { cabecalho, 0 }, { descricao, int(e.abaixoItem) }, { linhaPreco, curto ? int(e.intervaloFalta) : int(e.abaixoPreco) },
        { falta, curto ? int(e.abaixoPreco) : 0 }, { linhaBotoes({ cancelar, acao }), 0 } });
}

QWidget* painelPergunta(const QString& titulo, const QString& texto, const QList<OpcaoPergunta>& opcoes)
{
    const auto& e = estilos().modal;
    QList<QWidget*> botoes;
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new BotaoTarvix({ .rotulo = opcoes[i].rotulo, .variante = opcoes[i].variante });
        b->setObjectName(QStringLiteral("pergunta-opcao-%1").arg(i));
        // The value travels wrapped, so a dismissed panel stays apart from an empty value.
        const QVariant valor = opcoes[i].valor;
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
    // The type is tested before the value because toBool() also converts other types, such as the
    // number 1; only an actual bool true confirms.
    co_return r.typeId() == QMetaType::Bool&& r.toBool();
}

QCoro::Task<bool> comoGasto(QCoro::Task<QVariant> t, std::function<void()> irParaLoja)
{
    const QVariant r = co_await std::move(t);
    // A result that is not a string, such as the invalid QVariant sent by the cancel button,
    // becomes an empty choice and ends as false.
    const QString escolha = r.typeId() == QMetaType::QString ? r.toString() : QString();
    if (escolha == QLatin1String("loja") && irParaLoja)
        irParaLoja(); // not awaited
    co_return escolha == QLatin1String("ok");
}

} // namespace

QCoro::Task<bool> confirmar(QWidget* contexto, QString texto, QString titulo, OpcoesConfirmar o)
{
    const Textos tx = Textos::de(contexto);
    // confirmar is not a coroutine, so its parameters end when it returns the task; the builder
    // therefore captures copies.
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
    return desembrulhar(abrirPainel(
        contexto, [titulo, texto, opcoes] { return painelPergunta(titulo, texto, opcoes); }, OpcoesPainel { .fechavel = true, .largura = estilos().modal.larguraPergunta }));
}
