/*
 * Draws the lane icons and builds the three places that show lanes: the chooser for a main and a
 * second lane, the selectable card, and the profile row with its editor. Both panels work alike: a
 * shared value holds the choice, a tap changes it and queues a rebuild of the widgets, and the
 * save button closes the panel with the value, which the waiting coroutine unpacks. The profile
 * row loads its document once, on first show, and redraws itself from that stored answer; saving
 * in the editor updates the same answer.
 */
#include "src/widgets/rotas.h"

#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/rotas_jogador.h"
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"
#include "src/servicos/widgets_arte.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using estadoApoio::soltar;

namespace {

// These three are copied once, during static initialisation, so they keep the colours the palette
// had at that moment.
const QColor cinza = paleta().apagado;
const QColor borda = paleta().linha;
const QColor fundoTile = paleta().campo;

// Grey (each channel 0.3 R + 0.3 G + 0.3 B) at 45 % opacity.
class EfeitoApagado : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* p) override
    {
        QPoint origem;
        // Device coordinates make origem a position on the device, which matters for the transform
        // reset below.
        const QPixmap px = sourcePixmap(Qt::DeviceCoordinates, &origem);
        // This format keeps colour and alpha apart. With premultiplied pixels the half-transparent
        // edges would be read as darker than they are.
        QImage img = px.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = linha[x];
                // The weights add up to 0.9, so greys come out slightly darker: white gives
                // int(229.5) = 229 and pure red 76.
                const int g = std::min(255, int(0.3 * qRed(c) + 0.3 * qGreen(c) + 0.3 * qBlue(c)));
                linha[x] = qRgba(g, g, g, qAlpha(c));
            }
        }
        p->save();
        // The pixmap was taken in device coordinates, so the painter's own transform must be
        // dropped or the offset would be applied twice.
        p->setWorldTransform(QTransform());
        p->setOpacity(0.45);
        p->drawImage(origem, img);
        p->restore();
    }
};

// The drawn form of a lane icon as a widget. IconeRota hands it to ImagemArte along with the
// picture's path, or shows it alone when the id has no picture.
class RotaReserva : public QWidget {
public:
    RotaReserva(QString id, double lado, QWidget* pai = nullptr)
        : QWidget(pai)
        , id_(std::move(id))
    {
        // The fraction is cut, not rounded, as in IconeRota, so the two sizes agree.
        setFixedSize(int(lado), int(lado));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarRotaReserva(p, id_, width(), height());
    }

private:
    QString id_;
};

} // namespace

QColor corRota(const QString& id)
{
    if (id == QLatin1String("topo"))
        return coresLobby().rotaTopo;
    if (id == QLatin1String("meio"))
        return paleta().violeta;
    if (id == QLatin1String("base"))
        return coresLobby().rotaBase;
    if (id == QLatin1String("selva"))
        return paleta().verde;
    if (id == QLatin1String("suporte"))
        return paleta().ouro;
    // Any other id, "qualquer" included, is cyan.
    return paleta().ciano;
}

