/*
 * Shows the game logo and an offline panel with two buttons, both of which follow the language of
 * the screen they sit in. LogoTarvix hands the language's art path to an ImagemArte, along with a
 * LogoDesenhado that paints the word when the art cannot be shown. Both widgets set their texts in
 * traduzir(), run once by the constructor and again on each LocaleChange. TelaSemRede can retry
 * through its button or through the Return key, and ocupado_ holds back the key path.
 */
#include "src/widgets/logo_tarvix.h"

#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// ---- LogoTarvix

namespace {

// The product word over the subtitle, in place of missing or unreadable logo art.
class LogoDesenhado : public QWidget {
public:
    explicit LogoDesenhado(double altura)
        : altura_(altura)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The height is stored apart from the widget's size because the font sizes derive from it,
    // while the size only limits the scale.
    void definirAltura(double altura)
    {
        altura_ = altura;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Its glow strokes the word six times: drawn once per size and language, then copied (the
        // scenery behind repaints it many times a second).
        const QString sub = maiusculas(Textos::de(this).t(QStringLiteral("subtitulo_logo")));
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        // The subtitle is looked up on each paint, so a new language shows up here as a changed
        // key without any notification. The size is compared in device pixels, so a move to a
        // screen of another density also redraws: 320 x 100 at 1.5 needs 480 x 150.
        if (pronto_.size() != pixels || prontoSub_ != sub || prontoAltura_ != altura_) {
            pronto_ = QPixmap(pixels);
            // Set before the painter opens, so that pintarDesenho() can work in logical pixels.
            pronto_.setDevicePixelRatio(dpr);
            pronto_.fill(Qt::transparent);
            QPainter g(&pronto_);
            LogoTarvix::pintarDesenho(g, size(), altura_, sub);
            prontoSub_ = sub;
            prontoAltura_ = altura_;
        }
        QPainter(this).drawPixmap(0, 0, pronto_);
    }

private:
    double altura_;
    QPixmap pronto_;
    QString prontoSub_;
    double prontoAltura_ = -1;
};

} // namespace

LogoTarvix::LogoTarvix(double altura, QWidget* pai)
    : QWidget(pai)
    , altura_(altura)
{
    setObjectName(QStringLiteral("logo-tarvix"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(altura)));
    // Passed on as the art's fallback; the pointer is kept so that definirAltura() can still reach
    // it.
    desenho_ = new LogoDesenhado(altura);
    arte_ = new ImagemArte(Arte::logoDe(Textos::de(this).lingua), desenho_, AjusteImagem::conter, Qt::AlignCenter);
    arte_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(arte_);
    traduzir();
}

void LogoTarvix::definirAltura(double altura)
{
    altura_ = altura;
    setFixedHeight(int(std::ceil(altura)));
    // The cast holds because the constructor stores a LogoDesenhado in desenho_.
    static_cast<LogoDesenhado*>(desenho_)->definirAltura(altura);
}

void LogoTarvix::traduzir()
{
    // Made before it has a parent, the logo learns its screen's language when placed.
    const Textos t = Textos::de(this);
    setAccessibleName(t.t(QStringLiteral("nome_jogo")));
    arte_->definirCaminho(Arte::logoDe(t.lingua));
}

void LogoTarvix::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange)
        traduzir();
}

// The height is rounded up like the fixed height, so the two agree; a height of 100 suggests 320 x
// 100.
QSize LogoTarvix::sizeHint() const { return QSize(int(altura_ * 3.2), int(std::ceil(altura_))); }

