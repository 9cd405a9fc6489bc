/*
 * Sends, accepts and declines party invitations, turns a presence into a colour, dot or label, and
 * shows the floating card for a pending invitation. The invitation coroutines hold their opener in
 * a QPointer and test it after a wait before showing anything on it. CartaoConviteGrupo rebuilds
 * its whole content when a source it watches changes, and sends its accept and decline taps
 * through executar and rodar, which allow one action at a time. salasAbertas is shared by the
 * whole process: above zero it hides the card and keeps the coroutines from opening another room.
 */
#include "src/widgets/grupo_social.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/l10n/textos.h"
#include "src/servicos/som.h"
#include "src/widgets/avatar.h"
#include "src/widgets/circulo_modo.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// Ends quietly when the opener is gone or a room is already counted as open, so callers can await
// it without testing for that.
QCoro::Task<> abrirSalaSePossivel(QWidget* contexto, Jogo& jogo, QString modo)
{
    // Only where the app has the room (the lobby registers it).
    if (!contexto || salasAbertas().valor() > 0 || !registroTelas::registrada(QStringLiteral("TelaSalaPartida")))
        co_return;
    co_await Nav::salaPartida(contexto, jogo, modo);
}

} // namespace

DadosAvatar dadosAvatar(const PessoaSocial& p, double tamanho, const Api* api)
{
    return { .id = p.id, .nome = p.nome, .avatar = p.avatar, .moldura = p.moldura, .foto = p.foto, .tamanho = tamanho, .api = api };
}

QString presencaDe(const Json& m) { return presencaSocial(m); }

QColor corPresenca(const QString& p)
{
    if (p == QLatin1String("online"))
        return paleta().verde;
    if (p == QLatin1String("procurando") || p == QLatin1String("em_partida"))
        return paleta().ouro;
    if (p == QLatin1String("ausente"))
        return coresLobby().ausente;
    // "offline" and values not listed above share the muted colour.
    return paleta().apagado;
}

QColor corPresenca(const Json& m) { return corPresenca(presencaDe(m)); }

// The presence is the suffix of the text key: "online" looks up "presenca_online".
QString rotuloPresenca(const Textos& tx, const QString& presenca) { return tx.t(QStringLiteral("presenca_") + presenca); }
QString rotuloPresenca(const Textos& tx, const Json& m) { return rotuloPresenca(tx, presencaDe(m)); }

namespace {

class BolinhaPresenca : public QWidget {
public:
    explicit BolinhaPresenca(QColor cor)
        : cor_(cor)
    {
        setObjectName(QStringLiteral("bolinha-presenca"));
        setFixedSize(10, 10);
        // Taps pass through the dot to whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QColor& cor() const { return cor_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(paleta().fundo, 1.5));
        p.setBrush(cor_);
        // The 1.5 wide pen is centred on the outline, so an inset of half of it, 0.75, keeps the
        // ring inside the 10 by 10 widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    QColor cor_;
};

} // namespace

// Callers must be ready for null, which stands for "no dot" when offline. Otherwise they receive a
// widget without a parent and have to place it.
QWidget* bolinhaPresenca(const QString& presenca)
{
    if (presenca == QLatin1String("offline"))
        return nullptr;
    return new BolinhaPresenca(corPresenca(presenca));
}

QWidget* bolinhaPresenca(const Json& m) { return bolinhaPresenca(presencaDe(m)); }

Observavel<int>& salasAbertas()
{
    // Created at the first call and kept for the life of the process, so each caller observes the
    // same value.
    static Observavel<int> n(0);
    return n;
}

// Invites into the player's current party, creating one first if there is none. Gives the invited
// person's presence, or none when the player is not the leader or a request failed.
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome, bool abrirSala, std::optional<QString> modo)
{
    QPointer<QWidget> ctx(contexto);
    // The language comes from the game and not from the opener, so the texts do not depend on that
    // widget surviving the waits.
    const Textos tx(jogo.lingua());
    QString presenca;
    QString modoGrupo;
    try {
        Grupo& grupo = jogo.grupo();
        const DocumentoGrupo r = co_await grupo.ler();
        if (r.grupo) {
            // Only the leader may invite; a member gets the message at once and no invitation is
            // sent.
            if (r.grupo->lider != jogo.perfil().id) {
                if (ctx)
                    toast(ctx, tx.erro(QStringLiteral("grupo_so_lider")), true);
                co_return std::nullopt;
            }
            modoGrupo = r.grupo->modo;
        } else {
            // An existing party keeps its own mode and the argument is ignored. For a new one the
            // argument comes first, then the game's mode, and "treino" or an empty text becomes
            // "classica".
            modoGrupo = modo.value_or(jogo.modo());
            if (modoGrupo == QLatin1String("treino") || modoGrupo.isEmpty())
                modoGrupo = QStringLiteral("classica");
            auto criar = grupo.criar(modoGrupo);
            co_await std::move(criar);
        }
        auto convidar = grupo.convidar(id);
        presenca = co_await std::move(convidar);
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
        co_return std::nullopt;
    }
    // An empty reply counts as online, both for the message and for the value returned.
    if (presenca.isEmpty())
        presenca = QStringLiteral("online");
    Som::toque();
    // This default also covers someone searching for a match. Being in a match or being away or
    // offline selects a different text below.
    QString chave = QStringLiteral("convite_enviado_x");
    if (presenca == QLatin1String("em_partida"))
        chave = QStringLiteral("convite_em_partida_x");
    else if (presenca == QLatin1String("ausente") || presenca == QLatin1String("offline"))
        chave = QStringLiteral("convite_pendente_x");
    if (ctx)
        toast(ctx, tx.t(chave, { { QStringLiteral("x"), nome } }));
    if (abrirSala && ctx) {
        // Only a party that was read can arrive here with an empty mode; the creation path has
        // already replaced it.
        if (modoGrupo.isEmpty())
            modoGrupo = QStringLiteral("classica");
        // The room is awaited, so the caller gets the presence only after that task has ended.
        co_await abrirSalaSePossivel(ctx, jogo, modoGrupo);
    }
    co_return presenca;
}

