// The party and friends services against the fake API: what a reply leaves in their state, one
// party read at a time, replies of an older session dropped, and the bodies of their requests.
#include "tests/core/ambiente.h"

#include "src/estado/amigos.h"
#include "src/estado/documentos_sociais.h"
#include "src/estado/grupo.h"

namespace {

using R = ServidorHttpFalso;

// A fixture whose two services sit on the same client. The bases are built before the members, so
// api exists when grupo and amigos are constructed from it. A token change in a test therefore
// reaches both services at once.
class ServicosSociais : public ::testing::Test, public AmbienteApi {
protected:
    Grupo grupo { api };
    Amigos amigos { api };
    // The counters only grow within a test, so a check either compares with a count saved
    // beforehand or counts from the start of the test.
    int avisosGrupo = 0;
    int avisosAmigos = 0;

    ServicosSociais()
    {
        // A session is opened before any read. Later tests call definirToken again with another
        // text to stand for a change of account.
        api.definirToken(QStringLiteral("tok"));
        grupo.observar(&grupo, [this] { ++avisosGrupo; });
        amigos.observar(&amigos, [this] { ++avisosAmigos; });
    }
    int pedidos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }
    // Takes last() without looking for an empty list, so call it only once a POST to that path has
    // been answered. It sees only the newest body, which is why it has to follow its action
    // directly.
    Json ultimoCorpo(const char* caminho) const { return srv.pedidosPara("POST", QString::fromLatin1(caminho)).last().json(); }
};

// Walks a table of replies through carregar, then checks the path from a good read to a refusal, a
// recovery and finally esquecer.
TEST_F(ServicosSociais, LeituraDoGrupoDeixaOEstadoQueARespostaDiz)
{
    struct Caso {
        const char* nome;
        const char* corpo;
        bool temGrupo;
        size_t convites;
        // Three outcomes are told apart: nullopt is no search, an empty text is a search whose
        // mode the reply left out, and any other text is the mode itself.
        std::optional<QString> busca;
    };
    // The first row sends four invitations but expects two, since the number 3 and the text "x"
    // are not maps. In the last two rows wrongly shaped parts count as absent, not as an error.
    const Caso casos[] = {
        { "party searching", R"({"grupo":{"lider":"j1","modo":"caos"},"convites":[{"id":"c1"},3,"x",{"id":"c2"}],"fila":{"estado":"procurando","modo":"caos"}})", true, 2, QStringLiteral("caos") },
        { "search without a mode", R"({"grupo":{"lider":"j1"},"fila":{"estado":"aceitar"}})", true, 0, QString() },
        { "no search", R"({"grupo":null,"convites":[],"fila":{"estado":"nenhuma"}})", false, 0, std::nullopt },
        { "fila not a map", R"({"grupo":[1],"fila":"procurando"})", false, 0, std::nullopt },
        { "not a map", R"([1,2])", false, 0, std::nullopt },
    };
    for (const Caso& c : casos) {
        // The body goes out as raw text, so the service has to cope with a reply that is valid
        // JSON of the wrong shape, such as [1,2].
        srv.responder("GET", QStringLiteral("/grupo"), R::bruta(200, c.corpo, "application/json"));
        const int antes = avisosGrupo;
        // Even the [1,2] reply counts as a successful read: carregar gives true and an empty
        // document is held, which differs from having none.
        EXPECT_TRUE(esperar(grupo.carregar())) << c.nome;
        // One read gives exactly one notice, although the reading flag also goes on and off during
        // it.
        EXPECT_EQ(avisosGrupo, antes + 1) << c.nome;
        EXPECT_TRUE(grupo.documento()) << c.nome;
        EXPECT_EQ(grupo.grupo() != nullptr, c.temGrupo) << c.nome;
        EXPECT_EQ(grupo.convites().valor().size(), c.convites) << c.nome;
        EXPECT_EQ(grupo.modoDaBusca(), c.busca) << c.nome;
        EXPECT_FALSE(grupo.erro()) << c.nome;
        EXPECT_FALSE(grupo.lendo()) << c.nome;
    }

    // A refusal is kept beside the last good reply, and the next good read clears it.
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":{"lider":"j2"},"convites":[{"id":"c1"}]})")));
    esperar(grupo.carregar());
    srv.responder("GET", QStringLiteral("/grupo"), R::json(503, { { "codigo", "servidor_indisponivel" } }));
    // carregar turns the refusal into false plus the code in erro(), while ler, called below,
    // throws it to the caller.
    EXPECT_FALSE(esperar(grupo.carregar()));
    EXPECT_EQ(grupo.erro(), QStringLiteral("servidor_indisponivel"));
    EXPECT_EQ(grupo.grupo()->lider, QStringLiteral("j2"));
    EXPECT_EQ(grupo.convites().valor().size(), 1u);
    EXPECT_THROW(esperar(grupo.ler()), ApiErro);
    // This reply has no "convites" key at all. The invitation held from the earlier read must
    // still go, so a good read replaces the document instead of merging into it.
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":null})")));
    EXPECT_TRUE(esperar(grupo.carregar()));
    EXPECT_FALSE(grupo.erro());
    EXPECT_TRUE(grupo.convites().valor().empty());

    grupo.esquecer();
    EXPECT_FALSE(grupo.documento());
    EXPECT_FALSE(grupo.grupo());
}

