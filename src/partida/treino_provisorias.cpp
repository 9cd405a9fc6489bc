#include "src/partida/treino_provisorias.h"

#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/l10n/textos.h"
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

namespace {

class CarregamentoTreino : public QWidget {
public:
    explicit CarregamentoTreino(double progresso)
    {
        setObjectName(QStringLiteral("carregamento-treino"));
        auto* l = new QVBoxLayout(this);
        l->setAlignment(Qt::AlignCenter);
        l->addWidget(new Carregando(40, Textos::de(this).t(QStringLiteral("carregando"))), 0, Qt::AlignCenter);
        auto* barra = new BarraProgresso(progresso, paleta().ciano, paleta().linha, 6);
        barra->setObjectName(QStringLiteral("carregamento-progresso"));
        barra->setFixedWidth(360);
        l->addWidget(barra, 0, Qt::AlignCenter);
    }
};

} // namespace

QWidget* telaEscolhaTreino(const Json& sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEmMs, std::function<void()> sair)
{
    return new EscolhaTela(sala, slot, std::move(enviar), faseEmMs, {}, std::move(sair));
}

QWidget* telaCarregamentoTreino(const Json&, int, const QString&, const QString&, double progresso)
{
    return new CarregamentoTreino(progresso);
}

QWidget* telaJogoTreino(FontePartida& fonte, EstadoCliente& estado, const QString& heroi)
{
    // Until the in-match menu and the end overlay land: a leave button over the top edge, and
    // the screen leaves as soon as the match ends.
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
    QPointer<JogoTela> t(tela);
    sair->definirAoTocar([t] {
        if (t)
            t->sair(std::nullopt);
    });
    const auto verFim = [t] {
        if (t && t->estado.fim)
            QMetaObject::invokeMethod(
                t, [t] { if (t) t->continuarAposFim(); }, Qt::QueuedConnection);
    };
    estado.observar(tela, verFim);
    verFim(); // a match that ended while the ground warmed up
    QObject::connect(tela, &JogoTela::saiu, tela, [t](const QVariant& fim) {
        if (t)
            fecharRota(t, fim);
    });
    return tela;
}
