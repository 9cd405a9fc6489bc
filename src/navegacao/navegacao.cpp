/*
 * Opens screens and panels by name. Each public operation packs its arguments into a request; the
 * screen path looks up the constructor, builds the widget, wraps it for language changes and sound
 * where its name calls for it, and pushes the route, and the coroutine resumes when that route
 * ends. Panels have a table of their own and bring their own route. Both tables are shared by the
 * whole process, so a name must be registered before an operation asks for it.
 */
#include "src/navegacao/navegacao.h"

#include "plataforma/navegador.h"
#include "src/cenario/rota_cenario.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/servicos/contexto_sonoro.h"
#include "ui/kit/feedback.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

namespace {

// Created on the first call, so registrations that run during static initialization find it ready.
QHash<QString, ConstrutorTela>& tabela()
{
    static QHash<QString, ConstrutorTela> t;
    return t;
}

QHash<QString, AbridorPainel>& paineis()
{
    static QHash<QString, AbridorPainel> t;
    return t;
}

// Fills in only the common fields; the match, the opener and the end callback stay empty unless
// the caller sets them.
PedidoTela pedido(QString nome, Jogo* jogo, QVariantMap argumentos = {})
{
    PedidoTela p;
    p.nome = std::move(nome);
    p.jogo = jogo;
    p.argumentos = std::move(argumentos);
    return p;
}

// One argument (built outside coroutine bodies: g++ 12 trips on braced Qt containers there).
QVariantMap um(const char* chave, QVariant valor)
{
    QVariantMap m;
    m.insert(QString::fromLatin1(chave), std::move(valor));
    return m;
}

// Copies the opener as it stands at this moment, so one set later does not reach a request already
// made. The boolean argument tells the screen whether there is one.
PedidoTela comAbridor(PedidoTela p)
{
    p.abrirPartida = Nav::abrirPartidaOnline;
    p.argumentos.insert(QStringLiteral("abrirPartidaOnline"), bool(p.abrirPartida));
    return p;
}

// Reads a mode id from a route's result, which may come bare or inside a list of one. "classica"
// and ["classica"] both give "classica"; an invalid value, a number or a list of two gives none.
std::optional<QString> modoDe(const QVariant& v)
{
    if (v.typeId() == QMetaType::QVariantList && v.toList().size() == 1)
        return modoDe(v.toList().first());
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

// A screen that holds no session of its own, wrapped with the request it was built from: when
// the app's language changes it is built again from that request, so every text it shows is the
// new language's, as a fresh start in that language would show it.
class TelaPorPedido : public QWidget {
public:
    // The layout takes the page in as a child of this wrapper. The request is kept whole, since a
    // later rebuild has nothing else to start from.
    TelaPorPedido(PedidoTela p, QWidget* tela)
        : pedido_(std::move(p))
        , tela_(tela)
    {
        setObjectName(QStringLiteral("tela-por-pedido"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(tela);
        lingua_ = linguaAtual();
    }

protected:
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        // A locale event can arrive without the app's language having changed; only a real
        // difference from the language last built for goes on.
        if (e->type() != QEvent::LocaleChange || linguaAtual() == lingua_)
            return;
        // Not from inside the event that changed the language.
        QPointer<TelaPorPedido> eu(this);
        QMetaObject::invokeMethod(
            this, [eu] {
                if (eu)
                    eu->refazer();
            },
            Qt::QueuedConnection);
    }

private:
    // Requests without a Jogo, such as the one for TelaNovidades, take the language from the texts
    // around the widget.
    QString linguaAtual() const { return pedido_.jogo ? pedido_.jogo->lingua() : Textos::de(this).lingua; }

    void refazer()
    {
        const QString lingua = linguaAtual();
        // Compared again because this runs on a later turn. Two quick events queue two calls, and
        // the second finds the language already taken; a switch there and back leaves nothing to
        // do.
        if (lingua == lingua_)
            return;
        // Recorded before the build, so a build that fails is not tried again until the language
        // changes once more.
        lingua_ = lingua;
        // Set before the constructor runs, so default-locale objects the new page creates format
        // numbers and dates in the new language.
        QLocale::setDefault(QLocale(lingua));
        QWidget* nova = registroTelas::construir(pedido_);
        if (!nova)
            return; // its builder went: the page stays in the old language
        QWidget* velha = tela_;
        // Read before the swap, since hiding the old page moves the focus away from it.
        const bool comFoco = velha && (QApplication::focusWidget() == velha || velha->isAncestorOf(QApplication::focusWidget()));
        if (velha) {
            layout()->replaceWidget(velha, nova);
            velha->hide();
            // Deleted on a later turn of the event loop, so code of the old page still on the
            // stack does not lose its object.
            velha->deleteLater();
        } else {
            layout()->addWidget(nova);
        }
        tela_ = nova;
        nova->show();
        if (comFoco)
            nova->setFocus(Qt::OtherFocusReason);
    }

    PedidoTela pedido_;
    // Turns null if the page is deleted by someone else; a rebuild then simply adds the new one.
    QPointer<QWidget> tela_;
    QString lingua_;
};

} // namespace

// ---- Registry

void registroTelas::registrar(const QString& nome, ConstrutorTela construtor) { tabela().insert(nome, std::move(construtor)); }
void registroTelas::remover(const QString& nome) { tabela().remove(nome); }
bool registroTelas::registrada(const QString& nome) { return tabela().contains(nome); }

QStringList registroTelas::nomes()
{
    // Hash order is arbitrary, so the sort is what keeps the list stable.
    QStringList n = tabela().keys();
    n.sort();
    return n;
}

QWidget* registroTelas::construir(const PedidoTela& p)
{
    const auto it = tabela().constFind(p.nome);
    // A missing name, an empty constructor and a constructor that returns null all fall through to
    // the same warning and null result.
    if (it != tabela().cend() && *it)
        if (QWidget* w = (*it)(p))
            return w;
    qWarning().noquote() << "no screen registered as" << p.nome;
    return nullptr;
}

void registroTelas::registrarPainel(const QString& nome, AbridorPainel abridor) { paineis().insert(nome, std::move(abridor)); }
// Stricter than the screens' check: an opener registered empty counts as not registered, which
// matches what painel refuses.
bool registroTelas::painelRegistrado(const QString& nome) { return bool(paineis().value(nome)); }

// ---- Sound contexts and route kinds

std::optional<ContextoSom> Nav::contexto(const QString& tela)
{
    static const QHash<QString, ContextoSom> t {
        { QStringLiteral("TelaTemporada"), ContextoSom::competitivo },
        { QStringLiteral("TelaTreino"), ContextoSom::competitivo },
        { QStringLiteral("TelaSelecionarModo"), ContextoSom::competitivo },
        { QStringLiteral("TelaSalaPartida"), ContextoSom::competitivo },
        { QStringLiteral("TelaSala"), ContextoSom::competitivo },
        { QStringLiteral("TelaRanking"), ContextoSom::competitivo },
        { QStringLiteral("TelaGrupo"), ContextoSom::competitivo },
        { QStringLiteral("TelaClubes"), ContextoSom::competitivo },
        { QStringLiteral("TelaCronicas"), ContextoSom::historia },
        { QStringLiteral("TelaWiki"), ContextoSom::historia },
        { QStringLiteral("TelaTutorial"), ContextoSom::historia },
        { QStringLiteral("TelaPreparo"), ContextoSom::herois },
        { QStringLiteral("TelaLoadouts"), ContextoSom::herois },
        { QStringLiteral("TelaHeroi"), ContextoSom::herois },
        { QStringLiteral("TelaHerois"), ContextoSom::herois },
        { QStringLiteral("TelaColecao"), ContextoSom::herois },
        { QStringLiteral("TelaLoja"), ContextoSom::loja },
    };
    // A name outside the table gives none: "TelaCorreio" sets no context, while "TelaLoja" gives
    // loja.
    const auto it = t.constFind(tela);
    return it == t.cend() ? std::nullopt : std::optional(*it);
}

bool Nav::refeitaNaLingua(const QString& tela)
{
    // Pages without a session, a queue or a match of their own; the bases follow through the
    // root. The settings, where the switch happens, are built again on a later turn.
    static const QStringList t { QStringLiteral("TelaConfiguracoes"), QStringLiteral("TelaAdmin"), QStringLiteral("TelaSelecionarModo"), QStringLiteral("TelaAmigos"),
        QStringLiteral("TelaClubes"), QStringLiteral("TelaCorreio"), QStringLiteral("TelaRanking"), QStringLiteral("TelaPerfil"),
        QStringLiteral("TelaCondutaAuto"), QStringLiteral("TelaHerois"), QStringLiteral("TelaHeroi"), QStringLiteral("TelaColecao"),
        QStringLiteral("TelaLoadouts"), QStringLiteral("TelaMissoes"), QStringLiteral("TelaTemporada"), QStringLiteral("TelaResgatarCodigo"),
        QStringLiteral("TelaLoja"), QStringLiteral("TelaPasse"), QStringLiteral("TelaPreparo"), QStringLiteral("LojaTatica"),
        QStringLiteral("RankingTatico"), QStringLiteral("TelaTutorial"), QStringLiteral("TelaWiki"), QStringLiteral("TelaCronicas"),
        QStringLiteral("TelaNovidades") };
    // Names match exactly and with case. A page added to the list loses its widget state on a
    // language change, because only its request survives.
    return t.contains(tela);
}

bool Nav::usaCenario(const QString& tela)
{
    static const QStringList t { QStringLiteral("TelaTreino"), QStringLiteral("TelaSelecionarModo"),
        QStringLiteral("TelaSalaPartida"), QStringLiteral("TelaResultado"), QStringLiteral("TelaGrupo") };
    // "TelaSalaPartida" is in the list but "TelaSala" is not, so the custom room gets the plain
    // route.
    return t.contains(tela);
}

Rota* Nav::rota(QWidget* origem, QWidget* tela, const QString& nome)
{
    auto* envolvida = new ContextoSonoro(Nav::contexto(nome), tela);
    // The leading :: picks the free function; without it the name would resolve to this member.
    if (!usaCenario(nome))
        return ::rota(envolvida, {}, nome);
    // The scenery route takes the route's name from its content.
    envolvida->setObjectName(nome);
    Rota* r = rotaCenario(origem, envolvida);
    // The name was lent only for the call above, so the wrapper gives it back.
    envolvida->setObjectName(QString());
    return r;
}

// The request is taken by value because the coroutine outlives the call that made it. Errors reach
// the caller through the awaited task.
QCoro::Task<QVariant> Nav::ir(QWidget* contexto, PedidoTela p, bool substituir)
{
    Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
    if (!nav)
        throw std::runtime_error("no navigator around the calling screen");
    // Built before the navigator is touched, so an unknown name throws with the route stack
    // unchanged.
    QWidget* tela = registroTelas::construir(p);
    if (!tela)
        throw TelaNaoRegistrada(p.nome);
    // This wrapper goes inside the sound context and the route, so a language rebuild swaps the
    // page and leaves both in place. It gets a copy of the request, as p.nome is still needed
    // below.
    if (refeitaNaLingua(p.nome))
        tela = new TelaPorPedido(p, tela);
    Rota* r = rota(contexto, tela, p.nome);
    if (!substituir)
        co_return co_await nav->empilharEsperar(r);
    // Replacing does not wait by itself, so the route's result is awaited separately.
    nav->substituir(r);
    co_return co_await aguardarRota(r);
}

QCoro::Task<QVariant> Nav::painel(QWidget* contexto, PedidoTela p)
{
    // A copy, not a reference: the opener has to stay alive while its task is suspended, even if
    // the table changes meanwhile.
    const AbridorPainel abrir = paineis().value(p.nome);
    if (!abrir)
        throw TelaNaoRegistrada(p.nome);
    co_return co_await abrir(contexto, p);
}

// Drops the route's result but not its errors: a missing navigator or screen still throws to
// whoever awaits.
QCoro::Task<> Nav::irSemValor(QWidget* contexto, PedidoTela p) { co_await ir(contexto, std::move(p)); }

// Keeps the game marked as in a match for as long as the screen is open. The guard lives in the
// coroutine frame, so the mark is also cleared when the screen was never registered.
QCoro::Task<> Nav::marcandoPartida(QWidget* contexto, Jogo& jogo, PedidoTela p)
{
    jogo.entrouEmPartida();
    // Cleared however the screen ends, an error included.
    const auto fim = qScopeGuard([j = QPointer<Jogo>(&jogo)] {
        // The Jogo may be destroyed while the screen is still open.
        if (j)
            j->saiuDaPartida();
    });
    co_await ir(contexto, std::move(p));
}

// ---- Operations

QCoro::Task<> Nav::temporada(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaTemporada"), &j)); }
QCoro::Task<> Nav::loja(QWidget* c, Jogo& j, QString aba)
{
    return irSemValor(c, pedido(QStringLiteral("TelaLoja"), &j, um("aba", aba)));
}
QCoro::Task<> Nav::passe(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaPasse"), &j)); }
QCoro::Task<> Nav::missoes(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaMissoes"), &j)); }
QCoro::Task<> Nav::resgatarCodigo(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaResgatarCodigo"), &j)); }
QCoro::Task<> Nav::colecao(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaColecao"), &j)); }
QCoro::Task<> Nav::herois(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaHerois"), &j)); }
QCoro::Task<> Nav::heroi(QWidget* c, Jogo& j, QString id)
{
    return irSemValor(c, pedido(QStringLiteral("TelaHeroi"), &j, um("heroi", id)));
}
QCoro::Task<> Nav::loadouts(QWidget* c, Jogo& j, std::optional<QString> heroi)
{
    // Without a hero the key is still there, holding an invalid QVariant, so the screen must test
    // the value and not the key's presence.
    return irSemValor(c, pedido(QStringLiteral("TelaLoadouts"), &j, um("heroi", heroi ? QVariant(*heroi) : QVariant())));
}
QCoro::Task<> Nav::perfil(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaPerfil"), &j)); }
QCoro::Task<> Nav::perfilDe(QWidget* c, Jogo& j, QString id)
{
    // Same screen as perfil; the "jogador" argument is what selects another player.
    return irSemValor(c, pedido(QStringLiteral("TelaPerfil"), &j, um("jogador", id)));
}
QCoro::Task<> Nav::amigos(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaAmigos"), &j)); }
QCoro::Task<> Nav::correio(QWidget* c, Jogo& j, std::optional<QString> mailId)
{
    return irSemValor(c, pedido(QStringLiteral("TelaCorreio"), &j, um("mailId", mailId ? QVariant(*mailId) : QVariant())));
}
QCoro::Task<> Nav::clubes(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaClubes"), &j)); }
QCoro::Task<> Nav::ranking(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaRanking"), &j)); }
QCoro::Task<> Nav::tutorial(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaTutorial"), &j)); }
QCoro::Task<> Nav::cronicas(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaCronicas"), &j)); }
QCoro::Task<> Nav::conheca(QWidget* c, Jogo& j)
{
    return irSemValor(c, pedido(QStringLiteral("TelaWiki"), &j, um("secao", QStringLiteral("campeoes"))));
}
// Takes no Jogo, so the request carries null and the screen's constructor must accept that.
QCoro::Task<> Nav::novidades(QWidget* c) { return irSemValor(c, pedido(QStringLiteral("TelaNovidades"), nullptr)); }
QCoro::Task<> Nav::treino(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("TelaTreino"), &j)); }
// This name is in none of the three tables above: it opens on the plain route, sets no sound
// context and is not rebuilt when the language changes.
QCoro::Task<> Nav::arenaTatica(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("ArenaTatica"), &j)); }
QCoro::Task<> Nav::lojaTatica(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("LojaTatica"), &j)); }
QCoro::Task<> Nav::rankingTatico(QWidget* c, Jogo& j) { return irSemValor(c, pedido(QStringLiteral("RankingTatico"), &j)); }

QCoro::Task<std::optional<QString>> Nav::modos(QWidget* c, Jogo& j)
{
    // Same screen as escolherModo; only the "escolher" flag differs.
    const QVariant r = co_await ir(c, pedido(QStringLiteral("TelaSelecionarModo"), &j, um("escolher", false)));
    co_return modoDe(r);
}

QCoro::Task<std::optional<QString>> Nav::escolherModo(QWidget* c, Jogo& j)
{
    const QVariant r = co_await ir(c, pedido(QStringLiteral("TelaSelecionarModo"), &j, um("escolher", true)));
    co_return modoDe(r);
}

QCoro::Task<> Nav::salaPartida(QWidget* c, Jogo& j, QString modo, bool substituir)
{
    co_await ir(c, pedido(QStringLiteral("TelaSalaPartida"), &j, um("modo", modo)), substituir);
}

QCoro::Task<> Nav::grupo(QWidget* c, Jogo& j)
{
    // A party never queues for training.
    const QString modo = j.modo() == QLatin1String("treino") ? QStringLiteral("classica") : j.modo();
    return irSemValor(c, pedido(QStringLiteral("TelaSalaPartida"), &j, um("modo", modo)));
}

QCoro::Task<> Nav::ranqueada(QWidget* c, Jogo& j)
{
    return irSemValor(c, pedido(QStringLiteral("TelaSalaPartida"), &j, um("modo", QStringLiteral("ranqueada"))));
}

// The party screen opens its own ready match, so its request carries the opener.
QCoro::Task<> Nav::grupoLista(QWidget* c, Jogo& j) { return irSemValor(c, comAbridor(pedido(QStringLiteral("TelaGrupo"), &j))); }
QCoro::Task<> Nav::preparo(QWidget* c, Jogo& j, QString modo)
{
    return irSemValor(c, pedido(QStringLiteral("TelaPreparo"), &j, um("modo", modo)));
}
QCoro::Task<> Nav::sala(QWidget* c, Jogo& j) { return irSemValor(c, comAbridor(pedido(QStringLiteral("TelaSala"), &j))); }

// Opens the result page, then reacts to the outcome left in the Jogo. Both pointers are guarded
// because the page or the game may be gone by the time the route ends.
QCoro::Task<> Nav::resultado(QWidget* c, Jogo& j, QString partidaId)
{
    QPointer<QWidget> tela(c);
    QPointer<Jogo> jogo(&j);
    // Cleared first, so the value read after the page closes cannot be left over from an earlier
    // match.
    j.definirUltimoResultado(std::nullopt);
    co_await ir(c, pedido(QStringLiteral("TelaResultado"), &j, um("partida", partidaId)));
    if (!jogo)
        co_return;
    const std::optional<QString> r = jogo->ultimoResultado();
    // Taken once: it is cleared before the reaction, which may itself suspend. With no result,
    // neither branch below runs.
    jogo->definirUltimoResultado(std::nullopt);
    if (r == QLatin1String("derrota"))
        jogo->momentoRuim();
    else if (r == QLatin1String("vitoria") && tela)
        co_await jogo->momentoBom(tela, QStringLiteral("vitoria"));
}

QCoro::Task<> Nav::espectador(QWidget* c, Jogo& j, PartidaPronta partida)
{
    // The ticket is the player's own: it is not shown.
    PedidoTela p = pedido(QStringLiteral("TelaEspectador"), &j,
        { { QStringLiteral("partida"), partida.id }, { QStringLiteral("modo"), partida.modo }, { QStringLiteral("arena"), partida.arena } });
    // Moved only now, after the id, mode and arena were copied into the arguments.
    p.partida = std::move(partida);
    return marcandoPartida(c, j, std::move(p));
}

QCoro::Task<> Nav::replay(QWidget* c, Jogo& j, QString partidaId)
{
    return marcandoPartida(c, j, pedido(QStringLiteral("TelaReplay"), &j, um("partida", partidaId)));
}

QCoro::Task<> Nav::configuracoes(QWidget* c, Jogo& j, int secao)
{
    return irSemValor(c, pedido(QStringLiteral("TelaConfiguracoes"), &j, um("secao", secao)));
}
QCoro::Task<> Nav::condutaAuto(QWidget* c, Jogo& j)
{
    // Opened from a menu call, the page is asked not to block.
    return irSemValor(c, pedido(QStringLiteral("TelaCondutaAuto"), &j, um("bloqueante", false)));
}
QCoro::Task<> Nav::admin(QWidget* c, Jogo& j)
{
    return irSemValor(c, pedido(QStringLiteral("TelaAdmin"), &j, um("aba", QStringLiteral("resumo"))));
}

QCoro::Task<bool> Nav::confirmarEmail(QWidget* c, Jogo& j)
{
    const QVariant r = co_await painel(c, pedido(QStringLiteral("PainelConfirmarEmail"), &j));
    // An invalid result converts to false, so a panel that hands back nothing counts as not
    // confirmed.
    co_return r.toBool();
}
QCoro::Task<> Nav::trocarSenha(QWidget* c, Jogo& j, QString titulo)
{
    co_await painel(c, pedido(QStringLiteral("PainelRecuperarSenha"), &j, um("titulo", titulo)));
}
QCoro::Task<> Nav::conduta(QWidget* c, Jogo& j) { co_await painel(c, pedido(QStringLiteral("PainelConduta"), &j)); }
