/*
 * Draws a game mode as a round disc and builds the tappable option around it. The constructor of
 * CirculoModo picks one child widget for the middle: the given emblem, else the artwork with a
 * crystal as fallback, else the ice picture. Painting then puts the disc beneath that child, and a
 * resize places the child and the lock by shares of the size. OpcaoModo stacks such a disc, a name
 * and a subtitle in a column and hands it to a single tap area. The disc ignores the mouse, so a
 * press on it reaches that area.
 */
#include "src/widgets/circulo_modo.h"

#include "sim/src/dados/modos.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {


// Icon for the middle of the crystal. An id with no entry, such as "classica" or "tatica", gets
// Gx::espada, so an id unknown here still shows an icon.
Gx iconeReserva(const QString& modo)
{
    static const QHash<QString, Gx> mapa {
        { QStringLiteral("ranqueada"), Gx::ranking },
        { QStringLiteral("alternada"), Gx::escudo },
        { QStringLiteral("caos"), Gx::raio },
        { QStringLiteral("ponte"), Gx::avancar },
        { QStringLiteral("captura"), Gx::bandeira },
        { QStringLiteral("gelo"), Gx::bandeira },
        { QStringLiteral("evento"), Gx::fogo },
        { QStringLiteral("ia"), Gx::admin },
        { QStringLiteral("treino"), Gx::mira },
        { QStringLiteral("personalizada"), Gx::sala },
    };
    return mapa.value(modo, Gx::espada);
}

// Content drawn grey (each channel 0.3 x (r + g + b)) at 0.55 opacity.
class EfeitoBloqueio : public QGraphicsEffect {
protected:
    // The content is fetched as a pixmap, turned grey pixel by pixel and drawn back, so each call
    // costs time in proportion to the content's area.
    void draw(QPainter* p) override
    {
        QPoint deslocamento;
        const QPixmap px = sourcePixmap(Qt::DeviceCoordinates, &deslocamento);
        // ARGB32 holds colours not multiplied by alpha, so a half-transparent pixel gets its
        // proper grey and its alpha can be copied as it is.
        QImage img = px.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = linha[x];
                // For example (200, 100, 55) gives int(0.3 x 355) = 106, and white gives
                // int(229.5) = 229, so white content turns light grey.
                const int v = std::min(255, int(0.3 * (qRed(c) + qGreen(c) + qBlue(c))));
                linha[x] = qRgba(v, v, v, qAlpha(c));
            }
        }
        p->save();
        // The pixmap and its offset are in device coordinates already; with the painter's
        // transform left on, the content would be moved and scaled a second time.
        p->setWorldTransform(QTransform());
        p->setOpacity(0.55);
        p->drawImage(deslocamento, img);
        p->restore();
    }
};

// Fallback content for a mode without artwork: the painted crystal with the mode's icon as a
// child. The crystal stretches with the widget, whereas the icon gets its size from `tamanho` in
// the constructor and is only centred again on a resize.
class Cristal : public QWidget {
public:
    Cristal(const QString& modo, double tamanho)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* icone = new IconeTarvix(iconeReserva(modo), 0.32 * tamanho, paleta().ciano, this);
        icone_ = icone;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarCristalModo(p, QRectF(rect()));
    }
    void resizeEvent(QResizeEvent*) override
    {
        const QSize s = icone_->sizeHint();
        icone_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }

private:
    QWidget* icone_;
};

// The ice arena's picture, covering, clipped to a circle; a pale fill while it is missing.
class Gelo : public QWidget {
public:
    Gelo()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A plain widget filled from its palette; without autoFillBackground the Window colour
        // would not be painted. Alpha 77 of 255 makes the fill about 30 % opaque.
        auto* reserva = new QWidget;
        QPalette pal = reserva->palette();
        pal.setColor(QPalette::Window, QColor(0x9B, 0xEA, 0xFF, 77));
        reserva->setPalette(pal);
        reserva->setAutoFillBackground(true);
        imagem_ = new ImagemArte(Arte::arena(QStringLiteral("gelo")), reserva, AjusteImagem::cobrir, Qt::AlignCenter, std::nullopt, std::nullopt, {}, this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        imagem_->setGeometry(rect());
        // A mask does not follow the widget's size, so the circle is built again for each new
        // rectangle.
        setMask(QRegion(rect(), QRegion::Ellipse));
    }

private:
    ImagemArte* imagem_;
};

} // namespace

