/*
 * Hands out the memory units are built in, turns them, answers small membership questions, and
 * reduces a unit to a size estimate and to a stream of values in a Resumo. Each kind's resumir
 * calls Unidade::resumir first and then appends its own fields, so the shared part comes first for
 * every kind. The order of the << operators is part of the result: moving, adding or dropping one
 * changes the summary of an unchanged match. Pointers go in as ids or as the values behind them,
 * not as addresses, which differ between a match and its copy.
 */
#include "sim/src/unidades.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/src/resumo.h"

namespace sim {

namespace {

// A null skill is written as "-", so an absent one still takes its place in the stream.
void resumirSkill(Resumo& r, const SkillDef* s) { r << (s ? std::string_view(s->id) : "-"); }

}  // namespace

// Sizes are rounded up to whole lines, 200 bytes to 256, so proximo_ stays on a line boundary for
// the next unit. When the request exceeds what is left, a new block starts and the tail of the old
// one is given up. A request above kBloco gets a block of exactly its size and leaves livre_ at 0.
void* ReservaUnidades::alocar(std::size_t n) {
  n = (n + kLinha - 1) / kLinha * kLinha;
  if (n > livre_) {
    const std::size_t tamanho = std::max(n, kBloco);
    std::unique_ptr<std::byte, Liberar> bloco(
        static_cast<std::byte*>(::operator new(tamanho, std::align_val_t{kLinha})));
    proximo_ = bloco.get();
    blocos_.push_back(std::move(bloco));
    livre_ = tamanho;
  }
  void* p = proximo_;
  proximo_ += n;
  livre_ -= n;
  return p;
}

// Keeps a pointer to def, which must therefore outlive the hero. ressonancia starts at a real
// entry because resumir reads its id without a null test.
Heroi::Heroi(int id, const HeroiDef& def, int slot, int time, int nivelMax, double x, double y)
    : Unidade(id, tipo_unidade::heroi, time, x, y, def.raio),
      def(&def),
      slot(slot),
      nivelMax(nivelMax),
      ressonancia(&ressonanciaPorId("assalto")) {
  velProjetil = def.velProjetil;
}

// lado follows the sign of dx alone, with dx = 0 counting as 1. direcao counts eighths of a turn
// from +x towards +y, so 2 is +y and 4 is -x. For (-3, 1), lado is -1 and 1 < 3 * 0.414 = 1.24, so
// direcao is 4.
void Unidade::olhar(double dx, double dy) {
  if (std::abs(dx) + std::abs(dy) < 0.001) return;
  lado = dx >= 0 ? 1 : -1;
  // The eighth of the turn, read off the slope away from the boundaries between eighths
  // (tan 22.5 degrees, with a margin far wider than the angle's rounding); near one, atan2
  // decides as it always has.
  constexpr double kTan = 0.41421356237309503, kFolga = 1e-6;
  const double ax = std::abs(dx), ay = std::abs(dy);
  if (ay < ax * (kTan - kFolga)) {
    direcao = dx > 0 ? 0 : 4;
    return;
  }
  if (ax < ay * (kTan - kFolga)) {
    direcao = dy > 0 ? 2 : 6;
    return;
  }
  if (ay > ax * (kTan + kFolga) && ax > ay * (kTan + kFolga)) {
    direcao = dx > 0 ? (dy > 0 ? 1 : 7) : (dy > 0 ? 3 : 5);
    return;
  }
  // The rounded angle runs from -4 to 4; adding 8 before the remainder keeps it non-negative, so
  // -1 becomes 7 while -4 and 4 both become 4.
  const double oitavo = std::round(std::atan2(dy, dx) / (std::numbers::pi / 4));
  direcao = (static_cast<int>(oitavo) + 8) % 8;
}

// Tests presence, not `ate`, so a buff counts until it is taken off the list.
bool Heroi::temBuff(std::string_view id) const {
  for (const Buff& b : buffs)
    if (b.id == id) return true;
  return false;
}

bool Heroi::possui(std::string_view item) const {
  for (const std::string& i : itens)
    if (i == item) return true;
  return false;
}

// False for an empty camp too; dead beasts may stay in feras without counting.
bool Acampamento::vivo() const {
  for (const Fera* f : feras)
    if (f->vivo) return true;
  return false;
}

// Counts half a Heroi for any kind of unit; Heroi::bytes adds the other half, so a hero comes to
// one whole sizeof(Heroi) plus its containers.
std::size_t Unidade::bytes() const {
  return sizeof(Heroi) / 2 + queimaduras.capacity() * sizeof(Queimadura) +
         golpesDeHerois.size() * sizeof(std::pair<int, double>);
}

std::size_t Heroi::bytes() const {
  std::size_t n = Unidade::bytes() + sizeof(Heroi) / 2 + itens.capacity() * sizeof(std::string) +
                  buffs.capacity() * sizeof(Buff) + avancoAtingidos.size() * 40 +
                  brasaPronta.size() * sizeof(std::pair<int, double>) + 512;
  return n;
}

void Unidade::resumir(Resumo& r) const {
  r << id << tipo << time << x << y << raio << lado << direcao << mortoEm << vida << vidaMax
    << ataque << poder << armadura << resistencia << velAtaque << alcance << velocidade << regen
    << critico << reducaoRecarga << rouboVida << vampSkill << penArmadura << penResistencia
    << poderCura << danoFeras << escudo << escudoAte << atingidoEm << golpeDx << golpeDy
    << feridaAte << ferida << atordoadoAte << presoAte << lentoAte << lentidao << empurradoAte
    << empurraoVx << empurraoVy << invulneravelAte;
  // A list's length goes in before its elements, so values cannot slide from one list into the
  // next and give the same stream.
  r << queimaduras.size();
  for (const Queimadura& q : queimaduras)
    r << idDe(q.fonte) << q.dps << q.ate << static_cast<int>(q.tipo);
  r << proximoGolpe << golpeEm << ultimoMovimento << idDe(alvo) << vivo << combateAte << agressaoAte
    << arbusto << visivel[0] << visivel[1] << velProjetil;
  r << golpesDeHerois.size();
  for (const auto& [slot, t] : golpesDeHerois) r << slot << t;
}

// Optionals write has_value beside a fallback, which tells an empty alvoId from one holding 0. The
// name is blanked unless comNomes is set, so it can be kept from affecting the result.
void Heroi::resumir(Resumo& r) const {
  Unidade::resumir(r);
  r << def->id << slot << nivelMax << (r.comNomes ? std::string_view(nome) : std::string_view()) << rota << anciaAte << bot << dificuldade << skin
    << autoPiloto << recargaInstantanea << nivel << xp << ouro << ouroTotal;
  r << itens.size();
  for (const std::string& i : itens) r << i;
  r << ranks.size();
  for (const auto& [k, v] : ranks) r << k << v;
  r << recargas.size();
  for (const auto& [k, v] : recargas) r << k << v;
  r << pontosEvolucao << autoEvoluir << cargasVigia << proximaCargaVigia << centelha
    << quarta.has_value() << quarta.value_or("") << frasco.has_value()
    << static_cast<int>(frasco.value_or(Frasco::vigor)) << frascoPronto << beneficioAte
    << ressonancia->id << talento << movX << movY << ultimaEntrada << atacarAte
    << alvoId.has_value() << alvoId.value_or(0) << avancoAte << avancoVx << avancoVy << avancoX
    << avancoY;
  resumirSkill(r, avancoSkill);
  r << avancoRank << avancoAtingidos.size();
  for (int i : avancoAtingidos) r << i;
  r << retornoAte << renasceEm << buffs.size();
  for (const Buff& b : buffs)
    r << b.id << b.ate << b.ataque << b.armadura << b.velAtaque << b.velocidade << b.recarga
      << b.auraDano << b.auraRaio << b.regen;
  r << feridaAoGolpear << quebraEscudo << tenacidade << memoria << memoriaAte << contaGolpes
    << contaAcertos << escudoPassivaPronto << ultimoAlvo << acumulos << acumulosAte << golpeForte
    << cargasEstatica << danoEstatica << contaLamina << egidePronta << botasAtivas
    << brasaPronta.size();
  for (const auto& [id, t] : brasaPronta) r << id << t;
  r << abates << mortes << assistencias << abatesTropas << sequencia << multiAbate << ultimoAbateEm
    << danoHerois << danoTorres << danoRecebido << cura << abandonou << ultimoLancamentoEm
    << ultimaSkill << mente.has_value();
  if (mente)
    r << mente->rota << mente->reacao << mente->erroMira << mente->agressividade
      << mente->limiarFuga << mente->proximoPensar << mente->fugindo;
}

void Torre::resumir(Resumo& r) const {
  Unidade::resumir(r);
  r << rota << nivel << renasceEm << acumulos << ultimoAlvo;
}

void Tropa::resumir(Resumo& r) const {
  Unidade::resumir(r);
  // A missing path counts as 0 points, the same as an empty one.
  r << rota << (pontos ? pontos->size() : 0);
  if (pontos)
    for (double v : *pontos) r << v;
  r << proximoPonto << ouroRecompensa << xpRecompensa;
}

void Fera::resumir(Resumo& r) const {
  Unidade::resumir(r);
  r << acampamento << variante << casaX << casaY << voltando << ouroRecompensa << xpRecompensa;
}

}  // namespace sim
