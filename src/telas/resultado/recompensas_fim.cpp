/*
 * Builds the rewards view shown after a match: the hero portrait, a scrolling column with rewards,
 * level, XP, mastery and missions, and a league card when the result has a league both before and
 * after. Recompensas reads the result document and the profile held by Jogo once, in its
 * constructor, and afterwards only adjusts widths on resize. The animated parts then run on their
 * own: progress from 0 to 1 drives the reward counters, the XP bar and the league effects.
 * LigaAnimada first shows the old league, then a timer switches it to the new one and rebuilds its
 * contents. With animations off, the final values are shown from the start. Maestria is a separate
 * mastery chip fed by the same result document.
 */
#include "src/telas/resultado/recompensas_fim.h"

#include "sim/src/dados/herois.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/liga.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/destaques.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

using estadoApoio::inteiroTruncado;

namespace {

// Copied once during static initialisation, unlike the other colours here, which are asked of
// paleta() at the time of use.
const QColor verde = paleta().verde;

// Ease-out curves: fast at first, slowing towards 1. At p = 0.5 the quadratic one gives 0.75 and
// the cubic one 0.875.
double saidaQuadratica(double p) { return 1 - (1 - p) * (1 - p); }
double saidaCubica(double p) { return 1 - std::pow(1 - p, 3); }

// Draws its widget scaled about the centre.
class EfeitoEscala : public QGraphicsEffect {
public:
    explicit EfeitoEscala(QObject* pai)
        : QGraphicsEffect(pai)
    {
    }
    // Factors are expected within 0 to 1. The effect keeps the default bounding rectangle, so
    // anything drawn larger than the source could be cut off.
    void definir(double e)
    {
        escala_ = e;
        update();
    }

protected:
    void draw(QPainter* p) override
    {
        QPoint origem;
        // The centre is computed from the device-independent size, because on a high-density
        // screen the pixmap has more pixels than logical units and its raw size would shift the
        // centre.
        const QPixmap px = sourcePixmap(Qt::LogicalCoordinates, &origem);
        const QPointF c = QRectF(origem, px.deviceIndependentSize()).center();
        p->save();
        // Moving to the centre, scaling and moving back keeps the centre fixed. With the centre at
        // (38, 38) and a factor of 0.5, the corner (0, 0) lands on (19, 19).
        p->translate(c);
        p->scale(escala_, escala_);
        p->translate(-c);
        p->drawPixmap(origem, px);
        p->restore();
    }

private:
    // Zero hides the widget until the first animation step calls definir.
    double escala_ = 0;
};

// The hero portrait, chamfered, with its name on a dark band along the bottom.
class RetratoFim : public QWidget {
public:
    RetratoFim(const EuResultado& eu, const QString& lingua)
    {
        setObjectName(QStringLiteral("recompensas-retrato"));
        // An empty hero id falls back to "aegis" for both portrait and name. An id the hero table
        // does not know gets the generic translated word as its name, since the existence check
        // comes before the lookup.
        const QString heroi = eu.heroi.isEmpty() ? QStringLiteral("aegis") : eu.heroi;
        retrato_ = new RetratoHeroi(heroi, eu.skin, Qt::AlignTop | Qt::AlignHCenter, lingua, this);
        const QString nome = sim::heroiExiste(ss(heroi)) ? qs(sim::heroiPorId(ss(heroi)).nome.em(ss(lingua))) : Textos(lingua).t(QStringLiteral("heroi"));
        nome_ = new RotuloTarvix(maiusculas(nome), tituloEstilo(16, { .cor = paleta().ouro }), { Qt::AlignCenter, 1, true, true }, this);
        nome_->setAutoFillBackground(true);
        QPalette p = nome_->palette();
        p.setColor(QPalette::Window, comAlfa(paleta().fundo, 0.8));
        nome_->setPalette(p);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        retrato_->setGeometry(rect());
        nome_->setGeometry(0, height() - 34, width(), 34);
        // The mask clips the child widgets too, so portrait and name band share the chamfered
        // outline. It depends on the size and has to be rebuilt on every resize.
        setMask(QRegion(RecorteChanfro {}.caminho(QSizeF(size())).toFillPolygon().toPolygon()));
    }

private:
    RetratoHeroi* retrato_;
    RotuloTarvix* nome_;
};

} // namespace

