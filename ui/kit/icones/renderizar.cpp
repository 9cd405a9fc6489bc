// Renders every SVG drawing of a folder to a PNG of 96 x 96 pixels (run by gerar.sh; not part
// of the build).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Takes the source and target folders as arguments and goes through the drawings in name order.
// Missing arguments end it with code 2; the first drawing that does not parse ends it with code 1,
// leaving the PNGs already written in place.
int main(int argc, char** argv)
{
    // Set before the application object exists, since that is when Qt picks its platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: renderizar <pasta-svg> <pasta-png>\n");
        return 2;
    }
    const QDir origem(QString::fromLocal8Bit(argv[1]));
    const QDir destino(QString::fromLocal8Bit(argv[2]));
    const int lado = 96;
    int n = 0;
    for (const QString& nome : origem.entryList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name)) {
        QSvgRenderer r(origem.filePath(nome));
        if (!r.isValid()) {
            std::fprintf(stderr, "invalido: %s\n", qPrintable(nome));
            return 1;
        }
        QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        r.render(&p, QRectF(0, 0, lado, lado));
        // Painting ends before the image is saved.
        p.end();
        QString png = nome;
        png.replace(QStringLiteral(".svg"), QStringLiteral(".png"));
        img.save(destino.filePath(png), "PNG", 9);
        ++n;
    }
    std::printf("%d icones\n", n);
    return 0;
}