TEST_F(ServicosSociais, UmaLeituraDoGrupoPorVezEDeOutraSessaoNaoFica)
{
    // The held reply keeps the request in flight, so the state during a read can be checked
    // without depending on timing.
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":{"lider":"j1"}})")).reter());
    auto primeira = grupo.carregar();
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(grupo.lendo());
    // The second carregar gives false at once and sends nothing, so the request count stays at 1.
    EXPECT_FALSE(esperar(grupo.carregar())) << "a read runs already";
    EXPECT_EQ(pedidos("GET", "/grupo"), 1);
    // An explicit read goes anyway.
    auto explicita = grupo.ler();
    // Two requests are now held, the first carregar and the explicit ler, and the one release
    // below answers both.
    ASSERT_TRUE(srv.esperarRetidas(2));
    srv.liberar();
    EXPECT_TRUE(esperar(std::move(primeira)));
    EXPECT_EQ(esperar(std::move(explicita)).grupo->lider, QStringLiteral("j1"));
    EXPECT_FALSE(grupo.lendo());

    // Signed into another account while reading: the old reply and its refusal are dropped.
    grupo.esquecer();
    // Both a good reply and a refusal must be dropped. The body carries a party and an error code
    // together, so whichever branch wrongly kept it would leave a trace in documento() or erro().
    for (const int status : { 200, 503 }) {
        srv.responder("GET", QStringLiteral("/grupo"), R::json(status, lerJson(R"({"grupo":{"lider":"x"},"codigo":"servidor_indisponivel"})")).reter());
        // The second round also depends on the first having ended its read: with the reading flag
        // still set, carregar would send no request and the wait below would fail.
        auto t = grupo.carregar();
        ASSERT_TRUE(srv.esperarRetidas(1));
        // The token must change after the request has reached the server and before the release,
        // or the reply would belong to the current session. The status in the text makes the token
        // differ in each round.
        api.definirToken(QStringLiteral("outro") + QString::number(status));
        srv.liberar();
        EXPECT_FALSE(esperar(std::move(t))) << status;
        EXPECT_FALSE(grupo.documento()) << status;
        EXPECT_FALSE(grupo.erro()) << status;
    }
}

