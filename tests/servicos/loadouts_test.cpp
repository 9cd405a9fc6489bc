// The loadouts store: reading and writing its documents, a bad document changing nothing, the
// active and in-use sets, new set ids from the clock, and changes whose save failed surviving
// until the account has them.
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "src/servicos/loadouts.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"

#include <gtest/gtest.h>

namespace {

class LoadoutsLimpo : public ::testing::Test {
protected:
    Loadouts l;
};

Json conjunto(const char* id) { return Json { { "id", id }, { "nome", "" }, { "itens", Json::array() } }; }

} // namespace

TEST(ConjuntoLoadout, LeituraEEscrita)
{
    struct Caso {
        const char* nome;
        Json entrada;
        Json escrito;
    };
    const Caso casos[] = {
        { "whole set", Json { { "id", "c1" }, { "nome", "Rápido" }, { "itens", { "a", 3 } }, { "centelha", "clarao" }, { "quarta", "spell" }, { "ress", "arcana" }, { "talento", "t1" } },
            Json { { "id", "c1" }, { "nome", "Rápido" }, { "itens", { "a", "3" } }, { "centelha", "clarao" }, { "quarta", "spell" }, { "ress", "arcana" }, { "talento", "t1" } } },
        { "no id, odd fourth action", Json { { "quarta", "s4" }, { "nome", nullptr }, { "itens", nullptr } },
            Json { { "id", "null" }, { "nome", "" }, { "itens", Json::array() } } },
        { "numeric id", Json { { "id", 7 } }, Json { { "id", "7" }, { "nome", "" }, { "itens", Json::array() } } },
        { "talent without a resonance is not written", Json { { "id", "c2" }, { "talento", "t1" } }, Json { { "id", "c2" }, { "nome", "" }, { "itens", Json::array() } } },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConjuntoLoadout::de(c.entrada).json(), c.escrito) << c.nome;
    for (const Json& ruim : { Json { { "centelha", 3 } }, Json { { "itens", "a" } }, Json { { "ress", Json::array() } } })
        EXPECT_THROW(ConjuntoLoadout::de(ruim), ErroFormatoLoadout) << ruim.dump();
}

TEST_F(LoadoutsLimpo, DocumentosAplicados)
{
    l.herois.emplace_back(QStringLiteral("aegis"), LoadoutHeroi { QStringLiteral("c1"), { ConjuntoLoadout::de(conjunto("c1")) } });
    l.chatRapido = { QStringLiteral("boa") };

    // A reply without "herois" leaves the map; limits truncate; null leaves a limit alone.
    l.aplicar(Json { { "limite", { { "conjuntos", 3.9 }, { "chat", nullptr } } } });
    EXPECT_EQ(l.herois.size(), 1u);
    EXPECT_EQ(l.limiteConjuntos, 3);
    EXPECT_EQ(l.limiteChat, 8);

    // A bad part anywhere changes nothing at all, the parts before it included.
    for (const Json& ruim : { Json { { "herois", { { "astrel", { { "ativo", 5 } } } } } },
             Json { { "herois", Json::object() }, { "chat_rapido", { "x" } }, { "limite", { { "conjuntos", "muitos" } } } },
             Json { { "herois", { { "astrel", { { "conjuntos", { conjunto("c9"), Json { { "ress", 1 } } } } } } } } } }) {
        EXPECT_THROW(l.aplicar(ruim), ErroFormatoLoadout) << ruim.dump();
        ASSERT_EQ(l.herois.size(), 1u) << ruim.dump();
        EXPECT_EQ(l.herois[0].first, QStringLiteral("aegis"));
        EXPECT_EQ(l.chatRapido, QStringList { QStringLiteral("boa") });
        EXPECT_EQ(l.limiteConjuntos, 3);
    }

    // Entries of the wrong kind are skipped; an empty "herois" empties the map.
    l.aplicar(Json { { "herois", { { "astrel", { { "ativo", "c2" }, { "conjuntos", { 1, conjunto("c2") } } } }, { "bront", 4 } } }, { "chat_rapido", { "a", 2 } } });
    ASSERT_EQ(l.herois.size(), 1u);
    EXPECT_EQ(l.ativo(QStringLiteral("astrel"))->id, QStringLiteral("c2"));
    EXPECT_EQ(l.chatRapido, (QStringList { QStringLiteral("a"), QStringLiteral("2") }));
    EXPECT_EQ(l.documentoLocal()["herois"]["astrel"], (Json { { "ativo", "c2" }, { "conjuntos", { conjunto("c2") } } }));
    l.aplicar(Json { { "herois", Json::object() } });
    EXPECT_TRUE(l.herois.empty());
}

