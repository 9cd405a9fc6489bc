/*
 * Draws the hero-select grid with its filter strip and search field, and turns input into
 * callbacks. Taps and typed text go out through Acoes; filters, focus and tile states come in
 * through atualizar, which hides or shows each tile. Then dispor places the tiles that are not
 * hidden, and mostrarFoco scrolls to the focused one. That order matters, because each step reads
 * what the one before it left, and the tiles' own hidden flags are the shared record of what
 * passes the filters.
 */
#include "src/telas/partida/escolha/grade_herois.h"

#include "sim/src/dados/herois.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/partida/escolha/visuais.h"
#include "ui/kit/animacao.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/alfa.h"
#include "ui/tema/estilo_kit.h"
#include "ui/tema/pixmap_guardado.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The 16 below the 60 square holds the name, so tiles repeat every 64 across and every 80 down.
// colunasGrade and mostrarFoco write these sums as plain numbers, so all of them must change
// together.
constexpr double ladoTileHeroi = 60;
constexpr double alturaTile = 76;
constexpr double passoGrade = 4;
constexpr double margem = 3;

// A free tile has no label and gives an empty key; both callers ask only for the other states.
QString chaveEstado(EstadoTile e)
{
    switch (e) {
    case EstadoTile::escolhido:
        return QStringLiteral("es_estado_escolhido");
    case EstadoTile::banido:
        return QStringLiteral("es_estado_banido");
    case EstadoTile::bloqueado:
        return QStringLiteral("es_estado_bloqueado");
    case EstadoTile::livre:
        break;
    }
    return {};
}

// Indexed by the enum's number, so the order must follow sim::Papel. The names end up only in the
// chips' object names.
const char* nomeDeclarado(sim::Papel p)
{
    static const char* nomes[] = { "guardiao", "vanguarda", "duelista", "arcanista", "atirador", "tecela" };
    return nomes[int(p)];
}