// Checks the request body of the actions, then what convidar and enviarChat make of their replies
// and refusals.
TEST_F(ServicosSociais, AcoesDoGrupoEnviamOCorpoDeCadaUma)
{
    for (const char* acao : { "/grupo/criar", "/grupo/convidar", "/grupo/modo", "/grupo/pronto", "/grupo/jogar", "/grupo/sair", "/grupo/responder" })
        srv.responder("POST", QString::fromLatin1(acao), R::json(200, { { "ok", true } }));
    // Playing passes the client's queue gate, which reads the modes first.
    srv.responder("GET", QStringLiteral("/modos"), R::json(200, { { "ok", true }, { "fila_por_entrada", true } }));
    // The action is kept as a function so that its request starts only when the loop reaches the
    // row. Several rows share a path, and their bodies could not be told apart if they were all
    // started together.
    struct Caso {
        std::function<QCoro::Task<>()> acao;
        const char* caminho;
        const char* corpo;
    };
    // Optional arguments change which keys are sent: criar() without a mode posts an empty map,
    // and "sair_do_atual" appears only when the third argument of responder is true. soAcao fits
    // convidar, which yields the presence, to the column's result-less task.
    const Caso casos[] = {
        { [&] { return grupo.criar(QStringLiteral("caos")); }, "/grupo/criar", R"({"modo":"caos"})" },
        { [&] { return grupo.criar(); }, "/grupo/criar", "{}" },
        { [&] { return soAcao(grupo.convidar(QStringLiteral("j2"))); }, "/grupo/convidar", R"({"id":"j2"})" },
        { [&] { return grupo.escolherModo(QStringLiteral("ranqueada")); }, "/grupo/modo", R"({"modo":"ranqueada"})" },
        { [&] { return grupo.marcarPronto(false); }, "/grupo/pronto", R"({"pronto":false})" },
        { [&] { return grupo.jogar(); }, "/grupo/jogar", "{}" },
        { [&] { return grupo.sair(); }, "/grupo/sair", "{}" },
        { [&] { return grupo.responder(QStringLiteral("c1"), true); }, "/grupo/responder", R"({"id":"c1","aceitar":true})" },
        { [&] { return grupo.responder(QStringLiteral("c1"), true, true); }, "/grupo/responder", R"({"id":"c1","aceitar":true,"sair_do_atual":true})" },
        { [&] { return grupo.responder(QStringLiteral("c2"), false); }, "/grupo/responder", R"({"id":"c2","aceitar":false})" },
    };
    for (const Caso& c : casos) {
        esperar(c.acao());
        // The expected text is parsed too, so values are compared and spacing does not matter.
        EXPECT_EQ(ultimoCorpo(c.caminho), lerJson(c.corpo)) << c.caminho;
    }
    // The invitee's presence, a text or a number; none named is empty.
    for (const auto& [resposta, presenca] : std::initializer_list<std::pair<const char*, const char*>> {
             { R"({"presenca":"em_partida"})", "em_partida" }, { R"({"presenca":3})", "3" }, { R"({"presenca":[1]})", "" }, { "{}", "" } }) {
        srv.responder("POST", QStringLiteral("/grupo/convidar"), R::json(200, lerJson(resposta)));
        EXPECT_EQ(esperar(grupo.convidar(QStringLiteral("j2"))), QString::fromLatin1(presenca)) << resposta;
    }
    // Unlike carregar, the actions let a refusal through as ApiErro.
    srv.responder("POST", QStringLiteral("/grupo/convidar"), R::json(409, { { "codigo", "grupo_cheio" } }));
    EXPECT_THROW(esperar(grupo.convidar(QStringLiteral("j3"))), ApiErro);

    // The chat of the reply replaces the party's; the rest of the party stays.
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":{"lider":"j1","chat":[{"texto":"velho"}]}})")));
    // A party must be loaded first, since the chat reply carries no leader and the check below
    // needs one that only this read could have supplied.
    esperar(grupo.carregar());
    srv.responder("POST", QStringLiteral("/grupo/chat"), R::json(200, lerJson(R"({"chat":[{"de":"j1","texto":"oi"},7]})")));
    esperar(grupo.enviarChat(QStringLiteral("oi")));
    EXPECT_EQ(ultimoCorpo("/grupo/chat"), lerJson(R"({"texto":"oi"})"));
    ASSERT_TRUE(grupo.grupo());
    EXPECT_EQ(grupo.grupo()->lider, QStringLiteral("j1"));
    // The 7 in the reply is skipped, and "velho" is gone because the list is replaced, not
    // appended to. The middle field is empty as the reply gave only "de" and "texto".
    EXPECT_EQ(grupo.grupo()->chat, (std::vector<MensagemGrupo> { { QStringLiteral("j1"), QString(), QStringLiteral("oi") } }));
    srv.responder("POST", QStringLiteral("/grupo/chat"), R::json(429, { { "codigo", "chat_rapido" } }));
    EXPECT_THROW(esperar(grupo.enviarChat(QStringLiteral("de novo"))), ApiErro);
    // A refused message leaves the chat as it was, with nothing added ahead of the server's
    // answer.
    EXPECT_EQ(grupo.grupo()->chat.size(), 1u);
}

