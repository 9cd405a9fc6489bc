// The shared cosmetics catalogue: document rules, paging, resolving, the current edition across
// origins, the document cache and the item widget, against a fake catalogue on 127.0.0.1.
#include "plataforma/relogio.h"
#include "src/cosmeticos/cache.h"
#include "src/cosmeticos/catalogo.h"
#include "src/cosmeticos/visual.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the cosmetics catalogue from JSON text to the widget that shows a picture. Helpers build
// valid documents, so each table row breaks one rule and names the error it expects; these are
// parsed directly first, then served by a local HTTP server with a cache folder, two origins and a
// manual clock. A new catalogue over the same folder plays a restart, and counted requests tell a
// cached answer from a fetched one. Answers must be registered before the call that needs them.
const QString versao = QStringLiteral("2025.03.14.2");
// The same edition for Json, which takes std::string. It must stay equal to versao, because the
// served paths are built from one and the documents from the other.
const std::string v = "2025.03.14.2";

// The reader wants a name with a 16-digit hex hash and a .webp or .svg ending, so a test that
// passes "x" breaks the entry on purpose.
Json midia(const std::string& arquivo, int l = 64, int a = 64)
{
    return Json { { "largura", l }, { "altura", a }, { "arquivo", arquivo } };
}

// An item with no exclusivo_de and no produtos, which makes it available to any product. Tests add
// those two fields together, since one without the other is refused.
Json item(const std::string& id)
{
    return Json {
        { "id", id }, { "tipo", "moldura" }, { "raridade", "rara" },
        { "previa", midia(id + ".0123456789abcdef.webp") }, { "tamanhos", Json::object() },
        { "licenca", { { "autor", "x" } } }, { "tags", Json::array() }, { "nomes", { { "pt", id } } }
    };
}

Json indice(int total, bool porId = false, const std::string& ver = v)
{
    return Json { { "schema", 1 }, { "versao", ver }, { "facetas", { { "todos", total } } }, { "total", total },
        { "por_pagina", 24 }, { "resolucao_id", porId }, { "produtos", false } };
}

// Pages count from 1. Without ids, page n holds items (n - 1) * 24 up to the smaller of total and
// n * 24: page 3 of 49 holds only item-48. Given ids are used as they are, even when their number
// is wrong for the page.
Json pagina(int n, int total, std::vector<std::string> ids = {})
{
    if (ids.empty())
        for (int i = (n - 1) * 24; i < std::min(total, n * 24); ++i)
            ids.push_back("item-" + std::to_string(i));
    Json itens = Json::array();
    for (const auto& id : ids)
        itens.push_back(item(id));
    Json p { { "schema", 1 }, { "versao", v }, { "pagina", n }, { "total", total }, { "itens", itens } };
    // The next page is named only while items remain: with 49 items, page 2 has 48 < 49 and names
    // 3, while page 3 has 72 and names none.
    if (n * 24 < total)
        p["proxima"] = n + 1;
    return p;
}

// Turns success into the word "aceito", so a table can hold good and bad rows alike. The type is
// written only when an ErroCatalogo is thrown, so callers start it with a value; other exceptions
// pass through and fail the test.
std::string mensagemDe(const std::function<void()>& f, ErroCatalogo::Tipo* tipo = nullptr)
{
    try {
        f();
    } catch (const ErroCatalogo& e) {
        if (tipo)
            *tipo = e.tipo();
        return e.what();
    }
    return "aceito";
}

// Reads an edition without any request, so tests that count requests start from zero.
CosmeticoEdicao edicaoDe(const Json& j, const QUrl& origem = QUrl(QStringLiteral("https://x.example/")))
{
    return CosmeticoEdicao::ler(j, origem);
}

QByteArray texto(const Json& j) { return QByteArray::fromStdString(j.dump()); }

TEST(CatalogoDocumentos, IndiceRecusaCadaRegraQuebrada)
{
    struct Caso {
        const char* nome;
        std::function<void(Json&)> mudar;
        const char* erro;
    } casos[] = {
        { "valido", [](Json&) {}, "aceito" },
        { "schema 2", [](Json& j) { j["schema"] = 2; }, "Schema" },
        { "todos difere de total", [](Json& j) { j["facetas"]["todos"] = 9; }, "Índice" },
        { "por_pagina 23", [](Json& j) { j["por_pagina"] = 23; }, "Índice" },
        { "total 0", [](Json& j) { j["total"] = 0; j["facetas"]["todos"] = 0; }, "Índice" },
        { "total 9601", [](Json& j) { j["total"] = 9601; j["facetas"]["todos"] = 9601; }, "Índice" },
        { "mes de um digito", [](Json& j) { j["versao"] = "2025.3.14.1"; }, "Índice" },
        { "serie 0", [](Json& j) { j["versao"] = "2025.03.14.0"; }, "Índice" },
        { "digito nao ascii", [](Json& j) { j["versao"] = "2025.03.1\xd9\xa4.1"; }, "Índice" },
        { "faceta 0", [](Json& j) { j["facetas"]["molduras"] = 0; }, "Índice" },
        { "faceta acima do total", [](Json& j) { j["facetas"]["molduras"] = 11; }, "Índice" },
        { "faceta real", [](Json& j) { j["facetas"]["molduras"] = 2.0; }, "Índice" },
        { "resolucao_id texto", [](Json& j) { j["resolucao_id"] = "sim"; }, "Índice" },
        { "total enorme", [](Json& j) { j["total"] = 18446744073709551615ull; }, "Índice" },
    };
    for (const auto& c : casos) {
        Json j = indice(10);
        c.mudar(j);
        // The document goes through text and lerDocumento first, so it is parsed again just as a
        // served one would be.
        EXPECT_EQ(mensagemDe([&] { edicaoDe(catalogoCosmeticos::lerDocumento(QString::fromUtf8(texto(j)))); }), c.erro) << c.nome;
    }
    const CosmeticoEdicao e = edicaoDe(indice(10, true));
    EXPECT_EQ(e.versao, versao);
    EXPECT_EQ(e.facetas.value(QStringLiteral("todos")), 10);
    EXPECT_TRUE(e.resolucaoId);
    // Media addresses are built from the origin, the edition and midia/, so a new edition changes
    // all of them.
    EXPECT_EQ(e.baseMidia().toString(), QStringLiteral("https://x.example/2025.03.14.2/midia/"));
}

