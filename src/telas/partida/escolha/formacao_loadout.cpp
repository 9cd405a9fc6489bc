/*
 * Builds the pieces of the loadout screen that show the team and the player's skills: standing
 * figures, a row of five skill tiles and a card describing one skill. Free functions turn plain
 * data into layout input: formacao orders the figures, kitDe flattens a hero into five entries,
 * and two others compute sizes. The widgets are then filled through their definir methods, which
 * can be called again with new data and keep portraits and icons whose key has not changed. A tap
 * on a tile only reports its key through the callback; the selection comes back in with the next
 * definir.
 */
#include "src/telas/partida/escolha/formacao_loadout.h"

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/cosmeticos/cosmeticos.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/partida/escolha/sala_escolha.h"
#include "src/telas/partida/escolha/visuais.h"
#include "src/widgets/imagem_esfumada.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor azulEscuro = paleta().linha;
const QColor claro = paleta().texto;

// The step between tiles is 44 + 4 = 48, so five tiles give a row of 240.
constexpr int ladoTile = 44, passoTile = 4;
// Five tiles, each followed by its gap.
constexpr int larguraHabilidades = 5 * (ladoTile + passoTile);

// An empty text gives "?", so an icon's letter is never blank.
QString primeiraLetra(const QString& t) { return t.isEmpty() ? QStringLiteral("?") : t.left(1).toUpper(); }

// The tile box of one skill: dark fill, gold border while selected.
class TileHabilidade : public QWidget {
public:
    TileHabilidade()
    {
        // The layout has to exist before escalar runs, because escalar sets its margins.
        new QHBoxLayout(this);
        escalar(1);
    }
    // The tile, its padding and its icon at `k` times their size.
    void escalar(double k)
    {
        escala_ = k;
        // At k = 0.5 the side is 22, the margin rounds 1.5 up to 2 and the icon gets 18. The lower
        // bound of 1 keeps the sizes positive when the row has no width.
        const int lado = std::max(1, int(std::lround(ladoTile * k)));
        const int margem = int(std::lround(3 * k));
        setFixedSize(lado, lado);
        layout()->setContentsMargins(margem, margem, margem, margem);
        if (icone_)
            icone_->setFixedSize(std::max(1, lado - 2 * margem), std::max(1, lado - 2 * margem));
    }
    // Selection and icon are handled apart: a changed selection only repaints the border, while
    // the icon is replaced only when its path differs. Repeated calls for the same hero therefore
    // keep the existing icon widget.
    void definir(const QString& caminho, const QString& letra, const QColor& cor, bool selecionado)
    {
        if (selecionado != selecionado_) {
            selecionado_ = selecionado;
            update();
        }
        if (caminho == caminho_ && icone_)
            return;
        caminho_ = caminho;
        // Deleting the old icon also takes it out of the layout, and on the first call the pointer
        // is null, which delete accepts.
        delete icone_;
        icone_ = new IconeQuadrado(caminho, letra, cor, 38);
        layout()->addWidget(icone_);
        // The new icon is built for a full-size tile (44 less two margins of 3 is 38), so the
        // current scale is applied to it again.
        escalar(escala_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double borda = selecionado_ ? 2 : 1;
        // The pen is centred on the rectangle's edge, so the rectangle shrinks by half the pen
        // width: 1 for the selected border of 2, 0.5 for the plain one. Otherwise the outer half
        // of the stroke would be clipped.
        const QRectF r = QRectF(rect()).adjusted(borda / 2, borda / 2, -borda / 2, -borda / 2);
        p.fillRect(r, paleta().fundo);
        p.setPen(QPen(selecionado_ ? paleta().ouro : azulEscuro, borda));
        p.drawRect(r);
    }

private:
    QString caminho_;
    QWidget* icone_ = nullptr;
    bool selecionado_ = false;
    double escala_ = 1;
};

} // namespace

