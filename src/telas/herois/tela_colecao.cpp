/*
 * Shows what the player can collect, one tab at a time, under a strip of tabs that is rebuilt with
 * the content. A tab change goes through escolherAba to reconstruir, which makes a loader for that
 * tab; the loader fetches a document and hands it to the method that builds the widgets. Skins and
 * emotes fall back to the built-in tables when the service fails, while avatars and frames share
 * one reply kept by the screen. The last tab exists only while a profile-collection scope with a
 * player is found above the widget, so that condition is checked again when the parent, the
 * visibility or the binding changes.
 */
#include "src/telas/herois/tela_colecao.h"

#include "src/conta_jogo/acervo_perfil.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/colecao_cosmeticos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/avatar.h"
#include "src/widgets/vitrine_skin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>

#include <algorithm>

namespace {

// The position in this list is the rank used for sorting, from 0 for "comum" to 4 for "mitico",
// and the legend follows the same order. The text keys are "r_" plus these names.
const QStringList raridadesEmOrdem = { QStringLiteral("comum"), QStringLiteral("raro"), QStringLiteral("epico"), QStringLiteral("lendario"), QStringLiteral("mitico") };
const QColor verdeColecao = paleta().verde;
// Limits only the built-in wheel size; a size that comes in the document is used as it is.
constexpr int rodaMaxima = 12;

// The widget owns the effect and can hold only one, so a second call replaces the first.
void opacidade(QWidget* w, double o)
{
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(o);
    w->setGraphicsEffect(e);
}

// Catches nothing: a failed request reaches the loader that called it, because avatars and frames
// have no built-in list here to fall back on.
QCoro::Task<DocumentoColecao> carregarVisuais(Jogo* j)
{
    auto t = j->colecaoCosmeticos().colecao();
    co_return co_await std::move(t);
}

// An ApiErro leads to the built-in skins, so the tab still has content without the service. Other
// exceptions pass through.
QCoro::Task<DocumentoCosmeticos> carregarSkins(Jogo* j)
{
    try {
        auto t = j->colecaoCosmeticos().cosmeticos();
        co_return co_await std::move(t);
    } catch (const ApiErro&) {
    }
    co_return skinsLocais();
}

// On success the wheel in the reply is stored locally; on an ApiErro the stored wheel is read back
// and joined to the built-in emotes.
QCoro::Task<DocumentoCosmeticos> carregarEmotes(Jogo* j)
{
    bool semRede = false;
    try {
        auto t = j->colecaoCosmeticos().cosmeticos();
        DocumentoCosmeticos r = co_await std::move(t);
        // A reply without a wheel leaves the stored one as it is.
        if (r.roda) {
            auto g = Emotes::gravarRoda(*r.roda);
            co_await std::move(g);
        }
        co_return r;
    } catch (const ApiErro&) {
        // C++ does not allow co_await inside a catch handler, so the handler only sets this flag
        // and the wait happens after it.
        semRede = true;
    }
    if (semRede) {
        // Must finish before emotesLocais, which reads the wheel held by Emotes.
        auto t = Emotes::carregarRoda();
        co_await std::move(t);
    }
    co_return emotesLocais();
}

// An id that the built-in table does not know is shown as it stands, so the label is not left
// blank.
QString nomeEmote(const QString& id, const QString& lingua)
{
    if (const EmoteDados* e = Cosmeticos::emotes().achar(id))
        return Cosmeticos::nomeEm(e->nomes, lingua, id);
    return id;
}

// The preview of a built-in avatar (its own picture, named after its id without the first
// "av_") or frame (over the player's own avatar), without profile-collection items.
DadosAvatar visualDe(const QString& tipo, const QString& id, const PessoaSocial& perfil, double anel)
{
    // The ring clips its child to an oval inset by 16 %.
    const double tamanho = anel * 0.68;
    if (tipo == QLatin1String("avatar")) {
        QString nome = id;
        // For example "av_x" is named "x", and an id without the mark keeps its full text. Only
        // the name changes: the picture is still looked up by the whole id.
        if (const qsizetype i = nome.indexOf(QLatin1String("av_")); i >= 0)
            nome.remove(i, 3);
        return DadosAvatar { .id = id, .nome = nome, .avatar = id, .tamanho = tamanho, .usarAcervo = false };
    }
    // Here the id is the frame's, and everything inside it is the player's own.
    return DadosAvatar { .id = perfil.id, .nome = perfil.nome, .avatar = perfil.avatar, .moldura = id, .tamanho = tamanho, .usarAcervo = false };
}

QWidget* linhaContagem(const QString& texto, const char* nome)
{
    auto* r = new RotuloTarvix(texto, tituloEstilo(14, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter });
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

} // namespace

// A name that is still not in the list after normalising ranks -1 and so sorts ahead of "comum".
int rankRaridade(const QString& raridade) { return int(raridadesEmOrdem.indexOf(normalizarRaridade(raridade))); }

// Sorts a copy, so the document keeps its own order. The sort is stable: raro A, comum B, raro C
// becomes B, A, C, with A still before C.
std::vector<ItemVisual> itensColecao(const std::vector<ItemVisual>& lista)
{
    std::vector<ItemVisual> r = lista;
    std::stable_sort(r.begin(), r.end(), [](const ItemVisual& a, const ItemVisual& b) { return rankRaridade(a.raridade) < rankRaridade(b.raridade); });
    return r;
}

// The document's size wins. Otherwise the built-in one is held within 1..12, so 0 gives 1 and 20
// gives 12.
int tamanhoRoda(const DocumentoCosmeticos& dados) { return dados.rodaMax ? *dados.rodaMax : std::clamp(Cosmeticos::rodaMax(), 1, rodaMaxima); }

// Stands in for the service's reply. Ownership is not known here, so only the free emotes count as
// owned. The wheel is whatever Emotes holds at this moment, which is why carregarEmotes loads it
// first.
DocumentoCosmeticos emotesLocais()
{
    DocumentoCosmeticos d;
    for (const QString& id : Cosmeticos::emotes().ordem) {
        const EmoteDados* e = Cosmeticos::emotes().achar(id);
        // A negative price becomes 0 and one above the document's maximum becomes that maximum.
        d.emotes.push_back({ .id = id, .gratis = e->gratis, .possui = e->gratis, .precoPrismas = std::clamp<qint64>(e->precoPrismas, 0, DocumentoCosmeticos::maxPreco) });
    }
    d.roda = Emotes::roda();
    d.rodaMax = std::clamp(Cosmeticos::rodaMax(), 1, rodaMaxima);
    return d;
}

DocumentoCosmeticos skinsLocais()
{
    DocumentoCosmeticos d;
    for (const QString& id : Cosmeticos::skins().ordem) {
        // Each id in the order list must also be in the table, since the entry is used directly.
        const SkinDados* s = Cosmeticos::skins().achar(id);
        SkinCosmetico k;
        // Only these four fields are filled in; ownership and the rest keep the defaults of the
        // type.
        k.id = id;
        k.heroi = s->heroi;
        k.raridade = s->raridade;
        k.colecao = s->colecao;
        d.skins.push_back(std::move(k));
    }
    return d;
}

// The cast finds the right loader only on the skins and emotes tabs. On the others, or while
// nothing has loaded, the result is null. Do not keep the pointer across a tab change, because
// reconstruir drops the loader.
const DocumentoCosmeticos* TelaColecao::cosmeticos() const
{
    const auto* c = dynamic_cast<const CarregaApi<DocumentoCosmeticos>*>(carga_);
    return c && c->dados() ? &*c->dados() : nullptr;
}

// The first tab is held within 0..3, so a request for 4 opens 3. The profile-collection tab can be
// reached only through escolherAba, once it is offered.
TelaColecao::TelaColecao(Jogo& jogo, int aba, FabricaPainelAcervo painelAcervo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , aba_(std::clamp(aba, 0, 3))
    , painelAcervo_(std::move(painelAcervo))
{
    setObjectName(QStringLiteral("TelaColecao"));
    const Textos tx(jogo.lingua());
    // The callbacks below can fire after the screen is gone, so they hold a guarded pointer and
    // test it. The game is held as a plain pointer and must outlive them.
    QPointer<TelaColecao> eu(this);
    Jogo* j = &jogo;
    auto* loadouts = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("lo_titulo")), .aoTocar = [eu, j] { if (eu) estadoApoio::soltar(Nav::loadouts(eu, *j)); },
        .variante = VarianteBotao::secundario, .icone = new IconeTarvix(Gx::preparar, 16, paleta().texto) });
    loadouts->setObjectName(QStringLiteral("colecao-loadouts"));
    auto* corpo = new QWidget;
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(0, 0, 0, 0);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("colecao")), .corpo = corpo, .moedas = fonteMoedas(jogo), .acoes = { loadouts },
        .aoTocarMoeda = [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j)); } });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
    // A new binding or version may offer the last tab, or take it away.
    EscopoAcervoPerfil::aviso().observar(this, [eu] {
        // Rebuilds only when the offer really changes; a notice that leaves the tabs the same does
        // nothing.
        if (eu && eu->ofereceAcervo() != eu->acervoOferecido_)
            eu->reconstruir();
    });
    // Comes last because it fills corpo_, which must already exist.
    reconstruir();
}

