#include "src/partida/treino_provisorias.h"

#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/l10n/textos.h"
#include "src/partida/estado_cliente.h"
#include "src/partida/fluxo_partida.h"
#include "src/partida/fonte_partida.h"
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

class JogoTreino : public QWidget {
public:
    JogoTreino(FontePartida& fonte, EstadoCliente& estado, QString heroi)
        : fonte_(fonte)
        , estado_(estado)
        , heroi_(std::move(heroi))
    {
        setObjectName(QStringLiteral("jogo-treino"));
        auto* l = new QVBoxLayout(this);
        l->setAlignment(Qt::AlignTop | Qt::AlignRight);
        auto* sair = new BotaoTarvix({ .rotulo = Textos::de(this).t(QStringLiteral("sair")), .aoTocar = [this] { concluir(std::nullopt); }, .variante = VarianteBotao::perigo });
        sair->setObjectName(QStringLiteral("jogo-sair"));
        l->addWidget(sair);
        fonte_.mensagens().escutar(this, [this](const Json& m) {
            if (m.value("t", "") != "fim")
                return;
            std::optional<bool> venceu;
            if (const auto it = m.find("vencedor"); it != m.end() && it->is_number_integer())
                venceu = it->get<std::int64_t>() == estado_.time;
            concluir(venceu);
        });
        estado_.observar(this, [this] { update(); });
        // A match that ended while the ground warmed up ends the route as soon as this shows.
        if (estado_.fim) {
            std::optional<bool> venceu;
            if (const auto it = estado_.fim->find("vencedor"); it != estado_.fim->end() && it->is_number_integer())
                venceu = it->get<std::int64_t>() == estado_.time;
            QMetaObject::invokeMethod(
                this, [this, venceu] { concluir(venceu); }, Qt::QueuedConnection);
        }
    }

protected:
    void showEvent(QShowEvent*) override
    {
        if (ticker_ >= 0)
            return;
        ticker_ = TickerQuadros::de(this)->inscrever(this, [this](std::chrono::microseconds t) {
            const double dt = std::max(0.0, double((t - ultimo_).count()) / 1e6);
            ultimo_ = t;
            try {
                if (std::optional<Json> entrada = estado_.quadro(dt, 0, 0))
                    fonte_.enviar(*entrada);
            } catch (const std::exception&) {
                // one bad frame is not the match
            }
            update();
        });
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), paleta().fundo);
        const double s = estado_.tempoPartidaS();
        const QString texto = heroi_ + QStringLiteral("  ") + Textos::de(this).duracao(s);
        pintarTexto(p, QRectF(rect()), texto, tituloEstilo(22), { .alinhamento = Qt::AlignCenter });
    }

private:
    void concluir(std::optional<bool> venceu)
    {
        if (concluido_)
            return;
        concluido_ = true;
        fecharRota(this, QVariant::fromValue(FimPartida { QStringLiteral("treino"), false, venceu, false }));
    }

    FontePartida& fonte_;
    EstadoCliente& estado_;
    QString heroi_;
    int ticker_ = -1;
    std::chrono::microseconds ultimo_ { 0 };
    bool concluido_ = false;
};

} // namespace

QWidget* telaEscolhaTreino(const Json& sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEmMs, std::function<void()> sair)
{
    return new EscolhaTreino(sala, slot, std::move(enviar), faseEmMs, std::move(sair));
}

QWidget* telaCarregamentoTreino(const Json&, int, const QString&, const QString&, double progresso)
{
    return new CarregamentoTreino(progresso);
}

QWidget* telaJogoTreino(FontePartida& fonte, EstadoCliente& estado, const QString& heroi)
{
    return new JogoTreino(fonte, estado, heroi);
}
