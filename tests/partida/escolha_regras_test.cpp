// The rules the hero-select screen derives from a pick state: tile states, the confirm button,
// the title, the bans row, the loadout phase, the grid, the search, quick phrases and cards.
#include "sim/src/dados/herois.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/telas/partida/escolha/sala_escolha.h"
#include "src/telas/partida/escolha/visuais.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Own slot 0 on team 0 with an ally (slot 1) and two rivals (5, 6).
Json sala(const std::string& modo, Json eu, Json aliado, Json rival, Json extra = Json::object())
{
    // The arguments are by-value copies, so stamping slot and team here leaves the shared empty
    // object untouched. The stamp also replaces any slot or team the caller put in the entry.
    eu["slot"] = 0;
    eu["time"] = 0;
    aliado["slot"] = 1;
    aliado["time"] = 0;
    rival["slot"] = 5;
    rival["time"] = 1;
    // Roster order is own, ally, rival, then a bare entry for slot 6, so a position in the array
    // is not a slot number. The keys of the extra object are copied in afterwards and can replace
    // the mode or the whole roster.
    Json s { { "escolha", modo }, { "roster", Json::array({ eu, aliado, rival, Json { { "slot", 6 }, { "time", 1 } } }) } };
    for (const auto& [k, v] : extra.items())
        s[k] = v;
    return s;
}

// Stands for an entry with no hero and no lock, and for an absent set of extra keys.
const Json nada = Json::object();
// A hero without the lock is a hover or a suggestion, while the lock makes it final. The rules
// below treat the two differently in free pick and in draft.
Json escolha(const char* h, bool travado = false) { return Json { { "heroi", h }, { "travado", travado } }; }

} // namespace

// Each row builds a whole pick state and asks for the state of one hero's tile as slot 0 sees it.
// Rows change one condition at a time, so a failing name points at the rule that broke.
TEST(EscolhaRegras, EstadosDosTiles)
{
    struct Caso {
        const char* nome;
        Json sala;
        const char* heroi;
        EstadoTile esperado;
    };
    // Only aegis is listed, so the same state gives a blocked tile for astrel and a free one for
    // aegis.
    const Json permitidos { { "herois_permitidos", Json::array({ "aegis" }) } };
    // In free pick only an ally's locked hero is taken, while a rival's lock changes nothing. In
    // draft an unlocked hero on either side is already taken. A ban wins over a taken hero, the
    // player's own pick never blocks its tile, and the allowed list is ignored while the player's
    // turn is a ban.
    const Caso casos[] = {
        { "free", sala("livre", nada, nada, nada), "astrel", EstadoTile::livre },
        { "banned beats everything", sala("draft", nada, escolha("astrel"), nada, { { "bans", Json::array({ "astrel" }) } }), "astrel", EstadoTile::banido },
        { "ally unlocked, free pick", sala("livre", nada, escolha("astrel"), nada), "astrel", EstadoTile::livre },
        { "ally locked, free pick", sala("livre", nada, escolha("astrel", true), nada), "astrel", EstadoTile::escolhido },
        { "rival locked, free pick", sala("livre", nada, nada, escolha("astrel", true)), "astrel", EstadoTile::livre },
        { "ally unlocked, draft", sala("draft", nada, escolha("astrel"), nada), "astrel", EstadoTile::escolhido },
        { "rival unlocked, draft", sala("draft", nada, nada, escolha("astrel")), "astrel", EstadoTile::escolhido },
        { "own pick never blocks", sala("draft", escolha("astrel", true), nada, nada), "astrel", EstadoTile::livre },
        { "outside the allowed list", sala("livre", nada, nada, nada, permitidos), "astrel", EstadoTile::bloqueado },
        { "in the allowed list", sala("livre", nada, nada, nada, permitidos), "aegis", EstadoTile::livre },
        { "not allowed but a ban turn", sala("draft", nada, nada, nada, { { "herois_permitidos", Json::array({ "aegis" }) }, { "draft", { { "slots", { 0 } }, { "acao", "ban" } } } }), "astrel", EstadoTile::livre },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SalaEscolha(c.sala, 0).estadoTile(QString::fromLatin1(c.heroi)), c.esperado) << c.nome;
}

