/*
 * Draws the preparation screen a player sees before the match and turns taps into server messages.
 * Each new Dados replaces d_ and runs reconstruir(), which refreshes the existing widgets from d_,
 * the saved sets in loadouts_ and a few local picks, then ends in posicionar() for the parts
 * placed by hand. Taps on the strip open a chooser coroutine that awaits an option list and hands
 * the result to an escolher method, which sends it through enviar_ and, for single picks, stores
 * it with gravar(). Coroutines hold the screen by QPointer, because it can be destroyed while a
 * panel is open.
 */
#include "src/telas/partida/escolha/fase_loadout.h"

#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/arte.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/partida/escolha/coluna_time.h"
#include "src/telas/partida/escolha/formacao_loadout.h"
#include "src/telas/partida/escolha/sala_escolha.h"
#include "src/telas/partida/escolha/visuais.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// An icon whose key may change; the picture is only rebuilt when it does. `vazio` draws the
// empty square of a missing item.
class IconeTrocavel : public QWidget {
public:
    // With `vazio` true the widget outlines an empty square while it has no picture; with false it
    // paints nothing then. The size is rounded up to whole pixels, while the picture still gets
    // the exact `tamanho`.
    IconeTrocavel(double tamanho, bool vazio)
        : tamanho_(tamanho)
        , vazio_(vazio)
    {
        setFixedSize(int(std::ceil(tamanho)), int(std::ceil(tamanho)));
    }
    void definir(const QString& caminho, const QString& texto, const QColor& cor)
    {
        // The screen refreshes on every update, so an unchanged key returns early and keeps the
        // picture. The test on icone_ matters after limpar(): texto_ and cor_ still hold old
        // values there, but with no picture the next call must build one.
        if (icone_ && caminho == caminho_ && texto == texto_ && cor == cor_)
            return;
        caminho_ = caminho;
        texto_ = texto;
        cor_ = cor;
        delete icone_;
        icone_ = new IconeQuadrado(caminho, texto, cor, tamanho_, false, this);
        icone_->setGeometry(rect());
        // A child created after its parent is already on screen stays hidden until it is shown
        // explicitly.
        icone_->show();
        update();
    }
    void limpar()
    {
        // Deleting a null pointer does nothing, so clearing an already empty square is fine. The
        // update() brings back the outline when vazio_ is set.
        delete icone_;
        icone_ = nullptr;
        caminho_.clear();
        update();
    }
    const QString& caminho() const { return caminho_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (icone_ || !vazio_)
            return;
        QPainter p(this);
        p.setPen(QPen(paleta().linha, 1));
        // The half-pixel inset centres the 1-px pen on the edge pixels, so the outline stays sharp
        // and its right and bottom sides are not cut off.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    double tamanho_;
    bool vazio_;
    QString caminho_, texto_;
    QColor cor_;
    QWidget* icone_ = nullptr;
};

namespace {

// Used twice: as the fixed height of the top bar and, in posicionar(), as the top edge of the
// formation box. Both must use the same value or the figures would overlap the bar.
constexpr int alturaTopo = 52;
const QColor ciano = paleta().ciano;
const QColor cinza = paleta().apagado;

const sim::TextoL tpVoltarLoadout { "VOLTAR", "BACK", "戻る" };
const sim::TextoL tpQuarta { "4ª ação", "4th action", "第4アクション" };
const sim::TextoL tpTrocar { "Trocar com aliado", "Swap with ally", "味方と交換" };
const sim::TextoL tpAceitar { "Aceitar troca", "Accept swap", "交換を承認" };


// The clock's pill: dark fill, border in the clock's colour.
class PilulaRelogio : public QWidget {
public:
    explicit PilulaRelogio(RotuloTarvix* rotulo)
    {
        setObjectName(QStringLiteral("pilula-relogio"));
        // The fixed policy makes the pill exactly as large as the clock label plus its margins, so
        // the top bar cannot stretch it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(10, 6, 10, 6);
        l->addWidget(rotulo);
    }
    void definirCor(const QColor& c)
    {
        // reconstruir() passes a colour on every refresh, and a repaint is only requested when it
        // differs from the last one.
        if (c == cor_)
            return;
        cor_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The radius is capped at half the height, which gives fully round ends on a low pill: a
        // 30-px widget has a 29-px outline and a radius of 14.5. From a 40-px outline upwards it
        // stays at 20.
        const double raio = std::min(20.0, r.height() / 2);
        p.setBrush(paleta().fundo);
        p.setPen(QPen(cor_, 1));
        p.drawRoundedRect(r, raio, raio);
    }

private:
    QColor cor_ = paleta().ouro;
};

// One selector of the strip: caption, icon, chosen name.
class Seletor : public ToqueTarvix {
public:
    Seletor(RotuloTarvix* legenda, QWidget* icone, RotuloTarvix* nome, std::function<void()> aoTocar)
        : ToqueTarvix({ .filho = coluna(legenda, icone, nome), .aoTocar = std::move(aoTocar), .tamanhoMinimo = 44 })
    {
        setFixedWidth(66);
    }

private:
    // Static because it runs while the base class is being initialised, before a Seletor object
    // exists to call a member on. The layout takes over the three widgets passed in.
    static QWidget* coluna(RotuloTarvix* legenda, QWidget* icone, RotuloTarvix* nome)
    {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(3);
        l->addWidget(legenda);
        l->addWidget(icone, 0, Qt::AlignHCenter);
        l->addWidget(nome);
        return w;
    }
};

// The strip's glass frame.
class PainelLoadout : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        VidroPintor { .cor = ciano, .chanfro = 8, .opacidade = 0.78 }.pintar(p, QRectF(rect()));
    }
};

