#pragma once
// The match room: the player's party (kept fresh by a 4-s poll) as a row of banners, the
// friends panel with the invitations received, the footer with the party chat and the lanes,
// the search for a solo player or the party leader, the ready mark of a member, local training
// for a solo AI match, and the hand-back to the lobby once the queue has a match ready.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"
#include "src/partida/sessao/abrir_treino_local.h"
#include "src/telas/lobby/acao_ocupada.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BotaoIcone;
class Fila;
class Grupo;
class Jogo;
class QHBoxLayout;
class QVBoxLayout;
class RotuloTarvix;
class Temporizador;
class ToqueTarvix;

// Banner slots beside the own one: none in training, one for an AI match alone, otherwise the
// players a side has less the player.
int vagasSala(const QString& modo, bool iaSolo);

class TelaSalaPartida : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds intervaloGrupo { 4'000 };
    static constexpr int maxChat = 120;

    TelaSalaPartida(Jogo& jogo, QString modo, AbrirTreinoLocal treino = {}, QWidget* pai = nullptr);
    ~TelaSalaPartida() override;

    const QString& modo() const { return modo_; }
    // The party and the invitations as the party service knows them (none without the social side).
    const GrupoAtual* grupo() const;
    const std::vector<ConviteGrupo>& convites() const;
    const std::vector<JogadorSocial>& amigos() const { return amigos_; }
    bool amigosCarregados() const { return amigosCarregados_; }
    const std::optional<QString>& codigoAmigo() const;
    bool ocupado() const { return ocupado_.ocupado(); }
    bool social() const;
    bool lider() const;
    bool emGrupo() const;
    bool iaSolo() const;
    const std::vector<MembroGrupo>& membros() const;
    const std::vector<PessoaSocial>& pendentes() const;
    const std::vector<MensagemGrupo>& chat() const;
    int chatVisto() const { return chatVisto_; }
    // The footer's note and the chat badge as shown now.
    QString textoNota() const;
    int seloChat() const;
    // Whether the mode banner offers the mode change now.
    bool podeTrocarModo() const;
    // The friends the invitation panel offers: neither members nor invited.
    std::vector<JogadorSocial> candidatosConvite() const;

    // The application came to (true) or left the foreground.
    void definirAtivo(bool ativo);
    QCoro::Task<> carregarGrupo();
    QCoro::Task<> carregarAmigos();
    // False when refused (busy, or the server said no).
    QCoro::Task<bool> acaoGrupo(std::function<QCoro::Task<>(Grupo&)> acao);
    QCoro::Task<> procurar();
    QCoro::Task<> treinarLocal(int dificuldade);
    QCoro::Task<> trocarModo();
    QCoro::Task<> convidar(QString id);
    QCoro::Task<> aceitar(ConviteGrupo convite);
    QCoro::Task<> recusar(ConviteGrupo convite);
    QCoro::Task<> rotas();
    // The chat panel's send: true when the message went (the field is then cleared).
    QCoro::Task<bool> enviarChat(QString texto);
    // The friend-code panel's add: true when the request was accepted.
    QCoro::Task<bool> adicionarAmigo(QString codigo);
    // Marks the chat read and opens the chat panel.
    QCoro::Task<> abrirChat();
    QCoro::Task<> abrirConvidar();
    QCoro::Task<> painelCodigo();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    static QCoro::Task<> carregarEm(QPointer<TelaSalaPartida> eu);
    static QCoro::Task<> amigosEm(QPointer<TelaSalaPartida> eu);
    void filaMudou();
    void reconstruir();
    TravaOcupada trava();
    void montarEstandartes();
    void montarAmigos();
    void montarRodape();
    void montarBusca();
    void atualizarBusca();
    void voltar();
    bool rotaAtual() const;
    bool buscando() const;
    QString meuId() const;
    bool meuPronto() const;

    Jogo& jogo_;
    QString modo_;
    AbrirTreinoLocal treino_;
    std::vector<JogadorSocial> amigos_;
    bool amigosCarregados_ = false;
    int chatVisto_ = 0;
    Ocupado ocupado_; // an action running; the screen redraws on its start and end
    bool ativo_ = true;
    bool saiuParaPartida_ = false;
    bool contou_ = false;
    int ticks_ = 0;
    Fila* fila_ = nullptr;
    std::unique_ptr<Temporizador> timerGrupo_, timerRelogio_;

    QWidget* coluna_ = nullptr;
    ToqueTarvix* faixaModo_ = nullptr;
    QHBoxLayout* faixaLinha_ = nullptr;
    QHBoxLayout* banners_ = nullptr;
    QWidget* areaBanners_ = nullptr;
    QVBoxLayout* amigosCaixa_ = nullptr;
    QHBoxLayout* rodape_ = nullptr;
    QVBoxLayout* busca_ = nullptr;
    RotuloTarvix* buscaTempo_ = nullptr;
    QWidget* voltar_ = nullptr;
};
