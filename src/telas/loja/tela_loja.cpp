/*
 * Shows the store as three tabs built from one loaded document. The loader fetches the document
 * and calls conteudo, which creates corpo_ and lets montar fill it for the tab in aba_.
 * escolherAba runs montar again on the document already held, without a new fetch. The offers
 * widget is reused by such rebuilds while tab 0 stays selected and is discarded when another tab
 * is built. Separately, perguntarArena asks once per screen whether to reveal the extra button in
 * the bar.
 */
#include "src/telas/loja/tela_loja.h"

#include "plataforma/navegador.h"
#include "src/estado/documentos_loja.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/loja.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/loja/aba_ofertas.h"
#include "src/widgets/beneficios_loja.h"
#include "src/widgets/vitrine_skin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <algorithm>

namespace vitrinesLoja {

// The positions are the tab numbers: abaInicial returns the index found here, and the tab labels
// and branches in montar follow the same order, so all three must change together.
const QStringList nomesAbas = { QStringLiteral("ofertas"), QStringLiteral("herois"), QStringLiteral("skins") };

// Scrolls along one axis only. The content is resizable, so it fills the viewport and a flow
// layout or trailing stretch inside it gets the full width.
QScrollArea* rolagemTransparente(QWidget* conteudo, bool horizontal)
{
    auto* r = new QScrollArea;
    r->setWidget(conteudo);
    r->setWidgetResizable(true);
    r->setFrameShape(QFrame::NoFrame);
    semFundo(r);
    r->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    r->setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    return r;
}

QWidget* vazia(const Textos& tx) { return new EstadoVazio(tx.t(QStringLiteral("loja_vazia")), Gx::colecao); }

// One hero of the showcase: icon, name, and the owned mark or the two prices.
class CartaoHeroi : public AlvoToque {
public:
    CartaoHeroi(const HeroiVitrine& h, const QString& lingua, std::function<void()> aoTocar)
    {
        const Textos tx(lingua);
        const QString nome = nomeHeroi(h.id, lingua);
        setObjectName(QStringLiteral("vitrine-heroi-") + h.id);
        setFixedSize(260, 76);
        definirSemantica(nome);
        definirAoTocar(std::move(aoTocar));
        auto* dentro = new QWidget;
        auto* l = new QHBoxLayout(dentro);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        l->addWidget(new IconeHeroi(h.id, std::nullopt, 60, lingua, h.possui));
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        col->addStretch(1);
        col->addWidget(new RotuloTarvix(nome, tituloEstilo(15), { .maxLinhas = 1 }));
        if (h.possui) {
            auto* p = new RotuloTarvix(tx.t(QStringLiteral("possui")), corpoEstilo(13, { .cor = paleta().verde }));
            p->setObjectName(QStringLiteral("vitrine-possui"));
            col->addWidget(p);
        } else {
            auto* precos = new QWidget;
            precos->setObjectName(QStringLiteral("vitrine-precos"));
            auto* hp = new QHBoxLayout(precos);
            hp->setContentsMargins(0, 0, 0, 0);
            hp->setSpacing(4);
            hp->addWidget(new IconeMoeda(QStringLiteral("lumens"), 14));
            hp->addWidget(new RotuloTarvix(tx.n(double(h.lumens)), corpoEstilo(13)));
            hp->addSpacing(8);
            hp->addWidget(new IconeMoeda(QStringLiteral("prismas"), 14));
            hp->addWidget(new RotuloTarvix(tx.n(double(h.prismas)), corpoEstilo(13)));
            hp->addStretch(1);
            col->addWidget(precos);
        }
        col->addStretch(1);
        l->addLayout(col, 1);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new PainelTarvix(dentro, QMarginsF(8, 8, 8, 8)));
    }
};

} // namespace vitrinesLoja

using namespace vitrinesLoja;

