/*
 * Draws the party screen and turns taps into party requests. Notices from the party, the queue, a
 * resize or a show end in reconstruir(), which compares keys of what is shown and calls
 * montarCorpo() or montarBaixo() only for the half that changed. Party requests go through acao(),
 * which refuses a second one while `ocupado_` is held, and carregarEm() reads the party and has
 * the queue follow a search already under way. When the queue has a match ready, mudouFila()
 * starts partida(), and `abrindo_` stays true until that ends, which holds back polls, actions and
 * leaving.
 */
#include "src/telas/lobby/grupo.h"

#include "src/telas/lobby/acao_ocupada.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/som.h"
#include "src/telas/lobby/fundo_lobby.h"
#include "src/telas/lobby/lobby.h"
#include "src/telas/lobby/modos_texto.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

using estadoApoio::soltar;

namespace {



// Drops the text an invitation returns so that it fits the Task<> that acao() expects. Awaiting
// it, rather than letting it go, keeps the action running until the invitation is finished and
// passes on any exception.
QCoro::Task<> semResposta(QCoro::Task<QString> t) { co_await std::move(t); }

} // namespace

TelaGrupo::TelaGrupo(Jogo& jogo, AbrirPartidaOnline abrir, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , abrir_(std::move(abrir))
    , timer_(std::make_unique<Temporizador>())
    , ocupado_([eu = QPointer<TelaGrupo>(this)](bool) {
        // Goes through a QPointer, so a call that comes late finds null instead of a destroyed
        // screen.
        if (eu)
            eu->reconstruir();
    })
{
    setObjectName(QStringLiteral("TelaGrupo"));
    setFocusPolicy(Qt::StrongFocus);
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    corpo->setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(corpo);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("grupo_equipe")),
        .corpo = corpo,
        .cenario = [this](QWidget* coluna) {
            // Made with the default transparent colours, so its paintEvent() returns at once: here
            // it only holds the column in front of the scenery.
            auto* veu = new VeuLobby;
            auto* vl = new QVBoxLayout(veu);
            vl->setContentsMargins(0, 0, 0, 0);
            vl->addWidget(coluna);
            return new CenarioMenu(arteFundoLobby({ QStringLiteral("assets/art/telas/fundo_sala.webp") }), 0.42, veu, true, this);
        },
        .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
    // The frame's back control obeys the screen: a running search or an opening match holds it.
    voltar_ = tela->voltar();
    static_cast<AlvoToque*>(voltar_)->definirAoTocar([this] { voltar(); });
    corpo_ = new QVBoxLayout;
    corpo_->setSpacing(8);
    l->addLayout(corpo_, 1);
    baixo_ = new QVBoxLayout;
    l->addLayout(baixo_);

    // Qt sends ApplicationStateChange to the application object, not to widgets, so the screen has
    // to filter qApp to learn that it went to the background.
    qApp->installEventFilter(this);
    // Set before any observer is registered: reconstruir(), voltar() and carregarEm() use `fila_`
    // without a null test.
    fila_ = &jogo.fila();
    fila_->observar(this, [this] { mudouFila(); });
    jogo.grupo().observar(this, [this] { reconstruir(); });
    // The first read does not wait for the timer. Later polls are skipped in the background and
    // while a match opens; definirAtivo() and the end of partida() each read again by themselves,
    // so the screen need not wait for the next tick then.
    soltar(carregarEm(this));
    *timer_ = Relogio::atual().aCada(this, intervalo, [this] {
        if (ativo_ && !abrindo_)
            soltar(carregarEm(this));
    });
    // Both keys start empty and a JSON dump never is, so the first call builds both halves.
    reconstruir();
}

// The timer's callback holds a bare `this`, so it must stop before the members go.
TelaGrupo::~TelaGrupo() { timer_->cancelar(); }

bool TelaGrupo::eventFilter(QObject* o, QEvent* e)
{
    // The filter sees the events of the whole application, so it tests for the one it wants and
    // returns false to let every event go on to its receiver.
    if (o == qApp && e->type() == QEvent::ApplicationStateChange)
        definirAtivo(qApp->applicationState() == Qt::ApplicationActive);
    return false;
}

