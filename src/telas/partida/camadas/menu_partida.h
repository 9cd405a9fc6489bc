#pragma once
// The in-match menu: pauses the match screen, shows the match settings panel and carries out the
// player's choice there (autopilot, surrender vote, leave). Observers leave at once.
#include "src/partida/hud/config_partida.h"
#include "ui/kit/feedback.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class EstadoCliente;
class FontePartida;
class JogoTela;

// Seconds of match time from which surrender is offered.
double limiarRender(const EstadoCliente& e);
// The host of an online source's server address; empty otherwise or when it does not parse.
QString hostServidor(FontePartida& fonte);

class MenuPartida : public QWidget {
    Q_OBJECT
public:
    // The settings panel and the question panel.
    using Painel = std::function<QCoro::Task<std::optional<AcaoPartida>>(
        QWidget*, ConfigControles&, EstadoCliente&, std::function<double()>, bool online, bool ofereceRender, QString servidor)>;
    using Pergunta = std::function<QCoro::Task<std::optional<QVariant>>(QWidget*, QString, QString, QList<OpcaoPergunta>)>;
    // Panels handed in (tests script them) show without an app navigator; an empty one is the app's.
    struct Paineis {
        Painel painel;
        Pergunta pergunta;
    };

    explicit MenuPartida(JogoTela& tela, Paineis paineis = {});

    // Opens the menu unless it is open; finishes once it closed and its action ran.
    QCoro::Task<> abrir();
    // Opens it in the background; where no panel can show (an observer, no app around the
    // screen) it only pauses the screen.
    void abrirAgora();

private:
    static QCoro::Task<> executar(QPointer<JogoTela> tela, Paineis paineis);
    JogoTela& tela_;
    Paineis paineis_;
    bool proprios_ = false;
};
