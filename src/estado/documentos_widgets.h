#pragma once
// The match detail (GET "/partidas/<id>/detalhe"), its honour candidates and the report reply
// (POST "/denunciar") as plain models, read once by the matches service. Replies are hostile:
// a missing list is empty, entries that are not maps are skipped, flags count only when exactly
// true, numbers are clamped and the lists are capped.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// One row of the scoreboard.
struct JogadorDetalhe {
    static constexpr qsizetype maxItens = 6;
    std::optional<int> slot;
    std::optional<int> time; // team index
    QString nome;
    QString heroi = QStringLiteral("aegis");
    bool bot = false;
    bool eu = false; // the viewer's own row
    bool mvp = false;
    qint64 k = 0, d = 0, a = 0;
    double ouro = 0;
    double danoHerois = 0;
    QStringList itens; // the six slots; an entry that is no text is an empty slot
    qint64 honras = 0;
};

// Another human player the viewer may honour.
struct CandidatoHonra {
    std::optional<int> slot;
    QString nome;
    QString heroi = QStringLiteral("aegis");
    bool temTime = false; // the entry names a team
    bool aliado = false; // on the viewer's team

    // The candidates a caller hands over as maps ("aliado" among their keys).
    static std::vector<CandidatoHonra> lerLista(const Json& lista);
};

struct DetalhePartida {
    static constexpr std::size_t maxJogadores = 20;
    std::optional<int> euSlot; // none when the viewer was not in the match
    std::optional<int> vencedor;
    std::string modo, arena;
    double duracaoS = 0;
    std::vector<JogadorDetalhe> jogadores;
    std::optional<int> honraDada; // the slot already honoured

    // The viewer's team: the team of the row in the own slot, else 0.
    int meuTime() const;
    // Every player that is neither a bot nor the viewer.
    std::vector<CandidatoHonra> candidatosHonra() const;
    static DetalhePartida ler(const Json& r);
};

struct RespostaDenuncia {
    bool repetida = false; // this player was already reported for this match
    bool automatica = false; // confirmed at once by the match's evidence
    static RespostaDenuncia ler(const Json& r);
};

// A player map as the pictures take it ("id", "nome", "avatar", "moldura", the photo); a key that
// is no text reads as empty.
struct JogadorAvatar {
    QString id, nome, avatar, moldura;
    QString foto; // `enderecoFoto`
    // "foto_mini_url", else "foto_url".
    static QString enderecoFoto(const Json& jogador);
    static JogadorAvatar ler(const Json& jogador);
};

// ---- the shareable postcard

// The own profile as the postcard shows it; the optional keys only when they are texts.
struct PerfilPostal {
    QString nome, id;
    std::optional<QString> avatar, moldura, fotoMini;
    QString codigoAmigo; // trimmed; empty when absent
    static PerfilPostal ler(const Json& perfil);
};

// A finished match's "resultado" map as the postcard shows it.
struct ResultadoPostal {
    QString tipo; // "refeita", "vitoria" or "derrota"
    QString heroi = QStringLiteral("aegis"); // the own hero; "aegis" when none is named
    std::optional<QString> skin, modo, arena, nota;
    std::optional<QString> placar; // own team first, "a × b", only from a list of exactly two
    double duracao = 0; // seconds, 0 to 1e7
    qint64 k = 0, d = 0, a = 0;
    bool mvp = false;
    static ResultadoPostal ler(const Json& resultado);
};

// ---- shared widgets: a league badge, the store benefits card, a reward

// A league map ("id" as text or whole number; "pontos", "divisao", the division's stars).
struct LigaJogador {
    QString id; // empty when absent
    qint64 pontos = 0; // 0 to 999,999,999
    std::optional<qint64> divisao; // -1000 to 1000, when a number
    std::optional<qint64> porDivisao; // -1 to 1,000,000, when a number
    qint64 estrelas = 0; // 0 to 1,000,000
    bool protegida = false;
    static LigaJogador ler(const Json& liga);
};

// The store benefits ("cartao" and "cofrinho"), numbers clamped to a trillion either way.
struct BeneficiosLojaDoc {
    qint64 dias = 0, saldo = 0, teto = 1;
    bool coletavel = false;
    QString diario; // the card's daily amount as shown: numbers without a needless fraction
    static BeneficiosLojaDoc ler(const Json& beneficios);
};

// A reward map ({"tipo", "id", "qtd"}).
struct RecompensaMapa {
    QString tipo, id;
    qint64 qtd = 1; // truncated; 1 when absent or not a number
    static RecompensaMapa ler(const Json& recompensa);
};

// ---- GET "/rotas": a player's lanes

// One lane record.
struct RegistroRota {
    QString id; // a text, or a number written out
    qint64 nivel = 0;
    qint64 pontos = 0;
    qint64 partidas = 0;
    qint64 vitorias = 0; // each within a trillion either way
    static RegistroRota de(const Json& m);
};

struct DocumentoRotas {
    static constexpr std::size_t maxRotas = 50;
    std::vector<RegistroRota> rotas; // maps only, in reply order
    QStringList exibidas; // the ids the profile shows
    std::optional<std::pair<QString, QString>> preferidas; // "preferidas" when a map: "principal" and "secundaria" as texts
    // The displayed lanes in reply order, else the two played lanes with the most points.
    std::vector<RegistroRota> mostradas() const;
    static DocumentoRotas ler(const Json& r);
};
