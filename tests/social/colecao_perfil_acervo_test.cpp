// The profile-collection panel: only items usable here, the equipped border, an equip that moves
// it, and "usar" dropped when the collection was reloaded while the panel was open.
#include "src/l10n/textos.h"
#include "src/widgets/avatar.h"
#include "src/widgets/colecao_perfil_acervo.h"
#include "tests/apoio/acervo_falso.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

// The argument is the equipped frame, with an empty string for none, while coroa stays the
// equipped avatar. The item aro_vitrine appears in the showcase but not among the owned items.
Json estadoAcervo(const char* moldura)
{
    return Json { { "vinculado", true },
        { "itens", { { { "id", "coroa" } }, { { "id", "aro_ouro" } }, { { "id", "so_outro" } }, { { "id", "fundo_t" } } } },
        { "vitrine", { { { "id", "aro_vitrine" } } } },
        { "equipados", { { "avatar", "coroa" }, { "frame", moldura } } } };
}

// The detail panel's task, answering once it ends.
QCoro::Task<bool> detalheAteOFim(ColecaoPerfilAcervo* p, ItemPerfilAcervo i)
{
    // The parameters are taken by value and the task is a local, so all of them live in this frame
    // until the detail panel closes. The value returned gives guardar something to store as the
    // sign of the end.
    auto d = p->detalhe(std::move(i));
    co_await std::move(d);
    co_return true;
}

// Waits for the target and triggers it directly instead of through a mouse event. It returns false
// if the target does not appear in time, so the caller's assert stops the test there.
bool tocar(SocialTeste& t, const QString& nome)
{
    AlvoToque* a = nullptr;
    if (!ate([&] { return (a = t.achar<AlvoToque>(nome)) != nullptr; }))
        return false;
    a->tocar();
    processar();
    return true;
}
} // namespace

