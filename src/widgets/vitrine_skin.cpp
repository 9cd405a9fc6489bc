/*
 * Shows one skin in a panel with an animated preview, chroma swatches and an action area, and
 * paints the skin cards. The panel draws itself at once from the local catalogue, then loads the
 * account's entry and rebuilds. Tapping a swatch changes only local state; the action on offer
 * follows from the entry, the selected chroma and the busy flag. Purchases pass through a
 * confirmation and a wrapper that admits one action at a time, then reload the entry. The panel's
 * coroutines hold it through a QPointer, since it can close while they wait.
 */
#include "src/widgets/vitrine_skin.h"

#include "plataforma/navegador.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/loja.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/beneficios_loja.h"
#include "src/widgets/previa_skin.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/pintores.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The preview frame's chamfer: the caption starts past it, clear of the cut corner.
constexpr int kChanfroPrevia = 12;
// 12 + 4 puts the caption's left edge at x = 16; the same amount is taken off the frame's width
// when the caption is sized.
constexpr int kLegendaX = kChanfroPrevia + 4;

const QColor suave = paleta().apagado;
constexpr int kFaixaCartao = 64; // the card's info band

// May be null, so callers test it before reading the rarity, collection or colour.
const SkinDados* skinLocal(const QString& skin) { return Cosmeticos::skins().achar(skin); }

// Hands back a copy, so the result does not depend on the list's lifetime. For an unknown id,
// reconstruir shows the original look, areaAcao offers the actions of the skin itself and
// comprarCroma uses the id as the name.
std::optional<CromaDados> cromaLocal(const QString& skin, const QString& id)
{
    for (const CromaDados& c : Cosmeticos::cromasDe(skin))
        if (c.id == id)
            return c;
    return std::nullopt;
}

// A chroma swatch: the colour, a gold ring when selected, a padlock unless owned.
class Amostra : public QWidget {
public:
    Amostra(QColor cor, bool selecionada, bool possui)
        : cor_(cor)
        , selecionada_(selecionada)
        , possui_(possui)
    {
        setFixedSize(40, 40);
        // Taps must reach the touch target that wraps the swatch.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double borda = selecionada_ ? 3 : 1.5;
        p.setPen(QPen(selecionada_ ? paleta().ouro : QColor(255, 255, 255, 61), borda));
        p.setBrush(cor_);
        // A pen straddles its path, so the ellipse is inset by half the border: a 3 px ring on a
        // 37 px ellipse fills the 40 px box exactly, without being cut.
        p.drawEllipse(QRectF(rect()).adjusted(borda / 2, borda / 2, -borda / 2, -borda / 2));
        // 12 + 16 + 12 = 40 centres the padlock.
        if (!possui_)
            pintarIcone(p, QRectF(12, 12, 16, 16), Gx::cadeado, QColor(255, 255, 255, 217));
    }

private:
    QColor cor_;
    bool selecionada_, possui_;
};

} // namespace

// The rarity is normalised before it joins the key, so values from the account entry and from the
// local catalogue can both be passed in raw.
QString chaveRaridade(const QString& raridade) { return QStringLiteral("r_") + normalizarRaridade(raridade); }

// The strings are taken by value because the coroutine must own them while it is suspended. The
// game is held by reference and has to outlive the panel.
QCoro::Task<> abrirVitrineSkin(QWidget* contexto, Jogo& jogo, QString heroi, QString skin)
{
    auto painel = abrirPainel(contexto, [&jogo, heroi, skin] { return new PainelSkin(jogo, heroi, skin); }, { .largura = 760 });
    co_await std::move(painel);
}

