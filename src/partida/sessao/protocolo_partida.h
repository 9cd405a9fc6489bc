#pragma once
// The match protocol as the client reads and writes it: the checked reading of one server
// frame, typed readers of the server's messages that never throw, and builders of the
// client's messages. Server frames are hostile: size and nesting are checked on the raw text
// before it is parsed, known fields of the wrong type drop the frame, integers saturate.
#include "plataforma/json.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(logPartida)

namespace protocolo {

inline constexpr qsizetype tamanhoMaximoQuadro = 1 << 20; // bytes of UTF-8 text
inline constexpr int profundidadeMaxima = 32;

enum class Descarte {
    binario, // a binary frame
    grande, // over the size cap
    profundo, // nested past the depth limit
    invalido, // not JSON
    naoObjeto, // JSON but not an object
    semTipo, // no text "t"
    desconhecido, // a kind the client does not know
    tipoErrado, // a known field of the wrong type
};
const char* nome(Descarte d);

struct Leitura {
    std::optional<Json> mensagem; // the message to deliver, when kept
    std::optional<Descarte> descarte; // why it was dropped
    std::vector<std::string> ajustes; // fields defaulted or units dropped on the way
};

// One text frame of the server, checked, parsed and normalised: integer fields saturate to the
// int range; in a snapshot, malformed unit arrays are dropped one by one, mistyped fields of "eu"
// removed and the effect list cut before its first malformed entry, which is what the client
// state would keep of it.
Leitura lerQuadro(std::string_view texto);

// One log line per reason at most every `intervaloMs`, with the count of those suppressed.
class RegistroLimitado {
public:
    explicit RegistroLimitado(std::int64_t intervaloMs = 5000)
        : intervaloMs_(intervaloMs)
    {
    }
    // True when the line was written.
    bool registrar(const std::string& motivo, const QString& detalhe = {});
    int escritas = 0;

private:
    struct Estado {
        std::int64_t ultimo = 0;
        int suprimidas = 0;
        bool usado = false;
    };
    std::int64_t intervaloMs_;
    std::map<std::string, Estado> estados_;
};

// ---- Reading server messages. Absent or mistyped fields take their defaults. ----

// A number read as an int: truncated and saturated; anything else is `padrao`.
int inteiro(const Json& m, std::string_view k, int padrao = 0);

// The message kind ("t"); empty when it is not a text.
std::string tipo(const Json& m);

// "escolha", "carregando", "jogo" and "fim"; anything else reads as "conectando".
QString fase(const Json& m);

// Seconds shown for an "ate_ms" that arrived `decorridoMs` ago: ceil, limited to 0..999.
int segundosRestantes(std::int64_t ateMs, std::int64_t decorridoMs);

// "ola" replaces the room, "sala" merges into it; both keep "fase" when they carry one.
void aplicarSala(Json& sala, const Json& mensagem);
// "fase": its "ate_ms", when it carries one, is the room's countdown.
void aplicarFase(Json& sala, const Json& mensagem);
// The room's "roster" as sent (an empty list unless a list), for the art steps that read it.
Json rosterDaSala(const Json& sala);
// A pre-game "chat" line stamped with when it arrived ("em"), as hero select shows it.
Json chatRecebido(Json mensagem, std::int64_t agoraMs);

struct Fase {
    QString fase;
    int ateMs = 0;
    static Fase de(const Json& m);
};

// "carga": slot -> percent 0..100; keys that are not slots 0..9 are skipped.
std::map<int, int> progresso(const Json& m);

struct Remake {
    QString estado; // "aberta", "aprovada", "cancelada" or refused
    int time = 0;
    int sim = 0;
    int nao = 0;
    int precisa = 1;
    int eleitores = 1;
    Json ausentes = Json::array();
    bool possoVotar = false;
    QString meuVoto;
    int ateMs = 0;
    bool aberta() const { return estado == QLatin1String("aberta"); }
    bool aprovada() const { return estado == QLatin1String("aprovada"); }
    bool cancelada() const { return estado == QLatin1String("cancelada"); }
    static Remake de(const Json& m);
};

struct Fim {
    int vencedor = -1;
    QString motivo; // "fim"
    int duracaoS = 0;
    QString versaoSim;
    Json jogadores = Json::array();
    bool refeita() const { return motivo == QLatin1String("refeita"); }
    static Fim de(const Json& m);
};

// A hero's row of "placar".
struct JogadorPlacar {
    static constexpr std::size_t maxItens = 6;
    std::optional<int> slot; // within -1..1000
    std::optional<int> time; // within ±1000
    QString nome;
    QString heroi; // empty unless a text
    bool bot = false;
    bool vivo = false;
    int nv = 0; // 0..999
    int k = 0, d = 0, a = 0; // 0..9999 each
    std::vector<QString> itens; // at most maxItens; an entry that is not a text is an empty slot
    static JogadorPlacar de(const Json& m);
};

// "placar", once a second of match time.
struct Placar {
    // Rows become widgets; well past both teams.
    static constexpr std::size_t maxJogadores = 64;
    std::optional<std::pair<int, int>> k; // team 0 and team 1 kills, 0..1,000,000 each
    std::vector<JogadorPlacar> jogadores; // maps only, at most maxJogadores
    static Placar de(const Json& m);
};

// A pair [a, b] of numbers, each clamped to 0..1,000,000; none for anything else.
std::optional<std::pair<int, int>> parContagem(const Json& v);

// The capture objective's part of a snapshot ("captura").
struct Captura {
    std::optional<std::pair<int, int>> pontos; // team 0 and team 1, as `parContagem`
    int alvo = 0; // the points that win, rounded and clamped to 0..1,000,000
    static Captura de(const Json& captura);
};

// "observacao": the spectator delay, 30 s by default.
int esperaObservacao(const Json& m);
QString codigoErro(const Json& m);

// ---- Client messages, written through the one table of match inputs (sim/src/entradas.h). ----
namespace cliente {

// Stick axes rounded to 3 decimals within -1..1 (a NaN is 0).
Json entrada(int q, double mx, double my);
// "k": "s1", "s2", "s3", "ult", "spell", "ativo" or "atk"; `ponto` when aimed, rounded to whole
// units; `alvo` for "atk" (unit id) and "ativo" (inventory slot).
Json lancar(const std::string& k, std::optional<std::pair<double, double>> ponto = {}, std::optional<int> alvo = {});
Json evoluir(const std::string& k);
Json autoEvoluir(bool on);
Json piloto(bool on);
Json retorno();
Json frasco();
Json vigia(std::optional<std::pair<double, double>> ponto = {});
Json comprar(const std::string& item);
Json vender(std::optional<int> slot);
Json beneficio(const std::string& k);
// The match screen's actions carry the latest move number, to be placed among the moves.
Json comQ(Json m, int q);
// Free text is trimmed and cut to 120 characters; empty text gives none.
std::optional<QString> textoChat(const QString& txt);
std::optional<Json> chatTexto(bool paraTodos, const QString& txt);
Json chatFrase(bool paraTodos, const std::string& frase);
Json emote(const std::string& id);
// The signal's place unrounded, within the int range (a NaN is 0).
Json sinal(const std::string& tipo, double x, double y);
Json render(bool voto);
Json laboratorio(const std::string& acao, std::optional<bool> ligada = {});
Json sairTreino();
Json ping(int c);
// Own loading progress, 0..100.
Json carga(double p);
Json remake(bool sim);

Json escolher(const std::string& heroi);
Json sugerir(const std::string& heroi);
Json ban(const std::string& heroi);
Json travar(const std::string& heroi);
Json rerrolar();
Json trocarAliado(int slot);
Json spell(const std::string& id);
Json quarta(const std::string& k);
// No talent goes out as null.
Json ress(const std::string& id, std::optional<std::string> talento);
Json prontoLoadout();

} // namespace cliente
} // namespace protocolo
