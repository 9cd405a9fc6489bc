#pragma once
// The store of each account in memory: the showcases, the week's offers (free, lumens, prismas,
// featured, discounted, ending soon, adjusted) and a 30-level battle pass. Purchases and
// collects spend and fill the account's wallet, which "/estado" shows.
#include "ferramentas/servico_local/grupos_local.h"
#include "plataforma/json.h"

#include <QString>

#include <map>
#include <set>

struct Conta;

class LojaLocal {
public:
    // GET "/loja" {"herois_vitrine", "skins_vitrine", "beneficios"}.
    Json documento(const Conta& c) const;
    // GET "/ofertas" {"ofertas", "semana_vira"}; `agoraMs` dates the turnover.
    Json ofertas(const Conta& c, std::int64_t agoraMs) const;
    // POST "/ofertas/comprar" {"instancia", "preco_visto"}: "oferta_inexistente" (404),
    // "ja_comprado" (409), "preco_mudou" (409), "saldo_insuficiente" (402).
    RespostaGrupo comprarOferta(Conta& c, const Json& corpo);
    // GET "/passe", its season named in `lingua`.
    Json passe(const Conta& c, const QString& lingua = QStringLiteral("pt")) const;
    // POST "/passe/coletar" {"nivel", "trilha"}: "nivel_nao_alcancado", "passe_sem_premium",
    // "ja_coletado" (409), "pedido_invalido" (400).
    RespostaGrupo coletarPasse(Conta& c, const Json& corpo);
    // Pass cells reached and not yet collected (premium ones only with the premium pass).
    int coletaveis(const Conta& c) const;
    // POST "/passe/comprar": "saldo_insuficiente" (402), "ja_premium" (409).
    RespostaGrupo comprarPasse(Conta& c);

    // What a restart keeps: offers bought, the premium pass and the cells collected.
    Json guardar() const;
    void restaurar(const Json& doc);

    static constexpr int niveisPasse = 30;
    static constexpr int nivelInicialPasse = 12;
    static constexpr int precoPremium = 950;

private:
    struct Dados {
        std::set<std::string> compradas; // offer instances
        bool premium = false;
        std::set<std::pair<int, std::string>> coletados; // (level, track)
    };
    Dados& dados(const Conta& c);
    const Dados* dadosDe(const Conta& c) const;
    std::map<QString, Dados> contas_;
};
