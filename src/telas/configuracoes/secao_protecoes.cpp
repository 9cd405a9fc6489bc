// The protections section: the monthly spending limit, a minor's protections, and the
// statement about paid random rewards.
#include "src/estado/configuracoes.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QVBoxLayout>

namespace secoesConfig {

// Whole reais only, as the integer division drops the cents: 12345 gives "R$ 123". Zero and
// negative amounts both read as no purchases.
QString textoLimite(qint64 centavos, const Textos& tx)
{
    if (centavos <= 0)
        return tx.t(QStringLiteral("sem_compras"));
    return QStringLiteral("R$ ") + QString::number(centavos / 100);
}

namespace {

// Opens the panel of limits, waits for a pick and sends it as an account change. The account data
// comes by value, so it stays the same while the panel is open, even if the screen loads newer
// data.
QCoro::Task<> limite(QPointer<TelaConfiguracoes> t, Json mapa)
{
    if (!t)
        co_return;
    const DadosConta d = DadosConta::de(mapa);
    const Textos tx = Textos::de(t);
    // The choices depend on the current limit and on whether the player is a minor, and are worked
    // out once before the panel opens.
    const std::vector<qint64> oferecidos = limitesOferecidos(d.limiteCentavos, d.menor);
    auto painel = abrirPainel(t, [tx, oferecidos, atual = d.limiteCentavos]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("cfg-limite-painel"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("limite_mensal"))));
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("limite_explica")), corpoEstilo(14, { .cor = paleta().apagado })));
        for (qint64 v : oferecidos) {
            // The tap closes the panel with the amount as its result. The icon names the whole
            // variant type because the two arms of the conditional need a common type; the empty
            // state means no icon.
            auto* linha = new LinhaTarvix({ .titulo = textoLimite(v, tx),
                .icone = v == atual ? std::variant<std::monostate, Gx, QWidget*>(Gx::check) : std::monostate {},
                .aoTocar = [w, v] { fecharRota(w, QVariant::fromValue(v)); },
                .selecionada = v == atual,
                .compacta = true });
            // The key carries the amount in centavos, so 10000 becomes cfg-limite-10000.
            linha->setObjectName(QStringLiteral("cfg-limite-%1").arg(v));
            l->addWidget(linha);
        }
        return w;
    },
        { .largura = 420 });
    const QVariant escolha = co_await std::move(painel);
    // A limit of 0 is a valid answer, so the test is for a valid QVariant and not for a non-zero
    // amount. The screen is tested again because it may have closed while the panel was open.
    if (!t || !escolha.isValid())
        co_return;
    const qint64 valor = escolha.toLongLong();
    // The row keeps the old limit until mudarConta has read the account again and rebuilt the
    // section.
    auto m = mudarConta(t, [valor](ServicoConfiguracoes& s) { return s.definirLimite(valor); });
    co_await std::move(m);
}

} // namespace

QWidget* protecoes(TelaConfiguracoes& t, const Textos& tx, const Json& mapa)
{
    QPointer<TelaConfiguracoes> eu(&t);
    const DadosConta d = DadosConta::de(mapa);
    QList<QWidget*> linhas;
    auto* explica = new RotuloTarvix(tx.t(QStringLiteral("protecoes_explica")), corpoEstilo(14, { .cor = paleta().apagado }));
    linhas << explica;
    // The handler keeps its own copy of the account data, since a reload replaces the one held in
    // the state.
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("limite_mensal")), .aoTocar = [eu, mapa] {
                                   if (eu)
                                       estadoApoio::soltar(limite(eu, mapa));
                               },
        .icone = Gx::loja,
        .sub = textoLimite(d.limiteCentavos, tx),
        .chave = QStringLiteral("cfg-limite") });
    // These rows report status and have no tap handler.
    if (d.menor) {
        linhas << new LinhaConfig({ .titulo = tx.t(d.comprasLiberadas ? QStringLiteral("compras_aprovadas") : QStringLiteral("compras_bloqueadas")),
            .icone = Gx::escudo, .chave = QStringLiteral("cfg-compras") });
        linhas << new LinhaConfig({ .titulo = tx.t(d.socialLiberado ? QStringLiteral("social_liberado") : QStringLiteral("social_bloqueado")),
            .icone = Gx::amigos, .chave = QStringLiteral("cfg-social") });
        // The address is optional and may be read only after this test.
        if (d.responsavelEmail)
            linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("responsavel_x"), { { QStringLiteral("e"), *d.responsavelEmail } }),
                .icone = Gx::escudo, .chave = QStringLiteral("cfg-responsavel") });
    }
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("sem_aleatorio_pago")), .icone = Gx::escudo,
        .sub = tx.t(QStringLiteral("sem_aleatorio_explica")), .chave = QStringLiteral("cfg-sem-aleatorio") });
    return lista(linhas, QStringLiteral("cfg-protecoes"));
}

} // namespace secoesConfig
