/*
 * Shows and edits a hero's sets and the quick-chat list, both of which live in the Loadouts
 * service and not in the widgets. The constructor draws once, then carregar() loads the local
 * data, ends the loading state and syncs. A set edit takes a copy with doHeroi(), changes it and
 * hands the whole copy to salvar(); the service's mudou signal leads back to reconstruir(), which
 * builds the current tab anew. Panels and saves suspend, so a coroutine that needs the screen
 * afterwards holds a QPointer to it and tests that before touching members again.
 */
#include "src/telas/herois/tela_loadouts.h"

#include "sim/src/dados/frases.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/herois/editor_itens.h"
#include "src/widgets/icones_papel.h"
#include "src/widgets/imagem_esfumada.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

// Copied once at static initialisation and shared by the borders of unselected tiles and empty
// item slots.
const QColor linhaLoadouts = paleta().linha;

// The set bar's box: a dark fill and a half-gold hairline.
class CaixaConjunto : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // 0xB3 is 179 of 255, so about 70% of the fill covers what lies behind the box.
        p.fillRect(rect(), comAlfa255(coresLobby().vidro, 0xB3));
        p.setPen(QPen(comOpacidade(paleta().ouro, 0.5), 1));
        // A 1-wide pen is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside the widget; without it the outer half would be clipped.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// A hero tile of the column: the icon, its border, and the mark of a hero with own sets.
class TileHeroiLoadout : public QWidget {
public:
    // The measures fit together: the 46 icon at offset 3 leaves a 3-pixel rim (3 + 46 + 3 = 52),
    // and the 13 mark starts at 37 and ends at 50, 2 pixels short of the corner. The mark is
    // created after the icon, so it stacks above it.
    TileHeroiLoadout(const QString& heroi, bool cinza, bool selecionado, bool temConjuntos, const QString& lingua)
        : selecionado_(selecionado)
    {
        setFixedSize(52, 52);
        auto* icone = new IconeHeroi(heroi, std::nullopt, 46, lingua, cinza, this);
        icone->setGeometry(3, 3, 46, 46);
        if (temConjuntos) {
            auto* marca = new IconeTarvix(Gx::preparar, 13, paleta().ouro, this);
            marca->setObjectName(QStringLiteral("lo-marca"));
            marca->setGeometry(52 - 15, 52 - 15, 13, 13);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Children paint over their parent, so the border must fit the 3-pixel rim round the icon.
        // The inset of b / 2 keeps the stroke inside: at b = 2 the path moves in by 1 and the line
        // covers the outer 2 pixels.
        const double b = selecionado_ ? 2 : 1;
        p.setPen(QPen(selecionado_ ? paleta().ouro : linhaLoadouts, b));
        p.drawRect(QRectF(rect()).adjusted(b / 2, b / 2, -b / 2, -b / 2));
    }

private:
    bool selecionado_;
};

// The 30-square picture of a section: its art when shipped, else the kit icon in gold.
QWidget* iconeSecao(const QString& nome, Gx icone)
{
    // For nome "itens" the path ends in /ui/loadout/loadout_itens.webp.
    const QString caminho = Arte::raiz + QStringLiteral("/ui/loadout/loadout_") + nome + QStringLiteral(".webp");
    auto* caixa = new QWidget;
    caixa->setFixedSize(30, 30);
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    if (Arte::existe(caminho))
        l->addWidget(new ImagemArte(caminho, new IconeTarvix(icone, 20, paleta().ouro)));
    else
        l->addWidget(new IconeTarvix(icone, 20, paleta().ouro), 0, Qt::AlignCenter);
    return caixa;
}

// An empty item slot with a plus sign. The caller passes the same side as its item icons, so a row
// keeps its spacing whether slots are filled or not.
QWidget* caixaVaziaLoadout(int lado)
{
    // A local class cannot carry Q_OBJECT, which is enough here because it overrides painting and
    // has no signals or slots.
    class Caixa : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), comOpacidade(paleta().fundo, 0.6));
            p.setPen(QPen(linhaLoadouts, 1));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    };
    auto* c = new Caixa;
    c->setFixedSize(lado, lado);
    auto* l = new QVBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new IconeTarvix(Gx::mais, 16, paleta().apagado), 0, Qt::AlignCenter);
    return c;
}

} // namespace

