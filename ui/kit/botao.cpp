/*
 * Draws the kit's button and a spinner with an optional line of text, both moved by Animacao
 * values whose changes ask for a repaint. In the button, a change of label, action, loading or
 * enabled state goes through atualizarConteudo, which restyles the child labels and icon and then
 * the cursor, the spinning arc and the geometry. Face, veil and arc are painted by the button
 * itself, beneath those children. Both spinning animations run only while their widget is shown,
 * so a hidden one takes no frames from the ticker.
 */
#include "ui/kit/botao.h"

#include "src/l10n/textos.h"
#include "ui/kit/animacao.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

// Members are initialised in their declared order, so e_ is bound before the two animations read
// their durations from it.
BotaoTarvix::BotaoTarvix(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
    , e_(estilos().botao)
    , pressao_(new Animacao(this, e_.duracaoPressao))
    , giro_(new Animacao(this, e_.periodoArco))
{
    setAttribute(Qt::WA_TranslucentBackground);
    definirAoTocar(c_.aoTocar);
    definirSemantica(c_.semantica.value_or(c_.rotulo));
    pressao_->aoMudar = [this](double) { update(); };
    giro_->aoMudar = [this](double) { update(); };

    const double recuo = c_.grande ? e_.recuoGrande : e_.recuo;
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(int(recuo), int(e_.recuoVertical), int(recuo), int(e_.recuoVertical));
    linha->setSpacing(int(e_.intervaloIcone));
    linha->addStretch(1);
    if (c_.icone) {
        c_.icone->setParent(this);
        QSizePolicy sp = c_.icone->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        c_.icone->setSizePolicy(sp);
        linha->addWidget(c_.icone, 0, Qt::AlignVCenter);
    }
    auto* coluna = new QVBoxLayout;
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    rotulo_ = new RotuloTarvix({}, {}, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .reticencias = false, .encolher = true }, this);
    rotulo_->setObjectName(QStringLiteral("botao-rotulo"));
    coluna->addWidget(rotulo_);
    if (c_.subtitulo) {
        subtitulo_ = new RotuloTarvix(*c_.subtitulo, {}, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }, this);
        coluna->addWidget(subtitulo_);
    }
    for (QWidget* w : { static_cast<QWidget*>(rotulo_), static_cast<QWidget*>(subtitulo_) }) {
        if (!w)
            continue;
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        sp.setHorizontalPolicy(QSizePolicy::Preferred);
        w->setSizePolicy(sp);
    }
    linha->addLayout(coluna, 0);
    linha->addStretch(1);
    setSizePolicy(c_.largo ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    atualizarConteudo();
}

BotaoTarvix::~BotaoTarvix() = default;

const CoresBotao& BotaoTarvix::cores() const { return e_.de(c_.variante); }

bool BotaoTarvix::habilitado() const { return AlvoToque::habilitado() && !c_.carregando; }

QString BotaoTarvix::rotuloMostrado() const { return c_.maiusculas ? maiusculas(c_.rotulo) : c_.rotulo; }

// Runs from 1 at rest to escalaPressionado at a full press: with 0.96 and the animation at 0.5 the
// result is 0.98.
double BotaoTarvix::escala() const { return 1 - (1 - e_.escalaPressionado) * pressao_->valor(); }

double BotaoTarvix::opacidade() const
{
    // A disabled widget (its own flag or an ancestor's) dims like one without an action.
    return c_.carregando || (temAcao() && isEnabled()) ? 1.0 : e_.opacidadeDesligado;
}

void BotaoTarvix::changeEvent(QEvent* e)
{
    AlvoToque::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        atualizarConteudo();
}

void BotaoTarvix::definirCarregando(bool carregando)
{
    if (carregando == c_.carregando)
        return;
    c_.carregando = carregando;
    atualizarConteudo();
}

void BotaoTarvix::definirRotulo(const QString& rotulo)
{
    c_.rotulo = rotulo;
    // An accessible text given on its own in Campos outlives a change of label; otherwise it
    // follows the label.
    if (!c_.semantica)
        definirSemantica(rotulo);
    atualizarConteudo();
}

void BotaoTarvix::acaoMudou()
{
    // atualizarConteudo uses rotulo_ unchecked, and rotulo_ stays null until the constructor makes
    // it.
    if (rotulo_) // not while the base is being built
        atualizarConteudo();
}

