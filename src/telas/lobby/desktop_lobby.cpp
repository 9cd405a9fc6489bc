/*
 * Draws the desktop lobby around three areas: a top bar of commands, a stack of pages with the
 * home page at its root, and a social column with the queue panel at its foot. State is read from
 * the lobby, its queue and the game object, and `atualizar` pushes it into widgets that mostly
 * stay in place. The costly parts keep a key of what they show and are laid anew only when that
 * key changes, while `refazerTextos` clears keys to force it. Taps go back out through the
 * navigation calls, with weak pointers guarding callbacks and coroutines that may outlive a
 * widget.
 */
#include "src/telas/lobby/desktop_lobby.h"

#include "plataforma/navegador.h"
#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/herois.h"
#include "src/cenario/cenario_menu.h"
#include "src/chat_slim/tarvix/chat_social.h"
#include "src/estado/atualizador.h"
#include "src/estado/avaliacao_loja.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/novidades.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/config.h"
#include "src/servicos/arte.h"
#include "src/servicos/limpeza_imagem.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/lobby.h"
#include "src/telas/lobby/modos_texto.h"
#include "src/widgets/atualizacoes.h"
#include "src/widgets/avaliacao_loja_widget.h"
#include "src/widgets/avatar.h"
#include "src/widgets/beneficios_loja.h"
#include "src/widgets/cartao_novidade.h"
#include "src/widgets/comunidade_drevik.h"
#include "src/widgets/dirigivel_oferta.h"
#include "src/widgets/grupo_social.h"
#include "src/widgets/guia.h"
#include "src/widgets/icones_papel.h"
#include "src/widgets/imagem_esfumada.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/pintores.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

using estadoApoio::soltar;

namespace {

// Widgets laid into a layout show with it at once, also when the layout was filled while its
// owner was covered or changing language: none stays hidden until the next rebuild.
void mostrarFilhos(QLayout* l)
{
    // Nested layouts are followed by recursion, since a widget in an inner row is not an item of
    // the outer layout. Spacers and stretches are neither widget nor layout and are passed over.
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        if (QWidget* w = it->widget())
            w->show();
        else if (QLayout* f = it->layout())
            mostrarFilhos(f);
    }
}

} // namespace

// Tells what the level after `nivel` pays. Lumens come with each level, prismas only when the next
// level is a multiple of ten: level 9 gives proximo 10 with prismas, level 10 gives 11 without.
// The clamp comes before the + 1, so a negative level yields 1 and a level past `teto` stays at
// teto + 1.
RecompensaNivel recompensaNivel(qint64 nivel, const PremiosNivel& premios)
{
    RecompensaNivel r;
    r.proximo = std::clamp<qint64>(nivel, 0, PremiosNivel::teto) + 1;
    r.lumens = premios.lumens;
    if (r.proximo % 10 == 0)
        r.prismas = premios.prismas10;
    return r;
}

// Three cards share a row from 680 pixels up, two below that, so the width drops at the step: 679
// gives 615 / 2 = 307, 680 gives 616 / 3 = 205. The clamp takes over at the ends: 300 would give
// 118 and becomes 142, and from 1444 upward the result stays 460.
int larguraNoticia(int largura)
{
    const int n = largura >= 680 ? 3 : 2;
    return std::clamp((largura - 64) / n, 142, 460);
}

// Places the portrait for a breathing phase `t`, where 0 is exactly the area. It grows from the
// middle by 1.2 percent and rises by 4 pixels at t = 1. For a 400 by 500 area that is 404.8 by 506
// at (-2.4, -10) before rounding, so the bottom edge sits at 496. `ReservaEsfumada` relies on this
// growth staying under its own size tolerance.
QRect geometriaRespira(QSize area, double t)
{
    const double s = 1 + 0.012 * t;
    const double w = area.width() * s, h = area.height() * s;
    return QRectF((area.width() - w) / 2, area.height() - h - 4 * t, w, h).toRect();
}

Respira::Respira(QWidget* filho, std::function<bool()> permitido, QWidget* pai)
    : QWidget(pai)
    , filho_(filho)
    , permitido_(std::move(permitido))
    , anim_(new Animacao(this, std::chrono::milliseconds(3600)))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture becomes a child placed by hand through `dispor`; there is no layout, so a change
    // of size has to be handled in `resizeEvent`.
    filho_->setParent(this);
    // The raw animation value is eased at both ends before it becomes a phase: 0.25 gives about
    // 0.16, 0.5 gives 0.5 and 0.75 gives about 0.84. `resizeEvent` repeats the same formula, so
    // the two must be changed together or a resize makes the portrait jump.
    anim_->aoMudar = [this](double v) { dispor(v * v * (3 - 2 * v)); };
    avisoMovimento().observar(this, [this] { reavaliar(); });
}

bool Respira::movendo() const { return anim_->rodando(); }

// Brings the animation in line with the current permission and may be called at any time. A
// missing `permitido_` counts as allowed, but the menu scenery must still agree. An animation
// already running is left alone, so repeated calls do not restart the breath.
void Respira::reavaliar()
{
    const bool pode = (!permitido_ || permitido_()) && CenarioMenu::animado(this);
    if (pode && !anim_->rodando())
        anim_->repetir(true);
    else if (!pode && (anim_->rodando() || anim_->valor() != 0)) {
        // The test above also looks at the value, so an animation that stopped halfway is still
        // brought back. The explicit `dispor(0)` puts the portrait at rest without depending on
        // `definirValor` calling `aoMudar`.
        anim_->parar();
        anim_->definirValor(0);
        dispor(0);
    }
}

void Respira::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Takes up the phase the animation is in, so a resize in the middle of a breath keeps its
    // place.
    const double v = anim_->valor();
    dispor(v * v * (3 - 2 * v));
}

void Respira::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The scenery is looked up first, because `reavaliar` may start the movement and later changes
    // must already be listened to by then.
    ligarCenario();
    reavaliar();
}

// The portrait is built before it is placed: the scenery above it is known once shown.
void Respira::ligarCenario()
{
    // Climbs the parents to the nearest `CenarioMenu` and stops there. Finding the same one again
    // returns early, which keeps a repeated show from subscribing twice.
    CenarioMenu* c = nullptr;
    for (QWidget* w = parentWidget(); w && !c; w = w->parentWidget())
        c = dynamic_cast<CenarioMenu*>(w);
    if (c == cenario_)
        return;
    // The old subscription is dropped before the pointer changes; otherwise a portrait moved to
    // another scenery would still react to the former one. With no scenery found, none is made in
    // its place.
    QObject::disconnect(escutaCenario_);
    cenario_ = c;
    if (c)
        escutaCenario_ = c->avisoAnimado().observar(this, [this] { reavaliar(); });
}

void Respira::dispor(double t) { filho_->setGeometry(geometriaRespira(size(), t)); }

// The sort rank of a presence, lower first. Someone searching for a match ranks with those online,
// and an unknown or empty presence falls to 3, the end of the list.
int ordemPresencaSocial(const QString& p)
{
    if (p == QLatin1String("online") || p == QLatin1String("procurando"))
        return 0;
    if (p == QLatin1String("em_partida"))
        return 1;
    if (p == QLatin1String("ausente"))
        return 2;
    return 3;
}

// The two labels of the home bar that are written here instead of coming from `Textos`. A `qual`
// other than "inicio" gives the "More" label, and a language other than English or Japanese gets
// the Portuguese words.
QString textoHome(const QString& qual, const QString& lingua)
{
    const bool inicio = qual == QLatin1String("inicio");
    if (lingua == QLatin1String("en"))
        return inicio ? QStringLiteral("Home") : QStringLiteral("More");
    if (lingua == QLatin1String("ja"))
        return inicio ? QStringLiteral("ホーム") : QStringLiteral("その他");
    return inicio ? QStringLiteral("Início") : QStringLiteral("Mais");
}

// Builds the "More" menu in display order for the current account. The id is the link to the
// action: `ItemMenuMais` closes the menu with it and `abrirEntrada` compares it as text, so a new
// entry needs a branch there too. Guests get the account link entry first, administrators get
// theirs last.
std::vector<EntradaMenuMais> entradasMenuMais(const Jogo& jogo)
{
    const Textos tx(jogo.lingua());
    std::vector<EntradaMenuMais> r;
    if (jogo.perfil().convidado)
        r.push_back({ QStringLiteral("vincular"), Gx::perfil, tx.t(QStringLiteral("vincular_titulo")) });
    r.push_back({ QStringLiteral("ranking"), Gx::ranking, tx.t(QStringLiteral("ranking")) });
    r.push_back({ QStringLiteral("cronicas"), Gx::guia, tx.t(QStringLiteral("cronicas")) });
    r.push_back({ QStringLiteral("conheca"), Gx::info, tx.t(QStringLiteral("cn_titulo")) });
    r.push_back({ QStringLiteral("tutorial"), Gx::guia, tx.t(QStringLiteral("como_jogar")) });
    r.push_back({ QStringLiteral("rever"), Gx::estrela, tx.t(QStringLiteral("rever_tutorial")) });
    r.push_back({ QStringLiteral("clubes"), Gx::escudo, tx.t(QStringLiteral("clubes")) });
    r.push_back({ QStringLiteral("sala"), Gx::sala, tx.t(QStringLiteral("sala_titulo")) });
    r.push_back({ QStringLiteral("comunidade"), Gx::grupo, tx.t(QStringLiteral("drevik_comunidade")) });
    r.push_back({ QStringLiteral("novidades"), Gx::novidades, tx.t(QStringLiteral("novidades")) });
    r.push_back({ QStringLiteral("atualizacao"), Gx::atualizar, tx.t(QStringLiteral("procurar_atualizacao")) });
    r.push_back({ QStringLiteral("resgatar"), Gx::presente, tx.t(QStringLiteral("codigo_resgatar")) });
    // The rating service may be null, so it is tested before it is asked whether it has a button
    // to offer.
    if (jogo.avaliacao() && jogo.avaliacao()->temBotao())
        r.push_back({ QStringLiteral("avaliar"), Gx::estrela, TextosAvaliacaoLoja::de(jogo.lingua())[QStringLiteral("botao")] });
    if (jogo.perfil().admin())
        r.push_back({ QStringLiteral("admin"), Gx::admin, tx.t(QStringLiteral("administracao")) });
    return r;
}

