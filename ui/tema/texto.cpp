#include "ui/tema/texto.h"
#include "ui/tema/texto_observado.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

struct Linha {
    QString texto;
    double largura;
};

double alturaDaLinha(const EstiloTexto& e) { return e.tamanho * e.altura; }

ObservadorTexto& observador()
{
    static ObservadorTexto o;
    return o;
}
// A label's own text is measured from the label; only text painted some other way is told.
bool pintandoRotulo = false;

// The width a line needs so the line breaker keeps it whole: the advance, spacing included,
// and the ink a last glyph puts past its advance (the breaker counts it; the advance does not).
double larguraDaLinha(const QString& t, const QFont& fonte, const QFontMetricsF& fm)
{
    if (t.isEmpty())
        return 0;
    QTextLayout layout(t, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opcao);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    double natural = 0;
    if (l.isValid()) {
        l.setLineWidth(1e7);
        natural = l.naturalTextWidth();
    }
    layout.endLayout();
    return std::max(natural, fm.horizontalAdvance(t));
}

// Breaks the text into lines of at most `largura` (unbounded when <= 0), honouring newlines;
// with a line limit the last kept line takes the rest of the text, cut with an ellipsis.
QList<Linha> quebrar(const QString& texto, const QFont& fonte, double largura, const OpcoesTexto& o)
{
    QList<Linha> linhas;
    const QFontMetricsF fm(fonte);
    const bool umaLinha = o.encolher || o.maxLinhas == 1;
    // The line breaker breaks only at a line separator, never at '\n'.
    QString fonteTexto = texto;
    fonteTexto.replace(QLatin1Char('\n'), umaLinha ? QChar(QLatin1Char(' ')) : QChar(QChar::LineSeparator));
    if (umaLinha)
        fonteTexto.replace(QChar::LineSeparator, QLatin1Char(' '));

    QTextLayout layout(fonteTexto, fonte);
    QTextOption opcao;
    opcao.setWrapMode(umaLinha || largura <= 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    struct Trecho {
        int inicio, tamanho;
    };
    QList<Trecho> trechos;
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        if (largura > 0 && !umaLinha)
            l.setLineWidth(largura);
        else
            l.setLineWidth(1e7);
        trechos.append({ l.textStart(), l.textLength() });
    }
    layout.endLayout();

    const int limite = o.maxLinhas > 0 ? o.maxLinhas : int(trechos.size());
    for (int i = 0; i < trechos.size() && i < limite; ++i) {
        const bool ultimaPermitida = i == limite - 1 && trechos.size() > limite;
        QString t = ultimaPermitida ? fonteTexto.mid(trechos[i].inicio) : fonteTexto.mid(trechos[i].inicio, trechos[i].tamanho);
        while (!t.isEmpty() && t.back() == QChar::LineSeparator)
            t.chop(1);
        if (ultimaPermitida)
            t.replace(QChar::LineSeparator, QLatin1Char(' '));
        const bool cortar = o.reticencias && largura > 0 && !o.encolher && (ultimaPermitida || umaLinha);
        if (cortar && fm.horizontalAdvance(t) > largura)
            t = fm.elidedText(t, Qt::ElideRight, largura);
        // Trailing blanks take no room at a line break.
        QString medido = t;
        while (!medido.isEmpty() && medido.back().isSpace())
            medido.chop(1);
        linhas.append({ t, larguraDaLinha(medido, fonte, fm) });
    }
    if (linhas.isEmpty())
        linhas.append({ QString(), 0 });
    return linhas;
}

