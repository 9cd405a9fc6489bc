/*
 * Builds the offers tab and runs a purchase from tap to reloaded list. The loader fetches the
 * offers document, conteudo() turns it into a row of cards, and a card's button starts the
 * comprarOferta() coroutine. Cards and coroutine share one CompraOferta: the coroutine claims it
 * before its first suspension and frees it on every exit, and its mudou signal makes each card
 * with a button update its spinner. Since the widgets can be destroyed while the coroutine waits,
 * it holds them through QPointer and tests them again after waiting.
 */
#include "src/telas/loja/aba_ofertas.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/loja.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/festa.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/feedback.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/tema/texto.h"
#include "plataforma/relogio.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QScrollArea>

#include <algorithm>

Q_LOGGING_CATEGORY(logOfertas, "tarvix.loja.ofertas")

namespace ofertasLoja {

constexpr int larguraCartao = 268;
// Caps the card and, with 14 px added, the scrolling row around the cards (276 px).
constexpr int alturaMaxima = 262;
constexpr int alturaVirada = 22;

QString numero(const Textos& tx, qint64 v) { return tx.n(double(v)); }

// The hero or skin icon of the preview row, framed by its kind.
QWidget* iconePrevia(const PreviaOferta::Icone& i, const QString& lingua)
{
    // An icon without a skin id is a plain hero; the frame colour tells the two apart.
    const bool skin = !i.skin.isEmpty();
    auto* icone = new IconeHeroi(i.heroi, skin ? std::optional(i.skin) : std::nullopt, 44, lingua);
    EstiloPainel e;
    e.borda = skin ? paleta().violeta : paleta().linha;
    e.chanfro = 6;
    return new PainelTarvix(icone, QMarginsF(1, 1, 1, 1), e);
}

EstiloPainel estiloCartao(const Oferta& o)
{
    EstiloPainel e;
    // The highlight is tested first, so a highlighted offer is gold whichever currency it costs.
    // The currency decides only for the others.
    const QColor c = o.destaque ? paleta().ouro : (o.lumens ? paleta().ciano : paleta().violeta);
    e.borda = c;
    e.cor = misturar(paleta().superficie, c, 0.08);
    return e;
}

} // namespace ofertasLoja

using namespace ofertasLoja;

// ---- CompraOferta

bool CompraOferta::comecar(const QString& chave)
{
    // Claiming fails without a signal or a change of key, so the running purchase keeps its own.
    if (ocupada())
        return false;
    // ocupada() is derived from the key being non-empty. An empty key stored as it came would
    // leave the purchase looking idle and let a second one start.
    chave_ = chave.isEmpty() ? QStringLiteral("null") : chave;
    emit mudou();
    return true;
}

void CompraOferta::terminar()
{
    // Cleared before the signal, because the cards read chave() while handling it to stop their
    // spinner.
    chave_.clear();
    emit mudou();
}

// The card and the purchase flow both derive the key here; the spinner depends on the two texts
// being equal.
QString chaveOferta(const Oferta& o) { return qs(o.instancia.dump()); }

// ---- A card

