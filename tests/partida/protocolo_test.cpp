// Reading server frames as hostile input, the readers' defaults, and the client's messages.
#include "plataforma/relogio.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/partida/apoio_partida.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace protocolo;

namespace {

// The n brackets sit inside the outer object, so the nesting depth is n + 1: profundo(31) is 32
// deep and is accepted, profundo(32) is 33 deep and is refused.
std::string profundo(int n)
{
    return "{\"t\":\"sala\",\"x\":" + std::string(std::size_t(n), '[') + std::string(std::size_t(n), ']') + "}";
}

// Key order matters to the wire: parse into the ordered type.
Json j(const char* texto) { return Json::parse(texto); }

// Goes back to text because lerQuadro reads raw frames, not parsed values.
std::string retratoTexto(const Json& u, const Json& fx = Json::array(), const Json& fxTime = Json::array())
{
    return retrato(1000, u, Json::object(), 0, fx, fxTime).dump();
}

} // namespace

// Each frame gives either a message or a reason for dropping it, not both.
TEST(Protocolo, QuadrosHostisSaoDescartadosComMotivo)
{
    // Valid JSON of a known kind, so its size is what gets it dropped.
    const std::string grande = "{\"t\":\"chat\",\"txt\":\"" + std::string(10'000'000, 'a') + "\"}";
    struct Caso {
        const char* nome;
        std::string texto;
        std::optional<Descarte> esperado;
    };
    // The bracket case also holds an escaped quote followed by a brace: a depth count that took
    // that quote for the end of the text would start counting inside it. Null counts as absent,
    // which a pong's "c" may be, but a snapshot needs its "u", so null there is a wrong type.
    const Caso casos[] = {
        { "10 MB", grande, Descarte::grande },
        { "100,000 deep", profundo(100'000), Descarte::profundo },
        { "33 deep", profundo(32), Descarte::profundo },
        { "32 deep", profundo(31), std::nullopt },
        { "brackets inside text do not count", "{\"t\":\"chat\",\"txt\":\"" + std::string(100, '[') + "\\\"{\"}", std::nullopt },
        { "not JSON", "{\"t\":", Descarte::invalido },
        { "list", "[1,2]", Descarte::naoObjeto },
        { "no kind", "{\"slot\":1}", Descarte::semTipo },
        { "kind not text", "{\"t\":5}", Descarte::semTipo },
        { "unknown kind", "{\"t\":\"xyz\"}", Descarte::desconhecido },
        { "slot as text", "{\"t\":\"ola\",\"slot\":\"x\"}", Descarte::tipoErrado },
        { "roster not a list", "{\"t\":\"sala\",\"roster\":{}}", Descarte::tipoErrado },
        { "snapshot without units", "{\"t\":\"s\",\"tm\":0,\"eu\":{}}", Descarte::tipoErrado },
        { "snapshot units null", "{\"t\":\"s\",\"tm\":0,\"u\":null,\"eu\":{}}", Descarte::tipoErrado },
        { "event list not a list", "{\"t\":\"ev\",\"l\":3}", Descarte::tipoErrado },
        { "null field is absent", "{\"t\":\"pong\",\"c\":null}", std::nullopt },
    };
    for (const Caso& c : casos) {
        const Leitura l = lerQuadro(c.texto);
        EXPECT_EQ(l.descarte, c.esperado) << c.nome;
        EXPECT_EQ(l.mensagem.has_value(), !c.esperado.has_value()) << c.nome;
    }
}

// Numbers out of range are pulled to the nearest int instead of costing the frame. In a snapshot,
// a malformed unit is removed alone and the rest still arrives.
TEST(Protocolo, InteirosSaturamERetratoSeCorrigeAosPoucos)
{
    Leitura l = lerQuadro(R"({"t":"pong","c":1e300})");
    ASSERT_TRUE(l.mensagem);
    EXPECT_EQ((*l.mensagem)["c"], INT_MAX);
    l = lerQuadro(R"({"t":"fase","fase":"jogo","ate_ms":-1e300})");
    EXPECT_EQ((*l.mensagem)["ate_ms"], INT_MIN);
    // The first number is the largest unsigned 64-bit value, which fits no signed type and must
    // not wrap to -1. Fractions are cut, not rounded: 2.9 becomes 2.
    l = lerQuadro(R"({"t":"remake","sim":18446744073709551615,"nao":2.9})");
    EXPECT_EQ((*l.mensagem)["sim"], INT_MAX);
    EXPECT_EQ((*l.mensagem)["nao"], 2);

    // A short array, a text array and a huge position: the first two go, the third saturates.
    const Json u = Json::array({ Json::array({ 1, 2 }), Json::array({ "a", "b", "c", "d", "e", "f", "g", "h", "i" }),
        unidade(7, 4, 0, 1e300, 5), unidade(8, 1, 1, 10, 20) });
    l = lerQuadro(retratoTexto(u));
    ASSERT_TRUE(l.mensagem);
    // Four units went in and two came out, so index 0 is now the unit with the huge x, whose
    // position is at index 3.
    ASSERT_EQ((*l.mensagem)["u"].size(), 2u);
    EXPECT_EQ((*l.mensagem)["u"][0][3], double(INT_MAX));
    // Two removals and one saturation in the same snapshot still leave a single entry in ajustes.
    ASSERT_EQ(l.ajustes.size(), 1u);

    // A snapshot without faults comes through unchanged.
    const std::string limpo = retratoTexto(Json::array({ unidade(8, 1, 1, 10, 20), heroi(9, 0, 5, 6) }));
    EXPECT_EQ(lerQuadro(limpo).mensagem, Json::parse(limpo));

    // The state takes the corrected snapshot whole.
    EstadoCliente e(sim::arenaVale(), ConfigControles {}, 0, 0, {}, TP("en"));
    EXPECT_NO_THROW(e.receber(*l.mensagem));
}

// Covers what each reader does with fields that are absent, of the wrong type or out of range. The
// room is built up over several messages: "ola" starts it afresh, while "sala" and "fase" change
// just the fields they carry.
TEST(Protocolo, LeitoresAplicamOsPadroes)
{
    Json sala;
    aplicarSala(sala, { { "t", "ola" }, { "slot", 3 }, { "fase", "escolha" }, { "arena", "vale" }, { "roster", Json::array() } });
    aplicarSala(sala, { { "t", "sala" }, { "roster", Json::array({ 1 }) } });
    EXPECT_EQ(sala["fase"], "escolha");
    EXPECT_EQ(sala["arena"], "vale");
    EXPECT_EQ(sala["roster"].size(), 1u);
    EXPECT_FALSE(sala.contains("t"));
    aplicarSala(sala, { { "t", "ola" }, { "slot", 4 } });
    EXPECT_FALSE(sala.contains("arena")); // a new "ola" replaces the room
    aplicarFase(sala, { { "t", "fase" }, { "fase", "jogo" } });
    EXPECT_FALSE(sala.contains("ate_ms")); // a phase without a countdown keeps the room's
    aplicarFase(sala, { { "t", "fase" }, { "ate_ms", 15000 } });
    EXPECT_EQ(sala["ate_ms"], 15000);
    EXPECT_EQ(sala["slot"], 4);
    // The second "ola" had no roster, so the reader gives an empty list rather than null.
    EXPECT_EQ(rosterDaSala(sala), Json::array());
    EXPECT_EQ(chatRecebido({ { "t", "chat" }, { "txt", "oi" } }, 42)["em"], 42);

    // The capture points and goal of a snapshot's "captura".
    struct CasoCaptura {
        Json captura;
        std::optional<std::pair<int, int>> pontos;
        int alvo;
    };
    // The goal is rounded (99.6 gives 100), and both points and goal are held between 0 and
    // 1,000,000. Points need a pair, so a lone value gives none, and a goal sent as text counts as
    // 0.
    for (const CasoCaptura& c : { CasoCaptura { { { "pontos", { 40, 12 } }, { "alvo", 99.6 } }, std::pair { 40, 12 }, 100 },
             CasoCaptura { { { "pontos", { 1 } }, { "alvo", -3 } }, std::nullopt, 0 },
             CasoCaptura { { { "pontos", { 2e9, -1 } }, { "alvo", 1e300 } }, std::pair { 1'000'000, 0 }, 1'000'000 },
             CasoCaptura { { { "alvo", "100" } }, std::nullopt, 0 } }) {
        const Captura lida = Captura::de(c.captura);
        EXPECT_EQ(lida.pontos, c.pontos) << c.captura.dump();
        EXPECT_EQ(lida.alvo, c.alvo) << c.captura.dump();
    }

    // Entries are judged one by one: key "x" is not a number, 12 is not an accepted slot and "50"
    // is text, so those three go. The 250 is kept but capped at 100.
    const auto p = progresso({ { "t", "carga" }, { "progresso", { { "5", 40 }, { "6", 100 }, { "x", 3 }, { "12", 50 }, { "7", 250 }, { "8", "50" } } } });
    EXPECT_EQ(p, (std::map<int, int> { { 5, 40 }, { 6, 100 }, { 7, 100 } }));

    // With no counts in the message, both default to 1 rather than 0.
    const Remake r = Remake::de({ { "t", "remake" }, { "estado", "aberta" }, { "posso_votar", 1 } });
    EXPECT_EQ(r.precisa, 1);
    EXPECT_EQ(r.eleitores, 1);
    EXPECT_TRUE(r.aberta());
    EXPECT_FALSE(r.possoVotar); // only a JSON true sets a flag

    EXPECT_EQ(esperaObservacao({ { "t", "observacao" } }), 30);
    EXPECT_TRUE(Fim::de({ { "t", "fim" }, { "fim", "refeita" } }).refeita());
    // The winner is cut to 1, unlike the capture goal above, which is rounded.
    EXPECT_EQ(Fim::de({ { "t", "fim" }, { "vencedor", 1.7 } }).vencedor, 1);

    // A phase the client does not know, or one that is not text, reads as "conectando".
    for (const auto& [f, esperado] : std::vector<std::pair<Json, const char*>> {
             { "escolha", "escolha" }, { "jogo", "jogo" }, { "lobby", "conectando" }, { 3, "conectando" } })
        EXPECT_EQ(fase({ { "fase", f } }), QLatin1String(esperado)) << f.dump();

    struct Tempo {
        std::int64_t ate;
        std::int64_t passou;
        int segundos;
    };
    // Milliseconds are rounded up, so 999 ms left still shows 1 and 0 appears just when the time
    // is over. Without a deadline the result is 0, and 5,000 s is cut to 999.
    for (const Tempo& t : { Tempo { 10'000, 0, 10 }, Tempo { 10'000, 1, 10 }, Tempo { 10'000, 9'001, 1 },
             Tempo { 10'000, 10'000, 0 }, Tempo { 0, 5'000, 0 }, Tempo { 5'000'000, 0, 999 } })
        EXPECT_EQ(segundosRestantes(t.ate, t.passou), t.segundos) << t.ate << " " << t.passou;
}

TEST(Protocolo, MensagensDoCliente)
{
    using namespace cliente;
    // Stick axes are clamped to -1..1 and rounded to three decimals, with NaN sent as 0, since
    // JSON has no NaN. Aim points become whole numbers (10.5 gives 11, -3.4 gives -3), while a
    // signal keeps its fraction and is limited to the int range. comQ puts "q" after the fields
    // already there.
    const std::pair<Json, Json> casos[] = {
        { entrada(4, 0.12345, -2), j(R"({"t":"in","q":4,"mx":0.123,"my":-1.0})") },
        { entrada(1, std::nan(""), 0.0005), j(R"({"t":"in","q":1,"mx":0.0,"my":0.001})") },
        { comQ(lancar("s1", std::pair { 10.5, -3.4 }), 7), j(R"({"t":"cast","k":"s1","ax":11,"ay":-3,"q":7})") },
        { lancar("atk", std::nullopt, 42), j(R"({"t":"cast","k":"atk","alvo":42})") },
        { vender(std::nullopt), j(R"({"t":"vender","slot":-1})") },
        { vigia(), j(R"({"t":"vigia"})") },
        { sinal("perigo", 1e300, 2.5), j(R"({"t":"sinal","tipo":"perigo","x":2147483647,"y":2.5})") },
        { carga(140), j(R"({"t":"carga","p":100})") },
        { carga(-3), j(R"({"t":"carga","p":0})") },
        { remake(false), j(R"({"t":"remake","voto":"nao"})") },
        { laboratorio("instantanea", true), j(R"({"t":"laboratorio","acao":"instantanea","ligada":true})") },
        { chatFrase(false, "ajuda"), j(R"({"t":"chat","canal":"time","frase":"ajuda"})") },
        { ress("r1", "t2"), j(R"({"t":"ress","id":"r1","talento":"t2"})") },
        { trocarAliado(6), j(R"({"t":"trocar_aliado","slot":6})") },
    };
    for (const auto& [feita, esperada] : casos)
        EXPECT_EQ(feita, esperada) << esperada.dump();

    // Text is trimmed before it is measured, so blanks alone make no message and the two leading
    // spaces below do not use up any of the 120.
    EXPECT_FALSE(chatTexto(true, QStringLiteral("   ")));
    const auto longo = chatTexto(true, QStringLiteral("  ") + QString(200, QLatin1Char('x')));
    ASSERT_TRUE(longo);
    EXPECT_EQ((*longo)["txt"].get<std::string>().size(), 120u);
    EXPECT_EQ((*longo)["canal"], "todos");
    // A cut that would split a surrogate pair keeps the pair out whole.
    const QString emoji = QString(119, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(qs((*chatTexto(false, emoji))["txt"].get<std::string>()), QString(119, QLatin1Char('a')));
}

// The interval runs separately for each reason.
TEST(Protocolo, RegistroLimitadoEscreveUmaLinhaPorIntervalo)
{
    // Dropped frames and failed attempts are logged on purpose here.
    AvisoQtEsperado quadrosDescartados(QStringLiteral("match frame dropped"));
    RelogioManualEscopo relogio;
    RegistroLimitado reg(5000);
    EXPECT_TRUE(reg.registrar("grande"));
    EXPECT_FALSE(reg.registrar("grande"));
    EXPECT_TRUE(reg.registrar("profundo")); // each reason has its own line
    // The limit is tested on both sides: 4,999 ms after the first line is too soon, and exactly
    // 5,000 ms is enough.
    relogio.relogio.avancar(std::chrono::milliseconds(4999));
    EXPECT_FALSE(reg.registrar("grande"));
    relogio.relogio.avancar(std::chrono::milliseconds(1));
    EXPECT_TRUE(reg.registrar("grande"));
    // Two lines for "grande" and one for "profundo"; the refused calls are not counted.
    EXPECT_EQ(reg.escritas, 3);
}
