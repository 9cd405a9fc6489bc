#pragma once
// One match of the deterministic simulation. Built once from its `ConfigPartida`, it then
// changes only through its inputs (`entrada`) and its tick (`passo`); the same
// construction and the same inputs at the same ticks give the same match on every
// machine.
//
// The match owns every unit it creates, from construction until it is destroyed: units
// leave `unidades` and the per-kind lists when they are cleaned up, but their storage
// stays, so targets, projectile owners and burn sources never dangle. Unit ids are 1, 2,
// 3 ... in creation order and are never reused.
//
// Code outside the simulation reaches a match through `Simulacao` (simulacao.h), which
// lets it build, step, feed inputs, hash and read, but never write.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/src/balanceamento.h"
#include "sim/src/captura.h"
#include "sim/src/config_partida.h"
#include "sim/src/grade_pontos.h"
#include "sim/src/json.h"
#include "sim/src/loja.h"
#include "sim/src/mapa.h"
#include "sim/src/ordenado.h"
#include "sim/src/primitivas.h"
#include "sim/src/unidades.h"

namespace sim {

// How a hit counts: a basic attack (lifesteal, thorns), a critical one (only the number
// shown), silent (no number), skill damage (skill vamp, ember).
struct OpcoesDano {
  bool basico = false;
  bool critico = false;
  bool silencioso = false;
  bool skill = false;
};

// Everything a match holds. Only the match's own rules write it; the rest of the simulation
// reads it through `Partida::estado`, and the app through `Simulacao`.
struct EstadoPartida {
  explicit EstadoPartida(ConfigPartida& cfg);

  // --- Construction arguments (constant for the whole match) ---
  ArenaPtr arena;
  Mapa mapa;
  Sorteio sorteio;
  std::string modo;
  bool treino;
  bool laboratorioTreino;
  bool evolucao;
  bool arvore_itens;
  bool regras_191;
  bool regras_200;
  bool regras_205;
  bool taticas;
  Balanceamento balanceamento;

  // --- State ---
  Captura captura;
  double tempo = 0;
  int tick = 0;
  int proximoId = 1;
  std::vector<Unidade*> unidades;
  std::vector<Heroi*> herois;
  std::vector<Torre*> torres;
  std::vector<Torre*> nucleos;
  std::vector<Torre*> inibidores;
  std::vector<int> ordemSentinelas;
  int sentinelasNascidas = 0;
  std::array<std::array<int, 4>, 2> acumulosSentinela{};
  std::array<int, 2> sentinelasAbatidas{0, 0};
  std::array<int, 2> almaSentinela{-1, -1};
  std::vector<Projetil> projeteis;
  std::vector<Zona> zonas;
  std::vector<Acampamento> acampamentos;
  std::vector<Fx> fx;         // this tick's effects
  std::vector<Json> eventos;  // this tick's events, each a list led by its name
  double proximaOnda = 0;
  int numeroOnda = 0;
  std::optional<int> vencedor;
  std::string motivoFim;  // "tempo", "captura", "nucleo", "rendicao" or "abandono_total"
  std::array<int, 2> abatesTime{0, 0};
  std::array<int, 2> torresTime{0, 0};
  bool primeiroSangue = false;
  MapaOrdenado<int, bool> votosRendicao;
  std::vector<Vigia> vigias;
  std::vector<std::pair<int, Json>> filaEntradas;  // (slot, message) for the next tick
  std::array<double, 2> colossoAte{0.0, 0.0};
  std::array<double, 4> curasProntas{75.0, 75.0, 75.0, 75.0};
  double ultimoPulso = 0;
  std::array<TimeIa, 2> timesIa{};  // the bots' shared objective, team 0 and team 1
};

class Partida : private EstadoPartida {
 public:
  explicit Partida(ConfigPartida cfg);
  ~Partida();
  Partida& operator=(const Partida&) = delete;

  // A copy of the whole match whose units and the pointers between them are its own: it
  // plays on exactly as this one would.
  std::unique_ptr<Partida> copia() const;
  // Roughly the bytes the match holds, for memory budgets.
  std::size_t bytes() const;

  // The whole state, read-only.
  const EstadoPartida& estado() const { return *this; }

  // Where the bridge heal points of "ponte_caos" stand, in the order of `curasProntas`.
  static constexpr std::array<V2, 4> pontosCuraPonte{
      {{1840, 1510}, {2620, 910}, {3380, 1490}, {4160, 890}}};

