/*
 * Tests the release notes from the JSON document to the card, the notice and the screen, including
 * which picture addresses may be fetched. The fixture points the site's base address and the
 * notes' address at a local fake server, and clears the shared notes state before and after each
 * test. Entries are either served as a document, which must be registered before the screen opens,
 * or parsed directly and handed to a widget. Labels are then read back by object name.
 */
#include "src/estado/novidades.h"
#include "plataforma/preferencias.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/telas/conhecimento/novidades.h"
#include "src/widgets/cartao_novidade.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/tema/texto.h"

#include "src/estado/estado_apoio.h"

#include <QBuffer>
#include <QScopeGuard>

namespace {

// An asset reader that has nothing: no shipped copy of the notes either.
class LeitorVazio : public LeitorAtivos {
public:
    QCoro::Task<QByteArray> load(QString chave) override
    {
        // The co_return below is never reached, but it makes this function a coroutine: the
        // exception is kept in the task and reaches the caller that awaits it, as with a real
        // failed load.
        throw ErroAtivo(chave);
        co_return {};
    }
};

Json entradaNovidade(const char* versao, const char* titulo, Json extra = Json::object())
{
    // The defaults are uneven on purpose of coverage: the 7 among the items must come out as text,
    // and English has a title but no sentence or items.
    Json e { { "versao", versao }, { "data", "2026-03-01" },
        { "textos",
            { { "pt", { { "titulo", titulo }, { "frase", "Uma temporada nova chegou." }, { "itens", { "Heróis novos", "Mapa revisto", 7 } } } },
                { "en", { { "titulo", "English title" } } } } } };
    // Replaces whole top-level keys, so { "data", "" } empties the date, while a new "textos"
    // would drop both languages.
    e.update(extra);
    return e;
}

// Keeps the order in which the labels are found. A label with empty text gives one empty string,
// whereas a missing label gives an empty list; the tests rely on that difference.
QStringList textosDe(QWidget* w, const char* nome)
{
    QStringList r;
    for (auto* l : w->findChildren<RotuloTarvix*>(QLatin1String(nome)))
        r << l->texto();
    return r;
}

class NovidadesTeste : public ConhecimentoBase {
protected:
    PreferenciasFalsas prefs;
    ServidorHttpFalso site;
    NovidadesTeste()
    {
        // Environment variable and notes address are process-wide, so they are set before a widget
        // can read them, and the destructor takes the variable away again.
        qputenv("TARVIX_SITE_BASE", site.base().toUtf8());
        Novidades::esquecer();
        Novidades::endereco = QUrl(site.base() + QStringLiteral("/novidades/tarvix/novidades.json"));
    }
    ~NovidadesTeste() override
    {
        qunsetenv("TARVIX_SITE_BASE");
        Novidades::esquecer();
    }
    // With no entries the server still sends a valid document, one whose version list is empty.
    void documento(std::vector<Json> entradas)
    {
        Json d { { "versoes", Json::array() } };
        for (Json& e : entradas)
            d["versoes"].push_back(std::move(e));
        site.responder("GET", "/novidades/tarvix/novidades.json", ServidorHttpFalso::json(200, d));
    }
};

} // namespace