// Without a given hero the screen opens on the account's current one.
TelaLoadouts::TelaLoadouts(Jogo& jogo, std::optional<QString> heroi, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , heroi_(heroi.value_or(jogo.proprio().heroiAtual))
{
    setObjectName(QStringLiteral("TelaLoadouts"));
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(0, 0, 0, 0);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("lo_titulo")), .corpo = corpo, .fundo = Arte::arena(QStringLiteral("vale")), .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    // Passing this as the context ends the connection with the screen, so a later change in the
    // longer-lived service does not call into a deleted widget.
    connect(&jogo_.loadouts(), &Notificador::mudou, this, [this] { reconstruir(); });
    reconstruir();
    // The load runs on by itself after the constructor returns; the reconstruir() just above has
    // already given the screen something to show.
    estadoApoio::soltar(carregar());
}

// Local sets come first so the screen is usable before the network answers. The sync is started
// even if the screen was closed during the local load, since it works on the service alone.
QCoro::Task<> TelaLoadouts::carregar()
{
    QPointer<TelaLoadouts> eu(this);
    Loadouts& loadouts = jogo_.loadouts(); // the central state outlives the screen
    {
        auto t = loadouts.carregarLocal();
        co_await std::move(t);
    }
    if (eu) {
        // Must be cleared before reconstruir(), which shows just the loading indicator while it is
        // set.
        eu->carregando_ = false;
        eu->reconstruir();
    }
    // A failed sync is silent: the local sets stay on screen.
    try {
        auto t = loadouts.sincronizar();
        co_await std::move(t);
    } catch (...) {
    }
}

void TelaLoadouts::escolherHeroi(const QString& id)
{
    heroi_ = id;
    reconstruir();
}

void TelaLoadouts::escolherAba(int aba)
{
    aba_ = aba;
    reconstruir();
}

// Returns a copy, or an empty LoadoutHeroi for a hero without an entry. The edit methods rely on
// the copy: they change it freely, and it stays valid across a wait, where a pointer into the
// service might not.
LoadoutHeroi TelaLoadouts::doHeroi() const
{
    if (const LoadoutHeroi* l = jogo_.loadouts().heroi(heroi_))
        return *l;
    return {};
}

// A set without a name is called by its 1-based place in the hero's list: an unnamed set at index
// 2 is shown with n = 3. The number is worked out anew on each call, so deleting an earlier set
// moves it down. An id that is not in the list gets 1.
QString TelaLoadouts::nomeConjunto(const ConjuntoLoadout& c) const
{
    if (!c.nome.isEmpty())
        return c.nome;
    const LoadoutHeroi l = doHeroi();
    int n = 1;
    for (std::size_t i = 0; i < l.conjuntos.size(); ++i)
        if (l.conjuntos[i].id == c.id)
            n = int(i) + 1;
    return Textos(jogo_.lingua()).t(QStringLiteral("lo_conjunto_n"), { { QStringLiteral("n"), QString::number(n) } });
}

// The common end of the set edits; it replaces the hero's whole entry. The arguments are taken by
// value because the coroutine outlives the caller's statement. Failures stop here: an ApiErro is
// shown as an error, anything else as a plain notice, and the caller goes on as after a success.
QCoro::Task<> TelaLoadouts::salvar(QString heroi, LoadoutHeroi loadout)
{
    QPointer<TelaLoadouts> eu(this);
    // Made before the wait because the handlers below may run after the screen is gone, when jogo_
    // can no longer be read.
    const Textos tx(jogo_.lingua());
    try {
        auto t = jogo_.loadouts().salvarHeroi(heroi, std::move(loadout));
        co_await std::move(t);
    } catch (const ApiErro& e) {
        if (eu)
            toast(eu, tx.erro(e.codigo), true);
    } catch (...) {
        if (eu)
            toast(eu, tx.t(QStringLiteral("lo_salvo_local")));
    }
}

// Makes sure the hero has an active set to write to. If none is active, a copy of the
// recommendation is added and activated, provided the limit allows: with 2 sets of 3 a third is
// made, with 3 of 3 the user gets a notice and the result is false. True does not mean the save
// succeeded, because salvar() swallows its failures.
QCoro::Task<bool> TelaLoadouts::editavel()
{
    Loadouts& l = jogo_.loadouts();
    if (l.ativo(heroi_))
        co_return true;
    LoadoutHeroi h = doHeroi();
    if (int(h.conjuntos.size()) < l.limiteConjuntos) {
        ConjuntoLoadout c = ConjuntoLoadout::recomendado(sim::heroiPorId(heroi_.toStdString())).copia(l.novoId());
        // With the name emptied, nomeConjunto() numbers the set by its place.
        c.nome.clear();
        // The id has to be read before the next line moves c away.
        h.ativo = c.id;
        h.conjuntos.push_back(std::move(c));
        auto t = salvar(heroi_, std::move(h));
        co_await std::move(t);
        co_return true;
    }
    toast(this, Textos(jogo_.lingua()).t(QStringLiteral("lo_limite"), { { QStringLiteral("n"), QString::number(l.limiteConjuntos) } }), true);
    co_return false;
}