// Everything over the tile's icon: the dimming of a tile that cannot be picked, the role mark,
// the state strip, the focus frame and the name line.
class SobreTile : public QWidget {
public:
    explicit SobreTile(TileHeroi* t)
        : QWidget(t)
        , t_(t)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scenery behind moves and repaints every tile over it. The drawn marks are kept as
        // pictures per hero and state (and per focus for the frame), on later visits too; the
        // texts are drawn in place, where their edges blend with what is under them.
        const qreal razao = devicePixelRatioF();
        // Size and pixel ratio are part of both picture keys, so a picture made for one screen
        // density is not reused on another.
        const QString medida = QStringLiteral("%1x%2@%3").arg(width()).arg(height()).arg(razao);
        const sim::HeroiDef& h = sim::heroiPorId(t_->heroi().toStdString());
        const QRectF quadro(0, 0, ladoTileHeroi, ladoTileHeroi);
        const EstadoTile estado = t_->estado();
        const bool livre = estado == EstadoTile::livre;
        const bool focado = t_->focado();
        QPainter p(this);
        // Focus is left out of this key because the frame is a separate picture. Moving the focus
        // therefore redraws no marks, and one frame picture serves all heroes of the same size.
        desenharGuardado(p, QPointF(0, 0), QStringLiteral("marcas-tile:%1:%2:").arg(t_->heroi()).arg(int(estado)) + medida, size(), razao,
            [&](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing);
                if (!livre)
                    q.fillRect(quadro, comAlfa(paleta().fundo, 0.6)); // the icon at 40 %
                pintarIconePapel(q, QRectF(2, 2, 16, 16), h.papel, corPapel(h.papel));
                if (!livre) {
                    const QRectF faixa(0, ladoTileHeroi - 20, ladoTileHeroi, 20);
                    q.fillRect(faixa, comAlfa255(paleta().fundo, 238));
                    const bool banido = estado == EstadoTile::banido;
                    pintarIcone(q, QRectF(2, faixa.top() + 2, 16, 16), banido ? Gx::fechar : Gx::cadeado, banido ? paleta().erro : paleta().texto);
                }
            });
        p.setRenderHint(QPainter::Antialiasing);
        if (!livre)
            pintarTexto(p, QRectF(19, ladoTileHeroi - 18, ladoTileHeroi - 21, 16), Textos::de(this).t(chaveEstado(estado)),
                corpoEstilo(11, { .peso = 700 }), { .maxLinhas = 1, .encolher = true });
        desenharGuardado(p, QPointF(0, 0), QStringLiteral("moldura-tile:%1:").arg(int(focado)) + medida, size(), razao, [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            if (focado) {
                // The pen is centred on its path, so an inset of half its width keeps the whole
                // line inside the square: 1.25 for 2.5 here, 0.5 for 1 below.
                q.setPen(QPen(paleta().ouro, 2.5));
                q.drawRect(quadro.adjusted(1.25, 1.25, -1.25, -1.25));
            } else {
                q.setPen(QPen(paleta().linha, 1));
                q.drawRect(quadro.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        });
        const QColor corNome = focado ? paleta().ouro : livre ? paleta().texto
                                                              : paleta().apagado;
        pintarTexto(p, QRectF(0, ladoTileHeroi, ladoTileHeroi, 16), nomeDoHeroi(t_->heroi(), TP::linguaDe(this)),
            corpoEstilo(11.5, { .cor = corNome, .peso = focado ? 800 : 600 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }

private:
    TileHeroi* t_;
};

} // namespace

// ---- Tile ----

TileHeroi::TileHeroi(QString heroi, std::function<void(const QString&)> tocar, QWidget* pai)
    : QWidget(pai)
    , heroi_(std::move(heroi))
    , tocar_(std::move(tocar))
{
    setObjectName(QStringLiteral("retrato-") + heroi_);
    setFixedSize(int(ladoTileHeroi), int(alturaTile));
    icone_ = new IconeTile(heroi_, QString(), false, this);
    icone_->setGeometry(0, 0, int(ladoTileHeroi), int(ladoTileHeroi));
    // Created after the icon because later siblings stack on top. The tile owns it as a child, and
    // resizeEvent gives it its size.
    new SobreTile(this);
    // The fields already hold these values, but iniciado_ is still false, so this first call gets
    // past the early return and sets the icon, name and cursor.
    definir(EstadoTile::livre, false);
}

// atualizar calls this for every tile on every update, so an unchanged tile leaves at once without
// repainting.
void TileHeroi::definir(EstadoTile estado, bool focado)
{
    if (iniciado_ && estado == estado_ && focado == focado_)
        return;
    iniciado_ = true;
    estado_ = estado;
    focado_ = focado;
    icone_->definir(heroi_, QString(), estado == EstadoTile::escolhido || estado == EstadoTile::bloqueado);
    const QString nome = nomeDoHeroi(heroi_, TP::linguaDe(this));
    setAccessibleName(estado == EstadoTile::livre ? nome : nome + QStringLiteral(", ") + Textos::de(this).t(chaveEstado(estado)));
    setCursor(tocavel() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->update();
    update();
}

// Returns whether the tap was passed on. A focused tile stays tappable even when it is not free.
// The tile does not change itself here; a new state or focus arrives through definir.
bool TileHeroi::tocar()
{
    if (!tocavel() || !tocar_)
        return false;
    tocar_(heroi_);
    return true;
}

void TileHeroi::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRectF(0, 0, ladoTileHeroi, ladoTileHeroi), paleta().fundo);
    if (focado_)
        p.fillRect(QRectF(0, ladoTileHeroi, ladoTileHeroi, 3), comAlfa255(paleta().preto, 170)); // hard shadow below
}

void TileHeroi::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing outside the tile cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        tocar();
}

void TileHeroi::resizeEvent(QResizeEvent*)
{
    // The icon keeps the 60 square set in the constructor; the overlay takes the full 60 x 76
    // because it also draws the name line.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != icone_)
            w->setGeometry(rect());
}

// ---- Filter strip ----

