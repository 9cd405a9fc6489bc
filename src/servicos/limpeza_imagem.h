#pragma once
// Cleaning a picture from outside before it leaves the device: only JPEG, PNG and WebP are
// decoded, the header's size is checked before any pixel is, the decoder's allocation is capped,
// the orientation is applied, and the result is a fresh PNG (or JPEG) that carries pixels and
// nothing else (no text, no colour profile, no further frames). The bounds are the caller's.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct LimitesImagem {
    enum class Saida { png, jpeg };
    qint64 bytesEntrada = 8'388'608;
    qint64 pixels = 24'000'000;
    int lado = 1920; // longest side of the result
    qint64 bytesSaida = 8'388'608;
    Saida saida = Saida::png;
    int qualidade = 90; // JPEG only
};

// A cleaning's outcome: the picture, or why there is none.
struct ImagemLimpa {
    // `grande`: past a byte bound; `dimensoes`: past the pixel bound (the header's size alone).
    enum class Estado { ok, grande, dimensoes, invalida };
    Estado estado = Estado::invalida;
    QByteArray bytes;
};

// What a capped read of a file gave.
struct LeituraLimitada {
    enum class Estado { ok, grande, falhou };
    Estado estado = Estado::falhou;
    QByteArray bytes;
};

// Bounds of a picture from outside read for the screen (photos, news, catalogue art).
struct LimitesLeitura {
    qint64 bytes = 8'388'608;
    int lado = 4096; // longest side the header may claim
    int cobrir = 0; // > 0: shrunk (never grown) to cover a square of this side
    int largura = 0; // > 0: scaled to this width, the height following
    // When set, the decoded size chosen from the header's (already within `lado`); an invalid
    // answer decodes at the header's size.
    std::function<QSize(QSize)> escolher;
};

namespace limpezaImagem {

// The file's bytes, never more than `limite` + 1 of them read whatever its size claims; only a
// regular file is read (a FIFO or device would never end). `grande` past the limit.
LeituraLimitada lerArquivo(const QString& caminho, qint64 limite);

// The format by its first bytes: "jpeg", "png", "webp", or empty.
QByteArray formato(const QByteArray& bytes);

// The cleaned PNG, or none when the picture is refused.
std::optional<QByteArray> limpar(const QByteArray& bytes, const LimitesImagem& limites);
// The same, telling a picture past a size bound (bytes in or out, pixels) from one that does not
// decode.
ImagemLimpa limparComMotivo(const QByteArray& bytes, const LimitesImagem& limites);
QCoro::Task<ImagemLimpa> limparComMotivoAoFundo(QByteArray bytes, LimitesImagem limites);
// The same on a worker thread.
QCoro::Task<std::optional<QByteArray>> limparAoFundo(QByteArray bytes, LimitesImagem limites);

// The one reader of pictures from outside: a JPEG, PNG or WebP by its first bytes, its size in
// bytes and its header's size checked before any pixel is decoded, under the decoder's
// allocation cap. A null image when refused. Blocking: the screen's callers use lerAoFundo.
QImage ler(const QByteArray& bytes, const LimitesLeitura& limites);
// The same on a worker thread.
QCoro::Task<QImage> lerAoFundo(QByteArray bytes, LimitesLeitura limites);

// false for a PNG with a chunk that claims more bytes than follow it or without its end chunk:
// the decoder would allocate what the length claims before finding the data short.
bool blocosCabem(const QByteArray& bytes);

// A PNG with only its image chunks (IHDR, PLTE, tRNS, IDAT, IEND); none when it is no PNG.
std::optional<QByteArray> somentePixels(const QByteArray& png);

} // namespace limpezaImagem
