// Documents acceptance: which links are usable, the account's sheet and the social sign-in it
// completes, against the fake API; pictures of the sheet.
#include "src/widgets/documentos.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/estado/documentos_legais.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pagina_teste.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_http_falso.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// Keeps a task's result; the test waits for `fim` with `ate`.
template <class T>
QCoro::Task<> guardar(QCoro::Task<T> t, std::optional<T>* r, bool* fim)
{
    *r = co_await std::move(t);
    *fim = true;
}

TEST(LinksDocumentos, SoNaOrigemDaApi)
{
    struct Caso {
        const char* base;
        Json url;
        bool usavel;
    };
    const char* https = "https://api.tarvix.gg/tarvix/api/v1";
    const char* local = "http://127.0.0.1:8080/tarvix/api/v1";
    // A link must match the base in scheme, host and port. Host case does not matter and 443
    // equals the default port of https, while 8443 does not. User data, a missing host, a relative
    // path or a number rule it out. Plain http passes for the local address; the last row is
    // refused although link and base share their origin.
    for (const Caso& c : {
             Caso { https, "https://api.tarvix.gg/termos", true },
             Caso { https, "https://API.tarvix.gg:443/termos", true },
             Caso { https, "https://api.tarvix.gg:8443/termos", false },
             Caso { https, "http://api.tarvix.gg/termos", false },
             Caso { https, "https://outro.example/termos", false },
             Caso { https, "https://eu:x@api.tarvix.gg/termos", false },
             Caso { https, "https:///termos", false },
             Caso { https, "/termos", false },
             Caso { https, 7, false },
             Caso { local, "http://127.0.0.1:8080/termos", true },
             Caso { local, "http://127.0.0.1:9090/termos", false },
             Caso { local, "https://127.0.0.1:8080/termos", false },
             Caso { "http://api.tarvix.gg/v1", "http://api.tarvix.gg/termos", false },
         }) {
        // Just one link is given, so this also shows that a document with missing fields can still
        // be read; the link is judged afterwards.
        const Json d = { { "terms_url", c.url } };
        EXPECT_EQ(linkDocumento(DocumentosAceite::ler(d)->termosUrl, QString::fromLatin1(c.base)).has_value(), c.usavel) << c.base << " " << c.url.dump();
    }
    // The complete set: both links and both versions. The versions must be texts, so the number 2
    // below makes the whole set unusable although its links are fine.
    const Json bom = { { "terms_url", "https://api.tarvix.gg/t" }, { "privacy_url", "https://api.tarvix.gg/p" }, { "terms_version", "3" }, { "privacy_version", "2" } };
    EXPECT_TRUE(temLinksDosDocumentos(*DocumentosAceite::ler(bom), QString::fromLatin1(https)));
    Json numerica = bom;
    numerica["privacy_version"] = 2;
    EXPECT_FALSE(temLinksDosDocumentos(*DocumentosAceite::ler(numerica), QString::fromLatin1(https)));
}

