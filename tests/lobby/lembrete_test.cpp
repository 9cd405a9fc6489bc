// The guest link reminder at level milestones, the lobby's entry chain and the hand-off
// question.
#include "plataforma/preferencias.h"
#include "src/conta_jogo/lembrete_vincular.h"
#include "src/estado/fila.h"
#include "src/telas/lobby/lobby.h"
#include "tests/lobby/apoio_lobby.h"

#include <QScopeGuard>

namespace {

using namespace std::chrono_literals;

// Checks when a guest is reminded to link the account, first on the rule object alone and then
// through the lobby. The rule joins three things: the level milestone reached, the time since the
// last reminder and a once-per-run mark in the object. The first two rest on a stored record,
// which gravar() writes and registro() reads back. The last test covers the hand-off question,
// which the lobby asks once for a request.
class LembreteTeste : public LobbyBase {
protected:
    LembreteTeste()
    {
        // The preferences are one instance for the whole process, so a record from another test
        // would decide this one.
        Preferencias::instancia().esquecer();
        // A fixed date makes the ages of the records exact.
        relogio.relogio.ajustarEpoca(QDateTime::fromString(QStringLiteral("2026-05-10T12:00:00Z"), Qt::ISODate).toMSecsSinceEpoch());
    }
    ~LembreteTeste() override { Preferencias::instancia().esquecer(); }
    // A new object stands for a new run of the app: the once-per-run mark is gone, the stored
    // record stays. The interval of 72,000 s is 20 h.
    LembreteVincular novo() { return LembreteVincular(QStringLiteral("tarvix"), { 5, 15, 30, 60, 100, 150, 200 }, 72'000s); }
    // Stores a reminder for `marco` dated `atras` before the test clock, in the form the rule
    // reads.
    void gravar(int marco, std::chrono::hours atras)
    {
        const QString em = relogio.relogio.agora().addSecs(-std::chrono::duration_cast<std::chrono::seconds>(atras).count()).toString(Qt::ISODateWithMs);
        esperar(Preferencias::instancia().definirTexto(QStringLiteral("tarvix_conta_lembrete_v1"), qs(Json({ { "marco", marco }, { "em", em.toStdString() } }).dump())));
    }
    // A missing or unreadable record gives an empty Json, so a lookup in it falls back to its
    // default.
    Json registro() const
    {
        return json::ler(Preferencias::instancia().texto(QStringLiteral("tarvix_conta_lembrete_v1")).value_or(QString()).toUtf8()).value_or(Json());
    }
    Json convidadoNivel(int nivel)
    {
        Json e = estadoJogador(true);
        e["perfil"]["nivel"] = nivel;
        return e;
    }
};

} // namespace

TEST_F(LembreteTeste, DeveMostrarPorMarcoEIntervalo)
{
    auto l = novo();
    EXPECT_FALSE(l.deveMostrar(4)) << "below the first milestone";
    EXPECT_TRUE(l.deveMostrar(5));
    // Registering both stores milestone 5 and marks this object as used, which is why level 200 is
    // refused next.
    esperar(l.registrarMostrado(5));
    EXPECT_EQ(json::inteiroOu(registro(), "marco", 0), 5);
    EXPECT_FALSE(l.deveMostrar(200)) << "once per run";

    // Level 16 has passed 15 but not 30, so its milestone is still the stored 15, whatever the
    // time.
    gravar(15, 1h);
    EXPECT_FALSE(novo().deveMostrar(16)) << "milestone 15 already shown";
    // Thirty hours are over the interval and level 30 is a new milestone, so both conditions hold.
    gravar(15, 30h);
    EXPECT_TRUE(novo().deveMostrar(30));
    gravar(5, 10h);
    EXPECT_FALSE(novo().deveMostrar(15)) << "less than 20 h since the last one";
    // The record was 10 h old; ten more bring it to 20 h, which is enough.
    relogio.relogio.avancar(10h);
    EXPECT_TRUE(novo().deveMostrar(15));
    esperar(Preferencias::instancia().definirTexto(QStringLiteral("tarvix_conta_lembrete_v1"), QStringLiteral("{{nope")));
    EXPECT_TRUE(novo().deveMostrar(5)) << "an unreadable record reads as empty";
}

TEST_F(LembreteTeste, LobbyLembraOConvidadoUmaVez)
{
    // The account screens set the sheet at start-up.
    passosEntrada().lembreteVincular = [](QWidget* c, Jogo& j) { return mostrarLembreteVincular(c, { .nome = j.perfil().nome, .nivel = j.perfil().nivel, .convidado = true }, { QStringLiteral("google") }); };
    // The entry steps are shared by the whole process. The guard clears the hook even when an
    // ASSERT leaves the test early.
    const auto limpar = qScopeGuard([] { passosEntrada().lembreteVincular = {}; });
    teste.definirEstado(convidadoNivel(5));
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; })) << "the reminder opens after the entry chain";
    EXPECT_TRUE(nav.topo()->conteudo()->findChild<QWidget*>(QStringLiteral("lembrete-agora-nao")));
    EXPECT_EQ(json::inteiroOu(registro(), "marco", 0), 5);
    nav.desempilhar();
    processar(8);
    // The guest is still at level 5 and the queue is idle; the direct call must still open
    // nothing.
    esperar(lobby->lembrarVinculo());
    processar(8);
    EXPECT_EQ(nav.profundidade(), 1) << "never twice in one run";
}

TEST_F(LembreteTeste, NadaAbaixoDoNivelOuComAFilaAndando)
{
    teste.definirEstado(convidadoNivel(4));
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    processar(20);
    EXPECT_EQ(nav.profundidade(), 1);
    // Level 30 is a milestone, so the running queue is what holds the reminder back.
    teste.definirEstado(convidadoNivel(30));
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::procurando);
    EXPECT_FALSE(lobby->podeLembrar());
    esperar(lobby->lembrarVinculo());
    EXPECT_EQ(nav.profundidade(), 1);
    AcessoTesteFila::estado(jogo.fila(), EstadoFila::parada);
    // Once the queue stops, the same guest may be reminded.
    EXPECT_TRUE(lobby->podeLembrar());
}

TEST_F(LembreteTeste, TrocaDeAparelhoPerguntadaUmaVez)
{
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    processar(8);
    const int antes = nav.profundidade();
    teste.definirTroca(Json({ { "id", "t1" }, { "label", "Notebook" } }));
    ASSERT_TRUE(ate([&] { return nav.profundidade() == antes + 1; }));
    // A second object with the same id t1: the question goes by the request's content, not by its
    // arrival.
    teste.definirTroca(Json({ { "id", "t1" }, { "label", "Notebook" } }));
    processar(8);
    EXPECT_EQ(nav.profundidade(), antes + 1) << "the same request is asked once";
}
