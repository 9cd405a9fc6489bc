// The engine under the manual clock against the fake pack service.
#include "src/pacotes/pacote_bundle.h"
#include "tests/pacotes/apoio_pacotes.h"

#include <QColor>
#include <QImage>

namespace {

// Runs the pack engine against a fake HTTP service that records requests and can hold, cut or
// replace replies. A test publishes a manifest, calls novoMotor, starts procurar or baixar and
// then checks the phase, the stored files and the recorded requests. Time moves on a manual clock:
// rodar and avancarAte carry a run through its waits, while ate lets I/O proceed with the clock
// still. An ate whose condition is false throughout therefore gives an unwanted request real time
// to show up. The two plain tests at the end of the middle part check text formatting and the
// limits on session replies.
QList<QPair<QString, QByteArray>> arquivosDeTeste(int n, int tamanho = 3000)
{
    QList<QPair<QString, QByteArray>> r;
    // Letter and index differ per file, so the digests differ and no two files share a blob. With
    // n = 2 and the default size, a0.png is 3000 times "a" plus "0" and a1.png is 3000 times "b"
    // plus "1", 3001 bytes each.
    for (int i = 0; i < n; ++i)
        r.append({ QStringLiteral("assets/art/a%1.png").arg(i), QByteArray(tamanho, char('a' + i)) + QByteArray::number(i) });
    return r;
}

// Counts what the fake service has on record for one method and route. Tests that reuse the
// service clear the record first or compare with an earlier count.
int pedidos(const ServidorPacotesFalso& srv, const QByteArray& metodo, const QString& rota)
{
    return static_cast<int>(srv.http.pedidosPara(metodo, rota).size());
}

} // namespace

using Motor = MotorPacotes;

