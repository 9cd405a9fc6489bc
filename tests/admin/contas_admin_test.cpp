// The accounts tab, the account sheet and its staff actions, and the read-only staff tabs,
// against the fake API: what each right shows, the bodies sent, the busy guard, the ids
// encoded into paths and the request ids kept for a retry.
#include "tests/lobby/apoio_lobby.h"

#include "src/estado/admin.h"
#include "src/l10n/textos.h"
#include "src/telas/admin/acoes_conta_admin.h"
#include "src/telas/admin/avaliacao_loja_admin.h"
#include "src/telas/admin/balanceamento_admin.h"
#include "src/telas/admin/codigos_admin.h"
#include "src/telas/admin/contas_admin.h"
#include "src/telas/admin/correio_admin.h"
#include "src/telas/admin/eventos_admin.h"
#include "src/telas/admin/historico_liveops_admin.h"
#include "src/telas/admin/jogo_limpo_admin.h"
#include "src/telas/admin/loja_eventos_admin.h"
#include "src/telas/admin/moderacao_admin.h"
#include "src/telas/admin/pecas_admin.h"
#include "src/telas/admin/registros_admin.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/saida.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QScrollBar>

namespace {

// Portuguese texts for the checks that call text and card builders directly, without going through
// the fixture's current language.
const Textos pt(QStringLiteral("pt"));

// Builds a minimal player record. The default id holds a slash and a question mark on purpose: put
// raw into a request path it would add a segment and start a query, so a path check passes only
// when the id arrives as a%2Fb%3Fc. The "foto_ref" is there because the photo action needs one to
// appear.
Json conta(const char* id = "a/b?c") { return { { "public_id", id }, { "name", "Ana" }, { "nivel", 7 }, { "foto_ref", "f1" } }; }

// Tabs and sheets are mounted in base, while the helpers search from nav, which also holds the
// prompts and panels opened on top. A test can therefore name a button without knowing which of
// the two it lives in. The price is that object names must be unambiguous at the time of the
// search, so several tests delete a tab before building the next.
class ContasAdminTeste : public LobbyBase {
protected:
    // montar() adds widgets through base->layout(), which is null until a layout is set here.
    ContasAdminTeste() { base->setLayout(new QVBoxLayout); }

