// What the store survives: tampered manifests, wrong or lying blobs, cut downloads, a full disk,
// hostile names. Each scenario ends with one consistency check of the folder.
#include "tests/pacotes/apoio_pacotes.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <csignal>

#include <signal.h>

namespace {

// Strings together 9000 distinct numbers, so the bytes are the same on every run and so is their
// hash. At most 1000 of the numbers have fewer than four digits, which puts the length above
// 34,000 bytes. The tests rely on that: cuts at 500 and 1000 bytes and a disk budget of 20,000
// must all fall inside the blob.
const QByteArray grande = [] {
    QByteArray b;
    for (int i = 0; i < 9000; ++i)
        b += QByteArray::number(i * 7919 % 10007);
    return b;
}();

} // namespace

using Confiabilidade = MotorPacotes;

TEST_F(Confiabilidade, ManifestoAdulteradoNaoSubstituiOQueJaFoiConferido)
{
    srv.publicar(srv.manifestoCom({ { "dados/x.json", "um" } }));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    QFile f(pasta() + "/manifesto.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();

    // The envelope is built around version 2 first and altered afterwards, so its content no
    // longer matches what was signed. The manifest sits inside it as escaped JSON text, hence the
    // backslashes in the pattern. A pattern that matched nothing would leave a valid envelope and
    // the test would prove nothing.
    QByteArray adulterado = srv.envelope(srv.manifestoCom({ { "dados/x.json", "dois" } }, "2"));
    adulterado.replace("\\\"2\\\"", "\\\"3\\\"");
    srv.publicarEnvelope(adulterado);
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::semRede);
    EXPECT_EQ(motor->manifesto()->versao(), "1");
    // Reopening starts again at offset 0, so this compares the whole file byte for byte with the
    // copy taken before the tampered answer.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_EQ(esperar(motor->lerBaixado("dados/x.json")), QByteArray("um"));
    conferirConsistencia();
}

TEST_F(Confiabilidade, CopiaLocalAdulteradaEApagadaNaPartida)
{
    srv.publicar(srv.manifestoCom({ { "dados/x.json", "um" } }));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    QFile f(pasta() + "/manifesto.json");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray t = f.readAll();
    // Both paths are 12 characters long. ReadWrite does not truncate, so only a replacement of
    // equal length overwrites the old text exactly, with no leftover tail.
    t.replace("dados/x.json", "dados/y.json");
    f.seek(0);
    f.write(t);
    f.close();
    // No procurar follows: the removal has to happen while the new engine starts and reads its
    // local copy.
    novoMotor();
    EXPECT_FALSE(QFile::exists(pasta() + "/manifesto.json"));
    EXPECT_FALSE(motor->baixado("dados/y.json"));
    conferirConsistencia();
}

TEST_F(Confiabilidade, BlobComBytesErradosEApagadoETentadoDeNovo)
{
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
    const QString sha = ServidorPacotesFalso::sha(grande);
    srv.falharUmaVez(sha, { .bytesErrados = true });
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    // One request gets the wrong bytes and the second the right ones. The failure is used up by
    // the first request.
    EXPECT_EQ(srv.pedidosDeBlob(sha).size(), 2);
    EXPECT_FALSE(QFile::exists(blob(sha, ".parte")));
    conferirConsistencia();
}

TEST_F(Confiabilidade, DownloadCortadoRetomaPorRange)
{
    const QString sha = ServidorPacotesFalso::sha(grande);
    // The same cut is resumed against a server that honours the range and one that ignores it and
    // sends the whole blob.
    const struct {
        const char* caso;
        bool ignorarRange;
        int statusEsperado;
    } casos[] = { { "206 acrescenta", false, 206 }, { "200 reescreve", true, 200 } };
    for (const auto& c : casos) {
        QTemporaryDir d;
        // Each case needs an empty folder, or the second would find the blob already there. The
        // old folder moves into d and is deleted at the end of the iteration, after novoMotor has
        // run.
        dir.swap(d);
        srv.http.esquecerPedidos();
        srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
        srv.falharUmaVez(sha, { .cortarEm = 1000 });
        novoMotor();
        // The cut attempt leaves 1000 bytes; the worker's retry 2 s later resumes from there.
        srv.falharUmaVez(sha, { .ignorarRange = c.ignorarRange });
        ASSERT_TRUE(rodar(motor->procurar())) << c.caso;
        EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto) << c.caso;
        const auto pedidos = srv.pedidosDeBlob(sha);
        ASSERT_EQ(pedidos.size(), 2) << c.caso;
        EXPECT_FALSE(pedidos[0].temCabecalho("range"));
        // The 1000 bytes kept are offsets 0 to 999, so the next one wanted is 1000.
        EXPECT_EQ(pedidos[1].cabecalho("range"), "bytes=1000-") << c.caso;
        // The count must equal the blob size in both cases. When the server answers 200 it sends
        // the first 1000 bytes twice, and they must not be added twice.
        EXPECT_EQ(motor->bytesBaixados(), grande.size()) << c.caso;
        conferirConsistencia();
    }
}

