// What the staff panel may show comes from "/admin/eu" alone.
#include "tests/core/ambiente.h"

#include "src/telas/admin/acesso_admin.h"

namespace {

// Each test queues its replies with eu() and then loads, so the order matters: a reply must be
// queued before the load that consumes it. avisos counts the notices sent to the observer.
class AcessoAdminTeste : public ::testing::Test, public AmbienteApi {
protected:
    AcessoAdmin acesso { api };
    int avisos = 0;

    AcessoAdminTeste()
    {
        api.definirToken(QStringLiteral("tok"));
        acesso.observar(&acesso, [this] { ++avisos; });
    }
    void eu(const Json& corpo, int status = 200) { srv.enfileirar("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(status, corpo)); }
    // Keeps the order of abas(), so comparing with a list checks the order of the tabs as well as
    // their presence.
    QStringList ids() const
    {
        QStringList r;
        for (const AbaAdmin& a : acesso.abas())
            r << a.id;
        return r;
    }
};

// Only the JSON literal true grants a right. The text "true", the number 1, an object and a
// missing key do not, and a root that is not an object grants nothing even if it contains true.
TEST(DireitoAdmin, SoOVerdadeiroExatoConcede)
{
    const Json pode = Json::parse(R"({"a": true, "b": "true", "c": 1, "d": false, "e": null, "f": {}})");
    for (const char* k : { "b", "c", "d", "e", "f", "ausente" })
        EXPECT_FALSE(direitoAdmin(pode, k)) << k;
    EXPECT_TRUE(direitoAdmin(pode, "a"));
    EXPECT_FALSE(direitoAdmin(Json(nullptr), "a"));
    EXPECT_FALSE(direitoAdmin(Json::array({ true }), "a"));
}

// The cases pin which tabs are always there and which depend on a right. Having servidor replaces
// partidas with the servidor tab, two different rights open the same correio tab, and an unknown
// right adds nothing.
TEST_F(AcessoAdminTeste, AbasPelosDireitos)
{
    const struct {
        const char* pode;
        QStringList ids;
    } casos[] = {
        { "{}", { "resumo", "auditoria", "partidas" } },
        { R"({"servidor": true})", { "resumo", "auditoria", "servidor" } },
        { R"({"presente_update": true})", { "resumo", "correio", "auditoria", "partidas" } },
        { R"({"comunicado": true})", { "resumo", "correio", "auditoria", "partidas" } },
        { R"({"jogadores": "true"})", { "resumo", "auditoria", "partidas" } },
        { R"({"gms": true, "jogadores": true, "eventos_encerrar": true, "fotos": true, "desconhecido": true})",
            { "resumo", "contas", "fotos", "agenda_liveops", "equipe", "auditoria", "partidas" } },
    };
    // The same object is loaded again for each case, so tabs left over from the case before would
    // fail the comparison.
    for (const auto& c : casos) {
        eu({ { "nome", "Ana" }, { "papeis", { "suporte" } }, { "pode", Json::parse(c.pode) } });
        esperar(acesso.carregar());
        EXPECT_EQ(acesso.fase(), AcessoAdmin::Fase::pronto) << c.pode;
        EXPECT_EQ(ids(), c.ids) << c.pode;
        EXPECT_EQ(acesso.aba(), QStringLiteral("resumo")) << c.pode;
    }
    EXPECT_EQ(acesso.abas().first().rotulo, QStringLiteral("resumo"));
    // The label is a separate key from the id: the tab with id partidas is labelled
    // partidas_recentes.
    EXPECT_EQ(acesso.abas().last().rotulo, QStringLiteral("partidas_recentes"));
}

TEST_F(AcessoAdminTeste, RecargaQueTiraADireitoDaAbaEscolhidaVoltaAoResumo)
{
    eu({ { "nome", "Ana" }, { "pode", { { "jogadores", true } } } });
    esperar(acesso.carregar());
    acesso.escolher(QStringLiteral("contas"));
    EXPECT_EQ(acesso.aba(), QStringLiteral("contas"));
    acesso.escolher(QStringLiteral("equipe")); // not in the list: ignored
    EXPECT_EQ(acesso.aba(), QStringLiteral("contas"));

    // The second reply turns the right off while its tab is selected. The selection must not point
    // at a tab that is gone, so it falls back to resumo.
    eu({ { "nome", "Ana" }, { "pode", { { "jogadores", false } } } });
    esperar(acesso.carregar());
    EXPECT_EQ(acesso.aba(), QStringLiteral("resumo"));
    EXPECT_FALSE(ids().contains(QStringLiteral("contas")));
}

TEST_F(AcessoAdminTeste, IdentidadeLidaComCuidado)
{
    // Wrong types are dropped one by one instead of failing the load: the numeric name reads as
    // empty, the roles keep just their two strings, and a null pode counts as no rights.
    eu(Json::parse(R"({"nome": 7, "papeis": ["gm", 3, {"x": 1}, "suporte"], "pode": null})"));
    esperar(acesso.carregar());
    EXPECT_EQ(acesso.nome(), QString());
    EXPECT_EQ(acesso.papeis(), QStringList({ "gm", "suporte" }));
    EXPECT_TRUE(acesso.pode().vazio());
    EXPECT_EQ(ids(), QStringList({ "resumo", "auditoria", "partidas" }));
}

TEST_F(AcessoAdminTeste, RecusaOuRespostaEstranhaNaoDeixaAba)
{
    // A good load comes first, so the empty list checked later shows that a failure clears what
    // was granted before.
    eu({ { "nome", "Ana" }, { "pode", { { "servidor", true } } } });
    esperar(acesso.carregar());
    ASSERT_FALSE(acesso.abas().isEmpty());

    const struct {
        ServidorHttpFalso::Resposta resposta;
        QString codigo;
    } casos[] = {
        { ServidorHttpFalso::json(403, { { "ok", false }, { "codigo", "sem_permissao" } }), QStringLiteral("sem_permissao") },
        { ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "interno" } }), QStringLiteral("interno") },
    };
    for (const auto& c : casos) {
        srv.enfileirar("GET", QStringLiteral("/admin/eu"), c.resposta);
        // Taken just before the load, so the check below proves that this failure itself notified
        // the observer.
        const int antes = avisos;
        const std::optional<ApiErro> e = erroDe(acesso.carregar());
        ASSERT_TRUE(e);
        EXPECT_EQ(e->codigo, c.codigo);
        EXPECT_EQ(acesso.fase(), AcessoAdmin::Fase::falhou);
        EXPECT_TRUE(acesso.abas().isEmpty());
        EXPECT_FALSE(acesso.pode("servidor"));
        EXPECT_GT(avisos, antes);
    }
}

} // namespace