  // --- Units ---
  // Hands out the next unit id.
  int novoId();
  // Makes a unit with the next id; the match keeps it until it is destroyed. The caller
  // adds it to the lists it belongs to.
  template <typename U, typename... Args>
  U* criar(Args&&... args) {
    U* u = reserva_.construir<U>(novoId(), std::forward<Args>(args)...);
    UnidadeReservada dono(u);
    registro_.push_back(std::move(dono));
    return u;
  }
  // Any unit ever created, by id (also after it left `unidades`); null for other ids.
  Unidade* unidadePorId(int id) const;
  // The first hero of that slot, or null.
  Heroi* heroiDoSlot(int slot) const;

  // --- Tick and end of match ---
  // One tick of 1/15 s; does nothing once the match has a winner.
  void passo();
  // The time limit in seconds.
  double tempoMax() const;
  void votarRendicao(int slot, bool voto);
  // Every player left: the match ends on the score.
  void encerrarPorAbandono();

  // --- Inputs ---
  // Movement ("in") applies at once; every other input waits for the next tick.
  void entrada(int slot, const Json& msg);

  // --- Structure rules ---
  bool podeAtacarEstrutura(const Torre& t) const;

  // Every simulated value, bit for bit, in one number.
  std::uint64_t hashEstado() const;
  // The same but for the players' names: what a replay records and its player checks.
  std::uint64_t hashJogo() const;

  // --- What the inputs reach ---
  void lancar(Heroi& h, const std::string& k, std::optional<double> ax, std::optional<double> ay,
              std::optional<int> alvo);
  bool comprar(Heroi& h, const std::string& item);
  bool vender(Heroi& h, int slot);
  bool usarFrasco(Heroi& h);
  bool escolherBeneficio(Heroi& h, const Json& k);
  void iniciarRetorno(Heroi& h);
  bool evoluir(Heroi& h, std::string_view k);
  bool colocarVigia(Heroi& h, std::optional<double> x, std::optional<double> y);

  // --- Shop ---
  bool podeComprar(const Heroi& h) const;
  bool itemDisponivel(const ItemDef& item) const;
  int precoItem(const ItemDef& item) const;
  // Inventory slots a purchase would consume, in recipe order.
  std::vector<int> pecasUsadas(const std::vector<std::string>& possuidos,
                               const ItemDef& item) const;
  int precoCompra(const std::vector<std::string>& possuidos, const ItemDef& item) const;
  // The next item a self-driven hero should buy, or none: one this match sells, not
  // checked against price or shop range.
  std::optional<std::string> proximoItem(const Heroi& h) const;

  // --- Casting ---
  double recargaMult() const;
  bool temS3(const Heroi& h) const;
  bool alvoValidoSkill(const Heroi& h, const Unidade& u, bool travado = false) const;
  Unidade* maisProximoInimigo(const Heroi& h, double raio, bool soHerois = false) const;
  bool usarAtivo(Heroi& h, int slot, std::optional<double> ax, std::optional<double> ay);

  // Test hook: told the call site of every draw. Empty in a real match; not part of
  // the state.
  std::function<void(std::string_view)> aoSortear;

  // --- Ranks ---
  int rankMax(const Heroi& h, std::string_view k) const;
  bool podeEvoluir(const Heroi& h, std::string_view k) const;

  // --- Damage, shields, healing and states ---
  void causarDano(Unidade& fonte, Unidade& alvo, double dano, TipoDano tipo, OpcoesDano o = {});
  void curar(Heroi& fonte, Heroi& alvo, double valor);

  // --- Rewards and movement ---
  void darXp(Heroi& h, double valor);
  void darOuro(Heroi& h, double valor);

  bool alvoValido(const Heroi& h, const Unidade& u) const;
  void andarAte(Heroi& h, double x, double y);

  // --- Troops, camps and bosses ---
  bool superNaRota(int time, std::string_view rota) const;
  int poderSentinela(int time, int variante) const;
  int proximaSentinela() const;
  bool anciaLiberada() const;

  // --- Vision ---
  int arbustoDe(double x, double y) const;
  bool pontoVisivel(int time, double x, double y) const;

 private:
  // Bots think inside the tick; tests build their scenes by hand and call the steps.
  friend struct AcessoIa;
  friend struct AcessoTestePartida;
  friend class PassosTeste;