// Follows the friends list through a good read, a failure, a reply without a code and a change of
// session, with geracao() telling which session the kept list came from.
TEST_F(ServicosSociais, AmigosGuardamALeituraDaSessaoAtual)
{
    // The value -1 means that no reading is held; esquecer goes back to it at the end.
    EXPECT_EQ(amigos.geracao(), -1);
    srv.responder("GET", QStringLiteral("/amigos"), R::json(200, lerJson(R"({"amigos":[{"id":"a1"},"x",{"id":"a2"}],"codigo":"K7Q2"})")).reter());
    auto t = amigos.carregar();
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(amigos.lendo());
    srv.liberar();
    // Here carregar yields the document itself and throws on failure, where the party's carregar
    // yields a bool.
    const DocumentoAmigos r = esperar(std::move(t));
    EXPECT_EQ(r.amigos.size(), 2u) << "the reply, its list bounded to objects before anyone reads it";
    ASSERT_EQ(amigos.lista().size(), 2u);
    EXPECT_EQ(amigos.lista()[1].id, QStringLiteral("a2"));
    EXPECT_EQ(amigos.codigo(), QStringLiteral("K7Q2"));
    EXPECT_EQ(amigos.geracao(), api.geracao());
    EXPECT_FALSE(amigos.lendo());
    EXPECT_EQ(avisosAmigos, 1);

    // A failure propagates and the list stays; a reply without a code clears it.
    srv.responder("GET", QStringLiteral("/amigos"), R::json(500, Json::object()));
    EXPECT_THROW(esperar(amigos.carregar()), ApiErro);
    EXPECT_EQ(amigos.lista().size(), 2u);
    srv.responder("GET", QStringLiteral("/amigos"), R::json(200, lerJson(R"({"amigos":[]})")));
    esperar(amigos.carregar());
    EXPECT_TRUE(amigos.lista().empty());
    EXPECT_FALSE(amigos.codigo());

    // A reply of an older session is not kept.
    srv.responder("GET", QStringLiteral("/amigos"), R::json(200, lerJson(R"({"amigos":[{"id":"velho"}]})")).reter());
    auto velha = amigos.carregar();
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Saved before the token changes. The dropped reply must leave the service's number at the
    // last reading it kept, not move it to the new session.
    const qint64 antes = api.geracao();
    api.definirToken(QStringLiteral("outro"));
    srv.liberar();
    // The outdated reply had status 200, yet the caller gets an ApiErro, so it cannot mistake the
    // old account's friends for a result.
    EXPECT_THROW(esperar(std::move(velha)), ApiErro);
    EXPECT_TRUE(amigos.lista().empty());
    EXPECT_EQ(amigos.geracao(), antes);
    // The flag must also be cleared when the reply is dropped, or the service would look busy for
    // good.
    EXPECT_FALSE(amigos.lendo());

    amigos.esquecer();
    EXPECT_EQ(amigos.geracao(), -1);
}

TEST_F(ServicosSociais, PedidosDeAmizadePorCodigoOuJogador)
{
    srv.responder("POST", QStringLiteral("/amigos/adicionar"), R::json(200, { { "ok", true } }));
    // The code is trimmed and put in upper case before sending: "  k7q2 " becomes "K7Q2".
    esperar(amigos.adicionarCodigo(QStringLiteral("  k7q2 ")));
    EXPECT_EQ(ultimoCorpo("/amigos/adicionar"), lerJson(R"({"codigo":"K7Q2"})"));
    // Both calls post to the same path, and the key in the body tells a code from a player's id.
    esperar(amigos.adicionarJogador(QStringLiteral("j7")));
    EXPECT_EQ(ultimoCorpo("/amigos/adicionar"), lerJson(R"({"id":"j7"})"));
    srv.responder("POST", QStringLiteral("/amigos/adicionar"), R::json(404, { { "codigo", "amigo_nao_encontrado" } }));
    // A plain EXPECT_THROW would not show the code inside the error, so it is caught by hand, and
    // ADD_FAILURE reports the case where nothing was thrown.
    try {
        esperar(amigos.adicionarCodigo(QStringLiteral("ZZ")));
        ADD_FAILURE() << "a refusal must throw";
    } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, QStringLiteral("amigo_nao_encontrado"));
    }
}

