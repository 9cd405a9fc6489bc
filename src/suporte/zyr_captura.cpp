/*
 * Renders the widget tree held by the current ZyrCaptura into an image, lets the user black out
 * parts of it in a modal dialog, and returns the result as a PNG attachment. The review keeps
 * covers as fractions of the drawing area, so the same rectangles serve both the preview and the
 * full image that cobrirImagem paints. The session is checked when the dialog is built, before and
 * after encoding, and again once the dialog has closed; a session that is gone or invalid yields
 * no attachment.
 */
#include "src/suporte/zyr_captura.h"

#include "src/widgets/zyr_pecas.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include "plataforma/navegador.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shared slot for the boundary that capturar reads. The ZyrCaptura constructor writes it, so the
// newest instance wins, and QPointer turns null by itself when that widget is destroyed, which is
// why the destructor need not clear it.
QPointer<ZyrCaptura>& limite()
{
    static QPointer<ZyrCaptura> l;
    return l;
}

constexpr double ladoMaximo = 1920;

// The drawing area: the image in its aspect ratio with the covers; a drag adds one.
class AreaRevisao : public QWidget {
public:
    AreaRevisao(const QImage& imagem, std::function<bool()> ocupado)
        : imagem_(imagem)
        , ocupado_(std::move(ocupado))
    {
        setObjectName(QStringLiteral("zyr:imagem-revisao"));
        setMinimumSize(120, 60);
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Expanding);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    // Keeps the preview in the image's proportions: a 1920x1080 image at width 540 gives 303.75,
    // rounded to 304. An image of zero width would mean dividing by zero, so the area becomes
    // square instead.
    int heightForWidth(int w) const override
    {
        return imagem_.width() > 0 ? int(std::round(w * double(imagem_.height()) / imagem_.width())) : w;
    }
    QSize sizeHint() const override { return QSize(540, heightForWidth(540)); }

    QList<QRectF> coberturas;
    std::optional<QPointF> inicio, atual;

    // The covers plus the drag under way.
    QList<QRectF> todas() const
    {
        QList<QRectF> l = coberturas;
        if (inicio && atual)
            l << normalizar(*inicio, *atual);
        return l;
    }
    void limpar()
    {
        coberturas.clear();
        inicio.reset();
        atual.reset();
        update();
    }

protected:
    // Turns two drag points in widget pixels into a rectangle in fractions 0..1, whatever the
    // direction of the drag. Points outside the widget are clamped to its edge: in a 540x300 area,
    // a drag from (270, 150) to (600, -10) gives left 0.5, top 0, right 1, bottom 0.5. The lower
    // bound of 1 on each side avoids dividing by zero.
    QRectF normalizar(QPointF a, QPointF b) const
    {
        const double w = std::max(1, width());
        const double h = std::max(1, height());
        const auto n = [&](QPointF p) { return QPointF(std::clamp(p.x() / w, 0.0, 1.0), std::clamp(p.y() / h, 0.0, 1.0)); };
        const QPointF x = n(a), y = n(b);
        return QRectF(QPointF(std::min(x.x(), y.x()), std::min(x.y(), y.y())), QPointF(std::max(x.x(), y.x()), std::max(x.y(), y.y())));
    }
    // A press starts a cover with both ends at the same point; it enters coberturas only on
    // release. While the owner is busy the mouse handlers do nothing, so the covers stay as anexar
    // read them.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (ocupado_())
            return;
        inicio = atual = e->position();
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (ocupado_() || !inicio)
            return;
        atual = e->position();
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (ocupado_() || !inicio)
            return;
        coberturas << normalizar(*inicio, e->position());
        inicio.reset();
        atual.reset();
        update();
    }
    // Stretches the image over the whole widget and scales the fractional covers by the current
    // size, so they stay on the same parts of the picture when the widget is resized.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), imagem_);
        for (const QRectF& c : todas())
            p.fillRect(QRectF(c.left() * width(), c.top() * height(), c.width() * width(), c.height() * height()), Qt::black);
    }

private:
    QImage imagem_;
    std::function<bool()> ocupado_;
};

