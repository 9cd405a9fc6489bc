/*
 * Checks how ids become asset keys, which key wins when several files could serve, which ids are
 * refused and which colours heroes, leagues and rarities get. A file counts as existing if it is
 * in the shipped list, set by hand or read by `carregar`, or if the `baixado` callback accepts its
 * key. That state is shared by all users of `Arte`, so the fixture resets it around each test.
 */
#include "plataforma/notificador.h"
#include "sim/src/dados/herois.h"
#include "src/servicos/arte.h"
#include "src/servicos/ativos_embutidos.h"
#include "tests/servicos/apoio_servicos.h"

#include <QColor>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

class ArteTeste : public ::testing::Test {
protected:
    // Reset on both sides of a test: it starts clean whatever ran before and leaves nothing to
    // other suites. One test installs a callback that accepts every key, which would break the
    // later check that a file is absent.
    void SetUp() override { Arte::esquecer(); }
    void TearDown() override { Arte::esquecer(); }
    // Declares the given keys as the shipped list, so the selection rules can be tested without
    // files on disk.
    static void existem(std::initializer_list<const char*> chaves)
    {
        QSet<QString> s;
        for (const char* k : chaves)
            s.insert(QString::fromLatin1(k));
        Arte::definirAssets(s);
    }
};

TEST_F(ArteTeste, ChavesQueNaoPrecisamDeArquivo)
{
    // No asset list is set here, so these keys must follow from the ids alone. The
    // `aegis_classica` rows show the default look going back to the hero's own folder.
    struct Caso {
        QString obtido;
        const char* esperado;
    } casos[] = {
        { Arte::skill(QStringLiteral("aegis"), QStringLiteral("s1")), "assets/art/skills/aegis_s1.png" },
        { Arte::item(QStringLiteral("lamina")), "assets/art/itens/lamina.png" },
        { Arte::ressonancia(QStringLiteral("eco")), "assets/art/ressonancias/eco.png" },
        { Arte::centelha(QStringLiteral("salto")), "assets/art/centelhas/salto.png" },
        { Arte::moeda(QStringLiteral("prisma")), "assets/art/moedas/prisma.png" },
        { Arte::liga(QStringLiteral("astral")), "assets/art/ligas/astral.png" },
        { Arte::splashHeroi(QStringLiteral("aegis")), "assets/art/herois/aegis/splash.webp" },
        // A skin splash needs no file; the default look has no folder of its own.
        { Arte::splashHeroi(QStringLiteral("aegis"), QStringLiteral("aegis_solar")), "assets/art/skins/aegis_solar/splash.webp" },
        { Arte::splashHeroi(QStringLiteral("aegis"), QStringLiteral("aegis_classica")), "assets/art/herois/aegis/splash.webp" },
        { Arte::retratoSkin(QStringLiteral("aegis_solar"), QStringLiteral("aegis")), "assets/art/skins/aegis_solar/retrato.webp" },
        { Arte::retratoSkin(QStringLiteral("aegis_classica"), QStringLiteral("aegis")), "assets/art/herois/aegis/retrato.webp" },
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtido, QString::fromLatin1(c.esperado));
}