// Gives true only when the invitation was accepted. A declined switch, a failed request and a
// match in progress all give false.
QCoro::Task<bool> aceitarConviteGrupo(QWidget* contexto, Jogo& jogo, ConviteGrupo convite, bool abrirSala)
{
    QPointer<QWidget> ctx(contexto);
    const Textos tx(jogo.lingua());
    Fila& fila = jogo.fila();
    // A search still under way is left before answering. The other states except parada are too
    // far along for that, so the invitation is refused with a message and no request is sent.
    if (fila.estado() == EstadoFila::procurando || fila.estado() == EstadoFila::entrando) {
        co_await fila.sair();
        if (ctx)
            toast(ctx, tx.t(QStringLiteral("convite_busca_cancelada")));
    } else if (fila.estado() != EstadoFila::parada) {
        if (ctx)
            toast(ctx, tx.erro(QStringLiteral("grupo_em_partida")), true);
        co_return false;
    }
    const QString id = convite.id;
    const QString lider = convite.lider.nome;
    const QString modo = convite.modo;

    bool ok = false;
    // Only noted in the handler, because co_await is not allowed inside a catch block; the
    // question to the player comes after it.
    bool jaMembro = false;
    std::exception_ptr erro;
    try {
        // The first attempt does not ask to switch parties. If the player is already in one, it
        // fails with "grupo_ja_membro" and the choice is offered below.
        co_await jogo.grupo().responder(id, true);
        ok = true;
    } catch (const ApiErro& e) {
        if (e.codigo == QLatin1String("grupo_ja_membro"))
            jaMembro = true;
        else
            erro = std::current_exception();
    }
    // Without an opener there is nowhere to ask, so ok stays false and the current party is kept.
    if (jaMembro && ctx) {
        const QString texto = tx.t(QStringLiteral("convite_trocar_texto_x"), { { QStringLiteral("x"), lider } });
        const QString titulo = tx.t(QStringLiteral("convite_trocar_titulo"));
        OpcoesConfirmar o;
        o.sim = tx.t(QStringLiteral("convite_trocar_sim"));
        const bool sim = co_await confirmar(ctx, texto, titulo, o);
        // Declined: the player keeps the current party and the invitation stays as it was.
        if (!sim)
            co_return false;
        try {
            // The extra true is sent only after the player agreed to change parties.
            co_await jogo.grupo().responder(id, true, true);
            ok = true;
        } catch (const ApiErro&) {
            erro = std::current_exception();
        }
    }
    if (erro && ctx)
        mostrarErro(ctx, erro);
    // Runs detached after success and failure alike, so the list catches up without delaying the
    // result.
    estadoApoio::soltar(jogo.lerConvitesGrupo());
    if (!ok)
        co_return false;
    Som::toque();
    if (ctx)
        toast(ctx, tx.t(QStringLiteral("convite_aceito_x"), { { QStringLiteral("x"), lider } }));
    if (abrirSala && ctx)
        co_await abrirSalaSePossivel(ctx, jogo, modo);
    co_return true;
}

// One list shared by the callers. Its entries are also the suffixes nomeRota puts into text keys,
// so "topo" is shown through "rota_topo" and a new entry needs its own text.
const QStringList& rotasDisponiveis()
{
    static const QStringList r { QStringLiteral("topo"), QStringLiteral("meio"), QStringLiteral("base"), QStringLiteral("selva"),
        QStringLiteral("suporte"), QStringLiteral("qualquer") };
    return r;
}

