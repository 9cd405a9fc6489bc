/*
 * Shows the how-to-play guide as seven pages, each a picture beside a text, with dots and buttons
 * beneath. One sliding view owns the position and the current page; the buttons, arrow keys, wheel
 * and drag all end in its irPara, whose callback stores the page in the screen and updates the
 * bar. The pictures come from art with drawn fallbacks or from a controls diagram, whose geometry
 * is computed apart from its painting. The last page's gold button closes the screen and, for a
 * signed-in player who is not a guest, opens the training setup.
 */
#include "src/telas/conhecimento/tutorial.h"

#include "plataforma/navegador.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/cena_dialogo.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using estadoApoio::soltar;

namespace {

const QColor cianoTutorial = paleta().ciano;
const QColor ouroTutorial = paleta().ouro;
const QColor escuroTutorial = paleta().campo;

// The collection icon on a hexagon of the side's colour (cyan for Aurora, pink for Umbra), so a
// page without its art still shows the two sides it talks about.
class ReservaArteTutorial : public QWidget {
public:
    explicit ReservaArteTutorial(QColor cor)
        : cor_(cor)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new IconeTarvix(Gx::colecao, 64, cianoTutorial), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The hexagon fits a centred square of at most 200: a space of 300 by 120 gives a side of
        // 120, starting at x = 90.
        const double lado = std::min({ double(width()), double(height()), 200.0 });
        QPainter p(this);
        pintarHex(p, QRectF((width() - lado) / 2, (height() - lado) / 2, lado, lado), cor_);
    }

private:
    QColor cor_;
};

// An art fitted inside its box, the collection icon on its side's hexagon while it is missing.
ImagemArte* arteTutorial(const QString& caminho)
{
    // The side is read from the path: a name containing umbra gets pink, and the rest, jungle
    // creatures included, get cyan.
    const QColor cor = caminho.contains(QLatin1String("umbra")) ? paleta().rosa : cianoTutorial;
    return new ImagemArte(caminho, new ReservaArteTutorial(cor), AjusteImagem::conter);
}

QString unidade(const char* nome) { return Arte::raiz + QStringLiteral("/unidades/") + QLatin1String(nome) + QStringLiteral(".png"); }

// Lays the items out with even gaps: each item takes two parts of the width and each gap, outer
// ones included, takes one. Two items therefore split the row into 7 parts, 2 for each picture.
QWidget* fileiraTutorial(std::initializer_list<QWidget*> itens)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addStretch(1);
    for (QWidget* i : itens) {
        l->addWidget(i, 2);
        l->addStretch(1);
    }
    return w;
}

// The plain dark fill that stands for a missing arena background.
class FundoPlanoTutorial : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), escuroTutorial); }
};

// The recall circle: cyan at 15 % with a 4-wide cyan border, the back icon inside.
class CirculoRetorno : public QWidget {
public:
    CirculoRetorno() { setFixedSize(110, 110); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor f = cianoTutorial;
        f.setAlphaF(0.15f);
        p.setBrush(f);
        p.setPen(QPen(cianoTutorial, 4));
        // Moved in by 2, half the pen, so the border stays inside the box. The icon is centred
        // too: 27 + 56 + 27 = 110.
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        pintarIcone(p, QRectF(27, 27, 56, 56), Gx::voltar, cianoTutorial);
    }
};

// Children laid over a background that fills the box; each child at an alignment (-1..1 on
// each axis) with a given height, or centred at its own size.
class CamadasTutorial : public QWidget {
public:
    struct Camada {
        QWidget* w;
        QPointF alinhamento;
        double altura; // 0: its own size
    };
    // Becomes the parent of the background and of each layer, so callers pass in widgets without
    // an owner and do not delete them.
    CamadasTutorial(QWidget* fundo, std::vector<Camada> camadas)
        : fundo_(fundo)
        , camadas_(std::move(camadas))
    {
        fundo_->setParent(this);
        for (const Camada& c : camadas_)
            c.w->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        fundo_->setGeometry(rect());
        for (const Camada& c : camadas_) {
            // A given height makes the child a square. With 0 the child must already have its
            // size, as the recall circle does through its fixed one.
            const QSize s = c.altura > 0 ? QSize(int(c.altura), int(c.altura)) : c.w->size();
            // The alignment shares out the space the child leaves free: -1 is flush left, 0
            // centred, 1 flush right. In a box 400 wide, a child of 90 at -0.5 gets a quarter of
            // 310, so x is 77 after truncation.
            const double x = (1 + c.alinhamento.x()) / 2 * (width() - s.width());
            const double y = (1 + c.alinhamento.y()) / 2 * (height() - s.height());
            c.w->setGeometry(int(x), int(y), s.width(), s.height());
            // Raising in list order keeps the background at the bottom and puts later layers over
            // earlier ones.
            c.w->raise();
        }
    }

private:
    QWidget* fundo_;
    std::vector<Camada> camadas_;
};

