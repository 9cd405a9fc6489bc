// CarregaApi against the fake API server: loading, content, error and retry, reloads.
#include "apoio_kit.h"

#include "plataforma/preferencias.h"
#include "src/l10n/textos.h"
#include "src/rede/api.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/estados.h"
#include "ui/tema/texto.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Joins the fake server and its Api with a kit window. Tests script `srv` before calling novo(),
// because the loader sends its request without being told to. Members are destroyed before base
// classes, so the window and the loaders in it go while `api` still exists.
class CarregaApiTeste : public ::testing::Test, protected AmbienteApiTeste {
protected:
    // A loader of "/loja" whose content shows the body's "titulo".
    CarregaApi<Json>* novo()
    {
        Api* a = &api;
        auto* c = new CarregaApi<Json>([a] { return a->get(QStringLiteral("/loja")); },
            [this](CarregaApi<Json>*, const Json& dados) {
                // Counts how often content is built, which lets a test tell one shared load (1)
                // from an answer that was dropped (0).
                ++construcoes;
                auto* r = new RotuloTarvix(json::qtexto(dados, "titulo"), corpoEstilo(16));
                r->setObjectName(QStringLiteral("conteudo"));
                return r;
            },
            j.pagina);
        // The loader is a child of the page but in no layout, so it needs its size and show() by
        // hand.
        c->resize(600, 400);
        c->show();
        return c;
    }

    // Gives an empty string when the current widget is not a RotuloTarvix, so it can be called in
    // any phase.
    static QString conteudo(CarregaApiBase* c)
    {
        auto* r = qobject_cast<RotuloTarvix*>(c->atual());
        return r ? r->texto() : QString();
    }

    JanelaKit j;
    int construcoes = 0;
};

} // namespace

TEST_F(CarregaApiTeste, CarregandoDepoisConteudo)
{
    // A held reply keeps the loader in its loading phase until liberar(), long enough to check it
    // and take the picture.
    srv.responder("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Ofertas" } }).reter());
    auto* c = novo();
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_EQ(c->fase(), CarregaApiBase::Fase::carregando);
    EXPECT_TRUE(qobject_cast<Carregando*>(c->atual()));
    salvarPng(j.foto(), QStringLiteral("carrega-api-carregando"));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return c->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(conteudo(c), QStringLiteral("Ofertas"));
    EXPECT_EQ(srv.pedidos().size(), 1);
}

TEST_F(CarregaApiTeste, FalhaMostraOErroETentarDeNovoCarregaOutraVez)
{
    struct Caso {
        const char* nome;
        std::optional<ServidorHttpFalso::Resposta> falha; // none: nobody listening at all
        QString texto; // the error state's text
        Gx icone;
        bool cabecalhoRuim = false; // refused before sending: status 0 too, but not "no connection"
    };
    const Textos tx(QStringLiteral("en"));
    const Caso casos[] = {
        { "erro do servidor", ServidorHttpFalso::json(500, Json::object()), tx.erro(QStringLiteral("erro_500")), Gx::info },
        { "codigo conhecido", ServidorHttpFalso::json(409, { { "codigo", "grupo_nao_pronto" } }), tx.erro(QStringLiteral("grupo_nao_pronto")), Gx::info },
        { "sem rede", std::nullopt, tx.t(QStringLiteral("sem_rede_texto")), Gx::servidor },
        { "pedido recusado", ServidorHttpFalso::json(200, Json::object()), tx.erro(QStringLiteral("cabecalho_invalido")), Gx::info, true },
    };
    // Guards the last case: if this code had no text of its own and fell back to the generic one,
    // that case could not tell the two apart.
    ASSERT_NE(tx.erro(QStringLiteral("cabecalho_invalido")), tx.erro(QStringLiteral("generico")));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        srv.limparRoteiro();
        // Clears the count of requests too, so the total at the end of the loop belongs to this
        // case alone.
        srv.esquecerPedidos();
        if (caso.cabecalhoRuim)
            api.definirDispositivo(QStringLiteral("tx\x7f"));
        else if (caso.falha)
            srv.enfileirar("GET", QStringLiteral("/loja"), *caso.falha);
        else
            api.definirBase(QStringLiteral("http://127.0.0.1:1") + prefixoApiTeste); // refused: no reply at all
        // The queued failure is used up by the first request, and this standing reply then serves
        // the retry. It is held so that the loading phase after the click can be observed.
        srv.responder("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Ofertas" } }).reter());
        auto* c = novo();
        ASSERT_TRUE(ate([&] { return c->fase() == CarregaApiBase::Fase::falhou; }));
        // Undoes whichever setting the case spoiled, before the click, so that the retry can reach
        // the server.
        api.definirBase(srv.base() + prefixoApiTeste);
        api.definirDispositivo(QStringLiteral("txteste00001"));
        auto* estado = qobject_cast<EstadoErro*>(c->atual());
        ASSERT_TRUE(estado);
        EXPECT_EQ(estado->rotulo()->texto(), caso.texto);
        EXPECT_EQ(qobject_cast<IconeTarvix*>(estado->icone())->icone(), caso.icone);
        if (caso.icone == Gx::servidor)
            salvarPng(j.foto(), QStringLiteral("carrega-api-erro"));

        // Retry: back to loading at once, then the content.
        QTest::mouseClick(estado->acao(), Qt::LeftButton);
        // Checked with no turn of the event loop in between: the click itself must change the
        // phase.
        EXPECT_EQ(c->fase(), CarregaApiBase::Fase::carregando);
        ASSERT_TRUE(srv.esperarRetidas(1));
        srv.liberar();
        ASSERT_TRUE(ate([&] { return c->fase() == CarregaApiBase::Fase::mostrando; }));
        EXPECT_EQ(conteudo(c), QStringLiteral("Ofertas"));
        // A failure sent by the server counts two requests, the failed one and the retry. With no
        // network or a refused header the first never arrived, so only the retry counts.
        EXPECT_EQ(srv.pedidos().size(), caso.falha && !caso.cabecalhoRuim ? 2 : 1);
        delete c;
    }
}

