#pragma once
// The local game service's parties, friends and preferred lanes, in memory. Friendship is made
// at once by friend code (no request to accept); party invitations go to friends only.
#include "ferramentas/servico_local/estado_local.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// An answer: a status, and either the reply's fields (200) or an error code.
struct RespostaGrupo {
    int status = 200;
    Json corpo = Json::object();
    const char* codigo = nullptr;
};

class GruposLocal {
public:
    static constexpr int maxChat = 50; // messages kept per party
    static constexpr int maxTexto = 120; // characters per message

    explicit GruposLocal(EstadoLocal& estado)
        : estado_(estado)
    {
    }

    // The player's party, the player included (just the player without one).
    QStringList membrosDe(const QString& jogador) const;
    // GET "/grupo" for this player.
    Json grupo(const Conta& c) const;
    // POST "/grupo/<acao>".
    RespostaGrupo acao(Conta& c, const QString& acao, const Json& corpo);

    // "TX" and six digits, the same for an id in every run.
    static QString codigoDe(const QString& id);
    // GET "/amigos" for this player.
    Json amigos(const Conta& c) const;
    // POST "/amigos/adicionar".
    RespostaGrupo adicionarAmigo(const Conta& c, const Json& corpo);
    bool saoAmigos(const QString& a, const QString& b) const;
    // Ends the friendship both ways; false when there was none.
    bool removerAmigo(const QString& a, const QString& b);

    // GET "/rotas" / POST "/rotas/preferidas".
    Json rotas(const Conta& c) const;
    RespostaGrupo definirRotas(const Conta& c, const Json& corpo);

private:
    struct Grupo {
        QString lider;
        QString modo;
        QStringList membros;
        QSet<QString> prontos;
        QStringList pendentes;
        Json chat = Json::array();
    };
    struct Convite {
        QString id;
        int grupo = 0;
        QString para;
    };

    Grupo* grupoDe(const QString& jogador);
    const Grupo* grupoDe(const QString& jogador) const;
    void sairDoGrupo(const QString& jogador);
    Json jogador(const QString& id) const;
    QString presenca(const QString& id) const;
    std::pair<QString, QString> rotasDe(const QString& id) const;

    EstadoLocal& estado_;
    std::map<int, Grupo> grupos_;
    std::map<QString, int> membroDe_;
    std::vector<Convite> convites_;
    std::map<QString, QSet<QString>> amigos_;
    std::map<QString, std::pair<QString, QString>> rotas_;
    int proximoGrupo_ = 0;
    int proximoConvite_ = 0;
};