QWidget* fundoVale()
{
    return new ImagemArte(Arte::arena(QStringLiteral("vale")), new FundoPlanoTutorial, AjusteImagem::cobrir);
}

// Chooses the picture by page id. The retorno page has no test of its own and reaches the recall
// circle at the end, so a new id added without a branch would show that circle too.
QWidget* imagemDaPagina(const QString& id)
{
    if (id == QLatin1String("objetivo")) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(arteTutorial(unidade("nucleo_aurora")), 1);
        l->addWidget(new IconeTarvix(Gx::raio, 40, ouroTutorial), 0, Qt::AlignCenter);
        l->addWidget(arteTutorial(unidade("nucleo_umbra")), 1);
        return w;
    }
    // Normal scales and full opacity, with the three target buttons left out.
    if (id == QLatin1String("controles"))
        return new DiagramaControles(1, 1, 1, false);
    if (id == QLatin1String("rotas"))
        return new CamadasTutorial(fundoVale(),
            { { arteTutorial(unidade("eco_aurora_corpo")), { -0.5, 0.5 }, 90 }, { arteTutorial(unidade("eco_umbra_corpo")), { 0.5, 0.5 }, 90 } });
    if (id == QLatin1String("torres"))
        return fileiraTutorial({ arteTutorial(unidade("torre_aurora")), arteTutorial(unidade("torre_umbra")) });
    if (id == QLatin1String("selva"))
        return fileiraTutorial({ arteTutorial(unidade("fera_furia")), arteTutorial(unidade("sentinela")), arteTutorial(unidade("colosso")) });
    if (id == QLatin1String("itens")) {
        auto* w = new QWidget;
        auto* fora = new QVBoxLayout(w);
        fora->addStretch(1);
        auto* dentro = new QWidget;
        auto* fluxo = new LayoutFluxo(8, 8, Qt::AlignHCenter, dentro);
        for (const char* item : { "lamina_fendida", "tomo_veu", "couraca_solar", "arco_vendaval", "talisma_elo", "passos_eter" })
            fluxo->addWidget(new IconeQuadrado(Arte::item(QLatin1String(item)), QStringLiteral("◆"), ouroTutorial, 60, false));
        fora->addWidget(dentro);
        fora->addStretch(1);
        return w;
    }
    auto* circulo = new CirculoRetorno;
    return new CamadasTutorial(fundoVale(), { { circulo, { 0, 0 }, 0 } });
}

// The picture panel: chamfered, a translucent dark fill, 8 inside.
class PainelImagemTutorial : public QWidget {
public:
    explicit PainelImagemTutorial(QWidget* filho)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(8, 8, 8, 8);
        l->addWidget(filho);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = escuroTutorial;
        c.setAlphaF(0.7f);
        p.fillPath(RecorteChanfro { 0.06 }.caminho(QSizeF(size())), c);
    }
    // Uses the same 0.06 chamfer as the painted fill, so the picture inside is cut to the panel's
    // shape.
    void resizeEvent(QResizeEvent*) override { setMask(QRegion(RecorteChanfro { 0.06 }.caminho(QSizeF(size())).toFillPolygon().toPolygon())); }
};

