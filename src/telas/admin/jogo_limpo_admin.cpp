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

const char* const filtrosJogoLimpo[] = { "pendentes", "justificadas", "todas" };

bool decidida(const Json& o) { return !json::em(o, "decisao").is_null(); }
QString situacaoDe(const Json& o)
{
    const Json& s = json::em(o, "situacao");
    return s.is_null() ? QStringLiteral("ok") : textoAdmin(s);
}
QString ouTraco(const Json& v)
{
    const QString t = textoAdmin(v);
    return v.is_null() ? QStringLiteral("—") : t;
}

} // namespace

QColor bordaOcorrenciaAdmin(const Json& o)
{
    if (decidida(o))
        return paleta().linha;
    return situacaoDe(o) == QLatin1String("ok") ? paleta().ouro : paleta().erro;
}

QWidget* cartaoOcorrenciaAdmin(const Textos& tx, const Json& o, bool decidir, std::function<void(QString)> agir)
{
    const Json jogador = json::mapa(o, "jogador");
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    const QString nome = json::em(jogador, "nome").is_null() ? QStringLiteral("?") : textoAdmin(json::em(jogador, "nome"));
    auto* titulo = new RotuloTarvix(nome + QStringLiteral(" · ")
            + tx.t(QStringLiteral("adm_jl_ocorrencia"), { { QStringLiteral("n"), textoAdmin(json::em(o, "numero")) }, { QStringLiteral("acao"), textoAdmin(json::em(o, "acao")) } })
            + QStringLiteral(" · ") + quandoAdmin(json::em(o, "criado_em")),
        corpoEstilo(13.5, { .peso = 800 }));
    titulo->setObjectName(QStringLiteral("adm-jl-titulo"));
    l->addWidget(titulo);
    const Json& plataforma = json::em(o, "plataforma").is_null() ? json::em(jogador, "plataforma") : json::em(o, "plataforma");
    const auto apagada = [&](const QString& t, const char* nome) {
        auto* r = new RotuloTarvix(t, corpoEstilo(11.5, { .cor = paleta().apagado }));
        r->setObjectName(QLatin1String(nome));
        l->addWidget(r);
    };
    apagada(tx.t(QStringLiteral("adm_jl_aparelho"), { { QStringLiteral("d"), ouTraco(json::em(o, "device_id")) }, { QStringLiteral("v"), ouTraco(json::em(o, "app_versao")) }, { QStringLiteral("p"), ouTraco(plataforma) } }),
        "adm-jl-aparelho");
    apagada(tx.t(QStringLiteral("adm_jl_repeticoes"), { { QStringLiteral("n"), QString::number(json::truncado(o, "repeticoes", 0, 1'000'000'000).value_or(0)) } }) + QStringLiteral(" · ")
            + tx.t(QStringLiteral("adm_jl_situacao"), { { QStringLiteral("s"), situacaoDe(o) } }),
        "adm-jl-situacao");
    const auto cabecalho = [&](const char* chave) {
        l->addSpacing(4);
        l->addWidget(new RotuloTarvix(tx.t(QLatin1String(chave)), corpoEstilo(12, { .cor = paleta().ciano, .peso = 800 })));
    };
    cabecalho("adm_jl_campos");
    for (const Json& c : json::lista(o, "campos")) {
        if (!c.is_object())
            continue;
        const auto v = [&](const char* k) { return textoAdmin(json::em(c, k)); };
        l->addWidget(new RotuloTarvix(QStringLiteral("• ") + v("campo") + QStringLiteral(": ") + v("recebido") + QStringLiteral(" → ") + v("aplicado") + QStringLiteral(" (") + v("regra")
                + QStringLiteral(") ") + v("detalhe"),
            corpoEstilo(11.5)));
    }
    cabecalho("adm_jl_justificativa");
    if (const Json& j = json::em(o, "justificativa"); !j.is_null())
        l->addWidget(new RotuloTarvix(QLatin1Char('"') + textoAdmin(j, 2000) + QLatin1Char('"'), corpoEstilo(12.5)));
    else
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("adm_jl_sem_just")), corpoEstilo(12.5, { .cor = paleta().apagado })));
    if (decidida(o)) {
        auto* d = new RotuloTarvix(tx.t(QStringLiteral("adm_jl_decisao"), { { QStringLiteral("d"), textoAdmin(json::em(o, "decisao")) }, { QStringLiteral("quem"), textoAdmin(json::em(o, "decidida_por")) } }),
            corpoEstilo(12, { .cor = paleta().apagado }));
        d->setObjectName(QStringLiteral("adm-jl-decisao"));
        l->addWidget(d);
    }
    if (decidir) {
        auto* botoes = new QWidget;
        auto* fluxo = new LayoutFluxo(6, 6, Qt::AlignLeft, botoes);
        fluxo->setContentsMargins(0, 0, 0, 0);
        const auto botao = [&](const char* acao, const char* chave, VarianteBotao v) {
            auto* b = new BotaoTarvix({ .rotulo = tx.t(QLatin1String(chave)), .aoTocar = [agir, acao] { agir(QLatin1String(acao)); }, .variante = v });
            b->setObjectName(QStringLiteral("adm-jl-") + QLatin1String(acao));
            fluxo->addWidget(b);
        };
        if (!decidida(o) && json::verdade(o, "pode_desfazer"))
            botao("bug", "adm_jl_bug", VarianteBotao::secundario);
        if (!decidida(o))
            botao("trapaca", "adm_jl_trapaca", VarianteBotao::perigo);
        if (situacaoDe(o) != QLatin1String("ok") && !json::em(jogador, "id").is_null())
            botao("destravar", "adm_jl_destravar", VarianteBotao::ouro);
        if (fluxo->count() > 0) {
            l->addSpacing(6);
            l->addWidget(botoes);
        } else {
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
            if (eu && i >= 0 && i < 3)
                eu->escolherFiltro(QLatin1String(filtrosJogoLimpo[i]));
        } });
    abas->setObjectName(QStringLiteral("adm-jl-filtros"));
    l->addWidget(abas);
    montarCarga();
}

CarregaApi<Json>* JogoLimpoAdmin::carga() const { return static_cast<CarregaApi<Json>*>(carga_.data()); }

void JogoLimpoAdmin::escolherFiltro(const QString& filtro)
{
    if (filtro == filtro_)
        return;
    filtro_ = filtro;
    // Keyed by the filter: the old list and its late reply go with it.
    if (carga_) {
        carga_->hide();
        carga_->deleteLater();
    }
    montarCarga();
}

void JogoLimpoAdmin::montarCarga()
{
    const Administracao adm = adm_;
    const QString filtro = filtro_;
    QPointer<JogoLimpoAdmin> eu(this);
    const QString lingua = lingua_;
    const bool decidir = decidir_;
    auto* c = new CarregaApi<Json>(
        [adm, filtro]() -> QCoro::Task<Json> {
            auto t = adm.ocorrencias(filtro);
            co_return co_await std::move(t);
        },
        [eu, lingua, decidir](CarregaApi<Json>*, const Json& r) -> QWidget* {
            const Textos tx(lingua);
            QList<Json> lista;
            for (const Json& o : json::lista(r, "ocorrencias"))
                if (o.is_object())
                    lista << o;
            if (lista.isEmpty())
                return new EstadoVazio(tx.t(QStringLiteral("adm_jl_vazio")), Gx::escudo);
            // Hundreds of cases: cards are made as the list scrolls.
            std::vector<std::function<QWidget*()>> cartoes;
            for (const Json& o : lista)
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
    static_cast<QVBoxLayout*>(layout())->addWidget(c, 1);
}

QCoro::Task<> JogoLimpoAdmin::agir(Json o, QString acao)
{
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    QPointer<JogoLimpoAdmin> eu(this);
    auto pedido = pedirMotivoAdmin(this);
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !eu)
        co_return;
    const Administracao adm = adm_;
    Json corpo = Json::object();
    if (acao != QLatin1String("destravar"))
        corpo["decisao"] = ss(acao);
    corpo["nota"] = ss(*motivo);
    auto envio = enviarAdmin(eu.data(), acao == QLatin1String("destravar") ? adm.destravarConta(textoAdmin(json::em(json::mapa(o, "jogador"), "id")), corpo)
                                                                   : adm.decidirOcorrencia(textoAdmin(json::em(o, "id")), corpo));
    if (!co_await std::move(envio))
        co_return;
    if (!eu)
        co_return;
    toast(eu, Textos(eu->lingua_).t(QStringLiteral("adm_jl_feito")));
    if (CarregaApi<Json>* c = eu->carga())
        co_await c->recarregar();
}
