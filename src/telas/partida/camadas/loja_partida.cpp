/*
 * Runs the in-match shop: which items a tab offers, whether an item can be bought, and the panel
 * that draws this and reacts to the pointer. Free functions derive the lists and the purchase
 * refusals from the client state, and the panel calls them again when it needs them instead of
 * storing the results. Painting and hit testing share the same rectangle methods, so a layout
 * change belongs there. Pointer events change the selection, tab or scroll offset and ask for a
 * repaint, while buying, selling and closing leave through callbacks that instalarLoja binds to
 * the match screen.
 */
#include "src/telas/partida/camadas/loja_partida.h"

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/loja.h"
#include "src/partida/hud/texto_cabe.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/servicos/arte.h"
#include "src/telas/partida/camadas/paineis_apoio.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/kit/botao.h"
#include "ui/kit/icones.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QColor kCiano = paleta().ciano;
const QColor kBorda = paleta().linha;
const QColor kFundo = paleta().superficie;
const QColor kAbaAtiva = paleta().painel;

// Tab 0 is the recommended list, so category k sits on tab k + 1; kAbas must stay one more than
// this array's size.
constexpr std::array<sim::CategoriaItem, 5> kCategorias { sim::CategoriaItem::movimento, sim::CategoriaItem::ataque,
    sim::CategoriaItem::magia, sim::CategoriaItem::defesa, sim::CategoriaItem::suporte };
constexpr double kPad = 12;
constexpr double kAbasW = 118;
constexpr double kDetalheW = 210;
constexpr double kTileW = 92;
constexpr double kTileH = 98;
constexpr double kEspaco = 6;

QString nomeItem(const sim::ItemDef& d, const TP& tp) { return tp.t(d.nome); }

bool noInventario(const std::vector<QString>& inv, const QString& id) { return std::find(inv.begin(), inv.end(), id) != inv.end(); }

QString textoCategoria(sim::CategoriaItem c, const TP& tp) { return tp.t(sim::nomeCategoria(c)); }

} // namespace

// ---- Rules ----

std::optional<QString> motivoCompra(const sim::ItemDef& item, const EstadoCliente& estado, const TP& tp)
{
    // Returns the first refusal found, so the order sets which message wins: a full inventory away
    // from base reports the full inventory. An empty result means that the item can be bought now.
    const std::vector<QString> inv = estado.inventario();
    const QString id = qs(item.id);
    // Parts of other recipes may be owned more than once; a finished item that is no part may not.
    // Boots are left to the next check, which allows one pair of any kind.
    if (!item.bota && !ehComponente(item.id) && noInventario(inv, id))
        return tp.jaTem();
    if (item.bota)
        for (const QString& i : inv)
            if (const sim::ItemDef* d = sim::itemPorId(i.toStdString()); d && d->bota)
                return tp.umaBota();
    // Pieces the purchase consumes free their slots first. With 6 items, 2 of them used, 6 - 2 = 4
    // leaves room; with none used, 6 >= 6 is full.
    if (int(inv.size()) - int(estado.pecasUsadas(item).size()) >= 6)
        return tp.cheio();
    if (!estado.lojaAqui())
        return tp.lojaNaBaseCurto();
    if (estado.ouro() < estado.precoCompra(item))
        return tp.semOuro();
    return std::nullopt;
}

std::vector<bool> partesPossuidas(const std::vector<std::string>& receita, const std::vector<QString>& possuidas)
{
    // Each match is removed from a copy, so one owned piece covers one recipe entry: a recipe of
    // A, A with one A owned gives true, false.
    std::vector<QString> resto = possuidas;
    std::vector<bool> r;
    for (const std::string& parte : receita) {
        const auto it = std::find(resto.begin(), resto.end(), qs(parte));
        r.push_back(it != resto.end());
        if (it != resto.end())
            resto.erase(it);
    }
    return r;
}

bool ehComponente(const std::string& id)
{
    // Searches the recipes of the whole item table, not just the catalogue of this match.
    for (const sim::ItemDef& d : sim::itens())
        if (std::find(d.receita.begin(), d.receita.end(), id) != d.receita.end())
            return true;
    return false;
}

std::vector<QString> construcaoDaLoja(const EstadoCliente& estado, const sim::HeroiDef& def)
{
    const auto catalogo = estado.catalogoItens();
    const auto vende = [&catalogo](const std::string& id) {
        return std::any_of(catalogo.begin(), catalogo.end(), [&id](const sim::ItemDef* d) { return d->id == id; });
    };
    std::vector<QString> r;
    // Keeps the hero's build order but drops what this match does not sell. If nothing is left,
    // the first catalogue item is used, so the result is empty only when the catalogue is.
    for (const std::string& id : def.build)
        if (vende(id))
            r.push_back(qs(id));
    if (r.empty() && !catalogo.empty())
        r.push_back(qs(catalogo.front()->id));
    return r;
}

