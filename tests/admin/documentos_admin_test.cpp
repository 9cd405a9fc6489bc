// The staff documents read from hostile replies: localized values agree with the rules they
// replace, lists are maps only and capped, numbers count only as numbers.
#include "src/estado/documentos_admin.h"

#include <gtest/gtest.h>

namespace {

// Parsing throws on malformed text, so a mistyped literal fails its test instead of reading as an
// empty reply.
Json jsonAdmin(const char* texto) { return Json::parse(texto); }

} // namespace

// Two routes to the same text are compared: reading once into LocalizadoAdmin and then asking per
// language, against applying the free functions to the raw value. A rule changed in one must
// change in the other.
TEST(DocumentosAdmin, LocalizadoConcordaComAsRegrasDeJson)
{
    // Read once, a value gives what the rules on the raw value give, in every language.
    const char* valores[] = { R"({"pt":"Festa","en":"Party"})", R"({"en":"Party"})", R"({"ja":7,"pt":[1]})", R"({})", R"("Festa")", R"("")", "42", "true",
        "null", "[1,2]", R"({"pt":null,"xx":"?"})" };
    for (const char* v : valores) {
        const Json j = jsonAdmin(v);
        const LocalizadoAdmin l = LocalizadoAdmin::ler(j);
        // Only one of the values has a "ja" entry, and that one is a number, so asking for "ja"
        // mostly exercises the fallbacks.
        for (const char* lingua : { "pt", "en", "ja" }) {
            EXPECT_EQ(l.em(QLatin1String(lingua)), localizadoAgendaAdmin(j, QLatin1String(lingua))) << v << " " << lingua;
            // Both sides get the same "#" as the last resort, so a difference in when it is used
            // shows up as well.
            EXPECT_EQ(l.rotulo(QLatin1String(lingua), QStringLiteral("#")), rotuloAdmin(j, QLatin1String(lingua), QStringLiteral("#"))) << v << " " << lingua;
        }
    }
    // Parentheses keep this a JSON text; braces could make it a list holding one text.
    const Json longo(std::string(5000, 'a'));
    // 5000 letters pass both limits: the full text is cut at maxTexto and the label at 200.
    EXPECT_EQ(LocalizadoAdmin::ler(longo).em(QStringLiteral("pt")).size(), LocalizadoAdmin::maxTexto);
    EXPECT_EQ(LocalizadoAdmin::ler(longo).rotulo(QStringLiteral("pt"), {}).size(), 200);
}

