/*
 * Draws the desktop bar of a match: skill, spell, ward and item slots under a health bar, with
 * round buttons in the lower left corner. On each atualizar call slotsDesktop turns the client
 * state into plain slot values, the slot widgets are reused or rebuilt from them, and dispor
 * places everything again. The slot covers keep no copy of those values and read them from their
 * slot when they paint. Buttons, pictures, slots, covers and the panel paint through a
 * FiguraGuardada, so a value that changes their painting must also be in its key. The ultimate
 * frame is a separate widget, driven through its own definir.
 */
#include "src/partida/hud/hud_desktop.h"

#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/textos_partida.h"
#include "ui/kit/componentes.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString em(const TextoL& t, const QString& lingua) { return QString::fromStdString(t.em(lingua.toStdString())); }

const sim::SkillDef& skillDe(const sim::HeroiDef& d, const QString& k)
{
    if (k == QLatin1String("s2"))
        return d.s2;
    if (k == QLatin1String("s3"))
        return d.s3;
    if (k == QLatin1String("ult"))
        return d.ult;
    // Any other key, not just "s1", ends up here, so a mistyped key shows the first skill instead
    // of failing.
    return d.s1;
}

// Reads a skill's rank from the player's "rk" object; a missing object, a missing key or a value
// that is not a finite number counts as rank 0, which the bar shows as not ready.
int rank(const EstadoCliente& e, const QString& k)
{
    const Json* rk = json::campo(e.eu, "rk");
    if (!rk || !rk->is_object())
        return 0;
    const auto it = rk->find(ss(k));
    if (it == rk->end() || !it->is_number())
        return 0;
    const double v = it->get<double>();
    if (!std::isfinite(v))
        return 0;
    // Clamped while still a double, because converting a double outside the range of int is
    // undefined behaviour.
    return int(std::clamp(v, -1e6, 1e6));
}

} // namespace

// Builds the slots in display order: Q, W, E when allowed, R, then D, F and up to two items. It
// also refills slotsAtivos, which maps an item slot's action to its place in the inventory;
// clearing it first keeps items from an earlier call out.
std::vector<SlotDesktop> slotsDesktop(const EstadoCliente& estado, const sim::HeroiDef& def, const QString& lingua,
    const QString& nomeVigia, std::map<QString, int>& slotsAtivos)
{
    slotsAtivos.clear();
    std::vector<SlotDesktop> r;
    const QString heroi = QString::fromStdString(def.id);
    const auto skill = [&](const char* rotulo, const char* k) {
        const QString chave = QString::fromLatin1(k);
        r.push_back({ QString::fromLatin1(rotulo), chave, em(skillDe(def, chave).nome, lingua), ArtePartida::iconeSkill(heroi, chave),
            estado.cdMs(chave), rank(estado, chave) });
    };
    const bool r200 = estado.regras200();
    const Json* quarta = json::campo(estado.eu, "quarta");
    const bool quartaTexto = quarta && quarta->is_string();
    skill("Q", "s1");
    skill("W", "s2");
    // E needs the r200 rules and a "quarta" that is either no string at all or exactly "s3"; any
    // other text leaves the slot out.
    if (r200 && (!quartaTexto || quarta->get<std::string>() == "s3"))
        skill("E", "s3");
    skill("R", "ult");
    if (estado.centelhaAtiva()) {
        const QString id = estado.spell();
        const sim::CentelhaDef& c = sim::centelhaPorId(id.toStdString());
        r.push_back({ QStringLiteral("D"), QStringLiteral("spell"), em(c.nome, lingua), ArtePartida::iconeCentelha(id), estado.cdMs(QStringLiteral("spell")), 1 });
    }
    if (r200) {
        const int cargas = estado.vigiaCargas();
        // The countdown is passed on only with no charge left. With one charge in hand and another
        // still recharging the slot gets 0 ms and stays uncovered; the charge count itself serves
        // as its readiness.
        r.push_back({ QStringLiteral("F"), QStringLiteral("vigia"), nomeVigia, QStringLiteral("assets/art/ui/partida/vigia.png"),
            cargas < 1 ? estado.vigiaMs() : 0, cargas });
    }
    const std::vector<QString> inventario = estado.inventario();
    const auto ativos = estado.ativos();
    for (std::size_t i = 0; i < ativos.size() && i < 2; ++i) {
        const auto& a = ativos[i];
        // The position comes from the state and may not match the inventory list, so it is checked
        // before it is used as an index.
        if (a.posicao < 0 || std::size_t(a.posicao) >= inventario.size())
            continue;
        const QString item = inventario[std::size_t(a.posicao)];
        const sim::ItemDef* d = sim::itemPorId(item.toStdString());
        if (!d)
            continue;
        // The number follows the place in ativos, not the slots added so far: if the first entry
        // is skipped, the second still appears as "2" with the action "ativo2".
        const QString p = QString::number(i + 1);
        slotsAtivos[QStringLiteral("ativo") + p] = a.posicao;
        r.push_back({ p, QStringLiteral("ativo") + p, em(d->nome, lingua), ArtePartida::iconeItem(item), std::max(0, a.restanteMs), 1 });
    }
    return r;
}

