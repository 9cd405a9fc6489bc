#include "sim/src/placar.h"

#include <algorithm>
#include <vector>

#include "sim/src/arredondar.h"
#include "sim/src/json.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

constexpr std::int64_t tetoMs = 999999;

std::int64_t inteiro(double v) { return arredondarInt64(v); }

// The most valuable player of a team: strictly better scores only, so a tie keeps the
// earlier hero of the roster. -1 when the team has no hero.
int melhorDoTime(const Partida& p, const std::vector<double>& notas, int time) {
  int escolhido = -1;
  double melhor = -1;
  for (std::size_t i = 0; i < p.herois.size(); ++i) {
    if (p.herois[i]->time != time) continue;
    if (notas[i] > melhor) {
      melhor = notas[i];
      escolhido = static_cast<int>(i);
    }
  }
  return escolhido;
}

}  // namespace

double nota(const Partida& p, const Heroi& h) {
  double s = 0;
  for (const Heroi* o : p.herois)
    if (o->time == h.time) s += o->danoHerois;
  const double k = h.abates, a = h.assistencias, d = h.mortes;
  const double abatesTime =
      (h.time == 0 || h.time == 1) ? p.abatesTime[static_cast<std::size_t>(h.time)] : 0;
  double n = 4 + 1.1 * k + 0.7 * a - 0.9 * d + 3 * (k + a) / std::max(abatesTime, 1.0) +
             6 * h.danoHerois / (s + 1) + h.danoTorres / 4000 + h.cura / 4000 +
             h.danoRecebido / 12000;
  if (p.vencedor && *p.vencedor == h.time) n += 1.5;
  return limitar(n, 0, 15);
}

Json placar(const Partida& p) {
  double ouro[2] = {0, 0};
  for (const Heroi* h : p.herois)
    if (h->time == 0 || h->time == 1) ouro[h->time] += h->ouroTotal;
  Json conv = Json::array();
  for (double ate : p.colossoAte) conv.push_back(restanteMs(ate, p.tempo));
  Json jogadores = Json::array();
  for (const Heroi* h : p.herois)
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
        {"renasce_ms", h->vivo ? 0 : std::min(restanteMs(h->renasceEm, p.tempo), tetoMs)},
        {"spell", h->centelha},
    });
  return Json{{"t", "placar"},
              {"tm", inteiro(p.tempo * 1000)},
              {"k", Json::array({p.abatesTime[0], p.abatesTime[1]})},
              {"torres", Json::array({p.torresTime[0], p.torresTime[1]})},
              {"ouro", Json::array({inteiro(ouro[0]), inteiro(ouro[1])})},
              {"conv", std::move(conv)},
              {"jogadores", std::move(jogadores)}};
}

Json resultado(const Partida& p) {
  std::vector<double> notas;
  notas.reserve(p.herois.size());
  for (const Heroi* h : p.herois) notas.push_back(nota(p, *h));
  int mvp = -1, mvpDerrota = -1;
  if (p.vencedor) {
    mvp = melhorDoTime(p, notas, *p.vencedor);
    mvpDerrota = melhorDoTime(p, notas, 1 - *p.vencedor);
  }
  Json jogadores = Json::array();
  for (std::size_t i = 0; i < p.herois.size(); ++i) {
    const Heroi* h = p.herois[i];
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
  return Json{{"vencedor", p.vencedor ? Json(*p.vencedor) : Json()},
              {"fim", p.motivoFim},
              {"duracao_s", inteiro(p.tempo)},
              {"versao_sim", "2.0.5"},
              {"jogadores", std::move(jogadores)}};
}

}  // namespace sim