void TelaGrupo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        // Escape and the back key take the same path as the frame's back control. The event is
        // accepted even when voltar() refuses, so it does not travel on to a parent.
        voltar();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TelaGrupo::showEvent(QShowEvent*) { reconstruir(); }

// The key built in reconstruir() holds the same 620 px test, so going from 600 to 640 lays the
// body anew with two columns, while 640 to 700 does nothing here.
void TelaGrupo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // One member per row below 620 px, two from there.
    if ((e->oldSize().width() >= 620) != (e->size().width() >= 620))
        reconstruir();
}

void TelaGrupo::voltar()
{
    // A search or an opening match holds the screen.
    if (fila_->estado() != EstadoFila::parada || abrindo_)
        return;
    fecharRota(this);
}

void TelaGrupo::definirAtivo(bool ativo)
{
    // Only the change from background to foreground counts; a repeated `true` does nothing more.
    // The party may have moved on meanwhile, and mudouFila() opens no ready match while `ativo_`
    // is false, so both the read and the opening are made up for here.
    const bool voltou = ativo && !ativo_;
    ativo_ = ativo;
    if (voltou) {
        soltar(carregarEm(this));
        agendarPronta();
    }
}

QString TelaGrupo::meuId() const { return jogo_.perfil().id; }
const std::optional<DocumentoGrupo>& TelaGrupo::resposta() const { return jogo_.grupo().documento(); }
const std::optional<QString>& TelaGrupo::erro() const { return jogo_.grupo().erro(); }
bool TelaGrupo::lendo() const { return jogo_.grupo().lendo(); }
bool TelaGrupo::emGrupo() const { return jogo_.grupo().grupo(); }
// Tests membership first, since `lider` is read through a pointer that is null outside a party.
bool TelaGrupo::lider() const { return emGrupo() && jogo_.grupo().grupo()->lider == meuId(); }
// Any queue state but `parada` counts as a search here, a ready match included, until partida()
// sets `abrindo_` and the strip gives way to the buttons.
bool TelaGrupo::faixaBusca() const { return fila_->estado() != EstadoFila::parada && !abrindo_; }

const MembroGrupo* TelaGrupo::meuMembro() const
{
    const GrupoAtual* g = jogo_.grupo().grupo();
    return g ? g->membro(meuId()) : nullptr;
}

bool TelaGrupo::rotaAtual() const
{
    Rota* r = rotaDe(this);
    Navegador* nav = r ? Navegador::de(this) : nullptr;
    // A screen without a route or a navigator counts as the top one, so it can still open matches
    // when it stands alone. With both, a screen pushed above makes this false.
    return !r || !nav || nav->topo() == r;
}

QCoro::Task<> TelaGrupo::carregar() { return carregarEm(this); }

// Static, with a QPointer in place of `this`, so that the screen can be destroyed while the read
// is awaited; after the co_await nothing of it is touched before `eu` is tested again. It also
// does nothing while another read or an action runs.
QCoro::Task<> TelaGrupo::carregarEm(QPointer<TelaGrupo> eu)
{
    if (!eu || eu->lendo() || eu->ocupado_.ocupado())
        co_return;
    Grupo& grupo = eu->jogo_.grupo();
    const bool lida = co_await grupo.carregar();
    if (!eu || !lida)
        co_return;
    const std::optional<QString> busca = grupo.modoDaBusca();
    // The party reports a search while the local queue is idle, so the queue is told to follow it.
    // A queue already running is left alone, so the polls do not start it over. The mode comes
    // from the search, else from the party, else it is `classica`: an empty search mode with no
    // party gives `classica`.
    if (busca && eu->fila_->estado() == EstadoFila::parada && !eu->abrindo_) {
        QString modo = *busca;
        if (modo.isEmpty())
            modo = grupo.grupo() ? grupo.grupo()->modo : QString();
        if (modo.isEmpty())
            modo = QStringLiteral("classica");
        eu->fila_->acompanhar(modo);
    }
}

