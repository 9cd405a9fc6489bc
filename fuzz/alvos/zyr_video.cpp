// A picked clip's bytes; the first byte picks the extension, the rest is the file.
#include "src/suporte/video/zyr_video.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1)
        return 0;
    try {
        (void)zyr::ZyrVideo::validar({ dados + 1, tamanho - 1 }, dados[0] % 2 ? "mov" : "mp4");
    } catch (const zyr::ErroFormato&) {
    }
    return 0;
}
