// The profile collection's two replies as the port reads them: any JSON gives a typed refusal or
// a state whose owned and shown ids are distinct, bounded and non-empty, and profiles only for
// the ids asked.
#include "fuzz/apoio_fuzz.h"
#include "src/conta_jogo/acervo_perfil.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    try {
        const leituraAcervo::Estado e = leituraAcervo::lerEstado(*j);
        if (!e.vinculado && (!e.possuidos.isEmpty() || !e.vitrine.isEmpty() || !e.equipados.isEmpty()))
            std::abort();
        if (e.possuidos.size() + e.vitrine.size() > leituraAcervo::maxIds)
            std::abort();
        const QSet<QString> p(e.possuidos.begin(), e.possuidos.end());
        const QSet<QString> v(e.vitrine.begin(), e.vitrine.end());
        if (p.size() != e.possuidos.size() || v.size() != e.vitrine.size() || p.contains(QString()) || v.contains(QString()))
            std::abort();
    } catch (const ErroFormatoAcervo&) {
    }
    try {
        const QStringList ids { QStringLiteral("p1"), QStringLiteral("p2") };
        const auto perfis = leituraAcervo::lerPerfis(*j, ids);
        for (auto it = perfis.begin(); it != perfis.end(); ++it) {
            if (!ids.contains(it.key()))
                std::abort();
            for (const QString& item : it->equipados)
                if (item.isEmpty() || item.size() > leituraAcervo::maxTamanhoId)
                    std::abort();
        }
    } catch (const ErroFormatoAcervo&) {
    }
    return 0;
}
