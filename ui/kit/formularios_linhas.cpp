/*
 * Builds two tappable form pieces: a row with an optional icon, subtitle and trailing widget, and
 * a text link. Each is put together once in its constructor from a field struct and hands the tap
 * callback to its base class. The row also paints its own selected state, while the link only
 * supplies content to its base. The icon and the link body are made transparent to the mouse, so
 * presses on them reach the tappable parent.
 */
#include "ui/kit/formularios.h"

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// ---- LinhaTarvix ----

LinhaTarvix::LinhaTarvix(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    const auto& e = estilos().linha;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("linha"));
    definirAoTocar(c_.aoTocar);
    definirSemantica(c_.titulo);
    // Without a callback the row is exposed to accessibility as static text and no selected state
    // is passed on. The highlight in paintEvent depends on c_.selecionada alone.
    if (c_.aoTocar)
        definirSelecionado(c_.selecionada);
    else
        definirPapel(QAccessible::StaticText);

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(int(e.recuo.left()), int(e.recuo.top()), int(e.recuo.right()), int(e.recuo.bottom()));
    l->setSpacing(0);
    QWidget* icone = nullptr;
    if (const auto* g = std::get_if<Gx>(&c_.icone)) {
        icone = new QWidget(this);
        icone->setFixedWidth(int(e.caixaIcone));
        auto* il = new QHBoxLayout(icone);
        il->setContentsMargins(0, 0, 0, 0);
        il->addWidget(new IconeTarvix(*g, e.icone, e.corIcone), 0, Qt::AlignCenter);
    } else if (auto* const* w = std::get_if<QWidget*>(&c_.icone)) {
        // A widget given by the caller keeps its own width, unlike the fixed box around a Gx icon.
        // A null pointer here simply leaves the row without an icon.
        icone = *w;
    }
    if (icone) {
        icone->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(icone, 0, Qt::AlignVCenter);
        l->addSpacing(int(e.intervaloIcone));
    }
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    titulo_ = new RotuloTarvix(c_.titulo, c_.compacta ? e.titulo.comTamanho(e.tituloCompacto) : e.titulo,
        { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = e.maxLinhas }, this);
    titulo_->setObjectName(QStringLiteral("linha-titulo"));
    // Ignoring the width hint lets a long title wrap or be cut instead of widening the row.
    // Height-for-width then lets the layout ask how tall the wrapped text is.
    QSizePolicy sp(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    titulo_->setSizePolicy(sp);
    col->addWidget(titulo_);
    if (c_.subtitulo && !c_.subtitulo->isEmpty()) {
        subtitulo_ = new RotuloTarvix(*c_.subtitulo, e.subtitulo, { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = e.maxLinhas }, this);
        subtitulo_->setObjectName(QStringLiteral("linha-subtitulo"));
        subtitulo_->setSizePolicy(sp);
        col->addWidget(subtitulo_);
    }
    l->addLayout(col, 1);
    // Mouse transparency is not set on this widget, so a control placed here can take its own
    // presses.
    if (c_.final) {
        l->addSpacing(int(e.intervaloFinal));
        l->addWidget(c_.final, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(int(c_.compacta ? e.alturaCompacta : e.altura));
    QSizePolicy propria(QSizePolicy::Preferred, QSizePolicy::Preferred);
    propria.setHeightForWidth(true);
    setSizePolicy(propria);
}

void LinhaTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().linha;
    QPainter p(this);
    if (c_.selecionada) {
        p.fillRect(rect(), e.selecao);
        p.fillRect(QRectF(0, 0, e.barra, height()), e.corBarra);
    }
    // Painted last so that it lies over the selection colours.
    pintarVeu(p, caminhoRetangulo(QRectF(rect())));
}

// ---- LinkTarvix ----

namespace {

QWidget* corpoLink(const LinkTarvix::Campos& c)
{
    const auto& e = estilos().link;
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(int(e.recuo.left()), int(e.recuo.top()), int(e.recuo.right()), int(e.recuo.bottom()));
    // A link without a callback is drawn in the disabled colour, whatever colour was asked for.
    auto* r = new RotuloTarvix(c.texto, corpoEstilo(c.tamanho, { .cor = c.aoTocar ? c.cor : e.desligado, .peso = c.peso }),
        { .alinhamento = Qt::AlignCenter });
    r->setObjectName(QStringLiteral("link-texto"));
    r->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(r);
    return w;
}

} // namespace

// The fields are copied out of c, not moved, because corpoLink and the other initializers read the
// same struct.
LinkTarvix::LinkTarvix(Campos c, QWidget* pai)
    : ToqueTarvix({ .filho = corpoLink(c), .aoTocar = c.aoTocar, .semantica = c.texto, .tamanhoMinimo = estilos().toque.tamanhoMinimo }, pai)
{
    setObjectName(QStringLiteral("link"));
}

// Looks the label up by the object name set in corpoLink, so the two strings must stay equal or
// this returns null.
RotuloTarvix* LinkTarvix::rotulo() const { return findChild<RotuloTarvix*>(QStringLiteral("link-texto")); }
