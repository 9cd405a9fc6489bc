// The local service's knowledge routes: the guide's gift, the story's chapters and the release
// notes at the site's root.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Starts a service per test and plays through its guide and story as guests, then reads the
// release notes without an account. Rewards are checked by repeating the request that paid them,
// and story progress by fetching the chapter list again after a chapter is finished. API requests
// go through the fixture's client; the release notes sit outside the API path and need a client
// rooted at the origin.
class ConhecimentoServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;

    ConhecimentoServico()
    {
        servico.registrarEm(log);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~ConhecimentoServico() override { std::fclose(log); }
    // Finds a chapter by id, whatever its position. An unknown id gives an empty string, which
    // matches none of the expected states, so a missing chapter fails the comparison.
    std::string estadoDe(const Json& capitulos, const char* id)
    {
        for (const Json& c : capitulos)
            if (json::texto(c, "id") == id)
                return json::texto(c, "estado");
        return {};
    }
};

} // namespace

TEST_F(ConhecimentoServico, PresenteDoGuiaUmaVezPorConta)
{
    // Two guests are needed to tell "paid once per account" from "paid once overall".
    const QString a = cli->convidado(), b = cli->convidado();
    const Json primeiro = cli->post(QStringLiteral("/guia/concluir"), Json::object(), a).corpo;
    EXPECT_GT(json::inteiroOu(primeiro, "lumens", 0), 0);
    const Json segundo = cli->post(QStringLiteral("/guia/concluir"), Json::object(), a).corpo;
    // The default of -1 keeps missing fields from passing as zeros: with both absent the sum would
    // be -2.
    EXPECT_EQ(json::inteiroOu(segundo, "lumens", -1) + json::inteiroOu(segundo, "prismas", -1), 0) << "then zeros";
    EXPECT_EQ(cli->post(QStringLiteral("/guia/concluir"), Json::object(), b).corpo, primeiro) << "another account is paid";
    // Without a token there is no account to pay, hence 401.
    EXPECT_EQ(cli->post(QStringLiteral("/guia/concluir")).status, 401);
}

TEST_F(ConhecimentoServico, CapitulosAbremEmOrdemEPorNivel)
{
    const QString a = cli->convidado();
    Json caps = cli->get(QStringLiteral("/historia"), a).corpo["capitulos"];
    ASSERT_EQ(caps.size(), 5u);
    EXPECT_EQ(estadoDe(caps, "cap1"), "disponivel");
    EXPECT_EQ(estadoDe(caps, "cap2"), "bloqueado");
    // A chapter that exists but is still locked answers 409, while the unknown cap9 below answers
    // 404.
    EXPECT_EQ(cli->post(QStringLiteral("/historia/cap2/concluir"), Json::object(), a).status, 409);

    const Json r = cli->post(QStringLiteral("/historia/cap1/concluir"), Json::object(), a).corpo;
    EXPECT_EQ(r["recompensas"].size(), 1u);
    EXPECT_TRUE(r["moedas"].contains("lumens"));
    // Finishing a chapter again is accepted but brings an empty reward list.
    EXPECT_EQ(cli->post(QStringLiteral("/historia/cap1/concluir"), Json::object(), a).corpo["recompensas"], Json::array()) << "paid once";
    caps = cli->get(QStringLiteral("/historia"), a).corpo["capitulos"];
    EXPECT_EQ(estadoDe(caps, "cap1"), "concluido");
    // Chapter 1 is done by now, so the order rule is met and the level alone keeps this chapter
    // closed.
    EXPECT_EQ(estadoDe(caps, "cap2"), "bloqueado") << "level 1 is below chapter 2's";
    EXPECT_EQ(cli->post(QStringLiteral("/historia/cap9/concluir"), Json::object(), a).status, 404);
}

TEST_F(ConhecimentoServico, NovidadesEImagemNoSite)
{
    QString site = servico.base();
    // Cuts the API path off the end of the base, leaving the origin. It relies on the base ending
    // in exactly this text, because chop counts characters and does not compare them.
    site.chop(QStringLiteral("/tarvix/api/v1").size());
    ClienteHttp raiz(site);
    const RespostaHttp doc = raiz.get(QStringLiteral("/novidades/tarvix/novidades.json"));
    ASSERT_EQ(doc.status, 200);
    ASSERT_GE(doc.corpo["versoes"].size(), 1u);
    const QString imagem = QString::fromStdString(json::texto(doc.corpo["versoes"][0], "imagem"));
    // The image link is absolute and points back at this same service, so the notes need no
    // outside host.
    EXPECT_TRUE(imagem.startsWith(site + QStringLiteral("/"))) << qPrintable(imagem);
    QNetworkReply* r = raiz.iniciar("GET", QStringLiteral("/novidades/tarvix/nota.png"));
    // The wait is written out because concluir would read the body and try it as JSON, leaving no
    // bytes for the image check below.
    ASSERT_TRUE(ate([r] { return r->isFinished(); }, 5000));
    EXPECT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(QImage::fromData(r->readAll()).isNull());
}
