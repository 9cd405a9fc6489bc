// The signed manifest: what a checked envelope holds and every way one is refused.
#include "plataforma/json.h"
#include "src/pacotes/cripto/cripto.h"
#include "src/pacotes/manifesto.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/chave_teste.h"

#include <gtest/gtest.h>

namespace {

// Signs small manifests with a test key and checks what ManifestoDePacotes::conferir reads from
// them or refuses. corpoCom and pacoteCom build the body, and envelope() wraps its exact text in
// "corpo" with a Base64 signature over the same bytes in "assinatura". Because the signature
// covers text, a test that needs a bad field must put it in before signing, or the refusal comes
// from the signature instead. Refusals are expected as ErroFormato. The last test turns to the key
// itself and calls the cripto functions directly with keys that must be refused.
struct Assinado {
    ChaveTeste chave;
    QByteArray publica() const { return QByteArray::fromBase64(chave.publica().toLatin1()); }
    QByteArray envelope(const std::string& corpo) const
    {
        Json e = { { "corpo", corpo }, { "assinatura", chave.assinar(QByteArray::fromStdString(corpo)).toStdString() } };
        return QByteArray::fromStdString(e.dump());
    }
};

// Both are well-formed digests: 64 lowercase hex digits. Two values are enough to let entries
// share a blob or differ.
const std::string shaA(64, 'a');
const std::string shaB(64, 'b');

// Returns dumped text, since the body travels as a string inside the envelope. versao is a Json
// value so that a test can pass a number, as the default 7 does.
std::string corpoCom(const Json& pacote, const Json& versao = 7)
{
    return Json { { "versao", versao }, { "pacotes", Json::array({ pacote }) } }.dump();
}

// Leaves out "obrigatorio", "nome" and "tamanho"; tests add them to the returned object when they
// matter.
Json pacoteCom(const Json& arquivos) { return Json { { "id", "base" }, { "arquivos", arquivos } }; }

} // namespace

TEST(Manifesto, LeEntradasBlobsETamanhoContandoCadaBlobUmaVez)
{
    Assinado a;
    // Four entries give three paths, as dados/x.json is repeated, and two blobs, as shaA and shaB
    // are shared. The size counts a blob once: 10 for shaA plus 5 for shaB makes 15, not the 30 of
    // the four entries.
    const Json arquivos = Json::array({ Json::array({ "dados/x.json", shaA, 10 }), Json::array({ "assets/y.png", shaA, 10.9 }),
        Json::array({ "assets/z.png", shaB, 5 }), Json::array({ "dados/x.json", shaB, 5 }) });
    const auto m = ManifestoDePacotes::conferir(a.envelope(corpoCom(pacoteCom(arquivos), 42)), a.publica());
    EXPECT_EQ(m.versao(), "42");
    EXPECT_EQ(m.etagDaVersao(), "\"42\"");
    ASSERT_EQ(m.arquivos().size(), 3u);
    EXPECT_EQ(m.arquivos().achar("dados/x.json")->sha256, QString::fromStdString(shaB)); // last entry wins
    EXPECT_EQ(m.arquivos().achar("assets/y.png")->tamanho, 10); // truncated
    ASSERT_EQ(m.blobs().size(), 2u);
    EXPECT_EQ(m.tamanho(), 15);
    EXPECT_EQ(m.pacotes()[0].id, "base");
    // Building the envelope a second time gives the same bytes because an Ed25519 signature
    // depends on nothing but the key and the data.
    EXPECT_EQ(m.texto(), a.envelope(corpoCom(pacoteCom(arquivos), 42)));
}

