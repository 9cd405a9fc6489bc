#include "src/partida/treino_provisorias.h"

#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/l10n/textos.h"
#include "src/partida/carregamento_tela.h"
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

QString textoDe(const Json& j, const char* k)
{
    const auto it = j.find(k);
    return it != j.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
}

class EscolhaTreino : public QWidget {
public:
    EscolhaTreino(const Json& sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEmMs, std::function<void()> sair)
        : faseEmMs_(faseEmMs)
        , ateMs_(sala.value("ate_ms", 0))
    {
        setObjectName(QStringLiteral("escolha-treino"));
        const Textos tx = Textos::de(this);
        Json eu = Json::object();
        for (const Json& j : sala.value("roster", Json::array()))
            if (j.is_object() && j.value("slot", -1) == slot)
                eu = j;
        const bool travado = eu.value("travado", false) == true;
        auto* l = new QVBoxLayout(this);
        l->setAlignment(Qt::AlignCenter);
        auto* heroi = new RotuloTarvix(textoDe(eu, "heroi"), tituloEstilo(28), { .alinhamento = Qt::AlignCenter });
        heroi->setObjectName(QStringLiteral("escolha-heroi"));
        segundos_ = new RotuloTarvix(QString(), corpoEstilo(18), { .alinhamento = Qt::AlignCenter });
        segundos_->setObjectName(QStringLiteral("escolha-segundos"));
        l->addWidget(heroi);
        l->addWidget(segundos_);
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("voltar")), .aoTocar = sair, .variante = VarianteBotao::secundario }));
        auto* acao = travado
            ? new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pronto")), .aoTocar = [enviar] { enviar(Json { { "t", "pronto_loadout" } }); }, .variante = VarianteBotao::ouro })
            : new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [enviar] { enviar(Json { { "t", "travar" } }); }, .variante = VarianteBotao::ouro });
        acao->setObjectName(travado ? QStringLiteral("escolha-pronto") : QStringLiteral("escolha-travar"));
        botoes->addWidget(acao);
        l->addLayout(botoes);
        atualizar();
        Relogio::atual().aCada(this, std::chrono::milliseconds(250), [this] { atualizar(); });
    }

private:
    void atualizar()
    {
        const double resta = double(ateMs_ - (Relogio::atual().agoraMs() - faseEmMs_)) / 1000.0;
        segundos_->definirTexto(QString::number(int(std::clamp(std::ceil(resta), 0.0, 999.0))));
    }

    std::int64_t faseEmMs_;
    std::int64_t ateMs_;
    RotuloTarvix* segundos_;
};

} // namespace

QWidget* telaEscolhaTreino(const Json& sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEmMs, std::function<void()> sair)
{
    return new EscolhaTreino(sala, slot, std::move(enviar), faseEmMs, std::move(sair));
}

QWidget* telaCarregamentoTreino(const Json& roster, int slot, const QString& arena, const QString& tema, double progresso)
{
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
    QPointer<JogoTela> t(tela);
    sair->definirAoTocar([t] {
        if (t)
            t->sair(std::nullopt);
    });
    QObject::connect(tela, &JogoTela::saiu, tela, [t](const QVariant& fim) {
        if (t)
            fecharRota(t, fim);
    });
    return tela;
}
