// The update feed's body as the site sends it: the signature check over the exact bytes, then
// the offer's reading. Half the inputs are signed with a key made for the run, so the fuzzer
// reaches the reader behind the check.
#include "src/atualizador.h"

#include <QCoreApplication>

#include <openssl/evp.h>

#include <cstdint>

namespace {

struct Chave {
    EVP_PKEY* k = nullptr;
    Chave()
    {
        EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(c);
        EVP_PKEY_keygen(c, &k);
        EVP_PKEY_CTX_free(c);
    }
    QString publica() const
    {
        unsigned char b[32];
        size_t n = sizeof b;
        EVP_PKEY_get_raw_public_key(k, b, &n);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), int(n)).toBase64());
    }
    QByteArray cabecalho(const QByteArray& d) const
    {
        unsigned char s[64];
        size_t n = sizeof s;
        EVP_MD_CTX* m = EVP_MD_CTX_new();
        EVP_DigestSignInit(m, nullptr, nullptr, nullptr, k);
        EVP_DigestSign(m, s, &n, reinterpret_cast<const unsigned char*>(d.constData()), size_t(d.size()));
        EVP_MD_CTX_free(m);
        return "ed25519=" + QByteArray(reinterpret_cast<const char*>(s), int(n)).toBase64();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static Chave chave;
    static const QString publica = chave.publica();
    if (tamanho == 0)
        return 0;
    // The first byte chooses the header: signed right, or the rest of the input as the header.
    const QByteArray corpo(reinterpret_cast<const char*>(dados + 1), int(tamanho - 1));
    const QByteArray cab = (dados[0] & 1) ? chave.cabecalho(corpo) : corpo.left(120);
    if (Atualizador::assinaturaValida(corpo, cab, publica)) {
        if (const auto o = Atualizador::lerOferta(corpo)) {
            (void)o->url.host();
            (void)o->notas.size();
        }
    }
    Atualizador::lerBuild(QString::fromUtf8(corpo.left(40)));
    return 0;
}