// "passe" is treated as "ofertas". An unknown name gives index -1, which the clamp lifts to 0,
// while "skins" gives 2.
int TelaLoja::abaInicial(const QString& nome)
{
    const QString n = nome == QLatin1String("passe") ? QStringLiteral("ofertas") : nome;
    return std::clamp(int(nomesAbas.indexOf(n)), 0, 2);
}

TelaLoja::TelaLoja(Jogo& jogo, QString aba, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , aba_(abaInicial(aba))
    , compra_(new CompraOferta(this))
{
    setObjectName(QStringLiteral("TelaLoja"));
    const Textos tx(jogo.lingua());
    QPointer<TelaLoja> eu(this);
    Jogo* j = &jogo;
    botaoArena_ = new BotaoTarvix({ .rotulo = QStringLiteral("AT"), .aoTocar = [eu, j] { if (eu) estadoApoio::soltar(Nav::lojaTatica(eu, *j)); } });
    botaoArena_->setObjectName(QStringLiteral("loja-arena-tatica"));
    botaoArena_->hide();
    // The loader may finish after the screen is gone; the builder then returns an empty widget
    // instead of touching the screen.
    carga_ = new CarregaApi<Json>([j]() { return j->loja().documento(); },
        [eu](CarregaApi<Json>*, const Json& d) -> QWidget* { return eu ? eu->conteudo(d) : new QWidget; });
    carga_->setObjectName(QStringLiteral("loja-carga"));
    // Clear of the bar's edges and of the currency chips beside it.
    botaoArena_->setFixedHeight(40);
    auto* acao = new QWidget;
    auto* al = new QHBoxLayout(acao);
    al->setContentsMargins(0, 0, 10, 0);
    al->addWidget(botaoArena_);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("loja")), .corpo = carga_, .moedas = fonteMoedas(jogo), .acoes = { acao } });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    // Started last because a QCoro task runs at once up to its first wait, and its answer needs
    // botaoArena_ to exist.
    estadoApoio::soltar(perguntarArena(eu));
}

// Static, with a guarded pointer, because the coroutine can outlive the screen. The use of `eu`
// before the wait relies on the caller passing a live screen; after the wait it is tested again.
QCoro::Task<> TelaLoja::perguntarArena(QPointer<TelaLoja> eu)
{
    bool aberto = false;
    try {
        auto t = eu->jogo_.loja().arenaTaticaAberta();
        aberto = co_await std::move(t);
    } catch (...) {
        // Without an answer the button simply never shows.
    }
    if (!eu || !aberto)
        co_return;
    eu->arenaTatica_ = true;
    eu->botaoArena_->show();
}

void TelaLoja::escolherAba(int aba)
{
    // A tab chosen before the document arrives is only stored here; conteudo picks it up when the
    // load finishes.
    aba_ = std::clamp(aba, 0, 2);
    // Switching tabs rebuilds from the document already loaded.
    if (corpo_ && carga_->dados())
        montar(*carga_->dados());
}

