// The hero page's skin strip and actions: unlock the hero, buy or equip a skin, choose the hero.
#include "sim/src/dados/herois.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/herois/tela_heroi.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace {

const QColor verdeAcoes = paleta().verde;

// A skin of the strip: the hero icon of the skin (grey with a lock when not owned).
class MiniSkin : public QWidget {
public:
    // The 54-pixel icon sits 4 pixels in from each side of the 62-pixel box, which leaves the
    // frame drawn by paintEvent uncovered.
    MiniSkin(const QString& heroi, const QString& skin, bool possui, bool selecionada)
        : selecionada_(selecionada)
    {
        setFixedSize(62, 62);
        auto* icone = new IconeHeroi(heroi, skin, 54, QStringLiteral("pt"), !possui, this);
        icone->setGeometry(4, 4, 54, 54);
        if (!possui) {
            auto* cadeado = new IconeTarvix(Gx::cadeado, 14, paleta().branco, this);
            cadeado->setObjectName(QStringLiteral("skin-cadeado"));
            // The lock starts at 62 - 2 - 14 = 46 and ends at 60 on both axes, so it rests in the
            // bottom right corner, 2 pixels from the edge. It is created after the icon and
            // therefore drawn over it.
            cadeado->setGeometry(62 - 2 - 14, 62 - 2 - 14, 14, 14);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), comOpacidade(paleta().fundo, 0.6));
        const double b = selecionada_ ? 2 : 1;
        p.setPen(QPen(selecionada_ ? paleta().ouro : paleta().linha, b));
        // A pen is centred on its path, so the rectangle is inset by half the pen width. With the
        // selected width of 2 the inset is 1 and the whole stroke stays inside the widget instead
        // of being clipped.
        p.drawRect(QRectF(rect()).adjusted(b / 2, b / 2, -b / 2, -b / 2));
    }

private:
    bool selecionada_;
};

} // namespace

// Tries three sources in order: the shared text for ids ending in "_classica", the built-in name
// table, then the cosmetics catalogue. The first match wins, so a classic skin never shows a table
// name.
QString nomeSkinHeroi(const QString& skin, const QString& lingua)
{
    if (skin.endsWith(QLatin1String("_classica")))
        return Textos(lingua).t(QStringLiteral("skin_classica"));
    const auto& tabela = Cosmeticos::nomesEmbutidos();
    // The table row holds English at 1 and Japanese at 2; a language other than those two gets
    // column 0.
    if (auto it = tabela.constFind(skin); it != tabela.constEnd())
        return lingua == QLatin1String("ja") ? (*it)[2] : lingua == QLatin1String("en") ? (*it)[1] : (*it)[0];
    // The catalogue's name, or the id itself.
    return Cosmeticos::nomeSkin(skin, lingua);
}

// The account's own rarity wins and is returned as it came. The local catalogue is asked only when
// the account has none, and its value goes through normalizarRaridade first. A skin with neither
// is "comum".
QString raridadeSkinHeroi(const SkinConta& s)
{
    if (s.raridade)
        return *s.raridade;
    if (const SkinDados* local = Cosmeticos::skins().achar(s.id); local && !local->raridade.isEmpty())
        return normalizarRaridade(local->raridade);
    return QStringLiteral("comum");
}

// Builds the strip from the hero's account entry. Without an entry the scroll area still comes
// back, empty and at its usual height, so the page layout does not shift.
QWidget* TelaHeroi::construirSkins()
{
    const QString hid = qs(heroi().id);
    const Textos tx(jogo_.lingua());
    auto* faixa = new QWidget;
    auto* l = new QHBoxLayout(faixa);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const EntradaHeroi* e = entrada();
    // With no skin being shown, the frame goes to the id built from the hero's id plus
    // "_classica".
    const QString alvo = skinMostrada().value_or(hid + QStringLiteral("_classica"));
    QPointer<TelaHeroi> eu(this);
    if (e)
        for (const SkinConta& s : e->skins) {
            const bool sel = s.id == alvo;
            auto* mini = new MiniSkin(hid, s.id, s.possui, sel);
            // The tap handler outlives this loop, so it keeps its own copy of the id and a guarded
            // page pointer; a tap after the page is gone does nothing.
            const QString id = s.id;
            auto* t = new ToqueTarvix({ .filho = mini, .aoTocar = [eu, id] { if (eu) eu->previsualizar(id); }, .semantica = nomeSkinHeroi(s.id, tx.lingua), .selecionado = sel, .tamanhoMinimo = 0 });
            t->setObjectName(QStringLiteral("skin-") + s.id);
            t->setFixedSize(mini->size());
            l->addWidget(t);
        }
    l->addStretch();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("heroi-skins"));
    area->setWidget(faixa);
    // Lets the strip grow to the area's width, where the trailing stretch keeps the skins packed
    // to the left. When they need more room than that, the strip scrolls sideways.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    semFundo(area);
    // Matches the side of MiniSkin; change both together or the squares get cut.
    area->setFixedHeight(62);
    return area;
}

