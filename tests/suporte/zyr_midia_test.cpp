/*
 * Checks the image cleaning, which turns a picture into a bounded PNG holding only pixels, and the
 * loader that makes an attachment from a file path. Inputs are mostly built in memory: Qt encodes
 * a small image and the helpers patch or wrap its bytes to get headers, metadata or animation that
 * Qt would not write by itself. The loader tests put such bytes in a temporary folder and fold
 * every expected outcome into one string, so a table can compare successes and both kinds of
 * exception. The loader also depends on a session, whose account may change while it works.
 */
#include "src/servicos/limpeza_imagem.h"
#include "src/suporte/zyr_midia.h"

#include "tests/apoio/esperar.h"
#include "tests/suporte/caixas_mp4.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray codificar(const QImage& img, const char* fmt)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, fmt);
    return b;
}

QImage imagem(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(QColor(40, 90, 160));
    return i;
}

// Takes the size from the PNG header without decoding the pixels.
QSize tamanhoDe(const QByteArray& png)
{
    QBuffer b;
    b.setData(png);
    b.open(QIODevice::ReadOnly);
    return QImageReader(&b, "png").size();
}

// A PNG whose header claims w x h (no pixels follow): only the header is ever read.
QByteArray cabecalhoPng(quint32 w, quint32 h)
{
    QByteArray b = codificar(imagem(1, 1), "png");
    // The width starts at byte 16, after the 8-byte signature, the chunk's 4-byte length and its
    // 4-byte type; the height follows at 20. Both are big-endian.
    qToBigEndian(w, b.data() + 16);
    qToBigEndian(h, b.data() + 20);
    return b;
}

// A JPEG with an EXIF block: orientation 6 (turn right) and a GPS text.
QByteArray jpegComExif(int w, int h)
{
    QByteArray j = codificar(imagem(w, h), "jpeg");
    // Big-endian TIFF header: the mark "MM", the number 42 (the asterisk), and the offset 8 of the
    // first directory. The explicit lengths matter here and below, since a plain literal would end
    // at its first zero byte.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2); // one entry
    // Tag 0x0112, type 3 (16-bit), count 1, and the value 6 in the first two of its four bytes.
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12); // orientation 6
    // A zero offset says that no further directory follows.
    tiff += QByteArray("\0\0\0\0", 4);
    // Loose text after the directory, not a real GPS tag; it is only there to be searched for in
    // the output.
    tiff += "GPSLatitude 48.8584N";
    const QByteArray carga = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The segment length is big-endian and counts its own two bytes but not the marker: a 52-byte
    // load gives 54, written as 0x00 0x36.
    app1 += char((carga.size() + 2) >> 8);
    app1 += char((carga.size() + 2) & 0xFF);
    app1 += carga;
    // Offset 2 is right after the start-of-image marker, where an APP1 segment may stand.
    j.insert(2, app1);
    return j;
}

// The longer side is brought down to 1920 and the other follows in proportion, rounded: 5000 x 10
// gives 10 * 1920 / 5000 = 3.84, so 4. An image already within the limit keeps its size.
TEST(LimpezaImagem, TamanhosDoResultado)
{
    const struct {
        int w, h;
        QSize esperado;
    } casos[] = { { 4000, 3000, { 1920, 1440 } }, { 1920, 1080, { 1920, 1080 } }, { 5000, 10, { 1920, 4 } }, { 10, 5000, { 4, 1920 } } };
    for (const auto& c : casos) {
        const auto png = limpezaImagem::limpar(codificar(imagem(c.w, c.h), "png"), {});
        ASSERT_TRUE(png) << c.w << "x" << c.h;
        EXPECT_EQ(tamanhoDe(*png), c.esperado);
    }
}

TEST(LimpezaImagem, RecusasPeloCabecalhoFormatoETamanho)
{
    // The header claims 6000 * 4001 = 24,006,000 pixels, while the data holds a single one.
    EXPECT_FALSE(limpezaImagem::limpar(cabecalhoPng(6000, 4001), {}));
    EXPECT_FALSE(limpezaImagem::limpar(QByteArray(), {}));
    EXPECT_FALSE(limpezaImagem::limpar(codificar(imagem(8, 8), "tiff"), {}));
    EXPECT_FALSE(limpezaImagem::limpar(codificar(imagem(8, 8), "gif"), {}));
    QByteArray grande = codificar(imagem(8, 8), "png");
    // Zero bytes after the end of a PNG leave it readable, so only the byte limit decides: one
    // byte over is refused, exactly at the limit passes.
    grande.append(QByteArray(9, 0));
    EXPECT_FALSE(limpezaImagem::limpar(grande, { .bytesEntrada = grande.size() - 1 }));
    EXPECT_TRUE(limpezaImagem::limpar(grande, { .bytesEntrada = grande.size() }));
}

