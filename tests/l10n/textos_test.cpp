/*
 * Checks the built-in text table and the helpers of Textos: lookup with named values, error texts,
 * twin keys, key order, number and duration formats, and the language taken from a widget. No test
 * here sets Textos::central, so the answers come from the table alone. The later tests read the
 * JSON resources the texts are written in and compare them with the table, so a change to those
 * resources can fail here without any change to code.
 */
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"

#include "plataforma/json.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A resource that is absent or does not parse becomes an empty object, so the callers' count
// checks report it instead of the helper.
Json lerRecurso(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return Json::object();
    auto j = json::ler(f.readAll());
    return j ? *j : Json::object();
}

// Collects the names inside braces as a set, so order and repetition do not matter: "Usar {n}"
// gives just n. Translations may therefore move a value within the sentence.
QSet<QString> marcas(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QSet<QString> r;
    for (auto it = re.globalMatch(texto); it.hasNext();)
        r.insert(it.next().captured(1));
    return r;
}

} // namespace

TEST(Textos, BuscaPorLinguaComValores)
{
    struct Caso {
        const char* lingua;
        const char* chave;
        // The order of the values matters. For "{a}-{b}", filling a with "{b}" first gives
        // "{b}-{b}" and then "2-2"; filling b first gives "{a}-2" and then "{b}-2". A value whose
        // mark is not in the text, like x below, has no effect.
        ValoresTexto vars;
        const char* esperado;
    };
    const Caso casos[] = {
        { "pt", "fechar", {}, "Fechar" },
        { "en", "fechar", {}, "Close" },
        { "ja", "fechar", {}, "閉じる" },
        { "pt", "faltam_prismas", { { "n", "30" } }, "Faltam 30 Prismas." },
        { "en", "faltam_prismas", { { "n", "30" } }, "You need 30 more Prisms." },
        { "ja", "faltam_prismas", { { "n", "30" } }, "プリズムが30足りません。" },
        { "en", "pac_selo_baixando", { { "p", "42" }, { "x", "ignored" } }, "Resources 42%" },
        // a mark without a value stays as it is
        { "pt", "usar_prismas", {}, "Usar {n}" },
        // no built-in table for the language and no service: English
        { "es", "fechar", {}, "Close" },
        // a key the table lacks gives the key, values filled in
        { "ja", "chave_que_nao_existe_{n}", { { "n", "7" } }, "chave_que_nao_existe_7" },
        // filling is literal and in order: a value that carries a mark is filled by a later entry
        { "en", "{a}-{b}", { { "a", "{b}" }, { "b", "2" } }, "2-2" },
        { "en", "{a}-{b}", { { "b", "2" }, { "a", "{b}" } }, "{b}-2" },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Textos(QString::fromUtf8(c.lingua)).t(QString::fromUtf8(c.chave), c.vars), QString::fromUtf8(c.esperado))
            << c.lingua << " " << c.chave;
}

TEST(Textos, ErrosChavesDuplicadasEGemeas)
{
    const Textos en(QStringLiteral("en"));
    // erro looks a code up under the prefix "e_". An unknown or empty code gets the general
    // message in the same language rather than the bare key.
    EXPECT_EQ(en.erro(QStringLiteral("sessao_alterada")), en.t(QStringLiteral("e_sessao_alterada")));
    EXPECT_EQ(en.erro(QStringLiteral("sessao_alterada")), QStringLiteral("The account changed during this action. Try again."));
    EXPECT_EQ(en.erro(QStringLiteral("codigo_que_nao_existe")), QStringLiteral("Something went wrong. Try again."));
    EXPECT_EQ(Textos(QStringLiteral("pt")).erro(QString()), QStringLiteral("Algo deu errado. Tente de novo."));

    // The two keys given twice keep their later texts.
    const EntradaTexto* conf = Textos::tabela().entrada(QStringLiteral("e_confirmacao_obrigatoria"));
    // entrada gives null for an unknown key, so the test must stop here before reading the fields.
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->pt, QStringLiteral("Confirme para excluir."));
    EXPECT_EQ(conf->ja, QStringLiteral("削除の確認が必要です。"));
    const EntradaTexto* liga = Textos::tabela().entrada(QStringLiteral("maior_liga"));
    ASSERT_TRUE(liga);
    EXPECT_EQ(liga->pt, QStringLiteral("Melhor liga"));
    EXPECT_EQ(liga->en, QStringLiteral("Best league"));
    EXPECT_EQ(liga->ja, QStringLiteral("最高リーグ"));

    EXPECT_TRUE(Textos::tem(QStringLiteral("e_sem_rede")));
    EXPECT_FALSE(Textos::tem(QStringLiteral("nao_existe")));
    // A fixed count: adding or removing a twin means changing this number too.
    ASSERT_EQ(Textos::chavesComGemea().size(), 9);
    for (const QString& k : Textos::chavesComGemea()) {
        const QString gemea = k + QStringLiteral("_online");
        EXPECT_EQ(Textos::chaveNaCentral(k), gemea);
        // Mapping a twin again leaves it alone, so a key never gains the suffix twice.
        EXPECT_EQ(Textos::chaveNaCentral(gemea), gemea);
        ASSERT_TRUE(Textos::tem(gemea)) << qPrintable(gemea);
        const EntradaTexto* a = Textos::tabela().entrada(k);
        const EntradaTexto* b = Textos::tabela().entrada(gemea);
        // Both keys must hold the same three texts, so the built-in answer does not depend on
        // which of the two is asked for.
        EXPECT_TRUE(a->pt == b->pt && a->en == b->en && a->ja == b->ja) << qPrintable(k);
    }
    EXPECT_EQ(Textos::chaveNaCentral(QStringLiteral("fechar")), QStringLiteral("fechar"));
}

