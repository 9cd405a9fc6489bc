// The update feed's body as the site sends it: the signature check over the exact bytes, then
// the offer's reading. Half the inputs are signed with a key made for the run, so the fuzzer
// reaches the reader behind the check.
#include "src/estado/atualizador.h"
#include "tests/apoio/chave_teste.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static ChaveTeste chave;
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