std::vector<std::pair<QString, QString>> sugestoesLoja(const EstadoCliente& estado, const sim::HeroiDef& def, const TP& tp)
{
    std::vector<std::pair<QString, QString>> r;
    if (!estado.evolucao())
        return r;
    std::vector<const sim::HeroiDef*> inimigos;
    // Players without a team are passed over, so they do not count as enemies.
    for (const JogadorSala& j : estado.roster)
        if (j.time && *j.time != estado.time)
            inimigos.push_back(&sim::heroiPorId(ss(j.heroiOuVazio())));
    for (const sim::ItemSugestao& s : sim::itensSituacionais(def, inimigos))
        r.emplace_back(qs(s.item), tp.t(s.motivo));
    return r;
}

std::vector<QString> itensDaAba(const EstadoCliente& estado, const sim::HeroiDef& def, const TP& tp, std::optional<sim::CategoriaItem> aba)
{
    std::vector<QString> r;
    if (!aba) {
        r = construcaoDaLoja(estado, def);
        // n marks where the build ends, so suggestions are compared with the build alone; begin()
        // is fetched again each time because push_back may move the buffer.
        const std::size_t n = r.size();
        for (const auto& [id, motivo] : sugestoesLoja(estado, def, tp))
            if (std::find(r.begin(), r.begin() + std::ptrdiff_t(n), id) == r.begin() + std::ptrdiff_t(n))
                r.push_back(id);
        return r;
    }
    // Collects the items that are part of no recipe, to be appended after the components; both
    // groups keep catalogue order.
    std::vector<QString> outros;
    for (const sim::ItemDef* d : estado.catalogoItens()) {
        if (d->categoria != *aba)
            continue;
        (ehComponente(d->id) ? r : outros).push_back(qs(d->id));
    }
    r.insert(r.end(), outros.begin(), outros.end());
    return r;
}

// ---- Panel ----

LojaPartida::LojaPartida(EstadoCliente& estado, const sim::HeroiDef& def, TP tp, Acoes acoes, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
    , def_(def)
    , tp_(std::move(tp))
    , acoes_(std::move(acoes))
{
    setObjectName(QStringLiteral("loja-partida"));
    setAttribute(Qt::WA_TranslucentBackground);
    const std::vector<QString> construcao = construcaoDaLoja(estado_, def_);
    const std::vector<QString> inv = estado_.inventario();
    // Opens on the first build item not owned yet; with the whole build owned, on its first item.
    for (const QString& id : construcao)
        if (!noInventario(inv, id)) {
            selecionado_ = id;
            break;
        }
    if (!selecionado_ && !construcao.empty())
        selecionado_ = construcao.front();
    estado_.observar(this, [this] { mudou(); });
    atualizarAcao();
}

// Stops a pending long press, whose callback uses this panel.
LojaPartida::~LojaPartida() { pressao_.cancelar(); }

void LojaPartida::definirTp(const TP& tp)
{
    if (tp.lingua == tp_.lingua)
        return;
    tp_ = tp;
    // Clearing the key forces atualizarAcao to rebuild the button in the new language.
    chaveAcao_.clear();
    mudou();
}

void LojaPartida::mudou()
{
    // The action button is a child widget built from the state, so a repaint alone would leave it
    // unchanged.
    atualizarAcao();
    update();
}

std::vector<QString> LojaPartida::itensMostrados() const { return itensDaAba(estado_, def_, tp_, categoria_); }

// The panel takes the left 78% of the widget; the rest is the dimmed strip where a press closes
// the shop.
QRectF LojaPartida::retanguloPainel() const { return QRectF(0, 0, 0.78 * width(), height()); }

QRectF LojaPartida::retanguloFechar() const
{
    const QRectF p = retanguloPainel();
    return QRectF(p.right() - kPad - 44, kPad - 6, 44, 44);
}

QRectF LojaPartida::retanguloSlot(int i) const { return QRectF(kPad + i * (40 + kEspaco), kPad + 44, 40, 40); }

QRectF LojaPartida::retanguloFrasco(int i) const
{
    const QRectF p = retanguloPainel();
    const double w = (p.width() - 2 * kPad - kEspaco) / 2;
    return QRectF(kPad + i * (w + kEspaco), kPad + 44 + 40 + 8, w, 44);
}

// The body starts below the header and the slots, at 12 + 44 + 40 + 10 = 106, or at 158 with the
// flask row. paintEvent and mousePressEvent use the same taticas() test for that row.
double LojaPartida::topoCorpo() const { return kPad + 44 + 40 + 10 + (estado_.taticas() ? 44 + 8 : 0); }

QRectF LojaPartida::areaAbas() const { return QRectF(kPad, topoCorpo(), kAbasW, std::max(0.0, height() - topoCorpo() - kPad)); }

QRectF LojaPartida::areaGrade() const
{
    const QRectF p = retanguloPainel();
    const double x0 = kPad + kAbasW + 10;
    // Takes what remains between the tabs and the detail column, but no less than one tile. In a
    // widget 1000 px wide the panel has 780 and the grid 780 - 140 - 210 - 10 - 12 = 408.
    const double largura = std::max(kTileW, p.width() - x0 - kDetalheW - 10 - kPad);
    return QRectF(x0, topoCorpo(), largura, std::max(0.0, height() - topoCorpo() - kPad));
}

// The gap added to the width makes up for the one the last column does not need: (408 + 6) / 98
// gives 4 columns.
int LojaPartida::colunasGrade() const { return std::max(1, int((areaGrade().width() + kEspaco) / (kTileW + kEspaco))); }

namespace {
constexpr double kPassoAba = 36 + 4;
constexpr int kAbas = 6;

// Keeps an offset between 0 and the overflow; content shorter than the view gives 0, and so does a
// value that is not finite.
double limitar(double v, double conteudo, double vista) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, std::max(0.0, conteudo - vista)); }
} // namespace

