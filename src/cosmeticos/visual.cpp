/*
 * Downloads a catalogue picture, decodes it and paints it in a widget. The constructor starts the
 * coroutine carregar, which tries the chosen media and then the preview, looking in a shared image
 * cache before going to the network; the first image obtained is kept for paintEvent. If none can
 * be had, the reserve widget, when given, is shown instead. Drawings must pass svgAutocontido
 * before they are rendered, while pixel images go through limpezaImagem. Callers can await the
 * outcome through carregado.
 */
#include "src/cosmeticos/visual.h"

#include "plataforma/conclusao.h"
#include "plataforma/tarefa_solta.h"

#include <QCache>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>

namespace visualCosmetico {

bool svgAutocontido(const QByteArray& svg)
{
    // Returns true when the text reaches outside the document: url(#a) and url('#a') are accepted,
    // url(b.png) is not. It serves attribute values and character data, which includes style
    // sheets.
    const auto foraDeSi = [](QStringView v) {
        // Every url(...) must point inside the document ("#id").
        for (qsizetype i = v.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); i >= 0;
             i = v.indexOf(QLatin1String("url("), i + 4, Qt::CaseInsensitive)) {
            const QStringView resto = v.mid(i + 4).trimmed();
            const QStringView semAspas = resto.startsWith(u'\'') || resto.startsWith(u'"') ? resto.mid(1) : resto;
            if (!semAspas.startsWith(u'#'))
                return true;
        }
        return v.contains(QLatin1String("@import"), Qt::CaseInsensitive);
    };
    QXmlStreamReader x(svg);
    bool raiz = false;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            if (!raiz && x.name() != QLatin1String("svg"))
                return false;
            raiz = true;
            for (const QXmlStreamAttribute& a : x.attributes()) {
                // name() leaves out the namespace prefix, so xlink:href is caught as well as href.
                // An empty href is refused too.
                if (a.name() == QLatin1String("href") && !a.value().trimmed().startsWith(u'#'))
                    return false;
                if (foraDeSi(a.value()))
                    return false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (foraDeSi(x.text()))
                return false;
            break;
        default:
            break;
        }
    }
    // A parse error also ends the loop, so hasError must be asked here; raiz refuses input in
    // which no element was found.
    return raiz && !x.hasError();
}

LimitesLeitura limitesLeitura(int largura)
{
    return { .bytes = tetoMidia, .lado = 4096, .largura = largura };
}

QImage decodificar(const QByteArray& bytes, bool svg, int largura)
{
    largura = std::clamp(largura, 1, 1024);
    if (svg) {
        if (!svgAutocontido(bytes))
            return {};
        QSvgRenderer r(bytes);
        const QSizeF t = r.defaultSize();
        if (!r.isValid() || t.width() <= 0 || t.height() <= 0)
            return {};
        // The height follows the drawing's own proportions, up to 1024: a 200 by 100 drawing at
        // width 64 becomes 32 high.
        const int altura = std::clamp(int(std::lround(largura * t.height() / t.width())), 1, 1024);
        QImage img(largura, altura, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        r.render(&p);
        return img;
    }
    // A header may claim any size: never decode past what a catalogue picture can be.
    return limpezaImagem::ler(bytes, limitesLeitura(largura));
}

} // namespace visualCosmetico

namespace {

// Shared by all the widgets, so a second one showing the same picture needs no download. A 256 by
// 256 image at four bytes a pixel costs 262,144, so 128 of them fit.
QCache<QString, QImage>& imagens()
{
    static QCache<QString, QImage> c(32 * 1024 * 1024); // cost in bytes
    return c;
}

QString chaveImagem(const QUrl& u, int largura) { return u.toString(QUrl::FullyEncoded) + u'#' + QString::number(largura); }

} // namespace

// Held through a shared pointer so that carregar can still signal the end after the widget has
// been destroyed.
struct CosmeticoVisual::Estado {
    Conclusao<> fim;
};

