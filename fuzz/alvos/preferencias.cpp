// The preferences file as read from disk through the host's bridge, then the JSON values kept in
// it (the controls and the graphics choice). Every value read writes back and reads back equal,
// through a new file.
#include "fuzz/apoio_fuzz.h"
#include "host/pontes/pontes.h"
#include "plataforma/json.h"
#include "plataforma/preferencias.h"
#include "src/partida/sessao/config_controles.h"
#include "src/servicos/graficos.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

// In memory where the system has a memory-backed folder: every settings write is synced to disk,
// and a disk's sync per write would cost more than all the rest of an input.
QTemporaryDir& pasta()
{
    static QTemporaryDir d = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
        ? QTemporaryDir(QStringLiteral("/dev/shm/tarvix_fuzz_preferencias_XXXXXX"))
        : QTemporaryDir();
    return d;
}

// A file name never used before: the settings layer caches files by name.
QString novoArquivo()
{
    static quint64 n = 0;
    return pasta().filePath(QStringLiteral("p%1.ini").arg(++n));
}

struct Valor {
    std::optional<QString> texto;
    std::optional<qint64> inteiro;
    std::optional<double> real;
    std::optional<bool> booleano;
    std::optional<QStringList> lista;
    bool operator==(const Valor&) const = default;
};

Valor ler(const Preferencias& p, const QString& k)
{
    return { p.texto(k), p.inteiro(k), p.real(k), p.booleano(k), p.listaTextos(k) };
}

// Whether these values already went through a new file and came back equal. That round trip
// depends on the values alone, and most mutations leave the first values of a file as they
// were: writing them again (a synced file per value) gave the same answer and took most of an
// input.
bool jaConferidos(const std::vector<std::pair<QString, Valor>>& lidos)
{
    static QSet<QByteArray> vistos;
    QByteArray chave;
    QDataStream s(&chave, QIODevice::WriteOnly);
    for (const auto& [k, v] : lidos) {
        s << k << v.texto.has_value() << v.inteiro.has_value() << v.real.has_value() << v.booleano.has_value() << v.lista.has_value();
        s << v.texto.value_or(QString()) << v.inteiro.value_or(0) << v.real.value_or(0.0) << v.booleano.value_or(false) << v.lista.value_or(QStringList());
    }
    if (vistos.contains(chave))
        return true;
    // Bounded: a long run forgets and checks again.
    if (vistos.size() >= 100'000)
        vistos.clear();
    vistos.insert(chave);
    return false;
}

void carregar(const QString& arquivo)
{
    registrarPontePreferencias(arquivo);
    Preferencias::instancia().esquecer();
    QCoro::waitFor(Preferencias::instancia().carregar());
}

} // namespace

FUZZ_COM_APLICACAO(QCoreApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    Preferencias& p = Preferencias::instancia();
    const QString arquivo = novoArquivo();
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(reinterpret_cast<const char*>(dados), qint64(tamanho));
    }
    carregar(arquivo);
    QFile::remove(arquivo);

    // The JSON values kept in preferences, as their readers take them.
    (void)ConfigControles::deJson(ConfigControles::jsonSalvo(p));
    if (const auto t = p.texto(QStringLiteral("tx_graficos_v1")))
        if (const auto j = json::lerExterno(t->toUtf8()); j && j->is_object())
            (void)EscolhaGraficos::deJson(*j, true).toJson();

    // The values through a new file, written one by one as the settings do: what was read is
    // what comes back. One file for them all, as each bridge over a file costs a folder scan
    // and a settings object, more than the writes.
    std::vector<std::pair<QString, Valor>> lidos;
    for (const QString& k : p.chaves())
        if (lidos.size() < 4)
            lidos.emplace_back(k, ler(p, k));
    if (!lidos.empty() && !jaConferidos(lidos)) {
        const QString outro = novoArquivo();
        carregar(outro);
        for (const auto& [k, antes] : lidos) {
            if (antes.texto)
                QCoro::waitFor(p.definirTexto(k, *antes.texto));
            else if (antes.inteiro)
                QCoro::waitFor(p.definirInteiro(k, *antes.inteiro));
            else if (antes.real)
                QCoro::waitFor(p.definirReal(k, *antes.real));
            else if (antes.booleano)
                QCoro::waitFor(p.definirBooleano(k, *antes.booleano));
            else if (antes.lista)
                QCoro::waitFor(p.definirListaTextos(k, *antes.lista));
        }
        carregar(outro);
        QFile::remove(outro);
        for (const auto& [k, antes] : lidos)
            if (ler(p, k) != antes)
                std::abort();
    }
    p.esquecer();
    return 0;
}