// The fallback letter for an icon: "escudo" gives "E", and an empty name gives "?" so that the
// square still shows something.
QString letra(const QString& t) { return t.isEmpty() ? QStringLiteral("?") : t.left(1).toUpper(); }

// An option list in a panel: gives the chosen id, or none when dismissed.
QCoro::Task<std::optional<QString>> lista(QWidget* contexto, QString titulo, std::vector<std::tuple<QString, QString, QString, bool>> opcoes,
    double largura = 480, QString dica = {})
{
    // The builder copies its inputs, so it does not depend on when the panel calls it. Each row
    // closes the route with its own id, and the QPointer keeps a late tap from touching a window
    // that is already gone.
    auto construtor = [titulo, opcoes, dica]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("lista-loadout"));
        auto* col = new QVBoxLayout(w);
        col->addWidget(new CabecalhoPainel(titulo));
        QPointer<QWidget> janela(w);
        bool primeira = true;
        for (const auto& [id, nome, descricao, selecionada] : opcoes) {
            auto* linha = new LinhaTarvix({ .titulo = nome, .subtitulo = descricao.isEmpty() ? std::nullopt : std::optional<QString>(descricao), .aoTocar = [janela, id = id] {
                                               // The id travels inside a one-element list so that
                                               // an empty id still counts as a choice.
                                               // abrirConjuntos() relies on this: its recommended
                                               // row has an empty id, which must not look like a
                                               // dismissed panel.
                                               if (janela)
                                                   fecharRota(janela, QVariantList { id });
                                           },
                .selecionada = selecionada });
            linha->setObjectName(QStringLiteral("opcao-") + id);
            col->addWidget(linha);
            // The hint goes directly below the first row, not at the end of the list, and an empty
            // `dica` adds nothing.
            if (primeira && !dica.isEmpty())
                col->addWidget(new RotuloTarvix(dica, corpoEstilo(12.5, { .cor = cinza })));
            primeira = false;
        }
        return w;
    };
    auto painel = abrirPainel(contexto, construtor, { .largura = largura });
    const QVariant v = co_await std::move(painel);
    const QVariantList l = v.toList();
    // A panel dismissed without a choice yields no list elements, which becomes nullopt. Callers
    // treat that as "change nothing".
    if (l.isEmpty())
        co_return std::nullopt;
    co_return l.front().toString();
}

} // namespace

