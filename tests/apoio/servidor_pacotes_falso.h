#pragma once
// A fake content-pack service over the fake HTTP server: a manifest signed with a key made for
// the run, scripted download sessions, and blobs by digest that honour "range". Knobs make one
// blob reply cut, lie about its size, send wrong bytes or answer a status once.
#include "tests/apoio/chave_teste.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QHash>
#include <QList>

#include <functional>

class ServidorPacotesFalso {
public:
    ServidorPacotesFalso();

    ServidorHttpFalso http;

    // The pack base address ("http://127.0.0.1:<port>/tarvix/api/v1/pacotes/").
    QString base() const;
    QByteArray chavePublica() const; // raw 32 bytes
    QString chavePublicaBase64() const { return chave_.publica(); }

    // A signed envelope of `corpo` (its JSON text), as the service sends it.
    QByteArray envelope(const Json& corpo) const;
    QByteArray envelopeTexto(const QByteArray& corpoTexto) const;
    // Serves the envelope of `corpo` as the manifest; with an "if-none-match" equal to `etag`
    // (when set) it answers 304.
    void publicar(const Json& corpo, QByteArray etag = {});
    void publicarEnvelope(QByteArray envelope, QByteArray etag = {});
    // A manifest body with one mandatory pack "base" holding `arquivos` (path -> content), whose
    // blobs are added too.
    Json manifestoCom(const QList<QPair<QString, QByteArray>>& arquivos, const QString& versao = QStringLiteral("1"));

    // Adds a blob; returns its digest.
    QString adicionarBlob(const QByteArray& conteudo);
    static QString sha(const QByteArray& conteudo);

    // What one blob request gets instead of the normal reply (used once, in order).
    struct Falha {
        int status = 0; // answer this status with an empty body
        qint64 cortarEm = -1; // send this many bytes of the body, then drop the connection
        qint64 sobra = 0; // send this many extra bytes after the real content
        bool bytesErrados = false; // flip the first byte
        bool ignorarRange = false; // answer 200 with the whole body
    };
    void falharUmaVez(const QString& sha, Falha f) { falhas_[sha].append(f); }
    // Blob bodies trickle (real time; for helper programs only).
    void gotejar(int bytesPorPedaco, int intervaloMs)
    {
        gotejoBytes_ = bytesPorPedaco;
        gotejoMs_ = intervaloMs;
    }

    // Blob replies are held until the test releases them (http.liberar()).
    bool reterBlobs = false;

    // Session replies: the default admits every requested digest ("blobs/<sha>") with 3 workers.
    // A scripted reply is used once, in order, before the default.
    void sessaoUmaVez(Json resposta, int status = 200) { sessoes_.append(QPair<int, Json>(status, std::move(resposta))); }
    QList<Json> pedidosDeSessao() const;
    QList<ServidorHttpFalso::Pedido> pedidosDeBlob(const QString& sha) const;
    int fimDeSessao() const;

private:
    std::optional<ServidorHttpFalso::Resposta> atender(const ServidorHttpFalso::Pedido& p);

    ChaveTeste chave_;
    QByteArray envelope_;
    QByteArray etag_;
    bool publicado_ = false;
    QHash<QString, QByteArray> blobs_;
    QHash<QString, QList<Falha>> falhas_;
    QList<QPair<int, Json>> sessoes_;
    int gotejoBytes_ = 0;
    int gotejoMs_ = 0;
    int contadorTicket_ = 0;
};
