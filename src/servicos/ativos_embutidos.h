#pragma once
// The assets shipped with the application: Qt resources under ":/" first, then the asset folder
// (TARVIX_ATIVOS, else <executable>/../share/tarvix). Keys are relative ("assets/art/x.png") and
// always resolve inside their root: a key with "..", a leading "/" or a backslash finds nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace ativosEmbutidos {
// Every shipped key (the asset manifest).
QStringList listar();
std::optional<QByteArray> ler(const QString& chave);
bool chaveSegura(const QString& chave);
QString pasta();
// Tests: another folder (empty = back to the default).
void definirPasta(const QString& pasta);
} // namespace ativosEmbutidos