// Places the own figure in the middle and keeps the allies in their given order around it. Four
// allies give two on each side; with three, the division rounds down, so one stands left and two
// right. A null own entry yields the allies alone.
std::vector<EmPe> formacao(const std::vector<EntradaRoster>& aliados, const EntradaRoster* eu, const std::vector<FalaEscolha>& chat, std::int64_t agoraMs)
{
    const auto figura = [&](const EntradaRoster& e, bool meu) { return EmPe { e, meu, falaRecente(chat, e.slot, agoraMs) }; };
    std::vector<EmPe> r;
    const std::size_t metade = aliados.size() / 2;
    for (std::size_t i = 0; i < metade; ++i)
        r.push_back(figura(aliados[i], false));
    if (eu)
        r.push_back(figura(*eu, true));
    for (std::size_t i = metade; i < aliados.size(); ++i)
        r.push_back(figura(aliados[i], false));
    return r;
}

// Three or more figures take the full width. Fewer get 0.7 of the height each, at least 150 in
// total and never more than the width: two figures at height 300 ask for 420, one at height 200
// asks for 140 and gets 150.
double larguraFormacao(int figuras, double largura, double altura)
{
    if (figuras >= 3)
        return largura;
    return std::min(std::max(0.7 * altura * figuras, 150.0), largura);
}

// The strip follows the height only between about 345 and 428; at 400 it is 116, and outside that
// range it stays at 100 or 124.
double alturaFaixaLoadout(double altura) { return std::clamp(0.29 * altura, 100.0, 124.0); }

// The order here is the order of the tiles, since LinhaHabilidades pairs the two by index. Each
// key also serves to look up the skill art and to match the selection. The passive carries no
// cooldown, which makes the hint card leave that part out.
std::array<Habilidade, 5> kitDe(const sim::HeroiDef& h)
{
    const auto skill = [](const char* chave, const sim::SkillDef& s, const char* rotulo) {
        return Habilidade { QString::fromLatin1(chave), s.nome, s.descricao, QString::fromLatin1(rotulo), s.recarga };
    };
    return { Habilidade { QStringLiteral("passiva"), h.passiva.nome, h.passiva.descricao, QStringLiteral("passiva"), std::nullopt },
        skill("s1", h.s1, "habilidade_1"), skill("s2", h.s2, "habilidade_2"), skill("s3", h.s3, "es_hab3"), skill("ult", h.ult, "suprema") };
}

// ---- Standing figure ----

namespace {

// The figure's stage while its portrait is missing: the hero's emblem in its light, or an
// empty emblem while the player is still choosing.
class PalcoReserva : public QWidget {
public:
    PalcoReserva(QString heroi, QString lingua, QWidget* pai = nullptr)
        : QWidget(pai)
        , heroi_(std::move(heroi))
        , lingua_(std::move(lingua))
    {
        // Mouse events pass through the stage, so it does not take taps meant for what lies around
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (heroi_.isEmpty())
            pintarVagaReserva(p, QRectF(rect()));
        else
            pintarFiguraReserva(p, QRectF(rect()), heroi_, lingua_);
    }

private:
    QString heroi_, lingua_;
};

} // namespace

// The name plate: glass, an optional spell icon, two lines.
class FiguraEmPe::Placa : public QWidget {
public:
    Placa()
    {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(6, 3, 6, 3);
        l->setSpacing(5);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        linha1 = new RotuloTarvix(QString(), tituloEstilo(12.5), { .alinhamento = Qt::AlignHCenter, .maxLinhas = 1 });
        linha2 = new RotuloTarvix(QString(), corpoEstilo(10, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignHCenter, .maxLinhas = 1 });
        col->addWidget(linha1);
        col->addWidget(linha2);
        l->addLayout(col, 1);
    }
    // Replaces the spell icon only when the spell changes; an empty id removes it and leaves just
    // the two lines of text. The spell's name is looked up only for the icon's letter.
    void definirCentelha(const QString& spell, const QString& lingua)
    {
        if (spell == spell_)
            return;
        spell_ = spell;
        delete icone;
        icone = nullptr;
        if (spell.isEmpty())
            return;
        const QString nome = qs(sim::centelhaPorId(spell.toStdString()).nome.em(lingua.toStdString()));
        icone = new IconeQuadrado(Arte::centelha(spell), primeiraLetra(nome), paleta().ciano, 20);
        // Index 0 puts the icon before the text column, and the layout gives it the plate as
        // parent.
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, icone);
    }

    VidroPintor vidro;
    RotuloTarvix* linha1;
    RotuloTarvix* linha2;
    QWidget* icone = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        vidro.pintar(p, QRectF(rect()));
    }

