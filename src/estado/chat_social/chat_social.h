#pragma once
// The social chat's requests: the channel list with its unread counts, a channel's messages,
// sending, read markers, the community rules, reports and withdrawals. Each reply is read here
// once; the chat panel gets plain values.
#include "plataforma/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <optional>
#include <vector>

class Api;

// One channel of "/chat-social/canais", in the reply's order.
struct CanalChatSocial {
    QString id; // a text as it is, a number in its JSON form
    std::optional<QString> nome; // none: the client names the channel after its id
    bool somenteLeitura = false;
    int naoLidas = 0;
};

namespace chatSocial {
// An id of the chat as text: a text as it is, null as empty, anything else in its JSON form.
QString textoDoId(const Json& v);
// Past this many channels a list reply is cut: each channel keeps a counter for the session.
inline constexpr std::size_t maxCanais = 100;
inline constexpr int maxNaoLidas = 1'000'000;
// The channel maps of a list reply (other kinds skipped), counts clamped to 0..maxNaoLidas.
std::vector<CanalChatSocial> lerCanais(const Json& resposta);
// The message maps of a messages reply, for the chat's own message reader (other kinds skipped).
std::vector<Json> lerFalas(const Json& resposta);
// The "fala" map of a send reply, or none.
std::optional<Json> lerFalaEnviada(const Json& resposta);
} // namespace chatSocial

class ChatSocial {
public:
    explicit ChatSocial(Api& api);

    // GET "/chat-social/canais".
    QCoro::Task<std::vector<CanalChatSocial>> canais();
    // GET "/chat-social/mensagens?canal=&depois=": the message maps after `depois`.
    QCoro::Task<std::vector<Json>> falas(QString canal, qint64 depois);
    // POST "/chat-social/mensagens" {"canal","texto"}: the message as the server stored it.
    QCoro::Task<std::optional<Json>> enviar(QString canal, QString texto);
    // POST "/chat-social/lido" {"canal","ate"}.
    QCoro::Task<> marcarLido(QString canal, qint64 ate);
    // POST "/chat-social/regras" {"aceito": true}.
    QCoro::Task<> aceitarRegras();
    // POST "/chat-social/denunciar" {"canal","mensagem"}.
    QCoro::Task<> denunciar(QString canal, qint64 mensagem);
    // POST "/chat-social/mensagens/<id>/retirar" {"canal"}.
    QCoro::Task<> retirar(QString canal, qint64 mensagem);

private:
    Api& api_;
};
