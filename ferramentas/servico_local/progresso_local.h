#pragma once
// Missions, achievements, the daily calendar, the season and gift codes of each account, in
// memory: something to collect in each list, collects paid into the wallet, one gift code, and
// redemptions answered once per request id.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"

#include <QDate>
#include <QString>

#include <map>
#include <set>

struct Conta;

class ProgressoLocal {
public:
    // The one gift code this service knows.
    static inline const QString codigoPresente = QStringLiteral("TARVIX-LOCAL");

    Json missoes(const QString& conta) const;
    Json conquistas(const QString& conta) const;
    Json calendario(const QString& conta, QDate hoje) const;
    Json temporada(const Conta& c) const;
    // POST "/missoes/coletar" and "/conquistas/coletar" {"id"}; "/calendario/coletar" {}.
    RespostaGrupo coletarMeta(Conta& c, const Json& corpo, bool conquista);
    RespostaGrupo coletarDia(Conta& c, QDate hoje);
    // POST "/conta/resgatar-codigo" {"codigo", "requestId"}: a repeated id gets the first answer.
    RespostaGrupo resgatar(Conta& c, const Json& corpo);
    // The counts of "/estado"'s "badges": missions ready and today's gift.
    void selos(const QString& conta, QDate hoje, Json& badges) const;

private:
    struct Estado {
        std::set<QString> coletadas; // goal ids
        std::set<QString> diasColetados; // "YYYY-MM-DD"
        bool codigoUsado = false;
        std::map<QString, RespostaGrupo> pedidos; // requestId -> answer
    };
    Estado& de(const QString& conta) { return contas_[conta]; }
    const Estado* achar(const QString& conta) const;
    Json metas(const QString& conta, bool conquista) const;

    std::map<QString, Estado> contas_;
};