// Every coordinate is a fraction of w or h, so the sign looks the same at any size: at 52 x 52 the
// diamond's tip sits 3.12 px from the top and its border is 2.6 px wide.
void pintarRotaReserva(QPainter& p, const QString& id, double w, double h)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor = corRota(id);
    // On a square the 6 % margin leaves room for the outer half of the border, which is 2.5 % of
    // the width.
    QPolygonF losango { { w / 2, 0.06 * h }, { 0.94 * w, h / 2 }, { w / 2, 0.94 * h }, { 0.06 * w, h / 2 } };
    QPainterPath d;
    d.addPolygon(losango);
    d.closeSubpath();
    p.fillPath(d, coresLobby().fundoRota);
    // The lane colour is a thin tint over the base fill, so the full-strength glyph drawn later
    // still stands out from it.
    p.fillPath(d, comAlfa(cor, 0.18));
    p.setPen(QPen(paleta().ouro, 0.05 * w));
    p.drawPath(d);
    // The glyphs are pure fills; without this they would inherit the gold border pen.
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    const auto ret = [&](double x0, double y0, double x1, double y1) { p.drawRect(QRectF(QPointF(x0 * w, y0 * h), QPointF(x1 * w, y1 * h))); };
    const auto quad = [&](std::initializer_list<QPointF> pts) {
        QPolygonF q;
        for (const QPointF& pt : pts)
            q << QPointF(pt.x() * w, pt.y() * h);
        p.drawPolygon(q);
    };
    if (id == QLatin1String("topo")) {
        // Two bars sharing a corner form the lane's angle: on a 100 x 100 sign they cover 30..70
        // by 28..38 and 30..40 by 28..68. The "base" branch turns the angle round, with bars along
        // the bottom and the right.
        ret(0.3, 0.28, 0.7, 0.38);
        ret(0.3, 0.28, 0.4, 0.68);
    } else if (id == QLatin1String("base")) {
        ret(0.3, 0.62, 0.7, 0.72);
        ret(0.6, 0.32, 0.7, 0.72);
    } else if (id == QLatin1String("meio")) {
        quad({ { 0.32, 0.66 }, { 0.62, 0.3 }, { 0.7, 0.38 }, { 0.4, 0.74 } });
    } else if (id == QLatin1String("selva")) {
        quad({ { 0.5, 0.26 }, { 0.64, 0.6 }, { 0.5, 0.74 }, { 0.36, 0.6 } });
    } else if (id == QLatin1String("suporte")) {
        const QPointF c(w / 2, h / 2);
        p.drawEllipse(c, 0.14 * w, 0.14 * w);
        // The disc above needed the brush and the ring needs only a pen; a brush left on would
        // fill the ring and hide the gap between them.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(cor, 0.04 * w));
        p.drawEllipse(c, 0.22 * w, 0.22 * w);
    } else {
        // Any remaining id, such as "qualquer", gets four dots placed 0.18 from the centre. Both
        // radii come from w, so the dots stay round even when h differs.
        for (const QPointF& c : { QPointF(0.5, 0.32), QPointF(0.68, 0.5), QPointF(0.5, 0.68), QPointF(0.32, 0.5) })
            p.drawEllipse(QPointF(c.x() * w, c.y() * h), 0.07 * w, 0.07 * w);
    }
    p.restore();
}

IconeRota::IconeRota(QString id, double tamanho, bool apagado, QWidget* pai)
    : QWidget(pai)
    , id_(std::move(id))
    , tamanho_(tamanho)
    , apagado_(apagado)
{
    setFixedSize(int(tamanho), int(tamanho));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Ids reach the asset path only from the fixed list; anything else draws.
    const bool conhecida = rotasDisponiveis().contains(id_);
    QWidget* reserva = new RotaReserva(id_, tamanho);
    if (conhecida)
        l->addWidget(new ImagemArte(QStringLiteral("assets/art/ui/rotas/rota_") + id_ + QStringLiteral(".webp"), reserva, AjusteImagem::conter,
            Qt::AlignCenter, tamanho, tamanho));
    else
        l->addWidget(reserva);
    // The effect sits on the whole icon, so it greys the picture and the drawn sign alike. The
    // widget takes ownership of it.
    if (apagado)
        setGraphicsEffect(new EfeitoApagado(this));
}

QSize IconeRota::sizeHint() const { return QSize(int(tamanho_), int(tamanho_)); }

// ---- Records

std::vector<RegistroRota> rotasDaResposta(const Json& resposta) { return DocumentoRotas::ler(resposta).rotas; }

// Each of these helpers parses the answer afresh. PainelRotasPerfil keeps the parsed
// DocumentoRotas instead and reads its parts from there.
QStringList exibidasDaResposta(const Json& resposta) { return DocumentoRotas::ler(resposta).exibidas; }

std::vector<RegistroRota> rotasMostradas(const Json& resposta) { return DocumentoRotas::ler(resposta).mostradas(); }

QStringList alternarExibida(QStringList lista, const QString& id)
{
    // A lane already in the list is taken out, so the list can become empty: {topo} with topo
    // gives {}.
    if (lista.contains(id)) {
        lista.removeAll(id);
        return lista;
    }
    // A full list drops its older entry and keeps the newest: {topo, meio} with base gives {meio,
    // base}. Insertion order therefore matters and the list must not be sorted.
    if (lista.size() >= 2)
        return { lista.last(), id };
    lista << id;
    return lista;
}

// ---- Chooser

