// The collection's emotes tab: every emote with its ownership or price, the match's emote
// wheel, buying an emote and putting one on the wheel or taking it off.
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/colecao_cosmeticos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/rede/api_erro.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/herois/tela_colecao.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// Builds the emote tab from one cosmetics document, then carries out the two changes a player can
// make there: editing the wheel and buying an emote. A tap on a tile opens a detail panel, whose
// button starts either a wheel save or a purchase. Both flows are coroutines that can outlive the
// screen or the panel, so they hold weak pointers and test them after each wait before touching a
// widget. The tab is never patched in place: a finished flow reloads the screen's data, and the
// tiles are built again from the new document.
const QColor verdeEmotes = paleta().verde;
const QColor violetaEmotes = coresLobby().violetaClaro;

QString nomeDoEmote(const QString& id, const QString& lingua)
{
    // An id that is not in the emote table still gets a label, the id itself, so a tile is never
    // left without a name.
    if (const EmoteDados* e = Cosmeticos::emotes().achar(id))
        return Cosmeticos::nomeEm(e->nomes, lingua, id);
    return id;
}

// A wheel slot: the emote in a cyan ring, or an empty ring.
class CirculoRoda : public QWidget {
public:
    // An empty id means a free slot: no picture is created and the ring takes the line colour
    // instead of cyan.
    explicit CirculoRoda(const QString& emote)
        : cheio_(!emote.isEmpty())
    {
        setFixedSize(46, 46);
        if (cheio_) {
            auto* e = new EmoteVisual(emote, 38, false, this);
            // There is no layout here, so the picture is placed by hand: 4 + 38 + 4 fills the 46
            // pixels and leaves the margin where the parent paints the ring.
            e->setGeometry(4, 4, 38, 38);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cheio_ ? paleta().ciano : paleta().linha, 2));
        // The 2-pixel pen is centred on the outline, so the one-pixel inset keeps the whole stroke
        // inside the widget; without it the outer half would be clipped at the edges.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool cheio_;
};

} // namespace