// Stored offsets are clamped when read, so a resize or a shorter list needs no correction of the
// field.
double LojaPartida::rolagemAbas() const { return limitar(rolAbas_, kAbas * kPassoAba - 4, areaAbas().height()); }

double LojaPartida::rolagemGrade() const
{
    const int n = int(itensMostrados().size());
    // Rounds the rows up: 9 items in 4 columns make (9 + 3) / 4 = 3 rows, which are 3 * 104 - 6 =
    // 306 px high, without a gap after the last.
    const int linhas = (n + colunasGrade() - 1) / colunasGrade();
    return limitar(rolGrade_, linhas == 0 ? 0 : linhas * (kTileH + kEspaco) - kEspaco, areaGrade().height());
}

double LojaPartida::rolagemTexto() const { return limitar(rolTexto_, alturaTexto(), areaTexto().height()); }

QRectF LojaPartida::retanguloAba(int i) const { return QRectF(kPad, topoCorpo() + i * kPassoAba - rolagemAbas(), kAbasW, 36); }

QRectF LojaPartida::retanguloItem(int i) const { return retanguloItemEm(i, rolagemGrade()); }

// Takes the scroll offset as an argument so that loops read it once: rolagemGrade rebuilds the
// item list on each call. With 4 columns, item 5 lands in column 1, row 1, both counted from 0.
QRectF LojaPartida::retanguloItemEm(int i, double rolagem) const
{
    const QRectF g = areaGrade();
    const int colunas = colunasGrade();
    return QRectF(g.left() + (i % colunas) * (kTileW + kEspaco), g.top() + (i / colunas) * (kTileH + kEspaco) - rolagem, kTileW, kTileH);
}

// Gives the visible rectangle of a control by name, such as "fechar", "aba-2" or "item-0". An
// unknown name, a bad or out-of-range number, or a control scrolled out of view yields an empty
// rectangle.
QRect LojaPartida::areaE2e(const QString& nome) const
{
    const auto indice = [&nome](QLatin1String prefixo, int total) {
        bool ok = false;
        const int i = nome.startsWith(prefixo) ? nome.sliced(prefixo.size()).toInt(&ok) : -1;
        return ok && i >= 0 && i < total ? i : -1;
    };
    QRectF r;
    if (nome == QLatin1String("fechar"))
        r = retanguloFechar();
    else if (const int aba = indice(QLatin1String("aba-"), kAbas); aba >= 0)
        r = retanguloAba(aba) & areaAbas();
    else if (const int item = indice(QLatin1String("item-"), int(itensMostrados().size())); item >= 0)
        r = retanguloItem(item) & areaGrade();
    return r.toAlignedRect() & rect();
}

QRectF LojaPartida::retanguloDetalhe() const
{
    const QRectF p = retanguloPainel();
    return QRectF(p.right() - kPad - kDetalheW, topoCorpo(), kDetalheW, p.height() - topoCorpo() - kPad);
}

std::vector<QRectF> LojaPartida::retangulosReceita() const
{
    std::vector<QRectF> r;
    const sim::ItemDef* d = selecionado_ ? sim::itemPorId(selecionado_->toStdString()) : nullptr;
    if (!d || !estado_.arvore())
        return r;
    const QRectF det = retanguloDetalhe();
    // Counts up from the bottom: 44 for the action button, a gap of 10, and 44 for the tiles
    // themselves.
    const double y = det.bottom() - 44 - 10 - 44;
    for (std::size_t i = 0; i < d->receita.size(); ++i)
        r.emplace_back(det.left() + double(i) * (44 + 4), y, 44, 44);
    return r;
}

