// The friends screen: what a code is, the toast by the reply's status, the lists and the guest
// notice, with pictures.
#include "src/l10n/textos.h"
#include "src/telas/social/tela_amigos.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

Json jogadorJson(const char* id, const char* nome, Json extra = Json::object())
{
    Json j = { { "id", id }, { "nome", nome }, { "nivel", 7 }, { "pais", "BR" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

const Json listas = { { "codigo", "TX123456" },
    { "amigos", Json::array({ jogadorJson("a1", "Aurora", { { "presenca", "online" }, { "presente_hoje", true } }), jogadorJson("a2", "Brisa", { { "presenca", "em_partida" } }) }) },
    { "pedidos", Json::array({ jogadorJson("p1", "Kenta") }) }, { "enviados", Json::array({ jogadorJson("e1", "Sol") }) }, { "sugestoes", Json::array({ jogadorJson("s1", "Lua") }) } };

} // namespace

TEST(TelaAmigos, CodigoOuNome)
{
    const std::pair<const char*, bool> casos[] = { { "ABC123", true }, { "abc123", false }, { "a", false }, { "a b", false }, { "ABCDEFGHIJK", false }, { "TX12345678", true } };
    for (const auto& [texto, codigo] : casos)
        EXPECT_EQ(ehCodigoAmigo(QString::fromLatin1(texto)), codigo) << texto;
}

TEST(TelaAmigos, ListasAbasEImagens)
{
    for (const char* lingua : { "pt", "ja" }) {
        SocialTeste t;
        AcessoTesteJogo::definirLingua(t.jogo, QString::fromLatin1(lingua));
        t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
        auto* tela = new TelaAmigos(t.jogo);
        t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-remover-a2")) != nullptr; }));
        processar();
        EXPECT_FALSE(t.achar<AlvoToque>(QStringLiteral("amigos-presente-a1"))->temAcao()) << "a gift already sent today";
        EXPECT_TRUE(t.achar<AlvoToque>(QStringLiteral("amigos-presente-a2"))->temAcao());
        salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_lista_") + QLatin1String(lingua));
        auto* abas = t.achar<Abas>(QStringLiteral("amigos-abas"));
        clicarComMouse(abas->celulas()[1]);
        ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-aceitar-p1")) != nullptr; }));
        EXPECT_TRUE(t.achar(QStringLiteral("amigos-enviados")) && t.achar(QStringLiteral("amigos-cancelar-e1")));
        salvarPngTeste(t.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_pedidos_") + QLatin1String(lingua));
    }
}

TEST(TelaAmigos, AceitarMostraAgoraAmigosPeloStatusERecarrega)
{
    SocialTeste t;
    t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
    t.amb.srv.responder("POST", "/amigos/adicionar", R::json(200, { { "ok", true }, { "status", "amigos" } }));
    t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" } } } }));
    auto* tela = new TelaAmigos(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-busca")) != nullptr; }));
    // A code is sent as one; the reply's status picks the toast.
    t.achar<QLineEdit>(QStringLiteral("amigos-busca"))->setText(QStringLiteral("  TX654321 "));
    esperar(tela->buscar());
    const auto adicoes = t.pedidos("POST", QStringLiteral("/amigos/adicionar"));
    ASSERT_EQ(adicoes.size(), 1);
    EXPECT_EQ(adicoes[0].json(), (Json { { "codigo", "TX654321" } }));
    ASSERT_TRUE(toastAtual());
    EXPECT_GE(t.pedidos("GET", QStringLiteral("/amigos")).size(), 2) << "the list reloads after a change";
}

TEST(TelaAmigos, BuscaPorNomeVaiComMaisEConvidadoVeSoOAviso)
{
    SocialTeste t;
    t.amb.srv.responder("GET", "/amigos", R::json(200, listas));
    t.amb.srv.responder("GET", "/amigos/buscar", R::json(200, { { "resultados", Json::array({ jogadorJson("r1", "Ana Bela") }) } }));
    auto* tela = new TelaAmigos(t.jogo);
    t.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), tela));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-busca")) != nullptr; }));
    t.achar<QLineEdit>(QStringLiteral("amigos-busca"))->setText(QStringLiteral("a b"));
    esperar(tela->buscar());
    const auto buscas = t.pedidos("GET", QStringLiteral("/amigos/buscar"));
    ASSERT_EQ(buscas.size(), 1);
    EXPECT_EQ(buscas[0].consulta, QStringLiteral("q=a+b"));
    ASSERT_TRUE(ate([&] { return t.achar(QStringLiteral("amigos-resultado-adicionar-r1")) != nullptr; }));

    SocialTeste g;
    g.amb.srv.responder("GET", "/amigos", R::json(200, { { "precisa_vincular", true }, { "amigos", listas["amigos"] } }));
    g.nav.empilhar(new Rota(QStringLiteral("TelaAmigos"), new TelaAmigos(g.jogo)));
    ASSERT_TRUE(ate([&] { return g.achar(QStringLiteral("amigos-vincular")) != nullptr; }));
    EXPECT_FALSE(g.achar(QStringLiteral("amigos-remover-a1")));
    salvarPngTeste(g.nav.grab().toImage(), QStringLiteral("social"), QStringLiteral("amigos_convidado"));
}
