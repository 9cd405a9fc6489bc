#pragma once
// The staff tools' reply documents as plain models, each read once by the staff service, and the
// agenda's event built back from its editor. Replies are hostile: a missing list is empty,
// entries that are not maps are skipped, flags count only when exactly true, numbers are read
// only when they are numbers, texts are cut, and every list that turns into widgets is capped.
#include "plataforma/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <map>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

// A server value as plain text: texts as they are, numbers and booleans written out, nothing
// (absent, null, lists, maps) as the empty text; cut to `maximo` code units.
QString textoAdmin(const Json& valor, qsizetype maximo = 200);
// A localized value: a map's entry for `lingua`, else for "pt", else `reserva`; a non-empty text
// as it is; anything else `reserva`.
QString rotuloAdmin(const Json& valor, const QString& lingua, const QString& reserva);
// A localized value: a map's entry for `lingua`, else its "pt" entry; anything else itself;
// rendered as text (empty when nothing is left).
QString localizadoAgendaAdmin(const Json& valor, const QString& lingua);

// A localized server value read once: a map of the three languages, or a plain value.
struct LocalizadoAdmin {
    static constexpr qsizetype maxTexto = 2000;
    bool mapa = false;
    QHash<QString, QString> porLingua; // the entries "pt", "en", "ja" the map has, as text
    QString simples; // a plain value as text
    bool textoSimples = false; // the plain value is a text that is not empty
    // The agenda's rule (`localizadoAgendaAdmin`).
    QString em(const QString& lingua) const;
    // The label rule (`rotuloAdmin`).
    QString rotulo(const QString& lingua, const QString& reserva) const;
    static LocalizadoAdmin ler(const Json& valor);
};

// ---- GET "/admin/liveops/agenda"

// What the agenda reply offers the editor: audience kinds, bonus effects and gift resources.
struct CatalogoAgenda {
    static constexpr qsizetype maximo = 50; // each entry becomes a field
    struct Efeito {
        QString chave;
        LocalizadoAdmin rotulo;
        QString opPadrao; // "soma" for a "pct" effect, else "mult"
    };
    struct Recurso {
        QString chave;
        LocalizadoAdmin rotulo;
        QString max; // shown only: the server enforces it
    };
    QStringList segmentos;
    QList<Efeito> efeitos;
    QList<Recurso> recursos;
};
CatalogoAgenda catalogoAgendaAdmin(const Json& resposta);

// One event of the agenda (or the one a preview validated).
struct EventoAgenda {
    Json id; // sent back as received; null when absent
    QString estado;
    LocalizadoAdmin titulo, texto;
    QString inicio, fim; // ISO 8601 texts as received; empty when not texts
    Json guardado; // the map itself: an edit keeps its dates, theme and gift letter, a preview's goes back whole
    bool ativo() const { return estado == QLatin1String("ativo"); }
    static EventoAgenda ler(const Json& m);
};

struct DocumentoAgenda {
    static constexpr std::size_t maxEventos = 200;
    bool podeEditar = false;
    CatalogoAgenda catalogo;
    std::vector<EventoAgenda> eventos;
    static DocumentoAgenda ler(const Json& r);
};

// The editor's fields as typed.
struct FormAgenda {
    QHash<QString, QString> titulos, textos; // by "pt", "en", "ja"
    QString inicio, fim, imagem;
    QString segmento, segValor;
    QHash<QString, QString> efeitos, operacoes, quantidades; // by catalogue key
};
// The fields an editor opens with: those of the stored event, or for a new one (null) a start
// 10 minutes and an end 24 hours after `agora`, everyone as the audience, the rest empty.
FormAgenda formAgendaAdmin(const CatalogoAgenda& cat, const Json& guardado, const QDateTime& agora);
// The event the fields make, keys in the order the server reads them; none when a date, a
// title, a message, an effect value or a gift quantity does not hold.
std::optional<Json> eventoAgendaAdmin(const FormAgenda& f, const CatalogoAgenda& cat, const Json& guardado);
// A change's body: "acao", the stored "id" when there is one, then "evento" and "motivo" when given.
Json corpoAgendaAdmin(const char* acao, const Json& guardado, const std::optional<Json>& evento, const std::optional<QString>& motivo);

// ---- GET "/admin/balanceamento" and its preview

struct ParametroBalanceamento {
    QString grupo = QStringLiteral("outro");
    Json chave; // sent back exactly as received
    QString chaveTexto;
    LocalizadoAdmin rotulo, descricao;
    // As shown: the server's values written out.
    QString atualTexto, padraoTexto, minTexto, maxTexto;
    std::optional<double> atual, padrao, min, max, passo;
    // The value an edit sheet opens with: "atual", or "valor" when "atual" is absent.
    std::optional<double> abertura;
    bool inteiro = false; // "tipo" is "int"
    QString rotuloEm(const QString& lingua) const { return rotulo.rotulo(lingua, chaveTexto); }
    // An edit needs both bounds and a value to open with.
    bool editavel() const { return min && max && abertura; }
};

