#pragma once
// The optional set of double-resolution artworks shipped beside the program: checked once per
// run off the UI thread (size and SHA-256 of each file against its manifest); screens ask for
// an asset's verified HD file and keep their normal art otherwise.
#include <QHash>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class PackHd {
public:
    PackHd() = delete;

    // The number of verified HD files; the first call starts the one check of the run.
    static QCoro::Task<int> carregar();
    // Checks the HD folder that belongs to the program at `executavel`.
    static QCoro::Task<QHash<QString, QString>> verificar(QString executavel);
    // The folder checked for the program at `executavel`.
    static QString pastaPara(const QString& executavel);
    // The check itself (blocking): asset path -> real path of its verified HD file.
    static QHash<QString, QString> validar(const QString& pasta);
    // The same with the manifest's bytes already read; `real` is the folder's canonical path.
    static QHash<QString, QString> validarManifesto(const QString& real, const QByteArray& manifesto);
    static std::optional<QImage> hd2x(const QString& caminho);
    // Tests: forgets the run's check.
    static void esquecer();
};
