#pragma once
// What the lobby suites share: a signed-in player over the fake API under the manual clock, a
// 1280 x 720 navigator with a base page, and PNG output under saida-testes/telas.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/fila_teste.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/servidor_http_falso.h"
#include "tests/apoio/tela_provisoria.h"
#include "ui/kit/feedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

inline Json estadoJogador(bool convidado = false)
{
    return Json {
        { "perfil", { { "id", "j1" }, { "nome", "Aurora" }, { "nivel", 12 }, { "convidado", convidado } } },
        { "moedas", { { "lumens", 4200 }, { "prismas", 350 } } },
        { "requisitos", { { "ranqueada", { { "nivel", 10 }, { "herois", 8 } } } } },
    };
}

class LobbyBase : public ::testing::Test {
protected:
    // Screens beyond the lobby the suites reach without linking them.
    TelasProvisorias provisorias { { QStringLiteral("TelaTreino"), QStringLiteral("TelaTemporada"), QStringLiteral("TelaResultado"),
        QStringLiteral("TelaCorreio") } };
    RelogioManualEscopo relogio;
    ServidorHttpFalso srv;
    JogoDeTeste teste;
    Jogo& jogo = teste.jogo;
    Navegador nav;
    QWidget* base = new QWidget;
    bool iniciado_ = false;

    LobbyBase()
    {
        srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        teste.api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
        teste.api.definirToken(QStringLiteral("tok"));
        teste.definirEstado(estadoJogador());
        // A player past the first-steps guide: the suites that want it ask for it.
        esperar(jogo.marcarTutorial());
        nav.resize(1280, 720);
        nav.empilhar(rota(base, { .animar = false }, QStringLiteral("base")));
        nav.show();
        processar(8);
    }

    // Objects let go on a later turn (a training queue client) go while the API still lives.
    ~LobbyBase() override { processar(8); }

    // The central state follows its language service only once started.
    void lingua(const char* codigo)
    {
        if (!iniciado_) {
            iniciado_ = true;
            srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
            srv.responder("POST", "/conta/prefs", ServidorHttpFalso::json(200, { { "ok", true } }));
            esperar(jogo.iniciar());
            esperar(jogo.marcarTutorial());
            teste.api.definirToken(QStringLiteral("tok"));
            teste.definirEstado(estadoJogador());
        }
        esperar(jogo.trocarLingua(QString::fromLatin1(codigo)));
        // As the app's root does: numbers and dates follow the window's locale.
        nav.setLocale(QLocale(jogo.lingua()));
        processar(8);
    }

    QWidget* topo() const { return nav.topo() ? nav.topo()->conteudo() : nullptr; }
    void avancar(std::chrono::milliseconds d)
    {
        relogio.relogio.avancar(d);
        processar(8);
    }
};

inline QString salvarPngLobby(const QImage& img, const QString& nome)
{
    const QString base = qEnvironmentVariable("TARVIX_SAIDA_TESTES", QDir::tempPath() + QStringLiteral("/saida-testes"));
    QDir().mkpath(base + QStringLiteral("/telas"));
    const QString caminho = base + QStringLiteral("/telas/") + nome + QStringLiteral(".png");
    img.save(caminho);
    return caminho;
}

// Runs `t` in the background and sets `*fim` when it ends (a coroutine lambda's captures die
// with the lambda, so the flag travels as a parameter).
inline QCoro::Task<> marcarFim(QCoro::Task<> t, bool* fim)
{
    try {
        co_await std::move(t);
    } catch (...) {
    }
    *fim = true;
}
inline QCoro::Task<> guardarBool(QCoro::Task<bool> t, bool* valor)
{
    *valor = co_await std::move(t);
}
