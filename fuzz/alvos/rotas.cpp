// A "/rotas" reply as a profile's lane row reads it: records, displayed ids, the lanes shown,
// the editor's tap, each lane's drawn icon, and the preferred pair the queue reads. Never a
// fault; at most two lanes are chosen when none is displayed.
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/widgets/rotas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

FUZZ_COM_APLICACAO(QApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const std::vector<RegistroRota> todas = rotasDaResposta(*j);
    const QStringList exibidas = exibidasDaResposta(*j);
    const std::vector<RegistroRota> mostradas = rotasMostradas(*j);
    // The preferred pair is read whole or not at all.
    if (DocumentoRotas::ler(*j).preferidas.has_value() != json::em(*j, "preferidas").is_object())
        std::abort();
    bool algumaExibida = false;
    for (const RegistroRota& r : todas)
        algumaExibida = algumaExibida || exibidas.contains(r.id);
    if (!algumaExibida && mostradas.size() > 2)
        std::abort();
    static QImage tela(32, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tela);
    for (std::size_t i = 0; i < mostradas.size() && i < 4; ++i) {
        (void)corRota(mostradas[i].id);
        pintarRotaReserva(p, mostradas[i].id, 32, 32);
        const QStringList depois = alternarExibida(exibidas, mostradas[i].id);
        if (!exibidas.contains(mostradas[i].id) && (depois.size() > 2 || !depois.contains(mostradas[i].id)))
            std::abort();
    }
    return 0;
}
