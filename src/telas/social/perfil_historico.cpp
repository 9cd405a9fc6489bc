/*
 * Shows a player's match history as a filtered list that loads page by page. HistoricoPerfil keeps
 * the filter, the loaded matches, the error and the loading flag as its state, and reconstruir
 * rebuilds the whole body from them. A new filter, a retry or the "load more" link starts
 * carregar, which redraws once before the request and once after it. A generation counter lets
 * only the newest load write its result. Each match becomes a LinhaHistorico, which opens the
 * match details when tapped.
 */
#include "src/telas/social/perfil_historico.h"

#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/perfil_jogador.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/social/datas_social.h"
#include "src/telas/social/perfil_visao.h"
#include "src/widgets/detalhe_partida.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int alturaLinhaHistorico = 70;
// Six slots of 24 pixels with 3 between them take 6 * 24 + 5 * 3 = 159 pixels of the row's middle
// part.
constexpr int slotsPorLinha = 6;
constexpr int ladoSlot = 24;

// The hero art from the left, faded into the row's panel: five ninths clear, then four bands.
class FadeHistorico : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor painel = paleta().fundo;
        // The portrait shows at 85 %; the bands darken it from just before the texts on, so the
        // result and the mode read over any portrait, the drawn initial included.
        p.fillRect(rect(), comAlfa(painel, 0.15));
        const double w = width();
        const double faixas[] = { 0.55, 0.72, 0.85, 0.94 };
        // The bands start at 40 % of the width and share the rest equally: at 200 wide they begin
        // at 80, 110, 140 and 170, each more opaque than the last. Each is drawn half a pixel too
        // wide so that no gap shows where an edge falls between pixels.
        const double inicio = w * 0.4, passo = (w - inicio) / 4;
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(inicio + i * passo, 0, passo + 0.5, height()), comAlfa(painel, faixas[i]));
    }
};

// An empty item slot: a dark square with a border.
class SlotVazioHistorico : public QWidget {
public:
    SlotVazioHistorico()
    {
        setObjectName(QStringLiteral("item-vazio"));
        // The same side as the item icons, so filled and empty slots line up.
        setFixedSize(ladoSlot, ladoSlot);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(paleta().linha, 1));
        p.setBrush(paleta().fundo);
        // The half-pixel inset keeps the whole 1-pixel border inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

HistoricoPerfil::HistoricoPerfil(Jogo& jogo, std::optional<QString> jogador, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , jogador_(std::move(jogador))
    , servico_(new ServicoPerfil(jogo.api(), this))
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("perfil-historico"));
    layout_->setContentsMargins(0, 0, 0, 0);
    reconstruir();
    // The load starts from the constructor, so everything carregar and reconstruir use, such as
    // `servico_` and `layout_`, has to be set before this.
    soltarTarefa(carregar());
}

const QStringList& HistoricoPerfil::filtros()
{
    // Each entry serves twice: it is sent as the query's filter and, behind "filtro_", it is the
    // key of the option's text, so "ia" is labelled by "filtro_ia". A new filter needs both.
    static const QStringList f { QStringLiteral("todos"), QStringLiteral("ranqueada"), QStringLiteral("classica"), QStringLiteral("ia") };
    return f;
}

void HistoricoPerfil::definirFiltro(const QString& filtro)
{
    // Choosing the current filter again does not reload the list.
    if (filtro == filtro_)
        return;
    filtro_ = filtro;
    soltarTarefa(carregar());
}

// Loads the first page, or the page after the last loaded match when `continuar` is true. The
// result goes into the members, and reconstruir then shows it.
QCoro::Task<> HistoricoPerfil::carregar(bool continuar)
{
    // The tab can be destroyed while the request is pending. This pointer then turns null, which
    // is the only thing the code after the co_await may look at before touching a member.
    QPointer<HistoricoPerfil> eu(this);
    // If load 1 is waiting when a filter change starts load 2, the counter is at 2 by the time
    // load 1 resumes. It sees 1 != 2 and leaves without touching the list, the error or the
    // loading flag, which now belong to load 2.
    const int minha = ++geracao_;
    carregando_ = true;
    erro_ = nullptr;
    // Redraws before the request so that the loading state shows and an earlier error disappears.
    reconstruir();
    ConsultaHistorico c { .filtro = filtro_, .jogador = jogador_ };
    // The last match's cursor marks where the next page begins. With nothing loaded yet there is
    // no cursor, and the request is for the first page.
    if (continuar && !partidas_.empty())
        c.antes = partidas_.back().cursor;
    std::exception_ptr falha;
    PaginaHistorico pagina;
    try {
        auto t = servico_->historico(std::move(c));
        pagina = co_await std::move(t);
    } catch (...) {
        // The failure is only stored here, so that errors and results alike pass the check below
        // and a late error from an old load is dropped too.
        falha = std::current_exception();
    }
    // A newer load (another filter, a retry) owns the list now.
    if (!eu || minha != geracao_)
        co_return;
    if (falha) {
        erro_ = falha;
    } else {
        // The old matches are removed only once the new page has arrived. Until then they stay on
        // screen, even under a newly chosen filter.
        if (!continuar)
            partidas_.clear();
        partidas_.insert(partidas_.end(), pagina.partidas.begin(), pagina.partidas.end());
        mais_ = pagina.mais;
    }
    carregando_ = false;
    reconstruir();
}

