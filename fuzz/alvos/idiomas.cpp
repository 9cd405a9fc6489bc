// The language list and packs as the service sends them, below the signature check: every input
// is signed with a key made for the run, so the fuzzer reaches the parsers behind it.
#include "plataforma/json.h"
#include "src/l10n/i18n_central.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>

namespace {

class Chave {
public:
    Chave()
    {
        EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(c);
        EVP_PKEY_keygen(c, &chave_);
        EVP_PKEY_CTX_free(c);
    }
    ~Chave() { EVP_PKEY_free(chave_); }
    QString publica() const
    {
        unsigned char b[32];
        size_t n = sizeof b;
        EVP_PKEY_get_raw_public_key(chave_, b, &n);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), int(n)).toBase64());
    }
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

private:
    EVP_PKEY* chave_ = nullptr;
};

Chave& chave()
{
    static Chave c;
    return c;
}

std::unique_ptr<I18nCentral> central()
{
    OpcoesI18n o;
    o.chavePublica = chave().publica();
    o.base = QUrl(QStringLiteral("https://127.0.0.1:1/i18n/v1"));
    o.localeDoAparelho = [] { return QLocale(QStringLiteral("en_US")); };
    static const I18nCentral::Tabelas embutidos = I18nCentral::tabelasEmbutidas();
    return std::make_unique<I18nCentral>(embutidos, o);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1)
        return 0;
    const QByteArray corpo(reinterpret_cast<const char*>(dados + 1), qsizetype(tamanho - 1));
    auto c = central();
    if (dados[0] % 2 == 0) {
        c->aceitarLista(corpo, chave().assinar(corpo));
        (void)c->disponiveis();
        return 0;
    }
    // A pack: a list that names it by its own digest comes first.
    const Json entrada = { { "codigo", "fr" }, { "nome", "Français" }, { "status", "completo" },
        { "url", "tarvix/fr.json" },
        { "hash", QCryptographicHash::hash(corpo, QCryptographicHash::Sha256).toHex().toStdString() },
        { "versao", 1 } };
    const Json lista = { { "nucleo", { { "produto", "tarvix" }, { "idiomas", Json::array({ entrada }) } } } };
    const QByteArray l = QByteArray::fromStdString(lista.dump());
    if (c->aceitarLista(l, chave().assinar(l)) && c->aceitarPacote(QStringLiteral("fr"), corpo))
        (void)c->texto(QStringLiteral("fechar"), QStringLiteral("fr"));
    return 0;
}
