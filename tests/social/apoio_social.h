#pragma once
// A signed-in player over the fake API, a page to open panels on, and the manual clock.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/estado/estado.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pagina_teste.h"

#include <QWidget>

struct SocialTeste {
    RelogioManualEscopo relogio;
    AmbienteApiTeste amb;
    Jogo jogo { nullptr, amb.api };
    Navegador nav;
    QWidget* pagina = new QWidget;

    explicit SocialTeste(Json perfil = { { "id", "eu" }, { "nome", "Eu" } })
    {
        amb.api.definirToken(QStringLiteral("tok"));
        AcessoTesteJogo::definirEstado(jogo, Json { { "perfil", perfil } });
        empilharPaginaTeste(nav, pagina);
    }
    template <class T = QWidget>
    T* achar(const QString& nome) const
    {
        return nav.findChild<T*>(nome);
    }
    // Plays every running animation of the window to its end (frames driven by hand from now
    // on), so a picture shows panels at rest rather than mid-fade.
    void assentar() const
    {
        auto* tk = TickerQuadros::de(const_cast<Navegador*>(&nav));
        tk->definirManual(true);
        tk->quadro(tk->agora());
        tk->quadro(tk->agora() + std::chrono::seconds(5));
        processar(5);
    }
    // Requests to `caminho` (any method when empty), in order.
    QList<ServidorHttpFalso::Pedido> pedidos(const QByteArray& metodo, const QString& caminho) const { return amb.srv.pedidosPara(metodo, caminho); }
};
