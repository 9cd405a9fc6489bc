/*
 * Draws sample strings in each requested text style on an off-screen image, so that the font faces
 * are loaded and the glyphs rasterised before a widget needs them. The pending styles sit in a
 * list shared with a zero-interval timer, and each timeout takes one off and draws it. The picture
 * itself is never shown.
 */
#include "ui/tema/aquecer_texto.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// In pieces short enough to stay inside the picture at the largest size: a glyph drawn wholly
// outside it may be skipped before it is rasterised.
const QStringList& amostras()
{
    static const QStringList a {
        QStringLiteral("ABCDEFGHIJKLM"), QStringLiteral("NOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklm"),
        QStringLiteral("nopqrstuvwxyz"), QStringLiteral("0123456789%+-"), QStringLiteral(".,:;!?()/·…'\"#"),
        QStringLiteral("ÁÂÃÀÇÉÊÍÓÔÕÚ"), QStringLiteral("áâãàçéêíóôõú"),
    };
    return a;
}

void aquecerUm(const EstiloTexto& e)
{
    // Kept between calls and never cleared: nothing reads its pixels, so samples may pile up on
    // one another.
    static QImage tela(1024, 96, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tela);
    p.setFont(e.fonte());
    p.setPen(Qt::white);
    for (const QString& s : amostras())
        p.drawText(QPointF(0, 72), s);
}

} // namespace

const QList<EstiloTexto>& estilosFrequentes()
{
    static const QList<EstiloTexto> e = [] {
        QList<EstiloTexto> r;
        for (double t : { 10.0, 10.5, 11.0, 11.5, 12.0, 12.5, 13.0, 13.5, 14.0, 15.0, 16.0 })
            r << corpoEstilo(t);
        for (double t : { 9.0, 11.0, 11.5, 12.0, 12.5, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0, 22.0, 23.0, 24.0, 28.0 })
            r << tituloEstilo(t);
        // Badges, prices and hero-select captions.
        for (double t : { 9.0, 10.0, 11.0, 11.5, 12.0, 12.5, 13.0, 15.0 })
            r << corpoEstilo(t, { .peso = 800 });
        for (double t : { 11.5, 12.5 })
            r << corpoEstilo(t, { .peso = 600 });
        return r;
    }();
    return e;
}

void aquecerTexto(QObject* dono, QList<EstiloTexto> estilos)
{
    if (!dono || estilos.isEmpty())
        return;
    // A child of `dono`, so destroying the owner also ends the connection and frees the list its
    // lambda holds.
    auto* timer = new QTimer(dono);
    timer->setInterval(0);
    auto resta = std::make_shared<QList<EstiloTexto>>(std::move(estilos));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, resta] {
        // The list has at least one style here: empty input returned early, and the timer goes
        // once the last is drawn.
        aquecerUm(resta->takeFirst());
        if (resta->isEmpty())
            timer->deleteLater();
    });
    timer->start();
}