// ---- ComandoHome

ComandoHome::ComandoHome(Campos c, QWidget* pai)
    : AlvoToque(pai)
{
    setMinimumSize(44, 44);
    definir(std::move(c));
}

void ComandoHome::definir(Campos c)
{
    // Compared with the old fields, so this must come before `c_` is overwritten. The count
    // matters only as zero or not, because the room `sizeHint` keeps for the badge is fixed: going
    // from 3 to 4 repaints, going from 0 to 1 also asks the layout for a new size.
    const bool tamanho = c.rotulo != c_.rotulo || c.compacto != c_.compacto || c.selecionado != c_.selecionado || c.destaque != c_.destaque
        || (c.contagem > 0) != (c_.contagem > 0);
    c_ = std::move(c);
    // The handler reads `c_.acao` at the moment of the tap, so it follows later calls of
    // `definir`. Without an action an empty function is passed on, not a lambda that would call an
    // empty `std::function` and throw.
    definirAoTocar(c_.acao ? std::function<void()>([this] { c_.acao(); }) : std::function<void()>());
    // The count is put into the spoken name, as in "Mail (3)", since the badge itself is only
    // painted.
    definirSemantica(c_.contagem > 0 ? c_.rotulo + QStringLiteral(" (") + QString::number(c_.contagem) + QLatin1Char(')') : c_.rotulo);
    // An unselected command reports no selection state at all instead of "not selected", because
    // plain buttons share this class with the tabs.
    definirSelecionado(c_.selecionado ? std::optional<bool>(true) : std::nullopt);
    setToolTip(c_.rotulo);
    if (tamanho)
        updateGeometry();
    update();
}

// Works on a copy and goes through `definir`, so the spoken name, size and painting change
// together with the number. An equal count returns early and costs no repaint.
void ComandoHome::definirContagem(int n)
{
    if (n == c_.contagem)
        return;
    Campos c = c_;
    c.contagem = n;
    definir(std::move(c));
}

void ComandoHome::definirRotulo(const QString& rotulo)
{
    if (rotulo == c_.rotulo)
        return;
    // The same route as for the count: the label also feeds the tooltip and the spoken name, which
    // `definir` sets.
    Campos c = c_;
    c.rotulo = rotulo;
    definir(std::move(c));
}

// The width follows what `paintEvent` draws. A compact command is 20 + 18 = 38 and is raised to
// 44. A plain one whose label measures 60 needs 20 + 8 + 60 = 88, or 114 with a badge. A compact
// command gets no extra room for the badge, which then lies over its corner.
QSize ComandoHome::sizeHint() const
{
    double w = 20;
    if (c_.compacto || c_.selecionado || c_.destaque)
        w += c_.destaque ? 22 : 18;
    if (!c_.compacto)
        w += 8 + larguraTexto(maiusculas(c_.rotulo), tituloEstilo(c_.destaque ? 18 : 12, { paleta().texto, 0.5 }));
    if (c_.contagem > 0 && !c_.compacto)
        w += 26;
    return QSize(std::max(44, int(std::ceil(w))), 44);
}