FaseLoadout::FaseLoadout(Loadouts& loadouts, std::function<void(const Json&)> enviar, std::function<void(const QString&)> falar, std::function<void()> sair,
    QWidget* pai)
    : QWidget(pai)
    , loadouts_(loadouts)
    , enviar_(std::move(enviar))
    , falar_(std::move(falar))
    , sair_(std::move(sair))
{
    setObjectName(QStringLiteral("preparo"));
    // Texts come from `pai` during construction. Labels that reconstruir() does not rewrite, such
    // as the title and the strip's captions for the set and the resonance, keep the language found
    // here.
    const Textos tx = Textos::de(pai);
    const TP tp(TP::linguaDe(pai));
    // The button callbacks and choosers below share this guarded pointer and test it before use,
    // since a tap or an awaited panel may finish after the screen is destroyed.
    QPointer<FaseLoadout> eu(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* topo = new QWidget;
    topo->setFixedHeight(alturaTopo);
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(6, 0, 8, 0);
    lt->setSpacing(8);
    // Without a `sair` callback there is nothing to go back to, so the back button is not created
    // at all.
    if (sair_) {
        auto* voltar = new BotaoIcone({ .icone = Gx::voltar, .cor = paleta().texto, .rotulo = tp.t(tpVoltarLoadout), .aoTocar = sair_, .tamanho = 48 });
        voltar->setObjectName(QStringLiteral("sair-loadout"));
        lt->addWidget(voltar);
    }
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    titulo_ = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("es_prepare"))), tituloEstilo(14, { .espaco = 0.8 }), { .maxLinhas = 1 });
    heroiNome_ = new RotuloTarvix(QString(), corpoEstilo(12, { .cor = ciano, .peso = 800 }), { .maxLinhas = 1 });
    heroiNome_->setObjectName(QStringLiteral("loadout-heroi"));
    titulos->addWidget(titulo_);
    titulos->addWidget(heroiNome_);
    lt->addLayout(titulos, 1);
    relogio_ = new RotuloTarvix(QString(), tituloEstilo(18, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignCenter });
    relogio_->setObjectName(QStringLiteral("relogio-loadout"));
    lt->addSpacing(4); // 12 from the titles
    pilulaRelogio_ = new PilulaRelogio(relogio_);
    lt->addWidget(pilulaRelogio_, 0, Qt::AlignVCenter);
    auto* frases = new IconeToque({ .icone = Gx::chat, .rotulo = tx.t(QStringLiteral("es_frases")), .aoTocar = [eu] {
                                       if (eu) {
                                           // The task object is dropped on purpose: the coroutine
                                           // has already started and runs on by itself until its
                                           // panel closes. The other choosers opened from this
                                           // constructor work the same way.
                                           auto t = abrirFrasesEscolha(eu, eu->falar_);
                                           Q_UNUSED(t);
                                       }
                                   },
        .cor = ciano,
        .tamanho = 22 });
    lt->addWidget(frases);
    // Created without a tap action; reconstruir() sets the action, label and visibility from the
    // current state. The ready button below gets its action there as well.
    rerrolar_ = new BotaoTarvix({ .rotulo = tp.rerrolar(), .variante = VarianteBotao::secundario });
    rerrolar_->setObjectName(QStringLiteral("rerrolar"));
    lt->addWidget(rerrolar_);
    troca_ = new IconeToque({ .icone = Gx::trocar, .rotulo = tp.t(tpTrocar), .aoTocar = [eu] {
                                 if (eu) {
                                     auto t = abrirTrocas(eu);
                                     Q_UNUSED(t);
                                 }
                             },
        .cor = ciano,
        .tamanho = 22 });
    troca_->setObjectName(QStringLiteral("trocar-aliado"));
    lt->addWidget(troca_);
    botaoPronto_ = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("pronto")), .variante = VarianteBotao::ouro });
    botaoPronto_->setObjectName(QStringLiteral("pronto_loadout"));
    lt->addWidget(botaoPronto_);
    col->addWidget(topo);

    // The own team standing, the player in the middle; the box's width follows the count. It is
    // placed by hand: a width fixed inside the layout would hold the window at that width.
    col->addStretch(1);
    caixaFormacao_ = new QWidget(this);
    caixaFormacao_->setObjectName(QStringLiteral("formacao-loadout"));
    auto* lf = new QHBoxLayout(caixaFormacao_);
    lf->setContentsMargins(12, 0, 12, 0);
    lf->setSpacing(0);

    // The bottom band: the skill row at the left, the strip (build set, spell or fourth action,
    // resonance) at the right.
    faixa_ = new QWidget;
    faixa_->setObjectName(QStringLiteral("faixa-loadout"));
    auto* lb = new QHBoxLayout(faixa_);
    lb->setContentsMargins(10, 6, 10, 8);
    lb->setSpacing(0);
    auto* colHab = new QVBoxLayout;
    colHab->setSpacing(4);
    colHab->addStretch(1);
    colHab->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("habilidades"))), tituloEstilo(10, { .cor = cinza, .espaco = 1.0 }), { .maxLinhas = 1 }));
    // The row reports the key of the tapped skill. tocarHabilidade() keeps the selection, and
    // reconstruir() passes it back to the row, so the row does not decide by itself what is
    // selected.
    habilidades_ = new LinhaHabilidades([eu](const QString& k) {
        if (eu)
            eu->tocarHabilidade(k);
    });
    colHab->addWidget(habilidades_, 0, Qt::AlignLeft);
    lb->addLayout(colHab, 1);
    lb->addSpacing(12);
    auto* painel = new PainelLoadout;
    auto* faixa = new QHBoxLayout(painel);
    faixa->setContentsMargins(8, 5, 8, 5);
    faixa->setSpacing(0);
    const auto legenda = [](const QString& t, double tamanho, double espaco) {
        return new RotuloTarvix(maiusculas(t), tituloEstilo(tamanho, { .cor = cinza, .espaco = espaco }), { .maxLinhas = 1, .encolher = true });
    };
    const auto nome = [] { return new RotuloTarvix(QString(), corpoEstilo(10, { .cor = paleta().texto, .peso = 800 }), { .alinhamento = Qt::AlignHCenter, .maxLinhas = 1, .encolher = true }); };
    // Build-set block: caption, set name with its arrow, the six item squares.
    auto* bloco = new QWidget;
    auto* lbloco = new QVBoxLayout(bloco);
    lbloco->setContentsMargins(0, 0, 0, 0);
    lbloco->setSpacing(0);
    lbloco->addWidget(legenda(tx.t(QStringLiteral("es_conjunto")), 10, 1.0));
    auto* linhaNome = new QHBoxLayout;
    linhaNome->setSpacing(2);
    conjunto_ = new RotuloTarvix(QString(), corpoEstilo(13, { .cor = paleta().texto, .peso = 800 }), { .maxLinhas = 1 });
    linhaNome->addWidget(conjunto_, 1);
    linhaNome->addWidget(new IconeTarvix(Gx::baixo, 14, ciano));
    lbloco->addLayout(linhaNome);
    lbloco->addSpacing(3);
    auto* linhaItens = new QHBoxLayout;
    linhaItens->setSpacing(1.5);
    // The squares are made once and stay for the life of the screen. reconstruir() fills or clears
    // them by index, so their order here is the order of the set's items.
    for (IconeTrocavel*& q : itens_) {
        q = new IconeTrocavel(17, true);
        linhaItens->addWidget(q);
    }
    linhaItens->addStretch(1);
    lbloco->addLayout(linhaItens);
    auto* selConjunto = new ToqueTarvix({ .filho = bloco, .aoTocar = [eu] {
                                             if (eu) {
                                                 auto t = abrirConjuntos(eu);
                                                 Q_UNUSED(t);
                                             }
                                         },
        .tamanhoMinimo = 44 });
    selConjunto->setFixedWidth(112);
    selConjunto->setObjectName(QStringLiteral("conjunto-loadout"));
    seletorConjunto_ = selConjunto;
    faixa->addWidget(selConjunto);
    faixa->addSpacing(6);
    // Kept as a member, unlike the resonance caption, because reconstruir() swaps its text between
    // the spell and the fourth action depending on d_.taticas.
    legendaCentelha_ = legenda(tx.t(QStringLiteral("centelha")), 9, 0);
    centelha_ = nome();
    iconeCentelha_ = new IconeTrocavel(38, false);
    auto* selCentelha = new Seletor(legendaCentelha_, iconeCentelha_, centelha_, [eu] {
        if (eu) {
            auto t = abrirCentelhas(eu);
            Q_UNUSED(t);
        }
    });
    selCentelha->setObjectName(QStringLiteral("seletor-centelha"));
    seletorCentelha_ = selCentelha;
    faixa->addWidget(selCentelha);
    ressonancia_ = nome();
    iconeRessonancia_ = new IconeTrocavel(38, false);
    auto* selRess = new Seletor(legenda(tx.t(QStringLiteral("ressonancia")), 9, 0), iconeRessonancia_, ressonancia_, [eu] {
        if (eu) {
            auto t = abrirRessonancias(eu);
            Q_UNUSED(t);
        }
    });
    selRess->setObjectName(QStringLiteral("seletor-ressonancia"));
    seletorRessonancia_ = selRess;
    faixa->addWidget(selRess);
    lb->addWidget(painel, 0, Qt::AlignBottom);
    col->addWidget(faixa_);

    // The card's callback taps the skill that is already selected, and tocarHabilidade() toggles,
    // so the selection is cleared and the card hides.
    dica_ = new CartaoDica(
        [eu] {
            if (eu && eu->habilidade_)
                eu->tocarHabilidade(*eu->habilidade_);
        },
        this);
    dica_->hide();

    // Saved sets may change while the phase is shown.
    loadouts_.observar(this, [this] { reconstruir(); });
}

