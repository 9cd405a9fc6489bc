/*
 * Fills the screen with two columns of tappable tiles, built from the game's static tables, the
 * loaded document and the current choice in pre_. The loader sets pre_ and provides an empty
 * content widget, which reconstruir() fills through colunaCentelhas() and colunaRessonancias(). A
 * tap on an unlocked entry runs salvarCentelha() or salvarRessonancia(); both end in salvarEm(),
 * which blocks a second save through salvando_, stores the reply in pre_ and rebuilds. Selection
 * is not patched in place: it changes because both columns are drawn again from pre_. Callbacks
 * hold the screen through a QPointer, since it can close while a request is pending.
 */
#include "src/telas/preparo/tela_preparo.h"

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/preparo.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using estadoApoio::soltar;

namespace {

// Both colours are copied during static initialisation, so paleta() has to work before main() and
// a later palette change would not reach them.
const QColor violeta = paleta().violeta;
const QColor borda = paleta().linha;

QString em(const sim::TextoL& t, const QString& lingua) { return qs(t.em(lingua.toStdString())); }

// Gives the letter that IconeQuadrado receives beside the art path: a name such as "faro" yields
// "F", and an empty name yields a null string.
QString inicialOuVazia(const QString& s) { return s.isEmpty() ? QString() : s.left(1).toUpper(); }

// A tile or card: a tap target over a chamfered panel.
ToqueTarvix* tocavel(QWidget* filho, std::function<void()> acao, const QString& rotulo, std::optional<bool> selecionado)
{
    // An unset selecionado differs from false: it tells the target that it has no selected state
    // at all, which locked resonances use.
    auto* t = new ToqueTarvix({ .filho = filho, .aoTocar = std::move(acao), .semantica = rotulo, .selecionado = selecionado, .tamanhoMinimo = 0 });
    // The panel fills the whole target.
    t->layout()->setAlignment(filho, {});
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return t;
}

// The box takes ownership of the icon and is larger than it, so the star can stick out. With lado
// 40 the box is 52 by 46, the icon sits at (6, 6), and the 16-pixel star at x = 36 ends flush with
// the right edge.
QWidget* comEstrela(QWidget* icone, bool recomendado, double lado)
{
    auto* caixa = new QWidget;
    caixa->setFixedSize(int(lado + 12), int(lado + 6));
    icone->setParent(caixa);
    icone->move(6, 6);
    if (recomendado) {
        auto* estrela = new IconeTarvix(Gx::estrela, 16, paleta().ouro, caixa);
        estrela->setObjectName(QStringLiteral("estrela"));
        estrela->move(int(lado + 12 - 16), 0);
    }
    return caixa;
}

// The spell grid: three columns of tiles as tall as their width allows at a 1.05 aspect.
class GradeCentelhas : public QWidget {
public:
    // These two constants feed the height formula below as well as the layout in
    // colunaCentelhas(); changing one place alone would give tiles of the wrong aspect.
    static constexpr int colunas = 3;
    static constexpr int espaco = 6;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // Sized as if no scroll bar took room, so its coming and going cannot flip the size.
        int total = width();
        // A QScrollArea puts its content inside a viewport, so the area is two parents up. A
        // 300-pixel grid beside a visible 12-pixel bar counts as 312, giving (312 - 12) / 3 = 100
        // per column and a height of 95, the same as without the bar.
        QWidget* vista = parentWidget();
        if (auto* area = qobject_cast<QScrollArea*>(vista ? vista->parentWidget() : nullptr); area && area->verticalScrollBar()->isVisible())
            total += area->verticalScrollBar()->width();
        const double largura = (total - (colunas - 1) * espaco) / double(colunas);
        const int altura = std::max(1, int(std::lround(largura / 1.05)));
        // Direct children are the tiles; going deeper would also fix the heights of their labels.
        // Tiles already fixed at this height are skipped, because setting it again would ask for
        // another layout pass from within a resize.
        for (QWidget* t : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->height() != altura || t->minimumHeight() != altura)
                t->setFixedHeight(altura);
    }
};

} // namespace

