/*
 * Shows an intro overlay above a child widget and tells waiting code when it has ended. A
 * zero-delay timer starts comecar, which after a pause subscribes quadro to the frame ticker;
 * quadro advances a progress from 0 to 1, from which paintEvent derives the picture. A tap, the
 * end of the progress and a safety timer all go through sair, which stops the clocks and, after a
 * short delay, runs concluir. The end is kept in one process-wide flag and announced through
 * avisoFim; the destructor does the same for a vignette removed early.
 */
#include "src/casa/vinheta.h"

#include "plataforma/notificador.h"
#include "plataforma/ticker.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QStackedLayout>
#include <qcoro/qcorosignal.h>

#include <array>
#include <cmath>
#include <random>

namespace {

bool& terminouNaExecucao()
{
    static bool t = false;
    return t;
}

// The flag is set before the notice, so a listener that asks terminou() already gets true; further
// calls send nothing.
void marcarFim()
{
    if (terminouNaExecucao())
        return;
    terminouNaExecucao() = true;
    VinhetaDaCasa::avisoFim().notificar();
}

struct Particula {
    double x, y, velocidade, raio, fase;
};

// The same layout in every run.
const std::array<Particula, 19>& particulas()
{
    // The fixed seed and the order of the five draws per particle decide the layout, so swapping
    // two draws changes the picture.
    static const std::array<Particula, 19> ps = [] {
        std::array<Particula, 19> r {};
        std::mt19937 g(7);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (auto& p : r) {
            p.x = u(g);
            p.y = u(g);
            p.velocidade = 0.6 + u(g);
            p.raio = 1.2 + 2.6 * u(g);
            p.fase = u(g);
        }
        return r;
    }();
    return ps;
}

double easeOutCubic(double t) { return 1 - std::pow(1 - t, 3); }
double easeInCubic(double t) { return t * t * t; }

// The overlay host: the child, and the vignette above it while it shows.
class PortaDaCasa : public QWidget {
public:
    explicit PortaDaCasa(QWidget* filho)
    {
        setObjectName(QStringLiteral("porta-da-casa"));
        auto* pilha = new QStackedLayout(this);
        pilha->setStackingMode(QStackedLayout::StackAll);
        pilha->setContentsMargins(0, 0, 0, 0);
        pilha->addWidget(filho);
        if (!VinhetaDaCasa::terminou()) {
            VinhetaDaCasa::Parametros p;
            // The callback may outlive the host, hence the QPointer. It runs inside the vignette's
            // own concluir, which is why the widget is removed with deleteLater and not deleted
            // directly.
            QPointer<PortaDaCasa> eu(this);
            p.aoTerminar = [eu] {
                if (eu && eu->vinheta_)
                    eu->vinheta_->deleteLater();
            };
            vinheta_ = new VinhetaDaCasa(p);
            pilha->addWidget(vinheta_);
            pilha->setCurrentWidget(vinheta_);
            vinheta_->raise();
        }
    }

private:
    QPointer<VinhetaDaCasa> vinheta_;
};

} // namespace

Notificador& VinhetaDaCasa::avisoFim()
{
    static Notificador* n = new Notificador;
    return *n;
}

bool VinhetaDaCasa::terminou() { return terminouNaExecucao(); }

void VinhetaDaCasa::reiniciarExecucao() { terminouNaExecucao() = false; }

QCoro::Task<> VinhetaDaCasa::fim()
{
    // The flag is tested first because a late caller would otherwise wait for a signal that has
    // already been sent.
    if (terminou())
        co_return;
    co_await qCoro(&avisoFim(), &Notificador::mudou);
}

QWidget* VinhetaDaCasa::porCima(QWidget* filho) { return new PortaDaCasa(filho); }

// Tags are reduced to a language code: "pt_BR" becomes "pt", and a tag QLocale resolves to "C"
// becomes empty. The application's language is returned even outside the four, so "fr" with "de"
// yields "de", for which the text methods use English.
QString VinhetaDaCasa::lingua(const QString& plataforma, const QString& aplicacao)
{
    const auto codigo = [](const QString& tag) {
        if (tag.isEmpty())
            return QString();
        const QString l = QLocale(tag).name().section(QLatin1Char('_'), 0, 0);
        return l == QLatin1String("C") ? QString() : l;
    };
    static const QStringList proprias { QStringLiteral("pt"), QStringLiteral("ja"), QStringLiteral("es"), QStringLiteral("en") };
    const QString p = codigo(plataforma);
    if (proprias.contains(p))
        return p;
    const QString a = codigo(aplicacao);
    return a.isEmpty() ? QStringLiteral("en") : a;
}

QString VinhetaDaCasa::dica(const QString& l)
{
    if (l == QLatin1String("pt"))
        return QStringLiteral("Toque para pular");
    if (l == QLatin1String("es"))
        return QStringLiteral("Toca para saltar");
    if (l == QLatin1String("ja"))
        return QStringLiteral("タップでスキップ");
    return QStringLiteral("Tap to skip");
}