// Checks the button and the title from the same state, since both depend on whose turn it is and
// on whether that turn is a ban. The focused hero goes only into the button.
TEST(EscolhaRegras, BotaoDeConfirmarETitulo)
{
    using R = Confirmacao::Rotulo;
    // The button holds its label, a flag that is true just in the ban rows, and whether it can be
    // pressed. The title holds the random-mode flag, the title key, the subtitle key and the
    // subtitle's colour.
    struct Caso {
        const char* nome;
        Json sala;
        const char* foco;
        Confirmacao botao;
        TituloEscolha titulo;
    };
    // The four turns differ in the slot that acts, the team and the action. Slot 0 is the player,
    // slot 1 the ally and slot 5 the rival.
    const Json banMinha { { "draft", { { "slots", { 0 } }, { "acao", "ban" }, { "time", 0 } } } };
    const Json pickMinha { { "draft", { { "slots", { 0 } }, { "acao", "pick" }, { "time", 0 } } } };
    // This turn carries no action. Its row expects the select title, so a missing action must not
    // read as a ban.
    const Json vezAliado { { "draft", { { "slots", { 1 } }, { "time", 0 } } } };
    // A rival's ban still puts the ban title on the player's screen, but the button stays on
    // waiting because slot 0 is not in the turn's list.
    const Json vezRival { { "draft", { { "slots", { 5 } }, { "acao", "ban" }, { "time", 1 } } } };
    const QString selecione = QStringLiteral("es_selecione"), banir = QStringLiteral("es_banir_titulo");
    // An empty focus disables the button in a ban turn but not in an open free pick. A ban also
    // needs a hero that is not taken: astrel held by the ally disables it, and the same focus with
    // nobody holding it enables it. Outside a turn the subtitle key is empty and its colour is 0.
    const Caso casos[] = {
        { "free pick", sala("livre", nada, nada, nada), "", { R::confirmar, false, true }, { false, selecione, {}, 0 } },
        { "free pick, locked", sala("livre", escolha("astrel", true), nada, nada), "", { R::confirmado, false, false }, { false, selecione, {}, 0 } },
        { "ban turn, nothing focused", sala("draft", nada, nada, nada, banMinha), "", { R::banir, true, false }, { false, banir, QStringLiteral("es_sua_vez_banir"), 0xFF27E8D2 } },
        { "ban turn, taken hero", sala("draft", nada, escolha("astrel"), nada, banMinha), "astrel", { R::banir, true, false }, { false, banir, QStringLiteral("es_sua_vez_banir"), 0xFF27E8D2 } },
        { "ban turn, free hero", sala("draft", nada, nada, nada, banMinha), "astrel", { R::banir, true, true }, { false, banir, QStringLiteral("es_sua_vez_banir"), 0xFF27E8D2 } },
        { "pick turn", sala("draft", nada, nada, nada, pickMinha), "astrel", { R::confirmar, false, true }, { false, selecione, QStringLiteral("es_sua_vez"), 0xFF27E8D2 } },
        { "pick turn, locked", sala("draft", escolha("astrel", true), nada, nada, pickMinha), "", { R::confirmado, false, false }, { false, selecione, QStringLiteral("es_sua_vez"), 0xFF27E8D2 } },
        { "ally's turn", sala("draft", nada, nada, nada, vezAliado), "astrel", { R::aguardando, false, false }, { false, selecione, QStringLiteral("es_vez_aliados"), 0xFFFFC65C } },
        { "rival's ban", sala("draft", nada, nada, nada, vezRival), "astrel", { R::aguardando, false, false }, { false, banir, QStringLiteral("es_vez_rivais"), 0xFFFF4FA3 } },
        { "random", sala("aleatoria", escolha("astrel"), nada, nada), "", { R::aguardando, false, false }, { true, {}, {}, 0 } },
        { "focus outside the allowed list", sala("livre", nada, nada, nada, { { "herois_permitidos", Json::array({ "aegis" }) } }), "astrel", { R::confirmar, false, false }, { false, selecione, {}, 0 } },
    };
    for (const Caso& c : casos) {
        // The state is read once and both answers come from that one object, as seen from slot 0.
        const SalaEscolha s(c.sala, 0);
        EXPECT_EQ(s.confirmacao(QString::fromLatin1(c.foco)), c.botao) << c.nome;
        EXPECT_EQ(s.titulo(), c.titulo) << c.nome;
    }
}