// Text for the cover of a slot: whole seconds while it cools down, a dash when it is not ready for
// another reason, and empty when it can be used. The countdown wins when both apply.
QString coberturaSlot(int restanteMs, int prontidao)
{
    if (restanteMs > 0)
        return QString::number((restanteMs + 999) / 1000);
    if (prontidao <= 0)
        return QStringLiteral("\u2013");
    return {};
}

// ---- Round button ----

BotaoRedondo::BotaoRedondo(Gx icone, QColor cor, QString rotulo, std::function<void()> aoClicar, double s, double opacidade, QWidget* pai)
    : QWidget(pai)
    , icone_(icone)
    , cor_(std::move(cor))
    , aoClicar_(std::move(aoClicar))
    , s_(s)
    , opacidade_(opacidade)
{
    setAccessibleName(rotulo);
    setToolTip(rotulo.toHtmlEscaped());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The widget is at least 48 wide to be easy to hit, whatever the circle's size: a radius of 17
    // gives 34, so 48 is used and the circle is drawn in the middle.
    const int lado = int(std::ceil(std::max(2 * s_, 48.0)));
    setFixedSize(lado, lado);
}

QSize BotaoRedondo::sizeHint() const { return size(); }

void BotaoRedondo::definirOpacidade(double o)
{
    // HudDesktop passes the opacity on every update, so an unchanged value must not cause a
    // repaint.
    if (o == opacidade_)
        return;
    opacidade_ = o;
    update();
}

void BotaoRedondo::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    figura_.pintar(pintor, size(), ChaveHud(icone_, cor_, s_, opacidade_), [this](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(std::clamp(opacidade_, 0.0, 1.0));
        const QPointF c = QRectF(rect()).center();
        QColor anel = cor_;
        anel.setAlphaF(anel.alphaF() * 0.85f);
        p.setBrush(EstiloHudDesktop {}.fundoRedondo);
        p.setPen(QPen(anel, 2));
        // The pen is 2 wide and centred on the outline, so a radius one smaller keeps the ring's
        // outer edge at s_: for 17 the stroke runs from 15 to 17.
        p.drawEllipse(c, s_ - 1, s_ - 1);
        const double i = 1.05 * s_;
        pintarIcone(p, QRectF(c.x() - i / 2, c.y() - i / 2, i, i), icone_, cor_);
    });
}

void BotaoRedondo::mousePressEvent(QMouseEvent* e)
{
    // Accepted for every button, so that a press on the circle's widget does not travel on to its
    // parent; only the left button runs the action.
    e->accept();
    if (e->button() == Qt::LeftButton && aoClicar_) {
        // Runs a copy, so the function stays alive even if the action destroys this button or
        // replaces its callback.
        auto f = aoClicar_;
        f();
    }
}

// ---- HUD picture ----

ImagemHud::ImagemHud(QString caminho, Gx reserva, QWidget* pai)
    : QWidget(pai)
    , reserva_(reserva)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    definirCaminho(caminho);
}

void ImagemHud::definirCaminho(const QString& caminho)
{
    // The same path is loaded once: after the first carregar geracao_ is above zero, so a picture
    // that failed to load is not tried again until the path changes.
    if (caminho == caminho_ && (!imagem_.isNull() || geracao_ > 0))
        return;
    caminho_ = caminho;
    carregar();
}

