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
#include <optional>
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