QString nomeRota(const Textos& tx, const QString& rota) { return tx.t(QStringLiteral("rota_") + rota); }

// ---- Declining, and the invitation card ----

QCoro::Task<> recusarConviteGrupo(QWidget* contexto, Jogo& jogo, ConviteGrupo convite)
{
    QPointer<QWidget> ctx(contexto);
    try {
        co_await jogo.grupo().responder(convite.id, false);
    } catch (const ApiErro&) {
        if (ctx)
            mostrarErro(ctx, std::current_exception());
    }
    // Read again even after a failure and awaited here, so the card stays busy until the list is
    // up to date.
    co_await jogo.lerConvitesGrupo();
}

CartaoConviteGrupo::CartaoConviteGrupo(Jogo& jogo, Contexto contexto, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , contexto_(std::move(contexto))
{
    setObjectName(QStringLiteral("cartao-convite-grupo"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // These are the sources that conviteMostrado and the texts depend on. A new condition there
    // needs its own observer here, or the card would not react to it.
    jogo_.observar(this, [this] { reconstruir(); });
    jogo_.convitesGrupo().observar(this, [this] { reconstruir(); });
    jogo_.emPartida().observar(this, [this] { reconstruir(); });
    jogo_.fila().observar(this, [this] { reconstruir(); });
    salasAbertas().observar(this, [this] { reconstruir(); });
    // The card sets its own geometry over the parent, so it has to follow the parent's size
    // itself.
    if (pai)
        pai->installEventFilter(this);
    reconstruir();
}

// Picks the first invitation not put off on this card, or none while the player is logged out, in
// a match or in a room.
std::optional<ConviteGrupo> CartaoConviteGrupo::conviteMostrado() const
{
    if (!jogo_.logado() || jogo_.emPartida().valor() || salasAbertas().valor() >= 1)
        return std::nullopt;
    const EstadoFila f = jogo_.fila().estado();
    // From the moment a found match awaits acceptance the card stays away. Merely searching does
    // not hide it, since accepting can cancel the search.
    if (f == EstadoFila::aceitar || f == EstadoFila::aguardandoServidor || f == EstadoFila::pronta)
        return std::nullopt;
    // With invitations A and B in the list and A put off, B is shown.
    for (const ConviteGrupo& c : jogo_.convitesGrupo().valor())
        if (!dispensados_.contains(c.id))
            return c;
    return std::nullopt;
}

bool CartaoConviteGrupo::eventFilter(QObject* o, QEvent* e)
{
    if (o == parent() && e->type() == QEvent::Resize)
        posicionar();
    // The resize is only observed and still reaches the parent.
    return QWidget::eventFilter(o, e);
}

void CartaoConviteGrupo::posicionar()
{
    auto* pai = parentWidget();
    if (!pai)
        return;
    // Leaves 8 on each side within limits of 260 and 380: a parent 300 wide gives 284 starting at
    // x = 8, one 1000 wide gives 380 starting at x = 612.
    const int largura = std::clamp(pai->width() - 16, 260, 380);
    // The two-line text wraps to the card's width, so the height follows that width.
    int altura = conteudo_ && conteudo_->hasHeightForWidth() ? conteudo_->heightForWidth(largura) : -1;
    // Used when the content does not relate height to width or gives no usable height; without
    // content the height is 0.
    if (altura <= 0)
        altura = conteudo_ ? conteudo_->sizeHint().height() : 0;
    setGeometry(pai->width() - 8 - largura, 50, largura, altura);
    // Siblings added later would otherwise cover the card.
    raise();
}

void CartaoConviteGrupo::reconstruir()
{
    // Later, not now: the tapped button of the old content may still be on the stack.
    if (conteudo_) {
        // Hidden at once because deletion comes later, and the old content would otherwise show
        // beside the new. Clearing the pointer keeps posicionar from measuring it.
        conteudo_->hide();
        conteudo_->deleteLater();
        conteudo_ = nullptr;
    }
    const auto convite = conviteMostrado();
    setVisible(convite.has_value());
    if (!convite) {
        setAccessibleName({});
        return;
    }
    const Textos tx(jogo_.lingua());
    const QString nome = convite->lider.nome;
    const QString modo = convite->modo;
    const QString id = convite->id;
    const QString titulo = tx.t(QStringLiteral("convite_titulo"));
    const QString textoConvite = tx.t(QStringLiteral("convite_texto_x"), { { QStringLiteral("x"), nome }, { QStringLiteral("m"), nomeNoCirculo(tx, modo) } });

    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(10);
    topo->addWidget(new AvatarTarvix(dadosAvatar(convite->lider, 40)), 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    EstiloTexto et = tituloEstilo(12);
    et.cor = paleta().ouro;
    et.espaco = 1.2;
    textos->addWidget(new RotuloTarvix(maiusculas(titulo), et, { Qt::AlignLeft | Qt::AlignVCenter, 1 }));
    EstiloTexto ec = corpoEstilo(12.5);
    ec.peso = 700;
    auto* rotulo = new RotuloTarvix(textoConvite, ec, { Qt::AlignLeft | Qt::AlignTop, 2 });
    rotulo->setObjectName(QStringLiteral("convite-texto"));
    textos->addWidget(rotulo);
    topo->addLayout(textos, 1);
    topo->addWidget(new CirculoModo(modo, 30), 0, Qt::AlignTop);
    col->addLayout(topo);

    // While an action runs the three buttons get no handler, and the join button shows its loading
    // state.
    const bool livre = !ocupado_;
    // The handlers keep their own copy, since the list entry may be gone by the time of the tap or
    // during the request.
    const ConviteGrupo c = *convite;
    auto* baixo = new QHBoxLayout;
    baixo->setSpacing(0);
    auto* recusar = new IconeToque({ .icone = Gx::fechar,
        .rotulo = tx.t(QStringLiteral("recusar")),
        .aoTocar = livre ? std::function<void()>([this, c] { executar([this, c](QWidget* ctx) { return recusarConviteGrupo(ctx, jogo_, c); }); })
                         : nullptr,
        .cor = paleta().texto,
        .tamanho = 22 });
    recusar->setObjectName(QStringLiteral("convite-recusar"));
    auto* depois = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("convite_depois")),
        .aoTocar = livre ? std::function<void()>([this, id] {
            // Putting an invitation off sends no request: its id is remembered in this card only,
            // and the rebuild moves on to the next invitation or hides the card.
            dispensados_.insert(id);
            reconstruir();
        })
                         : nullptr,
        .variante = VarianteBotao::secundario });
    depois->setObjectName(QStringLiteral("convite-depois"));
    auto* entrar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("convite_entrar")),
        .aoTocar = livre ? std::function<void()>([this, c] {
            // The wrapper drops the bool result so that the task fits the type executar takes.
            executar([this, c](QWidget* ctx) -> QCoro::Task<> { co_await aceitarConviteGrupo(ctx, jogo_, c, true); });
        })
                         : nullptr,
        .variante = VarianteBotao::ouro,
        .carregando = ocupado_ });
    entrar->setObjectName(QStringLiteral("convite-entrar"));
    baixo->addWidget(recusar);
    baixo->addSpacing(6);
    baixo->addWidget(depois, 2);
    baixo->addSpacing(8);
    baixo->addWidget(entrar, 3);
    col->addLayout(baixo);

    EstiloPainel ep;
    ep.cor = comAlfa255(coresLobby().fundoGrupo, 0xF0);
    QColor borda = paleta().ouro;
    borda.setAlphaF(0.85);
    ep.borda = borda;
    ep.chanfro = 12;
    ep.opacidade = 0.88;
    conteudo_ = new PainelTarvix(corpo, QMarginsF(10, 8, 10, 8), ep);
    layout()->addWidget(conteudo_);
    setAccessibleName(titulo + QStringLiteral(". ") + textoConvite);
    // Comes last because the height is measured from the content just placed.
    posicionar();
}

void CartaoConviteGrupo::executar(std::function<QCoro::Task<>(QWidget*)> acao)
{
    // The opener is asked for at the time of the tap, not when the card was built. Without one, or
    // while another action runs, the tap does nothing.
    QWidget* ctx = contexto_ ? contexto_() : nullptr;
    if (!ctx || ocupado_)
        return;
    estadoApoio::soltar(rodar(this, ctx, std::move(acao)));
}

// Static with QPointers because card and opener may both vanish during the action. acao is taken
// by value, so the captures of a coroutine lambda live in this frame until its task ends.
QCoro::Task<> CartaoConviteGrupo::rodar(QPointer<CartaoConviteGrupo> eu, QPointer<QWidget> ctx, std::function<QCoro::Task<>(QWidget*)> acao)
{
    // Runs directly from executar before any wait, so eu is still set here. The rebuild puts the
    // buttons into their busy state.
    eu->ocupado_ = true;
    eu->reconstruir();
    // Restores the buttons on a normal end and on an exception alike, and does nothing if the card
    // is gone. Without it a failed action would leave the card busy for good.
    const auto fim = qScopeGuard([eu] {
        if (eu) {
            eu->ocupado_ = false;
            eu->reconstruir();
        }
    });
    co_await acao(ctx);
}