// Later shapes cover earlier ones, so the order of the calls matters: large fills first, rings and
// diamonds last. Radii are shares of r, half the shorter side: in a 100 x 100 area r is 50 and the
// three fills have radii 48.5, 46.5 and 39. Using the shorter side keeps the disc a true circle in
// an oblong area.
void pintarDiscoModo(QPainter& p, const QRectF& area, bool selecionado)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = area.center();
    const double r = std::min(area.width(), area.height()) / 2;
    const auto disco = [&](double raio, QColor cor) {
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawEllipse(c, raio, raio);
    };
    disco(0.97 * r, comAlfa255(paleta().preto, 0x66));
    disco(0.93 * r, coresLobby().azulModo);
    disco(0.78 * r, coresLobby().azulModoInterno);
    // Highlight from 3.5 rad over 2.4 rad, clockwise on screen from the right.
    const double rr = 0.86 * r;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(comAlfa255(coresLobby().brilhoModo, 0x55), 0.05 * r, Qt::SolidLine, Qt::FlatCap));
    const auto graus = [](double rad) { return rad * 180.0 / M_PI; };
    // drawArc counts in sixteenths of a degree, counter-clockwise, hence the factor 16 and the
    // minus signs. 3.5 rad is about 200.5 degrees and becomes -3208; 2.4 rad is about 137.5
    // degrees and becomes -2200. The arc therefore runs from the left over the top to the right.
    p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), int(-graus(3.5) * 16), int(-graus(2.4) * 16));
    QColor anel = selecionado ? paleta().ouro : coresLobby().anelModo;
    if (!selecionado)
        anel.setAlphaF(0.75);
    p.setPen(QPen(anel, 0.045 * r));
    p.drawEllipse(c, 0.93 * r, 0.93 * r);
    QColor fino = selecionado ? paleta().ouro : paleta().ciano;
    fino.setAlphaF(0.45);
    // The line stays 1.2 wide at any disc size, unlike the ring before it, whose width grows with
    // r.
    p.setPen(QPen(fino, 1.2));
    p.drawEllipse(c, 0.995 * r, 0.995 * r);
    if (selecionado) {
        const double d = 0.07 * r, e = 0.995 * r;
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().ouro);
        for (const QPointF ponto : { QPointF(0, -e), QPointF(e, 0), QPointF(0, e), QPointF(-e, 0) }) {
            const QPointF m = c + ponto;
            p.drawPolygon(QPolygonF({ m + QPointF(0, -d), m + QPointF(d, 0), m + QPointF(0, d), m + QPointF(-d, 0) }));
        }
    }
    p.restore();
}

// Corners are fractions of the rectangle, so the crystal stretches with it; the outline's width
// follows the rectangle's width alone. The outline is drawn last so that neither fill covers it.
void pintarCristalModo(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = r.width(), h = r.height();
    const auto pt = [&](double x, double y) { return r.topLeft() + QPointF(x * w, y * h); };
    const QPolygonF hexagono({ pt(0.5, 0.12), pt(0.82, 0.26), pt(0.76, 0.64), pt(0.5, 0.88), pt(0.24, 0.64), pt(0.18, 0.26) });
    p.setPen(Qt::NoPen);
    p.setBrush(coresLobby().azulModoCentro);
    p.drawPolygon(hexagono);
    p.setBrush(comAlfa255(paleta().ciano, 0x22));
    // The left half of the hexagon, cut along the vertical axis from top to bottom corner, gets a
    // thin tint that makes it look like a second facet.
    p.drawPolygon(QPolygonF({ pt(0.5, 0.12), pt(0.5, 0.88), pt(0.24, 0.64), pt(0.18, 0.26) }));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(paleta().ouro, 0.035 * w));
    p.drawPolygon(hexagono);
    p.restore();
}

