#pragma once
// What the service's source files share of a request and a route.
#include "ferramentas/servico_local/servico_local.h"

#include <QElapsedTimer>
#include <QUrlQuery>

#include <functional>

class QHttpServerRequest;
class QTcpSocket;

struct ServicoLocal::Pedido {
    const QHttpServerRequest* bruto = nullptr;
    QTcpSocket* socket = nullptr;
    QByteArray metodo;
    QString caminho; // without the prefix
    QByteArray alvo; // path and query as sent, for the log
    QUrlQuery consulta;
    Json corpo = Json::object();
    QString token;
    Conta* conta = nullptr;
    // The client's language from its "x-lingua" header: "pt", "en" or "ja" (Portuguese for any
    // other), for the texts the service writes itself.
    QString lingua = QStringLiteral("pt");
    QElapsedTimer tempo;
};

// The text for `lingua` of a {"pt", "en", "ja"} map; Portuguese when that one is missing.
inline Json naLingua(const Json& textos, const QString& lingua)
{
    const Json& t = json::em(textos, ss(lingua));
    return t.is_string() ? t : json::em(textos, "pt");
}
// The three languages of a text the service writes.
inline Json tri(const char* pt, const char* en, const char* ja) { return Json { { "pt", pt }, { "en", en }, { "ja", ja } }; }

struct ServicoLocal::Rota {
    QByteArray metodo;
    QString caminho;
    bool sessao = true;
    std::function<Resultado(Pedido&)> f;
};

// A state holder's answer as the route's reply: "ok" true with its fields, or the error code.
inline ServicoLocal::Resposta respostaDe(const RespostaGrupo& r)
{
    if (r.codigo)
        return { r.status, { { "ok", false }, { "codigo", r.codigo } }, {} };
    Json corpo = { { "ok", true } };
    for (auto it = r.corpo.begin(); it != r.corpo.end(); ++it)
        corpo[it.key()] = it.value();
    return { 200, std::move(corpo), {} };
}
