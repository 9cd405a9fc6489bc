/*
 * Asks Qt for the per-user data folder and creates it, missing parents included.
 */
#include "plataforma/caminhos.h"

#include <QDir>
#include <QStandardPaths>

QString diretorioSuporte()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(d);
    return d;
}
