// The assistant's language list and packs, below the signature check: every list is signed with
// a key made for the run, so the fuzzer reaches the readers behind it. The first byte picks
// what the rest is.
#include "fuzz/apoio_fuzz.h"
#include "src/suporte/zyr_idiomas.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include "tests/apoio/chave_teste.h"

namespace {
ChaveTeste& chaveZyr()
{
    static ChaveTeste c;
    return c;
}
} // namespace

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1)
        return 0;
    const QByteArray corpo(reinterpret_cast<const char*>(dados + 1), qsizetype(tamanho - 1));
    ZyrIdiomas idiomas(chaveZyr().publica(), QUrl(QStringLiteral("https://127.0.0.1:1")), nullptr);
    if (dados[0] % 2 == 0) {
        // A list, with a pack that some entry may name.
        (void)idiomas.aceitarDocumentos(corpo, chaveZyr().assinar(corpo), QByteArrayLiteral("{}"), QStringLiteral("fr"));
        (void)ZyrIdiomas::enderecoPacote(QUrl(QStringLiteral("https://h")), QString::fromUtf8(corpo));
        return 0;
    }
    const Json entrada = { { "codigo", "fr" }, { "status", "completo" }, { "url", "zyr-relatos/fr.json" },
        { "hash", QCryptographicHash::hash(corpo, QCryptographicHash::Sha256).toHex().toStdString() }, { "versao", 1 } };
    const Json lista = { { "nucleo", { { "produto", "zyr-relatos" }, { "idiomas", Json::array({ entrada }) } } } };
    const QByteArray l = QByteArray::fromStdString(lista.dump());
    if (idiomas.aceitarDocumentos(l, chaveZyr().assinar(l), corpo, QStringLiteral("fr")))
        (void)idiomas.texto(QStringLiteral("enviar"), QStringLiteral("fr"));
    return 0;
}
