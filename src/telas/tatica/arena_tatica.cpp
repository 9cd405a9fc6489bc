/*
 * Takes a player from the queue to a running match and shows its state. A queue reply either arms
 * a timer for the next poll or brings an address on which a WebSocket is opened; text frames from
 * that socket are parsed into mensagem_, whose presence switches the view from the queue panel to
 * the board. Handlers change the fields and then ask for a rebuild, which reads them together on a
 * later turn. geracao_ ties queue and cosmetics requests to the session they began in, so a late
 * reply cannot change the next one. A socket is taken up in two steps, abrir and then tomar, and
 * EsperaSocketTatico holds what arrives between them.
 */
#include "src/telas/tatica/arena_tatica.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/servicos/arte.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/tatica/loja_tatica.h"
#include "src/telas/tatica/mesa_tatica.h"
#include "src/telas/tatica/textos_tatica.h"
#include "ui/kit/botao.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QLoggingCategory>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebSocket>

#include <qcoro/qcorosignal.h>

Q_LOGGING_CATEGORY(lcArenaTatica, "tarvix.tatica")

using estadoApoio::soltar;

namespace {
// Qt's own cap, above ours: a larger frame still arrives and is dropped here, so one hostile
// frame does not cost the match its socket.
constexpr quint64 kQuadroMaximoSocket = 16u * 1024 * 1024;
// Shortest gap between two impact sounds in combat: after one at 1000 ms, frames up to 1319 ms are
// silent and one at 1320 ms can sound again.
constexpr std::int64_t kIntervaloImpactoMs = 320;
constexpr std::int64_t kIntervaloAvisoMs = 10'000;
} // namespace

void EsperaSocketTatico::concluir(bool aberto)
{
    // Connection, failure and deadline all end here, and one attempt can raise several of them.
    // The first decides the result that abrir awaits.
    if (feito_)
        return;
    // Set before the signal, so a call made from inside a handler of pronto already finds it.
    feito_ = true;
    emit pronto(aberto);
}

SaidaSomTatica TelaArenaTatica::somPadrao()
{
    return {
        [] { return Som::contexto(); },
        [](ContextoSom c) { Som::trocarContexto(c); },
        [](const char* e) {
            // The view makes == compare characters; on the raw pointers it would compare
            // addresses. A name outside this list plays nothing.
            const std::string_view n(e);
            if (n == "confirmar")
                Som::confirmar();
            else if (n == "erro")
                Som::erro();
            else if (n == "estrela")
                Som::estrela();
            else if (n == "vitoria")
                Som::vitoria();
            else if (n == "derrota")
                Som::derrota();
        },
        [](bool cura, bool skill) { Som::impactoTatico(cura, skill); },
    };
}

