#pragma once
// The in-match settings panel: a modal over the running match with six tabs (controls,
// graphics, sound, interface, communication, network). Every change applies and is stored at
// once; the bottom bar ends the panel with a request for the match screen.
#include "src/servicos/graficos.h"

#include <QColor>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct ConfigControles;
class EstadoCliente;
class QScrollArea;
class QVBoxLayout;

enum class AcaoPartida { editarLayout,
    render,
    piloto,
    abandonar };
Q_DECLARE_METATYPE(AcaoPartida)

// What the network tab shows for a ping and a loss.
struct EstadoRede {
    QColor cor;
    int barras = 0; // lit bars of the connection icon
    QString status; // text key, or "—"
};
EstadoRede estadoRede(std::optional<int> pingMs, double perda, bool online);

class PainelConfig : public QWidget {
    Q_OBJECT
public:
    PainelConfig(ConfigControles& controles, EstadoCliente& cliente, std::function<double()> fpsAgora, bool online, bool ofereceRender,
        QString servidor, QWidget* pai = nullptr);
    ~PainelConfig() override;

    ConfigControles& controles;
    EstadoCliente& cliente;
    const std::function<double()> fpsAgora;
    const bool online;
    const bool ofereceRender;
    const QString servidor;

    int aba() const { return aba_; }
    void selecionarAba(int aba);
    // The graphics choice once loaded.
    const std::optional<EscolhaGraficos>& graficos() const { return graficos_; }

    // Runs a change, re-applies the effects volume and stores the controls (not awaited).
    void mudar(const std::function<void()>& mudanca);
    // Applies a graphics choice and stores it; a failed store puts the stored choice back.
    void salvarGraficos(const EscolhaGraficos& nova);
    // The sound switches and music volume, to whoever keeps them for the account, else stored here.
    static void prefsSom(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume);
    // The restore link after its confirmation.
    void restaurar();
    // Closes the dialog with an action, or none.
    void fechar(std::optional<AcaoPartida> acao = std::nullopt);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    static QCoro::Task<> carregarGraficos(QPointer<PainelConfig> eu);
    static QCoro::Task<> gravarGraficos(QPointer<PainelConfig> eu, EscolhaGraficos nova);
    static QCoro::Task<> confirmarRestauro(QPointer<PainelConfig> eu);
    void reconstruir(); // rebuilds the rail and the selected tab's rows on the next turn
    void montar();
    void montarAbas();
    void montarLinhas();
    QWidget* barraInferior();

    int aba_ = 0;
    std::optional<EscolhaGraficos> graficos_;
    QWidget* trilho_ = nullptr;
    QVBoxLayout* trilhoLayout_ = nullptr;
    QScrollArea* area_ = nullptr;
    bool agendado_ = false;
};

// Shows the panel as a dialog over the match; resumes with the chosen action, or none when it
// was simply closed.
QCoro::Task<std::optional<AcaoPartida>> abrirConfigPartida(QWidget* contexto, ConfigControles& controles, EstadoCliente& cliente,
    std::function<double()> fpsAgora, bool online, bool ofereceRender, QString servidor);