TEST(Textos, OrdemDaTabelaSegueAListaDeChaves)
{
    const Json dados = lerRecurso(QStringLiteral(":/l10n/dados/textos_dados.json"));
    const Json& ordem = json::em(dados, "ordem");
    // Stops at once if the list was not read or changed length; the order check below would
    // otherwise compare against the wrong positions.
    ASSERT_EQ(ordem.size(), 1712u);
    QHash<QString, int> posicao;
    int i = 0;
    for (const Json& k : ordem)
        posicao.insert(QString::fromStdString(k.get<std::string>()), i++);
    // Starts below the first position, 0, so that the first listed key passes the strict
    // comparison.
    int ultima = -1;
    bool dentro = true;
    // Listed keys must come first and with rising positions: 0, 2, 5 passes, since gaps are
    // allowed, while 0, 2, 1 fails. Once an unlisted key has been seen, no listed key may follow.
    for (const QString& k : Textos::tabela().chaves) {
        auto it = posicao.constFind(k);
        if (it == posicao.cend()) {
            dentro = false; // keys outside the list and the twins come after it
            continue;
        }
        ASSERT_TRUE(dentro) << "listed key after an extra one: " << qPrintable(k);
        ASSERT_GT(*it, ultima) << qPrintable(k);
        ultima = *it;
    }
    // A key with a place in the order but no texts, or texts with no place, would make the two
    // counts differ.
    EXPECT_EQ(Textos::tabela().chaves.size(), Textos::tabela().textos.size());
}

TEST(Textos, NumerosEDuracoes)
{
    const Textos pt(QStringLiteral("pt")), en(QStringLiteral("en")), es(QStringLiteral("es"));
    // Portuguese groups thousands with dots; English, and Spanish as a language without its own
    // table, with commas.
    EXPECT_EQ(pt.n(1234567.4), QStringLiteral("1.234.567"));
    EXPECT_EQ(en.n(1234567.4), QStringLiteral("1,234,567"));
    EXPECT_EQ(es.n(1234567.4), QStringLiteral("1,234,567"));
    EXPECT_EQ(en.n(-1500), QStringLiteral("-1,500"));
    EXPECT_EQ(en.n(999), QStringLiteral("999"));
    // Rounding happens before grouping, so 999.5 becomes 1000 and gains a separator.
    EXPECT_EQ(en.n(999.5), QStringLiteral("1,000"));
    EXPECT_EQ(en.n(100000), QStringLiteral("100,000"));
    // Halves round away from zero, and a negative that rounds to zero loses its sign, as -0.4 does
    // in the next check.
    EXPECT_EQ(en.n(-2.5), QStringLiteral("-3"));
    EXPECT_EQ(en.n(-0.4), QStringLiteral("0"));
    EXPECT_EQ(en.n(0), QStringLiteral("0"));
    EXPECT_EQ(en.n(std::nan("")), QStringLiteral("0"));
    // Far beyond any integer type; only the presence of some text is required, not its digits.
    EXPECT_FALSE(en.n(1e300).isEmpty());

    EXPECT_EQ(en.duracao(5), QStringLiteral("0:05"));
    // 12 × 60 + 30 = 750 seconds; the minutes are not split into hours.
    EXPECT_EQ(en.duracao(750), QStringLiteral("12:30"));
    // The seconds are rounded before they are split, so 59.6 becomes 60 and shows as 1:00, never
    // 0:60.
    EXPECT_EQ(en.duracao(59.6), QStringLiteral("1:00"));
    EXPECT_EQ(en.duracao(-3), QStringLiteral("0:00"));
    // Durations are held between 0 and 359999 seconds, which is 5999 × 60 + 59; longer ones show
    // the upper end and negative ones 0:00.
    EXPECT_EQ(en.duracao(1e9), QStringLiteral("5999:59"));
    EXPECT_EQ(en.duracao(std::nan("")), QStringLiteral("0:00"));
}

