#pragma once
// The store's three documents read into plain models: "/loja" (showcases and benefits),
// "/ofertas" (offers and the weekly turnover) and "/passe" (levels on two tracks). Each reader
// takes any JSON the server sends: wrong kinds are missing values, lists are capped, numbers are
// clamped before they become integers, ids that cannot name artwork are dropped and texts stay
// plain. Pure functions, no widgets: the store service, the screens and the fuzz targets share them.
#include "plataforma/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

class Textos;

namespace docLoja {
// Caps on what one document may hold.
inline constexpr std::size_t maxVitrine = 200;
inline constexpr std::size_t maxOfertas = 60;
inline constexpr std::size_t maxNiveis = 200;
inline constexpr std::size_t maxRecompensas = 24;
// Amounts and prices never go past this (a hostile number cannot overflow a sum).
inline constexpr qint64 maxValor = 1'000'000'000;
} // namespace docLoja

// A reward map kept as {"tipo", "id"?, "qtd"?}: "tipo" a non-empty text, "id" only when it can
// name artwork, "qtd" clamped. Anything else gives none.
std::optional<Json> recompensaLimpa(const Json& v);
// The reward maps of a list, in order (non-maps and unreadable entries skipped, capped).
std::vector<Json> recompensasDe(const Json& lista);
Json listaJson(const std::vector<Json>& recompensas);

// A server text given plainly or as {"pt", "en", "ja"}: the one of `idioma`, else "pt"; "" for
// null. Other kinds read as their JSON text.
QString textoTri(const Json& valor, const QString& idioma);

// ---- "/loja"
struct HeroiVitrine {
    QString id;
    qint64 lumens = 0;
    qint64 prismas = 0;
    bool possui = false;
};
struct SkinVitrine {
    QString id;
    QString heroi;
    QString raridade;
    qint64 preco = 0;
    bool possui = false;
    bool precisaHeroi = false;
};
struct DocLoja {
    std::vector<HeroiVitrine> herois;
    std::vector<SkinVitrine> skins;
    Json beneficios = Json::object();
};
DocLoja lerLoja(const Json& doc);

// ---- "/ofertas"
struct Oferta {
    Json instancia; // sent back as it came
    Json titulo; // a text or a {"pt","en","ja"} map of texts; null when neither
    QString tipo;
    bool destaque = false;
    bool lumens = false; // priced in lumens; otherwise in prismas
    qint64 preco = 0; // 0 or less: free
    qint64 valor = 0;
    qint64 desconto = 0;
    std::optional<qint64> restante; // seconds
    bool comprada = false;
    bool ajustada = false;
    std::vector<Json> conteudo;

    bool gratis() const { return preco <= 0; }
};
struct DocOfertas {
    std::vector<Oferta> ofertas; // in display order
    std::optional<QDateTime> semanaVira;
};
// Offers in display order: daily ones first, featured ones leading each group, the reply's
// order otherwise.
DocOfertas lerOfertas(const Json& doc);

// One offer of "/ofertas" as the lobby's airship banner reads it, in reply order.
struct OfertaVoo {
    static constexpr qint64 limite = 1'000'000'000'000;
    static constexpr qsizetype maxTitulos = 8;
    QString tipo;
    qint64 desconto = 0; // percent, whole
    bool comprada = false;
    QString instancia; // a text, or a whole number written out
    qint64 restante = 0; // seconds
    QMap<QString, QString> titulos; // by language code; text entries only

    // The title of the language, else the "pt" one, else empty.
    QString titulo(const QString& lingua) const;
};
std::vector<OfertaVoo> lerOfertasVoo(const Json& doc);

// The "oferta_viva" settings of the state snapshot.
struct ConfigOfertaViva {
    bool ligada = true; // only an explicit false switches the banner off
    qint64 intervaloMin = 20;
    static ConfigOfertaViva ler(const Json& estado);
};

// A reply that grants: the wallet after it ("moedas", an empty map when none) and the rewards
// ("recompensas", cleaned and capped).
struct RespostaRecompensa {
    Json moedas = Json::object();
    std::vector<Json> recompensas;
    static RespostaRecompensa ler(const Json& r);
};

// "tempo_dh" from a day up, else "tempo_hm"; negative counts as 0.
QString tempoRestante(const Textos& tx, qint64 segundos);
// Under six hours left: the end time is shown in red.
inline bool terminaLogo(qint64 segundos) { return segundos < 21600; }
// The preview row of a card: the first three hero and skin rewards as (hero, skin) pairs and
// the sum of the lumens rewards.
struct PreviaOferta {
    struct Icone {
        QString heroi;
        QString skin; // empty for a hero
    };
    std::vector<Icone> icones;
    qint64 lumens = 0;
};
PreviaOferta previaOferta(const Oferta& o);

// ---- "/passe"
struct NivelPasse {
    qint64 nivel = 0;
    std::vector<Json> gratis;
    std::vector<Json> premium;
    bool coletadoGratis = false;
    bool coletadoPremium = false;
};
struct DocPasse {
    qint64 nivel = 0;
    qint64 xpAtual = 0;
    qint64 xpNivel = 1;
    bool premium = false;
    std::vector<NivelPasse> niveis;
    QString temporada;
    qint64 precoPrismas = 0;

    // Progress of the bar, 0..1 (0 when a level needs no XP).
    double progresso() const;
};
DocPasse lerPasse(const Json& doc);

// Prismas, skins, frames, avatars, heroes and emotes are special rewards.
bool recompensaEspecial(const Json& r);
bool especial(const std::vector<Json>& recompensas);
struct ProximoEspecial {
    qint64 nivel = 0;
    Json premio;
    bool premium = false;
    qint64 niveisFaltando = 0;
    qint64 xpFaltando = 0;
};
// The first level above the player's with a special reward: its first one that is not
// prismas (else its first), with levels and XP to go.
std::optional<ProximoEspecial> proximoEspecial(const DocPasse& passe);
