// The graphics section: preset, custom options and frame cap of this machine, the window, and
// the game files.
#include "src/casa/janela_desktop.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "src/widgets/pacotes/telas_pacotes.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <cmath>

namespace secoesConfig {

namespace {

// The text keys do not follow the order of the presets: low to high are qualidade_0 to qualidade_2
// and automatic is qualidade_3. Custom breaks out to the final return, which also answers for a
// number cast to no known preset.
QString rotuloPreset(GraphicsPreset p, const Textos& tx)
{
    switch (p) {
    case GraphicsPreset::automatic:
        return tx.t(QStringLiteral("qualidade_3"));
    case GraphicsPreset::low:
        return tx.t(QStringLiteral("qualidade_0"));
    case GraphicsPreset::medium:
        return tx.t(QStringLiteral("qualidade_1"));
    case GraphicsPreset::high:
        return tx.t(QStringLiteral("qualidade_2"));
    case GraphicsPreset::ultra:
        return tx.t(QStringLiteral("graf_ultra"));
    case GraphicsPreset::custom:
        break;
    }
    return tx.t(QStringLiteral("graf_personalizado"));
}

QString porcento(double v) { return QString::number(std::lround(v * 100)) + QLatin1Char('%'); }

// A compact selector that opens under itself; it acts only on a different value.
SeletorTarvix* seletor(QVariant valor, QList<OpcaoValor> opcoes, std::function<void(const QVariant&)> aoMudar, const QString& chave)
{
    auto* s = new SeletorTarvix({ .valor = std::move(valor), .opcoes = std::move(opcoes), .aoMudar = std::move(aoMudar), .compacto = true, .ancorado = true });
    s->setMaximumWidth(155);
    s->setObjectName(chave);
    return s;
}

} // namespace

// Shows the new choice at once and stores it afterwards. Success needs no further step, while a
// failure reads back what the store holds and puts that on screen. The screen may close during
// either wait, so it is tested again before the rollback touches it.
QCoro::Task<> salvarGraficos(QPointer<TelaConfiguracoes> t, EscolhaGraficos nova)
{
    if (!t)
        co_return;
    EstadoConfiguracoes& e = t->estado();
    // Numbers this save. If saves 4 and 5 are both running and 4 fails, the counter reads 5 and
    // the view is left alone; a failure of 5 still matches and rolls back.
    const int geracao = ++e.geracaoGraficos;
    e.escolhaGraficos = nova;
    // The edit has to go before the rebuild, because graficos prefers it to the stored custom
    // options and would keep showing it over the new choice.
    e.customEmEdicao.reset();
    t->reconstruir();
    // A copy in the coroutine's own frame, so the write and the read back do not reach into the
    // state of a screen that closed meanwhile.
    const PreferenciasGraficos prefs = e.prefsGraficos;
    try {
        auto s = prefs.salvar(nova);
        co_await std::move(s);
        co_return;
    } catch (...) {
    }
    // C++ allows no co_await inside a catch handler, so the recovery starts after it; the success
    // path has already returned.
    auto c = prefs.carregar();
    const EscolhaGraficos guardada = co_await std::move(c);
    // Only the latest save rolls the view back and reports.
    if (!t || t->estado().geracaoGraficos != geracao)
        co_return;
    t->estado().escolhaGraficos = guardada;
    t->reconstruir();
    toast(t, Textos::de(t).t(QStringLiteral("graf_erro")), true);
}

// Builds every row from the state as it is now. The handlers hold a copy of the choice taken here,
// and each save rebuilds the section, so the next handlers start from the newer choice.
QWidget* graficos(TelaConfiguracoes& t, const Textos& tx)
{
    EstadoConfiguracoes& e = t.estado();
    // The choice is empty until the load started by iniciar lands, which then rebuilds this
    // section if it is the one showing.
    if (!e.escolhaGraficos)
        return carregando();
    QPointer<TelaConfiguracoes> eu(&t);
    const EscolhaGraficos escolha = *e.escolhaGraficos;
    const GraphicsDevice aparelho = aparelhoGraficos(true, &t);
    // The preset that results on this device, which can differ from the one chosen.
    const GraphicsPreset efetivo = escolha.efetivo(aparelho).preset;
    // An unfinished drag wins over the stored options, so a rebuild in the middle of it, such as
    // one caused by a device performance notice, does not throw the slider back.
    const GraphicsOptions custom = e.customEmEdicao.value_or(escolha.custom);
    auto salvar = [eu](EscolhaGraficos nova) {
        estadoApoio::soltar(salvarGraficos(eu, std::move(nova)));
    };
    // Passes only the custom options, with no preset given, for the rows that edit a single custom
    // value.
    auto salvarCustom = [salvar, escolha](GraphicsOptions opcoes) { salvar(escolha.alterar(std::nullopt, opcoes)); };
    QList<QWidget*> linhas;

    QList<OpcaoValor> presets;
    // The list fixes the order on screen. Each preset travels as an int inside a QVariant and is
    // cast back in the handler.
    for (GraphicsPreset p : { GraphicsPreset::automatic, GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high, GraphicsPreset::ultra, GraphicsPreset::custom })
        presets.append({ int(p), rotuloPreset(p, tx) });
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("qualidade_grafica")),
        .direita = seletor(int(escolha.preset), presets, [salvar, escolha](const QVariant& v) { salvar(escolha.alterar(GraphicsPreset(v.toInt()))); }, QStringLiteral("cfg-preset")),
        .chave = QStringLiteral("cfg-qualidade") });
    // Appears only when the result differs from the choice: automatic resolved to medium adds the
    // row, high resolved to high does not.
    if (efetivo != escolha.preset)
        linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("graf_efetivo"), { { QStringLiteral("perfil"), rotuloPreset(efetivo, tx) } }),
            .chave = QStringLiteral("cfg-efetivo") });
    // A count of 0 covers both no files and a count that has not arrived yet, so the absent text
    // shows until the loader stores a positive number.
    linhas << new LinhaConfig({ .titulo = e.arquivosHd > 0 ? tx.t(QStringLiteral("graf_pack_instalado"), { { QStringLiteral("n"), QString::number(e.arquivosHd) } })
                                                           : tx.t(QStringLiteral("graf_pack_ausente")),
        .chave = QStringLiteral("cfg-pack-hd") });

    if (escolha.preset == GraphicsPreset::custom) {
        const bool comHd = e.arquivosHd > 0;
        QList<OpcaoValor> texturas { { int(TextureQuality::optimized), tx.t(QStringLiteral("graf_otimizada")) } };
        if (comHd)
            texturas.append({ int(TextureQuality::hd2x), tx.t(QStringLiteral("graf_hd")) });
        // Without HD files the row shows optimized even when HD is stored, and the stored option
        // stays as it was. With them, whatever is not optimized shows as hd2x, since the list has
        // just those two entries.
        const TextureQuality mostrada = !comHd || custom.texture == TextureQuality::optimized ? TextureQuality::optimized : TextureQuality::hd2x;
        // Stays empty when there are no HD files: optimized is then the single entry and there is
        // nothing to change to.
        std::function<void(const QVariant&)> trocarTextura;
        if (comHd)
            trocarTextura = [salvarCustom, custom](const QVariant& v) { salvarCustom(custom.copyWith({ .texture = TextureQuality(v.toInt()) })); };
        linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("graf_textura")),
            .direita = seletor(int(mostrada), texturas, trocarTextura, QStringLiteral("cfg-textura")),
            .chave = QStringLiteral("cfg-linha-textura") });

        // Dragging only shows the value; the release stores it once.
        auto porcentagem = [eu, salvarCustom](const QString& titulo, std::optional<QString> sub, double valor, double minimo,
                               GraphicsOptions (*com)(const GraphicsOptions&, double), const QString& chave) {
            // Reads the options when the event happens, not when the row was built, so a change to
            // one slider keeps an edit still pending from another. It goes from the edit to the
            // stored options to the defaults. It uses the screen without testing it, so callers
            // must test eu first.
            auto mostradas = [eu]() {
                const EstadoConfiguracoes& e = eu->estado();
                return e.customEmEdicao.value_or(e.escolhaGraficos ? e.escolhaGraficos->custom : GraphicsOptions {});
            };
            // Both ranges move in steps of 5 %: 0 to 1 in 20 divisions and 0.5 to 1 in 10 are each
            // 0.05 apart.
            auto* d = deslizantePorcento({ .valor = valor, .minimo = minimo, .divisoes = minimo == 0 ? 20 : 10, .largura = 135,
                .aoMudar = [eu, com, mostradas](double v) {
                    // Changes the state without a rebuild, which would replace the slider while it
                    // is being dragged.
                    if (eu)
                        eu->estado().customEmEdicao = com(mostradas(), v);
                },
                .aoTerminar = [eu, com, mostradas, salvarCustom](double v) {
                    if (eu)
                        salvarCustom(com(mostradas(), v));
                },
                .chave = chave });
            return new LinhaConfig({ .titulo = titulo, .direita = d, .sub = std::move(sub), .chave = QStringLiteral("cfg-linha-") + chave });
        };
        // The field to change comes as a lambda without captures, because com is a plain function
        // pointer and only such a lambda converts to one.
        linhas << porcentagem(tx.t(QStringLiteral("graf_particulas")), std::nullopt, custom.particles, 0,
            [](const GraphicsOptions& o, double v) { return o.copyWith({ .particles = v }); }, QStringLiteral("cfg-particulas"));
        QList<OpcaoValor> efeitos { { int(EffectQuality::off), tx.t(QStringLiteral("graf_efeitos_off")) },
            { int(EffectQuality::basic), tx.t(QStringLiteral("graf_efeitos_basic")) }, { int(EffectQuality::full), tx.t(QStringLiteral("graf_efeitos_full")) } };
        linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("graf_efeitos")),
            .direita = seletor(int(custom.effects), efeitos, [salvarCustom, custom](const QVariant& v) { salvarCustom(custom.copyWith({ .effects = EffectQuality(v.toInt()) })); }, QStringLiteral("cfg-efeitos")),
            .chave = QStringLiteral("cfg-linha-efeitos") });
        // Here m makes a change set with one field filled in, and copyWith applies it over the
        // options the section was built with.
        auto chave = [salvarCustom, custom](const QString& titulo, bool valor, GraphicsOptions::Mudancas (*m)(bool), const QString& nome) {
            return new ChaveConfig({ .titulo = titulo, .valor = valor, .aoMudar = [salvarCustom, custom, m](bool v) { salvarCustom(custom.copyWith(m(v))); }, .chave = nome });
        };
        linhas << chave(tx.t(QStringLiteral("graf_sombras")), custom.shadows, [](bool v) { return GraphicsOptions::Mudancas { .shadows = v }; }, QStringLiteral("cfg-sombras"));
        linhas << chave(tx.t(QStringLiteral("graf_brilho")), custom.bloom, [](bool v) { return GraphicsOptions::Mudancas { .bloom = v }; }, QStringLiteral("cfg-brilho"));
        linhas << chave(tx.t(QStringLiteral("graf_desfoque")), custom.backgroundBlur, [](bool v) { return GraphicsOptions::Mudancas { .backgroundBlur = v }; }, QStringLiteral("cfg-desfoque"));
        // The minimum of 0.5 also picks the 10 divisions, so the stops are 50 %, 55 % and so on up
        // to 100 %.
        linhas << porcentagem(tx.t(QStringLiteral("graf_escala")), tx.t(QStringLiteral("graf_escala_sub")), custom.resolutionScale, 0.5,
            [](const GraphicsOptions& o, double v) { return o.copyWith({ .resolutionScale = v }); }, QStringLiteral("cfg-escala"));
    }

    QList<OpcaoValor> limites { { 60, QStringLiteral("60") }, { 120, QStringLiteral("120") }, { 144, QStringLiteral("144") }, { 0, tx.t(QStringLiteral("graf_tela")) } };
    // Shows the cap as it works out for this device, while a pick stores the number chosen; 0 is
    // the entry named by graf_tela.
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("graf_fps")),
        .direita = seletor(escolha.limite(aparelho), limites, [salvar, escolha](const QVariant& v) { salvar(escolha.alterar(std::nullopt, std::nullopt, v.toInt())); }, QStringLiteral("cfg-fps")),
        .sub = tx.t(QStringLiteral("graf_fps_sub")),
        .chave = QStringLiteral("cfg-linha-fps") });

    // The entry without a name is the adjustable window. It matches the fallback iniciar uses when
    // no window preference is stored.
    QList<OpcaoValor> janelas { { QString(), tx.t(QStringLiteral("graf_janela_ajustavel")) } };
    for (const QString& nome : JanelaDesktop::nomes)
        janelas.append({ nome, nome });
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("graf_janela")),
        .direita = seletor(e.resolucao, janelas, [eu](const QVariant& v) {
                // The screen and the name are passed as parameters because a coroutine keeps those
                // in its frame; captures would belong to the temporary lambda and be gone after
                // the first suspension.
                estadoApoio::soltar([](QPointer<TelaConfiguracoes> eu, QString nome) -> QCoro::Task<> {
                    auto r = JanelaDesktop::resolucao(nome);
                    co_await std::move(r);
                    if (!eu)
                        co_return;
                    // Recorded only after the window call has finished, so a call that throws
                    // leaves the earlier name selected.
                    eu->estado().resolucao = nome;
                    eu->reconstruir();
                }(eu, v.toString()));
            }, QStringLiteral("cfg-janela")),
        .chave = QStringLiteral("cfg-linha-janela") });
    // The row shows no state of its own, so toggling needs no rebuild.
    linhas << new LinhaConfig({ .titulo = tx.t(QStringLiteral("graf_tela_cheia")), .aoTocar = [] { estadoApoio::soltar(JanelaDesktop::alternarTelaCheia()); },
        .sub = QStringLiteral("F11"), .chave = QStringLiteral("cfg-tela-cheia") });

    auto* espaco = new QWidget;
    espaco->setFixedHeight(8);
    linhas << espaco << new TituloSecao(tx.t(QStringLiteral("pac_arquivos_titulo")));
    linhas << new RotuloTarvix(tx.t(QStringLiteral("pac_arquivos_sub")), corpoEstilo(12, { .cor = paleta().apagado }));
    auto* arquivos = new SecaoArquivosTarvix;
    arquivos->setObjectName(QStringLiteral("cfg-arquivos"));
    linhas << arquivos;
    return lista(linhas, QStringLiteral("cfg-graficos"));
}

} // namespace secoesConfig
