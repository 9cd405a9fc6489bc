/*
 * Shows one hero full size and lets the user step through the hero table. The loader fetches the
 * account's hero data, and its builder makes the layered container kept in `conteudo_`, which
 * reconstruir() then fills. Stepping, choosing a slot and previewing a skin all work the same way:
 * they change the page's fields and call reconstruir(), which drops the container's children and
 * makes them again from those fields. The art viewer and the two text panels are coroutines that
 * gather their texts first, open a route or panel and wait on it.
 */
#include "src/telas/herois/tela_heroi.h"

#include "plataforma/navegador.h"
#include "sim/src/dados/guias.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/herois/ficha_heroi.h"
#include "src/widgets/guia_heroi.h"
#include "src/widgets/imagem_esfumada.h"
#include "ui/kit/animacao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/tema/alfa.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The page's layers, placed by hand on the width W = 0.4 x the body, within 270..470.
class CamadasHeroi : public QWidget {
public:
    // Set by reconstruir() to children of this widget. They are null until the first fill, and a
    // resize can come before that, so posicionar() tests each one.
    QWidget* arte = nullptr;
    QWidget* ficha = nullptr;
    QWidget* anterior = nullptr;
    QWidget* proximo = nullptr;
    QWidget* botaoArte = nullptr;
    QWidget* rodape = nullptr;

    // Example at 1000 x 600: W is 400, the sheet spans x 12 to 388 and y 6 to 530, the art x 380
    // to 960, and the bottom row y 532 to 594. The arrows are centred on y 265, the middle of the
    // area above the bottom 70 pixels.
    void posicionar()
    {
        const int w = width(), h = height();
        // The column grows with the body only between widths 675 and 1175; outside that range it
        // stays at 270 or 470. The `max(0, ...)` calls below keep sizes from going negative in a
        // body too small for the fixed margins.
        const int W = std::clamp(int(w * 0.4), 270, 470);
        if (arte)
            arte->setGeometry(W - 20, 0, std::max(0, w - 40 - (W - 20)), h);
        if (ficha)
            ficha->setGeometry(12, 6, W - 24, std::max(0, h - 6 - 70));
        const int meio = (h - 70) / 2;
        if (anterior)
            anterior->move(W - 22, meio - anterior->height() / 2);
        if (proximo)
            proximo->move(w - proximo->width(), meio - proximo->height() / 2);
        if (botaoArte)
            botaoArte->move(w - 8 - botaoArte->width(), 4);
        if (rodape)
            rodape->setGeometry(12, h - 6 - 62, std::max(0, w - 24), 62);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        posicionar();
    }
    // Darkens the left side, where the sheet lies, and is fully clear from the middle on, so the
    // arena behind the page shows through on the right.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, comAlfa255(paleta().fundo, 0xD9));
        g.setColorAt(0.3, comAlfa255(paleta().fundo, 0x99));
        g.setColorAt(0.5, Qt::transparent);
        p.fillRect(rect(), g);
    }
};

// Duelists, marksmen and any role without a case of its own get the default arena.
QString arenaDoPapel(sim::Papel p)
{
    switch (p) {
    case sim::Papel::guardiao:
    case sim::Papel::vanguarda:
        return QStringLiteral("gelo");
    case sim::Papel::arcanista:
    case sim::Papel::tecela:
        return QStringLiteral("ruina");
    default:
        return QStringLiteral("vale");
    }
}

// A panel's content: the header over a scrolling column (`*corpo`, a vertical layout).
QWidget* painelRolavel(const QString& nome, const QString& titulo, int alturaMinima, QWidget** corpo)
{
    auto* w = new QWidget;
    w->setObjectName(nome);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new CabecalhoPainel(titulo));
    *corpo = new QWidget;
    (new QVBoxLayout(*corpo))->setContentsMargins(0, 0, 0, 0);
    // Only the column scrolls. The header stays outside the area, which takes all the height left
    // over.
    auto* area = new AreaRolavel(*corpo);
    area->definirAlturaMinima(alturaMinima);
    v->addWidget(area, 1);
    return w;
}

// Any language other than "ja" and "en" reads the Portuguese text. The literals are taken as
// UTF-8.
QString porIdioma(const QString& lingua, const char* pt, const char* en, const char* ja)
{
    return QString::fromUtf8(lingua == QLatin1String("ja") ? ja : lingua == QLatin1String("en") ? en : pt);
}

} // namespace

// Scales the child about its bottom centre and lifts it, painting its cached pixmap: the art
// is baked once and only transformed per frame.
class RespiraFicha::Efeito : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    // How far the breath is, from 0 (at rest) to 1 (fullest), already eased. The animation's
    // callback in RespiraFicha writes it before asking for a repaint.
    double t = 0;

