#pragma once
// The custom room the player is in, as the server last told it, and the room's actions.
#include "src/estado/documentos_sociais.h"
#include "src/estado/servico_api.h"
#include "src/partida/sessao/partida_pronta.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Sala : public ServicoApi {
    Q_OBJECT
public:
    explicit Sala(Api& api, QObject* pai = nullptr);
    ~Sala() override;

    // The last good reply, or none before the first one of this session.
    const std::optional<DocumentoSala>& documento() const { return doc_; }

    // GET "/sala": the reply, kept. A failure, a reply of an older session included, propagates
    // and the kept one stays.
    QCoro::Task<DocumentoSala> carregar();
    // The room actions, POST "/sala/<action>"; a refusal throws `ApiErro`.
    QCoro::Task<> criar(QString modo);
    // Invites a friend as a player of `time` (0 or 1) or as a spectator ("jogador", "espectador").
    QCoro::Task<> convidar(QString id, QString tipo, int time);
    // Moves a member to the other team, swapping with `trocarCom` when that team is full.
    QCoro::Task<> mudarTime(QString id, int time, std::optional<QString> trocarCom = std::nullopt);
    // Answers an invitation; its id goes back exactly as the room gave it (a text or a number).
    QCoro::Task<> responder(ConviteSala convite, bool aceitar);
    QCoro::Task<> escolherModo(QString modo);
    QCoro::Task<> marcarPronto(bool pronto);
    QCoro::Task<> jogar();
    QCoro::Task<> sair();
    // POST "/sala/assistir": the match to watch.
    QCoro::Task<PartidaPronta> assistir();
    // Signed out: nothing of the last session stays.
    void esquecer();

private:
    std::optional<DocumentoSala> doc_;
    QCoro::Task<> postar(QString acao, Json corpo);
};
