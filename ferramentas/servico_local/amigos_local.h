#pragma once
// The friends screen's side of the local service, in memory: requests received and sent,
// suggestions, removal, a gift per friend a day and the search by name. Friendships between
// accounts stay with the parties (by friend code, at once); the seeded players answer through
// requests: each account starts with one received and two suggested.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <map>

class EstadoLocal;
class SocialLocal;
struct Conta;

class AmigosLocal {
public:
    AmigosLocal(GruposLocal& grupos, EstadoLocal& estado, const SocialLocal& social);

    // A seeded player's friend code (6 to 10 upper-case letters and digits), or empty.
    static QString codigoSemeado(const QString& id);

    // GET "/amigos": the lists, the own code and "presente_hoje" on every friend for `hoje`.
    Json listas(const Conta& c, const QDate& hoje);
    // POST "/amigos/adicionar" {"codigo"} or {"id"}: "status" "amigos" when the other side had
    // asked, else "pedido".
    RespostaGrupo adicionar(const Conta& c, const Json& corpo);
    // POST "/amigos/responder" {"id", "aceitar"}.
    RespostaGrupo responder(const Conta& c, const Json& corpo);
    // POST "/amigos/remover" {"id"}: a friend, or a request sent.
    RespostaGrupo remover(const Conta& c, const Json& corpo);
    // POST "/amigos/presente" {"id"}: once a day per friend.
    RespostaGrupo presente(const Conta& c, const Json& corpo, const QDate& hoje);
    // GET "/amigos/buscar?q=": seeded players and accounts whose name holds the text.
    Json buscar(const Conta& c, const QString& texto) const;

private:
    struct Relacoes {
        QSet<QString> amigos; // seeded friends; account friendships live with the parties
        QSet<QString> pedidos; // received
        QSet<QString> enviados;
        QSet<QString> sugestoes;
        std::map<QString, QDate> presentes; // friend -> day of the last gift
    };
    Relacoes& de(const Conta& c);
    bool amigo(const Conta& c, const QString& id);
    Json jogador(const QString& id) const;

    GruposLocal& grupos_;
    EstadoLocal& estado_;
    const SocialLocal& social_;
    std::map<QString, Relacoes> relacoes_;
};
