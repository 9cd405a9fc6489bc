#pragma once
#include <QMainWindow>

class QSettings;
class QTimer;

// The main window: 1280 x 720 content on a first run; afterwards the frame saved under
// "TarvixMainWindow" by the previous run.
class JanelaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int larguraPadrao = 1280;
    static constexpr int alturaPadrao = 720;
    static constexpr const char* nomeQuadro = "TarvixMainWindow";

    // `arquivoQuadro`: the INI file that keeps the frame (default: in the app-support folder).
    explicit JanelaPrincipal(const QString& arquivoQuadro = {});
    ~JanelaPrincipal() override;

    void salvarQuadro();

protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void quadroMudou();
    QSettings* ajustes_;
    QTimer* salvarDepois_;
    bool restaurado_ = false;
};
