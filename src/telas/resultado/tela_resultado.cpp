/*
 * Waits for the server's result of one match and shows the page that fits: waiting, error,
 * cancelled, late or the end board. The constructor starts esperarEm, which asks again until an
 * answer is final, stores it in resultado_, erro_ or estado_, and calls reconstruir to swap the
 * content. A ready result then goes through aoFicarPronto, which publishes the outcome, changes
 * the sound, schedules the honour panel and refreshes the account. The page may be destroyed
 * during any wait, so the coroutines hold it by QPointer and test it after resuming.
 */
#include "src/telas/resultado/tela_resultado.h"

#include "plataforma/relogio.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/partidas.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/navegacao/passos_entrada.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/resultado/placar_fim.h"
#include "src/widgets/detalhe_partida.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/tela.h"
#include "ui/tema/estilos.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRadialGradient>
#include <QScopeGuard>
#include <QVBoxLayout>

using estadoApoio::soltar;

namespace {

const QColor corRefeita = paleta().ouro;
const QColor corVitoria = paleta().ciano;
const QColor corDerrota = paleta().rosa;

constexpr double opacidadeCenario = 0.55;

// The veil over the scenery and the outcome's glow from above the top centre; its children
// (end art, content) cover it whole.
class Camadas : public QWidget {
public:
    // Has no layout: resizeEvent stretches the children over the whole area, so a child added
    // between two resizes must be given its geometry by whoever adds it, as reconstruir does.
    explicit Camadas(QWidget* pai)
        : QWidget(pai)
    {
    }
    // Empty until a result is known; paintEvent then draws only the dark veil.
    std::optional<QColor> brilho;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 102));
        if (!brilho)
            return;
        // The centre lies above the top edge and the radius follows the longer side. At 1600x900
        // the centre is (800, -135) and the radius 960, so the glow fades out at y = 825 in the
        // middle column.
        QRadialGradient g(QPointF(width() / 2.0, -height() * 0.15), std::max(width(), height()) * 0.6);
        g.setColorAt(0, comAlfa(*brilho, 0.28));
        g.setColorAt(1, comAlfa(*brilho, 0));
        p.fillRect(rect(), g);
    }
    void resizeEvent(QResizeEvent*) override
    {
        for (QObject* o : children())
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setGeometry(rect());
    }
};

} // namespace

TelaResultado::Passos TelaResultado::passosPadrao()
{
    Passos p;
    p.tocarDesfecho = [](bool venceu) { venceu ? Som::vitoria() : Som::derrota(); };
    p.abrirHonra = [](QWidget* c, Jogo& j, QString partida, Json candidatos) -> QCoro::Task<> {
        // The inner lambda captures nothing and takes its arguments by value, so they live in the
        // coroutine's own frame and stay valid after this call returns.
        return [](QWidget* c, Jogo& j, QString partida, Json candidatos) -> QCoro::Task<> {
            auto tarefa24 = abrirHonra(c, j, partida, candidatos);
            co_await std::move(tarefa24);
        }(c, j, std::move(partida), std::move(candidatos));
    };
    return p;
}

