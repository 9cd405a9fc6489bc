// Damage, shields and healing: every point of health lost or restored in a match goes
// through here.

#include <algorithm>
#include <cmath>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// Healing factor left by a wound.
double fatorFerida(const Unidade& u, double tempo) {
  // A wound of 0.4 leaves a factor of 0.6. Once tempo reaches feridaAte the stored ferida no
  // longer counts, though nothing here clears it.
  return tempo < u.feridaAte ? 1 - u.ferida : 1;
}

}  // namespace

double Partida::sortear_(const char* onde) {
  if (aoSortear) aoSortear(onde);
  return sorteio.real();
}

void Partida::efeitoFx_(const char* tipo, double x, double y, int time,
                        std::initializer_list<double> args) {
  fx.push_back(Fx{tipo, x, y, time, std::vector<double>(args)});
}

// The argument order is the format of the "it" effect: the hero, the unit it is drawn on, then the
// item's index.
void Partida::efeitoItem_(const Heroi& h, const Unidade& u, std::string_view item) {
  efeitoFx_("it", u.x, u.y, h.time, {double(h.id), double(u.id), double(indiceItem(item))});
}

// The steps run in a fixed order: refusals, multipliers, armour or resistance, shield, life, then
// reactions and death. Each step sees d as the earlier ones left it. Item effects call back into
// this method, so it must cope with being nested.
void Partida::causarDano(Unidade& S, Unidade& T, double d, TipoDano tipo, OpcoesDano o) {
  // Written as !(d > 0) so that NaN is refused along with zero and negative damage.
  if (!T.vivo || !(d > 0) || tempo < T.invulneravelAte) return;
  if (T.estrutura() && !podeAtacarEstrutura(static_cast<const Torre&>(T))) return;
  Heroi* sh = S.ehHeroi() ? static_cast<Heroi*>(&S) : nullptr;
  Heroi* th = T.ehHeroi() ? static_cast<Heroi*>(&T) : nullptr;

  // 422500 is 650 squared. The break keeps the bonus at a single 1.25, however many living super
  // troops stand near.
  if (regras_205 && (S.tipo == tipo_unidade::tropaCorpo || S.tipo == tipo_unidade::tropaDistancia ||
                     S.tipo == tipo_unidade::tropaCerco)) {
    for (const Unidade* u : unidades)
      if (u->tipo == tipo_unidade::superTropa && u->vivo && u->time == S.time &&
          dist2(u->x, u->y, S.x, S.y) <= 422500) {
        d *= 1.25;
        break;
      }
  }
  if (regras_205 && sh) d *= 1 + 0.02 * poderSentinela(S.time, 0);
  // Life is read before this blow lands, so the hit that takes the target below half does not get
  // the bonus itself.
  if (sh && sh->talento == "implacavel" && th && T.vida < 0.5 * T.vidaMax) d *= 1.08;
  if (sh && T.ehFera()) d *= 1 + S.danoFeras;
  if (sh && T.estrutura() && tempo < colossoAte[static_cast<std::size_t>(S.time)]) d *= 1.25;
  if (S.tipo == tipo_unidade::tropaCerco && T.estrutura()) d *= 1.6;
  if (regras_200 && S.ehTropa() && T.estrutura()) d *= 1.8;
  if (T.tipo == tipo_unidade::torre) {
    const double F =
        regras_200 ? std::min(balanceamento.fortificacao, 150.0) : balanceamento.fortificacao;
    if (arena->id == "vale" && static_cast<const Torre&>(T).nivel == 0 && tempo < F) d *= 0.6;
    if (sh) {
      bool tropaPerto = false;
      for (const Unidade* u : unidades)
        if (u->ehTropa() && u->vivo && u->time == S.time && dist2(u->x, u->y, T.x, T.y) < 810000) {
          tropaPerto = true;
          break;
        }
      // A hero with no living allied troop within 900 (810000 squared) of the tower deals half
      // damage to it.
      if (!tropaPerto) d *= 0.5;
    }
  }
  if (th && th->talento == "muralha") d *= 0.94;

  // Penetration is subtracted first and the rest is held at zero, so an excess never amplifies.
  // Armour 100 with penetration 20 leaves 80, and 180 damage becomes 100.
  if (tipo == TipoDano::fisico)
    d = d * 100 / (100 + std::max(0.0, T.armadura - S.penArmadura));
  else if (tipo == TipoDano::magico)
    d = d * 100 / (100 + std::max(0.0, T.resistencia - S.penResistencia));

  if (T.escudo > 0 && tempo < T.escudoAte) {
    // Shield breaking drains the shield faster without raising the damage to life. With d 100, k
    // 1.5 and a shield of 90, all 90 are absorbed, but they stop only 60 of d, so 40 gets through.
    const double k = sh ? 1 + sh->quebraEscudo : 1;
    const double absorvido = std::min(T.escudo, d * k);
    T.escudo -= absorvido;
    d = std::max(0.0, d - absorvido / k);
  }

  if (sh && th && S.time != T.time && sh->feridaAoGolpear > 0) {
    // An expired wound counts as zero; a running one is never weakened or shortened by a new blow.
    const double atual = tempo < T.feridaAte ? T.ferida : 0;
    T.ferida = std::max(atual, sh->feridaAoGolpear);
    T.feridaAte = std::max(T.feridaAte, tempo + 3);
  }

  const V2 dir = V2(T.x - S.x, T.y - S.y).unit();
  T.atingidoEm = tempo;
  T.golpeDx = dir.x;
  T.golpeDy = dir.y;
  // Life may go below zero here. Death is settled at the end, after the reactions that still need
  // both units.
  T.vida -= d;
  T.combateAte = tempo + 3;

  efeitosItensDano_(S, T, o.basico, o.skill, d);
  S.combateAte = tempo + 3;

  if (sh) {
    if (!th) {
      if (T.estrutura()) sh->danoTorres += d;
    } else {
      // d is what remained after mitigation and shield, and it is not cut to the life the target
      // had left.
      sh->danoHerois += d;
      sh->agressaoAte = tempo + 1.2;
      T.golpesDeHerois[sh->slot] = tempo;
      golpesRecentesValidos_ = false;
    }
    if (o.basico && sh->rouboVida > 0) curaPropria_(*sh, sh->rouboVida * d);
    if (o.skill && sh->vampSkill > 0) curaPropria_(*sh, sh->vampSkill * d * (th ? 1 : 0.35));
  }

  if (th) {
    th->danoRecebido += d;
    const PassivaDef& p = th->def->passiva;
    if (sh && S.time != T.time && p.tipo == TipoPassiva::ressonanciaContato) {
      // An expired memory restarts from zero. The sum is capped at valorB of maximum life, and
      // each hit renews the window of 6.
      const double guardada = tempo < th->memoriaAte ? th->memoria : 0;
      th->memoria = std::min(th->vidaMax * p.valorB, guardada + p.valorA * d);
      th->memoriaAte = tempo + 6;
    }
    cancelarRetorno_(*th);
    // Runs after the life was taken, so the shield helps only against later blows, and a killing
    // blow does not raise it.
    if (p.tipo == TipoPassiva::escudoVidaBaixa && T.vida > 0 && T.vida < 0.4 * T.vidaMax &&
        tempo >= th->escudoPassivaPronto) {
      th->escudoPassivaPronto = tempo + p.valorC;
      escudo_(*th, *th, p.valorA * th->vidaMax, p.valorB);
    }
  }

  // The range test relies on the beast kinds being contiguous in the enum, from feraPequena to
  // reliquia.
  if (T.tipo >= tipo_unidade::feraPequena && T.tipo <= tipo_unidade::reliquia &&
      (S.time == 0 || S.time == 1)) {
    const std::string& camp = static_cast<const Fera&>(T).acampamento;
    for (Acampamento& a : acampamentos) {
      if (a.def.id != camp) continue;
      for (Fera* f : a.feras) {
        // The whole camp answers, not just the beast that was hit. Those already chasing a living
        // target keep it.
        if (f->vivo && (!f->alvo || !f->alvo->vivo)) f->alvo = &S;
        f->voltando = false;
      }
    }
  }

  if (!o.silencioso) {
    const int codigo = o.critico ? 3 : static_cast<int>(tipo);
    efeitoFx_("d", T.x, T.y, S.time, {double(T.id), arredondar(d), double(codigo), double(S.id)});
  }

  if (regras_205 && sh && th && S.time != T.time && tempo < sh->anciaAte && T.vida > 0 &&
      T.vida < 0.15 * T.vidaMax) {
    // Setting life to zero hands the kill to the ordinary death check below. With 1000 maximum
    // life, 149 left is executed and 150 is not.
    T.vida = 0;
    eventos.push_back(Json::array({"execucao_ancia", sh->slot, th->slot}));
  }

  if (T.vida <= 0) {
    // A boneco is refilled instead of dying, so it can be hit without end.
    if (T.tipo == tipo_unidade::boneco)
      T.vida = T.vidaMax;
    else
      morrer_(T, S);
  }
}