// Shows an image that is already available, or an empty one for an empty path, at once. Otherwise
// it starts a load and leaves the previous picture up until the result arrives.
void ImagemHud::carregar()
{
    // Raised on every load, also the immediate ones, so that a slower load started earlier can
    // tell it has been overtaken.
    const int g = ++geracao_;
    const QImage pronta = caminho_.isEmpty() ? QImage() : ArtePartida::img(caminho_);
    if (!pronta.isNull() || caminho_.isEmpty()) {
        imagem_ = pronta;
        update();
        return;
    }
    // The lambda captures nothing and takes its values as parameters, because those are kept in
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    soltarTarefa([](QPointer<ImagemHud> eu, QString c, int g) -> QCoro::Task<> {
        QImage img;
        try {
            auto t = ArtePartida::carregar(c);
            img = co_await std::move(t);
        } catch (...) {
        }
        // After the wait the widget may be gone, or a newer path may have been set; either way
        // this result is dropped. A failed load goes on with a null image, which paints the
        // reserve icon.
        if (!eu || eu->geracao_ != g)
            co_return;
        eu->imagem_ = img;
        eu->update();
    }(QPointer<ImagemHud>(this), caminho_, g));
}

void ImagemHud::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    // The image's cache key changes whenever another image is set, so the stored picture is
    // renewed after a load without comparing pixels.
    figura_.pintar(pintor, size(), ChaveHud(imagem_.cacheKey(), reserva_), [this](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r(rect());
        QPainterPath canto;
        canto.addRoundedRect(r, 5, 5);
        p.setClipPath(canto);
        if (imagem_.isNull()) {
            const EstiloHudDesktop e;
            p.fillRect(r, e.fundoImagem);
            pintarIcone(p, QRectF(r.center() - QPointF(12, 12), QSizeF(24, 24)), reserva_, e.iconeImagem);
            return;
        }
        // Scales the image to cover the whole square and lets the clip cut the excess: an 80x40
        // image in a 40x40 widget stays 80x40 and loses 20 on the left and right.
        const QSizeF s = QSizeF(imagem_.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), imagem_);
    });
}

// ---- Ultimate frame ----

void pintarMolduraUlt(QPainter& p, const QSizeF& t, double k, const QString& nome)
{
    // The NaN check must come before the clamp, which would let a NaN through; a factor that is
    // not finite draws nothing.
    k = std::clamp(std::isfinite(k) ? k : 0.0, 0.0, 1.0);
    if (k <= 0 || t.isEmpty())
        return;
    const QColor ouro = paleta().ouro;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Fakes a glow from four nested outlines, at 3, 7.5, 12 and 16.5 from the edge, with alpha
    // falling from 0.32 to 0.08 at full strength. The pen is 9 wide and the steps are 4.5, so
    // neighbours overlap by half and blend.
    for (int i = 0; i < 4; ++i) {
        const double d = (6 + 9.0 * i) / 2;
        QColor c = ouro;
        c.setAlphaF(float(0.32 * k * (1 - i / 4.0)));
        p.setPen(QPen(c, 9));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(d, d, t.width() - 2 * d, t.height() - 2 * d));
    }
    QColor faixa = coresPartida().faixaUltimate;
    faixa.setAlphaF(float(0.55 * k));
    // The band is 52 high, centred at 30% of the height, and grows from a fifth of the width to
    // 70% as k reaches 1.
    p.fillRect(QRectF(0, 0.3 * t.height() - 26, (0.5 * k + 0.2) * t.width(), 52), faixa);
    EstiloTexto estilo = tituloEstilo(30, { .cor = ouro, .espaco = 3, .peso = 900 });
    const QString texto = maiusculas(nome);
    const OpcoesTexto o { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 };
    const QSizeF m = medirTexto(texto, estilo, 0.7 * t.width(), o);
    // Slides the name in from beyond the left edge and stops it at x = 24 once k reaches 0.625.
    // For a name 200 wide, k = 0.25 gives -200 + 224 * 0.4 = -110.4.
    const double x = -m.width() + (m.width() + 24) * std::min(1.6 * k, 1.0);
    const QRectF caixa(x, 0.3 * t.height() - m.height() / 2, m.width() + 1, m.height());
    p.setOpacity(k);
    // The black copy, shifted by 2, goes first so that it lies under the gold text as a shadow.
    pintarTexto(p, caixa.translated(2, 2), texto, estilo.comCor(Qt::black), o);
    pintarTexto(p, caixa, texto, estilo, o);
    p.restore();
}

