#pragma once
// Where the pictures people look at go: $TARVIX_SAIDA_TESTES (the build's saida-testes when run
// by CTest), one folder per module.
#include <QDir>
#include <QImage>
#include <QString>

// Qt's PNG quality for the pictures tests write: 80 is one of zlib's fastest levels, a third to a
// half of the default's time for files 6 to 50 % larger.
constexpr int kQualidadePngTeste = 80;

// The folder (created) for `modulo`; the top folder when empty.
inline QString pastaSaidaTestes(const QString& modulo = {})
{
    QString p = qEnvironmentVariable("TARVIX_SAIDA_TESTES", QDir::tempPath() + QStringLiteral("/saida-testes"));
    if (!modulo.isEmpty())
        p += QLatin1Char('/') + modulo;
    QDir().mkpath(p);
    return p;
}

// Saves `img` as <folder of modulo>/<nome>.png; gives the path.
inline QString salvarPngTeste(const QImage& img, const QString& modulo, const QString& nome)
{
    const QString caminho = pastaSaidaTestes(modulo) + QLatin1Char('/') + nome + QStringLiteral(".png");
    img.save(caminho, "PNG", kQualidadePngTeste);
    return caminho;
}
