#pragma once
// A finished match played back: fetches its replay record, preloads the arena and hero art and
// shows the watch-only match screen over the replay source, with a control bar for play and
// pause, seeking, speed and the followed player.
#include "plataforma/json.h"
#include "src/estado/documentos_partida.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DeslizanteTarvix;
class EstadoCliente;
class FonteReplay;
class GiroTarvix;
class IconeToque;
class Jogo;
class JogoTela;
class QVBoxLayout;
class RotuloTarvix;
class SeletorTarvix;
struct ConfigControles;

class TelaReplay : public QWidget {
    Q_OBJECT
public:
    // The art preload: quality, then the images of the arena and of (hero, skin variant) pairs
    // (tests hand in a quick one).
    using PreCarga = std::function<QCoro::Task<>(QString arena, QList<std::pair<QString, int>> pares)>;
    static QCoro::Task<> preCarregarReplay(QString arena, QList<std::pair<QString, int>> pares);
    static const QList<double>& velocidades();

    TelaReplay(Jogo& jogo, QString partidaId, PreCarga preCarga = preCarregarReplay, QWidget* pai = nullptr);
    ~TelaReplay() override;

    Jogo& jogo;
    const QString partidaId;

    FonteReplay* fonte() const { return fonte_.get(); }
    EstadoCliente* estado() const { return estado_.get(); }
    JogoTela* jogoTela() const { return jogoTela_; }
    const std::exception_ptr& erro() const { return erro_; }
    const std::vector<JogadorReplay>& jogadores() const { return jogadores_; }
    const std::optional<double>& arrasto() const { return arrasto_; }
    int geracao() const { return geracao_; }

    QCoro::Task<> carregar();

    // ---- The control bar ----
    // The play/pause icon: play again from 0 s at the end, else toggle.
    QCoro::Task<> tocarPausar();
    // A drag of the seek slider (nothing is sought) and its release (seeks, clamped).
    void arrastar(double segundos);
    QCoro::Task<> soltarArrasto(double segundos);
    // The player label the selector shows for an entry.
    QString rotuloJogador(const JogadorReplay& jogador) const;
    // The text of the time: current / total.
    QString textoTempo() const;
    IconeToque* botaoTocar() const { return tocar_; }
    SeletorTarvix* seletorVelocidade() const { return velocidade_; }
    SeletorTarvix* seletorJogador() const { return jogador_; }
    DeslizanteTarvix* deslizante() const { return deslizante_; }

    // The application's lifecycle changed ("resumed" = active).
    void cicloDeVida(bool resumido);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    PreCarga preCarga_;
    static QCoro::Task<> carregarEm(QPointer<TelaReplay> eu);
    void renovarEstado();
    void aoStatus();
    void reconstruir();
    QWidget* construirBarra();
    void atualizarBarra();
    void fecharFonte();

    std::unique_ptr<FonteReplay> fonte_;
    std::unique_ptr<EstadoCliente> estado_;
    std::unique_ptr<ConfigControles> controles_;
    std::exception_ptr erro_;
    std::string arena_;
    std::vector<JogadorReplay> jogadores_;
    Json roster_; // the players' maps the match state reads
    QString lingua_ = QStringLiteral("pt");
    int geracao_ = -1;
    std::optional<double> arrasto_;
    int carga_ = 0;

    QVBoxLayout* raiz_;
    QWidget* pagina_ = nullptr;
    JogoTela* jogoTela_ = nullptr;
    IconeToque* tocar_ = nullptr;
    DeslizanteTarvix* deslizante_ = nullptr;
    QWidget* caixaDeslizante_ = nullptr;
    bool deslizanteLivre_ = true;
    RotuloTarvix* tempo_ = nullptr;
    SeletorTarvix* velocidade_ = nullptr;
    SeletorTarvix* jogador_ = nullptr;
    GiroTarvix* giro_ = nullptr;
};

// Puts the replay screen into the navigation registry (the app's start calls it once).
void registrarTelaReplay();
