// The auth broker's replies: a status and a body give the reply object, ApiErro "social_falhou"
// with that status, or a format error; nothing else.
#include "src/conta_jogo/login_social.h"
#include "src/rede/api.h"

#include <QByteArray>

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    const int status = (dados[0] << 8 | dados[1]) % 600;
    const QByteArray corpo(reinterpret_cast<const char*>(dados + 2), qsizetype(tamanho - 2));
    try {
        const Json j = LoginSocial::respostaBroker(status, corpo);
        if (!j.is_object() || status >= 400)
            std::abort();
        (void)json::texto(j, "status");
    } catch (const ApiErro& e) {
        if (e.codigo != QLatin1String("social_falhou") || e.status != status)
            std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