struct DocumentoBalanceamento {
    static constexpr std::size_t maxParametros = 200;
    bool podeEditar = false;
    bool contrato = false; // "contrato" is exactly 1
    QString revisao;
    std::optional<QString> aviso;
    std::vector<ParametroBalanceamento> parametros;
    static DocumentoBalanceamento ler(const Json& r);
};

struct PreviaBalanceamento {
    static constexpr std::size_t maxExemplos = 50;
    struct Exemplo {
        LocalizadoAdmin rotulo;
        QString de, para;
    };
    std::optional<QString> variacaoPct;
    std::vector<Exemplo> exemplos;
    bool confirmacao = false;
    std::optional<qint64> revisao; // only a whole number binds a save
    static PreviaBalanceamento ler(const Json& r);
};

// ---- orders, team, audit and server

// An order of GET "/admin/compras" (and of an account's sheet).
struct PedidoAdmin {
    QString id, sku, moeda, criadoEm, nome, canal, provedor, status, classe;
    std::optional<QString> valor; // "amount_minor" in hundredths as "12.34"
    static PedidoAdmin ler(const Json& m);
};
struct ListaPedidosAdmin {
    bool comValor = false; // the amounts are real money
    std::vector<PedidoAdmin> compras;
    static ListaPedidosAdmin ler(const Json& r);
};

// GET "/admin/equipe".
struct MembroEquipeAdmin {
    static constexpr qsizetype maxPapeis = 32;
    QString publicId, nome, avatar, moldura, fotoMini, vistoEm;
    QStringList papeis;
    qint64 acoes7d = 0;
};
struct EquipeAdmin {
    std::vector<MembroEquipeAdmin> equipe;
    static EquipeAdmin ler(const Json& r);
};

// GET "/admin/auditoria".
struct RegistroAuditoriaAdmin {
    QString acao, alvo, criadoEm, motivo;
    std::optional<QString> ator; // none: the system acted
    std::optional<QString> papel;
    static RegistroAuditoriaAdmin ler(const Json& m);
};
struct AuditoriaAdmin {
    bool todas = false; // the log holds every staff member's records, not only one's own
    std::vector<RegistroAuditoriaAdmin> registros;
    static AuditoriaAdmin ler(const Json& r);
};

// GET "/admin/servidor" (its figures as text, "-" when absent) and "/admin/partidas".
struct PartidaServidorAdmin {
    QString id, modo, status;
    qint64 humanos = 0;
    std::optional<double> duracaoS;
};
struct ServidorAdmin {
    static constexpr std::size_t maxPartidas = 40;
    QString partidas = QStringLiteral("-"), maximo = QStringLiteral("-"), conectados = QStringLiteral("-"), tickP95 = QStringLiteral("-");
    QString naFila = QStringLiteral("0");
    bool noAr = false; // the reply holds the match server's figures
    std::vector<PartidaServidorAdmin> recentes;
    static ServidorAdmin ler(const Json& servidor);
    static std::vector<PartidaServidorAdmin> lerPartidas(const Json& r);
};

// ---- accounts: GET "/admin/jogadores" and one account's sheet

struct ContaAdmin {
    QString publicId, nome, avatar, moldura;
    QString foto; // "foto_mini_url", else "foto_url"
    QString nivel, plataforma, canal, pais, origemConta;
    QString origemRotulo; // the account's own "origem" label, when the row carries one
    std::optional<QString> email; // none: a guest
    QString criadaEm, vistoEm; // ISO 8601 texts as received
    bool suspensa = false; // "suspended_at" is set
    QString suspensaEm;
    bool temFotoRef = false; // the account has a profile photo staff may remove
    // The origin label given when it is not empty, else "origem_conta".
    QString origem(const QString& rotulo) const { return rotulo.isEmpty() ? origemConta : rotulo; }
    static ContaAdmin ler(const Json& m);
    static std::vector<ContaAdmin> lerBusca(const Json& r);
};

// The store-rating record of one account.
struct AvaliacaoLojaContaAdmin {
    qint64 minutosUso = 0, diasUso = 0, vezesPedido = 0;
    std::optional<QString> ultimoPedidoEm, tocouAvaliarEm; // present, as received
    QString tocouAvaliarPlataforma;
};

struct PartidaContaAdmin {
    QString criadaEm, modo, heroi, k, d, a;
    bool vitoria = false, mvp = false;
};

