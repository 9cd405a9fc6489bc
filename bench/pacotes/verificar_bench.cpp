// Verifying blobs (one file per task on the thread pool) against sha256sum over the same files,
// already in the page cache: one 512 MiB blob, and 2,000 blobs of 256 KiB.
#include "src/pacotes/conteudo_baixavel.h"
#include "src/pacotes/cripto/cripto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

// Creates two sets of files on disk and runs two checkers over each: the client's own blob check
// and a sha256sum process. Each set is made on first use and then shared by both checkers, so they
// read the same bytes. It is built while the arguments of the measuring function are evaluated,
// before any timing starts. Each checker makes one untimed pass, then reports its throughput from
// the set's total size.
struct Conjunto {
    QString pasta;
    QStringList shas;
};

// Files named by their digest, filled with pseudo-random bytes (made once per run).
Conjunto criar(const QString& nome, int quantos, qint64 tamanho)
{
    // One folder for both sets, removed when the static is destroyed at normal exit.
    static QTemporaryDir raiz;
    Conjunto c { raiz.path() + u'/' + nome, {} };
    QDir().mkpath(c.pasta);
    // A fixed seed per set (43 for one file, 2042 for 2,000) gives the same contents and digests
    // on every run.
    std::mt19937_64 gerador(42 + quantos);
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < quantos; ++i) {
        // The final name is the digest, known only once the last byte is hashed, so the file is
        // written under a temporary name and renamed.
        const QString tmp = c.pasta + QStringLiteral("/tmp");
        QFile f(tmp);
        f.open(QIODevice::WriteOnly);
        cripto::Sha256 h;
        for (qint64 feito = 0; feito < tamanho;) {
            const qint64 n = std::min<qint64>(bloco.size(), tamanho - feito);
            auto* p = reinterpret_cast<std::uint64_t*>(bloco.data());
            // Both sizes in use are multiples of 8, so whole words fill each block: a 256 KiB file
            // is one block of 32,768 words.
            for (qint64 k = 0; k < n / 8; ++k)
                p[k] = gerador();
            f.write(bloco.constData(), n);
            h.adicionar(bloco.constData(), n);
            feito += n;
        }
        f.close();
        const QString sha = h.hex();
        QFile::rename(tmp, c.pasta + u'/' + sha);
        c.shas.append(sha);
    }
    return c;
}

const Conjunto& um()
{
    static const Conjunto c = criar(QStringLiteral("um"), 1, qint64(512) << 20);
    return c;
}

const Conjunto& muitos()
{
    static const Conjunto c = criar(QStringLiteral("muitos"), 2000, 256 << 10);
    return c;
}

void verificar(benchmark::State& estado, const Conjunto& c, qint64 bytes)
{
    ConteudoBaixavel::ruinsEm(c.pasta, c.shas); // warm
    for (auto _ : estado) {
        const QStringList ruins = ConteudoBaixavel::ruinsEm(c.pasta, c.shas);
        // A non-empty result means some file no longer matches its name, so the timing is reported
        // as an error.
        if (!ruins.isEmpty())
            estado.SkipWithError("a blob hashed wrong");
    }
    estado.SetBytesProcessed(estado.iterations() * bytes);
}

// Writes the list as digest, two spaces, file name, where the name is the digest again. The
// relative names work because the command first changes into the folder. With --status the exit
// code alone reports a mismatch, and the time includes starting the shell and the process.
void sha256sum(benchmark::State& estado, const Conjunto& c, qint64 bytes)
{
    // One process over every file, as a shell would run it.
    const std::string cmd = "cd '" + c.pasta.toStdString() + "' && sha256sum -c --quiet --status - < lista";
    QFile lista(c.pasta + QStringLiteral("/lista"));
    lista.open(QIODevice::WriteOnly);
    for (const QString& s : c.shas)
        lista.write((s + QStringLiteral("  ") + s + u'\n').toUtf8());
    lista.close();
    std::system(cmd.c_str()); // warm
    for (auto _ : estado)
        if (std::system(cmd.c_str()) != 0)
            estado.SkipWithError("sha256sum failed");
    estado.SetBytesProcessed(estado.iterations() * bytes);
}

void BM_VerificarUm512MiB(benchmark::State& s) { verificar(s, um(), qint64(512) << 20); }
void BM_Sha256sumUm512MiB(benchmark::State& s) { sha256sum(s, um(), qint64(512) << 20); }
// 2,000 files of 256 KiB make 500 MiB, close to the single blob's 512.
void BM_VerificarMuitos2000x256KiB(benchmark::State& s) { verificar(s, muitos(), qint64(2000) * (256 << 10)); }
void BM_Sha256sumMuitos2000x256KiB(benchmark::State& s) { sha256sum(s, muitos(), qint64(2000) * (256 << 10)); }

// Wall time is needed because the work runs on pool threads or in a child process, which the main
// thread's CPU time would miss.
BENCHMARK(BM_VerificarUm512MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256sumUm512MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerificarMuitos2000x256KiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256sumMuitos2000x256KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
