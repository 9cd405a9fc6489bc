#pragma once
// The root of the interface: owns the navigator and chooses its base screen from the central
// state (splash, conduct, blocked account, sign-in, offline lobby, lobby); reacts to sign-in and
// sign-out, routes taps on push messages and runs the updater's timers. Each change of the base
// screen is logged under "tarvix.raiz".
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "plataforma/relogio.h"

#include <QLoggingCategory>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcRaiz)

class Jogo;
class Navegador;
class Rota;

// Counts the page and pop-up routes on the root navigator, after the frame.
class ProfundidadeRotas;

class TarvixApp : public QWidget {
    Q_OBJECT
public:
    explicit TarvixApp(Jogo& jogo, QWidget* pai = nullptr);
    ~TarvixApp() override;

    Navegador* navegador() const { return nav_; }
    Observavel<int>& profundidade();
    // The base screen's name ("Abertura", "TelaEntrada", "Lobby", ...).
    const QString& base() const { return base_; }
    // The base screen a state asks for.
    static QString baseDe(const Jogo& jogo);

    // A tapped push message.
    void rotearToque(const QMap<QString, QString>& dados);
    // Posts a match's frame metrics when signed in.
    static void enviarTelemetria(Jogo& jogo, Json metricas, const QWidget* janela);

    // The download badge over the top screen (hidden under any dialog or pushed page).
    QWidget* selo() const { return seloCamada_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void aoMudar();
    // Binds the profile collection to the signed-in player and session; a new version reaches
    // the collection views through the scope.
    void vincularAcervo(const std::optional<QString>& id);
    void reconstruir();
    void escolherBase();
    QWidget* construirBase(const QString& nome);
    // The shown route stack inside a page (the lobby's page area) that has a route to pop.
    Navegador* navegadorInterno(QWidget* pagina) const;
    Jogo& jogo_;
    Navegador* nav_;
    ProfundidadeRotas* profundidade_;
    std::optional<QString> idAtual_;
    std::optional<int> versaoAcervo_;
    QString base_;
    QString chaveBase_;
    // A base under construction, and whether the state changed meanwhile.
    bool construindoBase_ = false;
    bool reconstruirDepois_ = false;
    Temporizador primeiraVerificacao_;
    Temporizador relogioAtualizador_;
    // Asked once, when the splash leaves: the start-up resources screen is shown at most once.
    std::optional<bool> precisaRecursos_;
    void atualizarSelo();
    QWidget* seloCamada_ = nullptr;
    QWidget* seloTela_ = nullptr;
};
