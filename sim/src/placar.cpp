/*
 * Turns the state of a match into two JSON documents by walking the roster `herois` in order,
 * without changing the match. The final account rates the heroes first and then picks the best of
 * each side, so the list of ratings shares its indexes with the roster. A rating weighs a hero's
 * kills and damage against the hero's own team, so it depends on the other heroes too.
 */
#include "sim/src/placar.h"

#include <algorithm>
#include <vector>

#include "sim/src/arredondar.h"
#include "sim/src/json.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// Ceiling for the respawn countdown, just under 1000 seconds: a respawn time far ahead still goes
// out as at most six digits.
constexpr std::int64_t tetoMs = 999999;

std::int64_t inteiro(double v) { return arredondarInt64(v); }

// The most valuable player of a team: strictly better scores only, so a tie keeps the
// earlier hero of the roster. -1 when the team has no hero.
int melhorDoTime(const Partida& p, const std::vector<double>& notas, int time) {
  int escolhido = -1;
  // Below the lowest rating `nota` gives, which is 0, so a team's first hero is taken even with
  // nothing to show.
  double melhor = -1;
  for (std::size_t i = 0; i < p.estado().herois.size(); ++i) {
    if (p.estado().herois[i]->time != time) continue;
    if (notas[i] > melhor) {
      melhor = notas[i];
      escolhido = static_cast<int>(i);
    }
  }
  return escolhido;
}

}  // namespace

// Starts from 4 and adds the hero's own deeds, two shares of the team's work and the win. With 2
// kills, 3 assists and 4 deaths in a team of 10 kills it is 4 + 2.2 + 2.1 - 3.6 + 1.5 = 6.2;
// dealing 10000 of the team's 40000 damage to heroes adds about 1.5.
double nota(const Partida& p, const Heroi& h) {
  double s = 0;
  for (const Heroi* o : p.estado().herois)
    if (o->time == h.time) s += o->danoHerois;
  const double k = h.abates, a = h.assistencias, d = h.mortes;
  const double abatesTime =
      (h.time == 0 || h.time == 1) ? p.estado().abatesTime[static_cast<std::size_t>(h.time)] : 0;
  // The floor of 1 under the team's kills and the + 1 beside its damage keep both shares defined
  // while the team has none.
  double n = 4 + 1.1 * k + 0.7 * a - 0.9 * d + 3 * (k + a) / std::max(abatesTime, 1.0) +
             6 * h.danoHerois / (s + 1) + h.danoTorres / 4000 + h.cura / 4000 +
             h.danoRecebido / 12000;
  // Added before the clamp, so a winner at 14 ends at 15, not 15.5.
  if (p.estado().vencedor && *p.estado().vencedor == h.time) n += 1.5;
  return limitar(n, 0, 15);
}

Json placar(const Partida& p) {
  double ouro[2] = {0, 0};
  for (const Heroi* h : p.estado().herois)
    if (h->time == 0 || h->time == 1) ouro[h->time] += h->ouroTotal;
  Json conv = Json::array();
  for (double ate : p.estado().colossoAte) conv.push_back(restanteMs(ate, p.estado().tempo));
  Json jogadores = Json::array();
  for (const Heroi* h : p.estado().herois)
    jogadores.push_back(Json{
        {"slot", h->slot},
        {"time", h->time},
        {"nome", h->nome},
        {"heroi", h->def->id},
        {"bot", h->bot},
        {"auto", h->autoPiloto},
        {"k", h->abates},
        {"d", h->mortes},
        {"a", h->assistencias},
        {"nv", h->nivel},
        {"it", h->itens},
        {"cs", h->abatesTropas},
        {"vivo", h->vivo},
        {"renasce_ms", h->vivo ? 0 : std::min(restanteMs(h->renasceEm, p.estado().tempo), tetoMs)},
        {"spell", h->centelha},
    });
  // The clock goes out in milliseconds: a `tempo` of 12.5 gives 12500.
  return Json{{"t", "placar"},
              {"tm", inteiro(p.estado().tempo * 1000)},
              {"k", Json::array({p.estado().abatesTime[0], p.estado().abatesTime[1]})},
              {"torres", Json::array({p.estado().torresTime[0], p.estado().torresTime[1]})},
              {"ouro", Json::array({inteiro(ouro[0]), inteiro(ouro[1])})},
              {"conv", std::move(conv)},
              {"jogadores", std::move(jogadores)}};
}

Json resultado(const Partida& p) {
  std::vector<double> notas;
  notas.reserve(p.estado().herois.size());
  for (const Heroi* h : p.estado().herois) notas.push_back(nota(p, *h));
  int mvp = -1, mvpDerrota = -1;
  // With no winner both indexes stay -1, which matches no row, so nobody is marked.
  if (p.estado().vencedor) {
    mvp = melhorDoTime(p, notas, *p.estado().vencedor);
    mvpDerrota = melhorDoTime(p, notas, 1 - *p.estado().vencedor);
  }
  Json jogadores = Json::array();
  for (std::size_t i = 0; i < p.estado().herois.size(); ++i) {
    const Heroi* h = p.estado().herois[i];
    jogadores.push_back(Json{
        {"slot", h->slot},
        {"time", h->time},
        {"conta", nullptr},
        {"nome", h->nome},
        {"bot", h->bot},
        {"heroi", h->def->id},
        {"k", h->abates},
        {"d", h->mortes},
        {"a", h->assistencias},
        {"ouro", inteiro(h->ouroTotal)},
        {"nivel", h->nivel},
        {"dano_herois", inteiro(h->danoHerois)},
        {"dano_torres", inteiro(h->danoTorres)},
        {"dano_recebido", inteiro(h->danoRecebido)},
        {"cura", inteiro(h->cura)},
        {"abates_tropas", h->abatesTropas},
        {"itens", h->itens},
        {"mvp", static_cast<int>(i) == mvp},
        {"mvp_derrota", static_cast<int>(i) == mvpDerrota},
        // Decimal rounding of the exact value (4.25 gives 4.3), read back as a number.
        {"nota", Json::parse(umaDecimal(notas[i]))},
        {"desconectado_s", 0},
        {"abandonou", h->abandonou},
    });
  }
  return Json{{"vencedor", p.estado().vencedor ? Json(*p.estado().vencedor) : Json()},
              {"fim", p.estado().motivoFim},
              {"duracao_s", inteiro(p.estado().tempo)},
              {"versao_sim", "2.0.5"},
              {"jogadores", std::move(jogadores)}};
}

}  // namespace sim