MolduraUlt::MolduraUlt(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("moldura-ult"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MolduraUlt::definir(double fator, const QString& nome)
{
    if (fator == fator_ && nome == nome_)
        return;
    fator_ = fator;
    nome_ = nome;
    update();
}

void MolduraUlt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarMolduraUlt(p, size(), fator_, nome_);
}

// ---- Slots and bar ----

class SlotHud : public QWidget {
public:
    // Keeps the style by reference, so the style must outlive the slot. From top to bottom come an
    // 18-high strip for the plus, the icon, and the key label below it.
    SlotHud(const EstiloHudDesktop& e, std::function<void(const QString&)> evoluir, QWidget* pai)
        : QWidget(pai)
        , estilo_(e)
        , evoluir_(std::move(evoluir))
    {
        setObjectName(QStringLiteral("hud-slot"));
        setFixedSize(int(e.icone + 8), int(e.icone + 40));
        imagem_ = new ImagemHud(QString(), Gx::estrela, this);
        imagem_->setGeometry(4, 18, int(e.icone), int(e.icone));
        mais_ = new QWidget(this);
        mais_->setObjectName(QStringLiteral("hud-slot-mais"));
        mais_->setGeometry(0, 0, width(), 18);
        mais_->setCursor(Qt::PointingHandCursor);
        // The plus area is a bare widget that only supplies the cursor and the click; the sign
        // itself is painted by the slot underneath, and its presses arrive through this filter.
        mais_->installEventFilter(this);
        mais_->hide();
    }

    void definir(const SlotDesktop& s, bool mostrarMais, const QString& rotuloMais)
    {
        // Compared before slot_ and the plus are overwritten, otherwise no change would ever be
        // seen.
        const bool mudou = !(s == slot_) || mostrarMais != mais_->isVisible();
        slot_ = s;
        imagem_->definirCaminho(s.icone);
        setToolTip((s.nome + QStringLiteral(" · ") + s.rotulo).toHtmlEscaped());
        setAccessibleName(s.nome);
        mais_->setVisible(mostrarMais);
        mais_->setAccessibleName(rotuloMais);
        if (mudou)
            update();
    }
    const SlotDesktop& slot() const { return slot_; }
    bool temMais() const { return mais_->isVisible(); }
    // Asks to level up the action the slot holds now. It does nothing while the plus is hidden, so
    // callers need not check first.
    void clicarMais()
    {
        if (evoluir_ && mais_->isVisible())
            evoluir_(slot_.acao);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == mais_ && e->type() == QEvent::MouseButtonPress) {
            clicarMais();
            // Stops the press here, so it is not delivered to the plus widget or passed on to the
            // slot.
            return true;
        }
        return QWidget::eventFilter(o, e);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter pintor(this);
        const bool mais = mais_->isVisible();
        // The key holds just the plus and the label, because the icon and the cooldown cover are
        // child widgets with pictures of their own; a running countdown does not paint this one
        // again.
        figura_.pintar(pintor, size(), ChaveHud(mais, slot_.rotulo), [this, mais](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            if (mais)
                pintarTexto(p, QRectF(0, 0, width(), 18), QStringLiteral("+"), tituloEstilo(14, { .cor = estilo_.mais }), { .alinhamento = Qt::AlignCenter });
            pintarTexto(p, QRectF(0, 18 + estilo_.icone + 2, width(), 18), slot_.rotulo, corpoEstilo(11, { .cor = estilo_.rotulo }),
                { .alinhamento = Qt::AlignHCenter | Qt::AlignTop });
        });
    }

private:
    const EstiloHudDesktop& estilo_;
    std::function<void(const QString&)> evoluir_;
    ImagemHud* imagem_;
    QWidget* mais_;
    SlotDesktop slot_;
    FiguraGuardada figura_;
};

namespace {

// The bar's dark translucent rounded panel.
class PainelHud : public QWidget {
public:
    PainelHud(const EstiloHudDesktop& e, QWidget* pai)
        : QWidget(pai)
        , estilo_(e)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter pintor(this);
        figura_.pintar(pintor, size(), ChaveHud(estilo_.bordaPainel, estilo_.painel), [this](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(estilo_.bordaPainel, 1));
            p.setBrush(estilo_.painel);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        });
    }

private:
    const EstiloHudDesktop& estilo_;
    FiguraGuardada figura_;
};

