#pragma once
// The custom room: a private room that lives on the game API. The screen keeps only the last
// reply of GET "/sala", polls it every 5 s in the foreground and sends one action at a time,
// reloading after each. Player members follow the room's queue and open the match from here;
// spectator members open the spectator screen.
#include "src/estado/documentos_sociais.h"
#include "src/partida/sessao/abrir_partida.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Fila;
class Jogo;
class Sala;
class QVBoxLayout;
class Temporizador;

class TelaSala : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds intervalo { 5'000 };
    // The modes a room offers, in order.
    static const QStringList& modosSala();
    // Slots per team: 3 for the small arenas, else 5.
    static int vagasPorTime(const QString& modo);

    TelaSala(Jogo& jogo, AbrirPartidaOnline abrir, QWidget* pai = nullptr);
    ~TelaSala() override;

    Jogo& jogo;

    // ---- What the screen holds (read by tests) ----
    const std::optional<DocumentoSala>& dados() const { return dados_; }
    const std::optional<QString>& erro() const { return erro_; }
    bool ocupado() const { return ocupado_; }
    bool carregando() const { return carregando_; }
    bool emPartida() const { return emPartida_; }
    bool visivel() const { return visivel_; }

    // ---- Derived from the last reply ----
    const SalaAtual* sala() const; // null outside a room
    std::vector<MembroSala> membros() const;
    std::optional<MembroSala> eu() const;
    bool lider() const;
    bool ativa() const;
    QString modo() const;
    std::vector<MembroSala> jogadores(int time) const;
    std::vector<MembroSala> espectadores() const;
    std::vector<ConviteSala> convites() const;

    // ---- Operations ----
    QCoro::Task<> carregar();
    // One room action at a time; the room is read again after it.
    QCoro::Task<> acao(std::function<QCoro::Task<>(Sala&)> pedido);
    QCoro::Task<> convidar(QString tipo);
    QCoro::Task<> mudarTime(MembroSala membro);
    QCoro::Task<> assistir();
    QCoro::Task<> verObservadores();
    // The application came to (true) or left the foreground.
    void definirVisivel(bool v);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString meuId() const; // the signed-in account's id, empty when unknown
    static QCoro::Task<> carregarEm(QPointer<TelaSala> eu);
    static QCoro::Task<> acaoEm(QPointer<TelaSala> eu, std::function<QCoro::Task<>(Sala&)> pedido);
    static QCoro::Task<> assistirEm(QPointer<TelaSala> eu);
    // Runs `passo` as the room's one busy action: taps wait, an API error is shown, the room is
    // reloaded after (awaited or not); any other error passes on once the flag is cleared.
    static QCoro::Task<> ocupadoEm(QPointer<TelaSala> eu, std::function<QCoro::Task<>(QPointer<TelaSala>)> passo, bool esperarRecarga);
    static QCoro::Task<> partidaEm(QPointer<TelaSala> eu, PartidaPronta pronta);
    void mudouFila();
    bool rotaAtual() const;
    bool souJogador() const;
    void reconstruir();
    QWidget* vistaSala();
    QWidget* vistaFora();
    QWidget* painelTime(int time);

    AbrirPartidaOnline abrir_;
    std::optional<DocumentoSala> dados_;
    std::optional<QString> erro_;
    std::unique_ptr<Temporizador> timer_;
    bool ocupado_ = false;
    bool carregando_ = false;
    bool deNovo_ = false; // a load was asked while one ran
    bool emPartida_ = false;
    bool visivel_ = true;
    bool agendado_ = false;
    Fila* fila_;
    QVBoxLayout* corpo_ = nullptr;
    QWidget* conteudo_ = nullptr;
};
