#pragma once
// The player's cosmetics replies as plain models: the built-in avatars and frames of GET
// "/colecao", and the skins (with their chromas), emotes and emote wheel of GET "/cosmeticos".
// Replies are hostile: a missing list is empty, entries that are not maps are skipped, flags
// count only when exactly true, prices are clamped and every list is capped.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// An id or wheel entry as text: a text as it is, null as empty, anything else as written.
QString textoCosmetico(const Json& v);

// ---- GET "/colecao"

struct ItemVisual {
    QString id;
    QString raridade; // as received
    bool possui = false;
    QString pctJogadores = QStringLiteral("0"); // printed as received when a number
    bool exclusivo = false; // never sold
    QString como; // how to get it
    static ItemVisual ler(const Json& m);
};

struct DocumentoColecao {
    static constexpr std::size_t maxItens = 1000;
    std::vector<ItemVisual> avatares, molduras;
    static DocumentoColecao ler(const Json& r);
};

// ---- GET "/cosmeticos"

struct CromaConta {
    QString id;
    bool temId = false; // the entry has an "id"
    bool possui = false;
    bool equipado = false;
    std::optional<qint64> precoPrismas; // none: the local chroma price
};

struct SkinCosmetico {
    static constexpr std::size_t maxCromas = 64;
    QString id, heroi, raridade, colecao;
    bool possui = false;
    bool precisaHeroi = false; // the hero must be owned before buying
    std::optional<qint64> precoPrismas;
    std::vector<CromaConta> cromas; // in reply order
    // The listed chroma with that id (a later entry replaces an earlier one), or null.
    const CromaConta* croma(const QString& id) const;
    // The id of the first applied chroma entry that has an id; none when that id is empty.
    std::optional<QString> cromaAplicada() const;
    bool algumaAplicada() const;
    static SkinCosmetico ler(const Json& m);
};

struct EmoteCosmetico {
    QString id;
    bool gratis = false;
    bool possui = false;
    qint64 precoPrismas = 0;
};

struct DocumentoCosmeticos {
    static constexpr std::size_t maxSkins = 2000;
    static constexpr std::size_t maxEmotes = 500;
    static constexpr std::size_t maxRoda = 12; // the most wheel slots drawn
    static constexpr qint64 maxPreco = 1'000'000'000'000;

    std::vector<SkinCosmetico> skins;
    std::vector<EmoteCosmetico> emotes;
    std::optional<QStringList> roda; // none when the reply has no wheel list
    std::optional<int> rodaMax; // within 1..maxRoda; none when not a number

    // The first skin with that id, or null.
    const SkinCosmetico* skin(const QString& id) const;
    static DocumentoCosmeticos ler(const Json& r);
    // The "roda" list of a reply (also of POST "/cosmeticos/emotes/equipar"), capped.
    static std::optional<QStringList> lerRoda(const Json& r);
};

// The wallet a purchase reply carries under "moedas"; an empty map when none.
Json moedasDaCompra(const Json& r);