TEST_F(Confiabilidade, ParteDoTamanhoDoBlobOuMaiorEDescartada)
{
    const QString sha = ServidorPacotesFalso::sha(grande);
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
    // QFile does not create missing folders, and no engine has run yet to make this one.
    QDir().mkpath(pasta() + "/blobs");
    QFile f(blob(sha, ".parte"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five bytes more than the whole blob: no offset is left to resume from, so the first request
    // must go out without a range.
    f.write(QByteArray(grande.size() + 5, 'z'));
    f.close();
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    EXPECT_FALSE(srv.pedidosDeBlob(sha)[0].temCabecalho("range"));
    conferirConsistencia();
}

TEST_F(Confiabilidade, CorpoMaiorQueOManifestoFalhaAtentativaEApagaAParte)
{
    const QString sha = ServidorPacotesFalso::sha(grande);
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
    srv.falharUmaVez(sha, { .sobra = 4096 });
    novoMotor();
    srv.reterBlobs = false;
    // The search is started but not waited for, so the test can move the clock itself and look at
    // the state between two attempts.
    [[maybe_unused]] auto t = motor->procurar();
    // One request made, no part on disk and the phase still baixando is how the wait between
    // attempts looks. The 1500 ms bound stays under the 2 s retry delay, so the second request
    // should not have gone out yet.
    ASSERT_TRUE(avancarAte([&] { return srv.pedidosDeBlob(sha).size() == 1 && !QFile::exists(blob(sha, ".parte")) && motor->fase() == FaseDoConteudo::baixando; }, Relogio::ms(100), Relogio::ms(1500)));
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    EXPECT_EQ(srv.pedidosDeBlob(sha).size(), 2);
    conferirConsistencia();
}

TEST_F(Confiabilidade, StatusUmaVez416429E403)
{
    const QString sha = ServidorPacotesFalso::sha(grande);
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
    // Failures are consumed in the order queued, one per request: a cut at 500 bytes, 416, 429,
    // 403, then a normal answer. That makes the five requests expected below.
    srv.falharUmaVez(sha, { .cortarEm = 500 });
    srv.falharUmaVez(sha, { .status = 416 });
    srv.falharUmaVez(sha, { .status = 429 });
    srv.falharUmaVez(sha, { .status = 403 });
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    const auto pedidos = srv.pedidosDeBlob(sha);
    ASSERT_EQ(pedidos.size(), 5);
    EXPECT_EQ(pedidos[1].cabecalho("range"), "bytes=500-"); // answered 416: the part is dropped
    EXPECT_FALSE(pedidos[2].temCabecalho("range"));
    // 403 ends the pass; the next session carries the held ticket.
    const auto sessoes = srv.pedidosDeSessao();
    ASSERT_GE(sessoes.size(), 2);
    EXPECT_EQ(sessoes[1]["ticket"], "t1");
    conferirConsistencia();
}

TEST_F(Confiabilidade, DiscoCheioNaoDeixaNadaCorrompido)
{
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande }, { "dados/b.json", "b" } }));
    // Less than the size of grande, so that blob cannot fit whichever file is written first.
    qint64 orcamento = 20'000;
    escrever = [&](QFile& f, const char* d, qint64 n) -> qint64 {
        // Writes outside the blobs folder go through untouched, so only blob data meets the full
        // disk.
        if (!f.fileName().contains("/blobs/"))
            return f.write(d, n);
        // A write that does not fit is refused whole, with -1 and ENOSPC as the system would
        // report it. The budget is not reduced, so a smaller write may still succeed later.
        if (orcamento < n) {
            errno = ENOSPC;
            return -1;
        }
        orcamento -= n;
        return f.write(d, n);
    };
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::semRede);
    conferirConsistencia();
    // Space again: the retry 20 s later completes from what was kept.
    escrever = nullptr;
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    conferirConsistencia();
}