void BotaoTarvix::atualizarConteudo()
{
    const CoresBotao& cor = cores();
    const double op = opacidade();
    // Read from the opacity and not from habilitado(), which is also false while loading: a
    // loading button keeps its normal colours.
    const bool desligado = op < 1;
    const QColor corTexto = desligado && !cor.plano ? cor.borda : cor.texto;
    const double opTexto = desligado ? e_.opacidadeRotuloDesligado : 1.0;
    const double tam = c_.grande ? e_.tamanhoTextoGrande : e_.tamanhoTexto;
    const EstiloTexto estilo = c_.maiusculas ? tituloEstilo(tam, { .cor = corTexto, .espaco = c_.grande ? e_.espacoGrande : e_.espaco })
                                             : corpoEstilo(tam, { .cor = corTexto, .peso = e_.pesoSemMaiusculas });
    rotulo_->definirEstilo(estilo);
    rotulo_->definirTexto(rotuloMostrado());
    rotulo_->definirOpacidade(opTexto);
    if (subtitulo_) {
        subtitulo_->definirEstilo(corpoEstilo(e_.tamanhoSubtitulo, { .cor = comAlfa(corTexto, e_.opacidadeSubtitulo), .peso = e_.pesoSubtitulo }));
        subtitulo_->definirOpacidade(opTexto);
    }
    if (c_.icone) {
        if (op < 1) {
            // The widget owns its effect and deletes the old one when another is set, so a new one
            // per call does not pile up.
            auto* ef = new QGraphicsOpacityEffect(c_.icone);
            ef->setOpacity(op);
            c_.icone->setGraphicsEffect(ef);
        } else {
            c_.icone->setGraphicsEffect(nullptr);
        }
    }
    // While loading only the spinner shows; the button keeps its size.
    for (QWidget* w : { c_.icone, static_cast<QWidget*>(rotulo_), static_cast<QWidget*>(subtitulo_) })
        if (w)
            w->setVisible(!c_.carregando);
    // Loading can begin under a held press; the face is let go here so it does not stay shrunk
    // behind the spinner.
    if (c_.carregando && pressionado())
        aoPressionar(false);
    atualizarCursor();
    atualizarGiro();
    updateGeometry();
    update();
}

void BotaoTarvix::atualizarGiro()
{
    if (c_.carregando && isVisible()) {
        // repetir() would cancel and subscribe again, so a running arc is left alone when the
        // content is refreshed.
        if (!giro_->rodando())
            giro_->repetir();
    } else {
        giro_->parar();
    }
}

void BotaoTarvix::showEvent(QShowEvent* e)
{
    AlvoToque::showEvent(e);
    atualizarGiro();
}

void BotaoTarvix::hideEvent(QHideEvent* e)
{
    AlvoToque::hideEvent(e);
    // Stopped outright and not through atualizarGiro: isVisible() can still be true here, as when
    // the window is minimised.
    giro_->parar();
}

void BotaoTarvix::aoPressionar(bool pressionado)
{
    // Both directions start from the current value, so a short tap turns back midway: released at
    // 0.4, the face returns in 0.4 of the duration.
    if (pressionado)
        pressao_->avancar();
    else
        pressao_->recuar();
}

QSize BotaoTarvix::tamanhoMinimo() const
{
    return c_.grande ? QSize(int(e_.larguraMinimaGrande), int(e_.alturaMinimaGrande)) : QSize(int(e_.larguraMinima), int(e_.alturaMinima));
}

QSize BotaoTarvix::sizeHint() const { return AlvoToque::sizeHint().expandedTo(tamanhoMinimo()); }

QSize BotaoTarvix::minimumSizeHint() const
{
    QSize m = tamanhoMinimo();
    // The width may go down to the style's minimum, even below what the label asks for, but the
    // height does not fall below what the layout needs.
    m.setHeight(std::max(m.height(), AlvoToque::sizeHint().height()));
    return m;
}

