// This game's side of the account module over the fake API: the preview pre-check, raw switch and
// return replies, error codes, the local summary, the error texts, and the preview's avatars.
#include "src/conta_jogo/tarvix/ponte_tarvix.h"

#include "src/conta_jogo/textos_conta.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/widgets/avatar.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// Puts a signed-in game and its bridge on top of the fake API. The API comes from a base class, so
// it exists before the game that uses it, and the game is declared before the bridge that refers
// to it.
class PonteTarvixTeste : public ::testing::Test, public AmbienteApiTeste {
protected:
    Jogo jogo { nullptr, api };
    PonteContaTarvix ponte { jogo };

    // Tests start as a guest at level 7; those that need another account call entrar again.
    PonteTarvixTeste() { entrar(true, 7, QStringLiteral("Convidado 42")); }
    // Sets the token and the profile directly, with no sign-in request, so the server's log holds
    // only what the bridge sends.
    void entrar(bool convidado, int nivel, const QString& nome)
    {
        api.definirToken(QStringLiteral("tok"));
        AcessoTesteJogo::definirEstado(jogo, { { "perfil", { { "id", "p1" }, { "nome", ss(nome) }, { "nivel", nivel }, { "convidado", convidado } } } });
    }
    // The ErroContaJogo a post ends with (code, status), or none.
    std::optional<std::pair<QString, int>> falhaDe(const QString& rota, const Json& corpo)
    {
        // Only ErroContaJogo is turned into a value. An exception of another type leaves the
        // helper and fails the test, so the bridge has to translate its errors.
        try {
            esperar(ponte.post(rota, corpo));
        } catch (const ErroContaJogo& e) {
            return std::make_pair(e.codigo, e.status);
        }
        return std::nullopt;
    }
};

TEST_F(PonteTarvixTeste, PreChecagemERespostasCruas)
{
    struct Caso {
        const char* nome;
        QString rota;
        Json corpo;
        // Left empty where the row scripts no account reply.
        std::optional<R::Resposta> conta; // GET "/conta"
        R::Resposta resposta;
        std::optional<std::pair<QString, int>> falha;
        // 0 means that the bridge gave up before posting.
        int enviados; // requests to the route
    };
    const Json entrar { { "provider", "google" }, { "intencao", "entrar" } };
    // In the first row the server would have answered 200, yet the bridge raises 503 itself
    // because the account reply offers no preview. A 200 with "ok" false is still a failure. The
    // error code is read from "codigo" or "code", and with neither it is built from the status:
    // 500 gives "erro_500".
    for (const Caso& c : {
             Caso { "no preview offered", QStringLiteral("/auth/social"), entrar, R::json(200, { { "id", "p1" } }), R::json(200, {}), std::make_pair(QStringLiteral("previa_indisponivel"), 503), 0 },
             Caso { "preview offered", QStringLiteral("/auth/social"), entrar, R::json(200, { { "previaConta", true } }), R::json(200, { { "mesma", true } }), std::nullopt, 1 },
             Caso { "switch ok false", QStringLiteral("/auth/trocar"), { { "vale", "V" } }, std::nullopt, R::json(200, { { "ok", false }, { "codigo", "vale_usado" } }), std::make_pair(QStringLiteral("vale_usado"), 200), 1 },
             Caso { "switch code only", QStringLiteral("/auth/trocar"), { { "vale", "V" } }, std::nullopt, R::json(409, { { "code", "session_busy" } }), std::make_pair(QStringLiteral("session_busy"), 409), 1 },
             Caso { "return refused 401 keeps the session", QStringLiteral("/auth/convidado/voltar"), { { "volta", "T" } }, std::nullopt, R::json(401, { { "codigo", "volta_invalida" } }), std::make_pair(QStringLiteral("volta_invalida"), 401), 1 },
             Caso { "an error without a code", QStringLiteral("/auth/trocar"), { { "vale", "V" } }, std::nullopt, R::json(500, { { "x", 1 } }), std::make_pair(QStringLiteral("erro_500"), 500), 1 },
         }) {
        SCOPED_TRACE(c.nome);
        // The server is shared by all the rows: without both resets, an earlier row's "/conta"
        // reply would still be scripted and its posts would be counted again.
        srv.limparRoteiro();
        srv.esquecerPedidos();
        if (c.conta)
            srv.responder("GET", QStringLiteral("/conta"), *c.conta);
        srv.responder("POST", c.rota, c.resposta);
        EXPECT_EQ(falhaDe(c.rota, c.corpo), c.falha);
        EXPECT_EQ(srv.pedidosPara("POST", c.rota).size(), c.enviados);
        EXPECT_TRUE(jogo.logado()); // no lost-session handling on these
    }
}