// Builds the row from three independent parts: the selected skin's name and rarity, one purchase
// or equip step, and the choice of hero. An unowned hero offers its prices and hides the skin
// button, since skins can be acted on only once the hero is owned. The buttons take ocupado_ at
// creation, so they show a change of it only after a rebuild.
QWidget* TelaHeroi::construirAcoes()
{
    const Textos tx(jogo_.lingua());
    const EntradaHeroi* e = entrada();
    const SkinConta* s = skinSelecionada();
    const QString equipada = skinEquipada();
    const bool atual = jogo_.proprio().heroiAtual == qs(heroi().id);
    QPointer<TelaHeroi> eu(this);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("heroi-acoes"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addStretch();
    if (s) {
        auto* col = new QWidget;
        auto* v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* nomeS = new RotuloTarvix(nomeSkinHeroi(s->id, tx.lingua), tituloEstilo(14), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .maxLinhas = 1 });
        nomeS->setObjectName(QStringLiteral("acao-skin-nome"));
        v->addWidget(nomeS);
        const QString rar = raridadeSkinHeroi(*s);
        auto* r = new RotuloTarvix(tx.t(QStringLiteral("r_") + rar) + QStringLiteral(" · ") + tx.t(QStringLiteral("so_visual")), corpoEstilo(12, { .cor = corRaridade(rar), .peso = 700 }),
            { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .maxLinhas = 1 });
        r->setObjectName(QStringLiteral("acao-skin-raridade"));
        v->addWidget(r);
        l->addWidget(col);
    }
    // Without an entry both flags are false, which leaves neither purchase, skin nor choose
    // buttons in the row.
    const bool possui = e && e->possui;
    const bool rotacao = e && e->rotacao;
    if (e && !possui) {
        if (rotacao) {
            auto* t = new RotuloTarvix(tx.t(QStringLiteral("gratis_semana_explica")), corpoEstilo(13, { .cor = verdeAcoes, .peso = 700 }), { .maxLinhas = 2 });
            t->setObjectName(QStringLiteral("acao-rotacao"));
            t->definirLarguraMaxima(200);
            l->addWidget(t);
        }
        const struct {
            const char* moeda;
            qint64 preco;
            VarianteBotao variante;
            const char* rotulo;
        } compras[] = { { "lumens", e->lumens, VarianteBotao::primario, "comprar_por_lumens" }, { "prismas", e->prismas, VarianteBotao::prisma, "comprar_por_prismas" } };
        for (const auto& c : compras) {
            // A price of zero or less means the hero is not sold in that currency. With lumens 0
            // and prismas 300, only the prismas button appears.
            if (c.preco <= 0)
                continue;
            const QString moeda = QString::fromLatin1(c.moeda);
            // The array is local to this call, so currency and price are copied for the handler
            // that runs later.
            const qint64 preco = c.preco;
            auto* b = new BotaoTarvix({ .rotulo = tx.n(double(preco)), .aoTocar = [eu, moeda, preco] { if (eu) estadoApoio::soltar(eu->comprar(moeda, preco)); },
                .variante = c.variante, .icone = new IconeMoeda(moeda, 18), .carregando = ocupado_,
                .semantica = tx.t(QString::fromLatin1(c.rotulo), { { QStringLiteral("n"), tx.n(double(preco)) } }) });
            b->setObjectName(QStringLiteral("acao-") + moeda);
            l->addWidget(b);
        }
    } else if (s && possui) {
        // An empty equipped id counts as wearing the classic skin. With equipada empty and a
        // selected id ending in "_classica", no button is offered.
        const bool ehEquipada = s->id == equipada || (equipada.isEmpty() && s->id.endsWith(QLatin1String("_classica")));
        if (!ehEquipada) {
            // The handler takes the skin by value, so it does not depend on the pointer s still
            // being valid at the time of the tap. The same handler serves both buttons because
            // skin() decides again between equipping and buying from possui.
            const SkinConta copia = *s;
            const auto tocar = [eu, copia] { if (eu) estadoApoio::soltar(eu->skin(copia)); };
            BotaoTarvix* b;
            if (s->possui) {
                b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("equipar")), .aoTocar = tocar, .variante = VarianteBotao::secundario, .carregando = ocupado_ });
                b->setObjectName(QStringLiteral("acao-skin-equipar"));
            } else {
                b = new BotaoTarvix({ .rotulo = tx.n(double(s->precoPrismas)), .aoTocar = tocar, .variante = VarianteBotao::prisma, .icone = new IconeMoeda(QStringLiteral("prismas"), 16),
                    .carregando = ocupado_, .semantica = tx.t(QStringLiteral("comprar_por_prismas"), { { QStringLiteral("n"), tx.n(double(s->precoPrismas)) } }) });
                b->setObjectName(QStringLiteral("acao-skin-comprar"));
            }
            l->addWidget(b);
        }
    }
    // A hero in the free rotation can be chosen without being owned, so this part may stand beside
    // the purchase buttons above.
    if (possui || rotacao) {
        if (atual) {
            auto* t = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("heroi_atual"))), tituloEstilo(14, { .cor = verdeAcoes }));
            t->setObjectName(QStringLiteral("acao-atual"));
            l->addWidget(t);
        } else {
            auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("usar_heroi")), .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->usar()); }, .variante = VarianteBotao::ouro, .carregando = ocupado_ });
            b->setObjectName(QStringLiteral("acao-usar"));
            l->addWidget(b);
        }
    }
    return w;
}