// The preview, frame and caption are created once, before the first reconstruir, which uses all
// three without a null check. Loading starts last, so the panel is already complete when the reply
// arrives.
PainelSkin::PainelSkin(Jogo& jogo, QString heroi, QString skin, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , heroi_(std::move(heroi))
    , skin_(std::move(skin))
{
    setObjectName(QStringLiteral("painel-skin"));
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    conteudo_ = new QWidget;
    caixa_ = new QBoxLayout(QBoxLayout::LeftToRight, conteudo_);
    caixa_->setContentsMargins(0, 0, 0, 0);
    caixa_->setSpacing(16);
    QPointer<PainelSkin> eu(this);
    // The preview reports the name of its current state here. Only a change of name touches the
    // caption, and the QPointer covers a call that comes after the panel is gone.
    previa_ = new PreviaSkinAnimada(heroi_, skin_, std::nullopt, [eu](QString nome) {
        if (eu && eu->estadoPrevia_ != nome) {
            eu->estadoPrevia_ = nome;
            eu->atualizarLegenda();
        }
    });
    quadro_ = new PainelTarvix(previa_, QMarginsF(6, 6, 6, 6), { .cor = coresLobby().fundoPrevia, .borda = corRaridade(raridade()), .chanfro = kChanfroPrevia, .opacidade = 0.88 });
    quadro_->setObjectName(QStringLiteral("vitrine-previa"));
    // The caption is a child of the frame but in no layout, so arrumar and atualizarLegenda must
    // place and size it by hand.
    legenda_ = new RotuloTarvix({}, tituloEstilo(12, { .cor = suave, .espaco = 1.0 }), { .maxLinhas = 1 }, quadro_);
    legenda_->setObjectName(QStringLiteral("vitrine-legenda"));
    legenda_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caixa_->addWidget(quadro_, 0, Qt::AlignTop | Qt::AlignHCenter);
    rolagem->setWidget(conteudo_);
    semFundo(rolagem);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rolagem);
    setMinimumHeight(320);
    reconstruir();
    // Runs detached; until the reply comes, the action area shows a spinner.
    estadoApoio::soltar(carregar(this));
}

// The account entry wins, then the local catalogue, then "rara". An empty value counts as absent,
// so the border and the label have a rarity even before anything is loaded.
QString PainelSkin::raridade() const
{
    if (entrada_ && !entrada_->raridade.isEmpty())
        return entrada_->raridade;
    if (const SkinDados* s = skinLocal(skin_); s && !s->raridade.isEmpty())
        return s->raridade;
    return QStringLiteral("rara");
}

// Use the pointer at once and do not store it: it comes from entrada_, which each successful load
// replaces. Null means there is no entry yet or the entry does not list the chroma.
const CromaConta* PainelSkin::cromaServidor(const QString& id) const { return entrada_ ? entrada_->croma(id) : nullptr; }

// nullopt selects the original look. Nothing is sent to the server here; the rebuild updates the
// preview, the swatch rings and the action on offer.
void PainelSkin::selecionar(std::optional<QString> croma)
{
    croma_ = std::move(croma);
    reconstruir();
}

void PainelSkin::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    arrumar();
}

// Chooses between a column and a row by the panel's width and sizes the square frame. It can be
// repeated freely, and runs after each resize and each rebuild.
void PainelSkin::arrumar()
{
    const int largura = width();
    coluna_ = largura < larguraColuna;
    if (coluna_) {
        caixa_->setDirection(QBoxLayout::TopToBottom);
        caixa_->setSpacing(12);
        quadro_->setFixedSize(220, 220);
    } else {
        caixa_->setDirection(QBoxLayout::LeftToRight);
        caixa_->setSpacing(16);
        // In a row the frame takes 44 % of the width: 760 gives int(334.4) = 334 px a side.
        const int lado = int(largura * 0.44);
        quadro_->setFixedSize(lado, lado);
    }
    legenda_->move(kLegendaX, 2);
    // A 220 px frame leaves 220 - 16 - 4 = 200 px for the caption; the maximum stops a very small
    // frame from giving a negative width.
    legenda_->resize(std::max(0, quadro_->width() - kLegendaX - 4), legenda_->sizeHint().height());
}

