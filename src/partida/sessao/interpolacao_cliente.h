#pragma once
// The snapshots the client keeps and the units drawn between them: the last six snapshots in
// server time, the offset from the client clock, and the per-frame list of units placed 110 ms
// behind the newest server time (the own hero where the prediction shows it).
#include "plataforma/json.h"
#include "sim/src/tipo_unidade.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace tipo_unidade = sim::tipo_unidade;

// A message, event or effect entry whose fields have the wrong kind. Nothing of it was applied.
class ErroMensagem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The strict readers of a message's numbers: a finite number, else ErroMensagem; where an int is
// expected, truncated and saturated to the int range.
double numeroMensagem(const Json& v);
int inteiroMensagem(const Json& v);

// One unit of a snapshot. Copies made for drawing share `extras` and carry the overrides.
struct UnidadeR {
    int id = 0;
    int tipo = 0;
    int time = 0;
    double x = 0;
    double y = 0;
    int vida = 0;
    int vidaMax = 1;
    int face = 1;
    int bits = 0;
    std::shared_ptr<const std::vector<int>> extras;
    std::optional<int> direcaoForcada;
    std::optional<int> animacaoForcada;
    std::optional<double> idadeVisualForcada;
    std::optional<int> impactoForcado;

    // From one unit array: at least nine numbers. Throws ErroMensagem otherwise.
    static UnidadeR de(const Json& arr);

    bool heroi() const { return tipo == tipo_unidade::heroi; }
    bool estrutura() const { return tipo_unidade::estrutura(tipo); }
    int animacao() const;
    int duracaoAnimacao() const;
    int idadeAnimacao() const;
    double idadeVisual() const;
    int impactoIdade() const;
    double impactoDx() const;
    double impactoDy() const;
    int direcao8() const;
    int heroiIdx() const;
    int nivel() const;
    int escudo() const;
    int slot() const;
    int skin() const;
    bool bit(int mascara) const { return (bits & mascara) != 0; }

private:
    std::optional<int> extra(int heroi, int outro) const;
};

// One received snapshot: server time in ms and its units in snapshot order.
struct Quadro {
    double tm = 0;
    std::vector<UnidadeR> unidades;
    std::unordered_map<int, std::size_t> indice;

    const UnidadeR* unidade(int id) const;
    void inserir(UnidadeR u); // a repeated id replaces the earlier unit in its place
};

class PredicaoCliente;

class InterpolacaoCliente {
public:
    InterpolacaoCliente();

    // A new snapshot received at client time `relogio` (seconds); the oldest goes past six.
    void receber(Quadro q, double relogio);
    const Quadro* ultimo() const { return quadros.empty() ? nullptr : &quadros.back(); }
    // The units to draw at `relogio`; shared, valid until the next snapshot or frame.
    std::shared_ptr<const std::vector<UnidadeR>> agora(double relogio, std::optional<int> meuId, const PredicaoCliente& predicao);
    // Forgets the frozen frame of a kill pause.
    void esquecer();

    std::vector<Quadro> quadros; // oldest first, at most 6
    double desvioServidor; // server ms minus client ms; NaN until the first snapshot
    double chegadaRetrato = 0; // client seconds when the newest snapshot arrived
    // A kill's short freeze: the units stay as they were until `pausaAte`.
    std::shared_ptr<const std::vector<UnidadeR>> unidadesCongeladas;
    double pausaAte = -1;
    std::shared_ptr<const std::vector<UnidadeR>> cacheUnidades;
    std::optional<double> cacheEm;
};