class ChipFiltro : public AlvoToque {
public:
    ChipFiltro(std::optional<sim::Papel> papel, QString rotulo, std::function<void()> aoTocar, QWidget* pai)
        : AlvoToque(pai)
        , papel_(papel)
        , rotulo_(std::move(rotulo))
    {
        setObjectName(QStringLiteral("filtro-") + (papel ? QString::fromLatin1(nomeDeclarado(*papel)) : QStringLiteral("todos")));
        definirAoTocar(std::move(aoTocar));
        definirSemantica(rotulo_);
    }
    void definir(bool selecionado, bool compacto)
    {
        selecionado_ = selecionado;
        compacto_ = compacto;
        definirSelecionado(selecionado);
        update();
    }
    const QString& rotulo() const { return rotulo_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor ouro = paleta().ouro;
        p.setPen(QPen(selecionado_ ? ouro : paleta().linha, 1));
        p.setBrush(selecionado_ ? comAlfa(ouro, 0.18) : comAlfa(paleta().campo, 0.75));
        p.drawRoundedRect(r, 6, 6);
        const double icone = compacto_ ? 10 : 14;
        const double vao = compacto_ ? 2 : 3;
        const EstiloTexto estilo = corpoEstilo(11, { .cor = selecionado_ ? ouro : paleta().texto, .peso = 700 }).comTamanho(11);
        // Icon, gap and label are centred as one group. A label 30 wide makes 14 + 3 + 30 = 47,
        // which leaves 4 on each side of the 55 wide chip that FaixaFiltros gives it.
        const double lt = std::ceil(larguraTexto(rotulo_, estilo));
        const double total = icone + vao + lt;
        const double x = (width() - total) / 2;
        const QColor corIcone = selecionado_ ? ouro : paleta().apagado;
        pintarIconePapel(p, QRectF(x, (height() - icone) / 2, icone, icone), papel_, corIcone);
        pintarTexto(p, QRectF(x + icone + vao, 0, lt + 1, height()), rotulo_, estilo, { .maxLinhas = 1 });
    }

private:
    std::optional<sim::Papel> papel_;
    QString rotulo_;
    bool selecionado_ = false;
    bool compacto_ = false;
};

