/*
 * Supplies the fair-play steps of entering the lobby: a notice, an invitation to link a guest
 * account, a mandatory name and a pending justification, plus the page of a blocked account. The
 * four lobby steps follow one pattern: check the game state or a stored preference, return at once
 * when nothing is due, otherwise open a panel or route and finish when it closes.
 * ligarJogoLimpoAoLobby puts them into the shared passosEntrada() table. Requests go through
 * ServicoConduta, and since a widget can close during one, the coroutines hold it by QPointer and
 * test that after waiting.
 */
#include "src/telas/entrada/jogo_limpo.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/estado/conduta.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/navegacao/passos_entrada.h"
#include "src/rede/api_erro.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/ligacao.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(logJogoLimpo, "tarvix.jogo_limpo")

// Coroutines log through this: a logging category inside a coroutine frame trips the compiler.
void registrarJogoLimpo(const QString& linha) { qCInfo(logJogoLimpo).noquote() << linha; }

// A row of the notice card: an icon and a short bold text on a small panel in the row's colour.
QWidget* linhaCartaoJogoLimpo(Gx icone, const QString& texto, QColor cor)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new IconeTarvix(icone, 20, cor), 0, Qt::AlignVCenter);
    l->addWidget(new RotuloTarvix(texto, corpoEstilo(14, { .peso = 700 })), 1);
    // The panel takes the content widget, and the same colour is used for icon and border so that
    // each row reads as one unit.
    return new PainelTarvix(w, QMarginsF(12, 8, 12, 8), EstiloPainel { .cor = paleta().painel, .borda = cor, .chanfro = 8, .opacidade = 0.9 });
}

// The notice card: three rows, the full rules on demand, and the close button.
class CartaoJogoLimpo : public QWidget {
public:
    CartaoJogoLimpo()
    {
        setObjectName(QStringLiteral("jogo_limpo_cartao"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        montar();
    }

private:
    // Builds the whole content anew from expandido_ instead of editing it in place. The first call
    // finds conteudo_ null and only builds; later ones retire the old content first.
    void montar()
    {
        const Textos tx = Textos::de(this);
        if (conteudo_) {
            // Hiding and unparenting take the old content off the screen and out of the layout at
            // once, while deleteLater postpones the destruction until control is back in the event
            // loop.
            conteudo_->hide();
            conteudo_->setParent(nullptr);
            conteudo_->deleteLater();
        }
        conteudo_ = new QWidget;
        auto* col = new QVBoxLayout(conteudo_);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        col->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("jl_cartao_titulo")), new IconeTarvix(Gx::escudo, 22, paleta().ouro)));
        auto* corpo = new QWidget;
        auto* cl = new QVBoxLayout(corpo);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(8);
        cl->addWidget(linhaCartaoJogoLimpo(Gx::servidor, tx.t(QStringLiteral("jl_cartao_servidor")), paleta().ciano));
        cl->addWidget(linhaCartaoJogoLimpo(Gx::escudo, tx.t(QStringLiteral("jl_cartao_conduta")), paleta().ouro));
        cl->addWidget(linhaCartaoJogoLimpo(Gx::olho, tx.t(QStringLiteral("jl_cartao_revisao")), coresLobby().revisaoJogoLimpo));
        if (expandido_) {
            auto* regra = new RotuloTarvix(tx.t(QStringLiteral("jl_aviso_texto")), corpoEstilo(13.5, { .cor = paleta().apagado }));
            regra->setObjectName(QStringLiteral("jogo_limpo_regra"));
            cl->addWidget(regra);
        }
        // The text sits in a scroll area with the stretch, so expanding the rules makes the middle
        // scroll while the heading and the buttons keep their place.
        col->addWidget(new AreaRolavel(corpo), 1);
        auto* base = new QHBoxLayout;
        base->addWidget(new LinkTarvix({ .texto = tx.t(expandido_ ? QStringLiteral("jl_cartao_recolher") : QStringLiteral("jl_cartao_regra")), .aoTocar = [this] {
                                            expandido_ = !expandido_;
                                            // The link that was pressed belongs to the content
                                            // montar replaces. Queuing the rebuild lets its
                                            // handler return first, so the link is not taken apart
                                            // while it is still running.
                                            QMetaObject::invokeMethod(this, [this] { montar(); }, Qt::QueuedConnection);
                                        } }));
        base->addStretch();
        auto* ok = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_aviso_ok")), .aoTocar = [this] { fecharRota(this); } });
        ok->setObjectName(QStringLiteral("jogo_limpo_aviso_ok"));
        base->addWidget(ok);
        col->addLayout(base);
        layout()->addWidget(conteudo_);
    }
    bool expandido_ = false;
    QWidget* conteudo_ = nullptr;
};