// Members are initialised in the order the header declares them. som_ stands before somAnterior_,
// so the output has already been moved in when it is asked for the context to go back to after the
// match.
TelaArenaTatica::TelaArenaTatica(Jogo& jogo, SaidaSomTatica som, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , servico_(jogo.api())
    , som_(std::move(som))
    , somAnterior_(som_.contexto())
    , inicioMs_(Relogio::atual().monotonoMs())
{
    setObjectName(QStringLiteral("TelaArenaTatica"));
    const QString l = jogo.lingua();
    botaoLoja_ = new BotaoTarvix({ .rotulo = textosTatica::t(l, "loja"), .aoTocar = [this] {
        QPointer<TelaArenaTatica> eu(this);
        // The guarded pointer is a parameter and not a capture: parameters are copied into the
        // coroutine frame, while captures live in the lambda object, which ends with this
        // statement, long before the shop is closed.
        soltar([](QPointer<TelaArenaTatica> eu) -> QCoro::Task<> {
            auto loja = Nav::lojaTatica(eu, eu->jogo_);
            co_await std::move(loja);
            // What was equipped there is in effect on the next board.
            if (eu) {
                auto t = atualizarCosmeticos(eu);
                co_await std::move(t);
            }
        }(eu));
    },
                                                   .variante = VarianteBotao::secundario });
    botaoLoja_->setObjectName(QStringLiteral("tatica-abrir-loja"));
    auto* ranking = new BotaoTarvix({ .rotulo = textosTatica::t(l, "ranking"), .aoTocar = [this] {
        soltar(Nav::rankingTatico(this, jogo_));
    },
                                         .variante = VarianteBotao::secundario });
    ranking->setObjectName(QStringLiteral("tatica-abrir-ranking"));

    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(0, 0, 0, 0);
    corpoFila_ = new QWidget;
    colunaFila_ = new QVBoxLayout(corpoFila_);
    colunaFila_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(corpoFila_, 1);
    // Reconnecting is the same request as a poll. Only the play button passes true for entrar; the
    // timer, the board and the constructor pass false.
    mesa_ = new MesaTatica({
        .acao = [this](const AcaoTatica& a) { acao(a); },
        .selecionar = [this](std::optional<std::int64_t> id) { selecionar(id); },
        .reconectar = [this] { soltar(fila(this, false)); },
    });
    mesa_->hide();
    col->addWidget(mesa_, 1);
    tela_ = new TelaTarvix({ .titulo = textosTatica::t(l, "modo") + QStringLiteral(" \u00b7 AT"),
        .corpo = corpo,
        .acoes = { botaoLoja_, ranking },
        .fundo = Arte::arena(QStringLiteral("ponte")),
        .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela_);

    connect(&servico_.sinalSessao(), &Notificador::mudou, this, [this] { sessaoMudou(); });
    // Called directly, so the panel exists when the constructor returns. Later changes go through
    // pedirReconstrucao.
    reconstruir();
    // A queue entry or a ready match the server still holds is taken up without a tap.
    soltar(fila(this, false));
    soltar(atualizarCosmeticos(this));
}

TelaArenaTatica::~TelaArenaTatica()
{
    // Cut first, so that a session signal raised during the teardown cannot run sessaoMudou on a
    // screen that is going away.
    disconnect(&servico_.sinalSessao(), nullptr, this, nullptr);
    timerFila_.cancelar();
    // Sent through the API, which outlives the screen; its reply is not read.
    if (naFila_)
        soltar(servico_.sair());
    // tomar made the socket a child of this screen, so without fechar it would be deleted along
    // with it, before the closing handshake.
    if (ws_)
        fechar(ws_);
    restaurarSom();
}

void TelaArenaTatica::fechar(QWebSocket* ws)
{
    // Outlives the screen long enough to say goodbye, then goes.
    ws->disconnect();
    // Without a parent the socket survives its screen. The disconnect above has already removed
    // the handlers that point back to it.
    ws->setParent(nullptr);
    // Connected after the general disconnect, which would have removed this too, and before
    // close(), so a close that finishes at once still frees the socket. The two-second timer is
    // for a peer that never answers.
    QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
    Relogio::atual().depois(ws, std::chrono::seconds(2), [ws] {
        ws->abort();
        ws->deleteLater();
    });
    ws->close();
}

QCoro::Task<bool> TelaArenaTatica::abrir(QWebSocket* ws, EsperaSocketTatico* espera, QUrl url)
{
    QObject::connect(ws, &QWebSocket::connected, espera, [espera] { espera->concluir(true); });
    const auto fim = [espera] {
        // Recorded apart from concluir, which ignores calls after the first. If the socket opens
        // and drops before the coroutine resumes, the result is still true, and this flag is how
        // tomar learns of the drop.
        espera->terminou = true;
        espera->concluir(false);
    };
    QObject::connect(ws, &QWebSocket::disconnected, espera, fim);
    QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), espera, fim);
    QObject::connect(ws, &QWebSocket::textMessageReceived, espera, [espera](const QString& t) {
        // Once handed over, the screen's own connection receives the frames. This one lasts until
        // espera is deleted and would otherwise store them a second time.
        if (!espera->entregue)
            espera->quadros.append(t);
    });
    // With no outcome after 8000 ms the attempt counts as failed, and the abort keeps the socket
    // from connecting later with nobody waiting for it.
    Temporizador prazo = Relogio::atual().depois(espera, prazoSocket, [ws, espera] {
        espera->concluir(false);
        ws->abort();
    });
    // The wait is set up before open(), so an outcome reported while open() is still running is
    // not missed.
    auto sinal = qCoro(espera, &EsperaSocketTatico::pronto);
    ws->open(url);
    const bool aberto = co_await std::move(sinal);
    // Left armed, the deadline could abort a socket that has just opened.
    prazo.cancelar();
    co_return aberto;
}