void Partida::efeitosItensDano_(Unidade& S, Unidade& T, bool basico, bool skill, double d) {
  if (S.ehHeroi() && T.ehHeroi() && S.time != T.time) {
    auto& sh = static_cast<Heroi&>(S);
    auto& th = static_cast<Heroi&>(T);
    if (skill && sh.possui("brasa_viva") && T.vida > 0 && sh.brasaPronta.ou(T.id, -1.0) <= tempo) {
      // Written before the extra damage, because that call comes back here; the new time blocks a
      // second burn on the same target.
      sh.brasaPronta[T.id] = tempo + 4;
      efeitoItem_(sh, T, "brasa_viva");
      causarDano(S, T, 30 + 0.15 * sh.poder, TipoDano::magico);
    }
    if (basico && S.vivo && th.possui("couraca_cardos")) {
      efeitoItem_(th, S, "couraca_cardos");
      causarDano(T, S, 10 + 0.25 * d, TipoDano::magico);
    }
  }
  if (T.ehHeroi()) {
    auto& th = static_cast<Heroi&>(T);
    if (T.vida > 0 && T.vida < 0.35 * T.vidaMax && tempo >= th.egidePronta &&
        th.possui("egide_crepusculo")) {
      th.egidePronta = tempo + 40;
      efeitoItem_(th, th, "egide_crepusculo");
      escudo_(th, th, 300 + 0.1 * th.vidaMax, 3);
    }
  }
}