// Runs abrir at most until its key is stored as true; an absent key counts as not seen. The key is
// written after the panel closes, so if opening throws or the program ends meanwhile, the player
// gets it again next time. Taking abrir by value matters: a coroutine lambda reads its captures
// from the function object, which this frame keeps alive.
QCoro::Task<> lerPreferenciaEAbrir(QPointer<QWidget> contexto, QString chave, std::function<QCoro::Task<>()> abrir)
{
    if (Preferencias::instancia().booleano(chave).value_or(false) || !contexto)
        co_return;
    auto t = abrir();
    co_await std::move(t);
    auto g = Preferencias::instancia().definirBooleano(chave, true);
    co_await std::move(g);
}

// A failure of a button's task: logged, and shown as the generic error.
void falhaDeBotao(QWidget* contexto, const char* onde, std::exception_ptr e)
{
    // Rethrowing is the way to look inside an exception_ptr: a std::exception adds its message to
    // the log line, while anything else is logged by place alone.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        registrarJogoLimpo(QString::fromLatin1(onde) + QStringLiteral(" failed: ") + QString::fromUtf8(x.what()));
    } catch (...) {
        registrarJogoLimpo(QString::fromLatin1(onde) + QStringLiteral(" failed"));
    }
    // The log line is written even when the widget is gone; only the toast needs a living one.
    if (contexto)
        toast(contexto, Textos::de(contexto).t(QStringLiteral("e_generico")), true);
}

// `corpo` (at most 560 wide) in a panel centred over the arena backdrop that fills `dono`.
void montarSobreArena(QWidget* dono, QWidget* corpo, QMarginsF margens, EstiloPainel estilo, double escurecer)
{
    corpo->setMaximumWidth(560);
    auto* pilha = new QStackedLayout(dono);
    // StackAll keeps both layers visible; the default mode would show only the current widget,
    // either the panel or the backdrop.
    pilha->setStackingMode(QStackedLayout::StackAll);
    auto* frente = new QWidget;
    auto* v = new QVBoxLayout(frente);
    v->addStretch();
    v->addWidget(new PainelTarvix(corpo, margens, estilo), 0, Qt::AlignHCenter);
    v->addStretch();
    pilha->addWidget(frente);
    pilha->addWidget(new FundoArena({ .escurecer = escurecer, .animar = false, .particulas = 26 }));
    // The backdrop is added second, so the panel layer is raised explicitly to stay on top and
    // receive the clicks.
    frente->raise();
}

} // namespace

// ---- helpers ----

