#pragma once
// The profile summary ("/perfil/resumo", own or another player's) as a plain model, read once by
// the profile service. Numbers the profile shows are kept as the server wrote them; lists are
// capped; leagues stay maps for the league widgets.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// A number as the server sent it: 7 stays "7" and 7.0 stays "7.0"; a text as written; anything
// else "0".
QString comoEnviado(const Json& v);
// Wins per hundred matches, halves away from zero; 0 without matches.
int taxaVitoria(const Json& partidas, const Json& vitorias);

// One hero of "mais_jogados".
struct HeroiJogadoPerfil {
    QString heroi;
    QString partidas = QStringLiteral("0"), kda = QStringLiteral("0"), maestria = QStringLiteral("0"); // as sent
    int taxa = 0; // wins per hundred matches
    static HeroiJogadoPerfil ler(const Json& h);
};

struct ResumoPerfil {
    static constexpr std::size_t maxRecentes = 100;
    static constexpr std::size_t maxMaisJogados = 300;

    PessoaSocial jogador;
    QString nivel = QStringLiteral("1"); // as sent, when a number
    Json liga, maiorLiga; // maps, or null when absent
    QString ligaId, maiorLigaId;
    QString faixaConduta; // empty when none

    std::vector<bool> recentes; // true for a win
    // "estatisticas", as sent.
    QString taxaVitoria = QStringLiteral("0"), kda = QStringLiteral("0"), mvps = QStringLiteral("0"), partidas = QStringLiteral("0"),
            vitorias = QStringLiteral("0"), tropasMedio = QStringLiteral("0"), partidasIa = QStringLiteral("0");
    // "estatisticas", shown with thousands separators (0 when no number).
    double abates = 0, mortes = 0, assistencias = 0, danoMedio = 0, ouroMedio = 0;

    std::vector<HeroiJogadoPerfil> maisJogados; // maps only
    // "honras": the count of a kind ("craque", "parceiro", "gentil") and the total, as sent.
    QString honraCraque = QStringLiteral("0"), honraParceiro = QStringLiteral("0"), honraGentil = QStringLiteral("0"), honrasTotal = QStringLiteral("0");
    QString honra(const QString& tipo) const;

    static ResumoPerfil ler(const Json& r);
};

// One match of a history page.
struct PartidaHistorico {
    static constexpr std::size_t slotsItens = 6;
    QString id;
    QString cursor; // "em" as the server wrote it, for the next older page
    std::optional<QDateTime> em;
    bool vitoria = false, mvp = false; // only when exactly true
    QString heroi = QStringLiteral("aegis");
    QString modo;
    QString k = QStringLiteral("-"), d = QStringLiteral("-"), a = QStringLiteral("-"); // as sent, a dash when none
    double ouro = 0, duracaoS = 0, honras = 0;
    QString honrasTexto = QStringLiteral("0"); // as sent
    // The first six item ids as text (a number written out); empty where the entry is neither.
    std::vector<QString> itens;
    QString kda() const { return k + QLatin1Char('/') + d + QLatin1Char('/') + a; }
    static PartidaHistorico ler(const Json& p);
};

// Another player's public card (GET "/jogadores/<id>", "jogador").
struct CartaoJogador {
    PessoaSocial jogador; // the id is the one asked for
    int nivel = 1; // 0..1e6
    QString pais;
    int partidas = 0, vitorias = 0, mvps = 0; // 0..1e9
    bool amigo = false; // "amizade" is "amigos"
    static CartaoJogador ler(const QString& id, const Json& r);
};

// One score change of the conduct page.
struct EventoConduta {
    QString tipo;
    std::optional<QDateTime> em; // "created_at"
    std::optional<double> delta; // none when it is no number
    QString deltaTexto = QStringLiteral("0"); // as sent
    static EventoConduta ler(const Json& e);
};

// GET "/conduta".
struct PaginaConduta {
    static constexpr std::size_t maxEventos = 500;
    QString faixa = QStringLiteral("exemplar");
    std::optional<double> nota; // 0..100 as the server counts; none when it is no number
    QString notaTexto = QStringLiteral("100"); // as sent
    int notaInteira = 100; // clamped to +-1e6
    QString limiarTexto = QStringLiteral("60"); // "regras" "nota_ranqueada", as sent
    std::vector<EventoConduta> eventos; // maps only
    static PaginaConduta ler(const Json& r);
};

// One achievement of GET "/conquistas" ("lista").
struct ConquistaPerfil {
    static constexpr std::size_t maxConquistas = 300;
    QString titulo;
    double meta = 1, feito = 0;
    static ConquistaPerfil ler(const Json& c);
    static std::vector<ConquistaPerfil> lerLista(const Json& r);
};
