// Reward names and icons, the rewards tab, the league card and the mastery chip.
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/telas/resultado/recompensas_fim.h"
#include "src/widgets/avatar.h"
#include "src/widgets/recompensas.h"
#include "tests/telas/apoio_resultado.h"
#include "ui/kit/animacao.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"

namespace {

// Builds the reward widgets straight from JSON literals and reads back the text, colour or child
// widget they expose. The plain tests call the naming and parsing helpers with odd or broken
// entries and need no fixture. The tests on a full result take jogo and base from ResultadoBase.
// RecompensasFim adds a switch that turns animations off, so final values can be read right after
// construction, while the league timing test runs on the base fixture and moves the clock itself
// with avancar.
struct CasoNome {
    Json recompensa;
    const char* pt;
    const char* en;
    const char* ja;
};

} // namespace

TEST(NomeRecompensa, TabelaEmTresLinguas)
{
    // A missing or non-numeric "qtd" counts as 1 and a fraction is cut, so 12.9 reads 12. Unknown
    // skin and hero ids fall back to the word for their type, and the avatar and frame rows show
    // that word as well. An unknown emote shows its id, an unknown type shows the type string
    // itself, and a type that is not a string gives an empty name.
    const CasoNome casos[] = {
        { { { "tipo", "prismas" }, { "qtd", 1500 } }, "1.500 Prismas", "1,500 Prisms", "1,500 プリズム" },
        { { { "tipo", "lumens" }, { "qtd", 12.9 } }, "12 Lumens", "12 Lumens", "12 ルーメン" },
        { { { "tipo", "xp_conta" } }, "1 XP da conta", "1 Account XP", "1 アカウントEXP" },
        { { { "tipo", "xp_passe" }, { "qtd", "muito" } }, "1 XP do passe", "1 Pass XP", "1 パスEXP" },
        { { { "tipo", "skin" }, { "id", "nyra_sakura" } }, "Nyra Sakura", "Sakura Nyra", "ニーラ・サクラ" },
        { { { "tipo", "skin" }, { "id", "nao_existe" } }, "Skin", "Skin", "スキン" },
        { { { "tipo", "heroi" }, { "id", "nao_existe" } }, "Herói", "Hero", "ヒーロー" },
        { { { "tipo", "avatar" }, { "id", "av_raposa" } }, "Avatar", "Avatar", "アバター" },
        { { { "tipo", "moldura" }, { "id", "fr_ouro" } }, "Moldura", "Frame", "フレーム" },
        { { { "tipo", "passe" } }, "Passe da Temporada (premium)", "Season Pass (premium)", "シーズンパス（プレミアム）" },
        { { { "tipo", "emote" }, { "id", "emote_inventado" } }, "emote_inventado", "emote_inventado", "emote_inventado" },
        { { { "tipo", "bau_misterioso" } }, "bau_misterioso", "bau_misterioso", "bau_misterioso" },
        { { { "tipo", 7 } }, "", "", "" },
    };
    for (const CasoNome& c : casos) {
        // The expected text holds non-ASCII characters, so it is decoded as UTF-8 before
        // comparing. The dumped JSON tells which row failed.
        EXPECT_EQ(nomeRecompensa(Textos(QStringLiteral("pt")), c.recompensa), QString::fromUtf8(c.pt)) << c.recompensa.dump();
        EXPECT_EQ(nomeRecompensa(Textos(QStringLiteral("en")), c.recompensa), QString::fromUtf8(c.en)) << c.recompensa.dump();
        EXPECT_EQ(nomeRecompensa(Textos(QStringLiteral("ja")), c.recompensa), QString::fromUtf8(c.ja)) << c.recompensa.dump();
    }
    // A known hero reads its own name.
    EXPECT_EQ(nomeRecompensa(Textos(QStringLiteral("pt")), { { "tipo", "heroi" }, { "id", "aegis" } }), QStringLiteral("Aegis Sol"));
    // Huge and non-finite amounts never become undefined integers.
    EXPECT_EQ(quantidadeRecompensa({ { "qtd", 1e300 } }), std::numeric_limits<std::int64_t>::max() / 2);
}