// Each part feeds a reader values of the wrong type or in excess. The result must be a usable
// document, never a failure.
TEST(DocumentosAdmin, LeiturasDeRespostasHostis)
{
    // The agenda: maps only, events and catalogues capped, an edit right only when exactly true.
    Json agenda = jsonAdmin(R"({"pode_editar":"true","segmentos":["todos",3,"pais"],"efeitos":[],"recursos_presente":[{"chave":"lumens","max":900},{"chave":5}],"eventos":[7,"x"]})");
    // 300 valid entries go in so that both caps are reached; raising either cap to 300 or more
    // needs a longer loop.
    for (int i = 0; i < 300; ++i) {
        agenda["eventos"].push_back({ { "id", i }, { "estado", "ativo" }, { "titulo", { { "pt", "T" } } }, { "inicio", 5 } });
        agenda["efeitos"].push_back({ { "chave", "e" + std::to_string(i) }, { "tipo", "pct" } });
    }
    const DocumentoAgenda a = DocumentoAgenda::ler(agenda);
    // The right arrives as the text "true", which does not grant it.
    EXPECT_FALSE(a.podeEditar);
    // The number 3 between the two names is dropped and the order is kept.
    EXPECT_EQ(a.catalogo.segmentos, QStringList({ "todos", "pais" }));
    EXPECT_EQ(a.catalogo.efeitos.size(), CatalogoAgenda::maximo);
    // The second resource has a number as its key and is left out; the first keeps its limit,
    // turned into text.
    ASSERT_EQ(a.catalogo.recursos.size(), 1);
    EXPECT_EQ(a.catalogo.recursos[0].max, QStringLiteral("900"));
    ASSERT_EQ(a.eventos.size(), DocumentoAgenda::maxEventos);
    EXPECT_EQ(a.eventos[0].id, Json(0)) << "the non-maps before it are skipped";
    EXPECT_TRUE(a.eventos[0].ativo());
    // The title exists only in "pt", so asking for "ja" falls back to it.
    EXPECT_EQ(a.eventos[0].titulo.em(QStringLiteral("ja")), QStringLiteral("T"));
    EXPECT_EQ(a.eventos[0].inicio, QString()) << "a date that is no text is none";
    // The source map is kept whole. It sits at index 2 of the reply, after the 7 and the "x", but
    // at index 0 of the document.
    EXPECT_EQ(a.eventos[0].guardado, agenda["eventos"][2]);
    // A map where the list should be gives no events, even with the edit right granted.
    EXPECT_TRUE(DocumentoAgenda::ler(jsonAdmin(R"({"pode_editar":true,"eventos":{"a":1}})")).eventos.empty());

    // Balance parameters: how each reads, and whether an edit may open on it.
    const struct {
        // The rows cover a complete parameter, one with only "valor", one whose "atual" is text,
        // one with a null limit, and one with limits at the edge of a double.
        const char* mapa;
        // An absent or null group becomes "outro", the number 3 becomes "3", and a list becomes
        // blank.
        const char* grupo;
        const char* chave; // as sent back
        // "atual" decides by its presence: in the third row it is the text "1", so there is no
        // opening value although "valor" holds the number 2.
        std::optional<double> abertura;
        // Editing needs a numeric opening value and both limits. Only the exact text "int" makes a
        // parameter whole; "INT" does not.
        bool editavel, inteiro;
    } parametros[] = {
        { R"({"grupo":"tempo","chave":"onda","atual":30,"min":10,"max":60,"tipo":"int"})", "tempo", R"("onda")", 30, true, true },
        { R"({"chave":7,"valor":1.5,"min":0,"max":2})", "outro", "7", 1.5, true, false },
        { R"({"grupo":3,"chave":"x","atual":"1","valor":2,"min":0,"max":2})", "3", R"("x")", std::nullopt, false, false },
        { R"({"grupo":null,"atual":1,"min":null,"max":2,"tipo":"INT"})", "outro", "null", 1, false, false },
        { R"({"grupo":["a"],"atual":1e308,"min":-1e308,"max":1e308})", "", "null", 1e308, true, false },
    };
    for (const auto& c : parametros) {
        Json r = Json::object();
        r["parametros"] = Json::array({ jsonAdmin(c.mapa) });
        const DocumentoBalanceamento d = DocumentoBalanceamento::ler(r);
        ASSERT_EQ(d.parametros.size(), 1u) << c.mapa;
        const ParametroBalanceamento& p = d.parametros[0];
        EXPECT_EQ(p.grupo, QString::fromLatin1(c.grupo)) << c.mapa;
        // The key stays JSON so that it returns to the server with its type: 7 has no quotes,
        // "onda" keeps them, and a missing key is null.
        EXPECT_EQ(p.chave.dump(), c.chave) << c.mapa;
        EXPECT_EQ(p.abertura, c.abertura) << c.mapa;
        // In the last row max minus min is 2e308, beyond what a double holds, and the parameter
        // must still be editable.
        EXPECT_EQ(p.editavel(), c.editavel) << c.mapa;
        EXPECT_EQ(p.inteiro, c.inteiro) << c.mapa;
    }
    // Each field has a near miss: a text for the contract, a list for the revision, a null notice.
    // The two entries in the list are not maps and must not count.
    Json muitos = jsonAdmin(R"({"pode_editar":true,"contrato":"1","revisao":[1],"aviso":null,"parametros":[1,null]})");
    for (int i = 0; i < 500; ++i)
        muitos["parametros"].push_back({ { "chave", i } });
    const DocumentoBalanceamento b = DocumentoBalanceamento::ler(muitos);
    EXPECT_TRUE(b.podeEditar);
    EXPECT_FALSE(b.contrato) << "only the number 1 switches the contract on";
    // A list is no revision and reads as blank, while the number 11 below reads as "11".
    EXPECT_EQ(b.revisao, QString());
    // A null notice is the same as none; the number 5 further down becomes the text "5".
    EXPECT_FALSE(b.aviso);
    EXPECT_EQ(b.parametros.size(), DocumentoBalanceamento::maxParametros);
    EXPECT_EQ(DocumentoBalanceamento::ler(jsonAdmin(R"({"contrato":1,"revisao":11,"aviso":5})")).revisao, QStringLiteral("11"));
    EXPECT_EQ(DocumentoBalanceamento::ler(jsonAdmin(R"({"aviso":5})")).aviso, QStringLiteral("5"));

    // A preview binds a save only by a whole revision.
    const struct {
        const char* resposta;
        // 12.0 is refused because the parser stores it as a floating number, not an integer, and
        // "12" because it is text.
        std::optional<qint64> revisao;
    } revisoes[] = { { R"({"revisao":12})", 12 }, { R"({"revisao":"12"})", std::nullopt }, { R"({"revisao":12.0})", std::nullopt }, { "[]", std::nullopt } };
    for (const auto& [resposta, revisao] : revisoes)
        EXPECT_EQ(PreviaBalanceamento::ler(jsonAdmin(resposta)).revisao, revisao) << resposta;
    Json previa = jsonAdmin(R"({"variacao_pct":null,"confirmacao":1,"exemplos":[3,{"rotulo":{"en":"Win"},"de":300,"para":"375"}]})");
    // Empty maps are valid examples, so these fill the list up to its cap behind the one that has
    // content.
    for (int i = 0; i < 100; ++i)
        previa["exemplos"].push_back(Json::object());
    const PreviaBalanceamento p = PreviaBalanceamento::ler(previa);
    // Comparing an optional with a value fails when the optional is empty, so this proves the
    // field is present and blank. The last line of the test shows the other case, a reply without
    // the field.
    EXPECT_EQ(p.variacaoPct, QString()) << "present, even as null";
    // The number 1 does not ask for confirmation; truthy is not enough.
    EXPECT_FALSE(p.confirmacao);
    ASSERT_EQ(p.exemplos.size(), PreviaBalanceamento::maxExemplos);
    EXPECT_EQ(p.exemplos[0].rotulo.rotulo(QStringLiteral("en"), {}), QStringLiteral("Win"));
    // Joining the two checks both at once: a number and a text each read as text.
    EXPECT_EQ(p.exemplos[0].de + p.exemplos[0].para, QStringLiteral("300375"));
    EXPECT_FALSE(PreviaBalanceamento::ler(Json()).variacaoPct);
}