CartaoOferta::CartaoOferta(const Oferta& o, const QString& lingua, CompraOferta& compra, std::function<void()> aoComprar, QWidget* pai)
    : QWidget(pai)
{
    const Textos tx(lingua);
    const QString titulo = textoTri(o.titulo, lingua);
    setFixedWidth(larguraCartao);
    // Width is fixed but height is only capped, so the reward list below has to scroll instead of
    // stretching the card.
    setMaximumHeight(alturaMaxima);
    auto* dentro = new QWidget;
    auto* v = new QVBoxLayout(dentro);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto* topo = new QHBoxLayout;
    topo->setSpacing(6);
    auto* rTitulo = new RotuloTarvix(maiusculas(titulo), tituloEstilo(15, { .cor = o.destaque ? paleta().ouro : paleta().texto }), { .maxLinhas = 1 });
    rTitulo->setObjectName(QStringLiteral("oferta-titulo"));
    topo->addWidget(rTitulo, 1);
    if (o.desconto > 0) {
        auto* selo = new RotuloTarvix(tx.t(QStringLiteral("of_desconto"), { { QStringLiteral("n"), QString::number(o.desconto) } }),
            tituloEstilo(11, { .cor = paleta().sobreOuro }));
        auto* fundo = new PainelTarvix(selo, QMarginsF(6, 2, 6, 2), { .cor = paleta().ouro, .borda = paleta().ouro, .chanfro = 4, .opacidade = 1 });
        fundo->setObjectName(QStringLiteral("oferta-desconto"));
        topo->addWidget(fundo);
    }
    v->addLayout(topo);

    // Offers without a remaining time get no countdown line at all.
    if (o.restante) {
        const QColor cor = terminaLogo(*o.restante) ? paleta().erro : paleta().apagado;
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("oferta-termina"));
        // Exposes the "ending soon" state as a property, from the same test that picks the colour;
        // keep the two in step.
        linha->setProperty("vermelho", terminaLogo(*o.restante));
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(new IconeTarvix(Gx::calendario, 14, cor));
        h->addWidget(new RotuloTarvix(tx.t(QStringLiteral("of_termina"), { { QStringLiteral("t"), tempoRestante(tx, *o.restante) } }), corpoEstilo(12, { .cor = cor })), 1);
        v->addWidget(linha);
    }

    const PreviaOferta previa = previaOferta(o);
    auto* linhaPrevia = new QWidget;
    linhaPrevia->setObjectName(QStringLiteral("oferta-previa"));
    // The fixed height keeps the rows below aligned between cards, whether the preview holds
    // icons, a sum or nothing.
    linhaPrevia->setFixedHeight(48);
    auto* hp = new QHBoxLayout(linhaPrevia);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(6);
    for (const auto& i : previa.icones)
        hp->addWidget(iconePrevia(i, lingua));
    if (previa.lumens > 0) {
        // With no icons beside it the sum is the whole preview, so it is drawn large: a 44 px coin
        // and size 24 text, against 30 and 16 next to icons.
        const bool grande = previa.icones.empty();
        hp->addWidget(new IconeMoeda(QStringLiteral("lumens"), grande ? 44 : 30));
        auto* soma = new RotuloTarvix(QStringLiteral("+") + numero(tx, previa.lumens), tituloEstilo(grande ? 24 : 16, { .cor = paleta().ciano }));
        soma->setObjectName(QStringLiteral("oferta-soma-lumens"));
        hp->addWidget(soma);
    }
    hp->addStretch(1);
    v->addWidget(linhaPrevia);

    auto* lista = new ListaRecompensas(listaJson(o.conteudo), 18, true, lingua);
    auto* rolagem = new QScrollArea;
    rolagem->setWidget(lista);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    semFundo(rolagem);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the spare height, which pushes the note and the price row to the bottom of
    // the card.
    v->addWidget(rolagem, 1);
    if (o.ajustada) {
        auto* nota = new RotuloTarvix(tx.t(QStringLiteral("of_ajustada")), corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 2 });
        nota->setObjectName(QStringLiteral("oferta-ajustada"));
        v->addWidget(nota);
    }

    // A bought offer gets a label in place of the button. botao_ then stays null, so callers of
    // botao() must allow for that.
    if (o.comprada) {
        auto* feito = new RotuloTarvix(tx.t(QStringLiteral("ja_comprado")), tituloEstilo(14, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        feito->setObjectName(QStringLiteral("oferta-comprada"));
        v->addWidget(feito);
    } else {
        auto* base = new QHBoxLayout;
        base->setSpacing(8);
        // The struck-out worth appears only when it beats the price: worth 1200 at price 900 shows
        // both, worth 900 at price 900 shows the price alone.
        if (o.valor > o.preco) {
            auto* riscado = new QLabel(numero(tx, o.valor));
            riscado->setTextFormat(Qt::PlainText);
            riscado->setObjectName(QStringLiteral("oferta-valor"));
            QFont f = corpoEstilo(13).fonte();
            // The strike-out is set on a font taken from the text style, and the colour through
            // the palette, since this is a bare QLabel and not the kit's label.
            f.setStrikeOut(true);
            riscado->setFont(f);
            QPalette pal = riscado->palette();
            pal.setColor(QPalette::WindowText, paleta().erro);
            riscado->setPalette(pal);
            base->addWidget(riscado);
        }
        BotaoTarvix::Campos c;
        if (o.gratis()) {
            c.rotulo = tx.t(QStringLiteral("coletar"));
            c.variante = VarianteBotao::ouro;
            c.icone = new IconeTarvix(Gx::presente, 18, paleta().sobreOuro);
            // The spoken text names the offer, because "collect" or a bare number would sound the
            // same on every card.
            c.semantica = titulo + QStringLiteral(": ") + tx.t(QStringLiteral("coletar"));
        } else {
            const QString moeda = o.lumens ? QStringLiteral("lumens") : QStringLiteral("prismas");
            c.rotulo = numero(tx, o.preco);
            // Same precedence as the card's border: highlight first, then currency.
            c.variante = o.destaque ? VarianteBotao::ouro : (o.lumens ? VarianteBotao::secundario : VarianteBotao::prisma);
            c.icone = new IconeMoeda(moeda, 18);
            c.semantica = titulo + QStringLiteral(": ") + numero(tx, o.preco) + QLatin1Char(' ') + tx.t(o.lumens ? QStringLiteral("m_lumens") : QStringLiteral("m_prismas"));
        }
        // The purchase object belongs to the screen or the tab, not to the card, so the button's
        // callbacks watch it instead of holding the plain reference.
        QPointer<CompraOferta> emCurso(&compra);
        c.aoTocar = [emCurso, aoComprar = std::move(aoComprar)] {
            // Taps while a purchase of this screen runs are ignored.
            if (emCurso && !emCurso->ocupada())
                aoComprar();
        };
        c.largo = true;
        botao_ = new BotaoTarvix(std::move(c));
        botao_->setObjectName(QStringLiteral("oferta-comprar"));
        base->addWidget(botao_, 1);
        v->addLayout(base);
        const QString chave = chaveOferta(o);
        // Runs on every change of the purchase, on every card with a button: the one whose key
        // matches turns its spinner on and the others turn theirs off.
        auto atualizar = [b = QPointer<BotaoTarvix>(botao_), emCurso, chave] {
            if (b && emCurso)
                b->definirCarregando(emCurso->chave() == chave);
        };
        // Using the card as context drops the connection when the card is destroyed, as happens to
        // cards replaced by a reload.
        connect(&compra, &CompraOferta::mudou, this, atualizar);
        // Called once by hand, because a card built while a purchase is already running has missed
        // the signal that started it.
        atualizar();
    }

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new PainelTarvix(dentro, QMarginsF(12, 12, 12, 12), estiloCartao(o)));
}

