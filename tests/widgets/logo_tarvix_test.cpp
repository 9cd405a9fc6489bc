// The game logo: the logo art of its screen's language, the drawn word where there is none.
#include "src/widgets/logo_tarvix.h"

#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/leitor_memoria.h"

#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Each test ships its own art through `ativos` before it builds a logo. The asset reader and the
// asset list are set through global calls, so `TearDown` has to clear both or one test's art would
// show up in the next.
class LogoArte : public ::testing::Test {
protected:
    void TearDown() override
    {
        definirLeitorAtivos(nullptr);
        Arte::esquecer();
    }
    // Ships the logo art named in `chaves`.
    static void ativos(const QStringList& chaves)
    {
        // The same keys go to two places: the reader supplies the bytes, and the set given to
        // `Arte` says which art exists. An empty list declares that there is no art.
        auto l = std::make_unique<LeitorEmMemoria>();
        QSet<QString> todas;
        for (const QString& c : chaves) {
            l->arquivos[c] = bytesPng({ 64, 20 }, Qt::cyan);
            todas.insert(c);
        }
        definirLeitorAtivos(std::move(l));
        Arte::definirAssets(todas);
    }
};

TEST_F(LogoArte, ArteDaLinguaDaTelaOuAPalavraDesenhada)
{
    const QString tela = QStringLiteral("assets/art/telas/logo_tarvix.png");
    const QString ja = QStringLiteral("assets/art/telas/logo_tarvix_ja.png");
    struct Caso {
        const char* nome;
        QStringList enviados;
        const char* lingua;
        QString esperado; // empty: the drawn word
    };
    const Caso casos[] = {
        { "sem arte", {}, "pt", {} },
        { "arte comum", { tela }, "pt", tela },
        { "japones sem arte propria", { tela }, "ja", tela },
        { "japones com a sua", { tela, ja }, "ja", ja },
        { "portugues ignora a japonesa", { tela, ja }, "pt", tela },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The art has to be declared before the logo is built, because the logo looks it up on its
        // own.
        ativos(c.enviados);
        QWidget pai;
        pai.setLocale(QLocale(QString::fromLatin1(c.lingua)));
        pai.resize(300, 100);
        // Made without a parent, as screens make it, then placed.
        auto* logo = new LogoTarvix(70);
        // Until this call the logo has the default locale. Qt hands it the page's locale on
        // reparenting, so the art must follow a language that arrives after construction.
        logo->setParent(&pai);
        pai.show();
        auto* arte = logo->findChild<ImagemArte*>();
        ASSERT_TRUE(arte);
        // Loading is asynchronous, and reading the fallback flag earlier would catch an unfinished
        // state.
        ASSERT_TRUE(ate([&] { return !arte->carregando(); }));
        EXPECT_EQ(arte->mostrandoReserva(), c.esperado.isEmpty());
        if (!c.esperado.isEmpty()) {
            EXPECT_EQ(arte->caminho(), c.esperado);
            EXPECT_FALSE(arte->imagem().isNull());
        }
    }
}

TEST_F(LogoArte, SegueATrocaDeLingua)
{
    const QString ja = QStringLiteral("assets/art/telas/logo_tarvix_ja.png");
    ativos({ QStringLiteral("assets/art/telas/logo_tarvix.png"), ja });
    QWidget pai;
    pai.setLocale(QLocale(QStringLiteral("pt")));
    auto* logo = new LogoTarvix(44, &pai);
    const QString nomePt = logo->accessibleName();
    // Qt passes the new locale on to the child at once. The path is read without waiting, so the
    // logo has to change it within this call.
    pai.setLocale(QLocale(QStringLiteral("ja")));
    EXPECT_EQ(logo->findChild<ImagemArte*>()->caminho(), ja);
    EXPECT_NE(logo->accessibleName(), nomePt);
}

} // namespace