QCoro::Task<std::optional<ParRotas>> escolherRotas(QWidget* contexto, QString lingua, ParRotas atual)
{
    const Textos tx(lingua);
    const QStringList& ids = rotasDisponiveis();
    // The choice lives outside the widgets, shared by the tiles and the save button, so it
    // survives each rebuild. A lane that is not in the list starts as "qualquer".
    auto par = std::make_shared<ParRotas>(ids.contains(atual.first) ? atual.first : QStringLiteral("qualquer"),
        ids.contains(atual.second) ? atual.second : QStringLiteral("qualquer"));
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [par, tx, ids]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-rotas"));
        auto* l = new QVBoxLayout(w);
        // The function needs to schedule itself again, so it captures a weak pointer to its own
        // holder. A strong one would form a cycle that is never freed.
        auto montar = std::make_shared<std::function<void()>>();
        *montar = [w, l, par, tx, ids, montarFraco = std::weak_ptr<std::function<void()>>(montar)] {
            esvaziarLayout(l);
            // The rebuild is queued because it deletes the tile that was tapped; called directly,
            // it would destroy that tile's handler while it is still running. If the function is
            // already gone, lock() returns nothing and no rebuild is queued.
            const auto refazer = [montarFraco] {
                if (auto m = montarFraco.lock())
                    QMetaObject::invokeMethod(
                        qApp, [m] { (*m)(); }, Qt::QueuedConnection);
            };
            // The header shows the main lane's icon, and follows it because it is rebuilt with the
            // rest.
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("rotas_escolher")), new IconeRota(par->first, 30)));
            auto* rolagem = new QWidget;
            auto* lr = new QVBoxLayout(rolagem);
            lr->setContentsMargins(0, 0, 0, 0);
            lr->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rotas_explica")), corpoEstilo(12.5, { .cor = cinza })));
            for (int linha = 0; linha < 2; ++linha) {
                const bool principal = linha == 0;
                lr->addWidget(new TituloSecao(tx.t(principal ? QStringLiteral("rota_principal") : QStringLiteral("rota_secundaria"))));
                auto* fluxo = new QWidget;
                auto* lf = new LayoutFluxo(6, 6, Qt::AlignLeft, fluxo);
                for (const QString& id : ids) {
                    const QString valor = principal ? par->first : par->second;
                    const bool atualTile = valor == id;
                    // The second row cannot repeat the main lane: with meio as main, its meio tile
                    // is greyed and gets no action. "qualquer" is exempt and may stand in both
                    // places.
                    const bool bloqueada = !principal && id == par->first && id != QLatin1String("qualquer");
                    auto* dentro = new QWidget;
                    auto* ld = new QVBoxLayout(dentro);
                    ld->setContentsMargins(0, 4, 0, 4);
                    ld->setSpacing(2);
                    ld->addWidget(new IconeRota(id, 38, bloqueada), 0, Qt::AlignHCenter);
                    ld->addWidget(new RotuloTarvix(maiusculas(nomeRota(tx, id)),
                        EstiloTexto { .tamanho = 12, .cor = atualTile ? paleta().ouro : paleta().texto, .peso = 700, .espaco = 0.45, .altura = 1.12 },
                        { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
                    EstiloPainel e;
                    e.cor = atualTile ? corRota(id) : fundoTile;
                    e.opacidade = atualTile ? 0.18 : 0.88; // the panel's fill alpha
                    e.borda = atualTile ? paleta().ouro : borda;
                    auto* caixa = new PainelTarvix(dentro, QMarginsF(0, 0, 0, 0), e);
                    std::function<void()> acao;
                    if (!bloqueada)
                        acao = [par, principal, id, refazer] {
                            // Choosing as main the lane that is now second resets the second one:
                            // (topo, meio) with meio picked becomes (meio, qualquer). Without this
                            // the pair could hold the same lane twice.
                            if (principal) {
                                par->first = id;
                                if (par->second == id)
                                    par->second = QStringLiteral("qualquer");
                            } else {
                                par->second = id;
                            }
                            refazer();
                        };
                    auto* t = new ToqueTarvix({ .filho = caixa, .aoTocar = std::move(acao), .semantica = nomeRota(tx, id), .selecionado = atualTile, .tamanhoMinimo = 44 });
                    t->setObjectName((principal ? QStringLiteral("principal-") : QStringLiteral("secundaria-")) + id);
                    // An empty alignment makes the layout stretch the box over its whole cell
                    // instead of leaving it at its preferred size.
                    t->layout()->setAlignment(caixa, {});
                    t->setFixedWidth(78);
                    lf->addWidget(t);
                }
                lr->addWidget(fluxo);
            }
            // The stretch gives the spare height to the scrolling part, while the header and the
            // save button stay outside it and remain in view.
            l->addWidget(new AreaRolavel(rolagem), 1);
            l->addSpacing(10);
            // The result is a list of exactly two strings, main lane first; the code after the
            // co_await relies on that size and order.
            auto* salvar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("rotas_salvar")),
                .aoTocar = [w, par] { fecharRota(w, QStringList { par->first, par->second }); },
                .variante = VarianteBotao::ouro,
                .largo = true });
            salvar->setObjectName(QStringLiteral("rotas-confirmar")); // the name the match room's suites know
            l->addWidget(salvar);
        };
        (*montar)();
        // The builder lives as long as the panel.
        auto* dono = new QObject(w);
        // The empty slot exists for its capture: the connection holds the strong pointer until
        // dono dies with the panel. Without it the function would be freed when the builder
        // returns, and taps would no longer redraw.
        QObject::connect(dono, &QObject::destroyed, [montar] {});
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 560;
    const QVariant r = co_await abrirPainel(contexto, construtor, opcoes);
    const QStringList v = r.toStringList();
    // A panel closed without saving yields no pair, so the caller gets nullopt and can tell it
    // from a saved choice.
    if (v.size() != 2)
        co_return std::nullopt;
    co_return ParRotas { v[0], v[1] };
}