// The id becomes part of a path, so it is checked before it is joined in, and a refused id gives
// an empty string that callers must expect. Two ids have files under another name: "classica"
// gives modo_normal.webp and "ia" gives modo_coop_ia.webp.
QString caminhoArteModo(const QString& modo)
{
    if (!idDeArteValido(modo))
        return {};
    const QString arquivo = modo == QLatin1String("classica") ? QStringLiteral("normal") : modo == QLatin1String("ia") ? QStringLiteral("coop_ia")
                                                                                                                       : modo;
    return Arte::raiz + QStringLiteral("/ui/modos/modo_") + arquivo + QStringLiteral(".webp");
}

// Four ids have names fixed here, ahead of the table of modes; the rest take the table's name in
// the language of `tx`. An id the table lacks gets the name of its first entry, not an error.
QString nomeNoCirculo(const Textos& tx, const QString& modo)
{
    if (modo == QLatin1String("classica"))
        return tx.t(QStringLiteral("modo200_cegas"));
    if (modo == QLatin1String("personalizada"))
        return tx.t(QStringLiteral("modo200_personalizada"));
    if (modo == QLatin1String("ia"))
        return tx.t(QStringLiteral("modo200_coop"));
    if (modo == QLatin1String("tatica")) {
        const QString n = tx.lingua == QLatin1String("ja") ? QStringLiteral("戦術アリーナ") : tx.lingua == QLatin1String("en") ? QStringLiteral("Tactical Arena")
                                                                                                                               : QStringLiteral("Arena Tática");
        return n + QStringLiteral(" · AT");
    }
    const auto& tabela = sim::modos();
    // Guards the front() below, which needs at least one entry.
    if (tabela.empty())
        return modo;
    const std::string id = modo.toStdString();
    const auto it = std::find_if(tabela.begin(), tabela.end(), [&](const sim::ModoDef& m) { return m.id == id; });
    const sim::ModoDef& m = it != tabela.end() ? *it : tabela.front();
    return QString::fromStdString(m.nome.em(tx.lingua.toStdString()));
}

// The lock badge at the bottom centre.
class CirculoModo::Cadeado : public QWidget {
public:
    // The icon is 16 % of the disc, held between 14 and 22, and the badge adds 10 around it: a 92
    // disc gives 14.72 + 10 = 24.72, rounded up to 25.
    explicit Cadeado(double tamanhoDisco, QWidget* pai)
        : QWidget(pai)
        , icone_(std::clamp(0.16 * tamanhoDisco, 14.0, 22.0))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const int lado = int(std::ceil(icone_ + 8 + 2));
        setFixedSize(lado, lado);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps the 1 wide outline inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(paleta().ouro, 1));
        p.setBrush(comAlfa255(coresLobby().noite, 0xE6));
        p.drawEllipse(r);
        pintarIcone(p, QRectF(r.center() - QPointF(icone_ / 2, icone_ / 2), QSizeF(icone_, icone_)), Gx::cadeado, paleta().ouro);
    }

private:
    double icone_;
};

