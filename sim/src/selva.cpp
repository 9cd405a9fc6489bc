// The neutral side: jungle camps, the bosses, the elder and the relic.

#include <algorithm>
#include <cmath>

#include "sim/src/partida.h"

namespace sim {

namespace {

// One row is one beast. Rows that share a camp name appear together, so "pequeno1" brings a large
// beast and a smaller one offset by (70, 50).
struct Especie {
  const char* camp;
  int tipo;
  double dx, dy, raio;
  int variante;
  double vida, vidaMin, ataque, ataqueMin, armadura, ouro, ouroMin, xp, xpMin, alcance;
};

// Per beast: camp kind, unit kind, offset, radius, variant, then each number as a base
// and a growth per match minute.
constexpr Especie especies[] = {
    {"pequeno1", tipo_unidade::feraPequena, 0, 0, 40, 0, 1150, 70, 42, 3, 14, 62, 1.5, 72, 3, 140},
    {"pequeno1", tipo_unidade::feraPequena, 70, 50, 30, 0, 600, 40, 25, 2, 10, 22, 0, 28, 0, 130},
    {"pequeno2", tipo_unidade::feraPequena, 0, 0, 44, 1, 1350, 80, 38, 3, 18, 66, 1.5, 76, 3, 140},
    {"furia", tipo_unidade::feraBuff, 0, 0, 56, 0, 2500, 140, 62, 4, 22, 120, 2, 135, 4, 160},
    {"fluxo", tipo_unidade::feraBuff, 0, 0, 56, 1, 2500, 140, 58, 4, 22, 120, 2, 135, 4, 160},
    {"sentinela", tipo_unidade::sentinela, 0, 0, 80, 0, 5400, 260, 115, 5, 32, 130, 0, 170, 0, 320},
    {"colosso", tipo_unidade::colosso, 0, 0, 100, 0, 11500, 420, 230, 8, 50, 110, 0, 260, 0, 300},
    {"reliquia", tipo_unidade::reliquia, 0, 0, 30, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

// Opens with the fourth sentinel felled by a single team; three kills on each side do not open it.
bool Partida::anciaLiberada() const {
  return sentinelasAbatidas[0] > 3 || sentinelasAbatidas[1] > 3;
}

// Gives 4, the elder, once it is unlocked; until then it cycles through the match's order of four
// variants.
int Partida::proximaSentinela() const {
  if (anciaLiberada()) return 4;
  return ordemSentinelas[static_cast<std::size_t>(sentinelasNascidas % 4)];
}

// The soul adds 3 to the stacks of its own variant only: 2 stacks with the matching soul give 5.
// Sides other than 0 and 1 get 0.
int Partida::poderSentinela(int time, int variante) const {
  if (time != 0 && time != 1) return 0;
  const auto t = static_cast<std::size_t>(time);
  return acumulosSentinela[t][static_cast<std::size_t>(variante)] +
         (almaSentinela[t] == variante ? 3 : 0);
}

// Growth is fixed at birth: the first "pequeno1" beast born at minute 10 has 1150 + 70 * 10 = 1850
// health before the balance adjustment, and keeps that maximum as the match goes on.
void Partida::acampamentosRenascer_() {
  const double m = tempo / 60;
  for (Acampamento& a : acampamentos) {
    if (a.vivo() || tempo < a.proximoNascimento) continue;
    a.feras.clear();
    for (const Especie& e : especies) {
      if (a.def.tipo != e.camp) continue;
      int variante = e.variante;
      double fVida = 1, fAtaque = 1;
      if (e.tipo == tipo_unidade::sentinela && regras_205) {
        // The variant is read before the counter moves, or the first entry of the order would be
        // skipped.
        variante = proximaSentinela();
        sentinelasNascidas += 1;
        if (variante == 4) {
          fVida = 1.4;
          fAtaque = 1.25;
        }
      }
      // The elder shares the sentinel's row but takes its balance adjustments under its own name.
      const std::string_view nome =
          e.tipo == tipo_unidade::sentinela && variante == 4 ? "ancia" : std::string_view(e.camp);
      const AjustesCombate& aj = *balanceamento.ajustes;
      Fera* f = criar<Fera>(e.tipo, a.def.id, variante, a.def.x + e.dx, a.def.y + e.dy, e.raio);
      f->vidaMax = (e.vida + e.vidaMin * m) * fVida * aj.ajusteChefe(nome, "vida");
      f->vida = f->vidaMax;
      f->ataque = (e.ataque + e.ataqueMin * m) * fAtaque * aj.ajusteChefe(nome, "dano");
      f->armadura = e.armadura;
      f->resistencia = 0.7 * e.armadura;
      f->alcance = e.alcance;
      f->velAtaque = 0.8;
      f->velocidade = e.tipo == tipo_unidade::reliquia ? 0 : 260;
      f->velProjetil = e.tipo == tipo_unidade::sentinela ? 1000 : 0;
      f->ouroRecompensa = (e.ouro + e.ouroMin * m) * aj.ajusteChefe(nome, "recompensa");
      f->xpRecompensa = (e.xp + e.xpMin * m) * aj.ajusteChefe(nome, "recompensa");
      a.feras.push_back(f);
      unidades.push_back(f);
      if (e.tipo == tipo_unidade::sentinela)
        eventos.push_back(regras_205 ? Json::array({"nasceu", "sentinela", variante})
                                     : Json::array({"nasceu", "sentinela"}));
      else if (e.tipo == tipo_unidade::colosso)
        eventos.push_back(Json::array({"nasceu", "colosso"}));
    }
  }
}

// One tick of one beast, with an early return per state: relic pickup, stunned or pushed, going
// home, chasing, then striking.
void Partida::fera_(Fera& f) {
  if (f.tipo == tipo_unidade::reliquia) {
    Heroi* h = nullptr;
    // The first hero in list order within reach takes the relic, whatever the team or the distance
    // of others.
    for (Heroi* o : herois)
      if (o->vivo && distancia(o->x, o->y, f.x, f.y) < o->raio + 50) {
        h = o;
        break;
      }
    if (!h) return;
    curaPropria_(*h, 0.2 * h->vidaMax);
    Buff b;
    b.id = "reliquia";
    b.ate = tempo + 3;
    b.velocidade = 0.15;
    h->buffs.push_back(std::move(b));
    // The pickup ends the relic without any damage, so its death time and the camp's next birth
    // are set here.
    f.vivo = false;
    f.mortoEm = tempo;
    for (Acampamento& a : acampamentos)
      if (a.def.id == f.acampamento) a.proximoNascimento = tempo + a.def.renasceApos;
    efeitoFx_("+", f.x, f.y, -1, {double(h->id), 0});
    return;
  }

  if (tempo < f.atordoadoAte || tempo < f.empurradoAte) {
    empurrao_(f);
    return;
  }
  // 577600 is 760 squared: the beast gives up its chase beyond 760 from home.
  const bool longe = dist2(f.x, f.y, f.casaX, f.casaY) > 577600;
  if (f.voltando || !f.alvo || !f.alvo->vivo || longe) {
    if (f.alvo) {
      // Once set, voltando drops any new target until the beast is within 10 of home.
      if (longe || !f.alvo->vivo) f.voltando = true;
      f.alvo = nullptr;
    }
    const double d = distancia(f.x, f.y, f.casaX, f.casaY);
    if (d > 10) {
      const V2 u = V2(f.casaX - f.x, f.casaY - f.y).unit();
      // At speed 260 a step home is 260 * 1.4 / 15, about 24.3; the minimum with d stops it from
      // overshooting.
      const double passo = std::min(d, f.velocidade * 1.4 / 15);
      f.x += u.x * passo;
      f.y += u.y * passo;
      f.olhar(u.x, u.y);
      f.ultimoMovimento = tempo;
    } else {
      f.voltando = false;
    }
    // Recovers 12% of full health per second while returning or out of combat, so an empty bar
    // takes a little over 8 seconds.
    if (f.voltando || f.combateAte < tempo)
      f.vida = std::min(f.vidaMax, f.vida + 0.12 * f.vidaMax / 15);
    return;
  }

  Unidade& a = *f.alvo;
  if (distanciaBorda(f, a) > f.alcance) {
    const V2 u = V2(a.x - f.x, a.y - f.y).unit();
    f.x += u.x * f.velocidade / 15;
    f.y += u.y * f.velocidade / 15;
    f.olhar(u.x, u.y);
    f.ultimoMovimento = tempo;
    return;
  }
  f.olhar(a.x - f.x, a.y - f.y);
  if (tempo < f.proximoGolpe) return;
  if (f.tipo != tipo_unidade::colosso) {
    golpe_(f, a);
    return;
  }
  // The colossus does not go through golpe_, so it sets its own 1.4 s pause between blows.
  f.proximoGolpe = tempo + 1.4;
  f.golpeEm = tempo;
  // The centre is copied first, so the whole area blow uses one point even if the target's
  // position changes during it. Looping by index also stays valid should the unit list grow.
  const double ax = a.x, ay = a.y;
  for (std::size_t k = 0; k < unidades.size(); ++k) {
    Unidade& u = *unidades[k];
    // 57600 is 240 squared, the radius also sent with the effect. Neutral units and structures are
    // spared.
    if (!u.vivo || u.time == 2 || u.estrutura() || dist2(u.x, u.y, ax, ay) >= 57600) continue;
    causarDano(f, u, f.ataque, TipoDano::fisico);
  }
  efeitoFx_("o", ax, ay, -1, {std::round(ax), std::round(ay), 240, 990});
}

}  // namespace sim