// The dark cover over a slot's picture while it cannot be used.
class CapaSlot : public QWidget {
public:
    // A child of the slot, so it is deleted along with it. It takes the same rectangle as the icon
    // and is raised to lie above it.
    CapaSlot(SlotHud* slot, const EstiloHudDesktop& e)
        : QWidget(slot)
        , slot_(slot)
        , estilo_(e)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(4, 18, int(e.icone), int(e.icone));
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const SlotDesktop& s = slot_->slot();
        // Uses the same condition as coberturaSlot, so the cover appears exactly when there is a
        // text to show.
        if (!(s.restanteMs > 0 || s.prontidao <= 0))
            return;
        QPainter pintor(this);
        const QString texto = coberturaSlot(s.restanteMs, s.prontidao);
        // The text is enough as a key: the milliseconds change with each update, but 3000 down to
        // 2001 all read "3", so the cover is painted about once a second.
        figura_.pintar(pintor, size(), ChaveHud(texto), [this, &texto](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath c;
            c.addRoundedRect(QRectF(rect()), estilo_.cantoIcone, estilo_.cantoIcone);
            p.fillPath(c, estilo_.cobertura);
            pintarTexto(p, QRectF(rect()), texto, tituloEstilo(13), { .alinhamento = Qt::AlignCenter });
        });
    }

private:
    SlotHud* slot_;
    const EstiloHudDesktop& estilo_;
    FiguraGuardada figura_;
};

} // namespace

