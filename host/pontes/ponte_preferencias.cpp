#include "host/pontes/pontes.h"

#include "plataforma/caminhos.h"
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>
#include <memory>

// Values are kept as JSON texts in an INI file so that a restart gives back the same types
// (an INI file alone would hand every number back as text).
namespace {

bool inteiroDeTipo(int t)
{
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::ULongLong || t == QMetaType::UInt;
}

QString paraTexto(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // A real keeps its point, so 7.0 comes back as a real and not as the integer 7.
        QString n = QString::number(v.toDouble(), 'g', 17);
        if (!n.contains(QLatin1Char('.')) && !n.contains(QLatin1Char('e')) && !n.contains(QLatin1Char('n')) && !n.contains(QLatin1Char('i')))
            n += QStringLiteral(".0");
        return QLatin1Char('[') + n + QLatin1Char(']');
    }
    // Written digit by digit: a JSON number would pass through a double and lose what lies
    // beyond 2^53.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt)
        return QLatin1Char('[') + QString::number(v.toULongLong()) + QLatin1Char(']');
    if (inteiroDeTipo(v.typeId()))
        return QLatin1Char('[') + QString::number(v.toLongLong()) + QLatin1Char(']');
    return QString::fromUtf8(QJsonDocument(QJsonArray { QJsonValue::fromVariant(v) }).toJson(QJsonDocument::Compact));
}

// A whole number written without a point or exponent.
bool textoInteiro(const QString& n)
{
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    return re.match(n).hasMatch();
}

// The stored text back to its value; an invalid value (dropped as malformed) when it is not one
// this bridge writes or a number does not fit its type.
QVariant deTexto(const QString& bruto)
{
    const QString s = bruto.trimmed();
    const QJsonDocument d = QJsonDocument::fromJson(s.toUtf8());
    if (!d.isArray() || d.array().size() != 1)
        return {};
    const QJsonValue v = d.array().at(0);
    if (v.isDouble()) {
        // Keep 5 and 5.0 apart: an integer was written without a point. It is read from its
        // digits, so 2^53 + 1 and 2^63 - 1 come back exactly.
        const QString n = s.mid(1, s.size() - 2).trimmed();
        if (textoInteiro(n)) {
            bool ok = false;
            const qint64 i = n.toLongLong(&ok);
            return ok ? QVariant(i) : QVariant();
        }
        const double x = v.toDouble();
        return std::isfinite(x) ? QVariant(x) : QVariant();
    }
    if (v.isArray()) {
        QStringList l;
        for (const QJsonValue& x : v.toArray())
            l.append(x.toString());
        return l;
    }
    return v.toVariant();
}

// '/' would open a group in QSettings: keep keys flat.
QString chaveIni(const QString& k)
{
    QString s = k;
    s.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return s;
}

QString chaveDeIni(const QString& k)
{
    QString s = k;
    s.replace(QStringLiteral("%2F"), QStringLiteral("/")).replace(QStringLiteral("%25"), QStringLiteral("%"));
    return s;
}

// A write that was killed halfway leaves its temporary ("<file>.XXXXXX") behind for good. They
// go under the lock that every write of the file holds, so another instance's write in progress
// keeps its own.
void removerTemporariosOrfaos(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    static const QRegularExpression temporario(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDir pasta = info.absoluteDir();
    // Found before the lock is taken, so a start with none (the usual one) takes no lock; and
    // by prefix, as a name filter would compile a pattern per call.
    QStringList orfaos;
    for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (nome.startsWith(info.fileName(), Qt::CaseInsensitive) && temporario.match(nome.mid(info.fileName().size())).hasMatch())
            orfaos.append(nome);
    }
    if (orfaos.isEmpty())
        return;
    // A temporary seen above whose write ended since is gone already; one still being written
    // holds the lock.
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    if (!trava.tryLock(0))
        return;
    for (const QString& nome : orfaos)
        QFile::remove(pasta.filePath(nome));
}

} // namespace

void registrarPontePreferencias(const QString& arquivoIni)
{
    const QString arquivo = arquivoIni.isEmpty() ? QDir(diretorioSuporte()).filePath(QStringLiteral("preferencias.ini")) : arquivoIni;
    removerTemporariosOrfaos(arquivo);
    auto ajustes = std::make_shared<QSettings>(arquivo, QSettings::IniFormat);
    CanalMetodo(canais::preferencias).definirManipulador([ajustes](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        const QVariantMap a = args.toMap();
        const QString chave = a.value(QStringLiteral("chave")).toString();
        if (metodo == QLatin1String("lerTudo")) {
            QVariantMap tudo;
            for (const QString& k : ajustes->childKeys()) {
                const QVariant v = deTexto(ajustes->value(k).toString());
                if (v.isValid())
                    tudo.insert(chaveDeIni(k), v);
            }
            co_return tudo;
        }
        if (metodo == QLatin1String("ler"))
            co_return deTexto(ajustes->value(chaveIni(chave)).toString());
        if (metodo == QLatin1String("gravar")) {
            ajustes->setValue(chaveIni(chave), paraTexto(a.value(QStringLiteral("valor"))));
            ajustes->sync();
            co_return ajustes->status() == QSettings::NoError;
        }
        if (metodo == QLatin1String("remover")) {
            ajustes->remove(chaveIni(chave));
            ajustes->sync();
            co_return true;
        }
        if (metodo == QLatin1String("limpar")) {
            ajustes->clear();
            ajustes->sync();
            co_return true;
        }
        throw CanalNaoImplementado(canais::preferencias, metodo);
    });
}
