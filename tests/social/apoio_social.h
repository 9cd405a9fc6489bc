#pragma once
// A signed-in player over the fake API, a page to open panels on, and the manual clock.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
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
    // Requests to `caminho` (any method when empty), in order.
    QList<ServidorHttpFalso::Pedido> pedidos(const QByteArray& metodo, const QString& caminho) const { return amb.srv.pedidosPara(metodo, caminho); }
};
