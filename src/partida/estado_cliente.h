#pragma once
// Everything the client knows about one running match: the last snapshots with interpolation,
// the own hero's prediction, kill feed, announcements, effects and chat. Fed by `receber` with
// every message of the match source and stepped once per displayed frame by `quadro`.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/mapa.h"
#include "src/partida/config_controles.h"
#include "src/partida/efeitos_cliente.h"
#include "src/partida/metricas.h"
#include "src/partida/pilha_topo.h"
#include "src/partida/textos_partida.h"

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

// A message, event or effect entry whose fields have the wrong kind. Nothing of it was applied.
class ErroMensagem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One unit of a snapshot. Copies made for drawing share `extras` and carry the overrides.
struct UnidadeR {
    int id = 0;
    int tipo = 0;
    int time = 0;
    double x = 0;
    double y = 0;
    int vida = 0;
    int vidaMax = 1;
    int face = 1;
    int bits = 0;
    std::shared_ptr<const std::vector<int>> extras;
    std::optional<int> direcaoForcada;
    std::optional<int> animacaoForcada;
    std::optional<double> idadeVisualForcada;
    std::optional<int> impactoForcado;

    // From one unit array: at least nine numbers. Throws ErroMensagem otherwise.
    static UnidadeR de(const Json& arr);

    bool heroi() const { return tipo == 0; }
    int animacao() const;
    int duracaoAnimacao() const;
    int idadeAnimacao() const;
    double idadeVisual() const;
    int impactoIdade() const;
    double impactoDx() const;
    double impactoDy() const;
    int direcao8() const;
    int heroiIdx() const;
    int nivel() const;
    int escudo() const;
    int slot() const;
    int skin() const;
    bool bit(int mascara) const { return (bits & mascara) != 0; }

private:
    std::optional<int> extra(int heroi, int outro) const;
};

// One received snapshot: server time in ms and its units in snapshot order.
struct Quadro {
    double tm = 0;
    std::vector<UnidadeR> unidades;
    std::unordered_map<int, std::size_t> indice;

    const UnidadeR* unidade(int id) const;
    void inserir(UnidadeR u); // a repeated id replaces the earlier unit in its place
};

struct ItemFeed {
    double em = 0;
    int assassino = -1;
    int vitima = 0;
    int timeAssassino = 0;
    int assistencias = 0;
    bool ehPrimeiroSangue = false;
    int multiAbate = 0;
    int sequencia = 0;
    std::optional<int> tipoAssassino;
    bool substitui = false;

    // The banner title: first blood, multi-kill or unstoppable; empty otherwise.
    QString titulo(const TP& tp) const;
};

struct Anuncio {
    double em = 0;
    QString texto;
    std::optional<bool> bom;
    QString tipo;
};

struct Ping {
    double em = 0;
    double x = 0;
    double y = 0;
    QString tipo;
    int slot = 0;
};


struct MensagemChat {
    QString id;
    QString nome;
    QString canal;
    int slot = 0;
    int time = 0;
    double em = 0;
    std::optional<QString> txt;
    std::optional<QString> frase;
    std::optional<QString> idioma;
    std::optional<std::map<QString, QString>> traducoes;
    bool mostrarOriginal = false;

    // Quick-chat phrase lookup; empty until the phrase table is linked.
    inline static std::function<std::optional<TextoL>(const QString&)> fraseRapida;

    QString textoPara(const QString& lingua, bool traduzir) const;
    bool traduzidaPara(const QString& lingua, bool traduzir) const;
};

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

    EstadoCliente(sim::ArenaPtr arena, ConfigControles controles, int slot, int time, Json roster, TP tp);
    ~EstadoCliente() override;

    const sim::ArenaPtr arena;
    sim::Mapa mapa;
    const int slot;
    const int time;
    Json roster;
    TP tp;
    ConfigControles controles;
    std::vector<Quadro> quadros; // oldest first, at most 6
    Json eu = Json::object();
    std::optional<Json> placar;
    std::optional<Json> captura;
    std::optional<Json> fim;
    std::vector<ItemFeed> feed; // at most 4
    std::vector<ItemFeed> faixas; // at most 2
    std::optional<ItemFeed> ultimaMorte;
    PosicoesTopo posicoesTopo; // set by the notices layer on each rebuild
    int mortes = 0;
    int mortoMsTotal = 1;
    bool semAnimacoes = false;
    double meuAbateEm = -99;
    double abateQuintuploEm = -99;
    double pausaAte = -1;
    std::shared_ptr<const std::vector<UnidadeR>> unidadesCongeladas;
    std::vector<double> toquesNivel;
    QString tema;
    std::map<int, std::pair<QString, double>> emotes;
    std::vector<MensagemChat> mensagens; // at most 60
    bool chatLivre = false;
    bool pilotoAuto = false;
    bool traduzirChat = true;
    bool silenciarTodos = false;
    std::set<int> silenciados;
    std::optional<QString> motivoBarrado;
    double barradoAte = -1;
    int paradoS = 0;
    bool afkMarcado = false;
    double avisoAfkAte = -1;
    double conviteRenderAte = -1;
    int votosRender = 0;
    int votantes = 0;
    bool votoRegistrado = false;
    std::vector<Anuncio> anuncios;
    std::vector<Ping> pings;
    std::optional<int> meuId;
    std::optional<QString> erro;
    double desvioServidor; // NaN until the first snapshot
    double relogio = 0;
    double chegadaRetrato = 0;
    int seq = 0;
    double ultimoMx = 0;
    double ultimoMy = 0;
    struct Pendente {
        int seq;
        double mx;
        double my;
        double dt;
    };
    std::deque<Pendente> pendentes; // at most 240
    double previstoX = 0;
    double previstoY = 0;
    double mostradoX = 0;
    double mostradoY = 0;
    bool ancorado = false;
    double ultimoEnvio = 0;
    double vel = 260;
    std::function<void(const QString&)> aoSom;
    std::function<void(const QString& heroi, int skill, double volume)> aoSomHabilidade;
    std::function<void(bool)> aoMusicaChefe;
    bool apresentado = true;
    MetricasRede metricas;
    std::shared_ptr<const std::vector<UnidadeR>> cacheUnidades;
    std::optional<double> cacheEm;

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

    EfeitosCliente& efeitos() { return efeitos_; }
    const EfeitosCliente& efeitos() const { return efeitos_; }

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
    std::uint32_t corTimeAcessivel(int time) const;
    const Json* jogadorDoSlot(int slot) const;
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
    const Quadro* ultimoQuadro() const { return quadros.empty() ? nullptr : &quadros.back(); }

    std::int64_t cronometroInicio_;
    EfeitosCliente efeitos_;
};