// Covers when the loadout phase starts and which hero is previewed when nothing is focused.
TEST(EscolhaRegras, PreparoEHeroiDaPrevia)
{
    struct Caso {
        const char* nome;
        Json sala;
        bool preparo;
        const char* previa;
    };
    // The player's slot is on turn with no action given. That is enough to hold back the loadout
    // phase, even with the hero locked.
    const Json naVez { { "draft", { { "slots", { 0 } } } } };
    // A lock opens the loadout phase in free pick, but in draft only once the turn has moved on.
    // Random needs just a hero. For the preview, the ally's locked bront is skipped and darrow,
    // next on the allowed list, is chosen. The last row locks slot 3, which must not count as the
    // player's lock.
    const Caso casos[] = {
        { "free pick, locked", sala("livre", escolha("astrel", true), nada, nada), true, "astrel" },
        { "free pick, not locked", sala("livre", escolha("astrel"), nada, nada), false, "astrel" },
        { "draft locked, still on turn", sala("draft", escolha("astrel", true), nada, nada, naVez), false, "astrel" },
        { "draft locked, turn passed", sala("draft", escolha("astrel", true), nada, nada), true, "astrel" },
        { "random with a hero", sala("aleatoria", escolha("astrel"), nada, nada), true, "astrel" },
        { "first allowed free hero", sala("livre", nada, escolha("bront", true), nada, { { "herois_permitidos", Json::array({ "bront", "darrow" }) } }), false, "darrow" },
        { "no own entry", Json { { "roster", Json::array({ Json { { "slot", 3 }, { "travado", true } } }) } }, false, "aegis" },
    };
    for (const Caso& c : casos) {
        const SalaEscolha s(c.sala, 0);
        EXPECT_EQ(s.preparo(), c.preparo) << c.nome;
        // The empty argument means no focus, so the preview has to come from the player's own hero
        // or from the fallback.
        EXPECT_EQ(s.heroiPrevia({}), QString::fromLatin1(c.previa)) << c.nome;
    }
}

// Checks how many ban slots the row draws for the bans made so far, with and without a total
// announced by the draft.
TEST(EscolhaRegras, LinhaDeBans)
{
    struct Caso {
        int bans;
        bool total;
        int vagas;
    };
    // The slot count is not simply the number of bans: with a total of 6 and no bans yet there are
    // 2 slots, and 3 bans without a total give 4. Without a total, 0, 1 and 2 bans give exactly
    // that many.
    for (const Caso c : { Caso { 0, false, 0 }, Caso { 0, true, 2 }, Caso { 1, false, 1 }, Caso { 1, true, 2 }, Caso { 2, false, 2 },
             Caso { 3, false, 4 }, Caso { 4, true, 4 } }) {
        Json s = sala("draft", nada, nada, nada);
        s["bans"] = Json::array();
        // The first ban is a bare number and the others are real hero ids taken from index 1 on.
        // The largest case, four bans, therefore needs at least four heroes in the table.
        for (int i = 0; i < c.bans; ++i)
            s["bans"].push_back(i == 0 ? Json(7) : Json(sim::herois()[std::size_t(i)].id)); // a number reads as its text
        s["draft"] = c.total ? Json { { "total", 6 } } : Json::object();
        const SalaEscolha e(s, 0);
        EXPECT_EQ(e.vagasBans(), c.vagas) << c.bans << c.total;
        // In draft the row shows even before the first ban, as the cases with zero bans prove.
        EXPECT_TRUE(e.mostraBans());
    }
    // Outside draft the row depends on there being bans: the number 7 is kept as text here, and
    // the state without bans below hides the row.
    EXPECT_EQ(SalaEscolha(sala("livre", nada, nada, nada, { { "bans", Json::array({ 7 }) } }), 0).bans(), QStringList { QStringLiteral("7") });
    EXPECT_FALSE(SalaEscolha(sala("livre", nada, nada, nada), 0).mostraBans());
}

