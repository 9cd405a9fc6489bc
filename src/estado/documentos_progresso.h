#pragma once
// The progression documents as plain models: missions and achievements, the daily calendar
// and the ranked season. Replies are hostile: a missing list is empty, entries that are not
// maps are skipped, flags count only when exactly true, numbers are clamped before they become
// integers, and every list that turns into widgets is capped.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace progressoDoc {

inline constexpr int maxMetas = 100; // per section
inline constexpr int maxRecompensas = 8; // per goal, cell or milestone
inline constexpr int maxCasas = 40; // 4 rows of 10
inline constexpr int maxMarcos = 10;
inline constexpr int maxFaixas = 24;

// The reward maps of a list: maps only, at most `maxRecompensas`.
Json recompensas(const Json& lista);

// ---- Missions and achievements

enum class Categoria { torre,
    grupo,
    espada,
    raio,
    herois,
    ranking,
    tocar,
    generica };
// From "acao" (or "tipo" when it is absent or null) and "id": the first word found decides.
Categoria categoria(const Json& item);

struct Meta {
    QString id;
    QString titulo;
    qint64 meta = 1;
    qint64 feito = 0;
    bool coletada = false;
    Json recompensa = Json::array();
    Categoria categoria = Categoria::generica;

    bool coletavel() const { return feito >= meta && !coletada; }
    bool jogavel() const { return feito < meta && !coletada && categoria != Categoria::generica; }
    // The bar: feito / meta within 0..1, full when the target is 0.
    double fracao() const;
};
Meta lerMeta(const Json& item);
// The goal maps of a list, read (at most `maxMetas`).
std::vector<Meta> lerMetas(const Json& lista);

struct Missoes {
    std::vector<Meta> diarias, semanais, mensais;
    bool vazia() const { return diarias.empty() && semanais.empty() && mensais.empty(); }
};
Missoes lerMissoes(const Json& doc);
// GET "/conquistas": its "lista".
std::vector<Meta> lerConquistas(const Json& doc);

// ---- Daily calendar

enum class EstadoCasa { porVir,
    hoje,
    recebido,
    perdido };
struct Casa {
    qint64 dia = 0;
    EstadoCasa estado = EstadoCasa::porVir;
    bool destaque = false;
    Json recompensa = Json::array();
};
struct Marco {
    double dias = 0;
    bool feito = false;
    Json recompensa = Json::array();
};
struct Sequencia {
    qint64 dias = 0;
    qint64 posicaoCiclo = 0;
    std::vector<Marco> marcos;
};
struct Bonus31 {
    bool recebido = false;
    Json recompensa = Json::array();
};
struct Calendario {
    bool ligado = true;
    std::vector<Casa> casas; // at most `maxCasas`
    int recebidas = 0; // cells received among those
    qint64 hoje = 1;
    bool coletadoHoje = false;
    int mes = 1; // 1..12
    bool juntaRestantes = false;
    std::optional<Bonus31> bonus31;
    std::optional<Sequencia> sequencia;
};
Calendario lerCalendario(const Json& doc);
// Characters 6 and 7 of a "YYYY-MM..." text; 1 when they are not a month.
int mesDe(const Json& mes);


// ---- Season

struct Faixa {
    QString liga;
    qint64 divisoes = 0;
    std::optional<qint64> estrelasPorDiv;
    Json premios = Json::array();
    bool atual = false;
};
struct Temporada {
    QString nome;
    QString diasRestantes = QStringLiteral("-");
    Json liga = Json::object();
    QString ligaId = QStringLiteral("brasa");
    QString maiorLiga; // the current league's id when absent
    qint64 partidas = 0;
    qint64 vitorias = 0;
    std::vector<Faixa> faixas;
    int pct() const;
};
Temporada lerTemporada(const Json& doc);
// Wins over matches in whole percent, halves away from zero; 0 without matches.
int pctVitorias(qint64 partidas, qint64 vitorias);

} // namespace progressoDoc

// A claim's reply ({"moedas", "recompensas"}): the wallet to apply and the rewards to show.
struct RespostaColeta {
    static constexpr qsizetype maxTipos = 200;
    std::optional<Json> moedas; // "moedas" when a map
    Json recompensas = Json::array(); // as sent (a list), for the celebration, which reads each reward
    QStringList tipos; // the "tipo" of each map entry, in order; at most maxTipos
    static RespostaColeta ler(const Json& r);
};
