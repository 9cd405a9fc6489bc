// The store's documents as the screens read them: defensive reading, the offer order and card
// derivations, the remaining-time text, the three-language text, and the pass's widths, next
// special reward, first scroll and cell states.
#include "src/estado/documentos_loja.h"
#include "src/l10n/textos.h"
#include "src/telas/loja/tela_loja.h"
#include "src/telas/loja/trilha_passe.h"

#include <gtest/gtest.h>

namespace {

// Holds only what the ordering test needs; the reader has to supply defaults for the other fields
// of an offer.
Json ofertaDoc(const char* id, const char* tipo, bool destaque)
{
    return Json { { "instancia", id }, { "tipo", tipo }, { "destaque", destaque } };
}

// A null id or amount leaves the key out altogether, so the reader meets a missing field and not
// one holding null.
Json premioDoc(const char* tipo, const char* id = nullptr, Json qtd = nullptr)
{
    Json j = { { "tipo", tipo } };
    if (id)
        j["id"] = id;
    if (!qtd.is_null())
        j["qtd"] = qtd;
    return j;
}

// Fills the structure directly and bypasses `lerPasse`, so the values are used as given, without
// the reader's clamping.
NivelPasse nivelDoc(qint64 n, std::vector<Json> gratis = {}, std::vector<Json> premium = {})
{
    NivelPasse l;
    l.nivel = n;
    l.gratis = std::move(gratis);
    l.premium = std::move(premium);
    return l;
}

} // namespace

TEST(DocumentosLoja, TempoRestante)
{
    const Textos tx(QStringLiteral("pt"));
    auto hm = [&](int h, int m) { return tx.t(QStringLiteral("tempo_hm"), { { QStringLiteral("h"), QString::number(h) }, { QStringLiteral("m"), QString::number(m) } }); };
    auto dh = [&](int d, int h) { return tx.t(QStringLiteral("tempo_dh"), { { QStringLiteral("d"), QString::number(d) }, { QStringLiteral("h"), QString::number(h) } }); };
    // Negative time shows as zero, and seconds are dropped: 3599 is 0 h 59 min. From 86400 the
    // text changes to days and hours: 90061 is one day, one hour and 61 seconds, shown as 1 d 1 h.
    const struct {
        qint64 s;
        QString esperado;
    } casos[] = { { -5, hm(0, 0) }, { 3599, hm(0, 59) }, { 86399, hm(23, 59) }, { 86400, dh(1, 0) }, { 90061, dh(1, 1) } };
    for (const auto& c : casos)
        EXPECT_EQ(tempoRestante(tx, c.s), c.esperado) << c.s;
    EXPECT_TRUE(terminaLogo(21599));
    // The limit is six hours, 21600 seconds, and is itself excluded.
    EXPECT_FALSE(terminaLogo(21600));
}

TEST(DocumentosLoja, OrdemDasOfertasDiariasEDestaquesPrimeiro)
{
    const Json doc = { { "ofertas", Json::array({ ofertaDoc("o1", "diaria", false), ofertaDoc("o2", "diaria", true), 7, ofertaDoc("o3", "semanal", false), ofertaDoc("o4", "semanal", true) }) } };
    std::vector<std::string> ids;
    for (const Oferta& o : lerOfertas(doc).ofertas)
        ids.push_back(o.instancia.get<std::string>());
    // Daily offers come before weekly ones, and inside each group the highlighted offer goes
    // first: o2 passes o1 and o4 passes o3, but o4 does not pass the daily o1. The bare 7 is
    // skipped without disturbing the rest.
    EXPECT_EQ(ids, (std::vector<std::string> { "o2", "o1", "o4", "o3" }));
}