// Events can arrive before the constructor has made the body, hence the test of corpo_. The event
// still goes on to QWidget in every case.
bool TelaColecao::event(QEvent* e)
{
    // The scope is found up the parents: placed under another one, or shown, look again.
    if ((e->type() == QEvent::ParentChange || e->type() == QEvent::Show) && corpo_ && ofereceAcervo() != acervoOferecido_)
        reconstruir();
    return QWidget::event(e);
}

// aba_ keeps a choice of 4 while the last tab is withdrawn. The screen then shows 3, and goes back
// to 4 if the tab is offered again before another choice.
int TelaColecao::aba() const { return acervoOferecido_ ? aba_ : std::min(aba_, 3); }

void TelaColecao::escolherAba(int aba)
{
    // The profile collection's tab only while it is offered.
    aba_ = std::clamp(aba, 0, ofereceAcervo() ? 4 : 3);
    reconstruir();
}

// Needs three things at once: a factory for the panel, a scope found from this widget upwards, and
// a session with a player id. The result can change when the widget gets a new parent.
bool TelaColecao::ofereceAcervo() const
{
    const LigacaoAcervoPerfil* l = EscopoAcervoPerfil::de(this);
    return painelAcervo_ && l && l->sessao().jogadorId();
}

bool TelaColecao::emUso(const QString& tipo, const QString& id) const
{
    if (jogo_.perfil().visual(tipo) != id)
        return false;
    // An equipped collection avatar or frame takes the place of every built-in one.
    const LigacaoAcervoPerfil* l = EscopoAcervoPerfil::de(this);
    // Without a scope or a loaded account there is no collection item to consider, so the built-in
    // choice decides.
    if (!l || !l->sessao().conta())
        return true;
    const TipoItemPerfil slot = tipo == QLatin1String("avatar") ? TipoItemPerfil::avatar : TipoItemPerfil::moldura;
    // In use only while the collection has nothing equipped in the same slot.
    return !l->sessao().conta()->perfil.item(slot);
}

