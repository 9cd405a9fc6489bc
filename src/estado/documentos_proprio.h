#pragma once
// The signed-in player's own part of the "/estado" snapshot ("perfil", "liga", "conduta",
// "skin_equipada"), read
// once each time the snapshot changes so screens never reach into the map; and the player's
// progress through the story chapters (GET "/historia").
#include "plataforma/json.h"
#include "src/estado/documentos_escolha.h"
#include "src/estado/documentos_lobby.h"
#include "src/estado/documentos_sociais.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// "perfil": who the player is, as the screens show them.
struct PerfilProprio : PessoaSocial {
    QString fotoUrl; // "foto_url" when a text
    bool temFoto = false; // "foto_url" present and not null: a photo can be removed
    bool fotoEnvio = true; // false only when "foto_envio" is exactly false
    bool fotoRestrita = false; // "foto_estado" is "restrita"
    QString codigoAmigo;
    qint64 nivel = 1;
    bool convidado = false;
    QString papelAdmin; // empty for a player who is not staff
    // "xp" [gathered, bar]: a missing or non-number entry reads as 0; [0, 1] when no list.
    double xpFeito = 0, xpMeta = 1;
    QString xpFeitoTexto = QStringLiteral("0"), xpMetaTexto = QStringLiteral("1"); // as sent
    bool xpPar = false; // exactly two numbers
    Json mapa = Json::object(); // the map as sent, for widgets that take a player map
    bool admin() const { return !papelAdmin.isEmpty(); }
    double fracaoXp() const;
    // The built-in avatar or frame id of `tipo` ("avatar", "moldura"); empty for any other.
    QString visual(const QString& tipo) const;
    static PerfilProprio ler(const Json& m);
};

// "liga": the own league; the league widgets read the map.
struct LigaPropria {
    Json mapa = Json::object();
    QString id; // empty when absent
    QString idOuPadrao() const { return id.isEmpty() ? QStringLiteral("brasa") : id; }
    static LigaPropria ler(const Json& m);
};

// "conduta": the conduct band and score of the badge.
struct CondutaPropria {
    QString faixa = QStringLiteral("exemplar");
    int nota = 100; // clamped to +-1e6
    static CondutaPropria ler(const Json& m);
};

// "evento"."valores": what the next level grants, each amount clamped to 0..1e9.
struct PremiosNivel {
    static constexpr qint64 teto = 1'000'000'000;
    qint64 lumens = 0; // "nivel_premio_lumens", every level
    qint64 prismas10 = 0; // "nivel_premio_prismas_10", every tenth level
    static PremiosNivel ler(const Json& valores);
};

// "convidado_limite": present for a guest whose progress is capped.
struct LimiteConvidado {
    qint64 nivelMax = 0; // "nivel_max" within 0..1e6; 0 when it names none
    static LimiteConvidado ler(const Json& m);
};

// "moedas": each balance truncated to a whole number, 0 when missing.
struct Carteira {
    qint64 prismas = 0;
    qint64 lumens = 0;
};

struct SnapshotProprio {
    static constexpr qsizetype maxSkinsEquipadas = 500;
    static constexpr qsizetype maxBadges = 256;
    PerfilProprio perfil;
    LigaPropria liga;
    CondutaPropria conduta;
    QMap<QString, QString> skinsEquipadas; // hero id -> skin id; texts and whole numbers only
    PremiosNivel premiosNivel;
    std::optional<LimiteConvidado> convidadoLimite; // none unless a map
    Json lojaBeneficios = Json::object(); // "loja_beneficios" as sent (a map), for the shop perks card
    Carteira carteira;
    // Each list's elements as texts.
    QStringList herois; // owned
    QStringList rotacao; // the free rotation
    QStringList disponiveis; // owned, then the rotation's others
    QStringList centelhas;
    QStringList ressonancias;
    PrePartida pre;
    // "pre"."heroi", else the first owned hero, else "aegis".
    QString heroiAtual = QStringLiteral("aegis");
    // "badges": a true/false as 1/0, else the whole number; anything else 0.
    QMap<QString, qint64> badges;
    RequisitosRanqueada requisitos;
    qint64 bonusLigarConta = 0; // "vincular_bonus_prismas"
    std::optional<qint64> justificativaPendente; // "jogo_limpo"."justificativa_pendente"
    bool precisaEscolherNome = false; // "nome"."precisa_escolher"
    qint64 precoTrocaNome = 100; // "nome"."troca"."preco"
    bool socialBloqueado = false; // "social_bloqueado_menor"
    static SnapshotProprio ler(const Json& estado);
};

// A chapter's state as the server gives it: "bloqueado", "disponivel", anything else completed.
enum class EstadoCapitulo { bloqueado,
    disponivel,
    concluido };

// One reward a chapter grants: the cleaned reward map the icons read, and its count.
struct RecompensaCapitulo {
    Json mapa;
    qint64 qtd = 0;
};

struct ProgressoCapitulo {
    EstadoCapitulo estado = EstadoCapitulo::bloqueado;
    QString nivel; // the level that unlocks it, as sent; empty when none
    std::vector<RecompensaCapitulo> recompensa;
    static ProgressoCapitulo ler(const Json& c);
};

// GET "/historia": the chapters by id (ids that are numbers count as text; a later entry with
// the same id replaces an earlier one).
struct ProgressoCronicas {
    static constexpr std::size_t maxCapitulos = 100;
    QMap<QString, ProgressoCapitulo> capitulos;
    // A chapter the reply lacks is locked.
    ProgressoCapitulo capitulo(const QString& id) const { return capitulos.value(id); }
    static ProgressoCronicas ler(const Json& r);
};