// Applies one change to the active set, creating that set first if needed. mudanca may run after a
// wait, so it must own what it uses and not refer to the caller's locals. It receives an element
// of a local copy, and nothing is stored until salvar() is called.
QCoro::Task<> TelaLoadouts::mudarConjunto(std::function<void(ConjuntoLoadout&)> mudanca)
{
    QPointer<TelaLoadouts> eu(this);
    const QString heroi = heroi_;
    bool pode = false;
    {
        auto t = editavel();
        pode = co_await std::move(t);
    }
    if (!pode || !eu)
        co_return;
    // Read again after the save: its reply may have replaced the service's sets.
    LoadoutHeroi l = eu->doHeroi();
    for (ConjuntoLoadout& c : l.conjuntos)
        if (l.ativo && c.id == *l.ativo)
            mudanca(c);
    auto t = eu->salvar(heroi, std::move(l));
    co_await std::move(t);
}

QCoro::Task<> TelaLoadouts::editarItens()
{
    QPointer<TelaLoadouts> eu(this);
    // The editor starts from the set in use, which exists even when no set of the hero is active.
    // A set is created for the edit later, in mudarConjunto(), so leaving the editor without a
    // result adds none.
    const ConjuntoLoadout emUso = jogo_.loadouts().emUso(sim::heroiPorId(heroi_.toStdString()));
    std::optional<QStringList> novos;
    {
        auto t = EditorItens::abrir(this, emUso.itens, jogo_.lingua());
        novos = co_await std::move(t);
    }
    // This tests whether there is a result, not whether it holds items: an empty list passes and
    // clears the set's items.
    if (!novos || !eu)
        co_return;
    auto t = eu->mudarConjunto([lista = *novos](ConjuntoLoadout& c) { c.itens = lista; });
    co_await std::move(t);
}

// Lets the user pick the active set. The panel answers with one string: empty for the
// recommendation, "+" for a new set, otherwise a set id. Set ids must therefore never be empty or
// "+".
QCoro::Task<> TelaLoadouts::escolherConjunto()
{
    QPointer<TelaLoadouts> eu(this);
    const Textos tx(jogo_.lingua());
    const LoadoutHeroi h = doHeroi();
    const std::optional<ConjuntoLoadout> ativo = jogo_.loadouts().ativo(heroi_);
    const int limite = jogo_.loadouts().limiteConjuntos;
    // The names are worked out before the panel opens, so the builder below needs just its own
    // copies and does not reach into the screen.
    QList<std::pair<QString, QString>> conjuntos;
    for (const ConjuntoLoadout& c : h.conjuntos)
        conjuntos.append({ c.id, nomeConjunto(c) });
    QVariant v;
    {
        auto t = abrirPainel(
            this, [=]() -> QWidget* {
                auto* w = new QWidget;
                w->setObjectName(QStringLiteral("lo-escolher"));
                auto* l = new QVBoxLayout(w);
                l->setContentsMargins(0, 0, 0, 0);
                l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("es_conjunto"))));
                // The row's tap handler copies w and valor, since this lambda and its arguments
                // are gone by the time a row is tapped.
                auto linha = [&](const QString& nome, const QString& titulo, std::optional<QString> sub, Gx icone, bool sel, const QString& valor) {
                    auto* r = new LinhaTarvix({ .titulo = titulo, .subtitulo = std::move(sub), .icone = icone, .aoTocar = [w, valor] { fecharRota(w, valor); }, .selecionada = sel });
                    r->setObjectName(nome);
                    l->addWidget(r);
                };
                linha(QStringLiteral("lo-escolher-rec"), tx.t(QStringLiteral("recomendado")), tx.t(QStringLiteral("lo_recomendado_sub")), Gx::estrela, !ativo, QString());
                for (const auto& [id, nome] : conjuntos)
                    linha(QStringLiteral("lo-escolher-") + id, nome, std::nullopt, Gx::preparar, ativo && ativo->id == id, id);
                // At the limit the row for a new set is left out: with a limit of 3 it shows at 2
                // sets and not at 3.
                if (conjuntos.size() < limite)
                    linha(QStringLiteral("lo-escolher-novo"), tx.t(QStringLiteral("lo_novo")), std::nullopt, Gx::mais, false, QStringLiteral("+"));
                return w;
            },
            { .largura = 440 });
        v = co_await std::move(t);
    }
    // An invalid QVariant means the panel closed without a choice. The recommendation's empty
    // string is still a valid QVariant, so the two cases stay apart.
    if (!v.isValid() || !eu)
        co_return;
    const QString escolha = v.toString();
    LoadoutHeroi l = eu->doHeroi();
    if (escolha == QLatin1String("+")) {
        ConjuntoLoadout c = ConjuntoLoadout::recomendado(sim::heroiPorId(eu->heroi_.toStdString())).copia(eu->jogo_.loadouts().novoId());
        l.ativo = c.id;
        l.conjuntos.push_back(std::move(c));
    } else if (escolha.isEmpty()) {
        // With no active set the hero goes back to the recommendation; the stored sets are kept.
        l.ativo.reset();
    } else {
        l.ativo = escolha;
    }
    auto t = eu->salvar(eu->heroi_, std::move(l));
    co_await std::move(t);
}