TEST_F(PonteTarvixTeste, SoOsPedidosDoFluxoChegamAoServidor)
{
    // Each request goes out with the body the flow built; the reply comes back as it is.
    struct Caso {
        QString rota;
        Json corpo;
    };
    // The social request with "vincular" goes out although this test scripts no account preview,
    // which "entrar" depends on.
    for (const Caso& c : {
             Caso { QStringLiteral("/auth/previa"), { { "email", "lia@x.com" }, { "senha", "s3" } } },
             Caso { QStringLiteral("/auth/convidado/guardar"), Json::object() },
             Caso { QStringLiteral("/auth/convidado/voltar"), { { "volta", "V-G" } } },
             Caso { QStringLiteral("/auth/trocar"), { { "vale", "V" } } },
             Caso { QStringLiteral("/auth/social"), { { "provider", "google" }, { "intencao", "vincular" } } },
         }) {
        SCOPED_TRACE(c.rota.toStdString());
        srv.responder("POST", c.rota, R::json(200, { { "conta", "x" } }));
        EXPECT_EQ(esperar(ponte.post(c.rota, c.corpo)), (Json { { "conta", "x" } }));
        // Fatal, because the next line reads the first request.
        ASSERT_EQ(srv.pedidosPara("POST", c.rota).size(), 1);
        EXPECT_EQ(srv.pedidosPara("POST", c.rota)[0].json(), c.corpo);
    }
    // Any other route is refused before anything is sent.
    const AvisoQtEsperado aviso(QStringLiteral("no request for /admin"));
    // Clears the five requests above, so that the empty log at the end speaks for the refused
    // route alone.
    srv.esquecerPedidos();
    // Status 0 tells this error apart from a server's reply, since there was none.
    EXPECT_EQ(falhaDe(QStringLiteral("/admin/contas/banir"), { { "id", "p2" } }), std::make_pair(QStringLiteral("pedido_desconhecido"), 0));
    EXPECT_TRUE(srv.pedidos().isEmpty());
}

TEST_F(PonteTarvixTeste, ResumoTextosEProgresso)
{
    // Progress matters only for a guest who has got far enough: level 7 counts and level 4 does
    // not. A full account at level 30 does not count either.
    EXPECT_TRUE(PonteContaTarvix::progressoRelevante(jogo));
    entrar(true, 4, QStringLiteral("E\u0301lia"));
    EXPECT_FALSE(PonteContaTarvix::progressoRelevante(jogo));
    // The initial is the whole accented letter, two QChars here, and an empty name gives an empty
    // initial further down.
    EXPECT_EQ(ponte.resumoLocal().inicial, QStringLiteral("E\u0301"));
    entrar(false, 30, QString());
    EXPECT_FALSE(PonteContaTarvix::progressoRelevante(jogo));
    EXPECT_EQ(ponte.resumoLocal().inicial, QString());
    EXPECT_FALSE(ponte.convidado());
    // The error text has two sources: this code is answered by the account module's table and the
    // next by the game's own texts, both in the game's language.
    EXPECT_EQ(ponte.textoErro(QStringLiteral("volta_indisponivel")), TextosConta::t(QStringLiteral("volta_indisponivel"), jogo.lingua()));
    EXPECT_EQ(ponte.textoErro(QStringLiteral("credenciais_invalidas")), Textos(jogo.lingua()).erro(QStringLiteral("credenciais_invalidas")));

    // The logins are filtered: the second "google" and the number 3 go, and "temSenha" adds
    // "email", which leaves two. This is stricter than ResumoConta::daPrevia, which turns a number
    // among the providers into text.
    PonteContaTarvix comConta(jogo, Json::parse(R"({"logins": ["google", "google", 3], "temSenha": true, "emailMascarado": "l**@x.com",
        "criadaEm": "2024-03-05T10:00:00Z", "resumo": {"vitorias": 9, "partidas": "40", "xp": 1200}})"));
    const ResumoConta r = comConta.resumoLocal();
    EXPECT_EQ(r.provedores, QStringList({ QStringLiteral("google"), QStringLiteral("email") }));
    ASSERT_EQ(r.progresso.size(), 2); // the labels' order; a text is no number
    EXPECT_EQ(r.progresso[0].valor, QStringLiteral("9"));
    EXPECT_EQ(r.progresso[1].rotulo, QStringLiteral("XP"));
}

TEST_F(PonteTarvixTeste, AvatarDaPreviaComoNoPerfil)
{
    // The other account has no id: its name stands in, with the collection flag set.
    std::unique_ptr<AvatarTarvix> outra(static_cast<AvatarTarvix*>(ponte.avatarPrevia({ .nome = QStringLiteral("Lia Duarte"), .avatar = QStringLiteral("av_1") })));
    EXPECT_EQ(outra->dados().id, QStringLiteral("Lia Duarte"));
    EXPECT_TRUE(outra->dados().usarAcervo);
    EXPECT_EQ(outra->dados().tamanho, 36);
    // This device's account keeps its player id: the same colour and collection as in the profile.
    const ResumoConta local = ponte.resumoLocal();
    EXPECT_EQ(local.jogadorId, QStringLiteral("p1"));
    std::unique_ptr<AvatarTarvix> atual(static_cast<AvatarTarvix*>(ponte.avatarPrevia(local)));
    EXPECT_EQ(atual->dados().id, QStringLiteral("p1"));
    EXPECT_TRUE(atual->dados().usarAcervo);
    // The sizes differ, 38 here and 36 in the preview, so the equal colour at the end cannot
    // depend on size.
    AvatarTarvix perfil(jogo.perfil().mapa, 38);
    // Both widgets are shown before their inner avatars are read, and the assertion guards the
    // pointers used right after it.
    perfil.show();
    atual->show();
    ASSERT_TRUE(perfil.interno() && atual->interno());
    EXPECT_EQ(atual->interno()->cor(), perfil.interno()->cor());
}

} // namespace