QCoro::Task<> TelaGrupo::acao(std::function<QCoro::Task<>(Grupo&)> acaoGrupo)
{
    // Taps that arrive during an action or an opening match are dropped, not queued.
    if (ocupado_.ocupado() || abrindo_)
        co_return;
    QPointer<TelaGrupo> eu(this);
    TravaOcupada trava { this, ocupado_, [eu] { return carregarEm(eu); } };
    QPointer<Grupo> grupo(&jogo_.grupo());
    // Held in a local of this coroutine, so the closure and the action it captured live until the
    // request has ended. The party is held by QPointer and tested when the request runs; if it is
    // gone, nothing is sent.
    std::function<QCoro::Task<>()> pedido = [grupo, acaoGrupo]() -> QCoro::Task<> {
        if (!grupo)
            co_return;
        auto t = acaoGrupo(*grupo);
        co_await std::move(t);
    };
    auto t = rodarOcupado(trava, pedido, true);
    co_await std::move(t);
}

QCoro::Task<> TelaGrupo::convidar()
{
    QPointer<TelaGrupo> eu(this);
    const Textos tx(jogo_.lingua());
    // The ids are copied because the panel's closures can run long after this point, when the
    // party's document may have been replaced.
    std::vector<QString> membros;
    if (const GrupoAtual* g = jogo_.grupo().grupo())
        for (const MembroGrupo& m : g->membros)
            membros.push_back(m.id);
    QPointer<Amigos> amigos(&jogo_.amigos());
    // 55 % of the window's height, cut to whole pixels: 440 in a window 800 high. The list area
    // gets it as a fixed height, whatever the number of friends.
    const int alturaLista = int(window()->height() * 0.55);
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [tx, membros, amigos, alturaLista]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("convidar-grupo"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("grupo_convidar"))));
        auto* carrega = new CarregaApi<DocumentoAmigos>(
            [amigos]() -> QCoro::Task<DocumentoAmigos> { return amigos->carregar(); },
            [w, tx, membros, alturaLista](CarregaApi<DocumentoAmigos>*, const DocumentoAmigos& resp) -> QWidget* {
                auto* lista = new QWidget;
                auto* ll = new QVBoxLayout(lista);
                int n = 0;
                for (const JogadorSocial& a : resp.amigos) {
                    const QString id = a.id;
                    // Friends already in the party are left out, and so is an entry without an id,
                    // since the id is the whole result of the panel.
                    if (id.isEmpty() || std::find(membros.begin(), membros.end(), id) != membros.end())
                        continue;
                    ++n;
                    // A tap closes the panel with the friend's id, which is the value the co_await
                    // on abrirPainel() below returns.
                    ll->addWidget(new LinhaTarvix({ .titulo = a.nome, .icone = new AvatarTarvix(dadosAvatar(a, 32)), .final = new IconeTarvix(Gx::amigos, 22, paleta().teal), .aoTocar = [w, id] { fecharRota(w, id); } }));
                }
                // `n` counts the rows added, not the friends, so a list whose friends are all in
                // the party also shows the empty notice.
                if (n == 0)
                    ll->addWidget(new EstadoVazio(tx.t(QStringLiteral("sem_amigos")), Gx::amigos));
                ll->addStretch(1);
                auto* area = new AreaRolavel(lista);
                area->setFixedHeight(alturaLista);
                return area;
            });
        l->addWidget(carrega);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 480;
    const QVariant r = co_await abrirPainel(this, construtor, opcoes);
    // Only a non-empty string counts as a choice; any other result of the panel sends nothing. The
    // screen may also have gone while the panel was open.
    if (eu && r.typeId() == QMetaType::QString && !r.toString().isEmpty()) {
        const QString id = r.toString();
        auto t = eu->acao([id](Grupo& g) { return semResposta(g.convidar(id)); });
        co_await std::move(t);
    }
}

QCoro::Task<> TelaGrupo::trocarModo()
{
    QPointer<TelaGrupo> eu(this);
    const std::optional<QString> m = co_await Nav::escolherModo(this, jogo_);
    // A party never queues for training.
    if (eu && m && *m != QLatin1String("treino")) {
        const QString modo = *m;
        auto t = eu->acao([modo](Grupo& g) { return g.escolherModo(modo); });
        co_await std::move(t);
    }
}

