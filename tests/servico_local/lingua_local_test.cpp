// The texts the local service writes itself (missions, mail, seasons, how a cosmetic is earned)
// come in the client's language ("x-lingua"), the ids it hands out are the client's own, and the
// guide it serves is the one the client ships.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/apoio/raiz_fontes.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

namespace {

// Starts the local service in-process under a manual clock and checks the language and content of
// what it answers over HTTP. The fixture brings the service up first and then builds a client on
// its address. One test gathers the service's own texts through textos() in Portuguese and
// compares them by position with the same walk in other languages. The other two hold the served
// emotes and guide against the client's own data files.
class LinguaServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    ServicoLocal servico;
    std::unique_ptr<ClienteHttp> cli;

    LinguaServico()
    {
        servico.registrarEm(nullptr);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }

    // Every text the player reads from the replies the service writes itself, in order.
    QStringList textos(const QString& token)
    {
        // The order of the appends matters: the language test compares two of these lists index by
        // index, so both walks must visit the same replies in the same sequence.
        QStringList r;
        // Appends one entry per element, so an empty text still counts towards the size and then
        // fails the script pattern.
        const auto juntar = [&](const Json& lista, const char* chave) {
            for (const Json& e : lista)
                r << qs(json::texto(e, chave));
        };
        const Json missoes = cli->get(QStringLiteral("/missoes"), token).corpo;
        for (const char* secao : { "diarias", "semanais", "mensais" })
            juntar(json::em(missoes, secao), "titulo");
        juntar(json::em(cli->get(QStringLiteral("/conquistas"), token).corpo, "lista"), "titulo");
        r << qs(json::texto(json::em(cli->get(QStringLiteral("/temporada"), token).corpo, "temporada"), "nome"));
        r << qs(json::texto(json::em(cli->get(QStringLiteral("/passe"), token).corpo, "temporada"), "nome"));
        // Fetched once and walked twice: the titles of the letters come first, then their bodies.
        const Json correio = json::em(cli->get(QStringLiteral("/correio"), token).corpo, "cartas");
        juntar(correio, "titulo");
        juntar(correio, "texto");
        juntar(json::em(cli->get(QStringLiteral("/servidores"), token).corpo, "servidores"), "nome");
        const Json colecao = cli->get(QStringLiteral("/colecao"), token).corpo;
        for (const char* tipo : { "avatares", "molduras" })
            juntar(json::em(colecao, tipo), "como");
        return r;
    }
};

TEST_F(LinguaServico, TextosDoServicoNaLinguaPedida)
{
    // This is the first guest of the service, which is why the next two sign-ins expect the
    // numbers 2 and 3 in their names.
    const QString pt = cli->convidado();
    const QStringList emPt = textos(pt);
    // An exact count: adding a mission, letter, server or cosmetic that textos() reads means
    // updating it.
    ASSERT_EQ(emPt.size(), 32);
    EXPECT_TRUE(emPt.contains(QStringLiteral("Primeira vitória")));

    // The English pattern is anchored, so a single accented letter fails the text. The Japanese
    // one needs just one kana or kanji anywhere, which leaves room for digits and Latin names.
    const struct {
        QByteArray lingua;
        QString convidado;
        QRegularExpression escrita; // what every text of that language matches
    } casos[] = {
        { "en", QStringLiteral("Guest 2"), QRegularExpression(QStringLiteral("^[ -~·]+$")) },
        { "ja", QStringLiteral("ゲスト3"), QRegularExpression(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]")) },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lingua.constData());
        cli->definirLingua(c.lingua);
        const RespostaHttp entrada = cli->post(QStringLiteral("/auth/convidado"));
        EXPECT_EQ(qs(json::texto(json::em(entrada.corpo, "jogador"), "nome")), c.convidado);
        const QString token = qs(json::texto(entrada.corpo, "token"));
        const QStringList l = textos(token);
        // Stops on a different size, because the loop below indexes emPt with positions of l.
        ASSERT_EQ(l.size(), emPt.size());
        for (qsizetype i = 0; i < l.size(); ++i) {
            // Needed beside the pattern: unaccented Portuguese would pass as English.
            EXPECT_NE(l[i], emPt[i]) << "still Portuguese: " << qPrintable(l[i]);
            EXPECT_TRUE(c.escrita.match(l[i]).hasMatch()) << qPrintable(l[i]);
        }
    }
    // Any other language, or none, is answered in Portuguese.
    cli->definirLingua("fr");
    // Uses the first guest's token again, so the account is the same as in the baseline and the
    // lists must match entry for entry.
    EXPECT_EQ(textos(pt), emPt);
}

TEST_F(LinguaServico, EmotesSoDoCatalogoDoCliente)
{
    QFile f(QString::fromUtf8(raizFontesTeste()) + QStringLiteral("/assets/dados/cosmeticos.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json catalogo = json::ler(f.readAll()).value_or(Json());
    std::set<std::string> ids;
    for (const Json& e : json::lista(catalogo, "emotes"))
        ids.insert(json::texto(e, "id"));
    // Repeated ids collapse in the set, so this asks for eight distinct ones.
    ASSERT_GE(ids.size(), 8u);

    const Json cosmeticos = cli->get(QStringLiteral("/cosmeticos"), cli->convidado()).corpo;
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(json::lista(cosmeticos, "emotes").empty());
    for (const Json& e : json::lista(cosmeticos, "emotes"))
        EXPECT_TRUE(ids.count(json::texto(e, "id"))) << json::texto(e, "id");
    // The wheel holds bare id strings, not objects with an "id".
    for (const Json& e : json::lista(cosmeticos, "roda"))
        EXPECT_TRUE(ids.count(e.get<std::string>())) << e.dump();
}

TEST_F(LinguaServico, GuiaServidoEOQueOClienteTraz)
{
    QFile f(QStringLiteral(":/servico_local/guia.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json embutido = json::ler(f.readAll()).value_or(Json());
    // Sent without a token: the guide needs no session.
    const RespostaHttp r = cli->get(QStringLiteral("/guia"));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.corpo, embutido);
    // Every page of the wiki that reads the guide has its text, in each language.
    for (const char* secao : { "modos", "mapa", "itens", "ranqueada", "conduta", "politicas" }) {
        const Json blocos = json::lista(json::em(json::em(r.corpo, "secoes"), secao), "blocos");
        EXPECT_FALSE(blocos.empty()) << secao;
        for (const Json& b : blocos)
            for (const char* campo : { "t", "x" })
                for (const char* l : { "pt", "en", "ja" })
                    EXPECT_FALSE(json::texto(json::em(b, campo), l).empty()) << secao << ' ' << campo << ' ' << l;
    }
}

} // namespace
