#pragma once
// Signature checks and digests shared by every signed or content-addressed download.
#include <QByteArray>
#include <QString>

#include <memory>

namespace cripto {

// Ed25519 over `dados` with a 32-byte public key; false on any malformed input and for a weak key.
bool verificarEd25519(const QByteArray& chave, const QByteArray& assinatura, const QByteArray& dados);

// A public key of small order (the all-zero key among them): OpenSSL lets such a key verify
// signatures nobody made, so it is never used.
bool chaveFraca(const QByteArray& chave);

// The 32-byte public key of a build setting (standard Base64). Empty when the setting is empty,
// and, with a log line naming `uso`, when it is malformed or a weak key: the feature it signs
// stays off.
QByteArray chaveDeConfiguracao(const QString& base64, const char* uso);

// Standard Base64 (surrounding blanks ignored); empty on any character outside the alphabet.
QByteArray base64Estrito(const QString& texto);

// A SHA-256 fed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void adicionar(const char* dados, qint64 n);
    void adicionar(const QByteArray& b) { adicionar(b.constData(), b.size()); }
    // 64 lower-case hexadecimal digits; the digest cannot be fed afterwards.
    QString hex();

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

// The digest of a file read in pieces through `buffer` (reused by the caller); empty on any error.
QString sha256Arquivo(const QString& caminho, QByteArray& buffer);

// 64 lower-case hexadecimal digits and nothing else.
bool ehDigesto(const QString& texto);

} // namespace cripto
