// Work deferred past the first frame: it waits for a window's paint and that pass's flush, runs
// once, skips an owner that is gone, and still runs where nothing is ever painted.
#include "plataforma/primeiro_quadro.h"

#include "plataforma/relogio.h"
#include "tests/apoio/laco.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Notes, in order, its paints and the deferred work that runs.
class Janela : public QWidget {
public:
    explicit Janela(std::vector<QString>& diario)
        : diario_(diario)
    {
        resize(200, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        diario_.push_back(QStringLiteral("pintura"));
    }

private:
    std::vector<QString>& diario_;
};

class PrimeiroQuadroTeste : public ::testing::Test {
protected:
    PrimeiroQuadroTeste() { primeiroQuadro::reiniciar(); }
    ~PrimeiroQuadroTeste() override { primeiroQuadro::reiniciar(); }
    RelogioManualEscopo tempo;
    std::vector<QString> diario;
};

TEST_F(PrimeiroQuadroTeste, EsperaAPrimeiraPinturaERodaUmaVez)
{
    QObject dono;
    auto semDono = std::make_unique<QObject>();
    primeiroQuadro::depois(&dono, [this] { diario.push_back(QStringLiteral("trabalho")); });
    primeiroQuadro::depois(semDono.get(), [this] { diario.push_back(QStringLiteral("sem dono")); });
    semDono.reset();
    processar();
    EXPECT_TRUE(diario.empty()) << "nothing painted yet";
    EXPECT_FALSE(primeiroQuadro::passou());

    Janela j(diario);
    j.show();
    processar(10);
    ASSERT_FALSE(diario.empty());
    EXPECT_EQ(diario.front(), QStringLiteral("pintura"));
    EXPECT_EQ(std::count(diario.cbegin(), diario.cend(), QStringLiteral("trabalho")), 1);
    EXPECT_EQ(std::count(diario.cbegin(), diario.cend(), QStringLiteral("sem dono")), 0);
    EXPECT_TRUE(primeiroQuadro::passou());

    // Later work no longer waits for a frame, nor for the clock: the next turn.
    diario.clear();
    primeiroQuadro::depois(&dono, [this] { diario.push_back(QStringLiteral("depois")); });
    EXPECT_TRUE(diario.empty());
    processar();
    EXPECT_EQ(diario, std::vector<QString> { QStringLiteral("depois") });
    // The limit that was set for the first frame fires nothing more.
    tempo.relogio.avancar(primeiroQuadro::limitePadrao);
    processar();
    EXPECT_EQ(diario.size(), 1u);
}

TEST_F(PrimeiroQuadroTeste, SemPinturaRodaNoLimite)
{
    QObject dono;
    int vezes = 0;
    primeiroQuadro::depois(&dono, [&vezes] { ++vezes; }, 300ms);
    processar();
    tempo.relogio.avancar(299ms);
    EXPECT_EQ(vezes, 0);
    tempo.relogio.avancar(1ms);
    EXPECT_EQ(vezes, 1);
    // A paint after the limit does not run it again.
    Janela j(diario);
    j.show();
    processar(10);
    EXPECT_EQ(vezes, 1);
}

} // namespace
