// Which language answers for a code, the same in every text system.
#include "src/l10n/linguas.h"
#include "src/l10n/textos.h"
#include "src/l10n/zyr_textos.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

TEST(Linguas, CadaSistemaDeTextoSegueAMesmaRegra)
{
    // Three-text picks fall to Portuguese; tables fall to English, then Portuguese.
    struct Caso {
        const char* codigo;
        const char* tresTextos;
        const char* tabela; // Textos and the assistant's texts, a key every built-in table has
    };
    const Caso casos[] = {
        { "pt", "pt", "pt" },
        { "en", "en", "en" },
        { "ja", "ja", "ja" },
        { "es", "pt", "en" },
        { "zh-Hans", "pt", "en" },
        { "", "pt", "en" },
        { "PT", "pt", "en" }, // codes are compared as given: normalising is the locale's job
    };
    const QHash<QString, QString> fechar { { "pt", "Fechar" }, { "en", "Close" }, { "ja", "閉じる" } };
    const QHash<QString, QString> titulo { { "pt", "Antes de enviar ao Zyr" }, { "en", "Before sending to Zyr" }, { "ja", "Zyrに送信する前に" } };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString codigo = QString::fromUtf8(c.codigo);
        EXPECT_EQ(linguaDeTresTextos(codigo), QLatin1String(c.tresTextos));
        EXPECT_EQ(Textos(codigo).t(QStringLiteral("fechar")), fechar[QLatin1String(c.tabela)]);
        EXPECT_EQ(ZyrTextos(codigo).t(QStringLiteral("consentimento_titulo")), titulo[QLatin1String(c.tabela)]);
    }
    // The assistant reads a regional code by its language.
    EXPECT_EQ(ZyrTextos(QStringLiteral("ja-JP")).t(QStringLiteral("consentimento_titulo")), titulo[QStringLiteral("ja")]);
}

TEST(Linguas, ChaveQueFaltaCaiParaInglesDepoisPortugues)
{
    // A table that lacks (or holds blank) the key's text in some languages.
    const QHash<QString, QHash<QString, QString>> tabelas {
        { "ja", { { "so_pt", "" } } },
        { "en", { { "en_pt", "English" } } },
        { "pt", { { "en_pt", "Português" }, { "so_pt", "Português" } } },
        { "de", { { "en_pt", "Deutsch" } } },
    };
    struct Caso {
        const char* codigo;
        const char* chave;
        const char* esperado; // null: none
    };
    const Caso casos[] = {
        { "ja", "en_pt", "English" },
        { "ja", "so_pt", "Português" },
        { "pt", "en_pt", "Português" },
        { "de", "en_pt", "Deutsch" },
        { "de", "so_pt", "Português" },
        { "", "so_pt", "Português" },
        { "ja", "nenhuma", nullptr },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.chave);
        const QString s = primeiroTexto(QString::fromUtf8(c.codigo),
            [&](const QString& l) { return tabelas.value(l).value(QString::fromUtf8(c.chave)); });
        if (c.esperado) {
            EXPECT_EQ(s, QString::fromUtf8(c.esperado));
        } else {
            EXPECT_TRUE(s.isNull());
        }
    }
}

} // namespace
