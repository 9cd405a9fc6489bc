// The flask, the tactical benefits and the training lab.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/src/partida.h"

namespace sim {

namespace {

constexpr double kOuroMaxTreino = 100000;
constexpr int kMaxBonecos = 4;
constexpr double kRaioBoneco = 36;

}  // namespace

// A refusal changes nothing: the flask and its recharge time are touched only once all the checks
// pass.
bool Partida::usarFrasco(Heroi& h) {
  if (!taticas || !h.vivo || !h.frasco || tempo < h.frascoPronto) return false;
  if (tempo < h.atordoadoAte || tempo < h.empurradoAte || tempo < h.invulneravelAte) return false;
  // Read out before the reset, which empties the slot this value comes from.
  const BeneficioTatico b = beneficioFrasco(*h.frasco);
  h.frasco.reset();
  h.frascoPronto = tempo + balanceamento.ajustes->recargaFrasco();
  aplicarBeneficio_(h, b);
  return true;
}

// The choice is open until `beneficioAte`. A known key closes that window, so one window gives one
// benefit; an unknown key leaves it open for another try.
bool Partida::escolherBeneficio(Heroi& h, const Json& k) {
  if (!taticas || !h.vivo || !(h.beneficioAte > tempo) || !k.is_string()) return false;
  const std::string& chave = k.get_ref<const std::string&>();
  for (BeneficioTatico b :
       {BeneficioTatico::vigor, BeneficioTatico::guarda, BeneficioTatico::impulso}) {
    if (chaveBeneficio(b) != chave) continue;
    h.beneficioAte = 0;
    aplicarBeneficio_(h, b);
    return true;
  }
  return false;
}

// With a strength of 1 and 2000 maximum life, vigor heals 240 and guarda shields 200. The impulso
// buff lasts 5 and reaches the hero's speed through the buff sum in `stats_`.
void Partida::aplicarBeneficio_(Heroi& h, BeneficioTatico b) {
  const double f = balanceamento.ajustes->forcaBeneficio();
  switch (b) {
    case BeneficioTatico::vigor:
      curaPropria_(h, 0.12 * f * h.vidaMax);
      break;
    case BeneficioTatico::guarda:
      escudo_(h, h, 0.1 * f * h.vidaMax, 4);
      break;
    case BeneficioTatico::impulso:
      h.buffs.push_back(Buff{.id = "beneficio_tatico", .ate = tempo + 5, .velocidade = 0.14 * f});
      break;
  }
}

// Entries are set to the present time, not removed, so the set of keys stays as it was.
void Partida::zerarRecargas_(Heroi& h) {
  for (auto& [k, v] : h.recargas) v = tempo;
}

// A missing, non-text or unknown action is ignored.
void Partida::ajustarTreino_(Heroi& h, const Json& msg) {
  const auto it = msg.find("acao");
  if (it == msg.end() || !it->is_string()) return;
  const std::string& acao = it->get_ref<const std::string&>();
  if (acao == "ouro") {
    // Gold already above the ceiling stays where it is.
    h.ouro = std::max(h.ouro, std::min(h.ouro + 1000, kOuroMaxTreino));
  } else if (acao == "nivel") {
    // The hero's own cap: past it there is no next level to gain experience for.
    if (h.nivel >= std::min(h.nivelMax, 15)) return;
    // The order matters: `subirSkill_` reads the new level, and `stats_` then rebuilds the
    // statistics from it.
    h.nivel += 1;
    h.xp = 0;
    subirSkill_(h);
    stats_(h);
  } else if (acao == "recarga") {
    zerarRecargas_(h);
  } else if (acao == "instantanea") {
    // Only a true boolean turns this on; a missing or mistyped "ligada" turns it off.
    const auto l = msg.find("ligada");
    h.recargaInstantanea = l != msg.end() && l->is_boolean() && l->get<bool>();
    if (h.recargaInstantanea) zerarRecargas_(h);
  } else if (acao == "boneco") {
    if (!h.vivo) return;
    const auto n = std::count_if(unidades.begin(), unidades.end(),
                                 [](const Unidade* u) { return u->tipo == tipo_unidade::boneco; });
    if (n >= kMaxBonecos) return;
    // `direcao` counts eighths of a turn, so 2 is a quarter turn. Spots 230 away are tried
    // straight ahead first, then ever wider to either side, and last behind. The first free one is
    // used; if none is, no dummy appears.
    const double base = h.direcao * std::numbers::pi / 4;
    for (double d : {0.0, 0.8, -0.8, 1.6, -1.6, 3.14}) {
      const double x = h.x + 230 * std::cos(base + d), y = h.y + 230 * std::sin(base + d);
      if (!mapa.cabe(x, y, kRaioBoneco)) continue;
      // Dead units do not block a spot. The 40 beyond a unit's radius leaves 4 spare around a
      // dummy's own 36.
      const bool livre = std::none_of(unidades.begin(), unidades.end(), [&](const Unidade* u) {
        return u->vivo && distancia(u->x, u->y, x, y) < u->raio + 40;
      });
      if (!livre) continue;
      // Teams are numbered 0 and 1, so this is the opposing one.
      Unidade* b = criar<Unidade>(tipo_unidade::boneco, 1 - h.time, x, y, kRaioBoneco);
      b->vida = b->vidaMax = 2400;
      unidades.push_back(b);
      return;
    }
  } else if (acao == "limpar") {
    // Marked dead too, so sticky targets and homing shots let go of them.
    std::erase_if(unidades, [](Unidade* u) {
      if (u->tipo != tipo_unidade::boneco) return false;
      u->vivo = false;
      return true;
    });
  }
}

}  // namespace sim
