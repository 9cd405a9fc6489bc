/*
 * Prepares what a settings test needs: a signed-in player, default replies for the account
 * endpoints and a navigator with a base page. The screen is pushed with a fake account flow, and
 * tests then find and click widgets by object name in the navigator's tree. A reply that should
 * differ at opening has to be set before the screen is pushed. When the stack is back to one
 * route, the settings screen has left.
 */
#pragma once
// The settings screen over the fake API, on a second page above a first one, in Portuguese.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/conta_jogo/fluxo_conta.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/estado/estado.h"
#include "src/pacotes/pack_hd.h"
#include "src/servicos/graficos.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "src/telas/configuracoes/secoes_configuracoes.h"
#include "src/telas/configuracoes/tela_configuracoes.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace apoioConfig {

using R = ServidorHttpFalso;

inline Json perfilDe(const QString& id, bool convidado)
{
    return { { "perfil", { { "id", ss(id) }, { "nome", "Lia" }, { "nivel", 12 }, { "convidado", convidado } } } };
}

inline ArmazenamentoConta memoriaConta()
{
    // One map shared by the three functions, so a value written by one is read by the others, and
    // it lives as long as any of them. Each call makes a new, empty store. A missing key reads as
    // nullopt, which keeps it apart from a stored empty text.
    auto m = std::make_shared<QHash<QString, QString>>();
    return { [m](QString c) -> QCoro::Task<std::optional<QString>> { co_return m->contains(c) ? std::optional<QString>(m->value(c)) : std::nullopt; },
        [m](QString c, QString v) -> QCoro::Task<bool> { m->insert(c, v); co_return true; },
        [m](QString c) -> QCoro::Task<bool> { m->remove(c); co_return true; } };
}

// Links by asking the fake API; a reply carrying "outra" opens another player's session.
// Signs out by the host's operation alone.
class FluxoConfigFalso : public FluxoContaJogo {
public:
    explicit FluxoConfigFalso(Jogo& jogo)
        : FluxoContaJogo(std::make_shared<PonteContaTarvix>(jogo, Json::object()), QStringLiteral("tarvix"),
            { QStringLiteral("google"), QStringLiteral("facebook") }, memoriaConta())
        , jogo_(jogo)
    {
    }
    QStringList vinculos;
    int saidas = 0;
    QCoro::Task<> vincular(QWidget*, QString provedor) override
    {
        // Noted before the request goes out, so the attempt is on the list whatever the reply.
        vinculos << provedor;
        auto t = jogo_.api().post(QStringLiteral("/auth/social"), Json { { "provedor", ss(provedor) } });
        const Json r = co_await std::move(t);
        if (json::verdade(r, "outra"))
            jogo_.api().definirToken(QStringLiteral("tok-outra"));
    }
    QCoro::Task<> sair(QWidget*, std::function<QCoro::Task<>()> encerrar) override
    {
        // Counted before encerrar runs; the task ends only after encerrar has ended.
        ++saidas;
        auto e = encerrar();
        co_await std::move(e);
    }

private:
    Jogo& jogo_;
};

class ConfigTeste : public ::testing::Test, public AmbienteApiTeste {
protected:
    // Declared before nav, so it is destroyed after it and the screens never outlive the game they
    // refer to.
    Jogo jogo { nullptr, api };
    Navegador nav;
    // Turns null by itself when the screen is deleted.
    QPointer<TelaConfiguracoes> tela;
    // The last flow made by the default factory of abrir(); stays null when a test passes its own.
    std::shared_ptr<FluxoConfigFalso> fluxo;

    ConfigTeste()
    {
        // State shared by the whole process, which an earlier test may have changed, so it is
        // reset before any screen exists.
        definirAnimacoesDesligadas(true);
        PreferenciasGraficos::esquecer();
        VozSistema::reiniciar();
        Som::reiniciar();
        api.definirToken(QStringLiteral("tok"));
        AcessoTesteJogo::definirEstado(jogo, perfilDe(QStringLiteral("p1"), false));
        srv.responder("GET", QStringLiteral("/conta"), R::json(200, contaLigada()));
        // The 7 is not a server object and has to be skipped by the reader, which leaves sa-1 as
        // row 0 and na-1 as row 1.
        srv.responder("GET", QStringLiteral("/servidores"), R::json(200, { { "mostrar_seletor", true },
            { "servidores", { { { "id", "sa-1" }, { "nome", "América do Sul" }, { "meu", true } }, 7, { { "id", "na-1" }, { "status", "cheio" } } } } }));
        srv.responder("GET", QStringLiteral("/conta/jogos-v1"), R::json(200, { { "documentos", { { "termos", "v3" } } }, { "core", true } }));
        srv.responder("POST", QStringLiteral("/conta/prefs"), R::json(200, { { "ok", true } }));
        srv.responder("POST", QStringLiteral("/session/logout"), R::json(200, { { "ok", true } }));
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        auto* inicio = new QWidget;
        inicio->setObjectName(QStringLiteral("inicio"));
        nav.empilhar(rota(inicio, { .animar = false }));
        nav.show();
    }
    ~ConfigTeste() override
    {
        // The predicate accepts no route, so none stops the unwinding; pending work then runs
        // while jogo and api are still alive.
        nav.desempilharAte([](Rota*) { return false; });
        processar();
        definirAnimacoesDesligadas(false);
        VozSistema::reiniciar();
        Som::reiniciar();
    }
    static Json contaLigada()
    {
        // With temSenha the deletion panel asks for the password; 10000 centavos show as R$ 100.
        return { { "logins", { "google" } }, { "emailMascarado", "l***@exemplo.com" }, { "emailVerificado", false }, { "temSenha", true },
            { "limiteMensalCentavos", 10000 }, { "faixaEtaria", "adulto" } };
    }
    void abrir(int secao, TelaConfiguracoes::Opcoes o = {})
    {
        // The assignment inside the return keeps the flow in the fixture and gives the same object
        // to the screen, so tests can read its counters.
        if (!o.fluxo)
            o.fluxo = [this](Jogo& j) { return fluxo = std::make_shared<FluxoConfigFalso>(j); };
        tela = new TelaConfiguracoes(jogo, secao, std::move(o));
        nav.empilhar(rota(tela, { .animar = false }));
        processar();
    }
    // Opens and waits for the account maps.
    void abrirCarregada(int secao, TelaConfiguracoes::Opcoes o = {})
    {
        abrir(secao, std::move(o));
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(ate([&] { return tela->estado().dadosConta && tela->estado().dadosServidores; }));
        processar();
    }
    template <class T = QWidget>
    T* achar(const QString& nome) const
    {
        // Null when the name is absent or belongs to a widget of another type; findChild has
        // checked the type, so the cast back is exact.
        QWidget* raiz = nav.findChild<T*>(nome);
        return static_cast<T*>(raiz);
    }
    bool naTela(const QString& nome) const
    {
        QWidget* w = achar(nome);
        // Judged relative to nav: a widget scrolled out of view or covered by another still counts
        // as visible.
        return w && w->isVisibleTo(&nav);
    }
    void clicar(const QString& nome)
    {
        QWidget* w = achar(nome);
        ASSERT_TRUE(w) << nome.toStdString();
        // The event is delivered straight to the widget, so a panel lying over it does not stop
        // the click.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        processar();
    }
    void png(const QString& nome) { salvarPngTeste(nav.grab().toImage(), QStringLiteral("entrada"), QStringLiteral("configuracoes_") + nome); }
    int contar(const QByteArray& metodo, const QString& caminho) const { return int(srv.pedidosPara(metodo, caminho).size()); }
};

} // namespace apoioConfig
