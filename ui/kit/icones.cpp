/*
 * Loads the kit's icon images and draws them, with an optional tint, at the pixel density of the
 * target. A request goes from pintarIcone to the pixmap cache, then to the shared image cache,
 * which starts an asynchronous read if the image is new. While the read is running nothing is
 * drawn; the cache's signal then makes the icon widgets repaint. A second widget draws the style's
 * standard glyphs in a chosen colour, and a factory picks between the two kinds.
 */
#include "ui/kit/icones.h"

#include "ui/kit/ligacao.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <array>
#include <cmath>

// The icon images shipped with the kit (Qt resources of this static library).
static void iniciarRecursosKit() { Q_INIT_RESOURCE(icones_kit); }

namespace {

// Indexed by the numeric value of Gx, so the order must follow that enum. The names also form the
// image file names.
const std::array<const char*, 61> nomes = {
    "missoes",
    "correio",
    "amigos",
    "grupo",
    "sala",
    "configuracoes",
    "admin",
    "herois",
    "loja",
    "passe",
    "ranking",
    "colecao",
    "novidades",
    "menu",
    "perfil",
    "temporada",
    "replay",
    "atualizar",
    "guia",
    "calendario",
    "fechar",
    "voltar",
    "avancar",
    "trocar",
    "preparar",
    "presente",
    "estrela",
    "escudo",
    "sair",
    "mais",
    "som",
    "musica",
    "sino",
    "idioma",
    "info",
    "suporte",
    "cadeado",
    "servidor",
    "check",
    "olho",
    "raio",
    "fogo",
    "coracao",
    "busca",
    "baixo",
    "tocar",
    "pausa",
    "mira",
    "circulo",
    "um",
    "dois",
    "google",
    "facebook",
    "apple",
    "torre",
    "tropa",
    "espada",
    "chat",
    "mudo",
    "bandeira",
    "honra",
};

// Icons listed here have a second image, which is drawn untinted over the tinted base.
const QSet<Gx>& comAcento()
{
    static const QSet<Gx> s = {
        Gx::missoes,
        Gx::chat,
        Gx::honra,
        Gx::sala,
        Gx::configuracoes,
        Gx::admin,
        Gx::herois,
        Gx::loja,
        Gx::passe,
        Gx::ranking,
        Gx::colecao,
        Gx::menu,
        Gx::perfil,
        Gx::temporada,
        Gx::guia,
        Gx::calendario,
        Gx::preparar,
        Gx::presente,
        Gx::escudo,
        Gx::info,
        Gx::cadeado,
        Gx::servidor,
        Gx::olho,
        Gx::fogo,
        Gx::google,
        Gx::facebook,
        Gx::torre,
        Gx::tropa,
        Gx::espada,
    };
    return s;
}

const QString pastaIcones = QStringLiteral("assets/art/ui/icones/");

// Multiplies every channel, opacity included, by the tint's (white takes the tint exactly).
void tingir(QImage& img, const QColor& cor)
{
    // The tint is premultiplied to match the pixels, which must be in 32-bit premultiplied form as
    // ajustar returns them. A channel of 200 with a tint of 128 becomes 200 * 128 / 255 = 100.
    const QRgb t = qPremultiply(cor.rgba());
    const unsigned tr = qRed(t), tg = qGreen(t), tb = qBlue(t), ta = qAlpha(t);
    for (int y = 0; y < img.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb s = linha[x];
            linha[x] = qRgba(qRed(s) * tr / 255, qGreen(s) * tg / 255, qBlue(s) * tb / 255, qAlpha(s) * ta / 255);
        }
    }
}

// The image scaled to fit a square of `lado` device pixels, aspect kept, centred.
QImage ajustar(const QImage& fonte, int lado)
{
    QImage saida(lado, lado, QImage::Format_ARGB32_Premultiplied);
    saida.fill(Qt::transparent);
    if (fonte.isNull() || lado <= 0)
        return saida;
    const QImage s = fonte.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&saida);
    p.drawImage(QPoint((lado - s.width()) / 2, (lado - s.height()) / 2), s);
    return saida;
}

} // namespace

const QList<Gx>& todosGx()
{
    static const QList<Gx> todos = [] {
        QList<Gx> l;
        // Relies on the enum values running from 0 without gaps, one for each name.
        for (size_t i = 0; i < nomes.size(); ++i)
            l.append(Gx(i));
        return l;
    }();
    return todos;
}

QString nomeGx(Gx g)
{
    // A value outside the table gives an empty name; a negative one turns into a huge size_t and
    // is caught by the same test.
    const auto i = size_t(g);
    return i < nomes.size() ? QString::fromLatin1(nomes[i]) : QString();
}