void ComandoHome::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the outline stays inside the widget. The path then cuts the top left
    // and bottom right corners by 6 pixels.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath forma;
    const double c = 6;
    forma.moveTo(r.left() + c, r.top());
    forma.lineTo(r.right(), r.top());
    forma.lineTo(r.right(), r.bottom() - c);
    forma.lineTo(r.right() - c, r.bottom());
    forma.lineTo(r.left(), r.bottom());
    forma.lineTo(r.left(), r.top() + c);
    forma.closeSubpath();
    QColor frente = paleta().texto;
    // `destaque` is tested first and so wins over `selecionado`. Both branches also change
    // `frente`, which colours the icon and the label further down; a plain command has no fill and
    // no outline.
    if (c_.destaque) {
        p.fillPath(forma, habilitado() ? paleta().ouro : coresLobby().desligado);
        p.setPen(QPen(paleta().ouro, 1));
        p.drawPath(forma);
        frente = paleta().sobreOuro;
    } else if (c_.selecionado) {
        p.fillPath(forma, paleta().campo);
        p.setPen(QPen(paleta().ciano, 1));
        p.drawPath(forma);
        frente = paleta().ciano;
    }
    // Painted after the fill and before the icon and label, so it tints the background without
    // dulling the text.
    pintarVeu(p, forma, comAlfa(paleta().ciano, 0.24), comAlfa(paleta().ciano, 0.12));
    const bool comIcone = c_.compacto || c_.selecionado || c_.destaque;
    const double ti = c_.destaque ? 22 : 18;
    const EstiloTexto estilo = tituloEstilo(c_.destaque ? 18 : 12, { frente, 0.5 });
    const QString rotulo = c_.compacto ? QString() : maiusculas(c_.rotulo);
    const double wTexto = rotulo.isEmpty() ? 0 : larguraTexto(rotulo, estilo);
    // Centres icon, gap and label as one group, with the gap of 8 counted only when both are
    // there. At width 120 with an 18 pixel icon and a 50 pixel label, x is (120 - 76) / 2 = 22 and
    // the label starts at 48.
    double x = (width() - ((comIcone ? ti : 0) + (comIcone && !rotulo.isEmpty() ? 8 : 0) + wTexto)) / 2;
    if (comIcone) {
        pintarIcone(p, QRectF(x, (height() - ti) / 2, ti, ti), c_.icone, frente);
        x += ti + 8;
    }
    if (!rotulo.isEmpty())
        pintarTexto(p, QRectF(x, 0, wTexto + 2, height()), rotulo, estilo, { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    if (c_.contagem > 0) {
        // Only the painted badge stops at "99+", to fit its 18 pixels; the spoken name set in
        // `definir` keeps the full number.
        const QString t = c_.contagem > 99 ? QStringLiteral("99+") : QString::number(c_.contagem);
        const QRectF b(width() - 20, 2, 18, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().rosa);
        p.drawRoundedRect(b, 8, 8);
        pintarTexto(p, b, t, tituloEstilo(10), { Qt::AlignCenter, 1 });
    }
}

ComandoHome* novoAtalhoTreinamento(const QString& lingua, std::function<void()> acao)
{
    // The fields are given by position: not compact, then selected. The selected look is what
    // gives this shortcut its icon and cyan outline, as it is not one of the page tabs.
    auto* c = new ComandoHome({ Textos(lingua).t(QStringLiteral("modo200_aba_treino")), Gx::mira, std::move(acao), false, true });
    c->setObjectName(QStringLiteral("lobby-atalho-treinamento"));
    return c;
}

namespace {

// A card with two cut corners, its left part tinted and a solid bar on the left edge.
class CartaoPintado : public QWidget {
public:
    explicit CartaoPintado(QColor acento)
        : acento_(acento)
    {
        // The background lets the mouse through, so a tap reaches the touch target it decorates.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height();
        QPainterPath forma;
        forma.moveTo(0, 0);
        forma.lineTo(w - 8, 0);
        forma.lineTo(w, 8);
        forma.lineTo(w, h);
        forma.lineTo(8, h);
        forma.lineTo(0, h - 8);
        forma.closeSubpath();
        p.fillPath(forma, comAlfa255(coresLobby().vidro, 0xBB));
        // Clipped to the card's shape, or the tint would fill the cut bottom left corner.
        // `restore` lifts the clip again before the outline is drawn.
        p.save();
        p.setClipPath(forma);
        p.fillRect(QRectF(0, 0, w * 0.35, h), comAlfa(acento_, 0.14));
        p.restore();
        p.setPen(QPen(comAlfa(paleta().ouro, 0.35), 1));
        p.drawPath(forma);
        // The bar runs from 4 to h - 8, which is where the cut of the bottom left corner begins.
        // The `max` keeps its height from going negative on a card lower than 12 pixels.
        p.fillRect(QRectF(0, 4, 3, std::max(0.0, h - 12)), acento_);
    }

private:
    QColor acento_;
};

// The next level's reward card; a tap opens the profile.
class CartaoRecompensaNivel : public AlvoToque {
public:
    CartaoRecompensaNivel(Jogo& jogo, const RecompensaNivel& r)
    {
        setObjectName(QStringLiteral("recompensa-nivel"));
        const QColor ouro = paleta().ouro, azul = coresLobby().azulClaro, violeta = paleta().violeta;
        const Textos tx(jogo.lingua());
        auto* fundo = new CartaoPintado(ouro);
        // The background is a child outside the layout; `resizeEvent` keeps it as large as the
        // card.
        fundo->setParent(this);
        fundo_ = fundo;
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(12, 6, 10, 6);
        l->setSpacing(8);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        const QString texto = tx.t(QStringLiteral("lb_recompensa_nivel"), { { QStringLiteral("n"), QString::number(r.proximo) } });
        col->addWidget(new RotuloTarvix(texto, corpoEstilo(11, { 1.3, paleta().apagado }), { Qt::AlignLeft, 1 }));
        auto* valores = new QHBoxLayout;
        valores->setSpacing(4);
        // A currency that pays nothing gets neither icon nor number, and the same test leaves it
        // out of the spoken text below.
        if (r.lumens > 0) {
            valores->addWidget(new IconeMoeda(QStringLiteral("lumens"), 16));
            valores->addWidget(new RotuloTarvix(tx.n(r.lumens), tituloEstilo(13, { azul })));
        }
        if (r.prismas > 0) {
            valores->addSpacing(6);
            valores->addWidget(new IconeMoeda(QStringLiteral("prismas"), 16));
            valores->addWidget(new RotuloTarvix(tx.n(r.prismas), tituloEstilo(13, { violeta })));
        }
        valores->addStretch(1);
        col->addLayout(valores);
        l->addLayout(col, 1);
        l->addWidget(new IconeTarvix(Gx::presente, 24, ouro));
        const QString lumens = r.lumens > 0 ? tx.n(r.lumens) + QStringLiteral(" Lumens") : QString();
        const QString prismas = r.prismas > 0 ? tx.n(r.prismas) + QStringLiteral(" Prismas") : QString();
        definirSemantica(texto + QStringLiteral(": ") + lumens + QLatin1Char(' ') + prismas);
        // The card is replaced whenever the friends list is laid anew, hence the weak pointer to
        // it. `jogo` is held as a plain pointer and must outlive the card.
        QPointer<CartaoRecompensaNivel> eu(this);
        Jogo* j = &jogo;
        definirAoTocar([eu, j] { if (eu) soltar(Nav::perfil(eu, *j)); });
        setMinimumHeight(44);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        AlvoToque::resizeEvent(e);
        fundo_->setGeometry(rect());
        // Kept at the bottom of the stack, or it would cover the labels.
        fundo_->lower();
    }

private:
    QWidget* fundo_ = nullptr;
};

// One entry of the "More" menu: a cyan icon and its label.
class ItemMenuMais : public AlvoToque {
public:
    explicit ItemMenuMais(const EntradaMenuMais& e)
        : e_(e)
    {
        setObjectName(QStringLiteral("menu-mais-") + e.id);
        // The row stays silent because `abrirMenuMais` plays the touch sound itself once a choice
        // has come back.
        definirSom(false);
        definirSemantica(e.rotulo);
        const QString id = e.id;
        // A tap opens nothing here: it closes the menu's route with the id as its result, and the
        // coroutine waiting in `abrirMenuMais` acts on it.
        definirAoTocar([this, id] { fecharRota(this, id); });
        setFixedHeight(44);
    }
    // 14 + 18 + 10 puts the label at x = 42, as painted below, and 18 more are left after it. A
    // label of 100 gives 160 in total, and its text box of width() - 52 = 108 then has 8 pixels to
    // spare.
    QSize sizeHint() const override { return { int(std::ceil(14 + 18 + 10 + larguraTexto(e_.rotulo, corpoEstilo(13.5)) + 18)), 44 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarVeu(p, caminhoRetangulo(QRectF(rect())), comAlfa(paleta().ciano, 0.24), comAlfa(paleta().ciano, 0.12));
        pintarIcone(p, QRectF(14, (height() - 18) / 2.0, 18, 18), e_.icone, paleta().ciano);
        pintarTexto(p, QRectF(42, 0, width() - 52, height()), e_.rotulo, corpoEstilo(13.5, { 1.3, paleta().texto }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    }

private:
    EntradaMenuMais e_;
};

// The "More" drop-down: a dark panel with cut corners and a thin edge.
class MenuMais : public QWidget {
public:
    explicit MenuMais(const std::vector<EntradaMenuMais>& es)
    {
        setObjectName(QStringLiteral("menu-mais"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 4, 0, 4);
        col->setSpacing(0);
        for (const EntradaMenuMais& e : es)
            col->addWidget(new ItemMenuMais(e));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset puts the 1 pixel outline on whole pixels and keeps it inside the
        // widget.
        const QPainterPath forma = caminhoOctogono(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7);
        p.fillPath(forma, comAlfa255(coresLobby().fundoCartao, 0xF2));
        p.setPen(QPen(comAlfa(paleta().linha, 0.9), 1));
        p.drawPath(forma);
    }
};

// A thin line between the social column's parts.
class LinhaDivisoria : public QWidget {
public:
    // Nine pixels with the line drawn at 4 leave four clear pixels above it and four below.
    LinhaDivisoria() { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(0, 4, width(), 1), comAlfa(paleta().linha, 0.8)); }
};

// The news picture's last resort: a drawn landscape with the news glyph on its horizon.
class CaixaEscura : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPointF foco = pintarPaisagemReserva(p, QRectF(rect()), paleta().ciano);
        // The glyph takes 32 percent of the height within limits: a box 100 high gets 32, one 40
        // high gets 18 instead of 12.8. It is centred on the point the landscape painter returns.
        const double lado = std::clamp(0.32 * height(), 18.0, 44.0);
        pintarIcone(p, QRectF(foco.x() - lado / 2, foco.y() - lado / 2, lado, lado), Gx::novidades, misturar(paleta().ciano, paleta().branco, 0.6));
    }
};

// One news card: picture (network only from the game's own host), version and title.
class NoticiaPc : public AlvoToque {
public:
    NoticiaPc(const EntradaNovidade& entrada, const QString& lingua, QWidget* pai = nullptr)
        : AlvoToque(pai)
    {
        // A tap shows this entry's notes alone.
        definirAoTocar([this, entrada] { soltar(mostrarAvisoNovidades(this, std::vector<EntradaNovidade>(1, entrada))); });
        // An entry without a title in this language still gets a heading, the general news word.
        titulo_ = entrada.em(lingua).titulo;
        if (titulo_.isEmpty())
            titulo_ = Textos(lingua).t(QStringLiteral("novidades"));
        versao_ = entrada.versao;
        // The built-in key art stands in until (and unless) the entry's own picture arrives.
        arteChave_ = new ImagemArte(Arte::raiz + QStringLiteral("/telas/key_art.webp"), new CaixaEscura, AjusteImagem::cobrir);
        arteChave_->setParent(this);
        arteChave_->setObjectName(QStringLiteral("noticia-arte"));
        arteChave_->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString& img = entrada.imagem;
        // The same address rule as What's New: the game site's own origin only.
        if (const auto url = enderecoImagemNovidade(img, Config::baseSite())) {
            // The manager is a child of the card and owns its replies, so deleting the card also
            // ends a download still under way.
            auto* nam = new QNetworkAccessManager(this);
            QNetworkRequest req { *url };
            req.setTransferTimeout(15'000);
            QNetworkReply* r = nam->get(req);
            QPointer<NoticiaPc> eu(this);
            connect(r, &QNetworkReply::finished, this, [eu, r] {
                // Scheduled before the checks, so the reply is freed on the failing paths as well.
                r->deleteLater();
                // A picture is at most 4 MiB; anything else keeps the drawn box.
                if (!eu || r->error() != QNetworkReply::NoError)
                    return;
                // One byte above the limit is read, so a body that is too large arrives as too
                // large instead of being cut to a size that passes. The lambda captures nothing
                // and takes its data as parameters: those are copied into the coroutine and stay
                // valid across the wait, whereas captures would go with the lambda.
                soltarTarefa([](QPointer<NoticiaPc> eu, QByteArray b) -> QCoro::Task<> {
                    const QImage i = co_await limpezaImagem::lerAoFundo(std::move(b), { .bytes = 4 * 1024 * 1024 });
                    // The picture is read in the background and the card may be gone by the time
                    // it is ready, so the pointer is tested again after the wait.
                    if (!eu)
                        co_return;
                    // A null image means the bytes gave no picture; the key art then simply stays
                    // visible.
                    if (!i.isNull()) {
                        eu->imagem_ = QPixmap::fromImage(i);
                        eu->arteChave_->hide();
                    }
                    eu->update();
                }(eu, r->read(4 * 1024 * 1024 + 1)));
            });
        }
        setMinimumHeight(150);
    }

protected:
    // The picture's box, shared by layout and painting. It takes a 2.55 to 1 shape but leaves 52
    // pixels for the text: 4 of gap, 14 for the version and 34 for two title lines. A card 302 by
    // 150 has 300 by 148 inside, so its picture is 96 high and not 117.6; one 200 high gets the
    // full 117.6.
    QRectF areaImagem() const
    {
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        return QRectF(r.left(), r.top(), r.width(), std::max(0.0, std::min(r.height() - 52, r.width() / 2.55)));
    }
    void resizeEvent(QResizeEvent* e) override
    {
        AlvoToque::resizeEvent(e);
        arteChave_->setGeometry(areaImagem().toRect());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QRectF area = areaImagem();
        p.fillRect(r, comAlfa255(coresLobby().vidro, 0xCC));
        if (!imagem_.isNull()) {
            // Scaled once per size, not on every repaint of the scenery behind.
            if (escaladaPara_ != area.size().toSize() || escaladaDe_ != imagem_.cacheKey()) {
                escaladaPara_ = area.size().toSize();
                escalada_ = imagem_.scaled(escaladaPara_, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                escaladaDe_ = imagem_.cacheKey();
            }
            p.drawPixmap(area.toRect(), escalada_);
        }
        pintarTexto(p, QRectF(r.left() + 8, area.bottom() + 4, r.width() - 16, 14), maiusculas(versao_), tituloEstilo(10, { paleta().ciano }), { Qt::AlignLeft, 1 });
        pintarTexto(p, QRectF(r.left() + 8, area.bottom() + 18, r.width() - 16, 34), titulo_, corpoEstilo(12, { 1.3, paleta().texto, 700 }), { Qt::AlignLeft | Qt::AlignTop, 2 });
        p.setPen(QPen(comAlfa(paleta().linha, 0.9), 1));
        p.drawRect(r);
    }

private:
    QString titulo_, versao_;
    QPixmap imagem_;
    QPixmap escalada_;
    QSize escaladaPara_;
    qint64 escaladaDe_ = 0;
    ImagemArte* arteChave_ = nullptr;
};

// The shades over the hero art: dark from the left, and the page background from below.
class SombraHeroi : public QWidget {
public:
    SombraHeroi() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor fundo = paleta().fundo;
        // Varies only the alpha of the page background, so both shades end in the colour that
        // surrounds the hero area.
        auto com = [&](int a) {
            QColor c = fundo;
            c.setAlpha(a);
            return c;
        };
        QLinearGradient esq(0, 0, width(), 0);
        esq.setColorAt(0, com(0xF2));
        esq.setColorAt(0.24, com(0xDD));
        esq.setColorAt(0.67, com(0x30));
        esq.setColorAt(1, com(0));
        p.fillRect(rect(), esq);
        QLinearGradient baixo(0, 0, 0, height());
        baixo.setColorAt(0, com(0));
        baixo.setColorAt(0.65, com(0));
        // Fully opaque at the very bottom, so the art runs into the page without a visible edge.
        // The upper 65 percent are untouched by this second shade.
        baixo.setColorAt(1, com(0xFF));
        p.fillRect(rect(), baixo);
    }
};

// The hero placeholder with the portrait's fades, so it blends like the art would.
class ReservaEsfumada : public QWidget {
public:
    ReservaEsfumada(QString heroi, QString lingua, OpcoesEsfumada o)
        : heroi_(std::move(heroi))
        , lingua_(std::move(lingua))
        , opcoes_(o)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Baked once per size; a box that only breathes (about a percent) draws it scaled.
        const bool perto = !cache_.isNull() && std::abs(cache_.width() - width()) <= 0.015 * cache_.width()
            && std::abs(cache_.height() - height()) <= 0.015 * cache_.height();
        // The tolerance is 1.5 percent of the baked size and `geometriaRespira` grows by 1.2: a
        // portrait baked 400 wide may differ by 6 pixels, and breathing adds at most about 5. With
        // a tighter tolerance or a deeper breath, the figure would be drawn and faded again during
        // the animation.
        if (!perto) {
            QImage base(size(), QImage::Format_ARGB32_Premultiplied);
            base.fill(Qt::transparent);
            {
                // The inner block ends this painter before `esfumar` reads the image it was
                // drawing on.
                QPainter p(&base);
                pintarFiguraReserva(p, QRectF(rect()), heroi_, lingua_);
            }
            cache_ = esfumar(base, size(), opcoes_);
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), cache_);
    }

private:
    QString heroi_, lingua_;
    OpcoesEsfumada opcoes_;
    QImage cache_;
};

// The home page's scrolling content, darkening into the page background from half its height.
class PaginaEscurecida : public QWidget {
public:
    PaginaEscurecida() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The same colour with no alpha: the upper half of the page shows the scenery behind it,
        // and the fade ends in the plain background.
        QColor claro = paleta().fundo;
        claro.setAlpha(0);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0.5, claro);
        g.setColorAt(1, paleta().fundo);
        p.fillRect(rect(), g);
    }
};