// Derives label, action and style from the selection. An owned item offers the sale of its first
// copy, and one not owned offers the purchase. A refusal, from motivoCompra or for being away from
// the shop, becomes the label and leaves the action empty.
void LojaPartida::atualizarAcao()
{
    const sim::ItemDef* d = selecionado_ ? sim::itemPorId(selecionado_->toStdString()) : nullptr;
    QString rotulo;
    std::function<void()> acao;
    VarianteBotao variante = VarianteBotao::ouro;
    if (d) {
        const std::vector<QString> inv = estado_.inventario();
        const QString id = qs(d->id);
        const auto slot = std::find(inv.begin(), inv.end(), id);
        if (slot == inv.end()) {
            const std::optional<QString> motivo = motivoCompra(*d, estado_, tp_);
            if (motivo) {
                rotulo = *motivo;
            } else {
                rotulo = tp_.comprar() + QStringLiteral(" · ") + QString::number(estado_.precoCompra(*d));
                acao = [this, id] {
                    if (acoes_.aoComprar)
                        acoes_.aoComprar(id);
                };
            }
        } else {
            variante = VarianteBotao::secundario;
            const int i = int(slot - inv.begin());
            if (estado_.lojaAqui()) {
                // The sale value is 60% of precoItem rounded down, not of the precoCompra used for
                // buying: 333 * 0.6 = 199.8 shows 199.
                rotulo = tp_.t({ "VENDER", "SELL", "売却" }) + QStringLiteral(" +") + QString::number(int(std::floor(estado_.precoItem(*d) * 0.6)));
                acao = [this, i] {
                    if (acoes_.aoVender)
                        acoes_.aoVender(i);
                };
            } else {
                rotulo = tp_.lojaNaBaseCurto();
            }
        }
    }
    const QString chave = d ? rotulo + QLatin1Char('|') + QString::number(int(variante)) + QLatin1Char('|') + QString::number(bool(acao)) : QString();
    if (chave == chaveAcao_)
        return;
    chaveAcao_ = chave;
    if (acao_) {
        // Later: the button's own tap may have led here.
        acao_->hide();
        acao_->setParent(nullptr);
        acao_->deleteLater();
        acao_ = nullptr;
    }
    if (!d)
        return;
    acao_ = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = std::move(acao), .variante = variante, .largo = true }, this);
    acao_->setObjectName(QStringLiteral("loja-acao"));
    const QRectF det = retanguloDetalhe();
    const int h = acao_->sizeHint().height();
    acao_->setGeometry(int(det.left()), int(det.bottom() - h), int(det.width()), h);
    acao_->show();
}

void LojaPartida::resizeEvent(QResizeEvent*)
{
    // The button gets its geometry only when it is created, and an unchanged key would keep the
    // old one in its old place, so the key is dropped first.
    chaveAcao_.clear();
    atualizarAcao();
}

// ---- Pointer ----

