/*
 * Lists and reads the shipped assets from two places: the Qt resources and a folder on disk. Both
 * use the same keys, such as "assets/art/telas/lobby.webp", and the resource wins when both hold
 * one. The folder is worked out on each call: the one set in code, then TARVIX_ATIVOS, then a path
 * beside the application.
 */
#include "src/servicos/ativos_embutidos.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
QString& pastaDefinida()
{
    static QString p;
    return p;
}

QStringList listarEm(const QString& raiz, const QString& prefixo)
{
    QStringList l;
    QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Relative to the root and prefixed again, so ":/assets/art/a.png" and the folder's copy
        // give the same key.
        l.append(prefixo + QDir(raiz).relativeFilePath(it.filePath()));
    }
    return l;
}
} // namespace

namespace ativosEmbutidos {

bool chaveSegura(const QString& chave)
{
    if (chave.isEmpty() || chave.startsWith(QLatin1Char('/')) || chave.contains(QLatin1Char('\\'))
        || chave.contains(QLatin1Char(':')) || chave.contains(QChar(0)))
        return false;
    const auto partes = QStringView(chave).split(QLatin1Char('/'));
    for (const QStringView parte : partes) {
        // Empty parts come from "a//b" or a trailing slash; ".." would climb out of the assets
        // folder.
        if (parte.isEmpty() || parte == u"." || parte == u"..")
            return false;
    }
    return true;
}

QString pasta()
{
    if (!pastaDefinida().isEmpty())
        return pastaDefinida();
    const QString env = qEnvironmentVariable("TARVIX_ATIVOS");
    if (!env.isEmpty())
        return env;
    // The application's path is known only once the application object exists.
    if (!QCoreApplication::instance())
        return {};
    // For a program in "/opt/jogo/bin" this gives "/opt/jogo/share/tarvix".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tarvix"));
}

// An empty path removes the setting, and pasta() goes back to the environment.
void definirPasta(const QString& p) { pastaDefinida() = p; }

QStringList listar()
{
    QStringList l = listarEm(QStringLiteral(":/assets"), QStringLiteral("assets/"));
    const QString p = pasta();
    if (!p.isEmpty() && QFileInfo(p + QStringLiteral("/assets")).isDir()) {
        // Holds the resource keys, so a file present in both places is listed once.
        QSet<QString> vistos(l.cbegin(), l.cend());
        for (const QString& k : listarEm(p + QStringLiteral("/assets"), QStringLiteral("assets/"))) {
            if (!vistos.contains(k))
                l.append(k);
        }
    }
    return l;
}

std::optional<QByteArray> ler(const QString& chave)
{
    if (!chaveSegura(chave))
        return std::nullopt;
    // Resources first, the same precedence as in listar.
    QFile recurso(QStringLiteral(":/") + chave);
    if (recurso.open(QIODevice::ReadOnly))
        return recurso.readAll();
    const QString p = pasta();
    if (p.isEmpty())
        return std::nullopt;
    QFile arquivo(p + QLatin1Char('/') + chave);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    return arquivo.readAll();
}

} // namespace ativosEmbutidos