protected:
    void draw(QPainter* p) override
    {
        // At rest the source is drawn as it is, with no pixmap and no resampling.
        if (t <= 0) {
            drawSource(p);
            return;
        }
        QPoint deslocamento;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &deslocamento);
        const QRectF r = boundingRect();
        const double escala = 1 + 0.012 * t;
        p->save();
        // Read from the last call up: the bottom centre moves to the origin, the scale is applied
        // there, and the result goes back 4 * t pixels higher. At t = 1 a 400 x 600 art is 4.8
        // wider and 7.2 taller, so its top edge rises 11.2 pixels while its bottom rises 4.
        p->translate(r.center().x(), r.bottom() - 4 * t);
        p->scale(escala, escala);
        p->translate(-r.center().x(), -r.bottom());
        p->drawPixmap(deslocamento, pm);
        p->restore();
    }
};

RespiraFicha::RespiraFicha(QWidget* filho, QWidget* pai)
    : QWidget(pai)
    , filho_(filho)
{
    filho_->setParent(this);
    efeito_ = new Efeito(this);
    filho_->setGraphicsEffect(efeito_);
    a_ = new Animacao(this, std::chrono::milliseconds(3600));
    // The animation runs linearly and the curve is applied here, so a progress of 0.25 gives t =
    // 0.0625 and 0.5 gives 0.5. valor() still reports the linear progress.
    a_->aoMudar = [this](double v) {
        efeito_->t = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(v);
        efeito_->update();
    };
    // The setting can change while the art is on screen. With `this` as the context, the
    // connection ends with the widget.
    connect(&avisoMovimento(), &Notificador::mudou, this, [this] { atualizar(); });
}

void RespiraFicha::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    atualizar();
}

// A hidden page asks for no frames; showEvent() starts the breathing again through atualizar().
void RespiraFicha::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    a_->parar();
}

bool RespiraFicha::rodando() const { return a_->rodando(); }
double RespiraFicha::valor() const { return a_->valor(); }

// Brings the animation in line with the setting and the visibility. It can be called again at any
// time: a running animation is left alone, so a repeated notice does not make the breath jump back
// to its start.
void RespiraFicha::atualizar()
{
    if (animacoesDesligadas() || !isVisible()) {
        // Stopping alone would leave the art frozen in mid-breath, so the value also goes back to
        // 0, the rest position.
        a_->parar();
        a_->definirValor(0);
    } else if (!a_->rodando()) {
        a_->repetir(true);
    }
}

// No layout manages the child, so its size has to be passed on here.
void RespiraFicha::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    filho_->setGeometry(rect());
}

TelaHeroi::TelaHeroi(Jogo& jogo, QString heroi, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , id_(std::move(heroi))
{
    setObjectName(QStringLiteral("TelaHeroi"));
    const Textos tx(jogo.lingua());
    QPointer<TelaHeroi> eu(this);
    Jogo* j = &jogo;
    // The load captures the game and not the page, and the builder checks `eu`, so neither touches
    // a page that has been destroyed in the meantime.
    carrega_ = new CarregaApi<HeroisConta>([j]() { return j->colecaoHerois().carregar(); },
        [eu](CarregaApi<HeroisConta>*, const HeroisConta&) -> QWidget* {
            auto* w = new CamadasHeroi;
            // Keeping the container lets later changes refill it from the data already loaded,
            // without another request.
            if (eu) {
                eu->conteudo_ = w;
                eu->reconstruir();
            }
            return w;
        });
    // `this->heroi()` is needed because the constructor's parameter hides the method of that name.
    // The arena is chosen here from the hero the page opens with.
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("herois")), .corpo = carrega_, .moedas = fonteMoedas(jogo),
        .fundo = Arte::arena(arenaDoPapel(this->heroi().papel)), .aoTocarMoeda = [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j)); } });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
}

// Looked up from `id_` on each call, so after andar() every reader sees the new hero.
const sim::HeroiDef& TelaHeroi::heroi() const { return sim::heroiPorId(id_.toStdString()); }

QString TelaHeroi::nome(const QString& lingua) const { return qs(heroi().nome.em(lingua.toStdString())); }

const EntradaHeroi* TelaHeroi::entrada() const
{
    // Ids compare as text, as the roster compares them.
    return carrega_->dados() ? carrega_->dados()->de(qs(heroi().id)) : nullptr;
}

QString TelaHeroi::skinEquipada() const
{
    return jogo_.proprio().skinsEquipadas.value(qs(heroi().id));
}