  // The steps below write the match in the middle of a tick: only the match runs them.

  // --- Steps of construction and of the tick ---
  // Those whose rules are not built yet do nothing (etapas.cpp).
  // Sets `vencedor` from the score: towers, then kills, then gold; a tie goes to team 0.
  // The caller sets `motivoFim`.
  void decidirPorPlacar_();
  // Whether a team's lane is open: its innermost tower has fallen.
  bool rotaAberta_(int time, std::string_view rota) const;
  void montarEstruturas_();
  void criarHeroi_(const JogadorCfg& j, int n);
  void checarFim_();
  void processarEntradas_();
  void renascerInibidores_();
  void ondas_();
  void acampamentosRenascer_();
  void evoluirSozinho_(Heroi& h);
  void heroi_(Heroi& h);
  void renascer_(Heroi& h);
  void tropa_(Tropa& t);
  void torre_(Torre& t);
  void fera_(Fera& f);
  void projeteis_();
  void zonas_();
  void estados_();
  void curasPonte_();
  void limparMortos_();
  void vigias_();
  void visao_();
  void stats_(Heroi& h);
  void subirSkill_(Heroi& h);
  void ajustarTreino_(Heroi& h, const Json& msg);
  // --- Casting ---
  // False only for a leap that finds nobody.
  bool executarSkill_(Heroi& h, const SkillDef& skill, int rank, V2 dir, double ax, double ay);
  bool saltarNoAlvo_(Heroi& h, const SkillDef& skill, int rank, Unidade& alvo);
  void centelha_(Heroi& h, std::optional<double> ax, std::optional<double> ay);
  // --- Flask, benefits and the training lab ---
  void aplicarBeneficio_(Heroi& h, BeneficioTatico b);
  void zerarRecargas_(Heroi& h);
  // --- Randomness ---
  // The one way the rules draw from `sorteio`; `onde` names the call site.
  double sortear_(const char* onde);
  // --- Damage, shields, healing and states ---
  void escudo_(Heroi& fonte, Heroi& alvo, double valor, double duracao);
  void cancelarRetorno_(Heroi& h);
  void efeitosItensDano_(Unidade& fonte, Unidade& alvo, bool basico, bool skill, double dano);
  void efeitoItem_(const Heroi& h, const Unidade& u, std::string_view item);
  void curaPropria_(Unidade& u, double valor);
  void efeito_(Heroi& fonte, Unidade& alvo, const SkillDef& skill, double px, double py);
  void queimar_(Heroi& fonte, Unidade& alvo, TipoDano tipo, double dps, double duracao);
  void empurrao_(Unidade& u);
  // --- Basic attacks and skill hits ---
  void golpe_(Unidade& a, Unidade& alvo);
  void acertoBasico_(Unidade& a, Unidade& alvo, bool critico, double dano);
  void acertarSkill_(Heroi& h, Unidade& u, const SkillDef& skill, double dano, double ox,
                     double oy);
  void aoAcertarSkill_(Heroi& h, Unidade& u, double dano);
  // indice x 10 + the code of the hero's skill (ult for any skill that is not its own).
  int codigoSkill_(const Heroi& h, const SkillDef& skill) const;
  // --- Death, rewards and respawn ---
  void morrer_(Unidade& vitima, Unidade& matador);
  Heroi* creditoHeroi_(const Unidade& vitima, const Unidade& matador) const;
  std::vector<Heroi*> heroisPerto_(int time, double x, double y, double raio) const;
  void repartirXp_(int time, double x, double y, double valor, Heroi* garantido = nullptr);
  double ouroMult_() const;
  double xpMult_() const;
  double tempoRenascer_(const Heroi& h) const;
  // --- Movement and targets ---
  void perseguirEAtacar_(Heroi& h, Unidade& alvo);
  Unidade* alvoBasico_(Heroi& h);
  void avancar_(Heroi& h);
  void moverUnidade_(Unidade& u, double dx, double dy);
  // --- Troops ---
  Tropa* criarTropa_(int tipo, int time, const std::string& rota, Tropa::Pontos pontos, double x,
                     double y);
  Unidade* alvoTropa_(Tropa& t);
  void moverTropa_(Tropa& t, double dx, double dy);
  // --- Effects ---
  void efeitoFx_(const char* tipo, double x, double y, int time,
                 std::initializer_list<double> args);