TEST(DocumentosAdmin, ContasEListasDaEquipe)
{
    // An account: a guest has no e-mail (null or absent), a photo falls back to the full one.
    const struct {
        const char* mapa;
        // An empty e-mail is still an e-mail, present and blank, unlike a null or missing one.
        std::optional<QString> email;
        // The small photo wins unless it is blank. A number reads as text, so 3 gives "3", and a
        // list gives a blank.
        const char* foto;
        // Judged by the field being there, not by its truth: even false in "suspended_at" marks
        // the account as suspended.
        bool suspensa;
    } contas[] = {
        { R"({"email":"a@b","foto_mini_url":"m","foto_url":"f"})", QStringLiteral("a@b"), "m", false },
        { R"({"email":null,"foto_mini_url":"","foto_url":"f","suspended_at":"2026-01-01T00:00:00Z"})", std::nullopt, "f", true },
        { R"({"foto_mini_url":3,"suspended_at":false})", std::nullopt, "3", true },
        { R"({"email":"","foto_url":["x"]})", QString(), "", false },
    };
    for (const auto& c : contas) {
        const ContaAdmin conta = ContaAdmin::ler(jsonAdmin(c.mapa));
        EXPECT_EQ(conta.email, c.email) << c.mapa;
        EXPECT_EQ(conta.foto, QString::fromLatin1(c.foto)) << c.mapa;
        EXPECT_EQ(conta.suspensa, c.suspensa) << c.mapa;
    }
    Json busca = jsonAdmin(R"({"jogadores":[1]})");
    // Comes after the entry 1, which is no map; the hundred maps are cut to 60.
    for (int i = 0; i < 100; ++i)
        busca["jogadores"].push_back({ { "public_id", i } });
    EXPECT_EQ(ContaAdmin::lerBusca(busca).size(), 60u);

    // The sheet: the last balance of a currency wins, clamped; ten orders and matches at most.
    Json ficha = jsonAdmin(R"({"jogador":{"origem_conta":"convite"},"origem":{"rotulo":""},
        "carteira":[{"currency":"lumens","balance":5},{"currency":"lumens","balance":1e300},{"currency":"prismas","balance":"9"},"x"],
        "avaliacao_loja":{"minutosUso":-5,"diasUso":2.9,"ultimoPedidoEm":[1]},"compras":[],"partidas":[]})");
    // Thirty of each, three times what the sheet keeps.
    for (int i = 0; i < 30; ++i) {
        ficha["compras"].push_back({ { "id", i } });
        ficha["partidas"].push_back({ { "vitoria", i % 2 == 0 } });
    }
    const FichaContaAdmin f = FichaContaAdmin::ler(ficha);
    // The 1e300 replaces the earlier 5 and is then clamped to 1e15.
    EXPECT_EQ(f.lumens, 1e15);
    // The balance "9" is text, so it counts as no number and leaves zero.
    EXPECT_EQ(f.prismas, 0);
    // The origin's label is blank, so the account's own "origem_conta" is shown.
    EXPECT_EQ(f.jogador.origem(f.origemRotulo), QStringLiteral("convite"));
    ASSERT_TRUE(f.avaliacao);
    // Negative minutes rise to 0, and 2.9 days lose the fraction to become 2.
    EXPECT_EQ(f.avaliacao->minutosUso, 0);
    EXPECT_EQ(f.avaliacao->diasUso, 2);
    EXPECT_EQ(f.avaliacao->ultimoPedidoEm, QString()) << "present, though no date";
    // The key is missing from the reply, so this one is empty, unlike the order date above, which
    // is there with the wrong type.
    EXPECT_FALSE(f.avaliacao->tocouAvaliarEm);
    EXPECT_EQ(f.compras.size(), FichaContaAdmin::maxLinhas);
    EXPECT_EQ(f.partidas.size(), FichaContaAdmin::maxLinhas);
    EXPECT_TRUE(f.partidas[0].vitoria);
    EXPECT_FALSE(FichaContaAdmin::ler(jsonAdmin(R"({"avaliacao_loja":[]})")).avaliacao);

    // Audit, team and server.
    const RegistroAuditoriaAdmin a = RegistroAuditoriaAdmin::ler(jsonAdmin(R"({"action":"x","ator":null,"papel":5,"motivo":7})"));
    EXPECT_FALSE(a.ator) << "the system acted";
    EXPECT_EQ(a.papel, QStringLiteral("5"));
    EXPECT_EQ(a.motivo, QStringLiteral("7"));
    // An actor of the wrong type is present but blank, so it is not mistaken for the system.
    EXPECT_EQ(RegistroAuditoriaAdmin::ler(jsonAdmin(R"({"ator":[1]})")).ator, QString());
    const EquipeAdmin e = EquipeAdmin::ler(jsonAdmin(R"({"equipe":[{"papeis":["gm",1,"admin"],"acoes7d":1e99},{"papeis":"gm","acoes7d":-3}]})"));
    ASSERT_EQ(e.equipe.size(), 2u);
    // Roles that are not text are dropped from the list.
    EXPECT_EQ(e.equipe[0].papeis, QStringList({ "gm", "admin" }));
    // Clamped at a thousand million before it becomes an integer; the negative count below rises
    // to 0.
    EXPECT_EQ(e.equipe[0].acoes7d, 1'000'000'000);
    EXPECT_EQ(e.equipe[1].acoes7d, 0);
    const ServidorAdmin fora = ServidorAdmin::ler(jsonAdmin(R"({"partida":[],"fila":{"jogadores":12}})"));
    EXPECT_FALSE(fora.noAr);
    // With no match server the first two figures are dashes, yet the queue's 12 is still read:
    // "-", "-" and "12" joined.
    EXPECT_EQ(fora.partidas + fora.maximo + fora.naFila, QStringLiteral("--12"));
    const ServidorAdmin no = ServidorAdmin::ler(jsonAdmin(R"({"partida":{"partidas":3,"max":null}})"));
    EXPECT_TRUE(no.noAr);
    // The parts are "3", a blank for the null limit, and "0" for the missing queue.
    EXPECT_EQ(no.partidas + no.maximo + no.naFila, QStringLiteral("30")) << "a null figure is present and blank";
}