TEST(RegraImagemNovidade, SoOSitePorHttpsOuOLocal)
{
    const QString https = QStringLiteral("https://tarvix.gg");
    const QString local = QStringLiteral("http://127.0.0.1:8123");
    // The address must begin with the base followed by a slash. That refuses the bare site, a
    // longer host that merely starts with the site's name, and another port. A plain http base is
    // accepted only for the local machine.
    struct Caso {
        QString imagem, base;
        bool aceita;
    } casos[] = {
        { "https://tarvix.gg/novidades/2.3.webp", https, true },
        { "https://TARVIX.gg/x.png", https, false }, // the prefix is the site's own spelling
        { "https://tarvix.gg", https, false },
        { "https://tarvix.gg.outro.net/x.png", https, false },
        { "http://tarvix.gg/x.png", https, false },
        { "https://outro.net/x.png", https, false },
        { "https://tarvix.gg/x.png", QStringLiteral("http://tarvix.gg"), false }, // plain http only on loopback
        { "http://127.0.0.1:8123/img/a.png", local, true },
        { "http://127.0.0.1:8124/img/a.png", local, false },
        { "", https, false },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(enderecoImagemNovidade(c.imagem, c.base).has_value(), c.aceita) << qPrintable(c.imagem) << " on " << qPrintable(c.base);
}

TEST_F(NovidadesTeste, SoBuscaAImagemDoSiteSemRedirecionar)
{
    ServidorHttpFalso outro;
    // The same machine under another host name. The server can be reached, so a wrong fetch would
    // be recorded there instead of just failing.
    const QString alheio = outro.base().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    QImage png(32, 18, QImage::Format_RGB32);
    png.fill(Qt::red);
    // The inner scope ends the buffer, which writes into these bytes, before they are handed to
    // the servers.
    QByteArray bytes;
    {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        png.save(&b, "PNG");
    }
    site.responder("GET", "/img/boa.png", ServidorHttpFalso::bruta(200, bytes, "image/png"));
    site.responder("GET", "/img/volta.png", ServidorHttpFalso::bruta(302, {}).com("Location", "/img/destino.png"));
    site.responder("GET", "/img/destino.png", ServidorHttpFalso::bruta(200, bytes, "image/png"));
    outro.responder("GET", "/img/boa.png", ServidorHttpFalso::bruta(200, bytes, "image/png"));

    const QString https = site.base().replace(QStringLiteral("http://"), QStringLiteral("https://"));
    std::vector<CartaoNovidade*> cartoes;
    // Only the first and last addresses match the site's base; the second has another host and the
    // third another scheme. The last one is fetched but answers with a redirect, so it ends
    // without a picture too.
    for (const QString& img : { site.base() + "/img/boa.png", alheio + "/img/boa.png", https + "/img/boa.png", site.base() + "/img/volta.png" })
        cartoes.push_back(new CartaoNovidade(EntradaNovidade::ler(entradaNovidade("2.3.0", "t", Json { { "imagem", img.toStdString() } })), "pt", false, base));
    // Waits for both permitted requests. The event rounds after it give an unwanted request time
    // to arrive before the checks that there was none.
    ASSERT_TRUE(ate([&] { return cartoes[0]->imagem()->daRede() && !site.pedidosPara("GET", "/img/volta.png").isEmpty(); }));
    processar(20);
    EXPECT_TRUE(outro.pedidos().isEmpty()) << "another host is never asked";
    EXPECT_TRUE(site.pedidosPara("GET", "/img/destino.png").isEmpty()) << "a redirect is not followed";
    EXPECT_EQ(site.pedidosPara("GET", "/img/boa.png").size(), 1) << "only the plain-site address was fetched";
    for (size_t i = 1; i < cartoes.size(); ++i)
        EXPECT_FALSE(cartoes[i]->imagem()->daRede()) << i;
}

TEST_F(NovidadesTeste, CartaoLinhaDeVersaoTextosEPontos)
{
    // A missing date and an empty one must look the same: the version stands alone, without the
    // separator dot.
    Json semData = entradaNovidade("2.1.0", "Sem data");
    semData.erase("data");
    Json dataVazia = entradaNovidade("2.2.0", "Vazia", { { "data", "" } });
    Json semTextos { { "versao", "1.0.0" } };
    auto* a = new CartaoNovidade(EntradaNovidade::ler(semData), "ja", false, base); // no Japanese texts: Portuguese
    auto* b = new CartaoNovidade(EntradaNovidade::ler(dataVazia), "en", false, base);
    auto* c = new CartaoNovidade(EntradaNovidade::ler(semTextos), "pt", false, base);
    auto* d = new CartaoNovidade(EntradaNovidade::ler(entradaNovidade("2.3.0", "Com data")), "pt", false, base);
    EXPECT_EQ(textosDe(a, "novidade-versao"), QStringList { "2.1.0" });
    EXPECT_EQ(textosDe(a, "novidade-titulo"), QStringList { "Sem data" });
    EXPECT_EQ(textosDe(a, "novidade-ponto-texto"), (QStringList { "Heróis novos", "Mapa revisto", "7" }));
    EXPECT_EQ(textosDe(b, "novidade-versao"), QStringList { "2.2.0" });
    EXPECT_EQ(textosDe(b, "novidade-titulo"), QStringList { "English title" });
    // The fallback to Portuguese is for a whole language, not for single fields: English exists
    // here, so its missing items stay missing.
    EXPECT_TRUE(textosDe(b, "novidade-ponto-texto").isEmpty());
    EXPECT_EQ(textosDe(c, "novidade-titulo"), QStringList { "" });
    EXPECT_EQ(textosDe(d, "novidade-versao"), QStringList { "2.3.0 · 2026-03-01" });
}

TEST_F(NovidadesTeste, AvisoDeTresEntradasFechaComOba)
{
    // Shown at once, so the picture holds the panel and not its fade.
    definirAnimacoesDesligadas(true);
    // This fixture does not restore the switch in its destructor, so the guard does it, even when
    // an ASSERT leaves the test early.
    auto religar = qScopeGuard([] { definirAnimacoesDesligadas(false); });
    bool fim = false;
    // The notice runs in the background and sets the flag only when it has been closed.
    estadoApoio::soltar(marcarFim(mostrarAvisoNovidades(base, { EntradaNovidade::ler(entradaNovidade("2.1.0", "Um")), EntradaNovidade::ler(entradaNovidade("2.2.0", "Dois")), EntradaNovidade::ler(entradaNovidade("2.3.0", "Três")) }), &fim));
    processar(20);
    QWidget* aviso = topo();
    ASSERT_TRUE(aviso);
    EXPECT_EQ(textosDe(aviso, "novidade-titulo"), (QStringList { "Um", "Dois", "Três" }));
    for (auto* img : aviso->findChildren<ImagemNovidade*>())
        EXPECT_EQ(img->height(), 173) << "0.24 of a 720-px window";
    foto(QStringLiteral("aviso_novidades"));
    auto* oba = aviso->findChild<BotaoTarvix*>(QStringLiteral("novidades-continuar"));
    ASSERT_TRUE(oba);
    EXPECT_EQ(oba->rotuloMostrado(), maiusculas(QStringLiteral("Oba!")));
    oba->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));

    // The picture's share of the height is kept between 72 and 180.
    for (auto [altura, esperado] : { std::pair { 1000, 180 }, std::pair { 200, 72 } }) {
        // 0.24 * 1000 = 240 is cut to 180, and 0.24 * 200 = 48 is raised to 72.
        nav.resize(1280, altura);
        // Still true from the previous notice; without the reset the wait below would pass before
        // this one closes.
        fim = false;
        estadoApoio::soltar(marcarFim(mostrarAvisoNovidades(base, { EntradaNovidade::ler(entradaNovidade("2.1.0", "Um")) }), &fim));
        processar(20);
        auto* img = topo()->findChild<ImagemNovidade*>();
        ASSERT_TRUE(img);
        EXPECT_EQ(img->height(), esperado) << altura;
        topo()->findChild<BotaoTarvix*>(QStringLiteral("novidades-continuar"))->tocar();
        ASSERT_TRUE(ate([&] { return fim; }));
    }
}

