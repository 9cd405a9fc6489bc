// The help section: community, tutorial and its review, knowledge, news, the store review,
// updates, support, the legal pages, the version and the maker's footer.
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "src/estado/atualizador.h"
#include "src/estado/configuracoes.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/suporte/zyr.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "src/widgets/atualizacoes.h"
#include "src/widgets/avaliacao_loja_widget.h"
#include "src/widgets/comunidade_drevik.h"
#include "src/widgets/guia.h"
#include "src/widgets/rodape_marcas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QUrl>
#include <QVariantMap>

namespace secoesConfig {

namespace {

// The platform's opener in its default mode; what it answers is not looked at.
void abrirUrlConfig(const QString& url)
{
    // An address that does not parse is dropped without any message.
    const QUrl u(url);
    if (!u.isValid())
        return;
    QVariantMap m;
    m.insert(QStringLiteral("url"), u.toString());
    CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), m);
}

} // namespace

QWidget* ajuda(TelaConfiguracoes& t, const Textos& tx)
{
    // The rows' handlers outlive this call, so they hold a guarded pointer and test it on each tap
    // instead of keeping the reference `t`.
    QPointer<TelaConfiguracoes> eu(&t);
    Jogo* jogo = &t.jogo();
    // Turns a function that starts a coroutine into a tap handler. Nothing runs until the tap;
    // then the screen is checked, the coroutine starts and its task is handed to `soltar`, so the
    // tap does not wait for it.
    auto abrir = [eu](std::function<QCoro::Task<>(TelaConfiguracoes*)> f) {
        return [eu, f] {
            if (eu)
                estadoApoio::soltar(f(eu));
        };
    };
    // One key serves as both the text key and the object name: "versao" takes its title from
    // `tx.t("versao")` and is named "cfg-versao". Renaming a key here changes both.
    auto linha = [](const char* chave, Gx icone, std::function<void()> aoTocar, std::optional<QString> sub, const Textos& tx) {
        const QString k = QString::fromLatin1(chave);
        return new LinhaConfig({ .titulo = tx.t(k), .aoTocar = std::move(aoTocar), .icone = icone, .sub = std::move(sub), .chave = QStringLiteral("cfg-") + k });
    };
    QList<QWidget*> linhas;
    linhas << linha("drevik_comunidade", Gx::grupo, abrir([jogo](TelaConfiguracoes* c) { return abrirComunidadeDrevik(c, jogo); }), std::nullopt, tx);
    linhas << linha("como_jogar", Gx::guia, abrir([jogo](TelaConfiguracoes* c) { return Nav::tutorial(c, *jogo); }), std::nullopt, tx);
    // `pedirReverTutorial` is called directly, with no task to hand over, so this row does its own
    // check instead of going through `abrir`.
    linhas << linha("rever_tutorial", Gx::estrela, [eu] {
        if (eu)
            pedirReverTutorial(eu);
    },
        std::nullopt, tx);
    linhas << linha("cn_titulo", Gx::info, abrir([jogo](TelaConfiguracoes* c) { return Nav::conheca(c, *jogo); }), std::nullopt, tx);
    linhas << linha("novidades", Gx::novidades, abrir([](TelaConfiguracoes* c) { return Nav::novidades(c); }), std::nullopt, tx);
    // The review row exists only when the game supplies a review object. The factory passed in
    // makes the row a `LinhaConfig` like its neighbours, whatever label, subtitle and action it is
    // given.
    if (AvaliacaoLoja* politica = jogo->avaliacao()) {
        QWidget* avaliar = botaoAvaliarJogo(*politica, tx.lingua, [](QString rotulo, QString sub, std::function<void()> aoTocar) -> QWidget* {
            return new LinhaConfig({ .titulo = rotulo, .aoTocar = std::move(aoTocar), .icone = Gx::estrela, .sub = sub });
        });
        // The factory leaves `chave` out, so the name is set from outside.
        avaliar->setObjectName(QStringLiteral("avaliar-jogo"));
        linhas << avaliar;
    }
    linhas << linha("procurar_atualizacao", Gx::atualizar, abrir([](TelaConfiguracoes* c) { return abrirAtualizacoes(c, Atualizador::i()); }), std::nullopt, tx);
    linhas << linha("suporte", Gx::suporte, abrir([jogo](TelaConfiguracoes* c) { return ZyrTarvix::abrir(c, *jogo, false); }), QStringLiteral("Zyr"), tx);
    // Copied into the two legal rows' handlers, which therefore touch neither the screen nor the
    // game when tapped.
    const QString base = jogo->baseApi();
    linhas << linha("termos", Gx::guia, [base] { abrirUrlConfig(paginaNaOrigem(base, QStringLiteral("/tarvix/termos"))); }, std::nullopt, tx);
    linhas << linha("privacidade", Gx::escudo, [base] { abrirUrlConfig(paginaNaOrigem(base, QStringLiteral("/tarvix/privacidade"))); }, std::nullopt, tx);
    // The empty handler leaves this row without a chevron and gives it the static text role. The
    // subtitle joins the version text and the channel name with a middle dot.
    linhas << linha("versao", Gx::info, {}, t.estado().textoVersao + QStringLiteral(" · ") + tx.t(QStringLiteral("canal_desktop")), tx);
    auto* sobre = new RotuloTarvix(RodapeMarcas::tituloSobre(tx.lingua), corpoEstilo(13, { .cor = paleta().apagado, .peso = 700 }));
    sobre->setObjectName(QStringLiteral("cfg-sobre"));
    linhas << sobre;
    // The invitation arrives by value and the screen is tested before the community opens. After
    // the await nothing is read, so the screen may close in the meantime.
    linhas << new RodapeMarcas(tx.lingua, [eu, jogo](QUrl convite) -> QCoro::Task<> {
        if (!eu)
            co_return;
        auto t = abrirComunidadeDrevik(eu, jogo, convite);
        co_await std::move(t);
    });
    return lista(linhas, QStringLiteral("cfg-ajuda"));
}

} // namespace secoesConfig