// Recreates the whole info column from the entry, the selected chroma and the busy and error
// flags. The preview widget is kept and only receives a new border and colour matrix. Any change
// to that state needs a call here to become visible.
void PainelSkin::reconstruir()
{
    const Textos tx = Textos::de(this);
    const QString lingua = tx.lingua;
    const QString rar = raridade();
    const QColor corRar = corRaridade(rar);
    quadro_->definirEstilo({ .cor = coresLobby().fundoPrevia, .borda = corRar, .chanfro = 12, .opacidade = 0.88 });
    // An id absent from the local catalogue has no matrix, so the preview then shows the original
    // colours.
    const std::optional<CromaDados> selecionada = croma_ ? cromaLocal(skin_, *croma_) : std::nullopt;
    previa_->definirMatriz(selecionada ? std::optional<MatrizCor>(selecionada->matriz()) : std::nullopt);
    atualizarLegenda();

    // A tap on one of its buttons may be what is rebuilding it.
    if (info_) {
        info_->hide();
        // Unparenting takes the old column out of the layout immediately, so it never shares the
        // space with the new one. Deletion waits for the event loop, which keeps the button alive
        // until its handler has returned.
        info_->setParent(nullptr);
        info_->deleteLater();
    }
    info_ = new QWidget;
    info_->setObjectName(QStringLiteral("vitrine-info"));
    auto* col = new QVBoxLayout(info_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* rotuloRar = new RotuloTarvix(maiusculas(tx.t(chaveRaridade(rar))), tituloEstilo(13, { .cor = corRar, .espaco = 1.0 }));
    rotuloRar->setObjectName(QStringLiteral("vitrine-raridade"));
    col->addWidget(rotuloRar);
    auto* nome = new RotuloTarvix(Cosmeticos::nomeSkin(skin_, lingua), tituloEstilo(24), { .maxLinhas = 2 });
    nome->setObjectName(QStringLiteral("vitrine-nome"));
    col->addWidget(nome);
    const SkinDados* local = skinLocal(skin_);
    // The account entry's collection takes precedence over the local one. An id that the
    // collections list does not contain adds no line at all.
    QString colecao = entrada_ ? entrada_->colecao : QString();
    if (colecao.isEmpty() && local)
        colecao = local->colecao;
    for (const auto& [id, nomes] : Cosmeticos::colecoes())
        if (!colecao.isEmpty() && id == colecao) {
            auto* c = new RotuloTarvix(tx.t(QStringLiteral("cos_colecao_x"), { { QStringLiteral("x"), Cosmeticos::nomeEm(nomes, lingua, id) } }),
                corpoEstilo(13, { .cor = paleta().ouro, .peso = 700 }));
            c->setObjectName(QStringLiteral("vitrine-colecao"));
            col->addWidget(c);
            break;
        }
    col->addSpacing(12);

    const bool possuiSkin = entrada_ && entrada_->possui;
    const QList<CromaDados> cromas = Cosmeticos::cromasDe(skin_);
    if (!cromas.isEmpty()) {
        col->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("cos_cromas"))), tituloEstilo(14, { .cor = suave, .espaco = 1.0 })));
        col->addSpacing(4);
        auto* amostras = new QWidget;
        auto* fluxo = new LayoutFluxo(4, 4, Qt::AlignLeft, amostras);
        QPointer<PainelSkin> eu(this);
        // Captures by reference, so it may only run inside this call; the tap handler it creates
        // copies the pointer and the id instead, because it outlives the call.
        const auto amostra = [&](const QString& nomeObj, std::optional<QString> id, QColor cor, const QString& rotulo, bool possui) {
            // Both sides are optionals: with nothing selected, nullopt == nullopt puts the ring on
            // the original swatch.
            const bool sel = croma_ == id;
            // The touch target is at least 44 px although the swatch draws 40.
            auto* t = new ToqueTarvix({ .filho = new Amostra(cor, sel, possui),
                .aoTocar = [eu, id] {
                    if (eu)
                        eu->selecionar(id);
                },
                .semantica = rotulo,
                .selecionado = sel,
                .tamanhoMinimo = 44 });
            t->setObjectName(nomeObj);
            fluxo->addWidget(t);
        };
        // The original look comes with no padlock, whatever the account owns. Without local data
        // its swatch falls back to cyan.
        amostra(QStringLiteral("croma-original"), std::nullopt, local ? QColor::fromRgba(local->cor) : paleta().ciano, tx.t(QStringLiteral("cos_croma_original")), true);
        // Ownership comes from the account entry alone, so these swatches show padlocks until it
        // loads.
        for (const CromaDados& c : cromas)
            amostra(QStringLiteral("croma-") + c.id, c.id, QColor::fromRgba(c.cor), Cosmeticos::nomeEm(c.nomes, lingua, c.id),
                cromaServidor(c.id) && cromaServidor(c.id)->possui);
        col->addWidget(amostras);
        col->addSpacing(4);
        auto* nomeSel = new RotuloTarvix(selecionada ? Cosmeticos::nomeEm(selecionada->nomes, lingua, selecionada->id) : tx.t(QStringLiteral("cos_croma_original")),
            corpoEstilo(14, { .peso = 700 }));
        nomeSel->setObjectName(QStringLiteral("vitrine-croma-nome"));
        col->addWidget(nomeSel);
        // Before the entry arrives ownership is unknown, so the text is the one for an owned skin;
        // the "skin needed" text appears only once the entry says it is not owned.
        col->addWidget(new RotuloTarvix(tx.t(possuiSkin || !entrada_ ? QStringLiteral("cos_croma_texto") : QStringLiteral("cos_croma_precisa_skin")),
            corpoEstilo(12, { .cor = suave })));
        col->addSpacing(12);
    }

    auto* acoes = new QWidget;
    auto* fluxoAcoes = new LayoutFluxo(12, 8, Qt::AlignCenter, acoes);
    // Null after a failed first load: only the link to the hero is left in the row.
    if (QWidget* a = areaAcao())
        fluxoAcoes->addWidget(a);
    QPointer<PainelSkin> eu(this);
    auto* link = new LinkTarvix({ .texto = tx.t(QStringLiteral("cos_ver_campeao")),
        .aoTocar = [eu] {
            if (!eu)
                return;
            // Everything needed later is copied out before the route closes, because closing may
            // destroy the panel. The hero screen then opens from the root navigator, not from this
            // widget.
            QWidget* raiz = navegadorRaiz(eu);
            Jogo& jogo = eu->jogo_;
            const QString heroi = eu->heroi_;
            fecharRota(eu);
            if (raiz && registroTelas::registrada(QStringLiteral("TelaHeroi")))
                estadoApoio::soltar(Nav::heroi(raiz, jogo, heroi));
        },
        .cor = paleta().ciano,
        .tamanho = 13.5,
        .peso = 700 });
    link->setObjectName(QStringLiteral("vitrine-ver-campeao"));
    fluxoAcoes->addWidget(link);
    col->addWidget(acoes);
    col->addStretch();
    // The stretch factor gives the info column the space that the fixed-size frame leaves.
    caixa_->addWidget(info_, 1);
    arrumar();
}