// Builds one page, with picture and text sharing the width 5 to 4. The text keys are made from the
// id, tut_objetivo_t for the title and tut_objetivo_x for the body, so each id in the page list
// needs both strings.
QWidget* paginaTutorial(int indice, const QString& id, const Textos& tx)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("tutorial-pagina-") + id);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(16, 10, 16, 4);
    l->setSpacing(16);
    l->addWidget(new PainelImagemTutorial(imagemDaPagina(id)), 5);

    auto* coluna = new QWidget;
    coluna->setAttribute(Qt::WA_TranslucentBackground);
    auto* cl = new QVBoxLayout(coluna);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(8);
    // The two speakers take turns: index 0 shows mirel, index 1 nyra, and so on.
    const bool par = indice % 2 == 0;
    auto* medalhao = new MedalhaoFala(par ? QStringLiteral("mirel") : QStringLiteral("nyra"), par ? 0 : 1, cianoTutorial);
    medalhao->setFixedSize(46, 46);
    topo->addWidget(medalhao);
    auto* titulo = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("tut_") + id + QStringLiteral("_t"))), tituloEstilo(20, { .cor = cianoTutorial }));
    titulo->setObjectName(QStringLiteral("tutorial-titulo"));
    topo->addWidget(titulo, 1);
    cl->addLayout(topo);
    cl->addSpacing(8);
    auto* corpo = new RotuloTarvix(tx.t(QStringLiteral("tut_") + id + QStringLiteral("_x")), corpoEstilo(15, { .altura = 1.5 }), { Qt::AlignLeft | Qt::AlignTop });
    cl->addWidget(corpo);
    cl->addStretch(1);
    // Only the text column scrolls, so a long text leaves the picture in place.
    l->addWidget(new AreaRolavel(coluna), 4);
    return w;
}

// The page dots: the current page a wide cyan bar.
class PontosTutorial : public QWidget {
public:
    explicit PontosTutorial(int total)
        : total_(total)
    {
        setObjectName(QStringLiteral("tutorial-pontos"));
        setFixedHeight(8);
        // One bar of 22, the other dots 8 each and gaps of 5: seven pages need 22 + 48 + 30 = 100.
        // The sum does not depend on which dot is wide, so the row keeps its width when the page
        // changes.
        setFixedWidth(22 + (total - 1) * 8 + (total - 1) * 5);
    }
    void definir(int atual, const QString& rotulo)
    {
        atual_ = atual;
        // The dots are only painted, so the page is told to assistive tools through this name.
        setAccessibleName(rotulo);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        double x = 0;
        for (int i = 0; i < total_; ++i) {
            const double w = i == atual_ ? 22 : 8;
            p.fillRect(QRectF(x, 0, w, 8), i == atual_ ? cianoTutorial : paleta().linha);
            x += w + 5;
        }
    }

private:
    int total_;
    int atual_ = 0;
};

} // namespace

// The pages side by side, one page wide each: they slide on the window's frames and follow a
// horizontal drag, which turns the page past the threshold and springs back short of it.
class VistaPaginasTutorial : public QWidget {
public:
    VistaPaginasTutorial(std::function<void(int)> aoMudar)
        : aoMudar_(std::move(aoMudar))
        , anim_(new Animacao(this, std::chrono::milliseconds(deslizeTutorialMs)))
    {
        setObjectName(QStringLiteral("tutorial-paginas"));
        // The animation's value is mapped onto the stretch from de_ to para_, with an easing that
        // slows towards the end. Positions are counted in pages: 1.5 is halfway between the second
        // page and the third.
        anim_->aoMudar = [this](double v) {
            posicao_ = de_ + (para_ - de_) * easeOut(v);
            dispor();
        };
    }
    void adicionar(QWidget* pagina)
    {
        pagina->setParent(this);
        paginas_.push_back(pagina);
        dispor();
    }
    double posicao() const { return posicao_; }
    int pagina() const { return pagina_; }

    // The only place that changes the current page. The target is clamped, so callers may step
    // past an end: of seven pages, -1 becomes 0 and 7 becomes 6. At least one page must have been
    // added, since the clamp needs a valid range. The callback runs as the slide starts, not when
    // it ends, and stays silent when the page is the same, as in a spring back.
    void irPara(int alvo)
    {
        alvo = std::clamp(alvo, 0, int(paginas_.size()) - 1);
        const bool mudou = alvo != pagina_;
        pagina_ = alvo;
        // Not on screen yet (or reduced motion): in place at once.
        if (animacoesDesligadas() || !isVisible()) {
            anim_->parar();
            posicao_ = alvo;
            dispor();
        } else if (posicao_ != alvo) {
            // Starts from where the pages stand now, so a turn during a slide or after a drag goes
            // on without a jump.
            de_ = posicao_;
            para_ = alvo;
            anim_->definirValor(0);
            anim_->avancar();
        }
        if (mudou && aoMudar_)
            aoMudar_(alvo);
    }

protected:
    void resizeEvent(QResizeEvent*) override { dispor(); }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || width() <= 0)
            return QWidget::mousePressEvent(e);
        // A press catches the pages in mid-slide; the drag is then measured from this pointer
        // place and this position.
        anim_->parar();
        arrasto_ = e->position().x();
        posicaoArrasto_ = posicao_;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!arrasto_)
            return QWidget::mouseMoveEvent(e);
        // The pointer's travel, in view widths, moves the position the opposite way: 200 to the
        // left in a view 800 wide takes position 1 to 1.25. The clamp keeps the first and last
        // page from being pulled off their edge.
        posicao_ = std::clamp(posicaoArrasto_ - (e->position().x() - *arrasto_) / width(), 0.0, double(paginas_.size()) - 1);
        dispor();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!arrasto_ || e->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(e);
        const double dx = e->position().x() - *arrasto_;
        arrasto_.reset();
        // The threshold is a share of the view's width. The travel since the press is compared
        // with it, and the target is counted from pagina_, so one drag turns at most one page
        // however far it went.
        const double limiar = limiarDeslizeTutorial * width();
        int alvo = pagina_;
        if (dx <= -limiar)
            alvo = pagina_ + 1;
        else if (dx >= limiar)
            alvo = pagina_ - 1;
        // Short of the threshold (or past an end) the pages spring back to where they were.
        irPara(alvo);
        e->accept();
    }

