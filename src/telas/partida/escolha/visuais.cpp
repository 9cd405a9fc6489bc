/*
 * Paints the glass panels, hero icons, speech bubbles, role seals and backdrop with QPainter, over
 * small stacks of child widgets. An owner hands a piece its data through definir, which, VeuSaida
 * apart, compares it with what is already held before doing any work, and painting then reads
 * those stored fields. The icon and the backdrop leave their pictures to ImagemArte and add layers
 * around it: a fallback and an effect for the icon, a leaving picture and a veil for the backdrop.
 * In the backdrop both the stacking order and grabbing the old picture before the new one is set
 * matter.
 */
#include "src/telas/partida/escolha/visuais.h"

#include "sim/src/dados/herois.h"
#include "src/cenario/cenario_menu.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/icones_papel.h"
#include "ui/kit/animacao.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Walks six points clockwise from the top left. A 100 by 40 box with c = 8 gives (0,0), (92,0),
// (100,8), (100,40), (8,40), (0,32). A c above the box's width or height would make the edges run
// backwards.
QPainterPath contornoChanfrado(const QRectF& r, double c)
{
    QPainterPath p;
    p.moveTo(r.left(), r.top());
    p.lineTo(r.right() - c, r.top());
    p.lineTo(r.right(), r.top() + c);
    p.lineTo(r.right(), r.bottom());
    p.lineTo(r.left() + c, r.bottom());
    p.lineTo(r.left(), r.bottom() - c);
    p.closeSubpath();
    return p;
}

// Greys the whole icon (each of red, green and blue becomes 0.3 R + 0.5 G + 0.1 B) and fades it.
class EfeitoTile : public QGraphicsEffect {
public:
    EfeitoTile(bool cinza, double opacidade, QObject* pai)
        : QGraphicsEffect(pai)
        , cinza_(cinza)
        , opacidade_(opacidade)
    {
    }

protected:
    // Works on a copy of the widget as already rendered, children included, so the picture and the
    // letter fallback are greyed and faded as one.
    void draw(QPainter* p) override
    {
        QPoint deslocamento;
        const QPixmap px = sourcePixmap(Qt::DeviceCoordinates, &deslocamento);
        QImage img = px.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The flag sits in the loop condition: an effect that only fades skips the pixel pass.
        for (int y = 0; cinza_ && y < img.height(); ++y) {
            auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // An opaque (200, 100, 50) becomes 60 + 50 + 5 = 115 in the three channels. The
                // clamp to alpha keeps a rounded value valid for the premultiplied format.
                const QRgb c = linha[x];
                // Premultiplied channels stay premultiplied: the weights sum below 1.
                const int v = std::clamp(int(std::lround(0.3 * qRed(c) + 0.5 * qGreen(c) + 0.1 * qBlue(c))), 0, qAlpha(c));
                linha[x] = qRgba(v, v, v, qAlpha(c));
            }
        }
        const QTransform antes = p->worldTransform();
        const double opacidadeAntes = p->opacity();
        // The pixmap and its offset are in device coordinates, so the painter's own transform must
        // be out of the way or it would be applied twice.
        p->setWorldTransform(QTransform());
        // Multiplied into the painter's current opacity, which is put back after the draw.
        p->setOpacity(opacidadeAntes * opacidade_);
        p->drawImage(deslocamento, img);
        p->setOpacity(opacidadeAntes);
        p->setWorldTransform(antes);
    }

private:
    bool cinza_;
    double opacidade_;
};

// Stores no hero of its own: letter and colour are asked of the owning tile at each paint, so the
// tile has to call update() here when its hero changes.
class ReservaTile : public QWidget {
public:
    explicit ReservaTile(IconeTile* dono)
        : dono_(dono)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), comAlfa(dono_->corReserva(), 0.35));
        pintarTexto(p, rect(), dono_->letra(), tituloEstilo(20, { .cor = paleta().texto }), { .alinhamento = Qt::AlignCenter });
    }

private:
    IconeTile* dono_;
};

// The dark gradient and the two rings of the backdrop.
class VeuEscolha : public QWidget {
public:
    explicit VeuEscolha(QWidget* pai)
        : QWidget(pai)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The veil is nearly opaque at the left (alpha 250 of 255), thinnest at 68 % of the width
    // (101) and dark again at the right edge (219), so the hero shows best about two thirds
    // across.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, comAlfa255(paleta().fundo, 250));
        g.setColorAt(0.3, comAlfa255(paleta().fundo, 223));
        g.setColorAt(0.68, comAlfa255(paleta().fundo, 101));
        g.setColorAt(1, comAlfa255(paleta().fundo, 219));
        p.fillRect(rect(), g);
        const Aneis& a = aneis(size(), devicePixelRatioF());
        p.drawImage(a.origem, a.imagem);
    }

