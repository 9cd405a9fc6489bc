// The map-theme document from the content packs: every theme it yields is read through every
// accessor, as the scene, palette, decor and bases would.
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/mundo/paleta.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    TemasMapa::reiniciar();
    TemasMapa::lerDocumentoTexto(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    (void)TemasMapa::gradeBrilho();
    (void)TemasMapa::fpsBrilho();
    for (const QString& id : TemasMapa::ids()) {
        const TemaMapa t = TemasMapa::de(id, QStringLiteral("vale"));
        (void)PaletaArena::doTema(t);
        (void)t.nome(QStringLiteral("ja"));
        (void)t.arquivos();
        (void)t.decor();
        (void)t.mata();
        (void)t.luz();
        (void)t.clima();
        (void)t.terra();
        (void)t.detalhes();
        (void)t.veuMata();
        (void)t.veuParede();
        (void)t.brilhoTex(QStringLiteral("chao"));
    }
    (void)TemasMapa::nativo(QStringLiteral("ponte_caos"));
    (void)TemasMapa::sortear(QStringLiteral("vale"), 12345);
    return 0;
}