TEST(Manifesto, SoOLiteralFalseTornaUmPacoteOpcional)
{
    Assinado a;
    // 0 and "false" look false but keep the package required, so the reader must test for the JSON
    // literal and not convert the value.
    const struct {
        Json valor;
        bool obrigatorio;
    } casos[] = { { false, false }, { 0, true }, { "false", true }, { nullptr, true }, { true, true } };
    for (const auto& c : casos) {
        Json p = pacoteCom(Json::array());
        // The null row stands for a missing key: the field is left out and the package must come
        // out as required.
        if (!c.valor.is_null())
            p["obrigatorio"] = c.valor;
        const auto m = ManifestoDePacotes::conferir(a.envelope(corpoCom(p)), a.publica());
        EXPECT_EQ(m.pacotes()[0].obrigatorio, c.obrigatorio) << c.valor.dump();
    }
    // A body without "versao" is accepted and its version reads as the text "null", while a
    // missing "pacotes" is refused in the next test.
    const auto semVersao = ManifestoDePacotes::conferir(a.envelope(Json { { "pacotes", Json::array() } }.dump()), a.publica());
    EXPECT_EQ(semVersao.versao(), "null");
}

TEST(Manifesto, RecusaOEnvelopeInteiroComAMensagemCerta)
{
    Assinado a;
    const std::string bom = corpoCom(pacoteCom(Json::array({ Json::array({ "dados/x.json", shaA, 1 }) })));
    // Signs the bad path or digest properly, so the refusal has to come from the check of the
    // entry and not from the signature.
    const auto entrada = [&](const std::string& caminho, const std::string& sha) {
        return a.envelope(corpoCom(pacoteCom(Json::array({ Json::array({ caminho, sha, 1 }) }))));
    };
    QByteArray adulterado = a.envelope(bom);
    // Swaps one letter inside the finished envelope. The JSON stays valid and the path stays
    // acceptable, which leaves the signature as the one thing that no longer fits.
    adulterado.replace("dados/x.json", "dados/y.json");
    Json semB64 = Json::parse(a.envelope(bom).toStdString());
    // "@" is outside the Base64 alphabet. A decoder that skips unknown characters would pass over
    // it, so the text has to be checked strictly.
    semB64["assinatura"] = "@@@@" + semB64["assinatura"].get<std::string>().substr(4);
    Json urlSafe = Json::parse(a.envelope(bom).toStdString());
    std::string s = urlSafe["assinatura"].get<std::string>();
    std::replace(s.begin(), s.end(), '+', '-');
    std::replace(s.begin(), s.end(), '/', '_');
    urlSafe["assinatura"] = s;
    Json nomeTexto = pacoteCom(Json::array());
    nomeTexto["nome"] = "Base";
    Json tamanhoTexto = pacoteCom(Json::array());
    tamanhoTexto["tamanho"] = "10";

    // A row with a message must match what() exactly. Path and digest refusals both end with the
    // entry's path, which is why the digest rows expect "a". The row of 10000 nested brackets is
    // correctly signed, so it gets past the signature and must be refused by the body's parser as
    // ErroFormato, without exhausting the stack.
    const struct {
        const char* caso;
        QByteArray envelope;
        QByteArray chave;
        std::string mensagem; // empty: any refusal
    } casos[] = {
        { "corpo alterado depois de assinado", adulterado, a.publica(), msgAssinaturaInvalida },
        { "chave vazia", a.envelope(bom), QByteArray(), msgAssinaturaInvalida },
        { "base64 com caractere estranho", QByteArray::fromStdString(semB64.dump()), a.publica(), msgAssinaturaInvalida },
        { "caminho absoluto", entrada("/etc/passwd", shaA), a.publica(), std::string(msgArquivoInvalido) + "/etc/passwd" },
        { "dois pontos", entrada("assets/../x", shaA), a.publica(), std::string(msgArquivoInvalido) + "assets/../x" },
        { "dois pontos no nome", entrada("assets/a..b", shaA), a.publica(), std::string(msgArquivoInvalido) + "assets/a..b" },
        { "digesto maiúsculo", entrada("a", std::string(64, 'A')), a.publica(), std::string(msgArquivoInvalido) + "a" },
        { "digesto de 63", entrada("a", std::string(63, 'a')), a.publica(), std::string(msgArquivoInvalido) + "a" },
        { "nome texto", a.envelope(corpoCom(nomeTexto)), a.publica(), {} },
        { "tamanho texto", a.envelope(corpoCom(tamanhoTexto)), a.publica(), {} },
        { "não é json", "{", a.publica(), {} },
        { "assinatura não é texto", R"({"corpo":"{}","assinatura":5})", a.publica(), {} },
        { "corpo sem pacotes", a.envelope("{\"versao\":1}"), a.publica(), {} },
        { "entrada não é lista", a.envelope(corpoCom(pacoteCom(Json::array({ "x" })))), a.publica(), {} },
        { "tamanho não é número", a.envelope(corpoCom(pacoteCom(Json::array({ Json::array({ "a", shaA, "1" }) })))), a.publica(), {} },
        { "corpo aninhado fundo", a.envelope(std::string(10000, '[') + std::string(10000, ']')), a.publica(), {} },
    };
    for (const auto& c : casos) {
        // Catches ErroFormato alone. Another exception type leaves the loop and fails the test,
        // and the rows after it are not run.
        try {
            ManifestoDePacotes::conferir(c.envelope, c.chave);
            ADD_FAILURE() << c.caso << ": aceito";
        } catch (const ErroFormato& e) {
            if (!c.mensagem.empty())
                EXPECT_EQ(e.what(), c.mensagem) << c.caso;
        }
    }
    // Standard Base64 only: the URL-safe alphabet is refused (unless the signature happens to
    // have neither "+" nor "/").
    if (s != semB64["assinatura"].get<std::string>() && s.find_first_of("-_") != std::string::npos)
        EXPECT_THROW(ManifestoDePacotes::conferir(QByteArray::fromStdString(urlSafe.dump()), a.publica()), ErroFormato);
}