struct FichaContaAdmin {
    static constexpr std::size_t maxLinhas = 10; // orders and matches shown
    ContaAdmin jogador;
    QString origemRotulo; // the reply's "origem" label
    double lumens = 0, prismas = 0; // wallet balances, clamped
    std::optional<AvaliacaoLojaContaAdmin> avaliacao;
    std::vector<PedidoAdmin> compras;
    std::vector<PartidaContaAdmin> partidas;
    static FichaContaAdmin ler(const Json& r);
};

// ---- moderation: GET "/admin/fotos" (photos) and "/admin/conduta/casos" (conduct)

// An account's current penalty ("situacao"): only an exact true bans.
struct SituacaoCondutaAdmin {
    bool banido = false, suspenso = false, silenciado = false;
    static SituacaoCondutaAdmin ler(const Json& s);
};

// A summary count: by decision (or state) and penalty (or code).
struct EstatisticaModeracaoAdmin {
    QString decisao, pena;
    qint64 n = 0;
};

// A photo record or a conduct case.
struct CasoModeracaoAdmin {
    QString id;
    QString jogadorId; // "public_id", else "player_id"
    QString nome; // "name"; "player_id" when there is no name
    QString nomeAvatar, foto;
    QString estado;
    LocalizadoAdmin motivo; // a map by language; anything else is no reason
    QString criadaEm; // as text
    Json ref; // sent back as received
    bool removida = false; // a photo already taken down
    std::optional<QString> pena, ate; // conduct: the penalty applied and its end
    SituacaoCondutaAdmin situacao;
    std::optional<QString> falaSocial; // the social-chat message behind the case: a whole number only
};

// An automatic conduct event.
struct EventoCondutaAdmin {
    QString id, nome, tipo, delta, pena, ate, criadoEm; // as text
    double deltaValor = 0;
    bool revertida = false;
};

struct DocumentoModeracaoAdmin {
    static constexpr std::size_t maxEstatistica = 50;
    std::vector<EstatisticaModeracaoAdmin> estatistica;
    std::vector<CasoModeracaoAdmin> casos; // "historico" for photos, "casos" for conduct
    std::vector<EventoCondutaAdmin> eventos;
    static DocumentoModeracaoAdmin ler(const Json& r, bool fotos);
};

// ---- fair play: GET "/admin/jogo-limpo/ocorrencias"

struct CampoOcorrenciaAdmin {
    QString campo, recebido, aplicado, regra, detalhe;
};
struct OcorrenciaAdmin {
    static constexpr std::size_t maxCampos = 50;
    QString id;
    QString jogadorId; // the account to unlock; empty when the player map has none
    QString nome = QStringLiteral("?");
    QString numero, acao, criadoEm;
    // "—" for each one absent.
    QString aparelho = QStringLiteral("—"), versao = QStringLiteral("—"), plataforma = QStringLiteral("—");
    qint64 repeticoes = 0;
    QString situacao = QStringLiteral("ok"); // absent: "ok"
    std::vector<CampoOcorrenciaAdmin> campos;
    std::optional<QString> justificativa;
    std::optional<QString> decisao; // set once decided
    QString decididaPor;
    bool podeDesfazer = false;
    bool temJogadorId = false;
};
struct ListaOcorrenciasAdmin {
    std::vector<OcorrenciaAdmin> ocorrencias;
    static ListaOcorrenciasAdmin ler(const Json& r);
    static OcorrenciaAdmin lerOcorrencia(const Json& o);
};

// ---- timed events: GET "/admin/eventos"

// The role's hour limit ("limites"."horas_max" truncated; 72 when absent).
int horasMaxEventoAdmin(const Json& resposta);
// The start body: the value read with "," as ".", 0.0 when no number; hours 0 when no whole number.
Json corpoEventoAdmin(const QString& titulo, const QString& chave, const QString& valor, const QString& horas, const QString& motivo);
// The effects line of an event: "key value" joined with ", ".
QString efeitosEventoAdmin(const Json& evento);

struct EventoTemporizadoAdmin {
    QString id, estado;
    LocalizadoAdmin titulo;
    QString inicio, fim; // as shown: "inicio_brt" / "fim_brt", else "inicio" / "fim"
    QString criadoPor;
    QString efeitos; // `efeitosEventoAdmin`
};
struct EfeitoEventoAdmin {
    QString chave;
    LocalizadoAdmin rotulo;
};
struct DocumentoEventosAdmin {
    static constexpr std::size_t maxEfeitos = 50;
    bool podeEncerrar = false;
    std::vector<EventoTemporizadoAdmin> eventos;
    std::vector<EfeitoEventoAdmin> efeitos; // the effects a new event may carry
    int horasMax = 72;
    std::optional<QString> multMax; // the role's multiplier ceiling, when the reply names one
    static DocumentoEventosAdmin ler(const Json& r);
};
// The start form as typed.
struct NovoEventoAdmin {
    QString titulo, chave, valor, horas, motivo;
};

// ---- GET "/admin/balanceamento/historico"