TEST_F(ArteTeste, EscolhaPelaExistenciaNaOrdemDada)
{
    // Nothing shipped, nothing downloaded: every rule gives its last resort.
    EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QStringLiteral("aegis_solar")), QStringLiteral("assets/art/herois/aegis/retrato.webp"));
    // The last resort is still a full key, even though no such file is known. The lobby and
    // loading backgrounds borrow the one of the `vale` arena.
    EXPECT_EQ(Arte::arena(QStringLiteral("gelo")), QStringLiteral("assets/art/arenas/gelo/fundo.webp"));
    EXPECT_EQ(Arte::fundoLobby(), QStringLiteral("assets/art/arenas/vale/fundo.webp"));
    EXPECT_EQ(Arte::fundoCarregamento(), QStringLiteral("assets/art/arenas/vale/fundo.webp"));
    EXPECT_EQ(Arte::logo(), QStringLiteral("assets/art/telas/logo_tarvix.png"));

    // The set leaves gaps on purpose: `gelo` has a PNG background and a floor but no WebP
    // background, `ponte` has only a floor, and only Japanese has a logo of its own.
    existem({ "assets/art/skins/aegis_solar/retrato.webp", "assets/art/skins/aegis_solar/icone.webp",
        "assets/art/arenas/ponte/chao.webp", "assets/art/arenas/gelo/fundo.png", "assets/art/arenas/gelo/chao.webp",
        "assets/art/telas/key_art.webp", "assets/art/logo_tarvix.png", "assets/art/telas/logo_tarvix_ja.png" });
    EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QStringLiteral("aegis_solar")), QStringLiteral("assets/art/skins/aegis_solar/retrato.webp"));
    EXPECT_EQ(Arte::icone(QStringLiteral("aegis"), QStringLiteral("aegis_solar")), QStringLiteral("assets/art/skins/aegis_solar/icone.webp"));
    // The hero's portrait is not in the set, yet its key is returned: neither the default look nor
    // an empty skin may pick up the `aegis_solar` files.
    EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QStringLiteral("aegis_classica")), QStringLiteral("assets/art/herois/aegis/retrato.webp"));
    EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QString()), QStringLiteral("assets/art/herois/aegis/retrato.webp"));
    // The background wins over the floor even in its PNG form; the floor is used only when no
    // background exists, as for `ponte` below.
    EXPECT_EQ(Arte::arena(QStringLiteral("gelo")), QStringLiteral("assets/art/arenas/gelo/fundo.png"));
    // `ponte_caos` shares the art of `ponte`, although the set has no files under its own name.
    EXPECT_EQ(Arte::arena(QStringLiteral("ponte_caos")), Arte::arena(QStringLiteral("ponte")));
    EXPECT_EQ(Arte::arena(QStringLiteral("ponte")), QStringLiteral("assets/art/arenas/ponte/chao.webp"));
    EXPECT_EQ(Arte::fundoCarregamento(), QStringLiteral("assets/art/telas/key_art.webp"));
    EXPECT_EQ(Arte::logoDe(QStringLiteral("ja")), QStringLiteral("assets/art/telas/logo_tarvix_ja.png"));
    // Without an English logo the general one is chosen, here the file directly under
    // `assets/art`, because the one under `telas` is not in the set.
    EXPECT_EQ(Arte::logoDe(QStringLiteral("en")), QStringLiteral("assets/art/logo_tarvix.png"));
}

TEST_F(ArteTeste, ArquivoBaixadoContaComoExistente)
{
    // Checked before the callback is installed, so the result below can only come from the
    // downloaded side; the shipped list stays unset.
    EXPECT_FALSE(Arte::existe(QStringLiteral("assets/art/telas/lobby.webp")));
    Arte::pacotes().baixado = [](const QString& k) { return k == QLatin1String("assets/art/telas/lobby.webp"); };
    EXPECT_EQ(Arte::fundoLobby(), QStringLiteral("assets/art/telas/lobby.webp"));
}

