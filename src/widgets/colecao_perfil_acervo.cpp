/*
 * Shows the profile items of an account as a scrolling grid and lets the player equip one from a
 * detail panel. The data belongs to the session of the LigacaoAcervoPerfil found up the parents;
 * the widget keeps only that link, the revision it last followed, a phase and a busy flag. A
 * changed link or revision starts a load, and each change of phase or busy flag rebuilds the whole
 * content. Loading and equipping are coroutines, so the widget may be gone, or a newer load begun,
 * by the time they resume.
 */
#include "src/widgets/colecao_perfil_acervo.h"
#include "src/conta_jogo/acervo_perfil.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/widgets/avatar.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QEvent>

namespace acervoPainel {
const QColor verdeEquipado = paleta().verde;
constexpr int larguraCelula = 150;
// Cells are 0.85 times as wide as they are high: 150 / 0.85 = 176.47, cut to 176.
constexpr int alturaCelula = int(larguraCelula / 0.85);

// Looks up the item the profile holds for the same type and compares ids; with nothing equipped of
// that type the answer is false.
bool equipado(const ContaAcervo& c, const ItemPerfilAcervo& item)
{
    const std::optional<ItemPerfilAcervo> e = c.perfil.item(item.tipo());
    return e && e->id() == item.id();
}
} // namespace acervoPainel

ColecaoPerfilAcervo::ColecaoPerfilAcervo(QString lingua, AposEquipar aposEquipar, QWidget* pai)
    : QWidget(pai)
    , lingua_(std::move(lingua))
    , aposEquipar_(std::move(aposEquipar))
    , corpo_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ColecaoPerfilAcervo"));
    corpo_->setContentsMargins(0, 0, 0, 0);
    QPointer<ColecaoPerfilAcervo> eu(this);
    // The callback goes through a QPointer, so a notice that comes after the widget's end does
    // nothing.
    EscopoAcervoPerfil::aviso().observar(this, [eu] {
        if (eu)
            eu->seguir();
    });
    seguir();
}

bool ColecaoPerfilAcervo::event(QEvent* e)
{
    // The scope is found up the parents: placed under another one, or shown, look again.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        seguir();
    return QWidget::event(e);
}

// Runs on every notice, show and change of parent, so it returns early while both link and
// revision are the same; without that test each show would load again.
void ColecaoPerfilAcervo::seguir()
{
    LigacaoAcervoPerfil* l = EscopoAcervoPerfil::de(this);
    const std::optional<int> versao = l ? std::optional(l->sessao().versao()) : std::nullopt;
    if (l == ligacao_ && versao == versao_)
        return;
    ligacao_ = l;
    versao_ = versao;
    // With no link there is nothing to load; the rebuild clears what the former link had shown.
    if (!l) {
        fase_ = Fase::nenhuma;
        reconstruir();
        return;
    }
    // The lambda takes the pointer as a parameter, not a capture: parameters are copied into the
    // coroutine's frame, whereas captures would die with the temporary lambda while the coroutine
    // is still suspended.
    estadoApoio::soltar([](QPointer<ColecaoPerfilAcervo> eu) -> QCoro::Task<> {
        auto c = eu->carregar(false);
        co_await std::move(c);
    }(this));
}

// Only the latest load may change the phase. If load 1 is waiting when load 2 starts, geracao_
// becomes 2, and load 1 resumes holding 1 and leaves without touching anything. False means no
// link or a failed load; an overtaken load returns true, so its caller does not report an error.
QCoro::Task<bool> ColecaoPerfilAcervo::carregar(bool renovar)
{
    QPointer<ColecaoPerfilAcervo> eu(this);
    LigacaoAcervoPerfil* l = ligacao_;
    if (!l)
        co_return false;
    const int minha = ++geracao_;
    fase_ = Fase::carregando;
    // A QCoro task starts running at once, so the session may already have changed its revision
    // when the next statement reads it. The await comes later, after the loading state has been
    // built.
    auto t = l->sessao().carregar(renovar);
    // A forced reload moves the revision on: this load is the one for the new revision.
    versao_ = l->sessao().versao();
    reconstruir();
    bool ok = true;
    try {
        co_await std::move(t);
    } catch (...) {
        ok = false;
    }
    // `eu` must be tested first: reading geracao_ needs a living widget.
    if (!eu || minha != geracao_)
        co_return true;
    fase_ = ok ? Fase::pronta : Fase::falhou;
    reconstruir();
    co_return ok;
}

