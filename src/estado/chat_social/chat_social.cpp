/*
 * Builds the chat's addresses and JSON bodies, sends them through Api and turns the replies into
 * plain values. Methods with a result hand the reply to the free functions of chatSocial, which
 * pass over entries of an unexpected kind; those without one wait for the request to finish and
 * drop its reply. The object holds no state beyond the reference to Api, which must outlive it and
 * its running tasks.
 */
#include "src/estado/chat_social/chat_social.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

namespace {

Json corpoChat(std::initializer_list<std::pair<const char*, Json>> pares)
{
    Json j = Json::object();
    for (const auto& [k, v] : pares)
        j[k] = v;
    return j;
}

} // namespace

namespace chatSocial {

// Text is handled first because dump would put quotation marks around it: the number 42 becomes
// 42, and the text a7 stays a7.
QString textoDoId(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_null())
        return {};
    return qs(v.dump());
}

std::vector<CanalChatSocial> lerCanais(const Json& resposta)
{
    std::vector<CanalChatSocial> r;
    for (const Json& c : json::lista(resposta, "canais")) {
        if (!c.is_object())
            continue;
        // Tested after the skip above, so entries of other kinds don't use up the limit.
        if (r.size() == maxCanais)
            break;
        CanalChatSocial canal;
        canal.id = textoDoId(json::em(c, "id"));
        // A missing name, or one that isn't text, leaves the optional empty and the channel stays
        // in the list.
        if (const Json& nome = json::em(c, "nome"); nome.is_string())
            canal.nome = qs(nome.get<std::string>());
        canal.somenteLeitura = json::verdade(c, "somente_leitura");
        canal.naoLidas = int(json::truncado(c, "nao_lidas", 0, maxNaoLidas).value_or(0));
        r.push_back(std::move(canal));
    }
    return r;
}

std::vector<Json> lerFalas(const Json& resposta)
{
    std::vector<Json> r;
    for (const Json& m : json::lista(resposta, "falas"))
        if (m.is_object())
            r.push_back(m);
    return r;
}

std::optional<Json> lerFalaEnviada(const Json& resposta)
{
    const Json& fala = json::em(resposta, "fala");
    if (!fala.is_object())
        return std::nullopt;
    return fala;
}

} // namespace chatSocial

ChatSocial::ChatSocial(Api& api)
    : api_(api)
{
}

// Named locals around every co_await: g++ 12 mishandles temporaries built inside one.
QCoro::Task<std::vector<CanalChatSocial>> ChatSocial::canais()
{
    auto t = api_.get(QStringLiteral("/chat-social/canais"));
    const Json r = co_await std::move(t);
    co_return chatSocial::lerCanais(r);
}

QCoro::Task<std::vector<Json>> ChatSocial::falas(QString canal, qint64 depois)
{
    // Channel geral after message 120 ends in canal=geral&depois=120.
    const QString caminho = QStringLiteral("/chat-social/mensagens?canal=") + codificarSegmento(canal) + QStringLiteral("&depois=") + QString::number(depois);
    auto t = api_.get(caminho);
    const Json r = co_await std::move(t);
    co_return chatSocial::lerFalas(r);
}

QCoro::Task<std::optional<Json>> ChatSocial::enviar(QString canal, QString texto)
{
    auto t = api_.post(QStringLiteral("/chat-social/mensagens"), corpoChat({ { "canal", ss(canal) }, { "texto", ss(texto) } }));
    const Json r = co_await std::move(t);
    co_return chatSocial::lerFalaEnviada(r);
}

QCoro::Task<> ChatSocial::marcarLido(QString canal, qint64 ate)
{
    auto t = api_.post(QStringLiteral("/chat-social/lido"), corpoChat({ { "canal", ss(canal) }, { "ate", ate } }));
    co_await std::move(t);
}

QCoro::Task<> ChatSocial::aceitarRegras()
{
    auto t = api_.post(QStringLiteral("/chat-social/regras"), corpoChat({ { "aceito", true } }));
    co_await std::move(t);
}

QCoro::Task<> ChatSocial::denunciar(QString canal, qint64 mensagem)
{
    auto t = api_.post(QStringLiteral("/chat-social/denunciar"), corpoChat({ { "canal", ss(canal) }, { "mensagem", mensagem } }));
    co_await std::move(t);
}

QCoro::Task<> ChatSocial::retirar(QString canal, qint64 mensagem)
{
    // The message number goes into the path and the channel into the body, while denunciar sends
    // both in the body.
    const QString caminho = QStringLiteral("/chat-social/mensagens/") + QString::number(mensagem) + QStringLiteral("/retirar");
    auto t = api_.post(caminho, corpoChat({ { "canal", ss(canal) } }));
    co_await std::move(t);
}
