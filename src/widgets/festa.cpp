/*
 * Builds the celebration panel and the two animations in it: the particle burst behind the title
 * and the counting wallet amounts. mostrarFesta plays the sound and awaits the panel, whose
 * content is put together by conteudoFesta. Both animations start through avancarAoMostrarFesta,
 * which waits for their widget to be shown, and jump to their end when animations are turned off.
 * Particles are not stored: each paint computes them again from the current progress.
 */
#include "src/widgets/festa.h"

#include "src/l10n/textos.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/tema/pintores.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace std::chrono_literals;

namespace {


// The panel's content is built before it joins the window, and an animation runs on the frames
// of the window its widget is in when it starts: a start before that never moves. So each one
// starts at the widget's first show.
class PartidaAoMostrarFesta : public QObject {
public:
    // Parented to the widget, so it goes away with it even if the widget is never shown.
    PartidaAoMostrarFesta(QWidget* w, Animacao* a)
        : QObject(w)
        , a_(a)
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Works once: the filter is removed before the animation starts, so hiding and showing the
        // widget again does not replay it. deleteLater is used because this object is still
        // running its own event handler.
        if (e->type() == QEvent::Show && o == parent()) {
            o->removeEventFilter(this);
            a_->avancar();
            deleteLater();
        }
        // The event is only observed, so the widget still receives it.
        return false;
    }

private:
    // Borrowed; both callers create the animation for the same widget that owns this object.
    Animacao* a_;
};

void avancarAoMostrarFesta(QWidget* w, Animacao* a)
{
    // A widget already on screen may get no further Show event, so waiting for one could leave the
    // animation stuck at its start.
    if (w->isVisible())
        a->avancar();
    else
        new PartidaAoMostrarFesta(w, a);
}

// Reads an amount; anything but a finite number is none.
std::optional<double> quantia(const Json& carteira, const char* moeda)
{
    if (!carteira.is_object())
        return std::nullopt;
    const auto it = carteira.find(moeda);
    // A missing key and a text such as "5" both give none; whole and fractional numbers are both
    // accepted.
    if (it == carteira.end() || !it->is_number())
        return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// The shared reward list, centred; it scrolls once the chips outgrow the panel.
QWidget* listaFesta(const Json& recompensas, const Textos& tx)
{
    auto* dentro = new QWidget;
    auto* h = new QHBoxLayout(dentro);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch();
    h->addWidget(new ListaRecompensas(recompensas, 30, false, tx.lingua));
    h->addStretch();
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("festa-recompensas"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidget(dentro);
    semFundo(rolagem);
    rolagem->setMaximumHeight(260);
    // The area takes the height of its content up to 260. Content 120 high gives a minimum of 120,
    // while content 400 high makes both limits 260 and the rest scrolls.
    rolagem->setMinimumHeight(std::min(260, dentro->sizeHint().height()));
    return rolagem;
}

QWidget* linhaCarteira(const LinhaCarteira& l, const Textos& tx)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addStretch();
    h->addWidget(new IconeMoeda(l.moeda, 20));
    h->addWidget(new RotuloTarvix(tx.n(l.antes), corpoEstilo(17, { .cor = paleta().apagado, .peso = 700 })));
    h->addWidget(new IconeTarvix(Gx::avancar, 18, paleta().ciano));
    // Starts at the old amount, so the row reads correctly before the count begins.
    auto* valor = new RotuloTarvix(tx.n(l.antes), tituloEstilo(20, { .cor = QColor(Qt::white) }));
    valor->setObjectName(QStringLiteral("festa-contagem-") + l.moeda);
    h->addWidget(valor);
    h->addStretch();
    auto* a = new Animacao(w, 900ms);
    // Linear count from old to new: 100 to 150 shows 125 at t = 0.5, and a falling amount counts
    // down the same way. l and tx are copied because the callback runs long after this function
    // has returned.
    a->aoMudar = [valor, l, tx](double t) { valor->definirTexto(tx.n(l.antes + (l.depois - l.antes) * t)); };
    if (animacoesDesligadas())
        valor->definirTexto(tx.n(l.depois)); // no count: the end at once
    else
        avancarAoMostrarFesta(w, a);
    return w;
}

QWidget* conteudoFesta(const Json& recompensas, const QString& titulo, const Json& antes, const Json& depois, const Textos& tx)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("festa"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The burst widget is the title's parent, so its particles are painted behind the text.
    auto* faixa = new ExplosaoFesta;
    faixa->setFixedHeight(70);
    auto* fv = new QVBoxLayout(faixa);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(new RotuloTarvix(titulo.toUpper(), tituloEstilo(26, { .cor = paleta().ouro, .espaco = 2 }), { .alinhamento = Qt::AlignCenter }));
    v->addWidget(faixa);

    // Null and other values that are not arrays are treated like an empty list and show the
    // "nothing new" text.
    const bool vazia = !recompensas.is_array() || recompensas.empty();
    if (vazia) {
        auto* nada = new RotuloTarvix(tx.t(QStringLiteral("nada_novo")), corpoEstilo(14, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        nada->setObjectName(QStringLiteral("festa-nada"));
        v->addWidget(nada);
    } else {
        v->addWidget(listaFesta(recompensas, tx));
    }

    const QList<LinhaCarteira> linhas = linhasCarteira(antes, depois);
    // The gap depends on both wallets being given, not on there being rows.
    if (!antes.is_null() && !depois.is_null())
        v->addSpacing(10);
    for (int i = 0; i < linhas.size(); ++i) {
        if (i)
            v->addSpacing(4);
        v->addWidget(linhaCarteira(linhas[i], tx));
    }

    v->addSpacing(12);
    // Closing the route that holds w is what completes the panel task awaited in mostrarFesta.
    auto* oba = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("oba")), .aoTocar = [w] { fecharRota(w); }, .variante = VarianteBotao::ouro });
    oba->setObjectName(QStringLiteral("festa-oba"));
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(oba);
    hb->addStretch();
    v->addLayout(hb);
    return w;
}

} // namespace