QCoro::Task<> TelaArenaTatica::fila(QPointer<TelaArenaTatica> eu, bool entrar)
{
    // ocupado_ lets one queue request run at a time; a poll or tap that comes during another is
    // dropped, not queued.
    if (!eu || eu->ocupado_)
        co_return;
    const std::int64_t g = eu->geracao_;
    eu->ocupado_ = true;
    eu->interrompida_ = false;
    eu->pedirReconstrucao();
    // A copy in the coroutine frame, because the screen and its servico_ may be destroyed during
    // the waits below.
    ArenaTatica servico = eu->servico_;
    // Must be asked again after each wait: it turns false when the screen is gone or the session
    // has changed since g was read.
    const auto valido = [&eu, g] { return eu && eu->geracao_ == g; };
    try {
        auto pedido = servico.fila(entrar);
        const FilaTatica f = co_await std::move(pedido);
        if (valido()) {
            if (f.estado == FilaTatica::Estado::pronta) {
                const auto url = arenaTatica::enderecoSocket(f.ws, f.ingresso);
                if (!url) {
                    // The ticket never goes there; the address is named without its query.
                    qCWarning(lcArenaTatica) << "match address refused:" << QUrl(f.ws).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
                    throw ErroFilaTatica("address refused");
                }
                auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
                ws->setMaxAllowedIncomingMessageSize(kQuadroMaximoSocket);
                ws->setMaxAllowedIncomingFrameSize(kQuadroMaximoSocket);
                // A child of the socket, so the paths below that delete the socket free it too.
                auto* espera = new EsperaSocketTatico(ws);
                auto abertura = abrir(ws, espera, *url);
                const bool aberto = co_await std::move(abertura);
                // The screen or session ended while the socket was opening, so nobody will take
                // it. An open one gets up to two seconds to close properly, with the wait set up
                // before close(), and is then deleted.
                if (!valido()) {
                    if (aberto) {
                        auto fim = qCoro(ws, &QWebSocket::disconnected, std::chrono::seconds(2));
                        ws->close();
                        co_await std::move(fim);
                    }
                    ws->deleteLater();
                } else if (!aberto) {
                    ws->deleteLater();
                    // Caught below like a failed request, so the player sees the same interruption
                    // notice.
                    throw ErroFilaTatica("socket did not open");
                } else {
                    eu->tomar(ws, espera);
                }
            } else if (f.estado == FilaTatica::Estado::fila) {
                eu->naFila_ = true;
                // A reply without a count leaves the last known number on show.
                if (f.jogadores)
                    eu->jogadoresFila_ = *f.jogadores;
                // Armed after each reply; never after a failure.
                eu->timerFila_.cancelar();
                // The delay runs from the reply and not from the request: if a reply takes 3 s,
                // requests start about 5 s apart and do not pile up.
                eu->timerFila_ = Relogio::atual().depois(eu, intervaloFila, [p = eu] { soltar(fila(p, false)); });
            } else {
                eu->naFila_ = false;
            }
        }
    } catch (...) {
        // naFila_ keeps its value, so a failed poll still offers the button for leaving the queue.
        // A failure from an earlier session shows nothing.
        if (valido())
            eu->interrompida_ = true;
    }
    // After a session change ocupado_ has already been cleared and may belong to a newer request,
    // so an outdated one must not touch it.
    if (valido()) {
        eu->ocupado_ = false;
        eu->pedirReconstrucao();
    }
}