private:
    QString spell_;
};

FiguraEmPe::FiguraEmPe(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("figura-loadout"));
    vaga_ = new PalcoReserva(QString(), QString(), this);
    placa_ = new Placa;
    placa_->setParent(this);
    balao_ = new BalaoFala(QString(), 150, this);
    balao_->hide();
}

// Can be called for every update of the same figure. The portrait is rebuilt only when hero or
// skin changes, so a new speech line or spell leaves it in place; an entry without a hero drops it
// and shows the empty stage instead.
void FiguraEmPe::definir(const EmPe& e, const QString& lingua)
{
    e_ = e;
    const QString heroi = e.entrada.heroi;
    const QString skin = e.entrada.skin;
    const bool comHeroi = !heroi.isEmpty();
    if (!comHeroi || heroi != heroi_ || skin != skin_ || !retrato_) {
        delete retrato_;
        retrato_ = nullptr;
        heroi_ = heroi;
        skin_ = skin;
        if (comHeroi) {
            retrato_ = new ImagemEsfumada(Arte::retrato(heroi, skin), new PalcoReserva(heroi, lingua),
                { .alinhamento = Qt::AlignHCenter | Qt::AlignTop, .baixo = { 0.68, 0.98 } }, this);
            retrato_->setObjectName(QStringLiteral("empe") + heroi + skin);
            // A child created after its parent is already visible stays hidden until shown
            // explicitly.
            retrato_->show();
        }
    }
    vaga_->setVisible(!comHeroi);

    const Textos tx(lingua);
    placa_->vidro = VidroPintor { .cor = e.eu ? paleta().ouro : azulEscuro, .chanfro = 6, .opacidade = 0.8, .barra = e.eu };
    placa_->definirCentelha(e.entrada.spell, lingua);
    placa_->linha1->definirEstilo(e.eu ? tituloEstilo(14, { .cor = paleta().ouro }) : tituloEstilo(12.5, { .cor = claro }));
    placa_->linha1->definirTexto(comHeroi ? nomeDoHeroi(heroi, lingua) : tx.t(QStringLiteral("es_selecionando")));
    // Only the own figure shows a skin name, and only for a skin in the built-in list; every other
    // case shows the entry's name, or an empty line when it has none.
    const bool skinConhecida = e.eu && Cosmeticos::nomesEmbutidos().contains(skin);
    placa_->linha2->definirTexto(skinConhecida ? Cosmeticos::nomeSkin(skin, lingua) : e.entrada.nome.value_or(QString()));
    placa_->update();

    if (e.fala) {
        balao_->definir(textoDaFala(*e.fala, lingua), 150);
        balao_->show();
        // A portrait rebuilt above is stacked over its older siblings, so the bubble is brought
        // forward again.
        balao_->raise();
    } else {
        balao_->hide();
    }
    // Comes last because the plate and the bubble are sized from the texts just set, and a new
    // portrait has no geometry yet.
    posicionar();
}

QString FiguraEmPe::linha1() const { return placa_->linha1->texto(); }
QString FiguraEmPe::linha2() const { return placa_->linha2->texto(); }
// Visibility is asked relative to the figure, so the text is reported even while the screen around
// it is not shown.
QString FiguraEmPe::fala() const { return balao_->isVisibleTo(this) ? balao_->texto() : QString(); }