// ---- The tab

AbaOfertas::AbaOfertas(Jogo& jogo, CompraOferta* compra, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , compra_(compra ? compra : new CompraOferta(this))
{
    setObjectName(QStringLiteral("loja-ofertas"));
    Jogo* j = &jogo;
    // The loader's builder can be called with the tab already gone; it then returns an empty
    // widget, as it must return something.
    QPointer<AbaOfertas> eu(this);
    carga_ = new CarregaApi<Json>([j]() { return j->loja().ofertas(); },
        [eu](CarregaApi<Json>*, const Json& d) -> QWidget* { return eu ? eu->conteudo(d) : new QWidget; });
    carga_->setObjectName(QStringLiteral("ofertas-carga"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carga_);
}

QWidget* AbaOfertas::conteudo(const Json& dados)
{
    const QString lingua = jogo_.lingua();
    const Textos tx(lingua);
    const DocOfertas doc = lerOfertas(dados);
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(0);
    if (doc.semanaVira) {
        // Seconds until the week turns, negative once that moment has passed: 90,500 ms gives 90.
        // The clamp bounds a far-off date before the value reaches the text.
        const qint64 s = std::clamp<qint64>(Relogio::atual().agora().msecsTo(*doc.semanaVira) / 1000, -docLoja::maxValor, docLoja::maxValor);
        auto* virada = new RotuloTarvix(tx.t(QStringLiteral("of_novas_em"), { { QStringLiteral("t"), tempoRestante(tx, s) } }), corpoEstilo(12, { .cor = paleta().apagado }),
            { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .maxLinhas = 1 });
        virada->setObjectName(QStringLiteral("ofertas-virada"));
        virada->setFixedHeight(alturaVirada);
        v->addWidget(virada);
    }
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    QPointer<AbaOfertas> eu(this);
    for (const Oferta& o : doc.ofertas) {
        // The callback copies the offer, because doc is local to this method and gone by the time
        // the player taps. The weak pointer covers a tab that has been destroyed.
        auto* cartao = new CartaoOferta(o, lingua, *compra_, [eu, o] {
            if (eu)
                estadoApoio::soltar(AbaOfertas::comprarOferta(eu, o));
        });
        cartao->setObjectName(QStringLiteral("oferta"));
        h->addWidget(cartao);
    }
    // Keeps a short row of cards at the left instead of spreading them over the width.
    h->addStretch(1);
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("ofertas-fila"));
    rolagem->setWidget(fila);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    semFundo(rolagem);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Leaves 14 px beyond the tallest card; the row scrolls sideways only.
    rolagem->setMaximumHeight(alturaMaxima + 14);
    v->addWidget(rolagem, 1);
    v->addStretch(0);
    return w;
}

// ---- The purchase

namespace ofertasLoja {

// Confirms the spending; false when the player stops (or cannot pay).
QCoro::Task<bool> confirmarOferta(QPointer<AbaOfertas> aba, Jogo* j, const Oferta& o)
{
    // The offer comes by reference into a coroutine, so the caller must keep it alive until the
    // answer. comprarOferta() does, as it holds its own copy and awaits this call.
    const Textos tx(j->lingua());
    const QString titulo = textoTri(o.titulo, j->lingua());
    // Nothing is spent, so the player is not asked.
    if (o.gratis())
        co_return true;
    if (o.lumens) {
        const qint64 saldo = j->proprio().carteira.lumens;
        // Checked before asking: a balance of 300 against a price of 450 reports 150 missing and
        // ends the purchase. An equal balance passes.
        if (saldo < o.preco) {
            toast(aba, tx.t(QStringLiteral("of_faltam_lumens"), { { QStringLiteral("n"), numero(tx, o.preco - saldo) } }), true);
            co_return false;
        }
        auto t = confirmar(aba, tx.t(QStringLiteral("of_lumens_confirma"), { { QStringLiteral("n"), numero(tx, o.preco) }, { QStringLiteral("o"), titulo } }),
            tx.t(QStringLiteral("confirmar_compra")));
        co_return co_await std::move(t);
    }
    // Already in the store: a short balance only closes the panel.
    auto t = confirmarGastoPrismas(aba, {}, titulo, o.preco, j->proprio().carteira.prismas);
    co_return co_await std::move(t);
}

} // namespace ofertasLoja

QCoro::Task<> AbaOfertas::comprarOferta(QPointer<AbaOfertas> aba, Oferta o)
{
    // The claim comes before any suspension, so a second tap fails here even while the
    // confirmation is still open. It comes ahead of the scope guard too: a refused call must not
    // free the purchase another call is running.
    if (!aba || !aba->compra_ || !aba->compra_->comecar(chaveOferta(o)))
        co_return;
    // The raw pointer may be used after a wait only once the weak one beside it has been found
    // non-null.
    Jogo* j = &aba->jogo_;
    QPointer<Jogo> jogo(j);
    // Copied out of the tab, so the purchase can be freed and the list reloaded without going
    // through a tab that may have been destroyed meanwhile.
    QPointer<CompraOferta> compra = aba->compra_;
    QPointer<CarregaApi<Json>> carga = aba->carga_;
    // However the flow ends, the store takes taps again.
    const auto livre = qScopeGuard([compra] {
        if (compra)
            compra->terminar();
    });
    try {
        auto pergunta = confirmarOferta(aba, j, o);
        // The wait comes first and the game is tested after it, since it may have gone while the
        // question was open. Stopping here skips the reload and lets the guard free the purchase.
        if (!co_await std::move(pergunta) || !jogo)
            co_return;
        // API errors are caught in this inner block so that the flow goes on to the reload below;
        // other errors leave for the outer handler and skip it.
        try {
            // The price the player was shown goes along with the instance.
            auto pedido = j->loja().comprarOferta(o.instancia, o.preco);
            const RespostaRecompensa r = co_await std::move(pedido);
            if (!jogo)
                co_return;
            // Applied before the celebration and outside the tab's test, so the balance is updated
            // even if the player has left the tab.
            j->aplicarMoedas(r.moedas);
            if (aba) {
                auto festa = mostrarFesta(aba, listaJson(r.recompensas), Textos(j->lingua()).t(QStringLiteral("of_recebida")));
                co_await std::move(festa);
            }
            // Tested again because the celebration is another wait.
            if (!jogo)
                co_return;
            auto atualizar = j->atualizar();
            co_await std::move(atualizar);
        } catch (const ApiErro&) {
            if (aba)
                mostrarErro(aba, std::current_exception());
        }
        // Reached after success and after an API error alike, so the cards show the offers as they
        // now stand. The purchase counts as running until this ends.
        if (carga) {
            auto recarga = carga->recarregar();
            co_await std::move(recarga);
        }
    } catch (...) {
        // What no step handles: logged, and shown as the generic error while the tab is.
        const std::exception_ptr erro = std::current_exception();
        // Rethrown only to find out whether it carries a text for the log; erro keeps the
        // exception for the message below.
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            qCWarning(logOfertas) << "offer purchase failed:" << e.what();
        } catch (...) {
            qCWarning(logOfertas) << "offer purchase failed";
        }
        if (aba)
            mostrarErro(aba, erro);
    }
}

#include "moc_aba_ofertas.cpp"