// Renames or deletes the active set and does nothing without one. The panel returns either the
// text of the field or marcaExcluir for deletion.
QCoro::Task<> TelaLoadouts::renomear()
{
    const std::optional<ConjuntoLoadout> ativo = jogo_.loadouts().ativo(heroi_);
    if (!ativo)
        co_return;
    QPointer<TelaLoadouts> eu(this);
    const Textos tx(jogo_.lingua());
    const QString nome = ativo->nome;
    QVariant v;
    {
        auto t = abrirPainel(
            this, [=]() -> QWidget* {
                auto* w = new QWidget;
                w->setObjectName(QStringLiteral("lo-renomear-painel"));
                auto* l = new QVBoxLayout(w);
                l->setContentsMargins(0, 0, 0, 0);
                l->setSpacing(10);
                l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("lo_renomear"))));
                auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("lo_nome"))), .texto = nome, .maxCaracteres = 24 });
                campo->setObjectName(QStringLiteral("lo-nome"));
                l->addWidget(campo);
                auto* botoes = new QHBoxLayout;
                auto* excluir = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("lo_excluir")), .aoTocar = [w] { fecharRota(w, QString::fromLatin1(marcaExcluir)); }, .variante = VarianteBotao::perigo });
                excluir->setObjectName(QStringLiteral("lo-excluir"));
                auto* salvar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("lo_salvar")), .aoTocar = [w, campo] { fecharRota(w, campo->texto()); }, .variante = VarianteBotao::ouro });
                salvar->setObjectName(QStringLiteral("lo-salvar-nome"));
                botoes->addWidget(excluir);
                botoes->addStretch();
                botoes->addWidget(salvar);
                l->addLayout(botoes);
                // Focus waits for the next turn of the event loop, because the panel is not on
                // screen while its content is being built. With campo as the context the call is
                // dropped if the field is destroyed first.
                QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
                return w;
            },
            { .largura = 440 });
        v = co_await std::move(t);
    }
    if (!v.isValid() || !eu)
        co_return;
    const QString r = v.toString();
    LoadoutHeroi l = eu->doHeroi();
    // The set is found by the id it had when the panel opened, so a change of the active set in
    // the meantime does not redirect the edit. If that set has gone, neither branch alters the
    // list.
    const QString id = ativo->id;
    if (r == QLatin1String(marcaExcluir)) {
        l.conjuntos.erase(std::remove_if(l.conjuntos.begin(), l.conjuntos.end(), [&](const ConjuntoLoadout& c) { return c.id == id; }), l.conjuntos.end());
        // ativo must not keep the id of an erased set. No other set is activated in its place, so
        // the hero falls back to the recommendation.
        if (l.ativo == id)
            l.ativo.reset();
    } else {
        for (ConjuntoLoadout& c : l.conjuntos)
            if (c.id == id)
                c.nome = r.trimmed();
    }
    auto t = eu->salvar(eu->heroi_, std::move(l));
    co_await std::move(t);
}