// Sizes derive from `h`: at 100 the word is 62 pixels tall and the subtitle 20. The painter is
// left moved, scaled and with another pen, brush and font, so a caller that draws on must save and
// restore it.
void LogoTarvix::pintarDesenho(QPainter& g, QSize caixa, double h, const QString& sub)
{
    g.setRenderHint(QPainter::Antialiasing);
    const int width = caixa.width(), height = caixa.height();
    const QString palavra = QStringLiteral("TARVIX");
    QFont fp = tituloEstilo(0.62 * h).fonte();
    // Qt rejects a pixel size of 0, which a very small `h` would otherwise give.
    fp.setPixelSize(std::max(1, int(0.62 * h)));
    fp.setLetterSpacing(QFont::AbsoluteSpacing, 0.09 * h);
    QFont fs = tituloEstilo(0.2 * h).fonte();
    fs.setPixelSize(std::max(1, int(0.2 * h)));
    fs.setWeight(QFont::DemiBold);
    fs.setLetterSpacing(QFont::AbsoluteSpacing, 0.07 * h);
    const double larguraNatural = std::max(QFontMetricsF(fp).horizontalAdvance(palavra), QFontMetricsF(fs).horizontalAdvance(sub));
    const double alturaNatural = QFontMetricsF(fp).height() + QFontMetricsF(fs).height();
    // Shrinks but never enlarges. A natural size of 400 x 110 in a box of 200 x 100 gives min(1,
    // 0.5, 0.91) = 0.5. The inner max() calls avoid a division by zero.
    const double escala = std::min({ 1.0, width / std::max(1.0, larguraNatural), height / std::max(1.0, alturaNatural) });
    g.translate(width / 2.0, height / 2.0);
    g.scale(escala, escala);
    const double topo = -alturaNatural / 2;
    const QRectF rPalavra(-larguraNatural / 2, topo, larguraNatural, QFontMetricsF(fp).height());
    QPainterPath caminho;
    // addText() takes the baseline, hence the ascent. The word is centred separately because the
    // subtitle may be the wider of the two.
    caminho.addText(rPalavra.left() + (larguraNatural - QFontMetricsF(fp).horizontalAdvance(palavra)) / 2, rPalavra.top() + QFontMetricsF(fp).ascent(), fp, palavra);
    // Glow, then the gradient fill. The glow keeps its proportion below the sign-in's size, so a
    // small logo's glow stays inside its box instead of ending in a hard edge.
    const double alcance = std::min(1.0, h / 150.0);
    // Strokes from 21 down to 3.5 wide, at a height of 150 or more, overlap at 5% opacity each.
    // All six meet next to the letters, building up to about 26%, while the outer rim keeps a
    // single layer.
    for (int i = 6; i >= 1; --i) {
        QColor c = paleta().ciano;
        c.setAlphaF(0.05);
        g.setPen(QPen(c, i * 3.5 * alcance, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPath(caminho);
    }
    QLinearGradient grad(rPalavra.topLeft(), rPalavra.topRight());
    grad.setColorAt(0, paleta().ciano);
    grad.setColorAt(0.5, Qt::white);
    grad.setColorAt(1, paleta().rosa);
    g.setPen(Qt::NoPen);
    g.setBrush(grad);
    g.drawPath(caminho);
    g.setFont(fs);
    g.setPen(paleta().ouro);
    g.drawText(QRectF(-larguraNatural / 2 - 50, rPalavra.bottom(), larguraNatural + 100, QFontMetricsF(fs).height()), Qt::AlignCenter, sub);
}

// ---- TelaSemRede

TelaSemRede::TelaSemRede(std::function<void()> aoTentar, std::function<void()> aoComoJogar, bool ocupado, QWidget* pai)
    : QWidget(pai)
    , ocupado_(ocupado)
    , aoTentar_(std::move(aoTentar))
{
    setObjectName(QStringLiteral("tela-sem-rede"));
    auto* coluna = new QWidget;
    auto* v = new QVBoxLayout(coluna);
    v->setSpacing(10);
    v->addWidget(new IconeTarvix(Gx::servidor, 34, paleta().ouro), 0, Qt::AlignHCenter);
    titulo_ = new RotuloTarvix(QString(), tituloEstilo(20), { Qt::AlignCenter });
    v->addWidget(titulo_);
    dica_ = new RotuloTarvix(QString(), corpoEstilo(14, { .cor = paleta().apagado }), { Qt::AlignCenter });
    v->addWidget(dica_);
    // The buttons wrap onto a second line where the panel is narrow.
    auto* linha = new LayoutFluxo(10, 8, Qt::AlignHCenter);
    // The button gets a copy of the callback, since keyPressEvent() calls aoTentar_ as well.
    tentar_ = new BotaoTarvix({ .aoTocar = aoTentar_, .variante = VarianteBotao::secundario, .carregando = ocupado });
    tentar_->setObjectName(QStringLiteral("sem-rede-tentar"));
    comoJogar_ = new BotaoTarvix({ .aoTocar = std::move(aoComoJogar), .variante = VarianteBotao::ouro });
    comoJogar_->setObjectName(QStringLiteral("sem-rede-como-jogar"));
    linha->addWidget(tentar_);
    linha->addWidget(comoJogar_);
    v->addLayout(linha);
    auto* painel = new PainelTarvix(coluna, QMarginsF(24, 20, 24, 20), EstiloPainel { .chanfro = 12, .opacidade = 0.88 });
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(painel);
    // Return retries.
    tentar_->setFocusPolicy(Qt::StrongFocus);
    // Giving the panel the focus thus lands on the retry button, which keyPressEvent() requires
    // before it acts.
    setFocusProxy(tentar_);
    // Has to come after the labels and buttons exist, since it writes to all four; they were
    // created without text.
    traduzir();
}

void TelaSemRede::traduzir()
{
    // Made before it has a parent, the panel learns its screen's language when placed.
    const Textos t = Textos::de(this);
    titulo_->definirTexto(maiusculas(t.t(QStringLiteral("sem_rede_titulo"))));
    dica_->definirTexto(t.t(QStringLiteral("sem_rede_treino")));
    tentar_->definirRotulo(t.t(QStringLiteral("tentar_de_novo")));
    comoJogar_->definirRotulo(t.t(QStringLiteral("como_jogar")));
}

void TelaSemRede::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange)
        traduzir();
}

// Both must change together: the flag stops the Return key, and the button shows the loading
// state. The constructor starts them from the same value.
void TelaSemRede::definirOcupado(bool ocupado)
{
    ocupado_ = ocupado;
    tentar_->definirCarregando(ocupado);
}

void TelaSemRede::keyPressEvent(QKeyEvent* e)
{
    // Return retries while the retry button holds the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && tentar_->hasFocus()) {
        // The key is consumed even while busy, so a press during a running attempt neither starts
        // a second one nor travels on to a parent.
        e->accept();
        if (!ocupado_ && aoTentar_)
            aoTentar_();
        return;
    }
    QWidget::keyPressEvent(e);
}