// The home page's hero area: the current hero's splash art (or the faded portrait on the
// right), its role, name and title, the heroes and loadout commands, the updater banner and
// the airship offer.
class HeroiPc : public QWidget {
public:
    explicit HeroiPc(Lobby& lobby, QWidget* pai = nullptr)
        : QWidget(pai)
        , lobby_(lobby)
    {
        setObjectName(QStringLiteral("heroi-pc"));
        // The shade, the text block, the banners and the airship are placed by `dispor`, not by a
        // layout, because they overlap one another.
        sombra_ = new SombraHeroi;
        sombra_->setParent(this);
        texto_ = new QWidget(this);
        textoLayout_ = new QVBoxLayout(texto_);
        textoLayout_->setContentsMargins(0, 0, 0, 0);
        textoLayout_->setSpacing(2);
        tarjas_ = new QWidget(this);
        auto* lt = new QHBoxLayout(tarjas_);
        lt->setContentsMargins(0, 0, 0, 0);
        lt->setSpacing(8);
        lt->addWidget(new TarjaAtualizacao(Atualizador::i()));
        lt->addWidget(new FaixaMigrarParaPlay);
        lt->addStretch(1);
        dirigivel_ = new DirigivelOferta(lobby.jogo(), this);
        dirigivel_->setObjectName(QStringLiteral("dirigivel-oferta"));
        // Last in the constructor, since `atualizar` reaches `dispor`, which uses the shade, text,
        // banners and airship without testing them.
        atualizar();
    }

    // A real key contains two slashes, so an empty one never matches and the next `atualizar`
    // rebuilds art, texts and buttons.
    void refazerTextos() { chave_.clear(); }

    // Has a cheap part that runs on each call and a rebuild that runs only when hero, skin or
    // language differ from `chave_`. State that can change without those three, such as the
    // running guide, must be handled above the key test.
    void atualizar()
    {
        Jogo& j = lobby_.jogo();
        const QString heroi = j.proprio().heroiAtual;
        const QString skin = j.proprio().skinsEquipadas.value(heroi);
        const QString lingua = j.lingua();
        dirigivel_->setVisible(!lobby_.guiaAtiva());
        // The guide's state is part of the permission given to `Respira` below, and nothing else
        // here reports its change. With splash art in place, or no art yet, the cast gives null
        // and this is skipped.
        if (auto* r = dynamic_cast<Respira*>(arte_.data()))
            r->reavaliar();
        const QString chave = heroi + QLatin1Char('/') + skin + QLatin1Char('/') + lingua;
        if (chave == chave_)
            return;
        chave_ = chave;
        // The art is not in a layout and would otherwise stay behind the new one. `arte_` is a
        // `QPointer`, so it becomes null by itself and deleting null on the first call does
        // nothing.
        delete arte_;
        const QString splash = Arte::splashHeroi(heroi, skin);
        if (Arte::existe(splash)) {
            auto* img = new ImagemArte(splash, new ReservaHeroi(heroi, lingua), AjusteImagem::cobrir);
            auto* efeito = new QGraphicsOpacityEffect(img);
            efeito->setOpacity(0.76);
            img->setGraphicsEffect(efeito);
            arte_ = img;
            // Tells `dispor` that splash art fills the whole area; the portrait takes only the
            // right 53 percent.
            cheia_ = true;
        } else {
            // The large portrait, faded at its edges, on the right.
            OpcoesEsfumada o;
            o.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
            o.esquerda = FaixaEsfumada { 0, 0.30 };
            o.direita = FaixaEsfumada { 0.70, 1.0 };
            o.topo = FaixaEsfumada { 0, 0.10 };
            o.baixo = FaixaEsfumada { 0.72, 0.98 };
            auto* retrato = new ImagemEsfumada(Arte::retrato(heroi, skin), new ReservaEsfumada(heroi, lingua, o), o);
            retrato->setAttribute(Qt::WA_TransparentForMouseEvents);
            retrato->setObjectName(QStringLiteral("heroi-retrato"));
            // The permission is asked later, from animation and scenery signals, so it holds the
            // lobby weakly and answers no once the lobby is gone.
            QPointer<Lobby> lob(&lobby_);
            arte_ = new Respira(retrato, [lob] { return lob && !lob->guiaAtiva(); });
            cheia_ = false;
        }
        arte_->setObjectName(QStringLiteral("heroi-arte"));
        arte_->setParent(this);
        arte_->show();
        // Freshly shown children come out on top; the art has to go under the shade and the text.
        arte_->lower();

        esvaziarLayout(textoLayout_);
        const Textos tx(lingua);
        // For an id the game data does not know, `def` is not read: the role and title lines are
        // left out, and the name and buttons still appear.
        const bool conhecido = sim::heroiExiste(heroi.toStdString());
        const sim::HeroiDef& def = sim::heroiPorId(heroi.toStdString());
        if (conhecido)
            textoLayout_->addWidget(new RotuloTarvix(maiusculas(nomePapel(def.papel, lingua)), tituloEstilo(12, { paleta().ciano, 1.2 }), { Qt::AlignLeft, 1 }));
        auto* nome = new RotuloTarvix(maiusculas(nomeHeroi(heroi, lingua)), tituloEstilo(46, { paleta().texto, 1 }), { Qt::AlignLeft, 1, true, true });
        nome->setObjectName(QStringLiteral("heroi-nome"));
        nome->definirSombra(QColor(0, 0, 0, 200), 12, QPointF(0, 2));
        textoLayout_->addWidget(nome);
        if (conhecido)
            textoLayout_->addWidget(new RotuloTarvix(qs(def.titulo.em(lingua.toStdString())), corpoEstilo(17, { 1.3, paleta().texto }), { Qt::AlignLeft, 1 }));
        auto* botoes = new QHBoxLayout;
        // Room over the buttons for the guide's bobbing tag, clear of the hero's name.
        botoes->setContentsMargins(0, 54, 0, 0);
        QPointer<HeroiPc> eu(this);
        auto* herois = new ComandoHome({ tx.t(QStringLiteral("herois")), Gx::herois, [eu] { if (eu) soltar(Nav::herois(eu, eu->lobby_.jogo())); } });
        herois->setObjectName(QStringLiteral("guia_herois"));
        // `heroi` is copied into the action. That is enough because a change of hero changes the
        // key and builds this button again.
        auto* preparar = new ComandoHome({ tx.t(QStringLiteral("preparar")), Gx::preparar, [eu, heroi] { if (eu) soltar(Nav::preparo(eu, eu->lobby_.jogo(), heroi)); } });
        preparar->setObjectName(QStringLiteral("guia_preparar"));
        botoes->addWidget(herois);
        botoes->addWidget(preparar);
        botoes->addStretch(1);
        textoLayout_->addLayout(botoes);
        mostrarFilhos(textoLayout_);
        // The new texts may need another height, and the text block is anchored to the bottom by
        // its height, so it is placed again.
        dispor();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        dispor();
    }

private:
    // Places the pieces by hand and restacks them: after the calls of `raise` the order from below
    // is art, shade, texts, banners, airship. The order of those calls is therefore part of the
    // result.
    void dispor()
    {
        const int w = width(), h = height();
        if (arte_)
            arte_->setGeometry(cheia_ ? rect() : QRect(w - int(0.53 * w), 0, int(0.53 * w), h));
        sombra_->setGeometry(rect());
        sombra_->raise();
        // The text block takes 53 percent of the width between 245 and 450. At w = 1000 that would
        // be 530, so it gets 450 and runs from 24 to 474, with its foot 8 pixels above the bottom
        // edge.
        const int wt = std::clamp(int(0.53 * w), 245, 450);
        const int ht = texto_->sizeHint().height();
        texto_->setGeometry(24, std::max(0, h - ht - 8), std::min(wt, std::max(0, w - 24)), ht);
        texto_->raise();
        // Leaves the airship its place: at w = 1000 the banners are 772 wide and end at 796, and
        // the airship starts at 804.
        tarjas_->setGeometry(24, 12, std::max(0, w - 24 - 180 - 24), std::max(44, tarjas_->sizeHint().height()));
        tarjas_->raise();
        dirigivel_->setGeometry(w - 180 - 16, 54, 180, 54);
        dirigivel_->raise();
    }

