// The game's cosmetics table: the shipped document, value rules, name fallbacks and the matrix.
#include "src/cosmeticos/cosmeticos.h"
#include "src/pacotes/leitor_ativos.h"
#include "tests/apoio/esperar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A reader that answers the cosmetics document from memory.
class LeitorFalso : public LeitorAtivos {
public:
    explicit LeitorFalso(QByteArray doc)
        : doc_(std::move(doc))
    {
    }
    QCoro::Task<QByteArray> load(QString chave) override
    {
        // An empty document behaves like a missing one. The exception is stored in the task and
        // reaches the caller when it is awaited.
        if (chave != QLatin1String("dados/cosmeticos.json") || doc_.isEmpty())
            throw ErroAtivo(chave);
        co_return doc_;
    }

private:
    QByteArray doc_;
};

// Installs the fake reader for the length of a scope. The destructor sets nullptr rather than the
// previous reader, so two of these must not be nested.
struct ComLeitor {
    explicit ComLeitor(QByteArray doc) { definirLeitorAtivos(std::make_unique<LeitorFalso>(std::move(doc))); }
    ~ComLeitor() { definirLeitorAtivos(nullptr); }
};

class CosmeticosT : public ::testing::Test {
protected:
    // The tables are static and outlive each test, so a document set by one test would otherwise
    // be seen by the next.
    void TearDown() override
    {
        ComLeitor leitor({});
        esperar(Cosmeticos::carregar(true)); // back to the shipped document
    }
};

} // namespace

TEST_F(CosmeticosT, DocumentoEmbutidoTemAsTabelasDadas)
{
    esperar(Cosmeticos::carregar(true));
    EXPECT_EQ(Cosmeticos::colecoes().size(), 6);
    EXPECT_EQ(Cosmeticos::skins().ordem.size(), 25);
    EXPECT_EQ(Cosmeticos::cromas().ordem.size(), 75);
    EXPECT_EQ(Cosmeticos::emotes().ordem.size(), 16);
    EXPECT_EQ(Cosmeticos::precoCroma(), 90);
    EXPECT_EQ(Cosmeticos::rodaMax(), 6);
    const SkinDados* s = Cosmeticos::skins().achar("aegis_eclipse");
    ASSERT_TRUE(s);
    // The document's colours have no alpha; FF is put in front, so #ce3b8c becomes 0xFFCE3B8C.
    EXPECT_EQ(s->cor, 0xFFCE3B8Cu);
    EXPECT_EQ(s->pasta, "assets/art/skins/aegis_eclipse");
    EXPECT_EQ(s->raridade, "epica");
    EXPECT_EQ(Cosmeticos::nomeSkin("bront_cromo", "ja"), QStringLiteral("ブロント7・クローム"));
    const auto cromas = Cosmeticos::cromasDe("razehn_geodo");
    ASSERT_EQ(cromas.size(), 3);
    EXPECT_EQ(cromas[0].id, "razehn_geodo.ouro");
    EXPECT_EQ(cromas[0].cor, 0xFFE2B626u);
    // A negative hue is kept as written, not turned into 205.
    EXPECT_DOUBLE_EQ(cromas[0].matiz, -155);
    EXPECT_DOUBLE_EQ(cromas[0].saturacao, 1.08);
    EXPECT_EQ(Cosmeticos::emotes().achar("cristal")->precoPrismas, 120);
    EXPECT_TRUE(Cosmeticos::emotes().achar("oi")->gratis);
    EXPECT_TRUE(Cosmeticos::cromasDe("nenhuma").isEmpty());
}