private:
    // Places each page by its distance from posicao_. At position 1.25 in a view 800 wide, page 1
    // sits at -200 and page 2 at 600. Pages a full width or more away are hidden, which leaves two
    // at most on view.
    void dispor()
    {
        const int w = width(), h = height();
        for (int i = 0; i < int(paginas_.size()); ++i) {
            QWidget* p = paginas_[size_t(i)];
            const double d = i - posicao_;
            // Only the pages in view are laid out and painted.
            const bool aVista = std::abs(d) < 1;
            // The geometry is set before the page is shown, so a page coming into view does not
            // appear at its old place first. Hidden pages keep an outdated geometry until then.
            if (aVista)
                p->setGeometry(int(std::lround(d * w)), 0, w, h);
            p->setVisible(aVista);
        }
    }

    std::function<void(int)> aoMudar_;
    Animacao* anim_;
    std::vector<QWidget*> paginas_;
    // The page chosen last; posicao_ is where the pages are drawn. The two differ while a slide or
    // a drag is under way.
    int pagina_ = 0;
    double posicao_ = 0;
    double de_ = 0, para_ = 0;
    // The pointer's x at the press. It holds a value only during a drag, and that is how the move
    // and release handlers know one is under way.
    std::optional<double> arrasto_;
    double posicaoArrasto_ = 0;
};

// Works out where the controls go without painting them. Sizes derive from b, the smaller of the
// height and half the width, so the proportions hold in any box: 400 by 180 gives b = 180 and, at
// scale 1, an attack button about 61 across.
GeometriaControles geometriaControles(double largura, double altura, double escalaBotao, double escalaJoystick, bool alvos)
{
    GeometriaControles g;
    const double b = std::min(altura, largura / 2);
    const double c = 0.34 * b * escalaBotao;
    g.base = b;
    g.ataque = c;
    // The centre lies 0.9 of the button's size from the right and bottom edges; with a radius of
    // 0.5, a margin of 0.4 remains.
    g.centroAtaque = QPointF(largura - 0.9 * c, altura - 0.9 * c);
    const double dj = 0.5 * b * escalaJoystick;
    // The lower left corner stays 0.12 b from both edges, so a larger joystick scale grows it
    // upwards and to the right.
    g.joystick = QRectF(0.12 * b, altura - 0.12 * b - dj, dj, dj);
    const double dp = 0.2 * b * escalaJoystick;
    g.pino = QRectF(g.joystick.center() - QPointF(dp / 2, dp / 2), QSizeF(dp, dp));
    const QPointF a = g.centroAtaque;
    const auto centrado = [](QPointF centro, double lado) { return QRectF(centro - QPointF(lado / 2, lado / 2), QSizeF(lado, lado)); };
    // The list's order is also the painting order: a later button is drawn over an earlier one
    // where they meet.
    g.botoes.push_back({ centrado(a, c), Gx::mira, paleta().rosa });
    const Gx skills[] = { Gx::um, Gx::dois, Gx::estrela };
    for (int i = 0; i < 3; ++i) {
        // The skills fan out on an arc of 1.15 c around the attack centre. With y growing
        // downwards, pi points left and larger angles turn upwards: the first skill is 0.25
        // radians above the left, and the third, at pi + 1.35, is just short of straight up.
        const double ang = M_PI + 0.25 + 0.55 * i;
        g.botoes.push_back({ centrado(a + QPointF(std::cos(ang), std::sin(ang)) * 1.15 * c, 0.55 * c), skills[i], i < 2 ? cianoTutorial : ouroTutorial });
    }
    // Placed by its corner, unlike the others: its centre falls 1.49 c to the left of the attack
    // centre and 0.26 c below it, beyond the first skill.
    g.botoes.push_back({ QRectF(a.x() - 1.7 * c, a.y() + 0.05 * c, 0.42 * c, 0.42 * c), Gx::raio, paleta().violeta });
    if (alvos) {
        // Directions from the attack centre in units of 1.1 c, so { 0.3, -0.86 } is up and a
        // little to the right. Taking off 0.21 c, half the button's size, turns each centre into a
        // corner.
        const std::pair<Gx, QPointF> alvosBotoes[] = { { Gx::espada, { -0.62, -0.5 } }, { Gx::torre, { 0.3, -0.86 } }, { Gx::tropa, { -0.7, 0.62 } } };
        for (const auto& [icone, d] : alvosBotoes)
            g.botoes.push_back({ QRectF(a + d * 1.1 * c - QPointF(0.21 * c, 0.21 * c), QSizeF(0.42 * c, 0.42 * c)), icone, paleta().erro });
    }
    return g;
}