  Partida(const Partida& o);
  std::uint64_t hash_(bool comNomes) const;

  // Every unit ever created, in creation order (so by rising id), stored in `reserva_`.
  ReservaUnidades reserva_;
  std::vector<UnidadeReservada> registro_;
  // Reused each tick: the unit list as it stood when the unit walk began, and the
  // inputs being applied.
  std::vector<Unidade*> copiaUnidades_;
  std::vector<std::pair<int, Json>> entradasDoTick_;
  // Scratch lists reused by the tick's walks.
  std::vector<Unidade*> copiaZona_;
  std::vector<const Heroi*> aliadosNoAlcance_;
  // While the unit walk runs nothing joins or leaves `unidades`: its troops and the units of
  // each side, in list order, let the troops' and towers' scans skip what they would reject
  // and still meet the rest in the same order. Outside the walk the scans read `unidades`.
  bool naCaminhada_ = false;
  // Off: every neighbour look-up scans the whole lists and asks every tower, with no hint
  // asked first: the answer the cells and hints must give.
  bool celulas_ = true;
  std::vector<Unidade*> tropasCaminhada_;
  std::array<std::vector<Unidade*>, 2> ladosCaminhada_;
  std::array<std::vector<std::size_t>, 2> heroisLados_;  // where the heroes stand in each side's list
  // Where the walk's troops and each side's units stood when the walk began, by cells, and
  // the farthest any troop has moved since: only the unit acting moves during the walk, and
  // heroes and structures do not move in it, so a unit within r of a point stood within r
  // plus that distance of it. Off when a unit has no finite point (or a troop no radius).
  std::vector<V2> inicioTropas_;
  std::array<std::vector<V2>, 2> inicioLados_;
  GradePontos gradeTropas_;
  std::array<GradeFaixas, 2> gradeLados_;
  // Within the walk, whether a structure may be attacked only changes when a structure falls:
  // each fall and each walk start a new count, and an answer is asked again under a new one.
  bool atacavelNaCaminhada_(const Torre& s) const;
  std::uint64_t contagemEstruturas_ = 0;
  double desvioTropas_ = 0, raioTropas_ = 0;
  bool tropasValidas_ = false;
  // Each troop's radius and how far it has moved in the walk: a troop it overlaps stood within
  // its own radius plus this, so a separation search keeps only those, not the widest reach.
  std::vector<double> alcanceTropas_;
  // Per side, bit s when a hero of the side holds a hit from the hero of slot s less than 2 s old:
  // only those turn a troop's bonus for that hero. Made again when asked after the walk began
  // or after a hero hit a hero.
  const std::array<std::uint64_t, 2>& golpesRecentes_();
  std::array<std::uint64_t, 2> golpesRecentesLados_{};
  bool golpesRecentesValidos_ = false;
  // The towers and cores that may push a unit up to kRaioPerto wide ending in each cell: towers
  // never move, so within a tick a move that ends in a cell meets no other tower. Listed from
  // the towers' places and radii in `lugaresTorres_`, redone when those change; on only inside
  // `passo`.
  static constexpr double kRaioPerto = 64;
  void marcarPertoTorres_();
  // The towers listed on p's cell, or nothing when every tower must be asked.
  std::optional<std::pair<const std::uint16_t*, const std::uint16_t*>> torresPerto_(const Unidade& u, V2 p) const {
    if (!celulas_ || !pertoValido_ || !(u.raio >= 0 && u.raio <= kRaioPerto) || !std::isfinite(p.x) || !std::isfinite(p.y))
      return std::nullopt;
    const auto c = static_cast<std::size_t>(faixaDaGrade(p.x, inversoPerto_, colPerto_));
    const auto l = static_cast<std::size_t>(faixaDaGrade(p.y, inversoPerto_, linPerto_));
    const std::size_t i = l * static_cast<std::size_t>(colPerto_) + c;
    return std::pair{listaPerto_.data() + inicioPerto_[i], listaPerto_.data() + inicioPerto_[i + 1]};
  }
  bool pertoValido_ = false;
  std::vector<double> lugaresTorres_;
  std::vector<std::uint32_t> inicioPerto_, cursorPerto_;
  std::vector<std::uint16_t> listaPerto_;
  double inversoPerto_ = 1;
  int colPerto_ = 0, linPerto_ = 0;
};

}  // namespace sim
