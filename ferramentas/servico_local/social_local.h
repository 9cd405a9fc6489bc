#pragma once
// The social side of the local service, in memory: the social chat's channels and messages with
// their rules (read-only notices, the community rules, the send pace, the length), read
// positions, blocks, and the seeded players a card opens for.
#include "plataforma/json.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

struct Conta;

class SocialLocal {
public:
    SocialLocal();

    struct Falha {
        int status = 200;
        const char* codigo = nullptr;
    };

    // GET "/chat-social/canais" for this account.
    Json canais(const Conta& c) const;
    // GET "/chat-social/mensagens?canal=&depois=": at most 50, oldest first.
    Json mensagens(const Conta& c, const QString& canal, std::int64_t depois) const;
    // POST "/chat-social/mensagens" {"canal", "texto"} at `agoraMs` (monotonic, for the pace).
    std::pair<Falha, Json> enviar(const Conta& c, const Json& corpo, std::int64_t agoraMs);
    void lido(const Conta& c, const Json& corpo);
    void aceitarRegras(const Conta& c);
    Falha retirar(const Conta& c, std::int64_t id);
    // "/amigos/bloquear" {"id"}.
    void bloquear(const Conta& c, const QString& id);
    // A seeded player's public card, or null when the id is unknown.
    Json jogador(const QString& id) const;
    // Seeded players whose name holds the text.
    Json buscar(const QString& texto) const;

    // Clubs: GET "/clubes?q=" for this account, the weekly ranking, and the changes.
    Json resumoClubes(const Conta& c, const QString& busca) const;
    Json rankingClubes() const;
    // GET "/clubes/perfil": the player's club {"id", "tag", "nome", "emblema"}, or null.
    Json clubePerfil(const QString& jogador) const;
    Json listaClubes() const;
    Falha mudarClube(const Conta& c, const QString& acao, const Json& corpo, const QString& nome);
    Falha alterarClubeEquipe(const Json& corpo);
    // The price of a name change after the free first one.
    static constexpr int precoTrocaNome = 100;

    static constexpr int limiteTexto = 160;
    static constexpr std::int64_t intervaloMinimoMs = 2000;

private:
    struct Fala {
        std::int64_t id;
        QString canal, autor, texto;
        QString criadoEm;
        bool sistema = false, removida = false;
    };
    Json falaJson(const Fala& f, const Conta* leitor) const;
    Json autorJson(const QString& id, const Conta* leitor) const;

    std::deque<Fala> falas_;
    std::int64_t proximo_ = 1;
    std::set<QString> regras_;
    std::map<QString, std::int64_t> ultimoEnvio_;
    std::map<QString, std::map<QString, std::int64_t>> lidos_; // account -> channel -> id
    std::map<QString, std::set<QString>> bloqueios_;
    std::map<QString, QString> nomes_; // author id -> name, for accounts that wrote
    struct Clube {
        QString id, tag, nome, emblema;
        std::map<QString, QString> membros; // player id -> role
        std::map<QString, QString> nomes; // player id -> name
        int vitorias = 0;
    };
    std::vector<Clube> clubes_;
    int proximoClube_ = 2;
    struct Entrada {
        QString clube, jogador, jogadorNome, tipo;
    };
    std::vector<Entrada> entradas_;
    Clube* clubeDe(const QString& jogador);
    Clube* clube(const QString& id);
};