// The opacity is held between 0.2 and 1, so a request for 0.05 is drawn at 0.2 and the diagram
// stays visible.
DiagramaControles::DiagramaControles(double escalaBotao, double escalaJoystick, double opacidade, bool alvos, QWidget* pai)
    : QWidget(pai)
    , escalaBotao_(escalaBotao)
    , escalaJoystick_(escalaJoystick)
    , opacidade_(std::clamp(opacidade, 0.2, 1.0))
    , alvos_(alvos)
{
    setObjectName(QStringLiteral("diagrama-controles"));
}

void DiagramaControles::paintEvent(QPaintEvent*)
{
    // Computed from the current size at each paint, so a resize needs no handling of its own.
    const GeometriaControles g = geometriaControles(width(), height(), escalaBotao_, escalaJoystick_, alvos_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Multiplies the alpha of each colour set below: at 0.5, a button's fill of 0.25 ends up at
    // 0.125.
    p.setOpacity(opacidade_);
    const auto branco = [](double a) {
        QColor c = Qt::white;
        c.setAlphaF(float(a));
        return c;
    };
    p.setBrush(branco(0.08));
    p.setPen(QPen(branco(0.54), 2));
    p.drawEllipse(g.joystick);
    p.setPen(Qt::NoPen);
    p.setBrush(branco(0.7));
    p.drawEllipse(g.pino);
    for (const GeometriaControles::Botao& b : g.botoes) {
        QColor fundo = b.cor;
        fundo.setAlphaF(0.25f);
        p.setBrush(fundo);
        p.setPen(QPen(b.cor, 2));
        p.drawEllipse(b.caixa);
        const double lado = b.caixa.width() * 0.45;
        pintarIcone(p, QRectF(b.caixa.center() - QPointF(lado / 2, lado / 2), QSizeF(lado, lado)), b.icone, Qt::white);
    }
}

// The page ids in reading order. The number of pages and dots, the pictures and the text keys all
// follow from this list.
const QStringList& paginasTutorial()
{
    static const QStringList p { QStringLiteral("objetivo"), QStringLiteral("controles"), QStringLiteral("rotas"), QStringLiteral("torres"),
        QStringLiteral("selva"), QStringLiteral("itens"), QStringLiteral("retorno") };
    return p;
}

// ---- TelaTutorial

TelaTutorial::TelaTutorial(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaTutorial"));
    // The arrow keys reach keyPressEvent only while the screen, or a child that passes them on,
    // has the focus.
    setFocusPolicy(Qt::StrongFocus);
    const Textos tx(jogo.lingua());
    const QStringList& ids = paginasTutorial();
    QPointer<TelaTutorial> eu(this);
    // Every change, by a button, a key, the wheel or a swipe, stores the page and redraws the bar.
    paginas_ = new VistaPaginasTutorial([eu](int p) {
        if (!eu)
            return;
        eu->pagina_ = p;
        eu->atualizarBarra();
    });
    for (int i = 0; i < ids.size(); ++i)
        paginas_->adicionar(paginaTutorial(i, ids[i], tx));

    auto* corpo = new QWidget;
    corpo->setAttribute(Qt::WA_TranslucentBackground);
    auto* cl = new QVBoxLayout(corpo);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    cl->addWidget(paginas_, 1);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(16, 4, 16, 10);
    barra->setSpacing(0);
    auto* pontos = new PontosTutorial(int(ids.size()));
    pontos_ = pontos;
    barra->addWidget(pontos, 0, Qt::AlignVCenter);
    barra->addStretch(1);
    auto* pular = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("g_pular")), .aoTocar = [eu] { if (eu) fecharRota(eu); }, .variante = VarianteBotao::secundario });
    pular->setObjectName(QStringLiteral("tutorial-pular"));
    barra->addWidget(pular);
    barra->addSpacing(8);
    anterior_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("anterior")), .aoTocar = [eu] { if (eu) eu->irPara(eu->pagina_ - 1); }, .variante = VarianteBotao::secundario });
    anterior_->setObjectName(QStringLiteral("tutorial-anterior"));
    barra->addWidget(anterior_);
    barra->addSpacing(8);
    proxima_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("proxima")), .aoTocar = [eu] { if (eu) eu->irPara(eu->pagina_ + 1); }, .variante = VarianteBotao::primario });
    proxima_->setObjectName(QStringLiteral("tutorial-proxima"));
    barra->addWidget(proxima_);
    // Without training, the last page's button only closes the screen: "Close", so that it is not
    // a second "Back" beside the previous-page button.
    ultima_ = new BotaoTarvix({ .rotulo = tx.t(podeTreinar() ? QStringLiteral("treinar_agora") : QStringLiteral("fechar")),
        .aoTocar = [eu] { if (eu) eu->fimDaUltima(); },
        .variante = VarianteBotao::ouro });
    ultima_->setObjectName(QStringLiteral("tutorial-ultima"));
    barra->addWidget(ultima_);
    cl->addLayout(barra);

    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("como_jogar")), .corpo = corpo, .semMoedas = true });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(tela);
    // The view's callback runs only on a change, so the first page's bar is set here, after the
    // buttons it touches exist.
    atualizarBarra();
}

