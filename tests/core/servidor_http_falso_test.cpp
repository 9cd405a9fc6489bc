// The fake server itself: every suite of the client trusts what it records.
#include "tests/apoio/servidor_http_falso.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <gmock/gmock.h>

namespace {

struct Recebido {
    int status = 0;
    QByteArray corpo;
    QNetworkReply::NetworkError erro = QNetworkReply::NoError;
};

// Sends one request and collects its outcome. nam is only borrowed and must outlive the task; the
// other arguments are taken by value, so temporaries stay valid across co_await.
QCoro::Task<Recebido> pedir(QNetworkAccessManager& nam, QByteArray metodo, QString url, QByteArray corpo)
{
    QNetworkRequest req { QUrl(url) };
    req.setRawHeader("x-primeiro", "1");
    req.setRawHeader("content-type", "application/json");
    req.setRawHeader("x-ultimo", "2");
    // A null body, as {} gives, sends no body at all, which an empty but non-null array would not.
    QNetworkReply* r = corpo.isNull() ? nam.sendCustomRequest(req, metodo) : nam.sendCustomRequest(req, metodo, corpo);
    co_await r;
    Recebido x;
    // A dropped connection carries no status attribute, so toInt() leaves 0 here and only erro
    // tells what happened.
    x.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    x.corpo = r->readAll();
    x.erro = r->error();
    r->deleteLater();
    co_return x;
}

TEST(ServidorHttpFalso, GravaPedidoComoChegouEResponderRoteiro)
{
    ServidorHttpFalso srv;
    srv.definirPrefixo(QStringLiteral("/api"));
    srv.responder("POST", QStringLiteral("/coisa"), ServidorHttpFalso::json(201, { { "ok", true } }));
    // Queued replies go first, each used once: the first POST takes this 500, the second falls
    // back to the standing 201.
    srv.enfileirar("POST", QStringLiteral("/coisa"), ServidorHttpFalso::bruta(500, "x"));
    QNetworkAccessManager nam;

    auto a = QCoro::waitFor(pedir(nam, "POST", srv.base() + "/api/coisa?a=1+2", R"({"k":1})"));
    auto b = QCoro::waitFor(pedir(nam, "POST", srv.base() + "/api/coisa", "{}"));
    auto c = QCoro::waitFor(pedir(nam, "GET", srv.base() + "/outra", {}));

    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.corpo, "x");
    EXPECT_EQ(b.status, 201);
    EXPECT_EQ(c.status, 404);
    ASSERT_EQ(srv.pedidos().size(), 3);
    const auto& p = srv.pedidos()[0];
    EXPECT_EQ(p.caminho, QStringLiteral("/api/coisa"));
    EXPECT_EQ(p.consulta, QStringLiteral("a=1+2"));
    EXPECT_EQ(p.json()["k"], 1);
    const auto nomes = p.nomesCabecalhos();
    // Qt adds headers of its own, so only the relative order of these three is checked.
    const auto i1 = nomes.indexOf("x-primeiro"), i2 = nomes.indexOf("content-type"), i3 = nomes.indexOf("x-ultimo");
    EXPECT_TRUE(i1 >= 0 && i1 < i2 && i2 < i3) << nomes.join(',').toStdString();
    // The search takes the path without the prefix, while caminho above keeps it.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/coisa")).size(), 2);
}

TEST(ServidorHttpFalso, RetemAteLiberarEDerruba)
{
    ServidorHttpFalso srv;
    srv.responder("GET", QStringLiteral("/lenta"), ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    srv.responder("GET", QStringLiteral("/caida"), ServidorHttpFalso::queda());
    QNetworkAccessManager nam;

    // The task starts at once, before anything waits on it.
    auto t = pedir(nam, "GET", srv.base() + "/lenta", {});
    // Without this wait, isReady() could be false merely because the request had not arrived yet.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_FALSE(t.isReady());
    srv.liberar();
    EXPECT_EQ(QCoro::waitFor(std::move(t)).status, 200);

    auto caida = QCoro::waitFor(pedir(nam, "GET", srv.base() + "/caida", {}));
    EXPECT_EQ(caida.status, 0);
    EXPECT_NE(caida.erro, QNetworkReply::NoError);
}

} // namespace
