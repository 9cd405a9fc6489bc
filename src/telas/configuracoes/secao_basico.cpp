// The basic section: language, the notifications shortcut, vibration and the chat preferences.
#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "src/widgets/seletor_idioma.h"
#include "ui/kit/botao.h"
#include "ui/kit/rolagem.h"

#include <QVBoxLayout>

namespace secoesConfig {

// Stacks the rows in the order given inside a scrolling area, which is what a section returns to
// the screen. Null entries are skipped, and an empty key leaves the area unnamed.
QWidget* lista(const QList<QWidget*>& linhas, const QString& chave)
{
    auto* coluna = new QWidget;
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 4, 0);
    l->setSpacing(2);
    for (QWidget* w : linhas)
        if (w)
            l->addWidget(w);
    // Takes the spare height, so a short section keeps its rows together at the top instead of
    // spreading them out.
    l->addStretch();
    auto* area = new AreaRolavel(coluna);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!chave.isEmpty())
        area->setObjectName(chave);
    return area;
}

// Stands in for a section whose data is not there yet, as `controles` does while its settings
// object is null.
QWidget* carregando()
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* c = new Carregando(40);
    c->setObjectName(QStringLiteral("cfg-carregando"));
    l->addWidget(c, 0, Qt::AlignCenter);
    return w;
}

QWidget* basico(TelaConfiguracoes& t, const Textos& tx)
{
    QPointer<TelaConfiguracoes> eu(&t);
    Jogo& jogo = t.jogo();
    EstadoConfiguracoes& e = t.estado();
    // Each chat preference shows its new value at once and is only stored here.
    auto chat = [eu](bool EstadoConfiguracoes::*campo, const char* chave) {
        // `campo` selects the field in the screen's state and `chave` the name it is stored under:
        // the translation switch sets `traduzirChat` and writes "tx_chat_traduzir". The two must
        // be kept paired.
        return [eu, campo, chave](bool v) {
            if (!eu)
                return;
            // Written before the rebuild, because the switch rows take their value from this state
            // when they are built.
            eu->estado().*campo = v;
            eu->reconstruir();
            // Key and value go in as parameters, not captures. The closure is a temporary that
            // dies at the end of this statement, while parameters are copied into the coroutine's
            // frame and survive its suspension.
            estadoApoio::soltar([](QString k, bool v) -> QCoro::Task<> {
                auto g = Preferencias::instancia().definirBooleano(k, v);
                co_await std::move(g);
            }(QString::fromLatin1(chave), v));
        };
    };
    return lista({
        new LinhaConfig({ .titulo = tx.t(QStringLiteral("idioma")), .direita = new SeletorIdioma(jogo), .icone = Gx::idioma,
            .sub = tx.t(QStringLiteral("idioma_explica_pc")), .chave = QStringLiteral("cfg-idioma") }),
        new LinhaConfig({ .titulo = tx.t(QStringLiteral("notificacoes")), .aoTocar = [eu] {
                             if (eu)
                                 eu->irPara(TelaConfiguracoes::secaoNotificacoes);
                         },
            .icone = Gx::sino,
            .chave = QStringLiteral("cfg-notificacoes") }),
        new ChaveConfig({ .titulo = tx.t(QStringLiteral("vibracao")), .valor = jogo.vibracao(), .aoMudar = [eu, j = &jogo](bool v) {
                             // Unlike the chat switches, vibration belongs to the game's
                             // preferences, so the section is rebuilt after `trocarPrefs` has
                             // finished and reads the value back from the game. If the screen
                             // closed during the wait, the rebuild is skipped. Screen, game and
                             // value are parameters so that they outlast the temporary closure.
                             estadoApoio::soltar([](QPointer<TelaConfiguracoes> eu, Jogo* j, bool v) -> QCoro::Task<> {
                                 auto t = j->trocarPrefs({ .vibracao = v });
                                 co_await std::move(t);
                                 if (eu)
                                     eu->reconstruir();
                             }(eu, j, v));
                         },
            .icone = Gx::raio,
            .chave = QStringLiteral("cfg-vibracao") }),
        new ChaveConfig({ .titulo = tx.t(QStringLiteral("cfg_chat_traduzir")), .valor = e.traduzirChat,
            .aoMudar = chat(&EstadoConfiguracoes::traduzirChat, "tx_chat_traduzir"), .icone = Gx::chat,
            .sub = tx.t(QStringLiteral("cfg_chat_traduzir_sub")), .chave = QStringLiteral("cfg-chat-traduzir") }),
        new ChaveConfig({ .titulo = tx.t(QStringLiteral("cfg_chat_silenciar")), .valor = e.silenciarChat,
            .aoMudar = chat(&EstadoConfiguracoes::silenciarChat, "tx_chat_silenciar_todos"), .icone = Gx::mudo,
            .sub = tx.t(QStringLiteral("cfg_chat_silenciar_sub")), .chave = QStringLiteral("cfg-chat-silenciar") }),
    });
}

} // namespace secoesConfig