    // Adding the widget to the layout gives it base as parent, so base owns it and a test need not
    // free it. Deleting it early is still allowed, since a destroyed widget leaves its layout and
    // its parent by itself. The pointer comes back with its own type, which lets tests call
    // methods such as carga() or ocupado().
    template <class W>
    W* montar(W* w)
    {
        base->layout()->addWidget(w);
        processar();
        return w;
    }
    // Gives null when no widget has the name, and also finds hidden ones, so a test that cares
    // about visibility has to ask for it separately.
    QWidget* achar(const QString& nome) { return nav.findChild<QWidget*>(nome); }
    void clicar(const QString& nome)
    {
        // The lookup runs again on each poll because the widget may appear only after a reply or a
        // route change. A failed ASSERT in a helper leaves the helper and not the calling test, so
        // the caller goes on and its own later checks fail as well; the name in the message tells
        // which step came first.
        QWidget* w = nullptr;
        ASSERT_TRUE(ate([&] { return (w = achar(nome)) != nullptr && w->isVisible(); })) << nome.toStdString();
        clicarComMouse(w);
        processar();
    }
    // Replaces the whole content of the field at once instead of typing key by key, so a second
    // call overwrites the first text. It waits for the field to exist but does not ask that it be
    // visible.
    void digitar(const QString& nome, const QString& texto)
    {
        CampoTarvix* c = nullptr;
        ASSERT_TRUE(ate([&] { return (c = nav.findChild<CampoTarvix*>(nome)) != nullptr; })) << nome.toStdString();
        c->definirTexto(texto);
        processar();
    }
    // Bodies of the recorded requests for one method and path, in the order the server list keeps
    // them. Tests index into the result to compare a first attempt with its retry, and use its
    // size to prove that a blocked tap sent nothing.
    QList<Json> corpos(const QByteArray& metodo, const QString& caminho)
    {
        QList<Json> r;
        for (const auto& p : srv.pedidosPara(metodo, caminho))
            r << p.json();
        return r;
    }
    // Fills and confirms whichever reason prompt is open. Two prompts exist, "adm-motivo" and
    // "adm-motivo-moderacao", with the same field and button names inside, so the panel is looked
    // up first and the button searched within it. One of them must be open: digitar() waits for
    // the field, and the panel lookup relies on that.
    void motivo(const char* texto)
    {
        digitar(QStringLiteral("adm-motivo-campo"), QString::fromUtf8(texto));
        QWidget* painel = achar(QStringLiteral("adm-motivo"));
        clicarComMouse((painel ? painel : achar(QStringLiteral("adm-motivo-moderacao")))->findChild<QWidget*>(QStringLiteral("adm-motivo-confirmar")));
        processar();
    }
};

// Exercises the helper functions that need no window or server, so a wrong body or label shows up
// here before the widget tests that reuse the same builders as their expected values.
TEST(AdminFuncoes, HorasCorposELinhas)
{
    // A sanction's hours must be a whole number from 1 to 8760, which is 365 × 24. The table takes
    // both ends and the first value past each, 0 and 8761. Spaces around the number are dropped,
    // and "024" is read as decimal 24. Everything else gives no value rather than 0, so a caller
    // can tell a refused entry from a number.
    const struct {
        const char* campo;
        std::optional<int> horas;
    } horas[] = { { "0", std::nullopt }, { "8761", std::nullopt }, { "-5", std::nullopt }, { "abc", std::nullopt }, { "", std::nullopt },
        { "1", 1 }, { " 8760 ", 8760 }, { "024", 24 } };
    for (const auto& h : horas)
        EXPECT_EQ(horasSancaoAdmin(QString::fromUtf8(h.campo)), h.horas) << h.campo;

    // A fixed start keeps the expected end readable: 10:00 on 1 March plus 24 × 3600 seconds is
    // 10:00 on 2 March, written in UTC with milliseconds. Comparing the dumped text also pins the
    // key order, which a comparison of single fields would not.
    const QDateTime inicio = QDateTime::fromString(QStringLiteral("2025-03-01T10:00:00.000Z"), Qt::ISODateWithMs);
    EXPECT_EQ(corpoSancaoAdmin(QStringLiteral("mute"), QStringLiteral("spam"), QStringLiteral("r1"), inicio.addSecs(24 * 3600)).dump(),
        R"({"acao":"mute","motivo":"spam","confirmo":true,"requestId":"r1","ate":"2025-03-02T10:00:00.000Z"})");
    // Without an end the "ate" key is left out altogether, not sent as null.
    EXPECT_EQ(corpoSancaoAdmin(QStringLiteral("ban"), QStringLiteral("cheat"), QStringLiteral("r2"), std::nullopt).dump(),
        R"({"acao":"ban","motivo":"cheat","confirmo":true,"requestId":"r2"})");
    // The quantity is passed as a positive number and the flag turns it into a removal, so 50
    // becomes a delta of -50.
    EXPECT_EQ(corpoMoedasAdmin(QStringLiteral("lumens"), 50, true, QStringLiteral("r3")).dump(), R"({"moeda":"lumens","delta":-50,"requestId":"r3"})");
    // One title fills all three languages and the text as well. The lumens amount is 0 and yields
    // no reward entry, which leaves the 5 prismas as the single one.
    EXPECT_EQ(corpoPresenteAdmin(QStringLiteral("p1"), QStringLiteral("m"), QStringLiteral("T"), 0, 5, QStringLiteral("r4")).dump(),
        R"({"para":"p1","motivo":"m","titulo":{"pt":"T","en":"T","ja":"T"},"texto":{"pt":"T","en":"T","ja":"T"},"recompensa":[{"tipo":"prismas","qtd":5}],"requestId":"r4"})");
    // A negative and a zero amount are both skipped, yet "recompensa" remains as an empty array
    // instead of disappearing from the body.
    EXPECT_EQ(corpoPresenteAdmin(QStringLiteral("p1"), {}, {}, -10, 0, QStringLiteral("r5"))["recompensa"], Json::array());

    // More purchases than the sheet shows: 25 go in and 10 lines come out, starting with the first
    // of the reply.
    Json compras = Json::array();
    for (int i = 0; i < 25; ++i)
        compras.push_back({ { "id", i }, { "sku", "pacote" }, { "canal", "loja" }, { "status", "pago" }, { "classe_compra", "real" }, { "amount_minor", 1990 }, { "currency", "BRL" } });
    // The second purchase loses its amount to show that the currency goes with it: its line ends
    // at "real" instead of printing "BRL" with no number.
    compras[1].erase("amount_minor");
    const QStringList linhas = pedidosFichaAdmin(FichaContaAdmin::ler({ { "compras", compras } }).compras);
    ASSERT_EQ(linhas.size(), 10);
    EXPECT_EQ(linhas[0], QStringLiteral("#0 pacote · loja · pago · real · BRL 19.90"));
    EXPECT_EQ(linhas[1], QStringLiteral("#1 pacote · loja · pago · real"));
    // Channel, status and class are missing here, and their separators vanish with them. The
    // amount is in hundredths, so 5 must be padded to 0.05, where the 1990 above became 19.90.
    EXPECT_EQ(linhaPedidoAdmin(PedidoAdmin::ler({ { "id", 9 }, { "sku", "x" }, { "amount_minor", 5 }, { "currency", "BRL" } })).first, QStringLiteral("#9 · x · BRL 0.05"));

    // Expected title and subtitle of an audit record. The separators stay where a part is empty,
    // hence "x · " without a target and the leading " · " in both subtitles. A record without an
    // actor is credited to "sistema", and an empty reason leaves no pair of quotes behind.
    const struct {
        Json registro;
        const char* titulo;
        const char* sub;
    } auditoria[] = {
        { { { "action", "sancao_ban" }, { "target", "j1" }, { "ator", "Ana" }, { "papel", "gm" }, { "motivo", "cheat" } }, "sancao_ban · j1", " · Ana (gm) · \"cheat\"" },
        { { { "action", "x" }, { "motivo", "" } }, "x · ", " · sistema" },
    };
    for (const auto& a : auditoria) {
        const auto [t, s] = linhaAuditoriaAdmin(pt, RegistroAuditoriaAdmin::ler(a.registro));
        EXPECT_EQ(t, QString::fromUtf8(a.titulo));
        EXPECT_EQ(s, QString::fromUtf8(a.sub));
    }
    // The match list has its own cap: 50 matches give 40 rows, against 10 for the purchases above.
    Json partidas = Json::array();
    for (int i = 0; i < 50; ++i)
        partidas.push_back({ { "id", i }, { "modo", "classica" }, { "status", "fim" }, { "humanos", 6 }, { "duracao_s", 754 } });
    EXPECT_EQ(partidasServidorAdmin(pt, ServidorAdmin::lerPartidas({ { "partidas", partidas } })).size(), 40);

    // The far dates keep the timed penalties in force whatever the clock says. With a ban and a
    // mute together the ban is named, and "banido" as the text "true" does not count as a ban, so
    // that account shows no penalty.
    const struct {
        Json situacao;
        const char* linha;
    } penas[] = { { Json::object(), "Pena atual: Sem pena" }, { { { "banido", true }, { "silenciado_ate", "2099-01-01T00:00:00Z" } }, "Pena atual: Banimento" },
        { { { "banido", "true" } }, "Pena atual: Sem pena" }, { { { "suspenso_ate", "2099-01-01T00:00:00Z" } }, "Pena atual: Suspensão" } };
    for (const auto& p : penas)
        EXPECT_EQ(penaAtualAdmin(p.situacao, pt), QString::fromUtf8(p.linha));
    // The line joins the three blocks of the preview for one currency: 100 from "atual", 120 from
    // "livro" and the 20 from "diferenca", printed in brackets without a plus sign.
    const Json previa = { { "atual", { { "lumens", 100 } } }, { "livro", { { "lumens", 120 } } }, { "diferenca", { { "lumens", 20 } } } };
    EXPECT_EQ(linhaPreviaAdmin(QStringLiteral("Lumens"), PreviaRecalculoAdmin::ler({ { "previa", previa } }).lumens), QStringLiteral("Lumens: 100 → 120 (20)"));
}

// An action widget exists only for a right that is exactly true.
TEST_F(ContasAdminTeste, CadaBotaoSoComODireitoVerdadeiro)
{
    lingua("pt");
    // Pairs each right with the widget it unlocks. A new staff action on the account sheet belongs
    // in this table, which then runs it through all four values below.
    const struct {
        const char* direito;
        const char* widget;
    } casos[] = { { "presente", "adm-presente" }, { "suspender", "adm-suspender" }, { "fotos_reverter", "adm-foto-remover" }, { "moedas", "adm-moedas" },
        { "moedas_recalcular", "adm-recalcular" }, { "liveops_sancoes", "adm-sancoes" } };
    // The empty Json marks the case where the key is left out. The text "true" is the telling one:
    // a loose conversion to bool could accept it, while the sheet must compare with a real
    // boolean.
    const Json valores[] = { Json(), false, "true", true };
    for (const auto& c : casos)
        for (const Json& v : valores) {
            Json pode = Json::object();
            if (!v.is_null())
                pode[c.direito] = v;
            // The sheet is built without a parent and searched directly, so no event loop or
            // server reply is needed and the test deletes it itself. The last argument is the
            // reload callback, which has nothing to do here because no action is run.
            QWidget* ficha = fichaContaAdmin(jogo, pode, FichaContaAdmin::ler({ { "jogador", conta() } }), []() -> QCoro::Task<> { co_return; });
            EXPECT_EQ(ficha->findChild<QWidget*>(QString::fromLatin1(c.widget)) != nullptr, v == Json(true)) << c.direito << " = " << v.dump();
            delete ficha;
        }
    // Without "foto_ref" there is no photo to remove.
    Json semFoto = conta();
    // The right is granted below, so the missing photo is the one reason left for the button to
    // stay away.
    semFoto.erase("foto_ref");
    QWidget* ficha = fichaContaAdmin(jogo, Json { { "fotos_reverter", true } }, FichaContaAdmin::ler({ { "jogador", semFoto } }), []() -> QCoro::Task<> { co_return; });
    EXPECT_EQ(ficha->findChild<QWidget*>(QStringLiteral("adm-foto-remover")), nullptr);
    delete ficha;

    // An empty team is enough, since the role button belongs to the tab and not to a row.
    const Json equipe = { { "equipe", Json::array() } };
    srv.responder("GET", QStringLiteral("/admin/equipe"), ServidorHttpFalso::json(200, equipe));
    for (const Json& v : valores) {
        Json pode = Json::object();
        if (!v.is_null())
            pode["papeis"] = v;
        // Unlike the account sheet, this tab shows its content after a load, so the test waits for
        // the mostrando phase. Looking earlier would find no button for any value, and the three
        // negative cases would pass without proving anything.
        auto* tab = montar(new RegistroAdmin(jogo, QStringLiteral("equipe"), pode));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-papel")) != nullptr, v == Json(true)) << v.dump();
        delete tab;
    }
}

// Follows the accounts tab from its first empty search to a real one: the query it sends, the hint
// shown when nothing comes back, and how a found account is written.
TEST_F(ContasAdminTeste, BuscaLinhasEVazio)
{
    lingua("pt");
    srv.responder("GET", QStringLiteral("/admin/jogadores"), ServidorHttpFalso::json(200, { { "jogadores", Json::array() } }));
    auto* tab = montar(new ContasAdmin(jogo, Json::object()));
    // Mounting the tab is enough to send a first request. Its arrival at the server does not mean
    // that the reply has been drawn, so events are processed once more before the empty state is
    // looked up.
    ASSERT_TRUE(srv.esperarPedidos(1));
    processar();
    // value(0) gives a default request when the list is empty, so a missing request fails the
    // comparison instead of reading past the end. The empty search term is still sent.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/jogadores")).value(0).consulta, QStringLiteral("q=&limite=60"));
    auto* vazio = tab->findChild<EstadoVazio*>();
    ASSERT_TRUE(vazio);
    EXPECT_EQ(vazio->rotulo()->texto(), QStringLiteral("Busque um jogador para ver e presentear."));

    // The new reply is set before the search is tapped, so the next request is sure to get it. The
    // bare 7 beside the account is not an object and has to be dropped without costing the valid
    // row.
    srv.responder("GET", QStringLiteral("/admin/jogadores"),
        ServidorHttpFalso::json(200, { { "jogadores", { { { "public_id", "p1" }, { "name", "Bia" }, { "nivel", 3 }, { "suspended_at", "2025-01-01T00:00:00Z" } }, 7 } } }));
    digitar(QStringLiteral("adm-contas-busca"), QStringLiteral("  ana maria "));
    clicarComMouse(tab->findChild<QWidget*>(QStringLiteral("adm-contas-buscar")));
    ASSERT_TRUE(ate([&] { return tab->findChild<LinhaTarvix*>(QStringLiteral("adm-conta-p1")) != nullptr; }));
    // The term is trimmed and its inner space becomes a plus sign, so "  ana maria " is sent as
    // "ana+maria". The last request is read because the opening search went to the same path.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/jogadores")).last().consulta, QStringLiteral("q=ana+maria&limite=60"));
    auto* linha = tab->findChild<LinhaTarvix*>(QStringLiteral("adm-conta-p1"));
    // The suspension date adds "Suspensa" to the name. Of the subtitle just the start is compared;
    // what follows the level is left open.
    EXPECT_EQ(linha->titulo()->texto(), QStringLiteral("Bia · Suspensa"));
    EXPECT_TRUE(linha->subtitulo()->texto().startsWith(QStringLiteral("Convidado · Nv 3 · ")));
    EXPECT_EQ(tab->resultados().size(), 1u) << "entries that are no maps are dropped";
}

// The sanction sheet: hours checked, the confirmation asked every time, one request at a time,
// the same body on a retry and a new id after an edit; the id encoded into the path.
TEST_F(ContasAdminTeste, SancaoConfirmadaUmaVezEReenviadaIgual)
{
    lingua("pt");
    const QString caminho = QStringLiteral("/admin/jogador/a%2Fb%3Fc/sancoes");
    // The sheet loads the current penalty from the same path it later posts to, with the id
    // encoded, so this reply must exist before it is mounted.
    srv.responder("GET", caminho, ServidorHttpFalso::json(200, { { "situacao", Json::object() }, { "suspensao_manual", false } }));
    auto* folha = montar(new SancaoContaAdmin(jogo, ContaAdmin::ler(conta())));
    ASSERT_TRUE(ate([&] { return folha->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(folha->findChild<RotuloTarvix*>(QStringLiteral("adm-sancao-pena"))->texto(), QStringLiteral("Pena atual: Sem pena"));

    // The pointer is kept for the whole test, so the sheet has to update this button in place
    // rather than rebuild it after each edit or reply.
    auto* ok = folha->findChild<BotaoTarvix*>(QStringLiteral("adm-sancao-confirmar"));
    digitar(QStringLiteral("adm-sancao-motivo"), QStringLiteral("abc"));
    EXPECT_FALSE(ok->habilitado()) << "a reason under four letters keeps the button off";
    // Exactly four letters once the spaces are trimmed, the shortest reason that enables the
    // button. The body checked further down must carry the trimmed "spam".
    digitar(QStringLiteral("adm-sancao-motivo"), QStringLiteral(" spam "));
    EXPECT_TRUE(ok->habilitado());

    // Bad hours do not disable the button; the tap is taken and stops before the confirmation. The
    // missing dialog is therefore what proves the refusal, checked after events have run so that a
    // late one would be seen.
    for (const char* h : { "0", "8761" }) {
        digitar(QStringLiteral("adm-sancao-horas"), QString::fromLatin1(h));
        clicarComMouse(ok);
        processar();
        EXPECT_EQ(achar(QStringLiteral("confirmar-sim")), nullptr) << h;
    }
    // The field keeps "024" for the rest of the test, and every later body must turn it into an
    // end 24 hours ahead.
    digitar(QStringLiteral("adm-sancao-horas"), QStringLiteral("024"));
    clicarComMouse(ok);
    clicar(QStringLiteral("confirmar-cancelar"));
    EXPECT_TRUE(corpos("POST", caminho).isEmpty()) << "a declined confirmation sends nothing";

    // The refusal keeps the sheet open with its draft, the state in which a second attempt has to
    // count as the same request.
    srv.responder("POST", caminho, ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }));
    clicarComMouse(ok);
    clicar(QStringLiteral("confirmar-sim"));
    // Both conditions are needed: the body is recorded when the request reaches the server, while
    // enviando() ends when the reply has come back. Tapping again in between would run into the
    // busy guard.
    ASSERT_TRUE(ate([&] { return corpos("POST", caminho).size() == 1 && !folha->enviando(); }));
    const Json primeiro = corpos("POST", caminho)[0];
    // The request id differs from run to run, so it is taken from the body itself and the rest is
    // rebuilt with the builder checked earlier. The end is computed from the test clock after the
    // request went out, which holds as long as nothing moves that clock in between.
    EXPECT_EQ(primeiro.dump(), corpoSancaoAdmin(QStringLiteral("mute"), QStringLiteral("spam"), QString::fromStdString(primeiro["requestId"]),
                                   QDateTime::fromMSecsSinceEpoch(Relogio::atual().agoraMs(), Qt::UTC).addSecs(24 * 3600))
                                   .dump());

    // The retry is held: a second tap while it runs sends nothing more.
    srv.responder("POST", caminho, ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    clicarComMouse(ok);
    clicar(QStringLiteral("confirmar-sim"));
    // Waits until the server holds the request, so the next tap surely falls within a running one.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(folha->enviando());
    clicarComMouse(ok);
    processar();
    // The guard acts before the question is asked: a tap during a send does not even open the
    // confirmation.
    EXPECT_EQ(achar(QStringLiteral("confirmar-sim")), nullptr);
    // The default reply is replaced before the held one is answered. Otherwise the third request
    // below would be held too and enviando() would not end.
    srv.responder("POST", caminho, ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }));
    srv.responderRetida(ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }));
    ASSERT_TRUE(ate([&] { return !folha->enviando(); }));
    ASSERT_EQ(corpos("POST", caminho).size(), 2);
    // Two bodies, not three, show that the tap made during the send was dropped. Equality covers
    // the request id and also the end time, so a retry must not draw a new id or move the end of
    // the sanction.
    EXPECT_EQ(corpos("POST", caminho)[1], primeiro) << "a retry is the same request";

    // Changing the reason by one character makes it a different sanction, and that must not go out
    // under the id of the earlier one.
    digitar(QStringLiteral("adm-sancao-motivo"), QStringLiteral(" spam!"));
    clicarComMouse(ok);
    clicar(QStringLiteral("confirmar-sim"));
    ASSERT_TRUE(ate([&] { return corpos("POST", caminho).size() == 3 && !folha->enviando(); }));
    EXPECT_NE(corpos("POST", caminho)[2]["requestId"], primeiro["requestId"]);
}