struct EntradaHistoricoAdmin {
    Json id; // sent back as the undo's "versao"
    QString idTexto, alvo, ator, quando, acao, motivo;
    // "antes" / "depois": their "valor" as text; none when there is no value (the default).
    std::optional<QString> antes, depois;
    bool podeDesfazer = false;
};
struct HistoricoBalanceamentoAdmin {
    std::optional<qint64> revisao; // only a whole number allows an undo
    std::vector<EntradaHistoricoAdmin> itens;
    static HistoricoBalanceamentoAdmin ler(const Json& r);
};

// ---- POST "/admin/presente-update": the update gift's result, each figure as text
struct PresenteUpdateAdmin {
    QString versao, prismas, contas, enviados;
    static PresenteUpdateAdmin ler(const Json& r);
};

// ---- GET "/admin/avaliacao-loja/resumo?dias=30" with "/admin/avaliacao-loja/config"
struct ResumoAvaliacaoLojaAdmin {
    static constexpr const char* chavesPolitica[] = { "diasMin", "minutosMin", "espacoDias", "espacoDiasAndroid", "maxAnoIos", "maxAnoAndroid" };
    struct Loja {
        qint64 pedidos = 0, toques = 0, pedidosPeriodo = 0, toquesPeriodo = 0;
    };
    qint64 vezesPedido = 0, contasComPedido = 0, tocaramEmAvaliar = 0, contasComUso = 0;
    Loja android, ios;
    bool ligado = true; // only an explicit false switches the asking off
    std::map<std::string, QString> politica; // the six numbers as text; empty when absent
    static ResumoAvaliacaoLojaAdmin ler(const Json& resumo, const Json& config);
};
// The policy saved: "ligado", then the six numbers as typed (null when not whole numbers).
Json corpoPoliticaAvaliacaoLojaAdmin(bool ligado, const std::map<std::string, QString>& politica);

// ---- one account's actions: its sanctions, the ledger recalculation, the requests they send

// GET "/admin/jogador/<id>/sancoes".
struct SancoesContaAdmin {
    SituacaoCondutaAdmin situacao;
    bool suspensaoManual = false; // only an exact true offers the progress reset
    static SancoesContaAdmin ler(const Json& r);
};

// The "previa" of POST "/admin/jogador/<id>/recalcular": each currency's figures as written.
struct PreviaRecalculoAdmin {
    struct Moeda {
        QString atual, livro, diferenca;
    };
    Moeda lumens, prismas;
    Json conferencia; // handed back unread when applying
    const Moeda& de(std::string_view moeda) const { return moeda == "prismas" ? prismas : lumens; }
    static PreviaRecalculoAdmin ler(const Json& resposta);
};

// A sanction as decided: the body is built from it once, so a retry sends the same request.
struct PedidoSancaoAdmin {
    QString acao, motivo, requestId;
    std::optional<QDateTime> ate; // temporary actions only
};
// The sanction body in its key order; "ate" only with an end.
Json corpoSancaoAdmin(const QString& acao, const QString& motivo, const QString& requestId, const std::optional<QDateTime>& ate);
// The currency body before its reason; the delta negated to remove.
Json corpoMoedasAdmin(const QString& moeda, qint64 quantidade, bool remover, const QString& requestId);

// ---- staff mail: POST "/admin/correio"

// A gift to one player: the title as title and text in every language; the reward list holds
// only amounts above 0.
Json corpoPresenteAdmin(const QString& para, const QString& motivo, const QString& titulo, qint64 lumens, qint64 prismas, const QString& requestId);
// An announcement to everyone, texts by "pt", "en", "ja"; "recompensa" only for an amount above 0.
Json corpoComunicadoAdmin(const QStringList& titulos, const QStringList& textos, qint64 lumens, const QString& motivo, const QString& requestId);

// ---- GET "/admin/loja/eventos": the store's event packs, edited as raw records

struct EventoLojaAdmin {
    QString sku;
    QHash<QString, QString> nome; // by language, when "nome" is a map
    Json registro; // the record as received: the editor shows it whole and a save keeps its keys
    // The name in `lingua`, else the sku.
    QString nomeEm(const QString& lingua) const { return nome.contains(lingua) ? nome.value(lingua) : sku; }
};
struct DocumentoLojaEventosAdmin {
    static constexpr std::size_t maxEventos = 200;
    std::vector<EventoLojaAdmin> eventos;
    static DocumentoLojaEventosAdmin ler(const Json& r);
};
// The editor's text: the nine keys the editor is about, in order (null when absent), then every
// other key of the record, so a save keeps them; two-space indent.
QString textoEventoLojaAdmin(const Json& registro);
// A typed record (256 KiB at most): a JSON object whose "sku" is a non-empty text or a number;
// its sku as text.
std::optional<std::pair<QString, Json>> lerEventoLojaAdmin(const QString& texto);