void TelaArenaTatica::tomar(QWebSocket* ws, EsperaSocketTatico* espera)
{
    ws->setParent(this);
    ws_ = ws;
    naFila_ = false;
    // The comparison in each handler ignores signals from a socket that is no longer the current
    // one.
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& t) {
        if (ws_ == ws)
            receber(t);
    });
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws] {
        if (ws_ == ws) {
            ++quadros_;
            descartar("binary");
        }
    });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { caiu(ws); });
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, ws] { caiu(ws); });
    // What came before the hand-over, in order.
    espera->entregue = true;
    const QStringList antes = std::exchange(espera->quadros, {});
    // Either sign counts as ended: the end seen while waiting, or a state that is not connected
    // now. The signal has then already passed, so the connections made above would not report it.
    const bool terminou = espera->terminou || ws->state() != QAbstractSocket::ConnectedState;
    espera->deleteLater();
    for (const QString& t : antes)
        if (ws_ == ws)
            receber(t);
    // Reported after the stored frames, because caiu looks at the last phase. With "fim" among
    // them the match ended normally; the other order would show it as interrupted.
    if (terminou)
        caiu(ws);
}

void TelaArenaTatica::caiu(QWebSocket* ws)
{
    // One loss can raise both error and disconnected. The first call clears ws_, so the second
    // stops here.
    if (!ws || ws_ != ws)
        return;
    ws_ = nullptr;
    ws->disconnect(this);
    ws->deleteLater();
    // A drop after "fim" is the normal end. One during "combate", or before any message, counts as
    // an interruption.
    interrompida_ = !(mensagem_ && mensagem_->fase == QLatin1String("fim"));
    pedirReconstrucao();
}

void TelaArenaTatica::sairFila()
{
    // Stopped before the request, so that no poll goes out while the player is leaving.
    timerFila_.cancelar();
    soltar([](QPointer<TelaArenaTatica> eu, ArenaTatica servico) -> QCoro::Task<> {
        try {
            auto t = servico.sair();
            co_await std::move(t);
        } catch (...) {
            // Leaving is best effort.
        }
        if (eu) {
            eu->naFila_ = false;
            eu->pedirReconstrucao();
        }
    }(this, servico_));
}

void TelaArenaTatica::sessaoMudou()
{
    // Raised before the rest, so replies still on their way belong to an older generation and are
    // ignored by fila and atualizarCosmeticos.
    ++geracao_;
    timerFila_.cancelar();
    if (ws_)
        fechar(ws_);
    restaurarSom();
    ws_ = nullptr;
    mensagem_.reset();
    selecionada_.reset();
    // ocupado_ has to be cleared here, since a request from the old session will no longer do it
    // and the queue button would stay loading.
    interrompida_ = naFila_ = ocupado_ = false;
    equipados_.clear();
    pedirReconstrucao();
}

void TelaArenaTatica::restaurarSom()
{
    const ContextoSom c = som_.contexto();
    // Puts the earlier context back just when the current one is among the three this screen sets.
    // A context chosen elsewhere in the meantime is left alone.
    if (c == ContextoSom::partidaTatica || c == ContextoSom::vitoria || c == ContextoSom::derrota)
        som_.trocar(somAnterior_);
}

void TelaArenaTatica::descartar(const char* motivo)
{
    // One line now and then, whatever the rate of bad frames; never the frame itself.
    const std::int64_t agora = Relogio::atual().monotonoMs();
    // After a line at 5000 ms the next can come at 15000 ms. The field starts far in the past, so
    // the first bad frame is logged at once.
    if (agora - ultimoAvisoMs_ < kIntervaloAvisoMs)
        return;
    ultimoAvisoMs_ = agora;
    qCWarning(lcArenaTatica) << "match frame dropped:" << motivo;
}

