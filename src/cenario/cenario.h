#pragma once
// The living scene: a painted night landscape (sky, ridges, spires, ground, streaks, mist, motes,
// bloom, fog) that moves with time and the pointer, within the effective frame rate.
#include "plataforma/notificador.h"
#include "src/servicos/graficos.h"
#include "ui/tema/cores_telas.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

// The scene's five colours by role.
struct LivingPalette {
    QColor noite = coresTelas().cenario.noite;
    QColor bruma = coresTelas().cenario.bruma;
    QColor serra = coresTelas().cenario.serra;
    QColor solo = coresTelas().cenario.solo;
    QColor destaque = coresTelas().cenario.destaque;
};

// Holds the device and gives the effective graphics the scene must use.
class GraphicsController : public Notificador {
public:
    explicit GraphicsController(GraphicsDevice d, QObject* pai = nullptr)
        : Notificador(pai)
        , aparelho_(d)
    {
    }
    const GraphicsDevice& aparelho() const { return aparelho_; }
    virtual EffectiveGraphics effective() const = 0;
    virtual void updateDevice(GraphicsDevice d)
    {
        if (descartado_)
            return;
        aparelho_ = d;
        notificar();
    }
    void dispose() { descartado_ = true; }

private:
    GraphicsDevice aparelho_;
    bool descartado_ = false;
};

// Which ticker frames are used: at most the frame rate's.
class SceneFrameGate {
public:
    bool accept(double decorridoUs, double taxaQuadros);
    void reset() { vencimento_.reset(); }

private:
    std::optional<double> vencimento_;
};

// What one scene keeps between paints (the still parts, the landscape last painted), so two
// scenes never evict each other's.
struct BuffersCenario;
struct LiberarBuffersCenario {
    void operator()(BuffersCenario* b) const;
};
using BuffersCenarioPtr = std::unique_ptr<BuffersCenario, LiberarBuffersCenario>;
BuffersCenarioPtr novosBuffersCenario();

// Paints the scenery on the full size; nothing when a side is not positive.
void pintarCenario(QPainter& g, BuffersCenario& buffers, QSizeF tamanho, double tempo, QPointF ponteiro, const EffectiveGraphics& efetivo,
    const LivingPalette& paleta, double horizonte = 0.76);
// What changes between the scenery at `de` with the pointer at `ponteiroDe` and at `ate` with it
// at `ponteiroAte`: where its moving pieces (streaks, mist, motes, the crests of swaying ridges)
// were and are.
QRegion regiaoMovelCenario(QSizeF tamanho, double de, double ate, QPointF ponteiroDe, QPointF ponteiroAte,
    const EffectiveGraphics& efetivo, double horizonte = 0.76);

class LivingScene : public QWidget {
public:
    LivingScene(GraphicsController* controlador, LivingPalette paleta = {}, QWidget* pai = nullptr);
    void definirAnimar(bool a);
    double tempo() const { return tempo_; }
    QPointF ponteiro() const { return ponteiro_; }
    bool animando() const;
    GraphicsController* controlador() const { return controlador_; }
    // One ticker frame (elapsed since the ticker started).
    void tick(double decorridoUs);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void syncTicker();
    GraphicsController* controlador_;
    LivingPalette paleta_;
    SceneFrameGate portao_;
    std::optional<double> ultimo_;
    double tempo_ = 0;
    double pintadoEm_ = -1; // the scene time last painted
    QPointF ponteiroPintado_; // and the pointer it was painted for
    bool sujo_ = false; // the pointer moved since
    bool pendente_ = false; // a repaint at the current time was asked for
    QPointer<QWidget> janelaOuvida_;
    QPointF ponteiro_;
    bool animar_ = true;
    bool visivel_ = false;
    int ticker_ = 0;
    double horizonte_ = 0.76;
    BuffersCenarioPtr buffers_;
};

// A panel below a living scene whose border breathes with it: alpha 0.18, rising to 0.32 while
// the scene moves and `pulsar` holds; a soft shadow when shadows are on. Outside a scene it
// shows its child alone.
class LivingSurface : public QWidget {
public:
    LivingSurface(QWidget* filho, QColor cor, double raio, bool pulsar, QWidget* pai = nullptr);
    void definirCor(QColor c);
    void definirPulso(bool p);
    QColor cor() const { return cor_; }
    bool pulsar() const { return pulsar_; }
    // The border's opacity now: 0 outside a scene.
    double alfaBorda() const;
    LivingScene* cena() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor cor_;
    double raio_;
    bool pulsar_;
};