// The pixel width is fixed here from the current screen ratio: 100 logical at 1.5 gives 150, while
// 20 at 1 is raised to 64. A width that is not finite counts as 64. The reserve becomes a child
// and stays hidden unless loading fails.
CosmeticoVisual::CosmeticoVisual(CosmeticoItem item, double larguraLogica, bool, QWidget* reserva,
    QNetworkAccessManager* rede, QWidget* pai)
    : QWidget(pai)
    , item_(std::move(item))
    , larguraLogica_(std::isfinite(larguraLogica) ? std::clamp(larguraLogica, 1.0, 4096.0) : 64.0)
    , larguraPx_(std::clamp(int(std::ceil(larguraLogica_ * devicePixelRatioF())), 64, 1024))
    , reserva_(reserva)
    , rede_(rede)
    , duracaoRelogio_(item_.duracaoMs())
    , estado_(std::make_shared<Estado>())
{
    if (reserva_) {
        reserva_->setParent(this);
        reserva_->hide();
    }
    setAccessibleName({}); // the picture is decoration
    soltarTarefa(carregar(this));
}

CosmeticoVisual::~CosmeticoVisual() = default;

QSize CosmeticoVisual::sizeHint() const
{
    const CosmeticoMidia& m = item_.imagem(larguraPx_);
    return QSize(int(std::ceil(larguraLogica_)), int(std::ceil(larguraLogica_ * m.altura() / m.largura())));
}

bool CosmeticoVisual::mostraReserva() const { return reserva_ && !reserva_->isHidden(); }

QCoro::Task<> CosmeticoVisual::carregado()
{
    auto fim = estado_->fim.aguardar();
    co_await std::move(fim);
}

QCoro::Task<> CosmeticoVisual::carregar(QPointer<CosmeticoVisual> self)
{
    auto estado = self->estado_;
    const CosmeticoMidia escolhida = self->item_.imagem(self->larguraPx_);
    std::vector<CosmeticoMidia> tentativas { escolhida };
    if (escolhida.endereco() != self->item_.previa().endereco())
        tentativas.push_back(self->item_.previa());
    for (const CosmeticoMidia& m : tentativas) {
        if (!self || !self->rede_)
            break;
        const int largura = std::min(self->larguraPx_, m.largura());
        const QString k = chaveImagem(m.endereco(), largura);
        QImage img;
        if (const QImage* c = imagens().object(k)) {
            img = *c;
        } else {
            try {
                auto baixa = catalogoCosmeticos::baixar(self->rede_, m.endereco(), "image/", visualCosmetico::tetoMidia);
                const QByteArray bytes = co_await std::move(baixa);
                // Pixels decode on a worker; a drawing is checked and rendered here.
                if (m.endereco().path().endsWith(QLatin1String(".svg")))
                    img = visualCosmetico::decodificar(bytes, true, largura);
                else
                    img = co_await limpezaImagem::lerAoFundo(bytes, visualCosmetico::limitesLeitura(std::clamp(largura, 1, 1024)));
            } catch (const ErroCatalogo&) {
            }
            // Stored before the check on self, so a finished download is kept even if its widget
            // has gone. Failures are not stored, and a later widget tries again.
            if (!img.isNull())
                imagens().insert(k, new QImage(img), int(img.sizeInBytes()));
        }
        if (!self)
            break;
        if (!img.isNull()) {
            self->imagem_ = img;
            self->update();
            estado->fim.concluir();
            co_return;
        }
    }
    if (self && self->reserva_) {
        self->reserva_->setGeometry(self->rect());
        self->reserva_->show();
    }
    // Reached on failure and when the widget has gone, so a waiting caller is released then too.
    estado->fim.concluir();
}

void CosmeticoVisual::resizeEvent(QResizeEvent*)
{
    if (reserva_)
        reserva_->setGeometry(rect());
}

// The box takes the chosen media's proportions and is scaled to the widget: 200 by 100 media in a
// 100 by 100 widget gives 100 by 50. The image is fitted once more because it may be the preview,
// whose shape can differ; a square one is drawn 50 by 50 in the middle.
void CosmeticoVisual::paintEvent(QPaintEvent*)
{
    if (imagem_.isNull())
        return;
    // Width = the logical width, aspect of the media, centred; the picture fits inside.
    const CosmeticoMidia& m = item_.imagem(larguraPx_);
    QSizeF caixa(larguraLogica_, larguraLogica_ * m.altura() / m.largura());
    caixa = caixa.scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF area(QPointF((width() - caixa.width()) / 2, (height() - caixa.height()) / 2), caixa);
    const QSizeF img = QSizeF(imagem_.size()).scaled(area.size(), Qt::KeepAspectRatio);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(area.center() - QPointF(img.width() / 2, img.height() / 2), img), imagem_);
}

#include "moc_visual.cpp"