TEST(DocumentosAdmin, OcorrenciasDeJogoLimpo)
{
    // Absent device, version and platform show as a dash; the player's platform stands in.
    const OcorrenciaAdmin a = ListaOcorrenciasAdmin::lerOcorrencia(jsonAdmin(R"({"jogador":{"plataforma":"ios","id":0},"device_id":null,"app_versao":3,"situacao":null})"));
    // The null device gives the dash, the version 3 becomes text, and "ios" comes from the player
    // because the occurrence has no platform.
    EXPECT_EQ(a.aparelho + a.versao + a.plataforma, QStringLiteral("—3ios"));
    EXPECT_EQ(a.situacao, QStringLiteral("ok"));
    EXPECT_EQ(a.nome, QStringLiteral("?"));
    // An id of 0 is still an id; testing it for truth would lose it.
    EXPECT_TRUE(a.temJogadorId);
    EXPECT_FALSE(a.decisao);
    const OcorrenciaAdmin b = ListaOcorrenciasAdmin::lerOcorrencia(jsonAdmin(R"({"jogador":[1],"decisao":"bug","justificativa":"","pode_desfazer":1,"repeticoes":-4})"));
    EXPECT_FALSE(b.temJogadorId);
    EXPECT_EQ(b.decisao, QStringLiteral("bug"));
    EXPECT_EQ(b.justificativa, QString());
    // The number 1 is not true, so undoing stays closed.
    EXPECT_FALSE(b.podeDesfazer);
    EXPECT_EQ(b.repeticoes, 0);
    Json muitos = jsonAdmin(R"({"ocorrencias":[null,{"campos":[]}]})");
    // Even positions are maps and odd ones plain numbers, so exactly 40 of the 80 fields can
    // survive.
    for (int i = 0; i < 80; ++i)
        muitos["ocorrencias"][1]["campos"].push_back(i % 2 ? Json(i) : Json { { "campo", i } });
    const ListaOcorrenciasAdmin l = ListaOcorrenciasAdmin::ler(muitos);
    ASSERT_EQ(l.ocorrencias.size(), 1u);
    EXPECT_EQ(l.ocorrencias[0].campos.size(), 40u) << "maps only";
    // The second field kept is the third one sent, from i = 2.
    EXPECT_EQ(l.ocorrencias[0].campos[1].campo, QStringLiteral("2"));
}