TEST_F(CosmeticosT, RegrasDeValores)
{
    // Only a # followed by six digits is accepted. The short form is not expanded, and seven
    // characters without the # are no better than a number or null: all get the same default
    // colour.
    const struct {
        Json cor;
        QRgb esperado;
    } cores[] = { { "#ce3b8c", 0xFFCE3B8C }, { "#abc", 0xFF27E8D2 }, { 123, 0xFF27E8D2 }, { "ce3b8cf", 0xFF27E8D2 }, { nullptr, 0xFF27E8D2 } };
    for (const auto& c : cores)
        EXPECT_EQ(Cosmeticos::corDe(c.cor), c.esperado) << c.cor.dump();

    // Sets the document directly, without a reader. It mixes broken entries with good ones: a bad
    // entry is skipped or given defaults and does not cause the whole document to be refused.
    // Fractions are cut, not rounded, so 120.7 gives 120 and 59.9 gives 59.
    Cosmeticos::definirDocumento(Json::parse(R"({
        "preco_croma_prismas": 120.7, "roda_max": 4.2,
        "skins": [5, {"id": "x", "heroi": 7, "nome": {"pt": "Xis"}},
                  {"id": "y", "nome": "não é objeto"}, {"id": "x", "heroi": "h2", "nome": {"ja": "エックス"}}],
        "cromas": [{"id": "x.a", "skin": "x"}],
        "emotes": [{"id": "e", "preco_prismas": 59.9, "gratis": "true"}, {"id": "f", "gratis": true}]
    })"));
    EXPECT_EQ(Cosmeticos::precoCroma(), 120);
    EXPECT_EQ(Cosmeticos::rodaMax(), 4);
    ASSERT_EQ(Cosmeticos::skins().ordem, (QList<QString> { "x", "y" })); // the repeat keeps its first place
    // The later entry with the same id wins, although the position in the order is that of the
    // first.
    EXPECT_EQ(Cosmeticos::skins().achar("x")->heroi, "h2");
    EXPECT_EQ(Cosmeticos::skins().achar("x")->raridade, "rara");
    EXPECT_EQ(Cosmeticos::nomeSkin("x", "ja"), QStringLiteral("エックス"));
    // The first x had a pt name, Xis. Getting the id here shows that a repeat replaces the entry
    // whole and does not merge names.
    EXPECT_EQ(Cosmeticos::nomeSkin("x", "en"), "x"); // neither en nor pt: the id
    EXPECT_EQ(Cosmeticos::nomeSkin("y", "en"), "y");
    EXPECT_EQ(Cosmeticos::emotes().achar("e")->precoPrismas, 59);
    // The text "true" is not a boolean and counts as false.
    EXPECT_FALSE(Cosmeticos::emotes().achar("e")->gratis);
    EXPECT_TRUE(Cosmeticos::emotes().achar("f")->gratis);
    // This chroma gives no hue, saturation or brightness, so the defaults must leave the image
    // unchanged.
    const auto m = Cosmeticos::cromas().achar("x.a")->matriz();
    // Four rows of five, one row per output channel, so the diagonal is at 0, 6, 12 and 18.
    const std::array<double, 20> identidade { 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0 };
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(m[i], identidade[i], 1e-12) << i;
}

TEST_F(CosmeticosT, NomesEPastasCaemNaTabelaEmbutida)
{
    ComLeitor leitor(R"({"skins": [{"id": "nova", "nome": {"pt": "Nova"}}]})");
    esperar(Cosmeticos::carregar(true));
    // No ja name exists, so the pt one is used.
    EXPECT_EQ(Cosmeticos::nomeSkin("nova", "ja"), "Nova");
    EXPECT_EQ(Cosmeticos::nomeSkin("korvash_abissal", "en"), "korvash_abissal");
    // The loaded document has only nova, so this name comes from the built-in table. That table
    // does not know korvash_abissal, which therefore falls to its id.
    EXPECT_EQ(Cosmeticos::nomeSkin("vex_aurora", "en"), "Aurora Vex");
    EXPECT_EQ(Cosmeticos::nomeSkin("vex_aurora", "fr"), "Vex Aurora");
    // An unknown skin gives nullopt instead of a path made up from the id.
    EXPECT_EQ(Cosmeticos::pastaSkin("korvash_abissal"), std::nullopt);
    EXPECT_EQ(Cosmeticos::pastaSkin("vex_aurora"), QStringLiteral("assets/art/skins/vex_aurora"));
}

TEST_F(CosmeticosT, DocumentoRecusadoMantemOEmVigor)
{
    // In turn: skins of the wrong type, skins absent, a root that is not an object, text that does
    // not parse, and an empty document, for which the reader throws.
    for (const char* doc : { R"({"skins": {}})", R"({"cromas": []})", "[1]", "{", "" }) {
        // The previous pass's reader is already gone here, so each case starts from the shipped 25
        // skins. A refused document that cleared the tables would show as a different count.
        esperar(Cosmeticos::carregar(true));
        ComLeitor leitor(doc);
        esperar(Cosmeticos::carregar(true));
        EXPECT_EQ(Cosmeticos::skins().ordem.size(), 25) << doc;
    }
}

TEST(CosmeticosMatriz, Matiz90ConferidaAMao)
{
    // θ = 90°: c = 0, s = 1. H row 0 = [0.213 - 0.213, 0.715 - 0.715, 0.072 + 0.928] = [0, 0, 1];
    // row 1 = [0.213 + 0.143, 0.715 + 0.140, 0.072 - 0.283] = [0.356, 0.855, -0.211];
    // row 2 = [0.213 - 0.787, 0.715 + 0.715, 0.072 + 0.072] = [-0.574, 1.430, 0.144].
    // Saturation 1 is the identity; brightness 0.5 halves every element.
    const auto m = Cosmeticos::matriz(90, 1.0, 0.5);
    // Row by row, with the halving applied: 0.356 becomes 0.178 at index 5. Brightness leaves the
    // alpha row alone, so index 18 stays 1.
    const double esperado[20] = { 0, 0, 0.5, 0, 0, 0.178, 0.4275, -0.1055, 0, 0, -0.287, 0.715, 0.072, 0, 0, 0, 0, 0, 1, 0 };
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(m[i], esperado[i], 1e-9) << i;
    // Saturation 0 makes every row the luminance weights.
    const auto cinza = Cosmeticos::matriz(0, 0, 1);
    // With equal rows, the diagonal picks a different weight from each one, so three elements
    // cover all three weights.
    EXPECT_NEAR(cinza[0], 0.213, 1e-12);
    EXPECT_NEAR(cinza[6], 0.715, 1e-12);
    EXPECT_NEAR(cinza[12], 0.072, 1e-12);
}