// Empties the layout and builds it anew from the phase, the busy flag and the session. Without a
// link or a player it stays empty.
void ColecaoPerfilAcervo::reconstruir()
{
    using namespace acervoPainel;
    esvaziarLayout(corpo_);
    LigacaoAcervoPerfil* l = ligacao_;
    if (!l || !l->sessao().jogadorId())
        return;
    const Textos tx(lingua_);
    QPointer<ColecaoPerfilAcervo> eu(this);

    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(12, 12, 12, 0);
    topo->addWidget(new RotuloTarvix(tx.t(QStringLiteral("acervo_conta")), corpoEstilo(14, { .peso = 700 })), 1);
    // Stays empty while an item is being equipped, so the button then has no reload to start.
    std::function<void()> renovar;
    if (!ocupado_)
        renovar = [eu] {
            if (eu)
                estadoApoio::soltar([](QPointer<ColecaoPerfilAcervo> eu) -> QCoro::Task<> {
                    auto c = eu->carregar(true);
                    co_await std::move(c);
                }(eu));
        };
    auto* atualizar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("acervo_atualizar")), .aoTocar = std::move(renovar), .variante = VarianteBotao::secundario });
    atualizar->setObjectName(QStringLiteral("acervo-atualizar"));
    topo->addWidget(atualizar);
    corpo_->addLayout(topo);

    if (fase_ == Fase::falhou) {
        auto* falhou = new EstadoVazio(tx.t(QStringLiteral("acervo_falhou")), Gx::colecao);
        falhou->setObjectName(QStringLiteral("acervo-falhou"));
        corpo_->addWidget(falhou, 1);
        return;
    }
    // Covers both the loading phase and the phase before any load, since failure has been dealt
    // with above.
    if (fase_ != Fase::pronta) {
        auto* carregando = new RotuloTarvix(tx.t(QStringLiteral("carregando")), corpoEstilo(14, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        carregando->setObjectName(QStringLiteral("acervo-carregando"));
        corpo_->addWidget(carregando, 1);
        return;
    }
    const QList<ItemPerfilAcervo> itens = l->sessao().itens();
    if (itens.isEmpty()) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("colecao_vazia")), Gx::colecao);
        vazio->setObjectName(QStringLiteral("acervo-vazio"));
        corpo_->addWidget(vazio, 1);
        return;
    }
    const std::optional<ContaAcervo>& conta = l->sessao().conta();
    auto* grade = new QWidget;
    auto* gl = new LayoutFluxo(8, 8);
    grade->setLayout(gl);
    grade->setContentsMargins(12, 12, 12, 12);
    for (const ItemPerfilAcervo& item : itens) {
        const bool uso = conta && equipado(*conta, item);
        const QString nome = item.nome(tx.lingua);
        auto* cel = new QWidget;
        auto* cv = new QVBoxLayout(cel);
        cv->setContentsMargins(6, 6, 6, 6);
        cv->setSpacing(4);
        cv->addWidget(l->renderizar(item, new QWidget), 1);
        cv->addWidget(new RotuloTarvix(nome, corpoEstilo(13, { .peso = 700 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 2 }));
        cv->addWidget(new RotuloTarvix(tx.t(QStringLiteral("acervo_tipo_") + nomeTipoItemPerfil(item.tipo())), corpoEstilo(12, { .cor = paleta().apagado }),
            { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
        auto* painel = new PainelTarvix(cel, QMarginsF(2, 2, 2, 2), { .cor = paleta().superficie, .borda = uso ? verdeEquipado : paleta().linha, .chanfro = 8, .opacidade = 0.85 });
        auto* t = new ToqueTarvix({ .filho = painel, .aoTocar = [eu, item] {
                                       // The busy flag is read at the tap, not when the cell is
                                       // built.
                                       if (eu && !eu->ocupado_)
                                           estadoApoio::soltar(eu->detalhe(item));
                                   },
            .semantica = nome, .tamanhoMinimo = 0 });
        // With its alignment cleared, the panel fills the fixed cell instead of keeping its own
        // size.
        t->layout()->setAlignment(painel, {});
        t->setFixedSize(larguraCelula, alturaCelula);
        t->setObjectName(QStringLiteral("acervo-item-") + item.id());
        t->setProperty("equipado", uso);
        gl->addWidget(t);
    }
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(grade);
    // Takes up the spare height, so a short grid stays at the top.
    v->addStretch();
    corpo_->addWidget(new AreaRolavel(w), 1);
}

// Opens the panel for one item and equips it if the player says so. The item is taken by value
// because the coroutine outlives the tap that started it.
QCoro::Task<> ColecaoPerfilAcervo::detalhe(ItemPerfilAcervo item)
{
    QPointer<ColecaoPerfilAcervo> eu(this);
    LigacaoAcervoPerfil* l = EscopoAcervoPerfil::de(this);
    if (!l)
        co_return;
    // Kept for comparison after the panel closes: if it opened at revision 7 and the session is at
    // 8 by then, the choice is dropped.
    const int versao = l->sessao().versao();
    const std::optional<ContaAcervo>& conta = l->sessao().conta();
    // Showcase items come with the account's items but are not owned.
    const bool possui = conta && conta->possuidos.contains(item.id());
    const bool uso = conta && acervoPainel::equipado(*conta, item);
    const Textos tx(lingua_);
    auto painel = abrirPainel(
        this, [=]() -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("acervo-detalhe"));
            auto* v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(10);
            v->addWidget(new CabecalhoPainel(item.nome(tx.lingua)));
            QWidget* visual = l->renderizar(item, new QWidget);
            visual->setFixedSize(112, 112);
            v->addWidget(visual, 0, Qt::AlignHCenter);
            v->addWidget(new RotuloTarvix(tx.t(item.exclusivoDe() ? QStringLiteral("acervo_exclusivo") : QStringLiteral("acervo_comum")), corpoEstilo(13, { .cor = paleta().apagado })));
            if (!possui)
                v->addWidget(new RotuloTarvix(tx.t(QStringLiteral("ainda_nao_tem")), corpoEstilo(13, { .cor = paleta().apagado })));
            // An item in use gets a label and an owned one gets the button; an item not owned gets
            // neither, so its panel can only be dismissed.
            if (uso) {
                auto* r = new RotuloTarvix(tx.t(QStringLiteral("em_uso")), tituloEstilo(14, { .cor = acervoPainel::verdeEquipado }));
                r->setObjectName(QStringLiteral("acervo-em-uso"));
                v->addWidget(r);
            } else if (possui) {
                // The button closes the panel with true, which is the only answer that goes on to
                // equip.
                QPointer<QWidget> p(w);
                auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("usar")), .aoTocar = [p] { if (p) fecharRota(p, true); }, .variante = VarianteBotao::primario });
                b->setObjectName(QStringLiteral("acervo-usar"));
                v->addWidget(b, 0, Qt::AlignRight);
            }
            return w;
        });
    const QVariant resposta = co_await std::move(painel);
    // The order matters: the scope is looked up only for a living widget, and `l` is used again
    // only once it is known to be the current link.
    if (!resposta.toBool() || !eu || EscopoAcervoPerfil::de(eu) != l || l->sessao().versao() != versao)
        co_return; // dismissed, gone, or the collection moved on while the panel was open
    // The rebuild takes the action from the refresh button, and the cells ignore taps while the
    // flag is set.
    eu->ocupado_ = true;
    eu->reconstruir();
    try {
        auto e = l->sessao().equipar(item);
        if (co_await std::move(e)) {
            if (eu->aposEquipar_) {
                auto a = eu->aposEquipar_();
                co_await std::move(a);
            }
            if (eu) {
                // A failed reload is turned into an exception so that it ends in the same message
                // as a failed equip.
                auto c = eu->carregar(false);
                if (!co_await std::move(c))
                    throw std::runtime_error("acervo");
            }
        }
    } catch (...) {
        if (eu)
            toast(eu, tx.t(QStringLiteral("acervo_falhou")), true);
    }
    // Reached after success and failure alike; the second rebuild gives the refresh button its
    // action back.
    if (eu) {
        eu->ocupado_ = false;
        eu->reconstruir();
    }
}

#include "moc_colecao_perfil_acervo.cpp"