TEST_F(ArteTeste, IdsDeForaSoComMinusculasDigitosHifenESublinhado)
{
    EXPECT_TRUE(idDeArteValido(u"aegis_solar-2"));
    // Each id breaks the rule in its own way, among them a climb to the parent folder, a capital,
    // a slash, a dot, a space and a letter outside ASCII.
    const QString ruins[] = { QStringLiteral("../segredo"), QStringLiteral("Aegis"), QStringLiteral("a/b"), QStringLiteral("a.b"),
        QStringLiteral(""), QStringLiteral("a b"), QStringLiteral("ç") };
    // Everything is present, so only the refusal can keep a bad id out of a key.
    Arte::pacotes().baixado = [](const QString&) { return true; };
    for (const QString& id : ruins) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(idDeArteValido(id));
        EXPECT_TRUE(Arte::item(id).isEmpty());
        EXPECT_TRUE(Arte::skill(QStringLiteral("aegis"), id).isEmpty());
        EXPECT_TRUE(Arte::moeda(id).isEmpty());
        EXPECT_TRUE(Arte::arena(id).isEmpty());
        EXPECT_TRUE(Arte::retrato(id).isEmpty());
        EXPECT_TRUE(Arte::splashHeroi(id).isEmpty());
        // The refused id gives an empty key, and `existe` must reject that even though the
        // callback says yes to everything.
        EXPECT_FALSE(Arte::existe(Arte::item(id)));
        // A bad skin never becomes a folder: the hero's own portrait is used.
        EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), id), QStringLiteral("assets/art/herois/aegis/retrato.webp"));
    }
    // The shipped-asset reader resolves keys only inside its root.
    AtivosTemporarios ativos;
    // The file sits directly in the root and the last check reads it by its plain key, so the two
    // refusals come from the form of the key, not from a missing file. Both a ".." step and an
    // absolute path are turned down even though they lead to a file inside the root.
    ativos.escrever(QStringLiteral("segredo.txt"), "x");
    EXPECT_FALSE(ativosEmbutidos::ler(QStringLiteral("assets/../segredo.txt")).has_value());
    EXPECT_FALSE(ativosEmbutidos::ler(ativos.pasta() + QStringLiteral("/segredo.txt")).has_value());
    EXPECT_TRUE(ativosEmbutidos::ler(QStringLiteral("segredo.txt")).has_value());
}

TEST_F(ArteTeste, CarregarLeAListaUmaVezEFalhaEmSilencio)
{
    // The temporary folder must be in place before `carregar` runs, since that is where the list
    // is read from.
    AtivosTemporarios ativos;
    ativos.escrever(QStringLiteral("assets/art/telas/lobby.webp"), "x");
    QCoro::waitFor(Arte::carregar());
    EXPECT_TRUE(Arte::carregado());
    EXPECT_TRUE(Arte::existe(QStringLiteral("assets/art/telas/lobby.webp")));
    // Read once: a later file is not seen.
    ativos.escrever(QStringLiteral("assets/art/telas/carregamento.webp"), "x");
    // The second call finds the list already loaded and keeps it, so the file written in between
    // stays unknown.
    QCoro::waitFor(Arte::carregar());
    EXPECT_FALSE(Arte::existe(QStringLiteral("assets/art/telas/carregamento.webp")));
}

TEST_F(ArteTeste, Cores)
{
    // Compared with the hero table instead of a literal, so a colour changed there does not break
    // the test.
    EXPECT_EQ(Arte::corHeroi(QStringLiteral("aegis")).rgba(), sim::heroiPorId("aegis").cor);
    // The hero table answers an unknown id with its first hero; the colour rule does not.
    EXPECT_EQ(Arte::corHeroi(QStringLiteral("ninguem")).rgba(), 0xFF27E8D2u);
    EXPECT_EQ(corLiga(QStringLiteral("brasa")).rgba(), 0xFFE0703Au);
    EXPECT_EQ(corLiga(QStringLiteral("convergente")).rgba(), 0xFFFF4FA3u);
    // League ids are case-sensitive: the capital makes this an unknown league, which gets the
    // neutral colour instead of the one for `brasa`.
    EXPECT_EQ(corLiga(QStringLiteral("Brasa")).rgba(), 0xFF9DB3C6u);
    // Both grammatical genders of the rarity name must give the same colour.
    EXPECT_EQ(corRaridade(QStringLiteral("epica")), corRaridade(QStringLiteral("epico")));
    EXPECT_EQ(corRaridade(QStringLiteral("lendaria")).rgba(), 0xFFFFB84Du);
    EXPECT_EQ(corRaridade(QStringLiteral("mitica")).rgba(), 0xFFFF5F7Eu);
    EXPECT_EQ(corRaridade(QStringLiteral("rara")).rgba(), 0xFF59B8FFu);
    // An empty rarity is not an error; it gets the same colour as `comum`.
    EXPECT_EQ(corRaridade(QString()).rgba(), 0xFFA9B4C2u);
    EXPECT_EQ(corRaridade(QStringLiteral("comum")).rgba(), 0xFFA9B4C2u);
}

} // namespace
