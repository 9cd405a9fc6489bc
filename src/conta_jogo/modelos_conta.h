#pragma once
// The account module's plain data and its one port to the product: everything the module
// needs of a game's API, session and views goes through `PonteContaJogo`.
#include "plataforma/json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <string>

class QWidget;

struct LinhaProgresso {
    QString rotulo; // already in the player's language
    QString valor;
    bool operator==(const LinhaProgresso&) const = default;
};

// Figure key → label, in the order the product wants them shown.
using RotulosResumo = QList<QPair<QString, QString>>;

// One account as the module shows it: the signed-in one, another offered for a switch, or the
// guest saved on the device.
struct ResumoConta {
    QString nome; // empty when unknown
    std::optional<qint64> nivel;
    std::optional<QString> fotoUrl;
    std::optional<QString> avatar;
    std::optional<QString> moldura;
    std::optional<QString> inicial;
    std::optional<QString> cor;
    QStringList provedores;
    std::optional<QString> emailMascarado;
    bool convidado = false;
    std::optional<QDateTime> criadaEm;
    QList<LinhaProgresso> progresso;
    // The player id where the product knows it (its own local summary); a preview carries none.
    std::optional<QString> jogadorId;

    // From the server's preview map of another account; "resumo" is walked in reply order and
    // keeps only the figures that `rotulos` names.
    static ResumoConta daPrevia(const Json& previa, const RotulosResumo& rotulos);
};

struct EstadoConta {
    bool convidado = false;
    ResumoConta resumo;
    bool progressoRelevante = false;
};

// The one failure type the flow decides on.
class ErroContaJogo : public std::exception {
public:
    ErroContaJogo(QString codigo, int status = 0, Json dados = Json::object());
    QString codigo;
    int status;
    Json dados;
    // "ErroContaJogo(<codigo>, <status>)"
    QString texto() const;
    const char* what() const noexcept override { return texto_.c_str(); }

private:
    std::string texto_;
};

enum class TipoBotaoConta { primario,
    secundario,
    texto,
    perigo };

enum class EscolhaPrevia { usarConta,
    ficarAqui };

// What the sign-in sheet returns: a social provider, or "email" with the typed credentials.
struct PedidoEntrada {
    QString provedor;
    QString email; // trimmed
    QString senha; // as typed
};

// The product's side of the account module. Operations that wait check nothing themselves:
// the flow reads `identidadeAtual` around every wait.
class PonteContaJogo {
public:
    virtual ~PonteContaJogo() = default;

    // Failures surface as `ErroContaJogo` with the reply's code, status and body.
    virtual QCoro::Task<Json> post(QString rota, Json corpo) = 0;
    // The provider's credential, or none when the player gave up. Failures pass through.
    virtual QCoro::Task<std::optional<Json>> credencial(QString provedor, QString finalidade) = 0;
    virtual QCoro::Task<> abrirSessao(Json resposta) = 0;
    virtual QCoro::Task<> sessaoOcupada(QWidget* contexto, Json dados) = 0;
    virtual QCoro::Task<> provaDeDono(QWidget* contexto, Json dados) = 0;
    virtual QCoro::Task<> vincularEmail(QWidget* contexto) = 0;
    // The repeated sign-in's reply, or none when the player closed the documents step.
    virtual QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, ErroContaJogo erro) = 0;
    virtual ResumoConta resumoLocal() const = 0;
    virtual RotulosResumo rotulosResumo() const = 0;
    virtual QWidget* avatarPrevia(const ResumoConta& resumo) const = 0;
    virtual bool convidado() const = 0;
    virtual qint64 identidadeAtual() const = 0;
    virtual QString textoErro(const QString& codigo) const = 0;
    virtual QCoro::Task<> recarregarConta() = 0;
};
