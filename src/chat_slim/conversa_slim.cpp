/*
 * Shows a chat as one painted surface inside a scroll area. The messages become a row of items
 * (day labels, the new-messages line, system notes, bubbles), and `diagramar` gives each one its
 * rectangles on the surface. Painting, hit testing and `areaDe` all read those rectangles, so they
 * agree on where things are. Measured texts are cached by message id. The pieces hold indices into
 * `falas_`, so a new list needs a new layout before they are used. The scroll state decides
 * whether arrivals move the view to the end or are counted in the floating pill.
 */
#include "src/chat_slim/conversa_slim.h"

#include "plataforma/relogio.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include <QElapsedTimer>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace conversa_slim {

// Whole minutes are compared with >=, so messages 4:59 apart may share a block and messages 5:00
// apart do not.
constexpr qint64 minutosDoBloco = 5;
constexpr double margem = 8; // around the whole list
// The 38-wide column holds the 32-wide portrait and a gap of 6. The last two are the widths kept
// free on the far side of other people's bubbles and of the player's own.
constexpr double colunaRetrato = 38, ladoRetrato = 32, livreOutro = 36, livreMeu = 40;
// The padding inside a bubble, then the least gap between the last line of text and the time.
constexpr double padEsq = 10, padTopo = 6, padDir = 8, padBase = 5, entreHora = 6;
constexpr int pressaoLonga = 500; // ms a held button takes to count as a long press

// Each date is taken as its QDateTime holds it, without converting zones. Two messages a minute
// apart across midnight are on different days.
bool mesmoDia(const FalaChat& a, const FalaChat& b) { return a.criadoEm.date() == b.criadoEm.date(); }

// Whole minutes between the two, either way round.
qint64 minutosEntre(const FalaChat& a, const FalaChat& b) { return std::llabs(a.criadoEm.msecsTo(b.criadoEm)) / 60000; }

// A plain text wrapped to `largura`: never read as markup.
struct TextoDiagramado {
    // Makes the struct move-only. A null layout means that no text was laid out, which is how the
    // drawing code knows there is no caption.
    std::unique_ptr<QTextLayout> layout;
    QSizeF tamanho;
    double ultimaLinha = 0; // natural width of the last line
};

TextoDiagramado diagramarTexto(const QString& texto, const QFont& fonte, double largura)
{
    TextoDiagramado r;
    r.layout = std::make_unique<QTextLayout>(texto, fonte);
    QTextOption o;
    // A long word without spaces is broken inside, so it cannot run out of the bubble.
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    r.layout->setTextOption(o);
    r.layout->setCacheEnabled(true);
    r.layout->beginLayout();
    double y = 0, larg = 0;
    for (QTextLine l = r.layout->createLine(); l.isValid(); l = r.layout->createLine()) {
        // The width has to be set first: it decides what the line holds, and so its height and
        // natural width.
        l.setLineWidth(largura);
        l.setPosition({ 0, y });
        y += l.height();
        larg = std::max(larg, l.naturalTextWidth());
        // Overwritten on each turn, so the last line's width is what stays.
        r.ultimaLinha = l.naturalTextWidth();
    }
    r.layout->endLayout();
    // Rounded up so that the bubble is not a fraction smaller than its text.
    r.tamanho = { std::ceil(larg), std::ceil(y) };
    return r;
}

// Draws clockwise from the top edge, with the radii in the order top left, top right, bottom
// right, bottom left. Each arc lies in a square twice its radius wide. Qt counts angles
// anticlockwise from three o'clock, hence the negative sweeps.
void caminhoArredondado(QPainterPath& c, const QRectF& r, const std::array<double, 4>& raios)
{
    c.moveTo(r.left() + raios[0], r.top());
    c.lineTo(r.right() - raios[1], r.top());
    c.arcTo(QRectF(r.right() - 2 * raios[1], r.top(), 2 * raios[1], 2 * raios[1]), 90, -90);
    c.lineTo(r.right(), r.bottom() - raios[2]);
    c.arcTo(QRectF(r.right() - 2 * raios[2], r.bottom() - 2 * raios[2], 2 * raios[2], 2 * raios[2]), 0, -90);
    c.lineTo(r.left() + raios[3], r.bottom());
    c.arcTo(QRectF(r.left(), r.bottom() - 2 * raios[3], 2 * raios[3], 2 * raios[3]), -90, -90);
    c.lineTo(r.left(), r.top() + raios[0]);
    c.arcTo(QRectF(r.left(), r.top(), 2 * raios[0], 2 * raios[0]), 180, -90);
    c.closeSubpath();
}

// The time after the text, on its last line when it fits there.
FormaBalaoMeu encaixarHora(QSizeF texto, double ultimaLinha, const QString& hora, const QFont& fonteHora, double largura)
{
    const QFontMetricsF fh(fonteHora);
    const double lh = std::ceil(fh.horizontalAdvance(hora));
    FormaBalaoMeu f;
    // With 200 to spare, a last line of 120 and a time 30 wide need 120 + 6 + 30 = 156 and share
    // the line. A last line of 170 would need 206, so the time goes below and the height grows by
    // one line of the time's font.
    f.horaNaLinha = ultimaLinha + entreHora + lh <= largura;
    if (f.horaNaLinha)
        f.conteudo = { std::max(texto.width(), std::ceil(ultimaLinha + entreHora + lh)), texto.height() };
    else
        f.conteudo = { std::max(texto.width(), lh), texto.height() + std::ceil(fh.height()) };
    return f;
}

} // namespace conversa_slim