void Partida::escudo_(Heroi& A, Heroi& B, double a, double t) {
  a *= 1 + A.poderCura;
  if (&A != &B && A.def->passiva.tipo == TipoPassiva::memoriaCura && tempo < A.memoriaAte) {
    // The stored memory is added after the healing power, so it is not scaled, and it is spent
    // whole on a shield for another hero.
    a += A.memoria;
    A.memoria = 0;
    A.memoriaAte = 0;
  }
  // A live shield adds up with the new one, and the sum lasts until the later of the two end
  // times.
  B.escudo = (tempo < B.escudoAte ? B.escudo : 0) + a;
  B.escudoAte = std::max(B.escudoAte, tempo + t);
  efeitoFx_("e", B.x, B.y, B.time, {double(B.id), arredondar(a)});
}

void Partida::cancelarRetorno_(Heroi& h) {
  if (h.retornoAte <= 0) return;
  h.retornoAte = 0;
  efeitoFx_("Rx", h.x, h.y, -1, {double(h.id)});
}

void Partida::curar(Heroi& A, Heroi& B, double x) {
  if (!B.vivo) return;
  double h = x * (1 + A.poderCura) * fatorFerida(B, tempo);
  // Cut to the missing life before it is credited, so overhealing feeds neither A.cura nor the
  // memory.
  h = std::min(h, B.vidaMax - B.vida);
  if (h <= 0) return;
  B.vida += h;
  A.cura += h;
  const PassivaDef& p = A.def->passiva;
  if (&A != &B && p.tipo == TipoPassiva::memoriaCura) {
    const double guardada = tempo < A.memoriaAte ? A.memoria : 0;
    A.memoria = std::min(A.vidaMax * p.valorB, guardada + p.valorA * h);
    A.memoriaAte = tempo + 6;
  }
  efeitoFx_("+", B.x, B.y, B.time, {double(B.id), arredondar(h)});
}

// Used for life steal: it obeys wounds and the life maximum, but ignores healing power, adds
// nothing to cura and emits no effect.
void Partida::curaPropria_(Unidade& u, double x) {
  if (x <= 0 || !u.vivo) return;
  u.vida = std::min(u.vidaMax, u.vida + x * fatorFerida(u, tempo));
}

void Partida::curasPonte_() {
  const auto& pontos = pontosCuraPonte;
  for (std::size_t k = 0; k < 4; ++k) {
    if (tempo < curasProntas[k]) continue;
    for (Heroi* h : herois) {
      // 9216 is 96 squared. The first hurt hero in list order takes the point, which then rests
      // for 70.
      if (!h->vivo || h->vida >= h->vidaMax || dist2(h->x, h->y, pontos[k].x, pontos[k].y) > 9216)
        continue;
      curar(*h, *h, 0.18 * h->vidaMax);
      curasProntas[k] = tempo + 70;
      break;
    }
  }
}

}  // namespace sim