TEST_F(Confiabilidade, NomesHostisNuncaSaemDaLoja)
{
    EXPECT_EQ(ConteudoBaixavel::caminhoBlob("/x/blobs", "../../etc/passwd"), QString());
    EXPECT_EQ(ConteudoBaixavel::caminhoBlob("/x/blobs", QString(64, 'a'), "/../y"), QString());
    // The right length is not enough: 64 capital letters are refused, while the same length in
    // lower case is accepted below.
    EXPECT_EQ(ConteudoBaixavel::caminhoBlob("/x/blobs", QString(64, 'A')), QString());
    EXPECT_EQ(ConteudoBaixavel::caminhoBlob("/x/blobs", QString(64, 'a')), "/x/blobs/" + QString(64, 'a'));

    const QString sha = ServidorPacotesFalso::sha(grande);
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
    // Hostile addresses: a local file, plain http elsewhere, a key that is a path.
    Json urls = { { "../../fora", "blobs/" + sha.toStdString() }, { sha.toStdString(), "file:///etc/passwd" } };
    srv.sessaoUmaVez(Json { { "ticket", "t" }, { "estado", "ativo" }, { "urls", urls }, { "conexoes", 1 } });
    // The two hostile sessions are used up in order. Only the third, the server's default, offers
    // an address the engine may use.
    srv.sessaoUmaVez(Json { { "ticket", "t" }, { "estado", "ativo" }, { "urls", { { sha.toStdString(), "http://example.invalid/x" } } } });
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    EXPECT_EQ(srv.pedidosDeBlob(sha).size(), 1); // only the default session's own address
    QDir raiz(dir.path());
    // Two levels up from conteudo/blobs is this root, so a key like ../../fora used as a path
    // would show up here as a second entry.
    EXPECT_EQ(raiz.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "conteudo" });
    EXPECT_FALSE(QFile::exists(dir.path() + "/fora"));
    conferirConsistencia();
}

TEST_F(Confiabilidade, SessaoSemEnderecosEsperaEContaComoFalha)
{
    srv.publicar(srv.manifestoCom({ { "assets/a.png", grande } }));
    for (int i = 0; i < 3; ++i)
        srv.sessaoUmaVez(Json { { "estado", "ativo" }, { "urls", Json::object() }, { "perguntar_em_s", 5 } });
    novoMotor();
    std::vector<std::int64_t> quando;
    QObject::connect(&srv.http, &ServidorHttpFalso::pedidoRecebido, [&](int i) {
        // The signal fires for every request, so other paths are filtered out. Times come from the
        // test's clock, not from real time.
        if (srv.http.pedidos()[i].caminho == rotaSessao)
            quando.push_back(relogio.relogio.monotonoMs());
    });
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::semRede); // three passes without addresses
    ASSERT_EQ(quando.size(), 3u);
    EXPECT_GE(quando[1] - quando[0], 5000); // not at once: the asked wait (arrival may lag a step)
    EXPECT_LT(quando[1] - quando[0], 5750);
    // The three empty sessions are used up, so the next one carries addresses and the engine
    // recovers by itself.
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    conferirConsistencia();
}

TEST_F(Confiabilidade, ProgramaMortoNoMeioDaEscritaRetomaNumMotorNovo)
{
    QByteArray blobGrande;
    // The product is unsigned and wraps by definition, so the content is repeatable. Each number
    // adds at least two bytes with its comma, so the blob has at least 80,000 bytes, well past the
    // 16 KiB at which the program is killed.
    for (int i = 0; i < 40'000; ++i)
        blobGrande += QByteArray::number(i * 2654435761u % 1000003) + ',';
    srv.publicar(srv.manifestoCom({ { "assets/grande.webp", blobGrande } }));
    const QString sha = ServidorPacotesFalso::sha(blobGrande);
    // Slows the blob down so there is time to kill the program while it is still downloading.
    srv.gotejar(4096, 15);
    // A separate process is needed because SIGKILL cannot be caught: no destructor or flush runs,
    // which an engine inside this process could not reproduce.
    QProcess p;
    // Built next to this suite.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/baixador_auxiliar"), { srv.base(), srv.chavePublicaBase64(), dir.path() });
    ASSERT_TRUE(p.waitForStarted());
    // Waits for bytes on disk (I/O), then kills the program without warning.
    ASSERT_TRUE(ate([&] { return QFileInfo(blob(sha, ".parte")).size() >= 16 * 1024; }, 20'000));
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    // The size is read only once the process is gone, so nothing can still be writing to the part.
    ASSERT_TRUE(p.waitForFinished());
    const qint64 parte = QFileInfo(blob(sha, ".parte")).size();
    ASSERT_GT(parte, 0);
    EXPECT_FALSE(QFile::exists(blob(sha)));
    // Checked before a new engine opens the folder, so no start-up cleanup can hide damage left by
    // the kill.
    conferirConsistencia();

    srv.gotejar(0, 0);
    // Drops the killed program's requests, so the single one counted below belongs to the new
    // engine.
    srv.http.esquecerPedidos();
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    const auto pedidos = srv.pedidosDeBlob(sha);
    ASSERT_EQ(pedidos.size(), 1);
    // Where the kill lands varies from run to run, so only the presence of a range is checked, not
    // its offset.
    EXPECT_TRUE(pedidos[0].cabecalho("range").startsWith("bytes="));
    conferirConsistencia();
}
