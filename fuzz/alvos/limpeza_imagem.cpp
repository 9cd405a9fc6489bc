// A picture from disk as the attachment cleaner reads it: sniffed, its header's size checked,
// decoded under the allocation cap and written again as a pixel-only PNG, or as the profile
// photo's JPEG.
#include "fuzz/apoio_fuzz.h"
#include "src/servicos/limpeza_imagem.h"

#include <QGuiApplication>

FUZZ_COM_APLICACAO(QGuiApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray b(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    // Small bounds keep each run short; the paths are those of the real ones.
    (void)limpezaImagem::limpar(b, { .bytesEntrada = 1 << 20, .pixels = 1 << 20, .lado = 256, .bytesSaida = 1 << 20 });
    (void)limpezaImagem::limparComMotivo(b, { .bytesEntrada = 1 << 20, .pixels = 1 << 20, .lado = 256, .bytesSaida = 1 << 20, .saida = LimitesImagem::Saida::jpeg });
    (void)limpezaImagem::somentePixels(b);
    return 0;
}
