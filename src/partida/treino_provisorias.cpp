/*
 * Builds the three screens of a training match: hero pick, loading and the match itself. Each
 * function returns a new widget without a parent, so the caller has to take it over. The match
 * screen is the one with wiring: its leave button asks the screen to leave, and the screen's saiu
 * signal closes the route.
 */
#include "src/partida/treino_provisorias.h"

#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/l10n/textos.h"
#include "src/partida/carregamento_tela.h"
#include "src/partida/escolha_tela.h"
#include "src/partida/estado_cliente.h"
#include "src/partida/fluxo_partida.h"
#include "src/partida/fonte_partida.h"
#include "src/partida/jogo_tela.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

QWidget* telaEscolhaTreino(const Json& sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEmMs, std::function<void()> sair)
{
    return new EscolhaTela(sala, slot, std::move(enviar), faseEmMs, {}, std::move(sair));
}

QWidget* telaCarregamentoTreino(const Json& roster, int slot, const QString& arena, const QString& tema, double progresso)
{
    // An empty theme is passed on as no theme at all, not as a theme with an empty name.
    auto* c = new CarregamentoTela(roster, slot, arena, tema.isEmpty() ? std::nullopt : std::optional(tema));
    c->atualizar({}, progresso);
    return c;
}

QWidget* telaJogoTreino(FontePartida& fonte, EstadoCliente& estado, const QString& heroi)
{
    // Until the in-match menu lands: a leave button over the top edge. The end overlay's
    // CONTINUE closes the route with the result.
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("jogo-barra-sair"));
    barra->setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 12, 0);
    l->addStretch(1);
    auto* sair = new BotaoTarvix({ .rotulo = estado.tp.abandonar(), .variante = VarianteBotao::perigo });
    sair->setObjectName(QStringLiteral("jogo-sair"));
    l->addWidget(sair);
    auto* tela = new JogoTela(fonte, estado, false, QStringLiteral("treino"), heroi, false, barra);
    tela->setObjectName(QStringLiteral("jogo-treino"));
    // The callbacks hold a guarded pointer, so a tap or signal arriving after the screen is gone
    // does nothing.
    QPointer<JogoTela> t(tela);
    sair->definirAoTocar([t] {
        if (t)
            t->sair(std::nullopt);
    });
    // The route is closed here and not in the button's handler, so each exit announced by saiu
    // takes the same path and carries its result along.
    QObject::connect(tela, &JogoTela::saiu, tela, [t](const QVariant& fim) {
        if (t)
            fecharRota(t, fim);
    });
    return tela;
}
