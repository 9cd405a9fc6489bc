#pragma once
// The settings screen: eight sections listed beside (or, on a narrow body, above) one panel
// that shows the chosen section; the sign-out button under the list. It loads the account,
// server and games maps, the graphics choice, the HD pack count, the voice, the controls and
// the local preferences once at start, each applied only while the screen is shown.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class FluxoContaJogo;
class Jogo;
class QBoxLayout;
class QScrollArea;
class TelaTarvix;
struct EstadoConfiguracoes;

class TelaConfiguracoes : public QWidget {
    Q_OBJECT
public:
    static constexpr int numSecoes = 8;
    static constexpr int secaoConta = 4;
    static constexpr int secaoNotificacoes = 7;

    struct Opcoes {
        QString versao; // empty: this build's
        QString build; // empty: this build's
        std::optional<QString> origemEquipe; // none: this build's staff-site origin
        std::function<std::shared_ptr<FluxoContaJogo>(Jogo&)> fluxo; // none: the game's account flow
    };
    TelaConfiguracoes(Jogo& jogo, int secao = 0, Opcoes opcoes = {}, QWidget* pai = nullptr);
    ~TelaConfiguracoes() override;

    // A body this wide (inside the screen's padding) lists the sections above the panel.
    static bool layoutEstreito(double larguraCorpo) { return larguraCorpo < 600; }
    // "1.4.0 (27)".
    static QString textoVersao(const QString& versao, const QString& build);

    Jogo& jogo() const { return jogo_; }
    EstadoConfiguracoes& estado() const { return *e_; }
    const Opcoes& opcoes() const { return opcoes_; }
    int secao() const;
    bool estreito() const { return estreito_; }
    // The section shown now.
    QWidget* corpoSecao() const { return corpoSecao_; }
    void irPara(int secao);
    // Rebuilds the list's labels and the shown section from the state.
    void reconstruir();
    std::shared_ptr<FluxoContaJogo> fluxoConta();

    // Loads the account data again; replies land only while the screen is shown. A button
    // that asked for it shows a failure the loads themselves pass on.
    static QCoro::Task<> carregar(QPointer<TelaConfiguracoes> eu, bool doBotao = false);
    // Back to the first route (another session, a deletion, a sign-out).
    void voltarAoInicio();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void iniciar();
    void arrumarLayout();
    void montarLista();
    QWidget* construirSecao();
    void aoMudarJogo();

    Jogo& jogo_;
    Opcoes opcoes_;
    std::unique_ptr<EstadoConfiguracoes> e_;
    TelaTarvix* tela_ = nullptr;
    QWidget* corpo_ = nullptr;
    QBoxLayout* principal_ = nullptr;
    QScrollArea* listaRolagem_ = nullptr;
    QWidget* lista_ = nullptr;
    QBoxLayout* listaLayout_ = nullptr;
    QBoxLayout* painelLayout_ = nullptr;
    QWidget* corpoSecao_ = nullptr;
    int secaoMontada_ = -1;
    bool estreito_ = false;
    QString jogadorAberto_; // the player whose settings these are
};

void registrarTelasConfiguracoes();
