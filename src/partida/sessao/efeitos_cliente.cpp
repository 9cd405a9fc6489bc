/*
 * Decodes server effect entries through one constant table and keeps the list of live effect
 * records. A code is looked up with `linhaDoCodigo`; its row then gives the argument shape to
 * check, the lifetime and the reader that fills the record made by `EfeitosCliente::novo`. The
 * readers and duration functions index the entry without checking it, so the shape check has to
 * come first. Times are in seconds on the caller's clock, and `limpar` drops records by that
 * clock.
 */
#include "src/partida/sessao/efeitos_cliente.h"

#include "src/partida/sessao/estado_cliente.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Readers of entries whose shape was checked: an int saturates, a number is read as it is.
int argInt(const Json& e, std::size_t i) { return inteiroMensagem(e[i]); }
double argNum(const Json& e, std::size_t i) { return e[i].get<double>(); }

// A projectile that does not fly still fades: range / 0 would never expire.
double durProjetil(const Json& e) { return argNum(e, 6) > 0 ? argNum(e, 7) / argNum(e, 6) : 0.5; }
// The entry gives milliseconds and the record wants seconds; 0.05 s is added, so 1000 gives 1.05.
double durArea(const Json& e) { return argNum(e, 4) / 1000 + 0.05; }
double durZona(const Json& e) { return argNum(e, 4) / 1000; }
double durCanal(const Json& e) { return argNum(e, 3) / 1000; }
double durRetorno(const Json& e) { return argNum(e, 2) / 1000; }
double durGolpe(const Json& e)
{
    const int v = argInt(e, 2);
    return v == 1 ? 0.375 : v == 0 ? 0.3 : 0.18;
}

// Directions arrive as thousandths, so 707 becomes 0.707. Speed, range and width are taken as
// sent, and `durProjetil` reads the same speed and range for the lifetime.
void lerProjetil(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.entidade = argInt(e, 1);
    f.x = argNum(e, 2);
    f.y = argNum(e, 3);
    f.dx = argNum(e, 4) / 1000;
    f.dy = argNum(e, 5) / 1000;
    f.vel = argNum(e, 6);
    f.alcance = argNum(e, 7);
    f.largura = argNum(e, 8);
    f.arte = argInt(e, 9);
}
void lerDisparo(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.fonte = argInt(e, 1);
    f.unidade = argInt(e, 2);
    f.arte = argInt(e, 3);
}
// Serves both areas and zones, which share one shape. Index 4 is left out here because it is the
// duration that `durArea` and `durZona` read.
void lerArea(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.x = argNum(e, 1);
    f.y = argNum(e, 2);
    f.raio = argNum(e, 3);
    f.arte = argInt(e, 5);
}
void lerExplosao(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.x = argNum(e, 1);
    f.y = argNum(e, 2);
    f.raio = argNum(e, 3);
    // The shape "ddd|i" lets this last argument be missing, so the size is tested before the read.
    f.arte = e.size() > 4 ? argInt(e, 4) : 0;
}
void lerCone(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.x = argNum(e, 1);
    f.y = argNum(e, 2);
    f.dx = argNum(e, 3) / 1000;
    f.dy = argNum(e, 4) / 1000;
    f.alcance = argNum(e, 5);
    f.largura = argNum(e, 6);
    f.arte = argInt(e, 7);
}
// A dash starts where its unit was last seen, else at its end.
void lerInvestida(EfeitoVisual& f, const Json& e, const Quadro* ultimo)
{
    f.entidade = argInt(e, 1);
    f.x2 = argNum(e, 2);
    f.y2 = argNum(e, 3);
    const UnidadeR* u = ultimo ? ultimo->unidade(f.entidade) : nullptr;
    f.x = u ? u->x : f.x2;
    f.y = u ? u->y : f.y2;
    f.arte = argInt(e, 4);
}
void lerCanal(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.entidade = argInt(e, 1);
    f.arte = argInt(e, 2);
}
void lerLancamento(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.entidade = argInt(e, 1);
    f.variante = argInt(e, 2);
}
void lerUnidade(EfeitoVisual& f, const Json& e, const Quadro*) { f.unidade = argInt(e, 1); }
void lerUnidadeVariante(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.unidade = argInt(e, 1);
    f.variante = argInt(e, 2);
}
void lerSalto(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.unidade = argInt(e, 1);
    f.x = argNum(e, 2);
    f.y = argNum(e, 3);
    f.x2 = argNum(e, 4);
    f.y2 = argNum(e, 5);
}
void lerItem(EfeitoVisual& f, const Json& e, const Quadro*)
{
    f.fonte = argInt(e, 1);
    f.unidade = argInt(e, 2);
    f.variante = argInt(e, 3);
}

} // namespace