TEST(DocumentosLoja, RespostaDeCompra)
{
    // The wallet only as a map; rewards cleaned and capped as in an offer's content.
    Json muitas = Json::array({ premioDoc("<b>"), 5 });
    // Enough valid rewards to go past the cap. The two bad entries ahead of them are dropped, so
    // the first one kept is a lumens reward.
    for (int i = 0; i < 50; ++i)
        muitas.push_back(premioDoc("lumens", nullptr, i));
    const RespostaRecompensa r = RespostaRecompensa::ler({ { "moedas", { { "prismas", 90 } } }, { "recompensas", muitas } });
    EXPECT_EQ(r.moedas, (Json { { "prismas", 90 } }));
    ASSERT_EQ(r.recompensas.size(), docLoja::maxRecompensas);
    EXPECT_EQ(r.recompensas[0]["tipo"], "lumens");
    // Fields of the wrong type give an empty wallet and no rewards, so callers can go through both
    // without checking them.
    const RespostaRecompensa vazia = RespostaRecompensa::ler({ { "moedas", 7 }, { "recompensas", "x" } });
    EXPECT_EQ(vazia.moedas, Json::object());
    EXPECT_TRUE(vazia.recompensas.empty());
}

TEST(DocumentosLoja, OfertaLidaComDefesas)
{
    const Json doc = { { "ofertas", Json::array({ Json {
                           { "instancia", { { "k", Json::array({ 1, 2 }) } } }, { "titulo", { { "pt", "Um" }, { "en", 3 } } }, { "moeda", "lumens" }, { "preco", 1e300 },
                           { "valor", "500" }, { "desconto", 250.9 }, { "restante_s", -1e300 }, { "comprada", "true" }, { "ajustada", true },
                           { "conteudo", Json::array({ premioDoc("heroi", "vex"), premioDoc("skin", "vex_aurora"), premioDoc("skin", "../x"), premioDoc("<b>"), 5, premioDoc("skin", "nyra_sakura"), premioDoc("heroi", "aegis"),
                                             premioDoc("lumens", nullptr, 100), premioDoc("lumens", nullptr, 50.7), premioDoc("lumens", nullptr, "9") }) } } }) },
        { "semana_vira", "amanhã" } };
    const DocOfertas d = lerOfertas(doc);
    // The offer survives although most of its fields are bad. Each field is repaired by itself:
    // numbers are clamped to their range, the text "500" is no number and reads as 0, and the text
    // "true" is not a boolean and reads as false.
    ASSERT_EQ(d.ofertas.size(), 1u);
    const Oferta& o = d.ofertas[0];
    EXPECT_FALSE(d.semanaVira);
    EXPECT_EQ(o.instancia, (Json { { "k", Json::array({ 1, 2 }) } })); // sent back as it came
    EXPECT_TRUE(o.lumens);
    EXPECT_EQ(o.preco, docLoja::maxValor);
    EXPECT_EQ(o.valor, 0);
    EXPECT_EQ(o.desconto, 100);
    EXPECT_EQ(o.restante, -docLoja::maxValor);
    EXPECT_FALSE(o.comprada);
    EXPECT_TRUE(o.ajustada);
    // "../x" keeps its kind but loses the id; "<b>" is no kind at all.
    ASSERT_EQ(o.conteudo.size(), 8u);
    // Ten entries went in and eight remain, since "<b>" and 5 are dropped. The third stays because
    // its kind is good, only without its id.
    EXPECT_FALSE(o.conteudo[2].contains("id"));
    // Four hero and skin icons show as three; lumens add up to 150.
    const PreviaOferta p = previaOferta(o);
    // The candidates are vex, vex_aurora, nyra_sakura and aegis, in document order, so aegis is
    // the one left out. The skin without an id takes no place.
    ASSERT_EQ(p.icones.size(), 3u);
    EXPECT_EQ(p.icones[0].heroi, QStringLiteral("vex"));
    EXPECT_EQ(p.icones[1].heroi, QStringLiteral("vex"));
    // The skin's icon also carries its hero, although the reward in the document names only the
    // skin.
    EXPECT_EQ(p.icones[1].skin, QStringLiteral("vex_aurora"));
    EXPECT_EQ(p.icones[2].skin, QStringLiteral("nyra_sakura"));
    // 100 plus 50.7 cut to 50, plus the text "9" read as 0.
    EXPECT_EQ(p.lumens, 150);
    // The English title is a number, so the Portuguese one is used.
    EXPECT_EQ(textoTri(o.titulo, QStringLiteral("en")), QStringLiteral("Um"));

    const DocOfertas comData = lerOfertas({ { "semana_vira", "2026-12-21T06:30:00Z" } });
    ASSERT_TRUE(comData.semanaVira);
    EXPECT_EQ(comData.semanaVira->toMSecsSinceEpoch(), QDateTime(QDate(2026, 12, 21), QTime(6, 30), Qt::UTC).toMSecsSinceEpoch());
}

