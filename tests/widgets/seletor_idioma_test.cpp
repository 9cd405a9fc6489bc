// The language picker, live: a page with the picker, a screen frame and a loader over the fake
// API. A pick switches the texts in place and, signed in, stores the language on the account;
// "auto" follows the device; the same value sends nothing; a downloaded language shows at once;
// signed out nothing is sent.
#include "src/widgets/seletor_idioma.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/l10n/i18n_central.h"
#include "src/rede/api.h"
#include "tests/apoio/chave_teste.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_http_falso.h"
#include "ui/kit/animacao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/formularios.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QCryptographicHash>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// `processEvents` alone leaves `deleteLater` objects alive when no event loop is running, so their
// deletion is sent explicitly. Several rounds are needed because one event can queue the next.
void girar()
{
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

Json estadoJogador()
{
    return Json { { "perfil", { { "id", "j1" }, { "nome", "Aurora" }, { "nivel", 12 } } }, { "moedas", { { "lumens", 4200 }, { "prismas", 350 } } } };
}

// Builds a whole running page: the game state talks to the fake server, the window follows the
// state's language, and the picker, the money chip and the loader sit below it. Tests start signed
// out with Portuguese showing; `entrar` signs in, `escolher` picks through real clicks, and
// `enviados` reads back what reached the server.
class SeletorIdiomaVivo : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    ChaveTeste chave;
    ServidorHttpFalso srv;
    Api api;
    QLocale aparelho { QStringLiteral("en_US") };
    // `opcoesI18n` runs during this initialisation and reads `chave` and `srv`, and `api` is
    // passed in as well, so those members must stay declared above this one.
    Jogo jogo { nullptr, api, opcoesI18n() };
    Navegador nav;
    QWidget* pagina = new QWidget;
    SeletorIdioma* seletor = nullptr;
    TelaTarvix* tela = nullptr;
    CarregaApi<Json>* carga = nullptr;
    // Counts the loader's requests, which tells a reload from content that merely stayed on
    // screen.
    int cargas = 0;

    OpcoesI18n opcoesI18n()
    {
        OpcoesI18n o;
        // Language lists are checked against this key, so a test has to sign its list with the
        // same `chave`.
        o.chavePublica = chave.publica();
        o.base = QUrl(srv.base() + QStringLiteral("/i18n/v1"));
        // Read at the time of the call, so "auto" resolves to whatever `aparelho` holds then.
        o.localeDoAparelho = [this] { return aparelho; };
        return o;
    }

    SeletorIdiomaVivo()
    {
        definirAnimacoesDesligadas(true);
        // The preferences are a shared instance. They are cleared here and again in the destructor
        // so that a language picked in one test does not decide the start of another.
        Preferencias::instancia().esquecer();
        srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        srv.responder("POST", "/conta/prefs", ServidorHttpFalso::json(200, { { "ok", true } }));
        srv.responder("GET", "/novidades", ServidorHttpFalso::json(200, { { "titulo", "ok" } }));
        esperar(jogo.iniciar());
        // The device is en_US, so Portuguese has to be chosen explicitly, once the state has
        // started.
        esperar(jogo.trocarLingua(QStringLiteral("pt")));
        // The window takes the central state's language, as the application's root does.
        nav.setLocale(QLocale(jogo.lingua()));
        // This link carries a language change to the screen: the new window locale reaches the
        // child widgets through Qt. Without it the state would change and the page would keep its
        // old texts.
        jogo.observar(&nav, [this] { nav.setLocale(QLocale(jogo.lingua())); });

        auto* corpo = new QWidget;
        auto* v = new QVBoxLayout(corpo);
        seletor = new SeletorIdioma(jogo);
        v->addWidget(seletor, 0, Qt::AlignLeft);
        carga = new CarregaApi<Json>(
            [this]() -> QCoro::Task<Json> {
                ++cargas;
                return api.get(QStringLiteral("/novidades"));
            },
            [](CarregaApi<Json>*, const Json& j) { return new RotuloTarvix(QString::fromStdString(j.value("titulo", "")), corpoEstilo(14)); });
        v->addWidget(carga);
        v->addStretch(1);
        tela = new TelaTarvix({ .titulo = QStringLiteral("Tarvix"),
            .corpo = corpo,
            .moedas = FonteMoedas { [] { return qint64(4200); }, [] { return qint64(350); }, &jogo } });
        auto* l = new QVBoxLayout(pagina);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(tela);
        nav.resize(1280, 720);
        nav.empilhar(new Rota(QStringLiteral("pagina"), pagina));
        nav.show();
        // Lets the first load finish, so that a later rise in `cargas` is a reload.
        ate([&] { return carga->fase() == CarregaApiBase::Fase::mostrando; });
        girar();
    }
    ~SeletorIdiomaVivo() override
    {
        // Runs pending deletions while the game state and the server still exist, since members
        // are destroyed only after this body.
        girar();
        Preferencias::instancia().esquecer();
        definirAnimacoesDesligadas(false);
    }

    // Signs in by setting the token and the state directly. The request log is cleared last, so
    // tests count from the moment after signing in.
    void entrar()
    {
        api.definirToken(QStringLiteral("tok"));
        AcessoTesteJogo::definirEstado(jogo, estadoJogador());
        srv.esquecerPedidos();
    }
    // Opens the field's option panel and takes the option with that value.
    void escolher(const QString& valor)
    {
        // The rows are named by position, so the value is first turned into an index. A failed
        // assertion leaves only this helper, not the test that called it.
        int i = 0;
        while (i < seletor->opcoes().size() && seletor->opcoes()[i].first.toString() != valor)
            ++i;
        ASSERT_LT(i, seletor->opcoes().size()) << valor.toStdString();
        QTest::mouseClick(seletor->seletor(), Qt::LeftButton);
        QWidget* linha = nullptr;
        // The panel belongs to the navigator, not to the picker, and appears some time after the
        // click.
        ASSERT_TRUE(ate([&] { return (linha = nav.findChild<QWidget*>(QStringLiteral("opcao-%1").arg(i))) != nullptr && linha->isVisible(); }));
        QTest::mouseClick(linha, Qt::LeftButton);
        girar();
    }
    QList<Json> enviados(const char* caminho) const
    {
        QList<Json> r;
        for (const auto& p : srv.pedidos())
            if (p.caminho.endsWith(QString::fromLatin1(caminho)))
                r.append(p.json());
        return r;
    }
    QString chipLumens() const { return tela->chipLumens()->textoValor(); }
};

