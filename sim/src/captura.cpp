/*
 * Moves each shrine's control towards the team standing on it and gives points to its owner, once
 * per tick. passo changes the state; paraJson and resumir only read it. Ownership changes only at
 * the ends -1 and 1, so the old owner keeps scoring while the other team alone is still driving
 * the control across.
 */
#include "sim/src/captura.h"

#include <algorithm>

#include "sim/src/arredondar.h"
#include "sim/src/json.h"
#include "sim/src/resumo.h"
#include "sim/src/unidades.h"

namespace sim {

namespace {
// Neutral to owned in about 5 s of ticks.
constexpr double passoControle = (1.0 / 15.0) / 5.0;
}  // namespace

Captura::Captura()
    : santuarios{Santuario{"aurora", V2(1500, 1400)}, Santuario{"verudadudezu", V2(2600, 1400)},
                 Santuario{"umbra", V2(3700, 1400)}} {}

void Captura::passo(const std::vector<Heroi*>& herois) {
  for (Santuario& s : santuarios) {
    int c[2] = {0, 0};
    for (const Heroi* h : herois) {
      // The team check also guards c, which has room for teams 0 and 1 only.
      if (!h->vivo || h->time < 0 || h->time > 1) continue;
      if (dist2(h->x, h->y, s.pos.x, s.pos.y) <= raio * raio) ++c[h->time];
    }
    s.disputado = c[0] >= 1 && c[1] >= 1;
    if (!s.disputado && (c[0] > 0 || c[1] > 0)) {
      // Head count does not matter: one hero moves control as fast as three. A tick adds 1/75, so
      // a swing from -1 to 1 takes about 150 ticks. The clamp lands on exactly -1.0 or 1.0, which
      // the equality tests below rely on.
      s.controle = std::clamp(s.controle + (c[0] > 0 ? -passoControle : passoControle), -1.0, 1.0);
      if (s.controle == -1.0) s.dono = 0;
      if (s.controle == 1.0) s.dono = 1;
    }
    if (s.dono >= 0 && !s.disputado) pontos[static_cast<std::size_t>(s.dono)] += 1.0 / 15.0;
  }
}

Json Captura::paraJson(double alvo, double tempoMax) const {
  Json lista = Json::array();
  for (const Santuario& s : santuarios)
    lista.push_back(Json{{"id", s.id},
                         {"x", arredondarInt64(s.pos.x)},
                         {"y", arredondarInt64(s.pos.y)},
                         {"dono", s.dono},
                         {"controle", s.controle},
                         {"disputado", s.disputado}});
  return Json{{"pontos", Json::array({pontos[0], pontos[1]})},
              {"alvo", alvo},
              {"tempo_max", tempoMax},
              {"santuarios", std::move(lista)}};
}

void Captura::resumir(Resumo& r) const {
  for (const Santuario& s : santuarios)
    r << s.id << s.pos.x << s.pos.y << s.dono << s.controle << s.disputado;
  r << pontos[0] << pontos[1];
}

}  // namespace sim