TEST(DocumentosAdmin, ResumoDaAvaliacaoNaLoja)
{
    // Asking stays on unless the policy says false; counts are whole and never negative.
    const struct {
        const char* config;
        // Only the boolean false turns asking off; the text "false" and the number 0 leave it on.
        bool ligado;
        const char* diasMin;
    } casos[] = { { R"({"ligado":false,"diasMin":5})", false, "5" }, { R"({"ligado":"false","diasMin":"x"})", true, "x" }, { R"({"ligado":0})", true, "" }, { "[]", true, "" } };
    for (const auto& c : casos) {
        const ResumoAvaliacaoLojaAdmin r = ResumoAvaliacaoLojaAdmin::ler(Json::object(), jsonAdmin(c.config));
        EXPECT_EQ(r.ligado, c.ligado) << c.config;
        EXPECT_EQ(r.politica.at("diasMin"), QString::fromLatin1(c.diasMin)) << c.config;
        // The policy has its six entries even when the reply is a list, so a lookup by key always
        // has something to find.
        EXPECT_EQ(r.politica.size(), 6u);
    }
    const ResumoAvaliacaoLojaAdmin r = ResumoAvaliacaoLojaAdmin::ler(jsonAdmin(R"({"total":{"vezesPedido":-3,"contasComUso":7.9},"porPlataforma":{"ios":{"toques":1e30},"android":5}})"), Json());
    EXPECT_EQ(r.vezesPedido, 0);
    EXPECT_EQ(r.contasComUso, 7);
    // 1e30 is clamped to a million million. The platform below holds a 5 instead of a map and
    // reads as zeros.
    EXPECT_EQ(r.ios.toques, 1'000'000'000'000);
    EXPECT_EQ(r.android.pedidos, 0);
}
