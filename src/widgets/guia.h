#pragma once
// The first-steps guide over the main menu: five steps told by Mirel, four of them with a
// spotlight on a menu control, each shown by the spotlight overlay; the guide's reward at the
// end. The menu runs it and hands in what each spotlighted control opens.
#include "plataforma/json.h"
#include "plataforma/notificador.h"
#include "plataforma/relogio.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Animacao;
class Jogo;
class PremioGuia;
class QGraphicsOpacityEffect;
class Rota;
class QPainter;

enum class AlvoGuia { herois,
    preparar,
    missoes,
    jogar };

struct PassoGuia {
    QStringList textos;
    std::optional<AlvoGuia> alvo;
    int expressao = 0;
};
// The five steps, in order.
const std::vector<PassoGuia>& passosGuia();

// Opens what a target leads to; completes when that was closed.
using AcaoGuia = std::function<QCoro::Task<>(AlvoGuia)>;
// The object name of the menu control each target spotlights.
using AlvosGuia = std::map<AlvoGuia, QString>;

// Runs the guide from the saved step (or from the start); true when all five steps were shown
// and the reward flow ran, false when skipped or when the menu went away.
QCoro::Task<bool> rodarGuia(QWidget* menu, Jogo& jogo, AcaoGuia acao, AlvosGuia alvos, bool doZero);
// Claims the reward and shows it (a failed claim offers a retry and stays pending).
QCoro::Task<> premioGuia(QWidget* menu, Jogo& jogo);
// The celebration's list for the amounts paid: lumens, then prismas, each only when above 0.
Json recompensasDoGuia(qint64 lumens, qint64 prismas);
// Each request to replay the guide adds one; the menu listens while it is shown.
Observavel<int>& pedidoReverGuia();
// Back to the menu, then asks for the replay.
void pedirReverTutorial(QWidget* contexto);

// The overlay route a step is shown in: over the menu (which stays drawn), a clear barrier that
// a tap does not dismiss, the whole area.
Rota* rotaHolofote(QWidget* holofote);

// How long the step's route takes to fade in and out.
inline constexpr std::chrono::milliseconds entradaRotaGuia { 240 };
inline constexpr std::chrono::milliseconds saidaRotaGuia { 160 };
// How long the speech panel takes to fade in.
inline constexpr std::chrono::milliseconds entradaPainelGuia { 420 };

// A closed step's last look, fading out over the menu while the guide moves on.
class SaidaHolofote : public QWidget {
public:
    SaidaHolofote(QWidget* holofote, QWidget* sobre);
    double opacidade() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap foto_;
    Animacao* a_;
};

// The dim layer with a chamfered hole, and the pulsing ring around the hole.
void pintarRecorteGuia(QPainter& p, const QRectF& area, const std::optional<QRectF>& buraco);
void pintarAroGuia(QPainter& p, const QRectF& area, double pulso);
// How many UTF-16 units are shown after `ticks` ticks of two: never inside a surrogate pair.
int unidadesDigitadas(const QString& texto, int ticks);

class HolofoteGuia : public QWidget {
    Q_OBJECT
public:
    // `menu` holds the target control (found by object name); `lingua` the texts' language.
    HolofoteGuia(const PassoGuia& passo, QStringList frases, std::optional<QString> alvo, int numero, int total, QWidget* menu, QString lingua,
        std::function<void()> blip = {}, QWidget* pai = nullptr);
    ~HolofoteGuia() override;

    const QStringList& frases() const { return frases_; }
    int frase() const { return frase_; }
    int digitadas() const { return digitadas_; }
    QString texto() const;
    QString textoMostrado() const;
    bool completo() const;
    bool ultima() const;
    bool faseAlvo() const;
    const std::optional<QRectF>& retangulo() const { return retangulo_; }
    std::optional<QRectF> buraco() const;
    bool painelNoTopo() const;
    bool pularEmbaixo() const;
    double pulso() const { return pulso_; }
    // The route's fade-in and the speech panel's entrance, each 0..1.
    double opacidadeRota() const;
    double entrada() const;
    QRect geometriaEtiqueta() const;
    // A tap on the dim layer or on the speech panel.
    void tocarFundo();
    // Measures the target again (it moved, or the view was resized).
    void medir();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void escrever();
    void fechar(const QString& resultado);
    void disporFilhos();
    void atualizarPainel();
    void aplicarOpacidades();
    // Whether `g` lies on a control or a text of the menu that shows through the dim layer.
    bool cobreMenu(const QRect& g) const;

    PassoGuia passo_;
    QStringList frases_;
    std::optional<QString> alvo_;
    int numero_, total_;
    QPointer<QWidget> menu_;
    QPointer<QWidget> controle_;
    QString lingua_;
    std::function<void()> blip_;
    int frase_ = 0;
    int digitadas_ = 0;
    int ticks_ = 0;
    std::optional<QRectF> retangulo_;
    // The menu's controls and texts other than the target, in this widget's coordinates.
    QList<QRect> ocupados_;
    double pulso_ = 0;
    bool semMovimento_;
    bool fechado_ = false;
    bool mostrado_ = false;
    Temporizador digitacao_;
    Animacao* aparecer_;
    Animacao* entrada_;
    QGraphicsOpacityEffect* efeitoPainel_;
    QGraphicsOpacityEffect* efeitoPular_;
    QGraphicsOpacityEffect* efeitoEtiqueta_;
    int inscricaoPulso_ = 0;
    QWidget* toqueAqui_;
    QWidget* etiqueta_;
    QWidget* painel_;
    QWidget* pular_;
    class RotuloTarvix* textoPainel_;
    QWidget* seta_;
    QWidget* iconePular_;
};