TelaPreparo::TelaPreparo(Jogo& jogo_, QString heroi_, QWidget* pai)
    : QWidget(pai)
    , jogo(jogo_)
    , heroi(std::move(heroi_))
{
    setObjectName(QStringLiteral("TelaPreparo"));
    const Textos tx(jogo.lingua());
    QPointer<TelaPreparo> eu(this);
    Jogo* j = &jogo;
    carrega_ = new CarregaApi<DocumentoPreparo>(
        [eu, j]() -> QCoro::Task<DocumentoPreparo> {
            auto t = j->preparo().carregar();
            DocumentoPreparo r = co_await std::move(t);
            // pre_ is set before the document is returned, so the builder below already finds the
            // current choice. A document without one falls back to the choice held in proprio().
            if (eu)
                eu->pre_ = r.pre ? *r.pre : j->proprio().pre;
            co_return r;
        },
        [eu](CarregaApi<DocumentoPreparo>*, const DocumentoPreparo&) -> QWidget* {
            auto* w = new QWidget;
            if (eu) {
                // conteudo_ clears itself when its widget is destroyed, but caixa_ is a raw
                // pointer to that widget's layout. It may be used only while conteudo_ is set,
                // which is why reconstruir() tests conteudo_ first.
                eu->conteudo_ = w;
                eu->caixa_ = new QVBoxLayout(w);
                eu->caixa_->setContentsMargins(12, 8, 12, 8);
                eu->reconstruir();
            }
            return w;
        });
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("preparar")), .corpo = carrega_, .semMoedas = true });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
}

void TelaPreparo::reconstruir()
{
    // Saves can call this at times when the content widget is gone or no document is held; there
    // is then nothing to draw.
    if (!conteudo_ || !caixa_ || !carrega_->dados())
        return;
    // Every tile is replaced on a rebuild, so no code should keep a pointer to one across this
    // call.
    esvaziarLayout(caixa_);
    const DocumentoPreparo& dados = *carrega_->dados();
    auto* linha = new QWidget;
    auto* lh = new QHBoxLayout(linha);
    lh->setContentsMargins(0, 0, 0, 0);
    lh->setSpacing(12);
    // Stretch 4 to 5 splits what the 12-pixel gap leaves: a 912-pixel row gives about 400 and 500,
    // as far as the minimum widths allow.
    lh->addWidget(colunaCentelhas(dados), 4);
    lh->addWidget(colunaRessonancias(dados), 5);
    caixa_->addWidget(linha);
}