// Builds a new strip each time, then either swaps it in over the same content or clears the body
// and starts the load for the new tab.
void TelaColecao::reconstruir()
{
    // Must be updated first, since aba() reads it to decide whether tab 4 may be shown.
    acervoOferecido_ = ofereceAcervo();
    const int aba = this->aba();
    const Textos tx(jogo_.lingua());
    QPointer<TelaColecao> eu(this);
    Jogo* j = &jogo_;
    QStringList rotulos { tx.t(QStringLiteral("avatares")), tx.t(QStringLiteral("molduras")), tx.t(QStringLiteral("skins")), tx.t(QStringLiteral("cos_emotes")) };
    if (acervoOferecido_)
        rotulos.append(tx.t(QStringLiteral("acervo_titulo")));
    auto* abas = new Abas({ .rotulos = rotulos, .atual = aba, .aoMudar = [eu](int i) { if (eu) eu->escolherAba(i); } });
    abas->setObjectName(QStringLiteral("colecao-abas"));
    abas->setFixedHeight(48);
    // The profile collection offered or taken away while the same tab stays: only the strip
    // changes, and the tab keeps its content and its load (no second request).
    if (aba == abaMostrada_ && abas_) {
        // replaceWidget returns the layout item of the old strip, which now belongs to the caller;
        // deleting it does not delete the strip itself.
        delete corpo_->replaceWidget(abas_, abas);
        descartarWidget(abas_); // it may be the one reporting a tap
        abas_ = abas;
        return;
    }
    esvaziarLayout(corpo_);
    // The old loader was in the layout just emptied, so the pointer must not outlive it. It stays
    // null on the profile-collection tab.
    carga_ = nullptr;
    abas_ = abas;
    abaMostrada_ = aba;
    corpo_->addWidget(abas);
    if (aba == 4) {
        // Tab 4 is reached only while offered, and the offer requires the factory, so it can be
        // called without another test.
        QWidget* painel = painelAcervo_(jogo_);
        painel->setObjectName(QStringLiteral("colecao-acervo"));
        corpo_->addWidget(painel, 1);
        return;
    }
    if (aba <= 1) {
        const QString tipo = aba == 0 ? QStringLiteral("avatar") : QStringLiteral("moldura");
        // Avatars and frames share one reply: switching between them loads nothing.
        carga_ = new CarregaApi<DocumentoColecao>(
            [eu, j]() -> QCoro::Task<DocumentoColecao> {
                // The kept document is returned as a finished task. It goes in as a parameter,
                // which the coroutine copies into its own frame; a capture would vanish with the
                // temporary lambda.
                if (eu && eu->visuais_)
                    return [](DocumentoColecao v) -> QCoro::Task<DocumentoColecao> { co_return v; }(*eu->visuais_);
                return carregarVisuais(j);
            },
            [eu, tipo](CarregaApi<DocumentoColecao>*, const DocumentoColecao& d) -> QWidget* {
                // The loader expects a widget even when the screen is already gone.
                if (!eu)
                    return new QWidget;
                // Kept for the other of the two tabs, whose load then needs no request.
                eu->visuais_ = d;
                return eu->abaVisuais(d, tipo);
            });
    } else if (aba == 2) {
        // The loader captures only the game, so the request does not depend on the screen. The
        // guarded pointer matters later, when the widgets are built.
        carga_ = new CarregaApi<DocumentoCosmeticos>([j]() { return carregarSkins(j); },
            [eu](CarregaApi<DocumentoCosmeticos>*, const DocumentoCosmeticos& d) -> QWidget* { return eu ? eu->abaSkins(d) : new QWidget; });
    } else {
        carga_ = new CarregaApi<DocumentoCosmeticos>([j]() { return carregarEmotes(j); },
            [eu](CarregaApi<DocumentoCosmeticos>*, const DocumentoCosmeticos& d) -> QWidget* { return eu ? eu->abaEmotes(d) : new QWidget; });
    }
    carga_->setObjectName(QStringLiteral("colecao-conteudo"));
    corpo_->addWidget(carga_, 1);
}