void PainelSkin::atualizarLegenda()
{
    const Textos tx = Textos::de(this);
    // Any state other than "attack" and "ult", the initial one included, gets the walking caption.
    const QString acao = estadoPrevia_ == QLatin1String("attack") ? QStringLiteral("cos_previa_ataque")
        : estadoPrevia_ == QLatin1String("ult")                   ? QStringLiteral("cos_previa_ult")
                                                                  : QStringLiteral("cos_previa_andar");
    legenda_->definirTexto(maiusculas(tx.t(QStringLiteral("cos_previa"))) + QStringLiteral(" · ") + tx.t(acao));
    // The new text can change the height, so the size is computed again; raising keeps the caption
    // above the preview.
    legenda_->resize(std::max(0, quadro_->width() - kLegendaX - 4), legenda_->sizeHint().height());
    legenda_->raise();
}

void PainelSkin::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Texts are fixed when the labels are built, so a new language needs a full rebuild.
    if (e->type() == QEvent::LocaleChange)
        reconstruir();
}

// Picks one action, and the order of the tests matters: entry not loaded, skin not owned, chroma
// selected, then the original look. Ownership of the skin is settled first, so a chroma is never
// offered for a skin the account lacks. The caller takes ownership of the returned widget.
QWidget* PainelSkin::areaAcao()
{
    const Textos tx = Textos::de(this);
    QPointer<PainelSkin> eu(this);
    const auto rotulo = [](const QString& texto, QColor cor, const QString& nome) {
        auto* r = new RotuloTarvix(maiusculas(texto), tituloEstilo(15, { .cor = cor }));
        r->setObjectName(nome);
        return r;
    };
    // While an action runs, the button gets an empty handler and a loading look, so a second tap
    // starts nothing.
    const auto botao = [&](const QString& texto, VarianteBotao v, bool moeda, std::function<void()> acao, const QString& nome) {
        auto* b = new BotaoTarvix({ .rotulo = texto,
            .aoTocar = ocupado_ ? std::function<void()>() : std::move(acao),
            .variante = v,
            .icone = moeda ? new IconeMoeda(QStringLiteral("prismas"), 18) : nullptr,
            .carregando = ocupado_ });
        b->setObjectName(nome);
        return b;
    };
    if (!entrada_) {
        // The error flag counts only while no entry is held; with an entry, the normal actions
        // stay available after a failed reload.
        if (erro_)
            return nullptr;
        auto* caixa = new QWidget;
        caixa->setFixedSize(28, 28);
        auto* giro = new Carregando(40, std::nullopt, caixa);
        // (40 - 28) / 2 = 6, so the -6 offset centres the spinner on the smaller box, whose edges
        // clip the overhang.
        giro->setGeometry(-6, -6, 40, 40);
        caixa->setObjectName(QStringLiteral("vitrine-carregando"));
        return caixa;
    }
    const SkinCosmetico& e = *entrada_;
    if (!e.possui) {
        if (e.precisaHeroi) {
            auto* r = new RotuloTarvix(tx.t(QStringLiteral("precisa_heroi")), corpoEstilo(13, { .cor = suave }));
            r->setObjectName(QStringLiteral("vitrine-precisa-heroi"));
            return r;
        }
        // The same value feeds the label and the confirmation, so the player confirms the price
        // that was shown.
        const qint64 p = e.precoPrismas.value_or(0);
        return botao(
            tx.n(double(p)), VarianteBotao::prisma, true, [eu, p] { estadoApoio::soltar(comprarSkin(eu, p)); }, QStringLiteral("vitrine-comprar-skin"));
    }
    // A selected id without local data falls through to the actions of the skin itself.
    if (croma_ && cromaLocal(skin_, *croma_)) {
        const QString id = *croma_;
        const CromaConta* c = cromaServidor(id);
        if (c && c->equipado)
            return rotulo(tx.t(QStringLiteral("cos_croma_aplicado")), paleta().verde, QStringLiteral("vitrine-aplicado"));
        if (c && c->possui)
            return botao(
                tx.t(QStringLiteral("usar")), VarianteBotao::ouro, false, [eu, id] { estadoApoio::soltar(fazer(eu, [eu, id] { return usarCroma(eu, id); })); },
                QStringLiteral("vitrine-usar"));
        // The account's price for this chroma wins; otherwise the catalogue's general chroma price
        // is shown.
        const qint64 p = c && c->precoPrismas ? *c->precoPrismas : Cosmeticos::precoCroma();
        // Only a chroma the server lists can be bought.
        auto acao = c ? std::function<void()>([eu, id, p] { estadoApoio::soltar(comprarCroma(eu, id, p)); }) : std::function<void()>();
        return botao(tx.n(double(p)), VarianteBotao::prisma, true, std::move(acao), QStringLiteral("vitrine-comprar-croma"));
    }
    // When some chroma is applied, the original look can be put back by equipping nullopt. When
    // none is, it is already in use and a plain label is enough.
    if (e.algumaAplicada())
        return botao(
            tx.t(QStringLiteral("usar")), VarianteBotao::ouro, false, [eu] { estadoApoio::soltar(fazer(eu, [eu] { return usarCroma(eu, std::nullopt); })); },
            QStringLiteral("vitrine-usar"));
    return rotulo(tx.t(QStringLiteral("possui")), paleta().verde, QStringLiteral("vitrine-possui"));
}

