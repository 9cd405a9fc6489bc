#pragma once
// Every screen opens here: built by name from one registry, wrapped in its sound context and
// pushed on the nearest navigator with its route kind (the scenery route for the screens that
// stand on the menu scenery, the kit's page route for the rest).
#include "src/partida/sessao/abrir_partida.h"
#include "src/partida/sessao/partida_pronta.h"
#include "src/servicos/som.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

class Jogo;
class QWidget;
class Rota;

// What a screen is built from.
struct PedidoTela {
    QString nome; // the screen's class name, e.g. "TelaLoja"
    Jogo* jogo = nullptr;
    QVariantMap argumentos; // ids, tabs, flags
    std::optional<PartidaPronta> partida; // the spectated match
    AbrirPartidaOnline abrirPartida; // for the screens that open their ready match
    std::function<void()> aoConcluir; // for a screen that ends by itself (the start-up resources)
};
using ConstrutorTela = std::function<QWidget*(const PedidoTela&)>;
// A panel that brings its own route over the caller: it opens, waits and hands back its result.
using AbridorPainel = std::function<QCoro::Task<QVariant>(QWidget* contexto, const PedidoTela&)>;

// A screen name nobody registered: refused, the navigation stays where it was.
class TelaNaoRegistrada : public std::runtime_error {
public:
    explicit TelaNaoRegistrada(const QString& nome)
        : std::runtime_error("no screen registered as " + nome.toStdString())
        , nome_(nome)
    {
    }
    const QString& nome() const { return nome_; }

private:
    QString nome_;
};

// name -> constructor.
namespace registroTelas {
void registrar(const QString& nome, ConstrutorTela construtor);
void remover(const QString& nome);
bool registrada(const QString& nome);
// Every registered name, in order.
QStringList nomes();
// The screen, or null (with a warning naming it) when the name has no constructor or its
// constructor built nothing.
QWidget* construir(const PedidoTela& pedido);
// Panels, by name, apart from the screens: the area that owns one registers its opener.
void registrarPainel(const QString& nome, AbridorPainel abridor);
bool painelRegistrado(const QString& nome);
} // namespace registroTelas

class Nav {
public:
    Nav() = delete;

    // The sound context of a screen (none: the screens below decide).
    static std::optional<ContextoSom> contexto(const QString& tela);
    // Whether the screen is built again from its request when the app's language changes.
    static bool refeitaNaLingua(const QString& tela);
    // Whether the screen opens with the scenery route.
    static bool usaCenario(const QString& tela);
    // The match client's opener, handed to the party and custom-room screens.
    static inline AbrirPartidaOnline abrirPartidaOnline;

    static QCoro::Task<> temporada(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> loja(QWidget* contexto, Jogo& jogo, QString aba = QStringLiteral("prismas"));
    static QCoro::Task<> passe(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> missoes(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> resgatarCodigo(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> colecao(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> herois(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> heroi(QWidget* contexto, Jogo& jogo, QString heroiId);
    static QCoro::Task<> loadouts(QWidget* contexto, Jogo& jogo, std::optional<QString> heroi = std::nullopt);
    static QCoro::Task<> perfil(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> perfilDe(QWidget* contexto, Jogo& jogo, QString jogadorId);
    static QCoro::Task<> amigos(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> correio(QWidget* contexto, Jogo& jogo, std::optional<QString> mailId = std::nullopt);
    static QCoro::Task<> clubes(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> ranking(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> tutorial(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> cronicas(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> conheca(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> novidades(QWidget* contexto);
    static QCoro::Task<> treino(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> arenaTatica(QWidget* contexto, Jogo& jogo);
    // The tactics arena's board-cosmetics shop and its leaderboard.
    static QCoro::Task<> lojaTatica(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> rankingTatico(QWidget* contexto, Jogo& jogo);
    // The lobby form (goes on into the mode itself); the route's result, a mode id or none.
    static QCoro::Task<std::optional<QString>> modos(QWidget* contexto, Jogo& jogo);
    // The choosing form: only closes with the chosen mode id.
    static QCoro::Task<std::optional<QString>> escolherModo(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> salaPartida(QWidget* contexto, Jogo& jogo, QString modo, bool substituir = false);
    static QCoro::Task<> grupo(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> ranqueada(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> grupoLista(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> preparo(QWidget* contexto, Jogo& jogo, QString modo);
    static QCoro::Task<> sala(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> resultado(QWidget* contexto, Jogo& jogo, QString partidaId);
    static QCoro::Task<> espectador(QWidget* contexto, Jogo& jogo, PartidaPronta partida);
    static QCoro::Task<> replay(QWidget* contexto, Jogo& jogo, QString partidaId);
    static QCoro::Task<> configuracoes(QWidget* contexto, Jogo& jogo, int secao = 0);
    static QCoro::Task<> condutaAuto(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> admin(QWidget* contexto, Jogo& jogo);
    // The entry screens' panels: the e-mail code (true once the address is confirmed) and the
    // password change, titled `titulo`.
    static QCoro::Task<bool> confirmarEmail(QWidget* contexto, Jogo& jogo);
    static QCoro::Task<> trocarSenha(QWidget* contexto, Jogo& jogo, QString titulo);
    // The player's conduct page.
    static QCoro::Task<> conduta(QWidget* contexto, Jogo& jogo);

private:
    static Rota* rota(QWidget* contexto, QWidget* tela, const QString& nome);
    // Builds the screen and pushes (or, with `substituir`, replaces the top with) its route;
    // resumes with the route's result. Throws when `contexto` has no navigator, and
    // `TelaNaoRegistrada` (nothing pushed) when the name has no screen.
    static QCoro::Task<QVariant> ir(QWidget* contexto, PedidoTela pedido, bool substituir = false);
    static QCoro::Task<> irSemValor(QWidget* contexto, PedidoTela pedido);
    // Opens a registered panel; `TelaNaoRegistrada` when the name has none.
    static QCoro::Task<QVariant> painel(QWidget* contexto, PedidoTela pedido);
    static QCoro::Task<> marcandoPartida(QWidget* contexto, Jogo& jogo, PedidoTela pedido);
};