// Finds the player's own entry by slot, or null when the roster has none, so callers must test it.
// The pointer leads into d_.meuTime and is no longer valid once atualizar() replaces d_.
const EntradaRoster* FaseLoadout::eu() const
{
    for (const EntradaRoster& e : d_.meuTime)
        if (e.slot == d_.slot)
            return &e;
    return nullptr;
}

// Empty when the player has no roster entry or no hero yet. gravar() depends on that empty result
// to avoid storing a pick under the fallback hero that heroi() returns.
QString FaseLoadout::meuHeroi() const { return eu() ? eu()->heroi : QString(); }

const sim::HeroiDef& FaseLoadout::heroi() const
{
    const QString h = meuHeroi();
    return sim::heroiPorId(h.isEmpty() ? "aegis" : h.toStdString());
}

// Copies the other entries in roster order, so the result stays usable after d_ changes.
std::vector<EntradaRoster> FaseLoadout::aliados() const
{
    std::vector<EntradaRoster> r;
    for (const EntradaRoster& e : d_.meuTime)
        if (e.slot != d_.slot)
            r.push_back(e);
    return r;
}

QString FaseLoadout::nomeConjunto() const
{
    const Textos tx = Textos::de(this);
    const QString id = qs(heroi().id);
    const std::optional<ConjuntoLoadout> ativo = loadouts_.ativo(id);
    if (!ativo)
        return tx.t(QStringLiteral("recomendado"));
    if (!ativo->nome.isEmpty())
        return ativo->nome;
    // An unnamed set is named by its position among the hero's saved sets, counted from 1: the
    // second one gives n = 2. abrirConjuntos() numbers its rows the same way, and the two must
    // agree or the strip and the list would name one set differently.
    int n = 1;
    if (LoadoutHeroi* l = loadouts_.heroi(id))
        for (std::size_t i = 0; i < l->conjuntos.size(); ++i)
            if (l->conjuntos[i].id == ativo->id)
                n = int(i) + 1;
    return tx.t(QStringLiteral("lo_conjunto_n"), { { QStringLiteral("n"), QString::number(n) } });
}

QString FaseLoadout::centelhaMostrada() const
{
    // The roster entry wins over the saved set, and the hero's default comes last, so the strip
    // shows what the server has recorded as soon as there is a value.
    if (eu() && !eu()->spell.isEmpty())
        return eu()->spell;
    const ConjuntoLoadout uso = loadouts_.emUso(heroi());
    if (uso.centelha && !uso.centelha->isEmpty())
        return *uso.centelha;
    return qs(heroi().centelha);
}

bool FaseLoadout::mostraTerceiraSkill() const
{
    // The third skill can only take this place in tactics mode. There the roster's `quarta` counts
    // first, then the one of the set in use; with neither, quartaAcao() receives an empty string
    // and decides.
    if (!d_.taticas)
        return false;
    const EntradaRoster* e = eu();
    std::string valor;
    if (e && e->quarta)
        valor = e->quarta->toStdString();
    else if (const auto q = loadouts_.emUso(heroi()).quarta)
        valor = q->toStdString();
    return sim::quartaAcao(valor, true) == "s3";
}

QString FaseLoadout::ressonanciaMostrada() const
{
    // The local pick comes first, so a tap shows at once without waiting for the server. Then come
    // the roster, the set in use and the hero's default. The set's resonance only counts if
    // d_.ressonancias lists it.
    if (ressLocal_)
        return *ressLocal_;
    if (eu() && eu()->ress)
        return *eu()->ress;
    const ConjuntoLoadout uso = loadouts_.emUso(heroi());
    if (uso.ress && d_.ressonancias.contains(*uso.ress))
        return *uso.ress;
    return qs(heroi().ressonancia);
}

QString FaseLoadout::talentoMostrado() const
{
    if (talentoLocal_)
        return *talentoLocal_;
    if (eu() && eu()->talento)
        return *eu()->talento;
    const ConjuntoLoadout uso = loadouts_.emUso(heroi());
    // A talent belongs to one resonance, so the set's talent only counts while the set's resonance
    // is the one on display. If the player picked another resonance, the result is empty and
    // reconstruir() falls back to that resonance's first talent.
    if (uso.ress && *uso.ress == ressonanciaMostrada() && uso.talento)
        return *uso.talento;
    return {};
}

// Seconds are clamped to 0–99 and padded to two digits: 7 gives "00:07", -1 gives "00:00" and 120
// gives "00:99". There is no carry into minutes.
QString FaseLoadout::textoRelogio() const { return QStringLiteral("00:") + QStringLiteral("%1").arg(std::clamp(d_.segundos, 0, 99), 2, 10, QLatin1Char('0')); }

void FaseLoadout::atualizar(const Dados& d)
{
    // The whole snapshot is replaced. Local state such as pronto_, rerrolou_, the selected skill
    // and the local resonance pick lives outside d_ and survives the update.
    d_ = d;
    reconstruir();
}

