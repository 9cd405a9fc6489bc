// Every right-gated tab and action of the staff panel, walked through the panel itself with the
// right (from "/admin/eu" or from the tab's own reply) absent, false, "true" and true: the
// action exists, and acts, only for true.
#include "tests/lobby/apoio_lobby.h"

#include "src/telas/admin/tela_admin.h"
#include "tests/apoio/clique.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <map>
#include <vector>

namespace {

// The replies every tab reads, each giving its actions something to act on.
std::map<QString, Json> respostasPadrao()
{
    // The same account answers the player search and the single-player path, so a tap on
    // "adm-conta-p1" opens a sheet that has a reply. Changing "p1" means changing the reply's path
    // and the rows' steps with it.
    const Json conta = { { "public_id", "p1" }, { "name", "Ana" }, { "nivel", 7 }, { "foto_ref", "f1" } };
    return {
        { "/admin/resumo", Json::object() },
        { "/admin/jogadores", { { "jogadores", { conta } } } },
        { "/admin/jogador/p1", { { "jogador", conta } } },
        { "/admin/fotos", { { "historico", { { { "estado", "restrita" }, { "ref", "r1" } } } } } },
        { "/admin/conduta/casos", { { "casos", { { { "id", "c2" }, { "estado", "improcedente" }, { "pena", "ban" } } } } } },
        { "/admin/codigos", { { "pode_editar", true }, { "codigos", { { { "id", 1 }, { "codigo", "VERAO" }, { "usos", 0 } } } } } },
        { "/admin/codigos/catalogo", { { "itens", Json::array() } } },
        { "/admin/avaliacao-loja/resumo", Json::object() },
        { "/admin/avaliacao-loja/config", { { "config", Json::object() } } },
        { "/admin/jogo-limpo/ocorrencias", { { "ocorrencias", { { { "id", "1" }, { "pode_desfazer", true }, { "jogador", { { "id", "j1" } } } } } } } },
        { "/admin/equipe", { { "equipe", Json::array() } } },
        { "/admin/liveops/agenda", { { "pode_editar", true }, { "eventos", Json::array() } } },
        { "/admin/balanceamento", { { "pode_editar", true }, { "contrato", 1 }, { "revisao", 4 }, { "parametros", Json::array() } } },
        { "/admin/balanceamento/historico", { { "revisao", 4 }, { "itens", { { { "id", 3 }, { "alvo", "ouro" }, { "acao", "param.salvar" }, { "pode_desfazer", true } } } } } },
        { "/admin/eventos", { { "pode_encerrar", true }, { "eventos", { { { "id", 1 }, { "estado", "ativo" } } } } } },
        { "/admin/loja/eventos", { { "eventos", Json::array() } } },
        { "/admin/compras", { { "compras", Json::array() } } },
        { "/admin/auditoria", { { "registros", Json::array() } } },
        { "/admin/partidas", { { "partidas", Json::array() } } },
        { "/admin/servidor", Json::object() },
    };
}

// One way to an action. Without `caminho`, the walked value is written in "pode" under `direito`;
// with it, the value goes to `ponteiro` in that reply and `direito` only names the row in the
// trace.
struct CasoDireito {
    const char* direito; // a right of "/admin/eu", or a key of the tab's reply when `caminho` is set
    const char* aba;
    const char* acao; // object name of the action widget
    // Granted for all four values of the walked right. If a parent right were left out, the action
    // would be missing for the wrong reason and the refusals would pass without testing anything.
    Json outros = Json::object(); // the rights that open the way to it
    // Tapped in order for refused values too, so each step must be reachable with `outros` alone.
    std::vector<const char*> passos = {}; // taps before looking
    const char* caminho = nullptr; // the reply that carries the walked value
    const char* ponteiro = nullptr; // where in that reply (JSON pointer)
};

class DireitosAdminTeste : public LobbyBase {
protected:
    // The test puts the panel in through base->layout(), which is null until a layout is set.
    DireitosAdminTeste() { base->setLayout(new QVBoxLayout); }

