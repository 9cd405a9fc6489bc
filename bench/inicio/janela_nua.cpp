// A bare Qt window of the client's size: prints the wall clock (ns since the epoch) once its
// first frame is done, then quits. What the client's start-up is measured against.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class Janela : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (visto_)
            return;
        visto_ = true;
        // The frame is on screen once the paint is flushed, by the next turn of the loop.
        QTimer::singleShot(0, this, [this] {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
            std::printf("primeiro-quadro %lld\n", static_cast<long long>(ns.count()));
            std::fflush(stdout);
            if (const QString foto = qEnvironmentVariable("TARVIX_PRIMEIRO_QUADRO_FOTO"); !foto.isEmpty())
                grab().save(foto);
            QCoreApplication::exit(0);
        });
    }

private:
    bool visto_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Janela j;
    j.setWindowTitle(QStringLiteral("Tarvix"));
    j.setAutoFillBackground(true);
    QPalette p = j.palette();
    p.setColor(QPalette::Window, QColor::fromRgb(6, 13, 22));
    j.setPalette(p);
    j.resize(1280, 720);
    j.show();
    return app.exec();
}