void FiguraEmPe::resizeEvent(QResizeEvent*) { posicionar(); }

void FiguraEmPe::posicionar()
{
    const QRect r = rect().adjusted(3, 0, -3, 0);
    vaga_->setGeometry(r.adjusted(0, 18, 0, -30));
    // The own portrait starts 18 higher than the others and ends at the same line, so it stands
    // taller: in a figure 200 high it gets 170, an ally 152.
    if (retrato_)
        retrato_->setGeometry(r.adjusted(0, e_.eu ? 0 : 18, 0, -30));
    // The texts may have changed a moment ago; activating the layout brings the size hint up to
    // date without waiting for the event loop.
    placa_->layout()->activate();
    const QSize s = placa_->sizeHint();
    const int w = std::min(s.width(), r.width());
    // Centres the plate on the bottom edge. QRect's bottom is top + height - 1, hence the + 1. The
    // plate is then raised, since a rebuilt portrait would otherwise cover it.
    placa_->setGeometry(r.left() + (r.width() - w) / 2, r.bottom() + 1 - s.height(), w, s.height());
    placa_->raise();
    if (balao_->isVisibleTo(this)) {
        const QSize b = balao_->sizeHint().boundedTo(QSize(150, 1000));
        balao_->setGeometry(4, 12, b.width(), b.height());
    }
}

// ---- Skill row ----

