// The notifications section: the master switch and one switch per category, all kept by the
// server; a change shows once the server has it.
#include "src/estado/configuracoes.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "ui/kit/feedback.h"
#include "ui/tema/tema.h"

namespace secoesConfig {

namespace {

// Sends one partial body through mudarConta, which reads the account again afterwards and shows a
// failure itself. The request holds its own copy of the body.
QCoro::Task<> salvarNotificacao(QPointer<TelaConfiguracoes> t, Json corpo)
{
    return mudarConta(t, [corpo](ServicoConfiguracoes& s) { return s.salvarNotificacao(corpo); });
}

} // namespace

QWidget* notificacoes(TelaConfiguracoes& t, const Textos& tx)
{
    QPointer<TelaConfiguracoes> eu(&t);
    const DadosConta d = DadosConta::de(t.estado().dadosConta.value_or(Json::object()));
    auto salvar = [eu](Json corpo) {
        if (eu)
            estadoApoio::soltar(salvarNotificacao(eu, std::move(corpo)));
    };
    QList<QWidget*> linhas;
    // The body names only the key that changed, here the master switch.
    linhas << new ChaveConfig({ .titulo = tx.t(QStringLiteral("notificacoes")), .valor = d.notificacoes,
        .aoMudar = [salvar](bool v) { salvar({ { "notificacoes", v } }); },
        .icone = Gx::sino,
        .sub = tx.t(QStringLiteral("notificacoes_explica")),
        .chave = QStringLiteral("cfg-notificacoes-todas") });
    for (const CategoriaPush& c : d.categorias) {
        const QString titulo = tx.t(QStringLiteral("push_") + c.nome);
        const QString chave = QStringLiteral("cfg-push-") + c.nome;
        // A minor gets this category as a plain row with a shield and no handler, so it cannot be
        // switched from here. It keeps the key its switch would have had.
        if (c.nome == QLatin1String("eventos_ofertas") && d.menor) {
            linhas << new LinhaConfig({ .titulo = titulo, .direita = new IconeTarvix(Gx::escudo, 22, paleta().apagado),
                .sub = tx.t(QStringLiteral("push_menor")), .chave = chave });
            continue;
        }
        // Turning on a category x sends {"push_categorias": {"x": true}}, leaving the others out.
        // The name is captured as a converted copy because c refers into d, which ends with this
        // function.
        linhas << new ChaveConfig({ .titulo = titulo, .valor = c.ligada,
            .aoMudar = [salvar, nome = ss(c.nome)](bool v) { salvar({ { "push_categorias", { { nome, v } } } }); },
            .chave = chave });
    }
    return lista(linhas, QStringLiteral("cfg-notificacoes-secao"));
}

} // namespace secoesConfig
