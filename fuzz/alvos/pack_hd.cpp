// The HD set's manifest, as found beside the program. The folder and its one art file are made
// once; each input is checked as the manifest's bytes, with no file written per input.
#include "src/pacotes/pack_hd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static const QString pasta = [] {
        const QString p = QDir::tempPath() + QStringLiteral("/tarvix_fuzz_hd_") + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(p + QStringLiteral("/art/telas"));
        QFile f(p + QStringLiteral("/art/telas/lobby@2x.webp"));
        if (f.open(QIODevice::WriteOnly))
            f.write("imagem");
        return QFileInfo(p).canonicalFilePath();
    }();
    PackHd::validarManifesto(pasta, QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)));
    return 0;
}