TEST(CatalogoDocumentos, PaginaConfereQuantidadeEConsistencia)
{
    // 49 items make pages of 24, 24 and 1, which gives a first page with a successor and a last
    // page that is not full.
    const CosmeticoEdicao e = edicaoDe(indice(49));
    // The same id 24 times is refused through the quantity rule, although the list has the right
    // length. A null proxima on the last page counts as absent, but a number there is refused.
    struct Caso {
        const char* nome;
        int n;
        std::function<Json()> doc;
        const char* erro;
    } casos[] = {
        { "pagina 1", 1, [] { return pagina(1, 49); }, "aceito" },
        { "pagina 3 com um item", 3, [] { return pagina(3, 49); }, "aceito" },
        { "id repetido", 3, [] { return pagina(3, 49, { "a" }); }, "aceito" },
        { "id repetido na pagina", 1, [] { auto ids = std::vector<std::string>(24, "a"); return pagina(1, 49, ids); }, "Quantidade da página" },
        { "23 itens", 1, [] { auto j = pagina(1, 49); j["itens"].erase(0); return j; }, "Quantidade da página" },
        { "proxima ausente", 1, [] { auto j = pagina(1, 49); j.erase("proxima"); return j; }, "Página inconsistente" },
        { "proxima na ultima", 3, [] { auto j = pagina(3, 49); j["proxima"] = 4; return j; }, "Página inconsistente" },
        { "proxima nula na ultima", 3, [] { auto j = pagina(3, 49); j["proxima"] = nullptr; return j; }, "aceito" },
        { "outra versao", 1, [] { auto j = pagina(1, 49); j["versao"] = "2025.03.14.1"; return j; }, "Página inconsistente" },
        { "outro numero", 2, [] { return pagina(1, 49); }, "Página inconsistente" },
        { "outro total", 1, [] { auto j = pagina(1, 49); j["total"] = 48; return j; }, "Página inconsistente" },
        { "itens nao lista", 3, [] { auto j = pagina(3, 49); j["itens"] = Json::object(); return j; }, "Tipo de \"itens\"" },
    };
    // c.n is the page that was asked for, so a well-formed page 1 is still refused when it arrives
    // in answer to a request for page 2.
    for (const auto& c : casos)
        EXPECT_EQ(mensagemDe([&] { CosmeticoPagina::ler(c.doc(), e, c.n); }), c.erro) << c.nome;
    const CosmeticoPagina p = CosmeticoPagina::ler(pagina(1, 49), e, 1);
    EXPECT_EQ(p.itens.size(), 24);
    EXPECT_EQ(p.proxima, 2);
    EXPECT_EQ(p.itens[0].previa().endereco().toString(), QStringLiteral("https://x.example/2025.03.14.2/midia/item-0.0123456789abcdef.webp"));
}

