/*
 * Turns a hero's static figures into four ratings and lays out the hero's sheet around them. Raw
 * scores are computed per hero, scaled against the whole hero table and cached, then drawn as bars
 * of ten segments. The panel rebuilds its content from its stored fields at construction and when
 * its height crosses the compact limit. Taps on skills and buttons are passed out through
 * callbacks, so the chosen slot is read from the fields and not changed here.
 */
#include "src/telas/herois/ficha_heroi.h"

#include "sim/src/dados/herois.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/icones_papel.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

const QColor corLinhaFicha = paleta().linha;
const QColor corSuperficieFicha = paleta().superficie;

// Places a hero between the lowest and highest value of the table. With values 100, 150 and 300,
// the hero at 150 gets 50 / 200 = 0.25.
double normaNaTabela(double (*f)(const sim::HeroiDef&), const sim::HeroiDef& h, const std::vector<sim::HeroiDef>& tabela)
{
    if (tabela.empty())
        return 0.5;
    double menor = f(tabela.front()), maior = menor;
    for (const sim::HeroiDef& x : tabela) {
        menor = std::min(menor, f(x));
        maior = std::max(maior, f(x));
    }
    // When all heroes score the same there is no span to divide by, so each gets the middle value.
    if (!(maior > menor))
        return 0.5;
    // The clamp matters for a hero that is not in the table and may lie outside its range.
    return std::clamp((f(h) - menor) / (maior - menor), 0.0, 1.0);
}

// Returns pointers into the given hero, which must outlive them. The passive is left out because
// it is not a SkillDef.
std::array<const sim::SkillDef*, 4> skillsDe(const sim::HeroiDef& h) { return { &h.s1, &h.s2, &h.s3, &h.ult }; }

// One slot of the skill row.
struct SlotFicha {
    // Matched against the selected slot, and also used for the art lookup and the widget's object
    // name.
    QString id;
    QString chaveRotulo;
    // Name and description point into the hero's definition, so a slot must not outlive it.
    const sim::TextoL* nome;
    const sim::TextoL* descricao;
    // Empty for the passive, which makes the sheet leave out the cooldown label.
    std::optional<double> recarga;
};

std::vector<SlotFicha> slotsDe(const sim::HeroiDef& h)
{
    return {
        { QStringLiteral("passiva"), QStringLiteral("passiva"), &h.passiva.nome, &h.passiva.descricao, std::nullopt },
        { QStringLiteral("s1"), QStringLiteral("habilidade_1"), &h.s1.nome, &h.s1.descricao, h.s1.recarga },
        { QStringLiteral("s2"), QStringLiteral("habilidade_2"), &h.s2.nome, &h.s2.descricao, h.s2.recarga },
        { QStringLiteral("s3"), QStringLiteral("es_hab3"), &h.s3.nome, &h.s3.descricao, h.s3.recarga },
        { QStringLiteral("ult"), QStringLiteral("suprema"), &h.ult.nome, &h.ult.descricao, h.ult.recarga },
    };
}