TEST(Textos, DeUmWidgetNormalizaOLocale)
{
    // Qt requires a QApplication to exist before any QWidget is built, so the test program has to
    // create one first.
    QWidget w;
    struct Caso {
        QLocale locale;
        const char* esperado;
    };
    const Caso casos[] = {
        { QLocale(QLocale::Portuguese, QLocale::Brazil), "pt" },
        { QLocale(QLocale::Japanese, QLocale::Japan), "ja" },
        { QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), "zh-Hans" },
        { QLocale(QLocale::Filipino, QLocale::Philippines), "tl" },
        { QLocale(QLocale::English, QLocale::UnitedStates), "en" },
    };
    for (const Caso& c : casos) {
        // The same widget is reused, so the language must be read from its locale on each call and
        // not remembered from the first.
        w.setLocale(c.locale);
        EXPECT_EQ(Textos::de(&w).lingua, QString::fromUtf8(c.esperado)) << qPrintable(c.locale.bcp47Name());
    }
    // Without a widget there is no locale to read, and English is the answer.
    EXPECT_EQ(Textos::de(nullptr).lingua, QStringLiteral("en"));
}

// Every key of the table's list and every key other screens name has three non-empty texts
// with the same named values.
TEST(Textos, TabelaCompleta)
{
    if (!QFile::exists(QStringLiteral(":/l10n/dados/textos_escritos_1.json"))
        || !QFile::exists(QStringLiteral(":/l10n/dados/textos_escritos_2.json")))
        GTEST_SKIP() << "the written texts have not landed yet";

    QStringList chaves;
    for (const Json& k : json::lista(lerRecurso(QStringLiteral(":/l10n/dados/textos_dados.json")), "ordem"))
        chaves.append(QString::fromStdString(k.get<std::string>()));
    for (const Json& k : json::lista(lerRecurso(QStringLiteral(":/l10n/dados/chaves_outras.json")), "chaves"))
        chaves.append(QString::fromStdString(k.get<std::string>()));
    const QDir pasta(QStringLiteral(":/l10n/dados"));
    // The pattern also picks up further numbered files, so new written texts are covered without
    // touching this test.
    for (const QString& nome : pasta.entryList({ QStringLiteral("textos_escritos_*.json") }, QDir::Files, QDir::Name)) {
        const Json escritos = lerRecurso(pasta.filePath(nome));
        for (const auto& [k, v] : escritos.items())
            chaves.append(QString::fromStdString(k));
    }
    // The ordered list alone gives 1712 keys, so a larger total proves that at least one other
    // source was read.
    ASSERT_GT(chaves.size(), 1712);

    // Problems are gathered instead of stopping at the first, so one run names every key that
    // needs work.
    QStringList faltam, vazias, marcasDiferentes;
    for (const QString& k : chaves) {
        const EntradaTexto* e = Textos::tabela().entrada(k);
        if (!e) {
            faltam.append(k);
            continue;
        }
        // Text made only of spaces counts as blank. Marks are compared only when all three texts
        // exist, so a key lands in one list at most; matching both others to English also makes
        // them match each other.
        if (e->pt.trimmed().isEmpty() || e->en.trimmed().isEmpty() || e->ja.trimmed().isEmpty())
            vazias.append(k);
        else if (marcas(e->pt) != marcas(e->en) || marcas(e->ja) != marcas(e->en))
            marcasDiferentes.append(k);
    }
    // The same key can come from several of the sources above and would otherwise be reported more
    // than once.
    faltam.removeDuplicates();
    vazias.removeDuplicates();
    marcasDiferentes.removeDuplicates();
    EXPECT_TRUE(faltam.isEmpty()) << faltam.size() << " keys without texts: " << qPrintable(faltam.join(u' '));
    EXPECT_TRUE(vazias.isEmpty()) << vazias.size() << " keys with a blank text: " << qPrintable(vazias.join(u' '));
    EXPECT_TRUE(marcasDiferentes.isEmpty())
        << marcasDiferentes.size() << " keys whose named values differ: " << qPrintable(marcasDiferentes.join(u' '));
}