// Gift and currency: a failed grant retried unchanged keeps its id, an edit draws a new one, and
// the currency panel stays open after a failure.
TEST_F(ContasAdminTeste, PresenteEMoedasMantemOIdAteUmaEdicao)
{
    lingua("pt");
    const Json pode = { { "presente", true }, { "presente_bonus", true }, { "moedas", true }, { "moedas_remover", true } };
    // Counts how often the account sheet asks to be reloaded. Every grant in this test fails, so
    // it must still be zero at the end.
    int recargas = 0;
    QWidget* ficha = montar(fichaContaAdmin(jogo, pode, FichaContaAdmin::ler({ { "jogador", conta() } }), [&recargas]() -> QCoro::Task<> {
        ++recargas;
        co_return;
    }));
    Q_UNUSED(ficha);

    // The refusal leaves the gift form open with its values, which makes an unchanged second send
    // possible.
    srv.responder("POST", QStringLiteral("/admin/correio"), ServidorHttpFalso::json(409, { { "ok", false }, { "codigo", "falhou" } }));
    clicar(QStringLiteral("adm-presente"));
    // Letters in the lumens field count as no lumens, so the body must carry the prismas entry
    // alone.
    digitar(QStringLiteral("adm-presente-lumens"), QStringLiteral("abc"));
    digitar(QStringLiteral("adm-presente-prismas"), QStringLiteral("5"));
    digitar(QStringLiteral("adm-presente-motivo"), QStringLiteral("evento"));
    const auto livre = [&](const char* nome) {
        // The reply has come back to the form, not only reached the server.
        return ate([&] {
            auto* b = nav.findChild<BotaoTarvix*>(QString::fromLatin1(nome));
            return b && !b->carregando();
        });
    };
    // Two sends without touching a field. Waiting for the count alone would not do, because the
    // button is still busy when the request is recorded and the next tap would be swallowed.
    for (int i = 0; i < 2; ++i) {
        clicar(QStringLiteral("adm-presente-enviar"));
        ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/correio")).size() == i + 1; }));
        ASSERT_TRUE(livre("adm-presente-enviar"));
    }
    // The single edit between the second and the third send, from 5 to 6 prismas, is what must
    // bring a new request id.
    digitar(QStringLiteral("adm-presente-prismas"), QStringLiteral("6"));
    clicar(QStringLiteral("adm-presente-enviar"));
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/correio")).size() == 3; }));
    const QList<Json> presentes = corpos("POST", QStringLiteral("/admin/correio"));
    EXPECT_EQ(presentes[0]["recompensa"], Json::parse(R"([{"tipo":"prismas","qtd":5}])"));
    // In the body the id stays as it is; the encoding belongs to paths, as in the currency request
    // below.
    EXPECT_EQ(presentes[0]["para"], "a/b?c");
    EXPECT_EQ(presentes[0], presentes[1]);
    EXPECT_NE(presentes[2]["requestId"], presentes[0]["requestId"]);
    ASSERT_NE(achar(QStringLiteral("adm-presente-form")), nullptr) << "a refused gift keeps its form";
    // The gift form is closed and its route given time to leave, so the taps that follow reach the
    // account sheet beneath it.
    fecharRota(achar(QStringLiteral("adm-presente-form")));
    processar(8);

    const QString moedas = QStringLiteral("/admin/jogador/a%2Fb%3Fc/moedas");
    srv.responder("POST", moedas, ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }));
    clicar(QStringLiteral("adm-moedas"));
    // A quantity of zero or one that is no number must stop before the reason prompt. The absent
    // prompt is the proof, since no request could have been sent yet in either case.
    for (const char* q : { "0", "x" }) {
        digitar(QStringLiteral("adm-moedas-quantidade"), QString::fromLatin1(q));
        clicar(QStringLiteral("adm-moedas-confirmar"));
        EXPECT_EQ(achar(QStringLiteral("adm-motivo-moderacao")), nullptr) << q;
    }
    digitar(QStringLiteral("adm-moedas-quantidade"), QStringLiteral("50"));
    // Switches the panel from granting to removing, which is why the expected delta is -50 for a
    // typed 50.
    clicarComMouse(achar(QStringLiteral("adm-moedas-remover")));
    // Each attempt passes through the reason prompt again and types the same reason. The panel
    // must see that the operation has not changed and reuse its id, although the prompt itself was
    // opened anew.
    for (int i = 0; i < 2; ++i) {
        clicar(QStringLiteral("adm-moedas-confirmar"));
        motivo("  ajuste  ");
        ASSERT_TRUE(ate([&] { return corpos("POST", moedas).size() == i + 1; }));
        ASSERT_TRUE(livre("adm-moedas-confirmar"));
        ASSERT_NE(achar(QStringLiteral("adm-moedas-painel")), nullptr) << "the currency panel stays open after a failure";
    }
    const QList<Json> enviados = corpos("POST", moedas);
    // The builder does not include the reason, so the trimmed one is added here, after the other
    // keys.
    Json esperado = corpoMoedasAdmin(QStringLiteral("lumens"), 50, true, QString::fromStdString(enviados[0]["requestId"]));
    esperado["motivo"] = "ajuste";
    EXPECT_EQ(enviados[0], esperado);
    EXPECT_EQ(enviados[0], enviados[1]);
    EXPECT_EQ(recargas, 0);
}

// Suspension asks for a reason first. Closing the prompt must send nothing, and confirming it must
// send one request and reload the sheet once.
TEST_F(ContasAdminTeste, SuspensaoSoDepoisDoMotivo)
{
    lingua("pt");
    const QString caminho = QStringLiteral("/admin/jogador/a%2Fb%3Fc/suspender");
    int recargas = 0;
    montar(fichaContaAdmin(jogo, Json { { "suspender", true } }, FichaContaAdmin::ler({ { "jogador", conta() } }), [&recargas]() -> QCoro::Task<> {
        ++recargas;
        co_return;
    }));
    clicar(QStringLiteral("adm-suspender"));
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-motivo")) != nullptr; }));
    // Leaves the prompt without confirming, the way a person backs out, and lets the closing route
    // finish before the server is checked.
    fecharRota(achar(QStringLiteral("adm-motivo")));
    processar(8);
    EXPECT_TRUE(corpos("POST", caminho).isEmpty());

    srv.responder("POST", caminho, ServidorHttpFalso::json(200, { { "ok", true } }));
    clicar(QStringLiteral("adm-suspender"));
    motivo("  fraude  ");
    ASSERT_TRUE(ate([&] { return recargas == 1; }));
    // Comparing whole lists checks the number of requests as well as the body, and shows the
    // reason trimmed and no further keys.
    EXPECT_EQ(corpos("POST", caminho), QList<Json>({ Json::parse(R"({"motivo":"fraude","suspender":true})") }));
}

// The audit tab tells staff when they see just their own actions, and the matches tab copes with a
// failed request and with missing rights.
TEST_F(ContasAdminTeste, AuditoriaLinhasEAviso)
{
    lingua("pt");
    // The text "x" among the records is no object and is dropped, which leaves one row. The reply
    // carries no "todas", and that is what brings up the note about seeing one's own actions.
    srv.responder("GET", QStringLiteral("/admin/auditoria"),
        ServidorHttpFalso::json(200, { { "registros", { { { "action", "sancao_mute" }, { "target", "j1" }, { "ator", "Ana" }, { "motivo", "spam" } }, "x" } } }));
    auto* tab = montar(new RegistroAdmin(jogo, QStringLiteral("auditoria"), Json::object()));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(tab->findChildren<LinhaTarvix*>(QStringLiteral("adm-auditoria-registro")).size(), 1);
    ASSERT_TRUE(tab->findChild<RotuloTarvix*>(QStringLiteral("adm-nota")));
    EXPECT_EQ(tab->findChild<RotuloTarvix*>(QStringLiteral("adm-nota"))->texto(), QStringLiteral("Seu papel vê só as próprias ações."));

    // The matches answer with an error and the tab must still reach mostrando rather than fail as
    // a whole. The figures of the server need a right that the empty object does not give, so they
    // may be neither requested nor drawn.
    srv.responder("GET", QStringLiteral("/admin/partidas"), ServidorHttpFalso::json(500, Json::object()));
    auto* partidas = montar(new RegistroAdmin(jogo, QStringLiteral("partidas"), Json::object()));
    ASSERT_TRUE(ate([&] { return partidas->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_TRUE(srv.pedidosPara("GET", QStringLiteral("/admin/servidor")).isEmpty()) << "no server figures without the right";
    EXPECT_EQ(partidas->findChild<QWidget*>(QStringLiteral("adm-servidor-numeros")), nullptr);
}

// The mail tab: sections by right, the announcement body, one request at a time for all three
// buttons, the announcement's id kept for a retry, and the update gift's result.
TEST_F(ContasAdminTeste, CorreioSecoesCorposEUmPedidoPorVez)
{
    lingua("pt");
    // Each right opens its own half of the tab: the announcement button or the trial of the update
    // gift. The last row gives the right as text, and neither half may appear.
    const struct {
        Json pode;
        bool comunicado, presente;
    } secoes[] = { { { { "presente_update", true } }, false, true }, { { { "comunicado", true } }, true, false }, { { { "comunicado", "true" } }, false, false } };
    for (const auto& c : secoes) {
        auto* tab = montar(new CorreioAdmin(jogo, c.pode));
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-correio-enviar")) != nullptr, c.comunicado) << c.pode.dump();
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-correio-ensaio")) != nullptr, c.presente) << c.pode.dump();
        delete tab;
    }

    auto* tab = montar(new CorreioAdmin(jogo, Json { { "comunicado", true }, { "presente_update", true } }));
    digitar(QStringLiteral("adm-correio-titulo-pt"), QStringLiteral("  Olá "));
    digitar(QStringLiteral("adm-correio-motivo"), QStringLiteral(" aviso "));
    // The reply is held so that the tab stays busy while the other buttons are tried.
    srv.responder("POST", QStringLiteral("/admin/correio"), ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }).reter());
    clicar(QStringLiteral("adm-correio-enviar"));
    ASSERT_TRUE(srv.esperarRetidas(1));
    // The buttons share one busy state, so the trial button shows itself loading although the
    // announcement is what was sent. Both are tapped all the same, because the look alone would
    // not prove that a tap is ignored.
    auto* ensaio = tab->findChild<BotaoTarvix*>(QStringLiteral("adm-correio-ensaio"));
    EXPECT_TRUE(ensaio->carregando()) << "the other buttons wait too";
    clicarComMouse(ensaio);
    clicarComMouse(tab->findChild<QWidget*>(QStringLiteral("adm-correio-enviar")));
    processar();
    // New requests get an immediate reply from here on, and only then is the held one answered; in
    // the other order the retry could be held as well.
    srv.responder("POST", QStringLiteral("/admin/correio"), ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }));
    srv.responderRetida(ServidorHttpFalso::json(500, { { "ok", false }, { "codigo", "falhou" } }));
    ASSERT_TRUE(ate([&] { return !tab->ocupado(); }));
    // Shows that the tap on the trial button was dropped and not queued until the tab was free.
    // The count of two after the next send shows the same for the second tap on the announcement.
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/admin/presente-update")).isEmpty());
    clicar(QStringLiteral("adm-correio-enviar"));
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/correio")).size() == 2 && !tab->ocupado(); }));
    // Adding a reward changes the letter, so the third request needs a new id and must carry the
    // 50 lumens.
    digitar(QStringLiteral("adm-correio-lumens"), QStringLiteral("50"));
    clicar(QStringLiteral("adm-correio-enviar"));
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/correio")).size() == 3 && !tab->ocupado(); }));
    const QList<Json> enviados = corpos("POST", QStringLiteral("/admin/correio"));
    // The title was typed with spaces and arrives trimmed. The two languages left blank are passed
    // as empty texts and the reward as 0, through the same builder the tab is expected to use.
    EXPECT_EQ(enviados[0].dump(), corpoComunicadoAdmin({ "Olá", "", "" }, { "", "", "" }, 0, QStringLiteral("aviso"), QString::fromStdString(enviados[0]["requestId"])).dump());
    EXPECT_EQ(enviados[1], enviados[0]) << "a retry of the unchanged letter is the same request";
    EXPECT_NE(enviados[2]["requestId"], enviados[0]["requestId"]);
    EXPECT_EQ(enviados[2]["recompensa"], Json::parse(R"([{"tipo":"lumens","qtd":50}])"));

    // One reply serves both calls. The trial sends "executar" as false and the gift sends it as
    // true; nothing else in the two bodies differs.
    srv.responder("POST", QStringLiteral("/admin/presente-update"), ServidorHttpFalso::json(200, { { "versao", "1.6.0" }, { "prismas", 50 }, { "contas", 3 }, { "enviados", 0 } }));
    digitar(QStringLiteral("adm-correio-versao"), QStringLiteral(" 1.6.0 "));
    for (const char* b : { "adm-correio-ensaio", "adm-correio-presente" }) {
        clicar(QString::fromLatin1(b));
        // Without this wait the second button would be tapped during the first request and ignored
        // by the shared guard.
        ASSERT_TRUE(ate([&] { return !tab->ocupado(); }));
    }
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/presente-update")).size() == 2; }));
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/presente-update")),
        QList<Json>({ Json::parse(R"({"versao":"1.6.0","executar":false})"), Json::parse(R"({"versao":"1.6.0","executar":true})") }));
    EXPECT_EQ(tab->findChild<RotuloTarvix*>(QStringLiteral("adm-correio-resultado"))->texto(), QStringLiteral("Versão 1.6.0: 50 Prismas · 3 contas reais · 0 enviados agora"));
    relogio.relogio.avancar(std::chrono::milliseconds(10000)); // the error toasts go
    processar(10);
    // Saving must give a picture that can be loaded back; an image that could not be read would be
    // null.
    EXPECT_FALSE(QImage(salvarPngTeste(nav.grab().toImage(), QStringLiteral("admin"), QStringLiteral("correio_pt"))).isNull());
}

