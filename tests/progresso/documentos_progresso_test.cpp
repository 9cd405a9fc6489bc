/*
 * Checks the plain readers and small calculations behind the missions, calendar and season
 * screens, with no server and no widget. Most tests keep a table of cases, feed each row to one
 * function and compare the plain values that come back. The readers get missing, null, wrongly
 * typed and huge fields on purpose, and are expected to return defaults or clamped values for
 * them. The tests share no state, so they can run in any order.
 */
#include "src/estado/documentos_progresso.h"
#include "src/estado/progresso.h"
#include "src/telas/loja/geometria_calendario.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace progressoDoc;

// The category comes from words found in the text of "acao", or in "tipo" or "id" when "acao" is
// missing or null. Upper and lower case match alike, as "KILL_5" shows. The order of the word
// table matters: "vencer_partida" holds a word of two categories, and the one checked first
// decides.
TEST(CategoriaMeta, PrimeiraPalavraDecideNaOrdemDaTabela)
{
    struct Caso {
        Json item;
        Categoria esperada;
    } casos[] = {
        { { { "acao", "derrubar_torre" } }, Categoria::torre },
        { { { "id", "assist_10" } }, Categoria::grupo },
        { { { "tipo", "participacao" } }, Categoria::grupo },
        { { { "id", "KILL_5" } }, Categoria::espada },
        { { { "acao", "damage" } }, Categoria::raio },
        { { { "id", "papel_suporte" } }, Categoria::herois },
        { { { "id", "vencer_partida" } }, Categoria::ranking }, // vencer before partida
        { { { "acao", "partida" }, { "id", "x" } }, Categoria::tocar },
        { { { "acao", nullptr }, { "tipo", "abate" } }, Categoria::espada }, // null acao falls back
        { { { "acao", "coletar" }, { "tipo", "abate" } }, Categoria::generica }, // acao present wins
        { { { "id", "login_diario" } }, Categoria::generica },
        { Json::object(), Categoria::generica },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(categoria(c.item), c.esperada) << c.item.dump();
}

TEST(MetaLida, EstadosDerivadosEBarra)
{
    // A goal is collectable once feito reaches meta and it has not been collected. It is playable
    // while it is unfinished, uncollected and its category is not the generic one. The bar is
    // feito / meta held between 0 and 1, so 1 of 4 gives 0.25 and 5 of 3 gives 1. A meta of 0
    // counts as complete with a full bar, which avoids a division by zero. A collected goal keeps
    // its real fraction, here 1 of 10.
    struct Caso {
        Json item;
        bool coletavel, coletada, jogavel;
        double fracao;
    } casos[] = {
        { { { "meta", 0 }, { "feito", 0 } }, true, false, false, 1.0 },
        { { { "meta", 3 }, { "feito", 5 } }, true, false, false, 1.0 },
        { { { "meta", 3 }, { "feito", 5 }, { "coletada", true } }, false, true, false, 1.0 },
        { { { "meta", 10 }, { "feito", 1 }, { "coletada", true } }, false, true, false, 0.1 },
        { { { "meta", 4 }, { "feito", 1 }, { "id", "jogar_4" } }, false, false, true, 0.25 },
        { { { "meta", 4 }, { "feito", 1 }, { "id", "login" } }, false, false, false, 0.25 }, // generic: no control
        { { { "feito", 0.9 } }, false, false, false, 0.0 }, // missing meta = 1, fractions dropped
        { { { "meta", nullptr }, { "feito", 1 }, { "coletada", "true" } }, true, false, false, 1.0 }, // only a real true counts
        { { { "meta", 1e300 }, { "feito", -1e300 }, { "id", "jogar" } }, false, false, true, 0.0 }, // clamped, no overflow
    };
    for (const Caso& c : casos) {
        const Meta m = lerMeta(c.item);
        EXPECT_EQ(m.coletavel(), c.coletavel) << c.item.dump();
        EXPECT_EQ(m.coletada, c.coletada) << c.item.dump();
        EXPECT_EQ(m.jogavel(), c.jogavel) << c.item.dump();
        EXPECT_DOUBLE_EQ(m.fracao(), c.fracao) << c.item.dump();
    }
}

TEST(MissoesLidas, ListasDefensivasELimitadas)
{
    // The list is 50 entries too long to show that the reader stops at maxMetas. The ids are
    // numbers, which the reader turns into text, and each reward list mixes one object with a
    // number and a string.
    Json muitas = Json::array();
    for (int i = 0; i < maxMetas + 50; ++i)
        muitas.push_back({ { "id", i }, { "recompensa", Json::array({ 1, { { "tipo", "lumens" } }, "x" }) } });
    // Three shapes of input at once: a list that is too long, a string where a list belongs, which
    // reads as empty, and a list whose first entry is not an object and is skipped.
    const Missoes m = lerMissoes({ { "diarias", muitas }, { "semanais", "nao" }, { "mensais", Json::array({ 7, { { "id", "m1" } } }) } });
    ASSERT_EQ(int(m.diarias.size()), maxMetas);
    EXPECT_EQ(m.diarias[3].id, QStringLiteral("3"));
    EXPECT_EQ(m.diarias[0].recompensa.size(), 1u); // only maps
    EXPECT_TRUE(m.semanais.empty());
    ASSERT_EQ(m.mensais.size(), 1u);
    EXPECT_TRUE(lerMissoes(Json::array()).vazia());
    EXPECT_EQ(lerConquistas({ { "lista", Json::array({ { { "id", "c" } } }) } }).size(), 1u);
}

TEST(CalendarioLido, GradeLinhasELacuna)
{
    // The grid has ten columns, so the rows are the cells divided by ten, rounded up and held
    // between 1 and 4: 31 cells give 4 rows, 28 give 3, none gives 1 and 45 still gives 4. The gap
    // between rows drops from 5 to 3 when the height is below 150.
    struct Caso {
        int casas;
        double altura;
        int linhas;
        double lacuna;
    } casos[] = { { 31, 400, 4, 5 }, { 28, 400, 3, 5 }, { 0, 400, 1, 5 }, { 45, 400, 4, 5 }, { 31, 149, 4, 3 }, { 31, 150, 4, 5 } };
    for (const Caso& c : casos) {
        const auto g = gradeCalendario(c.casas, QSizeF(1045, c.altura));
        EXPECT_EQ(g.linhas, c.linhas) << c.casas;
        EXPECT_EQ(g.lacuna, c.lacuna) << c.altura;
        // Ten columns with nine gaps of 5 fill the width: (1045 - 45) / 10 = 100. This holds in
        // the 149 high case too, so the narrower gap applies between rows and not between columns.
        EXPECT_DOUBLE_EQ(g.celula.width(), 100);
        EXPECT_DOUBLE_EQ(g.celula.height(), (c.altura - (c.linhas - 1) * c.lacuna) / c.linhas);
    }
    // With four rows a cell is (400 - 15) / 4 = 96.25 high, so the eleventh cell starts at 101.25.
    // Across, a step is 100 + 5, which puts cell 3 at 315.
    const auto g = gradeCalendario(31, QSizeF(1045, 400));
    EXPECT_EQ(g.caixa(10).topLeft(), QPointF(0, g.celula.height() + 5)); // wraps every ten
    EXPECT_EQ(g.caixa(3).left(), 315);
}

TEST(CalendarioLido, CamposMesSequenciaELimiteDeCasas)
{
    // The month is read from text, and whatever gives no number from 1 to 12 falls back to 1, be
    // it letters, 13, null or a plain number.
    struct CasoMes {
        Json mes;
        int n;
    } meses[] = { { "2026-02-01", 2 }, { "2026-12", 12 }, { "2026-1", 1 }, { "2026-xx-01", 1 }, { "2026-13-01", 1 }, { nullptr, 1 }, { 202602, 1 } };
    for (const CasoMes& c : meses)
        EXPECT_EQ(mesDe(c.mes), c.n) << c.mes.dump();

    Json casas = Json::array();
    // Days 1 and 2 are received, day 3 is today and day 30 is highlighted. The document carries no
    // count of received days, so the 2 expected below has to come from the cells.
    for (int d = 1; d <= 5000; ++d)
        casas.push_back({ { "dia", d }, { "estado", d < 3 ? "recebido" : (d == 3 ? "hoje" : "") }, { "destaque", d == 30 } });
    const Calendario c = lerCalendario({ { "casas", casas }, { "sequencia", { { "dias", 12 }, { "posicao_ciclo", 31 }, { "marcos", Json::array({ { { "feito", true } }, { { "dias", 7 }, { "feito", 1 } } }) } } } });
    EXPECT_TRUE(c.ligado); // missing counts as on
    ASSERT_EQ(int(c.casas.size()), maxCasas); // a hostile month builds 40 cells at most
    EXPECT_EQ(c.recebidas, 2);
    EXPECT_EQ(c.casas[2].estado, EstadoCasa::hoje);
    EXPECT_TRUE(c.casas[29].destaque);
    // The "hoje" field is missing and reads as 1. It is not worked out from the cell marked
    // "hoje", which is day 3.
    EXPECT_EQ(c.hoje, 1);
    ASSERT_TRUE(c.sequencia);
    ASSERT_EQ(c.sequencia->marcos.size(), 1u); // a milestone needs its "dias"
    // The surviving milestone has "feito" as the number 1, and a number does not count as true.
    EXPECT_FALSE(c.sequencia->marcos[0].feito);
    EXPECT_FALSE(c.bonus31);
    // A real false turns the calendar off, while the number 0 leaves it on.
    EXPECT_FALSE(lerCalendario({ { "ligado", false } }).ligado);
    EXPECT_TRUE(lerCalendario({ { "ligado", 0 } }).ligado);

    // The streak bar covers 30 days, so 15 is half of it, and values outside the range are held at
    // 0 and 1.
    EXPECT_EQ(fracaoSequencia(31), 1.0);
    EXPECT_EQ(fracaoSequencia(-1), 0.0);
    EXPECT_EQ(fracaoSequencia(15), 0.5);
    EXPECT_EQ(esquerdaMarco(30, 300) + larguraMarco, 300); // flush with the bar's end
    // At day 0 the mark starts left of the bar, so a negative position is a valid result here.
    EXPECT_LT(esquerdaMarco(0, 300), 0);
}

TEST(TemporadaLida, PorcentagemEPadroes)
{
    // The percentage is rounded to the nearest whole number, halves upward: 1 of 8 is 12.5 and
    // gives 13. With no matches it is 0, even if wins are reported.
    struct Caso {
        qint64 p, v;
        int pct;
    } casos[] = { { 40, 12, 30 }, { 3, 1, 33 }, { 8, 1, 13 }, { 0, 0, 0 }, { 0, 5, 0 } };
    for (const Caso& c : casos)
        EXPECT_EQ(pctVitorias(c.p, c.v), c.pct) << c.p << " " << c.v;

    // An empty document still gives a season that can be drawn. The remaining days are kept as
    // text so that a dash can stand for a missing number.
    const Temporada vazia = lerTemporada(Json::object());
    EXPECT_EQ(vazia.nome, QString());
    EXPECT_EQ(vazia.diasRestantes, QStringLiteral("-"));
    EXPECT_EQ(vazia.ligaId, QStringLiteral("brasa"));
    EXPECT_EQ(vazia.maiorLiga, QStringLiteral("brasa"));
    EXPECT_TRUE(vazia.liga.empty());

    // The best league is left out, so it falls back to the current one, "ambar". That league also
    // has two reward entries, and one of the bands is a bare number, which is skipped.
    const Temporada t = lerTemporada({ { "temporada", { { "nome", "T1" }, { "dias_restantes", 9 } } }, { "liga", { { "id", "ambar" } } }, { "partidas", 1e300 }, { "vitorias", 1e300 },
        { "faixas", Json::array({ { { "liga", "brasa" }, { "divisoes", 3 } }, { { "liga", "ambar" }, { "divisoes", 3 }, { "estrelas_por_div", 4 } }, { { "liga", "astral" } }, 5 }) },
        { "recompensas_fim",
            Json::array({ { { "liga", "ambar" }, { "itens", Json::array({ { { "tipo", "lumens" }, { "qtd", 1 } } }) } },
                { { "liga", "ambar" }, { "itens", Json::array({ { { "tipo", "prismas" }, { "qtd", 2 } }, { { "tipo", "lumens" }, { "qtd", 3 } } }) } } }) } });
    EXPECT_EQ(t.diasRestantes, QStringLiteral("9"));
    EXPECT_EQ(t.maiorLiga, QStringLiteral("ambar"));
    EXPECT_EQ(t.pct(), 100); // huge counts are clamped, never overflow
    ASSERT_EQ(t.faixas.size(), 3u);
    EXPECT_FALSE(t.faixas[0].atual);
    EXPECT_TRUE(t.faixas[1].atual);
    EXPECT_EQ(t.faixas[1].premios.size(), 2u); // the later entry wins
    EXPECT_TRUE(t.faixas[0].premios.empty());
    EXPECT_FALSE(t.faixas[0].estrelasPorDiv);
    EXPECT_EQ(t.faixas[2].divisoes, 0);
    // A current league that matches no band leaves them all unmarked.
    EXPECT_EQ(lerTemporada({ { "liga", { { "id", "nenhuma" } } }, { "faixas", Json::array({ { { "liga", "brasa" } } }) } }).faixas[0].atual, false);
}

TEST(ProgressoServico, MomentoBomPorColeta)
{
    // A calendar collect reports "recompensa", while the other two kinds report their own name, so
    // the text cannot be derived from the enumerator.
    EXPECT_EQ(Progresso::motivoBom(Progresso::Coleta::calendario), QStringLiteral("recompensa"));
    EXPECT_EQ(Progresso::motivoBom(Progresso::Coleta::conquista), QStringLiteral("conquista"));
    EXPECT_EQ(Progresso::motivoBom(Progresso::Coleta::missao), QStringLiteral("missao"));
}
