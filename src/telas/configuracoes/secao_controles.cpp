// The controls section: the desktop controls as help rows, and two match preferences.
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/config_controles.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"

namespace secoesConfig {

// Returns three title and description pairs in a fixed order: mouse and keyboard, camera and
// shortcuts, gamepad. `controles` reads them by index from 0 to 2, so a new language must supply
// all three in that order.
QList<std::pair<QString, QString>> textosControles(const QString& lingua)
{
    if (lingua == QLatin1String("ja"))
        return {
            { QStringLiteral("マウスとキーボード"), QStringLiteral("右クリックで移動。Q W E R：スキル、D：閃光、F：ワード、1/2：アイテム、A：攻撃、B：帰還。") },
            { QStringLiteral("カメラとショートカット"), QStringLiteral("画面の端または中ボタンドラッグで移動。ホイール：ズーム、Space：中央、P：ショップ、C：スコア、Enter：チャット、F11：全画面。") },
            { QStringLiteral("ゲームパッド"), QStringLiteral("スティック：移動・照準、A/X/B/Y：スキル、LB/RB：閃光・ワード、RT：攻撃、Menu：ポーズ。") },
        };
    if (lingua == QLatin1String("en"))
        return {
            { QStringLiteral("Mouse and keyboard"), QStringLiteral("Right-click to move. Q W E R: abilities · D: spark · F: ward · 1/2: items · A: attack · B: recall.") },
            { QStringLiteral("Camera and shortcuts"), QStringLiteral("Edge or middle-button drag. Wheel: zoom · Space: center · P: shop · C: scoreboard · Enter: chat · F11: fullscreen.") },
            { QStringLiteral("Gamepad"), QStringLiteral("Sticks: movement and aim · A/X/B/Y: abilities · LB/RB: spark/ward · RT: attack · Menu: pause.") },
        };
    // Any other language code falls through to Portuguese: "es" gets this list.
    return {
        { QStringLiteral("Mouse e teclado"), QStringLiteral("Clique direito move. Q W E R: habilidades · D: centelha · F: sentinela · 1/2: itens · A: ataque · B: retorno.") },
        { QStringLiteral("Câmera e atalhos"), QStringLiteral("Borda ou arrasto com o botão do meio. Roda: zoom · Espaço: centralizar · P: loja · C: placar · Enter: chat · F11: tela cheia.") },
        { QStringLiteral("Controle"), QStringLiteral("Analógicos: movimento e mira · A/X/B/Y: habilidades · LB/RB: centelha/sentinela · RT: ataque · Menu: pausa.") },
    };
}

QWidget* controles(TelaConfiguracoes& t, const Textos& tx)
{
    // Null until the settings object has been loaded; the spinner is shown in the meantime, and
    // the pointer is not used before this check.
    ConfigControles* c = t.estado().configControles.get();
    if (!c)
        return carregando();
    QPointer<TelaConfiguracoes> eu(&t);
    // The whole object is stored without waiting; the match reads it when it starts.
    auto mudar = [eu](bool ConfigControles::*campo) {
        // One handler serves both switches, with the member pointer saying which field to set. The
        // object is looked up again on each tap, since the state may have changed after the row
        // was built.
        return [eu, campo](bool v) {
            if (!eu || !eu->estado().configControles)
                return;
            ConfigControles& cc = *eu->estado().configControles;
            // Set before the rebuild, because the new switch rows read their value from this
            // object.
            cc.*campo = v;
            eu->reconstruir();
            // The settings are copied into the coroutine's parameter, so the save works on its own
            // snapshot while the screen changes or closes. Each tap stores the whole object:
            // turning on one switch and then the other gives two saves, the second holding both
            // changes.
            estadoApoio::soltar([](ConfigControles copia) -> QCoro::Task<> {
                auto s = copia.salvar();
                co_await std::move(s);
            }(cc));
        };
    };
    const auto textos = textosControles(tx.lingua);
    // The three help rows have no action, so they show no chevron and are announced as static
    // text, with the title and the description read as one sentence pair. The two switches read
    // their starting value from the loaded object and write back to the same field through
    // `mudar`; value and member pointer must name the same field.
    return lista({
        new LinhaConfig({ .titulo = textos[0].first, .icone = Gx::mira, .sub = textos[0].second, .chave = QStringLiteral("cfg-ctrl-teclado") }),
        new LinhaConfig({ .titulo = textos[1].first, .sub = textos[1].second, .chave = QStringLiteral("cfg-ctrl-camera") }),
        new LinhaConfig({ .titulo = textos[2].first, .sub = textos[2].second, .chave = QStringLiteral("cfg-ctrl-controle") }),
        new ChaveConfig({ .titulo = tx.t(QStringLiteral("ctrl_auto_evoluir")), .valor = c->autoEvoluir, .aoMudar = mudar(&ConfigControles::autoEvoluir),
            .icone = Gx::estrela, .sub = tx.t(QStringLiteral("ctrl_auto_evoluir_sub")), .chave = QStringLiteral("cfg-auto-evoluir") }),
        new ChaveConfig({ .titulo = tx.t(QStringLiteral("ctrl_mostrar_fps")), .valor = c->mostrarFps, .aoMudar = mudar(&ConfigControles::mostrarFps),
            .icone = Gx::info, .chave = QStringLiteral("cfg-mostrar-fps") }),
    });
}

} // namespace secoesConfig