TEST_F(LoadoutsLimpo, AtivoEmUsoENovoId)
{
    l.herois.emplace_back(QStringLiteral("aegis"), LoadoutHeroi { QStringLiteral("x"), { ConjuntoLoadout::de(conjunto("c1")) } });
    l.herois.emplace_back(QStringLiteral("astrel"), LoadoutHeroi { std::nullopt, { ConjuntoLoadout::de(conjunto("c1")) } });
    EXPECT_FALSE(l.ativo(QStringLiteral("aegis"))); // no set with the active id
    EXPECT_FALSE(l.ativo(QStringLiteral("astrel"))); // no active id
    EXPECT_FALSE(l.ativo(QStringLiteral("bront"))); // no entry
    const sim::HeroiDef& aegis = sim::heroiPorId("aegis");
    const ConjuntoLoadout rec = l.emUso(aegis);
    EXPECT_EQ(rec.id, QStringLiteral("rec"));
    EXPECT_LE(rec.itens.size(), 6);
    EXPECT_EQ(rec.centelha, qs(aegis.centelha));
    EXPECT_FALSE(rec.quarta);
    l.herois[0].second.ativo = QStringLiteral("c1");
    EXPECT_EQ(l.emUso(aegis).id, QStringLiteral("c1"));

    RelogioManualEscopo relogio(1'767'225'123'456);
    l.herois[1].second.conjuntos.push_back(ConjuntoLoadout::de(conjunto("c123456")));
    l.herois[1].second.conjuntos.push_back(ConjuntoLoadout::de(conjunto("c123457")));
    EXPECT_EQ(l.novoId(), QStringLiteral("c123458"));
}

namespace {

// The wire as the store sees it: every request in order; a POST whose path holds `falhar` fails.
struct RedeFalsaLoadouts : RedeLoadouts {
    std::vector<std::string> pedidos;
    QString falhar;
    Json respostaPost = Json::object({ { "ok", true } });
    Json respostaGet;

    QCoro::Task<Json> postar(QString caminho, Json corpo) override
    {
        pedidos.push_back("POST " + caminho.toStdString() + " " + corpo.dump());
        if (!falhar.isEmpty() && caminho.contains(falhar))
            throw std::runtime_error("sem rede");
        Json r = respostaPost;
        co_return r;
    }
    QCoro::Task<Json> obter(QString caminho) override
    {
        pedidos.push_back("GET " + caminho.toStdString());
        Json r = respostaGet;
        co_return r;
    }
};

Json docPreferencia() { return Json::parse(Preferencias::instancia().texto(QStringLiteral("tx_loadouts")).value_or(QStringLiteral("{}")).toStdString()); }

} // namespace

TEST(LoadoutsRede, SalvoSoAquiEnviaAntesDoGetENaoESobrescrito)
{
    PreferenciasFalsas prefs;
    Preferencias::instancia().esquecer();
    auto propria = std::make_unique<RedeFalsaLoadouts>();
    RedeFalsaLoadouts& rede = *propria;
    Loadouts l(std::move(propria));
    rede.falhar = QStringLiteral("/");
    esperar(l.carregarLocal());
    const LoadoutHeroi meu { QStringLiteral("c1"), { ConjuntoLoadout::de(Json { { "id", "c1" }, { "nome", "Meu" }, { "itens", { "botas" } } }) } };
    EXPECT_THROW(esperar(l.salvarHeroi(QStringLiteral("aegis"), meu)), std::runtime_error);
    EXPECT_THROW(esperar(l.salvarChat({ QStringLiteral("gg") })), std::runtime_error);

    // A restart reads the marks back from the preference, where older readers skip them.
    EXPECT_EQ(docPreferencia()["pendentes"], (Json { { "herois", { "aegis" } }, { "chat", true } }));
    l.esquecer();
    esperar(l.carregarLocal());
    ASSERT_EQ(l.pendentes, QStringList { QStringLiteral("aegis") });
    ASSERT_TRUE(l.chatPendente);

    // Another hero's save answered with a whole store that lacks the pending ones keeps them.
    rede.falhar = QStringLiteral("aegis");
    const LoadoutHeroi outro { std::nullopt, { ConjuntoLoadout::de(Json { { "id", "c2" } }) } };
    rede.respostaPost = Json { { "herois", { { "astrel", outro.json() } } }, { "chat_rapido", Json::array() } };
    esperar(l.salvarHeroi(QStringLiteral("astrel"), outro));
    EXPECT_EQ(l.ativo(QStringLiteral("aegis")), meu.conjuntos[0]);
    EXPECT_EQ(l.chatRapido, QStringList { QStringLiteral("gg") });
    EXPECT_EQ(l.pendentes, QStringList { QStringLiteral("aegis") });

    // The sync sends them first; while that fails, no GET replaces anything.
    rede.pedidos.clear();
    EXPECT_THROW(esperar(l.sincronizar()), std::runtime_error);
    EXPECT_EQ(rede.pedidos, std::vector<std::string> { "POST /loadouts/heroi/aegis " + meu.json().dump() });

    // Back online: both go, then the GET, and the account's word counts again.
    rede.falhar.clear();
    rede.pedidos.clear();
    rede.respostaPost = Json::object({ { "ok", true } });
    rede.respostaGet = Json { { "herois", { { "aegis", meu.json() }, { "astrel", outro.json() } } }, { "chat_rapido", { "gg", "oi" } } };
    esperar(l.sincronizar());
    EXPECT_EQ(rede.pedidos, (std::vector<std::string> { "POST /loadouts/heroi/aegis " + meu.json().dump(), R"(POST /loadouts/chat {"frases":["gg"]})", "GET /loadouts" }));
    EXPECT_TRUE(l.pendentes.isEmpty());
    EXPECT_FALSE(l.chatPendente);
    EXPECT_EQ(l.chatRapido, (QStringList { QStringLiteral("gg"), QStringLiteral("oi") }));
    EXPECT_FALSE(docPreferencia().contains("pendentes"));
    Preferencias::instancia().esquecer();
}
