#pragma once
// The local game service: the game API's main road on 127.0.0.1, state in memory, for running
// and testing the client without the real servers. A development tool, never linked into the
// client.
//
// Every route lives under `prefixo`. Routes that need a session read "authorization: Bearer
// <token>"; routes under "/_local/" let a test push live events and script replies. Polls that
// ask for it ("esperar_ms" on the queue status, "hold" on the live poll) are held for up to
// `esperaMax`, or until something they wait for happens. Holds run on `Relogio::atual()`.
#include "ferramentas/servico_local/admin_local.h"
#include "ferramentas/servico_local/arquivo_estado_local.h"
#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/grupos_local.h"
#include "ferramentas/servico_local/loadouts_local.h"
#include "ferramentas/servico_local/loja_local.h"
#include "ferramentas/servico_local/partidas_local.h"
#include "ferramentas/servico_local/zyr_local.h"
#include "ferramentas/servico_local/progresso_local.h"
#include "ferramentas/servico_local/tatica_local.h"
#include "plataforma/relogio.h"

#include <QtHttpServer/QAbstractHttpServer>

#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

class GuardaHttp;
class QHttpServerRequest;
class QTcpSocket;

struct OpcoesServico {
    quint16 porta = 0; // 0: a free port
    // The longest a poll is held.
    std::chrono::milliseconds esperaMax { 25'000 };
    // The starter e-mail account.
    QString email = QStringLiteral("piloto@tarvix.local");
    QString senha = QStringLiteral("tarvix-local");
    // From entering the queue to the accept prompt.
    std::chrono::milliseconds esperaFila { 2'000 };
    // Time to accept a found match, and to set it up once everyone accepted.
    std::chrono::milliseconds aceite { 10'000 };
    std::chrono::milliseconds preparo { 1'000 };
    // After declining, the queue refuses a new entry for this long.
    std::chrono::milliseconds esperaRecusa { 5'000 };
    // Connections that start no request this long are closed, and so are those whose request is
    // not whole this long after its first byte; past `maxConexoes` new ones are refused.
    std::chrono::milliseconds ociosidade { 30'000 };
    std::chrono::milliseconds prazoPedido { 30'000 };
    int maxConexoes = 64;
    // Bodies being received at once, all connections together.
    qint64 maxCorpoEmVoo = 48 * 1024 * 1024;
    // The test hooks under "/_local/": without them those paths answer 404.
    bool rotasTeste = false;
    // Where accounts, sessions and progress are kept across restarts (read at start, written
    // whole after each change); empty: in memory only.
    QString arquivoEstado;
    OpcoesPartidas partidas;
    OpcoesTatica tatica;
};

class ServicoLocal : public QAbstractHttpServer {
    Q_OBJECT
public:
    static inline const QString prefixo = QStringLiteral("/tarvix/api/v1");
    static constexpr qsizetype maxCorpo = 1024 * 1024;
    // Reports carry their attachments and the profile photo a picture: their routes take bodies
    // up to 20 MiB.
    static constexpr qsizetype maxCorpoRelatos = 20 * 1024 * 1024;
    // The body cap of a path (the whole path, prefix included, without the query).
    static qsizetype capCorpo(QStringView caminho);

    // One answer: a status and a JSON body, plus extra headers.
    struct Resposta {
        int status = 200;
        Json corpo = Json::object();
        QList<QPair<QByteArray, QByteArray>> cabecalhos;
    };

    explicit ServicoLocal(OpcoesServico opcoes = {}, QObject* pai = nullptr);
    ~ServicoLocal() override;

    // Listens on 127.0.0.1; false when the port is taken.
    bool ouvir();
    quint16 porta() const { return porta_; }
    // "http://127.0.0.1:<port>/tarvix/api/v1": the value of TARVIX_API_BASE.
    QString base() const;

    // Where the one line per request goes (stderr by default; null for none).
    void registrarEm(std::FILE* f) { log_ = f; }
    // Replies held right now.
    int retidas() const;

    EstadoLocal& estado() { return estado_; }
    PartidasLocal& partidas() { return partidas_; }
    TaticaLocal& tatica() { return tatica_; }
    // Open connections the HTTP gate follows (WebSockets excluded).
    int conexoes() const;
    // Bytes the gate has read so far, and body bytes it holds room for.
    qint64 recebidos() const;
    qint64 corposEmVoo() const;

    // Writes the state file now when a change is waiting (also done on the next turn of the
    // event loop after each change).
    void gravarEstado();

protected:
    bool handleRequest(const QHttpServerRequest& pedido, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket) override;

private:
    struct Pedido;
    struct Rota;
    struct Retida;
    enum class Espera { fila,
        aoVivo };

    // Either an answer now, or the request is held (the route has registered it).
    using Resultado = std::optional<Resposta>;

    void montarRotas();
    void enviar(QHttpServerResponder& r, const Resposta& resp);
    void registrar(const QByteArray& metodo, const QByteArray& alvo, int status, qint64 ms);
    // One line of the log.
    void linha(const QByteArray& texto);
    void reter(Pedido& p, Espera tipo, std::chrono::milliseconds duracao, std::optional<std::int64_t> desde = std::nullopt);
    // Answers now the held polls of that kind that `quais` picks.
    void liberar(Espera tipo, const std::function<bool(const Retida&)>& quais);
    void responderRetida(const std::shared_ptr<Retida>& r);
    Resposta respostaFila(const QString& token);
    Resposta respostaAoVivo(const QString& token, std::optional<std::int64_t> desde);

    Resultado authConvidado(Pedido& p);
    Resultado authLogin(Pedido& p);
    Resultado filaEntrar(Pedido& p);
    Resultado filaEstado(Pedido& p);
    Resultado filaAceitar(Pedido& p);
    Resultado filaSair(Pedido& p);
    Resultado aoVivoEspera(Pedido& p);
    Resultado contaPrefs(Pedido& p);
    Resultado localAoVivo(Pedido& p);
    Resultado localRoteiro(Pedido& p);
    Resultado localOpcoes(Pedido& p);
    Resultado localAdmin(Pedido& p);
    // The staff account of the request, or the 403 "sem_permissao" answer; with a right, only
    // when that right is exactly true.
    std::optional<Resposta> semDireito(const Pedido& p, std::optional<std::string_view> direito = std::nullopt) const;
    Resultado partidaRota(Pedido& p);
    Resultado authCadastro(Pedido& p);
    // The account flow: keep and reopen a guest, preview and switch, social links through the
    // broker stand-in (contas_local.cpp).
    void rotasConta();
    // The staff routes and their state (admin_local.cpp).
    void rotasAdmin();
    // The support assistant: the account routes under the API, and as its host the intake and
    // guest routes at the root (zyr_local.cpp).
    void rotasZyr();
    std::optional<Resposta> hostZyr(const QByteArray& metodo, const QString& caminho, const QByteArray& corpo);
    // The settings' account routes: servers, games map, unlinking, deletion, spending limit
    // (configuracoes_local.cpp).
    void rotasConfiguracoes();
    // Missions, achievements, the calendar, the season and gift codes (progresso_local.cpp).
    void rotasProgresso();
    // The social chat, blocks, player cards and the seeded players (social_local.cpp).
    void rotasSocial();
    // The friends screen's lists, requests, gifts and search (amigos_local.cpp).
    void rotasAmigos();
    // Profile summaries and the match history (perfil_local.cpp).
    void rotasPerfil();
    // The conduct page, the profile photo and a player's club line (conduta_foto_local.cpp).
    void rotasContaFoto();
    // The tactics arena's queue, cosmetics and leaderboard (tatica_local.cpp).
    void rotasTatica();
    // Mail (read marks, claiming into the wallet) and the leaderboards (correio_ranking_local.cpp).
    void rotasCorreioRanking();
    int naoLidasCorreio(const Conta& c);
    Resultado contaMapa(Pedido& p);
    // The store's showcases, offers and battle pass (loja_local.cpp).
    void rotasLoja();
    Resultado guardarConvidado(Pedido& p);
    Resultado voltarConvidado(Pedido& p);
    Resultado previaConta(Pedido& p);
    Resultado trocarConta(Pedido& p);
    Resultado authSocial(Pedido& p);
    Resultado brokerIniciar(Pedido& p);
    Resultado brokerEstado(Pedido& p);
    Resultado brokerPagina(Pedido& p);
    Resultado sessaoDe(const Conta& c);
    Resultado localConta(Pedido& p);
    Resultado escolherNome(Pedido& p);
    Resultado justificar(Pedido& p);
    Resultado salvarPre(Pedido& p);
    // A sign-in refused while the server is "full"; none lets it through.
    std::optional<Resposta> servidorCheio(Pedido& p);

    // The queue's way to a match.
    struct Encontro;
    void agendarEncontro(const QString& conta);
    void formarEncontro(const QString& conta);
    // Ends a prompt: who had not accepted declined (or missed the deadline); the party mates who
    // had accepted stop searching with it.
    void desfazerEncontro(const QString& id);
    std::unique_ptr<Encontro> tirarEncontro(const QString& id);
    void prepararPartida(const QString& id);
    void liberarContas(const QStringList& contas);
    Json recompensar(const QString& conta, bool vitoria, const QString& heroi);
    // A change to keep: the state file is written on the next turn of the event loop.
    void agendarGravacao();

    OpcoesServico opcoes_;
    EstadoLocal estado_;
    GruposLocal grupos_ { estado_ };
    LoadoutsLocal loadouts_;
    AdminLocal admin_;
    ZyrLocal zyr_;
    LojaLocal loja_;
    ProgressoLocal progresso_;
    // The state file's document over the parts a restart keeps.
    ArquivoEstadoLocal arquivo_ { estado_, progresso_, loja_, loadouts_ };
    std::shared_ptr<class SocialLocal> social_;
    std::shared_ptr<class CorreioRankingLocal> correioRanking_;
    std::shared_ptr<class AmigosLocal> amigos_;
    quint16 porta_ = 0;
    std::FILE* log_ = stderr;
    QList<Rota> rotas_;
    struct Roteiro {
        QByteArray metodo; // empty: any
        QString caminho;
        Resposta resposta;
    };
    QList<Roteiro> roteiro_;
    QList<std::shared_ptr<Retida>> retidas_;
    PartidasLocal partidas_;
    TaticaLocal tatica_;
    GuardaHttp* guarda_ = nullptr;
    std::map<QString, std::unique_ptr<Encontro>> encontros_;
    // Guest return tickets and switch vouchers -> account id; broker sign-ins by state.
    struct EntradaBroker {
        QString provedor, chave;
        bool concluida = false;
    };
    std::map<QString, QString> voltas_, vales_;
    std::map<QString, EntradaBroker> entradasBroker_;
    QString ultimaPaginaBroker_;
    std::map<QString, Temporizador> buscas_; // per account: the wait before a match is found
    int proximoEncontro_ = 0;
    // "/_local/opcoes": sign-ins refused as "server full" still to come, and the fair-play block.
    int cheio_ = 0;
    bool bloqueio_ = false;
    bool gravacaoPendente_ = false;
};