namespace tabela_efeitos {

using E = EspecieEfeito;
using O = OuvinteEfeito;

// In the order of the kinds. Kinds with a reader of null are handled by the client state's own
// rules (they end, merge or filter records instead of only making one).
constexpr std::array<LinhaEfeito, especiesEfeito> linhas { {
    { E::projetil, "p", "", true, "idddddddi", 0, durProjetil, lerProjetil, "projetil", O::todos },
    { E::fimProjetil, "px", "", true, "i", 0, nullptr, nullptr, nullptr, O::ninguem },
    { E::disparo, "b", "", true, "iii", 0.22, nullptr, lerDisparo, nullptr, O::ninguem },
    { E::area, "a", "", true, "ddddi", 0, durArea, lerArea, nullptr, O::ninguem },
    { E::zona, "z", "", true, "ddddi", 0, durZona, lerArea, nullptr, O::ninguem },
    { E::explosao, "o", "", true, "ddd|i", 0.45, nullptr, lerExplosao, "explosao", O::todos },
    { E::cone, "c", "", true, "ddddddi", 0.32, nullptr, lerCone, nullptr, O::ninguem },
    { E::investida, "i", "", true, "iddi", 0.3, nullptr, lerInvestida, nullptr, O::ninguem },
    { E::canal, "u", "", true, "iid", 0, durCanal, lerCanal, nullptr, O::ninguem },
    { E::lancamento, "s", "", true, "ii", 0.25, nullptr, lerLancamento, nullptr, O::ninguem },
    { E::dano, "d", "", true, "iiii", 0.9, nullptr, nullptr, nullptr, O::ninguem },
    { E::cura, "+", "", true, "|ii", 0.9, nullptr, nullptr, nullptr, O::ninguem },
    { E::escudo, "e", "", true, "i", 0.5, nullptr, lerUnidade, "escudo", O::alvoMeu },
    { E::golpe, "h", "", true, "ii", 0, durGolpe, lerUnidadeVariante, nullptr, O::ninguem },
    { E::ouro, "g", "", true, "ii", 0.9, nullptr, nullptr, nullptr, O::ninguem },
    { E::nivel, "nv", "", true, "i", 1.2, nullptr, lerUnidade, "nivel", O::alvoMeu },
    { E::retorno, "R", "", true, "id", 0, durRetorno, lerUnidade, nullptr, O::ninguem },
    { E::fimRetorno, "Rx", "", true, "i", 0, nullptr, nullptr, nullptr, O::ninguem },
    { E::reaparecer, "r", "ret", true, "i", 0.7, nullptr, lerUnidade, nullptr, O::ninguem },
    { E::torre, "T", "", true, "i", 1.4, nullptr, lerUnidade, "torre", O::todos },
    { E::salto, "sl", "", true, "idddd", 0.5, nullptr, lerSalto, nullptr, O::ninguem },
    { E::item, "it", "", true, "iii", 0.9, nullptr, lerItem, "skill", O::fonteMinha },
    { E::centelha, "sp", "", true, "ii", 0.4, nullptr, lerUnidadeVariante, nullptr, O::ninguem },
    { E::abate, "abate", "", false, "", 1.1, nullptr, nullptr, nullptr, O::ninguem },
    { E::abateMeu, "abate_meu", "", false, "", 1.2, nullptr, nullptr, nullptr, O::ninguem },
    { E::impacto, "vfx", "", false, "", 0.3, nullptr, nullptr, nullptr, O::ninguem },
    { E::brilhoCura, "cura", "", false, "", 0.6, nullptr, nullptr, nullptr, O::ninguem },
    { E::escudoQuebra, "eq", "", false, "", 0.5, nullptr, nullptr, nullptr, O::ninguem },
} };

// `linhaEfeito` uses the kind's value as the index, so a misplaced row would give one kind the
// data of another. A row left out at the end is caught too: it would be zero-filled, with kind 0
// at a higher index.
constexpr bool linhasEmOrdem()
{
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (std::size_t(linhas[i].especie) != i)
            return false;
    return true;
}
static_assert(linhasEmOrdem(), "one row per kind, in the kinds' order");

} // namespace tabela_efeitos