// One panel goes through the steps in order, and later steps depend on the state and the counters
// left by earlier ones.
TEST(ColecaoPerfilAcervo, ListaUsaveisEquipaEDescartaUsarDeRevisaoVelha)
{
    SocialTeste t;
    auto fonte = std::make_unique<FonteAcervoFalsa>();
    fonte->itens.insert(QStringLiteral("coroa"), itemCatalogo("coroa", "avatar"));
    fonte->itens.insert(QStringLiteral("aro_ouro"), itemCatalogo("aro_ouro", "moldura"));
    fonte->itens.insert(QStringLiteral("aro_vitrine"), itemCatalogo("aro_vitrine", "moldura"));
    // The third argument ties an item to a game. This one is owned but belongs to another game, so
    // the panel must leave it out; fundo_t names this game and stays.
    fonte->itens.insert(QStringLiteral("so_outro"), itemCatalogo("so_outro", "fundo", "outro"));
    fonte->itens.insert(QStringLiteral("fundo_t"), itemCatalogo("fundo_t", "fundo", "tarvix"));
    LigacaoAcervoPerfil ligacao(t.amb.api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(t.amb.api), std::move(fonte)));
    // Registered before the session is bound, so the first load finds its reply.
    t.amb.srv.responder("GET", "/acervo/estado", R::json(200, estadoAcervo("")));
    ligacao.sessao().vincular(QStringLiteral("eu"), 1);
    EscopoAcervoPerfil::instalar(&t.nav, &ligacao, ligacao.sessao().versao());
    // Counts the runs of the after-equip step: it must stay at 0 for a dropped choice, reach 1 on
    // success and remain there after a refusal.
    int aposEquipar = 0;
    auto* painel = new ColecaoPerfilAcervo(QStringLiteral("pt"), [&aposEquipar]() -> QCoro::Task<> { ++aposEquipar; co_return; });
    (new QVBoxLayout(t.pagina))->addWidget(painel);
    ASSERT_TRUE(ate([&] { return painel->fase() == ColecaoPerfilAcervo::Fase::pronta; }));
    processar();

    // Looks the cell up at each call, so no pointer is kept across a reload that may replace the
    // cells.
    const auto celula = [&](const char* id) { return t.achar<QWidget>(QStringLiteral("acervo-item-") + QLatin1String(id)); };
    for (const char* id : { "coroa", "aro_ouro", "aro_vitrine", "fundo_t" })
        EXPECT_TRUE(celula(id)) << id;
    EXPECT_FALSE(celula("so_outro")) << "exclusive to another game";
    EXPECT_TRUE(celula("coroa")->property("equipado").toBool());
    EXPECT_FALSE(celula("aro_ouro")->property("equipado").toBool());
    salvarPngTeste(t.foto(), QStringLiteral("social"), QStringLiteral("colecao_perfil"));

    // Returns a copy from the session's current items, which stays valid if the session reloads.
    // An unknown id throws and fails the test.
    const auto itemDe = [&](const char* id) {
        for (const ItemPerfilAcervo& i : ligacao.sessao().itens())
            if (i.id() == QLatin1String(id))
                return i;
        throw std::runtime_error(id);
    };
    // A showcase item is not owned: no "usar".
    {
        std::optional<bool> fim;
        [[maybe_unused]] auto guarda = guardar(detalheAteOFim(painel, itemDe("aro_vitrine")), &fim);
        ASSERT_TRUE(ate([&] { return t.achar<QWidget>(QStringLiteral("acervo-detalhe")); }));
        EXPECT_FALSE(t.achar<QWidget>(QStringLiteral("acervo-usar")));
        // Closing the route without a choice must also end the detail task.
        fecharRota(t.achar<QWidget>(QStringLiteral("acervo-detalhe")));
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    }

    // Reloaded elsewhere while the panel was open: the answer is dropped, nothing is sent.
    {
        std::optional<bool> fim;
        [[maybe_unused]] auto guarda = guardar(detalheAteOFim(painel, itemDe("aro_ouro")), &fim);
        ASSERT_TRUE(ate([&] { return t.achar<QWidget>(QStringLiteral("acervo-usar")); }));
        // The reload comes between opening the detail and touching "usar", so the choice was
        // offered for a revision that is no longer current.
        ASSERT_TRUE(esperar(ligacao.sessao().carregar(true)));
        ASSERT_TRUE(tocar(t, QStringLiteral("acervo-usar")));
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
        EXPECT_TRUE(t.pedidos("PUT", "/acervo/equipados").isEmpty());
        EXPECT_EQ(aposEquipar, 0);
        EXPECT_FALSE(painel->ocupado());
    }

    // An equip at the current revision: sent, the after-equip step runs, the border moves.
    ASSERT_TRUE(ate([&] { return painel->fase() == ColecaoPerfilAcervo::Fase::pronta; }));
    t.amb.srv.responder("PUT", "/acervo/equipados", R::json(200, estadoAcervo("aro_ouro")));
    // The state request must report the new frame as well, or the load that follows the equip
    // would bring back the empty one.
    t.amb.srv.responder("GET", "/acervo/estado", R::json(200, estadoAcervo("aro_ouro")));
    {
        std::optional<bool> fim;
        [[maybe_unused]] auto guarda = guardar(detalheAteOFim(painel, itemDe("aro_ouro")), &fim);
        ASSERT_TRUE(tocar(t, QStringLiteral("acervo-usar")));
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    }
    ASSERT_EQ(t.pedidos("PUT", "/acervo/equipados").size(), 1);
    EXPECT_EQ(aposEquipar, 1);
    EXPECT_FALSE(painel->ocupado());
    // During the reload the cell may be absent, so the phase and the pointer are checked before
    // its property is read.
    EXPECT_TRUE(ate([&] {
        QWidget* c = celula("aro_ouro");
        return painel->fase() == ColecaoPerfilAcervo::Fase::pronta && c && c->property("equipado").toBool();
    })) << "the border moves after the new load";

    // A refused equip: the toast, busy cleared, no new load.
    t.amb.srv.responder("PUT", "/acervo/equipados", R::json(503, { { "codigo", "fora" } }));
    // Taken before the refused equip, so that a load caused by the failure would show as a higher
    // count.
    const qsizetype cargas = t.pedidos("GET", "/acervo/estado").size();
    {
        std::optional<bool> fim;
        [[maybe_unused]] auto guarda = guardar(detalheAteOFim(painel, itemDe("fundo_t")), &fim);
        ASSERT_TRUE(tocar(t, QStringLiteral("acervo-usar")));
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    }
    ASSERT_TRUE(toastAtual());
    QStringList textos;
    // The toast's texts are gathered from its child labels and joined in the failure message, so a
    // failing run shows what was displayed.
    for (RotuloTarvix* r : toastAtual()->findChildren<RotuloTarvix*>())
        textos << r->texto();
    EXPECT_TRUE(textos.contains(Textos(QStringLiteral("pt")).t(QStringLiteral("acervo_falhou")))) << textos.join('|').toStdString();
    EXPECT_FALSE(painel->ocupado());
    EXPECT_EQ(aposEquipar, 1);
    EXPECT_EQ(t.pedidos("GET", "/acervo/estado").size(), cargas);

    // Unbound: nothing shown.
    ligacao.sessao().vincular(std::nullopt, 2);
    EscopoAcervoPerfil::instalar(&t.nav, &ligacao, ligacao.sessao().versao());
    processar();
    EXPECT_FALSE(t.achar<QWidget>(QStringLiteral("acervo-atualizar")));
    // The binding is declared after the fixture and so is destroyed before it; taking it out of
    // the scope here keeps the navigator from holding a pointer to it by then.
    EscopoAcervoPerfil::instalar(&t.nav, nullptr, 0);
}
