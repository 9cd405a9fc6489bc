/*
 * Keeps a player waiting while the server is full and repeats the sign-in on a timer. Each round
 * runs from agendar to tentar: the queue ticket is set on the shared Fila, the sign-in action is
 * awaited, and its outcome decides the rest. Another full-server answer refreshes the place and
 * schedules one more round, while success or a different failure closes the page. The ticket is
 * shared state outside the page, so the attempt, the destructor and abrirFilaServidor each clear
 * it on their way out.
 */
#include "src/telas/entrada/fila_servidor.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using estadoApoio::soltar;

TelaFilaServidor::TelaFilaServidor(Jogo& jogo, FilaInfo info, AcaoEntrada tentar, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , info_(std::move(info))
    , acao_(std::move(tentar))
    , timer_(std::make_unique<Temporizador>())
{
    setObjectName(QStringLiteral("TelaFilaServidor"));
    const Textos tx(jogo.lingua());
    auto* fundo = new FundoArena({ std::nullopt, 0.6, true, 26 }, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(fundo);
    auto* centro = new QVBoxLayout(fundo);
    centro->setAlignment(Qt::AlignCenter);

    auto* coluna = new QWidget;
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    const OpcoesTexto centrado { Qt::AlignCenter };
    l->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("servidor_cheio_titulo"))),
        tituloEstilo(22, { paleta().ouro }), centrado));
    l->addSpacing(10);
    auto* giro = new Carregando(40);
    l->addWidget(giro, 0, Qt::AlignHCenter);
    l->addSpacing(10);
    posicao_ = new RotuloTarvix({}, tituloEstilo(26), centrado);
    posicao_->setObjectName(QStringLiteral("fila-posicao"));
    l->addWidget(posicao_);
    estimativa_ = new RotuloTarvix({}, corpoEstilo(14, { 1.3, paleta().apagado }), centrado);
    estimativa_->setObjectName(QStringLiteral("fila-estimativa"));
    l->addWidget(estimativa_);
    l->addSpacing(8);
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("fila_explica")), corpoEstilo(13.5), centrado));
    l->addSpacing(12);
    auto* sair = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sair_da_fila")),
        .aoTocar = [this] { fechar(); },
        .variante = VarianteBotao::secundario });
    sair->setObjectName(QStringLiteral("sair_da_fila"));
    l->addWidget(sair, 0, Qt::AlignHCenter);

    auto* painel = new PainelTarvix(coluna, QMarginsF(18, 18, 18, 18));
    painel->setMaximumWidth(520);
    painel->setMinimumWidth(420);
    centro->addWidget(painel, 0, Qt::AlignCenter);
    // The labels must exist before this first fill, and the first attempt comes only after the
    // wait given in info_, not at once.
    mostrarInfo();
    agendar();
}

TelaFilaServidor::~TelaFilaServidor()
{
    ativa_ = false;
    timer_->cancelar();
    Fila& fila = jogo_.fila();
    fila.usarTicketServidor(std::nullopt);
    // Leaving without a finished sign-in gives the place back to the server. The request is
    // detached because a destructor cannot wait for it.
    if (!feito_)
        soltar(fila.sairDaFilaServidor(info_.ticket));
}

void TelaFilaServidor::mostrarInfo()
{
    const Textos tx(jogo_.lingua());
    const QString pos = tx.t(QStringLiteral("fila_posicao"), { { QStringLiteral("n"), tx.n(info_.posicao) } });
    // Compared before the label changes, so a screen reader hears a move from place 5 to 4 but not
    // a round in which only the estimate changed.
    const bool mudou = posicao_->texto() != pos;
    posicao_->definirTexto(pos);
    estimativa_->definirTexto(tx.t(QStringLiteral("fila_estimativa"), { { QStringLiteral("n"), tx.n(info_.estimativaMin) } }));
    if (mudou && QAccessible::isActive()) {
        QAccessibleEvent e(posicao_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
}

void TelaFilaServidor::agendar()
{
    // One timer at a time. With tentarEmS at 5 a single attempt starts after five seconds, and the
    // next is scheduled only once its answer is in, so attempts from the timer do not overlap.
    timer_->cancelar();
    *timer_ = Relogio::atual().depois(this, std::chrono::seconds(info_.tentarEmS), [this] {
        if (ativa_)
            tentar(this, &jogo_, acao_, info_);
    });
}

void TelaFilaServidor::fechar()
{
    // The button and a finishing attempt can both get here; the flag keeps the second call from
    // closing a route again.
    if (fechada_)
        return;
    fechada_ = true;
    fecharRota(this);
}

// Static and fed with copies, because the sign-in can outlast the page. The page is reached only
// through eu, and the queue object only while j shows the game still exists.
QCoro::Task<> TelaFilaServidor::tentar(QPointer<TelaFilaServidor> eu, Jogo* jogo, AcaoEntrada acao, FilaInfo info)
{
    QPointer<Jogo> j(jogo);
    Fila* fila = &jogo->fila();
    fila->usarTicketServidor(info.ticket);
    // A refused entry ends the queue: the ticket goes and the screen shows why.
    const auto desistir = [&] {
        if (j)
            fila->usarTicketServidor(std::nullopt);
        if (eu && eu->ativa_) {
            // std::current_exception() is set only while a handler is running, so desistir has to
            // be called from inside the catch blocks.
            mostrarErro(eu, std::current_exception());
            eu->fechar();
        }
    };
    try {
        co_await acao();
    } catch (const ApiErro& e) {
        const auto nova = RecusaEntrada::ler(e.corpo).fila;
        // Both parts are needed: the code says the server is still full, and the body must carry a
        // new queue entry to wait with. Without that entry the refusal ends the queue.
        if (e.codigo == QLatin1String("servidor_cheio") && nova) {
            if (eu && eu->ativa_) {
                eu->info_ = *nova;
                eu->mostrarInfo();
                eu->agendar();
            }
            co_return;
        }
        desistir();
        co_return;
    } catch (...) {
        // Not an API answer: nothing says the ticket is still good, so the queue ends here too.
        desistir();
        co_return;
    }
    if (j)
        fila->usarTicketServidor(std::nullopt);
    if (eu) {
        // Set before closing, so that the destructor does not ask the server to drop a place that
        // has just been used.
        eu->feito_ = true;
        if (eu->ativa_)
            eu->fechar();
    }
}

QCoro::Task<> abrirFilaServidor(QWidget* contexto, Jogo& jogo, FilaInfo info, AcaoEntrada tentar)
{
    QPointer<Jogo> j(&jogo);
    // With no navigator there is no page to wait for, and the call goes straight to clearing the
    // ticket.
    Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
    if (nav) {
        auto* tela = new TelaFilaServidor(jogo, std::move(info), std::move(tentar));
        co_await nav->empilharEsperar(rota(tela, {}, QStringLiteral("TelaFilaServidor")));
    }
    if (j)
        jogo.fila().usarTicketServidor(std::nullopt);
}

#include "moc_fila_servidor.cpp"