// The fakes and the server come before the Api, and the Api before legais, which is built on it.
// Destruction runs the other way, so nothing here outlives what it refers to.
class Documentos : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServidorHttpFalso srv;
    Api api;
    DocumentosLegais legais { api };
    Navegador nav;
    QWidget* pagina = new QWidget;

    Documentos()
    {
        // Sheets appear and leave at once: the pictures show them whole.
        definirAnimacoesDesligadas(true);
        // The preferences are one shared instance. Forgetting them here and in the destructor
        // keeps one test's values out of the next.
        Preferencias::instancia().esquecer();
        // With the prefix set on the server, the tests can name paths from /conta or /auth
        // onwards, while the Api calls the full address.
        srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
        api.definirDispositivo(QStringLiteral("txteste00001"));
        api.definirToken(QStringLiteral("t1"));
        pagina->setObjectName(QStringLiteral("pagina"));
        empilharPaginaTeste(nav, pagina);
        processar();
    }
    ~Documentos() override
    {
        Preferencias::instancia().esquecer();
        definirAnimacoesDesligadas(false);
    }

    // The links are built on the fake server's own address, so they share the Api's origin and
    // count as usable. The version argument changes the terms alone; the privacy version stays
    // "2". The acceptance date is added just when asked for.
    Json docs(const char* versao = "3", bool aceito = false) const
    {
        Json d = { { "terms_url", (srv.base() + QStringLiteral("/termos")).toStdString() },
            { "privacy_url", (srv.base() + QStringLiteral("/privacidade")).toStdString() }, { "terms_version", versao }, { "privacy_version", "2" } };
        if (aceito)
            d["accepted_at"] = "2026-01-02T03:04:05Z";
        return d;
    }
    // The sheet on show (a closed one waits for its deferred deletion).
    QWidget* folha() const
    {
        for (QWidget* w : nav.findChildren<QWidget*>(QStringLiteral("aceite-documentos")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Gives nullptr when no sheet is showing or the name is not found. Most callers use the result
    // directly, so they first wait for folhaAberta.
    template <class T = QWidget>
    T* achar(const char* nome) const { return folha() ? folha()->findChild<T*>(QString::fromLatin1(nome)) : nullptr; }
    bool folhaAberta() const { return folha() != nullptr; }
    // Depth 1 means that the page is alone again in the navigator. This is stronger than the sheet
    // being hidden, and a test needs it before it opens a second sheet.
    bool folhaSaiu()
    {
        return ate([&] { return nav.profundidade() == 1; });
    }
    // A real mouse click rather than a call to the widget, so a disabled or busy button is tested
    // as a user would meet it.
    void marcar() { QTest::mouseClick(achar("aceite-marcador"), Qt::LeftButton); }
    void confirmar() { QTest::mouseClick(achar("aceite-confirmar"), Qt::LeftButton); }
    void foto(const char* nome)
    {
        processar();
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QString::fromLatin1(nome));
    }
};

TEST_F(Documentos, ContaAbreMarcaEConfirmaUmaVez)
{
    srv.responder("GET", "/conta/jogos-v1", R::json(200, { { "documentos", docs() } }));
    // The reply is held back until liberar, which keeps the first send pending while the second
    // click arrives.
    srv.responder("POST", "/conta/jogos-v1/aceite", R::json(200, { { "ok", true } }).reter());
    auto tarefa = abrirAceiteDocumentos(pagina, &legais);
    ASSERT_TRUE(ate([&] { return folhaAberta(); }));
    EXPECT_TRUE(achar("aceite-link-termos"));
    EXPECT_TRUE(achar("aceite-link-privacidade"));
    EXPECT_FALSE(achar<BotaoTarvix>("aceite-confirmar")->habilitado());
    // A tap on the disabled button neither sends nor closes the sheet.
    confirmar();
    processar();
    ASSERT_TRUE(folhaAberta());
    foto("documentos_aberto_pt");

    marcar();
    EXPECT_TRUE(achar<BotaoTarvix>("aceite-confirmar")->habilitado());
    confirmar();
    confirmar();
    // Once the first request is held, processar gives a second one the chance to show up.
    // Releasing earlier could finish the sheet before a duplicate was noticed.
    ASSERT_TRUE(srv.esperarRetidas(1));
    processar();
    srv.liberar();
    ASSERT_TRUE(ate([&] { return tarefa.isReady(); }));
    const auto enviados = srv.pedidosPara("POST", QStringLiteral("/conta/jogos-v1/aceite"));
    ASSERT_EQ(enviados.size(), 1);
    // The expected body comes from the same documents the sheet was given, so the versions sent
    // must be those that were shown.
    EXPECT_EQ(enviados[0].json(), DocumentosAceite::ler(docs())->versoesAceitas());
    EXPECT_TRUE(folhaSaiu());
}

TEST_F(Documentos, DocumentosMudadosDesmarcamEOProximoEnvioLevaOsNovos)
{
    srv.responder("GET", "/conta/jogos-v1", R::json(200, { { "documentos", docs() } }));
    // The queued 409 answers the first send, and the standing 200 below answers the next one.
    srv.enfileirar("POST", "/conta/jogos-v1/aceite", R::json(409, { { "code", "legal_changed" }, { "documentos", docs("4") } }));
    srv.responder("POST", "/conta/jogos-v1/aceite", R::json(200, Json::object()));
    auto tarefa = abrirAceiteDocumentos(pagina, &legais);
    ASSERT_TRUE(ate([&] { return folhaAberta(); }));
    marcar();
    confirmar();
    // Waits for both signs, the mark cleared and the button no longer loading, so that the next
    // clicks do not fall into the middle of the first send.
    ASSERT_TRUE(ate([&] { return !achar<MarcadorTarvix>("aceite-marcador")->valor() && !achar<BotaoTarvix>("aceite-confirmar")->carregando(); }));
    EXPECT_FALSE(achar<BotaoTarvix>("aceite-confirmar")->habilitado());
    EXPECT_TRUE(folhaAberta());
    marcar();
    confirmar();
    ASSERT_TRUE(ate([&] { return tarefa.isReady(); }));
    const auto enviados = srv.pedidosPara("POST", QStringLiteral("/conta/jogos-v1/aceite"));
    ASSERT_EQ(enviados.size(), 2);
    // The body must carry terms version "4" from the 409 reply. Sending "3" again would accept a
    // text that is no longer current.
    EXPECT_EQ(enviados[1].json(), DocumentosAceite::ler(docs("4"))->versoesAceitas());
}

TEST_F(Documentos, TrocaDeSessaoAntesDeConfirmarNaoEnvia)
{
    srv.responder("GET", "/conta/jogos-v1", R::json(200, { { "documentos", docs() } }));
    auto tarefa = abrirAceiteDocumentos(pagina, &legais);
    ASSERT_TRUE(ate([&] { return folhaAberta(); }));
    marcar();
    // The new token changes the session between the mark and the confirmation. The acceptance was
    // given under "t1" and must not be sent for "t2".
    api.definirToken(QStringLiteral("t2"));
    confirmar();
    processar();
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/conta/jogos-v1/aceite")).isEmpty());
    EXPECT_TRUE(folhaAberta());
    // The sheet stays open after the refused send, so the test closes it and waits for the task to
    // end before the fixture is torn down.
    fecharRota(folha());
    EXPECT_TRUE(ate([&] { return tarefa.isReady(); }));
}

TEST_F(Documentos, JaAceitosSoMostramOsLinks)
{
    for (const char* lingua : { "pt", "ja" }) {
        nav.setLocale(QLocale(QString::fromLatin1(lingua)));
        srv.responder("GET", "/conta/jogos-v1", R::json(200, { { "documentos", docs("3", true) } }));
        auto tarefa = abrirAceiteDocumentos(pagina, &legais);
        ASSERT_TRUE(ate([&] { return folhaAberta(); }));
        EXPECT_TRUE(achar("aceite-ja-aceito")->isVisible());
        // The marker and the button still exist in the sheet, just hidden, so achar finds them and
        // their visibility is what counts.
        EXPECT_FALSE(achar("aceite-marcador")->isVisible());
        EXPECT_FALSE(achar("aceite-confirmar")->isVisible());
        foto(qPrintable(QStringLiteral("documentos_aceitos_") + QLatin1String(lingua)));
        fecharRota(folha());
        ASSERT_TRUE(ate([&] { return tarefa.isReady(); }));
        // Without this wait the next round would open its sheet while the old one was still in the
        // navigator.
        ASSERT_TRUE(folhaSaiu());
    }
    srv.responder("GET", "/conta/jogos-v1", R::json(200, { { "documentos", docs() } }));
    auto tarefa = abrirAceiteDocumentos(pagina, &legais);
    ASSERT_TRUE(ate([&] { return folhaAberta(); }));
    // The locale is still "ja" from the last round of the loop, which is why the picture carries
    // that name.
    foto("documentos_aberto_ja");
    fecharRota(folha());
    ASSERT_TRUE(ate([&] { return tarefa.isReady(); }));
}

TEST_F(Documentos, AceiteSocialRecusasQueNaoSaoDoAceiteVoltamIguais)
{
    const Json corpo = { { "code", "acceptance_required" }, { "documentos", docs() }, { "aceite_social", "tok" } };
    // A null chave leaves the body whole, so the status or the code is what differs; otherwise
    // that one key of a good body is replaced by valor.
    struct Caso {
        int status;
        const char* codigo;
        const char* chave;
        Json valor;
    };
    // An acceptance needs status 428, its own code, a usable token and documents that are a map.
    // Each row breaks one of these.
    for (const Caso& c : { Caso { 400, "acceptance_required", nullptr, nullptr }, Caso { 428, "outro", nullptr, nullptr },
             Caso { 428, "acceptance_required", "aceite_social", "" }, Caso { 428, "acceptance_required", "aceite_social", 5 },
             Caso { 428, "acceptance_required", "documentos", "x" } }) {
        Json b = corpo;
        if (c.chave)
            b[c.chave] = c.valor;
        try {
            // The error must come back with status, code and body untouched, so the caller can
            // handle it as if no acceptance had been tried. Getting past this call without an
            // exception is a failure.
            esperar(concluirAceiteSocial(pagina, &legais, ApiErro(QString::fromLatin1(c.codigo), c.status, b), api.geracao()));
            ADD_FAILURE() << c.status << " " << c.codigo;
        } catch (const ApiErro& e) {
            EXPECT_EQ(e.status, c.status);
            EXPECT_EQ(e.codigo, QString::fromLatin1(c.codigo));
            EXPECT_EQ(e.corpo, b);
        }
    }
    try {
        // A generation one behind stands for a session that changed after the sign-in began. The
        // body is good, so the refusal comes from the generation alone, with a code of its own.
        esperar(concluirAceiteSocial(pagina, &legais, ApiErro(QStringLiteral("acceptance_required"), 428, corpo), api.geracao() - 1));
        ADD_FAILURE();
    } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, QStringLiteral("sessao_alterada"));
        EXPECT_EQ(e.status, 409);
    }
    EXPECT_FALSE(folhaAberta());
    EXPECT_TRUE(srv.pedidos().isEmpty());
}