using namespace conversa_slim;

// The painted surface inside the scroll area.
class CorpoConversa : public QWidget {
public:
    explicit CorpoConversa(ConversaSlim* c)
        : c_(c)
    {
        setObjectName(QStringLiteral("chat-slim-corpo"));
        // Without tracking, move events come only while a button is held, and the pointer shape
        // would not follow the mouse.
        setMouseTracking(true);
        // `pintar` leaves the space between the pieces untouched, so the surface must not be
        // declared opaque.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        c_->pintar(p, e->rect());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A right press counts as a long press at once and does not start the timer.
        if (e->button() == Qt::RightButton) {
            e->accept();
            c_->tocar(e->position().toPoint(), Qt::RightButton, true);
            return;
        }
        pressao_.start();
        pontoPressao_ = e->position().toPoint();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // An invalid timer means that no press is pending, as after a right press.
        if (e->button() != Qt::LeftButton || !pressao_.isValid())
            return;
        // The length is judged on release: nothing happens while the button is still held.
        const bool longo = pressao_.elapsed() >= pressaoLonga;
        // Cleared before the distance test, so a press that turned into a drag is used up as well.
        pressao_.invalidate();
        // Moves of more than 8 in total, across plus down, are drags: 5 across and 4 down make 9
        // and are ignored.
        if ((e->position().toPoint() - pontoPressao_).manhattanLength() > 8)
            return;
        c_->tocar(e->position().toPoint(), Qt::LeftButton, longo);
    }
    void mouseMoveEvent(QMouseEvent* e) override { setCursor(c_->tocavel(e->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor); }

private:
    ConversaSlim* c_;
    QElapsedTimer pressao_;
    QPoint pontoPressao_;
};

// A message's laid-out text, kept while its text, width and look stay the same.
struct ConversaSlim::Medida {
    // Everything the layout was made from, joined into one string; an equal string means the entry
    // can be reused.
    QString assinatura;
    TextoDiagramado texto;
    TextoDiagramado legenda; // the translation's caption; empty layout when none
    QString hora;
    bool horaNaLinha = true;
    QSizeF conteudo; // inside the bubble's padding
};

// One drawn item with its place on the surface.
struct ConversaSlim::Peca {
    // Its index points into `falas_`. The day label and the new-messages line carry the index of
    // the message they stand before.
    ItemConversa item;
    double y = 0, altura = 0;
    // In surface coordinates. A part that the item lacks stays a null rectangle, which contains no
    // point, so hit tests need not look at the item's type.
    QRectF balao, retrato, cabeca, legenda, caixa, rotulo;
};

// Puts separators before messages and marks where blocks begin and end. One author writing at
// 10:00 and 10:03 makes one block: the first message has `inicio`, the second `fim`. Expects the
// messages in display order, as each one is compared with its neighbours only.
std::vector<ItemConversa> montarConversa(const std::vector<FalaChat>& falas, const std::optional<QString>& meuId, qint64 lidoAte)
{
    std::vector<ItemConversa> r;
    r.reserve(falas.size() + 4);
    bool novasPostas = false;
    for (std::size_t i = 0; i < falas.size(); ++i) {
        const FalaChat& f = falas[i];
        const FalaChat* ant = i > 0 ? &falas[i - 1] : nullptr;
        const FalaChat* prox = i + 1 < falas.size() ? &falas[i + 1] : nullptr;
        bool separou = false;
        // The first message gets a day label too, and so do system notes.
        if (!ant || !mesmoDia(*ant, f)) {
            r.push_back({ ItemConversa::Tipo::dia, int(i) });
            separou = true;
        }
        // Without a player id no message counts as the player's own.
        const bool meu = meuId && f.autor.id == *meuId && !f.sistema;
        // Placed at most once, before the first unread message by someone else. With `lidoAte` 10
        // and ids 9, 11 (own) and 12, the line goes before 12. A `lidoAte` of 0 gives no line.
        if (!novasPostas && lidoAte > 0 && f.id > lidoAte && !meu) {
            r.push_back({ ItemConversa::Tipo::novas, int(i) });
            novasPostas = true;
            separou = true;
        }
        // A system note has no block marks, and it ends the block on either side of it.
        if (f.sistema) {
            r.push_back({ ItemConversa::Tipo::sistema, int(i) });
            continue;
        }
        // A separator just placed also starts a new block, so the name and portrait are shown
        // again below it.
        const bool inicio = separou || !ant || ant->sistema || ant->autor.id != f.autor.id || minutosEntre(*ant, f) >= minutosDoBloco;
        const bool fim = !prox || prox->sistema || prox->autor.id != f.autor.id || minutosEntre(f, *prox) >= minutosDoBloco || !mesmoDia(f, *prox);
        r.push_back({ ItemConversa::Tipo::fala, int(i), meu, inicio, fim });
    }
    return r;
}

// Today and yesterday win over the date. The 5th of March gives 05/03 in pt, 3/5 in ja and 03/05
// otherwise; the year is not shown.
QString textoDia(const QDate& dia, const QDate& hoje, const TextosChatSlim& tx)
{
    if (dia == hoje)
        return tx.hoje;
    if (dia == hoje.addDays(-1))
        return tx.ontem;
    if (tx.lingua == QLatin1String("pt"))
        return dia.toString(QStringLiteral("dd/MM"));
    if (tx.lingua == QLatin1String("ja"))
        return dia.toString(QStringLiteral("M/d"));
    return dia.toString(QStringLiteral("MM/dd"));
}

// A 24-hour time in the zone the value carries, such as 09:05.
QString horaChat(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm")); }

// A width of 400 gives 296. Narrow windows count as 280 and give 207.2; wide ones count as 560,
// whose 414.4 is cut to 340.
double larguraMaxBalao(double larguraTela) { return std::clamp(std::clamp(larguraTela, 280.0, 560.0) * 0.74, 180.0, 340.0); }


// In the corner order of `caminhoArredondado`. The sharper corner is at the bottom right of the
// last bubble in the player's block, and at the top left of the first bubble in someone else's.
std::array<double, 4> raiosBalao(bool meu, bool inicio, bool fim)
{
    std::array<double, 4> r { 8, 8, 8, 8 };
    if (meu && fim)
        r[2] = 4;
    if (!meu && inicio)
        r[0] = 4;
    return r;
}

// 99 is shown as it is; 100 becomes 99+.
QString textoSeloChat(int n) { return n >= 100 ? QStringLiteral("99+") : QString::number(n); }

// Measures without the cache and leaves out the bubble's padding. It shares `encaixarHora` with
// `medida`, so both place the time by the same rule.
FormaBalaoMeu formaBalaoMeu(const QString& texto, const QFont& fonte, const QString& hora, const QFont& fonteHora, double largura)
{
    const TextoDiagramado t = diagramarTexto(texto, fonte, largura);
    return encaixarHora(t.tamanho, t.ultimaLinha, hora, fonteHora, largura);
}

// The theme in `e` must be set, as it is read here without a check. The messages are only stored;
// they are laid out on the first resize.
ConversaSlim::ConversaSlim(EntradasConversa e, std::vector<FalaChat> falas, QWidget* pai)
    : QScrollArea(pai)
    , e_(std::move(e))
    , falas_(std::move(falas))
{
    setObjectName(QStringLiteral("chat-slim-lista"));
    // `diagramar` sizes the surface itself, so the scroll area must not stretch it.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    corpo_ = new CorpoConversa(this);
    corpo_->setAutoFillBackground(false);
    setWidget(corpo_);

    const TemaChatSlim& tema = *e_.tema;
    // A child of the list and not of the surface, so it stays in place while the messages scroll.
    auto* pilula = new AlvoToque(this);
    pilula_ = pilula;
    pilula_->setObjectName(QStringLiteral("chat-slim-novas-abaixo"));
    pilula_->setFixedHeight(32); // tall enough for its 16-point corners
    auto* lp = new QHBoxLayout(pilula_);
    lp->setContentsMargins(12, 5, 10, 5);
    lp->setSpacing(3);
    textoPilula_ = rotuloChatSlim({}, tema.estilo({ .tamanho = 12, .peso = 800, .cor = tema.acento }));
    textoPilula_->setParent(pilula_);
    lp->addWidget(textoPilula_);
    lp->addWidget(new IconeTarvix(Gx::baixo, 18, tema.acento));
    pilula_->setStyleSheet(QStringLiteral("AlvoToque{background:%1;border:1px solid %2;border-radius:16px;}").arg(tema.fundo.name(), tema.borda.name()));
    pilula_->setAttribute(Qt::WA_StyledBackground);
    auto* sombra = new QGraphicsDropShadowEffect(pilula_);
    sombra->setBlurRadius(12);
    sombra->setOffset(0, 2);
    sombra->setColor(QColor(0, 0, 0, 140));
    pilula_->setGraphicsEffect(sombra);
    pilula->definirAoTocar([this] { irParaOFim(true); });
    pilula_->hide();

    animacao_ = new QVariantAnimation(this);
    animacao_->setDuration(240);
    animacao_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animacao_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
    // The end may have moved while the animation ran towards the old maximum; this closes the rest
    // of the way.
    connect(animacao_, &QVariantAnimation::finished, this, [this] { encostarNoFim(4); });
    // Scrolling changes both whether the view is at the end and which author targets are near it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        aoRolar();
        atualizarAutores();
    });
    // The distance to the end can change without the value changing, as when the surface grows.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { aoRolar(); });

