/*
 * Edits a list of item ids in memory and hands it back only when the user saves. The static abrir
 * shows the widget in a panel and waits; the save button closes that panel with the list as its
 * result. Taps on slots and tiles change the list or the category and then rebuild the whole
 * content, so what is on screen is derived from the list, the category and the language. The same
 * rule check decides which tiles look available and which additions are accepted.
 */
#include "src/telas/herois/editor_itens.h"

#include "sim/src/dados/itens.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace {

// A tab index picks its category from this array, while the current tab is given as the category's
// enum value. Each position must therefore equal that value, and the length must match the limit
// of 5 in the tab handler.
constexpr sim::CategoriaItem categoriasEditor[] = { sim::CategoriaItem::movimento, sim::CategoriaItem::ataque, sim::CategoriaItem::magia,
    sim::CategoriaItem::defesa, sim::CategoriaItem::suporte };

// An empty slot or item box.
class CaixaVazia : public QWidget {
public:
    explicit CaixaVazia(int lado) { setFixedSize(lado, lado); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paleta().fundo);
        p.setPen(QPen(paleta().linha, 1));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

QString letra(const QString& s) { return s.left(1); }

} // namespace

// Full lists and copies are refused first, then boots are compared by their flag, so two different
// boots also exclude each other. An id unknown to the item table takes up a slot but cannot count
// as boots.
bool itemOferecido(const QStringList& itens, const sim::ItemDef& item)
{
    if (itens.size() >= 6 || itens.contains(qs(item.id)))
        return false;
    if (item.bota)
        for (const QString& id : itens)
            if (const sim::ItemDef* x = sim::itemPorId(id.toStdString()); x && x->bota)
                return false;
    return true;
}