// A size that is not finite becomes 32 before any clamping, since std::clamp would let NaN
// through; other sizes are held to 8..512.
CirculoModo::CirculoModo(QString modo, double tamanho, bool selecionado, bool bloqueado, QWidget* emblema, QWidget* pai)
    : QWidget(pai)
    , modo_(std::move(modo))
    , tamanho_(std::isfinite(tamanho) ? std::clamp(tamanho, 8.0, 512.0) : 32.0)
    , selecionado_(selecionado)
    , bloqueado_(bloqueado)
{
    setFixedSize(int(std::ceil(tamanho_)), int(std::ceil(tamanho_)));
    const QString arte = caminhoArteModo(modo_);
    // The emblem wins over everything. The ice picture is used only for "gelo" while its artwork
    // is missing; other modes without artwork rely on the crystal given to ImagemArte.
    if (emblema) {
        conteudo_ = emblema;
        tipoConteudo_ = QStringLiteral("emblema");
    } else if (modo_ != QLatin1String("gelo") || Arte::existe(arte)) {
        auto* img = new ImagemArte(arte, new Cristal(modo_, tamanho_), AjusteImagem::conter);
        conteudo_ = img;
        tipoConteudo_ = QStringLiteral("arte");
    } else {
        conteudo_ = new Gelo;
        tipoConteudo_ = QStringLiteral("gelo");
    }
    conteudo_->setParent(this);
    conteudo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (bloqueado_) {
        // The effect sits on the content alone, so the disc keeps its colours. The lock is a
        // sibling created afterwards, which puts it above the content and leaves it out of the
        // grey.
        conteudo_->setGraphicsEffect(new EfeitoBloqueio);
        cadeado_ = new Cadeado(tamanho_, this);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CirculoModo::conteudo() const
{
    // Asks for the file again on each call, because tipoConteudo_ says "arte" even while the
    // crystal is what shows.
    if (auto* img = dynamic_cast<ImagemArte*>(conteudo_))
        return Arte::existe(img->caminho()) ? QStringLiteral("arte") : QStringLiteral("cristal");
    return tipoConteudo_;
}

QSize CirculoModo::sizeHint() const { return size(); }

// The content is a centred square, 0.8 of the shorter side or 0.74 for the ice picture. The
// constructor sets the size before conteudo_ exists, which works because Qt holds back the resize
// event of a hidden widget until it is shown.
void CirculoModo::resizeEvent(QResizeEvent*)
{
    const double s = std::min(width(), height());
    const double lado = tipoConteudo_ == QLatin1String("gelo") ? 0.74 * s : 0.8 * s;
    conteudo_->setGeometry(QRectF((width() - lado) / 2, (height() - lado) / 2, lado, lado).toRect());
    // The lock's lower edge stays 6 % of the side above the bottom: for a 92 disc with a 25 badge,
    // y is int(92 - 5.52 - 25) = 61.
    if (cadeado_)
        cadeado_->move((width() - cadeado_->width()) / 2, int(height() - 0.06 * s - cadeado_->height()));
}

void CirculoModo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarDiscoModo(p, QRectF(rect()), selecionado_);
}

// `bloqueado` changes only the look: the tap area is not told of it, so `aoTocar` also runs for a
// locked mode and has to deal with that case.
OpcaoModo::OpcaoModo(QString modo, std::function<void()> aoTocar, bool selecionado, bool bloqueado, QString subtitulo, QWidget* emblema,
    QWidget* pai)
    : QWidget(pai)
{
    const Textos tx = Textos::de(pai ? pai : this);
    const QString nome = nomeNoCirculo(tx, modo);
    auto* coluna = new QWidget;
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Selected discs stand 6 % larger inside the same box, so rows do not move.
    disco_ = new CirculoModo(modo, selecionado ? 92 * 1.06 : 92, selecionado, bloqueado, emblema);
    // The box fits the larger disc: 92 x 1.06 = 97.52, rounded up to 98, sits at offset 0, and a
    // plain 92 disc sits at offset 3.
    auto* caixa = new QWidget;
    caixa->setFixedSize(98, 98);
    disco_->setParent(caixa);
    disco_->move((98 - disco_->width()) / 2, (98 - disco_->height()) / 2);
    l->addWidget(caixa, 0, Qt::AlignHCenter);
    l->addSpacing(9);
    EstiloTexto titulo = tituloEstilo(13);
    titulo.espaco = 1.4;
    titulo.cor = selecionado ? paleta().ouro : paleta().texto;
    auto* rotulo = new RotuloTarvix(maiusculas(nome), titulo, { Qt::AlignHCenter | Qt::AlignTop, 2 });
    rotulo->setObjectName(QStringLiteral("opcao-modo-nome"));
    l->addWidget(rotulo);
    EstiloTexto sub = corpoEstilo(11);
    sub.peso = 700;
    sub.cor = bloqueado ? paleta().ouro : paleta().apagado;
    auto* subt = new RotuloTarvix(subtitulo, sub, { Qt::AlignHCenter | Qt::AlignTop, 1 });
    subt->setObjectName(QStringLiteral("opcao-modo-subtitulo"));
    l->addWidget(subt);
    // The whole column is the tap target, and its accessible text joins the name and the subtitle.
    auto* toque = new ToqueTarvix({ .filho = coluna, .aoTocar = std::move(aoTocar), .semantica = nome + QStringLiteral(". ") + subtitulo, .selecionado = selecionado, .tamanhoMinimo = 44 },
        this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(toque);
    setFixedWidth(120);
}
