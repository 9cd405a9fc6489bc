#pragma once
// An Ed25519 key pair made for the run, for tests and fuzz targets of signed documents.
#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

class ChaveTeste {
public:
    ChaveTeste()
    {
        EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(c);
        EVP_PKEY_keygen(c, &chave_);
        EVP_PKEY_CTX_free(c);
    }
    ~ChaveTeste() { EVP_PKEY_free(chave_); }
    ChaveTeste(const ChaveTeste&) = delete;
    ChaveTeste& operator=(const ChaveTeste&) = delete;
    QString publica() const
    {
        unsigned char b[32];
        size_t n = sizeof b;
        EVP_PKEY_get_raw_public_key(chave_, b, &n);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), int(n)).toBase64());
    }
    // The Base64 signature of `dados`.
    QString assinar(const QByteArray& dados) const
    {
        unsigned char s[64];
        size_t n = sizeof s;
        EVP_MD_CTX* m = EVP_MD_CTX_new();
        EVP_DigestSignInit(m, nullptr, nullptr, nullptr, chave_);
        EVP_DigestSign(m, s, &n, reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()));
        EVP_MD_CTX_free(m);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(s), int(n)).toBase64());
    }
    // The header value "ed25519=<Base64>" for `dados`.
    QByteArray cabecalho(const QByteArray& dados) const { return "ed25519=" + assinar(dados).toLatin1(); }

private:
    EVP_PKEY* chave_ = nullptr;
};
