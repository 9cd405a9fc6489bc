/*
 * Picks the store-review texts for a language and builds the settings row through the caller's
 * builder, with an action that asks the review policy to open the listing.
 */
#include "src/widgets/avaliacao_loja_widget.h"

#include "src/estado/avaliacao_loja.h"
#include "src/l10n/textos.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include <array>

namespace {

// The Spanish column the text tables lack: key (without its "al_" table prefix), text.
constexpr std::array<std::array<const char*, 2>, 7> espanhol { {
    { "botao", "Valorar el juego" },
    { "sub_play", "Abre la página del juego en Google Play" },
    { "sub_ios", "Abre la página del juego en la App Store" },
    { "painel", "Valoración en la tienda" },
    { "pedido", "Veces solicitado" },
    { "tocou", "Tocaron valorar" },
    { "aviso", "La tienda no informa si apareció la ventana ni si la persona valoró." },
} };

} // namespace

// ---- TextosAvaliacaoLoja

TextosAvaliacaoLoja TextosAvaliacaoLoja::de(const QString& codigo)
{
    TextosAvaliacaoLoja t;
    // "ES_mx" becomes "es"; an empty code keeps the default English.
    const QString base = codigo.toLower().split(QRegularExpression(QStringLiteral("[-_]"))).value(0);
    if (!base.isEmpty())
        t.lingua_ = base;
    return t;
}

QString TextosAvaliacaoLoja::operator[](const QString& chave) const
{
    const QString naTabela = QStringLiteral("al_") + chave;
    if (!Textos::tem(naTabela))
        return chave;
    // Spanish is tried after the table check, so a key the table lacks returns itself even if
    // listed here.
    if (lingua_ == QLatin1String("es"))
        for (const auto& linha : espanhol)
            if (chave == QLatin1String(linha[0]))
                return QString::fromUtf8(linha[1]);
    return Textos(lingua_).t(naTabela);
}

QWidget* botaoAvaliarJogo(AvaliacaoLoja& politica, const QString& lingua, const ConstrutorLinha& linha)
{
    if (!politica.temBotao() || !linha)
        return new QWidget;
    const auto t = TextosAvaliacaoLoja::de(lingua);
    // The row can outlive the policy, so a tap after that does nothing.
    QPointer<AvaliacaoLoja> p(&politica);
    return linha(t[QStringLiteral("botao")], t[politica.canal == CanalLoja::appStore ? QStringLiteral("sub_ios") : QStringLiteral("sub_play")],
        [p] {
            if (p)
                p->abrirFichaParaAvaliar();
        });
}