void TelaArenaTatica::receber(const QString& texto)
{
    ++quadros_;
    if (texto.size() > quadroTatico::tamanhoMaximo) {
        descartar("too large");
        return;
    }
    QuadroTatico q = quadroTatico::ler(texto.toUtf8());
    if (q.tipo == QuadroTatico::Tipo::descartado) {
        descartar(q.motivo);
        return;
    }
    // The answer to an action is just a sound; the board changes with the next state message.
    if (q.tipo == QuadroTatico::Tipo::acao) {
        som_.efeito(q.ok ? "confirmar" : "erro");
        return;
    }
    MensagemTatica& m = q.mensagem;
    // Copied before mensagem_ is replaced, so sounds follow a change of phase: repeated "preparo"
    // frames play "estrela" once. Without an earlier message the first phase counts as a change.
    const std::optional<QString> antiga = mensagem_ ? std::optional(mensagem_->fase) : std::nullopt;
    if (m.fase != antiga) {
        if (m.fase == QLatin1String("preparo")) {
            som_.efeito("estrela");
        } else if (m.fase == QLatin1String("fim")) {
            // A missing placement counts as a defeat, as does any other than 1.
            const bool venceu = m.eu.colocacao && *m.eu.colocacao == 1;
            som_.trocar(venceu ? ContextoSom::vitoria : ContextoSom::derrota);
            som_.efeito(venceu ? "vitoria" : "derrota");
        }
    }
    // The first message starts the match context. If it is already "fim", the victory or defeat
    // context set above must stay.
    if (!mensagem_ && m.fase != QLatin1String("fim"))
        som_.trocar(ContextoSom::partidaTatica);
    const std::int64_t agora = Relogio::atual().monotonoMs() - inicioMs_;
    // ultimoImpactoMs_ starts at -1000 and agora at 0 or more, so the first effect passes the 320
    // ms gap at once.
    if (m.fase == QLatin1String("combate") && agora - ultimoImpactoMs_ >= kIntervaloImpactoMs && m.primeiroEfeito) {
        ultimoImpactoMs_ = agora;
        som_.impacto(m.primeiroEfeito->first, m.primeiroEfeito->second);
    }
    // Moved last, since the steps above still read m and compare it with the old message.
    mensagem_ = std::move(m);
    pedirReconstrucao();
}

void TelaArenaTatica::acao(const AcaoTatica& a)
{
    if (!ws_ || ws_->state() != QAbstractSocket::ConnectedState)
        return;
    ws_->sendTextMessage(a.texto());
}

QWebSocket* TelaArenaTatica::socket() const { return ws_; }

void TelaArenaTatica::selecionar(std::optional<std::int64_t> id)
{
    selecionada_ = id;
    pedirReconstrucao();
}

QCoro::Task<> TelaArenaTatica::atualizarCosmeticos(QPointer<TelaArenaTatica> eu)
{
    if (!eu)
        co_return;
    const std::int64_t g = eu->geracao_;
    ArenaTatica servico = eu->servico_;
    try {
        auto t = servico.cosmeticos();
        const std::vector<CosmeticoTaticoItem> itens = co_await std::move(t);
        if (!eu || eu->geracao_ != g)
            co_return;
        QSet<QString> equipados;
        for (const CosmeticoTaticoItem& i : itens)
            if (i.equipado && !i.id.isEmpty())
                equipados.insert(i.id);
        // The set is replaced whole, so cosmetics that are no longer equipped disappear from it.
        eu->equipados_ = std::move(equipados);
        eu->pedirReconstrucao();
    } catch (...) {
        // The board keeps the cosmetics it knew.
    }
}

