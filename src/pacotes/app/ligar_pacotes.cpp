/*
 * Wires the pack engine into the application. ligarPacotes installs the engine and the asset
 * reader, hangs the art hooks on them, fills the configuration and awaits the engine's start.
 * Later content changes come back through aoMudarConteudoDoApp, which drops caches and reloads the
 * tables.
 */
#include "src/pacotes/app/ligar_pacotes.h"

#include "plataforma/tarefa_solta.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/pacotes/conteudo_baixavel.h"
#include "src/pacotes/cripto/cripto.h"
#include "src/pacotes/pacote_bundle.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/servicos/arte.h"
#include "src/servicos/ativos_embutidos.h"

#include <QNetworkInformation>
#include <QPixmapCache>
#include <QStandardPaths>

namespace {

// Both loads are started and not awaited, so callers go on while the tables are still being read.
void recarregarTabelas()
{
    soltarTarefa(Cosmeticos::carregar(true));
    soltarTarefa(TemasMapa::carregar(true));
}

} // namespace

QString chavePublicaDosPacotes() { return QStringLiteral(TARVIX_PACOTES_CHAVE_PUBLICA); }

QCoro::Task<bool> emDadosMoveis()
{
    try {
        // The backend is loaded once; later calls find the instance already there.
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::TransportMedium);
        const auto* ni = QNetworkInformation::instance();
        if (!ni || !ni->supports(QNetworkInformation::Feature::TransportMedium))
            co_return false;
        co_return ni->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
    } catch (...) {
        co_return false;
    }
}

void aoMudarConteudoDoApp()
{
    // Caches go first, so the reload below isn't answered with images or bytes from before the
    // change.
    QPixmapCache::clear();
    leitorAtivos().clear();
    ArtePartida::esquecerFaltantes();
    recarregarTabelas();
}

void ligarArteAosPacotes(ConteudoBaixavel& motor)
{
    // The hooks keep this raw pointer, so the engine must outlive them; ligarPacotes passes one
    // that is not destroyed.
    ConteudoBaixavel* m = &motor;
    Arte::pacotes().baixado = [m](const QString& c) { return m->baixado(c); };
    Arte::pacotes().doPacote = [m](const QString& c) { return m->ehDoPacote(c); };
    Arte::conteudo = m;
    ArtePartida::pacotes().ler = [](QString c) { return leitorAtivos().load(std::move(c)); };
    ArtePartida::pacotes().faltando = [m](const QString& c) { return m->faltando(c); };
    ArtePartida::pacotes().croma = [](const QString& id) -> std::optional<ArtePartida::Croma> {
        if (const CromaDados* c = Cosmeticos::cromas().achar(id))
            return ArtePartida::Croma { c->skin, c->matriz() };
        return std::nullopt;
    };
}

QCoro::Task<> ligarPacotes(std::function<QString()> idioma, std::function<QString()> versaoApp, QString baseApi)
{
    static auto* motor = new ConteudoTarvix;
    ConteudoBaixavel::definirInstancia(motor);
    definirLeitorAtivos(std::make_unique<PacoteBundle>());
    motor->aoMudarConteudo = aoMudarConteudoDoApp;
    ligarArteAosPacotes(*motor);

    ConfiguracaoPacotes cfg;
    QString base = baseApi;
    // A base ending in "api//" becomes "api", then "api/pacotes/", with no doubled slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    cfg.base = QUrl(base + QStringLiteral("/pacotes/"));
    cfg.chavePublica = cripto::chaveDeConfiguracao(chavePublicaDosPacotes(), "pack manifest");
    cfg.versaoApp = [versaoApp] {
        const QString v = versaoApp ? versaoApp() : QString();
        return v.isEmpty() ? QStringLiteral("2.0.0") : v;
    };
    cfg.cabecalhoVersao = "x-app-versao";
    cfg.emDadosMoveis = emDadosMoveis;
    cfg.pastaDeApoio = [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); };
    cfg.criarHttp = [] { return motor->criarHttp(); };
    cfg.idioma = std::move(idioma);
    cfg.embutidos = [] { return ativosEmbutidos::listar(); };
    cfg.lerEmbutido = [](const QString& k) { return ativosEmbutidos::ler(k); };
    auto t = motor->iniciar(std::move(cfg));
    co_await std::move(t);

    // The engine's start restores stored content without calling aoMudarConteudo itself, so the
    // tables are reloaded here.
    recarregarTabelas();
    // Not awaited: the launch doesn't wait for the network.
    soltarTarefa(motor->procurar(true));
}