QList<ParticulaFesta> particulasFesta(double largura, QPointF centro, double t)
{
    static const QColor cores[] = { paleta().ouro, paleta().ciano, paleta().violeta, paleta().rosa };
    // std::clamp would let NaN through, so a value that is not finite becomes 1, the resting end.
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
    std::mt19937 gerador(3); // same seed each frame: stable directions and reaches
    std::uniform_real_distribution<double> u(0.0, 1.0);
    QList<ParticulaFesta> r;
    r.reserve(22);
    for (int i = 0; i < 22; ++i) {
        // Each particle takes two draws, first the angle and then the reach. Changing that order
        // or number would alter the whole pattern.
        const double a = 2 * std::numbers::pi * u(gerador);
        // The reach at full progress is 40 plus up to 0.4 of the width: for a width of 480 and a
        // draw of 0.5 it is 96 + 40 = 136. At t = 0 the particles all sit on the centre.
        const double d = (u(gerador) * 0.4 * largura + 40) * t;
        QColor cor = cores[i % 4];
        // Opacity falls from 1 to 0.2, so the particles stay faintly visible once the burst rests.
        cor.setAlphaF(float(1 - 0.8 * t));
        // Halving the vertical offset flattens the burst to suit a wide, low band. The radius
        // shrinks from 3.5 to 1.
        r.append({ centro + QPointF(std::cos(a) * d, std::sin(a) * d * 0.5), (1 - t) * 2.5 + 1, cor });
    }
    return r;
}

ExplosaoFesta::ExplosaoFesta(QWidget* pai)
    : QWidget(pai)
    , a_(new Animacao(this, 1100ms))
{
    setObjectName(QStringLiteral("festa-explosao"));
    // A tick only asks for a repaint; paintEvent reads the progress itself.
    a_->aoMudar = [this](double) { update(); };
    if (animacoesDesligadas())
        a_->definirValor(1); // no burst: its resting end
    else
        avancarAoMostrarFesta(this, a_);
}

double ExplosaoFesta::progresso() const { return easeOut(a_->valor()); }

void ExplosaoFesta::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const ParticulaFesta& q : particulasFesta(width(), QRectF(rect()).center(), progresso())) {
        p.setBrush(q.cor);
        p.drawEllipse(q.centro, q.raio, q.raio);
    }
}

QList<LinhaCarteira> linhasCarteira(const Json& antes, const Json& depois)
{
    QList<LinhaCarteira> r;
    if (antes.is_null() || depois.is_null())
        return r;
    for (const char* moeda : { "lumens", "prismas" }) {
        const auto a = quantia(antes, moeda);
        const auto d = quantia(depois, moeda);
        // With lumens going from 100 to 150 and prismas staying at 5, the result is one row, for
        // lumens. An amount missing on either side gives no row.
        if (a && d && *a != *d)
            r.append({ QString::fromLatin1(moeda), *a, *d });
    }
    return r;
}

QCoro::Task<> mostrarFesta(QWidget* contexto, Json recompensas, QString titulo, Json antes, Json depois)
{
    Som::festa();
    // tx and the parameters live in the coroutine frame, so the builder below can capture them by
    // reference while this coroutine waits for the panel.
    const Textos tx = Textos::de(contexto);
    // The panel task is named first: a lambda inside the awaited expression is destroyed twice.
    auto painel = abrirPainel(contexto, [&] { return conteudoFesta(recompensas, titulo, antes, depois, tx); }, { .largura = 480 });
    co_await std::move(painel);
}