    Lobby& lobby_;
    QString chave_;
    QPointer<QWidget> arte_;
    bool cheia_ = false;
    QWidget* sombra_ = nullptr;
    QWidget* texto_ = nullptr;
    QVBoxLayout* textoLayout_ = nullptr;
    QWidget* tarjas_ = nullptr;
    DirigivelOferta* dirigivel_ = nullptr;
};

// The home page: the current hero, quick commands and the three latest news.
class InicioPc : public QWidget {
public:
    InicioPc(Lobby& lobby, QWidget* pai = nullptr)
        : QWidget(pai)
        , lobby_(lobby)
    {
        setObjectName(QStringLiteral("InicioPc"));
        setAttribute(Qt::WA_TranslucentBackground);
        // The whole page scrolls under the page area's box.
        auto* fora = new QVBoxLayout(this);
        fora->setContentsMargins(0, 0, 0, 0);
        auto* pagina = new PaginaEscurecida;
        auto* raiz = new QVBoxLayout(pagina);
        raiz->setContentsMargins(0, 0, 0, 0);
        raiz->setSpacing(0);
        heroi_ = new HeroiPc(lobby);
        raiz->addWidget(heroi_);
        auto* l = new QVBoxLayout;
        l->setContentsMargins(24, 12, 24, 16);
        l->setSpacing(12);
        raiz->addLayout(l, 1);
        comandos_ = new LayoutFluxo(10, 10);
        l->addLayout(comandos_);
        auto* cab = new QHBoxLayout;
        Jogo& j = lobby.jogo();
        const Textos tx(j.lingua());
        novidadesTitulo_ = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("novidades"))), tituloEstilo(16, { paleta().ouro }));
        novidadesTitulo_->setObjectName(QStringLiteral("novidades-titulo"));
        cab->addWidget(novidadesTitulo_);
        cab->addStretch(1);
        QPointer<InicioPc> eu(this);
        mais_ = new ComandoHome({ textoHome(QStringLiteral("mais"), j.lingua()), Gx::avancar, [eu] { if (eu) soltar(Nav::novidades(eu)); } });
        mais_->setObjectName(QStringLiteral("novidades-mais"));
        cab->addWidget(mais_);
        l->addLayout(cab);
        noticias_ = new LayoutFluxo(12, 12);
        // Stands in until `carregarNoticias` empties this layout to put the cards or the "no news"
        // line there.
        auto* carregando = new Carregando(24);
        noticias_->addWidget(carregando);
        l->addLayout(noticias_);
        l->addStretch(1);
        fora->addWidget(new AreaRolavel(pagina));
        // Set before `atualizar` runs, which would otherwise see a different language and start a
        // second load.
        linguaNoticias_ = j.lingua();
        soltar(carregarNoticias(this));
        atualizar();
    }

    // The next update lays the commands, the hero block and the news again.
    void refazerTextos()
    {
        // Clearing both keys makes the next `atualizar` see a change of commands and of language.
        // It does not redraw by itself; the caller has to follow with `atualizar`.
        chaveComandos_.clear();
        linguaNoticias_.clear();
        heroi_->refazerTextos();
    }

    // Updates the page in place: the hero block follows its own key, the commands are laid
    // anew only when the queue's stop, the store benefits or the language changed, and the
    // news follow the language.
    void atualizar()
    {
        Jogo& j = lobby_.jogo();
        const Textos tx(j.lingua());
        QPointer<InicioPc> eu(this);
        heroi_->atualizar();
        novidadesTitulo_->definirTexto(maiusculas(tx.t(QStringLiteral("novidades"))));
        mais_->definirRotulo(textoHome(QStringLiteral("mais"), j.lingua()));
        if (linguaNoticias_ != j.lingua()) {
            linguaNoticias_ = j.lingua();
            soltar(carregarNoticias(this));
        }
        // From the queue only "stopped or not" goes into the key, so its passage from joining to
        // searching does not rebuild the commands. Whatever a command below starts to depend on
        // has to be added here, or it will show old data.
        const std::string chave = Json::array({ ss(j.lingua()), lobby_.fila().estado() == EstadoFila::parada, j.proprio().lojaBeneficios }).dump();
        if (chave == chaveComandos_)
            return;
        chaveComandos_ = chave;

        esvaziarLayout(comandos_);
        QPointer<Lobby> lobby(&lobby_);
        // The training shortcut is offered only while no match is being sought; the key above
        // holds the same condition, so it goes and comes back with the queue.
        if (lobby_.fila().estado() == EstadoFila::parada) {
            comandos_->addWidget(novoAtalhoTreinamento(j.lingua(), [lobby] { if (lobby) soltar(Nav::treino(lobby, lobby->jogo())); }));
        }
        const auto comando = [this](const char* nome, ComandoHome* c) {
            c->setObjectName(QLatin1String(nome));
            comandos_->addWidget(c);
        };
        // This command calls the lobby's `jogar`, the same as the large play button in the top
        // bar.
        comando("lobby-evento", new ComandoHome({ tx.t(QStringLiteral("evento")), Gx::fogo, [lobby] { if (lobby) soltar(lobby->jogar()); } }));
        comando("lobby-ranqueada", new ComandoHome({ tx.t(QStringLiteral("ranqueada")), Gx::ranking, [lobby] { if (lobby) soltar(Nav::ranqueada(lobby, lobby->jogo())); } }));
        comando("lobby-passe", new ComandoHome({ tx.t(QStringLiteral("passe")), Gx::passe, [eu] { if (eu) soltar(Nav::passe(eu, eu->lobby_.jogo())); } }));
        auto* beneficios = new BeneficiosLoja(j, j.proprio().lojaBeneficios, {}, true);
        beneficios->setObjectName(QStringLiteral("beneficios-loja"));
        comandos_->addWidget(beneficios);
        mostrarFilhos(comandos_);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // The hero block takes 64 percent of the page height between 260 and 508: 700 gives 448,
        // while 400 would give 256 and is raised to 260. Being fixed, it does not shrink when the
        // news need more room; the page scrolls instead.
        heroi_->setFixedHeight(std::clamp(int(height() * 0.64), 260, 508));
        dimensionarNoticias();
    }

private:
    void dimensionarNoticias()
    {
        // Finds the cards by the name `carregarNoticias` gives them, so the name must be set
        // before this is called. It runs on resize and once more after loading, because cards that
        // arrive later have missed the resize.
        for (auto* n : findChildren<AlvoToque*>(QStringLiteral("noticia")))
            n->setFixedWidth(larguraNoticia(width()));
    }

    // Static, with a weak pointer as its parameter, because the page can be closed while the news
    // are loading.
    static QCoro::Task<> carregarNoticias(QPointer<InicioPc> eu)
    {
        auto carga = Novidades::carregar();
        const std::vector<EntradaNovidade> todas = co_await std::move(carga);
        if (!eu)
            co_return;
        // Emptied only after the wait, so the old cards stay visible during a reload. If two loads
        // overlap, the one that ends later clears what the other laid, and no card appears twice.
        esvaziarLayout(eu->noticias_);
        // Read after the wait: a language chosen while the news were loading is the one used.
        const QString lingua = eu->lobby_.jogo().lingua();
        if (todas.empty()) {
            auto* vazio = new RotuloTarvix(Textos(lingua).t(QStringLiteral("novidades_vazio")), corpoEstilo(13, { 1.3, paleta().apagado }));
            vazio->setObjectName(QStringLiteral("novidades-vazio"));
            eu->noticias_->addWidget(vazio);
            co_return;
        }
        for (size_t i = 0; i < todas.size() && i < 3; ++i) {
            auto* n = new NoticiaPc(todas[i], lingua);
            n->setObjectName(QStringLiteral("noticia"));
            eu->noticias_->addWidget(n);
        }
        eu->dimensionarNoticias();
    }

    Lobby& lobby_;
    HeroiPc* heroi_;
    LayoutFluxo* comandos_;
    LayoutFluxo* noticias_;
    RotuloTarvix* novidadesTitulo_ = nullptr;
    ComandoHome* mais_ = nullptr;
    std::string chaveComandos_;
    QString linguaNoticias_;
};

class ObservadorInicio : public ObservadorRotas {
public:
    explicit ObservadorInicio(std::function<void()> f)
        : f_(std::move(f))
    {
    }
    // Both ways a page can leave the stack lead to the same callback, since the lobby only wants
    // to know that the depth may have changed.
    void aoDesempilhar(Rota*, Rota*) override { f_(); }
    void aoRemover(Rota*, Rota*) override { f_(); }

private:
    std::function<void()> f_;
};

} // namespace

// ---- LobbyDesktop

