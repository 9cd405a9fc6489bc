// Player avatars: colour, initial and frame colour, which photo addresses are fetched and with
// which headers, the fetch against the fake API (no redirects, size cap), and a picture.
#include "src/widgets/avatar.h"

#include "src/conta_jogo/acervo_perfil.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/leitor_memoria.h"
#include "tests/apoio/quadro.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_http_falso.h"
#include "ui/tema/texto.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A flat page colour that, unlike a style sheet, does not reach the children.
void pintarFundo(QWidget* w, QColor cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QByteArray png(QColor cor, int lado = 32) { return bytesPng({ lado, lado }, cor); }

TEST(Avatar, CorInicialEAro)
{
    EXPECT_EQ(corDoJogador(QStringLiteral("abc")), QColor::fromRgba(0xFFD81B60));
    EXPECT_EQ(corDoJogador(QString()), QColor::fromRgba(0xFF7C4DFF));
    EXPECT_EQ(corDoJogador(QStringLiteral("jogador-42")), corDoJogador(QStringLiteral("jogador-42")));
    // A long id wraps the hash inside 31 bits and still lands on the palette.
    EXPECT_TRUE(corDoJogador(QString(500, QLatin1Char('z'))).isValid());

    struct Caso {
        QString nome, inicial;
    };
    for (const Caso& c : { Caso { QStringLiteral("ana"), QStringLiteral("A") }, Caso { QStringLiteral("   "), QStringLiteral("?") },
             Caso { QString(), QStringLiteral("?") }, Caso { QStringLiteral("  émile"), QStringLiteral("É") },
             Caso { QStringLiteral("𝒜rco"), QStringLiteral("𝒜") }, Caso { QStringLiteral("😀x"), QStringLiteral("😀") } })
        EXPECT_EQ(inicialDe(c.nome), c.inicial) << c.nome.toStdString();

    struct Aro {
        const char* id;
        QRgb cor;
    };
    for (const Aro& a : { Aro { "", 0xFF27E8D2 }, Aro { "aro_umbra_top", 0xFFFF4FA3 }, Aro { "passe_s3", 0xFFFFB84D },
             Aro { "fundador", 0xFFFFB84D }, Aro { "astral_2", 0xFFFFB84D }, Aro { "top100", 0xFFFF5F7E },
             Aro { "convergente", 0xFFFF5F7E }, Aro { "simples", 0xFF27E8D2 } })
        EXPECT_EQ(corAroReserva(QString::fromLatin1(a.id)), QColor::fromRgba(a.cor)) << a.id;
}

TEST(Avatar, EnderecosDeFoto)
{
    Api api;
    api.definirBase(QStringLiteral("https://api.tarvix.gg/tarvix/api/v1"));
    api.definirToken(QStringLiteral("tok"));
    struct Caso {
        const char* valor;
        const char* url; // nullptr: nothing is fetched
        bool cabecalhos;
    };
    for (const Caso& c : {
             Caso { "/foto/1", "https://api.tarvix.gg/tarvix/api/v1/foto/1", true },
             Caso { "//evil/x", "https://api.tarvix.gg/tarvix/api/v1//evil/x", true }, // stays on the API
             Caso { "https://cdn.exemplo.net/f.png?v=2", "https://cdn.exemplo.net/f.png?v=2", false },
             Caso { "https://api.tarvix.gg/tarvix/api/v1/foto/1", "https://api.tarvix.gg/tarvix/api/v1/foto/1", false },
             Caso { "http://127.0.0.1:8080/f.png", "http://127.0.0.1:8080/f.png", false },
             Caso { "http://cdn.exemplo.net/f.png", nullptr, false },
             Caso { "file:///etc/passwd", nullptr, false },
             Caso { "https://eu:senha@cdn.exemplo.net/f.png", nullptr, false },
             Caso { "https:///f.png", nullptr, false },
             Caso { "javascript:alert(1)", nullptr, false },
             Caso { "foto.png", nullptr, false },
             Caso { "", nullptr, false },
         }) {
        const auto f = fotoDoAvatar(QString::fromUtf8(c.valor), &api);
        ASSERT_EQ(f.has_value(), c.url != nullptr) << c.valor;
        if (!f)
            continue;
        EXPECT_EQ(f->url.toString(), QString::fromUtf8(c.url)) << c.valor;
        bool auth = false;
        for (const auto& [n, v] : f->cabecalhos)
            auth |= n == "authorization" && v == "Bearer tok";
        EXPECT_EQ(auth, c.cabecalhos) << c.valor;
        EXPECT_EQ(f->cabecalhos.isEmpty(), !c.cabecalhos) << c.valor;
    }
    EXPECT_FALSE(fotoDoAvatar(QStringLiteral("/foto/1"), nullptr).has_value());
}

TEST(Avatar, BuscaSemRedirecionarEComTeto)
{
    ServidorHttpFalso srv;
    Api api;
    api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
    api.definirToken(QStringLiteral("tok"));
    srv.responder("GET", QStringLiteral("/tarvix/api/v1/foto/1"), ServidorHttpFalso::bruta(200, png(Qt::green), "image/png"));
    srv.responder("GET", QStringLiteral("/tarvix/api/v1/foto/2"),
        ServidorHttpFalso::bruta(302, {}).com("Location", srv.base().toUtf8() + "/tarvix/api/v1/foto/1"));
    srv.responder("GET", QStringLiteral("/tarvix/api/v1/foto/3"), ServidorHttpFalso::bruta(200, QByteArray(300'000, 'x'), "image/png"));
    srv.responder("GET", QStringLiteral("/tarvix/api/v1/foto/4"), ServidorHttpFalso::bruta(200, "nao sou imagem", "image/png"));

    struct Caso {
        const char* caminho;
        AvatarJogador::Camada camada;
        int pedidos;
    };
    for (const Caso& c : {
             Caso { "/foto/1", AvatarJogador::Camada::foto, 1 },
             Caso { "/foto/2", AvatarJogador::Camada::letra, 1 }, // the redirect is not followed
             Caso { "/foto/3", AvatarJogador::Camada::letra, 1 }, // over the cap
             Caso { "/foto/4", AvatarJogador::Camada::letra, 1 },
         }) {
        srv.esquecerPedidos();
        const auto foto = fotoDoAvatar(QString::fromLatin1(c.caminho), &api);
        ASSERT_TRUE(foto);
        const QImage img = esperar(baixarFotoAvatar(*foto, 64, 200'000));
        EXPECT_EQ(img.isNull(), c.camada == AvatarJogador::Camada::letra) << c.caminho;
        ASSERT_EQ(srv.pedidos().size(), c.pedidos) << c.caminho;
        EXPECT_EQ(srv.pedidos()[0].cabecalho("authorization"), "Bearer tok");
        EXPECT_FALSE(srv.pedidos()[0].temCabecalho("cookie"));
    }

    // The framed avatar finds the API through the collection scope once shown.
    LigacaoAcervoPerfil ligacao(api);
    QWidget raiz;
    EscopoAcervoPerfil::instalar(&raiz, &ligacao, 1);
    auto* av = new AvatarTarvix(Json { { "id", "p1" }, { "nome", "Bia" }, { "foto_url", "/foto/1" }, { "moldura", "passe_s1" } }, 60);
    auto* l = new QVBoxLayout(&raiz);
    l->addWidget(av);
    raiz.show();
    ASSERT_TRUE(av->interno());
    EXPECT_TRUE(ate([&] { return av->interno()->camada() == AvatarJogador::Camada::foto; }));
    EXPECT_TRUE(av->aroDesenhado()); // no frame art: the drawn gold outline
    EXPECT_EQ(av->interno()->size(), QSize(46, 46));
    EscopoAcervoPerfil::instalar(&raiz, nullptr, 2);
}

TEST(Avatar, Imagem)
{
    QWidget pagina;
    pagina.resize(1280, 720);
    pintarFundo(&pagina, QColor(0xFF0A1220));
    auto* painel = new QWidget(&pagina);
    painel->setGeometry(240, 200, 800, 320);
    pintarFundo(painel, QColor(0xFF12305A));
    auto* linha = new QHBoxLayout(painel);
    const Json jogadores[] = {
        { { "id", "abc" }, { "nome", "Ana" } },
        { { "id", "p2" }, { "nome", "  bruno" }, { "moldura", "aro_umbra" } },
        { { "id", "p3" }, { "nome", "Cé" }, { "moldura", "passe_s2" } },
        { { "id", "p4" }, { "nome", "   " }, { "moldura", "top10" } },
        { { "id", "p5" }, { "nome", "𝒜rco" }, { "foto_url", "file:///etc/passwd" } },
    };
    for (const Json& j : jogadores)
        linha->addWidget(new AvatarTarvix(j, 120));
    pagina.show();
    const QImage img = pagina.grab().toImage();
    salvarPngTeste(img, QStringLiteral("widgets"), QStringLiteral("avatares_pt"));

    // Five drawn avatars in a row inside the panel, each showing its initial (the file photo is
    // refused), with more than a flat disc where it stands.
    const auto avatares = painel->findChildren<AvatarTarvix*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(avatares.size(), 5);
    int direita = -1;
    for (const AvatarTarvix* av : avatares) {
        EXPECT_EQ(problemaNoQuadro(&pagina, av), "");
        const QRect r = lugarEm(&pagina, av);
        EXPECT_TRUE(painel->geometry().contains(r));
        EXPECT_GT(r.left(), direita) << "left to right, apart";
        direita = r.right();
        ASSERT_TRUE(av->interno());
        EXPECT_EQ(av->interno()->camada(), AvatarJogador::Camada::letra);
        EXPECT_GT(coresEm(img, lugarEm(&pagina, av->interno()), 1), 8);
    }
}

} // namespace
