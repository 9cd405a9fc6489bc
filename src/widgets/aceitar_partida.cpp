#include "src/widgets/aceitar_partida.h"

#include "src/estado_apoio.h"
#include "src/fila.h"
#include "src/l10n/textos.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using estadoApoio::soltar;

namespace {

QPointer<QWidget>& aberto()
{
    static QPointer<QWidget> p;
    return p;
}

QCoro::Task<> responder(QPointer<Fila> f, bool sim)
{
    if (f)
        co_await f->aceitar(sim);
}

QCoro::Task<> mostrar(QWidget* contexto, QPointer<Fila> fila)
{
    const Textos tx = Textos::de(contexto);
    co_await abrirPainel(
        contexto,
        [&]() -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("aceitar-partida"));
            aberto() = w;
            auto* l = new QVBoxLayout(w);
            l->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("partida_encontrada"))),
                tituloEstilo(26, { paleta().ouro }), { Qt::AlignCenter }));
            auto* botoes = new QHBoxLayout;
            auto* nao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("recusar")),
                .aoTocar = [w, fila] { soltar(responder(fila, false)); fecharRota(w); },
                .variante = VarianteBotao::secundario });
            nao->setObjectName(QStringLiteral("recusar"));
            auto* sim = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("aceitar")),
                .aoTocar = [w, fila] { soltar(responder(fila, true)); fecharRota(w); },
                .variante = VarianteBotao::ouro,
                .grande = true });
            sim->setObjectName(QStringLiteral("aceitar"));
            botoes->addWidget(nao);
            botoes->addWidget(sim);
            l->addLayout(botoes);
            // Gone with the accept state (the other players declined, or the match is ready).
            fila->observar(w, [w, fila] {
                if (!fila || fila->estado() != EstadoFila::aceitar)
                    fecharRota(w);
            });
            return w;
        },
        { .fechavel = false, .largura = 460 });
}

} // namespace

bool aceitarPartidaAberto() { return !aberto().isNull(); }

void mostrarAceitarPartida(QWidget* contexto, Fila& fila)
{
    if (aceitarPartidaAberto() || !contexto)
        return;
    soltar(mostrar(contexto, &fila));
}
