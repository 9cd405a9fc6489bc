// The map-theme document from the content packs: every theme it yields is read through every
// accessor, as the scene, palette, decor and bases would.
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/mundo/paleta.h"

#include <QByteArray>
#include <QHash>

namespace {

void lerTema(const TemaMapa& t)
{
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

// What a theme's reading depends on: its id, its block and the document's base. The built-in
// themes are read once here: a mutated document leaves most of them as they were, and reading
// those again per input gave the same results and took most of the time.
struct Embutidos {
    Json base;
    QHash<QString, Json> blocos;
};

const Embutidos& embutidos()
{
    static const Embutidos e = [] {
        TemasMapa::reiniciar();
        Embutidos novo { TemasMapa::base(), {} };
        for (const QString& id : TemasMapa::ids()) {
            const TemaMapa* t = TemasMapa::porId(id);
            novo.blocos.insert(id, t->dados());
            lerTema(*t);
        }
        return novo;
    }();
    return e;
}

// `mesmaBase`: the document's base is the built-in one, compared once per input.
bool comoEmbutido(const TemaMapa& t, bool mesmaBase)
{
    if (!mesmaBase)
        return false;
    const auto it = embutidos().blocos.constFind(t.id());
    return it != embutidos().blocos.cend() && *it == t.dados();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)embutidos();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    (void)embutidos();
    TemasMapa::reiniciar();
    // The reader keeps nothing of the bytes, so they are not copied.
    TemasMapa::lerDocumentoTexto(QByteArray::fromRawData(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    (void)TemasMapa::gradeBrilho();
    (void)TemasMapa::fpsBrilho();
    const bool mesmaBase = TemasMapa::base() == embutidos().base;
    for (const QString& id : TemasMapa::ids()) {
        const TemaMapa t = TemasMapa::de(id, QStringLiteral("vale"));
        if (!comoEmbutido(t, mesmaBase))
            lerTema(t);
    }
    (void)TemasMapa::nativo(QStringLiteral("ponte_caos"));
    (void)TemasMapa::sortear(QStringLiteral("vale"), 12345);
    return 0;
}
