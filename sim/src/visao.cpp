// Fog of war: what each team sees, bushes, and wards.

#include <algorithm>
#include <cmath>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

double raioVisao(const Unidade& u, bool r200) {
  if (u.tipo == tipo_unidade::heroi) return r200 ? 820 : 950;
  if (u.estrutura()) return r200 ? 950 : 1050;
  return r200 ? 600 : 700;
}

bool entraEmArbusto(const Unidade& u) { return u.tipo == tipo_unidade::heroi || u.ehTropa(); }

}  // namespace

int Partida::arbustoDe(double x, double y) const {
  const auto& a = arena->arbustos;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (dist2(x, y, a[i].x, a[i].y) < a[i].raio * a[i].raio) return static_cast<int>(i);
  return -1;
}

void Partida::visao_() {
  for (Unidade* u : unidades) u->arbusto = entraEmArbusto(*u) ? arbustoDe(u->x, u->y) : -1;

  struct Observador {
    double x, y, r2;
    int arbusto;
  };
  std::vector<Observador> observadores;
  for (int T = 0; T < 2; ++T) {
    const auto t = static_cast<std::size_t>(T);
    observadores.clear();
    for (const Unidade* o : unidades)
      if (o->vivo && o->time == T) {
        const double r = raioVisao(*o, regras_200);
        observadores.push_back({o->x, o->y, r * r, o->arbusto});
      }
    for (Unidade* u : unidades) {
      if (u->time == T || u->estrutura()) {
        u->visivel[t] = true;
        continue;
      }
      if (!u->vivo) {
        u->visivel[t] = false;
        continue;
      }
      const bool noArbusto = u->arbusto >= 0;
      bool visto = false;
      for (const Vigia& v : vigias) {
        if (v.time != T) continue;
        const double d2 = dist2(v.x, v.y, u->x, u->y);
        if (d2 <= 422500 && (!noArbusto || d2 < 270400)) {
          visto = true;
          break;
        }
      }
      const bool exposto = tempo < u->agressaoAte;
      for (std::size_t k = 0; k < observadores.size() && !visto; ++k) {
        const Observador& o = observadores[k];
        const double d2 = dist2(o.x, o.y, u->x, u->y);
        if (d2 <= o.r2 && (!noArbusto || exposto || d2 <= 67600 || u->arbusto == o.arbusto))
          visto = true;
      }
      u->visivel[t] = visto;
    }
  }
}

bool Partida::pontoVisivel(int time, double x, double y) const {
  for (const Unidade* u : unidades)
    if (u->vivo && u->time == time) {
      const double r = raioVisao(*u, regras_200);
      if (dist2(u->x, u->y, x, y) < r * r) return true;
    }
  for (const Vigia& v : vigias)
    if (v.time == time && dist2(v.x, v.y, x, y) < 422500) return true;
  return false;
}

void Partida::vigias_() {
  std::erase_if(vigias, [&](const Vigia& v) { return v.fim <= tempo; });
  for (Heroi* h : herois) {
    if (h->cargasVigia >= 2 || tempo < h->proximaCargaVigia) continue;
    h->cargasVigia += 1;
    if (h->cargasVigia < 2) h->proximaCargaVigia = tempo + 90;
  }
}

bool Partida::colocarVigia(Heroi& h, std::optional<double> x, std::optional<double> y) {
  if (!regras_200 || !h.vivo || h.cargasVigia < 1) return false;
  double px = x.value_or(h.x), py = y.value_or(h.y);
  const double d = distancia(h.x, h.y, px, py);
  if (d > 450) {
    px = h.x + (px - h.x) / d * 450;
    py = h.y + (py - h.y) / d * 450;
  }
  const auto meus =
      std::count_if(vigias.begin(), vigias.end(), [&](const Vigia& v) { return v.slot == h.slot; });
  if (meus >= 2) {
    auto velha = std::find_if(vigias.begin(), vigias.end(),
                              [&](const Vigia& v) { return v.slot == h.slot; });
    vigias.erase(velha);
  }
  vigias.push_back(Vigia{h.time, h.slot, px, py, tempo + 75});
  if (h.cargasVigia == 2) h.proximaCargaVigia = tempo + 90;
  h.cargasVigia -= 1;
  efeitoFx_("vg", px, py, h.time, {double(h.id), arredondar(px), arredondar(py)});
  return true;
}

}  // namespace sim
