#pragma once
// The clubs replies as plain models, read once by the clubs service: the summary with the
// player's club, the search and the requests ("/clubes?q="), a club seen from a profile
// ("/clubes/perfil"), the weekly ranking, the staff list and the staff rights. Lists are capped,
// entries that are not maps skipped, counts clamped to 0..1e9.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// A club as the seal, the search, the staff list and a profile show it.
struct ClubeVisto {
    QString id, tag, nome, emblema;
    int tamanho = 0; // member count
    // "[TAG] Name".
    QString rotulo() const;
    static ClubeVisto ler(const Json& c);
    bool operator==(const ClubeVisto&) const = default;
};

struct MembroClube : PessoaSocial {
    QString papel; // "lider", "oficial" or "membro"
    QString presenca = QStringLiteral("offline"); // as `presencaSocial` reads it
};

// The player's own club.
struct MeuClube : ClubeVisto {
    QString papel; // the player's role
    std::vector<MembroClube> membros;
    bool gestor() const { return papel == QLatin1String("lider") || papel == QLatin1String("oficial"); }
};

// A pending request ("pedido") or invitation ("convite"); id, tag and name are the club's.
struct EntradaClube {
    QString id, tag, nome;
    QString jogador, jogadorNome;
    QString tipo;
    QString rotulo() const;
    // Whether a player with this id and role answers it: an invitation its invited player, a
    // request the leader or an officer.
    bool respondidaPor(const QString& meuId, const QString& meuPapel) const;
};

struct LinhaRankingClube {
    QString tag, nome;
    int vitorias = 0; // wins of the members this week
    QString rotulo() const;
};

// GET "/clubes?q=" (and "/clubes/perfil", which holds only "clube").
struct DocumentoClubes {
    static constexpr std::size_t maxMembros = 30;
    static constexpr std::size_t maxEntradas = 100; // requests and invitations
    static constexpr std::size_t maxClubes = 100; // a search or the ranking
    static constexpr std::size_t maxClubesAdmin = 500;

    std::optional<MeuClube> clube;
    bool mostrarTag = true; // false only when "mostrar_tag" is exactly false
    std::vector<ClubeVisto> lista;
    std::vector<EntradaClube> entradas;

    QString meuPapel() const { return clube ? clube->papel : QString(); }

    static DocumentoClubes ler(const Json& r);
    // The "lista" of GET "/clubes/ranking".
    static std::vector<LinhaRankingClube> lerRanking(const Json& r);
    // The "lista" of GET "/admin/clubes".
    static std::vector<ClubeVisto> lerListaAdmin(const Json& r);
};

// What GET "/admin/eu" "pode" grants on clubs.
struct DireitosClubes {
    bool ver = false; // "clubes"
    bool editar = false; // "clubes_editar"
    static DireitosClubes ler(const Json& eu);
};