// Needs a real enumerator; the index is not checked.
const LinhaEfeito& linhaEfeito(EspecieEfeito especie) { return tabela_efeitos::linhas[std::size_t(especie)]; }

const LinhaEfeito* linhaDoCodigo(std::string_view codigo)
{
    // Rows without a second code hold an empty `apelido`, so an empty code would otherwise match
    // the first of them.
    if (codigo.empty())
        return nullptr;
    for (const LinhaEfeito& l : tabela_efeitos::linhas)
        if (l.doServidor && (l.codigo == codigo || l.apelido == codigo))
            return &l;
    return nullptr;
}

// A row's `duracao` wins over `segundos`, which is 0 in the rows that have one.
double duracaoEfeito(const LinhaEfeito& linha, const Json& entrada) { return linha.duracao ? linha.duracao(entrada) : linha.segundos; }

// ---- EfeitosCliente ----

EfeitoVisual& EfeitosCliente::novo(EspecieEfeito especie, double dur, double agora)
{
    // The returned reference points into `lista` and holds only until the next record is added or
    // removed. Callers fill the record before making another.
    EfeitoVisual e;
    e.tipo = especie;
    e.inicio = agora;
    // A finite lifetime whatever the server says, and never more records than the cap.
    e.dur = std::isnan(dur) ? 0 : std::clamp(dur, 0.0, duracaoMaxima);
    // With 1024 records, 1024 / 4 + 1 = 257 go from the front and 767 stay. Dropping a block makes
    // the costly shift of the vector rare when many effects arrive together.
    if (lista.size() >= maximo)
        lista.erase(lista.begin(), lista.begin() + std::ptrdiff_t(lista.size() / 4 + 1));
    lista.push_back(std::move(e));
    return lista.back();
}

bool EfeitosCliente::podeVfx(int chave, double intervalo, double agora)
{
    const auto it = ultimoVfx_.find(chave);
    // A key not seen yet counts as played at -9, so it passes at clock 0 for intervals up to 9
    // seconds.
    const double ultimo = it == ultimoVfx_.end() ? -9 : it->second;
    if (agora - ultimo < intervalo)
        return false;
    ultimoVfx_[chave] = agora;
    // Bounds the map: the 401st key empties it, its own entry included, and after that each key
    // starts afresh.
    if (ultimoVfx_.size() > 400)
        ultimoVfx_.clear();
    return true;
}

void EfeitosCliente::limpar(double agora)
{
    // Records stay 0.1 s past their lifetime unless marked inactive. The lifetime is capped again
    // because `lista` is public and `dur` can be changed after `novo`.
    std::erase_if(lista, [agora](const EfeitoVisual& e) { return !e.ativo || agora - e.inicio > std::min(e.dur, duracaoMaxima) + 0.1; });
    if (lista.size() > maximo)
        lista.erase(lista.begin(), lista.end() - std::ptrdiff_t(maximo));
}

void EfeitosCliente::esquecer()
{
    lista.clear();
    barraVida.clear();
    ultimoVfx_.clear();
}