    // Laid out once it has its size (a first pass at no width would be thrown away).
    irParaOFim(false);
}

// Defined here, where `Medida` is complete, because the cache owns its entries through unique_ptr.
ConversaSlim::~ConversaSlim() = default;

QWidget* ConversaSlim::pilula() const { return pilula_; }
QWidget* ConversaSlim::corpo() const { return corpo_; }

// Counts as arrivals the ids above the last old one, so the list is expected to end with its
// highest id. If the old list ended at 40 and the new one ends with 41 and 42, two have arrived.
void ConversaSlim::definirFalas(std::vector<FalaChat> falas)
{
    const qint64 ultimoAntigo = falas_.empty() ? 0 : falas_.back().id;
    int chegadas = 0;
    bool minha = false;
    for (const auto& f : falas)
        if (f.id > ultimoAntigo) {
            ++chegadas;
            minha = minha || (e_.meuId && f.autor.id == *e_.meuId);
        }
    falas_ = std::move(falas);
    // With no size yet the layout is left to the first resize event.
    if (testAttribute(Qt::WA_Resized) || isVisible())
        diagramar();
    // Edits and removals alone leave the scroll position to the layout.
    if (chegadas == 0)
        return;
    // Someone reading further up is not moved: the arrivals are added to the pill. A message of
    // the player's own goes to the end anyway, and so does the first filling of an empty list.
    if (!noFim_ && !minha && ultimoAntigo != 0) {
        novas_ += chegadas;
        posicionarPilula();
        return;
    }
    // The first filling jumps to the end; later arrivals glide there.
    irParaOFim(ultimoAntigo != 0);
}

