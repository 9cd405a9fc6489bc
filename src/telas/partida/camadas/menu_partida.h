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
    explicit MenuPartida(JogoTela& tela);

    // Opens the menu unless it is open; finishes once it closed and its action ran.
    QCoro::Task<> abrir();

    // The settings panel and the question panel; tests put scripted ones here.
    using Painel = std::function<QCoro::Task<std::optional<AcaoPartida>>(
        QWidget*, ConfigControles&, EstadoCliente&, std::function<double()>, bool online, bool ofereceRender, QString servidor)>;
    using Pergunta = std::function<QCoro::Task<std::optional<QVariant>>(QWidget*, QString, QString, QList<OpcaoPergunta>)>;
    static Painel& painel();
    static Pergunta& pergunta();
    // Whether the panels can be shown at all: hooks set, or an app navigator above the screen.
    static bool podeMostrar(const QWidget* contexto);
    static bool ganchos;

private:
    static QCoro::Task<> executar(QPointer<JogoTela> tela);
    JogoTela& tela_;
};