TEST_F(Documentos, AceiteSocialConfirmadoRepeteAEntradaFechadoNaoDaNada)
{
    const Json corpo = { { "code", "acceptance_required" }, { "documentos", docs() }, { "aceite_social", "tok" } };
    const ApiErro erro(QStringLiteral("acceptance_required"), 428, corpo);
    srv.responder("POST", "/auth/social", R::json(200, { { "token", "s1" } }));

    // The outer optional says whether the task delivered anything, the inner one whether the
    // sign-in was completed. Closing the sheet fills the outer and leaves the inner empty.
    std::optional<std::optional<Json>> fechada;
    bool fim = false;
    auto t1 = guardar(concluirAceiteSocial(pagina, &legais, erro, api.geracao()), &fechada, &fim);
    ASSERT_TRUE(ate([&] { return folhaAberta(); }));
    fecharRota(folha());
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_FALSE(fechada->has_value());
    ASSERT_TRUE(folhaSaiu());

    std::optional<std::optional<Json>> aceita;
    // Reset before the second task, or the wait below would end at once on the first task's true.
    fim = false;
    auto t2 = guardar(concluirAceiteSocial(pagina, &legais, erro, api.geracao()), &aceita, &fim);
    ASSERT_TRUE(ate([&] { return folhaAberta(); }));
    marcar();
    confirmar();
    ASSERT_TRUE(ate([&] { return fim; }));
    const auto& r = *aceita;
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(json::texto(*r, "token"), "s1");
    const auto enviados = srv.pedidosPara("POST", QStringLiteral("/auth/social"));
    // One request for both rounds, so the sheet that was closed sent nothing.
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(enviados[0].json(), (Json { { "aceite_social", "tok" }, { "documentos_aceitos", DocumentosAceite::ler(docs())->versoesAceitas() } }));
}

} // namespace
