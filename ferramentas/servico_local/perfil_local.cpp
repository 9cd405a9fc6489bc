/*
 * Serves made-up player profiles and match history to the local service. A PerfilLocal builds 45
 * sample matches once, on construction, and computes summaries and match details on demand from
 * those matches and a small table of seeded players. ServicoLocal::rotasPerfil creates one
 * instance, shares it among the route handlers and wraps what it returns in the "ok" or error
 * reply. A null Json from a lookup means the id is unknown, so a handler must test for it before
 * building a success reply.
 */
#include "ferramentas/servico_local/perfil_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/servico_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/modos.h"

#include <QUrl>

#include <memory>

namespace {

// The table below fills this by position, so a change in field order must be made in both places.
struct PerfilSemeado {
    const char* id;
    const char* nome;
    int nivel;
    const char* liga;
    int divisao;
    const char* faixa;
    int partidas, vitorias, mvps;
};
const PerfilSemeado perfisSemeados[] = { { "jog-aurora", "Aurora", 24, "astral", 2, "exemplar", 310, 171, 42 },
    { "jog-brisa", "Brisa", 12, "cobalto", 3, "boa", 95, 48, 9 }, { "jog-kenta", "Kenta", 31, "solar", 1, "boa", 502, 260, 77 } };

// Always UTC with milliseconds, which gives every time the same width; the paging in historico
// compares these strings as text.
QString isoPerfilHaMinutos(int minutos) { return Relogio::atual().agora().toUTC().addSecs(-60 * minutos).toString(Qt::ISODateWithMs); }

// Derives a whole summary from a few totals, so the same arguments give the same reply each time.
// Kills, deaths, assists and honours are multiples or fractions of partidas and mvps.
Json resumoSemeado(const QString& nome, int nivel, const char* liga, int divisao, const char* faixa, int partidas, int vitorias, int mvps)
{
    const char* herois[] = { "kiro", "nyra", "aegis", "vex", "mirel" };
    const char* kdas[] = { "3.2", "2.8", "2.4", "2.0", "1.6" };
    Json mais = Json::array();
    for (int i = 0; i < 5; ++i) {
        const int p = std::max(0, partidas / (i + 2));
        // Integer arithmetic throughout. With 310 matches the first hero gets 310 / 2 = 155
        // matches and 155 * 55 / 100 = 85 wins; the win share drops 4 points per hero, to 39% for
        // the fifth.
        mais.push_back({ { "heroi", herois[i] }, { "partidas", p }, { "vitorias", p * (55 - 4 * i) / 100 }, { "kda", Json::parse(kdas[i]) }, { "maestria", 5 - i } });
    }
    Json recentes = Json::array();
    for (int i = 0; i < 10; ++i)
        recentes.push_back(i % 3 != 1);
    // A percentage with one decimal: 171 wins in 310 matches give 551.6, rounded to 552, then
    // 55.2. Zero matches give 0 instead of a division by zero.
    const double taxa = partidas ? std::round(1000.0 * vitorias / partidas) / 10 : 0;
    return { { "jogador", { { "nome", ss(nome) }, { "nivel", nivel }, { "avatar", "av_aurora" }, { "moldura", "mo_prata" } } },
        { "liga", { { "id", liga }, { "divisao", divisao }, { "pontos", 40 }, { "por_div", 100 }, { "estrelas_div", 3 } } },
        { "maior_liga", { { "id", liga }, { "divisao", 1 }, { "pontos", 0 }, { "por_div", 100 }, { "estrelas_div", 3 } } },
        { "conduta", { { "faixa", faixa } } },
        { "estatisticas",
            { { "recentes", recentes }, { "taxa_vitoria", taxa }, { "kda", 2.8 }, { "mvps", mvps }, { "partidas", partidas }, { "vitorias", vitorias },
                { "abates", partidas * 6 }, { "mortes", partidas * 4 }, { "assistencias", partidas * 9 }, { "dano_medio", 14250 }, { "ouro_medio", 9800 },
                { "tropas_medio", 61.5 }, { "partidas_ia", partidas / 5 } } },
        { "mais_jogados", mais },
        { "honras", { { "por_tipo", { { "craque", mvps / 2 }, { "parceiro", mvps }, { "gentil", mvps / 3 } } }, { "total", mvps / 2 + mvps + mvps / 3 } } } };
}

// Copies the body's fields next to "ok" at the top level, so the body must be an object, and an
// "ok" key of its own would replace the true set here.
ServicoLocal::Resposta okPerfil(Json corpo)
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

ServicoLocal::Resposta erroPerfil(int status, const char* codigo) { return { status, { { "ok", false }, { "codigo", codigo } }, {} }; }

// A query value in form encoding: "+" is a blank, "%2B" a plus.
QString valorPerfil(const QUrlQuery& q, const char* k)
{
    // Blanks are put in before the percent decoding; in the other order a "%2B" would already be a
    // plus and would be lost as a blank.
    return QUrl::fromPercentEncoding(q.queryItemValue(QString::fromLatin1(k), QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
}

} // namespace

PerfilLocal::PerfilLocal()
{
    const char* modos[] = { "ranqueada", "classica", "ia" };
    const char* herois[] = { "aegis", "kiro", "nyra" };
    const char* itens[] = { "passos_eter", "lamina_fendida", "adaga_vento", "agulha_vazio", "arco_vendaval", "bastiao_basalto", "cetro_estelar" };
    for (int i = 0; i < 45; ++i) {
        Json compras = Json::array();
        // Takes i % 7 items starting at index i % 7, wrapping round. Match i = 9 gets items 2 and
        // 3; i = 0 gets none. There are at most six, so no item repeats within a match.
        for (int k = 0; k < (i % 7); ++k)
            compras.push_back(itens[(i + k) % 7]);
        // Entries go in newest first, 53 minutes apart: "h1" is 40 minutes old, "h2" 93. The
        // paging relies on this order and on the times being distinct.
        historico_.push_back({ { "id", "h" + std::to_string(i + 1) }, { "em", ss(isoPerfilHaMinutos(40 + 53 * i)) }, { "modo", modos[i % 3] },
            { "heroi", herois[(i / 2) % 3] }, { "vitoria", i % 4 != 1 }, { "mvp", i % 5 == 0 }, { "k", 3 + i % 9 }, { "d", 1 + i % 5 }, { "a", 4 + i % 11 },
            { "ouro", 8000 + 350 * (i % 13) }, { "duracao_s", 900 + 37 * i }, { "honras", i % 3 }, { "itens", compras } });
    }
}

// Only the name and level come from the account; the league and totals are fixed.
Json PerfilLocal::resumoProprio(const Conta& c) const
{
    return resumoSemeado(c.nome, c.nivel, "ambar", 2, "boa", 128, 70, 14);
}

Json PerfilLocal::resumoDe(const QString& id) const
{
    for (const PerfilSemeado& s : perfisSemeados)
        if (id == QLatin1String(s.id))
            return resumoSemeado(QString::fromUtf8(s.nome), s.nivel, s.liga, s.divisao, s.faixa, s.partidas, s.vitorias, s.mvps);
    return nullptr;
}

// Gives one page, newest first. To get the next page, pass the "em" of the last entry received as
// antes; the comparison is strict, so that entry is not repeated.
Json PerfilLocal::historico(const QString& filtro, int limite, const QString& antes) const
{
    Json partidas = Json::array();
    bool mais = false;
    for (const Json& m : historico_) {
        if (filtro != QLatin1String("todos") && json::qtexto(m, "modo") != filtro)
            continue;
        // UTC times sort as text.
        if (!antes.isEmpty() && json::qtexto(m, "em") >= antes)
            continue;
        // Checked only once another entry has passed both filters, so "mais" is true only if a
        // further match exists. The 15 "ranqueada" matches with a limit of 15 give false.
        if (int(partidas.size()) == limite) {
            mais = true;
            break;
        }
        partidas.push_back(m);
    }
    return { { "partidas", partidas }, { "mais", mais } };
}

std::vector<std::string> PerfilLocal::idsHistorico() const
{
    std::vector<std::string> r;
    for (const Json& m : historico_)
        r.push_back(json::texto(m, "id"));
    return r;
}

// The account's player is always slot 0 on team 0, so the winner is team 0 exactly when the stored
// match is a victory.
Json PerfilLocal::detalhe(const std::string& id, const QString& nome) const
{
    const char* outros[] = { "nyra", "vex", "mirel", "tobin", "kethra", "bront", "selka", "oryn", "yrsa" };
    for (const Json& m : historico_) {
        if (json::texto(m, "id") != id)
            continue;
        const bool vitoria = json::verdade(m, "vitoria");
        Json jogadores = Json::array();
        jogadores.push_back({ { "slot", 0 }, { "time", 0 }, { "nome", ss(nome) }, { "heroi", json::em(m, "heroi") }, { "bot", false }, { "eu", true },
            { "mvp", json::verdade(m, "mvp") }, { "k", json::em(m, "k") }, { "d", json::em(m, "d") }, { "a", json::em(m, "a") }, { "ouro", json::em(m, "ouro") },
            { "itens", json::em(m, "itens") }, { "dano_herois", 12000 }, { "honras", json::em(m, "honras") } });
        // Slots 1 to 4 join the player's team and 5 to 9 form the other. Their figures depend on
        // the slot alone, so they are the same in every match.
        for (int s = 1; s < 10; ++s)
            jogadores.push_back({ { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", "Bot " + std::to_string(s) }, { "heroi", outros[s - 1] }, { "bot", true },
                { "eu", false }, { "mvp", false }, { "k", s % 6 }, { "d", 2 + s % 4 }, { "a", 3 + s % 7 }, { "ouro", 7000 + 250 * s }, { "itens", Json::array() },
                { "dano_herois", 8000 + 500 * s }, { "honras", 0 } });
        const std::string modo = json::texto(m, "modo");
        return { { "partida", { { "vencedor", vitoria ? 0 : 1 }, { "modo", modo }, { "arena", sim::modoPorId(modo).arena }, { "duracao_s", json::em(m, "duracao_s") }, { "eu_slot", 0 } } },
            { "jogadores", std::move(jogadores) }, { "honra", Json::object() } };
    }
    return nullptr;
}

void ServicoLocal::rotasPerfil()
{
    auto rota = [this](const char* metodo, const char* caminho, bool sessao, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), sessao, std::move(f) });
    };
    // The handlers hold copies of this pointer, which keep the data alive after this method
    // returns.
    auto perfis = std::make_shared<PerfilLocal>();
    auto existe = [perfis](const QString& id) { return !perfis->resumoDe(id).is_null(); };
    rota("GET", "/perfil/resumo", true, [perfis](Pedido& p) -> Resultado {
        const QString id = valorPerfil(p.consulta, "id");
        if (id.isEmpty() || id == p.conta->id)
            return okPerfil(perfis->resumoProprio(*p.conta));
        Json r = perfis->resumoDe(id);
        return r.is_null() ? erroPerfil(404, "jogador_inexistente") : okPerfil(std::move(r));
    });
    rota("GET", "/perfil/historico", true, [perfis, existe](Pedido& p) -> Resultado {
        // A missing or non-numeric limit reads as 0 and becomes 1; 200 becomes 50.
        const int limite = qBound(1, p.consulta.queryItemValue(QStringLiteral("limite")).toInt(), 50);
        const QString filtro = valorPerfil(p.consulta, "filtro").isEmpty() ? QStringLiteral("todos") : valorPerfil(p.consulta, "filtro");
        const QString id = valorPerfil(p.consulta, "id");
        // The account's own id is tested first because existe knows only the seeded players. The
        // id decides just between a 404 and the list, which is the same for everyone.
        if (!id.isEmpty() && id != p.conta->id && !existe(id))
            return erroPerfil(404, "jogador_inexistente");
        return okPerfil(perfis->historico(filtro, limite, valorPerfil(p.consulta, "antes")));
    });
    // Registers one fixed path per sample match, such as "/partidas/h1/detalhe". The handler
    // captures id by copy, since the vector being looped over is gone when a request arrives.
    for (const std::string& id : perfis->idsHistorico()) {
        const QByteArray caminho = QByteArray("/partidas/") + id.c_str() + "/detalhe";
        rota("GET", caminho.constData(), true, [perfis, id](Pedido& p) -> Resultado { return okPerfil(perfis->detalhe(id, p.conta->nome)); });
    }
}
