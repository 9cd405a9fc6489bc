// Towers and cores shooting, troop waves and the troops' own step.

#include <algorithm>
#include <cmath>
#include <span>

#include "sim/src/partida.h"

namespace sim {

void Partida::torre_(Torre& s) {
  // The squared test only rules out what is clearly far; the edge distance decides.
  const auto noAlcance = [&](const Unidade& u) {
    const double r = s.alcance + u.raio + 1;
    if (dist2(s.x, s.y, u.x, u.y) > r * r) return false;
    return distanciaBorda(s, u) <= s.alcance;
  };
  Unidade* alvo = nullptr;

  // Allied heroes in range first: the defence needs both heroes inside it.
  aliadosNoAlcance_.clear();
  for (const Heroi* A : herois)
    if (A->time == s.time && A->vivo && !A->golpesDeHerois.empty() && noAlcance(*A))
      aliadosNoAlcance_.push_back(A);
  if (!aliadosNoAlcance_.empty()) {
    for (Heroi* H : herois) {
      if (!H->vivo || H->time == s.time || !noAlcance(*H)) continue;
      for (const Heroi* A : aliadosNoAlcance_) {
        const double* t = A->golpesDeHerois.achar(H->slot);
        if (t && tempo - *t < 1.5) {
          alvo = H;
          break;
        }
      }
      if (alvo) break;
    }
  }
  if (!alvo && s.alvo && s.alvo->vivo && s.alvo->time != s.time && noAlcance(*s.alvo))
    alvo = s.alvo;
  if (!alvo) {
    double melhor = 0;
    std::size_t kAlvo = 0;
    // The nearest, ties to the earlier in the list scanned: k is its place there.
    const auto considerar = [&](Unidade* u, std::size_t k) {
      if (!u->ehTropa() || !u->vivo || u->time == s.time || !noAlcance(*u)) return;
      const double d2 = dist2(u->x, u->y, s.x, s.y);
      if (!alvo || d2 < melhor || (d2 == melhor && k < kAlvo)) {
        alvo = u;
        melhor = d2;
        kAlvo = k;
      }
    };
    // In range lies within the reach, the widest troop's radius and the test's 1.
    // The other side's troops come in the same order in its list as in the troops' list.
    const bool porCelulas =
        naCaminhada_ && tropasValidas_ && (s.time == 0 || s.time == 1) && s.alcance >= 0 &&
        gradeLados_[static_cast<std::size_t>(1 - s.time)].perto(
            s.x, s.y, s.alcance + raioTropas_ + 1 + desvioTropas_ + 1,
            [&](std::size_t k) { considerar(ladosCaminhada_[static_cast<std::size_t>(1 - s.time)][k], k); });
    if (!porCelulas) {
      const std::vector<Unidade*>& todas = naCaminhada_ ? tropasCaminhada_ : unidades;
      for (std::size_t k = 0; k < todas.size(); ++k) considerar(todas[k], k);
    }
  }
  if (!alvo) {
    double melhor = 0;
    for (Heroi* h : herois) {
      if (!h->vivo || h->time == s.time || !noAlcance(*h) ||
          !h->visivel[static_cast<std::size_t>(s.time)])
        continue;
      const double d2 = dist2(h->x, h->y, s.x, s.y);
      if (!alvo || d2 < melhor) {
        alvo = h;
        melhor = d2;
      }
    }
  }

  s.alvo = alvo;
  if (!alvo) {
    s.acumulos = 0;
    return;
  }
  if (tempo < s.proximoGolpe) return;
  s.proximoGolpe = tempo + 1 / s.velAtaque;
  s.golpeEm = tempo;
  double g = s.ataque + (tempo / 60) * 9;
  if (!alvo->ehHeroi()) {
    s.acumulos = 0;
    g *= alvo->tipo == tipo_unidade::tropaCerco ? 0.6 : 1.25;
  } else {
    s.acumulos = s.ultimoAlvo == alvo->id ? std::min(s.acumulos + 1, 4) : 0;
    g *= 1 + 0.25 * s.acumulos;
  }
  s.ultimoAlvo = alvo->id;
  Projetil p;
  p.id = novoId();
  p.dono = &s;
  p.x = s.x;
  p.y = s.y - 60;
  p.velocidade = s.velProjetil;
  p.alcance = 99999;
  p.alvo = alvo;
  p.dano = g;
  projeteis.push_back(std::move(p));
  efeitoFx_("b", s.x, s.y, s.time, {double(s.id), double(alvo->id), double(s.tipo + 100)});
}

bool Partida::superNaRota(int time, std::string_view rota) const {
  for (const Torre* i : inibidores)
    if (i->time != time && i->rota == rota && !i->vivo) return true;
  return false;
}

void Partida::ondas_() {
  if (tempo < proximaOnda) return;
  proximaOnda += arena->intervaloOndas * balanceamento.onda_intervalo / 30;
  numeroOnda += 1;
  const bool cerco = numeroOnda % 3 == 0;
  const bool tarde = tempo / 60 >= 12;
  for (const auto& [rota, pontosRota] : arena->rotas) {
    // A lane needs a base point and a direction to start from.
    if (pontosRota.size() < 3) continue;
    for (int time = 0; time < 2; ++time) {
      std::vector<V2> s = pontosRota;
      if (time == 1) std::reverse(s.begin(), s.end());
      auto pontos = std::make_shared<std::vector<double>>();
      pontos->reserve(2 * (s.size() - 1));
      for (std::size_t i = 1; i < s.size(); ++i) {
        pontos->push_back(s[i].x);
        pontos->push_back(s[i].y);
      }
      const Tropa::Pontos compartilhados = std::move(pontos);
      std::vector<int> tipos(tarde ? 4 : 3, tipo_unidade::tropaCorpo);
      tipos.insert(tipos.end(), tarde ? 2 : 1, tipo_unidade::tropaDistancia);
      if (cerco) tipos.push_back(tipo_unidade::tropaCerco);
      if (regras_205 && superNaRota(time, rota)) tipos.push_back(tipo_unidade::superTropa);
      const V2 B = s[1];
      const V2 u = V2(s[2].x - s[1].x, s[2].y - s[1].y).unit();
      const V2 n(-u.y, u.x);
      for (std::size_t j = 0; j < tipos.size(); ++j) {
        const double ao = 60 + 40.0 * static_cast<double>(j);
        const double lado = 40.0 * static_cast<double>(static_cast<int>(j % 3) - 1);
        criarTropa_(tipos[j], time, rota, compartilhados, B.x + u.x * ao + n.x * lado,
                    B.y + u.y * ao + n.y * lado);
      }
    }
  }
}

Tropa* Partida::criarTropa_(int tipo, int time, const std::string& rota, Tropa::Pontos pontos,
                            double x, double y) {
  const double m = tempo / 60;
  const double f = tempo < colossoAte[static_cast<std::size_t>(time)] ? 1.3 : 1;
  double e;
  if (regras_200) {
    const double g = m > 6 ? 1 + (m - 6) * (regras_205 ? 0.16 : 0.1) : 1;
    const double h = !regras_205 && rotaAberta_(1 - time, rota) ? 2 : 1;
    e = f * g * h;
  } else {
    e = f * (m > 8 ? 1 + (m - 8) * 0.07 : 1);
  }
  const double raio = tipo == tipo_unidade::tropaCerco ? 30 : 22;
  Tropa* t = criar<Tropa>(tipo, time, rota, std::move(pontos), x, y, raio);
  switch (tipo) {
    case tipo_unidade::tropaDistancia:
      t->vidaMax = (380 + 14 * m) * e;
      t->ataque = (34 + 2 * m) * e;
      t->alcance = 420;
      t->velAtaque = 0.7;
      t->armadura = 4;
      t->resistencia = 4;
      t->velProjetil = 1100;
      t->ouroRecompensa = 32 + 0.6 * m;
      t->xpRecompensa = 30;
      break;
    case tipo_unidade::tropaCerco:
      t->vidaMax = (980 + 34 * m) * e;
      t->ataque = (60 + 3.2 * m) * e;
      t->alcance = 480;
      t->velAtaque = 0.5;
      t->armadura = 20;
      t->resistencia = 20;
      t->velProjetil = 900;
      t->ouroRecompensa = 85 + 1.4 * m;
      t->xpRecompensa = 70;
      break;
    case tipo_unidade::superTropa:
      t->vidaMax = 4 * (520 + 20 * m) * e;
      t->ataque = 4 * (24 + 1.4 * m) * e;
      t->alcance = 125;
      t->velAtaque = 0.8;
      t->armadura = 30;
      t->resistencia = 20;
      t->velProjetil = 0;
      t->ouroRecompensa = 85 + 1.4 * m;
      t->xpRecompensa = 70;
      break;
    default:
      t->vidaMax = (520 + 20 * m) * e;
      t->ataque = (24 + 1.4 * m) * e;
      t->alcance = 110;
      t->velAtaque = 0.8;
      t->armadura = 10;
      t->resistencia = 6;
      t->velProjetil = 0;
      t->ouroRecompensa = 38 + 0.7 * m;
      t->xpRecompensa = 34;
      break;
  }
  t->vida = t->vidaMax;
  t->velocidade = 235;
  unidades.push_back(t);
  return t;
}

void Partida::tropa_(Tropa& t) {
  if (tempo < t.atordoadoAte || tempo < t.empurradoAte) {
    empurrao_(t);
    return;
  }
  if ((tick + t.id) % 3 == 0 || !t.alvo || !t.alvo->vivo) t.alvo = alvoTropa_(t);
  if (!t.alvo) {
    const auto n = static_cast<int>(t.pontos ? t.pontos->size() / 2 : 0);
    if (t.proximoPonto >= n) return;
    const double px = (*t.pontos)[static_cast<std::size_t>(2 * t.proximoPonto)];
    const double py = (*t.pontos)[static_cast<std::size_t>(2 * t.proximoPonto + 1)];
    if (dist2(t.x, t.y, px, py) >= 70.0 * 70.0) {
      const V2 u = V2(px - t.x, py - t.y).unit();
      moverTropa_(t, u.x * t.velocidade / 15, u.y * t.velocidade / 15);
    } else {
      t.proximoPonto += 1;
    }
    return;
  }
  Unidade& a = *t.alvo;
  if (distanciaBorda(t, a) > t.alcance) {
    const V2 u = V2(a.x - t.x, a.y - t.y).unit();
    moverTropa_(t, u.x * t.velocidade / 15, u.y * t.velocidade / 15);
    return;
  }
  t.olhar(a.x - t.x, a.y - t.y);
  if (tempo >= t.proximoGolpe) golpe_(t, a);
}

Unidade* Partida::alvoTropa_(Tropa& t) {
  Unidade* melhor = nullptr;
  double nota = 0;
  const auto time = static_cast<std::size_t>(t.time);
  // Lower is better; false when t may not take u. A unit of the other side's list is known to
  // be of the other side.
  const auto pontuar = [&](const Unidade* u, double& n, bool doOutroLado = false) {
    if (!u->vivo || (!doOutroLado && (u->time == t.time || u->time == 2))) return false;
    const double d2 = dist2(u->x, u->y, t.x, t.y);
    if (d2 > 409600) return false;
    if (u->estrutura()) {
      if (!atacavelNaCaminhada_(static_cast<const Torre&>(*u))) return false;
    } else if (!u->visivel[time]) {
      return false;
    }
    double bonus = 0;
    if (u->ehHeroi()) {
      bonus = 600;
      const auto* inimigo = static_cast<const Heroi*>(u);
      // Only an ally this hero hit a moment ago turns the bonus: most searches have none to ask.
      const bool nenhum = naCaminhada_ && celulas_ && (t.time == 0 || t.time == 1) && inimigo->slot >= 0 &&
                          inimigo->slot < 64 && !(golpesRecentes_()[time] >> inimigo->slot & 1);
      for (const Heroi* a : nenhum ? std::span<Heroi* const>{} : std::span<Heroi* const>{herois}) {
        if (a->time != t.time || !a->vivo || dist2(a->x, a->y, t.x, t.y) >= 409600) continue;
        const double* quando = a->golpesDeHerois.achar(inimigo->slot);
        if (quando && tempo - *quando < 2) {
          bonus = -400;
          break;
        }
      }
    } else if (u->estrutura()) {
      bonus = 300;
    }
    n = std::sqrt(d2) + bonus;
    return true;
  };
  const bool lado = naCaminhada_ && (t.time == 0 || t.time == 1);
  if (lado && tropasValidas_) {
    // Heroes aside, nothing scores below its distance: a target that still qualifies bounds
    // how far a better one may stand. Only what stands within 640 counts; a unit of slack
    // covers the rounding of the bound.
    double raio = 640, n = 0;
    if (t.alvo && !t.alvo->ehHeroi() && pontuar(t.alvo, n)) raio = std::min(raio, n);
    // A hero's bonus may be negative: with the square narrowed, heroes are weighed apart.
    const bool heroisAParte = raio < 640;
    std::size_t kMelhor = 0;
    const std::vector<Unidade*>& outros = ladosCaminhada_[1 - time];
    // The cells hand their points out in no set order: ties go to the earlier in the side's
    // list, as in a scan of the whole list.
    const auto considerar = [&](std::size_t k) {
      if (!pontuar(outros[k], n, true) || (melhor && (n > nota || (n == nota && k > kMelhor)))) return;
      melhor = outros[k];
      nota = n;
      kMelhor = k;
    };
    const bool porCelulas = gradeLados_[1 - time].perto(t.x, t.y, raio + desvioTropas_ + 1, [&](std::size_t k) {
      if (!heroisAParte || !outros[k]->ehHeroi()) considerar(k);
    });
    if (porCelulas) {
      if (heroisAParte)
        for (const std::size_t k : heroisLados_[1 - time]) considerar(k);
      return melhor;
    }
  }
  double n = 0;
  for (Unidade* u : lado ? ladosCaminhada_[1 - time] : unidades)
    if (pontuar(u, n) && (!melhor || n < nota)) {
      melhor = u;
      nota = n;
    }
  return melhor;
}

bool Partida::atacavelNaCaminhada_(const Torre& s) const {
  if (!naCaminhada_ || !celulas_) return podeAtacarEstrutura(s);
  if (s.atacavelEm != contagemEstruturas_) {
    s.atacavel = podeAtacarEstrutura(s);
    s.atacavelEm = contagemEstruturas_;
  }
  return s.atacavel;
}

const std::array<std::uint64_t, 2>& Partida::golpesRecentes_() {
  if (!golpesRecentesValidos_) {
    golpesRecentesLados_ = {0, 0};
    for (const Heroi* a : herois)
      if (a->time == 0 || a->time == 1)
        for (const auto& [slot, quando] : a->golpesDeHerois)
          if (slot >= 0 && slot < 64 && tempo - quando < 2)
            golpesRecentesLados_[static_cast<std::size_t>(a->time)] |= std::uint64_t{1} << slot;
    golpesRecentesValidos_ = true;
  }
  return golpesRecentesLados_;
}

void Partida::moverTropa_(Tropa& t, double dx, double dy) {
  double px = 0, py = 0;
  // A unit of the walk's troop list is known to be a troop.
  const auto separar = [&](const Unidade* o, bool tropa = false) {
    if (o == &t || !o->vivo || (!tropa && !o->ehTropa())) return;
    const double soma = o->raio + t.raio;
    const double d2 = dist2(o->x, o->y, t.x, t.y);
    if (d2 >= soma * soma || d2 <= 0.01) return;
    const double d = std::sqrt(d2);
    px += (soma - d) * 0.5 * (t.x - o->x) / d;
    py += (soma - d) * 0.5 * (t.y - o->y) / d;
  };
  // Two troops overlap only within the sum of their radii; the pushes add up in list order.
  const bool porCelulas =
      naCaminhada_ && tropasValidas_ &&
      gradeTropas_.pertoCada(t.x, t.y, std::max(t.raio + raioTropas_, 0.0) + desvioTropas_ + 1, t.raio + 1,
                             alcanceTropas_, [&](std::size_t k) { separar(tropasCaminhada_[k], true); });
  if (!porCelulas)
    for (const Unidade* o : naCaminhada_ ? tropasCaminhada_ : unidades) separar(o);
  moverUnidade_(t, dx + px, dy + py);
  t.ultimoMovimento = tempo;
  t.olhar(dx, dy);
}

}  // namespace sim
