/*
 * Lists flagged cases under three filters and lets staff with the right decide them or unlock an
 * account. A change of tab replaces the whole loader through montarCarga(), which ties the new one
 * to the chosen filter. Its reply becomes a lazily built list of cards; a card's button calls back
 * into agir(), which asks for a reason, sends the action and reloads. The card and its border
 * colour are free functions that need no tab.
 */
#include "src/telas/admin/jogo_limpo_admin.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/estado/datas_admin.h"
#include "src/telas/admin/tela_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>

using estadoApoio::soltar;

namespace {

// The index is the tab's position, so this order must match the labels given to Abas in the
// constructor.
const char* const filtrosJogoLimpo[] = { "pendentes", "justificadas", "todas" };

} // namespace

QColor bordaOcorrenciaAdmin(const OcorrenciaAdmin& o)
{
    // A decision outranks the situation: a decided case gets the plain line colour even if its
    // situation is not "ok". Undecided ones are gold for "ok" and the error colour otherwise.
    if (o.decisao)
        return paleta().linha;
    return o.situacao == QLatin1String("ok") ? paleta().ouro : paleta().erro;
}

QWidget* cartaoOcorrenciaAdmin(const Textos& tx, const OcorrenciaAdmin& o, bool decidir, std::function<void(QString)> agir)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* titulo = new RotuloTarvix(o.nome + QStringLiteral(" · ")
            + tx.t(QStringLiteral("adm_jl_ocorrencia"), { { QStringLiteral("n"), o.numero }, { QStringLiteral("acao"), o.acao } }) + QStringLiteral(" · ") + quandoAdmin(o.criadoEm),
        corpoEstilo(13.5, { .peso = 800 }));
    titulo->setObjectName(QStringLiteral("adm-jl-titulo"));
    l->addWidget(titulo);
    const auto apagada = [&](const QString& t, const char* nome) {
        auto* r = new RotuloTarvix(t, corpoEstilo(11.5, { .cor = paleta().apagado }));
        r->setObjectName(QLatin1String(nome));
        l->addWidget(r);
    };
    apagada(tx.t(QStringLiteral("adm_jl_aparelho"), { { QStringLiteral("d"), o.aparelho }, { QStringLiteral("v"), o.versao }, { QStringLiteral("p"), o.plataforma } }),
        "adm-jl-aparelho");
    apagada(tx.t(QStringLiteral("adm_jl_repeticoes"), { { QStringLiteral("n"), QString::number(o.repeticoes) } }) + QStringLiteral(" · ")
            + tx.t(QStringLiteral("adm_jl_situacao"), { { QStringLiteral("s"), o.situacao } }),
        "adm-jl-situacao");
    const auto cabecalho = [&](const char* chave) {
        l->addSpacing(4);
        l->addWidget(new RotuloTarvix(tx.t(QLatin1String(chave)), corpoEstilo(12, { .cor = paleta().ciano, .peso = 800 })));
    };
    cabecalho("adm_jl_campos");
    // One line for each field, as name, received value, arrow, applied value, the rule in brackets
    // and then the detail.
    for (const CampoOcorrenciaAdmin& c : o.campos)
        l->addWidget(new RotuloTarvix(QStringLiteral("• ") + c.campo + QStringLiteral(": ") + c.recebido + QStringLiteral(" → ") + c.aplicado + QStringLiteral(" (") + c.regra
                + QStringLiteral(") ") + c.detalhe,
            corpoEstilo(11.5)));
    cabecalho("adm_jl_justificativa");
    if (o.justificativa)
        l->addWidget(new RotuloTarvix(QLatin1Char('"') + *o.justificativa + QLatin1Char('"'), corpoEstilo(12.5)));
    else
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_jl_sem_just")), corpoEstilo(12.5, { .cor = paleta().apagado })));
    if (o.decisao) {
        auto* d = new RotuloTarvix(tx.t(QStringLiteral("adm_jl_decisao"), { { QStringLiteral("d"), *o.decisao }, { QStringLiteral("quem"), o.decididaPor } }),
            corpoEstilo(12, { .cor = paleta().apagado }));
        d->setObjectName(QStringLiteral("adm-jl-decisao"));
        l->addWidget(d);
    }
    // Without the right to decide, the card is for reading and agir is not called.
    if (decidir) {
        auto* botoes = new QWidget;
        auto* fluxo = new LayoutFluxo(6, 6, Qt::AlignLeft, botoes);
        fluxo->setContentsMargins(0, 0, 0, 0);
        const auto botao = [&](const char* acao, const char* chave, VarianteBotao v) {
            // Capturing the bare pointer works because the callers below pass string literals,
            // which last for the whole program.
            auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = [agir, acao] { agir(QLatin1String(acao)); }, .variante = v });
            b->setObjectName(QStringLiteral("adm-jl-") + QLatin1String(acao));
            fluxo->addWidget(b);
        };
        // The two decisions are offered while none is recorded, and "bug" also needs podeDesfazer.
        // Unlocking does not depend on the decision: a decided case whose situation is not "ok"
        // still offers it if there is a player id.
        if (!o.decisao && o.podeDesfazer)
            botao("bug", "adm_jl_bug", VarianteBotao::secundario);
        if (!o.decisao)
            botao("trapaca", "adm_jl_trapaca", VarianteBotao::perigo);
        if (o.situacao != QLatin1String("ok") && o.temJogadorId)
            botao("destravar", "adm_jl_destravar", VarianteBotao::ouro);
        if (fluxo->count() > 0) {
            l->addSpacing(6);
            l->addWidget(botoes);
        } else {
            // No button applied, as for a decided case with situation "ok". The holder has no
            // parent and was not put in the layout, so it has to be deleted here.
            delete botoes;
        }
    }
    auto* painel = new PainelTarvix(w, QMarginsF(10, 10, 10, 10), EstiloPainel { .borda = bordaOcorrenciaAdmin(o), .chanfro = 12, .opacidade = 0.88 });
    painel->setObjectName(QStringLiteral("adm-jl-cartao"));
    return painel;
}

