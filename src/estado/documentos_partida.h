#pragma once
// The replies about a finished match as plain models, each read once by its service. Replies are
// hostile: a missing list is empty, entries that are not maps are skipped, flags count only when
// exactly true, numbers are clamped, and every list that turns into widgets is capped.
#include "plataforma/json.h"
#include "sim/src/replay.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <cstddef>
#include <map>
#include <string>
#include <optional>
#include <utility>
#include <vector>

// A player entry of one team of a result.
struct EntradaResultado {
    static constexpr int maxItens = 6; // the item slots a row shows

    std::optional<int> slot; // none when absent or outside ±1,000,000
    bool humano = false;
    QString id; // empty for players without an account
    QString nome;
    QString heroi = QStringLiteral("aegis");
    std::optional<int> nivel;
    qint64 k = 0, d = 0, a = 0, ouro = 0;
    std::optional<qint64> danoHerois;
    QStringList itens; // at most maxItens; an entry that is not a text stays an empty slot
    std::optional<QString> notaLetra;
    bool mvp = false;
    std::optional<QString> selo; // the server's seal, which wins over "mvp"
    bool bot = false;
    bool abandonou = false;
    std::optional<QString> fotoMini;
    int time = 0; // the index of its team
    bool aliado = false; // on the player's team; set by `DocumentoResultado::humanos`

    static EntradaResultado ler(const Json& m);
};

// "liga_antes" / "liga_depois". The league widgets read the map itself.
struct LigaResultado {
    Json mapa;
    QString id = QStringLiteral("brasa");
    bool protegida = false;
    static LigaResultado ler(const Json& m);
};

// One earned reward. The reward widgets read the map itself.
struct RecompensaResultado {
    Json mapa;
    double qtd = 1; // 1 when absent
    // The map with no amount, to name the reward alone.
    Json semQuantidade() const;
    static RecompensaResultado ler(const Json& m);
};

// The player's own entry under "eu".
struct EuResultado {
    QString heroi; // as sent: empty when absent
    std::optional<QString> skin;
};

// The "resultado" map of GET "/partidas/<id>/resultado".
struct DocumentoResultado {
    static constexpr std::size_t maxTimes = 2;
    static constexpr std::size_t maxPorTime = 50;
    static constexpr std::size_t maxRecompensas = 50;

    bool vitoria = false, abandonou = false, refeita = false;
    bool honraDada = false; // "honra_dada" is present
    std::optional<int> slotHonrado;
    std::optional<int> euSlot;
    std::optional<int> euTime; // only when "eu_time" is a number
    std::optional<qint64> vencedor; // only when "vencedor" is a number
    std::vector<std::vector<EntradaResultado>> times; // entries of "times" that are lists
    std::optional<std::pair<qint64, qint64>> placar; // a list of exactly two
    double duracaoS = 0;
    QString modo, arena;
    bool replay = false;
    std::optional<EuResultado> eu;
    std::vector<RecompensaResultado> recompensas;
    bool subiuNivel = false;
    qint64 maestriaPontos = 0;
    std::optional<qint64> maestriaTotal;
    int missoesFeitas = 0;
    std::optional<LigaResultado> ligaAntes, ligaDepois;
    qint64 estrelaDelta = 0;
    bool jogoLimpo = false; // the fair-play system acted on the match
    // The map as received, for the match postcard.
    Json mapa;

    // "eu_time", else the team holding "eu_slot", else 0.
    int meuTime() const;
    // Team `time`'s entries (empty past the teams sent).
    const std::vector<EntradaResultado>& entradas(int time) const;
    // Team 0 and team 1 kills: "placar" when sent, else the sums of "k".
    std::pair<qint64, qint64> pontos() const;
    // Whether team `time` won (never in a remake).
    bool timeVenceu(int time) const;
    // Won and stayed to the end.
    bool venceuDeFato() const { return vitoria && !abandonou; }
    // "vitoria", "derrota", or none in a remake.
    std::optional<QString> desfecho() const;
    // The other humans, in team order, with `time` and `aliado` set.
    std::vector<EntradaResultado> humanos() const;

    static DocumentoResultado ler(const Json& r);
};

// The honour panel's candidates for the given entries.
Json candidatosHonra(const std::vector<EntradaResultado>& humanos);

// One reply of GET "/partidas/<id>/resultado".
struct RespostaResultado {
    QString estado; // "pronto", "cancelada", anything else while the server decides
    std::optional<DocumentoResultado> resultado; // with "pronto" and a map
    bool resultadoInvalido = false; // "pronto" with a "resultado" that is neither a map nor null
    bool contaReiniciada = false;

    bool pronto() const { return estado == QLatin1String("pronto"); }
    static RespostaResultado ler(const Json& r);
};

// ---- The tactics arena: GET "/arena-tatica/cosmeticos" and "/arena-tatica/ranking"

// A value's text form: a text as it is, null as empty, anything else as JSON.
QString textoValorTatico(const Json& v);

struct CosmeticoTaticoItem {
    QString id;
    bool possui = false;
    bool equipado = false;
    Json preco; // sent back with a purchase as listed: a number or a text, else null
    QString precoTexto() const { return textoValorTatico(preco); }
    static CosmeticoTaticoItem ler(const Json& m);
};

struct EntradaRankingTatico {
    QString id, nome; // text forms of whatever was sent
    QString avatar, moldura;
    QString pontos; // shown unchanged
    QString liga;
    static EntradaRankingTatico ler(const Json& m);
};

struct DocumentosTaticos {
    static constexpr std::size_t maxCosmeticos = 50;
    static constexpr std::size_t maxRanking = 200;
    // "itens": maps only.
    static std::vector<CosmeticoTaticoItem> lerCosmeticos(const Json& r);
    // "ranking" in the order given; an entry that is not a map is an empty row, so places hold.
    static std::vector<EntradaRankingTatico> lerRanking(const Json& r);
};

// ---- GET "/partidas/<id>/replay"

// A player of a replay's record, named from the reply's "nomes".
struct JogadorReplay {
    int slot = INT_MIN; // INT_MIN when absent
    int time = 0;
    QString heroi;
    int skin = 0;
    bool bot = false;
    QString nome; // "—" for a slot without a name
};

struct ReplayBaixado {
    static constexpr std::size_t maxJogadores = 64;
    static constexpr std::size_t maxNomes = 64;

    sim::ReplayLido registro; // the record under "replay" with its packed inputs, for the player
    std::map<int, std::string> nomes; // by slot
    std::vector<JogadorReplay> jogadores; // the record's player maps, in order
    Json roster; // the same players' maps, each with its "nome", for the match state
    QString arena;

    // Takes the reply apart; the record is moved, never copied.
    static ReplayBaixado de(sim::ReplayLido lido);
};