LobbyDesktop::LobbyDesktop(Lobby& lobby, QWidget* pai)
    : QWidget(pai)
    , lobby_(lobby)
    , jogo_(lobby.jogo())
{
    setObjectName(QStringLiteral("LobbyDesktop"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    topo_ = new QHBoxLayout;
    topo_->setContentsMargins(14, 12, 14, 12);
    topo_->setSpacing(8);
    auto* barra = new QWidget;
    barra->setFixedHeight(68);
    barra->setLayout(topo_);
    l->addWidget(barra);
    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    paginas_ = new Navegador;
    paginas_->setObjectName(QStringLiteral("paginas-lobby"));
    // This first route is the foundation of the stack: `mostrar` pops down to it, and `atualizar`
    // and `refazerTextos` look for the home page in it.
    paginas_->empilhar(rota(new InicioPc(lobby), { .animar = false }, QStringLiteral("InicioPc")));
    // Closing a page with its own back control marks the home tab again.
    auto* obs = new ObservadorInicio([this] {
        // Queued, so the depth is read after the current call has ended and not in the middle of
        // `mostrar`, between popping one page and opening the next. With `this` as the context,
        // the call is dropped if the lobby is deleted first.
        QMetaObject::invokeMethod(
            this, [this] {
                if (paginas_->profundidade() == 1 && pagina_ != Pagina::inicio) {
                    pagina_ = Pagina::inicio;
                    montarTopo();
                    atualizarCenario();
                }
            },
            Qt::QueuedConnection);
    });
    // The lobby owns the observer and the navigator gets a plain pointer, which is why the
    // destructor takes it off the navigator.
    observador_.reset(obs);
    paginas_->adicionarObservador(obs);
    corpo->addWidget(paginas_, 1);
    social_ = new QWidget;
    social_->setObjectName(QStringLiteral("social-pc"));
    auto* ls = new QVBoxLayout(social_);
    ls->setContentsMargins(10, 10, 10, 10);
    socialLista_ = new QVBoxLayout;
    ls->addLayout(socialLista_, 1);
    // The queue panel at the foot of the social column.
    auto* pb = new QWidget;
    auto* lpb = new QHBoxLayout(pb);
    lpb->addWidget(new IconeTarvix(Gx::mira, 22, paleta().ciano));
    auto* textos = new QVBoxLayout;
    buscaTitulo_ = new RotuloTarvix({}, tituloEstilo(13, { paleta().ouro }), { Qt::AlignLeft, 1, true, true });
    buscaTempo_ = new RotuloTarvix({}, corpoEstilo(11.5), { Qt::AlignLeft, 1, true, true });
    textos->addWidget(buscaTitulo_);
    textos->addWidget(buscaTempo_);
    lpb->addLayout(textos, 1);
    QPointer<Lobby> lob(&lobby);
    // A match already found cannot be cancelled from here: in the state `pronta` the tap does
    // nothing. The state is read at the tap, as this control is built only once.
    auto* cancelar = new IconeToque({ Gx::fechar, Textos(jogo_.lingua()).t(QStringLiteral("cancelar_busca")), [lob] {
                                         if (lob && lob->fila().estado() != EstadoFila::pronta)
                                             soltar(lob->fila().sair());
                                     },
        paleta().texto, 20 });
    cancelar->setObjectName(QStringLiteral("cancelar-busca"));
    lpb->addWidget(cancelar);
    auto* painelBusca = new PainelTarvix(pb, QMarginsF(8, 6, 8, 6), { paleta().superficie, paleta().ouro });
    painelBusca_ = new SuperficieCenario(paleta().ciano, 12, true, painelBusca);
    painelBusca_->setObjectName(QStringLiteral("painel-busca"));
    ls->addWidget(painelBusca_);
    auto* painelSocial = new PainelTarvix(social_, QMarginsF(2, 2, 2, 2), { comAlfa255(paleta().fundo, 0xCC), paleta().linha, 0 });
    painelSocial->setObjectName(QStringLiteral("coluna-amigos"));
    corpo->addWidget(painelSocial);
    l->addLayout(corpo, 1);
    // Recorded first, so the `atualizar` below does not take the start for a language change and
    // build the top bar a second time.
    lingua_ = jogo_.lingua();
    montarTopo();
    // Must come before `atualizar`, which writes into the name, level, mail, missions and chat
    // widgets made here without testing them.
    montarSocial();
    atualizar();
}

LobbyDesktop::~LobbyDesktop()
{
    // The page stack goes after this body: it must not call back into a gone observer.
    paginas_->removerObservador(observador_.get());
}

void LobbyDesktop::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The width is set on the frame around `social_`, which became its parent on wrapping. It is
    // 22 percent within limits: 1000 gives 220, 800 would give 176 and is raised to 184, and from
    // 1364 upward it stays at 300.
    if (auto* p = social_->parentWidget())
        p->setFixedWidth(std::clamp(int(width() * 0.22), 184, 300));
    // The top bar has a narrow and a wide form, so it is rebuilt only when the width crosses 900
    // or on the first resize. Going from 1200 to 1000 leaves it alone, from 910 to 890 it is built
    // again.
    if ((largura_ < 900) != (width() < 900) || largura_ == 0) {
        largura_ = width();
        montarTopo();
    }
    largura_ = width();
}

// Builds the whole top bar anew from the current language, width, queue, page and menu state. The
// controls are replaced, so other methods find them by object name each time and must not keep
// pointers to them.
void LobbyDesktop::montarTopo()
{
    esvaziarLayout(topo_);
    const Textos tx(jogo_.lingua());
    const bool estreito = width() > 0 && width() < 900;
    if (!estreito)
        topo_->addWidget(new MarcaVerudadudezu(35, false));
    QPointer<Lobby> lob(&lobby_);
    // Stays empty while a search is on, which leaves the play button without an action.
    // `atualizar` compares the presence of this action with the queue to decide whether the bar is
    // out of date.
    std::function<void()> jogar;
    if (lobby_.fila().estado() == EstadoFila::parada)
        jogar = [lob] { if (lob) soltar(lob->jogar()); };
    auto* j = new ComandoHome({ tx.t(QStringLiteral("jogar")), Gx::espada, jogar, false, false, true });
    j->setObjectName(QStringLiteral("jogar"));
    // Its border breathes only while play can be pressed.
    auto* moldura = new SuperficieCenario(paleta().ouro, 12, bool(jogar), j);
    moldura->setObjectName(QStringLiteral("moldura-jogar"));
    moldura->setFixedWidth(estreito ? 116 : 162);
    topo_->addWidget(moldura);
    struct Aba {
        Pagina p;
        Gx g;
        QString rotulo;
    };
    const Aba abas[] = {
        { Pagina::inicio, Gx::bandeira, textoHome(QStringLiteral("inicio"), jogo_.lingua()) },
        { Pagina::perfil, Gx::perfil, tx.t(QStringLiteral("perfil")) },
        { Pagina::colecao, Gx::colecao, tx.t(QStringLiteral("colecao")) },
        { Pagina::loja, Gx::loja, tx.t(QStringLiteral("loja")) },
        { Pagina::temporada, Gx::temporada, tx.t(QStringLiteral("temporada")) },
    };
    QPointer<LobbyDesktop> eu(this);
    for (const Aba& a : abas) {
        const Pagina p = a.p;
        // In the narrow form the tabs are compact, icon only. The page is captured by value, and
        // the tab of the current page is drawn as selected.
        auto* c = new ComandoHome({ a.rotulo, a.g, [eu, p] { if (eu) eu->mostrar(p); }, estreito, pagina_ == p });
        c->setObjectName(QStringLiteral("aba-") + QString::number(int(p)));
        topo_->addWidget(c, 1);
    }
    // The two chips lead to different places in the shop: lumens to its heroes tab, prismas to the
    // tab it opens by default. `atualizar` later sets their values in place.
    auto* lumens = new ChipMoeda({ QStringLiteral("lumens"), jogo_.proprio().carteira.lumens, [eu] { if (eu) eu->mostrar(Pagina::loja, QStringLiteral("herois")); } });
    lumens->setObjectName(QStringLiteral("chip-lumens"));
    topo_->addWidget(lumens);
    auto* prismas = new ChipMoeda({ QStringLiteral("prismas"), jogo_.proprio().carteira.prismas, [eu] { if (eu) eu->mostrar(Pagina::loja); } });
    prismas->setObjectName(QStringLiteral("chip-prismas"));
    topo_->addWidget(prismas);
    auto* configuracoes = new ComandoHome({ tx.t(QStringLiteral("configuracoes")), Gx::configuracoes, [lob] { if (lob) soltar(Nav::configuracoes(lob, lob->jogo())); }, true });
    configuracoes->setObjectName(QStringLiteral("lobby-configuracoes"));
    topo_->addWidget(configuracoes);
    // Drawn as selected while the menu is open, so `abrirMenuMais` calls this method on opening
    // and again on closing.
    auto* mais = new ComandoHome({ textoHome(QStringLiteral("mais"), jogo_.lingua()), Gx::mais, [eu] { if (eu) eu->abrirMenuMais(); }, true, menuAberto_ });
    mais->setObjectName(QStringLiteral("lobby-menu-mais"));
    topo_->addWidget(mais);
    mostrarFilhos(topo_);
}

// Changes the page: pops down to the home page, marks the tab, then opens the wanted page above
// it. At most one tab page is therefore open at a time, and choosing the current tab opens it
// afresh. `abaLoja` matters only for the shop.
void LobbyDesktop::mostrar(Pagina p, const QString& abaLoja)
{
    paginas_->desempilharAte([this](Rota* r) { return r == paginas_->rotas().first(); });
    pagina_ = p;
    montarTopo();
    atualizarCenario();
    // The pages are opened from the home page's widget, which lies inside `paginas_`, unlike the
    // menu entries in `abrirEntrada`, which are opened from the lobby.
    QWidget* ctx = paginas_->rotas().first()->conteudo();
    switch (p) {
    case Pagina::perfil:
        soltar(Nav::perfil(ctx, jogo_));
        break;
    case Pagina::colecao:
        soltar(Nav::colecao(ctx, jogo_));
        break;
    case Pagina::loja:
        soltar(Nav::loja(ctx, jogo_, abaLoja));
        break;
    case Pagina::temporada:
        soltar(Nav::temporada(ctx, jogo_));
        break;
    // Nothing to open: the pop above has already uncovered the home page.
    case Pagina::inicio:
        break;
    }
}

void LobbyDesktop::abrirMenuMais()
{
    // A second tap closes the open menu. The flag is not cleared here but in the coroutine below,
    // which sees the route end however it was closed.
    if (menuAberto_) {
        if (menuMais_)
            fecharRota(menuMais_);
        return;
    }
    auto* ancora = findChild<QWidget*>(QStringLiteral("lobby-menu-mais"));
    Navegador* nav = navegadorRaiz(this);
    // Left before the flag is set; otherwise a failed opening would block the menu, with nothing
    // to clear the flag again.
    if (!ancora || !nav)
        return;
    auto* menu = new MenuMais(entradasMenuMais(jogo_));
    menuMais_ = menu;
    auto* r = new Rota(QStringLiteral("menu-mais"), menu, Rota::Tipo::Modal);
    r->corBarreira = Qt::transparent;
    r->dispensavel = true;
    // Under the anchor, its right edge on the anchor's, kept inside the window.
    const QRect a(ancora->mapTo(nav, QPoint(0, ancora->height())), QSize(ancora->width(), 0));
    // The anchor's place is captured as a rectangle, not as a widget, because `montarTopo` below
    // replaces that button while the menu is still open.
    r->posicionar = [a](const QRect& area, QWidget* c) {
        const QSize s = c->sizeHint();
        // Limited to the area before placing, so the upper bound of each clamp cannot fall below
        // the lower one, which `std::clamp` does not allow.
        const int w = std::min(s.width(), area.width()), h = std::min(s.height(), area.height());
        // `QRect::right()` is the last pixel inside, hence the + 1. An anchor at 1220 with width
        // 44 ends at pixel 1263, so a menu 200 wide starts at 1064 and ends on the same pixel.
        const int x = std::clamp(a.right() + 1 - w, area.left(), area.right() + 1 - w);
        const int y = std::clamp(a.top() + 4, area.top(), area.bottom() + 1 - h);
        return QRect(x, y, w, h);
    };
    nav->empilhar(r);
    menuAberto_ = true;
    montarTopo();
    // Waits for the menu to close, as a detached coroutine with its data passed as parameters. The
    // lobby may be gone by then, so `eu` is tested before use.
    soltar([](QPointer<LobbyDesktop> eu, Rota* r) -> QCoro::Task<> {
        auto espera = aguardarRota(r);
        const QVariant v = co_await std::move(espera);
        if (!eu)
            co_return;
        // Cleared before `montarTopo`, which reads it to draw the button unselected.
        eu->menuAberto_ = false;
        eu->montarTopo();
        // The result is valid when an entry closed the menu with its id. Dismissing it brings no
        // value, and then only the top bar is redrawn.
        if (v.isValid()) {
            Som::toque();
            eu->abrirEntrada(v.toString());
        }
    }(this, r));
}

// Turns an id from `entradasMenuMais` into its action. The screens get the lobby as their context.
// Linking the account happens on the profile, so "vincular" leads there, and an id without a
// branch does nothing.
void LobbyDesktop::abrirEntrada(const QString& id)
{
    Lobby* l = &lobby_;
    Jogo& j = jogo_;
    if (id == QLatin1String("vincular"))
        soltar(Nav::perfil(l, j));
    else if (id == QLatin1String("ranking"))
        soltar(Nav::ranking(l, j));
    else if (id == QLatin1String("cronicas"))
        soltar(Nav::cronicas(l, j));
    else if (id == QLatin1String("conheca"))
        soltar(Nav::conheca(l, j));
    else if (id == QLatin1String("tutorial"))
        soltar(Nav::tutorial(l, j));
    else if (id == QLatin1String("rever")) {
        // Back to the home page; the menu replays the guide over it after the next frame.
        mostrar(Pagina::inicio);
        pedirReverTutorial(l);
    } else if (id == QLatin1String("clubes"))
        soltar(Nav::clubes(l, j));
    else if (id == QLatin1String("sala"))
        soltar(Nav::sala(l, j));
    else if (id == QLatin1String("comunidade"))
        soltar(abrirComunidadeDrevik(l, &j));
    else if (id == QLatin1String("novidades"))
        soltar(Nav::novidades(l));
    else if (id == QLatin1String("atualizacao"))
        soltar(abrirAtualizacoes(l, Atualizador::i()));
    else if (id == QLatin1String("resgatar"))
        soltar(Nav::resgatarCodigo(l, j));
    else if (id == QLatin1String("avaliar") && j.avaliacao())
        soltar(j.avaliacao()->abrirFichaParaAvaliar());
    else if (id == QLatin1String("admin"))
        soltar(Nav::admin(l, j));
}

// The own card, mail, missions and the chat entry are built once: a redraw never
// replaces them, so the chat entry, its source and its open panel live as long as the lobby,
// and the guide's spotlight keeps pointing at the missions control it marked.
void LobbyDesktop::montarSocial()
{
    QPointer<Lobby> lob(&lobby_);
    // The row starts with name and level only; `atualizarSocial` puts the avatar in front at
    // position 0 on its first run.
    socialEu_ = new QHBoxLayout;
    socialNome_ = new RotuloTarvix({}, corpoEstilo(14, { 1.3, paleta().texto, 700 }), { Qt::AlignLeft, 1 });
    socialNome_->setObjectName(QStringLiteral("social-nome"));
    socialNivel_ = new RotuloTarvix({}, tituloEstilo(11, { paleta().ouro }), { Qt::AlignLeft, 1 });
    socialNivel_->setObjectName(QStringLiteral("social-nivel"));
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(socialNome_);
    col->addWidget(socialNivel_);
    socialEu_->addLayout(col, 1);
    socialLista_->addLayout(socialEu_);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    // Mail and missions start with an empty label. `atualizarSocial` fills label and count, so a
    // change of language reaches them without replacing the control.
    correio_ = new ComandoHome({ {}, Gx::correio, [lob] { if (lob) soltar(Nav::correio(lob, lob->jogo())); }, true });
    correio_->setObjectName(QStringLiteral("lobby-correio"));
    linha->addWidget(correio_);
    missoes_ = new ComandoHome({ {}, Gx::missoes, [lob] { if (lob) soltar(Nav::missoes(lob, lob->jogo())); }, true });
    missoes_->setObjectName(QStringLiteral("guia_missoes"));
    linha->addWidget(missoes_);
    chat_ = new EntradaChatSocial(jogo_);
    linha->addWidget(chat_);
    linha->addStretch(1);
    socialLista_->addLayout(linha);
    socialLista_->addWidget(new LinhaDivisoria);
    // Of the column's content, this list is what `montarAmigos` empties and fills again; it
    // scrolls separately from the fixed part above.
    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("social-lista"));
    socialAmigos_ = new QVBoxLayout(lista);
    socialAmigos_->setContentsMargins(0, 0, 0, 0);
    socialAmigos_->setSpacing(4);
    socialLista_->addWidget(new AreaRolavel(lista), 1);
}