// Fetches the account's cosmetics and rebuilds the panel. Exceptions from the request end here, so
// in a purchase chain a failed reload neither shows an error nor stops the steps after it.
QCoro::Task<> PainelSkin::carregar(QPointer<PainelSkin> eu)
{
    if (!eu)
        co_return;
    Loja& loja = eu->jogo_.loja();
    const QString skin = eu->skin_;
    try {
        auto pedido = loja.cosmeticosDaConta();
        const DocumentoCosmeticos r = co_await std::move(pedido);
        if (!eu)
            co_return;
        const SkinCosmetico* achada = r.skin(skin);
        // A skin the reply does not list still gets a default entry: entrada_ being set is what
        // marks the load as finished and removes the spinner.
        eu->entrada_ = achada ? *achada : SkinCosmetico {};
        // A chroma the player picked survives the reload; with none picked, the applied one
        // becomes the selection.
        if (!eu->croma_)
            eu->croma_ = eu->entrada_->cromaAplicada();
        eu->reconstruir();
    } catch (...) {
        // A failed reload keeps the entry already held.
        if (eu) {
            eu->erro_ = true;
            eu->reconstruir();
        }
    }
}

// Runs one action at a time with the buttons in their loading state. An ApiErro is shown to the
// player; other exceptions pass on to whoever awaits this task.
QCoro::Task<> PainelSkin::fazer(QPointer<PainelSkin> eu, std::function<QCoro::Task<>()> acao)
{
    if (!eu || eu->ocupado_)
        co_return;
    eu->ocupado_ = true;
    eu->reconstruir();
    // Clears the busy flag on every way out, exceptions included. Without it a failed action would
    // leave the buttons dead. The panel may be gone by then, hence the test.
    const auto fim = qScopeGuard([eu] {
        if (eu) {
            eu->ocupado_ = false;
            eu->reconstruir();
        }
    });
    try {
        // The lambdas passed in are coroutines whose captures live in the closure, not in their
        // own frame. The by-value parameter keeps that closure alive until the wait ends; passing
        // it by reference could leave the captures dangling.
        auto t = acao();
        co_await std::move(t);
    } catch (const ApiErro&) {
        // The remaining steps are skipped; nothing is rolled back.
        if (eu)
            mostrarErro(eu, std::current_exception());
    }
}

