#pragma once
// The player's friends as the server last listed them, and the friend requests. Screens observe
// the list and keep their own polls; a list read in another session is never shown.
#include "plataforma/notificador.h"
#include "src/estado/documentos_sociais.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Api;

class Amigos : public Notificador {
    Q_OBJECT
public:
    explicit Amigos(Api& api, QObject* pai = nullptr);
    ~Amigos() override;

    // The friends of the last good read, in the reply's order.
    const std::vector<JogadorSocial>& lista() const { return lista_; }
    // The own friend code of the last good read, or none.
    const std::optional<QString>& codigo() const { return codigo_; }
    // The session the list was read in (-1: none yet).
    qint64 geracao() const { return geracao_; }
    bool lendo() const { return lendo_ > 0; }

    // GET "/amigos": the reply, read. A good one replaces the list unless the session changed
    // meanwhile; a failure propagates and the list stays.
    QCoro::Task<DocumentoAmigos> carregar();
    // POST "/amigos/adicionar" by friend code (trimmed, upper case) or by player id. True when
    // the two are friends now (the other side had already asked: "status" "amigos"); false when
    // the request was sent.
    QCoro::Task<bool> adicionarCodigo(QString codigo);
    QCoro::Task<bool> adicionarJogador(QString id);
    // POST "/amigos/bloquear" {"id"}.
    QCoro::Task<> bloquear(QString id);
    // GET "/amigos/buscar?q=": the players found.
    QCoro::Task<std::vector<JogadorSocial>> buscar(QString texto);
    // POST "/amigos/responder" {"id","aceitar"}: answers a friend request.
    QCoro::Task<> responderPedido(QString id, bool aceitar);
    // POST "/amigos/remover" {"id"}: removes a friend or cancels a sent request.
    QCoro::Task<> remover(QString id);
    // POST "/amigos/presente" {"id"}: sends a friend the daily gift.
    QCoro::Task<> presentear(QString id);
    // GET "/jogadores/<id>": another player's public card, with the friendship ("amizade").
    QCoro::Task<Json> jogador(QString id);
    // Signed out: nothing of the last session stays.
    void esquecer();

private:
    Api& api_;
    std::vector<JogadorSocial> lista_;
    std::optional<QString> codigo_;
    qint64 geracao_ = -1;
    int lendo_ = 0;
};
