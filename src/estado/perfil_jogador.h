#pragma once
// The profile's requests: the name change and its price, the profile summary (own or another
// player's), the achievements and the match history pages.
#include "plataforma/json.h"
#include "src/estado/documentos_perfil.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Api;

struct PrecoTrocaNome {
    bool gratis = false;
    qint64 prismas = 0;
};

struct ConsultaHistorico {
    QString filtro = QStringLiteral("todos");
    std::optional<QString> jogador; // none: the player's own history
    std::optional<QString> antes; // the cursor of the next older page
};

struct PaginaHistorico {
    std::vector<PartidaHistorico> partidas; // maps only
    bool mais = false;
};

class ServicoPerfil : public QObject {
    Q_OBJECT
public:
    explicit ServicoPerfil(Api& api, QObject* pai = nullptr);
    // GET "/conta": whether the next change is free and its price.
    QCoro::Task<PrecoTrocaNome> precoTrocaNome();
    // POST "/perfil/nome": the wallet after the change.
    QCoro::Task<Json> trocarNome(QString nome);
    // GET "/perfil/historico?...": 20 matches a page.
    QCoro::Task<PaginaHistorico> historico(ConsultaHistorico c);
    static QString caminhoHistorico(const ConsultaHistorico& c);
    // A page keeps at most the 20 matches it asked for.
    static constexpr std::size_t tamanhoPagina = 20;
    static PaginaHistorico lerPagina(const Json& r);
    // GET "/perfil/resumo[?id=]": the summary of the own player (no id) or of another.
    QCoro::Task<ResumoPerfil> resumo(std::optional<QString> jogador);
    static QString caminhoResumo(const std::optional<QString>& jogador);
    // GET "/jogadores/<id>": another player's public card.
    QCoro::Task<CartaoJogador> cartao(QString id);
    // GET "/conquistas": the signed-in player's achievements.
    QCoro::Task<std::vector<ConquistaPerfil>> conquistas();

private:
    Api& api_;
};
