/*
 * Shows an image cropped to cover its widget, with edges that fade to transparent, and bakes that
 * result on a worker. A show or resize leads to `pedir`, which returns early, takes a finished
 * bake from the shared cache or starts `gerar`; that coroutine loads the file, has `esfumar` run
 * on the worker, then fills the cache and calls `mostrar`. `desejada_` holds the key last asked
 * for and decides whether a late result is still wanted. The cache has no lock, so the worker's
 * code must not touch it.
 */
#include "src/widgets/imagem_esfumada.h"

#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "src/servicos/limpeza_imagem.h"
#include "ui/kit/animacao.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int capacidade = 6;
// The longest side of a bake, in pixels. At 4 bytes a pixel, six full entries stay below about 30
// MB.
constexpr int ladoMaximo = 1100;

struct Cache {
    std::vector<std::pair<QString, QImage>> itens; // oldest first
    int geracoes = 0;
    int emCurso = 0;

    const QImage* achar(const QString& chave) const
    {
        for (const auto& [k, img] : itens)
            if (k == chave)
                return &img;
        return nullptr;
    }
    // Two widgets can bake the same key at once; erasing first keeps keys unique and makes this
    // entry the newest. Lookups do not reorder, so what is dropped is the entry stored longest
    // ago, not the least used.
    void guardar(const QString& chave, QImage img)
    {
        std::erase_if(itens, [&](const auto& e) { return e.first == chave; });
        itens.emplace_back(chave, std::move(img));
        while (int(itens.size()) > capacidade)
            itens.erase(itens.begin());
    }
};

Cache& cache()
{
    static Cache c;
    return c;
}

QString faixa(const std::optional<FaixaEsfumada>& f)
{
    return f ? QStringLiteral("%1-%2").arg(f->inicio).arg(f->fim) : QStringLiteral("-");
}

// The part of a `fonte`-sized source with the aspect of `saida`, placed by the alignment.
QRectF recorteCobrir(QSizeF fonte, QSizeF saida, Qt::Alignment a)
{
    // The larger ratio makes the source cover both sides. For a 200 x 100 source and a 100 x 100
    // output it is 1, the part is 100 x 100, and x is 0, 50 or 100 for left, centre or right.
    const double escala = std::max(saida.width() / fonte.width(), saida.height() / fonte.height());
    const QSizeF parte(saida.width() / escala, saida.height() / escala);
    const double folgaX = fonte.width() - parte.width();
    const double folgaY = fonte.height() - parte.height();
    const double x = (a & Qt::AlignLeft) ? 0 : (a & Qt::AlignRight) ? folgaX
                                                                    : folgaX / 2;
    const double y = (a & Qt::AlignTop) ? 0 : (a & Qt::AlignBottom) ? folgaY
                                                                    : folgaY / 2;
    return QRectF(QPointF(x, y), parte);
}

} // namespace

// One minus the smoothstep curve, so the fade has no visible edge at either end. With a range of
// 0.6 to 1, t = 0.7 gives p = 0.25 and a weight of about 0.84. An empty range acts as a hard step,
// since one of the two returns is taken before the division.
double quedaEsfumada(double t, FaixaEsfumada f)
{
    if (t <= f.inicio)
        return 1;
    if (t >= f.fim)
        return 0;
    const double p = (t - f.inicio) / (f.fim - f.inicio);
    return 1 - (3 * p * p - 2 * p * p * p);
}

double pesoColuna(int x, int w, const OpcoesEsfumada& o)
{
    const double u = w > 1 ? double(x) / (w - 1) : 0;
    // The right range fades out and the left one, inverted, fades in: a left range of 0 to 0.2
    // gives column 0 weight 0. Dividing by w - 1 puts the last column at exactly 1.
    return (o.direita ? quedaEsfumada(u, *o.direita) : 1) * (o.esquerda ? 1 - quedaEsfumada(u, *o.esquerda) : 1);
}