TEST(ChavesFracas, AChaveZeroEAsDeOrdemPequenaSaoRecusadas)
{
    // Each refused setting says so once in the log.
    AvisoQtEsperado desligada(QStringLiteral("the feature stays off"));
    // With the all-zero key, a signature of 64 zero bytes passes OpenSSL's check for any data.
    const QByteArray zero(32, '\0');
    const QByteArray assinaturaZero(64, '\0');
    EXPECT_FALSE(cripto::verificarEd25519(zero, assinaturaZero, "qualquer coisa"));
    const std::string corpo = corpoCom(pacoteCom(Json::array()));
    // Put together by hand because Assinado would sign with a real key. Apart from key and
    // signature the envelope is well formed, so the key must be what gets it refused.
    const Json envelope = { { "corpo", corpo }, { "assinatura", assinaturaZero.toBase64().toStdString() } };
    EXPECT_THROW(ManifestoDePacotes::conferir(QByteArray::fromStdString(envelope.dump()), zero), ErroFormato);

    QByteArray ordem8 = QByteArray::fromHex("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05");
    // Ed25519 keys hold y in little-endian order with the sign of x in the top bit of the last
    // byte. This one is y = 1 with the sign bit set.
    QByteArray umComSinal(32, '\0');
    umComSinal[0] = 1;
    umComSinal[31] = char(0x80);
    const QByteArray pMais1 = QByteArray::fromHex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
    for (const QByteArray& k : { zero, ordem8, umComSinal, pMais1 }) {
        EXPECT_TRUE(cripto::chaveFraca(k)) << k.toHex().constData();
        // A build setting with such a key leaves the feature off.
        EXPECT_TRUE(cripto::chaveDeConfiguracao(QString::fromLatin1(k.toBase64()), "teste").isEmpty()) << k.toHex().constData();
    }
    // The counterpart: an ordinary key must pass both functions, or a check that refuses
    // everything would satisfy the loop above.
    const ChaveTeste boa;
    EXPECT_EQ(cripto::chaveDeConfiguracao(boa.publica(), "teste").size(), 32);
    EXPECT_FALSE(cripto::chaveFraca(QByteArray::fromBase64(boa.publica().toLatin1())));
    // Four Base64 characters carry three bytes, short of the 32 a key needs. A wrong length and an
    // unset value both give an empty key.
    EXPECT_TRUE(cripto::chaveDeConfiguracao(QStringLiteral("AAAA"), "teste").isEmpty());
    EXPECT_TRUE(cripto::chaveDeConfiguracao(QString(), "teste").isEmpty());
}