QString limparNomeJogador(const QString& nome)
{
    // Static, so the pattern is compiled once. The Unicode option lets \s match spaces beyond
    // ASCII too, such as the ideographic space. Each run becomes one plain space and the ends are
    // trimmed, so "  Ana   Lee " gives "Ana Lee".
    static const QRegularExpression branco(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString r = nome;
    r.replace(branco, QStringLiteral(" "));
    return r.trimmed();
}

// QString::size() counts UTF-16 units, so one emoji outside the basic plane would count as 2.
// Converting to UCS-4 first makes it 1, which is what the length limits here are measured in.
int pontosDeCodigo(const QString& texto) { return int(texto.toUcs4().size()); }

QString dataJogoLimpo(const QWidget* contexto, const QDateTime& instante) { return dataJogoLimpo(contexto ? contexto->locale() : QLocale(), instante); }

QString dataJogoLimpo(const QLocale& l, const QDateTime& instante)
{
    // Conversion comes before the date is taken, because the day can change with it: 01:30 UTC on
    // the 5th is 22:30 on the 4th at UTC-3. The date follows the locale, while the time is fixed
    // to the 24-hour form.
    const QDateTime local = instante.toLocalTime();
    return l.toString(local.date(), QLocale::LongFormat) + QStringLiteral(" · ") + local.time().toString(QStringLiteral("HH:mm"));
}

// ---- notice and invitation ----

QCoro::Task<> avisoJogoLimpoSePreciso(QWidget* contexto_, Jogo& jogo)
{
    QPointer<QWidget> contexto(contexto_);
    QString versao = jogo.versaoApp();
    // An empty version still needs a usable key, so it shares the one for "0". Since the version
    // is part of the key's input, the notice is remembered per version and not once for good.
    if (versao.isEmpty())
        versao = QStringLiteral("0");
    const QString chave = QStringLiteral("tx_") + AvisoJogoLimpo::chave(versao);
    auto t = lerPreferenciaEAbrir(contexto, chave, [contexto]() -> QCoro::Task<> {
        auto p = abrirPainel(contexto, [] { return new CartaoJogoLimpo; }, { .largura = 640 });
        co_await std::move(p);
    });
    co_await std::move(t);
}

// Asks whether to link the account now and gives true only for the "now" button. The texts are
// prepared before the panel opens and copied into the builder, so it does not depend on this
// function's locals.
QCoro::Task<bool> abrirConviteLigarConta(QWidget* contexto, Jogo& jogo)
{
    const Textos tx(jogo.lingua());
    QString texto = tx.t(QStringLiteral("jl_ligar_texto"));
    if (const auto& limite = jogo.convidadoLimite()) {
        const qint64 nivel = limite->nivelMax;
        // The extra sentence about the guest level limit appears only for a positive limit; zero
        // or less adds nothing.
        if (nivel > 0)
            texto += QLatin1Char(' ') + tx.t(QStringLiteral("jl_ligar_android"), { { QStringLiteral("nivel"), QString::number(nivel) } });
    }
    const QString titulo = tx.t(QStringLiteral("jl_ligar_titulo"), { { QStringLiteral("n"), tx.n(double(jogo.proprio().bonusLigarConta)) } });
    auto p = abrirPainel(contexto, [tx, texto, titulo]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("jogo_limpo_convite"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(new CabecalhoPainel(titulo, novoIconeMoeda(QStringLiteral("prismas"), 22)));
        col->addWidget(new RotuloTarvix(texto, corpoEstilo(14.5)));
        auto* botoes = new QWidget;
        auto* f = new LayoutFluxo(10, 8, Qt::AlignRight, botoes);
        // The buttons answer through the route result, false here and true on the other. Both
        // capture w, the panel's content, which owns them and so outlives their handlers.
        f->addWidget(new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_ligar_depois")), .aoTocar = [w] { fecharRota(w, false); }, .variante = VarianteBotao::secundario }));
        auto* agora = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_ligar_agora")), .aoTocar = [w] { fecharRota(w, true); }, .variante = VarianteBotao::prisma });
        agora->setObjectName(QStringLiteral("jogo_limpo_ligar_agora"));
        f->addWidget(agora);
        col->addWidget(botoes);
        return w;
    },
        { .largura = 520 });
    const QVariant r = co_await std::move(p);
    // Closing the panel some other way may leave a result that is not a bool. Checking the type
    // first keeps such a value from being converted into a yes.
    co_return r.typeId() == QMetaType::Bool && r.toBool();
}

// Invites a guest once, and only while linking pays a bonus. The returned true means that the
// invitation was shown, not that it was accepted; false means nothing was opened.
QCoro::Task<bool> conviteLigarContaSePreciso(QWidget* contexto_, Jogo& jogo)
{
    QPointer<QWidget> contexto(contexto_);
    if (!jogo.perfil().convidado || jogo.proprio().bonusLigarConta <= 0 || !contexto)
        co_return false;
    const QString chave = QStringLiteral("tx_convite_ligar_visto");
    if (Preferencias::instancia().booleano(chave).value_or(false) || !contexto)
        co_return false;
    auto convite = abrirConviteLigarConta(contexto, jogo);
    const bool agora = co_await std::move(convite);
    // Stored after either answer, and before the profile page opens, so a refusal also counts as
    // seen and the record does not wait for the player to leave the profile.
    auto g = Preferencias::instancia().definirBooleano(chave, true);
    co_await std::move(g);
    if (agora && contexto) {
        auto p = Nav::perfil(contexto, jogo);
        co_await std::move(p);
    }
    co_return true;
}

// ---- mandatory name ----

TelaEscolherNome::TelaEscolherNome(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaEscolherNome"));
    // The page must be able to hold keyboard focus itself, otherwise its keyPressEvent would not
    // get the keys when no child has it.
    setFocusPolicy(Qt::StrongFocus);
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setSpacing(12);
    auto* titulo = new QHBoxLayout;
    titulo->setSpacing(10);
    titulo->addWidget(new IconeTarvix(Gx::perfil, 24, paleta().ciano), 0, Qt::AlignTop);
    titulo->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("jl_nome_titulo"))), tituloEstilo(20), { .maxLinhas = 2 }), 1);
    col->addLayout(titulo);
    col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("jl_nome_texto")), corpoEstilo(14, { .cor = paleta().apagado })));
    auto* linha = new QHBoxLayout;
    campo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("jl_nome_dica"))), .maxCaracteres = 16 });
    campo_->setObjectName(QStringLiteral("jogo_limpo_nome_campo"));
    QPointer<TelaEscolherNome> eu(this);
    // Enter in the field and the button below both lead to confirmar(), which does its own busy
    // check. The suggestion button checks ocupado_ in its handler instead, because sugerir() does
    // not.
    connect(campo_, &CampoTarvix::enviado, this, [eu] { if (eu) estadoApoio::soltar(eu->confirmar()); });
    linha->addWidget(campo_, 1);
    auto* botaoSugerir = new IconeToque({ .icone = Gx::trocar, .rotulo = tx.t(QStringLiteral("jl_nome_sugerir")), .aoTocar = [eu] {
                                        if (eu && !eu->ocupado_)
                                            estadoApoio::soltar(eu->sugerir());
                                    } });
    botaoSugerir->setObjectName(QStringLiteral("jogo_limpo_nome_sugerir"));
    linha->addWidget(botaoSugerir, 0, Qt::AlignTop);
    col->addLayout(linha);
    auto* aviso = new QHBoxLayout;
    aviso->setSpacing(6);
    aviso->addWidget(novoIconeMoeda(QStringLiteral("prismas"), 16));
    aviso->addWidget(new RotuloTarvix(tx.t(QStringLiteral("jl_nome_aviso"), { { QStringLiteral("preco"), tx.n(double(jogo.proprio().precoTrocaNome)) } }), corpoEstilo(12.5, { .cor = paleta().apagado })), 1);
    col->addLayout(aviso);
    ok_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_nome_confirmar")), .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->confirmar()); }, .largo = true });
    ok_->setObjectName(QStringLiteral("jogo_limpo_nome_ok"));
    col->addWidget(ok_);
    montarSobreArena(this, corpo, QMarginsF(24, 20, 24, 20), {}, 0.62);
    // Fills the field with a first suggestion without being asked. It has to come after campo_ is
    // built, because sugerir() reads the field before its first wait.
    estadoApoio::soltar(sugerir());
}

