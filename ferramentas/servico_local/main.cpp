// tarvix-servico-local: runs the local game service until it is stopped.
#include "ferramentas/servico_local/servico_local.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cstdio>
#include <utility>

namespace {

// Errors go to stderr so that stdout carries nothing but the ready line. The function does not
// exit by itself: main returns its value, 2, as the exit status.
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

    // Kept unchanged and read just for the defaults quoted in the help texts; the values given on
    // the command line go into opcoes.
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
    // Waits of the road to a match, each in milliseconds.
    struct Espera {
        QCommandLineOption opcao;
        // Points into opcoes, which is why opcoes is declared before the table and has to outlive
        // it.
        std::chrono::milliseconds* valor;
    };
    // Starts with the same defaults as padrao, so an option that is not given leaves its field as
    // it is.
    OpcoesServico opcoes;
    // Each row ties an option to the field it fills. The loop that registers options and the loop
    // that reads them both walk this table, so a new wait needs just one more row.
    const Espera esperas[] = {
        { { QStringLiteral("espera-fila-ms"), QStringLiteral("From entering the queue to the accept prompt (default %1).").arg(padrao.esperaFila.count()), QStringLiteral("ms") }, &opcoes.esperaFila },
        { { QStringLiteral("aceite-ms"), QStringLiteral("Time to accept a found match (default %1).").arg(padrao.aceite.count()), QStringLiteral("ms") }, &opcoes.aceite },
        { { QStringLiteral("preparo-ms"), QStringLiteral("Setting up a match once everyone accepted (default %1).").arg(padrao.preparo.count()), QStringLiteral("ms") }, &opcoes.preparo },
        { { QStringLiteral("escolha-ms"), QStringLiteral("Hero select, and each draft turn (default %1).").arg(padrao.partidas.escolha.count()), QStringLiteral("ms") }, &opcoes.partidas.escolha },
        { { QStringLiteral("loadout-ms"), QStringLiteral("Loadout phase (default %1).").arg(padrao.partidas.loadout.count()), QStringLiteral("ms") }, &opcoes.partidas.loadout },
        { { QStringLiteral("carga-ms"), QStringLiteral("Longest loading wait (default %1).").arg(padrao.partidas.carga.count()), QStringLiteral("ms") }, &opcoes.partidas.carga },
    };
    for (const Espera& e : esperas)
        args.addOption(e.opcao);
    const QCommandLineOption duracao(QStringLiteral("duracao-s"), QStringLiteral("A shorter match: its time limit in seconds (default: the arena's)."), QStringLiteral("s"));
    const QCommandLineOption rendicao(QStringLiteral("rendicao-s"), QStringLiteral("Match second from which a surrender vote counts (default: the arena's)."), QStringLiteral("s"));
    const QCommandLineOption ouro(QStringLiteral("ouro-inicial"), QStringLiteral("Gold each hero starts a match with (default: the arena's)."), QStringLiteral("ouro"));
    const QCommandLineOption rotasTeste(QStringLiteral("rotas-teste"),
        QStringLiteral("Answer the test hooks under /_local/ (anyone on this machine can then make any account staff or rich)."));
    const QCommandLineOption estado(QStringLiteral("estado"),
        QStringLiteral("Keep accounts, sessions and progress in this file across restarts (default: estado-local.json beside this program)."), QStringLiteral("arquivo"));
    const QCommandLineOption estadoVazio(QStringLiteral("estado-vazio"), QStringLiteral("Start empty and keep nothing on disk (with --estado, start that file anew)."));
    const QCommandLineOption taticaCurta(QStringLiteral("tatica-curta"), QStringLiteral("Short tactics-arena phases (15 s to prepare, 5 s to fight) and a 1 s queue."));
    args.addOptions({ porta, baseEm, espera, email, senha, duracao, rendicao, ouro, taticaCurta, rotasTeste, estado, estadoVazio });
    // Ends the program by itself on --help or an unknown option, so every option has to be
    // registered before this call.
    args.process(app);
    opcoes.rotasTeste = args.isSet(rotasTeste);
    // A path given with --estado wins even when --estado-vazio is present too. With --estado-vazio
    // alone, arquivoEstado keeps its default.
    if (args.isSet(estado))
        opcoes.arquivoEstado = args.value(estado);
    else if (!args.isSet(estadoVazio))
        opcoes.arquivoEstado = QCoreApplication::applicationDirPath() + QStringLiteral("/estado-local.json");
    // A file is deleted just when both options are given, and before the service is built. Testing
    // exists() first keeps a file that is not there yet from counting as a failure.
    if (args.isSet(estado) && args.isSet(estadoVazio) && QFile::exists(opcoes.arquivoEstado) && !QFile::remove(opcoes.arquivoEstado))
        return falhar(QStringLiteral("cannot start %1 anew").arg(opcoes.arquivoEstado));
    // These values go to the tactics options; the queue wait set by --espera-fila-ms is a separate
    // field and is not touched here.
    if (args.isSet(taticaCurta)) {
        opcoes.tatica.esperaFila = std::chrono::milliseconds(1000);
        opcoes.tatica.regras.preparoMs = 15000;
        opcoes.tatica.regras.combateMs = 5000;
    }