TEST(IconeRecompensa, AvatarEMolduraSemProcurarJogador)
{
    // The item is drawn as an avatar or a frame; no player is looked up by the item's id.
    const Json av = IconeRecompensa::jogadorDoItem({ { "tipo", "avatar" }, { "id", "av_raposa" } });
    EXPECT_FALSE(av.contains("id"));
    EXPECT_EQ(av["avatar"], "av_raposa");
    // The avatar's name is its id without the "av_" prefix: "av_raposa" gives "raposa".
    EXPECT_EQ(av["nome"], "raposa");
    const Json fr = IconeRecompensa::jogadorDoItem({ { "tipo", "moldura" }, { "id", "fr_ouro" } });
    EXPECT_FALSE(fr.contains("id"));
    EXPECT_EQ(fr["moldura"], "fr_ouro");
    IconeRecompensa icone({ { "tipo", "moldura" }, { "id", "fr_ouro" } }, 34);
    EXPECT_TRUE(dynamic_cast<AvatarTarvix*>(icone.conteudo()));
    // A type with no drawing of its own falls back to the star icon.
    IconeRecompensa outro({ { "tipo", "bau" } }, 34);
    auto* estrela = dynamic_cast<IconeTarvix*>(outro.conteudo());
    ASSERT_TRUE(estrela);
    EXPECT_EQ(estrela->icone(), Gx::estrela);
}

TEST(ListaRecompensas, SoMapasEmOrdemECompacta)
{
    // Only maps become chips, so these four entries give two: the string and the number are
    // dropped and the order of the rest is kept.
    const Json lista { { { "tipo", "lumens" }, { "qtd", 30 } }, "lixo", 5, { { "tipo", "passe" } } };
    ListaRecompensas normal(lista, 20, false);
    ListaRecompensas compacta(lista, 20, true);
    ASSERT_EQ(normal.chips().size(), 2);
    EXPECT_EQ(normal.chips()[0]->accessibleName(), QStringLiteral("30 Lumens"));
    // The same reward is measured in both lists, so only the compact flag can make the first chip
    // narrower.
    EXPECT_LT(compacta.chips()[0]->sizeHint().width(), normal.chips()[0]->sizeHint().width());
    // JSON that is not a list gives no chips instead of throwing.
    ListaRecompensas nada(Json("x"), 20, false);
    EXPECT_TRUE(nada.chips().isEmpty());
}

class RecompensasFim : public ResultadoBase {
protected:
    // The switch is global, not tied to a widget, so it has to be set before a test body builds
    // anything.
    RecompensasFim() { definirAnimacoesDesligadas(true); }
    // Turning animations on again keeps the setting from leaking into later tests; the league
    // timing test below depends on them running.
    ~RecompensasFim() override { definirAnimacoesDesligadas(false); }
};

TEST_F(RecompensasFim, ContagemFinalLigaEMaestriaSemAnimacao)
{
    Recompensas r(DocumentoResultado::ler(resultadoVitoria()), jogo);
    ASSERT_EQ(r.itens().size(), 3);
    EXPECT_EQ(r.itens()[0]->textoQuantidade(), QStringLiteral("+1.200"));
    EXPECT_EQ(r.itens()[0]->nome(), QStringLiteral("Lumens"));
    EXPECT_EQ(r.itens()[2]->textoQuantidade(), QStringLiteral("+1"));
    ASSERT_TRUE(r.liga());
    // With animations off the card is in its "after" state at once, without the
    // LigaAnimada::espera delay.
    EXPECT_TRUE(r.liga()->mostrandoDepois());
    EXPECT_EQ(r.liga()->textoLiga(), QStringLiteral("Subiu de liga!"));
    EXPECT_TRUE(r.liga()->protecaoVisivel());

    Maestria m(DocumentoResultado::ler(resultadoVitoria()), QStringLiteral("pt"));
    // The line shows the total first and the gain in brackets, with pt digit grouping.
    EXPECT_EQ(m.textoLinha(), QStringLiteral("5.300  (+40)"));
    EXPECT_TRUE(m.pontosVerdes());
    // A result that carries nothing but the hero still reads: the gain becomes "+0" and the points
    // lose their green.
    Maestria zero(DocumentoResultado::ler(Json { { "eu", { { "heroi", "aegis" } } } }), QStringLiteral("pt"));
    EXPECT_EQ(zero.textoLinha(), QStringLiteral("+0"));
    EXPECT_FALSE(zero.pontosVerdes());
}