TEST_F(Motor, PrimeiraPartidaCom500FicaEmbutidoSemNovaTentativa)
{
    // A 500 is an answer, unlike a dropped connection, so the engine settles on the embedded
    // content and sets no retry.
    srv.http.responder("GET", rotaManifesto, ServidorHttpFalso::bruta(500, "x"));
    novoMotor();
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto); // nothing in the shipped index
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::embutido);
    // Four times the 30 s after which a transport error is retried, so a retry set by mistake
    // would fall due here.
    relogio.relogio.avancar(Relogio::ms(120'000));
    ate([] { return false; }, 50);
    EXPECT_EQ(pedidos(srv, "GET", rotaManifesto), 1);
}

TEST_F(Motor, ErroDeTransporteTentaDeNovoEm30s)
{
    srv.http.responder("GET", rotaManifesto, ServidorHttpFalso::queda());
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::embutido);
    // Counted after the search has ended, so the test does not depend on how many requests that
    // search made.
    const int antes = pedidos(srv, "GET", rotaManifesto);
    relogio.relogio.avancar(Relogio::ms(29'000));
    ate([] { return false; }, 50);
    EXPECT_EQ(pedidos(srv, "GET", rotaManifesto), antes);
    // 29 s brought nothing; this last second completes the 30 s and the retry must go out.
    relogio.relogio.avancar(Relogio::ms(1'000));
    EXPECT_TRUE(ate([&] { return pedidos(srv, "GET", rotaManifesto) > antes; }));
}

TEST_F(Motor, BaixaTudoConcluiEEncerraASessao)
{
    srv.publicar(srv.manifestoCom(arquivosDeTeste(5)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    EXPECT_EQ(motor->arquivosProntos(), 5);
    EXPECT_DOUBLE_EQ(motor->progresso(), 1.0);
    EXPECT_TRUE(motor->baixado(QStringLiteral("assets/art/a3.png")));
    const auto bytes = esperar(motor->lerBaixado(QStringLiteral("assets/art/a3.png")));
    ASSERT_TRUE(bytes);
    // arquivosDeTeste gives the same bytes for the same arguments, so a fresh call serves as the
    // expected value.
    EXPECT_EQ(*bytes, arquivosDeTeste(5)[3].second);
    const auto m = srv.http.pedidosPara("GET", rotaManifesto);
    EXPECT_EQ(m[0].cabecalho("x-app-versao"), "2.0.0");
    // The first search holds no manifest yet, so it has no tag to send.
    EXPECT_FALSE(m[0].temCabecalho("if-none-match"));
    // The request that ends the session may still be on its way when procurar finishes, hence a
    // wait and not a plain comparison.
    EXPECT_TRUE(ate([&] { return srv.fimDeSessao() == 1; }));
    // No "etag" in the reply: the next search sends the quoted version.
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(srv.http.pedidosPara("GET", rotaManifesto).last().cabecalho("if-none-match"), "\"1\"");
    conferirConsistencia();
}

TEST_F(Motor, ConexoesDaSessaoSaoLimitadas)
{
    const struct {
        Json conexoes;
        // The number from the service is truncated and kept between 1 and 6: 10 gives 6, 0 gives 1
        // and 2.9 gives 2. A missing value or the string "7" gives the default of 3.
        int esperado;
    } casos[] = { { 10, 6 }, { nullptr, 3 }, { 0, 1 }, { 2.9, 2 }, { "7", 3 } };
    for (const auto& c : casos) {
        // Eight files are more than the highest limit of 6, so the number of held requests shows
        // the limit and not a lack of work.
        Json base = srv.manifestoCom(arquivosDeTeste(8, 100));
        srv.publicar(base);
        QTemporaryDir d;
        // Gives the case an empty store; with the previous files in place there might be nothing
        // to fetch. The old folder goes into d and is deleted with it at the end of the pass, when
        // no engine uses it any more.
        dir.swap(d);
        srv.http.esquecerPedidos();
        srv.reterBlobs = true;
        // A hand-written session reply replaces the service's own, so it must carry the address of
        // each blob by digest.
        Json urls = Json::object();
        for (const auto& [caminho, conteudo] : arquivosDeTeste(8, 100))
            urls[ServidorPacotesFalso::sha(conteudo).toStdString()] = "blobs/" + ServidorPacotesFalso::sha(conteudo).toStdString();
        Json sessao = { { "ticket", "t" }, { "estado", "ativo" }, { "urls", urls } };
        if (!c.conexoes.is_null())
            sessao["conexoes"] = c.conexoes;
        srv.sessaoUmaVez(sessao);
        novoMotor();
        // Not awaited: the run cannot end while the blobs are held back.
        [[maybe_unused]] auto t = motor->procurar();
        EXPECT_TRUE(srv.http.esperarRetidas(c.esperado)) << c.conexoes.dump();
        // esperarRetidas proves that the limit is reached. These 100 ms give one connection too
        // many the chance to appear, which proves that it is not exceeded.
        ate([] { return false; }, 100);
        EXPECT_EQ(srv.http.retidas(), c.esperado) << c.conexoes.dump();
        // Pausing before the replies are released lets the run end early. The engine is destroyed
        // only after emAndamento turns false, so no run is left working on it.
        motor->pausar();
        srv.reterBlobs = false;
        srv.http.liberar();
        EXPECT_TRUE(avancarAte([&] { return !motor->emAndamento(); }));
        motor.reset();
    }
}

TEST_F(Motor, FilaEsperaOTempoPedidoLimitado)
{
    const struct {
        Json perguntar;
        int esperadoMs;
    } casos[] = { { 0, 1000 }, { 90, 30'000 }, { nullptr, 3000 }, { 2.7, 2000 } };
    srv.publicar(srv.manifestoCom(arquivosDeTeste(1)));
    for (const auto& c : casos) {
        QTemporaryDir d;
        dir.swap(d);
        srv.http.esquecerPedidos();
        Json fila = { { "estado", "fila" } };
        if (!c.perguntar.is_null())
            fila["perguntar_em_s"] = c.perguntar;
        // Replaces one reply only. The second request gets the service's usual answer, so the gap
        // between the two is the wait under test.
        srv.sessaoUmaVez(fila);
        novoMotor();
        std::int64_t primeiro = -1, segundo = -1;
        // Notes the clock when a session request arrives, the first in primeiro and a later one in
        // segundo. Other routes are skipped.
        auto con = QObject::connect(&srv.http, &ServidorHttpFalso::pedidoRecebido, [&](int i) {
            if (srv.http.pedidos()[i].caminho != rotaSessao)
                return;
            (primeiro < 0 ? primeiro : segundo) = relogio.relogio.monotonoMs();
        });
        ASSERT_TRUE(rodar(motor->procurar()));
        // The handler refers to variables of this pass, so it must be cut off before they go out
        // of scope.
        QObject::disconnect(con);
        // Arrival is measured on the manual clock, which may move a step while a request is on
        // the wire: at least the wait, and less than the next case apart.
        EXPECT_GE(segundo - primeiro, c.esperadoMs) << c.perguntar.dump();
        EXPECT_LT(segundo - primeiro, c.esperadoMs + 750) << c.perguntar.dump();
        EXPECT_FALSE(motor->posicaoNaFila()); // none in the reply
        motor.reset();
    }
}

TEST_F(Motor, PosicaoEEsperaDaFilaSaoPublicadas)
{
    srv.publicar(srv.manifestoCom(arquivosDeTeste(1)));
    // The position is truncated from 12.8 to 12. The 30 s wait keeps the engine in the queue while
    // the values are read.
    srv.sessaoUmaVez(Json { { "estado", "fila" }, { "posicao", 12.8 }, { "espera_s", 95 }, { "perguntar_em_s", 30 } });
    novoMotor();
    [[maybe_unused]] auto t = motor->procurar();
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::naFila; }));
    EXPECT_EQ(motor->posicaoNaFila(), 12);
    EXPECT_EQ(motor->esperaSegundos(), 95);
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
}

TEST_F(Motor, PausaImpedeInicioAutomaticoEOBotaoRetoma)
{
    srv.publicar(srv.manifestoCom(arquivosDeTeste(2)));
    novoMotor();
    // With false the search takes the manifest but starts no download, which leaves the engine
    // pending.
    ASSERT_TRUE(rodar(motor->procurar(false)));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pendente);
    motor->pausar();
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pausado);
    // true marks an automatic start. It respects the player's pause and ends without asking for a
    // session, whereas the plain call below is the button and lifts the pause.
    ASSERT_TRUE(rodar(motor->baixar(true)));
    EXPECT_EQ(pedidos(srv, "POST", rotaSessao), 0);
    ASSERT_TRUE(rodar(motor->baixar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
}

TEST_F(Motor, PausaNoMeioDoBlobRetomaPorRange)
{
    const auto arquivos = arquivosDeTeste(1, 20'000);
    srv.publicar(srv.manifestoCom(arquivos));
    const QString sha = ServidorPacotesFalso::sha(arquivos[0].second);
    // The first reply for this blob stops after 7000 of its 20001 bytes, so a partial file is left
    // to resume from.
    srv.falharUmaVez(sha, { .cortarEm = 7000 });
    novoMotor();
    srv.reterBlobs = true;
    [[maybe_unused]] auto t = motor->procurar();
    ASSERT_TRUE(srv.http.esperarRetidas(1));
    // The pause comes while the reply is still held. Releasing it afterwards lets the cut transfer
    // play out under the pause.
    motor->pausar();
    srv.http.liberar();
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pausado && !motor->emAndamento(); }));
    ASSERT_TRUE(QFile::exists(blob(sha, ".parte")));
    // How much reached the disk depends on timing, so the test accepts 1 to 7000 bytes and uses
    // the real size below.
    const qint64 parte = QFileInfo(blob(sha, ".parte")).size();
    EXPECT_GT(parte, 0);
    EXPECT_LE(parte, 7000);
    srv.reterBlobs = false;
    ASSERT_TRUE(rodar(motor->retomar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    // The resumed request starts at the first missing byte: with 7000 bytes on disk it asks for
    // "bytes=7000-".
    EXPECT_EQ(srv.pedidosDeBlob(sha).last().cabecalho("range"), "bytes=" + QByteArray::number(parte) + "-");
    conferirConsistencia();
}

TEST_F(Motor, SuspensoesAninhadasEPausaDoJogadorSobreviveAPartida)
{
    srv.publicar(srv.manifestoCom(arquivosDeTeste(2)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));
    ASSERT_TRUE(rodar(motor->suspenderParaPartida()));
    // Suspensions are counted: two calls need two releases. After the first release the engine is
    // still paused and has asked for no session.
    ASSERT_TRUE(rodar(motor->suspenderParaPartida()));
    // While suspended the engine hands out no HTTP client, so new traffic cannot start behind the
    // match.
    EXPECT_THROW(motor->criarHttp(), ErroHttpPacotes);
    ASSERT_TRUE(rodar(motor->procurar())); // skipped, ends at once
    ASSERT_TRUE(rodar(motor->liberarAposPartida()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pausado);
    EXPECT_EQ(pedidos(srv, "POST", rotaSessao), 0);
    ASSERT_TRUE(rodar(motor->liberarAposPartida()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);

    // The player's pause outlives a match.
    srv.publicar(srv.manifestoCom(arquivosDeTeste(3), QStringLiteral("2")));
    ASSERT_TRUE(rodar(motor->procurar(false)));
    motor->pausar();
    ASSERT_TRUE(rodar(motor->suspenderParaPartida()));
    // Releasing the match lifts its own suspension and not the player's pause; it takes retomar to
    // go on.
    ASSERT_TRUE(rodar(motor->liberarAposPartida()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pausado);
    ASSERT_TRUE(rodar(motor->retomar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
}

TEST_F(Motor, PartidaNoMeioDoDownloadPausaERetomaDepois)
{
    srv.publicar(srv.manifestoCom(arquivosDeTeste(3)));
    novoMotor();
    srv.reterBlobs = true;
    [[maybe_unused]] auto t = motor->procurar();
    ASSERT_TRUE(srv.http.esperarRetidas(3));
    ASSERT_TRUE(rodar(motor->suspenderParaPartida()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pausado);
    // Once suspenderParaPartida has finished, no connection may be left open to compete with the
    // match.
    EXPECT_EQ(motor->rede().abertos(), 0);
    srv.reterBlobs = false;
    // The held replies belong to connections the engine has already closed, so they are dropped
    // and not answered.
    srv.http.derrubarConexoes();
    ASSERT_TRUE(rodar(motor->liberarAposPartida()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    conferirConsistencia();
}

TEST_F(Motor, SubstitutoAgoraEDownloadDoisSegundosDepois)
{
    const auto arquivos = arquivosDeTeste(1);
    srv.publicar(srv.manifestoCom(arquivos));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));
    const QString caminho = QStringLiteral("assets/art/a0.png");
    EXPECT_TRUE(motor->faltando(caminho));
    EXPECT_EQ(motor->substituto(caminho), ConteudoBaixavel::pngVazio());
    EXPECT_EQ(motor->substituto(QStringLiteral("ASSETS/x.png")), std::nullopt); // not a pack path
    motor->faltouArquivo(); // a second miss within 2 s: still one download
    relogio.relogio.avancar(Relogio::ms(1900));
    ate([] { return false; }, 50);
    EXPECT_EQ(pedidos(srv, "POST", rotaSessao), 0);
    // 1900 ms plus 100 ms reach the 2 s exactly. The count of one session below shows that both
    // misses shared one download.
    relogio.relogio.avancar(Relogio::ms(100));
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    EXPECT_EQ(pedidos(srv, "POST", rotaSessao), 1);
    EXPECT_FALSE(motor->faltando(caminho));
    const QImage img = QImage::fromData(ConteudoBaixavel::pngVazio());
    ASSERT_EQ(img.size(), QSize(1, 1));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 255, 127));
}

TEST_F(Motor, DadosMoveisEsperamConsentimento)
{
    movel = true;
    srv.publicar(srv.manifestoCom(arquivosDeTeste(1)));
    novoMotor();
    // On mobile data the search stops at the question, before the download.
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::aguardandoWifi);
    // Giving consent is enough to start the waiting download; the test does not call baixar.
    ASSERT_TRUE(rodar(motor->definirDadosMoveis(true)));
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    // The consent is stored with the engine's preferences.
    novoMotor();
    EXPECT_TRUE(motor->usarDadosMoveis());
}

TEST_F(Motor, NovoManifestoServeOAnteriorAteChegarONovo)
{
    srv.publicar(srv.manifestoCom({ { "dados/x.json", "velho" } }));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    srv.publicar(srv.manifestoCom({ { "dados/x.json", "novo" }, { "dados/y.json", "y" } }, QStringLiteral("2")));
    // Takes the new manifest without its files. Until the download concludes, reads of
    // dados/x.json still give the old content, and dados/y.json, which version 1 did not have,
    // gives nothing.
    ASSERT_TRUE(rodar(motor->procurar(false)));
    EXPECT_EQ(motor->manifesto()->versao(), "2");
    EXPECT_EQ(esperar(motor->lerBaixado(QStringLiteral("dados/x.json"))), QByteArray("velho"));
    EXPECT_EQ(esperar(motor->lerBaixado(QStringLiteral("dados/y.json"))), std::nullopt);
    ASSERT_TRUE(rodar(motor->baixar()));
    EXPECT_EQ(esperar(motor->lerBaixado(QStringLiteral("dados/x.json"))), QByteArray("novo"));
    EXPECT_FALSE(QFile::exists(blob(ServidorPacotesFalso::sha("velho")))); // dropped at the conclusion
    conferirConsistencia();
}

TEST_F(Motor, BlobAlteradoNoDiscoEServidoUmaVezEApagadoPelaReconferencia)
{
    srv.publicar(srv.manifestoCom({ { "dados/x.json", "conteudo" } }));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    const QString sha = ServidorPacotesFalso::sha("conteudo");
    novoMotor(); // a new run: nothing verified yet
    QFile f(blob(sha));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Has the same eight bytes in length as the original, so a size check would miss the change
    // and only the digest reveals it.
    f.write("CONTEUDO");
    f.close();
    EXPECT_EQ(esperar(motor->lerBaixado(QStringLiteral("dados/x.json"))), QByteArray("CONTEUDO"));
    // The recheck comes 8 s into the run. It hashes the stored blob, finds the mismatch and
    // deletes the file.
    relogio.relogio.avancar(Relogio::ms(8000));
    ASSERT_TRUE(ate([&] { return !QFile::exists(blob(sha)); }));
    // Clears the record so that the single session counted below is the one that fetches the blob
    // again.
    srv.http.esquecerPedidos();
    ASSERT_TRUE(avancarAte([&] { return QFile::exists(blob(sha)); }));
    EXPECT_EQ(pedidos(srv, "POST", rotaSessao), 1);
    conferirConsistencia();
}

TEST(TextosPacote, TamanhosETempos)
{
    // Sizes below 1048576 bytes are shown in whole KB, rounded up: 1 byte gives 1 KB and 1048575
    // gives 1024 KB. From there on one decimal is shown, with a comma in Portuguese.
    const struct {
        qint64 b;
        const char* idioma;
        const char* texto;
    } tamanhos[] = { { 0, "en", "0 KB" }, { 1, "en", "1 KB" }, { 1048575, "en", "1024 KB" }, { 1048576, "en", "1.0 MB" },
        { 1048576, "pt", "1,0 MB" }, { 1073741824, "en", "1.0 GB" }, { 1610612736, "pt", "1,5 GB" } };
    for (const auto& c : tamanhos)
        EXPECT_EQ(tamanhoLegivel(c.idioma, c.b), QString::fromUtf8(c.texto)) << c.b;
    // 125 s is 2 x 60 + 5. A part that is zero is dropped, so 120 s has no seconds, and Japanese
    // puts no spaces between number and unit.
    const struct {
        qint64 s;
        const char* idioma;
        const char* texto;
    } tempos[] = { { 59, "pt", "59 s" }, { 125, "en", "2 min 5 s" }, { 125, "ja", "2分5秒" }, { 120, "en", "2 min" },
        { 120, "ja", "2分" }, { 5, "ja", "5秒" } };
    for (const auto& c : tempos)
        EXPECT_EQ(tempoLegivel(c.idioma, c.s), QString::fromUtf8(c.texto)) << c.s;
    // A language without a text of its own falls back to the first one, Portuguese.
    EXPECT_EQ(tPacote("fr", "pt", "en", "ja"), "pt");
}

TEST(RespostaSessao, LimitesEPadroes)
{
    // Numbers are truncated and then kept in range: 1 to 6 connections, 1 to 30 s between
    // questions, a position of at least 0. 1e300 shows that the limit must apply before the
    // conversion to int, which is undefined for a value that large. The state is compared exactly,
    // so "ATIVO" or a missing one counts as not active.
    const struct {
        const char* corpo;
        bool ativo;
        int conexoes;
        qint64 perguntar;
        std::optional<qint64> posicao;
    } casos[] = {
        { R"({"estado":"ativo","conexoes":10})", true, 6, 3, {} },
        { R"({"estado":"ativo","conexoes":0})", true, 1, 3, {} },
        { R"({"estado":"ativo","conexoes":1e300})", true, 6, 3, {} },
        { R"({"estado":"ATIVO","perguntar_em_s":0})", false, 3, 1, {} },
        { R"({"perguntar_em_s":90,"posicao":7.9})", false, 3, 30, 7 },
        { R"({"perguntar_em_s":-5,"posicao":null})", false, 3, 1, {} },
        { R"({"estado":"fila","posicao":-3})", false, 3, 3, 0 },
    };
    for (const auto& c : casos) {
        const auto r = RespostaSessao::ler(c.corpo);
        EXPECT_EQ(r.ativo, c.ativo) << c.corpo;
        EXPECT_EQ(r.conexoes, c.conexoes) << c.corpo;
        EXPECT_EQ(r.perguntarEm, c.perguntar) << c.corpo;
        EXPECT_EQ(r.posicao, c.posicao) << c.corpo;
    }
    // Valid JSON that is not an object is refused like broken JSON. The long run of open brackets
    // must end in the same exception and not in a stack overflow.
    EXPECT_THROW(RespostaSessao::ler("[1]"), ErroHttpPacotes);
    EXPECT_THROW(RespostaSessao::ler(QByteArray(100'000, '[')), ErroHttpPacotes);
}

TEST_F(Motor, EtagDoServidorE304)
{
    // A tag sent by the service takes precedence over the quoted version that the engine would
    // otherwise use.
    srv.publicar(srv.manifestoCom(arquivosDeTeste(1)), "\"abc\"");
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(motor->etag(), "\"abc\"");
    ASSERT_TRUE(rodar(motor->procurar()));
    EXPECT_EQ(srv.http.pedidosPara("GET", rotaManifesto).last().cabecalho("if-none-match"), "\"abc\"");
    EXPECT_EQ(motor->manifesto()->versao(), "1"); // 304: the held manifest stays
    EXPECT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; })); // after its self-check
    // A restart knows only the version: the tag is the quoted version.
    novoMotor();
    EXPECT_EQ(motor->etag(), "\"1\"");
}

TEST_F(Motor, LimparEBaixarTudoNaoDeixaPausaEVerificarDuranteORunNaoMexe)
{
    srv.publicar(srv.manifestoCom(arquivosDeTeste(3)));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar()));
    // Sets the player's pause although nothing is running. limparEBaixarTudo must clear it, or the
    // player would be left with an empty store and a paused engine.
    motor->pausar();
    ASSERT_TRUE(rodar(motor->limparEBaixarTudo()));
    EXPECT_EQ(motor->fase(), FaseDoConteudo::pronto);
    EXPECT_FALSE(motor->pausadoPeloJogador());
    // One session for the first download and one for fetching everything again.
    EXPECT_EQ(srv.pedidosDeSessao().size(), 2);

    // During a run, verification reports the missing count and changes nothing.
    srv.publicar(srv.manifestoCom(arquivosDeTeste(4), QStringLiteral("2")));
    ASSERT_TRUE(rodar(motor->procurar(false)));
    srv.reterBlobs = true;
    [[maybe_unused]] auto t = motor->baixar();
    ASSERT_TRUE(srv.http.esperarRetidas(1));
    const RelatorioDeArquivos r = esperar(motor->verificarArquivos());
    // Zero although three files are on disk: nothing is hashed while a run is active.
    EXPECT_EQ(r.bons, 0);
    EXPECT_EQ(r.ausentes, 1);
    EXPECT_EQ(motor->fase(), FaseDoConteudo::baixando);
    srv.reterBlobs = false;
    srv.http.liberar();
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    conferirConsistencia();
}

TEST_F(Motor, LeitorDoAppPrefereOBaixadoEDaOSubstitutoSoAImagens)
{
    srv.publicar(srv.manifestoCom({ { "assets/art/x.png", "png baixado" }, { "dados/temas_mapa.json", "{}" } }));
    novoMotor();
    ASSERT_TRUE(rodar(motor->procurar(false)));
    // The reader finds the engine through this shared instance. It is cleared at the end, since it
    // would otherwise point to an engine the fixture has destroyed.
    ConteudoBaixavel::definirInstancia(motor.get());
    PacoteBundle leitor;
    EXPECT_EQ(esperar(leitor.loadBuffer("assets/art/x.png")), ConteudoBaixavel::pngVazio());
    EXPECT_THROW(esperar(leitor.load("dados/temas_mapa.json")), ErroAtivo);
    EXPECT_THROW(esperar(leitor.load("assets/nada/y.png")), ErroAtivo); // not a pack path
    relogio.relogio.avancar(Relogio::ms(2000)); // the miss schedules one download
    ASSERT_TRUE(avancarAte([&] { return motor->fase() == FaseDoConteudo::pronto; }));
    EXPECT_EQ(esperar(leitor.loadBuffer("assets/art/x.png")), QByteArray("png baixado"));
    EXPECT_EQ(esperar(leitor.load("dados/temas_mapa.json")), QByteArray("{}"));
    ConteudoBaixavel::definirInstancia(nullptr);
}