// An empty equipped id becomes nullopt, which leaves the fallback to the caller: skinSelecionada()
// turns it into the classic skin's id, while the art is asked for with an empty skin.
std::optional<QString> TelaHeroi::skinMostrada() const
{
    if (skinPrevia_)
        return skinPrevia_;
    const QString e = skinEquipada();
    return e.isEmpty() ? std::nullopt : std::optional(e);
}

// Null when the reply has no entry for the hero or the entry does not list the skin. The pointer
// leads into the entry's own list, so it lasts no longer than that entry.
const SkinConta* TelaHeroi::skinSelecionada() const
{
    const EntradaHeroi* e = entrada();
    if (!e)
        return nullptr;
    const QString alvo = skinMostrada().value_or(qs(heroi().id) + QStringLiteral("_classica"));
    for (const SkinConta& s : e->skins)
        if (s.id == alvo)
            return &s;
    return nullptr;
}

// Moves by `passo` places in the hero table and wraps at both ends.
void TelaHeroi::andar(int passo)
{
    const auto& tabela = sim::herois();
    const int n = int(tabela.size());
    int pos = -1;
    for (int i = 0; i < n; ++i)
        if (qs(tabela[i].id) == id_)
            pos = i;
    // C++ keeps the sign of the dividend in `%`, hence the added n. With 10 heroes, a step of -1
    // from position 0 gives -1, then 9, the last hero; a step of +1 from 9 gives 0.
    id_ = qs(tabela[std::size_t((((pos + passo) % n) + n) % n)].id);
    // The preview names a skin of the hero being left, so it must not carry over to the next one.
    skinPrevia_.reset();
    slot_ = QStringLiteral("passiva");
    reconstruir();
}

// Choosing the slot that is already open closes it, and the sheet is then built with no slot.
void TelaHeroi::escolherSlot(const QString& slot)
{
    if (slot_ == slot)
        slot_.reset();
    else
        slot_ = slot;
    reconstruir();
}

// Changes only what this page shows; the equipped skin is not touched.
void TelaHeroi::previsualizar(const QString& skin)
{
    skinPrevia_ = skin;
    reconstruir();
}

// Does nothing until the loader has built the container. The cast relies on `conteudo_` being set
// in one place only, the builder in the constructor, which stores a CamadasHeroi.
void TelaHeroi::reconstruir()
{
    auto* c = static_cast<CamadasHeroi*>(conteudo_.data());
    if (!c)
        return;
    // This can run inside a tap on one of these very children: an arrow calls andar(), which ends
    // here. Taking the direct children is enough, as their subtrees go with them.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        descartarWidget(w);
    const Textos tx(jogo_.lingua());
    const sim::HeroiDef& h = heroi();
    const QString hid = qs(h.id);
    const QString mostrada = skinMostrada().value_or(QString());
    QPointer<TelaHeroi> eu(this);

    auto* arte = new ImagemEsfumada(Arte::retrato(hid, mostrada), new ReservaHeroi(hid, tx.lingua),
        { .alinhamento = Qt::AlignTop | Qt::AlignHCenter, .direita = FaixaEsfumada { 0.86, 1.0 }, .baixo = { 0.60, 0.94 } });
    c->arte = new RespiraFicha(arte, c);
    c->arte->setObjectName(QStringLiteral("heroi-arte"));

    const EntradaHeroi* e = entrada();
    // The sheet receives its own copy of the entry, not a pointer into the loader's data. The
    // loadouts callback keeps `hid` by value and so opens for the hero this sheet was built for.
    c->ficha = new PainelFicha({ .heroi = hid,
                                   .lingua = tx.lingua,
                                   .entrada = e ? std::optional(*e) : std::nullopt,
                                   .slot = slot_,
                                   .aoSlot = [eu](QString s) { if (eu) eu->escolherSlot(s); },
                                   .aoGuia = [eu] { if (eu) estadoApoio::soltar(eu->painelGuia()); },
                                   .aoHistoria = [eu] { if (eu) estadoApoio::soltar(eu->painelHistoria()); },
                                   .aoLoadouts = [eu, hid] { if (eu) estadoApoio::soltar(Nav::loadouts(eu, eu->jogo_, hid)); } },
        c);
    auto* anterior = new BotaoIcone({ .icone = Gx::voltar, .cor = paleta().ouro, .rotulo = tx.t(QStringLiteral("fi_anterior")), .aoTocar = [eu] { if (eu) eu->andar(-1); }, .tamanho = 48 }, c);
    anterior->setObjectName(QStringLiteral("heroi-anterior"));
    auto* proximo = new BotaoIcone({ .icone = Gx::avancar, .cor = paleta().ouro, .rotulo = tx.t(QStringLiteral("fi_proximo")), .aoTocar = [eu] { if (eu) eu->andar(1); }, .tamanho = 48 }, c);
    proximo->setObjectName(QStringLiteral("heroi-proximo"));
    auto* botaoArte = new BotaoIcone({ .icone = Gx::olho, .cor = paleta().ciano, .rotulo = porIdioma(tx.lingua, "Ver ilustração", "View artwork", "イラストを見る"),
                                         .aoTocar = [eu] { if (eu) estadoApoio::soltar(eu->verArte()); },
                                         .tamanho = 48 },
        c);
    botaoArte->setObjectName(QStringLiteral("heroi-ver-arte"));
    c->anterior = anterior;
    c->proximo = proximo;
    c->botaoArte = botaoArte;

    auto* rodape = new QWidget(c);
    auto* rl = new QHBoxLayout(rodape);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(8);
    // The skin strip takes the spare width and the actions keep their natural one, both resting on
    // the bottom edge of the row.
    rl->addWidget(construirSkins(), 1, Qt::AlignBottom);
    rl->addWidget(construirAcoes(), 0, Qt::AlignBottom | Qt::AlignRight);
    c->rodape = rodape;
    // Children made after their parent is shown stay hidden until told.
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->show();
    // The container keeps its size during a rebuild, so no resize event would come to place the
    // new children.
    c->posicionar();
}

