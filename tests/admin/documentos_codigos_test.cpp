// The promo codes document read from hostile replies, and the bodies the form builds back.
#include "src/estado/documentos_codigos.h"

#include <gtest/gtest.h>

TEST(DocumentosCodigos, LeiturasDeRespostasHostis)
{
    // Codes: maps only and capped, numbers as written, rewards maps only, ids that name nothing
    // in a path dropped; an edit right only when exactly true.
    const struct {
        const char* codigos;
        const char* catalogo;
        bool podeEditar;
        // In the last row one of three codes is a map, and two of three catalogue entries are.
        std::size_t nCodigos, nCatalogo;
    } casos[] = {
        { R"({"pode_editar":"true","codigos":{"a":1}})", R"({"itens":7})", false, 0, 0 },
        { R"([])", R"("x")", false, 0, 0 },
        { R"({"pode_editar":true,"codigos":[1,null,{"id":"c"}]})", R"({"itens":[{"tipo":"skin","id":"s1"},"s2",{"tipo":"skin","id":9}]})", true, 1, 2 },
    };
    for (const auto& c : casos) {
        const DocumentoCodigosAdmin d = DocumentoCodigosAdmin::ler(Json::parse(c.codigos), Json::parse(c.catalogo));
        EXPECT_EQ(d.podeEditar, c.podeEditar) << c.codigos;
        EXPECT_EQ(d.codigos.size(), c.nCodigos) << c.codigos;
        EXPECT_EQ(d.catalogo.size(), c.nCatalogo) << c.catalogo;
    }
    // Ids come back as text, so the number 9 is listed as "9".
    EXPECT_EQ(DocumentoCodigosAdmin::ler(Json::object(), Json::parse(casos[2].catalogo)).itensDoTipo(QStringLiteral("skin")), QStringList({ "s1", "9" }));

    const Json um = Json::parse(R"({"id":{"x":1},"codigo":"VERAO","usos":"12abc","max_total":1e300,"validade":["2025"],"recompensa":[{"tipo":"lumens","qtd":5},3,"x",{"tipo":"skin","id":"s1"}]})");
    const CodigoAdmin c = CodigoAdmin::ler(um);
    // A map cannot name a code in a path, so the id becomes null and its text blank.
    EXPECT_TRUE(c.id.is_null());
    EXPECT_EQ(c.idTexto, QString());
    // The text is kept as received for display, while the number taken from it is strict: "12abc"
    // is not read as 12.
    EXPECT_EQ(c.usos, QStringLiteral("12abc"));
    EXPECT_EQ(c.usosNumero(), 0) << "uses that are not a whole number count as none";
    EXPECT_EQ(c.validade, QString());
    EXPECT_EQ(c.recompensa, Json::parse(R"([{"tipo":"lumens","qtd":5},{"tipo":"skin","id":"s1"}])"));
    // Fourteen nines are a whole number, but clamped at a thousand million.
    EXPECT_EQ(CodigoAdmin::ler(Json { { "usos", "99999999999999" } }).usosNumero(), 1'000'000'000);

    Json muitos = Json::object();
    muitos["codigos"] = Json::array();
    Json item = { { "id", 1 }, { "recompensa", Json::array() } };
    // The same oversized code is then repeated 300 times, so the cap on codes and the cap on
    // rewards inside one are both reached.
    for (int i = 0; i < 300; ++i)
        item["recompensa"].push_back({ { "tipo", "lumens" }, { "qtd", i } });
    for (int i = 0; i < 300; ++i)
        muitos["codigos"].push_back(item);
    const DocumentoCodigosAdmin d = DocumentoCodigosAdmin::ler(muitos, Json::object());
    ASSERT_EQ(d.codigos.size(), DocumentoCodigosAdmin::maxCodigos);
    EXPECT_EQ(d.codigos[0].recompensa.size(), CodigoAdmin::maxRecompensas);
}

// Bodies are compared as text, which also fixes the order of their keys.
TEST(DocumentosCodigos, CorposDoFormulario)
{
    // Currencies carry an amount, trimmed and read strictly, and ignore the id: " 30 " gives 30,
    // but "5e3" gives 0. An avatar does the reverse and carries only the id.
    EXPECT_EQ(recompensaCodigoAdmin(QStringLiteral("prismas"), QStringLiteral(" 30 "), QStringLiteral("a1")).dump(), R"({"tipo":"prismas","qtd":30})");
    EXPECT_EQ(recompensaCodigoAdmin(QStringLiteral("lumens"), QStringLiteral("5e3"), {}).dump(), R"({"tipo":"lumens","qtd":0})");
    EXPECT_EQ(recompensaCodigoAdmin(QStringLiteral("avatar"), QStringLiteral("30"), QStringLiteral("a1")).dump(), R"({"tipo":"avatar","id":"a1"})");

    const FormCodigoAdmin f { .codigo = QStringLiteral("  NOVO "), .validade = QStringLiteral("x"), .maxTotal = QStringLiteral("-5000000000"), .maxConta = QStringLiteral("1.5"), .recompensas = Json::parse(R"([{"tipo":"lumens","qtd":1}])") };
    // An unreadable date and the limit "1.5" become null, and the total is clamped to minus a
    // thousand million. With both flags off, the code and its rewards are left out of the body
    // altogether.
    EXPECT_EQ(corpoCodigoAdmin(f, true, true).dump(), R"({"codigo":"NOVO","validade":null,"max_total":-1000000000,"max_conta":null,"recompensa":[{"tipo":"lumens","qtd":1}]})");
    EXPECT_EQ(corpoCodigoAdmin(f, false, false).dump(), R"({"validade":null,"max_total":-1000000000,"max_conta":null})");
}
