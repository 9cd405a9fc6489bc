// The busy guard and the layout emptier every screen shares.
#include "ui/kit/botao.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/ocupado.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(OcupadoKit, UmaMudancaPorVezELiberaAoFim)
{
    std::vector<bool> ouvidos;
    auto ocupado = std::make_unique<Ocupado>([&](bool o) { ouvidos.push_back(o); });
    auto* botao = new BotaoTarvix({ .rotulo = QStringLiteral("Salvar") });
    {
        std::optional<Ocupado::Posse> posse = ocupado->tomar(botao);
        ASSERT_TRUE(posse);
        EXPECT_TRUE(ocupado->ocupado());
        EXPECT_TRUE(botao->carregando());
        EXPECT_FALSE(ocupado->tomar()) << "a second start while the first runs";
        // Moved into a running change, it still releases once.
        std::optional<Ocupado::Posse> levada = std::move(posse);
        posse.reset();
        EXPECT_TRUE(ocupado->ocupado());
    }
    EXPECT_FALSE(ocupado->ocupado());
    EXPECT_FALSE(botao->carregando());
    EXPECT_EQ(ouvidos, (std::vector<bool> { true, false }));

    // A change that outlives its owner (and its button) releases harmlessly.
    std::optional<Ocupado::Posse> tardia = ocupado->tomar(botao);
    ASSERT_TRUE(tardia);
    delete botao;
    ocupado.reset();
    tardia.reset();
    EXPECT_EQ(ouvidos, (std::vector<bool> { true, false, true, false }));
}

TEST(EsvaziarLayout, TiraTudoAninhadoEApagaDepois)
{
    QWidget dono;
    auto* l = new QVBoxLayout(&dono);
    auto* solto = new QWidget;
    l->addWidget(solto);
    auto* dentro = new QHBoxLayout;
    auto* aninhado = new QWidget;
    dentro->addWidget(aninhado);
    l->addLayout(dentro);
    l->addStretch();
    QPointer<QWidget> a(solto), b(aninhado);

    esvaziarLayout(l);
    EXPECT_EQ(l->count(), 0);
    // Out of the tree at once (nothing finds them), deleted once their events end.
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(dono.findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(a->isHidden() && b->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

} // namespace
