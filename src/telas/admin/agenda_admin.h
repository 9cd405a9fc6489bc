#pragma once
// The live-operations agenda tab: the server's timed events and, with "pode_editar", the editor
// that sends an event for the server's preview and applies only the event the server validated,
// and the sheet that ends one. Every change carries a written reason for the audit.
#include "plataforma/json.h"
#include "src/estado/admin.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class BotaoTarvix;
class CampoTarvix;
class Jogo;
class OpcaoTarvix;
class RotuloTarvix;
class SeletorTarvix;
template <class T>
class CarregaApi;

// What the agenda reply offers the editor: audience kinds, bonus effects and gift resources.
struct CatalogoAgenda {
    struct Efeito {
        QString chave;
        Json rotulo;
        QString opPadrao; // "soma" for a "pct" effect, else "mult"
    };
    struct Recurso {
        QString chave;
        Json rotulo;
        Json max; // shown only: the server enforces it
    };
    QStringList segmentos;
    QList<Efeito> efeitos;
    QList<Recurso> recursos;
};
CatalogoAgenda catalogoAgendaAdmin(const Json& resposta);

// A localized value: a map's entry for `lingua`, else its "pt" entry; anything else itself;
// rendered as text (empty when nothing is left).
QString localizadoAgendaAdmin(const Json& valor, const QString& lingua);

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

// The editor of one event (or of a new one when `guardado` is null). Closes its panel with true
// once the validated event was applied.
class EditorAgendaAdmin : public QWidget {
    Q_OBJECT
public:
    EditorAgendaAdmin(Administracao adm, QString lingua, CatalogoAgenda cat, Json guardado, QDateTime agora, QWidget* pai = nullptr);
    ~EditorAgendaAdmin() override;

    FormAgenda form() const;
    const std::optional<Json>& validado() const { return validado_; }
    bool ocupado() const { return ocupado_; }
    // Preview (false) or apply (true).
    QCoro::Task<> enviar(bool aplicar);
    // The audience kind chosen: "novatos" starts at 7 days, any other kind with no value.
    void escolherSegmento(const QString& tipo);

private:
    void alterou();
    void atualizar();
    void atualizarSegmento();

    Administracao adm_;
    QString lingua_;
    CatalogoAgenda cat_;
    Json guardado_;
    std::optional<Json> validado_;
    bool ocupado_ = false;
    QString segmento_;
    QHash<QString, QString> operacoes_;
    QHash<QString, CampoTarvix*> titulos_, textos_, efeitos_, quantidades_;
    QHash<QString, SeletorTarvix*> seletoresOp_;
    QList<CampoTarvix*> campos_;
    CampoTarvix *inicio_ = nullptr, *fim_ = nullptr, *imagem_ = nullptr, *segValor_ = nullptr, *motivo_ = nullptr;
    SeletorTarvix* seletorSegmento_ = nullptr;
    RotuloTarvix* validadaTexto_ = nullptr;
    QWidget* validada_ = nullptr;
    BotaoTarvix *previa_ = nullptr, *aplicar_ = nullptr;
};

// The sheet that ends an event now, with a reason. Closes its panel with true once ended.
class EncerrarAgendaAdmin : public QWidget {
    Q_OBJECT
public:
    EncerrarAgendaAdmin(Administracao adm, QString lingua, Json evento, QWidget* pai = nullptr);
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> encerrar();

private:
    void atualizar();

    Administracao adm_;
    QString lingua_;
    Json evento_;
    bool ocupado_ = false;
    CampoTarvix* motivo_;
    BotaoTarvix* botao_;
};

class AgendaAdmin : public QWidget {
    Q_OBJECT
public:
    explicit AgendaAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<Json>* carga() const;

private:
    QWidget* montar(const Json& r);
    QCoro::Task<> editar(Json resposta, Json evento);
    QCoro::Task<> encerrar(Json evento);

    Administracao adm_;
    QString lingua_;
    QWidget* carga_;
};