// Writes the account's data into the widgets made by `montarSocial`, then lets `montarAmigos`
// decide whether the list needs rebuilding.
void LobbyDesktop::atualizarSocial()
{
    const Textos tx(jogo_.lingua());
    const PerfilProprio& perfil = jogo_.perfil();
    // The avatar is replaced only when what it shows changed.
    const DadosAvatar dados = dadosAvatar(perfil, 42, &jogo_.api());
    // The control character between the fields keeps them apart: without it, "ab" and "c" would
    // give the same key as "a" and "bc", and a changed avatar could go unnoticed.
    const QString chaveAvatar = QStringList { dados.id, dados.nome, dados.avatar, dados.moldura, dados.foto }.join(QChar(0x1f));
    if (!socialAvatar_ || chaveAvatar != chaveAvatar_) {
        chaveAvatar_ = chaveAvatar;
        // The own photo may be an API path; the API's photo headers go only to its own origin.
        auto* novo = new AvatarTarvix(dados);
        if (socialAvatar_) {
            socialEu_->replaceWidget(socialAvatar_, novo);
            // Hidden at once, because `deleteLater` acts only when the event loop runs again and
            // the old avatar would show beside the new one until then.
            socialAvatar_->hide();
            socialAvatar_->deleteLater();
        } else {
            socialEu_->insertWidget(0, novo);
        }
        socialAvatar_ = novo;
    }
    socialNome_->definirTexto(perfil.nome);
    socialNivel_->definirTexto(tx.t(QStringLiteral("nv")) + QLatin1Char(' ') + QString::number(jogo_.perfil().nivel));
    correio_->definirRotulo(tx.t(QStringLiteral("correio")));
    correio_->definirContagem(int(jogo_.proprio().badges.value(QStringLiteral("correio"))));
    missoes_->definirRotulo(tx.t(QStringLiteral("missoes")));
    // One number for missions and daily rewards together. It is limited while still 64 bits wide,
    // so the cast to int cannot overflow or turn negative: 3 and 2 give 5, and a huge sum gives
    // 9999, painted as "99+".
    missoes_->definirContagem(int(std::clamp<qint64>(jogo_.proprio().badges.value(QStringLiteral("missoes")) + jogo_.proprio().badges.value(QStringLiteral("diario")), 0, 9999)));
    chat_->definirSemantica(tx.t(QStringLiteral("chat_social")));
    montarAmigos();
}