void TelaGrupo::mudouFila()
{
    reconstruir();
    // A ready match opens only in the foreground, with this screen on top and no other match
    // opening. When one of these tests fails, showEvent() or definirAtivo() comes back to it later
    // through agendarPronta().
    if (fila_->estado() == EstadoFila::pronta && fila_->pronta() && !abrindo_ && ativo_ && rotaAtual())
        soltar(partida(this, *fila_->pronta()));
}

// Queues mudouFila() for a later turn of the event loop instead of calling it. reconstruir() calls
// this and mudouFila() calls reconstruir(), so a direct call would recurse. `agendada_` folds
// several requests into one queued call.
void TelaGrupo::agendarPronta()
{
    if (agendada_ || !rotaAtual() || !ativo_ || fila_->estado() != EstadoFila::pronta || abrindo_)
        return;
    agendada_ = true;
    QPointer<TelaGrupo> eu(this);
    QMetaObject::invokeMethod(
        this, [eu] {
            if (!eu)
                return;
            // Cleared before the call so that later requests are accepted again. mudouFila()
            // repeats every test, because the state may have changed since the call was queued.
            eu->agendada_ = false;
            eu->mudouFila();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> TelaGrupo::partida(QPointer<TelaGrupo> eu, PartidaPronta pronta)
{
    QPointer<Jogo> j(&eu->jogo_);
    // A QCoro task runs up to its first suspension when it is called, so this flag is set before
    // mudouFila() returns, and a second call that agendarPronta() may have queued finds it true.
    eu->abrindo_ = true;
    // The flag is cleared before carregarEm() so that a search the party still has can be followed
    // again: carregarEm() leaves the queue alone while `abrindo_` is true.
    std::function<void()> fim = [eu, j] {
        if (eu)
            eu->abrindo_ = false;
        if (eu && j) {
            soltar(j->atualizar());
            soltar(carregarEm(eu));
        }
    };
    // The empty argument is the step to await before the match; this screen has none.
    co_await abrirPartidaDaFila(eu.data(), j, eu->fila_, eu->abrir_, std::move(pronta), {}, std::move(fim));
}

QStringList TelaGrupo::controles() const
{
    QStringList r;
    // During a search, cancel is the only control, whatever the party or the last read says.
    if (faixaBusca())
        return { QStringLiteral("cancelar") };
    const bool grupo = emGrupo();
    // A guest or an account with `socialBloqueado` gets no create button, so outside a party and
    // without an error the list is empty for them.
    if (!grupo && !jogo_.perfil().convidado && !jogo_.proprio().socialBloqueado)
        r << QStringLiteral("grupo_criar");
    // A leader gets grupo_convidar, pronto, jogar, grupo_sair; another member gets pronto,
    // grupo_sair. While a match opens a party gets none of these. A read error adds tentar_de_novo
    // at the end in either case.
    if (grupo && !abrindo_) {
        if (lider())
            r << QStringLiteral("grupo_convidar");
        r << QStringLiteral("pronto");
        if (lider())
            r << QStringLiteral("jogar");
        r << QStringLiteral("grupo_sair");
    }
    if (erro())
        r << QStringLiteral("tentar_de_novo");
    return r;
}

// Every notice (a queue poll, a party read, a resize) comes here; the screen's children are
// laid anew only when what they show changed, and the search strip's counts and wait time are
// updated in place, so a control under the pointer or the keyboard is never replaced by an
// equal one.
void TelaGrupo::reconstruir()
{
    // The same test as in voltar(), so the control is disabled exactly when a press would do
    // nothing.
    voltar_->setEnabled(fila_->estado() == EstadoFila::parada && !abrindo_);
    agendarPronta();
    const Grupo& grupo = jogo_.grupo();
    // What montarCorpo() shows beyond the party document has to be in this key, or the body would
    // stay stale when it changes. The queue enters only as idle or not, so moves between its other
    // states do not rebuild the list.
    const std::string chaveCorpo = Json::array({ ss(jogo_.lingua()), grupo.erro() ? ss(*grupo.erro()) : std::string(), meuId().toStdString(),
                                                   ocupado_.ocupado(), abrindo_, fila_->estado() == EstadoFila::parada, fila_->erro() ? ss(*fila_->erro()) : std::string(), width() >= 620 })
                                       .dump();
    if (chaveCorpo != chaveCorpo_ || grupo.documento() != docCorpo_) {
        chaveCorpo_ = chaveCorpo;
        docCorpo_ = grupo.documento();
        montarCorpo();
    }
    if (faixaBusca()) {
        const Textos tx(jogo_.lingua());
        // The first element tells the two bottom layouts apart, so going from the strip to the
        // buttons or back always changes the key.
        const std::string chave = Json::array({ "busca", ss(jogo_.lingua()) }).dump();
        // montarBaixo() nulls both labels whenever it lays out the buttons, so the pointers are
        // tested along with the key before they are used below.
        if (chave != chaveBaixo_ || !buscaTexto_ || !buscaTempo_) {
            chaveBaixo_ = chave;
            montarBaixo();
        }
        buscaTexto_->definirTexto(tx.t(QStringLiteral("grupo_busca"), { { QStringLiteral("n"), QString::number(fila_->encontrados()) }, { QStringLiteral("total"), QString::number(fila_->precisa()) } }));
        buscaTempo_->definirTexto(tx.duracao(fila_->esperaS()));
        return;
    }
    // The own ready mark is part of the key because the ready button captures it when built:
    // without a rebuild a second tap would send the same value again.
    const std::string chave = Json::array({ "controles", ss(jogo_.lingua()), ss(controles().join(QLatin1Char(','))), ocupado_.ocupado(), meuMembro() && meuMembro()->pronto }).dump();
    if (chave != chaveBaixo_) {
        chaveBaixo_ = chave;
        montarBaixo();
    }
}

void TelaGrupo::montarCorpo()
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaGrupo> eu(this);
    esvaziarLayout(corpo_);
    corpo_->addWidget(new RotuloTarvix(tx.t(QStringLiteral("grupo_descricao")), corpoEstilo(13, { 1.3, paleta().apagado })));
    const Grupo& grupo = jogo_.grupo();
    if (grupo.erro()) {
        auto* e = new RotuloTarvix(tx.erro(*grupo.erro()), corpoEstilo(13, { 1.3, paleta().erro }));
        e->setObjectName(QStringLiteral("erro-grupo"));
        corpo_->addWidget(e);
    }
    // Only the time before the first reply shows the spinner. After an error the list is still
    // built, from the last document if there is one, under the error text.
    if (!grupo.documento() && !grupo.erro()) {
        corpo_->addWidget(new Carregando(40), 1, Qt::AlignCenter);
    } else {
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(6);
        const GrupoAtual* g = grupo.grupo();
        if (g) {
            const auto& membros = g->membros;
            auto* cab = new QHBoxLayout;
            cab->addWidget(new RotuloTarvix(nomeModo(g->modo, tx.lingua) + QStringLiteral(" \u00b7 ") + QString::number(membros.size()),
                               tituloEstilo(18, { paleta().ouro }), { Qt::AlignLeft | Qt::AlignVCenter, 1 }),
                1);
            // The mode button is for the leader, and only while nothing is searched or opened.
            // During an action it keeps its place with an empty handler.
            if (lider() && fila_->estado() == EstadoFila::parada && !abrindo_) {
                std::function<void()> modo;
                if (!ocupado_.ocupado())
                    modo = [eu] { if (eu) soltar(eu->trocarModo()); };
                auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("modo")), .aoTocar = modo, .variante = VarianteBotao::secundario });
                b->setObjectName(QStringLiteral("modo"));
                cab->addWidget(b);
            }
            ll->addLayout(cab);
            auto* grade = new QGridLayout;
            grade->setSpacing(8);
            const int colunas = width() >= 620 ? 2 : 1;
            const QString lid = g->lider;
            int i = 0;
            for (const MembroGrupo& m : membros) {
                auto* marcas = new QWidget;
                auto* lm = new QHBoxLayout(marcas);
                lm->setContentsMargins(0, 0, 0, 0);
                if (m.id == lid) {
                    auto* estrela = new IconeTarvix(Gx::estrela, 18, paleta().ouro);
                    estrela->setToolTip(tx.t(QStringLiteral("grupo_lider")));
                    lm->addWidget(estrela);
                }
                const bool pronto = m.pronto;
                auto* marca = new IconeTarvix(pronto ? Gx::check : Gx::circulo, 18, pronto ? paleta().verde : paleta().apagado);
                marca->setToolTip(tx.t(pronto ? QStringLiteral("pronto") : QStringLiteral("grupo_nao_pronto")));
                lm->addWidget(marca);
                auto* linha = new LinhaTarvix({ .titulo = m.nome,
                    .subtitulo = tx.t(m.online ? QStringLiteral("grupo_online") : QStringLiteral("grupo_offline")),
                    .icone = new AvatarTarvix(dadosAvatar(m, 32)),
                    .final = marcas });
                linha->setObjectName(QStringLiteral("membro-") + m.id);
                // Fills row by row: with two columns the fourth member (i = 3) goes to row 1,
                // column 1; with one column it goes to row 3.
                grade->addWidget(linha, i / colunas, i % colunas);
                ++i;
            }
            ll->addLayout(grade);
        }
        // Accepting needs no party, no search and no opening match; declining only needs that no
        // action runs.
        const bool aceitavel = !ocupado_.ocupado() && !g && fila_->estado() == EstadoFila::parada && !abrindo_;
        // Gives the loop a lasting empty vector to refer to when an error came before any
        // document. Both sides are const lvalues of one type, so the invitations are not copied.
        static const std::vector<ConviteGrupo> nenhum;
        for (const ConviteGrupo& c : grupo.documento() ? grupo.documento()->convites : nenhum) {
            auto* fim = new QWidget;
            auto* lf = new QHBoxLayout(fim);
            lf->setContentsMargins(0, 0, 0, 0);
            // Copied for the closures, which outlive this pass over the document.
            const QString id = c.id;
            std::function<void()> sim, nao;
            if (aceitavel)
                sim = [eu, id] { if (eu) soltar(eu->acao([id](Grupo& g) { return g.responder(id, true); })); };
            if (!ocupado_.ocupado())
                nao = [eu, id] { if (eu) soltar(eu->acao([id](Grupo& g) { return g.responder(id, false); })); };
            auto* a = new IconeToque({ Gx::check, tx.t(QStringLiteral("aceitar")), sim, paleta().verde, 24 });
            a->setObjectName(QStringLiteral("aceitar-convite"));
            auto* r = new IconeToque({ Gx::fechar, tx.t(QStringLiteral("recusar")), nao, paleta().texto, 22 });
            r->setObjectName(QStringLiteral("recusar-convite"));
            lf->addWidget(a);
            lf->addWidget(r);
            auto* linha = new LinhaTarvix({ .titulo = tx.t(QStringLiteral("grupo_convite_de"), { { QStringLiteral("nome"), c.lider.nome } }),
                .subtitulo = nomeModo(c.modo, tx.lingua),
                .final = fim });
            linha->setObjectName(QStringLiteral("convite"));
            ll->addWidget(linha);
        }
        ll->addStretch(1);
        corpo_->addWidget(new AreaRolavel(lista), 1);
    }
    // Kept outside the branches above, so a queue error shows with the spinner as well as with the
    // list.
    if (fila_->erro()) {
        auto* e = new RotuloTarvix(tx.erro(*fila_->erro()), corpoEstilo(13, { 1.3, paleta().erro }));
        e->setObjectName(QStringLiteral("erro-fila"));
        corpo_->addWidget(e);
    }
}