TEST(CatalogoDocumentos, ItemValoresEscopoEMidia)
{
    using T = ErroCatalogo::Tipo;
    const QUrl base(QStringLiteral("https://x.example/v/midia/"));
    // The type defaults to formato; rows with a missing field or the wrong JSON type expect
    // tipoJson instead. exclusivo_de and produtos must come together and agree. One row breaks
    // both file name and size, which fixes the order of the checks: the file name is reported
    // first.
    struct Caso {
        const char* nome;
        std::function<void(Json&)> mudar;
        const char* erro;
        T tipo = T::formato;
    } casos[] = {
        { "exclusivo do jogo", [](Json& j) { j["exclusivo_de"] = "tarvix"; j["produtos"] = { "tarvix" }; }, "aceito" },
        { "exclusivo sem produtos", [](Json& j) { j["exclusivo_de"] = "tarvix"; j["produtos"] = Json::array(); }, "Identidade ou escopo" },
        { "produto sem exclusivo", [](Json& j) { j["produtos"] = { "tarvix" }; }, "Identidade ou escopo" },
        { "exclusivo fora do slug", [](Json& j) { j["exclusivo_de"] = "Tarvix"; j["produtos"] = { "Tarvix" }; }, "Identidade ou escopo" },
        { "id maiusculo", [](Json& j) { j["id"] = "Borda"; }, "Identidade ou escopo" },
        { "tipo fora da lista", [](Json& j) { j["tipo"] = "chapeu"; }, "Valor de \"tipo\"" },
        { "raridade numero", [](Json& j) { j["raridade"] = 3; }, "Tipo de \"raridade\"", T::tipoJson },
        { "arquivo sem hash", [](Json& j) { j["previa"]["arquivo"] = "borda.webp"; }, "Arquivo" },
        { "arquivo png", [](Json& j) { j["previa"]["arquivo"] = "borda.0123456789abcdef.png"; }, "Arquivo" },
        { "arquivo com barra", [](Json& j) { j["previa"]["arquivo"] = "../x.0123456789abcdef.svg"; }, "Arquivo" },
        { "largura 0", [](Json& j) { j["previa"]["largura"] = 0; }, "Dimensões de mídia" },
        { "altura 1025", [](Json& j) { j["previa"]["altura"] = 1025; }, "Dimensões de mídia" },
        { "arquivo antes das dimensoes", [](Json& j) { j["previa"] = midia("x", 0, 0); }, "Arquivo" },
        { "nomes lista", [](Json& j) { j["nomes"] = Json::array(); }, "Tipo de \"nomes\"", T::tipoJson },
        { "sem tags", [](Json& j) { j.erase("tags"); }, "Tipo de \"tags\"", T::tipoJson },
        { "movimento desconhecido", [](Json& j) { j["animacao"] = { { "tipo", "giro" } }; }, "Valor de \"tipo\"" },
    };
    for (const auto& c : casos) {
        Json j = item("borda");
        c.mudar(j);
        T tipo {};
        EXPECT_EQ(mensagemDe([&] { CosmeticoItem::ler(j, base); }, &tipo), c.erro) << c.nome;
        // An accepted item leaves tipo at its starting value, so there is no error type to
        // compare.
        if (std::string(c.erro) != "aceito") {
            EXPECT_EQ(tipo, c.tipo) << c.nome;
        }
    }

    // The duration is held between 1200 and 16000 ms: 500 rises to 1200 and 20000 falls to 16000.
    // It is 3600 when not given, even for an item without movement.
    struct Duracao {
        Json animacao;
        std::optional<CosmeticoMovimento> movimento;
        int ms;
    } duracoes[] = {
        { nullptr, std::nullopt, 3600 },
        { { { "tipo", "pulso" }, { "duracao_ms", 500 } }, CosmeticoMovimento::pulso, 1200 },
        { { { "tipo", "rotacao" }, { "duracao_ms", 20000 } }, CosmeticoMovimento::rotacao, 16000 },
        { { { "tipo", "flutuar" } }, CosmeticoMovimento::flutuar, 3600 },
    };
    for (const auto& d : duracoes) {
        Json j = item("borda");
        // A null in the table means that the item has no animacao field at all.
        if (!d.animacao.is_null())
            j["animacao"] = d.animacao;
        const CosmeticoItem i = CosmeticoItem::ler(j, base);
        EXPECT_EQ(i.movimento(), d.movimento);
        EXPECT_EQ(i.duracaoMs(), d.ms);
    }

    Json j = item("borda");
    // An item exclusive to another product still parses; it is disponivelEm that turns it away, so
    // callers have to ask.
    j["exclusivo_de"] = "outro";
    j["produtos"] = { "outro" };
    EXPECT_FALSE(CosmeticoItem::ler(j, base).disponivelEm(QStringLiteral("tarvix")));
    EXPECT_TRUE(CosmeticoItem::ler(item("borda"), base).disponivelEm(QStringLiteral("tarvix")));
}

TEST(CatalogoDocumentos, ImagemEscolheALarguraQueBasta)
{
    const QUrl base(QStringLiteral("https://x.example/m/"));
    Json j = item("borda");
    j["tamanhos"] = { { "512", midia("b512.0123456789abcdef.webp", 512, 512) }, { "256", midia("b256.0123456789abcdef.webp", 256, 256) },
        { "1024", midia("b1024.0123456789abcdef.svg", 1024, 1024) } };
    const CosmeticoItem i = CosmeticoItem::ler(j, base);
    // The narrowest WebP that is wide enough is chosen: 200 takes 256 and 300 takes 512. For 900
    // none is, so the widest WebP serves and the 1024 entry, an SVG, is passed over. At 128 the
    // preview is still used.
    const std::pair<int, QString> casos[] = { { 200, "b256" }, { 300, "b512" }, { 900, "b512" }, { 128, "borda" }, { 256, "b256" } };
    for (const auto& [w, nome] : casos)
        EXPECT_TRUE(i.imagem(w).endereco().fileName().startsWith(nome + u'.')) << w;

    Json s = item("borda");
    // With only an SVG among the sizes the preview is the answer, until the item has a visual,
    // which is then used even though it is an SVG.
    s["tamanhos"] = { { "512", midia("b512.0123456789abcdef.svg") } };
    EXPECT_TRUE(CosmeticoItem::ler(s, base).imagem(600).endereco().fileName().startsWith(QLatin1String("borda.")));
    s["visual"] = midia("vis.0123456789abcdef.svg");
    EXPECT_TRUE(CosmeticoItem::ler(s, base).imagem(600).endereco().fileName().startsWith(QLatin1String("vis.")));
}