// A rating bar: its label over ten segments, the first `cheios` in the bar's colour.
class BarraFicha : public QWidget {
public:
    BarraFicha(QString rotulo, double nota, QColor cor)
        : rotulo_(std::move(rotulo))
        , cheios_(AtributosHeroi::segmentos(nota))
        , cor_(cor)
    {
        // The bar is painted by hand, so this name is what gives a screen reader the rating, for
        // example a label followed by 7/10.
        setAccessibleName(rotulo_ + QLatin1Char(' ') + QString::number(cheios_) + QStringLiteral("/10"));
        setMinimumHeight(30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    int cheios() const { return cheios_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarTexto(p, QRectF(0, 0, width(), 18), rotulo_, corpoEstilo(12, { .cor = paleta().apagado, .peso = 700 }), { .maxLinhas = 1 });
        // At a width of 200 the pitch is 20, giving blocks of 18 with gaps of 2. They span 22 to
        // 28 vertically, inside the minimum height of 30.
        const double passo = width() / 10.0;
        for (int i = 0; i < 10; ++i)
            p.fillRect(QRectF(i * passo, 22, passo - 2, 6), i < cheios_ ? cor_ : comOpacidade(corLinhaFicha, 0.5));
    }

private:
    QString rotulo_;
    int cheios_;
    QColor cor_;
};

// A tag: an icon and an upper-case text in a tinted box.
QWidget* etiqueta(QWidget* icone, const QString& texto, const QColor& cor)
{
    class Caixa : public QWidget {
    public:
        explicit Caixa(QColor cor)
            : cor_(cor)
        {
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), comOpacidade(cor_, 0.14));
            p.setPen(QPen(comOpacidade(cor_, 0.55), 1));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }

    private:
        QColor cor_;
    };
    auto* w = new Caixa(cor);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(7, 3, 8, 3);
    l->setSpacing(4);
    l->addWidget(icone);
    l->addWidget(new RotuloTarvix(maiusculas(texto), tituloEstilo(11, { .cor = cor, .espaco = 1 })));
    return w;
}

// One of the three buttons under the sheet.
QWidget* botaoFicha(Gx icone, QColor cor, const QString& rotulo, std::function<void()> acao, const QString& nome)
{
    auto* dentro = new QWidget;
    auto* l = new QHBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    l->addStretch();
    l->addWidget(new IconeTarvix(icone, 16, cor));
    l->addWidget(new RotuloTarvix(maiusculas(rotulo), tituloEstilo(12, { .espaco = 1 }), { .encolher = true }), 1);
    l->addStretch();
    auto* painel = new PainelTarvix(dentro, QMarginsF(8, 6, 8, 6), { .cor = corSuperficieFicha, .borda = comOpacidade(cor, 0.6), .chanfro = 7, .opacidade = 0.8 });
    auto* t = new ToqueTarvix({ .filho = painel, .aoTocar = std::move(acao), .semantica = rotulo, .tamanhoMinimo = 44 });
    // Clearing the alignment lets the panel fill the whole button; an aligned child would be kept
    // at its preferred size.
    t->layout()->setAlignment(painel, {});
    t->setObjectName(nome);
    t->setFixedHeight(44);
    return t;
}

} // namespace

// Adds basic attack output and skill output per unit of cooldown. Attack 100 growing by 5 gives
// 100 + 14 * 5 = 170; speed 0.8 growing by 0.05 gives 1.5, so the attack part is 255. A skill of
// 200 damage, 50 per rank and cooldown 8 adds (200 + 200) / 8 = 50.
double AtributosHeroi::danoBruto(const sim::HeroiDef& h)
{
    double d = (h.ataqueBase + 14 * h.ataquePorNivel) * (h.velAtaqueBase + 14 * h.velAtaquePorNivel);
    // A cooldown of zero or less is replaced by 1, which avoids a division by zero.
    for (const sim::SkillDef* s : skillsDe(h))
        d += (s->dano + 4 * s->danoPorRank) / (s->recarga > 0 ? s->recarga : 1);
    return d;
}

// Multiplies grown life by a factor from armour and resistance together. With 3000 life and
// defences adding up to 100, the result is 3000 * 1.5 = 4500.
double AtributosHeroi::resistenciaBruta(const sim::HeroiDef& h)
{
    const double defesas = h.armaduraBase + 14 * h.armaduraPorNivel + h.resistenciaBase + 14 * h.resistenciaPorNivel;
    return (h.vidaBase + 14 * h.vidaPorNivel) * (1 + defesas / 200);
}

