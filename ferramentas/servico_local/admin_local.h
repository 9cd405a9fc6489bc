#pragma once
// What the staff routes keep in memory: each account's sanctions and suspension, the request
// ids already applied (a repeated grant or sanction is applied once), and the audit log.
#include "plataforma/json.h"

#include <QString>

#include <deque>
#include <map>
#include <set>

struct Conta;

struct SituacaoLocal {
    bool banido = false;
    QString suspensoAte, silenciadoAte; // UTC texts, empty for none
    QString suspensaEm; // the staff suspension of the accounts tab
    bool suspensaoManual = false;
};

class AdminLocal {
public:
    static constexpr std::size_t maxAuditoria = 1000;
    static constexpr std::size_t maxPedidos = 10000;

    SituacaoLocal& situacao(const QString& conta) { return situacoes_[conta]; }
    // {"banido", "suspenso_ate", "silenciado_ate"} as the sanction sheet reads it.
    Json situacaoJson(const QString& conta) const;
    // False when this request id was applied already; records it otherwise.
    bool novoPedido(const QString& requestId);
    void registrar(const Conta& ator, QString acao, QString alvo, QString motivo);
    // Newest first; only the actor's own unless `todas`.
    Json auditoria(const Conta& quem, bool todas) const;

    // The match balance the Central serves: the simulation's defaults until a staff save, each
    // save a new revision.
    Json balanceamento;
    // Its changes, newest first, and the next change id.
    std::deque<Json> historicoBalanceamento;
    int proximaMudanca = 1;
    // The store-rating policy.
    Json politicaAvaliacao = { { "ligado", true }, { "diasMin", 3 }, { "minutosMin", 40 }, { "espacoDias", 10 }, { "espacoDiasAndroid", 10 }, { "maxAnoIos", 3 },
        { "maxAnoAndroid", 6 } };
    // Timed events by id, and the next id.
    std::map<int, Json> eventos;
    int proximoEvento = 1;
    // The live-operations agenda by id (events as validated, with "estado" only once ended),
    // and the next id.
    std::map<int, Json> agenda;
    int proximaAgenda = 1;
    // Promo codes by id, and the next id.
    std::map<QString, Json> codigos;
    int proximoCodigo = 1;
    // Fair-play incidents, by id.
    std::map<QString, Json> ocorrencias;
    // The store's event packs by sku, in order.
    std::map<QString, Json> eventosLoja;
    // Accounts already given the update gift of each version.
    std::map<QString, std::set<QString>> presentesUpdate;

private:
    std::map<QString, SituacaoLocal> situacoes_;
    std::set<QString> pedidos_;
    std::deque<Json> auditoria_;
};
