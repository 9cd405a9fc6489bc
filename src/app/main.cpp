#include "src/app/app.h"

#include "plataforma/canais.h"
#include "plataforma/conclusao.h"
#include "plataforma/navegador.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "plataforma/primeiro_quadro.h"
#include "src/app/raiz.h"
#include "src/app/registro_telas.h"
#include "src/casa/janela_desktop.h"
#include "src/casa/vinheta.h"
#include "src/conta_jogo/acervo_perfil.h"
#include "src/conta_jogo/textos_conta.h"
#include "src/estado/estado.h"
#include "src/estado/novidades.h"
#include "src/estado/push.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/pacotes/app/ligar_pacotes.h"
#include "src/rede/api.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/voz_sistema.h"
#include "src/telas/entrada/confirmar_email.h"
#include "src/telas/partida/partida_online_tela.h"
#include "src/telas/partida/treino_tela.h"

#include "ui/tema/estilos.h"
#include "ui/tema/tema.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace {

// Owns the services and the window's content. Every screen holds the services, so the content
// goes first, then the central state, then the API client it uses, whatever order the window
// keeps its children in (raising or lowering a widget reorders them).
class DonoDoApp : public QObject {
public:
    using QObject::QObject;
    ~DonoDoApp() override { delete conteudo.data(); }
    QPointer<QWidget> conteudo;
};

// The start-up, in its fixed order: the window's services, then the vignette, which covers the
// window opaquely on its first frames. What those frames do not show (the fonts, the central
// state and its text tables, the content packs, the screens and the root) starts once the first
// one is on screen. The central state's own start runs later, from the splash.
QCoro::Task<> iniciar(QPointer<QMainWindow> janela)
{
    VozSistema::iniciar();
    DesempenhoAparelho::iniciar();
    co_await Preferencias::instancia().carregar();
    try {
        co_await JanelaDesktop::iniciar();
    } catch (const std::exception& e) {
        // The window keeps the host's frame; nothing else depends on the service.
        qCWarning(lcRaiz) << "window service failed:" << e.what();
    }
    if (!janela)
        co_return;
    auto* dono = new DonoDoApp(janela);
    auto* lugar = new QWidget;
    lugar->setObjectName(QStringLiteral("lugar-da-raiz"));
    auto* l = new QVBoxLayout(lugar);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* conteudo = VinhetaDaCasa::porCima(lugar);
    dono->conteudo = conteudo;
    janela->setCentralWidget(conteudo);
    QPointer<QWidget> lugarVivo(lugar);
    if (!VinhetaDaCasa::terminou()) {
        Conclusao<> quadro(Retomada::agora);
        primeiroQuadro::depois(qApp, [quadro]() mutable { quadro.concluir(); });
        co_await quadro;
    }
    if (!janela || !lugarVivo)
        co_return;
    instalarFontes();
    auto* api = new Api;
    LigacaoAcervoPerfil* acervo = ligacaoAcervoVosk(*api);
    auto* jogo = new Jogo(acervo, *api, dono);
    // Jogo uses the API client: it goes first.
    api->setParent(dono);
    // The account views take this game's dark look and the game's language.
    QPointer<Jogo> jogoConta(jogo);
    ContaJogoEscopo::definirPadroes(TemaConta::escuro(), [jogoConta] { return jogoConta ? jogoConta->lingua() : QString(); });
    const auto info = co_await CanalMetodo(canais::versaoApp).chamar(QStringLiteral("info"));
    if (info.ok())
        api->definirVersaoApp(info.valor.toMap().value(QStringLiteral("versao")).toString());
    try {
        co_await ligarPacotes([jogo] { return jogo->lingua(); }, [api] { return api->versaoApp(); }, api->base());
    } catch (const std::exception& e) {
        // The shipped assets still serve every read.
        qCWarning(lcRaiz) << "content packs failed to start:" << e.what();
    }
    registrarTelas();
    registrarPartidaOnline(jogo->loadouts());
    registrarTreinoLocal(jogo->loadouts());
    ligarConfirmarEmailAoLobby();
    if (!janela)
        co_return;
    co_await jogo->prepararLingua();
    if (!janela || !lugarVivo)
        co_return;
    auto* raiz = new TarvixApp(*jogo);
    lugarVivo->layout()->addWidget(raiz);
    raiz->setFocus();
    co_await Push::iniciar();
}

} // namespace

int tarvix_app_iniciar(QMainWindow* janela)
{
    // The fonts are registered after the first frame, which draws no text.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        instalarTemaSemFaces(*app);
    ligarKitAoApp();
    // Until the vignette is up the window shows the page background.
    auto* vazio = new QWidget;
    vazio->setAutoFillBackground(true);
    QPalette p = vazio->palette();
    p.setColor(QPalette::Window, paleta().fundo);
    vazio->setPalette(p);
    janela->setCentralWidget(vazio);
    iniciar(janela);
    return 0;
}