// The single refresh path: new data, changed saved sets and local taps all end here. It only reads
// state and sends nothing, so it can be called at any time. Some steps read back label texts set
// earlier, so the order of the blocks matters.
void FaseLoadout::reconstruir()
{
    const Textos tx = Textos::de(this);
    const TP tp(TP::linguaDe(this));
    const std::string lingua = tp.lingua.toStdString();
    const sim::HeroiDef& h = heroi();
    heroiNome_->definirTexto(qs(h.nome.em(lingua)));
    relogio_->definirTexto(textoRelogio());
    // The clock turns to the error colour at 5 seconds: 6 is still gold, 5 and below are not. The
    // label and the pill's border get the same colour.
    const QColor corRelogio = d_.segundos <= 5 ? paleta().erro : paleta().ouro;
    relogio_->definirEstilo(tituloEstilo(18, { .cor = corRelogio }));
    static_cast<PilulaRelogio*>(pilulaRelogio_)->definirCor(corRelogio);
    relogio_->setAccessibleName(tx.t(QStringLiteral("es_prepare")) + QStringLiteral(": ") + QString::number(d_.segundos));

    rerrolar_->setVisible(d_.aleatoria);
    rerrolar_->definirRotulo(d_.trocasRestantes ? tp.rerrolar() + QStringLiteral(" · ") + QString::number(*d_.trocasRestantes) : tp.rerrolar());
    // There are two ways to limit rerolls. With a count from the server, anything but 0 allows
    // one; without a count, rerrolou_ allows a single reroll. Being ready blocks both.
    const bool podeRerrolar = !pronto_ && (d_.trocasRestantes ? *d_.trocasRestantes != 0 : !rerrolou_);
    rerrolar_->definirAoTocar(podeRerrolar ? std::function<void()>([this] { rerrolar(); }) : std::function<void()>());
    // Swapping needs a reroll count to be present, though it may be 0, and at least one ally. The
    // button goes away once the player is ready.
    troca_->setVisible(d_.trocasRestantes && !pronto_ && !aliados().empty());
    // The icon turns gold while at least one ally's slot is in trocaDe, the same list
    // abrirTrocas() uses to highlight rows.
    if (auto* i = troca_->iconeTarvix())
        i->definirCor(d_.trocaDe.empty() ? ciano : paleta().ouro);
    // Either the local flag or the server's is enough: the first reacts to the tap at once, the
    // second still holds if this screen is created anew after the player was ready.
    const bool prontoServidor = eu() && eu()->pronto;
    botaoPronto_->definirRotulo(tx.t(pronto_ || prontoServidor ? QStringLiteral("es_pronto_ok") : QStringLiteral("pronto")));
    botaoPronto_->definirAoTocar(pronto_ || prontoServidor ? std::function<void()>() : [this] { declararPronto(); });

    conjunto_->definirTexto(nomeConjunto());
    legendaCentelha_->definirTexto(maiusculas(d_.taticas ? tp.t(tpQuarta) : tx.t(QStringLiteral("centelha"))));
    centelha_->definirTexto(mostraTerceiraSkill() ? qs(h.s3.nome.em(lingua)) : qs(sim::centelhaPorId(centelhaMostrada().toStdString()).nome.em(lingua)));
    const sim::RessonanciaDef& r = sim::ressonanciaPorId(ressonanciaMostrada().toStdString());
    const QString talento = talentoMostrado();
    // Starts at the first talent, so an empty or unknown id still shows a valid one. It stays null
    // only for a resonance without talents, and the texts below then leave out the talent part.
    const sim::TalentoDef* t = r.talentos.empty() ? nullptr : &r.talentos.front();
    for (const sim::TalentoDef& x : r.talentos)
        if (qs(x.id) == talento)
            t = &x;
    ressonancia_->definirTexto(qs(r.nome.em(lingua)));
    ressonancia_->setToolTip(qs(r.nome.em(lingua)) + (t ? QStringLiteral(" · ") + qs(t->nome.em(lingua)) : QString()));

    // The strip's pictures and labels.
    const ConjuntoLoadout uso = loadouts_.emUso(h);
    for (std::size_t i = 0; i < itens_.size(); ++i) {
        // A set may hold fewer items than there are squares, and an id may be unknown; both give
        // null and an empty square. With four known items, squares 0 to 3 show pictures and the
        // rest are cleared.
        const sim::ItemDef* item = i < std::size_t(uso.itens.size()) ? sim::itemPorId(uso.itens[int(i)].toStdString()) : nullptr;
        if (item)
            itens_[i]->definir(Arte::item(uso.itens[int(i)]), letra(qs(item->nome.em(lingua))), paleta().ouro);
        else
            itens_[i]->limpar();
    }
    // Reads the label just written, so the accessible text matches the visible one. It must stay
    // after the line that sets conjunto_; the spell selector below depends on its two labels in
    // the same way.
    seletorConjunto_->definirSemantica(tx.t(QStringLiteral("es_conjunto")) + QStringLiteral(": ") + conjunto_->texto());
    if (mostraTerceiraSkill())
        iconeCentelha_->definir(Arte::skill(qs(h.id), QStringLiteral("s3")), letra(centelha_->texto()), ciano);
    else
        iconeCentelha_->definir(Arte::centelha(centelhaMostrada()), letra(centelha_->texto()), ciano);
    seletorCentelha_->definirSemantica(legendaCentelha_->texto() + QStringLiteral(": ") + centelha_->texto());
    definirDicaTexto(seletorCentelha_, legendaCentelha_->texto() + QStringLiteral(": ") + centelha_->texto());
    iconeRessonancia_->definir(Arte::ressonancia(qs(r.id)), letra(ressonancia_->texto()), paleta().violeta);
    const QString rotuloRess = tx.t(QStringLiteral("ressonancia")) + QStringLiteral(": ") + qs(r.nome.em(lingua)) + (t ? QStringLiteral(" · ") + qs(t->nome.em(lingua)) : QString());
    seletorRessonancia_->definirSemantica(rotuloRess);

    // The figures follow the newest entries; widgets are kept and only updated.
    const std::vector<EmPe> fila = formacao(aliados(), eu(), d_.chat, d_.agoraMs);
    auto* lf = static_cast<QHBoxLayout*>(caixaFormacao_->layout());
    while (figuras_.size() > fila.size()) {
        // Deleting a figure also takes it out of the layout, so the layout's indexes keep matching
        // those of figuras_. The setStretch() calls below need that match.
        delete figuras_.back();
        figuras_.pop_back();
    }
    while (figuras_.size() < fila.size()) {
        figuras_.push_back(new FiguraEmPe);
        lf->addWidget(figuras_.back());
    }
    for (std::size_t i = 0; i < fila.size(); ++i) {
        figuras_[i]->definir(fila[i], tp.lingua);
        // The player's own figure gets a larger share of the width. With five figures the
        // stretches add up to 54, so the own one gets about 14/54, or 26%, and each other 10/54,
        // or 19%.
        lf->setStretch(int(i), fila[i].eu ? 14 : 10);
    }

    habilidades_->definir(h, habilidade_, tp.lingua);
    const std::array<Habilidade, 5> kit = kitDe(h);
    // Looks the selected key up in the current hero's kit. With nothing selected, or a key the kit
    // lacks, the search ends at kit.end() and the card is hidden instead of filled.
    const auto sel = std::find_if(kit.begin(), kit.end(), [this](const Habilidade& k) { return habilidade_ && *habilidade_ == k.chave; });
    if (sel != kit.end())
        dica_->definir(h, *sel, tp.lingua);
    dica_->setVisible(sel != kit.end());
    // Has to come last, since the formation's width depends on the number of figures and the card
    // is only measured when it is visible and has its final text.
    posicionar();
}