private:
    // The scenery behind repaints this veil many times a second, and stroking the two large
    // rings cost far more than the gradient, whatever the region: they are kept as a picture
    // for the last size and pixel ratio, which the next visit's screen finds too. The picture
    // sits on whole device pixels, so its edges are the ones stroked in place.
    struct Aneis {
        QSize tamanho;
        qreal razao = 0;
        QPointF origem;
        QImage imagem;
    };
    // Returns a reference to one static entry shared by the veils; a call with another size or
    // ratio overwrites it, so use the result before calling again. For 800 by 400 at ratio 1 the
    // centre is (400, 208) and the reach 201.2, which rounds outwards to a 404 by 404 picture at
    // (198, 6).
    static const Aneis& aneis(QSize tamanho, qreal razao)
    {
        static Aneis a;
        if (a.tamanho == tamanho && a.razao == razao && !a.imagem.isNull())
            return a;
        const double h = tamanho.height();
        const QPointF centro(tamanho.width() / 2.0, 0.52 * h);
        // The 1.2 beyond the radius holds the outer half of the pen (0.6) and its antialiased
        // edge.
        const double alcance = 0.5 * h + 1.2;
        const QRectF caixa(centro - QPointF(alcance, alcance), centro + QPointF(alcance, alcance));
        // Scaled to device pixels first and rounded outwards after, so that a fractional ratio
        // still gives a picture on whole pixels.
        const QRect pixels = QRectF(caixa.topLeft() * razao, caixa.bottomRight() * razao).toAlignedRect();
        QImage imagem(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        imagem.setDevicePixelRatio(razao);
        imagem.fill(Qt::transparent);
        const QPointF origem = QPointF(pixels.topLeft()) / razao;
        QPainter q(&imagem);
        q.setRenderHint(QPainter::Antialiasing);
        // Lets the ellipses be drawn in the widget's coordinates although the picture starts at
        // `origem`.
        q.translate(-origem);
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(comAlfa(paleta().ciano, 0.12), 1.2));
        q.drawEllipse(centro, 0.5 * h, 0.5 * h);
        q.setPen(QPen(comAlfa(paleta().ouro, 0.08), 1.2));
        q.drawEllipse(centro, 0.47 * h, 0.47 * h);
        // The painter must let go of the image before the image is moved into the cache.
        q.end();
        a = { tamanho, razao, origem, std::move(imagem) };
        return a;
    }
};

} // namespace

// Layers from the bottom up: dark fill, a light sheen on the upper 42 %, the optional glow, the
// outline, then the accent bar.
void VidroPintor::pintar(QPainter& p, const QRectF& r) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath contorno = contornoChanfrado(r, chanfro);
    p.fillPath(contorno, QColor(10, 22, 34, int(std::lround(255 * std::clamp(opacidade, 0.0, 1.0)))));
    // This inner save limits the clip to the sheen and glow. The outline is stroked after its
    // restore, otherwise the outer half of the line would be cut away.
    p.save();
    p.setClipPath(contorno);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 0.42 * r.height()), QColor(255, 255, 255, 10));
    if (brilho)
        p.fillRect(r, comAlfa(cor, 0.14));
    p.restore();
    p.strokePath(contorno, QPen(comAlfa(cor, brilho ? 0.9 : 0.4), brilho ? 1.6 : 1.0));
    if (barra)
        p.fillRect(retanguloBarra(r.size()).translated(r.topLeft()), cor);
    p.restore();
}

QPainterPath VidroPintor::contorno(const QRectF& r) const { return contornoChanfrado(r, chanfro); }

QRectF VidroPintor::retanguloBarra(const QSizeF& t) const
{
    if (!barra)
        return {};
    // Starts 3 below the top and stops short near the cut corner: height 40 with chamfer 8 gives
    // 40 - 6 - 4 = 30, so it spans 3 to 33. Boxes too low for a bar get height 0.
    return QRectF(0, 3, 3, std::max(0.0, t.height() - 6 - chanfro / 2));
}

QString nomeDoHeroi(const QString& heroi, const QString& lingua)
{
    return qs(sim::heroiPorId(heroi.toStdString()).nome.em(lingua.toStdString()));
}

void pintarIconePapel(QPainter& p, const QRectF& r, std::optional<sim::Papel> papel, const QColor& cor) { pintarPapel(p, r, papel, cor); }

