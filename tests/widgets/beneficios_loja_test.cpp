// The store benefits card: what the summary, bar and button say for a benefits object, the
// collection against the fake API (busy, refresh, after-collect, refusal), and pictures.
#include "src/navegacao/navegacao.h"
#include "src/widgets/beneficios_loja.h"

#include "plataforma/navegador.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

Json beneficios(Json dias, Json saldo, Json teto, bool coletavel = false, Json diario = 20)
{
    Json b = { { "cartao", { { "dias_restantes", std::move(dias) }, { "coletavel", coletavel }, { "diario", std::move(diario) } } },
        { "cofrinho", { { "saldo", std::move(saldo) } } } };
    if (!teto.is_null())
        b["cofrinho"]["teto"] = std::move(teto);
    return b;
}

TEST(BeneficiosLoja, ResumoBarraERotulo)
{
    const Textos tx(QStringLiteral("pt"));
    struct Caso {
        const char* nome;
        Json b;
        bool mostrar;
        QString resumo;
        double fracao;
        QString rotulo;
    };
    const QString cartao3 = tx.t(QStringLiteral("loja_cartao_dias"), { { QStringLiteral("n"), QStringLiteral("3") } });
    const QString cofre510 = tx.t(QStringLiteral("loja_cofrinho_saldo"), { { QStringLiteral("n"), QStringLiteral("5") }, { QStringLiteral("t"), QStringLiteral("10") } });
    const QString coletar = tx.t(QStringLiteral("loja_coletar"), { { QStringLiteral("n"), QStringLiteral("20") } });
    for (const Caso& c : {
             Caso { "0/0, even collectable", beneficios(0, 0, 10, true), false, {}, 0, {} },
             Caso { "5/10", beneficios(0, 5, 10), true, cofre510, 0.5, cofre510 },
             Caso { "cap 0", beneficios(0, 5, 0), true, tx.t(QStringLiteral("loja_cofrinho_saldo"), { { QStringLiteral("n"), QStringLiteral("5") }, { QStringLiteral("t"), QStringLiteral("0") } }), 1.0, {} },
             Caso { "above the cap", beneficios(0, 50, 10), true, {}, 1.0, {} },
             Caso { "card and bank", beneficios(3.9, 5, 10), true, cartao3 + QStringLiteral(" • ") + cofre510, 0.5, {} },
             Caso { "collectable", beneficios(3, 0, Json(), true), true, cartao3, 0, coletar },
             Caso { "nothing at all", Json::object(), false, {}, 0, {} },
             Caso { "wrong kinds", Json { { "cartao", 7 }, { "cofrinho", { { "saldo", "muito" }, { "teto", 1e300 } } } }, false, {}, 0, {} },
         }) {
        const ResumoBeneficios r = resumoBeneficios(tx, c.b);
        EXPECT_EQ(r.mostrar, c.mostrar) << c.nome;
        if (!c.resumo.isEmpty())
            EXPECT_EQ(r.resumo, c.resumo) << c.nome;
        EXPECT_DOUBLE_EQ(r.fracao, c.fracao) << c.nome;
        if (!c.rotulo.isEmpty())
            EXPECT_EQ(r.rotulo, c.rotulo) << c.nome;
    }
}

class ColetaBeneficios : public ::testing::Test, public AmbienteApiTeste {
protected:
    Jogo jogo { nullptr, api };
    Navegador nav;
    QWidget* pagina = new QWidget;

    ColetaBeneficios()
    {
        definirAnimacoesDesligadas(true);
        api.definirToken(QStringLiteral("tok"));
        srv.responder("GET", QStringLiteral("/estado"), R::json(200, { { "perfil", { { "id", "eu" } } } }));
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        pagina->setAutoFillBackground(true);
        new QVBoxLayout(pagina);
        nav.empilhar(rota(pagina, { .animar = false }));
        nav.show();
    }
    ~ColetaBeneficios() override { definirAnimacoesDesligadas(false); }
};

TEST_F(ColetaBeneficios, ColetaUmaVezAtualizaERecusa)
{
    int depois = 0;
    auto* card = new BeneficiosLoja(jogo, beneficios(3, 5, 10, true), [&depois]() -> QCoro::Task<> {
        ++depois;
        co_return;
    });
    pagina->layout()->addWidget(card);
    QCoreApplication::processEvents();
    srv.responder("POST", QStringLiteral("/loja/cartao/coletar"), R::json(200, { { "ok", true } }).reter());
    QTest::mouseClick(card->botao(), Qt::LeftButton);
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(card->botao()->carregando());
    QTest::mouseClick(card->botao(), Qt::LeftButton); // busy: nothing more
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !card->ocupado(); }));
    const auto coletas = srv.pedidosPara("POST", QStringLiteral("/loja/cartao/coletar"));
    ASSERT_EQ(coletas.size(), 1);
    EXPECT_EQ(coletas[0].json(), Json::object());
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/estado")).size(), 1);
    EXPECT_EQ(depois, 1);
    EXPECT_FALSE(card->botao()->carregando());

    // Refused: the error is shown, nothing refreshed, the button free again.
    srv.responder("POST", QStringLiteral("/loja/cartao/coletar"), R::json(409, { { "codigo", "ja_coletado" } }));
    QTest::mouseClick(card->botao(), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/loja/cartao/coletar")).size() == 2 && !card->ocupado(); }));
    EXPECT_TRUE(toastAtual());
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/estado")).size(), 1);
    EXPECT_EQ(depois, 1);
    EXPECT_TRUE(card->botao()->habilitado());
}

TEST_F(ColetaBeneficios, CompactoSoAbreALoja)
{
    // The store as the registry builds it: only the tab it was asked for matters here.
    QString aba;
    registroTelas::registrar(QStringLiteral("TelaLoja"), [&aba](const PedidoTela& p) -> QWidget* {
        aba = p.argumentos.value(QStringLiteral("aba")).toString();
        return new QWidget;
    });
    auto* compacto = new BeneficiosLoja(jogo, beneficios(3, 5, 10, true), {}, true);
    auto* cheio = new BeneficiosLoja(jogo, beneficios(3, 5, 10, true));
    auto* so = new BeneficiosLoja(jogo, beneficios(0, 5, 10));
    pagina->layout()->addWidget(compacto);
    pagina->layout()->addWidget(cheio);
    pagina->layout()->addWidget(so);
    static_cast<QVBoxLayout*>(pagina->layout())->addStretch();
    QCoreApplication::processEvents();
    EXPECT_EQ(compacto->width(), 210);
    EXPECT_FALSE(so->botao());
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("beneficios_loja_pt"));
    QTest::mouseClick(compacto->botao(), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return !aba.isEmpty(); }));
    EXPECT_EQ(aba, QStringLiteral("ofertas"));
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/loja/cartao/coletar")).isEmpty());
    registroTelas::remover(QStringLiteral("TelaLoja"));
}

} // namespace