// The same texts are laid out again on every repaint (a moving scenery repaints the widgets over
// it many times a second): the line breaks of recent texts are kept. Bounded: past its budget the
// cache starts over.
QList<Linha> quebrarGuardado(const QString& texto, const QFont& fonte, double largura, const OpcoesTexto& o)
{
    struct Chave {
        QString texto;
        QFont fonte;
        qint64 largura;
        int maxLinhas;
        bool reticencias, encolher;
        bool operator==(const Chave&) const = default;
    };
    struct Hash {
        size_t operator()(const Chave& c) const
        {
            return qHashMulti(0, c.texto, c.fonte, c.largura, c.maxLinhas, c.reticencias, c.encolher);
        }
    };
    constexpr int limite = 2048;
    thread_local std::unordered_map<Chave, QList<Linha>, Hash> guardadas;
    Chave c { texto, fonte, std::llround(largura * 64), o.maxLinhas, o.reticencias, o.encolher };
    if (auto it = guardadas.find(c); it != guardadas.end())
        return it->second;
    if (guardadas.size() >= limite)
        guardadas.clear();
    QList<Linha> linhas = quebrar(texto, fonte, largura, o);
    guardadas.emplace(std::move(c), linhas);
    return linhas;
}

// The label's drop shadow. A label above a moving scene is repainted many times a second, and
// the effect would render the label and blur it each time: the result is kept while nothing it
// depends on changed. Only where the device is reached by whole pixels; elsewhere it draws as
// usual.
class SombraGuardadaRotulo final : public QGraphicsDropShadowEffect {
public:
    explicit SombraGuardadaRotulo(RotuloTarvix* rotulo)
        : QGraphicsDropShadowEffect(rotulo)
        , rotulo_(rotulo)
    {
    }

protected:
    void draw(QPainter* p) override
    {
        const QTransform m = p->deviceTransform();
        if (m.type() > QTransform::TxTranslate || m.dx() != std::round(m.dx()) || m.dy() != std::round(m.dy())) {
            QGraphicsDropShadowEffect::draw(p);
            return;
        }
        const QRect area = m.mapRect(boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates))).toAlignedRect();
        Chave k { rotulo_->texto(), rotulo_->estilo(), rotulo_->opcoes(), rotulo_->opacidade(), rotulo_->size(), area, color(),
            blurRadius(), offset() };
        if (guardada_.isNull() || !(k == chave_)) {
            if (area.isEmpty() || qint64(area.width()) * area.height() > 2048 * 2048) {
                guardada_ = QImage();
                QGraphicsDropShadowEffect::draw(p);
                return;
            }
            // The effect draws on the device with no world transform: the picture stands for
            // the device's `area`.
            QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter q(&img);
            q.setWindow(area);
            q.setViewport(QRect(QPoint(), area.size()));
            QGraphicsDropShadowEffect::draw(&q);
            q.end();
            guardada_ = std::move(img);
            chave_ = std::move(k);
        }
        p->save();
        p->setWorldTransform(QTransform());
        p->drawImage(area.topLeft(), guardada_);
        p->restore();
    }

private:
    struct Chave {
        QString texto;
        EstiloTexto estilo;
        OpcoesTexto opcoes;
        double opacidade = 1;
        QSize tamanho;
        QRect area;
        QColor cor;
        double raio = 0;
        QPointF deslocamento;
        bool operator==(const Chave&) const = default;
    };
    RotuloTarvix* rotulo_;
    Chave chave_;
    QImage guardada_;
};

// Key of the caches of measured and shaped text; past the budget a cache starts over.
struct TextoEmFonte {
    QString texto;
    QFont fonte;
    bool operator==(const TextoEmFonte&) const = default;
};
struct HashTextoEmFonte {
    size_t operator()(const TextoEmFonte& c) const { return qHashMulti(0, c.texto, c.fonte); }
};
constexpr std::size_t limiteGuardados = 2048;

// A shrink-to-fit label measures its one line for its size and again on every paint: recent
// advances are kept.
double avancoGuardado(const QString& linha, const QFont& fonte)
{
    thread_local std::unordered_map<TextoEmFonte, double, HashTextoEmFonte> guardados;
    TextoEmFonte c { linha, fonte };
    if (auto it = guardados.find(c); it != guardados.end())
        return it->second;
    if (guardados.size() >= limiteGuardados)
        guardados.clear();
    const double avanco = QFontMetricsF(fonte).horizontalAdvance(linha);
    guardados.emplace(std::move(c), avanco);
    return avanco;
}

} // namespace

