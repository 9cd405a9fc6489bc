/*
 * Loads the store-rating summary, shows its counters and edits the policy behind them. The load
 * first copies the policy into ligado_ and campos_ through ler, then montar builds the view from
 * the reply and those two members. The switch and the fields write back into the same members, and
 * both corpo and salvar read them from there. Without configurar_ the policy is shown but cannot
 * be changed, and there is no save button. A successful save announces itself and reloads, which
 * replaces the typed values with the server's.
 */
#include "src/telas/admin/avaliacao_loja_admin.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/admin/tela_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>

using estadoApoio::soltar;

namespace {

const auto& chavesPolitica = ResumoAvaliacaoLojaAdmin::chavesPolitica;
// The key selects the counters in lojaDe; the name goes on screen as it stands, in every language.
// Both are read through QLatin1String, so they must stay Latin-1.
const std::pair<const char*, const char*> lojasAvaliacao[] = { { "android", "Google Play" }, { "ios", "App Store" } };

// A key other than "ios" yields the Android counters, so a store added to lojasAvaliacao would
// repeat Android's numbers until it gets its own case here.
const ResumoAvaliacaoLojaAdmin::Loja& lojaDe(const ResumoAvaliacaoLojaAdmin& r, const char* chave) { return qstrcmp(chave, "ios") == 0 ? r.ios : r.android; }

} // namespace