void TelaEscolherNome::keyPressEvent(QKeyEvent* e)
{
    // Only an accepted name leaves this screen.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        // Accepting the event without acting on it stops it here; an ignored key event would
        // travel on to the parent widget.
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Changes the flag and the button's loading look together, so the guard in confirmar() and what
// the player sees agree.
void TelaEscolherNome::definirOcupado(bool o)
{
    ocupado_ = o;
    ok_->definirCarregando(o);
}

// Asks the server for a name and puts it in the field if that is still welcome. Failure is logged
// and not shown, since the player can type a name without any suggestion.
QCoro::Task<> TelaEscolherNome::sugerir()
{
    QPointer<TelaEscolherNome> eu(this);
    // A late suggestion never overwrites what the player typed meanwhile.
    const QString antes = campo_->texto();
    QString nome;
    try {
        ServicoConduta s(jogo_);
        auto t = s.sugerirNome();
        nome = co_await std::move(t);
    } catch (const std::exception& e) {
        registrarJogoLimpo(QStringLiteral("no name suggestion: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    // If the field was empty at the start and now holds "Leo", the texts differ and the suggestion
    // is dropped. An empty suggestion is dropped as well, so it cannot erase the field.
    if (!eu || nome.isEmpty() || eu->campo_->texto() != antes)
        co_return;
    eu->campo_->definirTexto(nome);
    // An error left from an earlier attempt described the replaced text, so it goes with it.
    eu->campo_->definirErro(QString());
}

// Takes the name through local checks, a confirmation question, the request and a state refresh,
// in that order. A refusal leaves the page open with the reason on the field; after a saved name
// the page closes.
QCoro::Task<> TelaEscolherNome::confirmar()
{
    if (ocupado_)
        co_return;
    QPointer<TelaEscolherNome> eu(this);
    Jogo& jogo = jogo_;
    const Textos tx(jogo.lingua());
    const QString nome = limparNomeJogador(campo_->texto());
    // Measured on the cleaned name, with 3 and 16 both allowed: "A  b" becomes "A b" and passes
    // with exactly 3, while "Al" is refused before any request.
    const int n = pontosDeCodigo(nome);
    if (n < 3 || n > 16) {
        campo_->definirErro(tx.t(n < 3 ? QStringLiteral("jl_nome_curto") : QStringLiteral("jl_nome_longo")));
        co_return;
    }
    const QString preco = tx.n(double(jogo.proprio().precoTrocaNome));
    // The leading :: is required: inside this class the plain name means this very method, which
    // hides the free function that asks the question.
    auto pergunta = ::confirmar(this, tx.t(QStringLiteral("jl_nome_aviso"), { { QStringLiteral("preco"), preco } }),
        tx.t(QStringLiteral("jl_nome_confirma_titulo"), { { QStringLiteral("nome"), nome } }), { .sim = tx.t(QStringLiteral("jl_nome_confirmar")) });
    const bool sim = co_await std::move(pergunta);
    if (!sim || !eu)
        co_return;
    eu->definirOcupado(true);
    eu->campo_->definirErro(QString());
    // The outcome is carried out of the handlers in these two variables, since co_await is not
    // allowed inside a catch block. A refusal becomes text for the field, and any other exception
    // is kept for falhaDeBotao.
    std::optional<QString> erro;
    std::exception_ptr outra;
    // Once the server has accepted a name, salvo_ makes a further confirmation skip the request
    // and go on to the refresh.
    if (!eu->salvo_) {
        try {
            ServicoConduta s(jogo);
            auto t = s.escolherNome(nome);
            co_await std::move(t);
            if (eu)
                eu->salvo_ = true;
        } catch (const ApiErro& e) {
            erro = tx.erro(ServicoConduta::codigoDaRecusa(e.corpo, e.codigo));
        } catch (...) {
            outra = std::current_exception();
        }
    }
    if (!erro && !outra) {
        // The name is saved: a failed refresh still closes the screen and never sends it again.
        try {
            auto a = jogo.atualizar();
            co_await std::move(a);
        } catch (const std::exception& e) {
            registrarJogoLimpo(QStringLiteral("state not refreshed after the name: ") + QString::fromUtf8(e.what()));
        }
        if (eu) {
            // The loading state is lifted before the route closes, while the page is known to
            // exist.
            eu->definirOcupado(false);
            fecharRota(eu);
        }
        co_return;
    }
    if (!eu)
        co_return;
    eu->definirOcupado(false);
    if (erro)
        eu->campo_->definirErro(*erro);
    else
        falhaDeBotao(eu, "name", outra);
}

// Opens the name page only when the account's state demands a name and there is a root navigator
// to hold it. Its task ends when the page closes, so a caller that awaits it is held until then.
QCoro::Task<> nomeObrigatorioSePreciso(QWidget* contexto, Jogo& jogo)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!jogo.proprio().precisaEscolherNome || !contexto || !nav)
        co_return;
    auto* r = rota(new TelaEscolherNome(jogo), { .fullscreenDialog = true }, QStringLiteral("TelaEscolherNome"));
    // Neither Escape nor a tap elsewhere leaves it.
    r->dispensavel = false;
    auto t = nav->empilharEsperar(r);
    co_await std::move(t);
}

// ---- pending justification ----

namespace {

// Has two looks in one widget: the form with its later and send buttons, and the sent message with
// a close button. The second set is built hidden, and a successful enviar() swaps them without
// rebuilding the panel.
class PainelJustificativa : public QWidget {
public:
    PainelJustificativa(Jogo& jogo, qint64 ocorrencia)
        : jogo_(jogo)
        , ocorrencia_(ocorrencia)
    {
        setObjectName(QStringLiteral("jogo_limpo_just"));
        const Textos tx(jogo.lingua());
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("jl_just_titulo")), new IconeTarvix(Gx::escudo, 22, paleta().ouro)));
        col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("jl_just_texto")), corpoEstilo(14, { .cor = paleta().apagado })));
        campo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("jl_just_dica"))), .maxCaracteres = 1000, .linhas = 3 });
        campo_->setObjectName(QStringLiteral("jogo_limpo_just_campo"));
        col->addWidget(campo_);
        enviado_ = new RotuloTarvix(tx.t(QStringLiteral("jl_just_enviado")), corpoEstilo(14, { .cor = coresLobby().verdeEnviado, .peso = 700 }));
        enviado_->setObjectName(QStringLiteral("jogo_limpo_just_enviado"));
        enviado_->hide();
        col->addWidget(enviado_);
        auto* botoes = new QWidget;
        auto* f = new LayoutFluxo(10, 8, Qt::AlignRight, botoes);
        depois_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_just_depois")), .aoTocar = [this] { fecharRota(this); }, .variante = VarianteBotao::secundario });
        f->addWidget(depois_);
        QPointer<PainelJustificativa> eu(this);
        enviar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_just_enviar")), .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->enviar()); } });
        enviar_->setObjectName(QStringLiteral("jogo_limpo_just_enviar"));
        f->addWidget(enviar_);
        fechar_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [this] { fecharRota(this); } });
        fechar_->setObjectName(QStringLiteral("jogo_limpo_just_fechar"));
        fechar_->hide();
        f->addWidget(fechar_);
        col->addWidget(botoes);
    }

    // Sends the justification once per press and reports the result in place. On failure the typed
    // text stays in the field, so the player can try again without writing it anew.
    QCoro::Task<> enviar()
    {
        if (ocupado_)
            co_return;
        QPointer<PainelJustificativa> eu(this);
        const Textos tx(jogo_.lingua());
        const QString texto = campo_->texto().trimmed();
        // The minimum counts code points after trimming, so "   ok   " counts as 2 and padding
        // with spaces does not help. Exactly 10 is accepted.
        if (pontosDeCodigo(texto) < 10) {
            campo_->definirErro(tx.t(QStringLiteral("jl_just_curta")));
            co_return;
        }
        // Set before the first wait, so a second press during the request returns at the top
        // instead of sending the text twice.
        ocupado_ = true;
        enviar_->definirCarregando(true);
        campo_->definirErro(QString());
        std::optional<QString> erro;
        std::exception_ptr outra;
        // A local reference to the game, taken while the panel exists: after the wait the panel
        // may be gone, and jogo_ with it, but the refresh below still needs the game.
        Jogo& jogo = jogo_;
        try {
            ServicoConduta s(jogo);
            auto t = s.enviarJustificativa(ocorrencia_, texto);
            co_await std::move(t);
        } catch (const ApiErro& e) {
            erro = tx.erro(e.codigo);
        } catch (...) {
            outra = std::current_exception();
        }
        // The refresh comes before the test of eu, so it happens even if the panel was closed
        // during the request. It is detached and swallows its errors, because a failed refresh
        // does not undo a sent justification. The game goes in as a parameter, which is copied
        // into the coroutine's frame; a capture would vanish with the temporary lambda.
        if (!erro && !outra)
            estadoApoio::soltar([](Jogo* j) -> QCoro::Task<> {
                try {
                    co_await j->atualizar();
                } catch (...) {
                }
            }(&jogo));
        if (!eu)
            co_return;
        ocupado_ = false;
        enviar_->definirCarregando(false);
        if (erro) {
            // A refusal by the server appears on the field as something to correct, while any
            // other failure is logged and shown as a general toast.
            campo_->definirErro(*erro);
        } else if (outra) {
            falhaDeBotao(this, "justification", outra);
        } else {
            campo_->hide();
            depois_->hide();
            enviar_->hide();
            enviado_->show();
            fechar_->show();
        }
    }

