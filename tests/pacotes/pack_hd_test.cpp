// The HD set beside the program: only entries whose size, digest and place all check count.
#include "src/pacotes/pack_hd.h"
#include "tests/apoio/esperar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds an HD folder on disk and checks which pictures PackHd accepts from it. The folder is
// found from the program's path, and its manifesto.json gives the size and digest of the files.
// verificar returns a map from the ordinary asset path to the real file that replaces it. The last
// test covers the shared result that carregar keeps for the whole program.
QString sha(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

// Creates the parent folders first, because QFile does not. A failed ASSERT leaves this helper
// only; the calling test goes on.
void escrever(const QString& caminho, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

} // namespace

TEST(PackHd, SoContamEntradasConferidas)
{
    QTemporaryDir raiz;
    const QString exe = raiz.path() + "/bin/tarvix";
    const QString hd = raiz.path() + "/share/tarvix/hd";
    EXPECT_EQ(PackHd::pastaPara(exe), QDir::cleanPath(hd) + '/');
    const QByteArray a = "imagem a", b = "imagem b", c = "imagem c", fora = "fora";
    escrever(hd + "/art/telas/lobby@2x.webp", a);
    escrever(hd + "/art/telas/b@2x.webp", b);
    escrever(hd + "/art/telas/c@2x.webp", c);
    escrever(hd + "/art/lobby@2x.webp", a);
    escrever(raiz.path() + "/fora@2x.webp", fora);
    // The link sits inside the HD folder but its target does not. Its entry gives the right size
    // and digest, so the refusal must come from the resolved path.
    QFile::link(raiz.path() + "/fora@2x.webp", hd + "/art/telas/link@2x.webp");
    const auto entrada = [](const QByteArray& x, qint64 bytes, QString s) {
        return QStringLiteral("{\"bytes\":%1,\"sha256\":\"%2\"}").arg(bytes).arg(s);
    };
    // Only the first entry may pass. The others are wrong in size, digest case, folder depth or
    // place.
    const QString manifesto = QStringLiteral("{\"versao\":\"1\",\"arquivos\":{")
        + "\"art/telas/lobby@2x.webp\":" + entrada(a, a.size(), sha(a)) + ","
        + "\"art/telas/b@2x.webp\":" + entrada(b, b.size() + 1, sha(b)) + "," // one byte off
        + "\"art/telas/c@2x.webp\":" + entrada(c, c.size(), sha(c).toUpper()) + "," // upper case
        + "\"art/lobby@2x.webp\":" + entrada(a, a.size(), sha(a)) + "," // no folder level
        + "\"art/telas/link@2x.webp\":" + entrada(fora, fora.size(), sha(fora)) + "," // leads outside
        + "\"art/telas/../x@2x.webp\":" + entrada(a, a.size(), sha(a)) + "}}";
    escrever(hd + "/manifesto.json", manifesto.toUtf8());
    const auto r = esperar(PackHd::verificar(exe));
    ASSERT_EQ(r.size(), 1);
    // The key gains "assets/" and loses "@2x", so callers ask with the path they use for the
    // ordinary picture.
    EXPECT_EQ(r.value("assets/art/telas/lobby.webp"), QFileInfo(hd + "/art/telas/lobby@2x.webp").canonicalFilePath());
    EXPECT_FALSE(r.contains("assets/art/telas/lobby@2x.webp"));

    // A numeric version spoils the whole set, even the entry that passed before.
    escrever(hd + "/manifesto.json", manifesto.toUtf8().replace("\"versao\":\"1\"", "\"versao\":1"));
    EXPECT_TRUE(esperar(PackHd::verificar(exe)).isEmpty());
    EXPECT_TRUE(esperar(PackHd::verificar(raiz.path() + "/nada/tarvix")).isEmpty());
}

TEST(PackHd, CarregarVerificaUmaVez)
{
    // The loaded result outlives a test, so it is cleared first.
    PackHd::esquecer();
    // The second call starts before the first is awaited; both must end with the same count.
    auto t1 = PackHd::carregar();
    auto t2 = PackHd::carregar();
    EXPECT_EQ(esperar(std::move(t1)), 0); // the test program has no HD folder
    EXPECT_EQ(esperar(std::move(t2)), 0);
    EXPECT_EQ(PackHd::hd2x("assets/art/telas/lobby.webp"), std::nullopt);
}