TEST_F(SeletorIdiomaVivo, EscolhaTrocaTextosEGuardaNaConta)
{
    entrar();
    EXPECT_TRUE(seletor->seletor()->semantica().startsWith(QStringLiteral("Idioma")));
    EXPECT_EQ(chipLumens(), QStringLiteral("4.200"));
    QTest::mouseClick(seletor->seletor(), Qt::LeftButton);
    // Four options are offered at the start, so number 3 is the last and its presence shows that
    // the list is complete.
    ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("opcao-3")) != nullptr; }));
    girar();
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("seletor_idioma_aberto_pt"));
    // Closes the option panel, which is a route of its own, so that `escolher` can open it afresh.
    nav.desempilhar();
    girar();

    const int antes = cargas;
    escolher(QStringLiteral("ja"));
    // Both requests are asynchronous, so the checks below wait until each has arrived.
    ASSERT_TRUE(ate([&] { return !enviados("/estado").isEmpty() && !enviados("/conta/prefs").isEmpty(); }));
    EXPECT_TRUE(seletor->seletor()->semantica().startsWith(QStringLiteral("言語"))) << "rebuilt in place";
    EXPECT_EQ(seletor->seletor()->rotulo(), QStringLiteral("日本語"));
    // The amount is fixed at 4200, so only the grouping mark can change: a dot in Portuguese, a
    // comma in Japanese.
    EXPECT_EQ(chipLumens(), QStringLiteral("4,200"));
    EXPECT_TRUE(ate([&] { return cargas == antes + 1 && carga->fase() == CarregaApiBase::Fase::mostrando; })) << "the loader asks again in the new language";
    ASSERT_EQ(enviados("/conta/prefs").size(), 1);
    EXPECT_EQ(enviados("/conta/prefs")[0], (Json { { "idioma", "ja" } }));

    // The same value again sends nothing.
    srv.esquecerPedidos();
    escolher(QStringLiteral("ja"));
    girar();
    EXPECT_TRUE(enviados("/conta/prefs").isEmpty());
    EXPECT_TRUE(enviados("/estado").isEmpty());

    // "auto" follows the device (English here) and stores what it resolved to.
    escolher(QStringLiteral("auto"));
    // The log was cleared before the repeated pick and stayed empty, so entry 0 below belongs to
    // this pick.
    ASSERT_TRUE(ate([&] { return !enviados("/estado").isEmpty() && !enviados("/conta/prefs").isEmpty(); }));
    EXPECT_EQ(enviados("/conta/prefs")[0], (Json { { "idioma", "en" } }));
    EXPECT_EQ(jogo.lingua(), QStringLiteral("en"));
    // The picker keeps "auto" although the account received "en": the choice and the language it
    // resolves to are held apart.
    EXPECT_EQ(seletor->seletor()->valor().toString(), QStringLiteral("auto"));
    EXPECT_EQ(seletor->seletor()->rotulo(), QStringLiteral("Device language"));
}

