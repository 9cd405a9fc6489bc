// The pure pieces of the tactics arena: the socket address, the reading of frames, the board's
// geometry and the names the view shows.
#include "src/estado/arena_tatica.h"
#include "src/estado/mensagem_tatica.h"
#include "src/telas/tatica/geometria_tatica.h"
#include "src/telas/tatica/textos_tatica.h"
#include "tests/tatica/apoio_tatica.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

TEST(EnderecoTatico, ConsultaMantidaEAcessoSoSeguro)
{
    struct Caso {
        const char* ws;
        const char* ingresso;
        const char* esperado; // "" refused
    } casos[] = {
        { "wss://at.example.com/s/9?sala=3&at=0&ingresso=velho", "novo", "wss://at.example.com/s/9?sala=3&at=1&ingresso=novo" },
        { "ws://127.0.0.1:9000/t", "a b+c&d", "ws://127.0.0.1:9000/t?at=1&ingresso=a%20b%2Bc%26d" },
        { "ws://localhost/t?x=1#frag", "k", "ws://localhost/t?x=1&at=1&ingresso=k" },
        { "ws://[::1]:80/t", "k", "ws://[::1]:80/t?at=1&ingresso=k" },
        { "ws://at.example.com/t", "k", "" }, // cleartext off this machine
        { "http://127.0.0.1/t", "k", "" },
        { "https://at.example.com/t", "k", "" },
        { "wss://eu:senha@at.example.com/t", "k", "" },
        { "ws://eu@127.0.0.1/t", "k", "" },
        { "wss:///semhost", "k", "" },
        { "", "k", "" },
        { "javascript:alert(1)", "k", "" },
    };
    for (const Caso& c : casos) {
        const auto u = arenaTatica::enderecoSocket(QString::fromUtf8(c.ws), QString::fromUtf8(c.ingresso));
        if (!*c.esperado) {
            EXPECT_FALSE(u) << c.ws;
            continue;
        }
        ASSERT_TRUE(u) << c.ws;
        EXPECT_EQ(u->toString(QUrl::FullyEncoded), QString::fromLatin1(c.esperado)) << c.ws;
        EXPECT_EQ(QUrlQuery(*u).queryItemValue(QStringLiteral("ingresso"), QUrl::FullyDecoded), QString::fromUtf8(c.ingresso));
    }
}

TEST(FilaTatica, RespostasETiposErrados)
{
    using E = FilaTatica::Estado;
    const FilaTatica p = arenaTatica::lerFila({ { "estado", "pronta" }, { "ws", "wss://x/y" }, { "ingresso", "t" } });
    EXPECT_EQ(p.estado, E::pronta);
    EXPECT_EQ(p.ws, QStringLiteral("wss://x/y"));
    EXPECT_EQ(arenaTatica::lerFila({ { "estado", "fila" }, { "jogadores", 3 } }).jogadores, 3);
    EXPECT_FALSE(arenaTatica::lerFila({ { "estado", "aguardando_servidor" }, { "jogadores", nullptr } }).jogadores);
    EXPECT_EQ(arenaTatica::lerFila({ { "estado", "aguardando_servidor" } }).estado, E::fila);
    EXPECT_EQ(arenaTatica::lerFila({ { "estado", "outra" } }).estado, E::fora);
    EXPECT_EQ(arenaTatica::lerFila(Json::object()).estado, E::fora);
    EXPECT_EQ(arenaTatica::lerFila({ { "estado", "fila" }, { "jogadores", std::int64_t(1) << 60 } }).jogadores, 1'000'000) << "clamped";
    for (const Json& ruim : { Json { { "estado", "pronta" }, { "ws", 5 }, { "ingresso", "t" } }, Json { { "estado", "pronta" }, { "ws", "wss://x" } },
             Json { { "estado", "fila" }, { "jogadores", "3" } }, Json { { "estado", "fila" }, { "jogadores", 2.5 } }, Json { { "estado", "fila" }, { "jogadores", 1e300 } } })
        EXPECT_THROW(arenaTatica::lerFila(ruim), ErroFilaTatica) << ruim.dump();
}

QByteArray aninhado(int n)
{
    QByteArray b;
    b.reserve(2 * n + 4);
    b.fill('[', n);
    b.append(QByteArray(n, ']'));
    return b;
}