// Picks one of the document's two lists by type, sorts it by rarity, and lays out the count, the
// rarity legend and a grid of cells. Each cell opens the detail panel for its item.
QWidget* TelaColecao::abaVisuais(const DocumentoColecao& dados, const QString& tipo)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaColecao> eu(this);
    const std::vector<ItemVisual> itens = itensColecao(tipo == QLatin1String("avatar") ? dados.avatares : dados.molduras);
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    // Counted over the whole list: 3 owned out of 10 items fills the text with 3 and 10.
    const int possuidos = int(std::count_if(itens.begin(), itens.end(), [](const ItemVisual& i) { return i.possui; }));
    v->addWidget(linhaContagem(tx.t(QStringLiteral("possui_x_de_y"), { { QStringLiteral("a"), QString::number(possuidos) }, { QStringLiteral("b"), QString::number(itens.size()) } }), "colecao-contagem"));
    auto* legenda = new QWidget;
    auto* ll = new LayoutFluxo(12, 6);
    legenda->setLayout(ll);
    for (const QString& r : raridadesEmOrdem) {
        auto* par = new QWidget;
        auto* pl = new QHBoxLayout(par);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(4);
        // The legend uses the same rarity frame as the cells, here around an empty widget, so
        // their colours match.
        pl->addWidget(new MolduraRaridade(r, new QWidget, 22));
        pl->addWidget(new RotuloTarvix(tx.t(QStringLiteral("r_") + r), corpoEstilo(12, { .cor = corRaridade(r), .peso = 700 })));
        ll->addWidget(par);
    }
    v->addWidget(legenda);
    // Tested after the count and the legend are added, so both stay above the empty state.
    if (itens.empty()) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("colecao_vazia")), Gx::colecao);
        vazio->setObjectName(QStringLiteral("colecao-vazia"));
        v->addWidget(vazio, 1);
        return w;
    }
    auto* grade = new QWidget;
    auto* gl = new LayoutFluxo(8, 8);
    grade->setLayout(gl);
    // Read once so that the whole grid shows the same player; frame cells draw that player's
    // avatar.
    const PerfilProprio perfil = jogo_.perfil();
    for (const ItemVisual& item : itens) {
        const QString& id = item.id;
        const bool possui = item.possui;
        const bool uso = emUso(tipo, id);
        const QString raridade = normalizarRaridade(item.raridade);
        auto* cel = new QWidget;
        auto* cv = new QVBoxLayout(cel);
        cv->setContentsMargins(4, 6, 4, 6);
        cv->setSpacing(4);
        auto* visual = new AvatarTarvix(visualDe(tipo, id, perfil, 80));
        if (!possui)
            opacidade(visual, 0.45);
        cv->addWidget(new MolduraRaridade(raridade, visual, 80, !possui), 0, Qt::AlignHCenter);
        // An owned item says whether it is in use or just owned; one not owned shows the share of
        // players who have it instead.
        const QString estado = possui ? tx.t(uso ? QStringLiteral("em_uso") : QStringLiteral("possui")) : tx.t(QStringLiteral("pct_curto"), { { QStringLiteral("p"), item.pctJogadores } });
        auto* linha = new RotuloTarvix(estado, corpoEstilo(12, { .cor = possui ? verdeColecao : paleta().apagado, .peso = 700 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        linha->setObjectName(QStringLiteral("colecao-estado"));
        cv->addWidget(linha);
        auto* painel = new PainelTarvix(cel, QMarginsF(2, 2, 2, 2), { .cor = paleta().superficie, .borda = uso ? verdeColecao : paleta().linha, .chanfro = 8, .opacidade = 0.85 });
        // The label puts into words what the cell shows by colour and dimming: the rarity, then
        // "not owned yet" or "in use" where it applies.
        QString rotulo = tx.t(QStringLiteral("r_") + raridade);
        if (!possui)
            rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("ainda_nao_tem"));
        if (uso)
            rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("em_uso"));
        // The item is copied into the callback, because the sorted list is gone by the time of a
        // tap.
        auto* t = new ToqueTarvix({ .filho = painel, .aoTocar = [eu, item, tipo] { if (eu) estadoApoio::soltar(eu->detalhe(item, tipo)); }, .semantica = rotulo, .tamanhoMinimo = 0 });
        // Clearing the alignment lets the panel fill the whole cell instead of shrinking to its
        // own size, so the cells look even.
        t->layout()->setAlignment(painel, {});
        t->setFixedSize(116, 149);
        t->setObjectName(QStringLiteral("colecao-item-") + id);
        gl->addWidget(t);
    }
    v->addWidget(grade);
    v->addStretch();
    return new AreaRolavel(w);
}