QWidget* TelaPreparo::colunaCentelhas(const DocumentoPreparo& dados)
{
    const Textos tx(jogo.lingua());
    const QString lingua = tx.lingua;
    const sim::HeroiDef& h = sim::heroiPorId(heroi.toStdString());
    QString nomeRecomendada;
    // If no table entry matches the hero's recommended id, the name stays empty and the line is
    // still shown without it.
    for (const sim::CentelhaDef& c : sim::centelhas())
        if (c.id == h.centelha)
            nomeRecomendada = em(c.nome, lingua);
    auto* col = new QWidget;
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("centelha"))));
    auto* rec = new RotuloTarvix(tx.t(QStringLiteral("recomendado_para"), { { QStringLiteral("h"), em(h.nome, lingua) }, { QStringLiteral("x"), nomeRecomendada } }),
        corpoEstilo(12, { .cor = paleta().apagado }));
    rec->setObjectName(QStringLiteral("recomendado-centelha"));
    l->addWidget(rec);
    l->addSpacing(6);
    auto* grade = new GradeCentelhas;
    auto* g = new QGridLayout(grade);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(GradeCentelhas::espaco);
    QPointer<TelaPreparo> eu(this);
    int i = 0;
    for (const sim::CentelhaDef& c : sim::centelhas()) {
        const QString id = qs(c.id);
        // The lock state comes from the loaded document, while names, texts and cooldowns come
        // from the game's tables.
        const LiberacaoPreparo entrada = DocumentoPreparo::de(dados.centelhas, id);
        const bool liberada = entrada.liberada;
        const bool selecionada = pre_.spell == id;
        const bool recomendada = c.id == h.centelha;
        const QString nome = em(c.nome, lingua);
        const QString desc = em(c.descricao, lingua);
        const std::optional<int> nivel = entrada.nivel;
        // The same sentence serves as the tile's subtitle and as the message of a tap on a locked
        // tile. A document that gives no level shows "?" in its place.
        const QString trava = tx.t(QStringLiteral("libera_nivel"), { { QStringLiteral("n"), nivel ? QString::number(*nivel) : QStringLiteral("?") } });
        // The cooldown is rounded to a whole number, halves away from zero: 7.5 is shown as 8.
        const QString sub = liberada ? tx.t(QStringLiteral("recarga_x"), { { QStringLiteral("s"), QString::number(std::lround(c.recarga)) } }) : trava;

        auto* dentro = new QWidget;
        auto* ld = new QVBoxLayout(dentro);
        ld->setContentsMargins(0, 0, 0, 0);
        ld->setSpacing(2);
        ld->setAlignment(Qt::AlignCenter);
        auto* icone = new IconeQuadrado(QStringLiteral("assets/art/centelhas/") + id + QStringLiteral(".png"), inicialOuVazia(nome), paleta().ciano, 40, !liberada);
        ld->addWidget(comEstrela(icone, recomendada, 40), 0, Qt::AlignHCenter);
        ld->addWidget(new RotuloTarvix(nome, corpoEstilo(12, { .altura = 1.1, .peso = 800 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
        ld->addWidget(new RotuloTarvix(sub, corpoEstilo(10.5, { .altura = 1.1, .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
        EstiloPainel e;
        e.cor = selecionada ? coresTelas().centelhaEscolhida : paleta().superficie;
        e.borda = selecionada ? paleta().ciano : borda;
        auto* painel = new PainelTarvix(dentro, QMarginsF(4, 4, 4, 4), e);
        // A locked tile keeps an action, so that a tap explains the lock instead of doing nothing.
        // Both lambdas copy what they need, as the locals here end with this loop pass.
        std::function<void()> acao = liberada ? std::function<void()>([eu, id] {
            if (eu)
                soltar(eu->salvarCentelha(id));
        })
                                              : std::function<void()>([eu, trava] {
                                                    if (eu)
                                                        toast(eu, trava, true);
                                                });
        auto* tile = tocavel(painel, std::move(acao), nome + QStringLiteral(". ") + desc + QStringLiteral(". ") + sub, selecionada);
        tile->setObjectName(QStringLiteral("centelha-") + id);
        tile->definirDica(desc);
        tile->setFixedHeight(118); // until the grid knows its width
        // Tiles fill row by row: the fifth one has i = 4 and lands in row 1, column 1.
        g->addWidget(tile, i / GradeCentelhas::colunas, i % GradeCentelhas::colunas);
        ++i;
    }
    // Rounds the row count up to find the first row without tiles, which then takes the spare
    // height and keeps the tiles at the top. Seven tiles fill rows 0 to 2 and give (7 + 2) / 3 =
    // 3. The 2 and 3 follow from the three columns and must change with them.
    g->setRowStretch((i + 2) / 3, 1);
    auto* area = new AreaRolavel(grade);
    l->addWidget(area, 1);
    return col;
}

QWidget* TelaPreparo::colunaRessonancias(const DocumentoPreparo& dados)
{
    const Textos tx(jogo.lingua());
    const QString lingua = tx.lingua;
    const sim::HeroiDef& h = sim::heroiPorId(heroi.toStdString());
    QString nomeRecomendada;
    for (const sim::RessonanciaDef& r : sim::ressonancias())
        if (r.id == h.ressonancia)
            nomeRecomendada = em(r.nome, lingua);
    auto* col = new QWidget;
    auto* l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("ressonancia"))));
    auto* rec = new RotuloTarvix(tx.t(QStringLiteral("recomendado_para"), { { QStringLiteral("h"), em(h.nome, lingua) }, { QStringLiteral("x"), nomeRecomendada } }),
        corpoEstilo(12, { .cor = paleta().apagado }));
    rec->setObjectName(QStringLiteral("recomendado-ressonancia"));
    l->addWidget(rec);
    l->addSpacing(6);
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(6);
    QPointer<TelaPreparo> eu(this);
    for (const sim::RessonanciaDef& r : sim::ressonancias()) {
        const QString id = qs(r.id);
        const bool liberada = DocumentoPreparo::de(dados.ressonancias, id).liberada;
        // Compares against pre_ and not against the loaded document, so a saved choice appears
        // without loading again.
        const bool selecionada = pre_.ress == id;
        const bool recomendada = r.id == h.ressonancia;
        const QString nome = em(r.nome, lingua);
        const QString desc = em(r.descricao, lingua);
        // The unlock level is the game's own table's, whatever the server says.
        const QString trava = tx.t(QStringLiteral("libera_nivel"), { { QStringLiteral("n"), QString::number(r.nivelLibera) } });

        auto* dentro = new QWidget;
        auto* ld = new QVBoxLayout(dentro);
        ld->setContentsMargins(0, 0, 0, 0);
        ld->setSpacing(6);
        auto* cabeca = new QWidget;
        cabeca->setMinimumHeight(44);
        auto* lc = new QHBoxLayout(cabeca);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(8);
        lc->addWidget(new IconeQuadrado(Arte::ressonancia(id), inicialOuVazia(nome), violeta, 40), 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* linhaNome = new QHBoxLayout;
        linhaNome->setSpacing(6);
        linhaNome->addWidget(new RotuloTarvix(maiusculas(nome), tituloEstilo(16)));
        if (recomendada) {
            auto* estrela = new IconeTarvix(Gx::estrela, 15, paleta().ouro);
            estrela->setObjectName(QStringLiteral("estrela"));
            linhaNome->addWidget(estrela);
        }
        if (!liberada) {
            auto* nivel = new RotuloTarvix(trava, corpoEstilo(11, { .cor = paleta().ouro }));
            nivel->setObjectName(QStringLiteral("nivel-") + id);
            linhaNome->addWidget(nivel);
        }
        linhaNome->addStretch(1);
        textos->addLayout(linhaNome);
        textos->addWidget(new RotuloTarvix(desc, corpoEstilo(12.5, { .cor = paleta().apagado })));
        lc->addLayout(textos, 1);
        std::function<void()> acaoCabeca;
        if (liberada) {
            // A tap on the header has to name a talent too, so it sends the first in the table,
            // even if this resonance is already chosen with another one. A resonance without
            // talents sends an empty string.
            const QString primeiro = r.talentos.empty() ? QString() : qs(r.talentos.front().id);
            acaoCabeca = [eu, id, primeiro] {
                if (eu)
                    soltar(eu->salvarRessonancia(id, primeiro));
            };
        } else {
            acaoCabeca = [eu, trava] {
                if (eu)
                    toast(eu, trava, true);
            };
        }
        auto* toqueCabeca = tocavel(cabeca, std::move(acaoCabeca), nome + QStringLiteral(". ") + desc,
            liberada ? std::optional<bool>(selecionada) : std::nullopt);
        toqueCabeca->setObjectName(QStringLiteral("ress-") + id);
        ld->addWidget(toqueCabeca);
        // Talents of a locked resonance are not built at all; its card consists of the header
        // alone.
        if (liberada) {
            auto* talentos = new QHBoxLayout;
            talentos->setSpacing(6);
            for (const sim::TalentoDef& t : r.talentos) {
                const QString tid = qs(t.id);
                // The talent id alone is not enough: the card must be the chosen one too, or an
                // equal id under another resonance would light up as well.
                const bool tSel = selecionada && pre_.talento == tid;
                auto* dt = new QWidget;
                auto* ldt = new QVBoxLayout(dt);
                ldt->setContentsMargins(0, 0, 0, 0);
                ldt->setSpacing(0);
                ldt->addWidget(new RotuloTarvix(em(t.nome, lingua), corpoEstilo(12.5, { .altura = 1.3, .cor = paleta().texto, .peso = 800 })));
                ldt->addWidget(new RotuloTarvix(em(t.descricao, lingua), corpoEstilo(11, { .altura = 1.3, .cor = paleta().apagado })));
                EstiloPainel et;
                et.cor = tSel ? violeta : paleta().campo;
                et.opacidade = tSel ? 0.25 : 1.0; // the panel's fill alpha
                et.borda = tSel ? violeta : borda;
                auto* pt = new PainelTarvix(dt, QMarginsF(6, 6, 6, 6), et);
                pt->setMinimumHeight(48);
                // Sends the resonance together with the talent, so one tap on a talent of another
                // card switches both.
                auto* toqueT = tocavel(
                    pt, [eu, id, tid] {
                        if (eu)
                            soltar(eu->salvarRessonancia(id, tid));
                    },
                    em(t.nome, lingua) + QStringLiteral(". ") + em(t.descricao, lingua), tSel);
                toqueT->setObjectName(QStringLiteral("talento-") + id + QLatin1Char('-') + tid);
                talentos->addWidget(toqueT, 1);
            }
            ld->addLayout(talentos);
        }
        EstiloPainel e;
        e.cor = selecionada ? coresTelas().ressonanciaEscolhida : paleta().superficie;
        e.borda = selecionada ? violeta : borda;
        auto* cartao = new PainelTarvix(dentro, QMarginsF(8, 8, 8, 8), e);
        cartao->setObjectName(QStringLiteral("cartao-") + id);
        if (!liberada) {
            // The effect fades the card with everything inside it but leaves input alone, so the
            // header can still show the unlock message.
            auto* op = new QGraphicsOpacityEffect(cartao);
            op->setOpacity(0.55);
            cartao->setGraphicsEffect(op);
        }
        ll->addWidget(cartao);
    }
    ll->addStretch(1);
    l->addWidget(new AreaRolavel(lista), 1);
    return col;
}

// Leaves the resonance fields empty; a non-empty spell is what makes salvarEm() take the spell
// branch.
QCoro::Task<> TelaPreparo::salvarCentelha(QString spell) { return salvarEm(this, Escolha { .spell = std::move(spell) }); }

// Leaves spell empty, which sends salvarEm() down the resonance branch.
QCoro::Task<> TelaPreparo::salvarRessonancia(QString ress, QString talento)
{
    return salvarEm(this, Escolha { .ress = std::move(ress), .talento = std::move(talento) });
}

// Static, with its arguments by value, so the coroutine frame owns all it needs and can outlive
// the screen. After the wait it must go through eu, which turns null when the screen is destroyed.
QCoro::Task<> TelaPreparo::salvarEm(QPointer<TelaPreparo> eu, Escolha escolha)
{
    // A tap during a running save is dropped, not queued.
    if (!eu || eu->salvando_)
        co_return;
    // Set before the first suspension, so a second tap handled during the wait already sees it.
    eu->salvando_ = true;
    eu->reconstruir();
    // Fetched while the screen is known to exist, because the reply is applied even after it
    // closes. The Jogo must therefore outlive the request.
    Jogo* jogo = &eu->jogo;
    try {
        Preparo& preparo = jogo->preparo();
        auto t = escolha.spell.isEmpty() ? preparo.salvarRessonancia(escolha.ress, escolha.talento, eu->pre_)
                                         : preparo.salvarCentelha(escolha.spell, eu->pre_);
        const PrePartida novo = co_await std::move(t);
        // Done before eu is tested: the account state takes the new choice even if the screen has
        // gone, and only the drawing depends on it.
        jogo->aplicar(novo.mapa);
        if (eu) {
            eu->pre_ = novo;
            eu->reconstruir();
        }
        Som::toque();
    } catch (const ApiErro&) {
        // pre_ is untouched on this path, so the rebuild below shows the previous choice again.
        if (eu)
            mostrarErro(eu, std::current_exception());
    } catch (...) {
        // any other failure ends the save silently
    }
    // Both handlers swallow their exception, so success and failure meet here and the screen
    // accepts taps again either way.
    if (eu) {
        eu->salvando_ = false;
        eu->reconstruir();
    }
}

void registrarTelaPreparo()
{
    // The hero id arrives under the argument key "modo" and reaches sim::heroiPorId() when the
    // columns are built. p.jogo is dereferenced, so a request must carry one.
    registroTelas::registrar(QStringLiteral("TelaPreparo"), [](const PedidoTela& p) -> QWidget* {
        // The lobby passes its current hero.
        return new TelaPreparo(*p.jogo, p.argumentos.value(QStringLiteral("modo")).toString());
    });
}

#include "moc_tela_preparo.cpp"