double pesoLinha(int y, int h, const OpcoesEsfumada& o)
{
    const double v = h > 1 ? double(y) / (h - 1) : 0;
    return quedaEsfumada(v, o.baixo) * (o.topo ? 1 - quedaEsfumada(v, *o.topo) : 1);
}

QSize tamanhoEsfumado(QSizeF tamanho, double razao)
{
    double s = std::isfinite(razao) ? std::clamp(razao, 1.0, 2.0) : 1.0;
    const double maior = std::max(tamanho.width(), tamanho.height());
    // The cap can push the scale below 1: 800 x 400 at ratio 2 becomes 1100 x 550, and so does
    // 2000 x 1000. Both sides use the same factor, which keeps the aspect.
    if (maior * s > ladoMaximo)
        s = ladoMaximo / maior;
    const auto lado = [&](double v) { return int(std::clamp(std::round(v * s), 1.0, 4096.0)); };
    return QSize(lado(tamanho.width()), lado(tamanho.height()));
}

QImage esfumar(const QImage& fonte, QSize saida, const OpcoesEsfumada& o)
{
    if (fonte.isNull() || saida.isEmpty())
        return {};
    QImage img(saida, QImage::Format_RGBA8888_Premultiplied);
    if (img.isNull())
        return {};
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(saida)), fonte, recorteCobrir(QSizeF(fonte.size()), QSizeF(saida), o.alinhamento));
    }
    const int w = img.width(), h = img.height();
    // A pixel's weight is its column's times its row's, so the column weights are computed once
    // and reused for each row.
    std::vector<double> colunas(w);
    for (int x = 0; x < w; ++x)
        colunas[x] = pesoColuna(x, w, o);
    for (int y = 0; y < h; ++y) {
        const double linha = pesoLinha(y, h, o);
        uchar* px = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const double peso = colunas[x] * linha;
            if (peso >= 1)
                continue;
            uchar* c = px + 4 * x;
            // The format is premultiplied, so colour and alpha must shrink together: weight 0.25
            // turns 200 into 50 in whichever byte it stands.
            for (int k = 0; k < 4; ++k)
                c[k] = uchar(std::lround(c[k] * peso));
        }
    }
    return img;
}

ImagemEsfumada::ImagemEsfumada(QString caminho, QWidget* reserva, OpcoesEsfumada opcoes, QWidget* pai)
    : QWidget(pai)
    , caminho_(std::move(caminho))
    , reserva_(reserva)
    , opcoes_(opcoes)
{
    setAccessibleName({});
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (reserva_) {
        // The fallback becomes a child and is deleted with this widget. setParent hides a widget,
        // so the visibility is set after it.
        reserva_->setParent(this);
        reserva_->setVisible(!Arte::existe(caminho_));
    }
    opacidade_ = new Animacao(this, std::chrono::milliseconds(220));
    opacidade_->aoMudar = [this](double) { update(); };
}

ImagemEsfumada::~ImagemEsfumada() = default;

// isHidden tells whether the fallback itself was hidden; isVisible would also be false while a
// parent is not shown.
bool ImagemEsfumada::mostrandoReserva() const { return reserva_ && !reserva_->isHidden(); }

QString ImagemEsfumada::chaveDe(QSizeF tamanho) const
{
    return QStringList { caminho_,
        QStringLiteral("%1x%2").arg(std::lround(tamanho.width())).arg(std::lround(tamanho.height())),
        QString::number(int(opcoes_.alinhamento)), faixa(opcoes_.direita), faixa(opcoes_.baixo), faixa(opcoes_.esquerda),
        faixa(opcoes_.topo) }
        .join(QLatin1Char('|'));
}

QStringList ImagemEsfumada::chavesEmCache()
{
    QStringList r;
    for (const auto& e : cache().itens)
        r << e.first;
    return r;
}

int ImagemEsfumada::geracoesIniciadas() { return cache().geracoes; }

int ImagemEsfumada::geracoesEmCurso() { return cache().emCurso; }

void ImagemEsfumada::esquecerCache() { cache() = {}; }