void LojaPartida::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    const QPointF p = e->position();
    if (!retanguloPainel().contains(p)) {
        if (acoes_.aoFechar)
            acoes_.aoFechar();
        return;
    }
    if (retanguloFechar().contains(p)) {
        if (acoes_.aoFechar)
            acoes_.aoFechar();
        return;
    }
    const std::vector<QString> inv = estado_.inventario();
    for (int i = 0; i < 6; ++i)
        if (retanguloSlot(i).contains(p) && i < int(inv.size())) {
            // A held button sells once it has been held long enough; a short press only selects.
            slotPressionado_ = i;
            pressao_.cancelar();
            // When the timer fires it clears the pressed slot first, so the later release selects
            // nothing. Inventory size and shop range are read again because both may have changed
            // during the hold.
            pressao_ = Relogio::atual().depois(this, std::chrono::milliseconds(pressaoLongaMs), [this, i] {
                slotPressionado_.reset();
                if (i < int(estado_.inventario().size()) && estado_.lojaAqui() && acoes_.aoVender)
                    acoes_.aoVender(i);
            });
            return;
        }
    if (estado_.taticas()) {
        for (int i = 0; i < 2; ++i) {
            if (!retanguloFrasco(i).contains(p))
                continue;
            const sim::Frasco f = i == 0 ? sim::Frasco::vigor : sim::Frasco::guarda;
            // The tap buys when the shop is in reach, no flask is held and the gold covers the
            // price; a negative balance counts as 0. The id goes out through aoComprar like an
            // item's. A tap that cannot buy ends here too.
            const bool semFrasco = !estado_.frasco();
            if (estado_.lojaAqui() && semFrasco && std::max(0, estado_.ouro()) >= estado_.frascoPreco() && acoes_.aoComprar)
                acoes_.aoComprar(qs(std::string(sim::idFrasco(f))));
            return;
        }
    }
    // Testing areaAbas as well keeps tabs scrolled out of view from reacting.
    for (int i = 0; i < kAbas && areaAbas().contains(p); ++i)
        if (retanguloAba(i).contains(p)) {
            categoria_ = i == 0 ? std::nullopt : std::optional(kCategorias[std::size_t(i - 1)]);
            // Another tab has another list, so the grid starts at its top; the selected item
            // stays.
            rolGrade_ = 0;
            update();
            return;
        }
    const std::vector<QString> ids = itensMostrados();
    const double rolagem = rolagemGrade();
    for (std::size_t i = 0; i < ids.size() && areaGrade().contains(p); ++i)
        if (retanguloItemEm(int(i), rolagem).contains(p)) {
            selecionado_ = ids[i];
            rolTexto_ = 0;
            mudou();
            return;
        }
    const std::vector<QRectF> receita = retangulosReceita();
    // Selecting a part shows its own recipe, so repeated taps walk down the tree. The rectangles
    // and d->receita share their indices.
    const sim::ItemDef* d = selecionado_ ? sim::itemPorId(selecionado_->toStdString()) : nullptr;
    for (std::size_t i = 0; d && i < receita.size(); ++i)
        if (receita[i].contains(p)) {
            selecionado_ = qs(d->receita[i]);
            rolTexto_ = 0;
            mudou();
            return;
        }
}

void LojaPartida::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // Nothing is set when the press was elsewhere or the long press has already fired. Otherwise
    // this is a short press, and the timer must be cancelled before it can turn into a sale.
    if (!slotPressionado_)
        return;
    const int i = *slotPressionado_;
    slotPressionado_.reset();
    pressao_.cancelar();
    const std::vector<QString> inv = estado_.inventario();
    if (i < int(inv.size())) {
        selecionado_ = inv[std::size_t(i)];
        rolTexto_ = 0;
        mudou();
    }
}

void LojaPartida::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt delivers a double click in place of the second press. On a tile it buys at once if
    // motivoCompra finds no obstacle, which allows a second copy of a component even while the
    // action button offers its sale. Elsewhere it is handled as an ordinary press, so quick taps
    // on other controls are not lost.
    e->accept();
    const std::vector<QString> ids = itensMostrados();
    const double rolagem = rolagemGrade();
    for (std::size_t i = 0; i < ids.size() && areaGrade().contains(e->position()); ++i) {
        if (!retanguloItemEm(int(i), rolagem).contains(e->position()))
            continue;
        selecionado_ = ids[i];
        rolTexto_ = 0;
        const sim::ItemDef* d = sim::itemPorId(ids[i].toStdString());
        if (d && !motivoCompra(*d, estado_, tp_) && acoes_.aoComprar)
            acoes_.aoComprar(ids[i]);
        mudou();
        return;
    }
    mousePressEvent(e);
}

void LojaPartida::wheelEvent(QWheelEvent* e)
{
    e->accept();
    const QPointF p = e->position();
    // One notch moves about one tile row.
    const double dy = -e->angleDelta().y() / 120.0 * 48;
    // The step is added to the clamped offset, so turning the wheel past an end builds up no
    // hidden distance to undo.
    if (areaAbas().contains(p))
        rolAbas_ = rolagemAbas() + dy;
    else if (areaGrade().contains(p))
        rolGrade_ = rolagemGrade() + dy;
    else if (areaTexto().contains(p))
        rolTexto_ = rolagemTexto() + dy;
    else
        return;
    update();
}

// ---- Painting ----

void LojaPartida::pintarIconeItem(QPainter& p, const QRectF& r, const QString& id, double opacidade)
{
    // The given opacity multiplies the painter's, so an icon inside a tile dimmed to 0.55 stays
    // dimmed. save and restore keep the change away from later drawing.
    p.save();
    p.setOpacity(p.opacity() * opacidade);
    const QImage img = imagemPainel(ArtePartida::iconeItem(id), this);
    if (img.isNull())
        pintarIcone(p, QRectF(r.center() - QPointF(12, 12), QSizeF(24, 24)), Gx::loja, kCiano);
    else
        pintarCapa(p, r, img);
    p.restore();
}