TEST(CatalogoDocumentos, OrigemSoHttpsOuLoopback)
{
    // HTTPS is required except on loopback, and the address must end in a slash, since paths are
    // appended to it. A user name, a query or a fragment is refused.
    const std::pair<const char*, bool> casos[] = {
        { "https://colecao.example/", true },
        { "http://127.0.0.1:8080/acervo/", true },
        { "http://colecao.example/", false },
        { "https://colecao.example/acervo", false },
        { "https://u:p@colecao.example/", false },
        { "https://colecao.example/?q=1", false },
        { "https://colecao.example/#f", false },
        { "file:///etc/", false },
    };
    for (const auto& [origem, ok] : casos) {
        ErroCatalogo::Tipo tipo {};
        // The constructor does the check, so a bad origin fails before a request can be made.
        const std::string m = mensagemDe([&] { CosmeticoCatalogo c { QUrl(QString::fromLatin1(origem)) }; }, &tipo);
        EXPECT_EQ(m == "aceito", ok) << origem << ": " << m;
        if (!ok) {
            EXPECT_EQ(tipo, ErroCatalogo::Tipo::argumento) << origem;
            // rfind with position 0 is a starts-with test: the text after the word origem is left
            // free.
            EXPECT_EQ(m.rfind("origem", 0), 0u) << m;
        }
    }
}

// --- over the network ---------------------------------------------------------------------

class CatalogoRede : public ::testing::Test {
protected:
    // Timeouts run on this clock, so they pass only when a test advances it.
    RelogioManualEscopo relogio;
    QTemporaryDir dir;
    ServidorHttpFalso srv;
    QNetworkAccessManager rede;
    // Declared after rede, whose address it receives, so that it is destroyed first.
    std::unique_ptr<CosmeticoCatalogo> cat;

    void SetUp() override { novoCatalogo(); }
    // A fresh catalogue over the same cache (a restart).
    void novoCatalogo()
    {
        // Primary and mirror are the same server under /p/ and /e/, so the request path tells
        // which origin was asked. Only the folder carries over from the earlier catalogue;
        // anything it held in memory is gone.
        cat = std::make_unique<CosmeticoCatalogo>(QUrl(srv.base() + QStringLiteral("/p/")),
            CosmeticoCatalogo::Opcoes { QUrl(srv.base() + QStringLiteral("/e/")), dir.path(), &rede });
    }
    QUrl origem() const { return QUrl(srv.base() + QStringLiteral("/p/")); }
    CosmeticoEdicao edicao(int total, bool porId = false) { return edicaoDe(indice(total, porId), origem()); }
    // Serves as many pages as total needs: for 49 the loop runs while 0, 24 and 48 are below it,
    // which makes three.
    void servirPaginas(const QString& raiz, int total)
    {
        for (int n = 1; (n - 1) * 24 < total; ++n)
            srv.responder("GET", raiz + versao + QStringLiteral("/todos/%1.json").arg(n), ServidorHttpFalso::json(200, pagina(n, total)));
    }
    // Counts over the whole test: limparRoteiro drops the prepared answers but leaves the requests
    // already logged.
    int pedidosA(const QString& caminho) const { return srv.pedidosPara("GET", caminho).size(); }
};

TEST_F(CatalogoRede, QuarentaENoveItensEmTresPaginasEACacheDispensaOPedido)
{
    servirPaginas(QStringLiteral("/p/"), 49);
    const auto e = edicao(49);
    // A page past the end is an empty page with no successor, not an error, so a caller may stop
    // on either sign.
    const std::tuple<int, int, std::optional<int>> esperado[] = { { 1, 24, 2 }, { 2, 24, 3 }, { 3, 1, std::nullopt }, { 4, 0, std::nullopt } };
    for (const auto& [n, quantos, proxima] : esperado) {
        const CosmeticoPagina p = esperar(cat->pagina(e, n));
        EXPECT_EQ(p.itens.size(), quantos) << n;
        EXPECT_EQ(p.proxima, proxima) << n;
    }
    EXPECT_EQ(srv.pedidos().size(), 3); // page 4 is past the end: no request
    EXPECT_EQ(srv.pedidos()[0].cabecalho("accept"), "application/json");

    // After the restart page 2 can only come from the folder, so the number of requests stays at
    // 3.
    novoCatalogo();
    EXPECT_EQ(esperar(cat->pagina(e, 2)).itens.size(), 24);
    EXPECT_EQ(srv.pedidos().size(), 3);
    // Page 0 is a caller's mistake and throws, unlike page 4 above.
    EXPECT_THROW(esperar(cat->pagina(e, 0)), ErroCatalogo);
}