void FaseLoadout::tocarHabilidade(const QString& chave)
{
    // A second tap on the same skill clears the selection; a tap on another moves it. An empty
    // optional never equals a key, so the first tap selects.
    if (habilidade_ == chave)
        habilidade_.reset();
    else
        habilidade_ = chave;
    reconstruir();
}

QStringList FaseLoadout::baloesMostrados() const
{
    QStringList r;
    for (const FiguraEmPe* f : figuras_)
        if (!f->fala().isEmpty())
            r << f->fala();
    return r;
}

void FaseLoadout::resizeEvent(QResizeEvent*) { posicionar(); }

// Places what the layout does not: the formation box between top bar and band, and the skill card
// above the band. Runs on resize and after every refresh.
void FaseLoadout::posicionar()
{
    const double W = width(), H = height();
    const int alturaFaixa = int(std::lround(alturaFaixaLoadout(H)));
    faixa_->setFixedHeight(alturaFaixa);
    const int largura = int(std::lround(larguraFormacao(int(figuras_.size()), W, H)));
    // Centres the box: a width of 500 in a window of 800 starts at x = 150. The height is what
    // remains between bar and band, held at 0 when the window is too low for both.
    caixaFormacao_->setGeometry((int(W) - largura) / 2, alturaTopo, largura, std::max(0, int(H) - alturaTopo - alturaFaixa));
    // isVisibleTo() asks whether the card would show along with this screen. isVisible() would be
    // false until the window itself is shown, and the card would miss its first placement.
    if (!dica_->isVisibleTo(this))
        return;
    // 42% of the width, kept between 240 and 400: a window of 800 gives 336, one of 500 gives 240
    // and one of 1000 gives 400.
    const int larguraDica = int(std::lround(std::clamp(0.42 * W, 240.0, 400.0)));
    // The card's text may have just changed. Activating the layout makes it take in the new
    // contents before its height is measured for the chosen width.
    dica_->layout()->activate();
    const int altura = dica_->layout()->hasHeightForWidth() ? dica_->layout()->totalHeightForWidth(larguraDica) : dica_->sizeHint().height();
    // The band's top edge, whether or not the layout has placed it yet.
    const int topoFaixa = int(H) - faixa_->height();
    dica_->setGeometry(10, topoFaixa - 2 - altura, larguraDica, altura);
    dica_->raise();
}

void FaseLoadout::declararPronto()
{
    if (pronto_)
        return;
    // The flag is set before refreshing and sending, so a second tap returns early and the button
    // has lost its action by the time the message leaves.
    pronto_ = true;
    reconstruir();
    enviar_(protocolo::cliente::prontoLoadout());
}

void FaseLoadout::rerrolar()
{
    // Without a count from the server the flag is the only limit, so it is set before the refresh
    // that takes away the button's action. With a count, the button follows the next
    // trocasRestantes instead.
    if (!d_.trocasRestantes)
        rerrolou_ = true;
    reconstruir();
    enviar_(protocolo::cliente::rerrolar());
}

void FaseLoadout::trocarCom(int slot) { enviar_(protocolo::cliente::trocarAliado(slot)); }

void FaseLoadout::escolherCentelha(const QString& heroiAberto, const QString& escolha)
{
    // The list may have stayed open while the hero changed or the player became ready. Such a late
    // choice is dropped, because it would apply to a hero it was not made for or to a closed
    // loadout.
    if (meuHeroi() != heroiAberto || pronto_)
        return;
    if (escolha != QLatin1String("s3"))
        enviar_(protocolo::cliente::spell(ss(escolha)));
    std::optional<QString> quarta;
    // In tactics mode the server also needs to know what fills the fourth action. Picking "s3"
    // sends only quarta("s3"); picking a spell sends the spell and then quarta("spell"). Outside
    // tactics mode only the spell is sent.
    if (d_.taticas) {
        quarta = escolha == QLatin1String("s3") ? QStringLiteral("s3") : QStringLiteral("spell");
        enviar_(protocolo::cliente::quarta(ss(*quarta)));
    }
    // "s3" is not a spell id, so it is never stored as one; the choice is then carried by `quarta`
    // alone.
    gravar(escolha == QLatin1String("s3") ? std::nullopt : std::optional<QString>(escolha), quarta, std::nullopt, std::nullopt);
}

