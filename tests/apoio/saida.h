#pragma once
// Where the pictures people look at go: $TARVIX_SAIDA_TESTES (the build's saida-testes when run
// by CTest), one folder per module.
#include <QDir>
#include <QImage>
#include <QString>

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
    img.save(caminho);
    return caminho;
}