void LojaPartida::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.55)));
    const QRectF painel = retanguloPainel();
    QPainterPath forma;
    const double c = 12;
    forma.moveTo(painel.left(), painel.top());
    forma.lineTo(painel.right() - c, painel.top());
    forma.lineTo(painel.right(), painel.top() + c);
    forma.lineTo(painel.right(), painel.bottom());
    forma.lineTo(painel.left() + c, painel.bottom());
    forma.lineTo(painel.left(), painel.bottom() - c);
    forma.closeSubpath();
    QColor fundo = kFundo;
    fundo.setAlphaF(0.96f);
    p.fillPath(forma, fundo);
    p.setPen(QPen(kBorda, 1.2));
    p.drawPath(forma);
    pintarCabecalho(p);
    pintarInventario(p);
    if (estado_.taticas())
        pintarFrascos(p);
    pintarAbas(p);
    pintarGrade(p);
    pintarDetalhe(p);
}

void LojaPartida::pintarCabecalho(QPainter& p)
{
    double x = kPad;
    const double y = kPad;
    const EstiloTexto titulo = tituloEstilo(22, { .cor = paleta().ouro });
    const QString t = tp_.loja();
    const double tw = larguraTexto(t, titulo) + 2;
    pintarTexto(p, QRectF(x, y, tw, 32), t, titulo, { .maxLinhas = 1 });
    x += tw + 12;
    const QImage moeda = imagemPainel(Arte::moeda(QStringLiteral("ouro")), this);
    if (moeda.isNull())
        pintarIcone(p, QRectF(x + 2, y + 8, 16, 16), Gx::circulo, paleta().ouro);
    else
        pintarCapa(p, QRectF(x, y + 6, 20, 20), moeda);
    x += 26;
    const EstiloTexto eo = tituloEstilo(20, { .cor = paleta().ouro });
    const QString ouro = QString::number(estado_.ouro());
    const double ow = larguraTexto(ouro, eo) + 2;
    pintarTexto(p, QRectF(x, y, ow, 32), ouro, eo, { .maxLinhas = 1 });
    x += ow + 12;
    if (!estado_.lojaAqui()) {
        const QString aviso = tp_.lojaVolteBase();
        const EstiloTexto ea = corpoEstilo(12);
        // The notice gets what is left up to 8 px before the close button. Its text is inset by 10
        // on each side, so at 24 px or less hardly anything would fit and it is dropped.
        const double livre = retanguloFechar().left() - 8 - x;
        const double aw = std::min(livre, larguraTexto(aviso, ea) + 20);
        if (aw > 24) {
            const QRectF chip(x, y + 4, aw, 24);
            p.setPen(QPen(comAlfa255(coresPartida().lojaAviso, 153), 1));
            p.setBrush(comAlfa255(coresPartida().lojaAviso, 51));
            p.drawRoundedRect(chip, 12, 12);
            pintarTexto(p, chip.adjusted(10, 0, -10, 0), aviso, ea, { .maxLinhas = 1 });
        }
    }
    pintarIcone(p, QRectF(retanguloFechar().center() - QPointF(11, 11), QSizeF(22, 22)), Gx::fechar, paleta().texto);
}

void LojaPartida::pintarInventario(QPainter& p)
{
    const std::vector<QString> inv = estado_.inventario();
    for (int i = 0; i < 6; ++i) {
        const QRectF r = retanguloSlot(i);
        p.setPen(QPen(kBorda, 1));
        p.setBrush(QColor(0, 0, 0, 0x73));
        p.drawRoundedRect(r, 5, 5);
        if (i < int(inv.size()))
            pintarIconeItem(p, r.adjusted(2, 2, -2, -2), inv[std::size_t(i)]);
    }
}

