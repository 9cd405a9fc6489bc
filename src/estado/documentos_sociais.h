#pragma once
// The party ("/grupo"), custom room ("/sala") and friends ("/amigos") documents as plain models,
// each read once by its service. Replies are hostile: a missing list is empty, entries that are
// not maps are skipped, flags count only when exactly true, ids may come as texts or whole
// numbers, numbers are clamped, and every list that turns into widgets is capped.
#include "plataforma/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// A text, or a whole number written out; empty otherwise.
QString idSocial(const Json& v);

// The face of a player in every social list.
struct PessoaSocial {
    QString id;
    QString nome;
    QString avatar; // collection avatar id
    QString moldura; // frame id
    QString foto; // "foto_mini_url", else "foto_url"
    static PessoaSocial ler(const Json& m);
    bool operator==(const PessoaSocial&) const = default;
};

// A player of the friends lists, requests, suggestions and search results.
struct JogadorSocial : PessoaSocial {
    // "online", "procurando", "em_partida", "ausente" or "offline": "presenca" when it is one of
    // them, else "em_partida" or "online" when that flag is true, else "offline".
    QString presenca = QStringLiteral("offline");
    Json liga; // the league object the league label reads; null when absent
    QString ligaId;
    std::optional<QDateTime> vistoEm;
    int nivel = 1;
    QString pais;
    bool presenteHoje = false;
    static JogadorSocial ler(const Json& m);
};
// The presence of a player map by the rule above.
QString presencaSocial(const Json& m);

// ---- GET "/grupo"

struct MembroGrupo : PessoaSocial {
    bool pronto = false;
    bool online = false;
    QStringList rotas; // lane ids in order of preference
    bool comPreparo = false; // "pre" is a map
    QString spell, ress; // "pre"
    Json liga;
    QString ligaId; // "liga"."id"
    bool operator==(const MembroGrupo&) const = default;
};
struct MensagemGrupo {
    QString de, nome, texto;
    bool operator==(const MensagemGrupo&) const = default;
};
struct ConviteGrupo {
    QString id; // compared and sent back as text
    QString modo = QStringLiteral("classica");
    PessoaSocial lider;
    bool operator==(const ConviteGrupo&) const = default;
};
struct GrupoAtual {
    QString lider;
    QString modo;
    std::vector<MembroGrupo> membros;
    std::vector<PessoaSocial> pendentes;
    std::vector<MensagemGrupo> chat; // the newest last
    const MembroGrupo* membro(const QString& id) const;
    bool operator==(const GrupoAtual&) const = default;
};
struct DocumentoGrupo {
    static constexpr std::size_t maxMembros = 10;
    static constexpr std::size_t maxPendentes = 20;
    static constexpr std::size_t maxChat = 200; // the newest are kept
    static constexpr std::size_t maxConvites = 50;
    static constexpr std::size_t maxRotas = 8;

    std::optional<GrupoAtual> grupo;
    std::vector<ConviteGrupo> convites;
    // The mode of the party's running search (empty when the reply names none); none when the
    // party is not searching.
    std::optional<QString> modoDaBusca;
    bool operator==(const DocumentoGrupo&) const = default;

    static DocumentoGrupo ler(const Json& r);
    // The "chat" list of a POST "/grupo/chat" reply.
    static std::vector<MensagemGrupo> lerChat(const Json& r);
    static ConviteGrupo lerConvite(const Json& c);
};

// ---- GET "/sala"

struct MembroSala : PessoaSocial {
    QString tipo; // "jogador" or "espectador"
    int time = 0; // 0 or 1
    bool pronto = false;
    bool jogador() const { return tipo == QLatin1String("jogador"); }
    bool espectador() const { return tipo == QLatin1String("espectador"); }
};
struct ConviteSala {
    Json id; // goes back exactly as the room gave it: a text or a whole number (null otherwise)
    QString tipo;
    QString nomeLider;
    bool espectador() const { return tipo == QLatin1String("espectador"); }
};
struct SalaAtual {
    std::vector<MembroSala> membros;
    QString lider;
    QString modo;
    QString estado; // "ao_vivo", "aguardando_servidor" or idle
};
struct DocumentoSala {
    static constexpr std::size_t maxMembros = 30;
    static constexpr std::size_t maxConvites = 50;

    std::optional<SalaAtual> sala;
    std::vector<ConviteSala> convites;
    bool filaAtiva = false; // the room's queue is anything but "nenhuma"

    static DocumentoSala ler(const Json& r);
};

// ---- GET "/amigos"

struct DocumentoAmigos {
    static constexpr std::size_t maxAmigos = 500;
    static constexpr std::size_t maxPedidos = 200; // received, and sent
    static constexpr std::size_t maxSugestoes = 50; // and search results

    std::vector<JogadorSocial> amigos, pedidos, enviados, sugestoes;
    std::optional<QString> codigo; // the own friend code
    bool precisaVincular = false;
    bool precisaResponsavel = false;

    static DocumentoAmigos ler(const Json& r);
    // The "resultados" of GET "/amigos/buscar".
    static std::vector<JogadorSocial> lerBusca(const Json& r);
};