// The state comes from the network, so a wrong kind in one field must fall back on its own without
// spoiling the rest. The slot of 1e300 and the NaN team matter because converting either straight
// to an integer is undefined in C++.
TEST(EscolhaRegras, EntradaHostilNaoDerruba)
{
    // Odd kinds everywhere read as their defaults.
    const Json s { { "escolha", 3 }, { "roster", Json::array({ 1, "x", Json { { "slot", 1e300 }, { "time", "a" } }, Json { { "slot", 0 }, { "time", std::numeric_limits<double>::quiet_NaN() } } }) },
        { "draft", Json::array() }, { "bans", "aegis" }, { "ressonancias", Json::array({ Json::object() }) }, { "herois_permitidos", nullptr } };
    const SalaEscolha e(s, 0);
    EXPECT_EQ(e.modo(), QStringLiteral("livre"));
    // Of the four entries the number and the string are dropped. The two objects stay, even the
    // one whose slot and team are unusable.
    EXPECT_EQ(e.roster().size(), 2u);
    // The entry with slot 0 is still found as the player's own, although its team is NaN. That
    // team then reads as 0.
    ASSERT_TRUE(e.eu());
    EXPECT_EQ(e.meuTime(), 0);
    // A draft sent as an array counts as no draft at all, and bans sent as a plain string give an
    // empty list.
    EXPECT_FALSE(e.temDraft());
    EXPECT_TRUE(e.bans().isEmpty());
    // An element of an odd kind is kept as its JSON text, so an empty object becomes a pair of
    // braces. Only a missing list brings in the two default resonances checked next.
    EXPECT_EQ(e.ressonancias(), QStringList { QStringLiteral("{}") });
    EXPECT_EQ(SalaEscolha(Json::object(), 0).ressonancias(), (QStringList { QStringLiteral("assalto"), QStringLiteral("arcana") }));
    EXPECT_EQ(SalaEscolha(Json("x"), 0).roster().size(), 0u);
}

// The remaining time is rounded up to whole seconds: 5001 ms left shows 6, and 1 ms later exactly
// 5000 ms are left and it shows 5. A deadline already passed gives 0, and 10,000,000 ms is cut to
// 999.
TEST(EscolhaRegras, SegundosRestantes)
{
    struct Caso {
        std::int64_t ate;
        std::int64_t decorrido;
        int segundos;
    };
    for (const Caso c : { Caso { 5000, 0, 5 }, Caso { 5001, 0, 6 }, Caso { 5001, 1, 5 }, Caso { 0, 0, 0 }, Caso { 1000, 5000, 0 },
             Caso { 10'000'000, 0, 999 } })
        EXPECT_EQ(protocolo::segundosRestantes(c.ate, c.decorrido), c.segundos) << c.ate << " " << c.decorrido;
}

TEST(GradeHerois, ColunasEBusca)
{
    // Zero and NaN widths must still give one column, so a grid that has not been laid out yet
    // gets a usable count.
    for (const auto& [largura, colunas] : { std::pair { 70.0, 1 }, { 1000.0, 15 }, { 1346.0, 20 }, { 0.0, 1 }, { std::nan(""), 1 } })
        EXPECT_EQ(colunasGrade(largura), colunas) << largura;

    // Collects the ids of the visible heroes in the order returned, so the comparisons below check
    // the order as well as the members. The search text is decoded as UTF-8 because one case is
    // Japanese.
    const auto ids = [](std::optional<sim::Papel> p, const char* busca) {
        QStringList r;
        for (const sim::HeroiDef* h : heroisVisiveis(p, QString::fromUtf8(busca)))
            r << qs(h->id);
        return r;
    };
    // Trimmed and case-insensitive, over names and epithets in every language.
    EXPECT_EQ(ids(std::nullopt, "  SOL "), (QStringList { QStringLiteral("aegis"), QStringLiteral("velrion"), QStringLiteral("ysolde") }));
    EXPECT_EQ(ids(std::nullopt, "cartographer"), QStringList { QStringLiteral("astrel") });
    EXPECT_EQ(ids(std::nullopt, "星の地図"), QStringList { QStringLiteral("astrel") });
    EXPECT_TRUE(ids(std::nullopt, "astrel_s1").isEmpty()); // ids and skills are not searched
    EXPECT_TRUE(ids(std::nullopt, "zzzz").isEmpty());
    // An empty search with no role filters nothing, so the whole hero table comes back.
    EXPECT_EQ(ids(std::nullopt, "").size(), int(sim::herois().size()));
    const QStringList atiradores = ids(sim::Papel::atirador, "");
    // Without this check an empty result would let the loop below pass without testing a single
    // hero.
    ASSERT_FALSE(atiradores.isEmpty());
    for (const QString& h : atiradores)
        EXPECT_EQ(sim::heroiPorId(h.toStdString()).papel, sim::Papel::atirador);
    // Role and text apply together: a hero has to match both.
    EXPECT_EQ(ids(sim::Papel::atirador, "fen"), QStringList { QStringLiteral("fenwyn") });
}

