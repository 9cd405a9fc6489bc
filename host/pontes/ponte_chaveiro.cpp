#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

// Secret items in the Secret Service. Where none answers the bridge says "unavailable";
// it never falls back to storing secrets in plain files.
namespace {

QCoro::Task<QVariant> executar(QString servico, QString metodo, QVariantMap a)
{
    const QString chave = a.value(QStringLiteral("chave")).toString();
    if (chave.isEmpty())
        throw ErroCanal(QStringLiteral("argumento_invalido"), QStringLiteral("no key"));

    QKeychain::Job* job = nullptr;
    if (metodo == QLatin1String("ler")) {
        job = new QKeychain::ReadPasswordJob(servico);
    } else if (metodo == QLatin1String("gravar")) {
        auto* w = new QKeychain::WritePasswordJob(servico);
        w->setTextData(a.value(QStringLiteral("valor")).toString());
        job = w;
    } else if (metodo == QLatin1String("remover")) {
        job = new QKeychain::DeletePasswordJob(servico);
    } else {
        throw CanalNaoImplementado(canais::chaveiro, metodo);
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(chave);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);

    switch (job->error()) {
    case QKeychain::NoError:
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(job))
            co_return r->textData();
        co_return true;
    case QKeychain::EntryNotFound:
        co_return metodo == QLatin1String("remover") ? QVariant(true) : QVariant();
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        throw ErroCanal(QStringLiteral("acesso_negado"), job->errorString());
    default:
        throw ErroCanal(QStringLiteral("unavailable"), job->errorString());
    }
}

} // namespace

void registrarPonteChaveiro(const QString& servico)
{
    CanalMetodo(canais::chaveiro).definirManipulador([servico](QString metodo, QVariant args) {
        return executar(servico, std::move(metodo), args.toMap());
    });
}