// Scores what the skills do besides damage. The result has no unit and is useful only compared
// with other heroes, which calcular does.
double AtributosHeroi::utilidadeBruta(const sim::HeroiDef& h)
{
    using E = sim::Efeito;
    double u = 0;
    for (const sim::SkillDef* s : skillsDe(h)) {
        // Stun and root weigh more than other effects. A stunning skill that also shields scores
        // 1.5 + 1.2 = 2.7.
        if (s->efeito == E::atordoa || s->efeito == E::prende)
            u += 1.5;
        else if (s->efeito != E::nenhum)
            u += 1.0;
        // The bonus counts once per skill, however many of these shield and healing fields are
        // set.
        if (s->escudo > 0 || s->escudoVida > 0 || s->escudoPoder > 0 || s->cura > 0 || s->zonaCura > 0)
            u += 1.2;
    }
    using T = sim::TipoPassiva;
    const T p = h.passiva.tipo;
    if (p == T::escudoVidaBaixa || p == T::regenAura || p == T::escudoAposSkill)
        u += 0.6;
    return u;
}

// The first three ratings are relative: changing one hero's figures can move the ratings of others
// by shifting the table's lowest or highest value.
AtributosHeroi AtributosHeroi::calcular(const sim::HeroiDef& h, const std::vector<sim::HeroiDef>& tabela)
{
    AtributosHeroi a;
    // Squeezes the 0 to 1 range into 0.15 to 1, so the lowest hero still shows a partly filled
    // bar. A middle value of 0.5 becomes 0.575, drawn as 6 segments.
    a.dano = 0.15 + 0.85 * normaNaTabela(&danoBruto, h, tabela);
    a.resistencia = 0.15 + 0.85 * normaNaTabela(&resistenciaBruta, h, tabela);
    a.utilidade = 0.15 + 0.85 * normaNaTabela(&utilidadeBruta, h, tabela);
    // Difficulty is absolute and not compared with the table: 1, 2 and 3 become about 0.33, 0.67
    // and 1, or 3, 7 and 10 segments.
    a.dificuldade = std::clamp(h.dificuldade / 3.0, 0.15, 1.0);
    return a;
}

// The key is the id alone, so a second definition with the same id gets the first one's ratings.
// The returned reference stays valid, because inserting into a std::map does not move existing
// entries.
const AtributosHeroi& AtributosHeroi::de(const sim::HeroiDef& h)
{
    // Screens only: one thread. Each hero is scanned against the table once per run.
    static std::map<std::string, AtributosHeroi> cache;
    auto it = cache.find(h.id);
    if (it == cache.end())
        it = cache.emplace(h.id, calcular(h, sim::herois())).first;
    return it->second;
}

// Clamps before rounding, so the count stays within 0 to 10: 0.64 gives 6 and 1.3 gives 10.
int AtributosHeroi::segmentos(double nota) { return int(std::lround(std::clamp(nota, 0.0, 1.0) * 10)); }

