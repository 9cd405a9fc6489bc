#pragma once
// The match's visual effects on the client side: a server effect entry decoded once into a kind,
// one table row per kind (argument shape, lifetime, reader, sound), and the live records the world
// painter draws, capped in number and in lifetime whatever the server sends.
#include "plataforma/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Quadro;

enum class EspecieEfeito : std::uint8_t {
    projetil, // "p"
    fimProjetil, // "px": ends a projectile, no record of its own
    disparo, // "b": a basic attack's bolt
    area, // "a": a telegraphed area
    zona, // "z": a lasting zone
    explosao, // "o"
    cone, // "c"
    investida, // "i"
    canal, // "u"
    lancamento, // "s": a skill cast
    dano, // "d"
    cura, // "+"
    escudo, // "e"
    golpe, // "h": a hit on a unit
    ouro, // "g"
    nivel, // "nv"
    retorno, // "R": recall channel
    fimRetorno, // "Rx"
    reaparecer, // "r" (also "ret")
    torre, // "T": a tower falls
    salto, // "sl"
    item, // "it": an item's active
    centelha, // "sp": a spell
    // Made by the client.
    abate, // an enemy hero falls
    abateMeu, // the own kill's gold
    impacto, // a magic or true damage hit
    brilhoCura, // a large heal's glow
    escudoQuebra, // a shield breaks
};
inline constexpr std::size_t especiesEfeito = std::size_t(EspecieEfeito::escudoQuebra) + 1;

struct EfeitoVisual {
    EspecieEfeito tipo = EspecieEfeito::projetil;
    double inicio = 0;
    std::optional<double> retratoTm;
    double dur = 0;
    double x = 0;
    double y = 0;
    double x2 = 0;
    double y2 = 0;
    double raio = 0;
    double dx = 0;
    double dy = 0;
    double vel = 0;
    double alcance = 0;
    double largura = 0;
    int arte = 0;
    int lado = 0;
    int entidade = 0;
    int unidade = 0;
    int fonte = 0;
    int valor = 0;
    int variante = 0;
    std::optional<int> timeVisivel;
    bool ativo = true;
};

// Who hears a kind's sound when its record is made.
enum class OuvinteEfeito : std::uint8_t {
    ninguem,
    todos,
    alvoMeu, // the own hero is the record's unit
    fonteMinha, // the own hero is the record's source
};

struct LinhaEfeito {
    EspecieEfeito especie;
    std::string_view codigo; // as the server sends it; the client's own kinds go by this name too
    std::string_view apelido; // a second server code of the same kind
    bool doServidor;
    // Argument shape: 'i' an int, 'd' a number, 'x' any value; what follows '|' may be missing.
    std::string_view forma;
    double segundos; // the lifetime, unless `duracao` reads it from the entry
    double (*duracao)(const Json& entrada);
    // Fills the record from a checked entry; `ultimo` is the newest snapshot, if any.
    void (*ler)(EfeitoVisual& f, const Json& entrada, const Quadro* ultimo);
    const char* som;
    OuvinteEfeito ouvinte;
};

const LinhaEfeito& linhaEfeito(EspecieEfeito especie);
// The row of a server code; none for an unknown code or a kind only the client makes.
const LinhaEfeito* linhaDoCodigo(std::string_view codigo);
inline std::string_view codigoEfeito(EspecieEfeito especie) { return linhaEfeito(especie).codigo; }
// The lifetime of a new record of that row, before the cap.
double duracaoEfeito(const LinhaEfeito& linha, const Json& entrada);

// The live effect records and what their painters remember between frames.
class EfeitosCliente {
public:
    // Effects live at most this long and this many at once, whatever the server sends.
    static constexpr double duracaoMaxima = 30;
    static constexpr std::size_t maximo = 1024;

    // A new record started at `agora`; the oldest quarter goes when the list is full.
    EfeitoVisual& novo(EspecieEfeito especie, double dur, double agora);
    // Whether a visual keyed `chave` may play again (at most once per `intervalo` seconds).
    bool podeVfx(int chave, double intervalo, double agora);
    // Drops the ended records.
    void limpar(double agora);
    // Forgets every record and the rate limits (the match is hidden or shown again).
    void esquecer();

    std::vector<EfeitoVisual> lista;
    // Per unit: whether its shield showed last frame, and its health bar's trailing fill.
    std::unordered_map<int, bool> escudoVisto;
    std::unordered_map<int, double> barraVida;
    std::unordered_map<int, double> barraVidaDesde;
    // The last enemy the own hero hit, for the target panel.
    std::optional<int> ultimoAlvo;
    double ultimoAlvoEm = -99;

    std::size_t vfxLembrados() const { return ultimoVfx_.size(); }

private:
    std::unordered_map<int, double> ultimoVfx_;
};
