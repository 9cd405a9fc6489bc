#pragma once
// The player's per-hero loadouts: build sets (items, spell, fourth action, resonance, talent),
// the active set of each hero and the quick-chat phrases of the match wheel. Kept in memory and
// mirrored to the preference "tx_loadouts". A change whose request failed stays marked as
// pending there (under a key older readers skip) until the account has it: the next sync sends
// it first, and no reply overwrites it meanwhile.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace sim {
struct HeroiDef;
}

// A loadout document of the wrong shape.
struct ErroFormatoLoadout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ConjuntoLoadout {
    QString id;
    QString nome;
    QStringList itens;
    std::optional<QString> centelha;
    std::optional<QString> ress;
    std::optional<QString> talento;
    std::optional<QString> quarta; // "s3" or "spell"

    // Throws `ErroFormatoLoadout` for a value of the wrong kind.
    static ConjuntoLoadout de(const Json& j);
    Json json() const;
    ConjuntoLoadout copia(const QString& novoId) const;
    static ConjuntoLoadout recomendado(const sim::HeroiDef& heroi);
    bool operator==(const ConjuntoLoadout&) const = default;
};

struct LoadoutHeroi {
    std::optional<QString> ativo;
    std::vector<ConjuntoLoadout> conjuntos;

    static LoadoutHeroi de(const Json& j);
    Json json() const;
    bool operator==(const LoadoutHeroi&) const = default;
};

// The game API as the loadouts store reaches it.
class RedeLoadouts {
public:
    virtual ~RedeLoadouts() = default;
    virtual QCoro::Task<Json> obter(QString caminho) = 0;
    virtual QCoro::Task<Json> postar(QString caminho, Json corpo) = 0;
};

class Loadouts : public Notificador {
public:
    // A store that sends its changes through `rede` (none: they stay on this device).
    explicit Loadouts(std::unique_ptr<RedeLoadouts> rede = nullptr);
    ~Loadouts() override;

    // How a write into the active set went: saved (and sent), not saved because the hero's
    // sets are full, or saved on this device only because the request failed.
    enum class Gravacao { salva,
        cheia,
        local };

    std::vector<std::pair<QString, LoadoutHeroi>> herois; // insertion order
    QStringList chatRapido;
    int limiteConjuntos = 5;
    int limiteChat = 8;
    bool carregado = false;
    // Heroes, and the phrase list, changed here and not yet confirmed by the account.
    QStringList pendentes;
    bool chatPendente = false;

    // First call of the run: reads the preference and applies it; always notifies then.
    QCoro::Task<> carregarLocal();
    std::optional<ConjuntoLoadout> ativo(const QString& heroi) const;
    ConjuntoLoadout emUso(const sim::HeroiDef& heroi) const;
    QString novoId() const;
    LoadoutHeroi* heroi(const QString& id);

    // Stores a hero's loadout (none left: the entry goes), saves, notifies, and posts it when
    // the API is set. Throws the request's error after the local save.
    QCoro::Task<> salvarHeroi(QString heroi, LoadoutHeroi loadout);
    // Stores the wheel's phrase ids, saves, notifies, and posts them when the API is set.
    // Throws the request's error after the local save.
    QCoro::Task<> salvarChat(QStringList ids);
    // Makes a saved set (none: the recommended one) active for a hero that has an entry.
    QCoro::Task<> escolher(QString heroi, std::optional<QString> conjunto);
    // Writes the given values into the hero's active set, creating one from the recommended set
    // when none is active and the limit allows.
    QCoro::Task<Gravacao> gravarNoAtivo(const sim::HeroiDef& heroi, std::optional<QString> centelha, std::optional<QString> quarta,
        std::optional<QString> ress, std::optional<QString> talento);

    // Reads a loadouts document; the whole document is checked before anything changes, so a
    // bad part leaves the store as it was. Throws `ErroFormatoLoadout`.
    void aplicar(const Json& documento);
    Json documentoLocal() const;
    // Writes the local document to the preference; failures are ignored.
    QCoro::Task<> guardar();

    // The local document, then the pending changes sent again, then the account's (GET
    // "/loadouts" through `obter`), stored and notified. Failures are passed on.
    QCoro::Task<> sincronizar(std::function<QCoro::Task<Json>(QString caminho)> obter);
    // The same through the store's own requests; without them only the local document.
    QCoro::Task<> sincronizar();

    // Tests: back to the start of a run.
    void esquecer();

private:
    // A reply of the account applied over the store, pending changes kept as they are here.
    void aplicarResposta(const Json& resposta);
    void marcar(const QString& heroi);
    // Clears a mark unless the hero (or, with an empty id, the phrase list) changed again
    // since `revisao`.
    void confirmar(const QString& heroi, int revisao);
    QCoro::Task<> enviarHeroi(QString heroi);
    QCoro::Task<> enviarChat();
    QCoro::Task<> concluirEnvio(QString heroi, Json resposta, int revisao);

    std::unique_ptr<RedeLoadouts> rede_;
    std::map<QString, int> revisoes_; // hero id ("" for the phrases) -> changes made here
};