RecompensaAnimada::RecompensaAnimada(RecompensaResultado recompensa, QString lingua, QWidget* pai)
    : QWidget(pai)
    , recompensa_(std::move(recompensa))
    , lingua_(std::move(lingua))
    , a_(new Animacao(this, animacoesDesligadas() ? std::chrono::milliseconds(0) : duracao))
{
    setObjectName(QStringLiteral("recompensa-animada"));
    setAccessibleName(nomeRecompensa(Textos(lingua_), recompensa_.mapa));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 8, 0, 0);
    l->setSpacing(8);
    // The box is 8 taller than the 34 given to the icon, which rests at y = 8. That headroom lets
    // aplicar lift the icon by up to 6 without disturbing the layout.
    auto* caixa = new QWidget;
    caixa->setFixedSize(34, 42);
    icone_ = new IconeRecompensa(recompensa_.mapa, 34, lingua_, caixa);
    icone_->move(0, 8);
    l->addWidget(caixa);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    quantidade_ = new RotuloTarvix({}, tituloEstilo(20));
    quantidade_->setObjectName(QStringLiteral("recompensa-quantidade"));
    textos->addWidget(quantidade_);
    nome_ = new RotuloTarvix(nome(), corpoEstilo(11, { .cor = paleta().apagado }), { Qt::AlignLeft | Qt::AlignTop, 2 });
    nome_->setMaximumWidth(150);
    textos->addWidget(nome_);
    l->addLayout(textos);
    a_->aoMudar = [this](double t) { aplicar(t); };
    // Both branches call aplicar directly, so the label already has a text before any animation
    // step arrives. The callback is set before avancar so that no step is missed.
    if (animacoesDesligadas()) {
        a_->definirValor(1);
        aplicar(1);
    } else {
        aplicar(0);
        a_->avancar();
    }
}

QString RecompensaAnimada::nome() const
{
    // The quantity has its own label, so the name is built from a copy without it. If the result
    // still starts with a zero count, that prefix goes: "0 X" becomes "X".
    QString n = nomeRecompensa(Textos(lingua_), recompensa_.semQuantidade());
    if (n.startsWith(QLatin1String("0 ")))
        n = n.mid(2);
    return n;
}

QString RecompensaAnimada::textoQuantidade() const { return quantidade_->texto(); }

void RecompensaAnimada::aplicar(double t)
{
    // Progress is turned back into milliseconds of duracao, even when the animation itself was
    // created with length zero. The steps below are therefore fixed in time, and t = 1 gives the
    // full amount only while duracao is at least 700 ms.
    const double total = double(duracao.count());
    // The count runs over the first 700 ms. At 350 ms the eased progress is 0.75, so a reward of
    // 100 reads as 75.
    const double p = saidaQuadratica(std::clamp(t * total / 700.0, 0.0, 1.0));
    const double x = recompensa_.qtd;
    quantidade_->definirTexto(QStringLiteral("+") + Textos(lingua_).n(x * p));
    // Once the count ends, the icon makes one hop between 700 and 900 ms. Half a sine wave lifts
    // it by 6 at 800 ms, from y = 8 to y = 2, and brings it back.
    const double h = std::clamp((t * total - 700.0) / 200.0, 0.0, 1.0);
    elevacao_ = 6 * std::sin(h * std::numbers::pi);
    icone_->move(0, qRound(8 - elevacao_));
}

