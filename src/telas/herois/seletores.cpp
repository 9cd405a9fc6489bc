// The spell and resonance pickers of a loadout set: every entry of the table, those the account
// has not unlocked marked (still choosable: the match applies its own rule).
#include "sim/src/dados/itens.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/herois/tela_loadouts.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/rolagem.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>

namespace {

// An empty owned list locks nothing.
bool travada(const QStringList& possuidas, const QString& id) { return !possuidas.isEmpty() && !possuidas.contains(id); }

// A locked entry keeps its icon at 45 % opacity. The widget takes ownership of the effect, so
// nothing here has to delete it.
QWidget* iconeSeletor(const QString& arte, const QString& nome, const QColor& cor, bool trava)
{
    auto* i = new IconeQuadrado(arte, nome.left(1), cor, 36);
    if (trava) {
        auto* e = new QGraphicsOpacityEffect(i);
        e->setOpacity(0.45);
        i->setGraphicsEffect(e);
    }
    return i;
}

// The panel: a header over the rows, scrolling when the panel is shorter than they are.
QCoro::Task<QVariant> abrirSeletor(QWidget* contexto, QString nome, QString titulo, std::function<void(QWidget* painel, QVBoxLayout* linhas)> preencher)
{
    // The builder captures by value, so it does not depend on this function's parameters still
    // existing when the panel calls it.
    return abrirPainel(
        contexto, [=]() -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(nome);
            auto* v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(new CabecalhoPainel(titulo));
            auto* lista = new QWidget;
            auto* l = new QVBoxLayout(lista);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(2);
            preencher(w, l);
            // The stretch of 1 gives the list all the height the header leaves.
            v->addWidget(new AreaRolavel(lista), 1);
            return w;
        },
        { .largura = 520 });
}

} // namespace

// Opens the picker and waits. The tapped row closes the panel with its id, which becomes the
// result of the wait and is then written to the set.
QCoro::Task<> TelaLoadouts::editarCentelha()
{
    // The screen may be destroyed while the panel is open, and this pointer turns null when that
    // happens.
    QPointer<TelaLoadouts> eu(this);
    const Textos tx(jogo_.lingua());
    const QStringList possuidas = jogo_.proprio().centelhas;
    QVariant v;
    {
        auto t = abrirSeletor(this, QStringLiteral("lo-seletor-centelha"), tx.t(QStringLiteral("centelha")), [tx, possuidas](QWidget* painel, QVBoxLayout* l) {
            const std::string lg = tx.lingua.toStdString();
            for (const sim::CentelhaDef& c : sim::centelhas()) {
                const QString id = qs(c.id);
                const QString nome = qs(c.nome.em(lg));
                const bool trava = travada(possuidas, id);
                auto* r = new LinhaTarvix({ .titulo = nome, .subtitulo = trava ? tx.t(QStringLiteral("lo_bloqueada")) : qs(c.descricao.em(lg)),
                    .icone = iconeSeletor(Arte::centelha(id), nome, paleta().ciano, trava), .aoTocar = [painel, id] { fecharRota(painel, id); } });
                r->setObjectName(QStringLiteral("lo-centelha-") + id);
                l->addWidget(r);
            }
        });
        v = co_await std::move(t);
    }
    // An invalid value means the panel closed without a choice, so the set stays as it was. The
    // screen is checked here because it is used again right below.
    if (!v.isValid() || !eu)
        co_return;
    auto t = eu->mudarConjunto([id = v.toString()](ConjuntoLoadout& c) { c.centelha = id; });
    co_await std::move(t);
}

// Works like the spell picker, but lists one row per talent of each resonance, so a single tap
// chooses both.
QCoro::Task<> TelaLoadouts::editarRess()
{
    QPointer<TelaLoadouts> eu(this);
    const Textos tx(jogo_.lingua());
    const QStringList possuidas = jogo_.proprio().ressonancias;
    QVariant v;
    {
        auto t = abrirSeletor(this, QStringLiteral("lo-seletor-ress"), tx.t(QStringLiteral("ressonancia")), [tx, possuidas](QWidget* painel, QVBoxLayout* l) {
            const std::string lg = tx.lingua.toStdString();
            for (const sim::RessonanciaDef& r : sim::ressonancias()) {
                const QString id = qs(r.id);
                const QString nome = qs(r.nome.em(lg));
                const bool trava = travada(possuidas, id);
                for (const auto& talento : r.talentos) {
                    // A panel closes with a single value, so the two ids travel joined: resonance
                    // "r1" with talent "t2" gives "r1|t2". Neither id may contain the separator,
                    // or the split below yields more than two parts and the choice is dropped.
                    const QString valor = id + QLatin1Char('|') + qs(talento.id);
                    auto* linha = new LinhaTarvix({ .titulo = nome + QStringLiteral(" · ") + qs(talento.nome.em(lg)),
                        .subtitulo = trava ? tx.t(QStringLiteral("lo_bloqueada")) : qs(talento.descricao.em(lg)),
                        .icone = iconeSeletor(Arte::ressonancia(id), nome, paleta().violeta, trava), .aoTocar = [painel, valor] { fecharRota(painel, valor); } });
                    linha->setObjectName(QStringLiteral("lo-ress-") + id + QLatin1Char('-') + qs(talento.id));
                    l->addWidget(linha);
                }
            }
        });
        v = co_await std::move(t);
    }
    if (!v.isValid() || !eu)
        co_return;
    // Undoes the joining done in the rows: "r1|t2" gives "r1" and "t2". Any other number of parts
    // changes nothing.
    const QStringList partes = v.toString().split(QLatin1Char('|'));
    if (partes.size() != 2)
        co_return;
    // Both fields change in one call, so the stored talent goes with the resonance it was listed
    // under.
    auto t = eu->mudarConjunto([ress = partes[0], talento = partes[1]](ConjuntoLoadout& c) {
        c.ress = ress;
        c.talento = talento;
    });
    co_await std::move(t);
}