// Asks for confirmation, then buys, equips and reloads inside fazer. The busy test here avoids a
// pointless question; fazer repeats it because another action may have started while the dialog
// was open.
QCoro::Task<> PainelSkin::comprarSkin(QPointer<PainelSkin> eu, qint64 preco)
{
    if (!eu || eu->ocupado_)
        co_return;
    Jogo& jogo = eu->jogo_;
    const Textos tx = Textos::de(eu);
    const QString nome = Cosmeticos::nomeSkin(eu->skin_, tx.lingua);
    // Found before the dialog opens and held weakly, so the way to the shop does not depend on the
    // panel still existing.
    QPointer<QWidget> raiz = navegadorRaiz(eu);
    auto pergunta = confirmarGastoPrismas(
        eu, [raiz, &jogo] {
            if (raiz && registroTelas::registrada(QStringLiteral("TelaLoja")))
                estadoApoio::soltar(Nav::loja(raiz, jogo, QStringLiteral("prismas")));
        },
        tx.t(QStringLiteral("comprar_skin_x"), { { QStringLiteral("x"), nome } }), preco, jogo.proprio().carteira.prismas);
    const bool sim = co_await std::move(pergunta);
    // A panel closed during the question cancels the purchase even if the answer was yes.
    if (!sim || !eu)
        co_return;
    // Copied out of the panel so that, once the purchase has begun, the chain can go on to equip
    // the skin after the panel closes. In that case the reload returns early and the toast is
    // skipped.
    const QString skin = eu->skin_, heroi = eu->heroi_;
    auto acao = [eu, &jogo, skin, heroi]() -> QCoro::Task<> {
        auto compra = jogo.loja().comprarSkin(skin);
        const Json moedas = co_await std::move(compra);
        // The new balance is applied before the equip request, so it is right even if equipping
        // fails.
        jogo.aplicarMoedas(moedas);
        Som::festa();
        auto equipar = jogo.loja().equiparSkin(heroi, skin);
        co_await std::move(equipar);
        // Unlike comprarCroma, this also refreshes the central state before the panel's own entry
        // is reloaded.
        auto estado = jogo.atualizar();
        co_await std::move(estado);
        auto recarga = carregar(eu);
        co_await std::move(recarga);
        if (eu)
            toast(eu, Textos::de(eu).t(QStringLiteral("skin_liberada")));
    };
    auto t = fazer(eu, acao);
    co_await std::move(t);
}

