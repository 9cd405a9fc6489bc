// The root with the content packs: the start-up resources screen (once), and the download badge
// over the top screen only, hidden under a dialog and back after it.
#include "src/app/raiz.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/casa/vinheta.h"
#include "src/estado/estado.h"
#include "src/l10n/i18n_central.h"
#include "src/rede/api.h"
#include "src/telas/entrada/registro_entrada.h"
#include "src/telas/lobby/registro.h"
#include "src/widgets/pacotes/registro_pacotes.h"
#include "src/widgets/pacotes/telas_pacotes.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"
#include "tests/pacotes/apoio_pacotes.h"
#include "ui/kit/botao.h"

#include <QCoreApplication>

namespace {

using R = ServidorHttpFalso;

class RaizComPacotes : public MotorPacotes {
protected:
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServidorHttpFalso api_srv;
    Api api;
    std::unique_ptr<Jogo> jogo;
    std::unique_ptr<TarvixApp> raiz;

    RaizComPacotes()
    {
        Preferencias::instancia().esquecer();
        // The fair-play notice of this version was seen: the lobby opens with nothing over it.
        esperar(Preferencias::instancia().definirBooleano(QStringLiteral("tx_jogo_limpo_aviso_0"), true));
        api_srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        api.definirBase(api_srv.base() + QStringLiteral("/tarvix/api/v1"));
        api.definirDispositivo(QStringLiteral("txteste00001"));
        OpcoesI18n o;
        o.base = QUrl(api_srv.base() + QStringLiteral("/i18n/v1"));
        o.cliente = api.cliente();
        jogo = std::make_unique<Jogo>(nullptr, api, o);
        api_srv.responder("POST", "/aovivo/espera", R::json(200, Json::object()).reter());
        api_srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "p1" }, { "nome", "Ana" } } } }));
        api_srv.responder("POST", "/session/pulse", R::json(200, Json::object()));
        registrarTelasEntrada();
        registrarTelasPacotes();
        registrarTelasLobby();
        VinhetaDaCasa::reiniciarExecucao();
    }
    ~RaizComPacotes() override
    {
        raiz.reset();
        jogo.reset();
        ConteudoBaixavel::definirInstancia(nullptr);
        Preferencias::instancia().esquecer();
    }
};

TEST_F(RaizComPacotes, TelaDeRecursosUmaVezESeloSoNoTopo)
{
    // Mandatory files missing and the download paused: the start-up resources screen is due.
    srv.publicar(srv.manifestoCom({ { QStringLiteral("assets/art/t0.png"), QByteArray(1000, 'k') }, { QStringLiteral("assets/art/t1.png"), QByteArray(1000, 'l') } }));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));
    motor->pausar();
    ASSERT_TRUE(precisaTelaDeRecursos(*motor));
    ConteudoBaixavel::definirInstancia(motor.get());
    raiz = std::make_unique<TarvixApp>(*jogo);
    raiz->resize(1280, 720);
    raiz->show();
    processar();
    EXPECT_EQ(raiz->base(), QStringLiteral("Abertura"));
    EXPECT_FALSE(raiz->selo()->isVisible()) << "no badge over the splash";
    jogo->fimDaIntro();
    esperar(jogo->iniciar());
    processar();
    ASSERT_EQ(raiz->base(), QStringLiteral("TelaRecursosTarvix"));
    EXPECT_FALSE(raiz->selo()->isVisible()) << "no badge over the start-up resources screen";

    // The player goes on while the download waits: the sign-in, with the badge at the top.
    auto* jogar = raiz->findChild<BotaoTarvix*>(QStringLiteral("pacotes-jogar"));
    ASSERT_TRUE(jogar);
    jogar->campos().aoTocar();
    ASSERT_TRUE(ate([&] { return raiz->base() == QStringLiteral("TelaEntrada"); }));
    processar();
    EXPECT_TRUE(raiz->selo()->isVisible());
    EXPECT_EQ(raiz->selo()->y(), 74);
    EXPECT_NEAR(raiz->selo()->x() + raiz->selo()->width() / 2, 640, 1);

    // Under a dialog it goes, after it it comes back.
    auto* nav = raiz->navegador();
    nav->empilhar(new Rota(QStringLiteral("Dialogo"), new QWidget, Rota::Tipo::Modal));
    ASSERT_TRUE(ate([&] { return raiz->profundidade().valor() == 2; }));
    EXPECT_FALSE(raiz->selo()->isVisible());
    nav->desempilhar();
    ASSERT_TRUE(ate([&] { return raiz->profundidade().valor() == 1; }));
    EXPECT_TRUE(raiz->selo()->isVisible());

    // Signed in, the resources screen is not asked for again (past the first-steps guide).
    esperar(jogo->marcarTutorial());
    api_srv.enfileirar("POST", "/auth/convidado", R::json(200, { { "token", "tok-1" } }));
    esperar(jogo->entrarConvidado());
    processar();
    EXPECT_EQ(raiz->base(), QStringLiteral("Lobby"));
    EXPECT_TRUE(raiz->selo()->isVisible());
}

} // namespace