LigaAnimada::LigaAnimada(LigaResultado antes, LigaResultado depois, qint64 delta, QString lingua, QWidget* pai)
    : QWidget(pai)
    , antes_(std::move(antes))
    , depois_(std::move(depois))
    , delta_(delta)
    , lingua_(std::move(lingua))
{
    setObjectName(QStringLiteral("liga-animada"));
    coluna_ = new QVBoxLayout(this);
    coluna_->setContentsMargins(10, 10, 10, 10);
    coluna_->setSpacing(6);
    // The flag must be set before reconstruir, which picks the league to show through
    // mostrandoDepois. The timer also runs with animations off; the new league is already visible
    // then, and the rebuild adds no effects.
    timer_ = Relogio::atual().depois(this, espera, [this] {
        depoisAtivo_ = true;
        if (delta_ != 0)
            Som::estrela();
        reconstruir(true);
    });
    reconstruir();
}

bool LigaAnimada::mostrandoDepois() const { return depoisAtivo_ || animacoesDesligadas(); }

QString LigaAnimada::textoEstrelas() const
{
    // Empty until the switch, so the outcome is not revealed while the old league is still on
    // show.
    if (!mostrandoDepois())
        return {};
    const Textos tx(lingua_);
    if (delta_ > 0)
        return tx.t(QStringLiteral("estrela_mais"), { { QStringLiteral("n"), QString::number(delta_) } });
    // The sign is dropped because the losing case has its own text: a delta of -2 passes "2".
    if (delta_ < 0)
        return tx.t(QStringLiteral("estrela_menos"), { { QStringLiteral("n"), QString::number(-delta_) } });
    return tx.t(QStringLiteral("estrela_mantida"));
}

QColor LigaAnimada::corEstrelas() const { return delta_ > 0 ? verde : delta_ < 0 ? paleta().erro
                                                                                 : paleta().ouro; }

QString LigaAnimada::textoLiga() const
{
    if (!mostrandoDepois() || antes_.id == depois_.id)
        return {};
    // The direction comes from the sign of delta_, not from comparing the two leagues.
    return Textos(lingua_).t(delta_ < 0 ? QStringLiteral("caiu_liga") : QStringLiteral("subiu_liga"));
}

QColor LigaAnimada::corBorda() const
{
    return corLiga((mostrandoDepois() ? depois_ : antes_).id);
}

bool LigaAnimada::protecaoVisivel() const { return mostrandoDepois() && depois_.protegida; }