std::optional<Gx> gxDeNome(const QString& nome)
{
    for (size_t i = 0; i < nomes.size(); ++i)
        if (nome == QLatin1String(nomes[i]))
            return Gx(i);
    return std::nullopt;
}

bool temAcento(Gx g) { return comAcento().contains(g); }
QString caminhoBase(Gx g) { return pastaIcones + nomeGx(g) + QStringLiteral("_base.png"); }
QString caminhoAcento(Gx g) { return pastaIcones + nomeGx(g) + QStringLiteral("_acento.png"); }

// Resources in a static library need explicit registration, and this runs before any read can
// start. The helper stands outside the anonymous namespace because Q_INIT_RESOURCE cannot be used
// within one.
CacheIcones::CacheIcones() { iniciarRecursosKit(); }

CacheIcones& CacheIcones::instancia()
{
    static CacheIcones* c = new CacheIcones; // lives for the run
    return *c;
}

std::optional<QImage> CacheIcones::imagem(const QString& chave)
{
    // The result has three meanings: no value while a read is pending, a null image after a failed
    // read, or the image itself. Failures are stored too, so a missing file is not read again
    // until esquecer().
    const auto it = imagens_.constFind(chave);
    if (it != imagens_.constEnd())
        return *it;
    if (!pendentes_.contains(chave)) {
        // Marked as pending before the read starts, because ler can finish at once and removes the
        // key itself. In the reverse order the key would stay pending and aguardarPendentes would
        // keep waiting.
        pendentes_.insert(chave);
        ler(chave);
        // Shipped icons are read at once.
        const auto lida = imagens_.constFind(chave);
        if (lida != imagens_.constEnd())
            return *lida;
    }
    return std::nullopt;
}

QCoro::Task<> CacheIcones::ler(QString chave)
{
    // Remembers which generation the read belongs to. If esquecer() runs during the wait, the late
    // result is dropped and cannot touch the entries of a newer read. The key is taken by value
    // because the coroutine can outlive the caller's string.
    const int geracao = geracao_;
    QImage img;
    try {
        const QByteArray bytes = co_await ligacaoKit().lerAtivo(chave);
        img = ligacaoKit().decodificarIcone(bytes);
    } catch (...) {
        // A missing or unreadable icon is an empty box, never an error.
    }
    if (geracao != geracao_)
        co_return;
    pendentes_.remove(chave);
    imagens_.insert(chave, img);
    // Emitted after both containers are updated, so a listener that repaints finds the image and a
    // waiter sees the shorter pending set. Failed reads emit it as well.
    emit carregada(chave);
}

QCoro::Task<> CacheIcones::carregarTodos()
{
    for (Gx g : todosGx()) {
        // The returned image is ignored; the call is made to start the read.
        imagem(caminhoBase(g));
        if (temAcento(g))
            imagem(caminhoAcento(g));
    }
    co_await aguardarPendentes();
}

QCoro::Task<> CacheIcones::aguardarPendentes()
{
    // Reads finish on later turns of the event loop; give them those turns.
    while (!pendentes_.isEmpty()) {
        // The cache could be destroyed during the wait, so the pointer is checked before the loop
        // touches its members again. Each signal covers one key, hence the loop.
        QPointer<CacheIcones> eu(this);
        co_await qCoro(this, &CacheIcones::carregada);
        if (!eu)
            co_return;
    }
}

void CacheIcones::esquecer()
{
    // Raising the counter invalidates reads still under way. The pixmap cache is cleared as well
    // because its keys carry no generation and would go on serving old images.
    ++geracao_;
    imagens_.clear();
    pendentes_.clear();
    QPixmapCache::clear();
}

