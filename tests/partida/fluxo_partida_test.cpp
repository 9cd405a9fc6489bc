// Opening an online match: downloads held off around the match route, and the route's result.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/partida_online_tela.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Records what the match entry asks of the content service.
class ConteudoFalso : public ConteudoBaixavel {
public:
    // The phase is set through the base class, as it decides whether semDownload has anything to
    // pause.
    explicit ConteudoFalso(FaseDoConteudo f) { fase_ = f; }
    void pausar() override { registro += "pausar "; }
    QCoro::Task<> retomar() override
    {
        registro += "retomar ";
        co_return;
    }
    std::string registro;
};

class TarvixFalso : public ConteudoTarvix {
public:
    QCoro::Task<> suspenderParaPartida() override
    {
        registro += "suspender ";
        // The wait runs on the current Relogio, so a test that installs a manual clock can hold
        // the suspension open for as long as it needs.
        if (demorar) {
            auto espera = Relogio::atual().esperar(std::chrono::milliseconds(1));
            co_await std::move(espera);
        }
    }
    QCoro::Task<> liberarAposPartida() override
    {
        registro += "liberar ";
        co_return;
    }
    std::string registro;
    bool demorar = false;
};

// The service is reached through a global instance. Declare this after the fake: it is then
// destroyed first, and the global no longer points at the fake when that goes.
struct Instalado {
    explicit Instalado(ConteudoBaixavel* c) { ConteudoBaixavel::definirInstancia(c); }
    ~Instalado() { ConteudoBaixavel::definirInstancia(nullptr); }
};

// The log is passed by pointer and has to outlive the task. The exception is raised inside the
// coroutine, so it reaches whoever awaits the task and not the caller that creates it.
QCoro::Task<int> partida(std::string* registro, bool falha)
{
    *registro += "partida ";
    if (falha)
        throw std::runtime_error("caiu");
    co_return 7;
}

} // namespace

// Downloading, queued and verifying all count as a running download. One that was already paused
// is left alone, because resuming it after the match would start something that was not running
// before.
TEST(SemDownload, PausaERetomaSoQuandoHaviaDownload)
{
    const struct {
        FaseDoConteudo fase;
        bool falha;
        const char* registro;
    } casos[] = {
        { FaseDoConteudo::baixando, false, "pausar partida retomar " },
        { FaseDoConteudo::naFila, true, "pausar partida retomar " },
        { FaseDoConteudo::conferindo, false, "pausar partida retomar " },
        { FaseDoConteudo::ocioso, false, "partida " },
        { FaseDoConteudo::pausado, true, "partida " },
    };
    for (const auto& c : casos) {
        ConteudoFalso conteudo(c.fase);
        Instalado inst(&conteudo);
        std::string* r = &conteudo.registro;
        const bool falha = c.falha;
        // The match is handed over as a function, not as a started task, so that it can begin
        // after the pause; the order in the log proves it.
        auto t = semDownload<int>([r, falha] { return partida(r, falha); });
        if (c.falha)
            EXPECT_THROW(esperar(std::move(t)), std::runtime_error);
        else
            EXPECT_EQ(esperar(std::move(t)), 7);
        EXPECT_EQ(conteudo.registro, c.registro) << int(c.fase);
    }
}

// This service gets its own pair of calls instead of pausar and retomar, whatever its phase, and
// the release comes after a match that throws as well.
TEST(SemDownload, ServicoDoAppLiberaMesmoAposFalha)
{
    for (const bool falha : { false, true }) {
        TarvixFalso conteudo;
        Instalado inst(&conteudo);
        std::string* r = &conteudo.registro;
        auto t = semDownload<int>([r, falha] { return partida(r, falha); });
        if (falha)
            EXPECT_THROW(esperar(std::move(t)), std::runtime_error);
        else
            EXPECT_EQ(esperar(std::move(t)), 7);
        EXPECT_EQ(conteudo.registro, "suspender partida liberar ");
    }
}

TEST(AbrirPartidaOnline, EmpilhaATelaEDevolveOFim)
{
    // The route really connects: its unreachable server is logged.
    AvisoQtEsperado semServidor(QStringLiteral("match frame dropped"));
    TarvixFalso conteudo;
    Instalado inst(&conteudo);
    Loadouts loadouts; // outlives the window
    QWidget janela;
    auto* l = new QVBoxLayout(&janela);
    auto* nav = new Navegador;
    l->addWidget(nav);
    auto* base = new QWidget;
    nav->empilhar(new Rota(QStringLiteral("base"), base));
    janela.resize(800, 600);
    janela.show();

    // The message gives neither mode nor arena, so both fall back to their defaults.
    const PartidaPronta pronta = PartidaPronta::deJson(Json { { "id", "p9" }, { "ws", "wss://x" }, { "ingresso", "t" } });
    EXPECT_EQ(pronta.modo, QStringLiteral("classica"));
    EXPECT_EQ(pronta.arena, QStringLiteral("vale"));
    // The outer optional tells whether the awaiting coroutine has finished, the inner one whether
    // the route returned a result.
    std::optional<std::optional<FimPartida>> fim;
    auto abrir = [&]() -> QCoro::Task<> {
        auto t = abrirPartidaOnline(base, pronta, loadouts, true);
        fim = co_await std::move(t);
    };
    auto t = abrir();
    // Opening waits for the downloads to be held first, so the screen is not there right after the
    // call and the depth has to be polled.
    ASSERT_TRUE(ate([&] { return nav->profundidade() == 2; }));
    auto* tela = qobject_cast<PartidaOnlineTela*>(nav->topo()->conteudo());
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->pronta, pronta);
    EXPECT_TRUE(tela->permitirTreinoLocal);
    // As long as the match screen is open, the downloads stay held; the release is logged once it
    // has closed.
    EXPECT_EQ(conteudo.registro, "suspender ");
    // Finishing the screen closes its route, and the value given here is what the awaiting caller
    // receives.
    tela->concluir(FimPartida { "p9", true, false, false });
    esperar(std::move(t));
    ASSERT_TRUE(fim && *fim);
    EXPECT_EQ(**fim, (FimPartida { "p9", true, false, false }));
    EXPECT_EQ(conteudo.registro, "suspender liberar ");

    // The calling screen is gone by the time the downloads are held: nothing opens.
    RelogioManualEscopo relogio;
    // With the manual clock in place the 1 ms wait cannot end by itself, which leaves a gap in
    // which the calling widget can be deleted.
    conteudo.demorar = true;
    auto* sumiu = new QWidget(base);
    std::optional<std::optional<FimPartida>> nada;
    auto semTela = [&](QWidget* w) -> QCoro::Task<> {
        auto t = abrirPartidaOnline(w, pronta, loadouts);
        nada = co_await std::move(t);
    };
    auto t2 = semTela(sumiu);
    // The order is the point: the widget dies while the suspension is pending, and the clock moves
    // on after that. The opening code must notice this when it wakes and not use the widget.
    delete sumiu;
    relogio.relogio.avancar(std::chrono::milliseconds(1));
    esperar(std::move(t2));
    ASSERT_TRUE(nada);
    // The task did finish, so the outer value is set, but without a result, and the base route is
    // still the single one on the stack.
    EXPECT_FALSE(*nada);
    EXPECT_EQ(nav->profundidade(), 1);
}
