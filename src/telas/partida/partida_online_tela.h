#pragma once
// The online match route: one match from the first connection through hero select and loading
// to play and its end. It owns the match's source and client state, keeps the room the server
// sends, preloads the match art while the players load, reports the progress, can fall back to
// local training, and closes with a `FimPartida`.
#include "src/partida/sessao/protocolo_partida.h"
#include "src/partida/sessao/sala_partida.h"
#include "src/telas/partida/fluxo_partida.h"

#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class EstadoCliente;
class FonteOnline;
struct ConfigControles;

class Loadouts;
namespace sim {
struct ArenaDef;
class Mapa;
} // namespace sim

// The match's graphics level (0..2), with the art service set to it.
QCoro::Task<int> prepararQualidadeDaPartida();

using ProgressoCarga = std::function<void(double fracao)>;
// The art preload of a match (quality, map theme, the roster's cosmetics and images); gives the
// quality level used. A step that fails is logged and skipped: the match plays on fallbacks.
QCoro::Task<int> preCarregarPartida(QString arena, Json roster, ProgressoCarga progresso, std::optional<QString> tema);
// Warms the arena's ground tiles; never fails.
QCoro::Task<> aquecerChao(std::shared_ptr<const sim::ArenaDef> arena, std::shared_ptr<sim::Mapa> mapa, QString tema, int nivel);

// Installs the online route over `loadouts` as the app's match opener (`Nav::abrirPartidaOnline`):
// the screens receive its end as the map {"partidaId", "online", "venceu" when known, "fallback"}.
void registrarPartidaOnline(Loadouts& loadouts);
QVariant fimComoMapa(const std::optional<FimPartida>& fim);

// The art steps of the online route's loading screen: the preload (gives the quality level)
// and the ground warm-up. Tests pass quick ones.
struct CargaPartidaOnline {
    std::function<QCoro::Task<int>(QString, Json, ProgressoCarga, std::optional<QString>)> preCarregar = preCarregarPartida;
    std::function<QCoro::Task<>(std::shared_ptr<const sim::ArenaDef>, std::shared_ptr<sim::Mapa>, QString, int)> aquecer = aquecerChao;
};

class PartidaOnlineTela : public QWidget {
    Q_OBJECT
public:
    using Carga = CargaPartidaOnline;

    PartidaOnlineTela(PartidaPronta pronta, Loadouts& loadouts, bool permitirTreinoLocal, Carga carga = {}, QWidget* pai = nullptr);
    ~PartidaOnlineTela() override;

    const PartidaPronta pronta;
    const bool permitirTreinoLocal;

    // What the route shows.
    enum class Vista { conectando,
        carregandoFenda,
        erro,
        escolha,
        carregamento,
        jogo };
    Vista vista() const { return vista_; }
    QWidget* corpo() const { return corpo_; }

    // Closes the route with its result (once).
    void concluir(const FimPartida& fim);
    // One message of the source. A message whose handling throws is logged and lost alone.
    void receber(const Json& mensagem);

    FonteOnline* fonte() const { return fonte_; }
    EstadoCliente* estado() const { return estado_.get(); }
    const QString& fase() const { return fase_; }
    int slot() const { return slot_; }
    const Json& sala() const { return sala_; }
    std::int64_t faseEm() const { return faseEm_; }
    const std::map<int, int>& cargas() const { return cargas_; }
    double meuProgresso() const { return meuProgresso_; }
    bool preCarregando() const { return preCarregando_; }
    bool preCarregado() const { return preCarregado_; }
    const std::optional<QString>& erro() const { return erro_; }
    const std::vector<Json>& chatPreJogo() const { return chatPreJogo_; }
    bool fallbackFeito() const { return fallbackFeito_; }
    int mensagensPerdidas() const { return perdidas_; }

    const SalaPartida& salaLida() const { return salaLida_; }
    const std::vector<JogadorSala>& roster() const { return salaLida_.roster; }
    int meuTime() const;
    // The arena id of the room, else the one of the ready match.
    QString arenaId() const;

    // Builds the match screen over the route's source and state.
    static QWidget* criarTelaJogo(PartidaOnlineTela& rota);

    static constexpr int esperaTreinoMs = 10'000;
    static constexpr int novaTentativaTreinoMs = 500;
    static constexpr int maxChatPreJogo = 20;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void processar(const Json& m);
    void mudarFase(const QString& f);
    // Reads the room again after a message changed it.
    void salaMudou();
    void construirEstado();
    void reconstruir();
    QWidget* mensagem(const QString& texto, bool sair);
    void aguardarTreino();
    void treinoSemConexao();
    void cancelarFallback();
    void progresso(double fracao);
    static QCoro::Task<> rodarPreCarga(QPointer<PartidaOnlineTela> eu, QString arena, Json roster, std::optional<QString> tema);
    static QCoro::Task<> carregarControles(QPointer<PartidaOnlineTela> eu);
    bool todosTemHeroi() const;

    Loadouts& loadouts_;
    const Carga carga_;
    FonteOnline* fonte_ = nullptr;
    std::unique_ptr<EstadoCliente> estado_;
    std::unique_ptr<ConfigControles> controles_;
    Json sala_ = Json::object(); // handed whole to hero select
    SalaPartida salaLida_;
    std::int64_t faseEm_ = 0;
    QString fase_ = QStringLiteral("conectando");
    int slot_ = -1;
    std::map<int, int> cargas_;
    double meuProgresso_ = 0;
    bool preCarregando_ = false;
    bool preCarregado_ = false;
    std::optional<QString> erro_;
    std::vector<Json> chatPreJogo_;
    bool fallbackFeito_ = false;
    bool concluida_ = false;
    Temporizador fallback_;
    int perdidas_ = 0;
    protocolo::RegistroLimitado registro_;

    Vista vista_ = Vista::conectando;
    QWidget* corpo_ = nullptr;
};
