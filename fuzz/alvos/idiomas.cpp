// The language list and packs as the service sends them, below the signature check: every input
// is signed with a key made for the run, so the fuzzer reaches the parsers behind it.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/l10n/i18n_central.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include "tests/apoio/chave_teste.h"

#include <memory>

namespace {

ChaveTeste& chave()
{
    static ChaveTeste c;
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

FUZZ_COM_APLICACAO(QCoreApplication)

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