IconeTile::IconeTile(QString heroi, QString skin, bool cinza, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("icone-tile"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created before the image because it is handed over as the image's fallback.
    reserva_ = new ReservaTile(this);
    imagem_ = new ImagemArte(QString(), reserva_, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, {}, this);
    definir(heroi, skin, cinza);
}

// Art and effect are compared separately, so a change of grey alone does not set the picture's
// path again.
void IconeTile::definir(const QString& heroi, const QString& skin, bool cinza)
{
    if (heroi != heroi_ || skin != skin_) {
        heroi_ = heroi;
        skin_ = skin;
        imagem_->definirCaminho(Arte::icone(heroi_, skin_));
        reserva_->update();
    }
    // `efeitoIniciado_` forces the first pass, when a false `cinza` would equal the field's
    // initial value.
    if (cinza != cinza_ || !efeitoIniciado_) {
        cinza_ = cinza;
        aplicarEfeito();
    }
}

void IconeTile::definirOpacidade(double opacidade)
{
    if (opacidade == opacidade_)
        return;
    opacidade_ = opacidade;
    aplicarEfeito();
}

void IconeTile::aplicarEfeito()
{
    efeitoIniciado_ = true;
    // QWidget deletes the previous effect when another is set, and null removes it, so a plain
    // opaque tile skips the effect's offscreen pass.
    setGraphicsEffect(cinza_ || opacidade_ < 1 ? new EfeitoTile(cinza_, opacidade_, this) : nullptr);
}

void IconeTile::resizeEvent(QResizeEvent*)
{
    imagem_->setGeometry(rect());
    reserva_->setGeometry(imagem_->rect());
}

// Takes the initial from the Portuguese name in any language. The existence check comes first
// because heroiPorId answers an unknown id with the first hero of the table.
QString IconeTile::letra() const
{
    if (!sim::heroiExiste(heroi_.toStdString()))
        return QStringLiteral("?");
    return qs(sim::heroiPorId(heroi_.toStdString()).nome.pt).left(1);
}

QColor IconeTile::corReserva() const
{
    if (!sim::heroiExiste(heroi_.toStdString()))
        return paleta().linha;
    return QColor::fromRgba(sim::heroiPorId(heroi_.toStdString()).cor);
}

BalaoFala::BalaoFala(QString texto, double larguraMaxima, QWidget* pai)
    : QWidget(pai)
    , texto_(std::move(texto))
    , larguraMaxima_(larguraMaxima)
{
    setObjectName(QStringLiteral("balao-fala"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Equal input returns at once, which keeps the page's periodic refresh from repainting. Both
// values feed sizeHint, hence updateGeometry.
void BalaoFala::definir(const QString& texto, double larguraMaxima)
{
    if (texto == texto_ && larguraMaxima == larguraMaxima_)
        return;
    texto_ = texto;
    larguraMaxima_ = larguraMaxima;
    updateGeometry();
    update();
}

namespace {
// Shared by sizeHint and paintEvent, so the text is drawn with the style it was measured in.
EstiloTexto estiloBalao() { return corpoEstilo(12, { .altura = 1.15, .peso = 700 }); }
} // namespace

// Adds 24 across and 12 down for the pointer and padding: a maximum of 100 leaves 76 for the text.
// The floor of 1 keeps the measuring width positive.
QSize BalaoFala::sizeHint() const
{
    const double interna = std::max(1.0, larguraMaxima_ - 24);
    const QSizeF t = medirTexto(texto_, estiloBalao(), interna, { .maxLinhas = 2 });
    return QSize(int(std::ceil(t.width() + 24)), int(std::ceil(t.height() + 12)));
}

void BalaoFala::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    if (escala_ != 1) {
        // Grows from the pointer's side.
        p.translate(0, h / 2);
        p.scale(escala_, escala_);
        p.translate(0, -h / 2);
    }
    // The body begins at x = 7, leaving room for the pointer, whose tip is at half height on x =
    // 0. Top-right and bottom-left corners are cut by 6.
    QPainterPath forma;
    forma.moveTo(7, 0);
    forma.lineTo(w - 6, 0);
    forma.lineTo(w, 6);
    forma.lineTo(w, h);
    forma.lineTo(13, h);
    forma.lineTo(7, h - 6);
    forma.lineTo(7, h / 2 + 5);
    forma.lineTo(0, h / 2);
    forma.lineTo(7, h / 2 - 5);
    forma.closeSubpath();
    p.fillPath(forma, coresPartida().balaoEscolha);
    p.strokePath(forma, QPen(comAlfa(paleta().ciano, 0.55), 1));
    pintarTexto(p, QRectF(14, 6, std::max(0.0, w - 24), std::max(0.0, h - 12)), texto_, estiloBalao(), { .maxLinhas = 2 });
}

// The animation is created on the first show and rewound on later ones, so a pooled bubble pops
// again when it reappears. With animations off the scale keeps its value of 1.
void BalaoFala::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (animacoesDesligadas())
        return;
    if (!entrada_) {
        entrada_ = new Animacao(this, std::chrono::milliseconds(180));
        entrada_->aoMudar = [this](double t) {
            // Ease-out-back: a slight overshoot before settling.
            constexpr double c1 = 1.70158, c3 = c1 + 1;
            // Scale is 0.85 at t = 0, about 1.013 at t = 0.5 and 1 at t = 1.
            const double e = 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
            escala_ = 0.85 + 0.15 * e;
            update();
        };
        entrada_->aoTerminar = [this] {
            escala_ = 1;
            update();
        };
    }
    entrada_->definirValor(0);
    entrada_->avancar();
}

IconePapelSelo::IconePapelSelo(sim::Papel papel, double tamanho, QWidget* pai)
    : QWidget(pai)
    , papel_(papel)
    , tamanho_(tamanho)
{
    // The size depends only on `tamanho_`, which definir leaves alone, so fixing it once is
    // enough.
    setFixedSize(sizeHint());
}

void IconePapelSelo::definir(sim::Papel papel)
{
    if (papel != papel_) {
        papel_ = papel;
        update();
    }
}

QSize IconePapelSelo::sizeHint() const { return QSize(int(std::ceil(tamanho_)), int(std::ceil(tamanho_))); }

void IconePapelSelo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor cor = corPapel(papel_);
    const QRectF r(0, 0, tamanho_, tamanho_);
    VidroPintor { cor, 0.22 * tamanho_, 0.72, false, false }.pintar(p, r);
    // At size 12 the glyph is 7.92 wide, centred with 2.04 on each side.
    const double i = 0.66 * tamanho_;
    pintarIconePapel(p, QRectF(r.center() - QPointF(i / 2, i / 2), QSizeF(i, i)), papel_, cor);
}

VeuSaida::VeuSaida(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("veu-saida"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void VeuSaida::definir(QPixmap imagem, double opacidade)
{
    imagem_ = std::move(imagem);
    opacidade_ = opacidade;
    update();
}

void VeuSaida::definirOpacidade(double o)
{
    opacidade_ = o;
    update();
}

void VeuSaida::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(std::clamp(opacidade_, 0.0, 1.0));
    p.drawPixmap(rect(), imagem_);
}

// Creation order is stacking order: new picture, leaving picture, veil on top. definir comes last
// since it uses these children.
FundoEscolha::FundoEscolha(QString heroi, QString skin, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("fundo-escolha"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    imagem_ = new ImagemArte(QString(), nullptr, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, {}, this);
    saida_ = new VeuSaida(this);
    fade_ = new Animacao(this, std::chrono::milliseconds(160));
    fade_->aoMudar = [this](double t) { saida_->definirOpacidade(1 - t); };
    fade_->aoTerminar = [this] { saida_->hide(); };
    veu_ = new VeuEscolha(this);
    definir(heroi, skin);
}

// Tries the skin's splash, then the hero's default splash, then the portrait, and returns the
// first key that exists.
QString FundoEscolha::arteDe(const QString& heroi, const QString& skin)
{
    for (const QString& k : { Arte::splashHeroi(heroi, skin), Arte::splashHeroi(heroi), Arte::retrato(heroi, skin) })
        if (!k.isEmpty() && Arte::existe(k))
            return k;
    return {};
}

void FundoEscolha::definir(const QString& heroi, const QString& skin)
{
    heroi_ = heroi;
    skin_ = skin;
    const QString a = arteDe(heroi, skin);
    // Compares visibility too: a picture without art that appeared together with its parent passes
    // this test and is hidden below.
    if (a == arte_ && imagem_->isVisible() == !a.isEmpty())
        return;
    // The old picture fades out over the new one where scene transitions animate.
    if (!arte_.isEmpty() && imagem_->isVisible() && isVisible() && animarTransicaoCenario(this)) {
        saida_->setGeometry(imagem_->geometry());
        // Must run before the new path is set, since it photographs what is on screen. stackUnder
        // then keeps the veil's darkening over the leaving picture.
        saida_->definir(imagem_->grab(), 1);
        saida_->show();
        saida_->stackUnder(veu_);
        fade_->definirValor(0);
        fade_->avancar();
    }
    arte_ = a;
    imagem_->setVisible(!arte_.isEmpty());
    if (!arte_.isEmpty())
        imagem_->definirCaminho(arte_);
}

void FundoEscolha::resizeEvent(QResizeEvent*)
{
    // 74 % of the width, anchored at the right.
    const int w = int(std::lround(width() * 0.74));
    imagem_->setGeometry(width() - w, 0, w, height());
    saida_->setGeometry(imagem_->geometry());
    veu_->setGeometry(rect());
    veu_->raise();
}

// Paints nothing on purpose: where no picture lies, the widget behind shows through the veil.
void FundoEscolha::paintEvent(QPaintEvent*) { }

#include "moc_visuais.cpp"
