/*
 * Decodes the units of a snapshot and works out the list to draw for a frame. `receber` buffers
 * snapshots and tracks the offset between the client and server clocks; `agora` uses that offset
 * to find the two snapshots around the drawn moment and blends their units. The own hero is the
 * exception: it takes its place from the prediction and its ages from the present. Values forced
 * on the drawn copies win over the ones the snapshot carried. The list is cached per frame time
 * and dropped when a snapshot arrives.
 */
#include "src/partida/sessao/interpolacao_cliente.h"

#include "src/partida/sessao/predicao_cliente.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Clamped before the cast, because converting an out-of-range double to int is undefined; NaN
// becomes 0.
int arredondarUnidade(double d)
{
    const double r = std::round(d);
    return std::isnan(r) ? 0 : int(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

// Shared by all calls made before the first snapshot, so callers get an empty list and not a null
// pointer.
const auto semUnidades = std::make_shared<const std::vector<UnidadeR>>();

} // namespace

double numeroMensagem(const Json& v)
{
    if (!v.is_number())
        throw ErroMensagem("not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d))
        throw ErroMensagem("not a finite number");
    return d;
}

int inteiroMensagem(const Json& v)
{
    // Truncates towards zero, so 2.9 gives 2 and -2.9 gives -2; 1e12 saturates at INT_MAX.
    const double t = std::trunc(numeroMensagem(v));
    return int(std::clamp(t, double(INT_MIN), double(INT_MAX)));
}

UnidadeR UnidadeR::de(const Json& arr)
{
    if (!arr.is_array() || arr.size() < 9)
        throw ErroMensagem("unit array shorter than nine elements");
    UnidadeR u;
    u.id = inteiroMensagem(arr[0]);
    u.tipo = inteiroMensagem(arr[1]);
    u.time = inteiroMensagem(arr[2]);
    u.x = numeroMensagem(arr[3]);
    u.y = numeroMensagem(arr[4]);
    u.vida = inteiroMensagem(arr[5]);
    // At least 1, so a health ratio never divides by zero.
    u.vidaMax = std::max(inteiroMensagem(arr[6]), 1);
    u.face = inteiroMensagem(arr[7]);
    u.bits = inteiroMensagem(arr[8]);
    auto extras = std::make_shared<std::vector<int>>();
    // The size check above keeps this subtraction from wrapping around.
    extras->reserve(arr.size() - 9);
    for (std::size_t i = 9; i < arr.size(); ++i)
        extras->push_back(inteiroMensagem(arr[i]));
    u.extras = std::move(extras);
    return u;
}

// Heroes and other units lay out their extras differently, so each reader passes both positions,
// counted from array element 9. A negative position means that kind lacks the field; it and a
// short array both give nothing, and the caller picks the default.
std::optional<int> UnidadeR::extra(int heroi, int outro) const
{
    const int i = this->heroi() ? heroi : outro;
    if (i < 0 || !extras || std::size_t(i) >= extras->size())
        return std::nullopt;
    return (*extras)[std::size_t(i)];
}

// A forced animation wins, then the one sent; without either it is derived from the state, with
// death ahead of the flag bits.
int UnidadeR::animacao() const
{
    if (animacaoForcada)
        return *animacaoForcada;
    if (auto a = extra(6, 2))
        return *a;
    if (vida < 1)
        return 6;
    if (bit(0x2))
        return 2;
    if (bit(0x1))
        return 1;
    return 0;
}

int UnidadeR::duracaoAnimacao() const
{
    // A sent duration of zero or less counts as not sent and falls to the defaults.
    if (auto d = extra(8, 4); d && *d > 0)
        return *d;
    const int a = animacao();
    return a == 6 ? 1200 : a < 3 ? 600
                                 : 700;
}

int UnidadeR::idadeAnimacao() const { return extra(7, 3).value_or(0); }
double UnidadeR::idadeVisual() const { return idadeVisualForcada ? *idadeVisualForcada : double(idadeAnimacao()); }

int UnidadeR::impactoIdade() const
{
    if (impactoForcado)
        return *impactoForcado;
    // Without the field the impact counts as long past.
    return extra(9, 5).value_or(999999);
}

double UnidadeR::impactoDx() const { return extra(10, 6).value_or(0) / 1000.0; }
double UnidadeR::impactoDy() const { return extra(11, 7).value_or(0) / 1000.0; }

int UnidadeR::direcao8() const
{
    if (direcaoForcada)
        return *direcaoForcada;
    if (auto d = extra(5, 1))
        return *d;
    // Directions are eighths of a turn starting at +x, so facing left is 4 and right is 0.
    return face < 0 ? 4 : 0;
}

int UnidadeR::heroiIdx() const { return heroi() ? extra(0, -1).value_or(0) : 0; }
int UnidadeR::nivel() const { return heroi() ? extra(1, -1).value_or(1) : 1; }
int UnidadeR::escudo() const { return heroi() ? extra(2, -1).value_or(0) : 0; }
int UnidadeR::slot() const { return heroi() ? extra(3, -1).value_or(-1) : -1; }
int UnidadeR::skin() const { return heroi() ? extra(4, -1).value_or(0) : 0; }

// The pointer goes into `unidades`, so inserting another unit may invalidate it.
const UnidadeR* Quadro::unidade(int id) const
{
    const auto it = indice.find(id);
    return it == indice.end() ? nullptr : &unidades[it->second];
}

void Quadro::inserir(UnidadeR u)
{
    // Replacing in place keeps every stored index valid.
    if (const auto it = indice.find(u.id); it != indice.end()) {
        unidades[it->second] = std::move(u);
        return;
    }
    indice.emplace(u.id, unidades.size());
    unidades.push_back(std::move(u));
}

// ---- InterpolacaoCliente ----

InterpolacaoCliente::InterpolacaoCliente()
    : desvioServidor(std::numeric_limits<double>::quiet_NaN())
{
}

void InterpolacaoCliente::receber(Quadro q, double relogio)
{
    // A frame at the same client time would otherwise get the list built before this snapshot.
    cacheUnidades.reset();
    cacheEm.reset();
    const double c = q.tm - relogio * 1000;
    // A larger difference means a faster delivery, so it is taken at once, while a smaller one
    // pulls the offset by only 2 %. From 1000, a sample of 1010 gives 1010, but one of 960 gives
    // 999.2. One slow packet hardly moves the clock.
    if (std::isnan(desvioServidor) || desvioServidor < c)
        desvioServidor = c;
    else
        desvioServidor += (c - desvioServidor) * 0.02;
    quadros.push_back(std::move(q));
    while (quadros.size() > 6)
        quadros.erase(quadros.begin());
    chegadaRetrato = relogio;
}

void InterpolacaoCliente::esquecer()
{
    unidadesCongeladas.reset();
    pausaAte = -1;
}

std::shared_ptr<const std::vector<UnidadeR>> InterpolacaoCliente::agora(double relogio, std::optional<int> meuId, const PredicaoCliente& pred)
{
    if (quadros.empty())
        return semUnidades;
    if (cacheEm && *cacheEm == relogio && cacheUnidades)
        return cacheUnidades;
    const double agora = relogio * 1000 + desvioServidor;
    const double alvo = agora - 110;
    // If no pair encloses the target because it is older than the buffer, these ends stay and `t`
    // clamps to 0, which gives the oldest positions.
    const Quadro* a = &quadros.front();
    const Quadro* b = &quadros.back();
    for (std::size_t i = 0; i + 1 < quadros.size(); ++i) {
        if (quadros[i].tm <= alvo && quadros[i + 1].tm >= alvo) {
            a = &quadros[i];
            b = &quadros[i + 1];
            break;
        }
    }
    // Past the newest snapshot the units hold still; nothing is extrapolated.
    if (alvo >= quadros.back().tm)
        a = b = &quadros.back();
    // With snapshots at 1000 and 1066 ms and a target of 1033, `t` is 0.5. Equal times give 1,
    // which avoids a division by zero.
    const double t = b->tm - a->tm <= 0 ? 1 : std::clamp((alvo - a->tm) / (b->tm - a->tm), 0.0, 1.0);
    // The previous frame's list is refilled when nobody else holds it: no allocation per frame.
    std::shared_ptr<std::vector<UnidadeR>> lista;
    if (cacheUnidades && cacheUnidades.use_count() == 1) {
        // Casting const away is legal here because the vector was created non-const in the branch
        // below.
        lista = std::const_pointer_cast<std::vector<UnidadeR>>(std::move(cacheUnidades));
        lista->clear();
    } else {
        lista = std::make_shared<std::vector<UnidadeR>>();
    }
    lista->reserve(b->unidades.size());
    for (const UnidadeR& u : b->unidades) {
        UnidadeR v = u;
        const bool meu = meuId && u.id == *meuId;
        const double ref = meu ? agora : alvo;
        // Ages are sent as of `b->tm` and shifted to the drawn moment: 100 ms in a snapshot at
        // 1000 is 60 when drawing 960.
        v.impactoForcado = std::max(0, arredondarUnidade(u.impactoIdade() + ref - b->tm));
        v.idadeVisualForcada = std::clamp(u.idadeAnimacao() + ref - b->tm, 0.0, double(u.duracaoAnimacao()));
        // A unit that is new, or that moved 500 or more (both axes summed), appears at its new
        // place instead of sliding across the map.
        if (const UnidadeR* p = a->unidade(u.id); p && t < 1 && std::abs(p->x - u.x) + std::abs(p->y - u.y) < 500) {
            v.x = p->x + (u.x - p->x) * t;
            v.y = p->y + (u.y - p->y) * t;
        }
        if (meu && pred.ancorado) {
            v.x = pred.mostradoX;
            v.y = pred.mostradoY;
            if (std::abs(pred.ultimoMx) > 0.1)
                v.face = pred.ultimoMx > 0 ? 1 : -1;
            if (pred.movendo()) {
                v.bits |= 0x1;
                // Only idle or walking is overridden, so an attack or a death keeps its own
                // animation.
                if (v.animacao() <= 1 && v.vida > 0) {
                    // Rounds the angle to an eighth of a turn, and the mask wraps negatives:
                    // moving along -y gives -2, which becomes 6.
                    v.direcaoForcada = arredondarUnidade(std::atan2(pred.ultimoMy, pred.ultimoMx) / 0.7853981633974483) & 7;
                    v.animacaoForcada = 1;
                }
            }
        }
        lista->push_back(std::move(v));
    }
    cacheEm = relogio;
    cacheUnidades = std::move(lista);
    return cacheUnidades;
}
