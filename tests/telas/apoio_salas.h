#pragma once
// What the room, spectator, replay, preparation and lane suites share: a signed-in player over
// the fake API under the manual clock, a 1280 x 720 navigator with a base page, and pictures
// under saida-testes/telas.
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/estado/estado.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_http_falso.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

inline Json estadoSalas()
{
    return Json {
        { "perfil", { { "id", "j1" }, { "nome", "Aurora" }, { "nivel", 12 } } },
        { "moedas", { { "lumens", 4200 }, { "prismas", 350 } } },
        { "pre", { { "spell", "salto" }, { "ress", "furia" }, { "talento", "x" } } },
    };
}

class SalasBase : public ::testing::Test {
protected:
    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    ServidorHttpFalso srv;
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    Navegador nav;
    QWidget* base = new QWidget;
    bool iniciado_ = false;
    std::chrono::microseconds quadro_ { 1'000'000 };

    SalasBase()
    {
        Preferencias::instancia().esquecer();
        ligarKitAoApp(); // the kit shows the API's errors by their codes
        srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        teste.api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
        teste.api.definirToken(QStringLiteral("tok"));
        teste.definirEstado(estadoSalas());
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoSalas()));
        nav.resize(1280, 720);
        nav.empilhar(rota(base, { .animar = false }, QStringLiteral("base")));
        nav.show();
        processar();
    }
    ~SalasBase() override
    {
        processar();
        Preferencias::instancia().esquecer();
    }

    // The central state follows its language service only once started.
    void lingua(const char* codigo)
    {
        if (!iniciado_) {
            iniciado_ = true;
            srv.responder("POST", "/conta/prefs", ServidorHttpFalso::json(200, { { "ok", true } }));
            esperar(jogo.iniciar());
            teste.api.definirToken(QStringLiteral("tok"));
            teste.definirEstado(estadoSalas());
        }
        esperar(jogo.trocarLingua(QString::fromLatin1(codigo)));
        processar();
    }

    template <class T>
    T* abrir(T* tela, const char* nome)
    {
        nav.empilhar(rota(tela, { .animar = false }, QString::fromLatin1(nome)));
        processar();
        return tela;
    }
    QWidget* topo() const { return nav.topo() ? nav.topo()->conteudo() : nullptr; }
    // The text of the toast on screen, if any.
    static QString textoToast()
    {
        if (QWidget* t = toastAtual())
            for (RotuloTarvix* r : t->findChildren<RotuloTarvix*>())
                if (!r->texto().isEmpty())
                    return r->texto();
        return {};
    }
    // Waits for a control of that name on the top route and taps it.
    bool tocarNoTopo(const QString& nome)
    {
        AlvoToque* a = nullptr;
        if (!ate([&] { return topo() && (a = topo()->findChild<AlvoToque*>(nome)) != nullptr; }))
            return false;
        a->tocar();
        processar();
        return true;
    }
    void avancar(std::chrono::milliseconds d)
    {
        relogio.relogio.avancar(d);
        processar();
    }
    int pedidos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }
    // Runs the window's frames by hand for `total` (panel entrances, fades).
    void quadros(std::chrono::milliseconds total)
    {
        TickerQuadros* t = TickerQuadros::de(&nav);
        t->definirManual(true);
        for (auto d = std::chrono::milliseconds(0); d <= total; d += std::chrono::milliseconds(16)) {
            quadro_ += std::chrono::microseconds(16'000);
            t->quadro(quadro_);
        }
        processar();
    }
    QString foto(const char* nome)
    {
        processar(10);
        return salvarPngTeste(nav.grab().toImage(), QStringLiteral("telas"), QString::fromLatin1(nome));
    }
};

// Runs `t` in the background and sets `*fim` when it ends (the flag travels as a parameter).
inline QCoro::Task<> marcarFimSalas(QCoro::Task<> t, bool* fim)
{
    try {
        co_await std::move(t);
    } catch (...) {
    }
    *fim = true;
}
