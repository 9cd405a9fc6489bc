/*
 * Answers the client's content-pack requests from memory: the signed manifest, download sessions
 * and blobs. The tests fill the state first through publicar, adicionarBlob, sessaoUmaVez and
 * falharUmaVez; atender then reads it for each request the HTTP server has no scripted reply for.
 * Queued sessions and faults are used up as requests arrive, so their order matters. The counting
 * methods keep no tally of their own but search the request log of http, so clearing that log
 * resets them too.
 */
#include "tests/apoio/servidor_pacotes_falso.h"

#include <QCryptographicHash>

namespace {
const QString prefixo = QStringLiteral("/tarvix/api/v1/pacotes/");
} // namespace

ServidorPacotesFalso::ServidorPacotesFalso()
{
    // The handler is the server's last resort, so a reply scripted straight on http replaces the
    // one atender would give.
    http.aoPedir([this](const ServidorHttpFalso::Pedido& p) { return atender(p); });
}

QString ServidorPacotesFalso::base() const { return http.base() + prefixo; }

QByteArray ServidorPacotesFalso::chavePublica() const { return QByteArray::fromBase64(chave_.publica().toLatin1()); }

QByteArray ServidorPacotesFalso::envelopeTexto(const QByteArray& corpoTexto) const
{
    // The signature covers the exact bytes of corpoTexto, and the body travels as a JSON string
    // rather than a nested object, so the receiver can check those same bytes without serialising
    // anything again.
    Json env = Json::object();
    env["corpo"] = corpoTexto.toStdString();
    env["assinatura"] = chave_.assinar(corpoTexto).toStdString();
    return QByteArray::fromStdString(env.dump());
}

QByteArray ServidorPacotesFalso::envelope(const Json& corpo) const
{
    return envelopeTexto(QByteArray::fromStdString(corpo.dump()));
}

void ServidorPacotesFalso::publicar(const Json& corpo, QByteArray etag) { publicarEnvelope(envelope(corpo), std::move(etag)); }

void ServidorPacotesFalso::publicarEnvelope(QByteArray env, QByteArray etag)
{
    envelope_ = std::move(env);
    etag_ = std::move(etag);
    // A separate flag, so that even an empty envelope counts as published and is served with 200
    // instead of 404.
    publicado_ = true;
}

QString ServidorPacotesFalso::sha(const QByteArray& conteudo)
{
    return QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
}

QString ServidorPacotesFalso::adicionarBlob(const QByteArray& conteudo)
{
    const QString s = sha(conteudo);
    blobs_.insert(s, conteudo);
    return s;
}

Json ServidorPacotesFalso::manifestoCom(const QList<QPair<QString, QByteArray>>& arquivos, const QString& versao)
{
    Json lista = Json::array();
    // Each file becomes a triple of path, digest and size; five bytes of content at "a.txt" give
    // ["a.txt", the 64 hex digits, 5].
    for (const auto& [caminho, conteudo] : arquivos)
        lista.push_back(Json::array({ caminho.toStdString(), adicionarBlob(conteudo).toStdString(), conteudo.size() }));
    Json pacote = { { "id", "base" }, { "obrigatorio", true }, { "arquivos", lista } };
    return Json { { "versao", versao.toStdString() }, { "pacotes", Json::array({ pacote }) } };
}

QList<Json> ServidorPacotesFalso::pedidosDeSessao() const
{
    QList<Json> r;
    for (const auto& p : http.pedidos())
        if (p.metodo == "POST" && p.caminho == prefixo + QStringLiteral("sessao"))
            r.append(p.json());
    return r;
}

int ServidorPacotesFalso::fimDeSessao() const
{
    int n = 0;
    for (const auto& p : http.pedidos())
        if (p.metodo == "POST" && p.caminho == prefixo + QStringLiteral("sessao/fim"))
            ++n;
    return n;
}

QList<ServidorHttpFalso::Pedido> ServidorPacotesFalso::pedidosDeBlob(const QString& s) const
{
    QList<ServidorHttpFalso::Pedido> r;
    for (const auto& p : http.pedidos())
        if (p.caminho == prefixo + QStringLiteral("blobs/") + s)
            r.append(p);
    return r;
}