// ---- Lane card

CartaoRota::CartaoRota(const RegistroRota& r, bool selecionado, std::function<void()> aoTocar, const QString& lingua, QWidget* pai)
    : QWidget(pai)
{
    // The card stores no state of its own. A change of selection is shown by building a new card,
    // as the editor's rebuild does.
    const Textos tx(lingua);
    // A lane without matches is greyed but keeps its tap handler, so it can still be selected.
    const bool jogada = r.partidas > 0;
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new IconeRota(r.id, 52, !jogada), 0, Qt::AlignHCenter);
    l->addSpacing(2);
    const QString nome = maiusculas(nomeRota(tx, r.id));
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rota_nivel_x"), { { QStringLiteral("rota"), nome }, { QStringLiteral("n"), QString::number(r.nivel) } }),
        tituloEstilo(12.5, { .cor = jogada ? paleta().texto : cinza }), { .alinhamento = Qt::AlignCenter, .encolher = true }));
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rota_pontos_x"), { { QStringLiteral("n"), tx.n(double(r.pontos)) } }), corpoEstilo(11, { .cor = cinza }),
        { .alinhamento = Qt::AlignCenter, .encolher = true }));
    l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rota_partidas_x"), { { QStringLiteral("p"), QString::number(r.partidas) }, { QStringLiteral("v"), QString::number(r.vitorias) } }),
        corpoEstilo(10.5, { .cor = cinza }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
    l->addSpacing(4);
    l->addWidget(new IconeTarvix(selecionado ? Gx::check : Gx::circulo, 20, selecionado ? paleta().ciano : cinza), 0, Qt::AlignHCenter);
    EstiloPainel e;
    e.cor = selecionado ? corRota(r.id) : fundoTile;
    e.opacidade = selecionado ? 0.12 : 0.8; // the panel's fill alpha
    e.borda = selecionado ? paleta().ouro : borda;
    auto* caixa = new PainelTarvix(dentro, QMarginsF(4, 6, 4, 6), e);
    auto* t = new ToqueTarvix({ .filho = caixa, .aoTocar = std::move(aoTocar), .semantica = nomeRota(tx, r.id), .selecionado = selecionado, .tamanhoMinimo = 44 });
    t->setObjectName(QStringLiteral("cartao-rota"));
    auto* lo = new QVBoxLayout(this);
    lo->setContentsMargins(0, 0, 0, 0);
    lo->addWidget(t);
    setFixedWidth(104);
}

// ---- Profile row