void FaseLoadout::escolherRessonancia(const QString& heroiAberto, const QString& ress, const QString& talento)
{
    // A pick made for a hero that is no longer the player's would write into another hero's set.
    if (meuHeroi() != heroiAberto)
        return;
    // Set before reconstruir(), because ressonanciaMostrada() and talentoMostrado() look at the
    // local picks first. Both are set together so that the talent belongs to the resonance shown.
    ressLocal_ = ress;
    talentoLocal_ = talento;
    reconstruir();
    enviar_(protocolo::cliente::ress(ss(ress), ss(talento)));
    gravar(std::nullopt, std::nullopt, ress, talento);
}

// Makes a saved set active, or the recommended one for nullopt, and then sends its contents piece
// by piece. The parameters are taken by value because the coroutine still needs them after its
// first wait.
QCoro::Task<> FaseLoadout::escolherConjunto(QString heroiAberto, std::optional<QString> conjunto)
{
    QPointer<FaseLoadout> eu(this);
    {
        auto t = loadouts_.escolher(heroiAberto, conjunto);
        co_await std::move(t);
    }
    // The screen may have been destroyed during the wait, so members are only reached through `eu`
    // from here on.
    if (!eu)
        co_return;
    const sim::HeroiDef& h = sim::heroiPorId(heroiAberto.toStdString());
    const std::optional<ConjuntoLoadout> ativo = conjunto ? eu->loadouts_.ativo(heroiAberto) : std::nullopt;
    // Falls back to the recommended set both when the player chose it and when no active set is
    // found after the switch.
    const ConjuntoLoadout c = ativo ? *ativo : ConjuntoLoadout::recomendado(h);
    if (c.centelha)
        eu->enviar_(protocolo::cliente::spell(ss(*c.centelha)));
    // Only an explicit "spell" sends "spell"; a set without a fourth action counts as "s3".
    if (eu->d_.taticas)
        eu->enviar_(protocolo::cliente::quarta(c.quarta == QStringLiteral("spell") ? "spell" : "s3"));
    // A resonance that d_.ressonancias does not list is skipped, and the one currently shown
    // stays. The local picks are updated before sending, as in escolherRessonancia().
    if (c.ress && eu->d_.ressonancias.contains(*c.ress)) {
        eu->ressLocal_ = c.ress;
        eu->talentoLocal_ = c.talento;
        eu->reconstruir();
        eu->enviar_(protocolo::cliente::ress(ss(*c.ress), c.talento ? std::optional(ss(*c.talento)) : std::nullopt));
    }
}

// Stores a pick in the hero's active set in the background and reports the outcome in a toast.
// Values left as nullopt are those the player did not choose this time.
void FaseLoadout::gravar(std::optional<QString> centelha, std::optional<QString> quarta, std::optional<QString> ress, std::optional<QString> talento)
{
    const QString h = meuHeroi();
    if (h.isEmpty())
        return;
    // The lambda captures nothing and takes all it needs as parameters. Captures would die with
    // the temporary lambda at the end of this statement, while parameters are kept in the
    // coroutine's frame across the wait.
    soltarTarefa([](QPointer<FaseLoadout> eu, const sim::HeroiDef* def, std::optional<QString> c, std::optional<QString> q, std::optional<QString> r,
        std::optional<QString> t) -> QCoro::Task<> {
        auto g = eu->loadouts_.gravarNoAtivo(*def, c, q, r, t);
        const Loadouts::Gravacao resultado = co_await std::move(g);
        if (!eu)
            co_return;
        // Three outcomes have their own message: saved, no room left, and anything else, which is
        // reported as kept locally.
        const QString chave = resultado == Loadouts::Gravacao::salva ? QStringLiteral("es_build_salva")
            : resultado == Loadouts::Gravacao::cheia                 ? QStringLiteral("es_build_cheia")
                                                                     : QStringLiteral("es_build_local");
        toast(eu, Textos::de(eu).t(chave));
    }(this, &sim::heroiPorId(h.toStdString()), centelha, quarta, ress, talento));
}

// ---- Choosers ----

QCoro::Task<> FaseLoadout::abrirCentelhas(QPointer<FaseLoadout> eu)
{
    // Remembered before the list opens, so that escolherCentelha() can compare it with the hero
    // the player has when the choice arrives.
    const QString heroiAberto = eu->meuHeroi();
    const std::string lingua = TP::linguaDe(eu).toStdString();
    const sim::HeroiDef& h = eu->heroi();
    std::vector<std::tuple<QString, QString, QString, bool>> opcoes;
    // The hero's third skill is offered as the first row, but only in tactics mode, where the
    // strip's slot holds the fourth action rather than just a spell.
    if (eu->d_.taticas)
        opcoes.emplace_back(QStringLiteral("s3"), qs(h.s3.nome.em(lingua)), qs(h.s3.descricao.em(lingua)), false);
    for (const sim::CentelhaDef& c : sim::centelhas())
        opcoes.emplace_back(qs(c.id), qs(c.nome.em(lingua)), qs(c.descricao.em(lingua)), false);
    auto t = lista(eu, eu->legendaCentelha_->texto(), opcoes);
    const std::optional<QString> escolha = co_await std::move(t);
    if (eu && escolha)
        eu->escolherCentelha(heroiAberto, *escolha);
}