class FaixaFiltros : public QWidget {
public:
    FaixaFiltros(std::function<void(std::optional<sim::Papel>)> definir, QWidget* pai)
        : QWidget(pai)
    {
        setObjectName(QStringLiteral("faixa-filtros"));
        rolagem_ = new QScrollArea(this);
        rolagem_->setObjectName(QStringLiteral("rolagem-filtros"));
        rolagem_->setFrameShape(QFrame::NoFrame);
        rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area takes ownership of this widget but does not size it; resizeEvent does
        // that once the chip widths are known.
        interno_ = new QWidget;
        rolagem_->setWidget(interno_);
        semFundo(rolagem_);
        const QString lingua = TP::linguaDe(pai);
        const Textos tx = Textos::de(pai);
        // The chip for all roles comes first, so role i sits at index i + 1. selecionar relies on
        // this offset.
        chips_.push_back(new ChipFiltro(
            std::nullopt, tx.t(QStringLiteral("es_todos")), [definir] { definir(std::nullopt); }, interno_));
        for (int i = 0; i < 6; ++i) {
            const auto p = sim::Papel(i);
            chips_.push_back(new ChipFiltro(
                p, nomePapel(p, lingua), [definir, p] { definir(p); }, interno_));
        }
        // A child of the strip, not of the scrolled content, so it stays at the right edge while
        // the chips move under it.
        dica_ = new IconeTarvix(Gx::avancar, 14, paleta().ouro, this);
        dica_->setObjectName(QStringLiteral("mais-funcoes"));
        dica_->setAccessibleName(tx.t(QStringLiteral("es_mais_funcoes")));
        connect(rolagem_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { atualizarDica(); });
    }
    // The role is kept so that resizeEvent can call this again after compacto_ changes. Role 2
    // selects chip 3, and no role selects chip 0.
    void selecionar(std::optional<sim::Papel> papel)
    {
        papel_ = papel;
        for (std::size_t i = 0; i < chips_.size(); ++i)
            chips_[i]->definir(i == 0 ? !papel : papel && int(*papel) == int(i) - 1, compacto_);
    }
    bool transborda() const { return transborda_; }

protected:
    // Measures the chips at normal size first and goes compact only if they do not fit. Seven
    // labels 30 wide need 7 * 55 + 18 = 403, so a width of 400 turns compact, where 7 * 44 + 6 =
    // 314 fits. At 300 even that overflows and the strip scrolls. No chip gets narrower than 44.
    void resizeEvent(QResizeEvent*) override
    {
        const double W = width();
        const EstiloTexto estilo = corpoEstilo(11, { .peso = 700 });
        std::vector<double> ws;
        double soma = 0;
        for (ChipFiltro* c : chips_) {
            ws.push_back(std::ceil(larguraTexto(c->rotulo(), estilo)));
            soma += std::max(ws.back() + 25, 44.0);
        }
        compacto_ = soma + 18 > W;
        soma = 0;
        for (double& w : ws) {
            w = std::max(w + (compacto_ ? 14 : 25), 44.0);
            soma += w;
        }
        const double vao = compacto_ ? 1 : 3;
        transborda_ = soma + 6 * vao > W + 0.1;
        double x = 0;
        for (std::size_t i = 0; i < chips_.size(); ++i) {
            chips_[i]->setGeometry(int(std::lround(x)), 0, int(std::lround(ws[i])), 44);
            x += ws[i] + vao;
        }
        // The gap after the last chip is taken off again. When the strip overflows, 16 extra let
        // the last chip scroll clear of the 14 wide arrow.
        interno_->resize(int(std::ceil(x - vao + (transborda_ ? 16 : 0))), 44);
        rolagem_->setGeometry(0, 0, width(), 44);
        dica_->setVisible(transborda_);
        dica_->move(width() - 14, (44 - 14) / 2);
        dica_->raise();
        selecionar(papel_);
        atualizarDica();
    }
    void atualizarDica()
    {
        QScrollBar* b = rolagem_->horizontalScrollBar();
        // Within one pixel of the end the arrow turns back, since nothing more lies to the right.
        dica_->definirIcone(b->maximum() - b->value() <= 1 ? Gx::voltar : Gx::avancar);
    }

private:
    QScrollArea* rolagem_;
    QWidget* interno_;
    std::vector<ChipFiltro*> chips_;
    IconeTarvix* dica_;
    std::optional<sim::Papel> papel_;
    bool compacto_ = false;
    bool transborda_ = false;
};

// ---- Grid ----

GradeHerois::GradeHerois(Acoes acoes, QWidget* pai)
    : QWidget(pai)
    , acoes_(std::move(acoes))
{
    setObjectName(QStringLiteral("grade"));
    const Textos tx = Textos::de(pai);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* topo = new QWidget;
    topo->setFixedHeight(44);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(0, 0, 0, 0);
    // The strip and the search field share this row with equal stretch; alternarBusca shows one
    // and hides the other.
    faixa_ = new FaixaFiltros(acoes_.definirPapel, this);
    linha->addWidget(faixa_, 1);
    campo_ = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("es_buscar"))) });
    campo_->setObjectName(QStringLiteral("busca-herois"));
    auto* limpar = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("es_limpar_busca")), .aoTocar = [this] {
                                       campo_->definirTexto(QString());
                                       if (acoes_.definirBusca)
                                           acoes_.definirBusca(QString());
                                   },
        .cor = paleta().apagado,
        .tamanho = 22 });
    campo_->definirFinal(limpar);
    campo_->hide();
    // atualizar stores busca_ before it writes the field, so its own write compares equal here and
    // is not reported back as typing.
    connect(campo_, &CampoTarvix::textoMudou, this, [this](const QString& t) {
        if (t != busca_ && acoes_.definirBusca)
            acoes_.definirBusca(t);
    });
    linha->addWidget(campo_, 1);
    alternar_ = new IconeToque({ .icone = Gx::busca, .rotulo = tx.t(QStringLiteral("es_buscar")), .aoTocar = [this] { alternarBusca(); }, .cor = paleta().apagado, .tamanho = 20 });
    alternar_->setObjectName(QStringLiteral("alternar-busca"));
    linha->addWidget(alternar_);
    col->addWidget(topo);

    rolagem_ = new QScrollArea;
    rolagem_->setObjectName(QStringLiteral("grade-herois"));
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown so that the viewport width, and with it the column count, does not change when
    // filtering shortens the list.
    rolagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rolagem_->verticalScrollBar()->setStyle(estiloRolagemFina());
    conteudo_ = new QWidget;
    rolagem_->setWidget(conteudo_);
    semFundo(rolagem_);
    // One tile per hero, in table order, made once. conteudo_ owns them; tiles_ and porId_ only
    // point to them.
    for (const sim::HeroiDef& h : sim::herois()) {
        auto* t = new TileHeroi(
            qs(h.id), [this](const QString& id) { if (acoes_.tocar) acoes_.tocar(id); }, conteudo_);
        tiles_.push_back(t);
        porId_[t->heroi()] = t;
    }
    col->addWidget(rolagem_, 1);
    vazio_ = new EstadoVazio(tx.t(QStringLiteral("es_sem_resultado")), Gx::colecao);
    vazio_->hide();
    col->addWidget(vazio_, 1);
}

