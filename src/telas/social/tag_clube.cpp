/*
 * Shows a player's club as a line of text and draws club emblems. `TagClube` starts a lookup for
 * its id, stays hidden meanwhile, and appears only when it has both a text and a parent, whichever
 * comes last. Each lookup carries a number, so a late reply cannot replace a newer one.
 * `EmblemaClube` chooses once, when built, between artwork and icon.
 */
#include "src/telas/social/tag_clube.h"

#include "plataforma/tarefa_solta.h"
#include "src/estado/clubes.h"
#include "src/estado/estado.h"
#include "ui/tema/texto.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

// The emblem artwork (Qt resources of this static library).
static void iniciarRecursosEmblemas() { Q_INIT_RESOURCE(emblemas_clube); }

namespace tag_clube {

const QColor ouroEmblema(0xFF, 0xC6, 0x5C);
const QColor cianoTag(0x27, 0xE8, 0xD2);

} // namespace tag_clube

const QStringList& emblemasArte()
{
    static const QStringList lista = [] {
        QStringList l;
        // Padded to two digits: 7 gives "e07" and 16 gives "e16".
        for (int i = 1; i <= 16; ++i)
            l << QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0'));
        return l;
    }();
    return lista;
}

TagClube::TagClube(Jogo& jogo, std::optional<QString> id, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , id_(std::move(id))
    , rotulo_(new RotuloTarvix(QString(), corpoEstilo(12, { .cor = tag_clube::cianoTag }), { .maxLinhas = 1 }))
{
    setObjectName(QStringLiteral("tag-clube"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rotulo_);
    // Takes no room until a club is known.
    setVisible(false);
    soltarTarefa(buscar(++pedido_));
}

// Asking for the same id again sends nothing. Otherwise the old text is cleared before the new
// lookup, so a change of parent in between cannot bring the previous player's club back.
void TagClube::definirId(std::optional<QString> id)
{
    if (id == id_)
        return;
    id_ = std::move(id);
    rotulo_->definirTexto(QString());
    setVisible(false);
    soltarTarefa(buscar(++pedido_));
}

QString TagClube::texto() const { return rotulo_->texto(); }

QCoro::Task<> TagClube::buscar(int pedido)
{
    QPointer<TagClube> eu(this);
    std::optional<ClubeVisto> clube;
    try {
        auto t = Clubes::perfilDe(jogo_.api(), id_);
        clube = co_await std::move(t);
    } catch (...) {
        // No club line: nothing to say about a failed lookup.
        co_return;
    }
    // The widget may be gone after the wait, so `eu` is tested before the member `pedido_` is
    // read. If the id changed while request 1 was out, `pedido_` is 2 and reply 1 is dropped.
    if (!eu || pedido != pedido_)
        co_return;
    if (!clube)
        co_return;
    rotulo_->definirTexto(clube->rotulo());
    mostrarSeColocada();
}

void TagClube::mostrarSeColocada()
{
    // A label not yet placed would open as a window of its own: it shows once it has a parent.
    if (parentWidget() && !rotulo_->texto().isEmpty())
        setVisible(true);
}

// Covers a reply that came before the label was placed: getting a parent then shows it.
void TagClube::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ParentChange)
        mostrarSeColocada();
}

Gx EmblemaClube::iconeDe(const QString& id)
{
    static const QHash<QString, Gx> icones = {
        { QStringLiteral("escudo"), Gx::escudo },
        { QStringLiteral("estrela"), Gx::estrela },
        { QStringLiteral("espada"), Gx::espada },
        { QStringLiteral("torre"), Gx::torre },
        { QStringLiteral("cristal"), Gx::colecao },
        { QStringLiteral("chama"), Gx::fogo },
    };
    // An unknown or empty id gives the shield, and so does an art id, whose icon is needed only if
    // its image does not load.
    return icones.value(id, Gx::escudo);
}

QString EmblemaClube::caminhoArte(const QString& id)
{
    // Only the exact art ids: the id picks a file, so nothing else reaches the path.
    if (!emblemasArte().contains(id))
        return {};
    // Drops the leading "e", so "e07" ends in "emblema_07.webp".
    return QStringLiteral(":/assets/art/clubes/emblema_") + id.mid(1) + QStringLiteral(".webp");
}

EmblemaClube::EmblemaClube(const QString& id, double tamanho, QWidget* pai)
    : QWidget(pai)
    , icone_(iconeDe(id))
{
    setObjectName(QStringLiteral("emblema-clube"));
    // Kept between 1 and 512 pixels and rounded: 0 gives 1, 33.6 gives 34, 1000 gives 512.
    const int lado = std::max(1, int(std::lround(std::clamp(tamanho, 1.0, 512.0))));
    setFixedSize(lado, lado);
    // Resources in a static library must be registered explicitly. The static makes it happen
    // once, before the first path is looked up below.
    static const bool recursos = (iniciarRecursosEmblemas(), true);
    Q_UNUSED(recursos);
    if (const QString c = caminhoArte(id); !c.isEmpty() && QFile::exists(c))
        arte_ = QImage(c);
}

void EmblemaClube::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!arte_.isNull())
        p.drawImage(QRectF(rect()), arte_);
    else
        pintarIcone(p, QRectF(rect()), icone_, tag_clube::ouroEmblema);
}

#include "moc_tag_clube.cpp"