// The flag alone changes nothing on screen; the rebuild passes it on to freshly made buttons.
void TelaHeroi::definirOcupado(bool ocupado)
{
    ocupado_ = ocupado;
    reconstruir();
}

// Runs one action at a time for comprar, skin and usar, with the busy state around it and its
// errors turned into messages. The action receives a guarded page pointer because the page may
// close while a request is pending. It is taken by value so that the lambda and its captures live
// in this coroutine's frame for as long as the lambda's own coroutine is suspended.
QCoro::Task<> TelaHeroi::fazer(std::function<QCoro::Task<>(QPointer<TelaHeroi>)> acao)
{
    // A second tap while an action runs is dropped, not queued. The flag is set before the first
    // co_await, so two taps on the interface thread cannot both get through.
    if (ocupado_)
        co_return;
    QPointer<TelaHeroi> eu(this);
    // Texts are taken before suspending, because the error handlers must not read members before
    // they know the page still exists.
    const Textos tx(jogo_.lingua());
    definirOcupado(true);
    try {
        auto t = acao(eu);
        co_await std::move(t);
    } catch (const ApiErro& e) {
        // An insufficient balance gets its own wording; other service errors go to the general
        // error display. With the page gone there is nothing to show them on.
        if (eu) {
            if (e.codigo == QLatin1String("saldo_insuficiente"))
                toast(eu, tx.erro(e.codigo), true);
            else
                mostrarErro(eu, std::current_exception());
        }
    } catch (...) {
        // Nothing else may leave a detached action: shown as the generic error.
        if (eu)
            toast(eu, tx.t(QStringLiteral("e_generico")), true);
    }
    // Reached after success and failure alike, so a failed action does not leave the buttons
    // loading. Members may be touched only behind this check.
    if (eu)
        eu->definirOcupado(false);
}