// Nothing but pixels leaves: no EXIF (the GPS text with it), no tEXt, the orientation applied.
TEST(LimpezaImagem, MetadadosSomemEOrientacaoVale)
{
    const auto deJpeg = limpezaImagem::limpar(jpegComExif(40, 20), {});
    ASSERT_TRUE(deJpeg);
    // Orientation 6 is a quarter turn, so the sides swap.
    EXPECT_EQ(tamanhoDe(*deJpeg), QSize(20, 40));
    EXPECT_FALSE(deJpeg->contains("GPS"));
    EXPECT_FALSE(deJpeg->contains("Exif"));

    QImage comTexto = imagem(16, 16);
    comTexto.setText(QStringLiteral("Comment"), QStringLiteral("segredo"));
    const QByteArray entrada = codificar(comTexto, "png");
    // Guards the test itself: if the encoder had not written a plain tEXt chunk, its absence later
    // would prove nothing.
    ASSERT_TRUE(entrada.contains("tEXt"));
    const auto limpo = limpezaImagem::limpar(entrada, {});
    ASSERT_TRUE(limpo);
    EXPECT_FALSE(limpo->contains("tEXt"));
    EXPECT_FALSE(limpo->contains("segredo"));
    // Only image chunks, in order.
    QStringList tipos;
    // Walks the chunks after the 8-byte signature. Each one is a 4-byte length, a 4-byte type, n
    // bytes of data and a 4-byte checksum, hence the step of n + 12.
    for (qsizetype p = 8; p + 8 <= limpo->size();) {
        const quint32 n = qFromBigEndian<quint32>(limpo->constData() + p);
        tipos << QString::fromLatin1(limpo->mid(p + 4, 4));
        p += n + 12;
    }
    EXPECT_EQ(tipos.first(), "IHDR");
    EXPECT_EQ(tipos.last(), "IEND");
    EXPECT_EQ(tipos.filter(QRegularExpression(QStringLiteral("^(IHDR|IDAT|IEND)$"))).size(), tipos.size());
}

// Fixture for the loader. The session uses contaIgual and jogo, so both must be declared before
// it.
class ZyrMidiaTeste : public testing::Test {
protected:
    QTemporaryDir dir;
    bool contaIgual = true;
    Notificador jogo;
    ZyrSessao sessao { [this] { return contaIgual; }, { &jogo } };

    QString gravar(const QString& nome, const QByteArray& b)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(b);
        return f.fileName();
    }
    // Runs the loader and names the outcome: type and name of the attachment, "nada" when none
    // came back, or the exception's kind and code. Other exceptions pass through and fail the
    // test.
    QString resultado(const QString& caminho)
    {
        try {
            const auto a = esperar(ZyrMidia::deArquivo(caminho, &sessao));
            return a ? a->mime + QLatin1Char(' ') + a->nome : QStringLiteral("nada");
        } catch (const ZyrFalha& f) {
            return QStringLiteral("falha:") + f.codigo;
        } catch (const ErroFormatoZyr& e) {
            return QStringLiteral("formato:") + QString::fromUtf8(e.what());
        }
    }
};

TEST_F(ZyrMidiaTeste, CaminhosDeFotoEVideo)
{
    const caixas::Bytes clipe = caixas::clipe({});
    const QByteArray video(reinterpret_cast<const char*>(clipe.data()), qsizetype(clipe.size()));
    QByteArray exata = codificar(imagem(8, 8), "png");
    // Padding brings the file to exactly the maximum, which still loads; the "grande.png" row adds
    // one byte and is refused.
    exata.append(QByteArray(ZyrAnexo::maximo - exata.size(), 0));
    // The same clip is used under three extensions, so the type follows the file name, in either
    // case of letters, and "webm" is refused despite its good content. An image over the size
    // limit raises ZyrFalha, a video over it ErroFormatoZyr.
    const struct {
        QString nome;
        QByteArray bytes;
        const char* esperado;
    } casos[] = {
        { "f.png", codificar(imagem(30, 20), "png"), "image/png foto.png" },
        { "f.webp", codificar(imagem(30, 20), "webp"), "image/png foto.png" },
        { "exata.png", exata, "image/png foto.png" },
        { "grande.png", exata + "x", "falha:anexo_invalido" },
        { "tiff.png", codificar(imagem(8, 8), "tiff"), "formato:imagem_invalida" },
        { "enorme.png", cabecalhoPng(6000, 4001), "falha:anexo_invalido" },
        { "CLIPE.MOV", video, "video/quicktime video.mov" },
        { "clipe.mp4", video, "video/mp4 video.mp4" },
        { "clipe.webm", video, "formato:video_invalido" },
        { "longo.mp4", video + QByteArray(ZyrAnexo::maximo, 0), "formato:anexo_invalido" },
    };
    for (const auto& c : casos)
        EXPECT_EQ(resultado(gravar(c.nome, c.bytes)), QString::fromUtf8(c.esperado)) << qPrintable(c.nome);
    EXPECT_EQ(resultado(dir.filePath(QStringLiteral("nao_existe.png"))), "falha:anexo_invalido");
}