// The store pack editor: the nine keys first and every other key after them, and only an object
// with a usable sku is sent, under that sku encoded.
TEST_F(ContasAdminTeste, EditorDePacoteGuardaChavesExtrasERecusaOInvalido)
{
    lingua("pt");
    // The keys come out of order, most of the nine are missing, the sku would climb a path if used
    // raw, and "bonus" is a key the editor does not know.
    const Json registro = { { "nome", { { "en", "Pack" } } }, { "sku", "../x" }, { "bonus", 3 } };
    // The text is compared with its indentation of two. Missing keys are written as null, so a
    // person editing the pack sees what may be filled in, and "bonus" follows after the nine.
    EXPECT_EQ(textoEventoLojaAdmin(registro), QString::fromStdString(Json::parse(R"({"sku":"../x","edicao":null,"ativo":null,"nome":{"en":"Pack"},"inicio":null,"fim":null,"art":null,"limite":null,"entrega":null,"bonus":3})").dump(2)));
    // Refused are a trailing comma, an array, and a sku that is missing, empty or an object. A
    // number is accepted and becomes the text "12". The sku "../x" is also accepted, because the
    // path encodes it.
    const struct {
        const char* texto;
        const char* sku; // none: refused
    } casos[] = { { R"({"sku": "a",})", nullptr }, { "[1]", nullptr }, { R"({"nome": {}})", nullptr }, { R"({"sku": ""})", nullptr }, { R"({"sku": {}})", nullptr },
        { R"({"sku": 12})", "12" }, { R"({"sku": "../x"})", "../x" } };
    for (const auto& c : casos) {
        const auto r = lerEventoLojaAdmin(QString::fromUtf8(c.texto));
        // A missing result is turned into a visible word, so both sides compare as text and a
        // failure prints which sku came back.
        EXPECT_EQ(r ? r->first : QStringLiteral("<none>"), c.sku ? QString::fromUtf8(c.sku) : QStringLiteral("<none>")) << c.texto;
    }

    srv.responder("GET", QStringLiteral("/admin/loja/eventos"), ServidorHttpFalso::json(200, { { "eventos", { registro, 5 } } }));
    // The slash inside the sku must arrive as %2F. Sent raw, "../x" would point to a different
    // path, and this reply would not be the one found.
    srv.responder("PUT", QStringLiteral("/admin/loja/eventos/..%2Fx"), ServidorHttpFalso::json(200, { { "ok", true } }));
    auto* tab = montar(new LojaEventosAdmin(jogo));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    // The reply also holds a bare 5; it is skipped, so a single pack can be edited.
    EXPECT_EQ(tab->findChildren<BotaoTarvix*>(QStringLiteral("adm-loja-editar")).size(), 1);
    EXPECT_TRUE(tab->findChild<RotuloTarvix*>()) << "the note";
    clicar(QStringLiteral("adm-loja-editar"));
    // Takes a valid pack and adds one comma after it, the smallest change that makes the text
    // invalid as JSON.
    digitar(QStringLiteral("adm-loja-json"), textoEventoLojaAdmin(registro) + QStringLiteral(","));
    clicar(QStringLiteral("adm-loja-salvar"));
    EXPECT_EQ(toastAtual() ? toastAtual()->findChild<RotuloTarvix*>()->texto() : QString(), QStringLiteral("Revise o conteúdo, as datas e a arte do pacote."));
    // The editor is still open after the refusal and takes the corrected text. The count of
    // exactly one request below also shows that the broken text was not sent.
    digitar(QStringLiteral("adm-loja-json"), textoEventoLojaAdmin(registro));
    digitar(QStringLiteral("adm-loja-motivo"), QStringLiteral(" preço "));
    clicar(QStringLiteral("adm-loja-salvar"));
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("PUT", QStringLiteral("/admin/loja/eventos/..%2Fx")).size() == 1; }));
    // The pack travels under "evento" with the trimmed reason beside it, so the reason does not
    // mix with the pack's own keys.
    const Json enviado = srv.pedidosPara("PUT", QStringLiteral("/admin/loja/eventos/..%2Fx"))[0].json();
    EXPECT_EQ(enviado["evento"]["bonus"], 3) << "a key beyond the nine survives the save";
    EXPECT_TRUE(enviado["evento"]["edicao"].is_null());
    EXPECT_EQ(enviado["motivo"], "preço");
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/admin/loja/eventos")).size() >= 2; })) << "the tab reloads";
}