// Changes only what the top row shows. A search text stays in force after the field is hidden,
// which is why atualizar tints this button while the text is not empty.
void GradeHerois::alternarBusca()
{
    modoBusca_ = !modoBusca_;
    faixa_->setVisible(!modoBusca_);
    campo_->setVisible(modoBusca_);
    if (modoBusca_)
        campo_->linha()->setFocus();
    const Textos tx = Textos::de(this);
    if (auto* i = alternar_->iconeTarvix())
        i->definirIcone(modoBusca_ ? Gx::voltar : Gx::busca);
    alternar_->definirSemantica(tx.t(modoBusca_ ? QStringLiteral("voltar") : QStringLiteral("es_buscar")));
}

TileHeroi* GradeHerois::tile(const QString& heroi) const
{
    const auto it = porId_.find(heroi);
    return it == porId_.end() ? nullptr : it->second;
}

// Asks isHidden and not isVisible, because a tile that passes the filters is still not visible
// while the grid itself is not on screen.
QStringList GradeHerois::visiveis() const
{
    QStringList r;
    for (TileHeroi* t : tiles_)
        if (!t->isHidden())
            r << t->heroi();
    return r;
}

void GradeHerois::atualizar(std::optional<sim::Papel> papel, const QString& busca, const QString& foco,
    const std::function<EstadoTile(const QString&)>& estado)
{
    // The focus of the very first call is not counted as new, so opening the screen does not clear
    // the filters.
    const bool focoNovo = focoIniciado_ && foco != foco_;
    focoIniciado_ = true;
    papel_ = papel;
    busca_ = busca;
    foco_ = foco;
    faixa_->selecionar(papel);
    if (campo_->texto() != busca)
        campo_->definirTexto(busca);
    if (auto* i = alternar_->iconeTarvix())
        i->definirCor(busca.isEmpty() ? paleta().apagado : paleta().ciano);
    for (TileHeroi* t : tiles_) {
        const sim::HeroiDef& h = sim::heroiPorId(t->heroi().toStdString());
        // The flag must be set on all tiles before dispor runs, since it skips the hidden ones
        // when it counts positions.
        t->setHidden(!((!papel || h.papel == *papel) && casaBusca(h, busca)));
        t->definir(estado ? estado(t->heroi()) : EstadoTile::livre, t->heroi() == foco);
    }
    dispor();
    // A hero given from outside that the filters hide clears them once this frame is drawn.
    if (focoNovo && sim::heroiExiste(foco.toStdString())) {
        const sim::HeroiDef& h = sim::heroiPorId(foco.toStdString());
        if ((papel && h.papel != *papel) || !casaBusca(h, busca)) {
            QPointer<GradeHerois> eu(this);
            // Waits for the event loop, so the owner is not called back from inside its own call
            // to atualizar. Both filters are cleared even if only one hides the hero.
            QTimer::singleShot(0, this, [eu] {
                if (!eu)
                    return;
                if (eu->acoes_.definirPapel)
                    eu->acoes_.definirPapel(std::nullopt);
                if (eu->acoes_.definirBusca)
                    eu->acoes_.definirBusca(QString());
            });
        }
    }
}