// A FIFO never ends: it is refused without being read.
TEST_F(ZyrMidiaTeste, FifoRecusadaSemLer)
{
    const QString fifo = dir.filePath(QStringLiteral("fila.png"));
    // Nobody writes to this FIFO, so an ordinary blocking open would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(resultado(fifo), "falha:anexo_invalido");
    const QString fifoVideo = dir.filePath(QStringLiteral("fila.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoVideo).constData(), 0600), 0);
    EXPECT_EQ(resultado(fifoVideo), "falha:anexo_invalido");
}

TEST_F(ZyrMidiaTeste, ContaMudaDuranteALimpezaNadaVolta)
{
    const QString c = gravar(QStringLiteral("f.png"), codificar(imagem(2000, 1000), "png"));
    auto t = ZyrMidia::deArquivo(c, &sessao);
    // The flag changes before the signal, so that whoever asks the account check on hearing it
    // already gets false.
    contaIgual = false;
    emit jogo.mudou();
    EXPECT_FALSE(esperar(std::move(t)));
}

} // namespace

namespace {

// Two frames in an animated WebP container, each the image chunk of a still one.
QByteArray webpAnimada(const QImage& a, const QImage& b)
{
    // WebP stores these sizes and offsets as 24-bit little-endian numbers.
    const auto le24 = [](QByteArray& o, quint32 v) {
        o += char(v & 0xFF);
        o += char((v >> 8) & 0xFF);
        o += char((v >> 16) & 0xFF);
    };
    // A RIFF chunk: type, 32-bit size, data, and a zero byte to reach an even length. The size
    // does not count that padding. Copying n as it lies in memory relies on a little-endian
    // machine.
    const auto pedaco = [](const QByteArray& tipo, const QByteArray& dados) {
        QByteArray c = tipo;
        const quint32 n = quint32(dados.size());
        c += QByteArray(reinterpret_cast<const char*>(&n), 4);
        c += dados;
        if (dados.size() % 2)
            c += '\0';
        return c;
    };
    QByteArray corpo = "WEBP";
    QByteArray vp8x;
    vp8x += char(0x02); // animation
    vp8x += QByteArray(3, 0);
    // Dimensions are stored minus one: a width of 24 is written as 23.
    le24(vp8x, quint32(a.width() - 1));
    le24(vp8x, quint32(a.height() - 1));
    corpo += pedaco("VP8X", vp8x);
    corpo += pedaco("ANIM", QByteArray(6, 0));
    for (const QImage& q : { a, b }) {
        const QByteArray still = codificar(q, "webp");
        QByteArray f;
        // The frame header: x and y offset, both zero, then width and height minus one, a duration
        // of 100 ms and a flags byte.
        le24(f, 0);
        le24(f, 0);
        le24(f, quint32(q.width() - 1));
        le24(f, quint32(q.height() - 1));
        le24(f, 100);
        f += char(0);
        // Skips "RIFF", the size and "WEBP", 12 bytes in all, which only a whole file carries.
        f += still.mid(12); // the still's image chunk
        corpo += pedaco("ANMF", f);
    }
    QByteArray riff = "RIFF";
    // The RIFF size counts from "WEBP" on, without the first eight bytes.
    const quint32 n = quint32(corpo.size());
    riff += QByteArray(reinterpret_cast<const char*>(&n), 4);
    return riff + corpo;
}

TEST(LimpezaImagem, WebpAnimadaViraOPrimeiroQuadro)
{
    QImage vermelho(24, 16, QImage::Format_RGB32);
    vermelho.fill(Qt::red);
    QImage azul(24, 16, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    const QByteArray anim = webpAnimada(vermelho, azul);
    {
        QBuffer b;
        b.setData(anim);
        b.open(QIODevice::ReadOnly);
        QImageReader r(&b, "webp");
        // Confirms that Qt reads the handmade file as two frames; otherwise the test would only
        // cover a still image.
        ASSERT_EQ(r.imageCount(), 2);
    }
    const auto png = limpezaImagem::limpar(anim, {});
    ASSERT_TRUE(png);
    const QImage img = QImage::fromData(*png, "png");
    EXPECT_EQ(img.size(), QSize(24, 16));
    // Lossy WebP shifts colours a little, hence bounds and not equality. The second frame, or a
    // blend of both, would miss them.
    EXPECT_GT(qRed(img.pixel(12, 8)), 200);
    EXPECT_LT(qBlue(img.pixel(12, 8)), 60);
    EXPECT_FALSE(png->contains("ANMF"));
}

} // namespace