// Builds the fixed parts only: the panel with the health bar and an empty slot row, and the button
// group. The slots and the texts come with the first atualizar, which must run before the bar is
// complete.
HudDesktop::HudDesktop(EstadoCliente& estado, const sim::HeroiDef& def, bool online, Acoes acoes, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
    , def_(def)
    , online_(online)
    , acoes_(std::move(acoes))
{
    setObjectName(QStringLiteral("camada-hud-desktop"));
    painel_ = new PainelHud(estilo_, this);
    painel_->setObjectName(QStringLiteral("hud_desktop"));
    auto* col = new QVBoxLayout(painel_);
    col->setContentsMargins(12, 8, 12, 6);
    col->setSpacing(4);
    vida_ = new BarraProgresso(1, estilo_.vida, estilo_.trilhoVida, estilo_.alturaVida, painel_);
    vida_->setObjectName(QStringLiteral("hud-vida"));
    vida_->setMaximumWidth(int(estilo_.larguraVida));
    col->addWidget(vida_, 0, Qt::AlignHCenter);
    linhaSlots_ = new QWidget(painel_);
    auto* linha = new QHBoxLayout(linhaSlots_);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(6);
    col->addWidget(linhaSlots_, 0, Qt::AlignHCenter);

    grupo_ = new QWidget(this);
    grupo_->setObjectName(QStringLiteral("hud-botoes"));
    auto* g = new QHBoxLayout(grupo_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(6);
    const double op = estado_.controles.opacidade;
    sinais_ = new BotaoRedondo(
        Gx::mira, paleta().ciano, QString(), [this] {
            if (acoes_.sinais)
                acoes_.sinais();
        },
        17, op, grupo_);
    sinais_->setObjectName(QStringLiteral("hud-sinais"));
    g->addWidget(sinais_);
    emotes_ = new BotaoEmotes(estado_, acoes_.enviar, online_, QString(), op, grupo_);
    g->addWidget(emotes_);
    // Offline there is no chat button, so every later use of chat_ has to check for null.
    if (online_) {
        chat_ = new BotaoRedondo(
            Gx::chat, paleta().texto, QString(), [this] {
                if (acoes_.chat)
                    acoes_.chat();
            },
            17, op, grupo_);
        chat_->setObjectName(QStringLiteral("hud-chat"));
        g->addWidget(chat_);
    }
}

// Brings the whole bar in line with the current state and language, and hands the caller a fresh
// slotsAtivos through slotsDesktop.
void HudDesktop::atualizar(const TP& tp, std::map<QString, int>& slotsAtivos)
{
    static const TextoL nomeVigia { "Sentinela de visão", "Vision ward", "視界ワード" };
    static const TextoL evoluir { "Evoluir habilidade", "Level up ability", "スキル強化" };
    static const TextoL emotes { "Emotes", "Emotes", "エモート" };
    static const TextoL chat { "Chat", "Chat", "チャット" };
    const QString lingua = tp.lingua;
    auto novos = slotsDesktop(estado_, def_, lingua, tp.t(nomeVigia), slotsAtivos);
    bool refazer = novos.size() != slotWidgets_.size();
    // Slots are matched by action and order alone. A new cooldown, icon or name goes into the
    // existing widget, and only a different set or order of actions rebuilds the row.
    for (std::size_t i = 0; !refazer && i < novos.size(); ++i)
        refazer = slotWidgets_[i]->slot().acao != novos[i].acao;
    if (refazer) {
        // Deleting a slot also deletes its icon, plus and cover and takes it out of the row's
        // layout.
        for (SlotHud* s : slotWidgets_)
            delete s;
        slotWidgets_.clear();
        for (std::size_t i = 0; i < novos.size(); ++i) {
            auto* s = new SlotHud(estilo_, acoes_.evoluir, linhaSlots_);
            new CapaSlot(s, estilo_);
            linhaSlots_->layout()->addWidget(s);
            slotWidgets_.push_back(s);
        }
    }
    const std::vector<QString> evo = estado_.podeEvoluir();
    const bool auto_ = estado_.controles.autoEvoluir;
    for (std::size_t i = 0; i < novos.size(); ++i) {
        // The plus appears only when automatic levelling is off and the state lists this action as
        // one that can go up.
        const bool mais = !auto_ && std::find(evo.begin(), evo.end(), novos[i].acao) != evo.end();
        slotWidgets_[i]->definir(novos[i], mais, tp.t(evoluir));
        // The cover is never told about new values and looks them up when painting, so the slot's
        // child widgets are asked to repaint on every update.
        for (QObject* c : slotWidgets_[i]->children())
            if (auto* w = qobject_cast<QWidget*>(c))
                w->update();
    }
    slots_ = std::move(novos);
    if (const UnidadeR* eu = estado_.ultimoMeu()) {
        vida_->show();
        // At least 1, so a maximum of 0 cannot divide by zero; as a double it also keeps the
        // fraction, so 450 of 600 gives 0.75.
        const double max = std::max(1, eu->vidaMax);
        vida_->definirValor(std::clamp(eu->vida / max, 0.0, 1.0));
        vida_->setAccessibleName(QString::number(eu->vida) + QLatin1Char('/') + QString::number(eu->vidaMax));
    } else {
        vida_->hide();
    }
    const double op = estado_.controles.opacidade;
    sinais_->definirOpacidade(op);
    sinais_->setAccessibleName(tp.texto205(QStringLiteral("mobile_sinais")));
    emotes_->definirOpacidade(op);
    emotes_->setAccessibleName(tp.t(emotes));
    if (chat_) {
        chat_->definirOpacidade(op);
        chat_->setAccessibleName(tp.t(chat) + QStringLiteral(" · Enter"));
    }
    // Comes last, because new slots or a hidden health bar change the size of the panel.
    dispor();
}

void HudDesktop::resizeEvent(QResizeEvent*) { dispor(); }

// Places the panel and the button group along the bottom edge. The health bar's width has to be
// set before the panel adjusts its size, since it is part of that size.
void HudDesktop::dispor()
{
    // The health bar spans the slot row, up to its cap.
    vida_->setFixedWidth(std::max(40, std::min(int(estilo_.larguraVida), linhaSlots_->sizeHint().width())));
    painel_->adjustSize();
    const QSize p = painel_->sizeHint().expandedTo(painel_->size());
    const int banda = std::max(0, width() - 16);
    // Centres the panel between margins of 8 and never starts left of them: a width of 1000 and a
    // panel of 400 give 8 + (984 - 400) / 2 = 300. A panel wider than the band begins at 8 and
    // runs over on the right.
    const int x = 8 + std::max(0, (banda - p.width()) / 2);
    painel_->setGeometry(x, height() - 12 - p.height(), p.width(), p.height());
    grupo_->adjustSize();
    grupo_->move(10, height() - 12 - grupo_->height());
    // Limits this layer to the two rectangles, so mouse input elsewhere reaches the widgets below.
    // It has to follow every move or resize of either one, or the visible and clickable area would
    // be out of date.
    setMask(QRegion(painel_->geometry()) + QRegion(grupo_->geometry()));
}

#include "moc_hud_desktop.cpp"