// Brings the recommendation into the active set. Without an active set nothing would be
// overwritten, so editavel() makes a copy with no question asked; otherwise the user confirms
// first.
QCoro::Task<> TelaLoadouts::recomendado()
{
    if (!jogo_.loadouts().ativo(heroi_)) {
        auto t = editavel();
        co_await std::move(t);
        co_return;
    }
    QPointer<TelaLoadouts> eu(this);
    const Textos tx(jogo_.lingua());
    bool sim = false;
    {
        auto t = confirmar(this, tx.t(QStringLiteral("lo_recomendado_confirma")), tx.t(QStringLiteral("recomendado")));
        sim = co_await std::move(t);
    }
    if (!sim || !eu)
        co_return;
    // The local variable sim does not get in the way here: a name before :: is looked up among
    // namespaces and types, not variables.
    const ConjuntoLoadout rec = ConjuntoLoadout::recomendado(sim::heroiPorId(eu->heroi_.toStdString()));
    LoadoutHeroi l = eu->doHeroi();
    for (ConjuntoLoadout& c : l.conjuntos)
        if (l.ativo && c.id == *l.ativo) {
            // The contents are replaced field by field so that the set keeps its id, on which
            // ativo depends, and the name the user gave it.
            c.itens = rec.itens;
            c.centelha = rec.centelha;
            c.ress = rec.ress;
            c.talento = rec.talento;
        }
    auto t = eu->salvar(eu->heroi_, std::move(l));
    co_await std::move(t);
}

// Stores the whole phrase list. An empty list is a legal value and stands for the default phrases;
// the restore link in abaChat() sends it.
QCoro::Task<> TelaLoadouts::mudarFrases(QStringList ids)
{
    QPointer<TelaLoadouts> eu(this);
    const Textos tx(jogo_.lingua());
    try {
        auto t = jogo_.loadouts().salvarChat(std::move(ids));
        co_await std::move(t);
    } catch (const ApiErro& e) {
        if (eu)
            toast(eu, tx.erro(e.codigo), true);
    } catch (...) {
        // the list stays stored on this device
    }
}

// Toggles one phrase. A new one goes to the end, so the list keeps the order of tapping. The limit
// applies to adding alone: with 4 of 4 chosen, tapping a fifth gives a notice and saves nothing,
// while tapping a chosen one still removes it.
void TelaLoadouts::tocarFrase(const QString& id)
{
    QStringList lista = jogo_.loadouts().chatRapido;
    if (lista.contains(id)) {
        lista.removeAll(id);
    } else if (lista.size() < jogo_.loadouts().limiteChat) {
        lista << id;
    } else {
        toast(this, Textos(jogo_.lingua()).t(QStringLiteral("lo_chat_cheio"), { { QStringLiteral("n"), QString::number(jogo_.loadouts().limiteChat) } }), true);
        return;
    }
    estadoApoio::soltar(mudarFrases(lista));
}

// Draws the screen from the service, heroi_, aba_ and carregando_. The old widgets are discarded,
// so state that must outlast a redraw belongs in those fields and not in a widget.
void TelaLoadouts::reconstruir()
{
    esvaziarLayout(corpo_);
    if (carregando_) {
        corpo_->addWidget(new Carregando(40), 1, Qt::AlignCenter);
        return;
    }
    const Textos tx(jogo_.lingua());
    QPointer<TelaLoadouts> eu(this);
    // The stretch of 1 gives the tab the free height and keeps the 48-pixel tab bar at the bottom.
    // An aba_ other than 0 counts as the chat tab, here and in the bar.
    corpo_->addWidget(aba_ == 0 ? abaConjuntos() : abaChat(), 1);
    auto* abas = new Abas({ .rotulos = { tx.t(QStringLiteral("lo_titulo")), tx.t(QStringLiteral("lo_chat_rapido")) }, .atual = aba_ == 0 ? 0 : 1,
        .aoMudar = [eu](int i) { if (eu) eu->escolherAba(i); } });
    abas->setObjectName(QStringLiteral("lo-abas"));
    abas->setFixedHeight(48);
    corpo_->addWidget(abas);
}