// Returns the cached measure of a message, laying it out again only when its signature changed.
// The reference points into the cache, so use it before the entry is replaced or erased.
const ConversaSlim::Medida& ConversaSlim::medida(const FalaChat& f, bool meu, double largura)
{
    const TemaChatSlim& tema = *e_.tema;
    const TextosChatSlim& tx = *e_.textos;
    // The player's own bubble shows the text as written, with its time.
    auto [mostrado, traduzida] = meu ? std::pair { f.texto, false } : f.textoPara(tx.lingua, e_.traduzir);
    // `originais_` holds the ids that the reader switched back to the untranslated text.
    const bool original = traduzida && originais_.contains(f.id);
    if (original)
        mostrado = f.texto;
    // No translation, no caption. Otherwise the caption offers the other version of the text.
    const QString legenda = !traduzida ? QString() : original ? tx.verTraducao : tx.traduzido + QStringLiteral(" · ") + tx.verOriginal;
    const QString hora = meu ? horaChat(f.criadoEm) : QString();
    // The separator character keeps the parts apart. The width is included because another width
    // wraps the text differently.
    const QString assinatura = mostrado + QChar(0x1F) + legenda + QChar(0x1F) + hora + QChar(0x1F) + QString::number(largura) + (f.sistema ? u's' : u'f');
    // Creates an empty slot for an id not seen before, hence the null test that follows.
    auto& slot = medidas_[f.id];
    if (slot && slot->assinatura == assinatura)
        return *slot;
    // Counts real layouts; cache hits return before this.
    ++diagramacoes_;
    slot = std::make_unique<Medida>();
    Medida& m = *slot;
    m.assinatura = assinatura;
    const QFont fonte = f.sistema ? tema.estilo({ .tamanho = 12, .peso = 700 }).fonte() : tema.estilo().fonte();
    m.texto = diagramarTexto(mostrado, fonte, largura);
    m.conteudo = m.texto.tamanho;
    if (!legenda.isEmpty()) {
        m.legenda = diagramarTexto(legenda, tema.estilo({ .tamanho = 10.5, .cor = tema.apagado }).fonte(), largura);
        // The gap of 2 is used again where `diagramar` places the caption; change both together. A
        // text of 100 by 32 with a caption of 120 by 13 gives 120 by 47.
        m.conteudo = { std::max(m.conteudo.width(), m.legenda.tamanho.width()), m.conteudo.height() + 2 + m.legenda.tamanho.height() };
    }
    if (meu) {
        m.hora = hora;
        // The player's own message has no caption, so the content is still just the text here.
        const FormaBalaoMeu forma = encaixarHora(m.conteudo, m.texto.ultimaLinha, hora, tema.estilo({ .tamanho = 9.5 }).fonte(), largura);
        m.horaNaLinha = forma.horaNaLinha;
        m.conteudo = forma.conteudo;
    }
    return m;
}