JogoLimpoAdmin::JogoLimpoAdmin(Jogo& jogo, bool decidir, QWidget* pai)
    : QWidget(pai)
    , adm_(jogo.api())
    , lingua_(jogo.lingua())
    , decidir_(decidir)
{
    setObjectName(QStringLiteral("adm-tab-jogo_limpo"));
    const Textos tx(lingua_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    QPointer<JogoLimpoAdmin> eu(this);
    auto* abas = new Abas({ .rotulos = { tx.t(QStringLiteral("adm_jl_pendentes")), tx.t(QStringLiteral("adm_jl_justificadas")), tx.t(QStringLiteral("adm_jl_todas")) },
        .aoMudar = [eu](int i) {
            // The bound is the length of filtrosJogoLimpo and must change with it.
            if (eu && i >= 0 && i < 3)
                eu->escolherFiltro(QLatin1String(filtrosJogoLimpo[i]));
        } });
    abas->setObjectName(QStringLiteral("adm-jl-filtros"));
    l->addWidget(abas);
    // Comes last because montarCarga() adds to the layout created above, below the tabs.
    montarCarga();
}

// The cast relies on montarCarga() storing this very type in carga_. A null pointer stays null, so
// callers test the result.
CarregaApi<ListaOcorrenciasAdmin>* JogoLimpoAdmin::carga() const { return static_cast<CarregaApi<ListaOcorrenciasAdmin>*>(carga_.data()); }

void JogoLimpoAdmin::escolherFiltro(const QString& filtro)
{
    // Choosing the current filter again keeps the list and starts no request.
    if (filtro == filtro_)
        return;
    filtro_ = filtro;
    // Keyed by the filter: the old list and its late reply go with it.
    if (carga_) {
        // deleteLater() acts once control is back in the event loop, so the old list is hidden
        // first and does not show beside the new one.
        carga_->hide();
        carga_->deleteLater();
    }
    montarCarga();
}

void JogoLimpoAdmin::montarCarga()
{
    const Administracao adm = adm_;
    // The filter is fixed in the loader's closure, so a reload of this loader asks for the same
    // filter again.
    const QString filtro = filtro_;
    QPointer<JogoLimpoAdmin> eu(this);
    const QString lingua = lingua_;
    const bool decidir = decidir_;
    auto* c = new CarregaApi<ListaOcorrenciasAdmin>(
        [adm, filtro] { return adm.ocorrencias(filtro); },
        [eu, lingua, decidir](CarregaApi<ListaOcorrenciasAdmin>*, const ListaOcorrenciasAdmin& r) -> QWidget* {
            const Textos tx(lingua);
            if (r.ocorrencias.empty())
                return new EstadoVazio(tx.t(QStringLiteral("adm_jl_vazio")), Gx::escudo);
            // Hundreds of cases: cards are made as the list scrolls.
            std::vector<std::function<QWidget*()>> cartoes;
            for (const OcorrenciaAdmin& o : r.ocorrencias)
                cartoes.push_back([tx, o, decidir, eu] {
                    return cartaoOcorrenciaAdmin(tx, o, decidir, [eu, o](QString acao) {
                        if (eu)
                            soltar(eu->agir(o, acao));
                    });
                });
            return new ListaPreguicosa(std::move(cartoes), 6);
        });
    c->setObjectName(QStringLiteral("adm-jl-lista"));
    carga_ = c;
    // The cast holds because the constructor installs a QVBoxLayout. The stretch gives the list
    // the height left under the tabs.
    static_cast<QVBoxLayout*>(layout())->addWidget(c, 1);
}

// The case and the action are taken by value, as they are used after the wait for the reason.
QCoro::Task<> JogoLimpoAdmin::agir(OcorrenciaAdmin o, QString acao)
{
    // One action at a time for the whole tab: while a reason is being typed for one card, a press
    // on another does nothing.
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    QPointer<JogoLimpoAdmin> eu(this);
    auto pedido = pedirMotivoAdmin(this);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !eu)
        co_return;
    const Administracao adm = adm_;
    // "destravar" acts on the account through the player id. Other actions go as the decision on
    // the case itself, by its own id, so "bug" is sent as "bug".
    auto envio = enviarAdmin(eu.data(), acao == QLatin1String("destravar") ? adm.destravarConta(o.jogadorId, *motivo) : adm.decidirOcorrencia(o.id, acao, *motivo));
    if (!co_await std::move(envio))
        co_return;
    if (!eu)
        co_return;
    toast(eu, Textos(eu->lingua_).t(QStringLiteral("adm_jl_feito")));
    // Read anew after the wait: if the filter changed meanwhile, carga() is the loader now on
    // screen and that one is reloaded.
    if (CarregaApi<ListaOcorrenciasAdmin>* c = eu->carga())
        co_await c->recarregar();
}

#include "moc_jogo_limpo_admin.cpp"
