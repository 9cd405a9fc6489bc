/*
 * Shows a live match to a spectator: one handler takes the server's messages, stores what is
 * needed and moves the screen from a waiting page to the match view. The first snapshot ("s")
 * starts an asynchronous preparation that needs an earlier "ola"; it loads the art, builds the
 * arena and client state, and replays the latest stored messages into it. From then on match
 * messages go straight to that state, and a rebuild only refreshes the bar. The match view reads
 * both the source and the state, so teardown follows a fixed order.
 */
#include "src/telas/partida/observador/tela_observador.h"

#include "plataforma/preferencias.h"
#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/herois.h"
#include "sim/src/variacao_arena.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/rede/api_erro.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/observador/apoio_assistir.h"
#include "src/telas/partida/partida_online_tela.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using estadoApoio::soltar;

namespace {

// Takes over a source that no longer has a parent: it waits for the close and then deletes the
// object. Errors from closing are swallowed so that deleteLater is reached in either case.
QCoro::Task<> fecharEDescartar(FonteObservacao* fonte)
{
    try {
        auto t = fonte->fechar();
        co_await std::move(t);
    } catch (...) {
    }
    fonte->deleteLater();
}

// A failure of the preparation that names its own code.
struct FalhaPreparo : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments are taken by value because the coroutine suspends several times and the caller's
// objects may be gone by then. Quality, cosmetics and theme are awaited one after the other,
// before the roster is turned into the hero and variant pairs whose images are loaded last.
QCoro::Task<> preCarregarObservacao(QString arena, Json roster, std::optional<QString> tema)
{
    // The graphics level a played match takes, so the art and the ground tiles match the view.
    auto q = prepararQualidadeDaPartida();
    co_await std::move(q);
    auto c = Cosmeticos::carregar();
    co_await std::move(c);
    auto g = TemasMapa::garantir(tema.value_or(QString()), arena);
    co_await std::move(g);
    ArtePartida::definirCosmeticosDaPartida(roster);
    QList<std::pair<QString, int>> pares;
    for (const Json& m : roster) {
        const EntradaRoster e = EntradaRoster::ler(m);
        pares.append({ e.heroi, varianteSkin(e) });
    }
    auto p = preCarregarArteDaPartida(arena, pares, tema.value_or(QString()));
    co_await std::move(p);
}

} // namespace

// The built-in list matters only for ids with the classic ending: "x_classica" gives 0 unless it
// is listed there, in which case it gives 1. An id such as "x_gelo" gives 1 without being listed.
int varianteSkin(const EntradaRoster& entrada)
{
    const QString& skin = entrada.skin;
    if (skin.isEmpty())
        return 0;
    return Cosmeticos::nomesEmbutidos().contains(skin) || !skin.endsWith(QLatin1String("_classica")) ? 1 : 0;
}

// An empty preload function is replaced by the full one above, so preCarga_ can be called without
// a check. The listener is attached as soon as the source is created, before the first waiting
// page is built.
TelaEspectador::TelaEspectador(Jogo& jogo_, PartidaPronta partida_, PreCarga preCarga, QWidget* pai)
    : QWidget(pai)
    , jogo(jogo_)
    , partida(std::move(partida_))
    , preCarga_(preCarga ? std::move(preCarga) : PreCarga(preCarregarObservacao))
{
    raiz_ = prepararTelaAssistir(this, QStringLiteral("TelaEspectador"));
    fonte().mensagens().escutar(this, [this](const Json& m) { mensagem(m); });
    reconstruir();
}

// The base class would delete child widgets only after the members, including the state, are
// destroyed, so the match view is deleted by hand. The source is detached from this widget because
// its close may finish later than the destructor; the released task then deletes it.
TelaEspectador::~TelaEspectador()
{
    // The match view reads the state: it goes first.
    delete jogoTela_;
    jogoTela_ = nullptr;
    estado_.reset();
    if (fonte_) {
        fonte_->setParent(nullptr);
        soltarTarefa(fecharEDescartar(fonte_));
    }
}

FonteObservacao& TelaEspectador::fonte()
{
    if (!fonte_)
        fonte_ = new FonteObservacao(partida.ws, partida.ingresso, this);
    return *fonte_;
}

void TelaEspectador::fecharFonte()
{
    if (fonte_)
        soltar(fonte_->fechar());
}

