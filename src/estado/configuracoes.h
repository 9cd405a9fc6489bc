#pragma once
// The settings screen's account side: the account, server and games maps read leniently, the
// spending-limit choices, the deletion body, the staff-page check, and the requests the
// settings send. Screens call these verbs and never name the routes.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Jogo;

struct CategoriaPush {
    QString nome;
    bool ligada = true;
};

// GET "/conta" as the settings read it.
struct DadosConta {
    bool convidado = false;
    QStringList logins;
    std::optional<QString> emailMascarado;
    bool emailVerificado = true; // only an explicit false asks for a confirmation
    bool temSenha = false;
    qint64 limiteCentavos = 0;
    bool menor = false;
    bool comprasLiberadas = false;
    bool socialLiberado = false;
    std::optional<QString> responsavelEmail;
    bool notificacoes = true; // anything but false is on
    std::vector<CategoriaPush> categorias; // every category, in the fixed order

    static DadosConta de(const Json& conta);
    // The deletion asks for a code when there is no password but an e-mail.
    bool usaCodigo() const { return !temSenha && emailMascarado.has_value(); }
};

struct ServidorJogo {
    QString nome; // "nome", else "id"
    bool meu = false;
    QString status;
};

// GET "/servidores": shown only when asked for and not empty.
struct DadosServidores {
    bool mostrarSeletor = false;
    std::vector<ServidorJogo> servidores;

    static DadosServidores de(const Json& servidores);
    bool visivel() const { return mostrarSeletor && !servidores.empty(); }
};

// GET "/conta/jogos-v1": the documents row and the staff row.
struct DadosJogos {
    bool documentos = false;
    bool core = false;
    static DadosJogos de(const Json& jogos);
};

// The spending-limit choices in centavos, in order.
const std::vector<qint64>& escolhasLimite();
// What the limit chooser offers: a minor only keeps or lowers the limit.
std::vector<qint64> limitesOferecidos(qint64 atual, bool menor);
// The notification categories, in order.
const QStringList& categoriasPush();
// Whether a staff page may open: https, exactly the configured origin (the default port
// counts as written), no user information. An empty origin allows nothing.
bool paginaEquipeValida(const QString& url, const QString& origem);
// A page of the game's own site: `caminho` on the origin (scheme, host, port) of the API base.
QString paginaNaOrigem(const QString& baseApi, const QString& caminho);
// The deletion body: exactly one of "senha" (as typed), "codigo" or "frase" (trimmed).
Json corpoExclusao(bool temSenha, bool usaCodigo, const QString& senha, const QString& codigo, const QString& frase);

class ServicoConfiguracoes {
public:
    explicit ServicoConfiguracoes(Jogo& jogo);

    QCoro::Task<Json> lerConta();
    QCoro::Task<Json> lerServidores();
    QCoro::Task<Json> lerJogos();
    QCoro::Task<> desvincular(QString provedor);
    // The staff-account linking page's address (empty when the reply has none).
    QCoro::Task<QString> paginaEquipe();
    QCoro::Task<> enviarCodigoExclusao();
    QCoro::Task<> excluirConta(Json corpo);
    QCoro::Task<> definirLimite(qint64 centavos);
    // One notification change, then the device's news topic follows the account.
    QCoro::Task<> salvarNotificacao(Json corpo);

private:
    Jogo& jogo_;
};
