#pragma once
// The staff panel's requests past the identity and the summary: the accounts, their sheets and
// sanctions, the currency and ledger actions, and the orders, team, audit and server views.
// Every id taken from a reply or typed by staff is encoded before it enters a path. A cheap
// value over `Api`: a sheet keeps its own copy, so a request outlives the view that started it.
#include "plataforma/json.h"
#include "src/estado/documentos_admin.h"
#include "src/estado/documentos_codigos.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <qcoro/qcorotask.h>

class Api;

// The staff rights of GET "/admin/eu" ("pode"), read from that map: a right counts only when its
// value is exactly true, so a "true" text, a 1 or a map grants nothing. The server checks every
// staff route again.
class DireitosAdmin {
public:
    static constexpr std::size_t maxDireitos = 256;
    DireitosAdmin() = default;
    DireitosAdmin(const Json& pode); // NOLINT: the reply's map is what the tabs are handed
    bool tem(std::string_view direito) const { return concedidos_.find(direito) != concedidos_.end(); }
    bool vazio() const { return concedidos_.empty(); }

private:
    std::set<std::string, std::less<>> concedidos_;
};

// The staff member as GET "/admin/eu" names them.
struct IdentidadeAdmin {
    static constexpr qsizetype maxPapeis = 32;
    static constexpr qsizetype maxTexto = 200;
    QString nome;
    QStringList papeis;
    DireitosAdmin pode;
    static IdentidadeAdmin ler(const Json& eu);
};

// GET "/admin/resumo": the figures it holds, in the panel's order, as text.
struct NumerosResumoAdmin {
    std::vector<std::pair<QString, QString>> figuras; // key, value
    std::optional<double> receita30d; // currency units (the reply counts hundredths), clamped
    qint64 duracaoMediaS = 0;
    static NumerosResumoAdmin ler(const Json& r);
};

class Administracao {
public:
    explicit Administracao(Api& api)
        : api_(&api)
    {
    }

    // Rows a staff list of one reply may hold ("compras", "registros", "equipe"...; 60 accounts
    // for a search): past them nothing is kept or built. Every reply read here is cut so.
    static constexpr std::size_t maximoLinhasAdmin = 200;
    static Json apararListas(Json resposta);

    // The staff identity and rights; a reply that is no object is refused.
    QCoro::Task<IdentidadeAdmin> identidade() const;
    QCoro::Task<NumerosResumoAdmin> resumo() const;

    // GET the accounts matching the text (trimmed), at most 60.
    QCoro::Task<std::vector<ContaAdmin>> jogadores(QString busca) const;
    // GET one account's sheet.
    QCoro::Task<FichaContaAdmin> ficha(QString publicId) const;
    // POST {"motivo", "suspender"}.
    QCoro::Task<> suspender(QString publicId, QString motivo, bool suspender) const;
    // POST a staff mail: a gift to one player, or an announcement to everyone.
    QCoro::Task<> presente(QString para, QString motivo, QString titulo, qint64 lumens, qint64 prismas, QString requestId) const;
    QCoro::Task<> comunicado(QStringList titulos, QStringList textos, qint64 lumens, QString motivo, QString requestId) const;
    // GET the account's sanctions and situation.
    QCoro::Task<SancoesContaAdmin> sancoes(QString publicId) const;
    // POST the sanction body.
    QCoro::Task<> sancionar(QString publicId, PedidoSancaoAdmin pedido) const;
    // POST {"motivo"}: the profile photo goes.
    QCoro::Task<> removerFoto(QString publicId, QString motivo) const;
    // POST {"moeda", "delta", "requestId", "motivo"}; the delta negated to remove.
    QCoro::Task<> moedas(QString publicId, QString moeda, qint64 quantidade, bool remover, QString requestId, QString motivo) const;
    // POST the ledger recalculation: an empty body asks for the preview, {"aplicar",
    // "conferencia", "motivo"} applies it with the preview's check value.
    QCoro::Task<PreviaRecalculoAdmin> previaRecalculo(QString publicId) const;
    QCoro::Task<> aplicarRecalculo(QString publicId, Json conferencia, QString motivo) const;

    // POST {"versao", "executar"}: the update gift (a dry run when not executing).
    QCoro::Task<PresenteUpdateAdmin> presenteUpdate(QString versao, bool executar) const;

    // GET the store's event packs; PUT one under its sku with {"evento", "motivo"}.
    QCoro::Task<DocumentoLojaEventosAdmin> lojaEventos() const;
    QCoro::Task<> salvarEventoLoja(QString sku, Json evento, QString motivo) const;

