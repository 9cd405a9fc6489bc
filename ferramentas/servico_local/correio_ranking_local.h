#pragma once
// Mail and rankings of the local service, in memory: each account's seeded letters (read marks,
// claiming one or all into the wallet and the collection) and the seeded leaderboards by board,
// scope and period.
#include "plataforma/json.h"

#include <QString>

#include <map>
#include <vector>

struct Conta;

class CorreioRankingLocal {
public:
    // GET "/correio": "cartas" (their texts in `lingua`) and "naoLidas".
    Json cartas(const Conta& c, const QString& lingua = QStringLiteral("pt"));
    // The mail badge: letters not read yet.
    int naoLidas(const Conta& c);
    // POST "/correio/<id>/ler"; false for an unknown letter.
    bool ler(const Conta& c, std::int64_t id);
    // POST "/correio/<id>/resgatar": "status" ("ok", "expired", "already_claimed"), "entrou",
    // "antes", "depois"; null for an unknown letter.
    Json resgatar(Conta& c, std::int64_t id);
    // POST "/correio/resgatar-tudo": "cartas", "entrou", "antes", "depois".
    Json resgatarTudo(Conta& c);
    // GET "/ranking?tipo=&escopo=&periodo=&heroi=": "lista" and "eu".
    Json ranking(const Conta& c, const QString& tipo, const QString& escopo, const QString& periodo, const QString& heroi) const;

private:
    struct Carta {
        std::int64_t id;
        QString estado;
        Json titulo, texto; // {"pt", "en", "ja"}
        QString icone, link;
        Json presente; // null: no gift
        int diasCriada = 0, diasExpira = 0; // expiry: 0 none, below 0 already past
        bool comprovante = false;
    };
    std::vector<Carta>& de(const Conta& c);
    static Json carteira(const Conta& c);
    static void creditar(Conta& c, const Json& presente);
    std::map<QString, std::vector<Carta>> cartas_;
};
