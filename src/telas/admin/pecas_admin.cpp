/*
 * Builds the small parts the staff tabs share and carries their change requests. In a change,
 * motivoAdminFoto comes first and gives a reason or nothing, then enviarAdmin awaits the request
 * and turns an ApiErro into a message and false. The rest turn records into label-and-value lines
 * or text, or fit a load into its tab, and hold no state between calls.
 */
#include "src/telas/admin/pecas_admin.h"

#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/estado/datas_admin.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int maxMotivoModeracao = 300;

} // namespace

QWidget* linhaTextoAdmin(const QString& rotulo, const QString& valor, std::optional<QColor> cor)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("adm-linha"));
    w->setProperty("texto", rotulo + QStringLiteral("  ") + valor);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 4);
    l->setSpacing(7); // the two blanks between label and value
    l->addWidget(new RotuloTarvix(rotulo, corpoEstilo(12, { .cor = paleta().apagado })));
    auto* v = new RotuloTarvix(valor, corpoEstilo(13, { .cor = cor.value_or(paleta().texto), .peso = 700 }));
    v->setObjectName(QStringLiteral("adm-linha-valor"));
    l->addWidget(v, 1);
    return w;
}

// Two lines, or three when a last request is on record. The widgets come without a parent, so the
// caller has to place them.
QList<QWidget*> fichaAvaliacaoAdmin(const Textos& tx, const AvaliacaoLojaContaAdmin& f)
{
    QList<QWidget*> r;
    r << linhaTextoAdmin(tx.t(QStringLiteral("adm_avaliacao")),
        tx.t(QStringLiteral("adm_al_ficha"),
            { { QStringLiteral("m"), QString::number(f.minutosUso) }, { QStringLiteral("d"), QString::number(f.diasUso) }, { QStringLiteral("n"), QString::number(f.vezesPedido) } }));
    if (f.ultimoPedidoEm)
        r << linhaTextoAdmin(tx.t(QStringLiteral("adm_al_ultimo")), quandoAdmin(*f.ultimoPedidoEm));
    const QString tocou = f.tocouAvaliarEm ? quandoAdmin(*f.tocouAvaliarEm) + QStringLiteral(" · ") + f.tocouAvaliarPlataforma : tx.t(QStringLiteral("adm_al_nunca"));
    r << linhaTextoAdmin(tx.t(QStringLiteral("adm_al_tocou_em")), tocou);
    return r;
}

QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    auto construtor = [tx]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("adm-motivo-moderacao"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("motivo_obrigatorio"))));
        auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("motivo_obrigatorio"))), .maxCaracteres = maxMotivoModeracao });
        campo->setObjectName(QStringLiteral("adm-motivo-campo"));
        l->addWidget(campo);
        auto* confirmar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [w, campo] {
                                               // Too short: the button simply does nothing.
                                               const QString m = campo->texto().trimmed();
                                               // Counted after trimming: "  abc " has 3 characters
                                               // and is ignored, "spam" has 4 and closes the panel
                                               // with the text as its result.
                                               if (m.size() >= 4)
                                                   fecharRota(w, m);
                                           } });
        confirmar->setObjectName(QStringLiteral("adm-motivo-confirmar"));
        l->addWidget(confirmar);
        // Deferred to the next event loop pass because the field is not yet in the panel while the
        // builder runs; campo as context cancels it if the field is destroyed first.
        QTimer::singleShot(0, campo, [campo] { campo->linha()->setFocus(); });
        return w;
    };
    const QVariant r = co_await abrirPainel(contexto, construtor);
    // A dismissed panel gives no QString, which tells it apart from a confirmed reason.
    if (r.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return r.toString();
}

// dono must not have a layout yet: Qt refuses a second one. Adding carga makes dono its parent and
// owner.
void encaixarCargaAdmin(QWidget* dono, QWidget* carga)
{
    auto* l = new QVBoxLayout(dono);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(carga);
}

QCoro::Task<bool> enviarAdmin(QPointer<QWidget> vista, QCoro::Task<> pedido)
{
    try {
        co_await std::move(pedido);
    } catch (const ApiErro&) {
        // The view may have gone during the await; the refusal still counts as false, without a
        // message.
        if (vista)
            mostrarErro(vista, std::current_exception());
        co_return false;
    }
    co_return true;
}

QString penaAtualAdmin(const Json& s, const Textos& tx) { return penaAtualAdmin(SituacaoCondutaAdmin::ler(s), tx); }

// Shows one penalty, the gravest first: a player both banned and muted reads as "ban". With none
// in force the code stays "null", which has its own text key.
QString penaAtualAdmin(const SituacaoCondutaAdmin& s, const Textos& tx)
{
    const char* codigo = "null";
    if (s.banido)
        codigo = "ban";
    else if (s.suspenso)
        codigo = "suspensao";
    else if (s.silenciado)
        codigo = "silenciar";
    return tx.t(QStringLiteral("moderacao_pena_atual")) + QStringLiteral(": ") + tx.t(QStringLiteral("conduta_pena_") + QLatin1String(codigo));
}