// Fair-play cards: border and buttons by state, then the filter loads and one decision sent with
// its note under the encoded incident id.
TEST_F(ContasAdminTeste, JogoLimpoCartoesFiltrosEDecisao)
{
    lingua("pt");
    const Json jogador = { { "id", "j/1" }, { "nome", "Bia" } };
    // Three states of an incident. Undoable and undecided offers both decisions. Blocked and not
    // undoable loses the "bug" choice and gains the unblock button. Blocked with a decision
    // already taken keeps just the unblock button and gets a third border colour. A missing
    // device, version or platform is shown as a dash.
    const struct {
        Json ocorrencia;
        QRgb borda;
        QStringList botoes;
        const char* aparelho;
    } casos[] = {
        { { { "pode_desfazer", true }, { "jogador", jogador } }, 0xFFFFC65C, { "adm-jl-bug", "adm-jl-trapaca" }, "Aparelho — · versão — · —" },
        { { { "pode_desfazer", false }, { "situacao", "bloqueada" }, { "jogador", jogador }, { "device_id", "d1" } }, 0xFFFF5D5D, { "adm-jl-trapaca", "adm-jl-destravar" }, "Aparelho d1 · versão — · —" },
        { { { "decisao", "trapaca" }, { "situacao", "bloqueada" }, { "jogador", jogador }, { "plataforma", "pc" } }, 0xFF2A4A68, { "adm-jl-destravar" }, "Aparelho — · versão — · pc" },
    };
    for (const auto& c : casos)
        for (bool decidir : { true, false }) {
            const OcorrenciaAdmin o = ListaOcorrenciasAdmin::lerOcorrencia(c.ocorrencia);
            // The card is built alone and never mounted, so the test frees it. The callback takes
            // the chosen decision and is empty because no button is tapped here.
            QWidget* w = cartaoOcorrenciaAdmin(pt, o, decidir, [](QString) {});
            EXPECT_EQ(bordaOcorrenciaAdmin(o).rgba(), c.borda) << c.ocorrencia.dump();
            QStringList botoes;
            for (BotaoTarvix* b : w->findChildren<BotaoTarvix*>())
                botoes << b->objectName();
            // Without the right to decide there are no buttons in any state. The border is checked
            // in both passes and depends on the incident alone.
            EXPECT_EQ(botoes, decidir ? c.botoes : QStringList()) << c.ocorrencia.dump();
            EXPECT_EQ(w->findChild<RotuloTarvix*>(QStringLiteral("adm-jl-aparelho"))->texto(), QString::fromUtf8(c.aparelho));
            delete w;
        }

    // The slash in the incident id makes the decision path below depend on encoding.
    const Json lista = { { "ocorrencias", { { { "id", "a/b" }, { "numero", 2 }, { "acao", "fim" }, { "pode_desfazer", true }, { "jogador", jogador } } } } };
    srv.responder("GET", QStringLiteral("/admin/jogo-limpo/ocorrencias"), ServidorHttpFalso::json(200, lista));
    srv.responder("POST", QStringLiteral("/admin/jogo-limpo/ocorrencias/a%2Fb/decidir"), ServidorHttpFalso::json(200, { { "ok", true } }));
    auto* tab = montar(new JogoLimpoAdmin(jogo, true));
    // carga() may still be null right after mounting, so it is tested before its phase is read.
    ASSERT_TRUE(ate([&] { return tab->carga() && tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    // The tab opens on pending incidents without a tap.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/jogo-limpo/ocorrencias")).value(0).consulta, QStringLiteral("filtro=pendentes"));
    // The third cell selects "todas". The phase is waited for again afterwards, because changing
    // the filter starts a new load.
    clicarComMouse(tab->findChild<Abas*>()->celulas()[2]);
    processar();
    EXPECT_EQ(tab->filtro(), QStringLiteral("todas"));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/jogo-limpo/ocorrencias")).last().consulta, QStringLiteral("filtro=todas"));

    clicar(QStringLiteral("adm-jl-bug"));
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-motivo")) != nullptr; }));
    tab->findChild<BotaoTarvix*>(QStringLiteral("adm-jl-trapaca"))->campos().aoTocar(); // under the prompt: a tap would dismiss it
    processar();
    // With the first prompt still open, a second decision must not stack another one on top;
    // exactly one panel may exist.
    EXPECT_EQ(nav.findChildren<QWidget*>(QStringLiteral("adm-motivo")).size(), 1) << "one decision at a time";
    motivo(" era bug ");
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/jogo-limpo/ocorrencias/a%2Fb/decidir")).size() == 1; }));
    // The typed reason is sent as "nota" here, not as "motivo" like in the other staff actions,
    // and it is trimmed.
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/jogo-limpo/ocorrencias/a%2Fb/decidir"))[0], Json::parse(R"({"decisao":"bug","nota":"era bug"})"));
}

// Moderation: the filter queries, the buttons each record offers, the reversal body, and a
// take-down dropped when the session changed while its prompt was open.
TEST_F(ContasAdminTeste, ModeracaoConsultasBotoesEDescida)
{
    lingua("pt");
    const Json pode = { { "fotos_reverter", true }, { "conduta_reverter", true } };
    // The photo history covers four states, and the button counts below follow its order: a
    // restricted photo offers two buttons, a restricted one already removed none, an approved one
    // a single button and a refused one none.
    srv.responder("GET", QStringLiteral("/admin/fotos"),
        ServidorHttpFalso::json(200, { { "estatistica", { { "fotos", { { { "decisao", "aprovada" }, { "n", 12 } }, { { "decisao", "x9" }, { "codigo", "ban" } } } } } },
                                         { "historico", { { { "estado", "restrita" }, { "ref", "r1" }, { "name", "A" } }, { { "estado", "restrita" }, { "removida_em", "x" } }, { { "estado", "aprovada" } }, { { "estado", "recusada" } } } } }));
    auto* fotos = montar(new ModeracaoAdmin(jogo, QStringLiteral("fotos"), pode));
    ASSERT_TRUE(ate([&] { return fotos->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    // All four filters are sent even when empty, so the server sees the same set of keys with and
    // without a search.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/fotos")).value(0).consulta, QStringLiteral("jogador=&tipo=&desde=&ate="));
    QStringList est;
    for (RotuloTarvix* r : fotos->findChildren<RotuloTarvix*>(QStringLiteral("adm-mod-estatistica")))
        est << r->texto();
    // Known codes are translated and unknown ones shown as they came: "x9" stays, "ban" becomes
    // "Banimento". A missing count reads as 0.
    EXPECT_EQ(est, QStringList({ "Aprovada: 12", "x9 · Banimento: 0" }));
    QStringList botoes;
    for (QWidget* c : fotos->findChildren<QWidget*>(QStringLiteral("adm-mod-cartao")))
        botoes << QString::number(c->findChildren<BotaoTarvix*>().size());
    EXPECT_EQ(botoes, QStringList({ "2", "0", "1", "0" }));
    srv.responder("POST", QStringLiteral("/admin/fotos/reverter"), ServidorHttpFalso::json(200, { { "ok", true } }));
    // The first card with this button is the restricted photo "r1". Its removal is sent as a
    // reversal whose new state is "recusada".
    clicar(QStringLiteral("adm-mod-remover"));
    motivo(" nudez ");
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/fotos/reverter")).size() == 1; }));
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/fotos/reverter"))[0], Json::parse(R"({"motivo":"nudez","nova":"recusada","ref":"r1"})"));
    // The reload after the removal has to be over before the tab is deleted, hence the check on
    // ocupado() beside the request count.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/admin/fotos")).size() >= 2 && !fotos->ocupado(); })) << "the list reloads";
    delete fotos;

    // The cases pair with the expected buttons by position: a reverted one has none, the one with
    // a ban can be reversed, and a pending one offers the take-down when "fala_social" is a number
    // but not when it is text. Of the events just the one with delta -10 can be reversed; zero,
    // positive, already reverted and empty ones cannot.
    srv.responder("GET", QStringLiteral("/admin/conduta/casos"),
        ServidorHttpFalso::json(200, { { "casos", { { { "id", "c/1" }, { "estado", "revertida" } }, { { "id", "c/2" }, { "estado", "improcedente" }, { "pena", "ban" }, { "situacao", { { "banido", true } } } }, { { "estado", "pendente" }, { "fala_social", 12345 } }, { { "estado", "pendente" }, { "fala_social", "12345" } } } },
                                         { "eventos", { { { "delta", -10 } }, { { "delta", 0 } }, { { "delta", 5 } }, { { "delta", -3 }, { "revertida", true } }, Json::object() } } }));
    auto* conduta = montar(new ModeracaoAdmin(jogo, QStringLiteral("conduta"), pode));
    // Trimmed at the ends and joined by a plus inside, so the query must read "ab+c".
    digitar(QStringLiteral("adm-mod-jogador"), QStringLiteral(" ab c "));
    clicar(QStringLiteral("adm-mod-buscar"));
    // The view may also reload once as it joins the page (a locale change): look for the search.
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("GET", QStringLiteral("/admin/conduta/casos")).isEmpty() && srv.pedidosPara("GET", QStringLiteral("/admin/conduta/casos")).last().consulta == QLatin1String("jogador=ab+c&tipo=&desde=&ate=") && conduta->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    // The page the search replaced is deleted later: wait until only the shown cards are left.
    ASSERT_TRUE(ate([&] { return conduta->findChildren<QWidget*>(QStringLiteral("adm-mod-cartao")).size() == 4; }));
    botoes.clear();
    for (QWidget* c : conduta->findChildren<QWidget*>(QStringLiteral("adm-mod-cartao"))) {
        QStringList nomes;
        for (BotaoTarvix* b : c->findChildren<BotaoTarvix*>())
            nomes << b->objectName();
        botoes << nomes.join(QLatin1Char(','));
    }
    EXPECT_EQ(botoes, QStringList({ "", "adm-mod-reverter", "adm-mod-retirar", "" }));
    // The second card shows the penalty of the case first and the penalty now in force on a second
    // line; both happen to be a ban.
    EXPECT_EQ(conduta->findChildren<QWidget*>(QStringLiteral("adm-mod-cartao"))[1]->findChild<RotuloTarvix*>(QStringLiteral("adm-mod-pena"))->texto(),
        QStringLiteral("Banimento\nPena atual: Banimento"));
    EXPECT_EQ(conduta->findChildren<BotaoTarvix*>(QStringLiteral("adm-mod-reverter-evento")).size(), 1);

    clicar(QStringLiteral("adm-mod-retirar"));
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-motivo-moderacao")) != nullptr; }));
    // Changes the session token while the reason prompt is open. The reason is then confirmed as
    // usual, and the take-down must be dropped so that a choice made in one session is not carried
    // out in another.
    teste.api.definirToken(QStringLiteral("outra-sessao"));
    motivo("ofensa grave");
    // A request would need several turns of the event loop to reach the server, so they are run
    // before its absence is checked.
    processar(10);
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/admin/chat-social/12345/retirar")).isEmpty()) << "the session changed while the prompt was open";
}

// Promo codes: catalogue preselection, rewards by type, the edit body with and without
// "recompensa" by "usos", the expiry read as local time, and ending a code under its encoded id.
TEST_F(ContasAdminTeste, CodigosFormularioECorpos)
{
    lingua("pt");
    // Two codes that differ where it matters: the first has no uses and a readable expiry, the
    // second has three uses and an expiry that is no date.
    const Json codigos = { { "pode_editar", true },
        { "codigos", { { { "id", "c/1" }, { "codigo", "NOVO" }, { "usos", 0 }, { "max_total", 10 }, { "max_conta", 1 }, { "validade", "2025-07-01T12:00:00" }, { "recompensa", { { { "tipo", "lumens" }, { "qtd", 5 } } } } },
                         { { "id", "c/2" }, { "codigo", "USADO" }, { "usos", 3 }, { "max_total", 100 }, { "max_conta", 1 }, { "validade", "amanhã" } } } } };
    srv.responder("GET", QStringLiteral("/admin/codigos"), ServidorHttpFalso::json(200, codigos));
    srv.responder("GET", QStringLiteral("/admin/codigos/catalogo"), ServidorHttpFalso::json(200, { { "itens", { { { "tipo", "avatar" }, { "id", "a1" } }, { { "tipo", "avatar" }, { "id", "a2" } } } } }));
    // The reply says "pode_editar" is true, yet the tab was built without the right. The
    // constructor argument must win: no save button, and rows that can be read but not tapped.
    auto* semDireito = montar(new CodigosAdmin(jogo, false));
    ASSERT_TRUE(ate([&] { return semDireito->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(semDireito->findChild<QWidget*>(QStringLiteral("adm-cod-salvar")), nullptr);
    ASSERT_EQ(semDireito->findChildren<LinhaTarvix*>(QStringLiteral("adm-cod-linha")).size(), 2);
    EXPECT_FALSE(semDireito->findChildren<LinhaTarvix*>(QStringLiteral("adm-cod-linha"))[0]->habilitado()) << "rows take no taps without the right";
    EXPECT_EQ(semDireito->findChildren<LinhaTarvix*>(QStringLiteral("adm-cod-linha"))[1]->titulo()->texto(), QStringLiteral("USADO · 3/100"));
    // The tab uses the same object names as the next one, so it has to go before achar() and
    // clicar() search again.
    delete semDireito;

    auto* tab = montar(new CodigosAdmin(jogo, true));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(tab->findChild<BotaoTarvix*>(QStringLiteral("adm-cod-salvar"))->habilitado(), false) << "no reward yet";
    // A quantity that is no number becomes 0 and the entry is still added, as the comparison below
    // shows.
    digitar(QStringLiteral("adm-cod-quantidade"), QStringLiteral("abc"));
    clicar(QStringLiteral("adm-cod-adicionar"));
    EXPECT_EQ(tab->recompensas(), Json::parse(R"([{"tipo":"lumens","qtd":0}])"));
    // Each reward type filters the catalogue. The reply holds two avatars, so the first is picked
    // without a tap; it holds no frames, so the item chooser must disappear instead of keeping the
    // avatar.
    tab->escolherTipo(QStringLiteral("avatar"));
    processar();
    EXPECT_EQ(tab->itemCatalogo(), QStringLiteral("a1")) << "the first avatar is preselected";
    tab->escolherTipo(QStringLiteral("moldura"));
    processar();
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-cod-item")), nullptr) << "no frame in the catalogue";
    // The expiry is typed as local time and sent in UTC: 12:00 becomes 15:00Z, which means that
    // the test runs three hours behind UTC.
    digitar(QStringLiteral("adm-cod-validade"), QStringLiteral("2025-07-01T12:00:00"));
    EXPECT_EQ(tab->corpo(false)["validade"], "2025-07-01T15:00:00.000Z");
    // A new code sends the "codigo" key even while it is empty. The edit further down leaves the
    // key out, because an existing code keeps its text.
    EXPECT_EQ(tab->corpo(false)["codigo"], "");
    // A date or limit that cannot be read is sent as null, with its key still present, rather than
    // as 0 or the typed text.
    digitar(QStringLiteral("adm-cod-validade"), QStringLiteral("amanhã"));
    digitar(QStringLiteral("adm-cod-max-total"), QStringLiteral("x"));
    EXPECT_TRUE(tab->corpo(false)["validade"].is_null());
    EXPECT_TRUE(tab->corpo(false)["max_total"].is_null());

    // An unused code may still change its rewards, so its edit body contains "recompensa".
    clicarComMouse(tab->findChildren<LinhaTarvix*>(QStringLiteral("adm-cod-linha"))[0]);
    processar();
    EXPECT_TRUE(tab->corpo(false).contains("recompensa"));
    EXPECT_FALSE(tab->corpo(false).contains("codigo"));
    // With three uses the rewards are locked: the key is left out of the body and the type chooser
    // is gone. The expiry "amanhã" turns to null, while the limits 100 and 1 come over from the
    // record.
    clicarComMouse(tab->findChildren<LinhaTarvix*>(QStringLiteral("adm-cod-linha"))[1]);
    processar();
    EXPECT_FALSE(tab->podeMudarRecompensa());
    EXPECT_EQ(tab->corpo(false).dump(), R"({"validade":null,"max_total":100,"max_conta":1})");
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-cod-tipo")), nullptr) << "a redeemed code keeps its rewards";

    srv.responder("POST", QStringLiteral("/admin/codigos/c%2F2"), ServidorHttpFalso::json(200, { { "ok", true } }));
    // Ending a code takes two steps after the tap, first the reason and then a confirmation. The
    // body carries these two keys alone and none of the values in the form.
    clicar(QStringLiteral("adm-cod-encerrar"));
    motivo("fim da campanha");
    clicar(QStringLiteral("confirmar-sim"));
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/codigos/c%2F2")).size() == 1; }));
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/codigos/c%2F2"))[0], Json::parse(R"({"motivo":"fim da campanha","encerrar":true})"));
    // The end button exists while a code is being edited, so its absence shows that the form went
    // back to creating a new one.
    ASSERT_TRUE(ate([&] { return !tab->salvando() && tab->findChild<QWidget*>(QStringLiteral("adm-cod-encerrar")) == nullptr; })) << "a successful end resets the form";
}

// Timed events: hour limits and prefill, the value read with a comma, titles by language, the
// effects line, which events can be ended, and the form's one request at a time.
TEST_F(ContasAdminTeste, EventosLimitesCorpoEFim)
{
    // Without a limit in the reply 72 hours apply. A fractional limit is cut and not rounded, so
    // 36.9 gives 36 and the server's maximum is not exceeded.
    const struct {
        Json resposta;
        int limite;
    } limites[] = { { Json::object(), 72 }, { { { "limites", { { "horas_max", 12 } } } }, 12 }, { { { "limites", { { "horas_max", 36.9 } } } }, 36 } };
    for (const auto& l : limites)
        EXPECT_EQ(horasMaxEventoAdmin(l.resposta), l.limite) << l.resposta.dump();
    // Title and reason are trimmed, and "1,5" with a comma is sent as the number 1.5 under the key
    // of the chosen effect.
    EXPECT_EQ(corpoEventoAdmin(QStringLiteral(" Fim de semana "), QStringLiteral("xp"), QStringLiteral("1,5"), QStringLiteral("24"), QStringLiteral(" festa ")).dump(),
        R"({"titulo":"Fim de semana","horas":24,"motivo":"festa","efeitos":{"xp":1.5}})");
    // Text that cannot be read gives 0.0 for the value. Hours must be whole, so "1.5" also gives 0
    // and is not cut to 1.
    EXPECT_EQ(corpoEventoAdmin({}, QStringLiteral("xp"), QStringLiteral("x"), QStringLiteral("1.5"), {})["efeitos"]["xp"], 0.0);
    EXPECT_EQ(corpoEventoAdmin({}, QStringLiteral("xp"), QStringLiteral("x"), QStringLiteral("1.5"), {})["horas"], 0);
    // The label falls back in steps: the language asked for, then Portuguese as for "ja" here,
    // then the text passed in when there is no title at all.
    const Json titulo = { { "pt", "Dobro" }, { "en", "Double" } };
    EXPECT_EQ(rotuloAdmin(titulo, QStringLiteral("en"), {}), QStringLiteral("Double"));
    EXPECT_EQ(rotuloAdmin(titulo, QStringLiteral("ja"), {}), QStringLiteral("Dobro"));
    EXPECT_EQ(rotuloAdmin(Json(), QStringLiteral("ja"), QStringLiteral("#7")), QStringLiteral("#7"));
    // An effect may be a bare number or an object with "valor"; both forms end up in the same
    // line.
    EXPECT_EQ(efeitosEventoAdmin({ { "efeitos", { { "xp", 1.5 }, { "lumens", { { "valor", 2 } } } } } }), QStringLiteral("xp 1.5, lumens 2"));

    lingua("pt");
    // Active and scheduled events can be ended and the finished one cannot, which makes two
    // buttons. The ids mix text and numbers, and the first needs encoding.
    const Json resposta = { { "pode_encerrar", true }, { "efeitos", { { { "chave", "xp" }, { "rotulo", { { "pt", "XP" } } } }, { { "chave", "lumens" } } } },
        { "limites", { { "horas_max", 12 }, { "mult_max", 2 } } },
        { "eventos", { { { "id", "e/1" }, { "estado", "ativo" } }, { { "id", 2 }, { "estado", "agendado" } }, { { "id", 3 }, { "estado", "encerrado" } } } } };
    srv.responder("GET", QStringLiteral("/admin/eventos"), ServidorHttpFalso::json(200, resposta));
    auto* tab = montar(new EventosAdmin(jogo));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(tab->findChildren<BotaoTarvix*>(QStringLiteral("adm-evento-encerrar")).size(), 2);
    // With no title the event is named by its id after a "#", followed by its state.
    EXPECT_EQ(tab->findChildren<RotuloTarvix*>(QStringLiteral("adm-evento-titulo"))[0]->texto(), QStringLiteral("#e/1 · ativo"));

    srv.responder("POST", QStringLiteral("/admin/eventos"), ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    clicar(QStringLiteral("adm-evento-novo"));
    ASSERT_TRUE(ate([&] { return nav.findChild<CampoTarvix*>(QStringLiteral("adm-evento-horas")) != nullptr; }));
    // The hours start at 12, the limit given by this reply. They are not touched again, so the
    // body below must contain them.
    EXPECT_EQ(nav.findChild<CampoTarvix*>(QStringLiteral("adm-evento-horas"))->texto(), QStringLiteral("12"));
    EXPECT_NE(achar(QStringLiteral("adm-evento-teto")), nullptr);
    // Picks the second effect, so the body proves that the choice is used and not the first effect
    // of the list.
    clicar(QStringLiteral("adm-evento-efeito-lumens"));
    processar(4);
    digitar(QStringLiteral("adm-evento-nome"), QStringLiteral("Chuva"));
    digitar(QStringLiteral("adm-evento-valor"), QStringLiteral("1,5"));
    clicar(QStringLiteral("adm-evento-ligar"));
    // The request is held at the server before the second tap, which therefore falls into a
    // running send. The list compared below has exactly one body, so that tap was ignored.
    ASSERT_TRUE(srv.esperarRetidas(1));
    clicar(QStringLiteral("adm-evento-ligar"));
    processar();
    srv.liberar();
    // The closed form may be deleted or merely hidden at this point, and either counts as closed.
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-evento-form")) == nullptr || !achar(QStringLiteral("adm-evento-form"))->isVisible(); }));
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/eventos")), QList<Json>({ Json::parse(R"({"titulo":"Chuva","horas":12,"motivo":"","efeitos":{"lumens":1.5}})") }));

    srv.responder("POST", QStringLiteral("/admin/eventos/e%2F1/encerrar"), ServidorHttpFalso::json(200, { { "ok", true } }));
    // A successful creation reloads the tab, so the buttons are waited for again before one is
    // tapped. The first belongs to "e/1", as the encoded path shows.
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando && tab->findChild<QWidget*>(QStringLiteral("adm-evento-encerrar")); }));
    clicar(QStringLiteral("adm-evento-encerrar"));
    motivo("acabou cedo");
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/eventos/e%2F1/encerrar")).size() == 1; }));
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/eventos/e%2F1/encerrar"))[0], Json::parse(R"({"motivo":"acabou cedo"})"));
}

// Store rating: the toggle from "ligado", fields filled from the policy and sent as null when no
// whole number, input only with the right, and a failed policy request failing the whole tab.
TEST_F(ContasAdminTeste, AvaliacaoLojaPoliticaENulos)
{
    lingua("pt");
    // A single figure is given, so the other seven must show as 0 instead of being left out.
    srv.responder("GET", QStringLiteral("/admin/avaliacao-loja/resumo"), ServidorHttpFalso::json(200, { { "total", { { "vezesPedido", 9 } } } }));
    // The switch is off only for a real false. A missing value leaves it on, and so does the
    // number 0, which a loose conversion would take for false.
    const struct {
        Json config;
        bool ligado;
    } ligados[] = { { Json::object(), true }, { { { "ligado", false } }, false }, { { { "ligado", 0 } }, true } };
    for (const auto& c : ligados) {
        srv.responder("GET", QStringLiteral("/admin/avaliacao-loja/config"), ServidorHttpFalso::json(200, { { "config", c.config } }));
        auto* tab = montar(new AvaliacaoLojaAdmin(jogo, false));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        EXPECT_EQ(tab->findChild<AlternadorTarvix*>(QStringLiteral("adm-al-ligado"))->valor(), c.ligado) << c.config.dump();
        // The right is false for these three tabs: the switch is shown with its value, but there
        // is no way to save.
        EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("adm-al-salvar")), nullptr);
        QStringList rotulos;
        for (QWidget* n : tab->findChildren<QWidget*>(QStringLiteral("adm-al-numero")))
            rotulos << n->findChild<RotuloTarvix*>(QStringLiteral("adm-numero-valor"))->texto();
        EXPECT_EQ(rotulos, QStringList({ "9", "0", "0", "0", "0", "0", "0", "0" }));
        delete tab;
    }
    // The policy now holds one number, so the remaining fields start empty and are sent as null if
    // nobody fills them.
    srv.responder("GET", QStringLiteral("/admin/avaliacao-loja/config"), ServidorHttpFalso::json(200, { { "config", { { "diasMin", 5 } } } }));
    srv.responder("PUT", QStringLiteral("/admin/avaliacao-loja/config"), ServidorHttpFalso::json(200, { { "ok", true } }));
    auto* tab = montar(new AvaliacaoLojaAdmin(jogo, true));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    EXPECT_EQ(nav.findChild<CampoTarvix*>(QStringLiteral("adm-al-diasMin"))->texto(), QStringLiteral("5"));
    // " 12 " is trimmed and sent as a number, while "1.5" is no whole number and goes out as null.
    // Every key is still sent, so the server receives the whole policy and not just the changes.
    digitar(QStringLiteral("adm-al-minutosMin"), QStringLiteral(" 12 "));
    digitar(QStringLiteral("adm-al-espacoDias"), QStringLiteral("1.5"));
    clicar(QStringLiteral("adm-al-salvar"));
    ASSERT_TRUE(ate([&] { return corpos("PUT", QStringLiteral("/admin/avaliacao-loja/config")).size() == 1; }));
    EXPECT_EQ(corpos("PUT", QStringLiteral("/admin/avaliacao-loja/config"))[0].dump(),
        R"({"ligado":true,"diasMin":5,"minutosMin":12,"espacoDias":null,"espacoDiasAndroid":null,"maxAnoIos":null,"maxAnoAndroid":null})");
    delete tab;

    // The statistics still answer as before; the policy request alone fails, and that must be
    // enough for the falhou phase.
    srv.responder("GET", QStringLiteral("/admin/avaliacao-loja/config"), ServidorHttpFalso::json(500, { { "ok", false } }));
    auto* falha = montar(new AvaliacaoLojaAdmin(jogo, true));
    ASSERT_TRUE(ate([&] { return falha->carga()->fase() == CarregaApiBase::Fase::falhou; })) << "a failed policy fails the tab, statistics or not";
}

// Live balance: slider divisions, the value sent and shown, the reference block as it stands,
// the save rule in and out of contract mode, and a contract save carrying the preview's revision.
TEST_F(ContasAdminTeste, BalanceamentoDivisoesContratoEReferencia)
{
    // Divisions are the width of the range divided by the step. For 0 to 2 a step of 0.25 gives 8,
    // and 0.0001 would give 20000 but is held at 1000. A step of 10 is wider than the range and
    // still gives 1. A step of zero or none gives no divisions, which also avoids dividing by
    // zero.
    const struct {
        std::optional<double> passo;
        std::optional<int> divisoes;
    } divisoes[] = { { 0.25, 8 }, { 0.0001, 1000 }, { 0, std::nullopt }, { std::nullopt, std::nullopt }, { 10, 1 } };
    for (const auto& d : divisoes)
        EXPECT_EQ(divisoesBalanceamentoAdmin(0, 2, d.passo), d.divisoes) << d.passo.value_or(-1);
    // The value sent keeps four decimals and the text shown keeps two, so what the screen displays
    // must not be parsed back as the value. Integer parameters round to a whole number in both,
    // 7.5 becoming 8.
    EXPECT_EQ(valorBalanceamentoAdmin(1.23456, false), 1.2346);
    EXPECT_EQ(textoBalanceamentoAdmin(1.23456, false), QStringLiteral("1.23"));
    EXPECT_EQ(valorBalanceamentoAdmin(7.5, true), 8);
    EXPECT_EQ(textoBalanceamentoAdmin(7.5, true), QStringLiteral("8"));
    // This block takes nothing but the texts as input, so the list pins its order and figures as
    // they stand in the code.
    QStringList ritmo;
    for (const auto& [r, v] : ritmoReferenciaAdmin(pt))
        ritmo << r + QLatin1Char('=') + v;
    EXPECT_EQ(ritmo, QStringList({ "Tempo-limite do Vale=18 min", "Rendição a partir de=8 min", "Vida das torres=× 0.42  ·  alcance 600", "Vida do Núcleo=× 0.48",
                         "Ouro / XP=× 1.2 / × 1.3", "Vida dos heróis=× 0.92", "Ecos contra estruturas=× 1.8  ·  rota aberta × 1.7", "Tempo de renascer=+2.0 s/min > 8 min",
                         "Visão herói / tropa / torre=820 / 600 / 950", "Níveis da ULT=5 · 9 · 13" }));

    // Two previews with the same revision that differ in "confirmacao": the second asks for an
    // explicit confirmation before saving.
    const Json previa12 = { { "revisao", 12 }, { "confirmacao", false } };
    const Json previaFora = { { "revisao", 12 }, { "confirmacao", true } };
    // In contract mode saving needs a preview with an integer revision, plus the confirmation when
    // the preview asks for one; the revision "12" as text is refused. Outside it the preview is
    // ignored, even one that wants confirming. The first of the two rows with "abcd" and no
    // preview is refused for its contract, and "abc" is refused for its length.
    const struct {
        const char* motivo;
        std::optional<Json> previa;
        bool confirmado, contrato, pode;
    } regras[] = {
        { "abcd", std::nullopt, false, true, false },
        { "abcd", previa12, false, true, true },
        { "abcd", previaFora, false, true, false },
        { "abcd", previaFora, true, true, true },
        { "abcd", Json { { "revisao", "12" } }, false, true, false },
        { "abc", std::nullopt, false, false, false },
        { "abcd", std::nullopt, false, false, true },
        { "abcd", previaFora, false, false, true },
    };
    for (const auto& r : regras) {
        const EdicaoBalanceamento e { .motivo = QString::fromLatin1(r.motivo), .confirmado = r.confirmado,
            .previa = r.previa ? std::optional(PreviaBalanceamento::ler(*r.previa)) : std::nullopt };
        EXPECT_EQ(e.podeSalvar(r.contrato), r.pode) << r.motivo << " " << (r.previa ? r.previa->dump() : "-") << r.contrato;
    }

    lingua("pt");
    // The first parameter has no group and falls under the general title; the second names a group
    // the tab does not know and gets a title of its own. Its current value of 3 lies above the
    // maximum of 2. The list carries revision 11 while the preview answers 12, so the saved body
    // shows which one was used.
    srv.responder("GET", QStringLiteral("/admin/balanceamento"), ServidorHttpFalso::json(200, { { "pode_editar", true }, { "contrato", 1 }, { "revisao", 11 },
                                                                     { "parametros", { { { "chave", "ouro" }, { "atual", 1 }, { "padrao", 1.0 }, { "min", 0 }, { "max", 2 }, { "passo", 0.25 } }, { { "chave", "xp" }, { "grupo", "estranho" }, { "atual", 3 }, { "padrao", 1 }, { "min", 0 }, { "max", 2 } } } } }));
    srv.responder("POST", QStringLiteral("/admin/balanceamento/previa"), ServidorHttpFalso::json(200, previa12));
    srv.responder("POST", QStringLiteral("/admin/balanceamento"), ServidorHttpFalso::json(200, { { "ok", true } }));
    auto* tab = montar(new BalanceamentoAdmin(jogo));
    ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    QStringList grupos;
    for (TituloSecao* g : tab->findChildren<TituloSecao*>(QStringLiteral("adm-bal-grupo")))
        grupos << g->rotulo()->texto();
    EXPECT_EQ(grupos, QStringList({ "PARTIDA, FILA E OUTROS", "ESTRANHO" })) << "titles show in capitals";
    clicar(QStringLiteral("adm-bal-xp"));
    ASSERT_TRUE(ate([&] { return nav.findChild<RotuloTarvix*>(QStringLiteral("adm-bal-valor")) != nullptr; }));
    EXPECT_EQ(nav.findChild<RotuloTarvix*>(QStringLiteral("adm-bal-valor"))->texto(), QStringLiteral("2.00")) << "a current value beyond max opens clamped";
    digitar(QStringLiteral("adm-bal-motivo"), QStringLiteral("ajuste fino"));
    // The button is looked up once and must remain the same object while the preview arrives and
    // enables it.
    auto* salvar = nav.findChild<BotaoTarvix*>(QStringLiteral("adm-bal-salvar"));
    EXPECT_FALSE(salvar->isEnabled()) << "contract mode waits for a preview";
    clicar(QStringLiteral("adm-bal-previa"));
    ASSERT_TRUE(ate([&] { return salvar->isEnabled(); }));
    clicar(QStringLiteral("adm-bal-salvar"));
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/balanceamento")).size() == 1; }));
    // The revision is the preview's 12, not the 11 of the list, and the value is the clamped 2.0
    // that the sheet displayed. Since the preview asked for no confirmation, "confirmo" goes out
    // as false.
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/balanceamento"))[0].dump(), R"({"chave":"xp","valor":2.0,"motivo":"ajuste fino","contrato":1,"revisao":12,"confirmo":false})");
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/balanceamento/previa"))[0].dump(), R"({"chave":"xp","valor":2.0,"contrato":1})");
}

// Balance history: titles from the labels, before and after with the default, the server's
// time text, undo only with an integer revision, a reason of 4 letters, and one reload after a
// refused undo.
TEST_F(ContasAdminTeste, HistoricoDesfazerEReler)
{
    lingua("pt");
    // The first entry has both a raw time and "quando_brt", and the detail line must use the
    // latter. The second has no author, time or values, so it tests how little an entry may hold.
    const Json itens = { { { "id", 9 }, { "alvo", "ouro" }, { "ator", "Ana" }, { "quando", "x" }, { "quando_brt", "01/03 10:00" }, { "acao", "param.salvar" }, { "depois", { { "valor", 2 } } }, { "motivo", "teste" }, { "pode_desfazer", true } },
        { { "id", 8 }, { "alvo", "nova" }, { "acao", "param.desfazer" } } };
    // The revision comes as the text "7", which must hide the undo button even though the first
    // entry says it can be undone.
    srv.responder("GET", QStringLiteral("/admin/balanceamento/historico"), ServidorHttpFalso::json(200, { { "itens", itens }, { "revisao", "7" } }));
    // The map gives "ouro" a label. "nova" has none and is shown by its raw key.
    auto* semRevisao = montar(new HistoricoLiveOpsAdmin(Administracao(teste.api), QStringLiteral("pt"), { { QStringLiteral("ouro"), QStringLiteral("Ouro por partida") } }));
    ASSERT_TRUE(ate([&] { return semRevisao->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    QStringList titulos, detalhes;
    for (RotuloTarvix* r : semRevisao->findChildren<RotuloTarvix*>(QStringLiteral("adm-hist-titulo")))
        titulos << r->texto();
    EXPECT_EQ(titulos, QStringList({ "Ouro por partida", "nova" }));
    EXPECT_EQ(semRevisao->findChild<RotuloTarvix*>(QStringLiteral("adm-hist-detalhe"))->texto(), QStringLiteral("#9 · Ana · 01/03 10:00"));
    // An entry with neither "antes" nor "depois" gets no values line. With just "depois" the
    // earlier side reads "padrão", as if the parameter had been at its default.
    EXPECT_EQ(semRevisao->findChildren<RotuloTarvix*>(QStringLiteral("adm-hist-valores")).size(), 1);
    EXPECT_EQ(semRevisao->findChild<RotuloTarvix*>(QStringLiteral("adm-hist-valores"))->texto(), QStringLiteral("padrão → 2"));
    EXPECT_EQ(semRevisao->findChild<QWidget*>(QStringLiteral("adm-hist-desfazer")), nullptr) << "no integer revision, no undo";
    delete semRevisao;

    srv.responder("GET", QStringLiteral("/admin/balanceamento/historico"), ServidorHttpFalso::json(200, { { "itens", itens }, { "revisao", 7 } }));
    srv.responder("POST", QStringLiteral("/admin/balanceamento/desfazer"), ServidorHttpFalso::json(409, { { "ok", false }, { "codigo", "revisao_mudou" } }));
    auto* hist = montar(new HistoricoLiveOpsAdmin(Administracao(teste.api), QStringLiteral("pt"), {}));
    ASSERT_TRUE(ate([&] { return hist->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
    // The earlier tab asked for the same path, so the count is taken here and the reload is
    // measured as a difference.
    const qsizetype cargas = srv.pedidosPara("GET", QStringLiteral("/admin/balanceamento/historico")).size();
    clicar(QStringLiteral("adm-hist-desfazer"));
    // Four characters are not enough when two are spaces around three letters; the reason is
    // trimmed before it is counted. The prompt stays open and the same field takes the longer text
    // next.
    digitar(QStringLiteral("adm-hist-motivo-campo"), QStringLiteral(" abc "));
    clicar(QStringLiteral("adm-hist-motivo-confirmar"));
    EXPECT_NE(achar(QStringLiteral("adm-hist-motivo")), nullptr) << "three letters cannot confirm";
    digitar(QStringLiteral("adm-hist-motivo-campo"), QStringLiteral(" abcd "));
    clicar(QStringLiteral("adm-hist-motivo-confirmar"));
    ASSERT_TRUE(ate([&] { return corpos("POST", QStringLiteral("/admin/balanceamento/desfazer")).size() == 1 && !hist->ocupado(); }));
    // "versao" is the id of the history entry being undone, while "revisao" is the one the list
    // was loaded with; the server can use it to notice a change made in between.
    EXPECT_EQ(corpos("POST", QStringLiteral("/admin/balanceamento/desfazer"))[0].dump(), R"({"versao":9,"revisao":7,"motivo":"abcd"})");
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/balanceamento/historico")).size(), cargas + 1) << "a refused undo reloads once";
}

// Pictures of the tabs and sheets built here (saida-testes/admin).
TEST_F(ContasAdminTeste, Imagens)
{
    // Grants the staff rights used by the accounts, conduct and log tabs, so their pictures show
    // the action buttons too.
    const Json pode = { { "presente", true }, { "presente_bonus", true }, { "suspender", true }, { "moedas", true }, { "moedas_remover", true },
        { "moedas_recalcular", true }, { "liveops_sancoes", true }, { "fotos_reverter", true }, { "papeis", true }, { "conduta_reverter", true } };
    // A fully filled record for the pictures. The second account is a copy with a suspension and
    // without an email, so the list shows both kinds of row.
    const Json linhaConta = { { "public_id", "p1" }, { "name", "Aurora" }, { "email", "aurora@x.io" }, { "nivel", 31 }, { "plataforma", "pc" }, { "canal", "steam" },
        { "geo_pais", "BR" }, { "origem_conta", "email" }, { "created_at", "2024-01-05T23:30:00Z" }, { "last_seen_at", "2025-03-01T10:00:00Z" }, { "foto_ref", "f" } };
    Json suspensa = linhaConta;
    suspensa["public_id"] = "p2";
    suspensa["name"] = "Bento";
    suspensa.erase("email");
    suspensa["suspended_at"] = "2025-02-10T12:00:00Z";
    srv.responder("GET", QStringLiteral("/admin/jogadores"), ServidorHttpFalso::json(200, { { "jogadores", { linhaConta, suspensa } } }));
    const Json ficha = { { "jogador", linhaConta }, { "carteira", { { { "currency", "lumens" }, { "balance", 4200 } }, { { "currency", "prismas" }, { "balance", 350 } } } },
        { "origem", { { "rotulo", "Loja" } } }, { "avaliacao_loja", { { "minutosUso", 620 }, { "diasUso", 9 }, { "vezesPedido", 2 }, { "ultimoPedidoEm", "2025-02-01T12:00:00Z" } } },
        { "compras", { { { "id", 71 }, { "sku", "prismas_500" }, { "canal", "steam" }, { "status", "pago" }, { "classe_compra", "real" }, { "amount_minor", 1990 }, { "currency", "BRL" } } } },
        { "partidas", { { { "created_at", "2025-02-28T20:00:00Z" }, { "modo", "classica" }, { "heroi", "aegis" }, { "vitoria", true }, { "k", 7 }, { "d", 2 }, { "a", 11 }, { "mvp", true } } } } };
    srv.responder("GET", QStringLiteral("/admin/jogador/p1"), ServidorHttpFalso::json(200, ficha));
    // The far date keeps the mute in force whatever the test clock says, so the sanction sheet has
    // a penalty to show.
    srv.responder("GET", QStringLiteral("/admin/jogador/p1/sancoes"), ServidorHttpFalso::json(200, { { "situacao", { { "silenciado_ate", "2099-01-01T00:00:00Z" } } }, { "suspensao_manual", true } }));
    srv.responder("POST", QStringLiteral("/admin/jogador/p1/recalcular"),
        ServidorHttpFalso::json(200, { { "previa", { { "atual", { { "lumens", 100 }, { "prismas", 5 } } }, { "livro", { { "lumens", 120 }, { "prismas", 5 } } }, { "diferenca", { { "lumens", 20 }, { "prismas", 0 } } }, { "conferencia", "c" } } } }));
    // Takes one picture after 30 steps of 50 ms, in all 1500 ms of the manual clock, with events
    // processed after each step so that widgets can follow the animation. Without a panel name the
    // whole navigator is drawn.
    const auto foto = [&](const char* nome, const char* painel = nullptr) {
        // Panels open with an animation on the manual clock.
        for (int i = 0; i < 30; ++i) {
            relogio.relogio.avancar(std::chrono::milliseconds(50));
            processar(2);
        }
        // A panel alone: the grab of the whole navigator mixes in the fades of the routes.
        QWidget* w = painel ? achar(QString::fromLatin1(painel)) : &nav;
        ASSERT_TRUE(w) << painel;
        EXPECT_FALSE(QImage(salvarPngTeste(w->grab().toImage(), QStringLiteral("admin"), QString::fromLatin1(nome))).isNull());
    };
    // Closing is animated as well. Running the clock to the end lets the route go before the next
    // panel is opened or photographed.
    const auto fechar = [&](const char* nome) {
        fecharRota(achar(QString::fromLatin1(nome)));
        for (int i = 0; i < 30; ++i) {
            relogio.relogio.avancar(std::chrono::milliseconds(50));
            processar(2);
        }
    };
    // The list and the panels behind its buttons are drawn in Portuguese only; the account sheet
    // is drawn in both languages, so its Japanese text can be checked for fit.
    for (const char* codigo : { "pt", "ja" }) {
        lingua(codigo);
        const QString sufixo = QLatin1Char('_') + QLatin1String(codigo);
        auto* tab = montar(new ContasAdmin(jogo, pode));
        ASSERT_TRUE(ate([&] { return tab->findChild<LinhaTarvix*>(QStringLiteral("adm-conta-p2")) != nullptr; }));
        if (QLatin1String(codigo) == QLatin1String("pt"))
            foto("contas_pt");
        clicar(QStringLiteral("adm-conta-p1"));
        // The panel appears before its data. The sanctions button is part of the loaded sheet, so
        // waiting for it avoids a picture of the loading state.
        ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-sancoes")) != nullptr; }));
        foto(qPrintable(QStringLiteral("ficha") + sufixo), "adm-ficha-carga");
        if (QLatin1String(codigo) == QLatin1String("pt")) {
            clicar(QStringLiteral("adm-presente"));
            foto("presente_pt", "adm-presente-form");
            fechar("adm-presente-form");
            clicar(QStringLiteral("adm-moedas"));
            foto("moedas_pt", "adm-moedas-painel");
            fechar("adm-moedas-painel");
            clicar(QStringLiteral("adm-recalcular"));
            ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-recalculo")) != nullptr; }));
            foto("recalculo_pt", "adm-recalculo");
            fechar("adm-recalculo");
            clicar(QStringLiteral("adm-sancoes"));
            ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-sancao-confirmar")) != nullptr; }));
            foto("sancao_pt", "adm-sancao");
            fechar("adm-sancao");
        }
        fechar("adm-ficha-carga");
        // The tab of the first language would still be found by name in the second round, so it is
        // removed before the loop goes on.
        delete tab;
    }
    // The loop ended in Japanese; the pictures below are all named and checked as Portuguese.
    lingua("pt");
    srv.responder("GET", QStringLiteral("/admin/auditoria"),
        ServidorHttpFalso::json(200, { { "todas", true }, { "registros", { { { "action", "sancao_mute" }, { "target", "p1" }, { "created_at", "2025-03-01T10:00:00Z" }, { "ator", "Ana" }, { "papel", "gm" }, { "motivo", "spam no chat" } }, { { "action", "presente" }, { "target", "p2" }, { "created_at", "2025-03-01T09:00:00Z" } } } } }));
    srv.responder("GET", QStringLiteral("/admin/compras"), ServidorHttpFalso::json(200, { { "compras", { { { "id", 71 }, { "sku", "prismas_500" }, { "amount_minor", 1990 }, { "currency", "BRL" }, { "created_at", "2025-02-28T20:00:00Z" }, { "name", "Aurora" }, { "canal", "steam" }, { "provider", "steam" }, { "status", "pago" } } } } }));
    srv.responder("GET", QStringLiteral("/admin/equipe"), ServidorHttpFalso::json(200, { { "equipe", { { { "public_id", "e1" }, { "name", "Ana GM" }, { "papeis", { "gm", "suporte" } }, { "acoes7d", 12 }, { "last_seen_at", "2025-03-01T10:00:00Z" } } } } }));
    srv.responder("GET", QStringLiteral("/admin/servidor"), ServidorHttpFalso::json(200, { { "partida", { { "partidas", 3 }, { "max", 64 }, { "conectados", 18 }, { "tick_ms_p95", 4.2 } } }, { "fila", { { "jogadores", 5 } } } }));
    srv.responder("GET", QStringLiteral("/admin/partidas"), ServidorHttpFalso::json(200, { { "partidas", { { { "id", "m1" }, { "modo", "classica" }, { "status", "fim" }, { "humanos", 6 }, { "duracao_s", 754 } } } } }));
    srv.responder("GET", QStringLiteral("/admin/loja/eventos"), ServidorHttpFalso::json(200, { { "eventos", { { { "sku", "pacote_lancamento" }, { "nome", { { "pt", "Pacote de lançamento" } } }, { "limite", 1 }, { "extra", true } } } } }));
    {
        auto* tab = montar(new LojaEventosAdmin(jogo));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("loja_eventos_pt");
        clicar(QStringLiteral("adm-loja-editar"));
        foto("loja_editor_pt", "adm-loja-editor");
        fechar("adm-loja-editor");
        delete tab;
    }
    srv.responder("GET", QStringLiteral("/admin/jogo-limpo/ocorrencias"), ServidorHttpFalso::json(200, { { "ocorrencias", { { { "id", "1" }, { "numero", 1 }, { "acao", "fim_partida" }, { "criado_em", "2025-03-01T10:00:00Z" }, { "app_versao", "1.0.0" }, { "situacao", "bloqueada" }, { "campos", { { { "campo", "ouro" }, { "recebido", 99999 }, { "aplicado", 4000 }, { "regra", "teto_ouro" } } } }, { "justificativa", "lag" }, { "pode_desfazer", true }, { "jogador", { { "id", "j1" }, { "nome", "Aurora" }, { "plataforma", "pc" } } } } } } }));
    {
        auto* tab = montar(new JogoLimpoAdmin(jogo, true));
        ASSERT_TRUE(ate([&] { return tab->carga() && tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("jogo_limpo_pt");
        delete tab;
    }
    srv.responder("GET", QStringLiteral("/admin/conduta/casos"), ServidorHttpFalso::json(200, { { "estatistica", { { { "estado", "aplicada" }, { "pena", "silenciar" }, { "n", 3 } } } }, { "casos", { { { "id", 7 }, { "name", "Bento" }, { "estado", "aplicada" }, { "pena", "silenciar" }, { "ate", "2025-03-02T10:00:00Z" }, { "motivo", { { "pt", "Ofensas no chat" } } }, { "criada_em", "2025-03-01T10:00:00Z" }, { "fala_social", 12345 } } } }, { "eventos", { { { "id", 3 }, { "name", "Bento" }, { "tipo", "afk" }, { "delta", -10 }, { "created_at", "2025-03-01T09:00:00Z" } } } } }));
    {
        auto* tab = montar(new ModeracaoAdmin(jogo, QStringLiteral("conduta"), pode));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("conduta_pt");
        delete tab;
    }
    srv.responder("GET", QStringLiteral("/admin/codigos"), ServidorHttpFalso::json(200, { { "pode_editar", true }, { "codigos", { { { "id", 1 }, { "codigo", "VERAO25" }, { "usos", 3 }, { "max_total", 100 }, { "max_conta", 1 }, { "validade", "2025-07-01T15:00:00.000Z" }, { "recompensa", { { { "tipo", "lumens" }, { "qtd", 500 } } } } } } } }));
    srv.responder("GET", QStringLiteral("/admin/codigos/catalogo"), ServidorHttpFalso::json(200, { { "itens", Json::array() } }));
    {
        auto* tab = montar(new CodigosAdmin(jogo, true));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("codigos_pt");
        delete tab;
    }
    srv.responder("GET", QStringLiteral("/admin/eventos"), ServidorHttpFalso::json(200, { { "pode_encerrar", true }, { "efeitos", { { { "chave", "xp" }, { "rotulo", { { "pt", "XP" } } } }, { { "chave", "lumens" }, { "rotulo", { { "pt", "Lumens" } } } } } }, { "limites", { { "horas_max", 24 }, { "mult_max", 2 } } }, { "eventos", { { { "id", 4 }, { "titulo", { { "pt", "Fim de semana em dobro" } } }, { "estado", "ativo" }, { "inicio_brt", "01/03 10:00" }, { "fim_brt", "03/03 10:00" }, { "criado_por", "Ana" }, { "efeitos", { { "xp", 2 } } } } } } }));
    {
        auto* tab = montar(new EventosAdmin(jogo));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("eventos_pt");
        clicar(QStringLiteral("adm-evento-novo"));
        foto("evento_form_pt", "adm-evento-form");
        fechar("adm-evento-form");
        delete tab;
    }
    srv.responder("GET", QStringLiteral("/admin/avaliacao-loja/resumo"), ServidorHttpFalso::json(200, { { "total", { { "vezesPedido", 420 }, { "contasComPedido", 300 }, { "tocaramEmAvaliar", 57 }, { "contasComUso", 9000 } } }, { "porPlataforma", { { "android", { { "pedidos", 250 }, { "toques", 30 }, { "pedidosPeriodo", 40 }, { "toquesPeriodo", 4 } } }, { "ios", { { "pedidos", 170 }, { "toques", 27 } } } } } }));
    srv.responder("GET", QStringLiteral("/admin/avaliacao-loja/config"), ServidorHttpFalso::json(200, { { "config", { { "ligado", true }, { "diasMin", 3 }, { "minutosMin", 40 }, { "espacoDias", 10 }, { "espacoDiasAndroid", 10 }, { "maxAnoIos", 3 }, { "maxAnoAndroid", 6 } } } }));
    {
        auto* tab = montar(new AvaliacaoLojaAdmin(jogo, true));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("avaliacao_loja_pt");
        delete tab;
    }
    srv.responder("GET", QStringLiteral("/admin/balanceamento"), ServidorHttpFalso::json(200, { { "pode_editar", true }, { "contrato", 1 }, { "revisao", 4 }, { "parametros", { { { "grupo", "recompensa" }, { "chave", "ouro" }, { "rotulo", { { "pt", "Ouro por partida" } } }, { "atual", 1.2 }, { "padrao", 1 }, { "min", 0.5 }, { "max", 2 }, { "passo", 0.05 } }, { { "grupo", "tempo" }, { "chave", "onda_intervalo" }, { "rotulo", { { "pt", "Intervalo das ondas (s)" } } }, { "atual", 30 }, { "padrao", 30 }, { "min", 10 }, { "max", 60 }, { "passo", 1 }, { "tipo", "int" } } } } }));
    // "confirmacao" is true here so that the sheet also draws its confirmation control, which the
    // wait below looks for by name.
    srv.responder("POST", QStringLiteral("/admin/balanceamento/previa"), ServidorHttpFalso::json(200, { { "variacao_pct", 25 }, { "exemplos", { { { "rotulo", { { "pt", "Ouro numa vitória" } } }, { "de", 300 }, { "para", 375 } } } }, { "confirmacao", true }, { "revisao", 4 } }));
    {
        auto* tab = montar(new BalanceamentoAdmin(jogo));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto("balanceamento_pt");
        clicar(QStringLiteral("adm-bal-ouro"));
        clicar(QStringLiteral("adm-bal-previa"));
        ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-bal-confirmar")) != nullptr; }));
        foto("balanceamento_folha_pt", "adm-bal-folha");
        fechar("adm-bal-folha");
        // Set just before the history is opened. The reply has an integer revision and an entry
        // that can be undone, the two things needed for the undo button that is waited for next.
        srv.responder("GET", QStringLiteral("/admin/balanceamento/historico"), ServidorHttpFalso::json(200, { { "revisao", 4 }, { "itens", { { { "id", 3 }, { "alvo", "ouro" }, { "ator", "Ana" }, { "quando_brt", "01/03 10:00" }, { "acao", "param.salvar" }, { "antes", { { "valor", 1 } } }, { "depois", { { "valor", 1.2 } } }, { "motivo", "fim de semana" }, { "pode_desfazer", true } } } } }));
        clicar(QStringLiteral("adm-bal-historico"));
        ASSERT_TRUE(ate([&] { return achar(QStringLiteral("adm-hist-desfazer")) != nullptr; }));
        foto("historico_pt", "adm-historico");
        fechar("adm-historico");
        delete tab;
    }
    // One class serves these four tabs, chosen by name. The team tab has the role form as well,
    // which gets its own picture.
    for (const char* tipo : { "auditoria", "pedidos", "equipe", "servidor" }) {
        auto* tab = montar(new RegistroAdmin(jogo, QString::fromLatin1(tipo), pode));
        ASSERT_TRUE(ate([&] { return tab->carga()->fase() == CarregaApiBase::Fase::mostrando; }));
        foto(qPrintable(QLatin1String(tipo) + QStringLiteral("_pt")));
        if (QLatin1String(tipo) == QLatin1String("equipe")) {
            clicar(QStringLiteral("adm-papel"));
            foto("papel_pt", "adm-papel-form");
            fechar("adm-papel-form");
        }
        delete tab;
    }
}

// Staff replies of thousands of rows: each list keeps its cap and makes only the rows near the
// view, the rest as it scrolls.
TEST_F(ContasAdminTeste, ListasLongasDaEquipeFazemSoAsLinhasVistas)
{
    lingua("pt");
    // Copies one record 5000 times and gives each copy its own id, x0 to x4999, so rows cannot be
    // taken for one another.
    const auto muitos = [](const Json& um) {
        Json l = Json::array();
        for (int i = 0; i < 5'000; ++i) {
            Json e = um;
            e["id"] = "x" + std::to_string(i);
            l.push_back(e);
        }
        return l;
    };
    const Json pode = { { "decidir", true }, { "reverter", true }, { "papeis", true } };
    // These records carry just a few keys each. What is tested is the number of rows and when they
    // are made, not their content.
    srv.responder("GET", QStringLiteral("/admin/auditoria"), ServidorHttpFalso::json(200, { { "todas", true }, { "registros", muitos({ { "action", "sancao_mute" }, { "ator", "Ana" } }) } }));
    srv.responder("GET", QStringLiteral("/admin/compras"), ServidorHttpFalso::json(200, { { "com_valor", true }, { "compras", muitos({ { "sku", "p1" }, { "status", "pago" } }) } }));
    srv.responder("GET", QStringLiteral("/admin/equipe"), ServidorHttpFalso::json(200, { { "equipe", muitos({ { "public_id", "e1" }, { "name", "Ana GM" }, { "papeis", { "gm" } } }) } }));
    srv.responder("GET", QStringLiteral("/admin/jogo-limpo/ocorrencias"), ServidorHttpFalso::json(200, { { "ocorrencias", muitos({ { "tipo", "bug" }, { "estado", "pendente" } }) } }));
    srv.responder("GET", QStringLiteral("/admin/conduta/casos"), ServidorHttpFalso::json(200, { { "casos", muitos({ { "estado", "aberto" } }) }, { "eventos", muitos({ { "codigo", "afk" } }) } }));
    const std::size_t teto = Administracao::maximoLinhasAdmin;
    // Holds a function instead of a finished widget, so each tab is created in its own turn and
    // deleted before the next, and no two of them load or answer to the same names at once.
    struct Caso {
        const char* nome;
        std::function<QWidget*()> fazer;
        std::size_t total;
    };
    const Caso casos[] = {
        { "audit", [&] { return new RegistroAdmin(jogo, QStringLiteral("auditoria"), pode); }, teto },
        { "orders", [&] { return new RegistroAdmin(jogo, QStringLiteral("pedidos"), pode); }, teto },
        { "team", [&] { return new RegistroAdmin(jogo, QStringLiteral("equipe"), pode); }, teto },
        { "fair play", [&] { return new JogoLimpoAdmin(jogo, true); }, teto },
        // the statistics heading and block, the cases, the events' heading and the events
        { "conduct", [&] { return new ModeracaoAdmin(jogo, QStringLiteral("conduta"), pode); }, 2 + teto + 1 + teto },
    };
    for (const Caso& c : casos) {
        QWidget* tab = montar(c.fazer());
        // The list exists once the reply has been drawn, so it is searched for again on each poll.
        // The pointer is valid until the tab is deleted at the end of the turn.
        ListaPreguicosa* lista = nullptr;
        ASSERT_TRUE(ate([&] { return (lista = tab->findChild<ListaPreguicosa*>()) != nullptr; })) << c.nome;
        processar(3);
        // total() counts the rows the list can show after the cap, feitas() those whose widgets
        // exist. The first must match the cap exactly, and the second must stay at 60 or below
        // while nothing has been scrolled.
        EXPECT_EQ(lista->total(), int(c.total)) << c.nome;
        EXPECT_LE(lista->feitas(), 60) << c.nome;
        // Jumping to the end makes the list build more rows, which moves the end further down, so
        // the jump is repeated until all rows exist. The 400 turns keep a list that has stopped
        // growing from looping forever; the comparison after the loop then fails with the name of
        // the tab.
        for (int i = 0; i < 400 && lista->feitas() < lista->total(); ++i) {
            lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
            processar(2);
        }
        EXPECT_EQ(lista->feitas(), lista->total()) << c.nome;
        delete tab;
    }
}

} // namespace