// Team 1 gets the "sala_umbra" name and every other value "sala_aurora", including the 0 used
// without a state. With an announced delay of 45 the bar says 45; with none it says 30. Once the
// match has ended the delay is left out.
QString TelaEspectador::textoBarra() const
{
    const Textos tx(jogo.lingua());
    const int time = estado_ ? estado_->time : 0;
    const QString nome = tx.t(time == 1 ? QStringLiteral("sala_umbra") : QStringLiteral("sala_aurora"));
    if (terminou_)
        return tx.t(QStringLiteral("sala_fim"), { { QStringLiteral("time"), nome } });
    // The delay the server announced; the usual 30 s until it says.
    const int atraso = atrasoS_ > 0 ? atrasoS_ : 30;
    return tx.t(QStringLiteral("sala_visao_time_s"), { { QStringLiteral("time"), nome }, { QStringLiteral("s"), QString::number(atraso) } });
}

QString TelaEspectador::textoEspera() const
{
    const Textos tx(jogo.lingua());
    if (erro_)
        return tx.erro(*erro_);
    return tx.t(QStringLiteral("sala_espera_visao"), { { QStringLiteral("s"), QString::number(segundosEspera_) } });
}

// Snapshot, score and end messages are stored even while no state exists, because the preparation
// replays them when it finishes. Events ("ev") are not stored, so those arriving before the state
// are dropped.
void TelaEspectador::mensagem(const Json& m)
{
    const std::string t = protocolo::tipo(m);
    try {
        if (t == "ola") {
            if (OlaObservador ola = OlaObservador::ler(m); ola.observador) {
                ola_ = std::move(ola);
            } else {
                // A connection that is not an observer's cannot feed this screen: the error page
                // is shown first, then the source is closed.
                erro_ = QStringLiteral("sala_so_espectador");
                reconstruir();
                fecharFonte();
            }
        } else if (t == "observacao") {
            // The countdown text follows the newest announcement, capped at 86400, while the delay
            // keeps the largest one. After announcements of 40 and then 15, the waiting page says
            // 15 and the bar will say 40.
            segundosEspera_ = std::min(protocolo::esperaObservacao(m), 86'400);
            atrasoS_ = std::max(atrasoS_, segundosEspera_);
            reconstruir();
        } else if (t == "s") {
            ultimoRetrato_ = m;
            // preparando_ is set when the preparation starts and is not cleared afterwards, so
            // later snapshots only replace the stored one and neither start a second run nor retry
            // a failed one.
            if (estado_)
                estado_->receber(m);
            else if (!preparando_)
                soltar(prepararEm(this));
        } else if (t == "placar") {
            ultimoPlacar_ = m;
            if (estado_)
                estado_->receber(m);
        } else if (t == "ev") {
            if (estado_)
                estado_->receber(m);
        } else if (t == "erro") {
            erro_ = protocolo::codigoErro(m);
            reconstruir();
            if (estado_)
                estado_->receber(m);
        } else if (t == "fim") {
            mensagemFim_ = m;
            if (estado_)
                estado_->receber(m);
            terminou_ = true;
            reconstruir();
            fecharFonte();
        }
    } catch (const std::exception& e) {
        // A malformed message is lost alone; the view goes on.
        qWarning("spectator message dropped: %s", e.what());
    }
}

// Static, with a guarded pointer instead of "this", because the screen can be destroyed at any
// suspension. After an await, eu must be tested before it is used again; the locals copied up
// front stay valid regardless.
QCoro::Task<> TelaEspectador::prepararEm(QPointer<TelaEspectador> eu)
{
    eu->preparando_ = true;
    try {
        // A snapshot that comes before any accepted "ola" ends here, since slot, team and roster
        // are known only from that message.
        if (!eu->ola_)
            throw FalhaPreparo("sala_partida_ausente");
        // A copy: a later "ola" may replace it while the preload runs.
        const OlaObservador ola = *eu->ola_;
        const Json roster = ola.roster;
        const int slot = ola.slot;
        const int time = ola.time;
        QString heroi;
        // The watched hero is the one sitting in the observer's slot. An empty slot or a hero
        // unknown to the simulation stops the preparation before anything is loaded.
        for (const EntradaRoster& e : ola.sala.roster)
            if (e.slot == slot)
                heroi = e.heroi;
        if (heroi.isEmpty() || !sim::heroiExiste(heroi.toStdString()))
            throw FalhaPreparo("sala_partida_ausente");
        eu->heroi_ = heroi;
        const std::optional<QString> tema = ola.sala.tema;
        const QString arenaId = eu->partida.arena;
        // A copy: the screen may go while the preload runs.
        const PreCarga preCarga = eu->preCarga_;
        auto pre = preCarga(arenaId, roster, tema);
        co_await std::move(pre);
        auto cc = ConfigControles::carregar();
        ConfigControles controles = co_await std::move(cc);
        if (!eu)
            co_return;
        const DocumentoSalaPartida& sala = ola.sala;
        sim::ArenaPtr arena = sim::arenaDaPartida(arenaId.toStdString(), sala.baseAmpla, sala.mapaVivo, sala.regras201, sala.semente);
        auto estado = std::make_unique<EstadoCliente>(arena, std::move(controles), slot, time, JogadorSala::lerLista(roster), TP(eu->jogo.lingua()));
        estado->tema = tema.value_or(QString());
        // The ground tiles are drawn before the view shows: without them it shows the coarse
        // whole-arena fallback.
        try {
            const std::shared_ptr<CenaArena> cena = CenaArena::de(estado->arena, estado->mapa, estado->tema); // alive while it warms
            auto aquecer = cena->preaquecer(nivelChao(ArtePartida::nivel(), CameraPartida::escalaBase(eu->size()) * eu->devicePixelRatioF()));
            co_await std::move(aquecer);
        } catch (const std::exception& e) {
            qWarning("spectator ground warm-up skipped: %s", e.what());
        }
        if (!eu)
            co_return;
        // Brings the new state up to date with what arrived during the awaits. A message that
        // never came is still a null Json, so is_object() skips it. The end message goes last,
        // after the snapshot and score it closes.
        for (const Json* m : { &eu->ultimoRetrato_, &eu->ultimoPlacar_, &eu->mensagemFim_ })
            if (m->is_object())
                estado->receber(*m);
        eu->estado_ = std::move(estado);
        eu->reconstruir();
    } catch (const ApiErro& e) {
        // An API failure shows its own code. Any other exception, FalhaPreparo included, shows the
        // one fixed code set below.
        if (eu) {
            eu->erro_ = e.codigo;
            eu->reconstruir();
        }
    } catch (...) {
        if (eu) {
            eu->erro_ = QStringLiteral("sala_partida_ausente");
            eu->reconstruir();
        }
    }
}

// With a state, the match view is built once and later calls only update its language and bar
// text. Without one, the waiting page is thrown away and built anew on each call, which is how a
// new wait or an error gets shown.
void TelaEspectador::reconstruir()
{
    const Textos tx(jogo.lingua());
    if (estado_) {
        if (!jogoTela_) {
            if (pagina_) {
                // deleteLater only acts back in the event loop, so the page is taken out of the
                // layout and hidden now to leave the space to the match view.
                raiz_->removeWidget(pagina_);
                pagina_->hide();
                pagina_->deleteLater();
                pagina_ = nullptr;
            }
            auto* barra = new BarraAssistir(comAlfa255(coresTelas().barraAssistir, 0xDB));
            barra->setObjectName(QStringLiteral("barra-espectador"));
            auto* lb = new QHBoxLayout(barra);
            lb->setContentsMargins(12, 4, 4, 4);
            lb->addWidget(new IconeTarvix(Gx::olho, 20, paleta().ciano));
            barraTexto_ = new RotuloTarvix(QString(), corpoEstilo(13, { .peso = 700 }), { .maxLinhas = 2 });
            lb->addWidget(barraTexto_, 1);
            QPointer<TelaEspectador> eu(this);
            auto* fechar = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [eu] {
                                               if (eu)
                                                   fecharRota(eu);
                                           } });
            fechar->setObjectName(QStringLiteral("espectador-fechar"));
            lb->addWidget(fechar);
            jogoTela_ = new JogoTela(fonte(), *estado_, true, partida.id, heroi_, true, barra);
            raiz_->addWidget(jogoTela_);
        }
        // The match view speaks the language of the bar above it.
        if (const QLocale l(jogo.lingua()); jogoTela_->locale() != l)
            jogoTela_->setLocale(l);
        barraTexto_->definirTexto(textoBarra());
        return;
    }
    if (pagina_) {
        raiz_->removeWidget(pagina_);
        pagina_->hide();
        pagina_->deleteLater();
    }
    pagina_ = new QWidget;
    pagina_->setObjectName(QStringLiteral("espectador-espera"));
    auto* l = new QVBoxLayout(pagina_);
    l->setContentsMargins(16, 12, 16, 16);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala_espectador"))));
    l->addStretch(1);
    if (erro_) {
        l->addWidget(new EstadoVazio(textoEspera(), Gx::info));
    } else {
        l->addWidget(new Carregando(40), 0, Qt::AlignHCenter);
        auto* texto = new RotuloTarvix(textoEspera(), corpoEstilo(14, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        texto->setObjectName(QStringLiteral("espectador-texto"));
        l->addWidget(texto);
    }
    l->addStretch(1);
    raiz_->addWidget(pagina_);
}

// A request without a match opens the screen with an empty PartidaPronta. The request's jogo is
// dereferenced unchecked, so it must be set.
void registrarTelaEspectador()
{
    registroTelas::registrar(QStringLiteral("TelaEspectador"), [](const PedidoTela& p) -> QWidget* {
        return new TelaEspectador(*p.jogo, p.partida.value_or(PartidaPronta {}));
    });
}

#include "moc_tela_observador.cpp"
