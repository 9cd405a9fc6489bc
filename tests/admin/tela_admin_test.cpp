// The staff panel opened through the navigation, against the fake API, and its pictures.
#include "tests/lobby/apoio_lobby.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/admin/acesso_admin.h"
#include "src/telas/admin/tela_admin.h"
#include "tests/apoio/clique.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

// Two roles, so that the way the header joins them can be checked.
Json identidade(Json pode) { return { { "nome", "Ana GM" }, { "papeis", { "gm", "suporte" } }, { "pode", std::move(pode) } }; }

class TelaAdminTeste : public LobbyBase {
protected:
    // Set when the task of the open panel ends. A test that opens the panel again must first wait
    // for it and put it back to false.
    bool fim = false;
    // Keeps the panel's task for as long as the panel is open; the next abrir() replaces it.
    QCoro::Task<> aberta;

    TelaAdminTeste() { registrarTelaAdmin(); }

    void resumo(const Json& r) { srv.responder("GET", QStringLiteral("/admin/resumo"), ServidorHttpFalso::json(200, r)); }

    // Returns once the panel exists, which is before its replies have arrived, so callers wait for
    // pronta() and often resumoPronto() too. It uses EXPECT because a function that returns a
    // value cannot use ASSERT, and the result is null if the wait runs out.
    TelaAdmin* abrir()
    {
        aberta = marcarFim(Nav::admin(base, jogo), &fim);
        TelaAdmin* t = nullptr;
        EXPECT_TRUE(ate([&] { return (t = nav.findChild<TelaAdmin*>()) != nullptr; }));
        return t;
    }
    // Concerns only the panel's own loader. The summary tab has another, which resumoPronto()
    // checks.
    static bool pronta(TelaAdmin* t) { return t->carga()->fase() == CarregaApiBase::Fase::mostrando; }
    // Null while another tab is the current one, which resumoPronto() takes as not ready.
    static ResumoAdmin* resumoDe(TelaAdmin* t) { return qobject_cast<ResumoAdmin*>(t->abaAtual()); }
    static bool resumoPronto(TelaAdmin* t)
    {
        ResumoAdmin* r = resumoDe(t);
        return r && r->carga()->fase() == CarregaApiBase::Fase::mostrando;
    }
    // Lists the visible tab buttons by id, with a star on the selected one. mid(8) drops the eight
    // characters of "adm-aba-", so the selected summary reads "resumo*".
    static QStringList abas(TelaAdmin* t)
    {
        QStringList r;
        for (AbaBotaoAdmin* b : t->findChildren<AbaBotaoAdmin*>())
            if (b->isVisibleTo(t))
                r << b->objectName().mid(8) + (b->selecionada() ? QStringLiteral("*") : QString());
        return r;
    }
    static QString valor(TelaAdmin* t, const char* chave)
    {
        QWidget* n = t->findChild<QWidget*>(QStringLiteral("adm-resumo-") + QLatin1String(chave));
        if (!n)
            return QStringLiteral("<none>");
        return n->findChild<RotuloTarvix*>(QStringLiteral("adm-numero-valor"))->texto();
    }
};