// The dialog's content. montar chooses between the review and an account-changed notice and runs
// again whenever the session notifies; anexar closes the route with the PNG bytes, while the other
// links close it without a value.
class Revisao : public QWidget {
public:
    Revisao(QImage imagem, ZyrTextos textos, QPointer<ZyrSessao> sessao)
        : imagem_(std::move(imagem))
        , textos_(std::move(textos))
        , sessao_(sessao)
    {
        setObjectName(QStringLiteral("zyr-revisao"));
        lay_ = new QVBoxLayout(this);
        lay_->setContentsMargins(0, 0, 0, 0);
        if (sessao_)
            connect(sessao_, &Notificador::mudou, this, [this] { montar(); });
        montar();
    }
    AreaRevisao* area() const { return area_; }

private:
    bool valida() const { return sessao_ && sessao_->valida(); }

    void montar()
    {
        if (painel_)
            painel_->deleteLater();
        // Both pointers lead into the old panel, which deleteLater destroys once control is back
        // in the event loop. Clearing them here keeps them from dangling, and in the invalid
        // branch they stay null, which anexar tests through area_.
        area_ = nullptr;
        erro_ = nullptr;
        if (!valida()) {
            auto* corpo = new RotuloTarvix(textos_.t(QStringLiteral("conta_alterada")), corpoEstilo(14, { .cor = zyrPecas::glifo }));
            auto* fechar = new LinkZyr(std::nullopt, [this] { fecharRota(this); }, textos_.t(QStringLiteral("fechar")));
            fechar->setObjectName(QStringLiteral("zyr-revisao-fechar"));
            painel_ = new PainelZyr(nullptr, corpo, { fechar });
        } else {
            auto* titulo = new RotuloTarvix(textos_.t(QStringLiteral("print")), tituloEstilo(17, { .cor = zyrPecas::glifo }));
            auto* corpo = new QWidget;
            corpo->setFixedWidth(540);
            auto* v = new QVBoxLayout(corpo);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            v->addWidget(new RotuloTarvix(textos_.t(QStringLiteral("revisar")), corpoEstilo(13.5, { .cor = zyrPecas::glifo })));
            erro_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = paleta().erro }));
            erro_->setObjectName(QStringLiteral("zyr-revisao-erro"));
            erro_->hide();
            v->addWidget(erro_);
            v->addSpacing(12);
            area_ = new AreaRevisao(imagem_, [this] { return ocupado_; });
            v->addWidget(area_, 1);
            auto* limpar = new LinkZyr(std::nullopt, [this] { if (!ocupado_ && area_) area_->limpar(); }, textos_.t(QStringLiteral("limpar")));
            limpar->setObjectName(QStringLiteral("zyr-revisao-limpar"));
            auto* cancelar = new LinkZyr(std::nullopt, [this] { if (!ocupado_) fecharRota(this); }, textos_.t(QStringLiteral("cancelar")));
            cancelar->setObjectName(QStringLiteral("zyr-revisao-cancelar"));
            auto* botao = new BotaoZyr([this] { this->anexar(); }, textos_.t(QStringLiteral("anexar_print")));
            botao->setObjectName(QStringLiteral("zyr-revisao-anexar"));
            painel_ = new PainelZyr(titulo, corpo, { limpar, cancelar, botao });
        }
        lay_->addWidget(painel_);
        adjustSize();
    }

    // Paints the covers into a copy, encodes it in memory and closes the route with the bytes.
    // ocupado_ stays set on success, so a second click cannot close the route twice; a rejected
    // image clears it to let the user try again.
    void anexar()
    {
        if (ocupado_ || !valida() || !area_)
            return;
        ocupado_ = true;
        erro_->hide();
        // Uses todas rather than coberturas, so a drag not yet released is covered as well.
        const QImage coberta = cobrirImagem(imagem_, area_->todas());
        QByteArray png;
        {
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            coberta.save(&buf, "png");
        }
        if (!valida())
            return;
        // An empty buffer means the encoding failed; it shares its message with a PNG larger than
        // ZyrAnexo::maximo.
        if (png.isEmpty() || png.size() > ZyrAnexo::maximo) {
            ocupado_ = false;
            erro_->definirTexto(textos_.t(QStringLiteral("anexo_invalido")));
            erro_->show();
            return;
        }
        fecharRota(this, QVariant::fromValue(png));
    }

    QImage imagem_;
    ZyrTextos textos_;
    QPointer<ZyrSessao> sessao_;
    QVBoxLayout* lay_;
    QPointer<QWidget> painel_;
    AreaRevisao* area_ = nullptr;
    RotuloTarvix* erro_ = nullptr;
    bool ocupado_ = false;
};

} // namespace

