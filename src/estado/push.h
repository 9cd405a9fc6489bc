#pragma once
// Push topics of update news and the age signal. This build has no push-messaging service and
// no age channel: every call catches its failure and does nothing visible.
#include "plataforma/fluxo.h"

#include <QMap>
#include <QString>
#include <qcoro/qcorotask.h>

#include <variant>

class Api;

class Push {
public:
    static constexpr const char* topicoSite = "atualizacoes-tarvix-site";
    static constexpr const char* topicoPlay = "atualizacoes-tarvix-play";

    static QCoro::Task<> iniciar();
    static QCoro::Task<> ligar(Api* api, bool tutorialFeito);
    static QCoro::Task<> desligarTopico();
    // Subscribes the news topic as the account's preferences ask ("/conta").
    static QCoro::Task<> sincronizarPreferencias(Api* api);
    // A tapped message leads to the support-report list.
    static bool destinoRelatos(const QMap<QString, QString>& dados);

    static Fluxo<QMap<QString, QString>>& toques();
    static Fluxo<std::monostate>& avisosDeRelato();
    static Fluxo<std::monostate>& avisosDeVersao();
};

class Idade {
public:
    // Reports the platform's age range of the player, when the platform gives one.
    static QCoro::Task<> conferir(Api* api);
};