// First checks which message a slot's bubble may show at a given time, then how a message becomes
// text in a language.
TEST(FalasRapidas, RecenteETexto)
{
    const std::int64_t agora = 1'000'000;
    struct Caso {
        const char* nome;
        std::vector<Json> chat;
        std::optional<std::string> id;
    };
    // The cutoff lies between 4400 and 4600 ms. In the second row the last message in the list
    // decides, although its time is the earlier one: at 4600 ms it is too old, and the 4000 ms
    // message before it is not used instead. A message without a time is never recent, and a slot
    // of 1.0 matches slot 1.
    const Caso casos[] = {
        { "4.4 s old", { Json { { "slot", 1 }, { "em", agora - 4400 }, { "txt", "a" } } }, "a" },
        { "4.6 s old, an older one too", { Json { { "slot", 1 }, { "em", agora - 4000 }, { "txt", "velha" } }, Json { { "slot", 1 }, { "em", agora - 4600 }, { "txt", "b" } } }, std::nullopt },
        { "the newest of the slot", { Json { { "slot", 1 }, { "em", agora - 100 }, { "txt", "c" } }, Json { { "slot", 2 }, { "em", agora }, { "txt", "outro" } } }, "c" },
        { "without \"em\"", { Json { { "slot", 1 }, { "txt", "d" } } }, std::nullopt },
        { "slot as a float", { Json { { "slot", 1.0 }, { "em", agora }, { "txt", "e" } } }, "e" },
        { "no message", {}, std::nullopt },
    };
    for (const Caso& c : casos) {
        // A missing message becomes an empty optional, so finding nothing and finding an empty
        // text stay different results.
        const std::optional<FalaEscolha> m = falaRecente(FalaEscolha::lerLista(c.chat), 1, agora);
        EXPECT_EQ(m ? std::optional<std::string>(m->txt.toStdString()) : std::nullopt, c.id) << c.nome;
    }

    EXPECT_EQ(textoDaFala(FalaEscolha::ler(Json { { "frase", "vou_meio" } }), QStringLiteral("en")), QStringLiteral("I’ll go mid"));
    // French has no wording for this phrase here, so the Portuguese one is used.
    EXPECT_EQ(textoDaFala(FalaEscolha::ler(Json { { "frase", "vou_meio" } }), QStringLiteral("fr")), QStringLiteral("Vou no meio"));
    // Free text comes back unchanged, tags included, so whatever displays it must treat it as
    // plain text.
    EXPECT_EQ(textoDaFala(FalaEscolha::ler(Json { { "txt", "<b>oi</b>" } }), QStringLiteral("pt")), QStringLiteral("<b>oi</b>"));
    // An unknown phrase id gives an empty string and does not fall back to the free text sent with
    // it.
    EXPECT_EQ(textoDaFala(FalaEscolha::ler(Json { { "frase", "nao_existe" }, { "txt", "x" } }), QStringLiteral("pt")), QString());
    EXPECT_EQ(textoDaFala(FalaEscolha::ler(Json::object()), QStringLiteral("pt")), QString());
}