void LojaPartida::pintarFrascos(QPainter& p)
{
    for (int i = 0; i < 2; ++i) {
        // Same order of flasks as in mousePressEvent; the two must stay in step, or a tap would
        // buy the other flask.
        const sim::Frasco f = i == 0 ? sim::Frasco::vigor : sim::Frasco::guarda;
        const QRectF r = retanguloFrasco(i);
        p.setPen(QPen(kBorda, 1));
        p.setBrush(kAbaAtiva);
        p.drawRoundedRect(r, 6, 6);
        const QString rotulo = tp_.t(sim::rotuloFrasco(f)) + QStringLiteral(" · ")
            + QString::number(estado_.frascoPreco());
        pintarTexto(p, r.adjusted(8, 0, -8, 0), rotulo, tituloEstilo(12, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }
}

void LojaPartida::pintarAbas(QPainter& p)
{
    p.save();
    p.setClipRect(areaAbas());
    for (int i = 0; i < kAbas; ++i) {
        const QRectF r = retanguloAba(i);
        const bool ativa = i == 0 ? !categoria_ : categoria_ == kCategorias[std::size_t(i - 1)];
        p.setPen(Qt::NoPen);
        p.setBrush(ativa ? kAbaAtiva : QColor(0, 0, 0, 0x40));
        p.drawRoundedRect(r, 6, 6);
        const QString t = i == 0 ? tp_.recomendados() : textoCategoria(kCategorias[std::size_t(i - 1)], tp_);
        pintarTexto(p, r.adjusted(10, 0, -6, 0), t, corpoEstilo(13, { .cor = ativa ? paleta().ouro : paleta().texto }), { .maxLinhas = 1 });
    }
    p.restore();
}

void LojaPartida::pintarGrade(QPainter& p)
{
    const std::vector<QString> ids = itensMostrados();
    const int ouro = estado_.ouro();
    const bool arvore = estado_.arvore();
    const QRectF area = areaGrade();
    const double rolagem = rolagemGrade();
    p.save();
    // The selected tile's border stands half outside its tile.
    p.setClipRect(area.adjusted(-2, -1, 2, 1));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const QRectF r = retanguloItemEm(int(i), rolagem);
        // Rows out of view are skipped before the purchase check, which scans inventory and
        // recipes for each tile.
        if (r.bottom() < area.top() || r.top() > area.bottom())
            continue;
        const sim::ItemDef* d = sim::itemPorId(ids[i].toStdString());
        // An id with no definition gets a refusal as well, so it is drawn dimmed, with its raw id
        // as the name and no price.
        const std::optional<QString> motivo = d ? motivoCompra(*d, estado_, tp_) : std::optional(tp_.semOuro());
        // An owned item is refused too but keeps full opacity. The test compares texts, so both
        // must come from the same tp_.
        const bool apagado = motivo && *motivo != tp_.jaTem();
        const bool sel = selecionado_ == ids[i];
        p.save();
        p.setOpacity(apagado ? 0.55 : 1);
        p.setPen(sel ? QPen(paleta().ouro, 2) : QPen(kBorda, 1));
        p.setBrush(sel ? coresPartida().lojaItemEscolhido : coresPartida().lojaItem);
        p.drawRoundedRect(r, 6, 6);
        pintarIconeItem(p, QRectF(r.center().x() - 22, r.top() + 6, 44, 44), ids[i]);
        const QString nome = d ? nomeItem(*d, tp_) : ids[i];
        pintarTexto(p, QRectF(r.left() + 4, r.top() + 54, r.width() - 8, 18), nome, estiloQueCabe(nome, corpoEstilo(11.5), r.width() - 8, 9),
            { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        if (d) {
            const int preco = estado_.precoCompra(*d);
            pintarTexto(p, QRectF(r.left() + 4, r.top() + 72, r.width() - 8, 18), QString::number(preco),
                tituloEstilo(12, { .cor = ouro >= preco ? paleta().ouro : paleta().apagado }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
            if (d->efeitoUnico)
                pintarIcone(p, QRectF(r.right() - 18, r.top() + 4, 14, 14), Gx::estrela, paleta().ouro);
            if (arvore && ehComponente(d->id))
                pintarTexto(p, QRectF(r.left() + 4, r.bottom() - 16, r.width() - 8, 14), tp_.pecas(), corpoEstilo(10, { .cor = kCiano }), { .maxLinhas = 1 });
        }
        p.restore();
    }
    p.restore();
}

QString LojaPartida::textoDetalhe(const sim::ItemDef& d) const
{
    const QString id = qs(d.id);
    QStringList partes;
    // Reasons for a situational suggestion come before the description, with a blank line between
    // them. alturaTexto and pintarDetalhe both use this text, which keeps the scroll range right.
    for (const auto& [sid, motivo] : sugestoesLoja(estado_, def_, tp_))
        if (sid == id)
            partes << motivo;
    partes << tp_.t(d.descricao);
    return partes.join(QStringLiteral("\n\n"));
}

QRectF LojaPartida::areaTexto() const
{
    const sim::ItemDef* d = selecionado_ ? sim::itemPorId(selecionado_->toStdString()) : nullptr;
    if (!d)
        return {};
    const QRectF det = retanguloDetalhe();
    const double y = det.top() + 56;
    const std::vector<QRectF> receita = retangulosReceita();
    // Ends above whatever lies below: the action button (54), or the recipe with its heading (98 +
    // 24 = 122). A unique effect takes 74 more, a box of 66 with 4 px above and below. With both,
    // a column 400 high leaves 400 - 122 - 74 - 56 = 148.
    const double fim = (receita.empty() ? det.bottom() - 54 : receita.front().top() - 24) - (d->efeitoUnico ? 74 : 0);
    return QRectF(det.left(), y, det.width(), std::max(0.0, fim - y));
}

double LojaPartida::alturaTexto() const
{
    const sim::ItemDef* d = selecionado_ ? sim::itemPorId(selecionado_->toStdString()) : nullptr;
    if (!d)
        return 0;
    // Must be measured with the same style and width that pintarDetalhe draws with.
    return medirTexto(textoDetalhe(*d), corpoEstilo(12), areaTexto().width()).height();
}

void LojaPartida::pintarDetalhe(QPainter& p)
{
    const sim::ItemDef* d = selecionado_ ? sim::itemPorId(selecionado_->toStdString()) : nullptr;
    if (!d)
        return;
    const QRectF det = retanguloDetalhe();
    const QString id = qs(d->id);
    pintarIconeItem(p, QRectF(det.left(), det.top(), 48, 48), id);
    pintarTexto(p, QRectF(det.left() + 56, det.top(), det.width() - 56, 28), nomeItem(*d, tp_), tituloEstilo(16), { .maxLinhas = 1 });
    pintarTexto(p, QRectF(det.left() + 56, det.top() + 28, det.width() - 56, 18), textoCategoria(d->categoria, tp_), corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 1 });
    const QRectF texto = areaTexto();
    const double fimTexto = texto.bottom();
    const double altura = alturaTexto();
    p.save();
    p.setClipRect(texto);
    // The text is shifted up by the scroll offset and given its full height, and the clip shows
    // the part inside areaTexto.
    pintarTexto(p, QRectF(texto.left(), texto.top() - rolagemTexto(), texto.width(), std::max(texto.height(), altura)), textoDetalhe(*d), corpoEstilo(12),
        { .alinhamento = Qt::AlignLeft | Qt::AlignTop });
    p.restore();
    const std::vector<QRectF> receita = retangulosReceita();
    if (d->efeitoUnico) {
        const QRectF caixa(det.left(), fimTexto + 4, det.width(), 66);
        p.setPen(QPen(comAlfa(paleta().ouro, 0.7), 1));
        p.setBrush(comAlfa(paleta().ouro, 0.1));
        p.drawRoundedRect(caixa, 6, 6);
        pintarTexto(p, caixa.adjusted(6, 4, -6, -4), tp_.efeitoUnico() + QStringLiteral(" · ") + tp_.t(*d->efeitoUnico), corpoEstilo(11, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 4 });
    }
    if (!receita.empty()) {
        pintarTexto(p, QRectF(det.left(), receita.front().top() - 20, det.width(), 18), tp_.receita() + QLatin1Char(':'), corpoEstilo(11, { .cor = paleta().apagado }), { .maxLinhas = 1 });
        const std::vector<QString> inv = estado_.inventario();
        // Only the slots that pecasUsadas picks for this item count as owned parts; indices out of
        // range are ignored.
        std::vector<QString> possuidas;
        for (int i : estado_.pecasUsadas(*d))
            if (i >= 0 && i < int(inv.size()))
                possuidas.push_back(inv[std::size_t(i)]);
        const std::vector<bool> tem = partesPossuidas(d->receita, possuidas);
        for (std::size_t i = 0; i < receita.size(); ++i) {
            const QRectF r = receita[i];
            p.setPen(tem[i] ? QPen(paleta().verde, 2) : QPen(kBorda, 1));
            p.setBrush(QColor(0, 0, 0, 0x60));
            p.drawRoundedRect(r, 5, 5);
            pintarIconeItem(p, r.adjusted(3, 3, -3, -3), qs(d->receita[i]), tem[i] ? 1 : 0.6);
            if (tem[i])
                pintarIcone(p, QRectF(r.right() - 15, r.bottom() - 15, 14, 14), Gx::check, paleta().verde);
        }
    }
}

// ---- Slot ----

void instalarLoja(JogoTela& tela)
{
    // The first function builds the shop with its callbacks and the second hands it the current
    // language; the cast holds because the first creates nothing but a LojaPartida.
    new SlotPainel(
        tela, QStringLiteral("camada-loja"),
        [&tela] {
            LojaPartida::Acoes a;
            a.aoComprar = [&tela](const QString& id) { tela.enviar(protocolo::cliente::comprar(id.toStdString())); };
            a.aoVender = [&tela](int slot) { tela.enviar(protocolo::cliente::vender(slot)); };
            a.aoFechar = [&tela] {
                // The flag is cleared before the rebuild, which would otherwise still find the
                // shop marked as open.
                tela.definirPainel(PainelPartida::loja, false);
                tela.reconstruir();
            };
            return new LojaPartida(tela.estado(), tela.def(), tela.tp(), std::move(a));
        },
        [&tela](QWidget* w) { static_cast<LojaPartida*>(w)->definirTp(tela.tp()); });
}

#include "moc_loja_partida.cpp"
