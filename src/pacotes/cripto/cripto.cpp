#include "src/pacotes/cripto/cripto.h"

#include <QFile>

#include <openssl/evp.h>

namespace cripto {

bool verificarEd25519(const QByteArray& chave, const QByteArray& assinatura, const QByteArray& dados)
{
    if (chave.size() != 32 || assinatura.size() != 64)
        return false;
    EVP_PKEY* pk = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char*>(chave.constData()), 32);
    if (!pk)
        return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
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

Sha256::~Sha256() = default;

void Sha256::adicionar(const char* dados, qint64 n)
{
    if (n > 0)
        EVP_DigestUpdate(ctx_->c, dados, static_cast<size_t>(n));
}

QString Sha256::hex()
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_->c, md, &n);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(n)).toHex());
}

QString sha256Arquivo(const QString& caminho, QByteArray& buffer)
{
    if (buffer.size() < 65536)
        buffer.resize(65536);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Sha256 h;
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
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
    for (QChar c : texto)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace cripto