LinhaHabilidades::LinhaHabilidades(std::function<void(const QString&)> tocar, QWidget* pai)
    : QWidget(pai)
    , tocar_(std::move(tocar))
{
    setObjectName(QStringLiteral("habilidades-loadout"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each touch area wraps a TileHabilidade, which the casts in resizeEvent and definir rely on.
    for (ToqueTarvix*& t : tiles_)
        t = new ToqueTarvix({ .filho = new TileHabilidade, .tamanhoMinimo = ladoTile }, this);
}

QSize LinhaHabilidades::sizeHint() const { return { larguraHabilidades, ladoTile }; }

// The zero minimum width lets a layout squeeze the row below its preferred 240; resizeEvent then
// scales the tiles to fit.
QSize LinhaHabilidades::minimumSizeHint() const { return { 0, ladoTile }; }

void LinhaHabilidades::resizeEvent(QResizeEvent*)
{
    // Narrower than the five tiles: the whole row scales down, kept at the left.
    const double k = std::clamp(width() / double(larguraHabilidades), 0.0, 1.0);
    // At width 120 the factor is 0.5: tiles of 22 placed at 0, 24, 48, 72 and 96. Wider than 240
    // the factor stays 1 and the spare room is left on the right.
    const int lado = std::max(1, int(std::lround(ladoTile * k)));
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        ToqueTarvix* t = tiles_[i];
        static_cast<TileHabilidade*>(t->filho())->escalar(k);
        // Qt bounds a geometry by the widget's minimum size, so the minimum has to shrink before
        // the smaller geometry is set.
        t->setMinimumSize(lado, lado);
        t->setGeometry(int(std::lround(double(i) * (ladoTile + passoTile) * k)), (height() - lado) / 2, lado, lado);
    }
}

void LinhaHabilidades::definir(const sim::HeroiDef& h, const std::optional<QString>& selecionada, const QString& lingua)
{
    const Textos tx(lingua);
    const std::array<Habilidade, 5> kit = kitDe(h);
    const QString heroi = qs(h.id);
    // Names, descriptions and tap handlers depend only on hero and language, so they are renewed
    // just when one of those changes; icon and selection are passed on at every call.
    const bool mudou = heroi != heroi_ || lingua != lingua_;
    heroi_ = heroi;
    lingua_ = lingua;
    for (std::size_t i = 0; i < kit.size(); ++i) {
        const Habilidade& k = kit[i];
        ToqueTarvix* t = tiles_[i];
        const bool sel = selecionada && *selecionada == k.chave;
        const QString rotulo = tx.t(k.rotulo);
        static_cast<TileHabilidade*>(t->filho())->definir(Arte::skill(heroi, k.chave), primeiraLetra(rotulo), QColor::fromRgba(h.cor), sel);
        t->definirSelecionado(sel);
        if (mudou) {
            t->setObjectName(QStringLiteral("habilidade-") + k.chave);
            t->definirSemantica(rotulo + QStringLiteral(": ") + qs(k.nome.em(lingua.toStdString())));
            // The key is captured by value because the kit is local to this call, while the
            // handler runs later.
            t->definirAoTocar([this, chave = k.chave] { tocar_(chave); });
        }
    }
}

// ---- Hint card ----

CartaoDica::CartaoDica(std::function<void()> fechar, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("dica-habilidade"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 10, 10);
    col->setSpacing(0);
    auto* topo = new QHBoxLayout;
    heroi_ = new RotuloTarvix(QString(), tituloEstilo(12, { .cor = paleta().apagado, .espaco = 1.5 }), { .maxLinhas = 1 });
    topo->addWidget(heroi_, 1);
    fechar_ = new IconeToque({ .icone = Gx::fechar, .aoTocar = std::move(fechar), .cor = paleta().apagado, .tamanho = 16 });
    fechar_->setObjectName(QStringLiteral("fechar-dica"));
    topo->addWidget(fechar_);
    col->addLayout(topo);
    nome_ = new RotuloTarvix(QString(), tituloEstilo(16, { .cor = paleta().ouro }), { .maxLinhas = 1 });
    col->addWidget(nome_);
    rotulo_ = new RotuloTarvix(QString(), corpoEstilo(11, { .cor = paleta().ciano, .peso = 800 }), { .maxLinhas = 1 });
    col->addWidget(rotulo_);
    col->addSpacing(4);
    descricao_ = new RotuloTarvix(QString(), corpoEstilo(12.5, { .altura = 1.35 }), { .maxLinhas = 5 });
    col->addWidget(descricao_);
}

void CartaoDica::definir(const sim::HeroiDef& h, const Habilidade& hab, const QString& lingua)
{
    const Textos tx(lingua);
    const std::string l = lingua.toStdString();
    heroi_->definirTexto(maiusculas(qs(h.nome.em(l))));
    nome_->definirTexto(qs(hab.nome.em(l)));
    QString rotulo = maiusculas(tx.t(hab.rotulo));
    // Appended after the upper-casing, so the cooldown text keeps its own case. A skill without a
    // cooldown shows its label alone.
    if (hab.recarga)
        rotulo += QStringLiteral(" · ") + tx.t(QStringLiteral("recarga_x"), { { QStringLiteral("s"), textoRecarga(*hab.recarga) } });
    rotulo_->definirTexto(rotulo);
    descricao_->definirTexto(qs(hab.descricao.em(l)));
    // Set here and not in the constructor, which has no language to translate with.
    static_cast<IconeToque*>(fechar_)->definirSemantica(tx.t(QStringLiteral("fechar")));
}

QString CartaoDica::titulo() const { return heroi_->texto(); }
QString CartaoDica::nome() const { return nome_->texto(); }
QString CartaoDica::rotulo() const { return rotulo_->texto(); }
QString CartaoDica::descricao() const { return descricao_->texto(); }

void CartaoDica::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The card lies over the figures and their name plates: under its glass it shows the screen's
    // own dark ground, never the text beneath.
    const QRectF r(rect());
    const VidroPintor vidro { .cor = paleta().ouro, .chanfro = 10, .opacidade = 0.9 };
    p.setRenderHint(QPainter::Antialiasing);
    // The fill follows the glass's own contour, so the cut corners stay open, and it is painted
    // first because the glass at 0.9 opacity goes on top.
    p.fillPath(vidro.contorno(r), paleta().fundo);
    vidro.pintar(p, r);
}

#include "moc_formacao_loadout.cpp"