TEST_F(TelaAdminTeste, ResumoPelosNumerosDaResposta)
{
    // The replies differ by key as well as by value, since a missing figure, a null one and one of
    // the wrong type do not show alike.
    const struct {
        Json resumo;
        const char* contas;
        // A null count keeps its tile and shows "-", while a missing one has no tile.
        const char* mau;
        // The amount is in hundredths: 123456 shows as 1234.56 and 5 as 0.05. Null hides the tile,
        // unlike a count.
        const char* receita;
        // Seconds shown as minutes and seconds: 754 is 12 times 60 plus 34, so "12:34". Missing,
        // negative or text values all show "0:00", and the tile never goes away.
        const char* duracao;
    } casos[] = {
        { { { "contas", 10 }, { "mau", nullptr } }, "10", "-", "<none>", "0:00" },
        { { { "receita30d", 123456 }, { "duracao_media_s", 754 } }, "<none>", "<none>", "R$ 1234.56", "12:34" },
        { { { "receita30d", 5 }, { "contas", "muitas" }, { "duracao_media_s", -3 } }, "muitas", "<none>", "R$ 0.05", "0:00" },
        { { { "receita30d", nullptr }, { "duracao_media_s", "x" } }, "<none>", "<none>", "<none>", "0:00" },
    };
    for (const auto& c : casos) {
        srv.limparRoteiro();
        srv.responder("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(200, identidade(Json::object())));
        resumo(c.resumo);
        TelaAdmin* t = abrir();
        ASSERT_TRUE(ate([&] { return pronta(t) && resumoPronto(t); }));
        EXPECT_EQ(valor(t, "contas"), QString::fromUtf8(c.contas)) << c.resumo.dump();
        EXPECT_EQ(valor(t, "mau"), QString::fromUtf8(c.mau)) << c.resumo.dump();
        EXPECT_EQ(valor(t, "receita30d"), QString::fromUtf8(c.receita)) << c.resumo.dump();
        EXPECT_EQ(valor(t, "duracao_media"), QString::fromUtf8(c.duracao)) << c.resumo.dump();
        // The panel is closed and its task awaited before the next case, so that abrir() cannot
        // find the old panel.
        nav.desempilhar();
        ASSERT_TRUE(ate([&] { return fim; }));
        fim = false;
        processar();
    }
}

TEST_F(TelaAdminTeste, TrocarDeAbaDescartaAAnteriorERecarregaAoVoltar)
{
    // Two rights only: "presente_update" is enough to open the mail tab, while the summary and the
    // audit log appear without any right of their own.
    srv.responder("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(200, identidade({ { "servidor", true }, { "presente_update", true } })));
    resumo({ { "contas", 3 } });
    TelaAdmin* t = abrir();
    ASSERT_TRUE(ate([&] { return pronta(t) && resumoPronto(t); }));
    EXPECT_EQ(abas(t), QStringList({ "resumo*", "correio", "auditoria", "servidor" }));
    QStringList identidade;
    for (RotuloTarvix* r : t->findChildren<RotuloTarvix*>(QStringLiteral("adm-identidade")))
        identidade << r->texto();
    EXPECT_EQ(identidade, QStringList({ "Ana GM", "gm, suporte" }));

    // Scripted before the tap, because choosing the tab sends the request.
    srv.responder("GET", QStringLiteral("/admin/auditoria"), ServidorHttpFalso::json(200, { { "registros", Json::array() } }));
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the old
    // tab was deleted and not just hidden.
    QPointer<QWidget> antiga = t->abaAtual();
    clicarComMouse(t->findChild<AbaBotaoAdmin*>(QStringLiteral("adm-aba-auditoria")));
    processar();
    EXPECT_TRUE(antiga.isNull());
    EXPECT_EQ(t->acesso().aba(), QStringLiteral("auditoria"));
    EXPECT_EQ(abas(t), QStringList({ "resumo", "correio", "auditoria*", "servidor" }));
    EXPECT_EQ(t->abaAtual()->objectName(), QStringLiteral("adm-tab-auditoria"));
    EXPECT_TRUE(ate([&] { return !srv.pedidosPara("GET", QStringLiteral("/admin/auditoria")).isEmpty(); }));

    // Counted before going back; exactly one more request afterwards shows that the tab loads
    // again, and only once.
    const qsizetype pedidos = srv.pedidosPara("GET", QStringLiteral("/admin/resumo")).size();
    clicarComMouse(t->findChild<AbaBotaoAdmin*>(QStringLiteral("adm-aba-resumo")));
    ASSERT_TRUE(ate([&] { return resumoPronto(t); }));
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/resumo")).size(), pedidos + 1);
}

// Every tab granted at 1280 x 720: the side list scrolls, and choosing a tab low in it (the
// audit log, then the server) leaves the list where it was, with the chosen tab in sight.
TEST_F(TelaAdminTeste, ListaDeAbasGuardaOLugarAoEscolher)
{
    Json pode = Json::object();
    // Fourteen rights, each opening one tab, plus the summary and the audit log make the sixteen.
    // "presente_update" is left out because it shares the mail tab.
    for (const char* d : { "jogadores", "conduta", "fotos", "codigos", "jogo_limpo", "avaliacao_loja", "comunicado", "loja", "eventos", "eventos_encerrar",
             "balanceamento", "compras", "gms", "servidor" })
        pode[d] = true;
    srv.responder("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(200, identidade(pode)));
    srv.responder("GET", QStringLiteral("/admin/auditoria"), ServidorHttpFalso::json(200, { { "registros", Json::array() } }));
    resumo({ { "contas", 3 } });
    TelaAdmin* t = abrir();
    ASSERT_TRUE(ate([&] { return pronta(t) && resumoPronto(t); }));
    // Gives the layout a few rounds to settle, since the bar's range depends on the final heights.
    processar(6);
    auto* lista = t->findChild<QScrollArea*>(QStringLiteral("adm-lista-abas"));
    ASSERT_TRUE(lista);
    QScrollBar* barra = lista->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0) << "sixteen tabs do not fit in 720";
    for (const char* id : { "auditoria", "servidor" }) {
        SCOPED_TRACE(id);
        // Starts from the very bottom, where a list that jumped back to the top would be plain to
        // see.
        barra->setValue(barra->maximum());
        processar();
        const int lugar = barra->value();
        auto* aba = t->findChild<AbaBotaoAdmin*>(QStringLiteral("adm-aba-") + QLatin1String(id));
        ASSERT_TRUE(aba);
        clicarComMouse(aba);
        processar(6);
        EXPECT_EQ(t->acesso().aba(), QLatin1String(id));
        // Comparing pointers catches a list that was rebuilt and then scrolled back to the same
        // value.
        ASSERT_EQ(t->findChild<QScrollArea*>(QStringLiteral("adm-lista-abas")), lista) << "the list is not built anew";
        EXPECT_EQ(barra->value(), lugar);
        EXPECT_TRUE(aba->selecionada());
        // The button's centre is mapped into the viewport, so a button scrolled out of sight fails
        // even though it is selected.
        EXPECT_TRUE(lista->viewport()->rect().contains(aba->mapTo(lista->viewport(), aba->rect().center())));
        // The star is matched here as a plain character, not a wildcard, so this leaves just the
        // selected tab.
        EXPECT_EQ(abas(t).filter(QStringLiteral("*")), QStringList { QLatin1String(id) + QStringLiteral("*") });
    }
    salvarPngTeste(t->grab().toImage(), QStringLiteral("admin"), QStringLiteral("lista_abas_rolada"));
}

// The title bar's web panel link: the build's setting when given, else the game API's origin;
// only https, or http on this machine, and a tap opens it in the browser.
TEST_F(TelaAdminTeste, PainelWebDaOrigemDaApi)
{
    // qgetenv gives a null array when the variable is unset. That is kept apart from an empty
    // value below, so the environment ends as it began.
    const QByteArray antes = qgetenv("TARVIX_API_BASE");
    const struct {
        const char* base;
        const char* esperado;
    } casos[] = {
        { "https://api.exemplo.gg/tarvix/api/v1", "https://api.exemplo.gg" },
        { "http://127.0.0.1:8123/tarvix/api/v1", "http://127.0.0.1:8123" },
        { "https://api.exemplo.gg:8443/tarvix/api/v1", "https://api.exemplo.gg:8443" },
    };
    // The address is worked out at each call, so changing the variable is enough. The path is
    // dropped, and a port that was given stays.
    for (const auto& c : casos) {
        qputenv("TARVIX_API_BASE", c.base);
        EXPECT_EQ(enderecoPainelWebAdmin(), QString::fromLatin1(c.esperado)) << c.base;
    }
    if (antes.isNull())
        qunsetenv("TARVIX_API_BASE");
    else
        qputenv("TARVIX_API_BASE", antes);

    srv.responder("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(200, identidade(Json::object())));
    resumo({ { "contas", 3 } });
    QStringList abertas;
    // Catches the address instead of opening a browser. The handler holds a reference to the local
    // list, so it has to be removed before the test ends.
    CanalMetodo(canais::abrirUrl).definirManipulador([&abertas](QString, QVariant a) -> QCoro::Task<QVariant> {
        abertas << a.toMap().value(QStringLiteral("url")).toString();
        co_return true;
    });
    TelaAdmin* t = abrir();
    ASSERT_TRUE(ate([&] { return pronta(t); }));
    QWidget* link = t->findChild<QWidget*>(QStringLiteral("adm-painel-web"));
    ASSERT_TRUE(link) << "the link is there in the default build";
    clicarComMouse(link);
    ASSERT_TRUE(ate([&] { return !abertas.isEmpty(); }));
    // Asked again after the environment was restored, so both sides rest on the same setting.
    EXPECT_EQ(abertas, QStringList { enderecoPainelWebAdmin() });
    CanalMetodo(canais::abrirUrl).definirManipulador({});
}

TEST_F(TelaAdminTeste, IdentidadeRecusadaMostraOErroSemAbas)
{
    srv.responder("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(403, { { "ok", false }, { "codigo", "sem_permissao" } }));
    TelaAdmin* t = abrir();
    ASSERT_TRUE(ate([&] { return t->carga()->fase() == CarregaApiBase::Fase::falhou; }));
    EXPECT_TRUE(t->findChildren<AbaBotaoAdmin*>().isEmpty());
    // With the identity refused, not even the summary is requested: no tab is built before the
    // rights are known.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/admin/resumo")).size(), 0);
}

// The outer optional says whether the prompt has ended, the inner one whether it gave a reason.
// With a single optional, a dismissed prompt would look the same as one still open. The task is
// taken by value so that it lives as long as this coroutine.
QCoro::Task<> guardarMotivo(QCoro::Task<std::optional<QString>> t, std::optional<std::optional<QString>>* r) { *r = co_await std::move(t); }

TEST_F(TelaAdminTeste, MotivoSoComQuatroLetrasEFechadoNaoDevolveNada)
{
    // Length is counted after trimming: "  ab  " has six characters but only two that count. A
    // blank result means the reason is accepted.
    EXPECT_EQ(motivoVazioAdmin(Textos(QStringLiteral("pt")), QStringLiteral("  ab  ")), QStringLiteral("Escreva o motivo."));
    EXPECT_EQ(motivoVazioAdmin(Textos(QStringLiteral("en")), QStringLiteral("abc")), QStringLiteral("Write a reason."));
    EXPECT_EQ(motivoVazioAdmin(Textos(QStringLiteral("pt")), QStringLiteral(" abcd ")), QString());

    const struct {
        // All but the last must be too short; a reason accepted early would close the prompt and
        // fail the check before the next attempt.
        std::vector<const char*> tentativas; // typed, then confirmed, in turn
        bool fechar; // dismissed at the end instead
        std::optional<QString> esperado;
    } casos[] = {
        { { "  ab  ", "  abcd  " }, false, QStringLiteral("abcd") },
        { {
              "motivo longo",
          },
            false, QStringLiteral("motivo longo") },
        { { "ab" }, true, std::nullopt },
        { {}, true, std::nullopt },
    };
    for (const auto& c : casos) {
        std::optional<std::optional<QString>> r;
        auto t = guardarMotivo(pedirMotivoAdmin(base), &r);
        QWidget* painel = nullptr;
        ASSERT_TRUE(ate([&] { return (painel = nav.findChild<QWidget*>(QStringLiteral("adm-motivo"))) != nullptr; }));
        for (const char* texto : c.tentativas) {
            ASSERT_FALSE(r.has_value()) << "a short reason keeps the prompt open";
            painel->findChild<CampoTarvix*>(QStringLiteral("adm-motivo-campo"))->definirTexto(QString::fromUtf8(texto));
            clicarComMouse(painel->findChild<QWidget*>(QStringLiteral("adm-motivo-confirmar")));
            processar();
        }
        // Dismissing must give an ended prompt with no reason, even after something was typed.
        if (c.fechar) {
            ASSERT_FALSE(r.has_value());
            // A refused attempt leaves a toast on screen; with nothing tried, none is required.
            EXPECT_TRUE(toastAtual() || c.tentativas.empty());
            fecharRota(painel);
        }
        ASSERT_TRUE(ate([&] { return r.has_value(); }));
        // The reason comes back trimmed: "  abcd  " gives "abcd".
        EXPECT_EQ(*r, c.esperado);
        processar();
    }
}

TEST_F(TelaAdminTeste, Imagens)
{
    srv.responder("GET", QStringLiteral("/admin/eu"),
        ServidorHttpFalso::json(200, identidade({ { "jogadores", true }, { "conduta", true }, { "codigos", true }, { "correio", true }, { "comunicado", true }, { "balanceamento", true }, { "eventos_encerrar", true }, { "servidor", true } })));
    resumo({ { "contas", 18234 }, { "convidados", 5120 }, { "ativos1d", 812 }, { "ativos7d", 3310 }, { "mau", 9021 }, { "compras_reais", 77 }, { "partidas1d", 1440 },
        { "partidas_ao_vivo", 12 }, { "receita30d", 1234567 }, { "duracao_media_s", 905 } });
    // The panel is opened anew for each language, and the same measurements must hold for Latin
    // and for Japanese text.
    for (const char* codigo : { "pt", "ja" }) {
        lingua(codigo);
        TelaAdmin* t = abrir();
        ASSERT_TRUE(ate([&] { return pronta(t) && resumoPronto(t); }));
        processar(10);
        // The figures fill the tab: tiles share each row's width and together cover a good part
        // of the page, rather than a strip of narrow tiles at its top.
        {
            QWidget* aba = resumoDe(t);
            ASSERT_TRUE(aba);
            qint64 coberto = 0;
            // Each starts at the opposite edge, so the first tile sets both.
            int direita = 0, esquerda = aba->width();
            for (QWidget* n : aba->findChildren<QWidget*>()) {
                // The name prefix picks out the tiles themselves; counting the labels inside them
                // would cover the same area twice.
                if (!n->objectName().startsWith(QStringLiteral("adm-resumo-")) || !n->isVisibleTo(aba))
                    continue;
                // Mapped to the tab's coordinates, because a tile's own position is relative to
                // its direct parent.
                const QRect g(n->mapTo(aba, QPoint()), n->size());
                coberto += qint64(g.width()) * g.height();
                direita = std::max(direita, g.right());
                esquerda = std::min(esquerda, g.left());
            }
            EXPECT_GT(double(coberto) / (qint64(aba->width()) * aba->height()), 0.3);
            // From the leftmost to the rightmost tile: in a tab 1000 wide, more than 900.
            EXPECT_GT(direita - esquerda, aba->width() * 9 / 10);
        }
        const QString caminho = salvarPngTeste(t->grab().toImage(), QStringLiteral("admin"), QStringLiteral("quadro_resumo_") + QLatin1String(codigo));
        // Reading the file back shows that the picture was written and can be decoded.
        EXPECT_FALSE(QImage(caminho).isNull());
        nav.desempilhar();
        ASSERT_TRUE(ate([&] { return fim; }));
        fim = false;
        processar();
    }
}

} // namespace