// The layout must exist before construir runs, since that method fetches it and only refills it.
EditorItens::EditorItens(QStringList itens, QString lingua, QWidget* pai)
    : QWidget(pai)
    , itens_(std::move(itens))
    , lingua_(std::move(lingua))
    , categoria_(int(sim::CategoriaItem::ataque))
{
    setObjectName(QStringLiteral("editor-itens"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    construir();
}

// Checks the rules again, so direct callers are held to them as well as the tiles. Repeatable
// items are refused here because itemOferecido does not look at that flag; unknown ids are
// ignored.
void EditorItens::adicionar(const QString& id)
{
    const sim::ItemDef* item = sim::itemPorId(id.toStdString());
    if (!item || item->repetivel || !itemOferecido(itens_, *item))
        return;
    itens_ << id;
    construir();
}

void EditorItens::remover(int i)
{
    if (i < 0 || i >= itens_.size())
        return;
    // Later items move up: removing index 1 from a, b, c leaves c at index 1. The rebuild is
    // needed because each slot's handler holds its index by value.
    itens_.removeAt(i);
    construir();
}

void EditorItens::escolherCategoria(sim::CategoriaItem c)
{
    categoria_ = int(c);
    construir();
}

void EditorItens::construir()
{
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    esvaziarLayout(raiz);
    const Textos tx(lingua_);
    const std::string lg = lingua_.toStdString();
    QPointer<EditorItens> eu(this);
    raiz->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("lo_itens"))));

    auto* vagas = new QWidget;
    auto* vl = new QHBoxLayout(vagas);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(6);
    for (int i = 0; i < 6; ++i) {
        QWidget* caixa;
        QString rotulo;
        std::function<void()> acao;
        if (i < itens_.size()) {
            if (const sim::ItemDef* item = sim::itemPorId(itens_[i].toStdString())) {
                rotulo = qs(item->nome.em(lg));
                caixa = new IconeQuadrado(Arte::item(itens_[i]), letra(rotulo), paleta().ouro, 46);
            } else {
                // An id the item table does not know looks like an empty box, yet it keeps the
                // remove handler, so it can still be taken out.
                caixa = new CaixaVazia(46);
            }
            acao = [eu, i] { if (eu) eu->remover(i); };
        } else {
            // A free slot keeps an empty handler and is announced by the free-slot text.
            caixa = new CaixaVazia(46);
            rotulo = tx.t(QStringLiteral("lo_vaga"));
        }
        auto* t = new ToqueTarvix({ .filho = caixa, .aoTocar = acao, .semantica = rotulo, .tamanhoMinimo = 0 });
        t->setFixedSize(46, 46);
        t->setObjectName(QStringLiteral("editor-vaga-%1").arg(i));
        vl->addWidget(t);
    }
    vl->addStretch();
    // The list travels to abrir as the route's result; saving an empty list still yields a valid
    // value.
    auto* salvar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("lo_salvar")), .aoTocar = [eu] { if (eu) fecharRota(eu, QVariant(eu->itens_)); }, .variante = VarianteBotao::ouro });
    salvar->setObjectName(QStringLiteral("editor-salvar"));
    vl->addWidget(salvar);
    raiz->addWidget(vagas);
    raiz->addWidget(new RotuloTarvix(tx.t(QStringLiteral("lo_itens_dica")), corpoEstilo(12, { .cor = paleta().apagado })));

    QStringList rotulos;
    for (sim::CategoriaItem c : categoriasEditor)
        rotulos << qs(sim::nomeCategoria(c).em(lg));
    auto* abas = new Abas({ .rotulos = rotulos, .atual = categoria_, .aoMudar = [eu](int i) { if (eu && i >= 0 && i < 5) eu->escolherCategoria(categoriasEditor[i]); } });
    abas->setFixedHeight(48);
    raiz->addWidget(abas);

    auto* lista = new QWidget;
    auto* fl = new LayoutFluxo(6, 6);
    lista->setLayout(fl);
    for (const sim::ItemDef& item : sim::itens()) {
        if (int(item.categoria) != categoria_ || item.repetivel)
            continue;
        const QString id = qs(item.id);
        const QString nome = qs(item.nome.em(lg));
        // One answer controls both the handler and the dimming. A refused tile stays visible with
        // its description as a tip, but has no action.
        const bool livre = itemOferecido(itens_, item);
        auto* tile = new QWidget;
        auto* tl = new QHBoxLayout(tile);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(6);
        tl->addWidget(new IconeQuadrado(Arte::item(id), letra(nome), paleta().ouro, 38));
        tl->addWidget(new RotuloTarvix(nome, corpoEstilo(12, { .peso = 700 }), { .maxLinhas = 2 }), 1);
        auto* t = new ToqueTarvix({ .filho = tile, .aoTocar = livre ? std::function<void()>([eu, id] { if (eu) eu->adicionar(id); }) : std::function<void()>(),
            .semantica = nome, .dica = nome + QStringLiteral(" — ") + qs(item.descricao.em(lg)), .tamanhoMinimo = 0 });
        t->setFixedWidth(150);
        t->setObjectName(QStringLiteral("editor-item-") + id);
        if (!livre) {
            auto* efeito = new QGraphicsOpacityEffect(t);
            efeito->setOpacity(0.4);
            t->setGraphicsEffect(efeito);
        }
        fl->addWidget(t);
    }
    auto* area = new AreaRolavel(lista);
    area->definirAlturaMinima(300);
    raiz->addWidget(area, 1);
}

// The panel gets a factory, so the editor is created by abrirPainel when it needs it, from copies
// of the arguments.
QCoro::Task<std::optional<QStringList>> EditorItens::abrir(QWidget* contexto, QStringList itens, QString lingua)
{
    auto t = abrirPainel(contexto, [itens, lingua]() -> QWidget* { return new EditorItens(itens, lingua); }, { .largura = 720 });
    const QVariant v = co_await std::move(t);
    // An invalid value means the panel closed without saving. Callers can thus tell none, which
    // keeps the old set, from an empty list, which is a saved choice.
    if (!v.isValid())
        co_return std::nullopt;
    co_return v.toStringList();
}

#include "moc_editor_itens.cpp"