QWidget* TelaColecao::abaEmotes(const DocumentoCosmeticos& dados)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaColecao> eu(this);
    // The document's wheel wins whenever it is present, even as an empty list; the wheel held by
    // Emotes is used only when the document carries none.
    const QStringList roda = dados.roda ? *dados.roda : Emotes::roda();
    const int tamanho = tamanhoRoda(dados);
    const std::vector<EmoteCosmetico>& emotes = dados.emotes;

    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("colecao-emotes"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    auto* rodaTexto = new QWidget;
    auto* rt = new QVBoxLayout(rodaTexto);
    rt->setContentsMargins(0, 0, 0, 0);
    rt->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("cos_roda"))), tituloEstilo(15, { .cor = paleta().ouro })));
    rt->addWidget(new RotuloTarvix(tx.t(QStringLiteral("cos_roda_texto"), { { QStringLiteral("n"), QString::number(tamanho) } }), corpoEstilo(13), { .maxLinhas = 2 }));
    auto* circulos = new QWidget;
    circulos->setObjectName(QStringLiteral("emotes-roda"));
    auto* cl = new QHBoxLayout(circulos);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(6);
    // The wheel size decides how many rings appear, not the list length. With size 6 and two
    // emotes, slots 0 and 1 are filled and 2 to 5 stay empty; entries beyond the size are not
    // drawn.
    for (int i = 0; i < tamanho; ++i) {
        auto* c = new CirculoRoda(i < roda.size() ? roda[i] : QString());
        c->setObjectName(QStringLiteral("emotes-vaga-%1").arg(i));
        cl->addWidget(c);
    }
    auto* painelRoda = new QWidget;
    auto* pr = new QHBoxLayout(painelRoda);
    pr->setContentsMargins(12, 10, 12, 10);
    pr->addWidget(rodaTexto, 1);
    pr->addWidget(circulos);
    v->addWidget(new PainelTarvix(painelRoda, QMarginsF(0, 0, 0, 0)));

    const int possuidos = int(std::count_if(emotes.begin(), emotes.end(), [](const EmoteCosmetico& e) { return e.possui; }));
    auto* contagem = new RotuloTarvix(tx.t(QStringLiteral("possui_x_de_y"), { { QStringLiteral("a"), QString::number(possuidos) }, { QStringLiteral("b"), QString::number(emotes.size()) } }),
        tituloEstilo(14, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter });
    contagem->setObjectName(QStringLiteral("colecao-contagem"));
    v->addWidget(contagem);

    auto* cartoes = new QWidget;
    auto* fl = new LayoutFluxo(8, 8);
    cartoes->setLayout(fl);
    for (const EmoteCosmetico& e : emotes) {
        const QString& id = e.id;
        const bool possui = e.possui;
        const bool naRoda = roda.contains(id);
        auto* dentro = new QWidget;
        auto* dv = new QVBoxLayout(dentro);
        dv->setContentsMargins(4, 6, 4, 6);
        dv->setSpacing(2);
        dv->addWidget(new EmoteVisual(id, 72, !possui), 0, Qt::AlignHCenter);
        dv->addWidget(new RotuloTarvix(nomeDoEmote(id, tx.lingua), corpoEstilo(12, { .peso = 700 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
        QString estado;
        QColor cor;
        // The order of the cases matters: an emote on the wheel shows that state even though it
        // may also be owned or free, and a price appears only when it is neither on the wheel nor
        // owned.
        if (naRoda) {
            estado = tx.t(QStringLiteral("cos_na_roda"));
            cor = paleta().ciano;
        } else if (possui) {
            estado = tx.t(e.gratis ? QStringLiteral("cos_gratis") : QStringLiteral("possui"));
            cor = verdeEmotes;
        } else {
            estado = tx.n(double(e.precoPrismas));
            cor = violetaEmotes;
        }
        auto* linha = new RotuloTarvix(estado, corpoEstilo(12, { .cor = cor, .peso = 700 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        linha->setObjectName(QStringLiteral("emote-estado"));
        dv->addWidget(linha);
        auto* painel = new PainelTarvix(dentro, QMarginsF(2, 2, 2, 2), { .cor = paleta().superficie, .borda = naRoda ? paleta().ciano : paleta().linha, .chanfro = 8, .opacidade = 0.85 });
        // The emote and the wheel are captured by value because the loop works on references into
        // the document, which need not exist any more when the tap comes.
        auto* t = new ToqueTarvix({ .filho = painel, .aoTocar = [eu, e, roda, tamanho] { if (eu) estadoApoio::soltar(eu->detalheEmote(e, roda, tamanho)); },
            .semantica = nomeDoEmote(id, tx.lingua), .tamanhoMinimo = 0 });
        // Clearing the alignment lets the panel fill its whole layout cell, so the tiles look
        // equally large whatever their content.
        t->layout()->setAlignment(painel, {});
        t->setFixedSize(104, 128);
        t->setObjectName(QStringLiteral("emote-") + id);
        fl->addWidget(t);
    }
    v->addWidget(cartoes);
    v->addStretch();
    return new AreaRolavel(w);
}

// The parameters are taken by value so that they live in the coroutine's frame while it waits on
// the panel. They are a snapshot from when the tab was built, and the button decides from that
// snapshot.
QCoro::Task<> TelaColecao::detalheEmote(EmoteCosmetico emote, QStringList roda, int tamanho)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaColecao> eu(this);
    const QString id = emote.id;
    const QString nome = nomeDoEmote(id, tx.lingua);
    const bool possui = emote.possui;
    const bool naRoda = roda.contains(id);
    const qint64 preco = emote.precoPrismas;
    auto t = abrirPainel(
        this, [=]() -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("emote-detalhe"));
            auto* v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(10);
            v->addWidget(new CabecalhoPainel(nome));
            auto* linha = new QHBoxLayout;
            linha->setSpacing(12);
            linha->addWidget(new PainelTarvix(new EmoteVisual(id, 112), QMarginsF(6, 6, 6, 6)));
            linha->addWidget(new RotuloTarvix(tx.t(QStringLiteral("cos_emote_como")), corpoEstilo(13)), 1);
            v->addLayout(linha);
            auto* base = new QHBoxLayout;
            base->addStretch();
            QPointer<QWidget> painel(w);
            BotaoTarvix* b;
            if (possui) {
                b = new BotaoTarvix({ .rotulo = tx.t(naRoda ? QStringLiteral("cos_tirar_da_roda") : QStringLiteral("cos_por_na_roda")),
                    .aoTocar = [eu, painel, roda, id, naRoda, tamanho, tx] {
                        // Only adding can hit the limit; removing is allowed on a full wheel. The
                        // return comes before the panel is closed, so the message appears over it
                        // and the panel stays open.
                        if (!naRoda && roda.size() >= tamanho) {
                            toast(painel, tx.t(QStringLiteral("cos_roda_cheia"), { { QStringLiteral("n"), QString::number(tamanho) } }), true);
                            return;
                        }
                        // The edit is made on a copy and the full list is saved. Removal drops
                        // every occurrence and closes the gap, while adding appends: taking b from
                        // a, b, c gives a, c, and putting it back gives a, c, b.
                        QStringList nova = roda;
                        if (naRoda)
                            nova.removeAll(id);
                        else
                            nova << id;
                        if (painel)
                            fecharRota(painel);
                        if (eu)
                            estadoApoio::soltar(eu->gravarRoda(nova));
                    },
                    .variante = naRoda ? VarianteBotao::secundario : VarianteBotao::ouro });
                b->setObjectName(naRoda ? QStringLiteral("emote-tirar") : QStringLiteral("emote-por"));
            } else {
                // Unlike the wheel button, this one leaves the panel open, because comprarEmote
                // uses it for the confirmation and for errors and closes it only after a
                // successful purchase.
                b = new BotaoTarvix({ .rotulo = tx.n(double(preco)), .aoTocar = [eu, painel, id, nome, preco] { if (eu) estadoApoio::soltar(eu->comprarEmote(painel, id, nome, preco)); },
                    .variante = VarianteBotao::prisma, .icone = new IconeMoeda(QStringLiteral("prismas"), 16) });
                b->setObjectName(QStringLiteral("emote-comprar"));
            }
            base->addWidget(b);
            v->addLayout(base);
            return w;
        },
        { .largura = 520 });
    co_await std::move(t);
}

QCoro::Task<> TelaColecao::gravarRoda(QStringList roda)
{
    QPointer<TelaColecao> eu(this);
    // Taken before the first wait, since the member reference cannot be read through a screen that
    // has been destroyed. The Jogo object itself must outlive the coroutine.
    Jogo* j = &jogo_;
    {
        // The next match uses it even when the game API does not answer.
        auto t = Emotes::gravarRoda(roda);
        co_await std::move(t);
    }
    try {
        auto t = j->colecaoCosmeticos().gravarRoda(roda);
        // The account's wheel wins when the reply carries one.
        if (const std::optional<QStringList> servidor = co_await std::move(t)) {
            // A second local save replaces the one made above, so both sides agree; a reply
            // without a wheel leaves the player's choice in place.
            auto g = Emotes::gravarRoda(*servidor);
            co_await std::move(g);
        }
    } catch (const ApiErro&) {
        // A failed request does not undo the local save; the player only sees the error, and only
        // if the screen still exists.
        if (eu)
            mostrarErro(eu, std::current_exception());
    } catch (...) {
        if (eu)
            toast(eu, Textos(j->lingua()).t(QStringLiteral("e_generico")), true);
    }
    // Neither handler returns, so the reload runs after a failure too and the tab is rebuilt from
    // freshly loaded data.
    if (eu && eu->carga_) {
        auto t = eu->carga_->recarregar();
        co_await std::move(t);
    }
}

QCoro::Task<> TelaColecao::comprarEmote(QPointer<QWidget> painel, QString id, QString nome, qint64 preco)
{
    QPointer<TelaColecao> eu(this);
    Jogo* j = &jogo_;
    const Textos tx(j->lingua());
    bool sim = false;
    {
        // The confirmation belongs to the detail panel while that is open, otherwise to the
        // screen. Nothing has been awaited yet, so using this directly is still valid here.
        QWidget* contexto = painel ? painel.data() : static_cast<QWidget*>(this);
        auto t = confirmarGastoPrismas(contexto, [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j)); },
            tx.t(QStringLiteral("cos_comprar_emote_x"), { { QStringLiteral("x"), nome } }), preco, j->proprio().carteira.prismas);
        sim = co_await std::move(t);
    }
    // Anything but a confirmed purchase ends here, before a request is sent, and leaves the detail
    // panel as it was.
    if (!sim)
        co_return;
    try {
        auto t = j->colecaoCosmeticos().comprarEmote(id);
        const Json moedas = co_await std::move(t);
        // The balance from the reply is applied before any widget is checked, so it is updated
        // even if the player has left the screen meanwhile.
        j->aplicarMoedas(moedas);
        Som::festa();
        if (painel)
            fecharRota(painel);
        if (eu)
            toast(eu, tx.t(QStringLiteral("cos_emote_comprado")));
    } catch (const ApiErro&) {
        // The detail panel is still open at this point, so the error is shown there and the player
        // can try again from the same button.
        if (painel)
            mostrarErro(painel, std::current_exception());
        co_return;
    } catch (...) {
        if (eu)
            toast(eu, tx.t(QStringLiteral("e_generico")), true);
        co_return;
    }
    // Reached only after a successful purchase, as both handlers return. The reload is what turns
    // the tile's price into its owned state and raises the count.
    if (eu && eu->carga_) {
        auto t = eu->carga_->recarregar();
        co_await std::move(t);
    }
}