// Builds the body afresh from the members and changes none of the load state. Code that alters the
// filter, the matches, the error or the loading flag has to call it for the change to show.
void HistoricoPerfil::reconstruir()
{
    delete corpo_;
    corpo_ = new QWidget;
    auto* l = new QVBoxLayout(corpo_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const Textos tx(jogo_.lingua());
    // The callbacks below hold this guarded pointer instead of `this`, and do nothing once the tab
    // is gone.
    QPointer<HistoricoPerfil> eu(this);
    QList<OpcaoValor> opcoes;
    for (const QString& f : filtros())
        opcoes << OpcaoValor { f, tx.t(QStringLiteral("filtro_") + f) };
    auto* seletor = new SeletorTarvix({ .valor = filtro_, .opcoes = opcoes, .aoMudar = [eu](const QVariant& v) {
                                           if (eu)
                                               eu->definirFiltro(v.toString());
                                       },
        .compacto = true });
    seletor->setObjectName(QStringLiteral("historico-filtros"));
    l->addWidget(seletor, 0, Qt::AlignRight);
    if (erro_) {
        // The error takes the place of the list even when matches are loaded. Retry calls carregar
        // without `continuar`, so it starts again from the first page, also after a failed "load
        // more".
        l->addWidget(new EstadoErro(erro_, [eu] {
            if (eu) {
                soltarTarefa(eu->carregar());
            }
        }),
            1);
    } else if (carregando_ && partidas_.empty()) {
        // The spinner appears only while there is nothing to show. With matches loaded the list
        // stays, and the disabled link below is the sign of a load in progress.
        l->addWidget(new Carregando(40), 1, Qt::AlignCenter);
    } else if (partidas_.empty()) {
        l->addWidget(new EstadoVazio(tx.t(QStringLiteral("historico_vazio")), Gx::replay), 1);
    } else {
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(5);
        for (const PartidaHistorico& p : partidas_)
            ll->addWidget(new LinhaHistorico(p, jogo_));
        if (mais_) {
            auto* maisLink = new LinkTarvix({ .texto = tx.t(QStringLiteral("carregar_mais")), .aoTocar = [eu] {
                                                 // Checked here as well as through setEnabled, so a
                                                 // second tap cannot ask for the same page again.
                                                 if (eu && !eu->carregando()) {
                                                     soltarTarefa(eu->carregar(true));
                                                 }
                                             } });
            maisLink->setObjectName(QStringLiteral("historico-carregar-mais"));
            maisLink->setEnabled(!carregando_);
            ll->addWidget(maisLink, 0, Qt::AlignHCenter);
        }
        ll->addStretch();
        l->addWidget(new AreaRolavel(lista), 1);
    }
    layout_->addWidget(corpo_);
}

std::vector<QString> LinhaHistorico::slotsItens(const PartidaHistorico& partida)
{
    std::vector<QString> r(slotsPorLinha);
    // Slot i stands for item i, so gaps stay where they are: a known id, an empty string and an
    // unknown id give one filled slot and five empty ones. Items past the sixth are ignored.
    for (std::size_t i = 0; i < r.size() && i < partida.itens.size(); ++i) {
        const QString& id = partida.itens[i];
        if (!id.isEmpty() && sim::itemPorId(ss(id)))
            r[i] = id;
    }
    return r;
}

// Joins the result, "MVP" if earned, the hero, the K/D/A and the date into one phrase, because on
// screen they are separate labels.
QString LinhaHistorico::rotuloAcessivel(const PartidaHistorico& partida, const QString& lingua)
{
    const Textos tx(lingua);
    QString r = tx.t(partida.vitoria ? QStringLiteral("vitoria") : QStringLiteral("derrota"));
    if (partida.mvp)
        r += QStringLiteral(", MVP");
    return r + QStringLiteral(", ") + nomeHeroi(partida.heroi, lingua) + QStringLiteral(", ") + partida.kda() + QStringLiteral(", ") + dataCurta(partida.em);
}

// Lays the row out in three parts plus a menu icon. The widths of the left and right parts, and
// the places of the portrait, the fade and the texts, are set only in resizeEvent.
LinhaHistorico::LinhaHistorico(const PartidaHistorico& partida, Jogo& jogo, QWidget* pai)
    : AlvoToque(pai)
{
    setObjectName(QStringLiteral("historico-linha"));
    setFixedHeight(alturaLinhaHistorico);
    const QString lingua = jogo.lingua();
    const Textos tx(lingua);
    const EstiloPerfil& e = estiloPerfil();
    const bool vitoria = partida.vitoria;
    const QString& heroi = partida.heroi;

    // Left: the portrait under the fade, the result and the mode over it.
    esquerda_ = new QWidget;
    auto* retrato = new RetratoHeroi(heroi, std::nullopt, Qt::AlignHCenter | Qt::AlignTop, lingua, esquerda_);
    retrato->setObjectName(QStringLiteral("historico-retrato"));
    auto* fade = new FadeHistorico(esquerda_);
    auto* textos = new QWidget(esquerda_);
    auto* tl = new QVBoxLayout(textos);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    auto* linhaRes = new QHBoxLayout;
    linhaRes->setSpacing(4);
    auto* res = new RotuloTarvix(maiusculas(tx.t(vitoria ? QStringLiteral("vitoria") : QStringLiteral("derrota"))),
        tituloEstilo(15, { .cor = vitoria ? e.vitoria : e.derrota }), { .encolher = true });
    res->setObjectName(QStringLiteral("historico-resultado"));
    res->definirSombra(QColor(0, 0, 0, 160), 6, QPointF(0, 1));
    linhaRes->addWidget(res);
    if (partida.mvp) {
        auto* mvp = new RotuloTarvix(QStringLiteral("MVP"), tituloEstilo(13, { .cor = e.ouro }), { .encolher = true });
        mvp->setObjectName(QStringLiteral("historico-mvp"));
        linhaRes->addWidget(mvp);
    }
    linhaRes->addStretch();
    tl->addLayout(linhaRes);
    const sim::ModoDef& modo = sim::modoPorId(ss(partida.modo));
    auto* nomeModo = new RotuloTarvix(qs(modo.nome.em(ss(lingua))), corpoEstilo(11, { .cor = paleta().texto, .peso = 600 }), { .maxLinhas = 1 });
    nomeModo->setObjectName(QStringLiteral("historico-modo"));
    nomeModo->definirSombra(QColor(0, 0, 0, 160), 6, QPointF(0, 1));
    tl->addWidget(nomeModo);
    tl->addStretch();
    // Kept so that resizeEvent can tell the texts from the portrait and the fade, which it places
    // differently.
    textos_ = textos;
    // Fixes the stacking from bottom to top as portrait, fade, texts; the fade must darken the
    // portrait but not the words.
    retrato->lower();
    fade->stackUnder(textos);

    // Middle: K/D/A and gold, then the item slots.
    auto* meio = new QWidget;
    auto* ml = new QVBoxLayout(meio);
    ml->setContentsMargins(0, 10, 0, 8);
    ml->setSpacing(3);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(6);
    auto* kda = new RotuloTarvix(partida.kda(), tituloEstilo(14), { .encolher = true });
    kda->setObjectName(QStringLiteral("historico-kda"));
    topo->addWidget(kda);
    topo->addWidget(new IconeMoeda(QStringLiteral("ouro"), 14));
    const double ouro = partida.ouro;
    auto* ouroRot = new RotuloTarvix(tx.n(ouro), corpoEstilo(13, { .cor = e.ouro }), { .encolher = true });
    ouroRot->setObjectName(QStringLiteral("historico-ouro"));
    topo->addWidget(ouroRot);
    topo->addStretch();
    ml->addLayout(topo);
    auto* caixas = new QHBoxLayout;
    caixas->setSpacing(3);
    // The list is padded to six entries, so each row shows the same number of boxes whatever the
    // player bought.
    for (const QString& id : slotsItens(partida)) {
        if (id.isEmpty()) {
            caixas->addWidget(new SlotVazioHistorico);
            continue;
        }
        // slotsItens lets through only ids that itemPorId finds, which is why the pointer is used
        // here without a null test. Loosening that filter would break this line.
        const QString nome = qs(sim::itemPorId(ss(id))->nome.em(ss(lingua)));
        auto* icone = new IconeQuadrado(Arte::item(id), nome.left(1), paleta().ciano, ladoSlot);
        icone->setObjectName(QStringLiteral("item-icone"));
        caixas->addWidget(icone);
    }
    caixas->addStretch();
    ml->addLayout(caixas);

    // Right: the date, the length and the honours.
    direita_ = new QWidget;
    auto* dl = new QVBoxLayout(direita_);
    dl->setContentsMargins(0, 10, 0, 8);
    dl->setSpacing(2);
    auto* data = new RotuloTarvix(dataCurta(partida.em), corpoEstilo(12), { .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .encolher = true });
    data->setObjectName(QStringLiteral("historico-data"));
    dl->addWidget(data);
    auto* baixo = new QHBoxLayout;
    baixo->setSpacing(4);
    baixo->addStretch();
    baixo->addWidget(new RotuloTarvix(tx.duracao(partida.duracaoS), corpoEstilo(11, { .cor = paleta().apagado })));
    const double honras = partida.honras;
    // The number only decides whether the honours appear; the text shown comes from honrasTexto.
    if (honras > 0) {
        auto* h = new QWidget;
        h->setObjectName(QStringLiteral("historico-honras"));
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(0);
        hl->addWidget(new IconeTarvix(Gx::honra, 12, e.ouro));
        hl->addWidget(new RotuloTarvix(QLatin1Char(' ') + partida.honrasTexto, corpoEstilo(11, { .cor = e.ouro })));
        baixo->addWidget(h);
    }
    dl->addLayout(baixo);
    dl->addStretch();

    // The icon has no action of its own: a tap on it counts as a tap on the row.
    auto* menu = new QWidget;
    menu->setFixedWidth(40);
    auto* mnl = new QVBoxLayout(menu);
    mnl->setContentsMargins(0, 0, 0, 0);
    mnl->addWidget(new IconeTarvix(Gx::menu, 18, paleta().apagado), 0, Qt::AlignCenter);

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(esquerda_);
    l->addSpacing(8);
    // Only the middle part stretches; it gets what the two sides leave over.
    l->addWidget(meio, 1);
    l->addWidget(direita_);
    l->addSpacing(4);
    l->addWidget(menu);

    definirSemantica(rotuloAcessivel(partida, lingua));
    QPointer<LinhaHistorico> eu(this);
    Jogo* j = &jogo;
    // `partida` refers to an entry of the tab's list, which a later load can replace, so the
    // callback keeps a copy of the id. The game is held by plain pointer and has to outlive the
    // row.
    const QString id = partida.id;
    definirAoTocar([eu, j, id] {
        if (eu)
            estadoApoio::soltar(abrirDetalhePartida(eu, *j, id));
    });
}

void LinhaHistorico::resizeEvent(QResizeEvent* ev)
{
    AlvoToque::resizeEvent(ev);
    // A row 600 wide gives 204 for the left part and 114 for the right. At 300 wide the lower
    // limits of 120 and 70 apply, and at 1000 the upper limits of 210 and 120.
    const int le = std::clamp(int(width() * 0.34), 120, 210);
    const int ld = std::clamp(int(width() * 0.19), 70, 120);
    esquerda_->setFixedWidth(le);
    direita_->setFixedWidth(ld);
    const QRect r(0, 0, le, height());
    // With a left part of 204, x is 89: the portrait takes 0 to 89, the texts get 204 - 89 - 4 =
    // 111 pixels from there, and the fade covers the full 204.
    const int x = int(le * 0.44);
    // The portrait keeps to the part left of the texts, so the result never sits on the face.
    for (QObject* o : esquerda_->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != textos_)
            w->setGeometry(w->objectName() == QLatin1String("historico-retrato") ? QRect(0, 0, x, height()) : r);
    textos_->setGeometry(QRect(x, 8, std::max(0, le - x - 4), height() - 8));
}

void LinhaHistorico::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(comAlfa(paleta().linha, 0.8), 1));
    p.setBrush(comAlfa(paleta().fundo, 0.7));
    // With antialiasing on, the half-pixel inset puts the 1-pixel border on pixel centres; without
    // it the line would blur over two pixels and be cut at the edge.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

#include "moc_perfil_historico.cpp"