void TelaArenaTatica::pedirReconstrucao()
{
    // Messages that arrive together redraw the board once.
    if (reconstrucaoPendente_)
        return;
    reconstrucaoPendente_ = true;
    // Zero delay means the next turn of the event loop, after the handler that asked has returned.
    // With this as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a request made during it schedules another one.
        reconstrucaoPendente_ = false;
        reconstruir();
    });
}

void TelaArenaTatica::reconstruir()
{
    ++reconstrucoes_;
    // Nothing but a session change clears mensagem_, so the board stays up after the match ends or
    // the socket drops.
    botaoLoja_->setVisible(!mensagem_);
    corpoFila_->setVisible(!mensagem_);
    mesa_->setVisible(mensagem_.has_value());
    if (!mensagem_) {
        montarPainelFila();
        return;
    }
    mesa_->definir({ .mensagem = &*mensagem_,
        .lingua = jogo_.lingua(),
        .socketAberto = ws_ && ws_->state() == QAbstractSocket::ConnectedState,
        .interrompida = interrompida_,
        .selecionada = selecionada_,
        .equipados = equipados_ });
}

void TelaArenaTatica::montarPainelFila()
{
    // Rebuilt on a later turn than any tap, so the old panel can go at once.
    delete painelFila_;
    painelFila_ = new QWidget;
    colunaFila_->addWidget(painelFila_);
    const QString l = jogo_.lingua();
    auto* conteudo = new QWidget;
    auto* c = new QVBoxLayout(conteudo);
    c->setSpacing(12);
    const auto centro = OpcoesTexto { .alinhamento = Qt::AlignCenter };
    c->addWidget(new RotuloTarvix(textosTatica::t(l, "modo"), tituloEstilo(25), centro));
    c->addWidget(new RotuloTarvix(textosTatica::t(l, "instrucoes"), corpoEstilo(15), centro));
    if (interrompida_) {
        auto* aviso = new RotuloTarvix(textosTatica::t(l, "interrompida"), corpoEstilo(15, { .cor = paleta().erro }), centro);
        aviso->setObjectName(QStringLiteral("tatica-aviso"));
        c->addWidget(aviso);
    }
    if (naFila_) {
        auto* linha = new RotuloTarvix(textosTatica::t(l, "buscando") + QStringLiteral(" \u00b7 ") + QString::number(jogadoresFila_)
                + QStringLiteral("/8"),
            tituloEstilo(17, { .cor = paleta().ouro }), centro);
        linha->setObjectName(QStringLiteral("tatica-linha-fila"));
        c->addWidget(linha);
    }
    std::function<void()> tocar;
    // While a request runs tocar stays empty, and the button shows its loading state with no
    // action behind it.
    if (!ocupado_)
        tocar = naFila_ ? std::function<void()>([this] { sairFila(); }) : std::function<void()>([this] { soltar(fila(this, true)); });
    auto* botao = new BotaoTarvix({ .rotulo = textosTatica::t(l, naFila_ ? "sair_fila" : "jogar"),
        .aoTocar = std::move(tocar),
        .variante = VarianteBotao::primario,
        .grande = true,
        .carregando = ocupado_ });
    botao->setObjectName(QStringLiteral("tatica-botao-fila"));
    c->addWidget(botao, 0, Qt::AlignHCenter);
    auto* painel = new PainelTarvix(conteudo, QMarginsF(28, 24, 28, 24));
    painel->setObjectName(QStringLiteral("tatica-painel-fila"));
    painel->setMaximumWidth(560);
    auto* rolagem = new AreaRolavel(painel);
    rolagem->setObjectName(QStringLiteral("tatica-rolagem-fila"));
    auto* v = new QVBoxLayout(painelFila_);
    v->setContentsMargins(0, 0, 0, 0);
    v->addStretch(1);
    auto* linhaH = new QHBoxLayout;
    rolagem->setFixedWidth(560);
    linhaH->addStretch(1);
    linhaH->addWidget(rolagem);
    linhaH->addStretch(1);
    v->addLayout(linhaH);
    v->addStretch(1);
}

#include "moc_arena_tatica.cpp"
