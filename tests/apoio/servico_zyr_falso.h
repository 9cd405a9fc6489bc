#pragma once
// The report service and the assistant host as tests meet them: one scripted HTTP server for the
// intake, the guest and account report routes and the language packs, whose list is signed with
// a key made for the run.
#include "tests/apoio/chave_teste.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QCryptographicHash>
#include <QUrl>

class ServicoZyrFalso {
public:
    ServidorHttpFalso srv;
    ChaveTeste chave;

    QUrl host() const { return QUrl(srv.base()); }
    // The game API's base as the account routes see it.
    QUrl baseApi() const { return QUrl(srv.base() + QStringLiteral("/tarvix/api/v1")); }

    // A pack body for a language.
    static QByteArray pacote(const QString& lingua, qint64 versao, const Json& chaves)
    {
        const Json p = { { "produto", "zyr-relatos" }, { "idioma", lingua.toStdString() }, { "versao", versao }, { "chaves", chaves } };
        return QByteArray::fromStdString(p.dump());
    }
    static std::string hash(const QByteArray& corpo)
    {
        return QCryptographicHash::hash(corpo, QCryptographicHash::Sha256).toHex().toStdString();
    }
    static Json entrada(const QString& lingua, qint64 versao, const QByteArray& corpo, const std::string& url,
        const char* status = "completo")
    {
        return { { "codigo", lingua.toStdString() }, { "status", status }, { "url", url }, { "hash", hash(corpo) },
            { "versao", versao } };
    }
    static QByteArray lista(const Json& entradas)
    {
        const Json l = { { "nucleo", { { "produto", "zyr-relatos" }, { "idiomas", entradas } } } };
        return QByteArray::fromStdString(l.dump());
    }

    // Serves `lista` signed (or with `assinatura` when given) and each pack at its path.
    void publicar(const QByteArray& corpoLista, const QList<QPair<QString, QByteArray>>& pacotes,
        std::optional<QByteArray> assinatura = std::nullopt)
    {
        srv.responder("GET", QStringLiteral("/i18n/v1/zyr-relatos/idiomas"),
            ServidorHttpFalso::bruta(200, corpoLista, "application/json")
                .com("x-i18n-assinatura", assinatura ? *assinatura : chave.cabecalho(corpoLista)));
        for (const auto& [caminho, corpo] : pacotes)
            srv.responder("GET", caminho, ServidorHttpFalso::bruta(200, corpo, "application/json"));
    }
};