ZyrCaptura::ZyrCaptura(QWidget* filho, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("zyr-captura"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(filho);
    limite() = this;
}

ZyrCaptura::~ZyrCaptura() = default;

std::optional<QImage> ZyrCaptura::capturar()
{
    ZyrCaptura* c = limite();
    if (!c || !c->testAttribute(Qt::WA_WState_Created) && !c->isVisible())
        return std::nullopt;
    const QSize logico = c->size();
    const double lado = std::max(logico.width(), logico.height());
    if (lado <= 0)
        return std::nullopt;
    // Scales down but not up: a 2560x1440 boundary gives ratio 0.75 and a 1920x1080 image, while
    // 800x600 keeps ratio 1.
    const double razao = std::clamp(ladoMaximo / lado, 0.01, 1.0);
    QImage img(QSize(int(std::round(logico.width() * razao)), int(std::round(logico.height() * razao))), QImage::Format_ARGB32_Premultiplied);
    // Rounding can bring a side to zero: 5000x1 has ratio 0.384, so the height rounds to 0 and the
    // image is null.
    if (img.isNull())
        return std::nullopt;
    img.setDevicePixelRatio(1);
    // A new QImage holds uninitialised pixels, so it is filled first; whatever render leaves
    // untouched is then opaque black.
    img.fill(Qt::black);
    QPainter p(&img);
    p.scale(razao, razao);
    c->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.end();
    return img;
}

QImage cobrirImagem(const QImage& imagem, const QList<QRectF>& coberturas)
{
    // The result may share its pixels with imagem when the format already matches; painting
    // detaches it, so the caller's image stays as it was.
    QImage r = imagem.convertToFormat(QImage::Format_ARGB32);
    r.setDevicePixelRatio(1);
    const double w = r.width();
    const double h = r.height();
    QPainter p(&r);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& c : coberturas) {
        // Outward to whole pixels: a fractional edge never leaves a sliver of the original.
        const int x0 = int(std::floor(c.left() * w));
        const int y0 = int(std::floor(c.top() * h));
        const int x1 = int(std::ceil(c.right() * w));
        const int y1 = int(std::ceil(c.bottom() * h));
        // At a width of 100, a cover from 0.101 to 0.205 spans 10.1 to 20.5 and fills pixels 10 to
        // 20. A cover of no extent that lies exactly on a pixel boundary has equal ends and is
        // skipped.
        if (x1 > x0 && y1 > y0)
            p.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), Qt::black);
    }
    return r;
}

QCoro::Task<std::optional<ZyrAnexo>> revisarCaptura(QWidget* contexto, QImage imagem, ZyrTextos textos, QPointer<ZyrSessao> sessao)
{
    Navegador* nav = contexto ? navegadorRaiz(contexto) : nullptr;
    if (!nav || imagem.isNull())
        co_return std::nullopt;
    auto* rota = new Rota(QStringLiteral("zyr-revisao"), new Revisao(std::move(imagem), std::move(textos), sessao), Rota::Tipo::Modal);
    auto espera = nav->empilharEsperar(rota);
    const QVariant r = co_await std::move(espera);
    // Closing without a value leaves r with a type other than QByteArray. The session is tested
    // again because it may have changed or been destroyed while the dialog was open.
    if (r.typeId() != QMetaType::QByteArray || !sessao || !sessao->valida())
        co_return std::nullopt;
    co_return ZyrAnexo::criar(r.toByteArray(), QStringLiteral("image/png"), QStringLiteral("captura.png"));
}

#include "moc_zyr_captura.cpp"