// Rebuilds every piece from top to bottom. `y` is the running top edge, and each piece's height
// includes the space around it, so the pieces follow one another without overlapping.
void ConversaSlim::diagramar()
{
    const TemaChatSlim& tema = *e_.tema;
    const double w = std::max(120, viewport()->width());
    // Taken from the whole window's width, not from the list's own.
    const double maxBalao = larguraMaxBalao(window() ? window()->width() : 560);
    const QFontMetricsF fDia(tema.estilo({ .tamanho = 10.5, .peso = 700 }).fonte());
    const QFontMetricsF fNovas(tema.estilo({ .tamanho = 10.5, .peso = 800 }).fonte());
    const QFontMetricsF fCabeca(tema.estilo({ .tamanho = 12, .peso = 900 }).fonte());
    pecas_.clear();
    double y = margem;
    // The ids measured in this pass; cache entries for other ids are dropped at the end.
    QSet<qint64> vivas;
    for (const ItemConversa& item : montarConversa(falas_, e_.meuId, e_.lidoAte)) {
        const FalaChat& f = falas_[std::size_t(item.indice)];
        Peca p;
        p.item = item;
        p.y = y;
        switch (item.tipo) {
        case ItemConversa::Tipo::dia: {
            const double h = std::ceil(fDia.height()) + 6;
            // The width stays 0 because the label's text depends on the current day and is
            // measured when painting.
            p.rotulo = QRectF(0, y + 6, 0, h);
            p.altura = 6 + h + 6;
            break;
        }
        case ItemConversa::Tipo::novas:
            p.altura = 5 + std::ceil(fNovas.height()) + 5;
            break;
        case ItemConversa::Tipo::sistema: {
            vivas.insert(f.id);
            // Takes off the list's margins, 12 of padding on each side of the box and 24 more so
            // that the box stays clear of the edges. A surface 400 wide leaves 336.
            const double largura = std::max(60.0, w - 2 * margem - 24 - 24);
            const Medida& m = medida(f, false, largura);
            const double bw = m.conteudo.width() + 24, bh = m.conteudo.height() + 12;
            p.caixa = QRectF((w - bw) / 2, y + 4, bw, bh);
            if (m.legenda.layout)
                p.legenda = QRectF(p.caixa.left() + 12, p.caixa.top() + 6 + m.texto.tamanho.height() + 2, m.legenda.tamanho.width(), m.legenda.tamanho.height());
            p.altura = 4 + bh + 4;
            break;
        }
        case ItemConversa::Tipo::fala: {
            vivas.insert(f.id);
            const double espacoLinha = w - 2 * margem;
            double yb = y;
            if (item.meu) {
                // With list and window 400 wide, the line has 384 and leaves 344 after the free
                // side; the limit of 296 is smaller and wins, so the text gets 296 - 18 = 278.
                const double maxB = std::max(60.0, std::min(maxBalao, espacoLinha - livreMeu));
                const Medida& m = medida(f, true, maxB - padEsq - padDir);
                const double bw = m.conteudo.width() + padEsq + padDir, bh = m.conteudo.height() + padTopo + padBase;
                // Measured from the right edge, so a short message hugs that side.
                p.balao = QRectF(w - margem - bw, yb, bw, bh);
            } else {
                const double x0 = margem + colunaRetrato;
                const double maxB = std::max(60.0, std::min(maxBalao, espacoLinha - colunaRetrato - livreOutro));
                // Only the first message of a block has a portrait and a name line, and its bubble
                // moves down below the name. Later ones start at the top of their piece.
                if (item.inicio) {
                    p.retrato = QRectF(margem, y, ladoRetrato, ladoRetrato);
                    p.cabeca = QRectF(x0 + 4, y, espacoLinha - colunaRetrato - livreOutro - 4, std::ceil(fCabeca.height()));
                    yb = p.cabeca.bottom() + 2;
                }
                const Medida& m = medida(f, false, maxB - padEsq - padDir);
                const double bw = m.conteudo.width() + padEsq + padDir, bh = m.conteudo.height() + padTopo + padBase;
                p.balao = QRectF(x0, yb, bw, bh);
                if (m.legenda.layout)
                    p.legenda = QRectF(p.balao.left() + padEsq, p.balao.top() + padTopo + m.texto.tamanho.height() + 2, m.legenda.tamanho.width(), m.legenda.tamanho.height());
            }
            // A short bubble can end above the bottom of the portrait, so the lower of the two
            // sets the height.
            const double fundo = std::max(p.balao.bottom(), p.retrato.isNull() ? 0.0 : p.retrato.bottom());
            // Bubbles of one block sit 2 apart, and 7 follow the end of a block.
            p.altura = fundo - y + (item.fim ? 7 : 2);
            break;
        }
        }
        y += p.altura;
        pecas_.push_back(p);
    }
    // Texts of messages that left the list go with them.
    for (auto it = medidas_.begin(); it != medidas_.end();)
        it = vivas.contains(it->first) ? std::next(it) : medidas_.erase(it);
    for (auto it = autores_.begin(); it != autores_.end();) {
        // A message can stay in the list and still lose its targets, when it no longer starts a
        // block.
        const bool ainda = std::any_of(pecas_.begin(), pecas_.end(), [&](const Peca& p) { return !p.retrato.isNull() && falas_[std::size_t(p.item.indice)].id == it->first; });
        if (ainda) {
            ++it;
            continue;
        }
        // Deleting the photo target also deletes the host's picture, which is its child.
        delete it->second.foto;
        delete it->second.nome;
        it = autores_.erase(it);
    }
    alturaTotal_ = y + margem;
    // Comes after the pieces are complete, because resizing can move the scroll bar and that runs
    // `atualizarAutores` at once. The surface is at least as tall as the view.
    corpo_->resize(int(w), std::max(int(std::ceil(alturaTotal_)), viewport()->height()));
    // Called directly as well, since a new layout moves the targets even when the scroll value
    // stays the same.
    atualizarAutores();
    corpo_->update();
}

// The authors' targets are made only for the block starts near the view (and kept once made).
void ConversaSlim::atualizarAutores()
{
    const int topo = verticalScrollBar()->value();
    // Reaches 200 above and 200 below the view, so targets exist shortly before they scroll in.
    const QRectF visivel(0, topo - 200, corpo_->width(), viewport()->height() + 400);
    for (const Peca& p : pecas_) {
        if (p.retrato.isNull())
            continue;
        const FalaChat& f = falas_[std::size_t(p.item.indice)];
        auto it = autores_.find(f.id);
        if (it == autores_.end()) {
            // The test applies only to targets not yet made; existing ones are moved wherever they
            // are.
            if (!visivel.intersects(p.retrato))
                continue;
            const QString rotulo = e_.textos->verPerfil + QStringLiteral(" · ") + f.autor.nome;
            std::function<void()> acao;
            if (e_.aoTocarAutor)
                acao = [tocar = e_.aoTocarAutor, f] { tocar(f); };
            Autor a;
            a.foto = new AlvoToque(corpo_);
            a.foto->setObjectName(QStringLiteral("chat-slim-retrato-%1").arg(f.id));
            a.nome = new AlvoToque(corpo_);
            a.nome->setObjectName(QStringLiteral("chat-slim-nome-%1").arg(f.id));
            for (AlvoToque* alvo : { a.foto, a.nome }) {
                alvo->definirSemantica(rotulo);
                if (acao)
                    alvo->definirAoTocar(acao);
                // A child added to a parent that is already visible stays hidden until it is
                // shown.
                alvo->show();
            }
            if (e_.retrato)
                if (QWidget* w = e_.retrato(f.autor, ladoRetrato)) {
                    w->setParent(a.foto);
                    w->setObjectName(QStringLiteral("chat-slim-autor-foto-%1").arg(f.id));
                    // Lets presses through to the photo target underneath.
                    w->setAttribute(Qt::WA_TransparentForMouseEvents);
                    w->setGeometry(0, 0, int(ladoRetrato), int(ladoRetrato));
                    w->show();
                    // Tells `pintar` that a picture exists, so that it leaves out the initial.
                    a.retrato = w;
                }
            it = autores_.emplace(f.id, a).first;
        }
        // Done on each pass, because an earlier message changing height shifts everything after
        // it.
        it->second.foto->setGeometry(p.retrato.toRect());
        it->second.nome->setGeometry(p.cabeca.toRect());
    }
}