// The readers of the party, room and friends replies: what a hostile reply turns into.
TEST(DocumentosSociais, LeiturasDeRespostasHostis)
{
    // Ids as texts or whole numbers; anything else is no id.
    for (const auto& [valor, id] : std::initializer_list<std::pair<const char*, const char*>> {
             { R"("j1")", "j1" }, { "42", "42" }, { "-7", "-7" }, { "18446744073709551615", "18446744073709551615" }, { "1.5", "" }, { "true", "" }, { "[1]", "" }, { "null", "" } })
        EXPECT_EQ(idSocial(lerJson(valor)), QString::fromLatin1(id)) << valor;

    // Presence: a known "presenca", else the flags, else offline.
    for (const auto& [mapa, presenca] : std::initializer_list<std::pair<const char*, const char*>> {
             { R"({"presenca":"ausente","online":true})", "ausente" }, { R"({"presenca":"dormindo","em_partida":true,"online":true})", "em_partida" },
             { R"({"presenca":3,"online":true})", "online" }, { R"({"online":1})", "offline" }, { "{}", "offline" } })
        EXPECT_EQ(JogadorSocial::ler(lerJson(mapa)).presenca, QString::fromLatin1(presenca)) << mapa;

    // The party: maps only, every list capped, the newest chat kept, invitations with a mode.
    Json grande = lerJson(R"({"grupo":{"lider":7,"modo":"caos","membros":[],"pendentes":[],"chat":[]},"convites":[],"fila":{"estado":"procurando"}})");
    // 300 entries are enough to overrun the caps, even for "pendentes", where only the 150 even
    // ones are maps.
    for (int i = 0; i < 300; ++i) {
        // Ten routes hold nine texts and the number 3, so both the skipping and the cap are
        // exercised. The ids are numbers, which the reader turns into texts.
        grande["grupo"]["membros"].push_back({ { "id", i }, { "rotas", Json::array({ "meio", 3, "topo", "a", "b", "c", "d", "e", "f", "g" }) }, { "pre", { { "spell", "s" } } }, { "liga", "x" } });
        grande["grupo"]["pendentes"].push_back(i % 2 ? Json(i) : Json { { "id", i } });
        grande["grupo"]["chat"].push_back({ { "de", "j" }, { "texto", std::to_string(i) } });
        grande["convites"].push_back({ { "id", i } });
    }
    const DocumentoGrupo g = DocumentoGrupo::ler(grande);
    ASSERT_TRUE(g.grupo);
    EXPECT_EQ(g.grupo->lider, QStringLiteral("7"));
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(g.grupo->membros.size(), DocumentoGrupo::maxMembros);
    EXPECT_EQ(g.grupo->membros[0].rotas.size(), qsizetype(DocumentoGrupo::maxRotas));
    EXPECT_EQ(g.grupo->membros[0].rotas.value(0), QStringLiteral("meio"));
    EXPECT_EQ(g.grupo->membros[0].rotas.value(1), QStringLiteral("topo")) << "entries that are not texts are skipped";
    EXPECT_TRUE(g.grupo->membros[0].comPreparo);
    EXPECT_TRUE(g.grupo->membros[0].liga.is_null()) << "a league that is no map is none";
    EXPECT_EQ(g.grupo->pendentes.size(), DocumentoGrupo::maxPendentes);
    // Entry 1 was a bare number and was skipped, so the second one kept is the map with id 2:
    // positions in the result do not match those in the reply.
    EXPECT_EQ(g.grupo->pendentes[1].id, QStringLiteral("2"));
    ASSERT_EQ(g.grupo->chat.size(), DocumentoGrupo::maxChat);
    EXPECT_EQ(g.grupo->chat.back().texto, QStringLiteral("299")) << "the newest messages stay";
    // Messages 0 to 299 went in and 100 to 299 remain, so the cap is 200 and it cuts from the
    // front.
    EXPECT_EQ(g.grupo->chat.front().texto, QStringLiteral("100"));
    EXPECT_EQ(g.convites.size(), DocumentoGrupo::maxConvites);
    // The invitations were sent without a mode, and the reader fills in this default.
    EXPECT_EQ(g.convites[0].modo, QStringLiteral("classica"));
    // The queue is searching without a mode, so this is an empty text; nullopt would not compare
    // equal to it.
    EXPECT_EQ(g.modoDaBusca, QString());
    // The lookup goes by the text form of the id, although the reply sent the number 3.
    EXPECT_EQ(g.grupo->membro(QStringLiteral("3"))->id, QStringLiteral("3"));
    EXPECT_FALSE(g.grupo->membro(QStringLiteral("999")));

    // The room: teams clamped to 0 or 1, invitation ids kept as given only when text or whole.
    const DocumentoSala s = DocumentoSala::ler(lerJson(R"({"sala":{"lider":5,"membros":[{"id":5,"tipo":"jogador","time":7},{"id":"e","tipo":"espectador","time":-3},"x"]},
        "convites":[{"id":77,"tipo":"espectador","lider":{"nome":"Kenji"}},{"id":1.5},{"id":"c2","lider":"Bia"}],"fila":{"estado":"nenhuma"}})"));
    ASSERT_TRUE(s.sala);
    ASSERT_EQ(s.sala->membros.size(), 2u);
    EXPECT_EQ(s.sala->lider, QStringLiteral("5"));
    // Team 7 is brought down to 1 and, on the next line, -3 is brought up to 0.
    EXPECT_EQ(s.sala->membros[0].time, 1);
    EXPECT_EQ(s.sala->membros[1].time, 0);
    EXPECT_TRUE(s.sala->membros[1].espectador());
    // The invitation with id 1.5 stays in the list with a null id; an unusable id does not remove
    // the entry.
    ASSERT_EQ(s.convites.size(), 3u);
    // The id keeps its JSON type, the number 77 and not the text "77", unlike the member and
    // leader ids above.
    EXPECT_EQ(s.convites[0].id, Json(77));
    EXPECT_TRUE(s.convites[0].espectador());
    EXPECT_EQ(s.convites[0].nomeLider, QStringLiteral("Kenji"));
    EXPECT_TRUE(s.convites[1].id.is_null());
    // A leader given as a plain text is not a map, so no name is taken from it.
    EXPECT_EQ(s.convites[2].nomeLider, QString());
    EXPECT_FALSE(s.filaAtiva);
    EXPECT_TRUE(DocumentoSala::ler(lerJson(R"({"fila":{}})")).filaAtiva) << "a queue without a state is not stopped";
    EXPECT_FALSE(DocumentoSala::ler(lerJson(R"({"sala":null,"fila":[]})")).sala);

    // Friends: each list capped; a code as text or number; the flags only when true.
    Json muitos = lerJson(R"({"codigo":123456,"precisa_vincular":1,"precisa_responsavel":true})");
    // Every third entry, starting with 0, is a plain text, which leaves 600 maps out of 900 in
    // each list, still enough to fill the caps.
    for (const char* k : { "amigos", "pedidos", "enviados", "sugestoes", "resultados" })
        for (int i = 0; i < 900; ++i)
            muitos[k].push_back(i % 3 ? Json { { "id", i }, { "nivel", 1e300 }, { "visto_em", "2026-01-02T03:04:05Z" } } : Json("x"));
    const DocumentoAmigos a = DocumentoAmigos::ler(muitos);
    EXPECT_EQ(a.amigos.size(), DocumentoAmigos::maxAmigos);
    EXPECT_EQ(a.pedidos.size(), DocumentoAmigos::maxPedidos);
    // Requests sent share the cap of requests received.
    EXPECT_EQ(a.enviados.size(), DocumentoAmigos::maxPedidos);
    EXPECT_EQ(a.sugestoes.size(), DocumentoAmigos::maxSugestoes);
    // lerBusca reads search results from the same map on its own, with the cap used for
    // suggestions.
    EXPECT_EQ(DocumentoAmigos::lerBusca(muitos).size(), DocumentoAmigos::maxSugestoes);
    // Entry 0 was the text "x", so the first friend kept has id 1.
    EXPECT_EQ(a.amigos[0].id, QStringLiteral("1"));
    // 1e300 fits no integer type, so the level must be limited before it is converted; the limit
    // is 1,000,000.
    EXPECT_EQ(a.amigos[0].nivel, 1'000'000);
    ASSERT_TRUE(a.amigos[0].vistoEm);
    // The trailing Z marks UTC, so the expected moment is built in UTC and the result does not
    // depend on the machine's time zone.
    EXPECT_EQ(a.amigos[0].vistoEm->toSecsSinceEpoch(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(a.codigo, QStringLiteral("123456"));
    // The reply sent the number 1, which does not count as true.
    EXPECT_FALSE(a.precisaVincular);
    EXPECT_TRUE(a.precisaResponsavel);
    // An empty code is treated like a missing one, so a caller that sees a code has text to show.
    EXPECT_FALSE(DocumentoAmigos::ler(lerJson(R"({"codigo":""})")).codigo);
}

} // namespace