// The arguments are taken by value because the coroutine outlives the tap that started it.
// Ownership and use are read once, before the panel opens, and the panel shows them as they were
// then.
QCoro::Task<> TelaColecao::detalhe(ItemVisual item, QString tipo)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaColecao> eu(this);
    Jogo* j = &jogo_;
    const QString id = item.id;
    const bool possui = item.possui;
    const bool uso = emUso(tipo, id);
    const QString raridade = normalizarRaridade(item.raridade);
    const PerfilProprio perfil = jogo_.perfil();
    auto t = abrirPainel(
        this, [=]() -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("colecao-detalhe"));
            auto* v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(10);
            v->addWidget(new CabecalhoPainel(tx.t(tipo)));
            auto* linha = new QHBoxLayout;
            linha->setSpacing(14);
            auto* visual = new AvatarTarvix(visualDe(tipo, id, perfil, 80));
            if (!possui)
                opacidade(visual, 0.45);
            linha->addWidget(new MolduraRaridade(raridade, visual, 110, !possui));
            auto* col = new QVBoxLayout;
            col->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("r_") + raridade)), tituloEstilo(14, { .cor = corRaridade(raridade) })));
            if (item.exclusivo)
                col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("exclusivo")), corpoEstilo(13, { .cor = paleta().ouro })));
            col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("como_ganhar")) + QStringLiteral(": ") + item.como, corpoEstilo(13)));
            col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("pct_jogadores"), { { QStringLiteral("p"), item.pctJogadores } }), corpoEstilo(13, { .cor = paleta().apagado })));
            linha->addLayout(col, 1);
            v->addLayout(linha);
            auto* base = new QHBoxLayout;
            base->addStretch();
            // There are three endings: a label when the item is already in use, a button when it
            // is owned but not in use, and a plain note when it is not owned.
            if (possui && uso) {
                auto* r = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("em_uso"))), tituloEstilo(14, { .cor = verdeColecao }));
                r->setObjectName(QStringLiteral("detalhe-em-uso"));
                base->addWidget(r);
            } else if (possui) {
                auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("usar")), .variante = VarianteBotao::ouro });
                b->setObjectName(QStringLiteral("detalhe-usar"));
                // The player can close the panel while the request is still running, so it is
                // tested before each use after the wait.
                QPointer<QWidget> painel(w);
                b->definirAoTocar([eu, j, painel, tipo, id, tx]() {
                    // The values go in as parameters, which live in the coroutine's frame.
                    // Captures would be lost once the temporary lambda is destroyed, at the first
                    // suspension.
                    estadoApoio::soltar([](QPointer<TelaColecao> eu, Jogo* j, QPointer<QWidget> painel, QString tipo, QString id, Textos tx) -> QCoro::Task<> {
                        try {
                            // The scope is looked up again at the tap, since the binding may have
                            // changed after the panel opened.
                            LigacaoAcervoPerfil* l = eu ? EscopoAcervoPerfil::de(eu) : nullptr;
                            if (l && l->sessao().jogadorId()) {
                                // Through the collection, which reloads itself after the post.
                                const TipoItemPerfil slot = tipo == QLatin1String("avatar") ? TipoItemPerfil::avatar : TipoItemPerfil::moldura;
                                auto e = l->sessao().equiparLocal(slot, id);
                                const bool feito = co_await std::move(e);
                                if (!feito)
                                    co_return; // bound anew meanwhile: the panel stays
                            } else {
                                // Without a bound player the choice goes straight to the built-in
                                // cosmetics service.
                                auto e = j->colecaoCosmeticos().equiparVisual(tipo, id);
                                co_await std::move(e);
                            }
                            // The central state is refreshed before the panel closes. An exception
                            // in this call or in the equip skips the closing, so the panel stays
                            // open to show the error.
                            auto a = j->atualizar();
                            co_await std::move(a);
                            if (painel)
                                fecharRota(painel);
                            if (eu)
                                eu->reconstruir();
                        } catch (const ApiErro&) {
                            if (painel)
                                mostrarErro(painel, std::current_exception());
                        } catch (...) {
                            // Any other exception ends here with a general message, so it does not
                            // leave the detached coroutine.
                            if (painel)
                                toast(painel, tx.t(QStringLiteral("acervo_falhou")), true);
                        }
                    }(eu, j, painel, tipo, id, tx));
                });
                base->addWidget(b);
            } else {
                base->addWidget(new RotuloTarvix(tx.t(QStringLiteral("ainda_nao_tem")), corpoEstilo(13, { .cor = paleta().apagado })));
            }
            v->addLayout(base);
            return w;
        },
        { .largura = 520 });
    // Ends when the panel closes; its result is not needed, since the button does its own work.
    co_await std::move(t);
}