private:
    Jogo& jogo_;
    qint64 ocorrencia_;
    bool ocupado_ = false;
    CampoTarvix* campo_;
    RotuloTarvix* enviado_;
    BotaoTarvix *depois_, *enviar_, *fechar_;
};

} // namespace

QCoro::Task<> abrirJustificativa(QWidget* contexto, Jogo& jogo, qint64 ocorrencia)
{
    Jogo* j = &jogo;
    // The builder captures a pointer and the number by value, so it refers to nothing in this
    // function's frame.
    auto p = abrirPainel(contexto, [j, ocorrencia] { return new PainelJustificativa(*j, ocorrencia); }, { .largura = 600 });
    co_await std::move(p);
}

QCoro::Task<> justificativaSePendente(QWidget* contexto, Jogo& jogo)
{
    // Copied out of the game state, so the value used below does not depend on that state staying
    // unchanged.
    const auto id = jogo.proprio().justificativaPendente;
    if (!id || !contexto)
        co_return;
    auto t = abrirJustificativa(contexto, jogo, *id);
    co_await std::move(t);
}

// ---- blocked account ----

TelaContaBloqueada::TelaContaBloqueada(Jogo& jogo, RespostaJogoLimpo bloqueio, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("TelaContaBloqueada"));
    const Textos tx(jogo.lingua());
    // Only the exact value "banida" gives the ban texts; any other action is presented as a
    // suspension.
    const bool banida = bloqueio.acao == QLatin1String("banida");
    auto* corpo = new QWidget;
    auto* col = new QVBoxLayout(corpo);
    col->setSpacing(12);
    col->addWidget(new IconeTarvix(Gx::escudo, 40, paleta().erro), 0, Qt::AlignHCenter);
    auto* titulo = new RotuloTarvix(maiusculas(tx.t(banida ? QStringLiteral("jl_bloq_banida") : QStringLiteral("jl_bloq_suspensa"))), tituloEstilo(22, { .cor = paleta().erro }), { .alinhamento = Qt::AlignCenter });
    titulo->setObjectName(QStringLiteral("jogo_limpo_bloq_titulo"));
    col->addWidget(titulo);
    // The long texts wrap at a width of their own, so the height the panel gives them is the
    // height they need at the width they get.
    auto* texto = new RotuloTarvix(tx.t(banida ? QStringLiteral("jl_bloq_texto_banida") : QStringLiteral("jl_bloq_texto_suspensa")), corpoEstilo(15), { .alinhamento = Qt::AlignCenter });
    texto->definirLarguraMaxima(500);
    texto->setMaximumWidth(500);
    col->addWidget(texto);
    // An end date is shown only for a suspension that has one. A ban ignores the date even if the
    // answer carries it, and a suspension without a date keeps just the general text.
    if (!banida && bloqueio.suspensoAte) {
        auto* ate = new RotuloTarvix(tx.t(QStringLiteral("jl_bloq_ate"), { { QStringLiteral("data"), dataJogoLimpo(QLocale(jogo.lingua()), *bloqueio.suspensoAte) } }), corpoEstilo(15, { .cor = paleta().ouro, .peso = 700 }), { .alinhamento = Qt::AlignCenter });
        ate->setObjectName(QStringLiteral("jogo_limpo_bloq_ate"));
        col->addWidget(ate);
    }
    auto* suporte = new RotuloTarvix(tx.t(QStringLiteral("jl_bloq_suporte")), corpoEstilo(13, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
    suporte->definirLarguraMaxima(500);
    suporte->setMaximumWidth(500);
    col->addWidget(suporte);
    Jogo* j = &jogo;
    // The handler only starts the sign-out and closes no route itself. It captures the game's
    // pointer because the constructor's reference parameter is out of scope by the time the button
    // is pressed.
    auto* sair = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jl_bloq_sair")), .aoTocar = [j] { estadoApoio::soltar(j->sair()); }, .variante = VarianteBotao::secundario });
    sair->setObjectName(QStringLiteral("jogo_limpo_bloq_sair"));
    col->addWidget(sair, 0, Qt::AlignHCenter);
    montarSobreArena(this, corpo, QMarginsF(32, 24, 32, 24), EstiloPainel { .cor = paleta().superficie, .borda = paleta().erro, .chanfro = 12, .opacidade = 0.92 }, 0.7);
}

// Has to run before the lobby goes through its entry steps. Each assignment replaces what the slot
// held, and each function returns its task, so the caller can wait for one step to close before
// starting another.
void ligarJogoLimpoAoLobby()
{
    PassosEntrada& p = passosEntrada();
    p.jogoLimpo = [](QWidget* c, Jogo& j) { return avisoJogoLimpoSePreciso(c, j); };
    p.justificativa = [](QWidget* c, Jogo& j) { return justificativaSePendente(c, j); };
    p.nomeObrigatorio = [](QWidget* c, Jogo& j) { return nomeObrigatorioSePreciso(c, j); };
    p.conviteLigarConta = [](QWidget* c, Jogo& j) { return conviteLigarContaSePreciso(c, j); };
}

#include "moc_jogo_limpo.cpp"
