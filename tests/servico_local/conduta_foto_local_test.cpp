// The conduct page's record, the profile photo stored and served from the service's own origin,
// and a player's club line, in-process.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Drives a service running inside the test and checks writes by reading them back over another
// route. A generated JPEG goes up as base64 in JSON, the state in the upload's reply must match
// the one in /estado, and the link found there must serve the image until a removal. One test acts
// as the player alone; the other adds a staff session that reads and changes the same account. The
// manual clock is declared ahead of the service, so it exists before the service starts and
// outlives it.
QByteArray jpegDe(int lado)
{
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray b;
    // QBuffer writes straight into b, so b holds the encoded picture once save returns, with no
    // flush or close needed.
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "jpeg", 90);
    return b;
}

} // namespace

TEST(CondutaFotoLocal, CondutaFotoServidaERemovidaEClube)
{
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    servico.registrarEm(log);
    ASSERT_TRUE(servico.ouvir());
    ClienteHttp cli(servico.base());
    ClienteHttp raiz(servico.base().section(QLatin1Char('/'), 0, 2));
    const QString token = cli.convidado();

    const Json conduta = cli.get(QStringLiteral("/conduta"), token).corpo;
    EXPECT_EQ(json::texto(conduta, "faixa"), "boa");
    EXPECT_GE(json::lista(conduta, "eventos").size(), 3u);

    struct Caso {
        int lado;
        const char* estado;
    };
    // Both sizes are accepted with 200 and differ in the state they get: 32 pixels a side comes
    // back "restrita", 200 comes back "publica". The second upload replaces the first in the
    // profile, so the larger photo is the one the removal steps below work on.
    for (const Caso c : { Caso { 32, "restrita" }, Caso { 200, "publica" } }) {
        const QByteArray jpeg = jpegDe(c.lado);
        const RespostaHttp r = cli.post(QStringLiteral("/perfil/foto"), { { "imagem", jpeg.toBase64().toStdString() } }, token);
        ASSERT_EQ(r.status, 200) << c.lado;
        EXPECT_EQ(json::texto(r.corpo, "foto_estado"), c.estado);
        // The profile is read again rather than trusting the upload's reply, which shows that the
        // state and link were stored and not just echoed.
        const Json perfil = json::mapa(cli.get(QStringLiteral("/estado"), token).corpo, "perfil");
        const QString url = json::qtexto(perfil, "foto_url");
        EXPECT_EQ(url, json::qtexto(r.corpo, "foto_url"));
        EXPECT_EQ(json::texto(perfil, "foto_estado"), c.estado);
        ASSERT_TRUE(url.startsWith(servico.base().section(QLatin1Char('/'), 0, 2) + QStringLiteral("/fotos/"))) << url.toStdString();
        // The link is absolute and raiz puts the origin in front of what it is given, so the path
        // alone is passed. The reply is kept in hand because the content type is read from it
        // after concluir; the client owns it, so it is still alive then.
        QNetworkReply* foto = raiz.iniciar("GET", QUrl(url).path());
        ASSERT_EQ(ClienteHttp::concluir(foto).status, 200);
        EXPECT_EQ(foto->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/jpeg"));
    }
    // Kept before the removal, since the profile has no link afterwards and the old address still
    // has to be requested.
    const QString antiga = json::qtexto(json::mapa(cli.get(QStringLiteral("/estado"), token).corpo, "perfil"), "foto_url");
    // Refused pictures carry the reason in each language.
    const RespostaHttp ruim = cli.post(QStringLiteral("/perfil/foto"), { { "imagem", QByteArray("nao e jpeg").toBase64().toStdString() } }, token);
    // The body is well-formed base64 that decodes to plain text, so the refusal concerns the
    // picture itself and not the request's shape.
    EXPECT_EQ(ruim.status, 422);
    EXPECT_TRUE(json::em(json::em(ruim.corpo, "motivo"), "en").is_string());

    EXPECT_EQ(cli.pedir("DELETE", QStringLiteral("/perfil/foto"), {}, token).status, 200);
    EXPECT_FALSE(json::campo(json::mapa(cli.get(QStringLiteral("/estado"), token).corpo, "perfil"), "foto_url"));
    // Dropping the link from the profile is not enough: the file behind the old address must be
    // gone too.
    EXPECT_EQ(raiz.get(QUrl(antiga).path()).status, 404);

    // Without an id the route answers for the caller, here a new guest with no club, and the field
    // is null.
    EXPECT_TRUE(json::em(cli.get(QStringLiteral("/clubes/perfil"), token).corpo, "clube").is_null());
    const Json clube = json::em(cli.get(QStringLiteral("/clubes/perfil?id=jog-aurora"), token).corpo, "clube");
    EXPECT_EQ(json::texto(clube, "tag"), "VNG");
    EXPECT_EQ(json::texto(clube, "nome"), "Vanguarda");
    std::fclose(log);
}

// The staff account sheet carries what the staff panel reads: the photo's reference while there
// is a photo (so "Remove photo" is offered, and removes it), and when the account was made and
// last seen.
TEST(CondutaFotoLocal, FichaDaEquipeComFotoEDatas)
{
    RelogioManualEscopo tempo;
    ServicoLocal servico { OpcoesServico {} };
    ASSERT_TRUE(servico.ouvir());
    ClienteHttp cli(servico.base());
    const QString jogador = cli.convidado();
    const QString id = json::qtexto(json::mapa(cli.get(QStringLiteral("/estado"), jogador).corpo, "perfil"), "id");
    // Default options hold the same password the service above was started with, so the staff
    // sign-in follows the default if it changes.
    const OpcoesServico o;
    const QString equipe = json::qtexto(cli.post(QStringLiteral("/auth/login"), { { "email", "equipe@tarvix.local" }, { "senha", ss(o.senha) } }).corpo, "token");
    ASSERT_FALSE(equipe.isEmpty());
    // Fetches the sheet anew on each call, so later checks see the effect of the step before them.
    const auto ficha = [&] { return json::mapa(cli.get(QStringLiteral("/admin/jogador/") + id, equipe).corpo, "jogador"); };

    Json j = ficha();
    // With no photo the key is absent altogether, which is what the panel can test for.
    EXPECT_FALSE(j.contains("foto_ref"));
    EXPECT_TRUE(QDateTime::fromString(json::qtexto(j, "created_at"), Qt::ISODateWithMs).isValid()) << j.dump();
    // Moves the clock between the account's creation and the upload; without it both dates would
    // be equal and the check on last_seen_at would prove nothing.
    tempo.relogio.avancar(std::chrono::minutes(2));
    ASSERT_EQ(cli.post(QStringLiteral("/perfil/foto"), { { "imagem", jpegDe(200).toBase64().toStdString() } }, jogador).status, 200);
    j = ficha();
    ASSERT_TRUE(j.contains("foto_ref")) << j.dump();
    EXPECT_FALSE(json::qtexto(j, "foto_mini_url").isEmpty());
    const QDateTime criada = QDateTime::fromString(json::qtexto(j, "created_at"), Qt::ISODateWithMs);
    const QDateTime vista = QDateTime::fromString(json::qtexto(j, "last_seen_at"), Qt::ISODateWithMs);
    // Two minutes make exactly 120 seconds. Equality holds because the clock is moved by hand and
    // real time spent on the requests does not count.
    EXPECT_EQ(criada.secsTo(vista), 120) << "seen when the photo was sent";

    const RespostaHttp r = cli.post(QStringLiteral("/admin/jogador/") + id + QStringLiteral("/foto/remover"), { { "motivo", "foto imprópria" } }, equipe);
    ASSERT_EQ(r.status, 200);
    EXPECT_FALSE(ficha().contains("foto_ref"));
    // The player's own view must lose the photo as well, not just the staff sheet.
    EXPECT_FALSE(json::mapa(cli.get(QStringLiteral("/estado"), jogador).corpo, "perfil").contains("foto_url"));
}