// Follows the same path as comprarSkin, with the chroma equipped on this skin after the purchase.
QCoro::Task<> PainelSkin::comprarCroma(QPointer<PainelSkin> eu, QString croma, qint64 preco)
{
    if (!eu || eu->ocupado_)
        co_return;
    Jogo& jogo = eu->jogo_;
    const Textos tx = Textos::de(eu);
    const auto local = cromaLocal(eu->skin_, croma);
    // Without local data the id itself stands in for the name in the question.
    const QString nome = local ? Cosmeticos::nomeEm(local->nomes, tx.lingua, croma) : croma;
    QPointer<QWidget> raiz = navegadorRaiz(eu);
    auto pergunta = confirmarGastoPrismas(
        eu, [raiz, &jogo] {
            if (raiz && registroTelas::registrada(QStringLiteral("TelaLoja")))
                estadoApoio::soltar(Nav::loja(raiz, jogo, QStringLiteral("prismas")));
        },
        tx.t(QStringLiteral("cos_comprar_croma_x"), { { QStringLiteral("x"), nome } }), preco, jogo.proprio().carteira.prismas);
    const bool sim = co_await std::move(pergunta);
    if (!sim || !eu)
        co_return;
    const QString skin = eu->skin_;
    auto acao = [eu, &jogo, skin, croma]() -> QCoro::Task<> {
        auto compra = jogo.loja().comprarCroma(croma);
        const Json moedas = co_await std::move(compra);
        jogo.aplicarMoedas(moedas);
        Som::festa();
        auto equipar = jogo.loja().equiparCroma(skin, croma);
        co_await std::move(equipar);
        auto recarga = carregar(eu);
        co_await std::move(recarga);
        if (eu)
            toast(eu, Textos::de(eu).t(QStringLiteral("cos_croma_comprado")));
    };
    auto t = fazer(eu, acao);
    co_await std::move(t);
}

// Meant to run inside fazer, which has already set the busy flag: a busy test here would make it
// return at once. nullopt goes back to the original look, and errors from the request rise to
// fazer.
QCoro::Task<> PainelSkin::usarCroma(QPointer<PainelSkin> eu, std::optional<QString> croma)
{
    if (!eu)
        co_return;
    Jogo& jogo = eu->jogo_;
    auto envio = jogo.loja().equiparCroma(eu->skin_, croma);
    co_await std::move(envio);
    // The panel may have closed during the request; carregar tests the pointer itself.
    auto recarga = carregar(eu);
    co_await std::move(recarga);
}

// ---- Skin card ----

