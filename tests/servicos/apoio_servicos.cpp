/*
 * Puts an in-memory recorder behind the audio channel, points the shipped-asset reader at a
 * temporary folder and generates small PNG and WAV inputs. The two fixtures take effect in their
 * constructors and are undone in their destructors, so they must live as long as the code under
 * test uses them. Play numbers tie the audio side together: starting a player hands one out, and
 * `terminar` sends it back in the end event.
 */
#include "tests/servicos/apoio_servicos.h"

#include "src/servicos/ativos_embutidos.h"
#include "tests/apoio/leitor_memoria.h"
#include "tests/apoio/saida.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <cmath>

PonteAudioFalsa::PonteAudioFalsa()
{
    // The handler captures `this`; the destructor replaces it so that later calls do not reach a
    // dead object.
    CanalMetodo(canais::audio).definirManipulador([this](QString metodo, QVariant a) -> QCoro::Task<QVariant> {
        const QVariantMap args = a.toMap();
        chamadas.append({ metodo, args });
        if (metodo == QLatin1String("tocar")) {
            const int t = args.value(QStringLiteral("tocador")).toInt();
            // One counter serves all players and starts at 1. Playing on 0, then 1, then 0 again
            // returns 1, 2, 3 and leaves player 0 on play 3.
            reproducaoDe[t] = ++ultimaReproducao;
            co_return ultimaReproducao;
        }
        co_return true;
    });
}

PonteAudioFalsa::~PonteAudioFalsa() { CanalMetodo(canais::audio).definirManipulador({}); }

QList<PonteAudioFalsa::Chamada> PonteAudioFalsa::de(const QString& metodo) const
{
    QList<Chamada> l;
    for (const auto& c : chamadas) {
        if (c.metodo == metodo)
            l.append(c);
    }
    return l;
}

QStringList PonteAudioFalsa::rastro() const
{
    QStringList l;
    // A call without a player reads as -1 and is listed by method name alone; the others look like
    // "tocar:0".
    for (const auto& c : chamadas)
        l.append(c.tocador() >= 0 ? c.metodo + QLatin1Char(':') + QString::number(c.tocador()) : c.metodo);
    return l;
}

void PonteAudioFalsa::terminar(int tocador)
{
    QVariantMap m;
    m.insert(QStringLiteral("evento"), QStringLiteral("fim"));
    m.insert(QStringLiteral("tocador"), tocador);
    // A player that never started reports play 0, a number that no real play gets.
    m.insert(QStringLiteral("reproducao"), reproducaoDe.value(tocador));
    CanalEventos(canais::audio).emitir(m);
}

AtivosTemporarios::AtivosTemporarios() { ativosEmbutidos::definirPasta(dir.path()); }

AtivosTemporarios::~AtivosTemporarios() { ativosEmbutidos::definirPasta({}); }

void AtivosTemporarios::escrever(const QString& chave, const QByteArray& bytes)
{
    const QString caminho = dir.path() + QLatin1Char('/') + chave;
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray pngDe(int w, int h, QRgb cor) { return bytesPng({ w, h }, QColor::fromRgba(cor)); }

QByteArray wavCurto(int ms)
{
    const int taxa = 22050;
    // The default 60 ms gives 22050 * 60 / 1000 = 1323 samples, or 2646 bytes of PCM.
    const int amostras = taxa * ms / 1000;
    QByteArray pcm(amostras * 2, Qt::Uninitialized);
    for (int i = 0; i < amostras; ++i) {
        const auto v = qint16(8000 * std::sin(2 * M_PI * 440 * i / double(taxa)));
        qToLittleEndian(v, pcm.data() + 2 * i);
    }
    QByteArray w;
    auto u32 = [&w](quint32 v) { char b[4]; qToLittleEndian(v, b); w.append(b, 4); };
    auto u16 = [&w](quint16 v) { char b[2]; qToLittleEndian(v, b); w.append(b, 2); };
    w.append("RIFF");
    // The size counts what follows this field: 36 bytes of headers plus the samples, 2682 for the
    // default length.
    u32(36 + pcm.size());
    w.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(taxa);
    u32(taxa * 2);
    u16(2);
    u16(16);
    w.append("data");
    u32(pcm.size());
    w.append(pcm);
    return w;
}

QString pastaSaida() { return pastaSaidaTestes(); }