bool pintarIcone(QPainter& p, const QRectF& r, Gx g, const std::optional<QColor>& cor)
{
    auto& cache = CacheIcones::instancia();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int lado = int(std::ceil(std::min(r.width(), r.height()) * dpr));
    // True means that there is nothing to wait for; false is kept for images still being read.
    if (lado <= 0)
        return true;
    const QString chaveBase = caminhoBase(g);
    const QString chaveAcento = temAcento(g) ? caminhoAcento(g) : QString();

    // The key holds icon, size in device pixels and tint. Icon 3 in a square of 24 at a ratio of 2
    // in opaque red gives "gx:3:48:ffff0000"; a dash stands for no tint.
    const QString chavePix = QStringLiteral("gx:%1:%2:%3").arg(int(g)).arg(lado).arg(cor ? QString::number(cor->rgba(), 16) : QStringLiteral("-"));
    QPixmap pix;
    if (!QPixmapCache::find(chavePix, &pix)) {
        const auto base = cache.imagem(chaveBase);
        // An icon without an accent gets a null image inside a filled optional, so it counts as
        // read. Both images are requested before the test below, which lets their reads overlap.
        const auto acento = chaveAcento.isEmpty() ? std::optional<QImage>(QImage()) : cache.imagem(chaveAcento);
        if (!base || !acento)
            return false; // not read yet: draw nothing for now
        QImage img = ajustar(*base, lado);
        if (base->isNull())
            return true; // missing base: an empty box
        // Tinting comes before the accent is drawn, so the accent keeps its own colours.
        if (cor)
            tingir(img, *cor);
        if (!acento->isNull()) {
            QPainter pa(&img);
            pa.drawImage(0, 0, ajustar(*acento, lado));
        }
        pix = QPixmap::fromImage(img);
        pix.setDevicePixelRatio(dpr);
        QPixmapCache::insert(chavePix, pix);
    }
    // Back to logical units: lado was rounded up to whole device pixels, so the size is computed
    // again and centred on r.
    const double l = lado / dpr;
    p.drawPixmap(QPointF(r.center().x() - l / 2, r.center().y() - l / 2), pix);
    return true;
}

IconeTarvix::IconeTarvix(Gx icone, double tamanho, std::optional<QColor> cor, QWidget* pai)
    : QWidget(pai)
    , icone_(icone)
    , tamanho_(tamanho)
    , cor_(std::move(cor))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int l = int(std::ceil(tamanho_));
    setFixedSize(l, l);
    setObjectName(QStringLiteral("icone-") + nomeGx(icone_));
    // Repaint once the image arrives (the box already holds its place).
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this](const QString& chave) {
        // The icon is compared when the signal arrives, so a later definirIcone is respected.
        // Either image can be the last to come in, so both paths are checked.
        if (chave == caminhoBase(icone_) || chave == caminhoAcento(icone_))
            update();
    });
}

void IconeTarvix::definirIcone(Gx g)
{
    if (g == icone_)
        return;
    icone_ = g;
    setObjectName(QStringLiteral("icone-") + nomeGx(icone_));
    update();
}

void IconeTarvix::definirCor(std::optional<QColor> cor)
{
    if (cor == cor_)
        return;
    cor_ = std::move(cor);
    update();
}

void IconeTarvix::definirOpacidade(double o)
{
    if (o == opacidade_)
        return;
    opacidade_ = o;
    update();
}

QSize IconeTarvix::sizeHint() const
{
    const int l = int(std::ceil(tamanho_));
    return { l, l };
}

void IconeTarvix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(opacidade_);
    // The result can be ignored, since the carregada connection repaints once a pending image
    // arrives.
    pintarIcone(p, QRectF(0, 0, tamanho_, tamanho_), icone_, cor_);
}

IconeGlifo::IconeGlifo(QStyle::StandardPixmap glifo, QColor cor, double tamanho, QWidget* pai)
    : QWidget(pai)
    , glifo_(glifo)
    , cor_(std::move(cor))
    , tamanho_(tamanho)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int l = int(std::ceil(tamanho_));
    setFixedSize(l, l);
}

QSize IconeGlifo::sizeHint() const
{
    const int l = int(std::ceil(tamanho_));
    return { l, l };
}

void IconeGlifo::paintEvent(QPaintEvent*)
{
    const double dpr = devicePixelRatioF();
    const int lado = int(std::ceil(tamanho_ * dpr));
    QPixmap pix = style()->standardIcon(glifo_, nullptr, this).pixmap(QSize(lado, lado));
    if (pix.isNull())
        return;
    // The glyph's shape in the wanted colour.
    QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter pi(&img);
        // SourceIn keeps the glyph's opacity and replaces its colour. The painter lives in its own
        // block so that it has finished with img before the image is drawn.
        pi.setCompositionMode(QPainter::CompositionMode_SourceIn);
        pi.fillRect(img.rect(), cor_);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF alvo(0, 0, tamanho_, tamanho_);
    // Drawn into the logical square, so a pixmap that comes back in another size than requested is
    // scaled to fit.
    p.drawImage(alvo, img);
}

QWidget* iconeDe(const IconeQualquer& icone, const QColor& cor, double tamanho, QWidget* pai)
{
    if (const auto* g = std::get_if<Gx>(&icone))
        return new IconeTarvix(*g, tamanho, cor, pai);
    return new IconeGlifo(std::get<QStyle::StandardPixmap>(icone), cor, tamanho, pai);
}

#include "moc_icones.cpp"
