/*
 * Shows the history of balance changes and undoes one of them. The loader's reply goes to
 * montar(), which makes a row for each entry and gives an undo button to those that allow it. A
 * press runs desfazer(), which asks for a reason in a small panel, sends the undo with the
 * revision the list was read at, and reloads the list. The tab's ocupado_ is claimed from the
 * press to the end of the reload.
 */
#include "src/telas/admin/historico_liveops_admin.h"

#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

using estadoApoio::soltar;

namespace {

// The undo's reason: the confirm button works only from 4 trimmed characters.
QCoro::Task<std::optional<QString>> motivoDesfazerAdmin(QWidget* contexto, QString lingua, QString id)
{
    const Textos tx(lingua);
    auto construtor = [tx, id]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-hist-motivo"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_liveops_desfazer")) + QStringLiteral(" #") + id));
        auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))) });
        campo->setObjectName(QStringLiteral("adm-hist-motivo-campo"));
        l->addWidget(campo);
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_confirmar")), .variante = VarianteBotao::ouro });
        ok->setObjectName(QStringLiteral("adm-hist-motivo-confirmar"));
        QPointer<BotaoTarvix> pb(ok);
        // Runs on each text change and swaps the button's action. "abc " trims to 3 characters and
        // gives an empty action; "erro" has 4 and gives one that closes the panel with that
        // trimmed text as its result.
        const auto atualizar = [w, campo, pb] {
            if (!pb)
                return;
            const QString m = campo->texto().trimmed();
            pb->definirAoTocar(m.size() >= 4 ? std::function<void()>([w, m] { fecharRota(w, m); }) : std::function<void()>());
        };
        // With w as the context, the connection ends with the panel.
        QObject::connect(campo, &CampoTarvix::textoMudou, w, atualizar);
        // Sets the starting state: the field is empty, so the button begins without an action.
        atualizar();
        l->addWidget(ok, 0, Qt::AlignRight);
        // At this point w is not yet part of a window, so the focus waits for the event loop. With
        // campo as context the timer is dropped if the field is destroyed first.
        QTimer::singleShot(0, campo, [campo] { campo->linha()->setFocus(); });
        return w;
    };
    const QVariant r = co_await abrirPainel(contexto, construtor, { .largura = 440 });
    // Closing by the confirm button yields a QString. Another type means there is no reason, and
    // it must be told apart here because toString() would turn an invalid variant into an empty
    // string.
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}

} // namespace

// Only a missing value becomes the default text; a value that is present but empty is shown as
// empty.
QString valorHistoricoAdmin(const Textos& tx, const std::optional<QString>& valor) { return valor.value_or(tx.t(QStringLiteral("adm_padrao"))); }

HistoricoLiveOpsAdmin::HistoricoLiveOpsAdmin(Administracao adm, QString lingua, QHash<QString, QString> rotulos, QWidget* pai)
    : QWidget(pai)
    , adm_(adm)
    , lingua_(std::move(lingua))
    , rotulos_(std::move(rotulos))
{
    setObjectName(QStringLiteral("adm-historico"));
    setMinimumHeight(420);
    QPointer<HistoricoLiveOpsAdmin> eu(this);
    auto* c = new CarregaApi<HistoricoBalanceamentoAdmin>(
        [adm] { return adm.historicoBalanceamento(); },
        [eu](CarregaApi<HistoricoBalanceamentoAdmin>*, const HistoricoBalanceamentoAdmin& r) -> QWidget* { return eu ? eu->montar(r) : new QWidget; });
    carga_ = c;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new CabecalhoPainel(Textos(lingua_).t(QStringLiteral("adm_liveops_historico"))));
    l->addWidget(c, 1);
}

QWidget* HistoricoLiveOpsAdmin::montar(const HistoricoBalanceamentoAdmin& r)
{
    const Textos tx(lingua_);
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<HistoricoLiveOpsAdmin> eu(this);
    for (const EntradaHistoricoAdmin& e : r.itens) {
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("adm-hist-item"));
        auto* ll = new QHBoxLayout(linha);
        ll->setContentsMargins(0, 0, 0, 0);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        const QString& alvo = e.alvo;
        // A target with no entry in rotulos_ is shown by its raw key.
        auto* titulo = new RotuloTarvix(rotulos_.value(alvo, alvo), corpoEstilo(13.5, { .peso = 700 }));
        titulo->setObjectName(QStringLiteral("adm-hist-titulo"));
        col->addWidget(titulo);
        auto* detalhe = new RotuloTarvix(QLatin1Char('#') + e.idTexto + QStringLiteral(" · ") + e.ator + QStringLiteral(" · ") + e.quando,
            corpoEstilo(12));
        detalhe->setObjectName(QStringLiteral("adm-hist-detalhe"));
        col->addWidget(detalhe);
        // Before and after values are shown for this action alone. With no earlier value and a
        // later one of "2", the line reads as the default text, an arrow and 2.
        if (e.acao == QLatin1String("param.salvar")) {
            auto* v = new RotuloTarvix(valorHistoricoAdmin(tx, e.antes) + QStringLiteral(" → ") + valorHistoricoAdmin(tx, e.depois), corpoEstilo(12, { .cor = paleta().ciano }));
            v->setObjectName(QStringLiteral("adm-hist-valores"));
            col->addWidget(v);
        }
        col->addWidget(new RotuloTarvix(e.motivo, corpoEstilo(12, { .cor = paleta().apagado })));
        ll->addLayout(col, 1);
        // Undo needs the entry's permission and a revision in the reply, since the request must
        // carry one. The button keeps copies of both, as r does not outlive this call for certain.
        if (e.podeDesfazer && r.revisao) {
            const std::int64_t rev = *r.revisao;
            auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_liveops_desfazer")), .aoTocar = [eu, e, rev] {
                                           if (eu)
                                               soltar(eu->desfazer(e, rev));
                                       },
                .variante = VarianteBotao::secundario });
            b->setObjectName(QStringLiteral("adm-hist-desfazer"));
            ll->addWidget(b);
        }
        l->addWidget(linha);
    }
    l->addStretch(1);
    return new AreaRolavel(dentro);
}

// Both parameters are taken by value because the coroutine still uses them after its first wait,
// when the caller's objects may be gone.
QCoro::Task<> HistoricoLiveOpsAdmin::desfazer(EntradaHistoricoAdmin entrada, std::int64_t revisao)
{
    // Claimed before the reason panel opens, so an undo pressed on another row meanwhile does
    // nothing.
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    QPointer<HistoricoLiveOpsAdmin> eu(this);
    auto pedido = motivoDesfazerAdmin(this, lingua_, entrada.idTexto);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !eu)
        co_return;
    // The revision is the one listed with the entry when the button was made, not one read afresh.
    auto envio = enviarAdmin(eu.data(), adm_.desfazerBalanceamento(entrada.id, revisao, *motivo));
    const bool ok = co_await std::move(envio);
    // Tested before the result is used: the toast and the reload both need the widget, whatever
    // the outcome.
    if (!eu)
        co_return;
    if (ok)
        toast(eu, Textos(eu->lingua_).t(QStringLiteral("adm_salvo_central")));
    // Refused or not, the list and its revision are read again for the next undo.
    if (CarregaApi<HistoricoBalanceamentoAdmin>* c = eu->carga())
        co_await c->recarregar();
}

#include "moc_historico_liveops_admin.cpp"