TelaResultado::TelaResultado(Jogo& jogo, QString partidaId, Passos passos, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , passos_(std::move(passos))
    , partidaId_(std::move(partidaId))
{
    setObjectName(QStringLiteral("TelaResultado"));
    camadas_ = new Camadas(nullptr);
    cenario_ = new CenarioMenu(Arte::arena(QStringLiteral("vale")), opacidadeCenario, camadas_, true, this);
    // Must be read before the wait starts, because a ready result switches the context and the
    // destructor needs the earlier one.
    somAnterior_ = Som::contexto();
    reconstruir();
    soltar(esperarEm(QPointer<TelaResultado>(this)));
}

TelaResultado::~TelaResultado()
{
    vivo_ = false;
    // Restores the earlier sound only while the victory or defeat context is still in force; a
    // context set by another screen in the meantime is left alone.
    const ContextoSom agora = Som::contexto();
    if (somAnterior_ && (agora == ContextoSom::vitoria || agora == ContextoSom::derrota))
        Som::trocarContexto(*somAnterior_);
}

QColor TelaResultado::corDesfecho() const
{
    // refeita is tested before vitoria, so such a match gets its own colour whatever its vitoria
    // flag says. Without a result this returns the defeat colour, which reconstruir avoids by
    // leaving the glow empty.
    if (resultado_ && resultado_->refeita)
        return corRefeita;
    return resultado_ && resultado_->vitoria ? corVitoria : corDerrota;
}

QString TelaResultado::arteFundo() const
{
    if (!resultado_ || resultado_->refeita)
        return {};
    const QString chave = QStringLiteral("assets/art/ui/fim/fundo_placar_")
        + (resultado_->vitoria ? QStringLiteral("vitoria") : QStringLiteral("derrota")) + QStringLiteral(".webp");
    // An asset that does not exist gives an empty key, and reconstruir then builds no art widget.
    return Arte::existe(chave) ? chave : QString();
}

void TelaResultado::tentarDeNovo() { soltar(esperarEm(QPointer<TelaResultado>(this))); }

void TelaResultado::resizeEvent(QResizeEvent*)
{
    cenario_->setGeometry(rect());
}

QCoro::Task<> TelaResultado::esperarEm(QPointer<TelaResultado> eu)
{
    // One wait at a time: a retry during a running wait does nothing.
    if (!eu || eu->esperando_)
        co_return;
    eu->esperando_ = true;
    // Clears the flag on each way out, including the early returns, so that a later retry can
    // start.
    const auto fim = qScopeGuard([eu] {
        if (eu)
            eu->esperando_ = false;
    });
    // Drops the old error before the rebuild; otherwise the error view would stay up during the
    // new wait.
    eu->erro_ = nullptr;
    eu->reconstruir();
    Jogo* jogo = &eu->jogo_;
    Partidas* partidas = &jogo->partidas();
    // If the generation changes while a request is out, its reply belongs to an earlier state and
    // is dropped without touching the page.
    const qint64 geracao = jogo->geracao();
    const QString id = eu->partidaId_;
    // The loop has no pause of its own. If each of the nine requests used its full 30 s, the wait
    // would last 270 s before the page says the result is late.
    for (int i = 0; i < tentativas; ++i) {
        if (!eu || !eu->vivo_)
            co_return;
        RespostaResultado resposta;
        // Thrown errors and invalid results are both kept here, so they share the error path below
        // the if.
        std::exception_ptr falha;
        try {
            auto tarefa25 = partidas->resultado(id, prazoPedido);
            resposta = co_await std::move(tarefa25);
        } catch (...) {
            falha = std::current_exception();
        }
        if (!eu)
            co_return;
        if (jogo->geracao() != geracao)
            co_return;
        // Counts failed requests as well as answers.
        ++eu->respostas_;
        if (!falha) {
            if (resposta.pronto()) {
                if (resposta.resultadoInvalido) {
                    // A ready reply with an unusable result is treated as a failed request, which
                    // gives the player the error view and its retry.
                    falha = std::make_exception_ptr(ApiErro(QStringLiteral("resposta_invalida"), 200));
                } else {
                    eu->estado_ = QStringLiteral("pronto");
                    eu->resultado_ = std::move(resposta.resultado);
                    // Without a result there is nothing more to wait for here.
                    if (!eu->resultado_)
                        eu->estado_ = QStringLiteral("demorou");
                    eu->reconstruir();
                    // Runs after the rebuild, so the board is already up while the account work is
                    // awaited. esperando_ stays set until that work ends.
                    auto tarefa26 = aoFicarPronto(eu, resposta.contaReiniciada);
                    co_await std::move(tarefa26);
                    co_return;
                }
            } else if (resposta.estado == QLatin1String("cancelada")) {
                eu->estado_ = QStringLiteral("cancelada");
                eu->reconstruir();
                co_return;
            } else {
                // Still pending: ask again. After the last attempt the loop ends and the page
                // becomes "demorou".
                continue;
            }
        }
        if (eu->vivo_) {
            // A failure ends the wait at once; asking again is left to the error view's button.
            eu->erro_ = falha;
            eu->reconstruir();
        }
        co_return;
    }
    if (eu && eu->vivo_) {
        eu->estado_ = QStringLiteral("demorou");
        eu->reconstruir();
    }
}

QCoro::Task<> TelaResultado::aoFicarPronto(QPointer<TelaResultado> eu, bool contaReiniciada)
{
    // The page must be alive on entry; eu is tested again only after an await.
    Jogo& jogo = eu->jogo_;
    QPointer<Jogo> pj(&jogo);
    // A reference into the page, so it must not be read after the first co_await below.
    const std::optional<DocumentoResultado>& r = eu->resultado_;
    jogo.definirUltimoResultado(r ? r->desfecho() : std::nullopt);
    // A refeita match gets neither the outcome sound nor, below, the honour panel.
    if (r && !r->refeita) {
        const bool venceu = r->venceuDeFato();
        Som::trocarContexto(venceu ? ContextoSom::vitoria : ContextoSom::derrota);
        if (eu->passos_.tocarDesfecho)
            eu->passos_.tocarDesfecho(venceu);
    }
    const std::vector<EntradaResultado> humanos = r ? r->humanos() : std::vector<EntradaResultado>();
    if (r && !humanos.empty() && !r->honraDada && !r->refeita)
        eu->agendarHonra(candidatosHonra(humanos));
    if (contaReiniciada) {
        // Withdraws the outcome published above before the reset is handled.
        jogo.definirUltimoResultado(std::nullopt);
        co_await jogo.contaReiniciada();
        // Both the page and the game object may have gone during the await, and the next step uses
        // both.
        if (!eu || !pj)
            co_return;
        if (const auto justificar = passosEntrada().justificativa) {
            auto tarefa27 = justificar(eu, *pj);
            co_await std::move(tarefa27);
        }
    } else {
        soltar(jogo.atualizar());
    }
}

void TelaResultado::agendarHonra(Json candidatos)
{
    // The delayed call is tied to this page and keeps its own copy of the candidates, since the
    // result could be replaced in the meantime.
    Relogio::atual().depois(this, atrasoHonra, [this, candidatos] {
        if (!vivo_ || !passos_.abrirHonra)
            return;
        soltar(passos_.abrirHonra(this, jogo_, partidaId_, candidatos));
    });
}

void TelaResultado::reconstruir()
{
    const Textos tx(jogo_.lingua());
    for (QWidget* w : { conteudo_, arte_ })
        if (w) {
            // Deletion is deferred because a rebuild can start from a button inside this very
            // content: the retry tap runs tentarDeNovo and esperarEm straight through to here.
            w->hide();
            w->deleteLater();
        }
    conteudo_ = nullptr;
    arte_ = nullptr;
    const QString arena = resultado_ ? resultado_->arena : QString();
    // The cast holds because the constructor creates camadas_ as a Camadas and nothing reassigns
    // it.
    auto* camadas = static_cast<Camadas*>(camadas_);
    camadas->brilho = resultado_ ? std::optional<QColor>(corDesfecho()) : std::nullopt;
    camadas->update();
    const QString chaveArena = Arte::arena(arena.isEmpty() ? QStringLiteral("vale") : arena);
    // Until a result arrives the constructor's "vale" scenery stays; a result with an empty arena
    // uses it too.
    if (resultado_)
        cenario_->definirImagem(chaveArena);
    if (const QString arte = arteFundo(); !arte.isEmpty()) {
        auto* img = new ImagemArte(arte, nullptr, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, {}, camadas_);
        img->setObjectName(QStringLiteral("resultado-arte-fim"));
        auto* opacidade = new QGraphicsOpacityEffect(img);
        opacidade->setOpacity(0.55);
        img->setGraphicsEffect(opacidade);
        // The art is decoration and must not take clicks.
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
        arte_ = img;
    }

    auto* conteudo = new QWidget(camadas_);
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(16, 12, 16, 12);
    QPointer<TelaResultado> eu(this);
    const auto voltar = [eu] {
        if (eu)
            fecharRota(eu);
    };
    // The order decides what shows: a stored result wins over an error, an error over a final
    // state, and anything else is the waiting view.
    if (resultado_) {
        conteudo->setObjectName(QStringLiteral("resultado-placar"));
        l->addWidget(new PlacarFim(*resultado_, jogo_, partidaId_, 0));
    } else if (erro_) {
        conteudo->setObjectName(QStringLiteral("resultado-erro"));
        l->addWidget(new EstadoErro(erro_, [eu] {
            if (eu)
                eu->tentarDeNovo();
        }));
    } else if (estado_ == QLatin1String("cancelada") || estado_ == QLatin1String("demorou")) {
        conteudo->setObjectName(estado_ == QLatin1String("cancelada") ? QStringLiteral("resultado-cancelada") : QStringLiteral("resultado-demorou"));
        auto* botao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = voltar, .variante = VarianteBotao::primario });
        botao->setObjectName(QStringLiteral("voltar_lobby"));
        auto* vazio = new EstadoVazio(tx.t(estado_ == QLatin1String("cancelada") ? QStringLiteral("partida_cancelada") : QStringLiteral("resultado_demorou")),
            Gx::calendario, botao);
        l->addWidget(vazio);
    } else {
        conteudo->setObjectName(QStringLiteral("resultado-esperando"));
        l->addStretch(1);
        l->addWidget(new Carregando(estilos().carregando.lado, tx.t(QStringLiteral("calculando_resultado"))), 0, Qt::AlignHCenter);
        auto* botao = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = voltar, .variante = VarianteBotao::secundario });
        botao->setObjectName(QStringLiteral("voltar_lobby"));
        l->addSpacing(16);
        l->addWidget(botao, 0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    conteudo_ = conteudo;
    // The content comes last so that it is raised above the art. Both need show(), since a child
    // added to a visible parent starts hidden.
    for (QWidget* w : { arte_, conteudo_ })
        if (w) {
            w->setGeometry(camadas_->rect());
            w->raise();
            w->show();
        }
}

void registrarTelaResultado()
{
    registroTelas::registrar(QStringLiteral("TelaResultado"), [](const PedidoTela& p) -> QWidget* {
        // Leaves passos at its default, so pages opened by the navigator use the real sound and
        // honour panel.
        return new TelaResultado(*p.jogo, p.argumentos.value(QStringLiteral("partida")).toString());
    });
}

#include "moc_tela_resultado.cpp"
