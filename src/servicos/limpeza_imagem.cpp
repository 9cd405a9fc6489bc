/*
 * Turns picture bytes from outside into either a decoded image for the screen or a re-encoded
 * picture that holds pixels alone. Both paths sniff the format from the first bytes, set up a
 * Leitor over the data, and compare the header's size with the caller's bounds before read()
 * decodes anything. The cleaning path then copies the pixels into a new image, encodes that, and
 * for PNG passes the encoder's output through a chunk filter. The coroutine variants run the same
 * blocking functions on a pool thread.
 */
#include "src/servicos/limpeza_imagem.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace limpezaImagem {

LeituraLimitada lerArquivo(const QString& caminho, qint64 limite)
{
    // Not blocking at open: a FIFO would wait there for a writer before the type is known.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    // The state starts as `falhou`, so the early returns below report a failure without setting
    // anything.
    LeituraLimitada r;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return r;
    }
    QByteArray b;
    // One byte past the limit is enough to tell a file at the limit from one over it. With a limit
    // of 1000 and a reported size of 300 the buffer starts at 301 bytes: the spare byte lets the
    // next read return 0 without growing the buffer.
    b.resize(qsizetype(std::min<qint64>(limite + 1, std::max<qint64>(st.st_size, 0) + 1)));
    qint64 lidos = 0;
    for (;;) {
        // A file may hold more than fstat reported. From a reported size of 0 and a high limit the
        // buffer grows 1, 65538, 196612 bytes, stopping at limit + 1. It must grow before the
        // read, since a read of zero bytes would look like the end of the file.
        if (lidos == b.size()) {
            if (lidos > limite)
                break;
            b.resize(qsizetype(std::min<qint64>(limite + 1, lidos * 2 + 65'536)));
        }
        const ssize_t n = ::read(fd, b.data() + lidos, size_t(b.size() - lidos));
        if (n < 0) {
            // A signal arrived before any byte was read; that is no failure, so the read is
            // repeated.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        lidos += n;
    }
    ::close(fd);
    b.truncate(qsizetype(lidos));
    // Past the limit only the state is returned; the partial bytes are dropped.
    r.estado = lidos > limite ? LeituraLimitada::Estado::grande : LeituraLimitada::Estado::ok;
    if (r.estado == LeituraLimitada::Estado::ok)
        r.bytes = std::move(b);
    return r;
}

QByteArray formato(const QByteArray& b)
{
    if (b.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return "jpeg";
    if (b.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return "png";
    // Bytes 4 to 7 of a RIFF file are its size, so they are skipped between the two marks.
    if (b.size() >= 12 && b.startsWith("RIFF") && b.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

bool blocosCabem(const QByteArray& b)
{
    if (formato(b) != "png")
        return true;
    qsizetype p = 8;
    // Besides its data a chunk takes 12 bytes: length and type before it, checksum after it.
    while (p + 12 <= b.size()) {
        const quint32 n = qFromBigEndian<quint32>(b.constData() + p);
        // The length is compared with what remains, not added to `p`, so a huge one cannot
        // overflow. In 57 bytes, the chunk at 8 may claim 37 bytes but not 38.
        if (qint64(n) > b.size() - p - 12)
            return false;
        if (std::memcmp(b.constData() + p + 4, "IEND", 4) == 0)
            return true;
        p += qsizetype(n) + 12;
    }
    return false;
}

namespace {

// A decoder over `bytes` (of the sniffed format `fmt`) with the checks every picture from outside
// goes through: chunk lengths against the data, and an allocation cap fit for `pixels`. `tamanho`
// is the header's size, invalid when the data cannot be handed to the decoder.
struct Leitor {
    // Declared before the reader that points to it, so it is destroyed after that reader.
    QBuffer buf;
    QImageReader leitor;
    QSize tamanho;

    // The cap is four bytes a pixel in MiB, plus 16: 24000000 pixels give 91 + 16 = 107.
    Leitor(const QByteArray& bytes, const QByteArray& fmt, qint64 pixels)
    {
        // `tamanho` stays invalid here, and the callers' test for a side of zero or less then
        // refuses the picture.
        if (!blocosCabem(bytes))
            return;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        leitor.setDevice(&buf);
        leitor.setFormat(fmt);
        leitor.setDecideFormatFromContent(false);
        // Decoders may allocate past the pixel count for their own buffers: a little room, no more.
        leitor.setAllocationLimit(int(std::min<qint64>(pixels * 4 / (1024 * 1024) + 16, 1 << 20)));
        tamanho = leitor.size();
    }
};

} // namespace

QImage ler(const QByteArray& bytes, const LimitesLeitura& l)
{
    if (bytes.isEmpty() || bytes.size() > l.bytes || l.lado <= 0)
        return {};
    const QByteArray fmt = formato(bytes);
    if (fmt.isEmpty())
        return {};
    Leitor d(bytes, fmt, qint64(l.lado) * l.lado);
    QImageReader& leitor = d.leitor;
    const QSize t = d.tamanho;
    if (t.width() <= 0 || t.height() <= 0 || t.width() > l.lado || t.height() > l.lado)
        return {};
    // `escolher` wins over `largura`, and `largura` over `cobrir`. A width of 400 for an 800x600
    // picture gives a height of 300; the lower clamp keeps a very flat picture at least one pixel
    // high.
    if (l.escolher) {
        if (const QSize alvo = l.escolher(t); alvo.isValid() && alvo != t)
            leitor.setScaledSize(alvo.boundedTo(QSize(l.lado, l.lado)));
    } else if (l.largura > 0)
        leitor.setScaledSize(QSize(std::min(l.largura, l.lado), std::clamp(int(std::lround(double(l.largura) * t.height() / t.width())), 1, l.lado)));
    else if (l.cobrir > 0 && (t.width() > l.cobrir || t.height() > l.cobrir))
        leitor.setScaledSize(t.scaled(l.cobrir, l.cobrir, Qt::KeepAspectRatioByExpanding));
    return leitor.read();
}

QCoro::Task<QImage> lerAoFundo(QByteArray bytes, LimitesLeitura limites)
{
    // The worker owns its bytes and bounds. `limites.escolher`, when set, is therefore called on
    // the worker thread too.
    auto f = QtConcurrent::run([b = std::move(bytes), limites] { return ler(b, limites); });
    co_return co_await f;
}

std::optional<QByteArray> somentePixels(const QByteArray& png)
{
    static const QByteArray assinatura = QByteArrayLiteral("\x89PNG\r\n\x1A\n");
    if (!png.startsWith(assinatura))
        return std::nullopt;
    QByteArray saida = assinatura;
    qsizetype p = assinatura.size();
    while (p + 12 <= png.size()) {
        const quint32 n = qFromBigEndian<quint32>(png.constData() + p);
        if (qint64(n) > png.size() - p - 12)
            return std::nullopt;
        const QByteArray tipo = png.mid(p + 4, 4);
        // Kept chunks are copied whole, length and checksum included, so no checksum has to be
        // computed again.
        if (tipo == "IHDR" || tipo == "PLTE" || tipo == "tRNS" || tipo == "IDAT" || tipo == "IEND")
            saida += png.mid(p, qsizetype(n) + 12);
        p += qsizetype(n) + 12;
        // Whatever follows the end chunk is left out.
        if (tipo == "IEND")
            return saida;
    }
    return std::nullopt;
}

ImagemLimpa limparComMotivo(const QByteArray& bytes, const LimitesImagem& limites)
{
    using E = ImagemLimpa::Estado;
    if (bytes.size() > limites.bytesEntrada)
        return { E::grande, {} };
    if (bytes.isEmpty())
        return {};
    const QByteArray fmt = formato(bytes);
    if (fmt.isEmpty())
        return {};
    Leitor d(bytes, fmt, limites.pixels);
    QImageReader& leitor = d.leitor;
    // The orientation has to be turned into pixels here, because the metadata that states it does
    // not survive the copy below.
    leitor.setAutoTransform(true);
    const QSize tam = d.tamanho;
    const qint64 w = tam.width();
    const qint64 h = tam.height();
    if (w <= 0 || h <= 0)
        return {};
    // Both sides are 64-bit, so the product cannot overflow.
    if (w * h > limites.pixels)
        return { E::dimensoes, {} };
    const qint64 maior = std::max(w, h);
    // A 4000x3000 picture with `lado` 1920 gets s = 0.48 and becomes 1920x1440. At 8000x2 the
    // short side rounds to 0 and is raised to 1. Smaller pictures keep their size.
    const double s = maior <= limites.lado ? 1.0 : double(limites.lado) / double(maior);
    const auto alvo = [&](qint64 v) { return int(std::clamp<double>(std::round(double(v) * s), 1, limites.lado)); };
    leitor.setScaledSize(QSize(alvo(w), alvo(h)));
    const QImage lida = leitor.read();
    if (lida.isNull())
        return {};
    const bool jpeg = limites.saida == LimitesImagem::Saida::jpeg;
    // A fresh image: the pixels only, nothing the decoder attached to them. JPEG has no
    // transparency: see-through pixels land on white.
    QImage origem;
    if (jpeg) {
        origem = QImage(lida.size(), QImage::Format_RGB32);
        if (origem.isNull())
            return {};
        origem.fill(Qt::white);
        QPainter p(&origem);
        p.drawImage(0, 0, lida);
    } else {
        origem = lida.convertToFormat(lida.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    QImage nova(origem.size(), origem.format());
    if (nova.isNull())
        return {};
    // Copying row by row takes the pixels but not the text or colour profile that a converted
    // image can still carry. Equal size and format give both images the same row length.
    for (int y = 0; y < origem.height(); ++y)
        std::memcpy(nova.scanLine(y), origem.constScanLine(y), size_t(origem.bytesPerLine()));
    QByteArray saida;
    QBuffer destino(&saida);
    destino.open(QIODevice::WriteOnly);
    QImageWriter escritor(&destino, jpeg ? "jpeg" : "png");
    if (jpeg)
        escritor.setQuality(std::clamp(limites.qualidade, 0, 100));
    if (!escritor.write(nova))
        return {};
    // The PNG encoder may add chunks of its own, so its output is filtered as well.
    std::optional<QByteArray> limpo = jpeg ? std::optional<QByteArray>(saida) : somentePixels(saida);
    if (!limpo)
        return {};
    // The bound applies to the final bytes, after the filter.
    if (limpo->size() > limites.bytesSaida)
        return { E::grande, {} };
    return { E::ok, std::move(*limpo) };
}

std::optional<QByteArray> limpar(const QByteArray& bytes, const LimitesImagem& limites)
{
    ImagemLimpa r = limparComMotivo(bytes, limites);
    if (r.estado != ImagemLimpa::Estado::ok)
        return std::nullopt;
    return std::move(r.bytes);
}

QCoro::Task<ImagemLimpa> limparComMotivoAoFundo(QByteArray bytes, LimitesImagem limites)
{
    auto f = QtConcurrent::run([b = std::move(bytes), limites] { return limparComMotivo(b, limites); });
    co_return co_await f;
}

QCoro::Task<std::optional<QByteArray>> limparAoFundo(QByteArray bytes, LimitesImagem limites)
{
    auto f = QtConcurrent::run([b = std::move(bytes), limites] { return limpar(b, limites); });
    co_return co_await f;
}

} // namespace limpezaImagem