QWidget* TelaLoadouts::abaConjuntos()
{
    const Textos tx(jogo_.lingua());
    const std::string lg = tx.lingua.toStdString();
    // The tap handlers below hold this QPointer instead of this, so one that runs after the screen
    // is gone does nothing.
    QPointer<TelaLoadouts> eu(this);
    Loadouts& L = jogo_.loadouts();
    const sim::HeroiDef& h = sim::heroiPorId(heroi_.toStdString());
    auto* w = new QWidget;
    auto* linha = new QHBoxLayout(w);
    linha->setContentsMargins(8, 6, 8, 6);
    linha->setSpacing(10);

    // The hero column: playable heroes first, then the others, each in table order.
    auto* coluna = new QWidget;
    auto* cv = new QVBoxLayout(coluna);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(4);
    const QStringList disponiveis = jogo_.proprio().disponiveis;
    // Two passes over the same table: with heroes A, B, C of which A and C are available, the
    // column reads A, C, B. Heroes that are not available are drawn grey but can still be chosen,
    // so sets can be prepared for them.
    for (bool jogaveis : { true, false })
        for (const sim::HeroiDef& x : sim::herois()) {
            const QString id = qs(x.id);
            if (disponiveis.contains(id) != jogaveis)
                continue;
            const LoadoutHeroi* lh = L.heroi(id);
            auto* tile = new TileHeroiLoadout(id, !jogaveis, id == heroi_, lh && !lh->conjuntos.empty(), tx.lingua);
            auto* t = new ToqueTarvix({ .filho = tile, .aoTocar = [eu, id] { if (eu) eu->escolherHeroi(id); }, .semantica = qs(x.nome.em(lg)), .selecionado = id == heroi_, .tamanhoMinimo = 0 });
            t->setFixedSize(52, 52);
            t->setObjectName(QStringLiteral("lo-heroi-") + id);
            cv->addWidget(t);
        }
    auto* area = new AreaRolavel(coluna);
    area->setFixedWidth(70);
    linha->addWidget(area);

    // The hero's picture with its role and name over the bottom edge.
    const QString skin = jogo_.proprio().skinsEquipadas.value(qs(h.id));
    auto* figura = new QWidget;
    // 30% of the width at the time of building, held between 180 and 420: a width of 1000 gives
    // 300, 500 gives 180 and 1600 gives 420.
    figura->setFixedWidth(std::clamp(int(width() * 0.3), 180, 420));
    auto* fv = new QVBoxLayout(figura);
    fv->setContentsMargins(0, 0, 0, 0);
    auto* arte = new ImagemEsfumada(Arte::retrato(heroi_, skin), new ReservaHeroi(heroi_, tx.lingua), { .alinhamento = Qt::AlignTop | Qt::AlignHCenter, .baixo = { 0.62, 0.96 } });
    fv->addWidget(arte, 1);
    auto* nomeLinha = new QHBoxLayout;
    nomeLinha->setContentsMargins(10, 0, 10, 8);
    nomeLinha->addWidget(new IconePapel(h.papel, 24, corPapel(h.papel)));
    auto* nome = new RotuloTarvix(maiusculas(qs(h.nome.em(lg))), tituloEstilo(26, { .espaco = 2 }), { .encolher = true });
    nome->setObjectName(QStringLiteral("lo-nome-heroi"));
    nomeLinha->addWidget(nome, 1);
    fv->addLayout(nomeLinha);
    linha->addWidget(figura);

    // The set panel.
    const std::optional<ConjuntoLoadout> ativo = L.ativo(heroi_);
    const ConjuntoLoadout emUso = L.emUso(h);
    const LoadoutHeroi lh = doHeroi();
    auto* painel = new QWidget;
    auto* pv = new QVBoxLayout(painel);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(8);
    auto* barraLinha = new QHBoxLayout;
    auto* caixa = new CaixaConjunto;
    auto* bl = new QHBoxLayout(caixa);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->setSpacing(8);
    const QString nomeAtivo = ativo ? nomeConjunto(*ativo) : tx.t(QStringLiteral("recomendado"));
    bl->addWidget(new IconeTarvix(ativo ? Gx::preparar : Gx::estrela, 18, paleta().ouro));
    auto* rotuloConjunto = new RotuloTarvix(nomeAtivo, tituloEstilo(16));
    rotuloConjunto->setObjectName(QStringLiteral("lo-nome-conjunto"));
    bl->addWidget(rotuloConjunto, 1);
    auto* contagem = new RotuloTarvix(QStringLiteral("%1/%2").arg(lh.conjuntos.size()).arg(L.limiteConjuntos), corpoEstilo(13, { .cor = paleta().apagado }));
    contagem->setObjectName(QStringLiteral("lo-contagem"));
    bl->addWidget(contagem);
    bl->addWidget(new IconeTarvix(Gx::baixo, 16, paleta().apagado));
    auto* barra = new ToqueTarvix({ .filho = caixa, .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->escolherConjunto()); }, .semantica = tx.t(QStringLiteral("es_conjunto")) + QStringLiteral(": ") + nomeAtivo });
    // Clearing the alignment lets the box fill the touch area's whole width rather than sit in it
    // at its preferred size.
    barra->layout()->setAlignment(caixa, {});
    barra->setObjectName(QStringLiteral("lo-conjunto"));
    barraLinha->addWidget(barra, 1);
    // The recommendation has no name to edit and cannot be deleted, so without an active set the
    // button gets an empty action.
    auto* renomear = new BotaoIcone({ .icone = Gx::configuracoes, .rotulo = tx.t(QStringLiteral("lo_renomear")),
        .aoTocar = ativo ? std::function<void()>([eu] { if (eu) estadoApoio::soltar(eu->renomear()); }) : std::function<void()>() });
    renomear->setObjectName(QStringLiteral("lo-renomear"));
    barraLinha->addWidget(renomear);
    pv->addLayout(barraLinha);

    // Appends one tappable row to the panel, so the order of the calls below is the order on
    // screen. It captures pv and tx by reference and must be used within this function; acao
    // outlives it and is moved into the row.
    auto linhaSecao = [&](const QString& nomeLinha, const char* rotulo, const char* secao, Gx icone, QWidget* conteudo, std::function<void()> acao) {
        auto* r = new QWidget;
        auto* rl = new QHBoxLayout(r);
        rl->setContentsMargins(4, 6, 4, 6);
        rl->setSpacing(10);
        rl->addWidget(iconeSecao(QString::fromLatin1(secao), icone));
        auto* rot = new RotuloTarvix(maiusculas(tx.t(QString::fromLatin1(rotulo))), tituloEstilo(13, { .espaco = 0.5 }));
        rot->setFixedWidth(116);
        rl->addWidget(rot);
        rl->addWidget(conteudo, 1);
        rl->addWidget(new IconeTarvix(Gx::avancar, 16, paleta().ciano));
        auto* t = new ToqueTarvix({ .filho = r, .aoTocar = std::move(acao), .semantica = tx.t(QString::fromLatin1(rotulo)), .tamanhoMinimo = 44 });
        t->layout()->setAlignment(r, {});
        t->setObjectName(nomeLinha);
        pv->addWidget(t);
    };
    auto* itens = new QWidget;
    auto* il = new QHBoxLayout(itens);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(6);
    // Six slots are drawn whatever the list holds: 4 items give 4 icons and 2 empty boxes. The
    // index test comes first to keep emUso.itens[i] in range, and an id that itemPorId() does not
    // know is drawn as an empty slot.
    for (int i = 0; i < 6; ++i) {
        const sim::ItemDef* item = i < emUso.itens.size() ? sim::itemPorId(emUso.itens[i].toStdString()) : nullptr;
        QWidget* caixaItem = item ? static_cast<QWidget*>(new IconeQuadrado(Arte::item(emUso.itens[i]), qs(item->nome.em(lg)).left(1), paleta().ouro, 42)) : caixaVaziaLoadout(42);
        caixaItem->setObjectName(item ? QStringLiteral("lo-item-") + emUso.itens[i] : QStringLiteral("lo-item-vazio"));
        il->addWidget(caixaItem);
    }
    il->addStretch();
    linhaSecao(QStringLiteral("lo-linha-itens"), "lo_itens", "itens", Gx::loja, itens, [eu] { if (eu) estadoApoio::soltar(eu->editarItens()); });

    auto* ress = new QWidget;
    auto* rsl = new QHBoxLayout(ress);
    rsl->setContentsMargins(0, 0, 0, 0);
    // Without a ress the row stays blank but can still be tapped to choose one.
    if (emUso.ress) {
        const sim::RessonanciaDef& r = sim::ressonanciaPorId(emUso.ress->toStdString());
        const QString nomeR = qs(r.nome.em(lg));
        rsl->addWidget(new IconeQuadrado(Arte::ressonancia(qs(r.id)), nomeR.left(1), paleta().violeta, 36));
        auto* tv = new QVBoxLayout;
        tv->addWidget(new RotuloTarvix(nomeR, corpoEstilo(14, { .peso = 700 })));
        QString talento;
        for (const auto& t : r.talentos)
            if (emUso.talento && qs(t.id) == *emUso.talento)
                talento = qs(t.nome.em(lg));
        // A talent that is unset, or that does not belong to this ress, is shown as the first of
        // its list. This affects the display alone; the set is not changed.
        if (talento.isEmpty() && !r.talentos.empty())
            talento = qs(r.talentos.front().nome.em(lg));
        tv->addWidget(new RotuloTarvix(talento, corpoEstilo(12, { .cor = paleta().violeta })));
        rsl->addLayout(tv, 1);
    }
    linhaSecao(QStringLiteral("lo-linha-ress"), "lo_runas", "runas", Gx::estrela, ress, [eu] { if (eu) estadoApoio::soltar(eu->editarRess()); });
    auto* cent = new QWidget;
    auto* cl = new QHBoxLayout(cent);
    cl->setContentsMargins(0, 0, 0, 0);
    // A set without its own centelha shows the one from the hero's definition, so this row has
    // content in every case.
    const sim::CentelhaDef& c = sim::centelhaPorId(emUso.centelha.value_or(qs(h.centelha)).toStdString());
    const QString nomeC = qs(c.nome.em(lg));
    cl->addWidget(new IconeQuadrado(Arte::centelha(qs(c.id)), nomeC.left(1), paleta().ciano, 36));
    cl->addWidget(new RotuloTarvix(nomeC, corpoEstilo(14, { .peso = 700 })), 1);
    linhaSecao(QStringLiteral("lo-linha-centelha"), "lo_feiticos", "feiticos", Gx::raio, cent, [eu] { if (eu) estadoApoio::soltar(eu->editarCentelha()); });

    pv->addSpacing(6);
    pv->addWidget(new RotuloTarvix(tx.t(QStringLiteral("lo_explica")), corpoEstilo(12, { .cor = paleta().apagado })));
    // The label follows the two paths of recomendado(): with an active set its contents are
    // replaced after a confirmation, without one a copy is created.
    auto* botao = new BotaoTarvix({ .rotulo = tx.t(ativo ? QStringLiteral("recomendado") : QStringLiteral("lo_copiar_recomendado")),
        .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->recomendado()); }, .variante = VarianteBotao::ouro });
    botao->setObjectName(QStringLiteral("lo-recomendado"));
    pv->addWidget(botao, 0, Qt::AlignLeft);
    pv->addStretch();
    linha->addWidget(new AreaRolavel(painel), 1);
    return w;
}

