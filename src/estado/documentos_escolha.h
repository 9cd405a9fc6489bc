#pragma once
// The match server's room state ("ola" and "sala", merged by the match screen) as a plain model,
// read once per change by hero select and the spectator view. Messages are hostile: a missing list
// is empty, entries that are not maps are skipped, flags count only when exactly true, numbers are
// clamped to int and every list is capped.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// One player slot of the room.
struct EntradaRoster {
    static constexpr qsizetype maxTexto = 64;

    int slot = -1; // -1 when absent
    int time = 0;
    std::optional<QString> nome; // present even when it is not a text (then empty)
    std::optional<QString> conta;
    QString avatar, moldura;
    bool bot = false;
    QString rota;
    bool preenchimento = false;
    QString heroi; // empty while none
    QString sugestao;
    bool travado = false;
    QString skin;
    QString spell;
    // Present when the server sent the key, so a cleared choice still wins over the saved set.
    std::optional<QString> quarta, ress, talento;
    bool pronto = false;

    static EntradaRoster ler(const Json& m);
};

// The current draft turn.
struct DraftEscolha {
    static constexpr std::size_t maxSlots = 10;
    QString acao; // "ban" on a ban turn
    std::optional<int> time; // the team whose turn it is
    std::vector<int> vez; // the slots on turn
    bool total = false; // "total" was sent: the bans row keeps two slots

    bool ban() const { return acao == QLatin1String("ban"); }
};

struct DocumentoSalaPartida {
    static constexpr std::size_t maxRoster = 10; // slots 0 to 9
    static constexpr qsizetype maxLista = 64; // bans, resonances, swap offers
    static constexpr qsizetype maxPermitidos = 256; // more than the hero table holds

    std::vector<EntradaRoster> roster;
    QString escolha = QStringLiteral("livre"); // "livre", "draft" or "aleatoria"
    std::optional<DraftEscolha> draft;
    QStringList bans;
    QStringList permitidos; // empty: no restriction
    QStringList ressonancias { QStringLiteral("assalto"), QStringLiteral("arcana") };
    bool taticas = false;
    std::optional<int> trocasRestantes; // 0..1000
    std::vector<int> trocaDe;
    std::int64_t ateMs = 0; // clamped to ±1,000,000,000

    // What the spectator view builds its arena from.
    QString arena;
    std::optional<QString> tema; // only a text counts
    std::int64_t semente = 0;
    bool mapaVivo = false, baseAmpla = false, regras201 = false;

    // The first entry of a slot, or null.
    const EntradaRoster* entrada(int slot) const;

    static DocumentoSalaPartida ler(const Json& m);
};

// A team chat message of the pick, stamped by the match screen with its local receipt time.
struct FalaEscolha {
    static constexpr std::size_t maxFalas = 20; // what the match screen keeps

    std::optional<int> slot; // the sender's
    std::optional<std::int64_t> em; // receipt time in ms; none is never recent
    std::optional<QString> frase; // a quick phrase id, when the message is one
    QString txt; // free text otherwise
    QString nome; // the sender's name

    static FalaEscolha ler(const Json& m);
    // The newest `maxFalas` maps of a list, oldest first.
    static std::vector<FalaEscolha> lerLista(const std::vector<Json>& chat);
};

// The observer connection's "ola": the room and whose view is watched.
struct OlaObservador {
    bool observador = false; // the server took the connection as an observer
    int slot = -1;
    int time = 0;
    DocumentoSalaPartida sala;
    // The room's entries that are maps, capped like the room's, for the match state and the art.
    Json roster = Json::array();

    static OlaObservador ler(const Json& m);
};

// The account's pre-match choices ("pre"). The whole map goes to the account snapshot, which
// holds keys other screens read.
struct PrePartida {
    Json mapa = Json::object();
    QString spell, ress, talento;

    static PrePartida ler(const Json& m); // anything but a map reads as an empty one
};

// A spell's or resonance's lock state as the server says.
struct LiberacaoPreparo {
    bool liberada = false;
    std::optional<int> nivel; // the account level that unlocks it
};

// GET "/ressonancias".
struct DocumentoPreparo {
    static constexpr std::size_t maxEntradas = 64;
    std::map<QString, LiberacaoPreparo> centelhas, ressonancias; // by id; a later entry wins
    std::optional<PrePartida> pre; // none when the reply has no map

    // An id without an entry is locked.
    static LiberacaoPreparo de(const std::map<QString, LiberacaoPreparo>& lista, const QString& id);
    static DocumentoPreparo ler(const Json& r);
};