QCoro::Task<> FaseLoadout::abrirRessonancias(QPointer<FaseLoadout> eu)
{
    const QString heroiAberto = eu->meuHeroi();
    const std::string lingua = TP::linguaDe(eu).toStdString();
    std::vector<std::tuple<QString, QString, QString, bool>> opcoes;
    for (const sim::RessonanciaDef& r : sim::ressonancias()) {
        if (!eu->d_.ressonancias.contains(qs(r.id)))
            continue;
        // One row per pair of resonance and talent, so a resonance with three talents gives three
        // rows and one without talents gives none. The row id joins both ids with "|", so neither
        // may contain that character.
        for (const sim::TalentoDef& t : r.talentos)
            opcoes.emplace_back(qs(r.id) + QLatin1Char('|') + qs(t.id), qs(r.nome.em(lingua)) + QStringLiteral(" · ") + qs(t.nome.em(lingua)),
                qs(r.descricao.em(lingua)) + QLatin1Char(' ') + qs(t.descricao.em(lingua)), false);
    }
    auto t = lista(eu, Textos::de(eu).t(QStringLiteral("ressonancia")), opcoes);
    const std::optional<QString> escolha = co_await std::move(t);
    if (!eu || !escolha)
        co_return;
    const QStringList partes = escolha->split(QLatin1Char('|'));
    // Anything but exactly two parts is ignored, so a malformed id cannot send half a choice.
    if (partes.size() == 2)
        eu->escolherRessonancia(heroiAberto, partes[0], partes[1]);
}

QCoro::Task<> FaseLoadout::abrirConjuntos(QPointer<FaseLoadout> eu)
{
    const QString heroiAberto = qs(eu->heroi().id);
    const Textos tx = Textos::de(eu);
    const std::string lingua = TP::linguaDe(eu).toStdString();
    const auto descricao = [&lingua](const ConjuntoLoadout& c) {
        QStringList nomes;
        // Ids without a known item are skipped and do not count towards the three names shown. A
        // set with five known items lists the first three.
        for (const QString& i : c.itens)
            if (const sim::ItemDef* d = sim::itemPorId(i.toStdString()); d && nomes.size() < 3)
                nomes << qs(d->nome.em(lingua));
        return nomes.join(QStringLiteral(" · "));
    };
    const std::optional<ConjuntoLoadout> ativo = eu->loadouts_.ativo(heroiAberto);
    std::vector<std::tuple<QString, QString, QString, bool>> opcoes;
    // The empty id stands for the recommended set, which is marked as selected when the hero has
    // no active saved set.
    opcoes.emplace_back(QString(), tx.t(QStringLiteral("recomendado")), descricao(ConjuntoLoadout::recomendado(eu->heroi())), !ativo);
    const LoadoutHeroi* l = eu->loadouts_.heroi(heroiAberto);
    if (l)
        for (std::size_t i = 0; i < l->conjuntos.size(); ++i) {
            const ConjuntoLoadout& c = l->conjuntos[i];
            const QString nome = c.nome.isEmpty() ? tx.t(QStringLiteral("lo_conjunto_n"), { { QStringLiteral("n"), QString::number(i + 1) } }) : c.nome;
            opcoes.emplace_back(c.id, nome, descricao(c), ativo && ativo->id == c.id);
        }
    // The hint about saved sets only appears while the hero has none. `l` is read before the wait
    // and not used after it, since the saved sets may change while the panel is open.
    auto t = lista(eu, tx.t(QStringLiteral("es_conjunto")), opcoes, 460, l && !l->conjuntos.empty() ? QString() : tx.t(QStringLiteral("es_dica_loadouts")));
    const std::optional<QString> escolha = co_await std::move(t);
    if (!eu || !escolha)
        co_return;
    // Turns the empty row id back into nullopt, which escolherConjunto() takes as the recommended
    // set.
    auto aplicar = eu->escolherConjunto(heroiAberto, escolha->isEmpty() ? std::nullopt : escolha);
    co_await std::move(aplicar);
}

QCoro::Task<> FaseLoadout::abrirTrocas(QPointer<FaseLoadout> eu)
{
    const TP tp(TP::linguaDe(eu));
    auto construtor = [eu, tp]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("trocas-loadout"));
        auto* col = new QVBoxLayout(w);
        QPointer<QWidget> janela(w);
        for (const EntradaRoster& a : eu->aliados()) {
            // The slot is copied because the tap comes long after this loop, when `a` and the
            // temporary ally list are gone.
            const int slot = a.slot;
            // An ally who has already asked for a swap gets a gold button with the accept
            // subtitle. Tapping it sends the same message as a new request; only the look differs.
            const bool pediu = std::find(eu->d_.trocaDe.begin(), eu->d_.trocaDe.end(), slot) != eu->d_.trocaDe.end();
            auto* b = new BotaoTarvix({ .rotulo = a.nome.value_or(QString()) + QStringLiteral(" · ") + nomeDoHeroi(a.heroi, tp.lingua),
                .aoTocar = [eu, janela, slot] {
                    if (janela)
                        fecharRota(janela);
                    if (eu)
                        eu->trocarCom(slot);
                },
                .variante = pediu ? VarianteBotao::ouro : VarianteBotao::secundario,
                .largo = true,
                .maiusculas = false,
                .subtitulo = pediu ? std::optional<QString>(tp.t(tpAceitar)) : std::nullopt });
            b->setObjectName(QStringLiteral("troca-") + QString::number(slot));
            col->addWidget(b);
        }
        return w;
    };
    // The panel's result is not used: each button closes the panel and sends its swap itself, so
    // waiting here only keeps the coroutine going until the panel is closed.
    auto painel = abrirPainel(eu, construtor);
    co_await std::move(painel);
}

#include "moc_fase_loadout.cpp"
