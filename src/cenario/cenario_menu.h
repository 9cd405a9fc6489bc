#pragma once
// The living menu scenery most menu screens stand on: the living scene with one art image in
// front, moving only when the screen wants it, its page is on top, the graphics allow it and
// the platform does not ask for reduced motion. Content in front asks `CenarioMenu::animado`.
#include "src/cenario/cenario.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class LivingScene;
class Navegador;
class QWindow;

// The scenery's own graphics controller: the stored choice resolved for this device. Loads are
// ordered by a generation, so the latest load wins and a load after disposal changes nothing.
class ControladorCenario : public GraphicsController {
public:
    using Carregador = std::function<QCoro::Task<EscolhaGraficos>()>;
    // `carregar`: where the choice is read from (the desktop preference store when empty).
    explicit ControladorCenario(GraphicsDevice aparelho, Carregador carregar = {}, QObject* pai = nullptr);

    EffectiveGraphics effective() const override { return efetivo_; }
    void updateDevice(GraphicsDevice d) override;
    QCoro::Task<> load();
    void descartar();

    const EscolhaGraficos& escolha() const { return escolha_; }
    int geracao() const { return geracao_; }

private:
    Carregador carregar_;
    EscolhaGraficos escolha_;
    EffectiveGraphics efetivo_;
    int geracao_ = 0;
    bool descartado_ = false;
};

class CenarioMenu : public QWidget {
public:
    // Takes ownership of `filho` (may be null: the scenery then lets pointer input through and
    // is hidden from assistive technology).
    CenarioMenu(QString imagem, double opacidadeImagem, QWidget* filho = nullptr, bool animar = true,
        QWidget* pai = nullptr, ControladorCenario::Carregador carregar = {});
    ~CenarioMenu() override;

    // Whether decorations at `contexto` should move: false below a still scenery, otherwise
    // true unless the platform asks for reduced motion.
    static bool animado(const QWidget* contexto);
    // Announces changes of this scenery's moving flag (and only them).
    Notificador& avisoAnimado() { return avisoAnimado_; }
    bool movendo() const { return movendo_; }
    // The moving wish: asked to animate and, inside a route, its page on top.
    bool desejoMovimento() const;
    // Changes whether the scenery may move at all (a screen whose wish follows its own state).
    void definirAnimar(bool animar);
    // Shows another art image (a screen whose arena changes); the content stays as it is.
    void definirImagem(QString imagem);

    ControladorCenario* controlador() const { return controlador_; }
    LivingScene* cena() const { return cena_; }
    QWidget* filho() const { return filho_; }
    const QString& imagem() const { return imagem_; }
    bool temCamadaImagem() const;

    // Re-reads the page stack and the controller (also on every change they announce).
    void reavaliar();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    class CamadaImagem;
    class Observador;
    void atualizarAparelho();
    void ligarNavegador();
    void arteMudou();

    QString imagem_;
    double opacidade_;
    bool animar_;
    ControladorCenario* controlador_;
    LivingScene* cena_;
    CamadaImagem* camada_;
    QPointer<QWidget> filho_;
    Notificador avisoAnimado_;
    bool movendo_ = false;
    std::unique_ptr<Observador> observador_;
    QPointer<Navegador> navegador_;
    QPointer<QWindow> janela_;
    QMetaObject::Connection escutaTela_;
};

// A panel of the living scene: its child padded a little inside a `LivingSurface` (border
// breathing with the scene) and, while the pointer is over it, a border of its colour at 65 %.
class SuperficieCenario : public QWidget {
public:
    SuperficieCenario(QColor cor, double raio, bool pulsar, QWidget* filho, QWidget* pai = nullptr);
    void definirCor(QColor c);
    void definirPulso(bool p);
    bool sobre() const { return sobre_; }
    LivingSurface* superficie() const { return superficie_; }
    QWidget* filho() const { return filho_; }

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    class Moldura;
    QColor cor_;
    double raio_;
    LivingSurface* superficie_;
    QPointer<QWidget> filho_;
    Moldura* moldura_;
    bool sobre_ = false;
};

// Whether page and dialog transitions animate: never under reduced motion, else as the
// desktop's stored graphics choice allows. A synchronous read; it never loads.
bool animarTransicaoCenario(const QWidget* contexto);