TEST(DocumentosLoja, TextoTri)
{
    // Only Portuguese serves as a fallback: a text that has just English gives an empty string for
    // Japanese. A null translation counts as missing, and a plain string is used as it is.
    const Json ptEn = { { "pt", "Olá" }, { "en", "Hello" } };
    const struct {
        Json valor;
        const char* idioma;
        QString esperado;
    } casos[] = {
        { ptEn, "en", QStringLiteral("Hello") },
        { ptEn, "ja", QStringLiteral("Olá") },
        { Json { { "en", "Hello" } }, "ja", QString() },
        { Json { { "pt", "Olá" }, { "ja", nullptr } }, "ja", QStringLiteral("Olá") },
        { "Texto", "ja", QStringLiteral("Texto") },
        { nullptr, "pt", QString() },
    };
    for (const auto& c : casos)
        EXPECT_EQ(textoTri(c.valor, QString::fromLatin1(c.idioma)), c.esperado) << c.valor.dump();
}

TEST(DocumentosLoja, VitrinesEAbaInicial)
{
    const DocLoja d = lerLoja({ { "herois_vitrine", Json::array({ { { "id", "vex" }, { "possui", true } }, { { "id", "Vex/../x" } }, "aegis", { { "id", "kiro" }, { "preco", { { "lumens", 4800.9 } } } } }) },
        { "skins_vitrine", Json::array({ { { "id", "vex_aurora" }, { "heroi", "vex" }, { "precisa_heroi", 1 } } }) }, { "beneficios", 3 } });
    // The hero with a malformed id and the bare string are dropped, leaving vex and kiro.
    ASSERT_EQ(d.herois.size(), 2u);
    EXPECT_TRUE(d.herois[0].possui);
    EXPECT_EQ(d.herois[1].lumens, 4800);
    EXPECT_EQ(d.herois[1].prismas, 0);
    ASSERT_EQ(d.skins.size(), 1u);
    EXPECT_EQ(d.skins[0].preco, 0);
    // The number 1 is not accepted as true; only a real boolean sets the flag.
    EXPECT_FALSE(d.skins[0].precisaHeroi);
    EXPECT_TRUE(d.beneficios.is_object());

    const struct {
        const char* nome;
        int aba;
    } abas[] = { { "passe", 0 }, { "skins", 2 }, { "herois", 1 }, { "", 0 }, { "prismas", 0 }, { "ofertas", 0 } };
    // Only "skins" and "herois" open a tab of their own here; the other names, the empty one
    // included, lead to tab 0.
    for (const auto& a : abas)
        EXPECT_EQ(TelaLoja::abaInicial(QString::fromLatin1(a.nome)), a.aba) << a.nome;
}