TEST_F(NovidadesTeste, TelaListaOuVazio)
{
    documento({ entradaNovidade("2.3.0", "Temporada da Aurora"), entradaNovidade("2.2.0", "Ajustes de equilíbrio") });
    auto* tela = abrir(new TelaNovidades);
    // The cards appear only after the document has been fetched, so the test waits for both of
    // them.
    ASSERT_TRUE(ate([&] { return tela->findChildren<CartaoNovidade*>().size() == 2; }));
    processar(8);
    for (auto* c : tela->findChildren<CartaoNovidade*>())
        EXPECT_EQ(c->width(), 460);
    EXPECT_EQ(textosDe(tela, "novidade-titulo"), (QStringList { "Temporada da Aurora", "Ajustes de equilíbrio" }));
    foto(QStringLiteral("tela_novidades"));

    // Nothing from the site, nothing stored, nothing shipped in a readable form: the empty state.
    Novidades::esquecer();
    documento({});
    // The first half of the test may have stored a copy of the notes, which would fill the screen
    // instead of the empty state.
    esperar(Preferencias::instancia().remover(QStringLiteral("tx_novidades")));
    definirLeitorAtivos(std::make_unique<LeitorVazio>());
    // The reader is global, so the guard removes the empty one even if the wait below fails.
    auto limpar = qScopeGuard([] { definirLeitorAtivos(nullptr); });
    auto* vazia = abrir(new TelaNovidades, QStringLiteral("vazia"));
    ASSERT_TRUE(ate([&] { return vazia->findChild<EstadoVazio*>(QStringLiteral("novidades-vazio")) != nullptr; }));
    foto(QStringLiteral("tela_novidades_vazia"));
}

TEST(DocumentosNovidades, LeiturasDeRespostasHostis)
{
    // The version as a text or a number as written; texts only from language maps; a language
    // without its map falls back to Portuguese, then to nothing.
    struct Caso {
        const char* entrada;
        QString versao, titulo;
        QStringList itens;
    };
    // In the second row "ja" is not a map, so Portuguese is used, and its "itens" is not a list,
    // so there are none. In the third row "ja" is a map, so there is no fallback and its non-text
    // title becomes empty. In the last row the texts are a list and yield nothing.
    const Caso casos[] = {
        { R"({"versao":"2.3.0","textos":{"ja":{"titulo":"新","itens":["a",7,null]},"pt":{"titulo":"Novo"}}})", "2.3.0", "新", { "a", "7", "null" } },
        { R"({"versao":2.5,"textos":{"ja":"x","pt":{"titulo":"Novo","itens":"a"}}})", "2.5", "Novo", {} },
        { R"({"versao":["2"],"textos":{"ja":{"titulo":5,"frase":{}}}})", "", "", {} },
        { R"({"textos":[{"pt":{"titulo":"x"}}],"data":3,"imagem":{}})", "", "", {} },
    };
    for (const Caso& c : casos) {
        const EntradaNovidade e = EntradaNovidade::ler(Json::parse(c.entrada));
        EXPECT_EQ(e.versao, c.versao) << c.entrada;
        EXPECT_EQ(e.em(QStringLiteral("ja")).titulo, c.titulo) << c.entrada;
        EXPECT_EQ(e.em(QStringLiteral("ja")).itens, c.itens) << c.entrada;
        // No row has this language, so the lookup takes the fallback path, and none of the
        // Portuguese texts holds a sentence.
        EXPECT_TRUE(e.em(QStringLiteral("de")).frase.isEmpty()) << c.entrada;
    }
}