TEST(QuadroTatico, QuadrosHostisDescartadosOuLidosComLimites)
{
    using T = QuadroTatico::Tipo;
    const auto ler = [](const Json& j) { return quadroTatico::ler(QByteArray::fromStdString(j.dump())); };
    EXPECT_EQ(ler(mensagemTatica()).tipo, T::estado);
    struct Caso {
        QByteArray bytes;
        T tipo;
    } casos[] = {
        { QByteArray(10 * 1024 * 1024, ' '), T::descartado },
        { QByteArray("{\"t\":\"tatica\",\"x\":") + aninhado(100'000) + "}", T::descartado },
        { "[1,2]", T::descartado },
        { "nada", T::descartado },
        { "{\"t\":\"outra\"}", T::descartado },
        { QByteArray::fromStdString(mensagemTatica({ { "protocolo", 2 } }).dump()), T::descartado },
        { QByteArray::fromStdString(mensagemTatica({ { "protocolo", "1" } }).dump()), T::descartado },
        { QByteArray::fromStdString(mensagemTatica({ { "fase", 3 } }).dump()), T::descartado },
        { QByteArray::fromStdString(mensagemTatica({ { "jogadores", "todos" } }).dump()), T::descartado },
        { QByteArray::fromStdString(mensagemTatica({ { "eu", "x" } }).dump()), T::descartado },
        { QByteArray::fromStdString(mensagemTatica({}, { { "loja", { { "a", 1 } } } }).dump()), T::descartado },
        { QByteArray::fromStdString(mensagemTatica({}, { { "ouro", "muito" } }).dump()), T::descartado },
        { "{\"t\":\"acao\",\"ok\":true}", T::acao },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(quadroTatico::ler(c.bytes).tipo, c.tipo) << c.bytes.left(80).toStdString();

    // Bad entries are skipped, units off the board too; numbers saturate.
    const QuadroTatico q = ler(mensagemTatica({ { "restante_ms", 1e300 }, { "rodada", -1e300 } },
        { { "campo", { { { "id", 1 }, { "heroi", "aegis" }, { "x", 99 }, { "y", 5 } }, 7, { { "id", 2 }, { "heroi", "vex" }, { "x", 6 }, { "y", 7 }, { "hp", 1e300 } } } },
            { "pecas", { nullptr, { { "id", 5 }, { "heroi", 3 } }, { { "id", 6 }, { "heroi", "kiro" }, { "estrelas", 1e9 } } } },
            { "sinergias", { { "o1", "x" }, { "o2", 3 } } }, { "inventario", { 1, "2", 3.0 } }, { "ouro", -1e300 } }));
    ASSERT_EQ(q.tipo, T::estado);
    const MensagemTatica& m = q.mensagem;
    EXPECT_GT(m.restanteMs, 0);
    EXPECT_LT(m.rodada, 0);
    EXPECT_LT(m.eu.ouro, 0);
    ASSERT_EQ(m.eu.campo.size(), 1u);
    EXPECT_EQ(m.eu.campo[0].id, 2);
    EXPECT_GT(*m.eu.campo[0].hp, 1'000'000);
    ASSERT_EQ(m.eu.pecas.size(), 1u);
    EXPECT_EQ(m.eu.pecas[0].estrelas, 9);
    EXPECT_EQ(m.eu.sinergias.size(), 1u);
    EXPECT_EQ(m.eu.inventario, (std::vector<std::int64_t> { 1, 3 }));
}

TEST(QuadroTatico, PrimeiroEfeitoDecideOSom)
{
    const auto primeiro = [](Json fx) {
        return quadroTatico::ler(QByteArray::fromStdString(mensagemTatica({ { "fase", "combate" }, { "combate", { { "u", Json::array() }, { "fx", fx } } } }).dump()))
            .mensagem.primeiroEfeito;
    };
    EXPECT_EQ(primeiro({ { { "para", 1 }, { "cura", 5 } }, { { "para", 2 }, { "dano", 9 } } }), std::pair(true, false));
    EXPECT_EQ(primeiro({ { { "dano", 9 }, { "skill", true } } }), std::pair(false, true)) << "a map without \"para\" still sounds";
    EXPECT_EQ(primeiro({ 7, { { "para", 1 }, { "cura", 5 } } }), std::nullopt);
    EXPECT_EQ(primeiro(Json::array()), std::nullopt);
}

TEST(GeometriaTatica, CelulasEEspelho)
{
    struct Caso {
        QSizeF area;
        double s;
        QPointF origem;
    } casos[] = { { { 750, 695 }, 100, { 0, 0 } }, { { 750, 1000 }, 100, { 0, 152.5 } }, { { 1500, 695 }, 100, { 375, 0 } }, { { 0, 0 }, 0, { 0, 0 } } };
    for (const Caso& c : casos) {
        const GeometriaTabuleiro g = geometriaTabuleiro(c.area);
        EXPECT_DOUBLE_EQ(g.s, c.s);
        EXPECT_EQ(g.origem, c.origem);
    }
    const GeometriaTabuleiro g = geometriaTabuleiro({ 750, 695 });
    EXPECT_EQ(g.casa(0, 0), QRectF(0, 0, 100, 100));
    EXPECT_EQ(g.casa(0, 1), QRectF(50, 85, 100, 100));
    EXPECT_EQ(g.casa(6, 7), QRectF(650, 595, 100, 100));
    EXPECT_EQ(g.casaEm(g.casa(3, 5).center()), (sim::HexTatico { 3, 5 }));
    EXPECT_FALSE(g.casaEm({ 749, 1 }));

    // "lado" 1 mirrors in "combate" only; "hp" 0 is not drawn; the later of two on a cell stays.
    const Json u = { { { "id", 1 }, { "heroi", "aegis" }, { "x", 0 }, { "y", 0 }, { "hp", 35 } }, { { "id", 2 }, { "heroi", "vex" }, { "x", 3 }, { "y", 3 }, { "hp", 0 } },
        { { "id", 3 }, { "heroi", "kiro" }, { "x", 0 }, { "y", 0 }, { "hp", 10 } } };
    const auto ler = [](const Json& j) { return quadroTatico::ler(QByteArray::fromStdString(j.dump())).mensagem; };
    const auto combate = unidadesPorCasa(ler(mensagemTatica({ { "fase", "combate" }, { "lado", 1 }, { "combate", { { "u", u } } } })));
    ASSERT_EQ(combate.size(), 1u);
    EXPECT_EQ(combate.at(sim::HexTatico { 6, 7 }).id, 3);
    const auto preparo = unidadesPorCasa(ler(mensagemTatica({ { "lado", 1 } }, { { "campo", u } })));
    EXPECT_TRUE(preparo.count(sim::HexTatico { 0, 0 }));
    EXPECT_TRUE(unidadesPorCasa(ler(mensagemTatica({ { "fase", "combate" } }))).empty()) << "no fight map: no units";
    for (const auto& [ms, s] : { std::pair { 75000, 60 }, { 999, 0 }, { -5, 0 }, { 21500, 21 } })
        EXPECT_EQ(segundosRestantesTatica(ms), s);
}

TEST(TextosTaticos, NomesNuncaFalham)
{
    struct Caso {
        QString valor;
        QString esperado;
    } casos[] = {
        { textosTatica::sinergia("pt", "o0"), "Aurora" },
        { textosTatica::sinergia("en", "o0"), "Dawn" },
        { textosTatica::sinergia("ja", "x5"), QString::fromUtf8("ウィーヴァー") },
        { textosTatica::sinergia("es", "p1"), "Vanguarda" },
        { textosTatica::sinergia("pt", "o9"), "o9" },
        { textosTatica::sinergia("pt", "x"), "x" },
        { textosTatica::sinergia("pt", ""), "" },
        { textosTatica::item("en", 0), "Blade" },
        { textosTatica::item("ja", 8), QString::fromUtf8("収束の残響") },
        { textosTatica::item("pt", 9), "Item" },
        { textosTatica::item("pt", -1), "Item" },
        { textosTatica::item("ja", 12), QString::fromUtf8("アイテム") },
        { textosTatica::heroi("pt", "ninguem"), "ninguem" },
        { textosTatica::custo("ninguem"), "?" },
        { textosTatica::custo("orvanel"), "5" },
        { textosTatica::t("es", "jogar"), "Jogar" },
        { textosTatica::t("ja", "jogar"), QString::fromUtf8("プレイ") },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.valor, c.esperado);
}

} // namespace