// Runs once from the constructor and again from the timer, so it empties the layout before filling
// it. Only the timer passes troca as true, which keeps the first build free of emblem and star
// effects.
void LigaAnimada::reconstruir(bool troca)
{
    esvaziarLayout(coluna_);
    const Textos tx(lingua_);
    const LigaResultado& mostrada = mostrandoDepois() ? depois_ : antes_;
    const QString& id = mostrada.id;
    const QColor cor = corLiga(id);
    coluna_->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("ranqueada"))), tituloEstilo(11, { .cor = paleta().apagado }), { Qt::AlignCenter, 1 }));
    const bool animar = troca && !animacoesDesligadas();
    auto* emblema = new EmblemaLiga(id, 76);
    emblema->setObjectName(QStringLiteral("liga-emblema-") + id);
    // The emblem grows only when the league itself changed; a mere change of stars leaves it
    // still.
    if (animar && antes_.id != depois_.id) {
        // The new emblem grows in from the centre.
        auto* efeito = new EfeitoEscala(emblema);
        emblema->setGraphicsEffect(efeito);
        auto* a = new Animacao(emblema, std::chrono::milliseconds(500));
        a->aoMudar = [efeito](double v) { efeito->definir(v); };
        // Qt deletes an effect when it is replaced by null, so the pointer captured in aoMudar
        // must not be used after this point.
        a->aoTerminar = [emblema] { emblema->setGraphicsEffect(nullptr); };
        a->avancar();
    }
    coluna_->addWidget(emblema, 0, Qt::AlignHCenter);
    // The leading :: picks the free function; inside the class the plain name would find the
    // method textoLiga, which takes no arguments.
    coluna_->addWidget(new RotuloTarvix(maiusculas(::textoLiga(tx, mostrada.mapa)), tituloEstilo(13, { .cor = cor }), { Qt::AlignCenter, 2 }));
    auto* estrelas = new Estrelas(mostrada.mapa, 22);
    if (animar) {
        auto* efeito = new QGraphicsOpacityEffect(estrelas);
        // Set before the first animation step, otherwise the stars could flash at full opacity.
        efeito->setOpacity(0);
        estrelas->setGraphicsEffect(efeito);
        auto* a = new Animacao(estrelas, std::chrono::milliseconds(400));
        a->aoMudar = [efeito](double v) { efeito->setOpacity(v); };
        a->aoTerminar = [estrelas] { estrelas->setGraphicsEffect(nullptr); };
        a->avancar();
    }
    coluna_->addWidget(estrelas, 0, Qt::AlignHCenter);
    auto* bloco = new QWidget;
    bloco->setObjectName(QStringLiteral("liga-bloco"));
    auto* bl = new QVBoxLayout(bloco);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(2);
    // Before the switch the block is added empty; its texts all describe the outcome.
    if (mostrandoDepois()) {
        bl->addWidget(new RotuloTarvix(textoEstrelas(), tituloEstilo(13, { .cor = corEstrelas() }), { Qt::AlignCenter, 1 }));
        if (!textoLiga().isEmpty())
            bl->addWidget(new RotuloTarvix(textoLiga(), tituloEstilo(13, { .cor = paleta().ouro, .peso = 800 }), { Qt::AlignCenter, 1 }));
        if (protecaoVisivel())
            bl->addWidget(new RotuloTarvix(tx.t(QStringLiteral("protecao_ativa")), corpoEstilo(11, { .cor = paleta().ciano }), { Qt::AlignCenter, 3 }));
        // There is no need to test troca here: with animations on, mostrandoDepois becomes true
        // only through the timer.
        if (!animacoesDesligadas()) {
            // The block fades in once the card switches.
            auto* efeito = new QGraphicsOpacityEffect(bloco);
            efeito->setOpacity(0);
            bloco->setGraphicsEffect(efeito);
            auto* a = new Animacao(bloco, std::chrono::milliseconds(400));
            a->aoMudar = [efeito](double v) { efeito->setOpacity(v); };
            a->aoTerminar = [bloco] { bloco->setGraphicsEffect(nullptr); };
            a->avancar();
        }
    }
    coluna_->addWidget(bloco);
    coluna_->addStretch(1);
    // Recolours the nearest enclosing panel and stops there, leaving outer panels alone. During
    // construction by Recompensas there is no parent yet, so the loop does nothing and the card
    // takes its first border from corBorda.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* cartao = qobject_cast<PainelTarvix*>(w)) {
            EstiloPainel e = cartao->estilo();
            e.borda = corBorda();
            cartao->definirEstilo(e);
            break;
        }
    update();
}

Maestria::Maestria(const DocumentoResultado& r, QString lingua, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("placar-maestria"));
    const Textos tx(lingua);
    const qint64 pontos = r.maestriaPontos;
    const bool comTotal = r.maestriaTotal.has_value();
    const qint64 total = r.maestriaTotal.value_or(0);
    const QString parte = QStringLiteral("+") + QString::number(pontos);
    // Holds the whole line as one string, while the widgets below split it so that the gain can
    // have its own colour. A gain of 30 with a total of 500 gives "500  (+30)"; without a total it
    // is just "+30".
    linha_ = comTotal ? tx.n(double(total)) + QStringLiteral("  (") + parte + QLatin1Char(')') : parte;
    verde_ = pontos >= 1;
    // Qt tooltips detect rich text by themselves, so escaping makes sure the translated text is
    // not read as markup.
    setToolTip(tx.t(QStringLiteral("fm_maestria_ajuda")).toHtmlEscaped());
    auto* corpo = new QWidget;
    auto* l = new QHBoxLayout(corpo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new IconeHeroi(r.eu.value_or(EuResultado {}).heroi, std::nullopt, 30, lingua));
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("fm_maestria"))), tituloEstilo(10, { .cor = paleta().apagado })));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(0);
    if (comTotal)
        linha->addWidget(new RotuloTarvix(tx.n(double(total)) + QStringLiteral("  "), tituloEstilo(14)));
    const QString pts = comTotal ? QStringLiteral("(") + parte + QLatin1Char(')') : parte;
    auto* rp = new RotuloTarvix(pts, tituloEstilo(14, { .cor = verde_ ? verde : paleta().apagado }));
    rp->setObjectName(QStringLiteral("maestria-pontos"));
    linha->addWidget(rp);
    linha->addStretch(1);
    col->addLayout(linha);
    l->addLayout(col);
    auto* painel = new PainelTarvix(corpo, QMarginsF(8, 4, 10, 4), { paleta().campo, paleta().linha, 8, 0.9 });
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(painel);
}