AvaliacaoLojaAdmin::AvaliacaoLojaAdmin(Jogo& jogo, bool configurar, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
    , configurar_(configurar)
{
    setObjectName(QStringLiteral("adm-tab-avaliacao_loja"));
    // The loader holds its own copy of the API object and a QPointer to the tab, so a reply that
    // arrives after the tab is gone touches no member.
    const Administracao adm = adm_;
    QPointer<AvaliacaoLojaAdmin> eu(this);
    auto* c = new CarregaApi<ResumoAvaliacaoLojaAdmin>(
        [adm, eu]() -> QCoro::Task<ResumoAvaliacaoLojaAdmin> {
            auto t = adm.avaliacaoLoja();
            ResumoAvaliacaoLojaAdmin r = co_await std::move(t);
            // Each load replaces what was typed with the server's values.
            if (eu)
                eu->ler(r);
            co_return r;
        },
        [eu](CarregaApi<ResumoAvaliacaoLojaAdmin>*, const ResumoAvaliacaoLojaAdmin& r) -> QWidget* { return eu ? eu->montar(r) : new QWidget; });
    carga_ = c;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(c);
}

CarregaApi<ResumoAvaliacaoLojaAdmin>* AvaliacaoLojaAdmin::carga() const { return static_cast<CarregaApi<ResumoAvaliacaoLojaAdmin>*>(carga_); }

// Runs before the loader returns its reply, so montar already finds the new policy in both
// members. An unset ligado shows as on, through ligado().
void AvaliacaoLojaAdmin::ler(const ResumoAvaliacaoLojaAdmin& r)
{
    ligado_ = r.ligado;
    campos_ = r.politica;
}

// Counters and texts come from r, while the switch and the fields start from ligado_ and campos_.
// It therefore relies on ler having run for the same reply.
QWidget* AvaliacaoLojaAdmin::montar(const ResumoAvaliacaoLojaAdmin& r)
{
    const Textos tx(lingua_);
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_avaliacao"))));
    auto* tiles = new QWidget;
    auto* fluxo = new LayoutFluxo(12, 10, Qt::AlignLeft, tiles);
    fluxo->setContentsMargins(0, 0, 0, 0);
    const auto tile = [&](const QString& rotulo, const QString& valor) {
        QWidget* n = numeroAdmin(rotulo, valor);
        n->setObjectName(QStringLiteral("adm-al-numero"));
        fluxo->addWidget(n);
    };
    tile(tx.t(QStringLiteral("adm_al_pedido")), QString::number(r.vezesPedido));
    tile(tx.t(QStringLiteral("adm_al_contas_pedido")), QString::number(r.contasComPedido));
    tile(tx.t(QStringLiteral("adm_al_tocou")), QString::number(r.tocaramEmAvaliar));
    tile(tx.t(QStringLiteral("adm_al_uso")), QString::number(r.contasComUso));
    for (const auto& [chave, nome] : lojasAvaliacao) {
        const ResumoAvaliacaoLojaAdmin::Loja& p = lojaDe(r, chave);
        tile(QLatin1String(nome) + QStringLiteral(" · ") + tx.t(QStringLiteral("adm_al_pedido")), QString::number(p.pedidos));
        tile(QLatin1String(nome) + QStringLiteral(" · ") + tx.t(QStringLiteral("adm_al_tocou")), QString::number(p.toques));
    }
    l->addWidget(tiles);
    l->addSpacing(6);
    for (const auto& [chave, nome] : lojasAvaliacao) {
        const ResumoAvaliacaoLojaAdmin::Loja& p = lojaDe(r, chave);
        auto* linha = new RotuloTarvix(tx.t(QStringLiteral("adm_al_30d"), { { QStringLiteral("loja"), QLatin1String(nome) }, { QStringLiteral("p"), QString::number(p.pedidosPeriodo) }, { QStringLiteral("t"), QString::number(p.toquesPeriodo) } }),
            corpoEstilo(12));
        linha->setObjectName(QStringLiteral("adm-al-30d"));
        l->addWidget(linha);
    }
    l->addSpacing(8);
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_al_aviso")), corpoEstilo(12, { .cor = paleta().apagado })));
    l->addSpacing(10);
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_al_regras"))));
    QPointer<AvaliacaoLojaAdmin> eu(this);
    // Without the right to configure, the switch gets an empty callback and is also disabled, so
    // ligado_ keeps the loaded value.
    auto* alternador = new AlternadorTarvix(
        ligado(), configurar_ ? std::function<void(bool)>([eu](bool v) {
            if (eu)
                eu->ligado_ = v;
        })
                              : std::function<void(bool)>(),
        tx.t(QStringLiteral("adm_al_ligado")));
    alternador->setObjectName(QStringLiteral("adm-al-ligado"));
    alternador->setEnabled(configurar_);
    l->addWidget(new LinhaTarvix({ .titulo = tx.t(QStringLiteral("adm_al_ligado")), .final = alternador }));
    auto* campos = new QWidget;
    auto* fc = new LayoutFluxo(10, 8, Qt::AlignLeft, campos);
    fc->setContentsMargins(0, 0, 0, 0);
    for (const char* k : chavesPolitica) {
        // A policy key absent from the reply gets an empty entry in campos_ here, and its field
        // starts blank.
        auto* c = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("adm_al_") + QLatin1String(k))), .texto = campos_[k] });
        c->setObjectName(QStringLiteral("adm-al-") + QLatin1String(k));
        c->setFixedWidth(190);
        // This is a hint for on-screen keyboards and does not filter input; other text can still
        // be typed or pasted and lands in campos_ unchanged.
        c->linha()->setInputMethodHints(Qt::ImhDigitsOnly);
        c->linha()->setReadOnly(!configurar_);
        const std::string chave = k;
        // Each edit is stored at once under its own key, so saving reads the map and never has to
        // look the fields up.
        connect(c, &CampoTarvix::textoMudou, this, [this, chave](const QString& t) { campos_[chave] = t; });
        fc->addWidget(c);
    }
    l->addWidget(campos);
    l->addSpacing(6);
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_al_pisos")), corpoEstilo(11.5, { .cor = paleta().apagado })));
    if (configurar_) {
        l->addSpacing(8);
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("adm_al_salvar")), .aoTocar = [eu] {
                                       if (eu)
                                           soltar(eu->salvar());
                                   },
            .variante = VarianteBotao::ouro });
        b->setObjectName(QStringLiteral("adm-al-salvar"));
        l->addWidget(b, 0, Qt::AlignLeft);
    }
    l->addStretch(1);
    return new AreaRolavel(dentro);
}

Json AvaliacaoLojaAdmin::corpo() const { return corpoPoliticaAvaliacaoLojaAdmin(ligado(), campos_); }

// Holds the busy state from the tap until the send succeeds, so a second call that gets no hold
// returns without sending.
QCoro::Task<> AvaliacaoLojaAdmin::salvar()
{
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar(findChild<BotaoTarvix*>(QStringLiteral("adm-al-salvar")));
    if (!posse)
        co_return;
    QPointer<AvaliacaoLojaAdmin> eu(this);
    const Administracao adm = adm_;
    // A false result leaves before the toast and the reload, so what was typed stays in the fields
    // for another try.
    auto envio = enviarAdmin(eu.data(), adm.salvarAvaliacaoLoja(ligado(), campos_));
    if (!co_await std::move(envio))
        co_return;
    // The tab may have been destroyed while the request was pending; from here on its members are
    // reached through eu.
    if (!eu)
        co_return;
    toast(eu, Textos(eu->lingua_).t(QStringLiteral("adm_feito")));
    // The hold is given up before the reload, so it does not last through the rebuild that brings
    // a new save button.
    posse.reset();
    if (CarregaApi<ResumoAvaliacaoLojaAdmin>* c = eu->carga())
        co_await c->recarregar();
}

#include "moc_avaliacao_loja_admin.cpp"