// Sorts the skins into collections and gives each group a heading, its own count and a row of
// cards that wraps.
QWidget* TelaColecao::abaSkins(const DocumentoCosmeticos& dados)
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaColecao> eu(this);
    Jogo* j = &jogo_;
    const std::vector<SkinCosmetico>& skins = dados.skins;
    // The document's collection comes first, then the built-in table's. A skin without either
    // gives an empty id.
    const auto colecaoDe = [](const SkinCosmetico& s) -> QString {
        if (!s.colecao.isEmpty())
            return s.colecao;
        const SkinDados* local = Cosmeticos::skins().achar(s.id);
        return local ? local->colecao : QString();
    };
    QList<QPair<QString, QString>> grupos;
    for (const auto& [id, nomes] : Cosmeticos::colecoes())
        grupos.append({ id, Cosmeticos::nomeEm(nomes, tx.lingua, id) });
    // The group with the empty id comes last and takes the skins whose collection is empty or not
    // in the table.
    grupos.append({ QString(), tx.t(QStringLiteral("cos_todas")) });
    // Gives each skin one group id, so no skin is dropped. A collection "x" that is not in the
    // table returns the empty id and lands in the last group.
    const auto grupoDe = [&](const SkinCosmetico& s) {
        const QString c = colecaoDe(s);
        for (const auto& g : grupos)
            if (!g.first.isEmpty() && g.first == c)
                return g.first;
        return QString();
    };
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    const int possuidas = int(std::count_if(skins.begin(), skins.end(), [](const SkinCosmetico& s) { return s.possui; }));
    v->addWidget(linhaContagem(tx.t(QStringLiteral("possui_x_de_y"), { { QStringLiteral("a"), QString::number(possuidas) }, { QStringLiteral("b"), QString::number(skins.size()) } }), "colecao-contagem"));
    // No skins at all: the count stands over the empty state, as on the avatars and frames tabs.
    if (skins.empty()) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("colecao_vazia")), Gx::colecao);
        vazio->setObjectName(QStringLiteral("colecao-vazia"));
        v->addWidget(vazio, 1);
        return w;
    }
    for (const auto& [gid, gnome] : grupos) {
        // These pointers lead into the document and are used only while the tab is being built.
        std::vector<const SkinCosmetico*> doGrupo;
        for (const SkinCosmetico& s : skins)
            if (grupoDe(s) == gid)
                doGrupo.push_back(&s);
        // A collection with no skins in the document gets no heading.
        if (doGrupo.empty())
            continue;
        // Counts this group alone: 2 owned out of 5 shows "2/5" beside the title.
        const int donos = int(std::count_if(doGrupo.begin(), doGrupo.end(), [](const SkinCosmetico* s) { return s->possui; }));
        auto* cab = new QHBoxLayout;
        cab->addWidget(new IconeTarvix(Gx::estrela, 12, paleta().ouro));
        auto* titulo = new RotuloTarvix(maiusculas(gnome), tituloEstilo(15), { .maxLinhas = 1 });
        // The last group has no id of its own, so its object name ends in "todas".
        titulo->setObjectName(QStringLiteral("colecao-grupo-") + (gid.isEmpty() ? QStringLiteral("todas") : gid));
        cab->addWidget(titulo, 1);
        cab->addWidget(new RotuloTarvix(QStringLiteral("%1/%2").arg(donos).arg(doGrupo.size()), corpoEstilo(13, { .cor = paleta().apagado })));
        v->addLayout(cab);
        auto* cartoes = new QWidget;
        auto* fl = new LayoutFluxo(8, 8);
        cartoes->setLayout(fl);
        for (const SkinCosmetico* s : doGrupo) {
            // Copied because the tap handler can run long after the document and the group list
            // are gone.
            const QString id = s->id;
            const QString heroi = s->heroi;
            auto* c = new CartaoSkin({ .skin = id, .heroi = heroi, .raridade = s->raridade, .possui = s->possui,
                .aoTocar = [eu, j, heroi, id] { if (eu) estadoApoio::soltar(abrirVitrineSkin(eu, *j, heroi, id)); }, .lingua = tx.lingua });
            // One size for all the cards keeps the wrapped rows aligned.
            c->setFixedSize(128, 168);
            c->setObjectName(QStringLiteral("colecao-skin-") + id);
            fl->addWidget(c);
        }
        v->addWidget(cartoes);
    }
    // Takes up the spare height, so a short list stays at the top.
    v->addStretch();
    return new AreaRolavel(w);
}

#include "moc_tela_colecao.cpp"