// The layout is installed first because construir expects to find it. The first build happens
// before the panel has its final height, and resizeEvent corrects the form later if needed.
PainelFicha::PainelFicha(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    setObjectName(QStringLiteral("ficha"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    construir();
}

void PainelFicha::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const bool compacta = height() < alturaCompacta;
    // Rebuilds only when the height crosses the limit, not on each resize, since a rebuild
    // replaces all the child widgets.
    if (compacta != compacta_) {
        compacta_ = compacta;
        construir();
    }
}

// Empties the layout and creates everything again from c_ and compacta_. Anything that must
// survive a rebuild has to live in those fields, not in a child widget.
void PainelFicha::construir()
{
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    esvaziarLayout(raiz);
    const Textos tx(c_.lingua);
    const QString lingua = tx.lingua;
    const std::string lg = lingua.toStdString();
    const sim::HeroiDef& h = sim::heroiPorId(c_.heroi.toStdString());
    const QColor corH = QColor::fromRgba(h.cor);
    const AtributosHeroi& a = AtributosHeroi::de(h);

    auto* coluna = new QWidget;
    auto* v = new QVBoxLayout(coluna);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto* nome = new RotuloTarvix(maiusculas(qs(h.nome.em(lg))), tituloEstilo(34, { .espaco = 2 }), { .encolher = true });
    nome->setObjectName(QStringLiteral("ficha-nome"));
    v->addWidget(nome);
    v->addWidget(new RotuloTarvix(maiusculas(qs(h.titulo.em(lg))), tituloEstilo(14, { .cor = paleta().ouro }), { .maxLinhas = 1 }));

    auto* tags = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 4);
    tags->setLayout(fluxo);
    const QColor corP = corPapel(h.papel);
    fluxo->addWidget(etiqueta(new IconePapel(h.papel, 15, corP), nomePapel(h.papel, lingua), corP));
    fluxo->addWidget(etiqueta(new IconeTarvix(Gx::mira, 14, paleta().ciano), tx.t(QStringLiteral("fi_rota_") + qs(h.rota)), paleta().ciano));
    // The mastery label needs both an account entry and mastery data in it; otherwise the tags
    // simply end sooner.
    if (c_.entrada && c_.entrada->maestriaFicha) {
        auto* m = new RotuloTarvix(tx.t(QStringLiteral("maestria_x"), { { QStringLiteral("n"), QString::number(c_.entrada->maestriaFicha->nivel) }, { QStringLiteral("p"), tx.n(double(c_.entrada->maestriaFicha->pontos)) } }),
            tituloEstilo(12, { .cor = paleta().ouro }));
        m->setObjectName(QStringLiteral("ficha-maestria"));
        fluxo->addWidget(m);
    }
    v->addWidget(tags);

    const struct {
        const char* chave;
        const char* rotulo;
        double nota;
        QRgb cor;
    } barras[] = {
        { "dano", "fi_dano", a.dano, paleta().erro.rgba() },
        { "resistencia", "fi_resistencia", a.resistencia, paleta().ouro.rgba() },
        { "utilidade", "fi_utilidade", a.utilidade, paleta().ciano.rgba() },
        { "dificuldade", "dificuldade", a.dificuldade, paleta().violeta.rgba() },
    };
    for (int linha = 0; linha < 2; ++linha) {
        auto* w = new QWidget;
        auto* hl = new QHBoxLayout(w);
        hl->setContentsMargins(0, 2, 0, 2);
        hl->setSpacing(12);
        // Row 0 takes bars 0 and 1, row 1 takes bars 2 and 3, so the array must hold exactly four
        // entries.
        for (int i = linha * 2; i < linha * 2 + 2; ++i) {
            auto* b = new BarraFicha(tx.t(QString::fromLatin1(barras[i].rotulo)), barras[i].nota, QColor::fromRgba(barras[i].cor));
            b->setObjectName(QStringLiteral("ficha-barra-") + QLatin1String(barras[i].chave));
            hl->addWidget(b, 1);
        }
        v->addWidget(w);
    }

    const std::vector<SlotFicha> vagas = slotsDe(h);
    auto* icones = new QWidget;
    auto* fi = new LayoutFluxo(5, 5);
    icones->setLayout(fi);
    for (const SlotFicha& s : vagas) {
        const bool sel = c_.slot == s.id;
        const QString rotulo = tx.t(s.chaveRotulo);
        auto* moldura = new PainelTarvix(new IconeQuadrado(Arte::skill(c_.heroi, s.id), rotulo.left(1), corH, 42), QMarginsF(1.5, 1.5, 1.5, 1.5),
            { .cor = paleta().fundo, .borda = sel ? paleta().ouro : corLinhaFicha, .chanfro = 0, .opacidade = 0.6 });
        // The handler keeps its own copies of the callback and the slot id, so it does not reach
        // back into this panel. An unset callback makes the tap do nothing.
        auto aoSlot = c_.aoSlot;
        const QString id = s.id;
        auto* t = new ToqueTarvix({ .filho = moldura, .aoTocar = [aoSlot, id] { if (aoSlot) aoSlot(id); }, .semantica = rotulo + QStringLiteral(": ") + qs(s.nome->em(lg)), .selecionado = sel, .tamanhoMinimo = 44 });
        t->setObjectName(QStringLiteral("ficha-slot-") + s.id);
        fi->addWidget(t);
    }
    v->addWidget(icones);

    // The described skill; none while nothing is chosen (and, compact, no room is kept for it).
    QWidget* painelSkill = nullptr;
    // An empty or unknown slot id matches nothing and leads to the branches without a description.
    const auto escolhido = std::find_if(vagas.begin(), vagas.end(), [&](const SlotFicha& s) { return c_.slot == s.id; });
    if (escolhido != vagas.end()) {
        auto* dentro = new QWidget;
        auto* dv = new QVBoxLayout(dentro);
        dv->setContentsMargins(0, 0, 0, 0);
        dv->setSpacing(6);
        auto* cab = new QWidget;
        auto* cl = new LayoutFluxo(8, 4);
        cab->setLayout(cl);
        cl->addWidget(new RotuloTarvix(qs(escolhido->nome->em(lg)), tituloEstilo(15, { .cor = paleta().ouro })));
        cl->addWidget(new RotuloTarvix(maiusculas(tx.t(escolhido->chaveRotulo)), tituloEstilo(12, { .cor = paleta().ciano })));
        if (escolhido->recarga) {
            auto* r = new RotuloTarvix(tx.t(QStringLiteral("recarga_x"), { { QStringLiteral("s"), textoRecarga(*escolhido->recarga) } }), corpoEstilo(12, { .cor = paleta().apagado }));
            r->setObjectName(QStringLiteral("ficha-recarga"));
            cl->addWidget(r);
        }
        dv->addWidget(cab);
        dv->addWidget(new RotuloTarvix(qs(escolhido->descricao->em(lg)), corpoEstilo(13, { .altura = 1.35 })));
        dv->addStretch();
        // In compact form the whole column scrolls, so the description is placed directly to avoid
        // one scroll area inside another. Otherwise only the description scrolls and the rest
        // stays put.
        QWidget* corpo = compacta_ ? dentro : static_cast<QWidget*>(new AreaRolavel(dentro));
        painelSkill = new PainelTarvix(corpo, QMarginsF(12, 10, 12, 10), { .cor = corSuperficieFicha, .borda = corLinhaFicha, .chanfro = 12, .opacidade = 0.78 });
        painelSkill->setObjectName(QStringLiteral("ficha-painel-skill"));
    } else if (!compacta_) {
        // An empty widget takes the stretch the description would have had, which keeps the
        // buttons at the bottom. It also means the tall form below has a panel to add in either
        // case.
        painelSkill = new QWidget;
        painelSkill->setObjectName(QStringLiteral("ficha-painel-skill"));
    }

    // The compact form puts the description inside the column before wrapping it for scrolling;
    // the tall form gives it the remaining height under the column.
    if (compacta_) {
        if (painelSkill)
            v->addWidget(painelSkill);
        raiz->addWidget(new AreaRolavel(coluna), 1);
    } else {
        raiz->addWidget(coluna);
        raiz->addWidget(painelSkill, 1);
    }
    // The buttons go into the outer layout, not the column, so they stay in view while a compact
    // sheet is scrolled.
    auto* botoes = new QWidget;
    auto* bl = new QHBoxLayout(botoes);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(5);
    bl->addWidget(botaoFicha(Gx::preparar, paleta().ciano, tx.t(QStringLiteral("lo_titulo")), c_.aoLoadouts, QStringLiteral("ficha-loadouts")), 1);
    bl->addWidget(botaoFicha(Gx::guia, coresLobby().azulClaro, tx.t(QStringLiteral("fi_guia")), c_.aoGuia, QStringLiteral("ficha-guia")), 1);
    bl->addWidget(botaoFicha(Gx::info, paleta().ouro, tx.t(QStringLiteral("historia")), c_.aoHistoria, QStringLiteral("ficha-historia")), 1);
    raiz->addWidget(botoes);
}

#include "moc_ficha_heroi.cpp"
