#pragma once
// The real root over the scripted fake API, as the root suites share it: a manual clock, fake
// preferences and keychain, the central state on a test device, and the replies every start and
// lobby entry asks for (each suite adds its own and registers the screens it needs).
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/app/raiz.h"
#include "src/estado/estado.h"
#include "src/l10n/i18n_central.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QUrl>

#include <memory>

class RaizBase {
protected:
    RelogioManualEscopo tempo;
    PreferenciasFalsas prefs;
    ChaveiroFalso chaveiro;
    ServidorHttpFalso srv;
    Api api;
    std::unique_ptr<Jogo> jogo;
    std::unique_ptr<TarvixApp> raiz;

    // `estado` is the reply of "/estado".
    explicit RaizBase(const Json& estado)
    {
        using R = ServidorHttpFalso;
        Preferencias::instancia().esquecer();
        // The fair-play notice of this version was seen: the lobby opens with nothing over it.
        esperar(Preferencias::instancia().definirBooleano(QStringLiteral("tx_jogo_limpo_aviso_0"), true));
        srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
        api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
        api.definirDispositivo(QStringLiteral("txteste00001"));
        OpcoesI18n o;
        o.base = QUrl(srv.base() + QStringLiteral("/i18n/v1"));
        o.cliente = api.cliente();
        jogo = std::make_unique<Jogo>(nullptr, api, o);
        srv.responder("POST", "/aovivo/espera", R::json(200, Json::object()).reter());
        srv.responder("GET", "/estado", R::json(200, estado));
        srv.responder("GET", "/grupo", R::json(200, { { "convites", Json::array() } }));
        srv.responder("POST", "/session/pulse", R::json(200, Json::object()));
        srv.responder("POST", "/session/logout", R::json(200, { { "ok", true } }));
        srv.responder("GET", "/balanceamento-partida", R::json(200, Json::object()));
        srv.responder("GET", "/evento-atual", R::json(200, Json::object()));
        srv.responder("POST", "/telemetria/quadros", R::json(200, Json::object()));
    }
    ~RaizBase()
    {
        raiz.reset();
        jogo.reset();
        Preferencias::instancia().esquecer();
    }

    // The root at 1280 x 720, shown; the screens it opens must be registered first.
    void montarRaiz()
    {
        raiz = std::make_unique<TarvixApp>(*jogo);
        raiz->resize(1280, 720);
        raiz->show();
    }

    // A player past the first-steps guide signs in as a guest: the lobby opens with nothing over it.
    void entrarComoConvidado(int turnos = 5)
    {
        jogo->fimDaIntro();
        if (jogo->carregando())
            esperar(jogo->iniciar());
        esperar(jogo->marcarTutorial());
        srv.enfileirar("POST", "/auth/convidado", ServidorHttpFalso::json(200, { { "token", "tok-1" } }));
        esperar(jogo->entrarConvidado());
        processar(turnos);
    }
};
