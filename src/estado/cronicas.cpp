#include "src/estado/cronicas.h"

#include "src/rede/api.h"

#include <QUrl>

QCoro::Task<ProgressoCronicas> Cronicas::estado()
{
    const Json r = co_await api_.get(QStringLiteral("/historia"));
    co_return ProgressoCronicas::ler(r);
}

QCoro::Task<RespostaRecompensa> Cronicas::concluir(QString capitulo)
{
    // The id goes into the path: encoded, so no id can reach another route.
    const Json r = co_await api_.post(QStringLiteral("/historia/") + QString::fromLatin1(QUrl::toPercentEncoding(capitulo)) + QStringLiteral("/concluir"), Json::object());
    co_return RespostaRecompensa::ler(r);
}