TEST_F(SeletorIdiomaVivo, IdiomaBaixadoEntraNaHora)
{
    const QByteArray pacote = QByteArray::fromStdString(
        Json { { "produto", "tarvix" }, { "idioma", "fr" }, { "versao", 1 }, { "chaves", { { "idioma", "Langue" } } } }.dump());
    // The hash is taken over the exact bytes of `pacote`, which is why the package is dumped first
    // and not kept as a JSON value.
    const QByteArray lista = QByteArray::fromStdString(Json { { "nucleo",
                                                                  { { "produto", "tarvix" },
                                                                      { "idiomas",
                                                                          Json::array({ { { "codigo", "fr" }, { "nome", "Français" }, { "status", "completo" },
                                                                              { "url", "tarvix/fr.json" },
                                                                              { "hash", QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex().toStdString() },
                                                                              { "versao", 1 } } }) } } } }
                                                           .dump());
    // The signature covers these exact bytes, so the list is sent raw; serialising it again could
    // change them and break the match.
    srv.responder("GET", QStringLiteral("/i18n/v1/tarvix/idiomas"),
        ServidorHttpFalso::bruta(200, lista, "application/json").com("x-i18n-assinatura", chave.cabecalho(lista)));
    EXPECT_EQ(seletor->opcoes().size(), 4);
    esperar(jogo.i18n().atualizar());
    girar();
    ASSERT_EQ(seletor->opcoes().size(), 5);
    EXPECT_EQ(seletor->opcoes().last(), (std::pair<QVariant, QString> { QStringLiteral("fr"), QStringLiteral("Français") }));
}

TEST_F(SeletorIdiomaVivo, SemContaSoTrocaOsTextos)
{
    // `entrar` is not called, so there is no token. The requests made while the fixture started
    // are dropped, or they would count as sent.
    srv.esquecerPedidos();
    escolher(QStringLiteral("en"));
    ASSERT_TRUE(ate([&] { return jogo.lingua() == QStringLiteral("en"); }));
    // Gives a stray request the chance to go out before the log is checked for being empty.
    girar();
    EXPECT_TRUE(seletor->seletor()->semantica().startsWith(QStringLiteral("Language")));
    EXPECT_EQ(chipLumens(), QStringLiteral("4,200"));
    EXPECT_TRUE(enviados("/conta/prefs").isEmpty());
    EXPECT_TRUE(enviados("/estado").isEmpty());
}

} // namespace
