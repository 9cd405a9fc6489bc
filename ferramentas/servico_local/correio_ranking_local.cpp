/*
 * Keeps a mailbox per account and computes leaderboards from a fixed table of players. A mailbox
 * is seeded on first access through de, which the other mailbox methods use, so reads and claims
 * act on the same stored letters. Claims credit the Conta record directly and report the wallet
 * before and after. The leaderboard is worked out anew for each request and stores nothing.
 * rotasCorreioRanking must run first, as it creates the object that the handlers and the unread
 * count use.
 */
#include "ferramentas/servico_local/correio_ranking_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "plataforma/relogio.h"

#include <QUrl>

#include <algorithm>

namespace {

// Counts from the current clock on every call, so seeded ages do not move: a letter 30 days from
// expiry is still 30 days away tomorrow. Negative values give past dates.
QString isoEmDias(int dias) { return Relogio::atual().agora().toUTC().addDays(dias).toString(Qt::ISODate); }

// id is written only for gifts that name an item, such as a skin; currencies leave it out.
Json premio(const char* tipo, int qtd, const char* id = nullptr)
{
    Json r = { { "tipo", tipo }, { "qtd", qtd } };
    if (id)
        r["id"] = id;
    return r;
}

struct Classificado {
    const char* id;
    const char* nome;
    const char* pais;
    const char* liga;
    int divisao;
    int pontos, honras;
    bool meuServidor;
};
// The table has static lifetime, so ranking can hold plain pointers to its rows.
const Classificado classificados[] = {
    { "jog-aurora", "Aurora", "BR", "diamante", 1, 2480, 61, true },
    { "jog-kenta", "Kenta", "JP", "diamante", 3, 2310, 44, false },
    { "jog-brisa", "Brisa", "PT", "ouro", 1, 1999, 75, true },
    { "jog-tiago", "Tiago", "BR", "ouro", 2, 1720, 18, true },
    { "jog-mei", "Mei", "JP", "prata", 1, 1310, 29, false },
    { "jog-lua", "Lua", "BR", "prata", 3, 990, 33, true },
};

Json okCorreio(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

} // namespace

// Returns the live mailbox, not a copy: state changes made through the reference persist. It
// creates the mailbox when needed, so even counting unread letters can seed it.
std::vector<CorreioRankingLocal::Carta>& CorreioRankingLocal::de(const Conta& c)
{
    auto [it, novo] = cartas_.try_emplace(c.id);
    // Seeding only a new entry keeps later calls from undoing reads and claims. The last two
    // numbers of a letter are the days since it was created and the days until it expires, where 0
    // means no expiry and a negative value means expired.
    if (novo)
        it->second = {
            { 1, QStringLiteral("nova"), tri("Boas-vindas à temporada", "Welcome to the season", "シーズンへようこそ"),
                tri("Um presente para começar a temporada com tudo.", "A gift to start the season in style.", "シーズンを勢いよく始めるためのプレゼントです。"),
                QStringLiteral("presente"), {}, Json::array({ premio("lumens", 200) }), 0, 30 },
            { 2, QStringLiteral("lida"), tri("Presente de amizade", "Friendship gift", "フレンドからのプレゼント"),
                tri("Chame seus amigos e joguem juntos!", "Call your friends and play together!", "フレンドを誘って一緒にプレイしよう！"), QStringLiteral("amigos"),
                QStringLiteral("amigos"), Json::array({ premio("lumens", 50), premio("skin", 1, "aegis_brasa") }), 1, 0 },
            { 3, QStringLiteral("nova"), tri("Manutenção programada", "Scheduled maintenance", "定期メンテナンス"),
                tri("Os servidores param por uma hora na quarta-feira.", "The servers stop for one hour on Wednesday.", "水曜日にサーバーが1時間停止します。"),
                QStringLiteral("evento"), {}, nullptr, 2, 0 },
            { 4, QStringLiteral("lida"), tri("Presente vencido", "Expired gift", "期限切れのプレゼント"), tri("Este presente já venceu.", "This gift has expired.", "このプレゼントは期限切れです。"),
                QStringLiteral("presente"), {}, Json::array({ premio("prismas", 10) }), 20, -1 },
            { 5, QStringLiteral("resgatada"), tri("Recompensa diária", "Daily reward", "デイリー報酬"), tri("Volte amanhã para mais.", "Come back tomorrow for more.", "また明日来てね。"),
                QStringLiteral("diario"), {}, Json::array({ premio("lumens", 25) }), 3, 0 },
        };
    return it->second;
}

Json CorreioRankingLocal::carteira(const Conta& c) { return { { "lumens", c.lumens }, { "prismas", c.prismas } }; }

// Adds each gift to the account without checking whether it was claimed before; callers must test
// and then mark the letter.
void CorreioRankingLocal::creditar(Conta& c, const Json& presente)
{
    for (const Json& p : presente) {
        const std::string tipo = json::texto(p, "tipo");
        // A missing or out-of-range amount is bounded by this call and its fallback of 0, so a
        // gift never takes currency away. Skins ignore the amount.
        const int qtd = int(json::truncado(p, "qtd", 0, 1'000'000).value_or(0));
        if (tipo == "lumens")
            c.lumens += qtd;
        else if (tipo == "prismas")
            c.prismas += qtd;
        else if (tipo == "skin")
            c.skins.insert(json::qtexto(p, "id"));
    }
}

Json CorreioRankingLocal::cartas(const Conta& c, const QString& lingua)
{
    Json l = Json::array();
    for (const Carta& k : de(c)) {
        Json j = { { "id", k.id }, { "estado", ss(k.estado) }, { "titulo", naLingua(k.titulo, lingua) }, { "texto", naLingua(k.texto, lingua) }, { "icone", ss(k.icone) },
            { "criadaEm", ss(isoEmDias(-k.diasCriada)) } };
        // Letters without expiry omit both keys. The first seeded letter (30) gets a future date
        // and false, the fourth (-1) gets yesterday and true.
        if (k.diasExpira != 0) {
            j["expiraEm"] = ss(isoEmDias(k.diasExpira));
            j["expirada"] = k.diasExpira < 0;
        }
        if (!k.presente.is_null())
            j["presente"] = k.presente;
        if (!k.link.isEmpty())
            j["link"] = ss(k.link);
        l.push_back(std::move(j));
    }
    return { { "cartas", l }, { "naoLidas", naoLidas(c) } };
}

int CorreioRankingLocal::naoLidas(const Conta& c)
{
    const auto& l = de(c);
    return int(std::count_if(l.begin(), l.end(), [](const Carta& k) { return k.estado == QLatin1String("nova"); }));
}

// Returns whether the letter exists, not whether it changed, so reading it twice succeeds both
// times.
bool CorreioRankingLocal::ler(const Conta& c, std::int64_t id)
{
    for (Carta& k : de(c))
        if (k.id == id) {
            // Only a new letter becomes read. Overwriting "resgatada" here would make a claimed
            // gift claimable again.
            if (k.estado == QLatin1String("nova"))
                k.estado = QStringLiteral("lida");
            return true;
        }
    return false;
}

// Returns null only when no letter has this id; the route turns that into 404. The other outcomes
// are told apart by "status".
Json CorreioRankingLocal::resgatar(Conta& c, std::int64_t id)
{
    for (Carta& k : de(c)) {
        if (k.id != id)
            continue;
        // A letter without a gift answers "expired" too, and this test comes before the claimed
        // one.
        if (k.presente.is_null() || k.diasExpira < 0)
            return { { "status", "expired" } };
        if (k.estado == QLatin1String("resgatada"))
            return { { "status", "already_claimed" } };
        // Taken before crediting, as carteira returns the balances of that moment.
        const Json antes = carteira(c);
        creditar(c, k.presente);
        // Blocks a second credit, and also takes an unread letter out of the unread count.
        k.estado = QStringLiteral("resgatada");
        return { { "status", "ok" }, { "entrou", k.presente }, { "antes", antes }, { "depois", carteira(c) } };
    }
    return nullptr;
}

// On the seeded mailbox letters 1 and 2 are claimed: "cartas" is 2, "entrou" has three gifts and
// lumens rise by 250. Letter 3 has no gift, 4 is expired and 5 is already claimed. A second call
// claims nothing, so both wallets are equal.
Json CorreioRankingLocal::resgatarTudo(Conta& c)
{
    const Json antes = carteira(c);
    Json entrou = Json::array();
    int n = 0;
    for (Carta& k : de(c)) {
        if (k.presente.is_null() || k.diasExpira < 0 || k.estado == QLatin1String("resgatada"))
            continue;
        creditar(c, k.presente);
        for (const Json& p : k.presente)
            entrou.push_back(p);
        k.estado = QStringLiteral("resgatada");
        ++n;
    }
    return { { "cartas", n }, { "entrou", entrou }, { "antes", antes }, { "depois", carteira(c) } };
}

Json CorreioRankingLocal::ranking(const Conta& c, const QString& tipo, const QString& escopo, const QString& periodo, const QString& heroi) const
{
    // The hero board reshuffles the seeded points by hero so that each hero reads differently.
    const int semente = int(qHash(heroi) % 7);
    const bool semana = periodo == QLatin1String("semana");
    struct Linha {
        const Classificado* j;
        int pontos;
    };
    std::vector<Linha> linhas;
    // The "amigos" scope yields an empty list, and an unknown scope filters nothing.
    if (escopo != QLatin1String("amigos"))
        for (const Classificado& j : classificados) {
            if (escopo == QLatin1String("servidor") && !j.meuServidor)
                continue;
            if (escopo == QLatin1String("pais") && QLatin1String(j.pais) != QLatin1String("BR"))
                continue;
            // Hero points fall between 100 and 1096. With semente 0 Aurora gets 2480 * 3 % 997 +
            // 100 = 561 and Kenta 1048, so their order flips against the general board.
            int p = tipo == QLatin1String("honra") ? j.honras : tipo == QLatin1String("heroi") ? (j.pontos * (semente + 3)) % 997 + 100 : j.pontos;
            // A week is a seventh of the total with the fraction dropped: 2480 becomes 354.
            linhas.push_back({ &j, semana ? p / 7 : p });
        }
    // Sorting follows the scoring because the table order fits only the general points. Equal
    // scores keep their table order and still get separate positions.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) { return a.pontos > b.pontos; });
    Json lista = Json::array();
    int pos = 0;
    for (const Linha& l : linhas)
        lista.push_back({ { "pos", ++pos }, { "id", l.j->id }, { "nome", l.j->nome }, { "pais", l.j->pais },
            { "liga", { { "id", l.j->liga }, { "divisao", l.j->divisao } } }, { "pontos", l.pontos }, { "avatar", "" } });
    // The caller is not placed in the list; this row is fixed apart from the two values that
    // depend on being a guest.
    Json eu = { { "pontos", 0 }, { "liga", { { "id", "bronze" }, { "divisao", 3 } } }, { "publico", !c.convidado }, { "convite_conta", c.convidado } };
    return { { "lista", lista }, { "eu", eu } };
}

void ServicoLocal::rotasCorreioRanking()
{
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    correioRanking_ = std::make_shared<CorreioRankingLocal>();
    // The handlers capture this reference, so the object in correioRanking_ must not be replaced
    // while the routes are in use.
    CorreioRankingLocal& s = *correioRanking_;
    const auto erro = [](int status, const char* codigo) -> Resultado { return Resposta { status, { { "ok", false }, { "codigo", codigo } }, {} }; };
    rota("GET", "/correio", [&s](Pedido& p) -> Resultado { return Resposta { 200, okCorreio(s.cartas(*p.conta, p.lingua)), {} }; });
    rota("POST", "/correio/*", [&s, erro](Pedido& p) -> Resultado {
        // The leading slash gives an empty first part: "/correio/3/ler" splits into four parts
        // with the id at index 2, and "/correio/resgatar-tudo" into three.
        const QStringList partes = p.caminho.split(QLatin1Char('/'));
        if (partes.size() == 3 && partes[2] == QLatin1String("resgatar-tudo"))
            return Resposta { 200, okCorreio(s.resgatarTudo(*p.conta)), {} };
        bool numero = false;
        // numero becomes true only for four parts with a whole number as id, so other shapes end
        // in the 404 below.
        const std::int64_t id = partes.size() == 4 ? QUrl::fromPercentEncoding(partes[2].toUtf8()).toLongLong(&numero) : 0;
        if (!numero)
            return erro(404, "nao_encontrado");
        if (partes[3] == QLatin1String("ler"))
            return s.ler(*p.conta, id) ? Resposta { 200, okCorreio(), {} } : *erro(404, "carta_inexistente");
        if (partes[3] == QLatin1String("resgatar")) {
            Json r = s.resgatar(*p.conta, id);
            // Only a missing letter is an error; "expired" and "already_claimed" travel in a 200
            // reply.
            return r.is_null() ? *erro(404, "carta_inexistente") : Resposta { 200, okCorreio(r), {} };
        }
        return erro(404, "nao_encontrado");
    });
    rota("GET", "/ranking/modos", [](Pedido&) -> Resultado { return Resposta { 200, okCorreio({ { "arena_tatica", true }, { "ponte_caos", false } }), {} }; });
    rota("GET", "/ranking", [&s](Pedido& p) -> Resultado {
        // A missing parameter reads as empty and matches none of the names ranking compares, which
        // selects the general, unfiltered, full-period board.
        auto valor = [&p](const char* k) { return p.consulta.queryItemValue(QString::fromLatin1(k), QUrl::FullyDecoded); };
        return Resposta { 200, okCorreio(s.ranking(*p.conta, valor("tipo"), valor("escopo"), valor("periodo"), valor("heroi"))), {} };
    });
}

// Before the routes are registered there is no mailbox object, and the count is 0. A freshly
// seeded mailbox gives 2, for letters 1 and 3.
int ServicoLocal::naoLidasCorreio(const Conta& c) { return correioRanking_ ? correioRanking_->naoLidas(c) : 0; }
