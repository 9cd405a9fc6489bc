#pragma once
// Test support for the local game service: a bare HTTP client that sends exactly what a test
// gives it, and the service's executable started as a child process. A suite using
// ProcessoServico defines TARVIX_SERVICO_LOCAL_EXE and depends on the executable, as
// tests/servico_local/CMakeLists.txt does.
#include "plataforma/json.h"
#include "tests/apoio/esperar.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <memory>

struct RespostaHttp {
    int status = 0; // 0: no reply within the safety limit
    Json corpo; // null when the body is not JSON
    QNetworkReply* bruta = nullptr; // owned by the client
};

class ClienteHttp {
public:
    explicit ClienteHttp(QString base)
        : base_(std::move(base))
    {
    }

    // Starts a request; `corpo` is sent as is (none for GET/DELETE when empty).
    QNetworkReply* iniciar(const QByteArray& metodo, const QString& caminho, const QByteArray& corpo = {}, const QString& token = {})
    {
        QNetworkRequest req(QUrl(base_ + caminho));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        req.setTransferTimeout(0);
        if (!token.isEmpty())
            req.setRawHeader("authorization", "Bearer " + token.toLatin1());
        if (!lingua_.isEmpty())
            req.setRawHeader("x-lingua", lingua_);
        QNetworkReply* r = corpo.isEmpty() && (metodo == "GET" || metodo == "DELETE")
            ? nam_.sendCustomRequest(req, metodo)
            : nam_.sendCustomRequest(req, metodo, corpo);
        r->setParent(&nam_);
        return r;
    }
    // Waits for a started request (for I/O only; the limit is a safety net).
    static RespostaHttp concluir(QNetworkReply* r, int limiteMs = 5000)
    {
        RespostaHttp out;
        out.bruta = r;
        if (!ate([r] { return r->isFinished(); }, limiteMs))
            return out;
        out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.corpo = json::ler(r->readAll()).value_or(Json());
        return out;
    }
    RespostaHttp pedir(const QByteArray& metodo, const QString& caminho, const QByteArray& corpo = {}, const QString& token = {})
    {
        return concluir(iniciar(metodo, caminho, corpo, token));
    }
    RespostaHttp get(const QString& caminho, const QString& token = {}) { return pedir("GET", caminho, {}, token); }
    RespostaHttp post(const QString& caminho, const Json& corpo = Json::object(), const QString& token = {})
    {
        return pedir("POST", caminho, QByteArray::fromStdString(corpo.dump()), token);
    }
    // The client's language header on every request from now on (none when empty).
    void definirLingua(const QByteArray& lingua) { lingua_ = lingua; }
    // A fresh guest session's token.
    QString convidado() { return QString::fromStdString(json::texto(post(QStringLiteral("/auth/convidado")).corpo, "token")); }

private:
    QString base_;
    QByteArray lingua_;
    QNetworkAccessManager nam_;
};

// The service's executable as a child process; stopped when this goes away. It answers the test
// hooks, and starts empty and keeps nothing unless `args` name a state file ("--estado").
class ProcessoServico {
public:
    explicit ProcessoServico(QStringList args = {}, bool rotasTeste = true)
    {
        if (!args.contains(QStringLiteral("--estado")))
            args.prepend(QStringLiteral("--estado-vazio"));
        if (rotasTeste)
            args.prepend(QStringLiteral("--rotas-teste"));
        proc_.setProgram(QStringLiteral(TARVIX_SERVICO_LOCAL_EXE));
        proc_.setArguments(args);
        proc_.start();
        // Ready once the base line is out (or the process ended).
        ate([this] {
            saida_ += proc_.readAllStandardOutput();
            return saida_.contains('\n') || proc_.state() == QProcess::NotRunning;
        });
        const int i = saida_.indexOf("TARVIX_API_BASE=");
        if (i >= 0)
            base_ = QString::fromUtf8(saida_.mid(i + 16, saida_.indexOf('\n', i) - i - 16));
    }
    ~ProcessoServico()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            if (!proc_.waitForFinished(5000))
                proc_.kill();
        }
    }
    // Empty when the service did not come up.
    const QString& base() const { return base_; }
    QByteArray saida() const { return saida_; }
    // Everything written on stderr so far.
    QByteArray erros()
    {
        erros_ += proc_.readAllStandardError();
        return erros_;
    }
    QProcess& processo() { return proc_; }

private:
    QProcess proc_;
    QByteArray saida_;
    QByteArray erros_;
    QString base_;
};
