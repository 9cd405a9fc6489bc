/*
 * Builds a match from its configuration, copies it, and finds its units by id. Construction
 * creates towers, then inhibitors, cores and heroes, and this order fixes their ids and their
 * places in `unidades`, so changing it changes the match. Units live in `registro_`, while the
 * other lists hold plain pointers into it. A copy therefore clones the registry first and then
 * redirects those pointers by id.
 */
#include "sim/src/partida.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"

namespace sim {

namespace {

// The arena to build on (vale when none is given). Per-team arrays are indexed by the
// team, so a roster with a team other than 0 or 1 would write out of bounds: it is
// refused before anything is built.
ArenaPtr arenaDe(const ConfigPartida& cfg) {
  // Runs while the first member is initialised, so a bad roster throws before the map or any unit
  // exists.
  for (const JogadorCfg& j : cfg.jogadores)
    if (j.time != 0 && j.time != 1)
      throw std::invalid_argument("roster entry with a team other than 0 or 1");
  return cfg.arena ? cfg.arena : arenaVale();
}

}  // namespace

// `arena` must stay declared before `mapa`, which is built from it. The mode and the balance
// values are moved out of cfg, so later code has to read the members instead; the roster stays in
// cfg for the constructor body.
EstadoPartida::EstadoPartida(ConfigPartida& cfg)
    : arena(arenaDe(cfg)),
      mapa(arena),
      sorteio(cfg.seed),
      modo(std::move(cfg.modo)),
      treino(cfg.treino),
      laboratorioTreino(cfg.laboratorioTreino),
      evolucao(cfg.evolucao),
      arvore_itens(cfg.arvore_itens),
      regras_191(cfg.regras_191),
      regras_200(cfg.regras_200),
      regras_205(cfg.regras_205),
      taticas(cfg.taticas),
      balanceamento(std::move(cfg.balanceamento)) {}

Partida::Partida(ConfigPartida cfg) : EstadoPartida(cfg) {
  montarEstruturas_();
  for (const JogadorCfg& j : cfg.jogadores) {
    // The team's full size is needed before its first hero is placed, because criarHeroi_ centres
    // the row on it.
    const auto n = std::count_if(cfg.jogadores.begin(), cfg.jogadores.end(),
                                 [&](const JogadorCfg& o) { return o.time == j.time; });
    criarHeroi_(j, static_cast<int>(n));
  }
  for (const AcampamentoDef& d : arena->acampamentos)
    acampamentos.push_back(Acampamento{d, d.nasceEm, {}});

  // Shuffled with a copy of the generator, so the match's own sequence does not move.
  ordemSentinelas = {0, 1, 2, 3};
  Sorteio copia = sorteio;
  // A Fisher-Yates shuffle: each step swaps slot j with one drawn from 0 to j. If the first draw
  // gives 1, the order becomes 0, 3, 2, 1 and slot 3 is settled.
  for (int j = 3; j >= 1; --j) {
    const std::uint32_t c = copia.proximo() % static_cast<std::uint32_t>(j + 1);
    std::swap(ordemSentinelas[static_cast<std::size_t>(j)], ordemSentinelas[c]);
  }
  proximaOnda = arena->primeiraOnda;
  // Listed now, so a copy made before the first tick carries them; the tick lists them again
  // only if the towers changed.
  marcarPertoTorres_();
  pertoValido_ = false;  // on only inside `passo`
}

Partida::~Partida() = default;

// The towers' cells come along: the copy's first tick finds its towers where they were listed
// instead of listing them again, as the original's next tick would.
Partida::Partida(const Partida& o)
    : EstadoPartida(o),
      entradasDoTick_(o.entradasDoTick_),
      lugaresTorres_(o.lugaresTorres_),
      inicioPerto_(o.inicioPerto_),
      listaPerto_(o.listaPerto_),
      inversoPerto_(o.inversoPerto_),
      colPerto_(o.colPerto_),
      linPerto_(o.linPerto_) {
  // Clones go in registry order, which keeps ids rising as unidadePorId needs. Scratch lists and
  // walk state are not copied and start at their defaults, including pertoValido_, which is off
  // outside a tick.
  registro_.reserve(o.registro_.size());
  for (const auto& u : o.registro_) registro_.push_back(u->clonar(reserva_));
  // Every pointer copied with the state still leads into `o`: the same id here.
  const auto aqui = [this](auto* u) {
    using T = std::remove_cv_t<std::remove_pointer_t<decltype(u)>>;
    // Looks the id up among the clones, so the registry must be complete before the first call.
    // Null stays null.
    return u ? static_cast<T*>(unidadePorId(u->id)) : nullptr;
  };
  const auto trocar = [&](auto& lista) {
    for (auto& u : lista) u = aqui(u);
  };
  trocar(unidades);
  trocar(herois);
  trocar(torres);
  trocar(nucleos);
  trocar(inibidores);
  // Goes through the registry rather than `unidades`, so units already cleaned up are redirected
  // too; a projectile or burn may still refer to them.
  for (const auto& u : registro_) {
    u->alvo = aqui(u->alvo);
    u->vistoPor = {nullptr, nullptr};  // a hint that would lead into `o`
    if (u->estrutura()) static_cast<Torre&>(*u).atacavelEm = 0;  // counted by `o`
    for (Queimadura& q : u->queimaduras) q.fonte = aqui(q.fonte);
  }
  for (Projetil& pr : projeteis) {
    pr.dono = aqui(pr.dono);
    pr.alvo = aqui(pr.alvo);
  }
  for (Zona& z : zonas) z.dono = aqui(z.dono);
  for (Acampamento& a : acampamentos) trocar(a.feras);
}

std::unique_ptr<Partida> Partida::copia() const {
  // The copy constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Partida>(new Partida(*this));
}

// An estimate: vectors count by capacity, units report their own size, and each entry in a
// projectile's hit list is charged at 40 bytes. Some smaller lists are left out.
std::size_t Partida::bytes() const {
  std::size_t n = sizeof(Partida) + registro_.capacity() * sizeof(void*) +
                  (unidades.capacity() + herois.capacity() + torres.capacity()) * sizeof(void*) +
                  projeteis.capacity() * sizeof(Projetil) + zonas.capacity() * sizeof(Zona) +
                  acampamentos.capacity() * sizeof(Acampamento) + vigias.capacity() * sizeof(Vigia) +
                  fx.capacity() * sizeof(Fx) + mapa.bytes();
  for (const auto& u : registro_) n += u->bytes();
  for (const Projetil& pr : projeteis) n += pr.atingidos.size() * 40;
  return n;
}

int Partida::novoId() { return proximoId++; }

Unidade* Partida::unidadePorId(int id) const {
  // Binary search, valid because units are appended with rising ids. The position cannot be
  // computed from the id, since capture mode uses up ids without creating units.
  auto it = std::lower_bound(registro_.begin(), registro_.end(), id,
                             [](const UnidadeReservada& u, int i) { return u->id < i; });
  return it != registro_.end() && (*it)->id == id ? it->get() : nullptr;
}

Heroi* Partida::heroiDoSlot(int slot) const {
  for (Heroi* h : herois)
    if (h->slot == slot) return h;
  return nullptr;
}

void Partida::montarEstruturas_() {
  const bool caos = modo == "ponte_caos";
  const bool emCaptura = modo == "captura";
  const double fatorEvento = modo == "evento" ? balanceamento.evento_vida : 1.0;
  // The newest rule set that is on decides the tower factor, and "ponte_caos" overrides them all
  // with 1. The core factor below follows the same order.
  const double ft = caos ? 1 : regras_205 ? 0.28 : regras_200 ? 0.42 : 1;
  const double fn = caos ? 1 : regras_205 ? 0.38 : regras_200 ? 0.48 : 1;
  const double V = arena->vidaEstruturas;
  const double Bv = balanceamento.vida_estrutura;
  const double Bd = balanceamento.dano_torre;
  constexpr double vidaTorre[3] = {2900, 3300, 3700};

  for (const TorreDef& d : arena->torres) {
    // In capture mode the towers take their ids but never exist.
    if (emCaptura) {
      // Using up the id keeps later units on the ids they would have with the tower present.
      novoId();
      continue;
    }
    Torre* t = criar<Torre>(tipo_unidade::torre, d.time, d.x, d.y, 70.0, d.rota, d.nivel);
    // Levels outside 0 to 2 use the nearest entry. A level 1 tower under regras_205, with the
    // other factors at 1, has 3300 * 0.28 = 924 health. The event factor is not applied to towers.
    t->vida = t->vidaMax = vidaTorre[std::clamp(d.nivel, 0, 2)] * V * Bv * ft;
    t->ataque = Bd * 270;
    t->armadura = 30;
    t->resistencia = 30;
    t->alcance = regras_200 ? 600 : regras_191 ? 630 : 720;
    t->velAtaque = 0.85;
    t->velProjetil = 1500;
    torres.push_back(t);
    unidades.push_back(t);
  }

  // Inhibitors are placed from the towers just built, so this has to come after the tower loop.
  if (regras_205 && !emCaptura) {
    for (int time = 0; time < 2; ++time) {
      for (const auto& [rota, pontos] : arena->rotas) {
        const Torre* interna = nullptr;
        // Finds the team's highest-level tower on the lane; with equal levels the later one in the
        // list wins. A lane without a tower gets no inhibitor.
        for (const Torre* t : torres)
          if (t->time == time && t->rota == rota && (!interna || t->nivel >= interna->nivel))
            interna = t;
        if (!interna) continue;
        const V2 nucleo = arena->nucleos[static_cast<std::size_t>(time)];
        // 45% of the way from that tower to the core: from x = 1000 towards 200 gives 640.
        const double x = interna->x + (nucleo.x - interna->x) * 0.45;
        const double y = interna->y + (nucleo.y - interna->y) * 0.45;
        Torre* i = criar<Torre>(tipo_unidade::inibidor, time, x, y, 58.0, rota, interna->nivel + 1);
        i->vida = i->vidaMax = 850 * V * Bv * fatorEvento;
        i->armadura = 30;
        i->resistencia = 30;
        inibidores.push_back(i);
        unidades.push_back(i);
      }
    }
  }

  // Team 0 comes first, so where cores exist their index in `nucleos` is the team number.
  for (int time = 0; time < 2; ++time) {
    if (emCaptura) {
      novoId();
      continue;
    }
    const V2 p = arena->nucleos[static_cast<std::size_t>(time)];
    Torre* n = criar<Torre>(tipo_unidade::nucleo, time, p.x, p.y, 110.0, std::string("base"), 9);
    // Takes both the event factor and the core factor: under regras_205, with the rest at 1, 5000
    // * 0.38 = 1900.
    n->vida = n->vidaMax = V * 5000 * Bv * fatorEvento * fn;
    n->ataque = Bd * 230;
    n->armadura = 30;
    n->resistencia = 30;
    n->alcance = regras_200 ? 590 : regras_191 ? 610 : 680;
    n->velAtaque = 1;
    n->velProjetil = 1500;
    nucleos.push_back(n);
    unidades.push_back(n);
  }
}

void Partida::criarHeroi_(const JogadorCfg& j, int n) {
  const HeroiDef& def = heroiPorId(j.heroi);
  // Counts teammates already created, which gives this hero's place in the row. It relies on the
  // hero joining `herois` only at the end of this method.
  const auto k = std::count_if(herois.begin(), herois.end(),
                               [&](const Heroi* h) { return h->time == j.time; });
  const V2 base = arena->bases[static_cast<std::size_t>(j.time)];
  const double x = j.time == 0 ? base.x + 60 : base.x - 60;
  // Spaces the team 70 apart, centred on the base: three heroes stand at -70, 0 and 70, two at -35
  // and 35.
  const double y = base.y + (static_cast<double>(k) - (n - 1) / 2.0) * 70;
  Heroi* h = criar<Heroi>(def, j.slot, j.time, balanceamento.nivelMax(), x, y);

  h->nome = j.nome;
  h->rota = j.rota;
  h->bot = j.bot;
  h->dificuldade = j.dificuldade;
  h->skin = j.skin;
  h->centelha = j.centelha.empty() ? def.centelha : j.centelha;
  if (taticas) h->quarta = quartaAcao(j.quarta.value_or(""), regras_200);
  // The hero keeps a pointer, so the entry returned must outlive it. This has to be set before the
  // talent, whose fallback is the first one of this resonance.
  h->ressonancia = &ressonanciaPorId(j.ress.empty() ? def.ressonancia : j.ress);
  if (!j.talento.empty())
    h->talento = j.talento;
  else if (!h->ressonancia->talentos.empty())
    h->talento = h->ressonancia->talentos.front().id;

  const bool emCaptura = modo == "captura";
  h->ouro = emCaptura ? balanceamento.captura_ouro_inicial : arena->ouroInicial;
  h->ranks["s1"] = 1;
  h->autoEvoluir = j.bot;
  const int nivelInicial = emCaptura ? balanceamento.captura_nivel_inicial : arena->nivelInicial;
  // Levels are climbed one at a time, so subirSkill_ runs once per level with `nivel` already
  // raised. Starting at level 3 calls it at 2 and at 3; starting at level 1 leaves just the rank
  // given to s1.
  for (int i = 2; i <= nivelInicial; ++i) {
    h->nivel = i;
    subirSkill_(*h);
  }
  // Comes after the level, ranks and resonance are set, and before health is filled from vidaMax.
  stats_(*h);
  h->vida = h->vidaMax;
  herois.push_back(h);
  unidades.push_back(h);
}

}  // namespace sim