TEST_F(RecompensasFim, NotaSemRecompensas)
{
    // Each row drops the strongest flag of the row before it, so the table fixes the precedence:
    // "jogo_limpo", then "refeita", then "abandonou", then the plain mode text.
    struct Caso {
        Json extra;
        const char* chave;
    } casos[] = {
        { { { "jogo_limpo", { { "x", 1 } } }, { "refeita", true }, { "abandonou", true } }, "jl_reiniciada_aviso" },
        { { { "refeita", true }, { "abandonou", true } }, "fm_refeita_x" },
        { { { "abandonou", true } }, "sem_recompensa_abandono" },
        { Json::object(), "sem_recompensa_modo" },
    };
    for (const Caso& c : casos) {
        Json res = resultadoVitoria();
        // The note is checked with the reward list emptied; update then lays the row's flags over
        // the winning result, and the empty object of the last row changes nothing.
        res["recompensas"] = Json::array();
        res.update(c.extra);
        Recompensas r(DocumentoResultado::ler(res), jogo);
        EXPECT_EQ(r.nota(), Textos(QStringLiteral("pt")).t(QString::fromLatin1(c.chave)));
        EXPECT_TRUE(r.itens().isEmpty());
    }
}

TEST_F(ResultadoBase, LigaTrocaAos1300ms)
{
    // The sign of delta picks the star text and its colour, while the league text follows the
    // change from antes to depois. The second row separates the two: delta 0 keeps the stars, yet
    // prata to ouro still reads as a promotion.
    struct Caso {
        qint64 delta;
        const char* antes;
        const char* depois;
        const char* estrelas;
        const char* liga;
        QRgb cor;
    } casos[] = {
        { 1, "prata", "prata", "+1 estrela", "", 0xFF58E08F },
        { 0, "prata", "ouro", "Estrelas mantidas", "Subiu de liga!", 0xFFFFC65C },
        { -1, "ouro", "prata", "−1 estrela", "Caiu de liga.", 0xFFFF5D5D },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estrelas);
        auto* liga = new LigaAnimada(LigaResultado::ler({ { "id", c.antes } }), LigaResultado::ler({ { "id", c.depois } }), c.delta, QStringLiteral("pt"));
        // The border is handed over once, at construction, with the colour of the old league. The
        // later border check therefore shows that the swap also reaches the enclosing panel.
        auto* cartao = new PainelTarvix(liga, QMarginsF(), { .borda = liga->corBorda() }, base);
        // Stops one millisecond short, so the next 1 ms step must be the one that swaps. The time
        // comes from the constant, so a new delay needs no change here.
        avancar(LigaAnimada::espera - 1ms);
        EXPECT_FALSE(liga->mostrandoDepois());
        EXPECT_TRUE(liga->textoEstrelas().isEmpty());
        EXPECT_EQ(cartao->estilo().borda, corLiga(QString::fromLatin1(c.antes)));
        avancar(1ms);
        EXPECT_TRUE(liga->mostrandoDepois());
        EXPECT_EQ(cartao->estilo().borda, corLiga(QString::fromLatin1(c.depois)));
        EXPECT_EQ(liga->textoEstrelas(), QString::fromUtf8(c.estrelas));
        EXPECT_EQ(liga->textoLiga(), QString::fromUtf8(c.liga));
        EXPECT_EQ(liga->corEstrelas(), QColor::fromRgba(c.cor));
        EXPECT_FALSE(liga->protecaoVisivel());
        // The card goes last because liga is read up to here, and the next row then starts without
        // it on base.
        delete cartao;
    }
}
