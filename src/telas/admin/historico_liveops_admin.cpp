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
        const auto atualizar = [w, campo, pb] {
            if (!pb)
                return;
            const QString m = campo->texto().trimmed();
            pb->definirAoTocar(m.size() >= 4 ? std::function<void()>([w, m] { fecharRota(w, m); }) : std::function<void()>());
        };
        QObject::connect(campo, &CampoTarvix::textoMudou, w, atualizar);
        atualizar();
        l->addWidget(ok, 0, Qt::AlignRight);
        QTimer::singleShot(0, campo, [campo] { campo->linha()->setFocus(); });
        return w;
    };
    const QVariant r = co_await abrirPainel(contexto, construtor, { .largura = 440 });
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}

} // namespace

QString valorHistoricoAdmin(const Textos& tx, const Json& lado)
{
    if (!lado.is_object() || json::em(lado, "valor").is_null())
        return tx.t(QStringLiteral("adm_padrao"));
    return textoAdmin(json::em(lado, "valor"));
}

HistoricoLiveOpsAdmin::HistoricoLiveOpsAdmin(Administracao adm, QString lingua, QHash<QString, QString> rotulos, QWidget* pai)
    : QWidget(pai)
    , adm_(adm)
    , lingua_(std::move(lingua))
    , rotulos_(std::move(rotulos))
{
    setObjectName(QStringLiteral("adm-historico"));
    setMinimumHeight(420);
    QPointer<HistoricoLiveOpsAdmin> eu(this);
    auto* c = new CarregaApi<Json>(
        [adm]() -> QCoro::Task<Json> {
            auto t = adm.historicoBalanceamento();
            co_return co_await std::move(t);
        },
        [eu](CarregaApi<Json>*, const Json& r) -> QWidget* { return eu ? eu->montar(r) : new QWidget; });
    carga_ = c;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new CabecalhoPainel(Textos(lingua_).t(QStringLiteral("adm_liveops_historico"))));
    l->addWidget(c, 1);
}

CarregaApi<Json>* HistoricoLiveOpsAdmin::carga() const { return static_cast<CarregaApi<Json>*>(carga_); }

QWidget* HistoricoLiveOpsAdmin::montar(const Json& r)
{
    const Textos tx(lingua_);
    const Json& revisao = json::em(r, "revisao");
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<HistoricoLiveOpsAdmin> eu(this);
    for (const Json& e : json::lista(r, "itens")) {
        if (!e.is_object())
            continue;
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("adm-hist-item"));
        auto* ll = new QHBoxLayout(linha);
        ll->setContentsMargins(0, 0, 0, 0);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        const QString alvo = textoAdmin(json::em(e, "alvo"));
        auto* titulo = new RotuloTarvix(rotulos_.value(alvo, alvo), corpoEstilo(13.5, { .peso = 700 }));
        titulo->setObjectName(QStringLiteral("adm-hist-titulo"));
        col->addWidget(titulo);
        const Json& quando = json::em(e, "quando_brt").is_null() ? json::em(e, "quando") : json::em(e, "quando_brt");
        auto* detalhe = new RotuloTarvix(QLatin1Char('#') + textoAdmin(json::em(e, "id")) + QStringLiteral(" · ") + textoAdmin(json::em(e, "ator")) + QStringLiteral(" · ") + textoAdmin(quando),
            corpoEstilo(12));
        detalhe->setObjectName(QStringLiteral("adm-hist-detalhe"));
        col->addWidget(detalhe);
        if (json::qtexto(e, "acao") == QLatin1String("param.salvar")) {
            auto* v = new RotuloTarvix(valorHistoricoAdmin(tx, json::em(e, "antes")) + QStringLiteral(" → ") + valorHistoricoAdmin(tx, json::em(e, "depois")), corpoEstilo(12, { .cor = paleta().ciano }));
            v->setObjectName(QStringLiteral("adm-hist-valores"));
            col->addWidget(v);
        }
        col->addWidget(new RotuloTarvix(textoAdmin(json::em(e, "motivo"), 300), corpoEstilo(12, { .cor = paleta().apagado })));
        ll->addLayout(col, 1);
        if (json::verdade(e, "pode_desfazer") && revisao.is_number_integer()) {
            const std::int64_t rev = revisao.get<std::int64_t>();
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

QCoro::Task<> HistoricoLiveOpsAdmin::desfazer(Json entrada, std::int64_t revisao)
{
    std::optional<OcupadoAdmin::Posse> posse = ocupado_.tomar();
    if (!posse)
        co_return;
    QPointer<HistoricoLiveOpsAdmin> eu(this);
    auto pedido = motivoDesfazerAdmin(this, lingua_, textoAdmin(json::em(entrada, "id")));
    const std::optional<QString> motivo = co_await std::move(pedido);
    if (!motivo || !eu)
        co_return;
    Json corpo = Json::object();
    corpo["versao"] = json::em(entrada, "id");
    corpo["revisao"] = revisao;
    corpo["motivo"] = ss(*motivo);
    auto envio = enviarAdmin(eu.data(), adm_.desfazerBalanceamento(std::move(corpo)));
    const bool ok = co_await std::move(envio);
    if (!eu)
        co_return;
    if (ok)
        toast(eu, Textos(eu->lingua_).t(QStringLiteral("adm_salvo_central")));
    // Refused or not, the list and its revision are read again for the next undo.
    if (CarregaApi<Json>* c = eu->carga())
        co_await c->recarregar();
}