QString VinhetaDaCasa::direitos(const QString& l)
{
    if (l == QLatin1String("pt"))
        return QStringLiteral("© Vantor. Todos os direitos reservados.");
    if (l == QLatin1String("es"))
        return QStringLiteral("© Vantor. Todos los derechos reservados.");
    if (l == QLatin1String("ja"))
        return QStringLiteral("© Vantor. All rights reserved.");
    return QStringLiteral("© Vantor. All rights reserved.");
}

QString VinhetaDaCasa::legenda(const QString& l)
{
    if (l == QLatin1String("pt"))
        return QStringLiteral("Um jogo desenvolvido por Ostel");
    if (l == QLatin1String("es"))
        return QStringLiteral("Un juego desarrollado por Ostel");
    if (l == QLatin1String("ja"))
        return QStringLiteral("開発：Ostel");
    return QStringLiteral("A game developed by Ostel");
}

VinhetaDaCasa::VinhetaDaCasa(Parametros p, QWidget* pai)
    : QWidget(pai)
    , p_(std::move(p))
{
    setObjectName(QStringLiteral("vinheta-da-casa"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The app's language, already resolved when the window's first screen is made: the maker's
    // cards speak the language of every screen after them.
    lingua_ = lingua(QLocale().name(), QString());
    setAccessibleName(dica(lingua_));
    // With the defaults this is 1200 + 1800 + 3000 + 1000 = 7000 ms, well past the roughly 3.3 s
    // of a smooth run, so the timer matters when frames stall.
    const ms limite = p_.espera + ms(1800) + 2 * p_.duracaoMarca + ms(1000);
    seguranca_ = Relogio::atual().depois(this, limite, [this] { sair(); });
    // The logos are shipped with the application, so loading them is immediate; the begin step
    // waits at most for the preparation time.
    passo_ = Relogio::atual().depois(this, ms(0), [this] { comecar(); });
}

VinhetaDaCasa::~VinhetaDaCasa()
{
    seguranca_.cancelar();
    passo_.cancelar();
    // Removal before the end still marks the run as ended, so code awaiting fim() resumes;
    // aoTerminar is not called on this path.
    if (!concluida_) {
        concluida_ = true;
        marcarFim();
    }
}

// passo_ is reused for successive stages: the start, the pause set here and later the delay in
// sair. Cancelling it therefore stops whichever step is pending.
void VinhetaDaCasa::comecar()
{
    if (comecou_ || saindo_)
        return;
    comecou_ = true;
    // The first frame of the application has been shown; 300 ms more and the marks begin.
    passo_ = Relogio::atual().depois(this, ms(300), [this] {
        if (saindo_)
            return;
        ticker_ = TickerQuadros::de(this)->inscrever(this, [this](std::chrono::microseconds t) { quadro(t); });
    });
}

void VinhetaDaCasa::quadro(std::chrono::microseconds decorrido)
{
    if (saindo_)
        return;
    // A step is capped at 50 ms, so a stall slows the animation instead of skipping part of it:
    // with the default durations a 400 ms gap adds 50/3000, about 0.017, of progress.
    const auto delta = std::min<std::chrono::microseconds>(decorrido - anterior_, ms(50));
    anterior_ = decorrido;
    const double total = double(std::chrono::duration_cast<std::chrono::microseconds>(2 * p_.duracaoMarca).count());
    progresso_ = std::clamp(progresso_ + double(std::max<qint64>(0, delta.count())) / total, 0.0, 1.0);
    update();
    if (progresso_ >= 1.0)
        sair();
}

void VinhetaDaCasa::definirProgresso(double v)
{
    progresso_ = std::clamp(v, 0.0, 1.0);
    update();
}

// The text methods compare the code exactly, so pass a bare one such as "pt"; "pt_BR" would show
// English.
void VinhetaDaCasa::definirLingua(const QString& l)
{
    lingua_ = l;
    setAccessibleName(dica(lingua_));
    update();
}

void VinhetaDaCasa::sair()
{
    if (saindo_)
        return;
    saindo_ = true;
    seguranca_.cancelar();
    passo_.cancelar();
    if (ticker_)
        TickerQuadros::de(this)->cancelar(ticker_);
    ticker_ = 0;
    // Nothing is drawn from now on, so the screen underneath shows at once.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Clicks reach the screen beneath during the 260 ms before concluir marks the end.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    update();
    passo_ = Relogio::atual().depois(this, ms(260), [this] { concluir(); });
}

void VinhetaDaCasa::concluir()
{
    if (concluida_)
        return;
    concluida_ = true;
    marcarFim();
    if (p_.aoTerminar)
        p_.aoTerminar();
}

void VinhetaDaCasa::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    sair();
}

void VinhetaDaCasa::paintEvent(QPaintEvent*)
{
    if (saindo_)
        return;
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double v = progresso_;
    QRadialGradient fundo(r.center(), 1.1 * std::max(r.width(), r.height()) / 2);
    fundo.setColorAt(0, p_.fundo);
    fundo.setColorAt(1, p_.borda);
    g.fillRect(r, p_.fundo);
    g.fillRect(r, fundo);

    const double T = 3.0 * v;
    g.setPen(Qt::NoPen);
    for (const Particula& p : particulas()) {
        // The height wraps at 1 and is flipped when drawn, so particles rise and re-enter at the
        // bottom: 0.95 + 0.09 is 1.04, wraps to 0.04 and is drawn at 96% of the height.
        const double y = std::fmod(p.y + 0.09 * T * p.velocidade, 1.0);
        const QPointF c(p.x * r.width() + 10 * std::sin(6.28 * p.fase + 1.3 * T), (1 - y) * r.height());
        QColor cor = p_.acento;
        // The alpha swings between 0.25 and 0.60, scaled up from 0 during the first sixth of the
        // progress.
        cor.setAlphaF(std::clamp((0.25 + 0.35 * (0.5 + 0.5 * std::sin(6.28 * p.fase + 3 * T))) * std::min(1.0, 6 * v), 0.0, 1.0));
        g.setBrush(cor);
        g.drawEllipse(c, p.raio, p.raio);
    }

    // Light logos on a dark background.
    const bool escuro = qGray(p_.fundo.rgb()) < 128;
    const QColor corTexto = escuro ? QColor(Qt::white) : coresTelas().textoIntroClaro;
    // The mark's box takes 32% of the width, within limits, and shrinks in proportion if too tall:
    // 800×300 gives 256×143, above the 108 allowed, so it becomes about 193×108.
    double largura = std::clamp(0.32 * r.width(), 110.0, 560.0);
    double altura = 0.56 * largura;
    if (altura > 0.36 * r.height()) {
        altura = 0.36 * r.height();
        largura = altura / 0.56;
    }
    const double brilho = 0.42 * std::min(r.width(), r.height());
    // p runs from 0 to 1 within one mark, which fades in over the first 26%, holds, and fades out
    // over the last 20%. At p = 0.9, gs is 0.125 and the opacity 0.875.
    const auto marca = [&](double p, const QString& nome, const QString& legendaMarca) {
        const double f = easeOutCubic(std::clamp(p / 0.26, 0.0, 1.0));
        const double gs = easeInCubic(std::clamp((p - 0.8) / 0.2, 0.0, 1.0));
        const double opac = std::clamp((1 - gs) * f, 0.0, 1.0);
        // Nothing of a mark shows at no opacity; drawing it would load the fonts for the frames
        // before the marks fade in.
        if (opac <= 0)
            return;
        const double escala = 0.9 + 0.1 * f + 0.04 * gs;
        QRadialGradient halo(r.center(), brilho);
        QColor a0 = p_.acento;
        a0.setAlphaF(std::clamp(0.3 * f * opac, 0.0, 1.0));
        QColor a1 = p_.acento;
        a1.setAlphaF(0);
        halo.setColorAt(0, a0);
        halo.setColorAt(1, a1);
        g.setBrush(halo);
        g.drawEllipse(r.center(), brilho, brilho);
        g.save();
        g.translate(r.center());
        g.scale(escala, escala);
        g.setOpacity(opac);
        QFont fn = font();
        fn.setPixelSize(26);
        fn.setBold(true);
        g.setFont(fn);
        g.setPen(corTexto);
        g.drawText(QRectF(-largura / 2, -altura / 2, largura, altura), Qt::AlignCenter, nome);
        if (!legendaMarca.isEmpty()) {
            QFont fl = font();
            fl.setPixelSize(int(std::clamp(0.085 * altura, 10.0, 14.0)));
            fl.setWeight(QFont::Medium);
            fl.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
            g.setFont(fl);
            g.setOpacity(0.62 * opac);
            const double alem = std::max(0.4 * largura, 70.0);
            g.drawText(QRectF(-largura / 2 - alem, -altura / 2 + 1.1 * altura, largura + 2 * alem, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                legendaMarca);
        }
        g.restore();
    };
    // Each mark gets half of the progress, stretched to the range 0 to 1: v = 0.75 is the middle
    // of the second mark.
    if (v < 0.5)
        marca(std::clamp(2 * v, 0.0, 1.0), QStringLiteral("Vantor"), direitos(lingua_));
    else
        marca(std::clamp(2 * v - 1, 0.0, 1.0), QStringLiteral("Ostel"), legenda(lingua_));

    QColor cd = corTexto;
    // The hint stays invisible until v = 0.1 and reaches its full 0.55 at about 0.24.
    cd.setAlphaF(std::clamp(4 * v - 0.4, 0.0, 0.55));
    if (cd.alpha() == 0)
        return;
    QFont fd = font();
    fd.setPixelSize(13);
    fd.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    g.setFont(fd);
    g.setPen(cd);
    g.drawText(QRectF(0, r.height() - 28 - 20, r.width(), 20), Qt::AlignHCenter | Qt::AlignBottom, dica(lingua_));
}

#include "moc_vinheta.cpp"
