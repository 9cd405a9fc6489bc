// The HD set's manifest, as found beside the program.
#include "src/pacotes/pack_hd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
        return p;
    }();
    QFile f(pasta + QStringLiteral("/manifesto.json"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho));
    f.close();
    PackHd::validar(pasta);
    return 0;
}
