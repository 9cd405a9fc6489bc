// The quick-ping chooser, apart from the input helpers: the kit's dialogs and the walking route
// both name a type "Rota".
#include "src/telas/partida/jogo_tela.h"

#include "ui/kit/feedback.h"

void JogoTela::mostrarSinais()
{
    // The lambda captures nothing: the closure is a temporary that is gone after this statement,
    // while its parameters are copied into the coroutine frame and outlive the wait.
    [](QPointer<JogoTela> eu, TP tp) -> QCoro::Task<> {
        static const TextoL atacar { "Atacar!", "Attack!", "攻撃！" };
        static const TextoL recuar { "Recuar!", "Retreat!", "退却！" };
        static const TextoL reunir { "Reunir!", "Group up!", "集合！" };
        QList<OpcaoPergunta> opcoes;
        opcoes << OpcaoPergunta { QStringLiteral("atacar"), tp.t(atacar), VarianteBotao::primario }
               << OpcaoPergunta { QStringLiteral("recuar"), tp.t(recuar), VarianteBotao::secundario }
               << OpcaoPergunta { QStringLiteral("reunir"), tp.t(reunir), VarianteBotao::secundario };
        if (!eu)
            co_return;
        auto pergunta = perguntarTarvix(eu, tp.texto205(QStringLiteral("mobile_sinais")), QString(), opcoes);
        const std::optional<QVariant> v = co_await std::move(pergunta);
        // The screen may be destroyed while the question is open, so the pointer is checked again.
        // Without a valid answer nothing is sent.
        if (eu && v && v->isValid())
            eu->sinal(v->toString());
    }(QPointer<JogoTela>(this), tp_);
}