QCoro::Task<> TelaHeroi::verArte()
{
    const Textos tx(jogo_.lingua());
    const QString hid = qs(heroi().id);
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("heroi-arte-cheia"));
    // Filled with the background colour, so that the page below does not show around an image that
    // leaves part of the window free.
    pagina->setAutoFillBackground(true);
    QPalette pal = pagina->palette();
    pal.setColor(QPalette::Window, paleta().fundo);
    pagina->setPalette(pal);
    auto* img = new ImagemArte(Arte::splashHeroi(hid, skinMostrada().value_or(QString())), new ReservaHeroi(hid, QStringLiteral("pt")), AjusteImagem::conter,
        Qt::AlignCenter, std::nullopt, std::nullopt, nome(jogo_.lingua()), pagina);
    auto* fechar = new BotaoIcone({ .icone = Gx::fechar, .cor = paleta().texto, .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [pagina] { fecharRota(pagina); }, .tamanho = 48 }, pagina);
    fechar->setObjectName(QStringLiteral("heroi-arte-fechar"));
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(img);
    fechar->raise();
    // The close button floats over the image outside the layout, so this filter moves it on each
    // resize: on a page 1000 wide, a 48-pixel button goes to x 944. The filter is a child of the
    // page and ends with it; returning false lets the page handle the event as usual.
    class Posicionar : public QObject {
    public:
        Posicionar(QWidget* p, QWidget* b)
            : QObject(p)
            , b_(b)
        {
            p->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                b_->move(static_cast<QWidget*>(o)->width() - 8 - b_->width(), 8);
            return false;
        }

    private:
        QWidget* b_;
    };
    new Posicionar(pagina, fechar);
    Rota* r = rota(pagina, {}, QStringLiteral("arte-heroi"));
    auto* nav = navegadorRaiz(this);
    // Without a navigator the route is never pushed, so it is deleted here.
    if (!nav) {
        delete r;
        co_return;
    }
    auto t = nav->empilharEsperar(r);
    co_await std::move(t);
}

QCoro::Task<> TelaHeroi::painelHistoria()
{
    const Textos tx(jogo_.lingua());
    const sim::HeroiDef& h = heroi();
    const QString titulo = tx.t(QStringLiteral("historia")) + QStringLiteral(" · ") + nome(tx.lingua);
    const QString bio = qs(sim::biografia(h, tx.lingua.toStdString()));
    const std::optional<TextoL> frase = citacaoHeroi(qs(h.id));
    const QString citacao = frase ? qs(frase->em(tx.lingua.toStdString())) : QString();
    const QString cabeca = porIdioma(tx.lingua, "Voz da Voririradove", "Voice of the Zodorivozor", "収束の声");
    // The builder uses only the strings gathered above, captured by value, so a later step to
    // another hero does not change an open panel.
    auto t = abrirPainel(
        this, [=]() -> QWidget* {
            QWidget* corpo;
            QWidget* w = painelRolavel(QStringLiteral("heroi-historia"), titulo, 320, &corpo);
            auto* cv = static_cast<QVBoxLayout*>(corpo->layout());
            cv->setSpacing(0);
            cv->addWidget(new RotuloTarvix(bio, corpoEstilo(14, { .altura = 1.5 })));
            cv->addSpacing(14);
            cv->addWidget(new RotuloTarvix(cabeca, tituloEstilo(14, { .cor = paleta().ouro })));
            cv->addSpacing(6);
            auto* cit = new RotuloTarvix(citacao, corpoEstilo(14, { .altura = 1.5 }));
            cit->setObjectName(QStringLiteral("heroi-citacao"));
            cv->addWidget(cit);
            cv->addStretch();
            return w;
        },
        { .largura = 640 });
    co_await std::move(t);
}

