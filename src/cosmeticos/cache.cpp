/*
 * Keeps texts on disk, one file per key, and forgets the oldest of each origin. A file holds its
 * full key on the first line and the text after it, and reading checks that line. salvar writes
 * the document first and only then the origin's list, which is stored as one more file of the same
 * form. gravar has no suspension point before its end, which is what keeps two writes from mixing.
 */
#include "src/cosmeticos/cache.h"

#include "plataforma/json.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Our own files, but a disk may hold anything: nothing larger than a document is read.
constexpr qint64 tetoArquivo = 1 << 20;

// Document keys continue with "|/" after the origin, so the list's key cannot meet one of them.
QString chaveLista(const QString& origem) { return CosmeticoCacheLocal::prefixo + origem + QStringLiteral("|paginas"); }

} // namespace

CosmeticoCacheLocal::CosmeticoCacheLocal(QString pasta)
    : pasta_(pasta.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/qv_cosmeticos") : std::move(pasta))
{
}

QString CosmeticoCacheLocal::arquivo(const QString& chaveCompleta) const
{
    return pasta_ + u'/' + QString::fromLatin1(QCryptographicHash::hash(chaveCompleta.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<QString> CosmeticoCacheLocal::lerArquivo(const QString& chaveCompleta) const
{
    QFile f(arquivo(chaveCompleta));
    if (!f.open(QIODevice::ReadOnly) || f.size() > tetoArquivo)
        return std::nullopt;
    const QByteArray b = f.read(tetoArquivo);
    // The file starts with its full key: a hash collision or a stray file reads as absent.
    const qsizetype fim = b.indexOf('\n');
    if (fim < 0 || QString::fromUtf8(b.left(fim)) != chaveCompleta)
        return std::nullopt;
    return QString::fromUtf8(b.mid(fim + 1));
}

bool CosmeticoCacheLocal::gravarArquivo(const QString& chaveCompleta, const QString& texto) const
{
    if (!QDir().mkpath(pasta_))
        return false;
    // QSaveFile writes beside the target and replaces it only in commit(), so a broken-off write
    // leaves the old file whole; commit() also reports an earlier failed write.
    QSaveFile f(arquivo(chaveCompleta));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(chaveCompleta.toUtf8() + '\n');
    f.write(texto.toUtf8());
    return f.commit();
}

QCoro::Task<std::optional<QString>> CosmeticoCacheLocal::ler(QString chave)
{
    co_return lerArquivo(prefixo + chave);
}

QStringList CosmeticoCacheLocal::lista(const QString& origem) const
{
    QStringList r;
    const auto texto = lerArquivo(chaveLista(origem));
    const auto j = texto ? json::lerExterno(texto->toUtf8()) : std::nullopt;
    if (j && j->is_array())
        for (const Json& v : *j)
            if (v.is_string())
                r.append(qs(v.get<std::string>()));
    return r;
}

void CosmeticoCacheLocal::salvar(const QString& chave, const QString& texto)
{
    if (!gravarArquivo(prefixo + chave, texto))
        return;
    if (chave.endsWith(QLatin1String("/atual.json")))
        return;
    const QString origem = chave.left(chave.indexOf(u'|'));
    QStringList l = lista(origem);
    const QString completa = prefixo + chave;
    // A rewritten key moves to the end, so the front is the least recently written and no key
    // appears twice.
    l.removeAll(completa);
    l.append(completa);

    std::optional<QString> versao;
    if (const auto atual = lerArquivo(prefixo + origem + QStringLiteral("|/atual.json"))) {
        const auto j = json::lerExterno(atual->toUtf8());
        if (j && j->is_object() && json::em(*j, "versao").is_string())
            versao = json::qtexto(*j, "versao");
    }
    const QString protegida = versao ? prefixo + origem + QStringLiteral("|/") + *versao + QStringLiteral("/todos/1.json") : QString();
    while (l.size() > maxPorOrigem) {
        // Runs with at least maxPorOrigem + 1 = 49 keys, so index 1 exists. If the current
        // edition's page 1 is at the front, the second oldest goes instead.
        const int i = (versao && l.first() == protegida) ? 1 : 0;
        QFile::remove(arquivo(l.takeAt(i)));
    }
    Json j = Json::array();
    for (const QString& k : l)
        j.push_back(ss(k));
    gravarArquivo(chaveLista(origem), qs(j.dump()));
}

QCoro::Task<> CosmeticoCacheLocal::gravar(QString chave, QString texto)
{
    salvar(chave, texto);
    co_return;
}