TEST_F(CatalogoRede, RespostaSoJsonDe200SemRedirecionarAte256KiB)
{
    // Pads a valid index to an exact length by adding a field after the opening brace. The 7 is
    // the text around the filler: five characters for "x":" and two for the closing quote and
    // comma.
    const auto corpoDe = [](qsizetype tamanho) {
        QByteArray b = texto(indice(3));
        b.insert(1, "\"x\":\"" + QByteArray(tamanho - b.size() - 7, 'a') + "\",");
        return b;
    };
    // Checks the padding sum first, because the two rows at the limit differ by a single byte.
    ASSERT_EQ(corpoDe(262'144).size(), 262'144);
    // A 200 with the wrong content type is refused and named by its status, while a charset after
    // application/json is accepted. A redirect is reported as HTTP 302 instead of being followed.
    struct Caso {
        const char* nome;
        ServidorHttpFalso::Resposta r;
        const char* erro;
    } casos[] = {
        { "json", ServidorHttpFalso::json(200, indice(3)), "aceito" },
        { "json com charset", ServidorHttpFalso::bruta(200, texto(indice(3)), "application/json; charset=utf-8"), "aceito" },
        { "texto puro", ServidorHttpFalso::bruta(200, texto(indice(3)), "text/plain"), "HTTP 200" },
        { "500", ServidorHttpFalso::json(500, Json::object()), "HTTP 500" },
        { "redirecao", ServidorHttpFalso::bruta(302, {}, "application/json").com("Location", "/outro/"), "HTTP 302" },
        { "256 KiB", ServidorHttpFalso::bruta(200, corpoDe(262'144), "application/json"), "aceito" },
        { "256 KiB e um byte", ServidorHttpFalso::bruta(200, corpoDe(262'145), "application/json"), "Página do acervo acima do limite" },
        { "utf-8 invalido", ServidorHttpFalso::bruta(200, "{\"schema\":1,\"x\":\"\xff\"}", "application/json"), "UTF-8" },
        { "schema 2", ServidorHttpFalso::json(200, Json { { "schema", 2 } }), "Schema" },
        { "nao objeto", ServidorHttpFalso::json(200, Json::array({ 1 })), "Schema" },
    };
    for (auto& c : casos) {
        srv.limparRoteiro();
        srv.responder("GET", QStringLiteral("/p/2025.03.14.2/indice.json"), c.r);
        novoCatalogo();
        // Each row asks for the same address, so a document accepted and cached by an earlier row
        // would otherwise answer for this one.
        QDir(dir.path()).removeRecursively();
        EXPECT_EQ(mensagemDe([&] { esperar(cat->edicaoPorVersao(versao)); }), c.erro) << c.nome;
    }
    // The target of the 302 was not requested.
    EXPECT_EQ(pedidosA(QStringLiteral("/outro/")), 0);
    EXPECT_THROW(esperar(cat->edicaoPorVersao(QStringLiteral("2025.3.14.1"))), ErroCatalogo);
}

TEST_F(CatalogoRede, SemCabecalhoEm10sEsgotaOTempo)
{
    // The answer is held back, so the server has the request but the client gets no header.
    srv.responder("GET", QStringLiteral("/p/2025.03.14.2/indice.json"), ServidorHttpFalso::json(200, indice(3)).reter());
    std::exception_ptr erro;
    bool fim = false;
    // The lambda object is gone after this statement while the coroutine goes on, so what it needs
    // is passed as parameters, which live in its frame, and not captured. The exception is stored,
    // since no one awaits the task.
    [[maybe_unused]] auto t = [](CosmeticoCatalogo* c, std::exception_ptr* erro, bool* fim) -> QCoro::Task<> {
        try {
            auto e = c->edicaoPorVersao(versao);
            co_await std::move(e);
        } catch (...) {
            *erro = std::current_exception();
        }
        *fim = true;
    }(cat.get(), &erro, &fim);
    // The clock may move only once the request has reached the server; advancing earlier could
    // pass before the timeout has started.
    ASSERT_TRUE(srv.esperarRetidas(1));
    relogio.relogio.avancar(Relogio::ms(9'999));
    // Gives a timeout that came too early the chance to show before fim is tested at 9,999 ms.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fim);
    relogio.relogio.avancar(Relogio::ms(1));
    ASSERT_TRUE(ate([&] { return fim; }));
    ErroCatalogo::Tipo tipo {};
    // Rethrows the stored exception just to read its type; the message is not compared.
    mensagemDe([&] { std::rethrow_exception(erro); }, &tipo);
    EXPECT_EQ(tipo, ErroCatalogo::Tipo::tempo);
}

TEST_F(CatalogoRede, ResolverPorIdDocumento)
{
    // With resolucaoId true, resolver asks for id/<id>.json and does not walk the pages.
    const auto e = edicao(3, true);
    const QString raiz = QStringLiteral("/p/2025.03.14.2/id/");
    Json outro { { "schema", 1 }, { "versao", v }, { "item", item("alheio") } };
    outro["item"]["exclusivo_de"] = "outro";
    outro["item"]["produtos"] = { "outro" };
    srv.responder("GET", raiz + QStringLiteral("borda.json"), ServidorHttpFalso::json(200, Json { { "schema", 1 }, { "versao", v }, { "item", item("borda") } }));
    // The document asked for as trocado holds borda, so its identity does not match the request.
    srv.responder("GET", raiz + QStringLiteral("trocado.json"), ServidorHttpFalso::json(200, Json { { "schema", 1 }, { "versao", v }, { "item", item("borda") } }));
    srv.responder("GET", raiz + QStringLiteral("alheio.json"), ServidorHttpFalso::json(200, outro));
    srv.responder("GET", raiz + QStringLiteral("quebrado.json"), ServidorHttpFalso::json(500, Json::object()));

    EXPECT_EQ(esperar(cat->resolver(e, QStringLiteral("borda")))->id(), QStringLiteral("borda"));
    // The acervo: prefix is dropped before the lookup, so both spellings share one cached
    // document.
    EXPECT_EQ(esperar(cat->resolver(e, QStringLiteral("acervo:borda")))->id(), QStringLiteral("borda"));
    EXPECT_EQ(pedidosA(raiz + QStringLiteral("borda.json")), 1); // the second came from the cache
    // An item of another product and a 404 both give an empty result. Other failures throw, as the
    // 500 below does, so that a broken service is not taken for a missing item.
    EXPECT_FALSE(esperar(cat->resolver(e, QStringLiteral("alheio"))));
    EXPECT_FALSE(esperar(cat->resolver(e, QStringLiteral("sumido")))); // 404
    // An id that is not a valid slug yields nothing and sends no request, so text such as ../x
    // does not reach a path.
    const int antes = srv.pedidos().size();
    EXPECT_FALSE(esperar(cat->resolver(e, QStringLiteral("Borda"))));
    EXPECT_FALSE(esperar(cat->resolver(e, QStringLiteral("../x"))));
    EXPECT_EQ(srv.pedidos().size(), antes);
    EXPECT_EQ(mensagemDe([&] { esperar(cat->resolver(e, QStringLiteral("quebrado"))); }), "HTTP 500");
    EXPECT_EQ(mensagemDe([&] { esperar(cat->resolver(e, QStringLiteral("trocado"))); }), "Identidade divergente");
}

TEST_F(CatalogoRede, ResolverVarrendoPaginasPulaOAlheio)
{
    Json p1 = pagina(1, 26);
    // Page 1 gets an alvo that belongs to another product and page 2 a free one, so the walk must
    // go on past the first match.
    p1["itens"][3]["id"] = "alvo";
    p1["itens"][3]["exclusivo_de"] = "outro";
    p1["itens"][3]["produtos"] = { "outro" };
    srv.responder("GET", QStringLiteral("/p/2025.03.14.2/todos/1.json"), ServidorHttpFalso::json(200, p1));
    srv.responder("GET", QStringLiteral("/p/2025.03.14.2/todos/2.json"), ServidorHttpFalso::json(200, pagina(2, 26, { "alvo", "fim" })));
    const auto e = edicao(26);
    const auto achado = esperar(cat->resolver(e, QStringLiteral("alvo")));
    ASSERT_TRUE(achado);
    // Having no exclusive product proves that the item came from page 2.
    EXPECT_FALSE(achado->exclusivoDe());
    // An unknown id ends the walk after the last page with an empty result.
    EXPECT_FALSE(esperar(cat->resolver(e, QStringLiteral("nenhum"))));
}

TEST_F(CatalogoRede, EdicaoAtualEntreOrigensCacheEUltimaAceita)
{
    // Primary down, nothing cached: the mirror's edition.
    srv.responder("GET", QStringLiteral("/p/atual.json"), ServidorHttpFalso::json(503, Json::object()));
    srv.responder("GET", QStringLiteral("/e/atual.json"), ServidorHttpFalso::json(200, indice(3)));
    servirPaginas(QStringLiteral("/e/"), 3);
    const auto e = esperar(cat->edicao());
    // The edition keeps the origin it came from, so its pages are read from the mirror as well.
    EXPECT_EQ(e.origem, QUrl(srv.base() + QStringLiteral("/e/")));
    // The test asked only for the edition, but edicao also reads its page 1 from the same origin.
    EXPECT_EQ(pedidosA(QStringLiteral("/e/2025.03.14.2/todos/1.json")), 1);

    // Mirror invalid and uncached: the primary's failure is the one reported.
    srv.limparRoteiro();
    novoCatalogo();
    // The new catalogue forgets what was in memory and this forgets what was on disk; with either
    // left, the edition accepted above could hide the failure.
    QDir(dir.path()).removeRecursively();
    srv.responder("GET", QStringLiteral("/p/atual.json"), ServidorHttpFalso::json(503, Json::object()));
    // A total of 0 breaks the index rules, so the mirror answers but gives no usable edition.
    srv.responder("GET", QStringLiteral("/e/atual.json"), ServidorHttpFalso::json(200, indice(0)));
    EXPECT_EQ(mensagemDe([&] { esperar(cat->edicao()); }), "HTTP 503");

    // Primary answers once, then fails: its cached copy carries the next start.
    srv.limparRoteiro();
    srv.responder("GET", QStringLiteral("/p/atual.json"), ServidorHttpFalso::json(200, indice(3)));
    servirPaginas(QStringLiteral("/p/"), 3);
    EXPECT_EQ(esperar(cat->edicao()).origem, origem());
    srv.limparRoteiro();
    srv.responder("GET", QStringLiteral("/p/atual.json"), ServidorHttpFalso::queda());
    // The restart leaves the folder as the only source of the edition while the connection drops.
    novoCatalogo();
    EXPECT_EQ(esperar(cat->edicao()).origem, origem());
    // A cached copy from the primary is preferred to asking the mirror.
    EXPECT_EQ(pedidosA(QStringLiteral("/e/atual.json")), 2); // only the two earlier rounds
}

TEST_F(CatalogoRede, ChamadasSimultaneasDividemUmaAtualizacao)
{
    // Holding the answer keeps the first update open while the second call arrives; without it the
    // first could finish and there would be nothing to share.
    srv.responder("GET", QStringLiteral("/p/atual.json"), ServidorHttpFalso::json(200, indice(3)).reter());
    servirPaginas(QStringLiteral("/p/"), 3);
    int prontas = 0;
    // The lambda captures nothing and takes pointers, so each coroutine has what it needs in its
    // own frame.
    const auto pedir = [](CosmeticoCatalogo* c, int* prontas) -> QCoro::Task<> {
        auto e = c->edicao();
        co_await std::move(e);
        ++*prontas;
    };
    [[maybe_unused]] auto a = pedir(cat.get(), &prontas);
    [[maybe_unused]] auto b = pedir(cat.get(), &prontas);
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return prontas == 2; }));
    EXPECT_EQ(pedidosA(QStringLiteral("/p/atual.json")), 1);
    // From here the answer is no longer held, so the next call can finish by itself.
    srv.limparRoteiro();
    srv.responder("GET", QStringLiteral("/p/atual.json"), ServidorHttpFalso::json(200, indice(3)));
    esperar(cat->edicao()); // a finished update is not reused
    EXPECT_EQ(pedidosA(QStringLiteral("/p/atual.json")), 2);
    EXPECT_EQ(pedidosA(QStringLiteral("/p/2025.03.14.2/todos/1.json")), 1); // same edition: page 1 not read again
}

TEST_F(CatalogoRede, CacheQueNaoGravaNaoAtrapalha)
{
    // The cache folder cannot be made (a file stands there): every read goes to the network.
    QFile bloqueio(dir.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // The folder lies below a plain file, so creating it fails each time.
    cat = std::make_unique<CosmeticoCatalogo>(origem(), CosmeticoCatalogo::Opcoes { QUrl(srv.base() + QStringLiteral("/e/")), bloqueio.fileName() + QStringLiteral("/c"), &rede });
    servirPaginas(QStringLiteral("/p/"), 3);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(esperar(cat->pagina(edicao(3), 1)).itens.size(), 3);
    // Both reads gave the full page, and two requests show that nothing was kept between them.
    EXPECT_EQ(srv.pedidos().size(), 2);
}

// --- cache --------------------------------------------------------------------------------

TEST(CatalogoCache, QuarentaEOitoPorOrigemPoupandoAPagina1DaEdicaoAtual)
{
    QTemporaryDir dir;
    CosmeticoCacheLocal cache(dir.path());
    const QString o = QStringLiteral("https://o.example/");
    const auto chave = [&](int n) { return o + QStringLiteral("|/2025.03.14.2/todos/%1.json").arg(n); };
    // lista returns keys with the cache's prefix, while gravar and ler take them without it.
    const auto completa = [&](int n) { return CosmeticoCacheLocal::prefixo + chave(n); };

    for (int n = 1; n <= 48; ++n)
        esperar(cache.gravar(chave(n), QStringLiteral("p%1").arg(n)));
    esperar(cache.gravar(chave(49), QStringLiteral("p49")));
    EXPECT_FALSE(esperar(cache.ler(chave(1)))) << "oldest dropped";
    EXPECT_EQ(cache.lista(o).size(), 48);

    // With page 1 of the current edition oldest, the second oldest goes instead.
    esperar(cache.gravar(o + QStringLiteral("|/atual.json"), QString::fromUtf8(texto(indice(3)))));
    // The atual.json written just before names this edition, which is how the cache can tell that
    // page 1 belongs to the current one.
    esperar(cache.gravar(chave(1), QStringLiteral("p1"))); // drops 2, page 1 now newest
    // Rewriting the 47 keys from 3 to 49 puts them behind page 1 and leaves it the oldest of the
    // 48, the next to go by age alone.
    for (int n = 3; n <= 49; ++n)
        esperar(cache.gravar(chave(n), QStringLiteral("q%1").arg(n))); // rewrites move to the end
    EXPECT_EQ(cache.lista(o).first(), completa(1));
    // One key too many: page 1 is spared, so page 3, the next oldest, is dropped in its place.
    esperar(cache.gravar(chave(50), QStringLiteral("p50")));
    EXPECT_EQ(esperar(cache.ler(chave(1))), QStringLiteral("p1"));
    EXPECT_FALSE(esperar(cache.ler(chave(3))));
    EXPECT_EQ(esperar(cache.ler(chave(4))), QStringLiteral("q4"));
    EXPECT_EQ(cache.lista(o).size(), 48);
    // The current-edition document stays outside the bound: pages 1 and 4 to 50 already make 48,
    // and it is still there.
    EXPECT_EQ(esperar(cache.ler(o + QStringLiteral("|/atual.json"))).has_value(), true);

    // Another origin has its own bound; no key text ever names a file.
    esperar(cache.gravar(QStringLiteral("https://b.example/|/../../x.json"), QStringLiteral("b")));
    // The key holds ../ on purpose; the check below finds only names of 64 hex digits in the
    // folder.
    EXPECT_EQ(cache.lista(QStringLiteral("https://b.example/")).size(), 1);
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(f).hasMatch()) << f.toStdString();
}

// --- widget -------------------------------------------------------------------------------

TEST(CatalogoVisual, SvgSoQuandoNaoSaiDeSi)
{
    // References must stay inside the drawing, as #a or url(#g). An outside address is refused in
    // an href, a fill or an @import, and so is a document type with an entity. The root must be
    // svg and the text must be complete.
    const std::pair<const char*, bool> casos[] = {
        { "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>", true },
        { "<svg xmlns='http://www.w3.org/2000/svg'><defs><linearGradient id='g'/></defs><rect fill='url(#g)'/></svg>", true },
        { "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'><use xlink:href='#a'/></svg>", true },
        { "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'><image xlink:href='https://x/y.png'/></svg>", false },
        { "<svg xmlns='http://www.w3.org/2000/svg'><image href='file:///etc/passwd'/></svg>", false },
        { "<svg xmlns='http://www.w3.org/2000/svg'><rect fill='url(https://x/p.svg#g)'/></svg>", false },
        { "<svg xmlns='http://www.w3.org/2000/svg'><style>@import url(x.css);</style></svg>", false },
        { "<!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><svg xmlns='http://www.w3.org/2000/svg'>&e;</svg>", false },
        { "<html/>", false },
        { "<svg", false },
    };
    for (const auto& [svg, ok] : casos)
        EXPECT_EQ(visualCosmetico::svgAutocontido(svg), ok) << svg;
}

TEST_F(CatalogoRede, VisualMostraAMidiaOuAReserva)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'><rect width='64' height='32' fill='#27e8d2'/></svg>";
    const QByteArray fora = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'><image xlink:href='https://x/y.png'/></svg>";
    const QUrl base(srv.base() + QStringLiteral("/m/"));
    // Builds an item whose preview is 64 by 32, twice as wide as high, so that a widget that
    // ignored the proportion would show it in its size.
    const auto itemCom = [&](const char* previa) {
        Json j = item("borda");
        j["previa"] = midia(previa, 64, 32);
        return CosmeticoItem::ler(j, base);
    };
    srv.responder("GET", QStringLiteral("/m/bom.0123456789abcdef.svg"), ServidorHttpFalso::bruta(200, svg, "image/svg+xml"));
    srv.responder("GET", QStringLiteral("/m/fora.0123456789abcdef.svg"), ServidorHttpFalso::bruta(200, fora, "image/svg+xml"));
    // Points at the good picture, so following the redirect would show an image and fail the row.
    srv.responder("GET", QStringLiteral("/m/longe.0123456789abcdef.svg"), ServidorHttpFalso::bruta(302, {}, "image/svg+xml").com("Location", "/m/bom.0123456789abcdef.svg"));
    // The drawing itself is valid and is followed by tetoMidia spaces, so its length is the only
    // reason to refuse it.
    srv.responder("GET", QStringLiteral("/m/enorme.0123456789abcdef.svg"), ServidorHttpFalso::bruta(200, svg + QByteArray(visualCosmetico::tetoMidia, ' '), "image/svg+xml"));

    const std::pair<const char*, bool> casos[] = {
        { "bom.0123456789abcdef.svg", true },
        { "fora.0123456789abcdef.svg", false },
        { "longe.0123456789abcdef.svg", false },
        { "enorme.0123456789abcdef.svg", false },
        { "sumido.0123456789abcdef.webp", false },
    };
    for (const auto& [arquivo, mostra] : casos) {
        CosmeticoVisual w(itemCom(arquivo), 64, false, new QLabel(QStringLiteral("?")), &rede);
        w.resize(w.sizeHint());
        // The picture arrives through the event loop; before this ends, neither the image nor the
        // fallback is settled.
        esperar(w.carregado());
        EXPECT_EQ(!w.imagem().isNull(), mostra) << arquivo;
        // The fallback shows exactly when there is no picture, so a failed load does not leave the
        // widget blank.
        EXPECT_EQ(w.mostraReserva(), !mostra) << arquivo;
        if (mostra) {
            // The height follows the item's proportion: a width of 64 at 64 by 32 gives 32.
            EXPECT_EQ(w.sizeHint(), QSize(64, 32));
            EXPECT_EQ(w.imagem().width(), 64);
        }
    }
}

} // namespace