    // GET the fair-play incidents of a filter ("pendentes", "justificadas", "todas").
    QCoro::Task<ListaOcorrenciasAdmin> ocorrencias(QString filtro) const;
    // POST {"decisao", "nota"} on an incident; POST {"nota"} unlocking an account.
    QCoro::Task<> decidirOcorrencia(QString id, QString decisao, QString nota) const;
    QCoro::Task<> destravarConta(QString contaId, QString nota) const;

    // The moderation lists ("fotos" or conduct) under the four filters, and their reversals.
    QCoro::Task<DocumentoModeracaoAdmin> moderacao(bool fotos, QStringList filtros) const;
    // A photo's decision becomes `nova` ("aprovada" or "recusada"); `ref` as the record gave it.
    QCoro::Task<> reverterFoto(Json ref, QString nova, QString motivo) const;
    QCoro::Task<> reverterCaso(QString id, Json ref, QString motivo) const;
    QCoro::Task<> reverterEvento(QString id, QString motivo) const;
    QCoro::Task<> retirarFala(QString id, QString motivo) const;
    // The session generation of the API, read before a prompt and compared after it.
    qint64 geracao() const;

    // The promo codes with the reward catalogue (asked one after the other; either failing
    // fails the load); create one, change one (its rewards only when `comRecompensa`), end one.
    QCoro::Task<DocumentoCodigosAdmin> codigos() const;
    QCoro::Task<> criarCodigo(FormCodigoAdmin form, QString motivo) const;
    QCoro::Task<> editarCodigo(QString id, FormCodigoAdmin form, bool comRecompensa, QString motivo) const;
    QCoro::Task<> encerrarCodigo(QString id, QString motivo) const;

    // The timed events; start one, end one.
    QCoro::Task<DocumentoEventosAdmin> eventos() const;
    QCoro::Task<> ligarEvento(NovoEventoAdmin novo) const;
    QCoro::Task<> encerrarEvento(QString id, QString motivo) const;

    // The store-rating statistics of 30 days with the policy as "config" (both asked at once);
    // the policy saved.
    QCoro::Task<ResumoAvaliacaoLojaAdmin> avaliacaoLoja() const;
    QCoro::Task<> salvarAvaliacaoLoja(bool ligado, std::map<std::string, QString> politica) const;

    // The live balance parameters; a preview of one value (`chave` as the parameter gave it);
    // a save, which in contract mode carries the preview's revision and the confirmed flag.
    QCoro::Task<DocumentoBalanceamento> balanceamento() const;
    QCoro::Task<PreviaBalanceamento> previaBalanceamento(Json chave, Json valor, bool contrato) const;
    struct ContratoBalanceamento {
        qint64 revisao = 0;
        bool confirmo = false;
    };
    QCoro::Task<> salvarBalanceamento(Json chave, Json valor, QString motivo, std::optional<ContratoBalanceamento> contrato) const;

    // The live-operations agenda with its catalogues, and its changes. `id` is the stored
    // event's (null for a new one). A preview gives the event the server validated, none when
    // the reply holds no map; applying sends that event ("criar" without an id, else "editar").
    QCoro::Task<DocumentoAgenda> agenda() const;
    QCoro::Task<std::optional<EventoAgenda>> previaAgenda(Json id, Json evento) const;
    QCoro::Task<> aplicarAgenda(Json id, Json evento, QString motivo) const;
    QCoro::Task<> encerrarAgenda(Json id, QString motivo) const;

    // The balance change history and the undo of one change at a revision.
    QCoro::Task<HistoricoBalanceamentoAdmin> historicoBalanceamento() const;
    // POST {"versao": the entry's id, "revisao", "motivo"}.
    QCoro::Task<> desfazerBalanceamento(Json versao, qint64 revisao, QString motivo) const;

    QCoro::Task<ListaPedidosAdmin> compras() const;
    QCoro::Task<EquipeAdmin> equipe() const;
    QCoro::Task<AuditoriaAdmin> auditoria() const;
    // POST {"jogador", "papel", "motivo", "remover"}.
    QCoro::Task<> papel(QString jogador, QString papel, QString motivo, bool remover) const;
    // The server figures (only with the full right) and the recent matches; the match list
    // failing counts as none.
    QCoro::Task<ServidorAdmin> servidor(bool completo) const;

    static QString caminhoJogador(const QString& publicId, const char* recurso = nullptr);
    // A fresh "requestId": a retried change carries the same one, so the server applies it once.
    static QString novoRequestId();

private:
    // GET a reply that must be an object; POST or PUT a change whose reply is not read.
    QCoro::Task<Json> ler(QString caminho) const;
    QCoro::Task<> enviar(const char* metodo, QString caminho, Json corpo) const;

    Api* api_;
};