void GradeHerois::resizeEvent(QResizeEvent*) { dispor(); }

// Places the shown tiles row by row and centres the block. A viewport 400 wide gives 6 columns and
// a block of 360 + 20 + 6 = 386, so x0 is 7 and the first two tiles start at 10 and 74.
void GradeHerois::dispor()
{
    const double disponivel = rolagem_->viewport()->width();
    colunas_ = colunasGrade(disponivel);
    const double largura = colunas_ * ladoTileHeroi + (colunas_ - 1) * passoGrade + 2 * margem;
    const double x0 = std::max(0.0, std::floor((disponivel - largura) / 2));
    int i = 0;
    for (TileHeroi* t : tiles_) {
        if (t->isHidden())
            continue;
        const int linha = i / colunas_, coluna = i % colunas_;
        t->move(int(x0 + margem + coluna * (ladoTileHeroi + passoGrade)), int(margem + linha * (alturaTile + passoGrade)));
        ++i;
    }
    // Rounds up to whole rows: 13 tiles in 6 columns make 3 rows and a height of 3 * 80 - 4 + 6 =
    // 242.
    const int linhas = (i + colunas_ - 1) / colunas_;
    conteudo_->resize(int(disponivel), int(std::max(0.0, linhas * (alturaTile + passoGrade) - passoGrade + 2 * margem)));
    rolagem_->setVisible(i > 0);
    vazio_->setVisible(i == 0);
    // Comes last because the scroll range follows the content size set above.
    mostrarFoco();
}

// Scrolls only when the focus, the shown tiles, the columns or the viewport height differ from the
// last call. Without this key each update would pull the list back to the focus while the player
// scrolls.
void GradeHerois::mostrarFoco()
{
    const QStringList vis = visiveis();
    const int H = rolagem_->viewport()->height();
    const QString chave = foco_ + QLatin1Char('/') + vis.join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(colunas_)
        + QStringLiteral("/80.0/") + QString::number(H);
    if (chave == chaveFoco_)
        return;
    chaveFoco_ = chave;
    const int indice = int(vis.indexOf(foco_));
    if (indice < 0)
        return;
    QScrollBar* b = rolagem_->verticalScrollBar();
    // Moves just far enough to show the whole row. With 6 columns, index 20 is in row 3, from 243
    // to 319; a viewport 200 high standing at 0 then goes to 119. A row already in view leaves the
    // target unchanged.
    const double topo = (indice / colunas_) * (alturaTile + passoGrade) + margem;
    double alvo = b->value();
    if (topo < alvo)
        alvo = topo;
    else if (const double fundo = topo + 80 - 4; fundo > alvo + H)
        alvo = fundo - H;
    alvo = std::clamp(alvo, 0.0, double(b->maximum()));
    if (!isVisible() || animacoesDesligadas() || int(alvo) == b->value()) {
        b->setValue(int(alvo));
        return;
    }
    // A short ease-out glide to the focused row.
    if (!rolar_) {
        // Made on first use and then kept. Its callback reads both ends from members, so the same
        // object serves later glides.
        rolar_ = new Animacao(this, std::chrono::milliseconds(220));
        rolar_->aoMudar = [this](double t) {
            const double e = 1 - std::pow(1 - t, 3);
            rolagem_->verticalScrollBar()->setValue(int(std::lround(rolarDe_ + (rolarAte_ - rolarDe_) * e)));
        };
    }
    // Starts from the bar's present value, so a new target during a glide continues from where the
    // list stands. Both ends must be set before the animation restarts.
    rolarDe_ = b->value();
    rolarAte_ = alvo;
    rolar_->definirValor(0);
    rolar_->avancar();
}

#include "moc_grade_herois.cpp"