TEST(ColunaTime, StatusDosCartoes)
{
    using S = VagaCartao::Status;
    // The first fields are the inputs: the roster entry, whether the column is the player's side,
    // whether heroes are hidden, the slots on turn and the mode. The rest is what the card must
    // show.
    struct Caso {
        const char* nome;
        Json entrada;
        bool minha;
        bool esconder;
        std::vector<int> vez;
        const char* modo;
        S status;
        std::uint32_t cor;
        const char* heroi;
        bool esmaecido;
    };
    const Json sugere { { "slot", 5 }, { "sugestao", "astrel" } };
    // A hidden rival reveals only whether it has locked, never its hero. In draft a hover comes
    // from the suggestion field, in free pick from an unlocked hero. The last row has no slot: it
    // must not default to 0 and pass for the player's card, so it gets the ally's hover colour.
    const Caso casos[] = {
        { "hidden rival, locked", Json { { "slot", 5 }, { "heroi", "astrel" }, { "travado", true } }, false, true, {}, "livre", S::pronto, 0xFF9DB3C6, "", false },
        { "hidden rival", Json { { "slot", 5 }, { "heroi", "astrel" } }, false, true, {}, "livre", S::selecionando, 0xFF9DB3C6, "", false },
        { "draft, rival on turn", sugere, false, false, { 5 }, "draft", S::proximo, 0xFFFF4FA3, "astrel", true },
        { "draft, own on turn", Json { { "slot", 0 } }, true, false, { 0 }, "draft", S::selecionando, 0xFFFFC65C, "", true },
        { "draft, waiting", Json { { "slot", 1 } }, true, false, {}, "draft", S::aguardando, 0xFF9DB3C6, "", false },
        { "draft, hovering", Json { { "slot", 1 }, { "sugestao", "astrel" } }, true, false, {}, "draft", S::sugerindo, 0xFF9DB3C6, "astrel", true },
        { "draft, picked", Json { { "slot", 1 }, { "heroi", "astrel" } }, true, false, {}, "draft", S::heroi, 0xFFEAF6FF, "astrel", false },
        { "free, own locked", Json { { "slot", 0 }, { "heroi", "astrel" }, { "travado", true } }, true, false, {}, "livre", S::heroi, 0xFFEAF6FF, "astrel", false },
        { "free, own picking", Json { { "slot", 0 }, { "heroi", "astrel" } }, true, false, {}, "livre", S::selecionando, 0xFFFFC65C, "astrel", true },
        { "free, ally without hero", Json { { "slot", 1 } }, true, false, {}, "livre", S::selecionando, 0xFFFFC65C, "", false },
        { "free, ally hovering", Json { { "slot", 1 }, { "heroi", "astrel" } }, true, false, {}, "livre", S::sugerindo, 0xFF27E8D2, "astrel", true },
        { "no slot is never the own card", Json { { "heroi", "astrel" } }, true, false, {}, "livre", S::sugerindo, 0xFF27E8D2, "astrel", true },
    };
    for (const Caso& c : casos) {
        // The own slot is fixed at 0, so an entry is the player's card only when its slot is 0.
        const VagaCartao v = vagaDoCartao(EntradaRoster::ler(c.entrada), c.minha, c.esconder, 0, c.vez, QString::fromLatin1(c.modo));
        EXPECT_EQ(v.status, c.status) << c.nome;
        EXPECT_EQ(v.cor, c.cor) << c.nome;
        EXPECT_EQ(v.heroiCartao, QString::fromLatin1(c.heroi)) << c.nome;
        EXPECT_EQ(v.esmaecido, c.esmaecido) << c.nome;
    }
    // Own card: highlighted and on turn while picking; held heights.
    const VagaCartao eu = vagaDoCartao(EntradaRoster::ler(Json { { "slot", 0 } }), true, false, 0, {}, QStringLiteral("livre"));
    EXPECT_TRUE(eu.naVez && eu.destaque && eu.meu);
    EXPECT_DOUBLE_EQ(alturaCartao(5, 380), 66);
    EXPECT_DOUBLE_EQ(alturaCartao(1, 30), 40);
    // Five cards of 61.2 take 306 of the 330, which leaves 24, or 6 for each of the four gaps. By
    // the same sum a height of 380 would give 71.2 and is held at 66, and a single card in 30 is
    // raised to 40. Zero cards must not divide by zero.
    EXPECT_DOUBLE_EQ(alturaCartao(5, 330), 61.2);
    EXPECT_DOUBLE_EQ(alturaCartao(0, 50), 50);
}

TEST(VidroPintor, BarraDeDestaque)
{
    // The fourth value turns the highlight bar on. With it off the rectangle is null, so there is
    // nothing to paint.
    const VidroPintor v { QColor(Qt::white), 8, 0.66, true, false };
    EXPECT_EQ(v.retanguloBarra(QSizeF(100, 60)), QRectF(0, 3, 3, 50)); // from y 3 to y 53
    EXPECT_TRUE((VidroPintor { QColor(Qt::white), 8, 0.66, false, false }.retanguloBarra(QSizeF(100, 60)).isNull()));
}