TEST(DocumentosLoja, PasseLarguraEProximoEspecial)
{
    // An emote needs the wide column of 136, while a level with just lumens and pass XP keeps the
    // narrow 88.
    EXPECT_EQ(larguraNivel(nivelDoc(1, { premioDoc("emote", "oi") })), 136);
    EXPECT_EQ(larguraNivel(nivelDoc(1, { premioDoc("lumens") }, { premioDoc("xp_passe") })), 88);

    DocPasse d;
    d.nivel = 7;
    d.xpAtual = 120;
    d.xpNivel = 500;
    // Level 6 is already behind the player and level 8 holds only lumens. At level 9 the premium
    // skin is preferred to the free prismas, although the free row comes first.
    d.niveis = { nivelDoc(6, { premioDoc("skin", "vex_aurora") }), nivelDoc(8, { premioDoc("lumens", nullptr, 100) }), nivelDoc(9, { premioDoc("prismas", nullptr, 100) }, { premioDoc("skin", "kiro_neon") }),
        nivelDoc(10, { premioDoc("heroi", "vex") }) };
    auto p = proximoEspecial(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nivel, 9);
    EXPECT_TRUE(p->premium);
    EXPECT_EQ(json::texto(p->premio, "id"), "kiro_neon");
    EXPECT_EQ(p->niveisFaltando, 2);
    // 380 XP finish the current level (500 minus 120), and one more full level of 500 reaches
    // level 9.
    EXPECT_EQ(p->xpFaltando, 880);

    // Only prismas at level 9: the first of them.
    d.niveis[2] = nivelDoc(9, { premioDoc("prismas", nullptr, 100) }, { premioDoc("prismas", nullptr, 300) });
    // The nearer level still wins: prismas at level 9 are chosen over the hero at level 10, and
    // the free 100 come before the premium 300.
    p = proximoEspecial(d);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->premium);
    EXPECT_EQ(p->premio["qtd"], 100);

    d.nivel = 10;
    // The level the player stands on is not ahead any more, so nothing is left to announce.
    EXPECT_FALSE(proximoEspecial(d));

    // Hostile XP never overflows: both factors are clamped when read.
    const DocPasse h = lerPasse({ { "nivel", -3 }, { "xp", Json::array({ -1, 1e300 }) }, { "niveis", Json::array({ { { "nivel", 1e300 }, { "premium", Json::array({ premioDoc("emote", "oi") }) } } }) } });
    const auto ph = proximoEspecial(h);
    ASSERT_TRUE(ph);
    // The product comes out exact only when the negative level and the negative XP both read as 0,
    // while the far level and the XP per level stop at `maxValor`.
    EXPECT_EQ(ph->xpFaltando, docLoja::maxValor * docLoja::maxValor);
    // Zero XP per level must not turn into a division by zero, and an unreadable pair gives 1 XP
    // per level for the same reason.
    EXPECT_EQ(lerPasse({ { "xp", Json::array({ 0, 0 }) } }).progresso(), 0.0);
    EXPECT_EQ(lerPasse({ { "xp", "x" } }).xpNivel, 1);
}

TEST(DocumentosLoja, PrimeiraRolagem)
{
    std::vector<NivelPasse> trinta;
    for (int n = 1; n <= 30; ++n)
        trinta.push_back(nivelDoc(n, { premioDoc("lumens") }));
    // Thirty narrow columns of 88 less a view of 880: 1760, the furthest the track can scroll.
    const double maximo = 30 * 88 - 880;
    // Centred on the current level, then moved to the nearest column edge: the first column
    // shown is never a sliver.
    const struct {
        qint64 jogador;
        double visivel, esperado;
    } casos[] = { { 0, 880, 0 }, { 12, 880, 528 }, { 12, 900, 528 }, { 12, 820, 616 }, { 99, 880, maximo } };
    // Level 12 has its centre at 11 × 88 + 44 = 1012. A view of 820 would start at 602, nearest to
    // 616. A view of 900 gives 562, nearest to 528. A view of 880 gives 572, exactly halfway, and
    // the lower edge wins. Level 99 is past the end and stops at the maximum.
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(deslocamentoInicial(trinta, c.jogador, c.visivel, maximo), c.esperado) << c.jogador << ' ' << c.visivel;
    // A pass without levels stays at 0 even though the scroll range is not empty.
    EXPECT_DOUBLE_EQ(deslocamentoInicial({}, 5, 880, 100), 0);
}

TEST(DocumentosLoja, EstadosDaCelula)
{
    const std::vector<Json> lumens = { premioDoc("lumens", nullptr, 100) };
    const std::vector<Json> skin = { premioDoc("skin", "vex_aurora") };
    const struct {
        const char* nome;
        std::vector<Json> rs;
        bool liberada, coletada, trancada;
        bool coletavel, especial;
    } casos[] = {
        { "reached", lumens, true, false, false, true, false },
        { "collected", lumens, true, true, false, false, false },
        { "locked premium, reached", skin, false, false, true, false, true },
        { "not reached", lumens, false, false, false, false, false },
        { "empty", {}, true, false, false, false, false },
    };
    // A cell can be collected only when it holds a reward, is reached, and is neither collected
    // nor locked; the empty cell is reached and still offers nothing. Being special depends on the
    // reward, so the skin keeps that mark while locked.
    for (const auto& c : casos) {
        const EstadoCelula e = estadoCelula(c.rs, c.liberada, c.coletada, c.trancada);
        EXPECT_EQ(e.coletavel, c.coletavel) << c.nome;
        EXPECT_EQ(e.especial, c.especial) << c.nome;
        EXPECT_EQ(e.trancada, c.trancada) << c.nome;
    }
}