// Asked twice: when the last button gets its label, and again when it is tapped, to decide what
// happens then.
bool TelaTutorial::podeTreinar() const
{
    return jogo_.logado() && !jogo_.perfil().convidado;
}

void TelaTutorial::irPara(int pagina) { paginas_->irPara(pagina); }

double TelaTutorial::posicao() const { return paginas_->posicao(); }

void TelaTutorial::atualizarBarra()
{
    const int total = int(paginasTutorial().size());
    const Textos tx(jogo_.lingua());
    // The cast holds because the constructor stores a PontosTutorial there. Pages count from 0
    // inside and from 1 in the label.
    static_cast<PontosTutorial*>(pontos_)->definir(pagina_,
        tx.t(QStringLiteral("pagina_x_de_y"), { { QStringLiteral("a"), QString::number(pagina_ + 1) }, { QStringLiteral("b"), QString::number(total) } }));
    anterior_->setVisible(pagina_ > 0);
    // The next button and the gold one trade places: exactly one of them is shown on each page.
    const bool ultima = pagina_ == total - 1;
    proxima_->setVisible(!ultima);
    ultima_->setVisible(ultima);
}

void TelaTutorial::fimDaUltima()
{
    // The navigator outlives this screen: the training setup opens from it.
    QPointer<Navegador> nav(Navegador::de(this));
    // What is needed after the close is read from the screen first, because closing the route may
    // destroy it. Nothing below fecharRota may touch a member.
    const bool treinar = podeTreinar();
    Jogo* jogo = &jogo_;
    fecharRota(this);
    if (treinar && nav)
        soltar(Nav::treino(nav, *jogo));
}

void TelaTutorial::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Left) {
        // At either end irPara clamps the step, so the key is still taken but the page stays.
        irPara(pagina_ + (e->key() == Qt::Key_Right ? 1 : -1));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TelaTutorial::wheelEvent(QWheelEvent* e)
{
    const QPoint d = e->angleDelta();
    // The axis with the larger movement decides, the vertical one on a tie, so sideways scrolling
    // turns pages too. A negative value goes forward, and the size does not matter: each event
    // moves one page.
    const int passo = std::abs(d.y()) >= std::abs(d.x()) ? d.y() : d.x();
    if (passo != 0)
        irPara(pagina_ + (passo < 0 ? 1 : -1));
    // Accepted even without a step, so the event does not pass on to the parent.
    e->accept();
}

#include "moc_tutorial.cpp"
