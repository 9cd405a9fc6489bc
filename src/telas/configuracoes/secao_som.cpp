// The sound section: global mute, effect sounds, music, the system voice and four volumes,
// each written to its owner.
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/config_controles.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "ui/kit/formularios.h"

#include <cmath>

namespace secoesConfig {

// Builds a slider ending at 1 whose label is updated before the caller's own drag handler runs.
// The release handler is passed on as given.
DeslizanteTarvix* deslizantePorcento(CamposPorcento c)
{
    // Rounds because a product can fall just short: 0.29 * 100 is slightly under 29 in floating
    // point and would be cut to 28.
    auto rotulo = [](double v) { return QString::number(std::lround(v * 100)) + QLatin1Char('%'); };
    // The handler needs the slider, which does not exist until the handler has been handed to it.
    // This shared holder starts empty and is filled after construction; the QPointer in it turns
    // null when the slider is destroyed.
    auto alvo = std::make_shared<QPointer<DeslizanteTarvix>>();
    auto* d = new DeslizanteTarvix({ .valor = c.valor,
        .minimo = c.minimo,
        .maximo = 1,
        .aoMudar = [alvo, rotulo, f = c.aoMudar](double v) {
            // Skips the label if a change is reported before the holder is filled; the first text
            // comes from the rotulo field instead.
            if (*alvo)
                (*alvo)->definirRotulo(rotulo(v));
            if (f)
                f(v);
        },
        .aoTerminar = c.aoTerminar,
        .divisoes = c.divisoes,
        .rotulo = rotulo(c.valor) });
    *alvo = d;
    d->setFixedWidth(c.largura);
    if (!c.chave.isEmpty())
        d->setObjectName(c.chave);
    return d;
}

QWidget* som(TelaConfiguracoes& t, const Textos& tx)
{
    QPointer<TelaConfiguracoes> eu(&t);
    Jogo* jogo = &t.jogo();
    // Rebuilds once the owner took the change.
    auto depois = [eu](QCoro::Task<> passo) {
        // The screen and the task go in as parameters so that the coroutine frame owns them; the
        // lambda itself is gone once this call returns. The wait comes before the rebuild because
        // the switches read their values from the owners.
        estadoApoio::soltar([](QPointer<TelaConfiguracoes> eu, QCoro::Task<> passo) -> QCoro::Task<> {
            co_await std::move(passo);
            if (eu)
                eu->reconstruir();
        }(eu, std::move(passo)));
    };
    // A volume row has two handlers, so a drag can be heard at once while the write waits for the
    // release. The range starts at 0, the default of CamposPorcento.
    auto volume = [](const QString& titulo, double valor, std::function<void(double)> aoMudar, std::function<void(double)> aoTerminar, const QString& chave) {
        return new LinhaConfig({ .titulo = titulo,
            .direita = deslizantePorcento({ .valor = valor, .aoMudar = std::move(aoMudar), .aoTerminar = std::move(aoTerminar), .chave = chave }),
            .icone = Gx::som,
            .chave = QStringLiteral("cfg-linha-") + chave });
    };
    QList<QWidget*> linhas;
    linhas << new ChaveConfig({ .titulo = tx.t(QStringLiteral("audio_mudo")), .valor = Som::mudo(), .aoMudar = [eu](bool v) {
                                   estadoApoio::soltar(Som::definirMudo(v));
                                   if (eu)
                                       eu->reconstruir();
                               },
        .icone = Gx::som,
        .chave = QStringLiteral("cfg-mudo") });
    linhas << new ChaveConfig({ .titulo = tx.t(QStringLiteral("som")), .valor = jogo->som(), .aoMudar = [depois, jogo](bool v) { depois(jogo->trocarPrefs({ .som = v })); },
        .icone = Gx::som,
        .chave = QStringLiteral("cfg-som") });
    linhas << new ChaveConfig({ .titulo = tx.t(QStringLiteral("voz_sistema")), .valor = VozSistema::habilitada(),
        .aoMudar = [depois](bool v) { depois(VozSistema::definirHabilitada(v)); },
        .icone = Gx::som,
        .sub = tx.t(QStringLiteral("voz_sistema_explica")),
        .chave = QStringLiteral("cfg-voz") });
    // Dragging adjusts the voice only in the running service, and the release saves the level it
    // has reached.
    linhas << volume(tx.t(QStringLiteral("volume_voz")), VozSistema::volume(), [](double v) { VozSistema::ajustarVolume(v); },
        [](double) { estadoApoio::soltar(VozSistema::salvarVolume()); }, QStringLiteral("cfg-volume-voz"));
    linhas << volume(tx.t(QStringLiteral("volume_ambiente")), Som::volumeAmbiente(), [](double v) {
                        // The new level is set before the music is refreshed, so the refresh
                        // starts after the change at each step of the drag.
                        Som::definirVolumeAmbiente(v);
                        estadoApoio::soltar(Som::atualizarMusica());
                    },
        [](double) { estadoApoio::soltar(Som::salvarVolumeAmbiente()); }, QStringLiteral("cfg-volume-ambiente"));
    linhas << new ChaveConfig({ .titulo = tx.t(QStringLiteral("musica")), .valor = jogo->musica(), .aoMudar = [depois, jogo](bool v) {
                                   // The two steps are chained so that the music is refreshed only
                                   // after the preference change has finished. The rebuild in
                                   // depois waits for both, and if the first throws, the second
                                   // does not run.
                                   depois([](Jogo* jogo, bool v) -> QCoro::Task<> {
                                       auto p = jogo->trocarPrefs({ .musica = v });
                                       co_await std::move(p);
                                       auto m = Som::atualizarMusica();
                                       co_await std::move(m);
                                   }(jogo, v));
                               },
        .icone = Gx::musica,
        .chave = QStringLiteral("cfg-musica") });
    // The effects volume belongs to the controls settings, so this row is missing until they are
    // loaded; that load rebuilds the sound section when it lands.
    if (ConfigControles* c = t.estado().configControles.get())
        linhas << volume(tx.t(QStringLiteral("cp_vol_efeitos")), c->volumeEfeitos, [eu](double v) {
                            if (!eu || !eu->estado().configControles)
                                return;
                            // Kept in the shared settings for the release handler to save, and
                            // applied to the sound at once so the drag is audible.
                            eu->estado().configControles->volumeEfeitos = v;
                            Som::definirVolumeEfeitos(v);
                        },
            [eu](double) {
                if (!eu || !eu->estado().configControles)
                    return;
                // Saves a copy owned by the coroutine, so a later drag or the closing of the
                // screen cannot change or free the settings during the write.
                estadoApoio::soltar([](ConfigControles copia) -> QCoro::Task<> {
                    auto s = copia.salvar();
                    co_await std::move(s);
                }(*eu->estado().configControles));
            },
            QStringLiteral("cfg-volume-efeitos"));
    // The music volume is stored on every step of the drag.
    linhas << volume(tx.t(QStringLiteral("volume_musica")), jogo->volume(), [jogo](double v) {
                        estadoApoio::soltar(Som::volume(v));
                        estadoApoio::soltar(jogo->trocarPrefs({ .volume = v }));
                    },
        {}, QStringLiteral("cfg-volume-musica"));
    return lista(linhas, QStringLiteral("cfg-som-secao"));
}

} // namespace secoesConfig