Recompensas::Recompensas(const DocumentoResultado& r, Jogo& jogo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("recompensas-fim"));
    const QString lingua = jogo.lingua();
    const Textos tx(lingua);
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(14);
    retrato_ = new RetratoFim(r.eu.value_or(EuResultado {}), lingua);
    linha->addWidget(retrato_);

    auto* coluna = new QWidget;
    auto* cl = new QVBoxLayout(coluna);
    cl->setContentsMargins(14, 12, 14, 12);
    cl->setSpacing(10);
    cl->addWidget(new TituloSecao(tx.t(QStringLiteral("recompensas"))));
    if (r.recompensas.empty()) {
        // The first matching reason wins: jogoLimpo comes before a remake, and a remake before
        // abandonment. If none applies, the note says that the mode gives no reward.
        nota_ = tx.t(r.jogoLimpo ? QStringLiteral("jl_reiniciada_aviso")
                : r.refeita      ? QStringLiteral("fm_refeita_x")
                : r.abandonou    ? QStringLiteral("sem_recompensa_abandono")
                                 : QStringLiteral("sem_recompensa_modo"));
        auto* n = new RotuloTarvix(nota_, corpoEstilo(13, { .cor = paleta().apagado }));
        n->setObjectName(QStringLiteral("recompensas-nota"));
        cl->addWidget(n);
    } else {
        auto* fluxoW = new QWidget;
        auto* fluxo = new LayoutFluxo(18, 8, Qt::AlignLeft, fluxoW);
        fluxo->setContentsMargins(0, 0, 0, 0);
        for (const RecompensaResultado& x : r.recompensas) {
            auto* item = new RecompensaAnimada(x, lingua);
            fluxo->addWidget(item);
            itens_.append(item);
        }
        cl->addWidget(fluxoW);
    }
    // The level comes from the current profile, not from the match result, so the banner and the
    // level line show whatever the profile holds when this view is built.
    const QString nivel = QString::number(jogo.perfil().nivel);
    if (r.subiuNivel) {
        auto* banner = new QWidget;
        banner->setObjectName(QStringLiteral("recompensas-nivel"));
        auto* bl = new QHBoxLayout(banner);
        bl->addWidget(new IconeTarvix(Gx::passe, 20, paleta().ouro));
        bl->addWidget(new RotuloTarvix(tx.t(QStringLiteral("fm_nivel_alcancado"), { { QStringLiteral("n"), nivel } }), tituloEstilo(14, { .cor = paleta().ouro })), 1);
        const QString dica = tx.t(QStringLiteral("subiu_nivel_x"), { { QStringLiteral("n"), nivel } });
        banner->setToolTip(dica.toHtmlEscaped());
        banner->setAccessibleName(dica);
        auto* painel = new PainelTarvix(banner, QMarginsF(10, 4, 10, 4), { paleta().sobreOuro, paleta().ouro, 10, 0.9 });
        cl->addWidget(new FaixaBrilho(painel));
    }
    cl->addWidget(new RotuloTarvix(tx.t(QStringLiteral("nivel")) + QLatin1Char(' ') + nivel, tituloEstilo(13)));
    const PerfilProprio& perfil = jogo.perfil();
    // Without an XP pair the values become 0 of 1, which draws an empty bar.
    const double atual = perfil.xpPar ? perfil.xpFeito : 0, preciso = perfil.xpPar ? perfil.xpMeta : 1;
    // A goal of zero or less, or a ratio that is not finite, gives 0, and XP beyond the goal stops
    // at a full bar. For example, 150 of 200 gives 0.75.
    const double fracao = preciso > 0 && std::isfinite(atual / preciso) ? std::clamp(atual / preciso, 0.0, 1.0) : 0.0;
    barra_ = new BarraProgresso(animacoesDesligadas() ? fracao : 0, paleta().ouro, paleta().fundo, 8);
    barra_->setObjectName(QStringLiteral("recompensas-xp"));
    if (!animacoesDesligadas()) {
        auto* a = new Animacao(barra_, std::chrono::milliseconds(700));
        BarraProgresso* b = barra_;
        // The bar and the fraction are captured by value because the callback runs after this
        // constructor's locals are gone. With a fraction of 0.75, half the time already fills
        // about 0.66.
        a->aoMudar = [b, fracao](double t) { b->definirValor(fracao * saidaCubica(t)); };
        a->avancar();
    }
    cl->addWidget(barra_);
    const qint64 pontos = r.maestriaPontos;
    if (pontos > 0)
        cl->addWidget(new RotuloTarvix(tx.t(QStringLiteral("maestria_ganha"), { { QStringLiteral("n"), tx.n(double(pontos)) } }), tituloEstilo(13, { .cor = paleta().ciano })));
    if (const int missoes = r.missoesFeitas; missoes > 0) {
        auto* chip = new QWidget;
        chip->setObjectName(QStringLiteral("recompensas-missoes"));
        auto* ml = new QHBoxLayout(chip);
        ml->setContentsMargins(8, 3, 8, 3);
        ml->addWidget(new IconeTarvix(Gx::check, 16, verde));
        ml->addWidget(new RotuloTarvix(tx.t(QStringLiteral("missoes")) + QStringLiteral(" · ") + QString::number(missoes), tituloEstilo(12, { .cor = verde })));
        const QString dica = tx.t(QStringLiteral("missoes_feitas_x"), { { QStringLiteral("n"), QString::number(missoes) } });
        chip->setToolTip(dica.toHtmlEscaped());
        chip->setAccessibleName(dica);
        cl->addWidget(chip, 0, Qt::AlignLeft);
    }
    cl->addStretch(1);
    auto* painel = new PainelTarvix(new AreaRolavel(coluna), QMarginsF(0, 0, 0, 0), {});
    linha->addWidget(painel, 1);

    // Both leagues are required, since the card shows one and then the other. Otherwise the row
    // ends with the rewards column.
    if (r.ligaAntes && r.ligaDepois) {
        liga_ = new LigaAnimada(*r.ligaAntes, *r.ligaDepois, r.estrelaDelta, lingua);
        auto* cartao = new PainelTarvix(new AreaRolavel(liga_), QMarginsF(0, 0, 0, 0), { paleta().campo, liga_->corBorda(), 12, 0.9 });
        cartao->setObjectName(QStringLiteral("liga-cartao"));
        cartaoLiga_ = cartao;
        linha->addWidget(cartao);
    }
}

void Recompensas::resizeEvent(QResizeEvent*)
{
    const double W = width();
    // The side widths follow the view within limits, and the rewards column takes the rest. At a
    // width of 800 the portrait gets 168 and the league card 176; at 500 they stop at their
    // minimums of 110 and 140.
    retrato_->setFixedWidth(int(std::clamp(0.21 * W, 110.0, 180.0)));
    if (cartaoLiga_)
        cartaoLiga_->setFixedWidth(int(std::clamp(0.22 * W, 140.0, 180.0)));
}

#include "moc_recompensas_fim.cpp"