QWidget* TelaLoja::conteudo(const Json& dados)
{
    // Each load gets a new body. Its vertical layout must be set before montar runs, since montar
    // casts the layout to that type without checking.
    corpo_ = new QWidget;
    auto* v = new QVBoxLayout(corpo_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    montar(dados);
    return corpo_;
}

void TelaLoja::montar(const Json& dados)
{
    auto* v = static_cast<QVBoxLayout*>(corpo_->layout());
    // ofertas_ must survive the emptying, because the code below either adds it again or discards
    // it itself.
    esvaziarLayout(v, ofertas_);
    const Textos tx(jogo_.lingua());
    const DocLoja doc = lerLoja(dados);
    QPointer<TelaLoja> eu(this);
    auto* abas = new Abas({ .rotulos = { tx.t(QStringLiteral("ofertas")), tx.t(QStringLiteral("herois")), tx.t(QStringLiteral("skins")) }, .atual = aba_,
        .aoMudar = [eu](int i) { if (eu) eu->escolherAba(i); } });
    abas->setObjectName(QStringLiteral("loja-abas"));
    abas->setFixedHeight(48);
    v->addWidget(abas);
    if (aba_ == 0) {
        // The benefits card triggers a reload through this callback, and the reload comes back
        // through conteudo with a new body. The guarded pointer covers a loader that has gone by
        // then.
        QPointer<CarregaApi<Json>> carga(carga_);
        auto* beneficios = new BeneficiosLoja(jogo_, doc.beneficios, [carga]() -> QCoro::Task<> {
            if (carga)
                co_await carga->recarregar();
        });
        beneficios->setObjectName(QStringLiteral("loja-beneficios"));
        v->addWidget(beneficios);
        // Made on the first visit to the tab, or after another tab discarded the previous one.
        // Each instance gets the same compra_, which the constructor made once.
        if (!ofertas_)
            ofertas_ = new AbaOfertas(jogo_, compra_);
        // Adding the kept widget to this layout also reparents it, which is how it moves from the
        // old body to the new one on a reload.
        v->addWidget(ofertas_, 1);
    } else {
        // Hidden before it is detached, since a visible widget without a parent would be a window
        // of its own. deleteLater leaves it valid until control returns to the event loop.
        if (ofertas_) {
            ofertas_->hide();
            ofertas_->setParent(nullptr);
            ofertas_->deleteLater();
        }
        // A QPointer clears only when the object is really destroyed. Without this line, a quick
        // return to the offers could put back a widget already waiting for deletion.
        ofertas_ = nullptr;
        // The clamp in escolherAba and abaInicial leaves 1 or 2 here, so anything but 1 means the
        // skins.
        v->addWidget(aba_ == 1 ? vitrineHerois(doc) : vitrineSkins(doc), 1);
    }
}

QWidget* TelaLoja::vitrineHerois(const DocLoja& d)
{
    const Textos tx(jogo_.lingua());
    if (d.herois.empty())
        return vazia(tx);
    QPointer<TelaLoja> eu(this);
    Jogo* j = &jogo_;
    auto* grade = new QWidget;
    grade->setObjectName(QStringLiteral("vitrine-herois"));
    grade->setLayout(new LayoutFluxo(8, 8));
    for (const HeroiVitrine& h : d.herois) {
        // Copied because `h` belongs to the document parsed in montar, which is gone by the time
        // the card is tapped.
        const QString id = h.id;
        grade->layout()->addWidget(new CartaoHeroi(h, jogo_.lingua(), [eu, j, id] {
            if (eu)
                estadoApoio::soltar(Nav::heroi(eu, *j, id));
        }));
    }
    return rolagemTransparente(grade, false);
}

QWidget* TelaLoja::vitrineSkins(const DocLoja& d)
{
    const Textos tx(jogo_.lingua());
    if (d.skins.empty())
        return vazia(tx);
    QPointer<TelaLoja> eu(this);
    Jogo* j = &jogo_;
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("vitrine-skins"));
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(10);
    for (const SkinVitrine& s : d.skins) {
        // Copied for the tap handler for the same reason as the hero ids: the parsed document does
        // not last until the tap.
        const QString heroi = s.heroi, skin = s.id;
        auto* c = new CartaoSkin({ .skin = s.id, .heroi = s.heroi, .raridade = s.raridade, .possui = s.possui, .precisaHeroi = s.precisaHeroi, .preco = s.preco,
            .aoTocar = [eu, j, heroi, skin] { if (eu) estadoApoio::soltar(abrirVitrineSkin(eu, *j, heroi, skin)); }, .lingua = jogo_.lingua() });
        c->setFixedSize(150, 240);
        c->setObjectName(QStringLiteral("vitrine-skin-") + s.id);
        h->addWidget(c, 0, Qt::AlignTop);
    }
    // Takes up the spare width, so a short row of cards stays packed at the left.
    h->addStretch(1);
    return rolagemTransparente(fila, true);
}

#include "moc_tela_loja.cpp"
