#pragma once
// The battle pass: the player's pass level and XP, the levels on a horizontal track with a free
// and a premium reward cell each, the next special reward ahead, and the premium pass for
// prismas. It opens scrolled to the player's level. One collect or premium flow runs at a time:
// while one runs the cells and the premium button ignore taps.
#include "src/telas/loja/trilha_passe.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AlvoToque;
class Jogo;

template <class T>
class CarregaApi;

class TelaPasse : public QWidget {
    Q_OBJECT
public:
    explicit TelaPasse(Jogo& jogo, QWidget* pai = nullptr);

    CarregaApi<Json>* carregador() const { return carga_; }
    QScrollArea* trilha() const { return trilha_; }
    bool posicionado() const { return posicionado_; }
    bool ocupado() const { return ocupado_; }

    // Collects one cell (level N, "gratis" or "premium"); ends after the reload and the state
    // refresh, or at the first failure. Never throws.
    static QCoro::Task<> coletar(QPointer<TelaPasse> eu, qint64 nivel, QString trilha);
    // The premium panel and what follows its answer. Never throws.
    static QCoro::Task<> premium(QPointer<TelaPasse> eu, qint64 preco);

private:
    QWidget* conteudo(const Json& dados);
    QWidget* cabecalho(const DocPasse& d);
    QWidget* areaTrilha(const DocPasse& d);
    // Schedules the one scroll to the player's level, for after the layout.
    void posicionar(const std::vector<NivelPasse>& niveis, qint64 nivel);
    // Starts a flow unless one runs.
    bool comecar();
    void terminar();

    Jogo& jogo_;
    CarregaApi<Json>* carga_ = nullptr;
    QPointer<QScrollArea> trilha_;
    bool posicionado_ = false;
    bool ocupado_ = false;
};

// One reward cell of the track.
class CelulaPasse : public QWidget {
    Q_OBJECT
public:
    CelulaPasse(const std::vector<Json>& recompensas, EstadoCelula estado, bool premium, const QString& lingua, std::function<void()> coletar,
        QWidget* pai = nullptr);
    const EstadoCelula& estado() const { return estado_; }
    AlvoToque* alvo() const { return alvo_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    EstadoCelula estado_;
    bool premium_;
    AlvoToque* alvo_;
    QWidget* marca_ = nullptr;
};
