/*
 * Panels here are built from small widgets that each paint through a callback, and a layer keeps
 * those widgets by name from one HUD tick to the next. A tick calls `comecar`, places its pieces
 * with `por`, then `terminar` hides the ones not placed and cuts the layer's mask to the rest. A
 * piece reuses its kept picture while its key and size stay the same, unless it is live. The free
 * functions below supply team colours, pictures and hero ids.
 */
#include "src/partida/hud/peca_hud.h"

#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "ui/tema/tema.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <cmath>

PecaHud::PecaHud(const QString& nome, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(nome);
    setFocusPolicy(Qt::NoFocus);
}

void PecaHud::definir(QSize tamanho, Pintura pintura, std::function<void()> clique, std::optional<ChaveHud> chave)
{
    // Two absent keys never count as equal, so a piece defined without a key repaints on every
    // call. The callbacks are replaced even when the picture stays, so a click runs the newest
    // action.
    const bool igual = chave && chave_ && chave->bytes() == *chave_ && size() == tamanho;
    if (size() != tamanho)
        resize(tamanho);
    pintura_ = std::move(pintura);
    clique_ = std::move(clique);
    setCursor(clique_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    chave_ = chave ? std::optional(chave->bytes()) : std::nullopt;
    if (igual)
        return;
    figura_.esquecer();
    update();
}

bool PecaHud::clicar()
{
    if (!clique_)
        return false;
    auto f = clique_; // the click may rebuild the panel and replace it
    f();
    return true;
}

void PecaHud::pintarEm(QPainter& p)
{
    ++pinturas_;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Opacity is applied inside the kept picture, which is why `paintEvent` hands it over as a key
    // of its own: it is a public field that can change without `definir`.
    p.setOpacity(std::clamp(opacidade, 0.0, 1.0));
    // Nothing thrown may leave a paint handler: that ends the process.
    try {
        pintura_(p, QSizeF(size()));
    } catch (const std::exception& e) {
        if (avisos_++ < 3)
            qWarning("HUD piece not painted: %s", e.what());
    }
}

void PecaHud::paintEvent(QPaintEvent*)
{
    if (!pintura_)
        return;
    QPainter p(this);
    // A piece whose picture did not change blits it instead of laying out its texts and paths again.
    if (aoVivo) {
        figura_.esquecer();
        pintarEm(p);
        return;
    }
    figura_.pintar(p, size(), ChaveHud(opacidade), [this](QPainter& q) { pintarEm(q); });
}

void PecaHud::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // A drag handler takes precedence over the click action. It is copied before the call, since
    // it may replace `arraste` while running.
    if (arraste) {
        auto f = arraste;
        f(e->position(), 0);
        return;
    }
    clicar();
}

void PecaHud::mouseMoveEvent(QMouseEvent* e)
{
    if (arraste && (e->buttons() & Qt::LeftButton)) {
        auto f = arraste;
        f(e->position(), 1);
    }
}

void PecaHud::mouseReleaseEvent(QMouseEvent* e)
{
    if (arraste && e->button() == Qt::LeftButton) {
        auto f = arraste;
        f(e->position(), 2);
    }
}

CamadaPecas::CamadaPecas(const QString& nome, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(nome);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

PecaHud* CamadaPecas::peca(const QString& nome)
{
    auto it = pecas_.find(nome);
    if (it != pecas_.end())
        return *it;
    auto* p = new PecaHud(nome, this);
    pecas_.insert(nome, p);
    return p;
}

// Finds a piece only if it was placed since the last `comecar`; one kept from an earlier tick
// gives null, and nothing is created.
PecaHud* CamadaPecas::achar(const QString& nome) const
{
    PecaHud* p = pecas_.value(nome);
    return p && usadas_.contains(nome) ? p : nullptr;
}

void CamadaPecas::comecar()
{
    usadas_.clear();
    incluidos_.clear();
}

void CamadaPecas::incluir(QWidget* filho) { incluidos_.append(filho); }

PecaHud* CamadaPecas::por(const QString& nome, QRect g, PecaHud::Pintura pintura, std::function<void()> clique, std::optional<ChaveHud> chave)
{
    PecaHud* p = peca(nome);
    usadas_.insert(nome);
    p->move(g.topLeft());
    p->definir(g.size(), std::move(pintura), std::move(clique), std::move(chave));
    p->show();
    return p;
}

// Unplaced pieces are hidden, not deleted, so `peca` can hand the same widget back on a later
// tick. With no area at all the mask is cleared and the whole layer lets the pointer through.
void CamadaPecas::terminar()
{
    QRegion r;
    for (auto it = pecas_.begin(); it != pecas_.end(); ++it) {
        const bool usada = usadas_.contains(it.key());
        it.value()->setVisible(usada);
        if (usada)
            r += it.value()->geometry();
    }
    for (QWidget* w : incluidos_)
        if (w->isVisible())
            r += w->geometry();
    // The layer is only as big as its pieces: the rest of the screen belongs to the world.
    setAttribute(Qt::WA_TransparentForMouseEvents, r.isEmpty());
    if (!r.isEmpty())
        setMask(r);
    else
        clearMask();
}

QColor corDoTime(int time) { return time == 1 ? paleta().rosa : paleta().ciano; }

void pintarImagemHud(QPainter& p, const QRectF& r, const QString& caminho, Gx reserva, QColor corReserva, bool cobrir)
{
    const QImage img = imagemHud(caminho);
    if (img.isNull()) {
        p.fillRect(r, paleta().campo);
        const double l = std::min(r.width(), r.height()) * 0.6;
        pintarIcone(p, QRectF(r.center().x() - l / 2, r.center().y() - l / 2, l, l), reserva, corReserva);
        return;
    }
    // For a 200x100 image in a 50x50 area, cover gives 100x50 with 25 cut off at each side, and
    // contain gives 50x25. The clip intersects the one already set, so the caller's limits still
    // hold.
    const QSizeF s = img.size().scaled(r.size().toSize(), cobrir ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF alvo(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(alvo, img);
    p.restore();
}

// A negative slot is answered before the roster is asked; an unknown slot also gives none.
std::optional<QString> heroiDoSlot(const EstadoCliente& estado, int slot)
{
    if (slot < 0)
        return std::nullopt;
    const JogadorSala* j = estado.jogadorDoSlot(slot);
    return j ? j->heroi : std::nullopt;
}

#include "moc_peca_hud.cpp"