QCoro::Task<> TelaHeroi::painelGuia()
{
    const Textos tx(jogo_.lingua());
    // A copy, since the builder captures it whole and reads the build, role and ids from it.
    const sim::HeroiDef h = heroi();
    const QString titulo = tx.t(QStringLiteral("build")) + QStringLiteral(" · ") + nome(tx.lingua);
    auto t = abrirPainel(
        this, [=]() -> QWidget* {
            const std::string lg = tx.lingua.toStdString();
            QWidget* corpo;
            QWidget* w = painelRolavel(QStringLiteral("heroi-guia"), titulo, 420, &corpo);
            auto* cv = static_cast<QVBoxLayout*>(corpo->layout());
            cv->setSpacing(6);
            cv->addWidget(new RotuloTarvix(porIdioma(tx.lingua, "Como jogar este papel", "How to play this role", "このロールの戦い方"), tituloEstilo(14, { .cor = paleta().ouro })));
            auto* conselho = new RotuloTarvix(qs(sim::conselhoDoPapel(h.papel).em(lg)), corpoEstilo(14, { .altura = 1.5 }));
            conselho->setObjectName(QStringLiteral("heroi-conselho"));
            cv->addWidget(conselho);
            cv->addWidget(new GuiaDoHeroi(h, false));
            cv->addSpacing(6);
            cv->addWidget(new RotuloTarvix(tx.t(QStringLiteral("build_explica")), corpoEstilo(13, { .cor = paleta().apagado })));
            auto* itens = new QWidget;
            auto* fl = new LayoutFluxo(8, 8);
            itens->setLayout(fl);
            // An id the item table lacks is skipped, so the row can hold fewer tiles than the
            // build has ids.
            for (const std::string& id : h.build) {
                const sim::ItemDef* item = sim::itemPorId(id);
                if (!item)
                    continue;
                const QString nomeItem = qs(item->nome.em(lg));
                auto* tile = new QWidget;
                tile->setFixedWidth(150);
                auto* tl = new QHBoxLayout(tile);
                tl->setContentsMargins(0, 0, 0, 0);
                tl->setSpacing(6);
                tl->addWidget(new IconeQuadrado(Arte::item(qs(id)), nomeItem.left(1), paleta().ouro, 40));
                tl->addWidget(new RotuloTarvix(nomeItem, corpoEstilo(12, { .peso = 700 }), { .maxLinhas = 2 }), 1);
                fl->addWidget(tile);
            }
            cv->addWidget(itens);
            cv->addSpacing(4);
            cv->addWidget(new TituloSecao(tx.t(QStringLiteral("recomendado"))));
            // Adds one icon-and-text row to the column. It captures by reference, which holds
            // because it is called only below, inside this same builder.
            const auto linha = [&](QString arte, QColor cor, const QString& rotulo, const sim::TextoL& n, const sim::TextoL& d) {
                auto* r = new QWidget;
                auto* rl = new QHBoxLayout(r);
                rl->setContentsMargins(0, 0, 0, 0);
                rl->setSpacing(8);
                const QString nomeX = qs(n.em(lg));
                rl->addWidget(new IconeQuadrado(arte, nomeX.left(1), cor, 40));
                rl->addWidget(new RotuloTarvix(rotulo + QStringLiteral(": ") + nomeX + QStringLiteral(" — ") + qs(d.em(lg)), corpoEstilo(13)), 1);
                cv->addWidget(r);
            };
            const sim::CentelhaDef& c = sim::centelhaPorId(h.centelha);
            linha(Arte::centelha(qs(c.id)), paleta().ciano, tx.t(QStringLiteral("centelha")), c.nome, c.descricao);
            const sim::RessonanciaDef& r = sim::ressonanciaPorId(h.ressonancia);
            linha(Arte::ressonancia(qs(r.id)), paleta().violeta, tx.t(QStringLiteral("ressonancia")), r.nome, r.descricao);
            cv->addStretch();
            return w;
        },
        { .largura = 720 });
    co_await std::move(t);
}

#include "moc_tela_heroi.cpp"
