// Every picture of the run as a labelled thumbnail grid: saida-testes/folha_contatos.png for the
// whole run and one folha_contatos.png per folder, so a run can be looked at in one glance.
#include "tests/apoio/saida.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Collects the PNGs under the test output folder as thumbnails, sorts them by relative path and
// draws them into one grid for the whole run and one for each subfolder that holds pictures. The
// grids take pointers into a single vector of thumbnails, so that vector must be filled and sorted
// before the first pointer is taken. Finished sheets carry this name, which is also how a later
// run leaves them out.
const QString kNome = QStringLiteral("folha_contatos.png");
constexpr int kColunas = 8;
constexpr int kLargura = 240;
constexpr int kAltura = 135;
constexpr int kRotulo = 18;
constexpr int kMargem = 6;

struct Miniatura {
    QString rotulo; // the path under saida-testes
    QImage imagem;
};

QImage montar(const std::vector<const Miniatura*>& itens)
{
    // Rounds up: 9 pictures give (9 + 7) / 8 = 2 rows. None give 0, which the sheet height raises
    // to one blank row.
    const int linhas = (int(itens.size()) + kColunas - 1) / kColunas;
    const int celulaL = kLargura + kMargem, celulaA = kAltura + kRotulo + kMargem;
    QImage folha(kMargem + kColunas * celulaL, kMargem + std::max(1, linhas) * celulaA, QImage::Format_RGB32);
    folha.fill(QColor(0xFF101820u));
    QPainter p(&folha);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const QFontMetrics fm(f);
    for (std::size_t i = 0; i < itens.size(); ++i) {
        // Picture 9 lands in column 1, row 1: x = 6 + 246 = 252, y = 6 + 159 = 165.
        const int x = kMargem + int(i % kColunas) * celulaL, y = kMargem + int(i / kColunas) * celulaA;
        const QImage& m = itens[i]->imagem;
        // Centred in its cell, aspect kept.
        p.drawImage(QPoint(x + (kLargura - m.width()) / 2, y + (kAltura - m.height()) / 2), m);
        p.setPen(QColor(0xFF9DB3C6u));
        p.drawText(QRect(x, y + kAltura, kLargura, kRotulo), Qt::AlignCenter, fm.elidedText(itens[i]->rotulo, Qt::ElideMiddle, kLargura));
    }
    return folha;
}

TEST(FolhaContatos, CadaImagemDaRodadaNumaGrade)
{
    const QDir raiz(pastaSaidaTestes());
    std::vector<Miniatura> todas;
    QDirIterator it(raiz.path(), { QStringLiteral("*.png") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        if (QFileInfo(caminho).fileName() == kNome)
            continue;
        QImageReader leitor(caminho);
        const QSize s = leitor.size();
        if (s.isEmpty())
            continue;
        // Must be set before read(). A 1920x1080 picture becomes 240x135, a square one 135x135,
        // and a smaller one is enlarged.
        leitor.setScaledSize(s.scaled(kLargura, kAltura, Qt::KeepAspectRatio));
        QImage m = leitor.read();
        if (!m.isNull())
            todas.push_back({ raiz.relativeFilePath(caminho), std::move(m) });
    }
    std::sort(todas.begin(), todas.end(), [](const Miniatura& a, const Miniatura& b) { return a.rotulo < b.rotulo; });

    std::map<QString, std::vector<const Miniatura*>> porPasta;
    std::vector<const Miniatura*> geral;
    for (const Miniatura& m : todas) {
        geral.push_back(&m);
        // A picture directly in the root has the path ".", which gets no sheet of its own below.
        porPasta[QFileInfo(m.rotulo).path()].push_back(&m);
    }
    EXPECT_TRUE(montar(geral).save(raiz.filePath(kNome)));
    for (const auto& [pasta, itens] : porPasta)
        if (pasta != QLatin1String("."))
            EXPECT_TRUE(montar(itens).save(raiz.filePath(pasta + QLatin1Char('/') + kNome))) << pasta.toStdString();
}

} // namespace
