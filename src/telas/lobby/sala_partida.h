#pragma once
// The match room: the player's party (kept fresh by a 4-s poll), the search for a solo player
// or the party leader, the ready mark of a member, local training for a solo AI match, and
// the hand-back to the lobby once the queue has a match ready.
#include "plataforma/json.h"
#include "src/partida/abrir_treino_local.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class BotaoTarvix;
class Fila;
class Jogo;
class QHBoxLayout;
class RotuloTarvix;
class Temporizador;

class TelaSalaPartida : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds intervaloGrupo { 4'000 };

    TelaSalaPartida(Jogo& jogo, QString modo, AbrirTreinoLocal treino = {}, QWidget* pai = nullptr);
    ~TelaSalaPartida() override;

    const QString& modo() const { return modo_; }
    const Json& grupo() const { return grupo_; }
    bool ocupado() const { return ocupado_; }
    bool social() const;
    bool lider() const;
    bool emGrupo() const;
    bool iaSolo() const;
    std::vector<Json> membros() const;
    std::vector<Json> pendentes() const;

    // The application came to (true) or left the foreground.
    void definirAtivo(bool ativo);
    QCoro::Task<> carregarGrupo();
    // False when refused (busy, or the server said no).
    QCoro::Task<bool> acaoGrupo(QString acao, std::optional<Json> corpo = std::nullopt);
    QCoro::Task<> procurar();
    QCoro::Task<> treinarLocal(int dificuldade);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    static QCoro::Task<> carregarEm(QPointer<TelaSalaPartida> eu);
    static QCoro::Task<> amigosEm(QPointer<TelaSalaPartida> eu);
    void filaMudou();
    void reconstruir();
    bool rotaAtual() const;
    QString meuId() const;

    Jogo& jogo_;
    QString modo_;
    AbrirTreinoLocal treino_;
    Json grupo_;
    std::vector<Json> convites_;
    std::vector<Json> amigos_;
    bool ocupado_ = false;
    bool ativo_ = true;
    bool saiuParaPartida_ = false;
    int ticks_ = 0;
    Fila* fila_ = nullptr;
    std::unique_ptr<Temporizador> timerGrupo_, timerRelogio_;

    RotuloTarvix* faixaModo_ = nullptr;
    QHBoxLayout* banners_ = nullptr;
    BotaoTarvix* principal_ = nullptr;
    BotaoTarvix* cancelar_ = nullptr;
    RotuloTarvix* estadoBusca_ = nullptr;
    QWidget* voltar_ = nullptr;
};