// The list under the divider follows its data: it is laid anew only when what it shows changed.
void LobbyDesktop::montarAmigos()
{
    const Textos tx(jogo_.lingua());
    QPointer<Lobby> lob(&lobby_);
    std::vector<JogadorSocial> amigos = lobby_.amigosVisiveis();
    // Stable, so friends with the same presence rank keep the order in which the lobby gave them.
    std::stable_sort(amigos.begin(), amigos.end(), [](const JogadorSocial& a, const JogadorSocial& b) { return ordemPresencaSocial(a.presenca) < ordemPresencaSocial(b.presenca); });
    const RecompensaNivel rn = recompensaNivel(jogo_.perfil().nivel, jogo_.proprio().premiosNivel);
    // Used for the key and again for the drawing, so both always agree on whether invitations are
    // shown.
    const bool comConvites = !jogo_.perfil().convidado && !jogo_.proprio().socialBloqueado;
    // The key gathers what the list shows. Anything newly drawn below must be added here as well,
    // or its changes stay invisible until something else changes the key.
    Json chave = Json::array();
    chave.push_back(ss(tx.lingua));
    chave.push_back(rn.proximo);
    chave.push_back(rn.lumens);
    chave.push_back(rn.prismas);
    chave.push_back(jogo_.perfil().convidado);
    chave.push_back(jogo_.proprio().socialBloqueado);
    chave.push_back(jogo_.proprio().badges.value(QStringLiteral("amigos")));
    // Invitations go in as an array of their own, so that they cannot be confused with the friends
    // that follow.
    Json convites = Json::array();
    if (comConvites)
        for (const ConviteGrupo& c : jogo_.convitesGrupo().valor())
            convites.push_back(ss(c.lider.nome));
    chave.push_back(std::move(convites));
    for (const JogadorSocial& a : amigos)
        chave.push_back(Json::array({ ss(a.id), ss(a.nome), ss(a.avatar), ss(a.moldura), ss(a.foto), ss(a.presenca) }));
    const std::string texto = chave.dump();
    if (texto == chaveAmigos_)
        return;
    // Stored before the rebuild, so the next call with the same data stops at the comparison
    // above.
    chaveAmigos_ = texto;
    QVBoxLayout* ll = socialAmigos_;
    esvaziarLayout(ll);
    if (!rn.vazia())
        ll->addWidget(new CartaoRecompensaNivel(jogo_, rn), 0, Qt::AlignLeft);
    auto* grupo = new ComandoHome({ tx.t(QStringLiteral("lobby_grupo")), Gx::grupo, [lob] { if (lob) soltar(Nav::grupo(lob, lob->jogo())); } });
    grupo->setObjectName(QStringLiteral("lobby-grupo"));
    ll->addWidget(grupo, 0, Qt::AlignLeft);
    if (comConvites) {
        for (const ConviteGrupo& c : jogo_.convitesGrupo().valor()) {
            // One entry per pending invitation, named after the group's leader; a tap opens the
            // list of groups and does not accept anything by itself.
            auto* conv = new ComandoHome({ tx.t(QStringLiteral("grupo_convite_de"), { { QStringLiteral("nome"), c.lider.nome } }), Gx::sino,
                [lob] { if (lob) soltar(Nav::grupoLista(lob, lob->jogo())); } });
            conv->setObjectName(QStringLiteral("convite-grupo"));
            ll->addWidget(conv, 0, Qt::AlignLeft);
        }
    }
    ll->addWidget(new LinhaDivisoria);
    auto* amigosTela = new ComandoHome({ tx.t(QStringLiteral("amigos")), Gx::amigos, [lob] { if (lob) soltar(Nav::amigos(lob, lob->jogo())); }, false, false, false, int(jogo_.proprio().badges.value(QStringLiteral("amigos"))) });
    amigosTela->setObjectName(QStringLiteral("lobby-amigos"));
    ll->addWidget(amigosTela, 0, Qt::AlignLeft);
    if (amigos.empty()) {
        // The reason for an empty list is chosen in order: a social block comes first, then a
        // guest account, and only then "no friends yet".
        const QString chave = jogo_.proprio().socialBloqueado ? QStringLiteral("social_bloqueado") : jogo_.perfil().convidado ? QStringLiteral("amigos_convidado")
                                                                                                               : QStringLiteral("sem_amigos");
        auto* vazio = new RotuloTarvix(tx.t(chave), corpoEstilo(12, { 1.3, paleta().apagado }));
        vazio->setObjectName(QStringLiteral("amigos-vazio"));
        ll->addWidget(vazio);
    }
    for (const JogadorSocial& a : amigos) {
        // Copied for the callbacks, since `amigos` is a local list that is gone when the row is
        // tapped.
        const QString amigoId = a.id;
        // A tap on the row, away from the invite control, opens the friend's profile.
        auto* r = new AlvoToque;
        r->setObjectName(QStringLiteral("amigo-") + amigoId);
        r->definirSemantica(a.nome);
        r->definirAoTocar([lob, amigoId] { if (lob) soltar(Nav::perfilDe(lob, lob->jogo(), amigoId)); });
        auto* lr = new QHBoxLayout(r);
        lr->setContentsMargins(0, 2, 0, 2);
        lr->addWidget(new AvatarTarvix(dadosAvatar(a, 32)));
        auto* c = new QVBoxLayout;
        c->setSpacing(0);
        c->addWidget(new RotuloTarvix(a.nome, corpoEstilo(12.5, { 1.3, paleta().texto, 700 }), { Qt::AlignLeft, 1 }));
        const QString p = a.presenca;
        c->addWidget(new RotuloTarvix(tx.t(QStringLiteral("presenca_") + p), corpoEstilo(10.5, { 1.3, corPresenca(p) }), { Qt::AlignLeft, 1 }));
        lr->addLayout(c, 1);
        // The invitation is offered for exactly "online". A friend searching for a match sorts
        // into the same group but gets no button.
        if (p == QLatin1String("online")) {
            const QString id = a.id;
            const QString nome = a.nome;
            auto* conv = new IconeToque({ Gx::grupo, tx.t(QStringLiteral("convidar_time_x"), { { QStringLiteral("x"), nome } }),
                [lob, id, nome] { if (lob) soltar([](QPointer<Lobby> lob, QString id, QString nome) -> QCoro::Task<> {
                    co_await convidarParaTime(lob, lob->jogo(), id, nome, true);
                }(lob, id, nome)); },
                paleta().ouro, 18 });
            conv->setObjectName(QStringLiteral("pc_convidar_") + id);
            lr->addWidget(conv);
        }
        ll->addWidget(r);
    }
    // Takes the spare height, so a short list stays at the top.
    ll->addStretch(1);
    mostrarFilhos(ll);
}

// Brings the lobby in line with the game state without replacing what has not changed. The top bar
// is rebuilt for a new language or when the play button no longer fits the queue; the wallet,
// queue panel, scenery, home page and social column are updated in place.
void LobbyDesktop::atualizar()
{
    const Textos tx(jogo_.lingua());
    Fila& f = lobby_.fila();
    const bool parada = f.estado() == EstadoFila::parada;
    // A language change redraws the top bar in the new language at once.
    const bool linguaMudou = lingua_ != jogo_.lingua();
    // Remembered right after the comparison, so one change of language causes one rebuild.
    lingua_ = jogo_.lingua();
    if (linguaMudou)
        montarTopo();
    else if (auto* j = findChild<ComandoHome*>(QStringLiteral("jogar")); j && j->campos().acao.operator bool() != parada)
        montarTopo();
    // This control is built once in the constructor with a translated name, so the name has to be
    // renewed here.
    if (auto* c = findChild<AlvoToque*>(QStringLiteral("cancelar-busca")))
        c->definirSemantica(tx.t(QStringLiteral("cancelar_busca")));
    // A purchase on a page above the home changes the wallet while the top bar stays.
    if (auto* c = findChild<ChipMoeda*>(QStringLiteral("chip-lumens")))
        c->definirValor(jogo_.proprio().carteira.lumens);
    if (auto* c = findChild<ChipMoeda*>(QStringLiteral("chip-prismas")))
        c->definirValor(jogo_.proprio().carteira.prismas);
    painelBusca_->setVisible(!parada);
    if (!parada) {
        // The default also serves as the text for an ongoing search; the other active states
        // replace it below.
        QString t = QStringLiteral("procurando_partida");
        if (f.estado() == EstadoFila::entrando)
            t = QStringLiteral("entrando_fila");
        else if (f.estado() == EstadoFila::aguardandoServidor)
            t = QStringLiteral("aguardando_servidor");
        else if (f.estado() == EstadoFila::pronta)
            t = QStringLiteral("partida_encontrada");
        buscaTitulo_->definirTexto(maiusculas(tx.t(t)));
        painelBusca_->setAccessibleName(tx.t(t) + QLatin1Char(' ') + tx.duracao(f.esperaS()));
        // While waiting for a server, the second line gives the reason instead of the time and the
        // player count. The spoken name above still carries the waiting time.
        buscaTempo_->definirTexto(f.estado() == EstadoFila::aguardandoServidor
                ? tx.t(QStringLiteral("servidores_cheios"))
                : tx.duracao(f.esperaS()) + QStringLiteral(" \u00b7 ") + tx.t(QStringLiteral("jogadores_x"), { { QStringLiteral("a"), QString::number(f.encontrados()) }, { QStringLiteral("b"), QString::number(f.precisa()) } }));
    }
    atualizarCenario();
    // The home page is updated even when another page covers it, so it is current when that page
    // closes.
    if (auto* inicio = dynamic_cast<InicioPc*>(paginas_->rotas().first()->conteudo()))
        inicio->atualizar();
    atualizarSocial();
}

void LobbyDesktop::refazerTextos()
{
    // Clearing the stored language makes `atualizar` see a change and rebuild the top bar; the
    // cleared friends key does the same for the list, since no dumped array is an empty text. The
    // home page must clear its keys before `atualizar` reaches it.
    lingua_.clear();
    chaveAmigos_.clear();
    if (auto* inicio = dynamic_cast<InicioPc*>(paginas_->rotas().first()->conteudo()))
        inicio->refazerTextos();
    atualizar();
}

// Tells the nearest scenery above the lobby whether to move: on the home page, or on any page
// while a match is being sought. Without such a parent nothing happens. It depends on `pagina_`
// and the queue, so it has to be called after either changes.
void LobbyDesktop::atualizarCenario()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<CenarioMenu*>(w)) {
            c->definirAnimar(pagina_ == Pagina::inicio || lobby_.fila().estado() != EstadoFila::parada);
            return;
        }
}

#include "moc_desktop_lobby.cpp"