// Asks for confirmation first, and only then enters fazer, so the buttons are not busy while the
// dialog is open. The parameters are by value because a coroutine can outlive its caller's
// arguments.
QCoro::Task<> TelaHeroi::comprar(QString moeda, qint64 preco)
{
    const Textos tx(jogo_.lingua());
    const QString x = nome(tx.lingua);
    const QString hid = qs(heroi().id);
    QPointer<TelaHeroi> eu(this);
    // The action goes on using this pointer after the page has closed, so the Jogo object must
    // outlive the page.
    Jogo* j = &jogo_;
    bool sim = false;
    if (moeda == QLatin1String("prismas")) {
        // The prismas dialog receives the price, the current balance and a way to the shop, so the
        // balance is not checked here as it is for lumens.
        auto t = confirmarGastoPrismas(this, [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j)); }, tx.t(QStringLiteral("comprar_heroi_x"), { { QStringLiteral("x"), x } }), preco, j->proprio().carteira.prismas);
        sim = co_await std::move(t);
    } else {
        const qint64 lumens = j->proprio().carteira.lumens;
        // With a price of 500 and a balance of 320, the message names the missing 180 and no
        // dialog opens.
        if (lumens < preco) {
            toast(this, tx.t(QStringLiteral("faltam_lumens"), { { QStringLiteral("n"), tx.n(double(preco - lumens)) } }), true);
            co_return;
        }
        auto t = confirmar(this, tx.t(QStringLiteral("comprar_heroi_lumens"), { { QStringLiteral("x"), x }, { QStringLiteral("n"), tx.n(double(preco)) } }), tx.t(QStringLiteral("confirmar_compra")));
        sim = co_await std::move(t);
    }
    // The page can close while the dialog waits, so a yes is not enough to go on.
    if (!sim || !eu)
        co_return;
    auto t = eu->fazer([j, hid, moeda, x, tx](QPointer<TelaHeroi> tela) -> QCoro::Task<> {
        auto pedido = j->colecaoHerois().comprarHeroi(hid, moeda);
        // If the request throws, everything below is skipped and fazer reports the error, so sound
        // and message follow only a purchase that went through.
        const Json moedas = co_await std::move(pedido);
        j->aplicarMoedas(moedas);
        Som::festa();
        if (tela)
            toast(tela, tx.t(QStringLiteral("heroi_liberado"), { { QStringLiteral("x"), x } }));
        {
            auto a = j->atualizar();
            co_await std::move(a);
        }
        // Checked again because the page may have closed during the refresh. Reloading its data is
        // what lets the rebuilt row see the hero as owned.
        if (tela) {
            auto c = tela->carrega_->recarregar();
            co_await std::move(c);
        }
    });
    co_await std::move(t);
}

// An owned skin is equipped at once, without a question. One not owned is confirmed, bought and
// then equipped in a single action.
QCoro::Task<> TelaHeroi::skin(SkinConta s)
{
    const Textos tx(jogo_.lingua());
    const QString hid = qs(heroi().id);
    QPointer<TelaHeroi> eu(this);
    Jogo* j = &jogo_;
    if (s.possui) {
        auto t = fazer([j, hid, s, tx](QPointer<TelaHeroi> tela) -> QCoro::Task<> {
            {
                auto p = j->colecaoHerois().equiparSkin(hid, s.id);
                co_await std::move(p);
            }
            {
                auto a = j->atualizar();
                co_await std::move(a);
            }
            if (tela)
                toast(tela, tx.t(QStringLiteral("skin_equipada")));
        });
        co_await std::move(t);
        co_return;
    }
    const qint64 preco = s.precoPrismas;
    auto pergunta = confirmarGastoPrismas(this, [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j)); },
        tx.t(QStringLiteral("comprar_skin_x"), { { QStringLiteral("x"), nomeSkinHeroi(s.id, tx.lingua) } }), preco, j->proprio().carteira.prismas);
    const bool sim = co_await std::move(pergunta);
    if (!sim || !eu)
        co_return;
    // Names and ids are captured by value and the page comes in as a guarded argument, so closing
    // the page does not interrupt the steps between purchase and refresh.
    auto t = eu->fazer([j, hid, s, tx](QPointer<TelaHeroi> tela) -> QCoro::Task<> {
        {
            auto p = j->colecaoHerois().comprarSkin(s.id);
            const Json moedas = co_await std::move(p);
            j->aplicarMoedas(moedas);
        }
        Som::festa();
        {
            // Equipping has to wait for the purchase to finish. The coins from the purchase reply
            // are applied before this second request, so they stand even if it throws.
            auto p = j->colecaoHerois().equiparSkin(hid, s.id);
            co_await std::move(p);
        }
        {
            auto a = j->atualizar();
            co_await std::move(a);
        }
        if (tela) {
            auto c = tela->carrega_->recarregar();
            co_await std::move(c);
        }
        if (tela)
            toast(tela, tx.t(QStringLiteral("skin_liberada")));
    });
    co_await std::move(t);
}

// Needs no confirmation, as nothing is spent. The reply is applied to the game state even when the
// page has closed; only the message depends on the page.
QCoro::Task<> TelaHeroi::usar()
{
    const QString hid = qs(heroi().id);
    Jogo* j = &jogo_;
    auto t = fazer([j, hid](QPointer<TelaHeroi> tela) -> QCoro::Task<> {
        auto p = j->colecaoHerois().escolher(hid);
        const Json pre = co_await std::move(p);
        j->aplicar(pre);
        if (tela) {
            // The language is read after the reply, so the message follows the language in use at
            // that moment.
            const Textos tj(j->lingua());
            toast(tela, tj.t(QStringLiteral("heroi_escolhido"), { { QStringLiteral("x"), qs(sim::heroiPorId(hid.toStdString()).nome.em(j->lingua().toStdString())) } }));
        }
    });
    co_await std::move(t);
}
