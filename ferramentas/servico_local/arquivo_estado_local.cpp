/*
 * Keeps the state of four parts as one JSON document: bytes collects what each part's guardar
 * returns under its own key, and carregar hands each key back to the same part's restaurar. ler
 * and gravar wrap that pair with file handling. A key renamed on one side must be renamed on the
 * other.
 */
#include "ferramentas/servico_local/arquivo_estado_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/loadouts_local.h"
#include "ferramentas/servico_local/loja_local.h"
#include "ferramentas/servico_local/progresso_local.h"

#include <QFile>
#include <QSaveFile>

ArquivoEstadoLocal::ArquivoEstadoLocal(EstadoLocal& estado, ProgressoLocal& progresso, LojaLocal& loja, LoadoutsLocal& loadouts)
    : estado_(estado)
    , progresso_(progresso)
    , loja_(loja)
    , loadouts_(loadouts)
{
}

QByteArray ArquivoEstadoLocal::bytes() const
{
    const Json doc = { { "formato", 1 }, { "estado", estado_.guardar() }, { "progresso", progresso_.guardar() }, { "loja", loja_.guardar() },
        { "loadouts", loadouts_.guardar() } };
    return QByteArray::fromStdString(doc.dump(1)) + '\n';
}

bool ArquivoEstadoLocal::carregar(const QByteArray& bytes)
{
    if (bytes.size() > maxBytes)
        return false;
    const std::optional<Json> doc = json::lerExterno(bytes);
    if (!doc || !doc->is_object() || json::inteiro(*doc, "formato") != 1)
        return false;
    estado_.restaurar(json::em(*doc, "estado"));
    progresso_.restaurar(json::em(*doc, "progresso"));
    loja_.restaurar(json::em(*doc, "loja"));
    loadouts_.restaurar(json::em(*doc, "loadouts"));
    return true;
}

void ArquivoEstadoLocal::ler(const QString& caminho, const std::function<void(const QByteArray&)>& aviso)
{
    if (caminho.isEmpty() || !QFile::exists(caminho))
        return;
    QFile f(caminho);
    // Asks for one byte over the limit, so a file that grew after the size check is still refused
    // by carregar.
    const bool lido = f.open(QIODevice::ReadOnly) && f.size() <= maxBytes && carregar(f.read(maxBytes + 1));
    f.close();
    if (lido)
        return;
    const QString aparte = caminho + QStringLiteral(".ruim");
    // QFile::rename does not overwrite, so an earlier set-aside file has to go first.
    QFile::remove(aparte);
    QFile::rename(caminho, aparte);
    if (aviso)
        aviso("estado: " + caminho.toUtf8() + " ilegivel, guardado em " + aparte.toUtf8() + "; comecando vazio");
}

bool ArquivoEstadoLocal::gravar(const QString& caminho) const
{
    QSaveFile f(caminho);
    const QByteArray b = bytes();
    if (f.open(QIODevice::WriteOnly))
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Without commit, QSaveFile drops the temporary, so a short write leaves the old file as it
    // was.
    return f.isOpen() && f.write(b) == b.size() && f.commit();
}
