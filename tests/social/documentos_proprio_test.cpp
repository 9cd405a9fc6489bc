// The own part of the snapshot and the story progress: what a hostile "perfil", "liga",
// "conduta" or "/historia" reply turns into.
#include "src/estado/documentos_proprio.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentosProprio, LeiturasDeRespostasHostis)
{
    struct Caso {
        const char* estado;
        QString id, nome;
        qint64 nivel;
        bool admin, fotoEnvio, temFoto;
        double fracao;
        QString xpTexto; // "feito/meta" as the header shows it
        bool xpPar;
    };
    const Caso casos[] = {
        { R"({"perfil":{"id":"p1","nome":"Ana","nivel":7,"papel_admin":"suporte","foto_url":"/f.png","xp":[30,120]}})", "p1", "Ana", 7, true, true, true,
            0.25, "30/120", true },
        // Whole-number ids are ids; a 7.0 keeps its form in the text; a huge level is clamped.
        { R"({"perfil":{"id":42,"nome":5,"nivel":1e300,"papel_admin":"","foto_envio":false,"xp":[7.0,"x",3]}})", "42", "", 9'000'000'000'000'000'000, false,
            false, false, 0, "7.0/0", false },
        // A non-empty staff role of any type counts; a null photo cannot be removed.
        { R"({"perfil":{"papel_admin":0,"foto_url":null,"foto_envio":"nao","xp":[500,100]}})", "", "", 1, true, true, false, 1, "500/100", true },
        { R"({"perfil":{"xp":{"a":1},"nivel":"9"}})", "", "", 1, false, true, false, 0, "0/1", false },
        { R"({"perfil":[1,2],"liga":"brasa"})", "", "", 1, false, true, false, 0, "0/1", false },
        { R"(null)", "", "", 1, false, true, false, 0, "0/1", false },
    };
    for (const Caso& c : casos) {
        const SnapshotProprio s = SnapshotProprio::ler(Json::parse(c.estado));
        const PerfilProprio& p = s.perfil;
        EXPECT_EQ(p.id, c.id) << c.estado;
        EXPECT_EQ(p.nome, c.nome) << c.estado;
        EXPECT_EQ(p.nivel, c.nivel) << c.estado;
        EXPECT_EQ(!p.papelAdmin.isEmpty(), c.admin) << c.estado;
        EXPECT_EQ(p.fotoEnvio, c.fotoEnvio) << c.estado;
        EXPECT_EQ(p.temFoto, c.temFoto) << c.estado;
        EXPECT_DOUBLE_EQ(p.fracaoXp(), c.fracao) << c.estado;
        EXPECT_EQ(p.xpFeitoTexto + QLatin1Char('/') + p.xpMetaTexto, c.xpTexto) << c.estado;
        EXPECT_EQ(p.xpPar, c.xpPar) << c.estado;
        EXPECT_TRUE(p.mapa.is_object()) << c.estado;
        EXPECT_TRUE(s.liga.mapa.is_object()) << c.estado;
        EXPECT_EQ(s.liga.idOuPadrao(), QStringLiteral("brasa")) << c.estado;
    }

    // The photo: the small one first; only "restrita" restricts it.
    const PerfilProprio f = PerfilProprio::ler(Json::parse(R"({"foto_url":"/g.png","foto_mini_url":"/m.png","foto_estado":"restrita","avatar":"av_1","moldura":"m_2"})"));
    EXPECT_EQ(f.foto, QStringLiteral("/m.png"));
    EXPECT_TRUE(f.fotoRestrita);
    EXPECT_EQ(f.visual(QStringLiteral("avatar")), QStringLiteral("av_1"));
    EXPECT_EQ(f.visual(QStringLiteral("moldura")), QStringLiteral("m_2"));
    EXPECT_EQ(f.visual(QStringLiteral("id")), QString()) << "only the two visual slots are compared";
    EXPECT_FALSE(PerfilProprio::ler(Json::parse(R"({"foto_estado":"analise"})")).fotoRestrita);

    // The league keeps its map for the league widgets; conduct falls back to a clean record.
    const SnapshotProprio s = SnapshotProprio::ler(Json::parse(R"({"liga":{"id":"ambar","divisao":2},"conduta":{"faixa":"alerta","nota":1e300}})"));
    EXPECT_EQ(s.liga.id, QStringLiteral("ambar"));
    EXPECT_EQ(json::inteiro(s.liga.mapa, "divisao"), 2);
    EXPECT_EQ(s.conduta.faixa, QStringLiteral("alerta"));
    EXPECT_EQ(s.conduta.nota, 1'000'000);
    for (const char* conduta : { R"({"faixa":3,"nota":"70"})", R"([])", R"("ruim")" }) {
        const CondutaPropria c = CondutaPropria::ler(Json::parse(conduta));
        EXPECT_EQ(c.faixa, QStringLiteral("exemplar")) << conduta;
        EXPECT_EQ(c.nota, 100) << conduta;
    }

    // Chapters by id as text, the later entry winning; a missing one is locked; rewards cleaned.
    Json historia = Json::parse(R"({"capitulos":[{"id":"cap1","estado":"disponivel","nivel":5,
        "recompensa":[{"tipo":"lumens","qtd":1e300},{"tipo":""},"x",{"tipo":"prismas","qtd":-3}]},
        {"id":2,"estado":"bloqueado","nivel":"8"},{"id":{"a":1},"estado":"disponivel"},"x",{"id":"cap1","estado":"disponivel"},
        {"id":"cap4","estado":7}]})");
    const ProgressoCronicas h = ProgressoCronicas::ler(historia);
    EXPECT_EQ(h.capitulos.size(), 3);
    EXPECT_EQ(h.capitulo(QStringLiteral("cap1")).estado, EstadoCapitulo::disponivel);
    EXPECT_TRUE(h.capitulo(QStringLiteral("cap1")).recompensa.empty()) << "the later entry replaces the earlier one";
    EXPECT_EQ(h.capitulo(QStringLiteral("2")).nivel, QStringLiteral("8"));
    EXPECT_EQ(h.capitulo(QStringLiteral("cap4")).estado, EstadoCapitulo::concluido) << "an unknown state counts as done";
    EXPECT_EQ(h.capitulo(QStringLiteral("cap9")).estado, EstadoCapitulo::bloqueado);
    historia["capitulos"].erase(4);
    const ProgressoCapitulo c1 = ProgressoCronicas::ler(historia).capitulo(QStringLiteral("cap1"));
    EXPECT_EQ(c1.nivel, QStringLiteral("5"));
    ASSERT_EQ(c1.recompensa.size(), 2u) << "rewards without a kind are dropped";
    EXPECT_GT(c1.recompensa[0].qtd, 0);
    EXPECT_LT(c1.recompensa[0].qtd, qint64(1) << 53);
    EXPECT_EQ(c1.recompensa[1].qtd, 0);
    Json longa = { { "capitulos", Json::array() } };
    for (int i = 0; i < 500; ++i)
        longa["capitulos"].push_back({ { "id", i } });
    EXPECT_EQ(std::size_t(ProgressoCronicas::ler(longa).capitulos.size()), ProgressoCronicas::maxCapitulos);
}

} // namespace