PainelRotasPerfil::PainelRotasPerfil(Jogo& jogo_, std::optional<QString> jogador_, QWidget* pai)
    : QWidget(pai)
    , jogo(jogo_)
    , jogador(std::move(jogador_))
{
    setObjectName(QStringLiteral("PainelRotasPerfil"));
    auto* dentro = new QWidget;
    // This row is the one part that reconstruir() empties and refills; the panel around it is
    // built once. It must exist before the first call at the end of this constructor.
    linha_ = new QHBoxLayout(dentro);
    linha_->setContentsMargins(0, 0, 0, 0);
    linha_->setSpacing(0);
    EstiloPainel e;
    e.cor = paleta().superficie;
    e.borda = borda;
    auto* painel = new PainelTarvix(dentro, QMarginsF(8, 2, 2, 2), e);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(painel);
    reconstruir();
}

void PainelRotasPerfil::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the widget reappears, so the flag keeps it to one request.
    // It is not cleared after a failure, so showing the row again does not retry.
    if (!pedido_) {
        pedido_ = true;
        soltar(carregarEm(this));
    }
}

QCoro::Task<> PainelRotasPerfil::carregarEm(QPointer<PainelRotasPerfil> eu)
{
    try {
        // The guarded pointer can be used here without a test because the coroutine runs at once
        // inside showEvent, before anything is awaited.
        auto t = eu->jogo.rotas().documento(eu->jogador);
        DocumentoRotas r = co_await std::move(t);
        // The panel may have been destroyed during the wait, so the pointer is tested before any
        // member is touched, here and in the catch block.
        if (!eu)
            co_return;
        eu->resposta_ = std::move(r);
    } catch (...) {
        if (!eu)
            co_return;
        // Any exception ends here without a message; the row then shows the text for no matches.
        eu->falhou_ = true;
    }
    eu->reconstruir();
}

void PainelRotasPerfil::reconstruir()
{
    esvaziarLayout(linha_);
    const Textos tx(jogo.lingua());
    linha_->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("rotas_perfil"))), tituloEstilo(11, { .cor = cinza, .espaco = 1.0 })));
    linha_->addSpacing(10);
    // Neither an answer nor a failure means the load is still pending, so the spinner is the whole
    // row. A failure goes on with an empty list.
    if (!resposta_ && !falhou_) {
        linha_->addWidget(new Carregando(18));
        linha_->addStretch(1);
        return;
    }
    const std::vector<RegistroRota> mostradas = resposta_ ? resposta_->mostradas() : std::vector<RegistroRota> {};
    // There is no return here: the loop below does nothing for an empty list, and the edit button
    // can still follow.
    if (mostradas.empty()) {
        auto* sem = new RotuloTarvix(tx.t(QStringLiteral("rotas_sem_partidas")), corpoEstilo(11, { .cor = cinza }), { .maxLinhas = 1 });
        sem->setObjectName(QStringLiteral("rotas-sem-partidas"));
        // The ignored width keeps a long text from widening the panel; the label just takes what
        // the stretch gives it.
        sem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        linha_->addWidget(sem, 1);
    }
    for (const RegistroRota& r : mostradas) {
        auto* icone = new IconeRota(r.id, 26);
        icone->setObjectName(QStringLiteral("rota-") + r.id);
        linha_->addWidget(icone);
        linha_->addSpacing(5);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rota_nivel_x"), { { QStringLiteral("rota"), maiusculas(nomeRota(tx, r.id)) }, { QStringLiteral("n"), QString::number(r.nivel) } }),
            corpoEstilo(11, { .cor = paleta().texto, .peso = 700 }), { .maxLinhas = 1 }));
        col->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rota_pontos_x"), { { QStringLiteral("n"), tx.n(double(r.pontos)) } }),
            corpoEstilo(9.5, { .cor = cinza }), { .maxLinhas = 1 }));
        linha_->addLayout(col);
        linha_->addSpacing(14);
    }
    linha_->addStretch(1);
    // Editing needs a row built without a player id and a loaded answer. editar() tests the same
    // two conditions, since it works directly on resposta_.
    if (!jogador && resposta_) {
        QPointer<PainelRotasPerfil> eu(this);
        auto* editar = new IconeToque({ .icone = Gx::configuracoes,
            .rotulo = tx.t(QStringLiteral("rotas_exibidas_titulo")),
            .aoTocar = [eu] {
                if (eu)
                    soltar(eu->editar());
            },
            .cor = paleta().ciano,
            .tamanho = 17 });
        editar->setObjectName(QStringLiteral("rotas-editar"));
        linha_->addWidget(editar);
    }
}

