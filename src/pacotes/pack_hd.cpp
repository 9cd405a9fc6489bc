/*
 * Finds which double-resolution images beside the program match their manifest, and serves them by
 * asset path. carregar runs the check once on a pool thread through verificar, and stores the map
 * in the static Estado; later callers wait on the same Conclusao. hd2x reads only that map, so it
 * finds nothing until carregar has finished. A bad entry is skipped on its own, while an
 * unreadable manifest yields an empty map.
 */
#include "src/pacotes/pack_hd.h"

#include "plataforma/conclusao.h"
#include "plataforma/json.h"
#include "src/pacotes/cripto/cripto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

constexpr qint64 tetoManifesto = 8 * 1024 * 1024;

// carga is null until the first carregar and then marks the check as started; verificados maps
// asset paths to real file paths.
struct Estado {
    QHash<QString, QString> verificados;
    std::shared_ptr<Conclusao<int>> carga;
};

Estado& estado()
{
    static Estado e;
    return e;
}

} // namespace

QString PackHd::pastaPara(const QString& executavel)
{
    const QDir dir = QFileInfo(executavel).absoluteDir();
#ifdef Q_OS_MACOS
    return QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../Resources/hd"))) + u'/';
#else
    // A program at /opt/x/bin/tarvix gives /opt/x/share/tarvix/hd/.
    return QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/tarvix/hd"))) + u'/';
#endif
}

QHash<QString, QString> PackHd::validar(const QString& pasta)
{
    // Links are resolved here because each file's canonical path is later compared with this one.
    // A missing folder gives an empty path.
    const QString real = QFileInfo(pasta).canonicalFilePath();
    if (real.isEmpty())
        return {};
    QFile f(real + QStringLiteral("/manifesto.json"));
    if (!f.open(QIODevice::ReadOnly) || f.size() > tetoManifesto)
        return {};
    return validarManifesto(real, f.read(tetoManifesto));
}

QHash<QString, QString> PackHd::validarManifesto(const QString& real, const QByteArray& manifesto)
{
    static const QRegularExpression caminhoHd(QStringLiteral("^art/(?:[a-zA-Z0-9_-]+/)+[a-zA-Z0-9_-]+@2x\\.webp$"));
    QHash<QString, QString> r;
    if (manifesto.size() > tetoManifesto)
        return r;
    const auto j = json::lerExterno(manifesto);
    if (!j || !j->is_object() || !json::em(*j, "versao").is_string() || !json::em(*j, "arquivos").is_object())
        return r;
    // The closing slash keeps a sibling such as "hd2" from passing as the inside of "hd".
    const QString prefixo = QUrl::fromLocalFile(real + u'/').toString();
    QByteArray buffer;
    const Json& arquivos = json::em(*j, "arquivos");
    for (auto it = arquivos.begin(); it != arquivos.end(); ++it) {
        const QString chave = QString::fromStdString(it.key());
        const Json& e = it.value();
        if (!caminhoHd.match(chave).hasMatch() || !e.is_object())
            continue;
        const QString arquivo = QFileInfo(real + u'/' + chave).canonicalFilePath();
        // A link that leads outside the folder never counts.
        if (arquivo.isEmpty() || !QUrl::fromLocalFile(arquivo).toString().startsWith(prefixo))
            continue;
        // The size is compared first because it costs no reading; the digest has to read the whole
        // file.
        const Json& bytes = json::em(e, "bytes");
        if (!bytes.is_number_integer() || QFileInfo(arquivo).size() != bytes.get<qint64>())
            continue;
        const Json& sha = json::em(e, "sha256");
        if (!sha.is_string() || cripto::sha256Arquivo(arquivo, buffer) != QString::fromStdString(sha.get<std::string>()))
            continue;
        QString ativo = chave;
        ativo.replace(ativo.indexOf(QLatin1String("@2x.webp")), 8, QStringLiteral(".webp"));
        r.insert(QStringLiteral("assets/") + ativo, arquivo);
    }
    return r;
}

QCoro::Task<QHash<QString, QString>> PackHd::verificar(QString executavel)
{
    Conclusao<QHash<QString, QString>> c(Retomada::agora);
    auto* w = new QFutureWatcher<QHash<QString, QString>>();
    // Connected before setFuture so that a quick finish is not missed. The watcher is still
    // emitting its signal in this slot, hence deleteLater.
    QObject::connect(w, &QFutureWatcherBase::finished, w, [w, c]() mutable {
        c.concluir(w->result());
        w->deleteLater();
    });
    w->setFuture(QtConcurrent::run([p = pastaPara(executavel)] { return validar(p); }));
    co_return co_await c;
}

QCoro::Task<int> PackHd::carregar()
{
    Estado& e = estado();
    if (!e.carga) {
        auto c = std::make_shared<Conclusao<int>>(Retomada::agora);
        e.carga = c;
        auto t = verificar(QCoreApplication::applicationFilePath());
        auto mapa = co_await std::move(t);
        // esquecer may have cleared the state during the wait; the result of the old check must
        // not fill the new one.
        if (estado().carga == c) {
            estado().verificados = std::move(mapa);
            c->concluir(static_cast<int>(estado().verificados.size()));
        }
        co_return c->valor();
    }
    auto c = e.carga;
    co_return co_await *c;
}

std::optional<QImage> PackHd::hd2x(const QString& caminho)
{
    const auto& v = estado().verificados;
    auto it = v.constFind(caminho);
    if (it == v.constEnd())
        return std::nullopt;
    // The file is decoded again on each call; only its path is kept.
    QImage img(*it);
    if (img.isNull())
        return std::nullopt;
    return img;
}

void PackHd::esquecer()
{
    estado() = Estado {};
}