    // Moves the test clock 600 ms in five steps of 120, handling events after each, so work
    // started by one step has run before the next.
    void animar()
    {
        for (int i = 0; i < 5; ++i) {
            relogio.relogio.avancar(std::chrono::milliseconds(120));
            processar();
        }
    }
    // Settled means that at least one loader exists and none is still loading. The empty check
    // matters because none_of is true of an empty list, which would report a panel that has not
    // built its loaders yet as ready. A loader that failed counts as settled too.
    bool carregado()
    {
        const QList<CarregaApiBase*> cargas = nav.findChildren<CarregaApiBase*>();
        return !cargas.isEmpty() && std::none_of(cargas.begin(), cargas.end(), [](CarregaApiBase* c) { return c->fase() == CarregaApiBase::Fase::carregando; });
    }
    // A field counts by its presence; a control shown but inert grants nothing either.
    bool acionavel(const char* nome)
    {
        // The search covers the whole navigation, not just the panel, because an action may sit on
        // a route opened above it.
        auto* w = nav.findChild<QWidget*>(QString::fromLatin1(nome));
        if (!w)
            return false;
        auto* alvo = qobject_cast<AlvoToque*>(w);
        // Anything that is not a touch target passes by being there; a touch target must also have
        // an action and be enabled.
        return !alvo || (alvo->temAcao() && alvo->isEnabled());
    }
    // Taps one step of the way and returns when what it opened has loaded and moved into place. It
    // returns void because ASSERT_TRUE can only be used in functions that do.
    void tocar(const char* nome)
    {
        QWidget* w = nullptr;
        // The lambda stores the widget it finds, so `w` comes from the last poll. Visibility is
        // awaited too, since the click needs a place on screen.
        ASSERT_TRUE(ate([&] { return (w = nav.findChild<QWidget*>(QString::fromLatin1(nome))) != nullptr && w->isVisible(); })) << nome;
        // Every scroll area around the widget is scrolled, from the innermost outwards; a widget
        // low in a long page would otherwise lie outside the part that can be clicked.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                area->ensureWidgetVisible(w);
        processar();
        clicarComMouse(w);
        processar();
        // A tap may start a load, and the next step may only exist once that load has ended.
        ASSERT_TRUE(ate([&] { return carregado(); })) << nome;
        animar();
    }
};

// Each row runs once per value on a new panel with fresh replies, so no state passes from one
// combination to the next.
TEST_F(DireitosAdminTeste, CadaAcaoSoComODireitoVerdadeiro)
{
    lingua("pt");
    // Rows on "resumo" look for a tab's button; the others open the tab and look for an action in
    // it. "adm-aba-correio" is listed twice because either of two rights opens it alone.
    const std::vector<CasoDireito> casos = {
        { "jogadores", "resumo", "adm-aba-contas" },
        { "conduta", "resumo", "adm-aba-conduta" },
        { "fotos", "resumo", "adm-aba-fotos" },
        { "codigos", "resumo", "adm-aba-codigos" },
        { "jogo_limpo", "resumo", "adm-aba-jogo_limpo" },
        { "avaliacao_loja", "resumo", "adm-aba-avaliacao_loja" },
        { "comunicado", "resumo", "adm-aba-correio" },
        { "presente_update", "resumo", "adm-aba-correio" },
        { "loja", "resumo", "adm-aba-loja_eventos" },
        { "eventos", "resumo", "adm-aba-eventos" },
        { "eventos_encerrar", "resumo", "adm-aba-agenda_liveops" },
        { "balanceamento", "resumo", "adm-aba-balanceamento" },
        { "compras", "resumo", "adm-aba-pedidos" },
        { "gms", "resumo", "adm-aba-equipe" },
        { "servidor", "resumo", "adm-aba-servidor" },
        { "presente", "contas", "adm-presente", { { "jogadores", true } }, { "adm-conta-p1" } },
        { "presente_bonus", "contas", "adm-presente-prismas", { { "jogadores", true }, { "presente", true } }, { "adm-conta-p1", "adm-presente" } },
        { "suspender", "contas", "adm-suspender", { { "jogadores", true } }, { "adm-conta-p1" } },
        { "fotos_reverter", "contas", "adm-foto-remover", { { "jogadores", true } }, { "adm-conta-p1" } },
        { "moedas", "contas", "adm-moedas", { { "jogadores", true } }, { "adm-conta-p1" } },
        { "moedas_remover", "contas", "adm-moedas-remover", { { "jogadores", true }, { "moedas", true } }, { "adm-conta-p1", "adm-moedas" } },
        { "moedas_recalcular", "contas", "adm-recalcular", { { "jogadores", true } }, { "adm-conta-p1" } },
        { "liveops_sancoes", "contas", "adm-sancoes", { { "jogadores", true } }, { "adm-conta-p1" } },
        { "comunicado", "correio", "adm-correio-enviar", { { "presente_update", true } } },
        { "presente_update", "correio", "adm-correio-presente", { { "comunicado", true } } },
        { "fotos_reverter", "fotos", "adm-mod-remover", { { "fotos", true } } },
        { "conduta_reverter", "conduta", "adm-mod-reverter", { { "conduta", true } } },
        { "codigos_criar", "codigos", "adm-cod-codigo", { { "codigos", true } } },
        { "avaliacao_loja_config", "avaliacao_loja", "adm-al-salvar", { { "avaliacao_loja", true } } },
        { "jogo_limpo_decidir", "jogo_limpo", "adm-jl-trapaca", { { "jogo_limpo", true } } },
        { "papeis", "equipe", "adm-papel", { { "gms", true } } },
        { "pode_editar", "agenda_liveops", "adm-agenda-novo", { { "eventos_encerrar", true } }, {}, "/admin/liveops/agenda", "/pode_editar" },
        { "pode_editar", "balanceamento", "adm-bal-historico", { { "balanceamento", true } }, {}, "/admin/balanceamento", "/pode_editar" },
        { "pode_editar", "codigos", "adm-cod-linha", { { "codigos", true }, { "codigos_criar", true } }, {}, "/admin/codigos", "/pode_editar" },
        { "pode_encerrar", "eventos", "adm-evento-encerrar", { { "eventos", true } }, {}, "/admin/eventos", "/pode_encerrar" },
        { "pode_desfazer", "balanceamento", "adm-hist-desfazer", { { "balanceamento", true } }, { "adm-bal-historico" }, "/admin/balanceamento/historico", "/itens/0/pode_desfazer" },
        { "pode_desfazer", "jogo_limpo", "adm-jl-bug", { { "jogo_limpo", true }, { "jogo_limpo_decidir", true } }, {}, "/admin/jogo-limpo/ocorrencias", "/ocorrencias/0/pode_desfazer" },
    };
    // Null stands for an absent key and is never sent as null. The text "true" catches a reader
    // that accepts anything truthy.
    const Json valores[] = { Json(), false, "true", true };
    for (const CasoDireito& c : casos)
        for (const Json& v : valores) {
            // dump() keeps the quotes of a text, so the trace tells "true" from true.
            SCOPED_TRACE(std::string(c.aba) + " " + c.direito + " = " + v.dump());
            srv.limparRoteiro();
            // Built anew for each value, because the branch below edits it in place.
            std::map<QString, Json> respostas = respostasPadrao();
            Json pode = c.outros;
            // For "/itens/0/pode_desfazer", the parent is "/itens/0" and the last part is
            // "pode_desfazer".
            if (c.caminho) {
                Json& r = respostas[QString::fromLatin1(c.caminho)];
                const Json::json_pointer p(c.ponteiro);
                // Erasing the key makes it absent; assigning the null would leave it present.
                if (v.is_null())
                    r[p.parent_pointer()].erase(p.back());
                else
                    r[p] = v;
            } else if (!v.is_null()) {
                pode[c.direito] = v;
            }
            // Scripted apart from the standard replies, since its rights change with every run.
            srv.responder("GET", QStringLiteral("/admin/eu"), ServidorHttpFalso::json(200, { { "nome", "Ana" }, { "papeis", { "gm" } }, { "pode", pode } }));
            for (const auto& [caminho, r] : respostas)
                srv.responder("GET", caminho, ServidorHttpFalso::json(200, r));
            auto* tela = new TelaAdmin(jogo, QString::fromLatin1(c.aba));
            base->layout()->addWidget(tela);
            // Both the panel's own loader and those of the tab must finish; a look taken earlier
            // would find no action whatever the right.
            ASSERT_TRUE(ate([&] { return tela->carga()->fase() == CarregaApiBase::Fase::mostrando && carregado(); }));
            // Had the panel gone to another tab, a missing action would prove nothing about the
            // right.
            ASSERT_EQ(tela->acesso().aba(), QString::fromLatin1(c.aba));
            for (const char* passo : c.passos)
                tocar(passo);
            // JSON equality compares types too, so the text "true" gives false here.
            const bool concedido = v == Json(true);
            // Only a granted action is waited for. A refused one has no event to wait on, so it is
            // judged after the loads have settled.
            if (concedido)
                EXPECT_TRUE(ate([&] { return acionavel(c.acao); }));
            processar();
            EXPECT_EQ(acionavel(c.acao), concedido);
            // Steps can leave routes above the base, such as an account's sheet. They are popped
            // before the panel that opened them is deleted.
            if (nav.topo() && nav.topo()->conteudo() != base) {
                nav.desempilharAte([this](Rota* r) { return r->conteudo() == base; });
                animar();
            }
            // The layout made the panel a child of `base`, so it would outlive this round, and a
            // search by name could then find the old panel's widgets.
            delete tela;
            processar();
        }
}

} // namespace
