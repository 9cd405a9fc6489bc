#pragma once
// Everything the client knows about one running match: the last snapshots with interpolation,
// the own hero's prediction, kill feed, announcements, effects and chat. Fed by `receber` with
// every message of the match source and stepped once per displayed frame by `quadro`.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/mapa.h"
#include "src/partida/sessao/avisos_cliente.h"
#include "src/partida/sessao/chat_cliente.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/efeitos_cliente.h"
#include "src/partida/sessao/interpolacao_cliente.h"
#include "src/partida/sessao/sala_partida.h"
#include "src/partida/sessao/metricas.h"
#include "src/partida/sessao/predicao_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/partida/sessao/textos_partida.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sim {
struct ItemDef;
enum class Frasco;
} // namespace sim

struct ObjetivoTimer {
    QString tipo;
    double x = 0;
    double y = 0;
    bool vivo = false;
    int ms = 0;
};

// The fields of the own state "eu" that the screens read, checked once when a snapshot
// arrives: one of the wrong shape is removed and reads as missing. Gives the keys removed.
std::vector<std::string> sanearEu(Json& eu);
// Whether an effect entry carries the arguments its kind needs (unknown kinds do).
bool efeitoBemFormado(const Json& entrada);

class EstadoCliente : public Notificador {
public:
    // Effects live at most this long and this many at once, whatever the server sends.
    static constexpr double duracaoMaximaEfeito = EfeitosCliente::duracaoMaxima;
    static constexpr std::size_t maxEfeitos = EfeitosCliente::maximo;

    EstadoCliente(sim::ArenaPtr arena, ConfigControles controles, int slot, int time, std::vector<JogadorSala> roster, TP tp);
    // The same over a copy of a map already built for the arena (building one costs milliseconds).
    EstadoCliente(sim::Mapa mapa, ConfigControles controles, int slot, int time, std::vector<JogadorSala> roster, TP tp);
    ~EstadoCliente() override;

    const sim::ArenaPtr arena;
    sim::Mapa mapa;
    const int slot;
    const int time;
    std::vector<JogadorSala> roster;
    TP tp;
    ConfigControles controles;
    Json eu = Json::object();
    std::optional<protocolo::Placar> placar;
    std::optional<Json> captura;
    std::optional<protocolo::Fim> fim;
    bool semAnimacoes = false;
    QString tema;
    bool pilotoAuto = false;
    std::optional<int> meuId;
    std::optional<QString> erro;
    double relogio = 0;
    std::function<void(const QString&)> aoSom;
    std::function<void(const QString& heroi, int skill, double volume)> aoSomHabilidade;
    std::function<void(bool)> aoMusicaChefe;
    bool apresentado = true;
    MetricasRede metricas;

    // One message of the match source. A malformed one throws ErroMensagem; what came before
    // the malformed field stays applied (a snapshot's units, own state and prediction come
    // before its effects, and the effects before a broken entry stay).
    void receber(const Json& mensagem);
    // One displayed frame: advances the clock, returns the move input to send, if any.
    std::optional<Json> quadro(double dt, double mx, double my);
    void apresentar(bool mostrado);

    // The units to draw now; shared, valid until the next snapshot or frame.
    const std::vector<UnidadeR>& unidadesAgora();
    std::shared_ptr<const std::vector<UnidadeR>> unidadesAgoraPtr();
    const UnidadeR* ultimoMeu() const;
    bool pausaVisual() const;
    sim::V2 passoMov(double x, double y, double mx, double my, double dt) const;
    void reconciliar(const UnidadeR* meu, int a);
    bool podeVfx(int chave, double intervalo);
    void registrarVoto();
    int timeDoSlot(int slot) const;
    // Milliseconds of the stopwatch started with the state.
    std::int64_t cronometroMs() const;
    // {"t": "ping", "c": n} when an app ping is due.
    std::optional<Json> pingSeHora();

