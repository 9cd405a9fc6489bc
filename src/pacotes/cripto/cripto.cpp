/*
 * Wraps OpenSSL for Ed25519 signature checks and SHA-256 digests, with strict readers for the
 * texts that carry them. A configured key goes through base64Estrito, a length check and
 * chaveFraca before it is returned, and verificarEd25519 repeats the length and weakness checks on
 * whatever key it gets. Failures come back as false or as an empty value, not as exceptions, so
 * callers must test the result.
 */
#include "src/pacotes/cripto/cripto.h"

#include <QFile>
#include <QLoggingCategory>

#include <openssl/evp.h>

#include <cstring>

Q_LOGGING_CATEGORY(logCripto, "tarvix.cripto")

namespace cripto {

bool chaveFraca(const QByteArray& chave)
{
    // The encodings of the eight points of small order, the non-canonical ones included; the
    // sign bit of x (the top bit) is ignored, as either value names the same weak point.
    static const unsigned char fracas[][32] = {
        { 0 },
        { 1 },
        { 0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
            0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05 },
        { 0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
            0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a },
        { 0xec, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
        { 0xed, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
        { 0xee, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f },
    };
    // False here means only "not one of the listed points", not "usable": both callers check the
    // length themselves before they ask.
    if (chave.size() != 32)
        return false;
    unsigned char c[32];
    std::memcpy(c, chave.constData(), 32);
    // A last byte of 0xff becomes 0x7f here, so one table row matches both values of the sign bit.
    c[31] &= 0x7f;
    for (const auto& f : fracas)
        if (std::memcmp(c, f, 32) == 0)
            return true;
    return false;
}

QByteArray chaveDeConfiguracao(const QString& base64, const char* uso)
{
    if (base64.trimmed().isEmpty())
        return {};
    const QByteArray chave = base64Estrito(base64);
    if (chave.size() != 32) {
        qCWarning(logCripto) << "the public key of the" << uso << "is not 32 bytes in Base64: the feature stays off";
        return {};
    }
    if (chaveFraca(chave)) {
        qCWarning(logCripto) << "the public key of the" << uso << "is a weak key: the feature stays off";
        return {};
    }
    return chave;
}

bool verificarEd25519(const QByteArray& chave, const QByteArray& assinatura, const QByteArray& dados)
{
    if (chave.size() != 32 || assinatura.size() != 64 || chaveFraca(chave))
        return false;
    EVP_PKEY* pk = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char*>(chave.constData()), 32);
    if (!pk)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the whole message goes in with one
    // call. OpenSSL reports failure as 0 or a negative number, hence the comparison with 1 instead
    // of a plain truth test.
    const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pk) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()),
               static_cast<size_t>(assinatura.size()),
               reinterpret_cast<const unsigned char*>(dados.constData()),
               static_cast<size_t>(dados.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(pk);
    return ok;
}

QByteArray base64Estrito(const QString& texto)
{
    // Without the abort option Qt skips characters outside the alphabet and decodes the rest. An
    // empty result stands for both a failure and an empty text; the callers above catch either by
    // the length.
    auto r = QByteArray::fromBase64Encoding(texto.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

struct Sha256::Ctx {
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    ~Ctx() { EVP_MD_CTX_free(c); }
};

Sha256::Sha256()
    : ctx_(std::make_unique<Ctx>())
{
    EVP_DigestInit_ex(ctx_->c, EVP_sha256(), nullptr);
}

// Defined here because unique_ptr needs the complete Ctx to delete it, and the header only
// declares that type.
Sha256::~Sha256() = default;

void Sha256::adicionar(const char* dados, qint64 n)
{
    // A negative count cast to size_t would become an enormous length.
    if (n > 0)
        EVP_DigestUpdate(ctx_->c, dados, static_cast<size_t>(n));
}

QString Sha256::hex()
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // OpenSSL sets n to the digest's real length, 32 for SHA-256, which gives the 64 digits.
    EVP_DigestFinal_ex(ctx_->c, md, &n);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(n)).toHex());
}

QString sha256Arquivo(const QString& caminho, QByteArray& buffer)
{
    // The buffer only grows: a smaller one becomes 64 KiB, a larger one is kept and read into at
    // its full size.
    if (buffer.size() < 65536)
        buffer.resize(65536);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Sha256 h;
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        // A read error midway gives an empty text, not the digest of the part already read. An
        // empty file does have a digest, that of no bytes.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        h.adicionar(buffer.constData(), n);
    }
    return h.hex();
}

bool ehDigesto(const QString& texto)
{
    if (texto.size() != 64)
        return false;
    // Upper case is refused, so an accepted text can be compared directly with the output of
    // hex().
    for (QChar c : texto)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace cripto