void BotaoTarvix::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacidade());
    // Inset by half a pixel so a one-pixel outline falls on whole pixels and stays inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double s = escala();
    if (s != 1) {
        // Scales about the centre. The transform stays on for the rest of this painter's work, but
        // the child label and icon paint themselves and are not scaled.
        p.translate(r.center());
        p.scale(s, s);
        p.translate(-r.center());
    }
    const CoresBotao& cor = cores();
    if (opacidade() < 1 && !cor.plano && !cor.gradiente.isEmpty()) {
        // A dimmed fill leaves its light label on a mid-tone face, where it cannot be read: a
        // disabled filled button drops its fill for the dark plate and keeps its colour on the edge.
        CoresBotao placa = e_.de(VarianteBotao::secundario);
        placa.borda = cor.gradiente[cor.gradiente.size() / 2];
        p.setOpacity(1);
        pintarBotao(p, r, placa, c_.grande ? e_.chanfroGrande : e_.chanfro, e_);
    } else {
        pintarBotao(p, r, cor, c_.grande ? e_.chanfroGrande : e_.chanfro, e_);
    }
    pintarVeu(p, caminhoChanfro(r, c_.grande ? e_.chanfroGrande : e_.chanfro), e_.veuPressionado, e_.veuSobre);
    // The well lies under the icon because children paint after their parent; a hidden icon, as
    // while loading, gets none.
    if (c_.icone && c_.variante == VarianteBotao::prisma && c_.icone->isVisible()) {
        const QRectF i = QRectF(c_.icone->geometry());
        const double raio = e_.raioPoco * std::max(i.width(), i.height());
        p.setPen(Qt::NoPen);
        p.setBrush(e_.pocoIcone);
        p.drawEllipse(i.center(), raio, raio);
    }
    if (c_.carregando) {
        // A circular progress arc in the text colour.
        const double l = e_.ladoGiro - e_.tracoGiro;
        // The pen is centred on the path, so the stroke's width was taken off the side to keep the
        // arc within ladoGiro.
        const QRectF arco(r.center().x() - l / 2, r.center().y() - l / 2, l, l);
        p.setPen(QPen(cor.texto, e_.tracoGiro, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock; the minus
        // sign turns the arc clockwise. At 0.25 the start is -1440, a quarter turn.
        const int inicio = int(-giro_->valor() * 360.0 * 16);
        p.drawArc(arco, inicio, int(-e_.arco * 16));
    }
}

Carregando::Carregando(double tamanho, std::optional<QString> texto, QWidget* pai)
    : QWidget(pai)
    , tamanho_(tamanho)
    , texto_(std::move(texto))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("carregando"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Announced as a live region with its text.
    setAccessibleName(texto_ ? *texto_ : Textos::de(this).t(QStringLiteral("carregando")));
}

double Carregando::fase() const { return a_ ? a_->valor() : 0.0; }
bool Carregando::girando() const { return a_ && a_->rodando(); }

QSize Carregando::sizeHint() const
{
    const auto& e = estilos().carregando;
    QSizeF s(tamanho_, tamanho_);
    if (texto_) {
        const QSizeF t = medirTexto(*texto_, e.texto);
        // As wide as the wider of spinner and text, as tall as both plus the gap; the ceil below
        // keeps fractions from being cut off.
        s = QSizeF(std::max(s.width(), t.width()), s.height() + e.intervaloTexto + t.height());
    }
    return { int(std::ceil(s.width())), int(std::ceil(s.height())) };
}

QSize Carregando::minimumSizeHint() const { return sizeHint(); }

void Carregando::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Made on the first show and kept; after a hide it goes on from the phase where it stopped.
    if (!a_) {
        a_ = new Animacao(this, estilos().carregando.periodo);
        a_->aoMudar = [this](double) { update(); };
    }
    if (!a_->rodando())
        a_->repetir();
}

void Carregando::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (a_)
        a_->parar();
}

void Carregando::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().carregando;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize s = sizeHint();
    // Centred at its preferred size, so extra room does not pull spinner and text apart.
    const QRectF bloco((width() - s.width()) / 2.0, (height() - s.height()) / 2.0, s.width(), s.height());
    const QRectF giro(bloco.center().x() - tamanho_ / 2, bloco.top(), tamanho_, tamanho_);
    pintarGiro(p, giro, fase(), e);
    if (texto_) {
        const QRectF t(bloco.left(), giro.bottom() + e.intervaloTexto, bloco.width(), bloco.bottom() - giro.bottom() - e.intervaloTexto);
        pintarTexto(p, t, *texto_, e.texto, { .alinhamento = Qt::AlignHCenter | Qt::AlignTop });
    }
}

GiroTarvix::GiroTarvix(QWidget* pai)
    : Carregando(estilos().carregando.ladoGiro, std::nullopt, pai)
{
}

#include "moc_botao.cpp"
