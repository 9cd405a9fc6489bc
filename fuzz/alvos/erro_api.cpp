// A reply's status and body as the API client maps them: a success body or an ApiErro with a code,
// whatever the server sends.
#include "src/rede/api.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    const int status = (dados[0] << 8 | dados[1]) % 600;
    RespostaApi r { status, corpoDaResposta(QByteArray(reinterpret_cast<const char*>(dados + 2), qsizetype(tamanho - 2))) };
    if (!r.corpo.is_object())
        std::abort();
    if (const auto erro = erroDaResposta(r)) {
        if (erro->codigo.isEmpty() || erro->status != status)
            std::abort();
        (void)erro->texto();
    } else if (status == 0 || status >= 400) {
        std::abort();
    }
    return 0;
}