QString maiusculas(const QString& texto) { return texto.toUpper(); }

double alturaLinhas(const EstiloTexto& estilo, int linhas) { return alturaDaLinha(estilo) * std::max(1, linhas); }

double larguraTexto(const QString& texto, const EstiloTexto& estilo)
{
    // Widgets that centre a label measure it on every repaint: recent widths are kept, and past
    // the budget the cache starts over.
    thread_local std::unordered_map<TextoEmFonte, double, HashTextoEmFonte> guardadas;
    TextoEmFonte c { texto, estilo.fonte() };
    if (auto it = guardadas.find(c); it != guardadas.end())
        return it->second;
    double maior = 0;
    const QFontMetricsF fm(c.fonte);
    for (const QString& parte : texto.split(QLatin1Char('\n')))
        maior = std::max(maior, larguraDaLinha(parte, c.fonte, fm));
    if (guardadas.size() >= limiteGuardados)
        guardadas.clear();
    guardadas.emplace(std::move(c), maior);
    return maior;
}

QSizeF medirTexto(const QString& texto, const EstiloTexto& estilo, double largura, const OpcoesTexto& o)
{
    const QFont fonte = estilo.fonte();
    if (o.encolher) {
        const double natural = avancoGuardado(QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')), fonte);
        const double w = largura > 0 ? std::min(natural, largura) : natural;
        return { std::ceil(w), alturaDaLinha(estilo) };
    }
    const auto linhas = quebrarGuardado(texto, fonte, largura, o);
    double w = 0;
    for (const auto& l : linhas)
        w = std::max(w, l.largura);
    if (largura > 0)
        w = std::min(w, largura);
    return { std::ceil(w), alturaDaLinha(estilo) * double(linhas.size()) };
}

namespace {

// One line at its baseline. Shaping is the costly part of drawing text, and a screen of cards
// paints the same few words many times: recent lines keep their shaped form.
void desenharLinhaGuardada(QPainter& p, QPointF base, const QString& linha, const QFont& fonte, double ascendente)
{
    thread_local std::unordered_map<TextoEmFonte, QStaticText, HashTextoEmFonte> guardadas;
    TextoEmFonte c { linha, fonte };
    auto it = guardadas.find(c);
    if (it == guardadas.end()) {
        if (guardadas.size() >= limiteGuardados)
            guardadas.clear();
        QStaticText st(linha);
        st.setTextFormat(Qt::PlainText);
        st.setTextWidth(-1);
        it = guardadas.emplace(std::move(c), std::move(st)).first;
    }
    p.drawStaticText(QPointF(base.x(), base.y() - ascendente), it->second);
}

} // namespace

void definirObservadorTexto(ObservadorTexto o) { observador() = std::move(o); }

void pintarTexto(QPainter& p, const QRectF& r, const QString& texto, const EstiloTexto& estilo, const OpcoesTexto& o)
{
    if (texto.isEmpty() || r.width() <= 0)
        return;
    if (observador() && !pintandoRotulo)
        observador()(p, r, texto, estilo, o);
    const QFont fonte = estilo.fonte();
    const double alturaLinha = alturaDaLinha(estilo);
    const QFontMetricsF fm(fonte);
    p.save();
    p.setFont(fonte);
    p.setPen(estilo.cor);

    // Each line box is `alturaLinha` high with the glyphs centred in it.
    const auto baseDaLinha = [&](double topo) { return topo + (alturaLinha - (fm.ascent() + fm.descent())) / 2 + fm.ascent(); };

    if (o.encolher) {
        const QString t = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const double natural = avancoGuardado(t, fonte);
        const double escala = natural > r.width() ? r.width() / natural : 1.0;
        const double w = natural * escala, h = alturaLinha * escala;
        double x = r.left(), y = r.top();
        if (o.alinhamento & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
        else if (o.alinhamento & Qt::AlignRight)
            x = r.right() - w;
        if (o.alinhamento & Qt::AlignVCenter)
            y = r.top() + (r.height() - h) / 2;
        else if (o.alinhamento & Qt::AlignBottom)
            y = r.bottom() - h;
        p.translate(x, y);
        p.scale(escala, escala);
        desenharLinhaGuardada(p, QPointF(0, baseDaLinha(0)), t, fonte, fm.ascent());
        p.restore();
        return;
    }

    const auto linhas = quebrarGuardado(texto, fonte, r.width(), o);
    const double altura = alturaLinha * double(linhas.size());
    double y = r.top();
    if (o.alinhamento & Qt::AlignVCenter)
        y = r.top() + (r.height() - altura) / 2;
    else if (o.alinhamento & Qt::AlignBottom)
        y = r.bottom() - altura;
    p.setClipRect(r.adjusted(-2, -alturaLinha, 2, alturaLinha), Qt::IntersectClip);
    for (const auto& l : linhas) {
        double x = r.left();
        if (o.alinhamento & Qt::AlignHCenter)
            x = r.left() + (r.width() - l.largura) / 2;
        else if (o.alinhamento & Qt::AlignRight)
            x = r.right() - l.largura;
        desenharLinhaGuardada(p, QPointF(x, baseDaLinha(y)), l.texto, fonte, fm.ascent());
        y += alturaLinha;
    }
    p.restore();
}

RotuloTarvix::RotuloTarvix(QString texto, EstiloTexto estilo, OpcoesTexto opcoes, QWidget* pai)
    : QWidget(pai)
    , texto_(std::move(texto))
    , estilo_(std::move(estilo))
    , opcoes_(opcoes)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(texto_);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(sp);
}

void RotuloTarvix::definirTexto(const QString& texto)
{
    if (texto == texto_)
        return;
    texto_ = texto;
    setAccessibleName(texto_);
    updateGeometry();
    update();
}

void RotuloTarvix::definirEstilo(const EstiloTexto& estilo)
{
    if (estilo == estilo_)
        return;
    estilo_ = estilo;
    updateGeometry();
    update();
}

void RotuloTarvix::definirOpcoes(const OpcoesTexto& opcoes)
{
    opcoes_ = opcoes;
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(hasHeightForWidth());
    setSizePolicy(sp);
    updateGeometry();
    update();
}

void RotuloTarvix::definirLarguraMaxima(double largura)
{
    larguraMaxima_ = largura;
    updateGeometry();
}

void RotuloTarvix::definirOpacidade(double o)
{
    opacidade_ = o;
    update();
}

void RotuloTarvix::definirSombra(QColor cor, double raio, QPointF deslocamento)
{
    auto* e = dynamic_cast<SombraGuardadaRotulo*>(graphicsEffect());
    if (!e) {
        e = new SombraGuardadaRotulo(this);
        setGraphicsEffect(e);
    }
    e->setColor(cor);
    e->setBlurRadius(raio);
    e->setOffset(deslocamento);
}

QSize RotuloTarvix::sizeHint() const
{
    const QSizeF s = medirTexto(texto_, estilo_, larguraMaxima_, opcoes_);
    return { int(std::ceil(s.width())), int(std::ceil(s.height())) };
}

QSize RotuloTarvix::minimumSizeHint() const
{
    // One-line labels may shrink or be cut; wrapped ones take their height from the width.
    return { 0, int(std::ceil(alturaLinhas(estilo_))) };
}

bool RotuloTarvix::hasHeightForWidth() const { return !(opcoes_.encolher || opcoes_.maxLinhas == 1); }

int RotuloTarvix::heightForWidth(int largura) const
{
    // A layout may ask for a width the label never takes (its maximum is smaller): the height
    // is that of the width it will really have.
    const double w = std::min(largura, maximumWidth());
    return int(std::ceil(medirTexto(texto_, estilo_, w, opcoes_).height()));
}

void RotuloTarvix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(opacidade_);
    pintandoRotulo = true;
    pintarTexto(p, QRectF(rect()), texto_, estilo_, opcoes_);
    pintandoRotulo = false;
}

#include "moc_texto.cpp"