void ImagemEsfumada::resizeEvent(QResizeEvent* e)
{
    if (reserva_)
        reserva_->setGeometry(rect());
    // Sizes passed through before the first show start no bake; `showEvent` asks with the size
    // reached by then.
    if (isVisible())
        pedir(QSizeF(e->size()), devicePixelRatioF());
}

void ImagemEsfumada::showEvent(QShowEvent*) { pedir(QSizeF(size()), devicePixelRatioF()); }

namespace {
bool perto(QSizeF a, QSizeF b)
{
    // Measured against the size last asked for, not the previous frame, so slow growth still adds
    // up to a new bake. After 400 x 200, widths of 394 to 406 with heights of 197 to 203 keep the
    // old one.
    return std::abs(a.width() - b.width()) <= 0.015 * b.width() && std::abs(a.height() - b.height()) <= 0.015 * b.height();
}
} // namespace

void ImagemEsfumada::pedir(QSizeF tamanho, double razao)
{
    // Missing art shows the fallback and bakes nothing; an empty box asks for nothing.
    if (!Arte::existe(caminho_) || tamanho.width() <= 0 || tamanho.height() <= 0)
        return;
    // A box that only breathes (about a percent) keeps its bake: it is drawn scaled, and a
    // bake per frame would cost far more than anyone could see.
    if (!desejada_.isEmpty() && perto(tamanho, pedido_))
        return;
    const QString chave = chaveDe(tamanho);
    if (chave == desejada_)
        return;
    // Set before the bake starts, because `gerar` compares its key with this one when it finishes.
    desejada_ = chave;
    pedido_ = tamanho;
    if (const QImage* pronto = cache().achar(chave)) {
        mostrar(*pronto);
        return;
    }
    ++cache().geracoes;
    gerar(this, caminho_, chave, tamanhoEsfumado(tamanho, razao), opcoes_);
}

void ImagemEsfumada::mostrar(const QImage& img)
{
    // Only the first image fades in; later ones replace it at the current opacity, which avoids a
    // blink on each resize.
    const bool primeira = imagem_.isNull();
    imagem_ = img;
    if (primeira) {
        if (animacoesDesligadas())
            opacidade_->definirValor(1);
        else
            opacidade_->avancar();
    }
    update();
}

// Parameters are taken by value because the coroutine outlives the call that starts it. The widget
// may be destroyed during either wait, hence the QPointer, checked again before use.
QCoro::Task<> ImagemEsfumada::gerar(QPointer<ImagemEsfumada> eu, QString caminho, QString chave, QSize saida, OpcoesEsfumada o)
{
    ++cache().emCurso;
    const auto fim = qScopeGuard([] { --cache().emCurso; });
    try {
        const QByteArray bytes = co_await leitorAtivos().loadBuffer(caminho);
        // Decoding, scaling and the per-pixel pass run on a worker.
        // Named, not a temporary of the await: g++ 12 destroys such captures twice.
        QFuture<QImage> futuro = QtConcurrent::run([bytes, saida, o] { return esfumar(limpezaImagem::ler(bytes, LimitesLeitura {}), saida, o); });
        const QImage img = co_await futuro;
        if (img.isNull()) {
            std::fprintf(stderr, "imagem_esfumada: %s does not decode\n", qPrintable(caminho));
            co_return;
        }
        cache().guardar(chave, img);
        // The result is cached even if the widget is gone or has moved on to another size, but a
        // stale one is not shown: a 400 px bake that ends after a request for 800 px is only
        // stored.
        if (eu && eu->desejada_ == chave)
            eu->mostrar(img);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "imagem_esfumada: %s\n", e.what());
    }
}

void ImagemEsfumada::paintEvent(QPaintEvent*)
{
    if (imagem_.isNull())
        return;
    QPainter p(this);
    p.setOpacity(opacidade_->valor());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the current box, which covers small size changes and the time until a new bake
    // arrives.
    p.drawImage(QRectF(rect()), imagem_);
}