class CartaoSkin::Frente : public QWidget {
public:
    Frente(const CartaoSkin::Campos& c, QWidget* pai)
        : QWidget(pai)
        , c_(c)
    {
        // The front covers the whole card, so taps must pass through it to the card below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Textos tx(c_.lingua);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const QColor corRar = corRaridade(c_.raridade);
        p.fillRect(QRectF(0, r.height() - kFaixaCartao, r.width(), kFaixaCartao), QColor(0x06, 0x0D, 0x16, 219));
        // Half of the 1.4 px pen is 0.7, so the inset keeps the outline's straight edges inside
        // the widget.
        const QPainterPath contorno = RecorteChanfro { 0.1 }.caminho(r.adjusted(0.7, 0.7, -0.7, -0.7));
        p.setPen(QPen(corRar, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(contorno);
        // The play badge.
        const QRectF selo(r.width() - 6 - 22, 6, 22, 22);
        p.setPen(QPen(corRar, 1));
        p.setBrush(comAlfa255(paleta().preto, 0x8A));
        p.drawEllipse(selo);
        pintarIcone(p, selo.adjusted(4, 4, -4, -4), Gx::tocar, QColor(Qt::white));
        // Rarity, name, then owned / price / not yet.
        double y = r.height() - 5;
        // The three text rows are stacked upwards from 5 px above the bottom edge. y holds the top
        // of the row last placed, so each height is measured before its row is drawn. Subtracting
        // 12 leaves 6 px on each side.
        const double largura = r.width() - 12;
        QString linha3;
        EstiloTexto e3 = corpoEstilo(12, { .cor = paleta().verde, .peso = 700 });
        bool moeda = false;
        // Owned wins over any price; a card neither owned nor priced gets the "not yet" text.
        if (c_.possui) {
            linha3 = tx.t(QStringLiteral("possui"));
        } else if (!c_.preco) {
            linha3 = tx.t(QStringLiteral("ainda_nao_tem"));
            e3 = corpoEstilo(11, { .cor = suave });
        } else {
            moeda = true;
        }
        // The height must come from the style that is drawn, since the price uses a larger title
        // font than the plain text.
        const double h3 = moeda ? alturaLinhas(tituloEstilo(14)) : alturaLinhas(e3);
        const QRectF r3(6, y - h3, largura, h3);
        if (moeda) {
            pintarGema(p, QRectF(r3.left(), r3.center().y() - 7, 14, 14), QStringLiteral("prismas"));
            const QString valor = QStringLiteral(" ") + tx.n(double(*c_.preco));
            const EstiloTexto ev = tituloEstilo(14, { .cor = coresLobby().violetaClaro });
            pintarTexto(p, r3.adjusted(14, 0, 0, 0), valor, ev, { .maxLinhas = 1 });
            if (c_.precisaHeroi) {
                // The note starts after the gem, the measured price and a 2 px gap: a price 30 px
                // wide gives 14 + 30 + 2 = 46.
                const double x = 14 + larguraTexto(valor, ev) + 2;
                pintarTexto(p, r3.adjusted(x, 0, 0, 0), QStringLiteral("  ") + tx.t(QStringLiteral("precisa_heroi")), corpoEstilo(10.5, { .cor = suave }), { .maxLinhas = 1 });
            }
        } else {
            pintarTexto(p, r3, linha3, e3, { .maxLinhas = 1 });
        }
        y = r3.top();
        const EstiloTexto en = tituloEstilo(15);
        const double hn = alturaLinhas(en);
        pintarTexto(p, QRectF(6, y - hn, largura, hn), Cosmeticos::nomeSkin(c_.skin, c_.lingua), en, { .maxLinhas = 1 });
        y -= hn;
        const EstiloTexto er = tituloEstilo(11, { .cor = corRar });
        const double hr = alturaLinhas(er);
        pintarTexto(p, QRectF(6, y - hr, largura, hr), maiusculas(tx.t(chaveRaridade(c_.raridade))), er, { .maxLinhas = 1 });
    }

private:
    // A reference to the card's own member, so the front paints whatever the card holds. It must
    // not be bound to the constructor's argument, which ends with that call.
    const CartaoSkin::Campos& c_;
};

CartaoSkin::CartaoSkin(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    setObjectName(QStringLiteral("cartao-skin-") + c_.skin);
    definirSemantica(Cosmeticos::nomeSkin(c_.skin, c_.lingua));
    definirAoTocar(c_.aoTocar);
    retrato_ = new RetratoHeroi(c_.heroi, c_.skin, Qt::AlignTop | Qt::AlignHCenter, c_.lingua, this);
    retrato_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created after the portrait, so it stacks above it; it receives the member, since the
    // argument has been moved from.
    frente_ = new Frente(c_, this);
}

void CartaoSkin::resizeEvent(QResizeEvent*)
{
    // The art stops at the info band, so a fallback's initial is never cut by it.
    retrato_->setGeometry(0, 0, width(), std::max(0, height() - kFaixaCartao));
    frente_->setGeometry(rect());
    // Clips the card to the same 0.1 chamfer that the front outlines, so both values must change
    // together. The mask also keeps clicks on the cut corners from reaching the card, and has to
    // be rebuilt for each new size.
    setMask(QRegion(RecorteChanfro { 0.1 }.caminho(QSizeF(size())).toFillPolygon().toPolygon()));
}

#include "moc_vitrine_skin.cpp"
