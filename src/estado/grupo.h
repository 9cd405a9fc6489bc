#pragma once
// The player's party as the server last told it: one read of "/grupo" at a time, the party
// actions, and the invitations received. Screens observe it and keep their own polls.
#include "plataforma/notificador.h"
#include "src/estado/documentos_sociais.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Api;

class Grupo : public Notificador {
    Q_OBJECT
public:
    explicit Grupo(Api& api, QObject* pai = nullptr);
    ~Grupo() override;

    // The last good reply, or none before the first one of this session.
    const std::optional<DocumentoGrupo>& documento() const { return doc_; }
    // The party of the last reply, or null when the player has none.
    const GrupoAtual* grupo() const { return doc_ && doc_->grupo ? &*doc_->grupo : nullptr; }
    // The code of the last failed read; a good read clears it.
    const std::optional<QString>& erro() const { return erro_; }
    bool lendo() const { return lendo_ > 0; }
    // The invitations of the last good read, with listeners of their own.
    Observavel<std::vector<ConviteGrupo>>& convites() { return convites_; }
    // The queue mode of the party's running search in the last reply (empty when the reply names
    // none), or none when the party is not searching.
    std::optional<QString> modoDaBusca() const { return doc_ ? doc_->modoDaBusca : std::nullopt; }

    // GET "/grupo" unless a read runs already. True when this call read a reply; false when
    // skipped, when the session changed meanwhile, or on a refusal (kept in `erro`). Other
    // failures propagate.
    QCoro::Task<bool> carregar();
    // GET "/grupo" now: the reply, kept unless the session changed meanwhile. Every failure,
    // a refusal included, propagates and is not kept.
    QCoro::Task<DocumentoGrupo> ler();
    // The party actions, POST "/grupo/<action>"; a refusal throws `ApiErro`.
    // Creates a party, in a queue mode when one is named.
    QCoro::Task<> criar(std::optional<QString> modo = std::nullopt);
    // Invites a player: the invitee's presence as the reply names it (empty when it names none).
    QCoro::Task<QString> convidar(QString id);
    QCoro::Task<> escolherModo(QString modo);
    QCoro::Task<> marcarPronto(bool pronto);
    QCoro::Task<> jogar();
    QCoro::Task<> sair();
    // Accepts or declines an invitation, optionally leaving the current party.
    QCoro::Task<> responder(QString id, bool aceitar, bool sairDoAtual = false);
    // POST "/grupo/chat": the chat the reply gives replaces the party's one.
    QCoro::Task<> enviarChat(QString texto);
    // Signed out: nothing of the last session stays.
    void esquecer();

private:
    Api& api_;
    std::optional<DocumentoGrupo> doc_;
    std::optional<QString> erro_;
    int lendo_ = 0;
    void guardar(DocumentoGrupo d);
    QCoro::Task<Json> postar(QString acao, Json corpo);
    Observavel<std::vector<ConviteGrupo>> convites_;
};
