// Pictures from outside go through one reader: a PNG whose text chunk claims 1.6 GB is refused
// before the decoder allocates it, on every road (attachment, player photo, pack art, the reader
// itself), and the reader keeps decoding honest pictures at the size asked for.
#include "src/ligacao/ligacao_kit.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/rede/api.h"
#include "src/servicos/arte.h"
#include "src/servicos/limpeza_imagem.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/avatar.h"
#include "src/widgets/imagem_esfumada.h"
#include "ui/kit/ligacao.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/leitor_memoria.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// PNG's CRC-32 over a chunk's type and data: a header with a bad one is refused before the
// chunks after it are read.
quint32 crc(const QByteArray& b)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : b) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray bloco(const char* tipo, const QByteArray& dados, quint32 comprimento)
{
    QByteArray b(4, '\0');
    qToBigEndian(comprimento, b.data());
    QByteArray fim(4, '\0');
    qToBigEndian(crc(QByteArray(tipo, 4) + dados), fim.data());
    return b + QByteArray(tipo, 4) + dados + fim;
}

// 100 bytes: a 1x1 header, then a text chunk that claims 0x6400000f bytes and holds a few.
QByteArray pngTextoGigante()
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(1, ihdr.data());
    qToBigEndian<quint32>(1, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    QByteArray b = QByteArrayLiteral("\x89PNG\r\n\x1A\n") + bloco("IHDR", ihdr, 13);
    b += bloco("tEXt", QByteArray("Comment\0", 8), 0x6400000f);
    b += QByteArray(100 - b.size(), 'x');
    return b;
}

// The peak resident size (KiB) of this process since the last reset.
qint64 picoKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

TEST(LeituraImagem, PngQueMenteOTamanhoDeUmBlocoNaoAlocaNada)
{
    const QByteArray png = pngTextoGigante();
    ASSERT_EQ(png.size(), 100);
    EXPECT_FALSE(limpezaImagem::blocosCabem(png));

    ServidorHttpFalso srv;
    Api api;
    api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
    srv.responder("GET", QStringLiteral("/tarvix/api/v1/foto/m"), ServidorHttpFalso::bruta(200, png, "image/png"));
    const auto foto = fotoDoAvatar(QStringLiteral("/foto/m"), &api);
    ASSERT_TRUE(foto);

    struct Caso {
        const char* caminho;
        std::function<bool()> ler; // true when a picture came out
    };
    const Caso casos[] = {
        { "attachment", [&] { return limpezaImagem::limparComMotivo(png, {}).estado == ImagemLimpa::Estado::ok; } },
        { "player photo", [&] { return !esperar(baixarFotoAvatar(*foto, 64)).isNull(); } },
        { "reader", [&] { return !esperar(limpezaImagem::lerAoFundo(png, {})).isNull(); } },
    };
    for (const Caso& c : casos) {
        if (!zerarPico())
            GTEST_SKIP() << "no /proc/self/clear_refs";
        const qint64 antes = picoKiB();
        EXPECT_FALSE(c.ler()) << c.caminho;
        // Whatever the decoder may need for a 1x1 picture; the lie would cost 1.6 GB.
        EXPECT_LT(picoKiB() - antes, 64 * 1024) << c.caminho;
    }
}

TEST(LeituraImagem, DecodificaNoTamanhoPedidoDentroDosLimites)
{
    const QByteArray quadrado = bytesPng({ 200, 100 }, Qt::red);
    struct Caso {
        const char* nome;
        QByteArray bytes;
        LimitesLeitura limites;
        QSize esperado; // invalid: refused
    };
    QByteArray semFim = quadrado;
    semFim.chop(12); // no end chunk
    QByteArray cauda = quadrado;
    cauda.insert(cauda.size() - 12, bloco("tEXt", "a", 1)); // a whole text chunk is fine
    const Caso casos[] = {
        { "as is", quadrado, {}, { 200, 100 } },
        { "cover", quadrado, { .cobrir = 50 }, { 100, 50 } },
        { "cover never grows", quadrado, { .cobrir = 400 }, { 200, 100 } },
        { "width", quadrado, { .largura = 40 }, { 40, 20 } },
        { "side over the bound", quadrado, { .lado = 199 }, {} },
        { "bytes over the bound", quadrado, { .bytes = quadrado.size() - 1 }, {} },
        { "no end chunk", semFim, {}, {} },
        { "extra chunk", cauda, {}, { 200, 100 } },
        { "not a picture", QByteArray("GIF89a\x01\x00\x01\x00", 10), {}, {} },
        { "empty", {}, {}, {} },
    };
    for (const Caso& c : casos) {
        const QImage img = limpezaImagem::ler(c.bytes, c.limites);
        EXPECT_EQ(img.isNull(), !c.esperado.isValid()) << c.nome;
        if (c.esperado.isValid())
            EXPECT_EQ(img.size(), c.esperado) << c.nome;
    }
    EXPECT_EQ(esperar(limpezaImagem::lerAoFundo(quadrado, { .cobrir = 50 })).size(), QSize(100, 50));
}

// Pack files are outside input too: the same lying PNG served as art is refused cheaply by every
// widget that shows pack art, while an honest picture under the same key still shows.
TEST(LeituraImagem, ArteDoPacoteMentirosaERecusadaSemCusto)
{
    const QString chave = Arte::liga(QStringLiteral("astral"));
    const QString fundo = QStringLiteral("assets/art/telas/fundo.png");
    const QString mundo = QStringLiteral("assets/art/arenas/chao.png");
    auto leitor = std::make_unique<LeitorEmMemoria>();
    LeitorEmMemoria* l = leitor.get();
    definirLeitorAtivos(std::move(leitor));
    Arte::definirAssets({ chave, fundo, mundo });
    ligarKitAoApp();

    struct Caso {
        const char* caminho;
        std::function<bool()> ler; // true when a picture came out
    };
    const Caso casos[] = {
        { "art widget", [&] {
             EmblemaLiga e(QStringLiteral("astral"), 40);
             EXPECT_TRUE(ate([&] { return !e.imagem()->carregando(); }, 10000));
             return !e.imagem()->imagem().isNull();
         } },
        { "faded picture", [&] {
             ImagemEsfumada::esquecerCache();
             ImagemEsfumada w(fundo, new QWidget);
             w.resize(40, 40);
             w.show();
             EXPECT_TRUE(ate([] { return ImagemEsfumada::geracoesEmCurso() == 0; }, 10000));
             return !w.imagem().isNull();
         } },
        { "match art", [&] { return !esperar(ArtePartida::carregar(mundo)).isNull(); } },
        { "kit icon", [&] { return !ligacaoKit().decodificarIcone(l->arquivos.value(chave)).isNull(); } },
    };
    for (const bool honesta : { false, true }) {
        const QByteArray png = honesta ? bytesPng({ 24, 24 }, Qt::green) : pngTextoGigante();
        for (const QString& k : { chave, fundo, mundo })
            l->arquivos[k] = png;
        ArtePartida::reiniciar();
        for (const Caso& c : casos) {
            if (!zerarPico())
                GTEST_SKIP() << "no /proc/self/clear_refs";
            const qint64 antes = picoKiB();
            EXPECT_EQ(c.ler(), honesta) << c.caminho;
            EXPECT_LT(picoKiB() - antes, 64 * 1024) << c.caminho;
        }
    }
    ArtePartida::reiniciar();
    ImagemEsfumada::esquecerCache();
    Arte::esquecer();
    definirLeitorAtivos(nullptr);
}