// Draws the pieces that touch `area`, which is in surface coordinates like the pieces.
void ConversaSlim::pintar(QPainter& p, const QRect& area)
{
    const TemaChatSlim& tema = *e_.tema;
    const TextosChatSlim& tx = *e_.textos;
    const double w = corpo_->width();
    // Read at each paint, so the day labels are right on the first repaint after midnight.
    const QDate hoje = Relogio::atual().agora().toLocalTime().date();
    for (const Peca& pc : pecas_) {
        if (pc.y > area.bottom() || pc.y + pc.altura < area.top())
            continue;
        const FalaChat& f = falas_[std::size_t(pc.item.indice)];
        switch (pc.item.tipo) {
        case ItemConversa::Tipo::dia: {
            const QString texto = textoDia(f.criadoEm.date(), hoje, tx);
            const QFont fonte = tema.estilo({ .tamanho = 10.5, .peso = 700 }).fonte();
            const double lw = std::ceil(QFontMetricsF(fonte).horizontalAdvance(texto)) + 20;
            const QRectF r((w - lw) / 2, pc.rotulo.top(), lw, pc.rotulo.height());
            p.setPen(QPen(tema.borda, 1));
            p.setBrush(tema.fundo);
            // Half a pixel inwards, so that the one-pixel border falls on whole pixels; the other
            // outlines below do the same.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            p.setFont(fonte);
            p.setPen(tema.apagado);
            p.drawText(r, Qt::AlignCenter, texto);
            break;
        }
        case ItemConversa::Tipo::novas: {
            const QFont fonte = tema.estilo({ .tamanho = 10.5, .peso = 800 }).fonte();
            p.setFont(fonte);
            // Leaves 8 free between the text and the line on each side.
            const double lt = QFontMetricsF(fonte).horizontalAdvance(tx.novasMensagens) + 16;
            const double meio = pc.y + pc.altura / 2;
            const double x0 = (w - lt) / 2;
            p.setPen(QPen(tema.alerta, 1));
            p.drawLine(QPointF(margem, meio), QPointF(x0, meio));
            p.drawLine(QPointF(x0 + lt, meio), QPointF(w - margem, meio));
            p.drawText(QRectF(x0, pc.y, lt, pc.altura), Qt::AlignCenter, tx.novasMensagens);
            break;
        }
        case ItemConversa::Tipo::sistema: {
            QColor borda = tema.borda;
            borda.setAlphaF(0.5);
            p.setPen(QPen(borda, 1));
            p.setBrush(tema.superficie);
            p.drawRoundedRect(pc.caixa.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
            // `diagramar` has measured each system note and bubble it placed; `at` would throw for
            // an id without an entry.
            const Medida& m = *medidas_.at(f.id);
            p.setPen(tema.texto);
            // Centres the text when the caption is wider. In a box 144 wide, 120 lie inside the
            // padding, and a text of 100 moves 10 further in.
            m.texto.layout->draw(&p, pc.caixa.topLeft() + QPointF(12 + (pc.caixa.width() - 24 - m.texto.tamanho.width()) / 2, 6));
            if (m.legenda.layout) {
                p.setPen(tema.apagado);
                m.legenda.layout->draw(&p, pc.legenda.topLeft());
            }
            break;
        }
        case ItemConversa::Tipo::fala: {
            const Medida& m = *medidas_.at(f.id);
            const bool meu = pc.item.meu;
            const auto autor = autores_.find(f.id);
            if (!pc.retrato.isNull() && (autor == autores_.end() || !autor->second.retrato)) {
                // The initial in a circle when the host gives no picture.
                p.setPen(QPen(tema.borda, 1));
                p.setBrush(tema.balaoOutro);
                p.drawEllipse(pc.retrato.adjusted(0.5, 0.5, -0.5, -0.5));
                p.setPen(tema.texto);
                p.setFont(tema.estilo({ .tamanho = ladoRetrato * 0.42, .peso = 800 }).fonte());
                p.drawText(pc.retrato, Qt::AlignCenter, f.autor.nome.isEmpty() ? QStringLiteral("?") : f.autor.nome.left(1).toUpper());
            }
            if (!pc.cabeca.isNull()) {
                // Name (cut to fit), the level badge above level 0, then the time.
                const QFont fNome = tema.estilo({ .tamanho = 12, .peso = 900, .cor = tema.ouro }).fonte();
                const QFont fNivel = tema.estilo({ .tamanho = 9, .peso = 800 }).fonte();
                const QFont fHora = tema.estilo({ .tamanho = 10, .peso = 600 }).fonte();
                const QString hora = horaChat(f.criadoEm);
                const QString nivel = f.autor.nivel > 0 ? tx.nivel + QLatin1Char(' ') + QString::number(f.autor.nivel) : QString();
                // The badge's text plus 10 of padding and the gap of 4 before it.
                const double lNivel = nivel.isEmpty() ? 0 : QFontMetricsF(fNivel).horizontalAdvance(nivel) + 10 + 4;
                const double lHora = QFontMetricsF(fHora).horizontalAdvance(hora) + 5;
                // The name gets what the badge and the time leave over, but at least 20. A line of
                // 300 with 44 and 35 taken leaves 221.
                const double cabeNome = std::max(20.0, pc.cabeca.width() - lNivel - lHora);
                const QString nome = QFontMetricsF(fNome).elidedText(f.autor.nome, Qt::ElideRight, cabeNome);
                double x = pc.cabeca.left();
                p.setFont(fNome);
                p.setPen(tema.ouro);
                const double lNome = QFontMetricsF(fNome).horizontalAdvance(nome);
                p.drawText(QRectF(x, pc.cabeca.top(), lNome + 1, pc.cabeca.height()), Qt::AlignLeft | Qt::AlignVCenter, nome);
                x += lNome;
                if (!nivel.isEmpty()) {
                    x += 4;
                    // The gap of 4 is already in `x`, so it is taken off the width here.
                    const QRectF selo(x, pc.cabeca.center().y() - 7, lNivel - 4, 14);
                    p.setPen(Qt::NoPen);
                    p.setBrush(tema.fundo);
                    p.drawRoundedRect(selo, 4, 4);
                    p.setFont(fNivel);
                    p.setPen(tema.apagado);
                    p.drawText(selo, Qt::AlignCenter, nivel);
                    x += selo.width();
                }
                x += 5;
                p.setFont(fHora);
                p.setPen(tema.apagado);
                p.drawText(QRectF(x, pc.cabeca.top(), lHora, pc.cabeca.height()), Qt::AlignLeft | Qt::AlignVCenter, hora);
            }
            QPainterPath c;
            caminhoArredondado(c, pc.balao.adjusted(0.5, 0.5, -0.5, -0.5), raiosBalao(meu, pc.item.inicio, pc.item.fim));
            p.setPen(QPen(meu ? tema.acentoFundo : tema.borda, 1));
            p.setBrush(meu ? tema.balaoMeu : tema.balaoOutro);
            p.drawPath(c);
            const QPointF origem = pc.balao.topLeft() + QPointF(padEsq, padTopo);
            p.setPen(tema.texto);
            m.texto.layout->draw(&p, origem);
            if (m.legenda.layout) {
                p.setPen(tema.apagado);
                m.legenda.layout->draw(&p, pc.legenda.topLeft());
            }
            if (meu) {
                // At the end of the last text line when it fits, else on a line of its own.
                const QFont fHora = tema.estilo({ .tamanho = 9.5 }).fonte();
                const QFontMetricsF fm(fHora);
                const double lh = fm.horizontalAdvance(m.hora);
                const QRectF conteudo(origem, m.conteudo);
                double yh;
                if (m.horaNaLinha) {
                    const QTextLine ultima = m.texto.layout->lineAt(m.texto.layout->lineCount() - 1);
                    // Puts both on one baseline. If the last line starts at 16 with an ascent of
                    // 13 and the time's ascent is 9, the time's top is at 20 and its baseline at
                    // 29, as is the text's.
                    yh = origem.y() + ultima.y() + ultima.ascent() - fm.ascent();
                } else {
                    yh = conteudo.bottom() - fm.height();
                }
                p.setFont(fHora);
                p.setPen(tema.apagado);
                // Drawing at a point takes the baseline, hence the added ascent. The time ends at
                // the content's right edge.
                p.drawText(QPointF(conteudo.right() - lh, yh + fm.ascent()), m.hora);
            }
            break;
        }
        }
    }
}

// Decides the pointer shape. The author's parts count only when the host handles them; a caption
// counts regardless.
bool ConversaSlim::tocavel(QPoint ponto) const
{
    for (const Peca& pc : pecas_)
        if ((e_.aoTocarAutor && (pc.retrato.contains(ponto) || pc.cabeca.contains(ponto))) || pc.legenda.contains(ponto))
            return true;
    return false;
}

// Finds the piece at the point's height and acts on the part that was hit. Each action returns at
// once, because it may rebuild `pecas_` while the loop stands on it.
void ConversaSlim::tocar(QPoint ponto, Qt::MouseButton botao, bool longo)
{
    for (const Peca& pc : pecas_) {
        if (ponto.y() < pc.y || ponto.y() > pc.y + pc.altura)
            continue;
        // A copy, since a handler may replace `falas_` before it is done with the message.
        const FalaChat f = falas_[std::size_t(pc.item.indice)];
        if (botao == Qt::LeftButton && !longo && pc.legenda.contains(ponto)) {
            // A switch: `remove` is true if the original was showing; otherwise the id is added.
            // The new caption and text change the signature, so the next layout measures them
            // again.
            if (!originais_.remove(f.id))
                originais_.insert(f.id);
            diagramar();
            return;
        }
        if (botao == Qt::LeftButton && !longo && (pc.retrato.contains(ponto) || pc.cabeca.contains(ponto))) {
            if (e_.aoTocarAutor)
                e_.aoTocarAutor(f);
            return;
        }
        // System notes have no bubble rectangle and so offer no actions; removed messages are
        // skipped as well. The player's own messages go to `aoRetirar`, those of others to
        // `aoAcoes`.
        if (longo && pc.balao.contains(ponto) && !f.removida) {
            const auto& acao = pc.item.meu ? e_.aoRetirar : e_.aoAcoes;
            if (acao)
                acao(f);
            return;
        }
    }
}

// Finds a part by its name, in surface coordinates; an unknown name or a part that is not there
// gives an empty rectangle.
QRect ConversaSlim::areaDe(const QString& chave) const
{
    // Handled first, as this name does not end in a number.
    if (chave == QLatin1String("chat-slim-separador-novas")) {
        for (const Peca& pc : pecas_)
            if (pc.item.tipo == ItemConversa::Tipo::novas)
                return QRectF(0, pc.y, corpo_->width(), pc.altura).toRect();
        return {};
    }
    // Splits at the last hyphen: "chat-slim-balao-42" gives the type "chat-slim-balao-" and the id
    // 42.
    const qsizetype corte = chave.lastIndexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 id = chave.mid(corte + 1).toLongLong(&ok);
    if (!ok)
        return {};
    const QStringView tipo = QStringView(chave).left(corte + 1);
    for (const Peca& pc : pecas_) {
        if (falas_[std::size_t(pc.item.indice)].id != id)
            continue;
        if (tipo == QLatin1String("chat-slim-dia-") && pc.item.tipo == ItemConversa::Tipo::dia)
            return pc.rotulo.isNull() ? QRect() : QRectF(0, pc.y, corpo_->width(), pc.altura).toRect();
        // Separators share their index with the message after them, so they are passed over to
        // reach the message itself.
        if (pc.item.tipo == ItemConversa::Tipo::dia || pc.item.tipo == ItemConversa::Tipo::novas)
            continue;
        if (tipo == QLatin1String("chat-slim-fala-"))
            return QRectF(0, pc.y, corpo_->width(), pc.altura).toRect();
        if (tipo == QLatin1String("chat-slim-balao-"))
            return (pc.item.tipo == ItemConversa::Tipo::sistema ? pc.caixa : pc.balao).toRect();
        if (tipo == QLatin1String("chat-slim-retrato-"))
            return pc.retrato.toRect();
        if (tipo == QLatin1String("chat-slim-nome-"))
            return pc.cabeca.toRect();
        if (tipo == QLatin1String("chat-slim-original-"))
            return pc.legenda.toRect();
    }
    return {};
}

void ConversaSlim::irParaOFim(bool animado)
{
    QPointer<ConversaSlim> eu(this);
    // Waits one turn of the event loop, so that a layout under way can settle the scroll range
    // first. The maximum is read inside for the same reason.
    QTimer::singleShot(0, this, [this, eu, animado] {
        if (!eu)
            return;
        const int alvo = verticalScrollBar()->maximum();
        if (animado) {
            // A glide already running is stopped and started again from where the view is now.
            animacao_->stop();
            animacao_->setStartValue(verticalScrollBar()->value());
            animacao_->setEndValue(alvo);
            animacao_->start();
        } else {
            verticalScrollBar()->setValue(alvo);
            QTimer::singleShot(0, this, [this] { encostarNoFim(4); });
        }
        // The view counts as at the end from here on, even while the glide still runs.
        if (novas_ != 0 || !noFim_) {
            novas_ = 0;
            noFim_ = true;
            posicionarPilula();
        }
    });
}

// The range may still grow after a jump, so this tries again on later turns: starting at 4 it
// moves the bar at most four times, and it stops early once within 1 of the end.
void ConversaSlim::encostarNoFim(int tentativas)
{
    if (tentativas <= 0)
        return;
    QScrollBar* b = verticalScrollBar();
    if (b->value() >= b->maximum() - 1)
        return;
    b->setValue(b->maximum());
    QTimer::singleShot(0, this, [this, tentativas] { encostarNoFim(tentativas - 1); });
}

void ConversaSlim::aoRolar()
{
    // Positions on the way would look like a view that left the end and would undo the state
    // `irParaOFim` has set.
    if (animacao_->state() == QAbstractAnimation::Running)
        return;
    QScrollBar* b = verticalScrollBar();
    // The last 48 count as the end: with a maximum of 1000, any value from 952 up.
    const bool noFim = b->value() >= b->maximum() - 48;
    // The second case clears a count left over when the view was already known to be at the end.
    if (noFim != noFim_ || (noFim && novas_ > 0)) {
        noFim_ = noFim;
        if (noFim)
            novas_ = 0;
        posicionarPilula();
    }
}

// Shows the pill when there are messages to count and hides it otherwise. The text goes in before
// the size is adjusted, and the position depends on that size.
void ConversaSlim::posicionarPilula()
{
    if (novas_ <= 0) {
        pilula_->hide();
        return;
    }
    textoPilula_->setText(e_.textos->novas(novas_));
    static_cast<AlvoToque*>(pilula_)->definirSemantica(textoPilula_->text());
    pilula_->adjustSize();
    pilula_->move((width() - pilula_->width()) / 2, height() - pilula_->height() - 8);
    pilula_->show();
    // Keeps it above the viewport, which is a sibling widget.
    pilula_->raise();
}

void ConversaSlim::resizeEvent(QResizeEvent* e)
{
    // Saved first, because the resize and the new layout change the scroll range, and `aoRolar`
    // may then clear the flag.
    const bool noFim = noFim_;
    QScrollArea::resizeEvent(e);
    // A new width wraps the texts differently, so everything is placed again before the view goes
    // back to the end.
    diagramar();
    if (noFim)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    posicionarPilula();
}

void ConversaSlim::wheelEvent(QWheelEvent* e)
{
    // A wheel turn upwards at the top is the pull-to-refresh.
    if (e->angleDelta().y() > 0 && verticalScrollBar()->value() <= verticalScrollBar()->minimum() && e_.aoAtualizar) {
        // Accepted so that the turn does not travel on to a parent. A list too short to scroll is
        // at its top all the time, so each upward turn comes here.
        e->accept();
        e_.aoAtualizar();
        return;
    }
    QScrollArea::wheelEvent(e);
}

#include "moc_conversa_slim.cpp"