    // ---- The parts ----
    InterpolacaoCliente& interpolacao() { return interpolacao_; }
    const InterpolacaoCliente& interpolacao() const { return interpolacao_; }
    PredicaoCliente& predicao() { return predicao_; }
    const PredicaoCliente& predicao() const { return predicao_; }
    AvisosCliente& avisos() { return avisos_; }
    const AvisosCliente& avisos() const { return avisos_; }
    ChatCliente& chat() { return chat_; }
    const ChatCliente& chat() const { return chat_; }
    EfeitosCliente& efeitos() { return efeitos_; }
    const EfeitosCliente& efeitos() const { return efeitos_; }
    // The snapshots received, oldest first.
    const std::vector<Quadro>& quadros() const { return interpolacao_.quadros; }

    // Views of the own state.
    int mortoMs() const;
    std::vector<MensagemChat> chatVisivel() const;
    std::vector<ObjetivoTimer> objetivos() const;
    Json sentinela205() const;
    int proximaSentinela() const;
    int tipoSentinelaAtual() const;
    bool regras200() const;
    bool regras205() const;
    std::vector<std::pair<double, double>> vigias() const;
    double xpPct() const;
    // The colour role of team `time`: the sides' own colours, or with accessible colours the
    // player's team against the other.
    enum class CorTime { aurora, umbra, aliado, inimigo };
    CorTime corTime(int time) const;
    const JogadorSala* jogadorDoSlot(int slot) const;
    std::vector<const sim::ItemDef*> catalogoItens() const;
    std::vector<QString> itens() const;
    bool arvore() const;

    // Views the HUD, the shop and the death banner read every frame. They never raise: a
    // missing or mistyped value reads as its default.
    int ouro() const;
    std::vector<int> kda() const;
    std::vector<QString> inventario() const;
    struct Ativo {
        int posicao;
        int restanteMs;
        int totalMs;
        bool operator==(const Ativo&) const = default;
    };
    std::vector<Ativo> ativos() const;
    int cdMs(const QString& chave) const;
    int cdTotalMs(const QString& chave) const;
    std::vector<QString> podeEvoluir() const;
    QString spell() const;
    bool centelhaAtiva() const;
    bool taticas() const;
    std::optional<sim::Frasco> frasco() const;
    // The flask's price here, 0..1,000,000,000.
    int frascoPreco() const;
    // Situational item advice is on for this match.
    bool evolucao() const;
    int frascoMs() const;
    bool beneficioTatico() const;
    int vigiaMs() const;
    int vigiaCargas() const;
    int retornoMs() const;
    bool automatico() const;
    bool lojaAqui() const;
    // A time left in the newest snapshot, counted down by the client clock since it arrived.
    int restanteEstado(int ms) const;
    int memoriaMs() const;
    std::vector<std::pair<QString, int>> buffsRestantes() const;
    double tempoPartidaS() const;
    double perda() const { return metricas.perda(); }
    int precoItem(const sim::ItemDef& item) const;
    std::vector<int> pecasUsadas(const sim::ItemDef& item) const;
    int precoCompra(const sim::ItemDef& item) const;

private:
    void retrato(const Json& m);
    void evento(const Json& e);
    void fx(const Json& e);
    void fxDano(const Json& e);
    void fxCura(const Json& e);
    void fxOuro(const Json& e);
    void fxLancamento(const EfeitoVisual& f);
    void chatRecebido(const Json& m);
    void emote(const Json& m);
    void pong(const Json& m);
    void limpar();
    void som(const char* nome);
    EfeitoVisual& novoEfeito(EspecieEfeito especie, double dur);
    const Quadro* ultimoQuadro() const { return interpolacao_.ultimo(); }

    std::int64_t cronometroInicio_;
    InterpolacaoCliente interpolacao_;
    PredicaoCliente predicao_;
    AvisosCliente avisos_;
    ChatCliente chat_;
    EfeitosCliente efeitos_;
};
