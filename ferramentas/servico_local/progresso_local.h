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

    // Titles and names in `lingua` ("pt", "en", "ja").
    Json missoes(const QString& conta, const QString& lingua = QStringLiteral("pt")) const;
    Json conquistas(const QString& conta, const QString& lingua = QStringLiteral("pt")) const;
    Json calendario(const QString& conta, QDate hoje) const;
    Json temporada(const Conta& c, const QString& lingua = QStringLiteral("pt")) const;
    // POST "/missoes/coletar" and "/conquistas/coletar" {"id"}; "/calendario/coletar" {}.
    RespostaGrupo coletarMeta(Conta& c, const Json& corpo, bool conquista);
    RespostaGrupo coletarDia(Conta& c, QDate hoje);
    // POST "/conta/resgatar-codigo" {"codigo", "requestId"}: a repeated id gets the first answer.
    RespostaGrupo resgatar(Conta& c, const Json& corpo);
    // The counts of "/estado"'s "badges": missions ready and today's gift.
    void selos(const QString& conta, QDate hoje, Json& badges) const;

    // What a restart keeps: collected goals and days, the gift code's use.
    Json guardar() const;
    void restaurar(const Json& doc);

private:
    struct Estado {
        std::set<QString> coletadas; // goal ids
        std::set<QString> diasColetados; // "YYYY-MM-DD"
        bool codigoUsado = false;
        std::map<QString, RespostaGrupo> pedidos; // requestId -> answer
    };
    Estado& de(const QString& conta) { return contas_[conta]; }
    const Estado* achar(const QString& conta) const;
    Json metas(const QString& conta, bool conquista, const QString& lingua) const;

    std::map<QString, Estado> contas_;
};