TEST_F(CarregaApiTeste, RecargaQueFalhaMantemOConteudo)
{
    // Replies are taken in order: the first load gets 200, the first reload 503 and the second
    // reload 200.
    srv.enfileirar("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Ofertas" } }));
    srv.enfileirar("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(503, Json::object()));
    srv.enfileirar("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Novas" } }));
    auto* c = novo();
    ASSERT_TRUE(ate([&] { return c->fase() == CarregaApiBase::Fase::mostrando; }));
    QWidget* antes = c->atual();
    // The wait returns normally although the load fails: the failure is kept in erro() and not
    // thrown.
    QCoro::waitFor(c->recarregar());
    EXPECT_EQ(c->fase(), CarregaApiBase::Fase::mostrando);
    EXPECT_TRUE(c->erro());
    // The same pointer, so the old content was left in place and not rebuilt. A failure reaches
    // the error state only when there is nothing to show.
    EXPECT_EQ(c->atual(), antes);
    QCoro::waitFor(c->recarregar());
    EXPECT_FALSE(c->erro());
    EXPECT_EQ(conteudo(c), QStringLiteral("Novas"));
}

TEST_F(CarregaApiTeste, PedirDeNovoDuranteACargaEsperaAMesmaCarga)
{
    srv.responder("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Ofertas" } }).reter());
    auto* c = novo();
    ASSERT_TRUE(srv.esperarRetidas(1));
    // recarregar() during a load joins it: no second request goes out, and this task ends when the
    // running load does. The builder therefore runs only once.
    auto outra = c->recarregar();
    processar();
    EXPECT_EQ(srv.pedidos().size(), 1);
    srv.liberar();
    QCoro::waitFor(std::move(outra));
    EXPECT_EQ(c->fase(), CarregaApiBase::Fase::mostrando);
    EXPECT_EQ(srv.pedidos().size(), 1);
    EXPECT_EQ(construcoes, 1);
}

TEST_F(CarregaApiTeste, CarregarDeNovoDuranteACargaFazOutraDepoisDela)
{
    srv.responder("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Ofertas" } }).reter());
    auto* c = novo();
    ASSERT_TRUE(srv.esperarRetidas(1));
    // A search typed while the list loads: its load starts once the running one ends.
    auto outra = c->carregarDeNovo();
    processar();
    EXPECT_EQ(srv.pedidos().size(), 1);
    // Swapped while the first request is still held, so the follow-up request finds "Busca".
    srv.responder("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Busca" } }));
    srv.liberar();
    QCoro::waitFor(std::move(outra));
    // Two requests, where recarregar() in the same position makes one. Use carregarDeNovo() when
    // what is being asked for has changed and the running load would bring an outdated answer.
    EXPECT_EQ(srv.pedidos().size(), 2);
    EXPECT_EQ(conteudo(c), QStringLiteral("Busca"));
}

TEST_F(CarregaApiTeste, TrocaDeIdiomaRecarregaEARespostaVelhaNaoVence)
{
    // Numbers the requests as they arrive, so each reply shows which of them it answers.
    int n = 0;
    srv.aoPedir([&n](const ServidorHttpFalso::Pedido&) {
        ++n;
        return std::optional(ServidorHttpFalso::json(200, { { "titulo", n == 1 ? "velha" : "nova" } }).reter());
    });
    auto* c = novo();
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Setting the page's locale reaches its child widgets. Unlike carregarDeNovo(), the loader
    // does not wait here: the second request leaves while the first is still held, so two are in
    // flight at once.
    j.pagina->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_TRUE(srv.esperarRetidas(2));
    srv.liberarUma(); // the old answer arrives first
    processar(20);
    // The first answer belongs to the language just left, so it must be dropped even though it
    // arrived intact and nothing newer is there yet.
    EXPECT_NE(conteudo(c), QStringLiteral("velha"));
    srv.liberarUma();
    ASSERT_TRUE(ate([&] { return conteudo(c) == QStringLiteral("nova"); }));
}

TEST_F(CarregaApiTeste, CarregadorSemValorContinuaCarregando)
{
    // A null Json counts as no value yet: the loader stays in its loading phase, with neither
    // content nor an error.
    auto* c = new CarregaApi<Json>([]() -> QCoro::Task<Json> { co_return Json(); }, [](CarregaApi<Json>*, const Json&) { return new QWidget; }, j.pagina);
    processar();
    EXPECT_EQ(c->fase(), CarregaApiBase::Fase::carregando);
    EXPECT_TRUE(qobject_cast<Carregando*>(c->atual()));
}

TEST_F(CarregaApiTeste, RespostaDepoisDeSairDaTelaNaoFazNada)
{
    srv.responder("GET", QStringLiteral("/loja"), ServidorHttpFalso::json(200, { { "titulo", "Ofertas" } }).reter());
    auto* c = novo();
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Deleted with its request still open. The reply released next must find nobody to build for,
    // so the count stays at 0.
    delete c;
    srv.liberar();
    processar(20);
    EXPECT_EQ(construcoes, 0);
}