QWidget* TelaLoadouts::abaChat()
{
    const Textos tx(jogo_.lingua());
    const std::string lg = tx.lingua.toStdString();
    QPointer<TelaLoadouts> eu(this);
    const QStringList salvas = jogo_.loadouts().chatRapido;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("lo-aba-chat"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(10);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(10);
    cab->addWidget(iconeSecao(QStringLiteral("chat"), Gx::chat));
    // An empty list is presented as the default phrases and not as 0 chosen, which is also why the
    // restore link below appears just for a list with entries.
    auto* texto = new RotuloTarvix(salvas.isEmpty() ? tx.t(QStringLiteral("lo_chat_padrao"))
                                                     : tx.t(QStringLiteral("lo_chat_conta"), { { QStringLiteral("a"), QString::number(salvas.size()) }, { QStringLiteral("b"), QString::number(jogo_.loadouts().limiteChat) } }),
        corpoEstilo(14));
    texto->setObjectName(QStringLiteral("lo-chat-cabecalho"));
    cab->addWidget(texto, 1);
    if (!salvas.isEmpty()) {
        auto* link = new LinkTarvix({ .texto = tx.t(QStringLiteral("lo_chat_restaurar")), .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->mudarFrases({})); }, .cor = paleta().ciano });
        link->setObjectName(QStringLiteral("lo-chat-restaurar"));
        cab->addWidget(link);
    }
    v->addLayout(cab);
    auto* chips = new QWidget;
    auto* fl = new LayoutFluxo(8, 8);
    chips->setLayout(fl);
    for (const sim::FraseRapida& f : sim::frasesRapidas()) {
        // Phrases of this category are not offered for the quick chat.
        if (f.categoria == "escolha")
            continue;
        const QString id = qs(f.id);
        // The mark is fixed when the chip is built. tocarFrase() changes no chip; a new state
        // shows once the screen is rebuilt from the service.
        const bool sel = salvas.contains(id);
        auto* dentro = new QWidget;
        auto* dl = new QHBoxLayout(dentro);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->setSpacing(6);
        dl->addWidget(new IconeTarvix(sel ? Gx::check : Gx::chat, 16, sel ? paleta().ciano : paleta().apagado));
        dl->addWidget(new RotuloTarvix(qs(f.texto.em(lg)), corpoEstilo(13, { .peso = sel ? 800 : 500 })));
        auto* painel = new PainelTarvix(dentro, QMarginsF(10, 6, 12, 6), { .cor = sel ? paleta().teal : paleta().superficie, .borda = sel ? paleta().ciano : paleta().linha, .chanfro = 6, .opacidade = 0.9 });
        auto* t = new ToqueTarvix({ .filho = painel, .aoTocar = [eu, id] { if (eu) eu->tocarFrase(id); }, .semantica = qs(f.texto.em(lg)), .selecionado = sel, .tamanhoMinimo = 44 });
        t->setObjectName(QStringLiteral("lo-frase-") + id);
        fl->addWidget(t);
    }
    v->addWidget(chips);
    v->addStretch();
    return new AreaRolavel(w);
}

#include "moc_tela_loadouts.cpp"