void TelaGrupo::montarBaixo()
{
    const Textos tx(jogo_.lingua());
    QPointer<TelaGrupo> eu(this);
    esvaziarLayout(baixo_);
    // These pointed at labels of the layout just emptied and must not be used again; the strip
    // branch sets them anew.
    buscaTexto_ = nullptr;
    buscaTempo_ = nullptr;
    if (faixaBusca()) {
        auto* faixa = new QWidget;
        auto* lf = new QHBoxLayout(faixa);
        auto* textos = new QVBoxLayout;
        // Made empty: reconstruir() writes the counts and the time straight after this, and on
        // each later notice without a rebuild.
        buscaTexto_ = new RotuloTarvix({}, tituloEstilo(15, { paleta().ciano }), { Qt::AlignLeft, 1 });
        buscaTexto_->setObjectName(QStringLiteral("busca-texto"));
        textos->addWidget(buscaTexto_);
        buscaTempo_ = new RotuloTarvix({}, corpoEstilo(13), { Qt::AlignLeft, 1 });
        buscaTempo_->setObjectName(QStringLiteral("busca-tempo"));
        textos->addWidget(buscaTempo_);
        lf->addLayout(textos, 1);
        auto* c = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")),
            .aoTocar = [eu] {
                if (eu)
                    soltar([](QPointer<TelaGrupo> eu) -> QCoro::Task<> {
                        // The search is left before the party is read again, so the read comes
                        // after the change. The coroutine gets the screen as a parameter, not a
                        // capture, since a lambda's captures die with the lambda while the
                        // coroutine may still be suspended.
                        co_await eu->fila_->sair();
                        co_await carregarEm(eu);
                    }(eu));
            },
            .variante = VarianteBotao::secundario });
        c->setObjectName(QStringLiteral("cancelar"));
        lf->addWidget(c);
        auto* painel = new PainelTarvix(faixa, QMarginsF(12, 8, 12, 8), { paleta().superficie, paleta().teal });
        auto* superficie = new SuperficieCenario(paleta().teal, 12, true, painel);
        superficie->setObjectName(QStringLiteral("faixa-busca"));
        baixo_->addWidget(superficie);
        return;
    }
    auto* fluxo = new LayoutFluxo(8, 8);
    const MembroGrupo* eu_ = meuMembro();
    // Each name from controles() serves as text key, object name and choice of handler at once, so
    // a name added there needs a branch here or its button does nothing.
    for (const QString& nome : controles()) {
        std::function<void()> f;
        VarianteBotao var = VarianteBotao::secundario;
        QString rotulo = tx.t(nome);
        if (nome == QLatin1String("grupo_criar")) {
            var = VarianteBotao::primario;
            f = [eu] { if (eu) soltar(eu->acao([](Grupo& g) { return g.criar(); })); };
        } else if (nome == QLatin1String("grupo_convidar")) {
            f = [eu] { if (eu) soltar(eu->convidar()); };
        } else if (nome == QLatin1String("pronto")) {
            // The button sends the opposite of the mark held now: a ready member reads the
            // `grupo_desmarcar` text and sends false.
            const bool pronto = eu_ && eu_->pronto;
            rotulo = tx.t(pronto ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto"));
            f = [eu, pronto] { if (eu) soltar(eu->acao([pronto](Grupo& g) { return g.marcarPronto(!pronto); })); };
        } else if (nome == QLatin1String("jogar")) {
            var = VarianteBotao::primario;
            f = [eu] { if (eu) soltar(eu->acao([](Grupo& g) { return g.jogar(); })); };
        } else if (nome == QLatin1String("grupo_sair")) {
            f = [eu] { if (eu) soltar(eu->acao([](Grupo& g) { return g.sair(); })); };
        } else if (nome == QLatin1String("tentar_de_novo")) {
            f = [eu] { if (eu) soltar(carregarEm(eu)); };
        }
        // During an action the buttons stay but lose their handlers, except the retry, whose
        // carregarEm() itself returns while an action runs.
        if (ocupado_.ocupado() && nome != QLatin1String("tentar_de_novo"))
            f = {};
        auto* b = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = f, .variante = var });
        b->setObjectName(nome);
        fluxo->addWidget(b);
    }
    auto* caixa = new QWidget;
    caixa->setLayout(fluxo);
    baixo_->addWidget(caixa);
}

#include "moc_grupo.cpp"