    for (const Espera& e : esperas) {
        if (!args.isSet(e.opcao))
            continue;
        bool ok = false;
        const qlonglong ms = args.value(e.opcao).toLongLong(&ok);
        // Zero is accepted and the ceiling is one hour. For example, --aceite-ms 1500 stores 1500
        // ms, while --aceite-ms 1.5 is no whole number, clears ok and ends the program with status
        // 2.
        if (!ok || ms < 0 || ms > 3'600'000)
            return falhar(QStringLiteral("--%1 must be 0..3600000").arg(e.opcao.names().first()));
        *e.valor = std::chrono::milliseconds(ms);
    }
    // The pairs hold addresses, so *valor writes straight into opcoes. Zero has different effects
    // later: a duration of 0 keeps the arena's limit, but a surrender time or starting gold of 0
    // is applied.
    for (const auto& [opcao, valor] : { std::pair { &duracao, &opcoes.partidas.duracaoS }, std::pair { &rendicao, &opcoes.partidas.rendicaoS }, std::pair { &ouro, &opcoes.partidas.ouroInicial } }) {
        if (!args.isSet(*opcao))
            continue;
        bool ok = false;
        const int s = args.value(*opcao).toInt(&ok);
        if (!ok || s < 0 || s > 100000)
            return falhar(QStringLiteral("--%1 must be 0..100000").arg(opcao->names().first()));
        *valor = s;
    }

    if (args.isSet(porta)) {
        bool ok = false;
        const uint p = args.value(porta).toUInt(&ok);
        // Zero is refused: leaving the option out is the way to ask for a free port. The upper
        // bound keeps the cast to quint16 exact, since 65536 would wrap to 0.
        if (!ok || p == 0 || p > 65535)
            return falhar(QStringLiteral("--porta must be 1..65535"));
        opcoes.porta = quint16(p);
    }
    if (args.isSet(espera)) {
        bool ok = false;
        const qlonglong ms = args.value(espera).toLongLong(&ok);
        // The ceiling is ten minutes, and 0 is allowed.
        if (!ok || ms < 0 || ms > 600'000)
            return falhar(QStringLiteral("--espera-max-ms must be 0..600000"));
        opcoes.esperaMax = std::chrono::milliseconds(ms);
    }
    if (args.isSet(email))
        opcoes.email = args.value(email);
    if (args.isSet(senha))
        opcoes.senha = args.value(senha);
    // Tested after the overrides, so it covers defaults and given values alike. The e-mail is
    // trimmed for this test alone and is passed on as typed.
    if (opcoes.email.trimmed().isEmpty() || opcoes.senha.isEmpty())
        return falhar(QStringLiteral("the starter account needs an e-mail and a password"));

    // Built after the application object, on which Qt's sockets and timers depend, and alive on
    // main's stack until the event loop returns.
    ServicoLocal servico(opcoes);
    if (!servico.ouvir())
        return falhar(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(opcoes.porta));

    const QByteArray linha = "TARVIX_API_BASE=" + servico.base().toUtf8() + '\n';
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a script waiting
    // for the file does not read half a line. If a step fails, the earlier content stays.
    if (args.isSet(baseEm)) {
        QSaveFile f(args.value(baseEm));
        if (!f.open(QIODevice::WriteOnly) || f.write(linha) != linha.size() || !f.commit())
            return falhar(QStringLiteral("cannot write %1").arg(args.value(baseEm)));
    }
    // Printed last, once everything is ready: readers take this line as the go signal.
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stdout);
    // A piped stdout is buffered in blocks, and exec() does not return while the service runs.
    // Without the flush, a reader would wait for a line still held in memory.
    std::fflush(stdout);
    return app.exec();
}