QCoro::Task<> PainelRotasPerfil::editar()
{
    if (jogador || !resposta_)
        co_return;
    QPointer<PainelRotasPerfil> eu(this);
    const Textos tx(jogo.lingua());
    // A working copy: taps change this list, and resposta_ stays as it was until the server has
    // accepted the new choice.
    auto lista = std::make_shared<QStringList>(resposta_->exibidas);
    const std::vector<RegistroRota> todas = resposta_->rotas;
    std::function<QWidget*()> construtor = [tx, lista, todas]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-exibidas"));
        auto* l = new QVBoxLayout(w);
        auto* cartoes = new QHBoxLayout;
        auto montar = std::make_shared<std::function<void()>>();
        *montar = [cartoes, lista, todas, tx, fraco = std::weak_ptr<std::function<void()>>(montar)] {
            esvaziarLayout(cartoes);
            for (const RegistroRota& r : todas) {
                const QString id = r.id;
                // A tap replaces the shared list through alternarExibida, so a third lane pushes
                // out the older of the two, and all cards are then rebuilt from it. The rebuild is
                // queued since it deletes the tapped card.
                cartoes->addWidget(new CartaoRota(
                    r, lista->contains(id), [lista, id, fraco] {
                        *lista = alternarExibida(*lista, id);
                        if (auto m = fraco.lock())
                            QMetaObject::invokeMethod(
                                qApp, [m] { (*m)(); }, Qt::QueuedConnection);
                    },
                    tx.lingua));
                cartoes->addSpacing(6);
            }
            cartoes->addStretch(1);
        };
        (*montar)();
        // Kept alive by the panel's content.
        auto* dono = new QObject(w);
        QObject::connect(dono, &QObject::destroyed, [montar] {});
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("rotas_exibidas_titulo"))));
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("rotas_exibidas_ate2")), corpoEstilo(13, { .cor = cinza }), { .alinhamento = Qt::AlignCenter }));
        l->addSpacing(8);
        auto* faixa = new QWidget;
        // The cards were added while the layout belonged to no widget; setting it here makes faixa
        // their parent.
        faixa->setLayout(cartoes);
        auto* area = new QScrollArea;
        area->setWidget(faixa);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // The cards stand in a single row, so the area scrolls sideways, and the minimum height
        // set below reserves room for them.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        area->viewport()->setAutoFillBackground(false);
        faixa->setAutoFillBackground(false);
        area->setMinimumHeight(190);
        l->addWidget(area);
        l->addSpacing(10);
        // The list is wrapped in an outer list of one element so that saving no lanes differs from
        // closing the panel: the first returns one empty list, the second returns nothing.
        auto* salvar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("rotas_salvar")),
            .aoTocar = [w, lista] { fecharRota(w, QVariantList { QVariant(*lista) }); },
            .variante = VarianteBotao::ouro,
            .largo = true });
        salvar->setObjectName(QStringLiteral("exibidas-salvar"));
        l->addWidget(salvar);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 640;
    const QVariant r = co_await abrirPainel(this, construtor, opcoes);
    const QVariantList v = r.toList();
    // The panel was opened from this widget, which may have gone during the wait, so both the
    // pointer and the wrapper's size are tested.
    if (!eu || v.size() != 1)
        co_return;
    const QStringList escolhidas = v[0].toStringList();
    try {
        auto t = eu->jogo.rotas().exibir(escolhidas);
        co_await std::move(t);
    } catch (const ApiErro&) {
        // A refused save reports the error if the row still exists, and leaves the stored lanes as
        // they were.
        if (eu)
            mostrarErro(eu, std::current_exception());
        co_return;
    }
    // The save was a second wait, so the pointer has to be tested again.
    if (!eu || !eu->resposta_)
        co_return;
    // The accepted choice is written into the stored answer and redrawn from there, which spares a
    // second request.
    eu->resposta_->exibidas = escolhidas;
    eu->reconstruir();
}

#include "moc_rotas.cpp"
