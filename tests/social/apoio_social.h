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

#include <QImage>
#include <QWidget>

#include <chrono>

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
    // The window's picture once the panels' entrances (and a celebration's burst and count) have
    // run their frames: the ticker is driven by hand, since a window that is never shown gets no
    // frames.
    QImage foto()
    {
        auto* ticker = TickerQuadros::de(&nav);
        ticker->definirManual(true);
        for (int i = 0; i <= 80; ++i) {
            quadro_ += std::chrono::milliseconds(16);
            ticker->quadro(quadro_);
        }
        processar();
        return nav.grab().toImage();
    }
    // Requests to `caminho` (any method when empty), in order.
    QList<ServidorHttpFalso::Pedido> pedidos(const QByteArray& metodo, const QString& caminho) const { return amb.srv.pedidosPara(metodo, caminho); }

private:
    std::chrono::microseconds quadro_ { 0 };
};
