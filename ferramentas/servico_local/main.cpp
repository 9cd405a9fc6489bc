// tarvix-servico-local: runs the local game service until it is stopped.
#include "ferramentas/servico_local/servico_local.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

int falhar(const QString& msg)
{
    std::fprintf(stderr, "tarvix-servico-local: %s\n", qPrintable(msg));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvix-servico-local"));

    OpcoesServico padrao;
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("The local game service for running and testing the Tarvix client."));
    args.addHelpOption();
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("Port on 127.0.0.1 (default: a free one)."), QStringLiteral("porta"));
    const QCommandLineOption baseEm(QStringLiteral("base-em"), QStringLiteral("Also write the TARVIX_API_BASE line into this file."), QStringLiteral("arquivo"));
    const QCommandLineOption espera(QStringLiteral("espera-max-ms"),
        QStringLiteral("Longest hold of a queue or live-event poll (default %1).").arg(padrao.esperaMax.count()), QStringLiteral("ms"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("E-mail of the starter account (default %1).").arg(padrao.email), QStringLiteral("email"));
    const QCommandLineOption senha(QStringLiteral("senha"), QStringLiteral("Password of the starter account (see the README for the default)."), QStringLiteral("senha"));
    args.addOptions({ porta, baseEm, espera, email, senha });
    args.process(app);

    OpcoesServico opcoes;
    if (args.isSet(porta)) {
        bool ok = false;
        const uint p = args.value(porta).toUInt(&ok);
        if (!ok || p == 0 || p > 65535)
            return falhar(QStringLiteral("--porta must be 1..65535"));
        opcoes.porta = quint16(p);
    }
    if (args.isSet(espera)) {
        bool ok = false;
        const qlonglong ms = args.value(espera).toLongLong(&ok);
        if (!ok || ms < 0 || ms > 600'000)
            return falhar(QStringLiteral("--espera-max-ms must be 0..600000"));
        opcoes.esperaMax = std::chrono::milliseconds(ms);
    }
    if (args.isSet(email))
        opcoes.email = args.value(email);
    if (args.isSet(senha))
        opcoes.senha = args.value(senha);
    if (opcoes.email.trimmed().isEmpty() || opcoes.senha.isEmpty())
        return falhar(QStringLiteral("the starter account needs an e-mail and a password"));

    ServicoLocal servico(opcoes);
    if (!servico.ouvir())
        return falhar(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(opcoes.porta));

    const QByteArray linha = "TARVIX_API_BASE=" + servico.base().toUtf8() + '\n';
    if (args.isSet(baseEm)) {
        QSaveFile f(args.value(baseEm));
        if (!f.open(QIODevice::WriteOnly) || f.write(linha) != linha.size() || !f.commit())
            return falhar(QStringLiteral("cannot write %1").arg(args.value(baseEm)));
    }
    // Printed last, once everything is ready: readers take this line as the go signal.
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stdout);
    std::fflush(stdout);
    return app.exec();
}