std::optional<ServidorHttpFalso::Resposta> ServidorPacotesFalso::atender(const ServidorHttpFalso::Pedido& p)
{
    if (!p.caminho.startsWith(prefixo))
        return std::nullopt;
    const QString rota = p.caminho.mid(prefixo.size());
    if (p.metodo == "GET" && rota == QLatin1String("manifesto")) {
        if (!publicado_)
            return ServidorHttpFalso::bruta(404, {});
        // The comparison is exact, quotes included, and an empty etag_ never leads to a 304.
        if (!etag_.isEmpty() && p.cabecalho("if-none-match") == etag_)
            return ServidorHttpFalso::bruta(304, {});
        auto r = ServidorHttpFalso::bruta(200, envelope_, "application/json");
        if (!etag_.isEmpty())
            r.com("etag", etag_);
        return r;
    }
    if (p.metodo == "POST" && rota == QLatin1String("sessao")) {
        // A scripted reply leaves contadorTicket_ alone, so the first default session still gets
        // "t1".
        if (!sessoes_.isEmpty()) {
            auto [status, corpo] = sessoes_.takeFirst();
            return ServidorHttpFalso::json(status, corpo);
        }
        Json urls = Json::object();
        // Digests are not looked up in blobs_, so an unknown one is still given an address and
        // fails with 404 when fetched.
        for (const Json& s : json::lista(p.json(), "shas"))
            if (s.is_string())
                urls[s.get<std::string>()] = "blobs/" + s.get<std::string>();
        return ServidorHttpFalso::json(200, Json { { "ticket", "t" + std::to_string(++contadorTicket_) }, { "estado", "ativo" }, { "urls", urls }, { "conexoes", 3 } });
    }
    if (p.metodo == "POST" && rota == QLatin1String("sessao/fim"))
        return ServidorHttpFalso::json(200, Json::object());
    if (p.metodo == "GET" && rota.startsWith(QLatin1String("blobs/"))) {
        const QString s = rota.mid(6);
        if (!blobs_.contains(s))
            return ServidorHttpFalso::bruta(404, {});
        Falha f;
        // One fault is used per request, retries included; a request for an unknown blob has
        // already returned and uses none.
        if (auto it = falhas_.find(s); it != falhas_.end() && !it->isEmpty())
            f = it->takeFirst();
        if (f.status)
            return ServidorHttpFalso::bruta(f.status, {});
        QByteArray corpo = blobs_.value(s);
        // The size stays the same, so only the digest gives the change away. It happens before the
        // range cut: a resume from byte 1 or later gets correct bytes.
        if (f.bytesErrados && !corpo.isEmpty())
            corpo[0] = char(corpo[0] ^ 0x5a);
        corpo += QByteArray(f.sobra, 'x');
        int status = 200;
        QByteArray intervalo;
        const QByteArray range = p.cabecalho("range");
        if (!f.ignorarRange && range.startsWith("bytes=") && range.endsWith('-')) {
            bool ok = false;
            // Only the open form is understood: "bytes=100-" has 10 characters, so 3 are taken
            // after the "=", giving 100. Other forms get the whole body with 200.
            const qint64 de = range.mid(6, range.size() - 7).toLongLong(&ok);
            // Asking to resume a blob that is already whole lands here, since the offset then
            // equals the size.
            if (ok && de >= corpo.size())
                return ServidorHttpFalso::bruta(416, {});
            if (ok) {
                // For a 10-byte blob and "bytes=4-" this gives "bytes 4-9/10" and a body of 6
                // bytes. Extra bytes from sobra count in the total.
                intervalo = "bytes " + QByteArray::number(de) + '-' + QByteArray::number(corpo.size() - 1) + '/' + QByteArray::number(corpo.size());
                corpo = corpo.mid(de);
                status = 206;
            }
        }
        auto r = ServidorHttpFalso::bruta(status, corpo, "application/octet-stream");
        if (!intervalo.isEmpty())
            r.com("content-range", intervalo);
        // The cut counts from the start of the range sent, not from the start of the blob.
        r.cortarEm = f.cortarEm;
        // Replies that returned earlier (404, 416 or a scripted status) are not held.
        r.retida = reterBlobs;
        if (gotejoBytes_ > 0) {
            r.pedacoLento = gotejoBytes_;
            r.intervaloLentoMs = gotejoMs_;
        }
        return r;
    }
    return std::nullopt;
}
