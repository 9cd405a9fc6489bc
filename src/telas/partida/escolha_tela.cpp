/*
 * Runs the hero-select page, from picking and banning to the loadout phase. Server state enters
 * through the constructor and atualizar as a SalaEscolha, and aplicar pushes it, with the local
 * focus, filters and clock, into the child widgets. The 250 ms timer, resizes and the filter
 * callbacks run that same aplicar, so the widgets must cope with being handed equal values again.
 * Taps travel the other way, as protocol messages through `enviar_`; they leave `sala_` untouched
 * until the next atualizar. montar has to run before the first aplicar, which uses the widgets it
 * creates.
 */
#include "src/telas/partida/escolha_tela.h"

#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/guias.h"
#include "sim/src/dados/herois.h"
#include "src/cenario/cenario_menu.h"
#include "src/l10n/textos.h"
#include "src/partida/hud/texto_cabe.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/arte.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/som.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/partida/escolha/coluna_time.h"
#include "src/telas/partida/escolha/fase_loadout.h"
#include "src/telas/partida/escolha/grade_herois.h"
#include "src/telas/partida/escolha/visuais.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Copied from the palette once, during static initialisation, whereas direct paleta() calls in the
// paint code read it at each paint.
const QColor ouro = paleta().ouro;
const QColor vermelho = paleta().erro;
const QColor branco = paleta().texto;

const sim::TextoL tpVoltar { "VOLTAR", "BACK", "戻る" };
const sim::TextoL tpSorteados { "Heróis sorteados", "Random heroes", "ランダムヒーロー" };

} // namespace

// ---- Countdown ----

class Contagem : public QWidget {
public:
    explicit Contagem(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setObjectName(QStringLiteral("contagem"));
    }
    // Called about four times a second, so an unchanged second returns early. `iniciado_` lets a
    // first value of 0 through, which would otherwise equal the initial field.
    void definir(int segundos)
    {
        if (segundos == segundos_ && iniciado_)
            return;
        // Taken before the new value is stored, to detect the crossing: going from 6 to 5 turns
        // urgent and asks for a new layout, while 5 to 4 is announced but keeps the layout.
        const bool antes = urgente();
        iniciado_ = true;
        segundos_ = segundos;
        // Set before the event below, because a screen reader that hears NameChanged asks for the
        // name.
        setAccessibleName(QString::number(segundos_));
        if (urgente()) {
            // Announced while urgent, as a live region would be.
            QAccessibleEvent e(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&e);
        }
        if (antes != urgente())
            updateGeometry();
        update();
    }
    int segundos() const { return segundos_; }
    bool urgente() const { return segundos_ <= 5; }
    // At least 56 wide, so short numbers do not make the top bar shift.
    QSize sizeHint() const override
    {
        const double w = larguraTexto(QString::number(segundos_), estilo()) + 20;
        return QSize(int(std::ceil(std::max(56.0, w))), int(std::ceil(alturaLinhas(estilo()) + 4)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half of the 1.5 pen, which keeps the whole border inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setBrush(comAlfa(paleta().fundo, 0.6));
        p.setPen(QPen(urgente() ? vermelho : comAlfa(ouro, 0.7), 1.5));
        p.drawRoundedRect(r, 6, 6);
        pintarTexto(p, rect(), QString::number(segundos_), estilo(), { .alinhamento = Qt::AlignCenter });
    }

private:
    EstiloTexto estilo() const { return tituloEstilo(28, { .cor = urgente() ? vermelho : ouro }); }
    int segundos_ = 0;
    bool iniciado_ = false;
};

// ---- Bans row ----

class LinhaBans : public QWidget {
public:
    // `caixa`: the width of the box that shows the row; the caption shrinks to leave the slots in it.
    explicit LinhaBans(double caixa, QWidget* pai = nullptr)
        : QWidget(pai)
        , caixa_(caixa)
    {
        setObjectName(QStringLiteral("linha-bans"));
        setFixedHeight(28);
        // The crosses need a child of their own: what this row paints itself lies below its child
        // icons.
        cruzes_ = new Cruzes(this);
    }
    // Shows the first `vagas` bans as faded icons and paints the remaining slots as empty boxes.
    // The fields are stored first because x0() and the caption's fit depend on `vagas_`. Icons are
    // pooled: surplus ones are hidden, not deleted.
    void definir(const QStringList& bans, int vagas)
    {
        if (bans == bans_ && vagas == vagas_ && iniciado_)
            return;
        iniciado_ = true;
        bans_ = bans;
        vagas_ = vagas;
        // Bans beyond the number of slots get no icon.
        while (int(icones_.size()) < std::min(int(bans.size()), vagas)) {
            auto* i = new IconeTile(QString(), QString(), false, this);
            i->definirOpacidade(0.45);
            // A child added to a parent that is already visible stays hidden until shown
            // explicitly.
            i->show();
            icones_.push_back(i);
        }
        for (std::size_t k = 0; k < icones_.size(); ++k) {
            const bool usado = int(k) < std::min(int(bans.size()), vagas);
            icones_[k]->setVisible(usado);
            if (usado)
                icones_[k]->definir(bans[int(k)], QString(), false);
        }
        // A slot is 22 wide with a gap of 5, and the last gap is dropped: 4 slots take 4 * 27 - 5
        // = 103. The max covers zero slots, which would give -5.
        setFixedWidth(int(std::ceil(x0() + std::max(0, vagas_ * 27 - 5))));
        // Called directly because an unchanged width brings no resizeEvent, though new icons still
        // need a place.
        dispor();
        cruzes_->raise();
        update();
    }
    int vagas() const { return vagas_; }
    const QStringList& bans() const { return bans_; }

protected:
    void resizeEvent(QResizeEvent*) override { dispor(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (comRotulo())
            pintarTexto(p, QRectF(0, 0, larguraRotulo() + 1, height()), rotulo(), estiloRotulo(), { .maxLinhas = 1 });
        // Starts after the last ban, since the used slots are covered by icons and crosses.
        for (int k = int(bans_.size()); k < vagas_; ++k) {
            const QRectF r(x0() + k * 27, 3, 22, 22);
            p.fillRect(r, comAlfa(paleta().fundo, 0.5));
            p.setPen(QPen(comAlfa(vermelho, 0.45), 1));
            p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    // Transparent overlay with one cross for each shown ban; definir raises it above icons added
    // later.
    class Cruzes : public QWidget {
    public:
        explicit Cruzes(LinhaBans* l)
            : QWidget(l)
            , l_(l)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            for (int k = 0; k < std::min(int(l_->bans_.size()), l_->vagas_); ++k)
                pintarIcone(p, QRectF(l_->x0() + k * 27 + 1, 4, 20, 20), Gx::fechar, vermelho);
        }

    private:
        LinhaBans* l_;
    };
    QString rotulo() const { return maiusculas(Textos::de(this).t(QStringLiteral("es_banidos"))); }
    EstiloTexto estiloRotulo() const
    {
        // The room is the box less the slots and the gap of 8 before them. In a box of 112, two
        // slots leave 112 - 8 - 54 + 5 = 55 for the caption, and four leave 1.
        return estiloQueCabe(rotulo(), tituloEstilo(11.5, { .cor = vermelho, .espaco = 1.5 }), caixa_ - 8 - vagas_ * 27 + 5, 8);
    }
    // Slots that leave no room for the caption even at its smallest show alone.
    bool comRotulo() const { return larguraTexto(rotulo(), estiloRotulo()) <= caixa_ - 8 - vagas_ * 27 + 5; }
    double larguraRotulo() const { return comRotulo() ? std::ceil(larguraTexto(rotulo(), estiloRotulo())) : 0; }
    // Where the slots start: at 0 without the caption, else 8 past it. Icons, crosses and empty
    // boxes share this origin, so they stay aligned.
    double x0() const { return comRotulo() ? larguraRotulo() + 8 : 0; }
    // Places even the hidden icons, and stretches the cross layer over the row so both use the
    // same coordinates.
    void dispor()
    {
        for (std::size_t k = 0; k < icones_.size(); ++k)
            icones_[k]->setGeometry(int(x0() + k * 27), 3, 22, 22);
        cruzes_->setGeometry(rect());
    }

    double caixa_;
    QStringList bans_;
    int vagas_ = 0;
    bool iniciado_ = false;
    std::vector<IconeTile*> icones_;
    Cruzes* cruzes_;
};

// ---- Footer: the preview hero ----

class PontosDificuldade : public QWidget {
public:
    explicit PontosDificuldade(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        // Three dots of 3 and two gaps of 2 make 13.
        setFixedSize(13, 12);
    }
    void definir(int n)
    {
        // Out-of-range values are pulled in: 0 lights one dot and 5 lights three.
        n_ = std::clamp(n, 1, 3);
        setAccessibleName(Textos::de(this).t(QStringLiteral("es_dificuldade"), { { QStringLiteral("n"), QString::number(n_) } }));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(i * 5, (height() - 3) / 2.0, 3, 3), i < n_ ? ouro : paleta().linha);
    }

private:
    int n_ = 1;
};

// A skill icon of the preview with its tag repeated at the bottom right.
class IconeSkillPrevia : public QWidget {
public:
    // The widget takes the icon's size at once and keeps it, so the mark can be placed here by
    // width() and height() without a resizeEvent.
    IconeSkillPrevia(const QString& caminho, const QString& tag, const QColor& cor)
    {
        // The mark carries the tag: the fallback hexagon does not repeat it.
        auto* icone = new IconeQuadrado(caminho, QString(), cor, 30, false, this);
        setFixedSize(icone->sizeHint());
        auto* marca = new Marca(tag, this);
        const QSize s = marca->sizeHint();
        marca->setGeometry(width() - s.width(), height() - s.height(), s.width(), s.height());
        marca->raise();
    }

private:
    class Marca : public QWidget {
    public:
        Marca(QString tag, QWidget* pai)
            : QWidget(pai)
            , tag_(std::move(tag))
        {
            setObjectName(QStringLiteral("marca-skill"));
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        QSize sizeHint() const override
        {
            return QSize(int(std::ceil(larguraTexto(tag_, estilo()) + 2)), int(std::ceil(alturaLinhas(estilo()))));
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), paleta().fundo);
            pintarTexto(p, rect(), tag_, estilo(), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        }

    private:
        static EstiloTexto estilo() { return corpoEstilo(9, { .altura = 1.3, .cor = branco, .peso = 800 }); }
        QString tag_;
    };
};

// The footer strip: portrait, name, epithet, role, difficulty, skills and the confirm button. The
// constructor only lays out placeholders; definir fills them and creates the button.
class PreviaHeroi : public QWidget {
public:
    PreviaHeroi(std::function<void()> confirmar, QWidget* pai = nullptr)
        : QWidget(pai)
        , confirmar_(std::move(confirmar))
    {
        setObjectName(QStringLiteral("previa-heroi"));
        setFixedHeight(56);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(6);
        // Doubles as the portrait's fallback, so definir has to give it the hero as well as the
        // portrait.
        reservaRetrato_ = new IconeTile(QString(), QString(), false);
        retrato_ = new ImagemArte(QString(), reservaRetrato_, AjusteImagem::cobrir, Qt::AlignTop | Qt::AlignHCenter, 52.0, 52.0);
        retrato_->setObjectName(QStringLiteral("previa-retrato"));
        l->addWidget(retrato_);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        nome_ = new RotuloTarvix(QString(), tituloEstilo(17, { .cor = ouro }), { .maxLinhas = 1 });
        nome_->setObjectName(QStringLiteral("previa-nome"));
        col->addWidget(nome_);
        auto* linha = new QHBoxLayout;
        linha->setSpacing(0);
        epiteto_ = new RotuloTarvix(QString(), corpoEstilo(11), { .maxLinhas = 1, .encolher = true });
        linha->addWidget(epiteto_, 1);
        linha->addSpacing(5);
        // The role is a placeholder until definir receives a hero.
        selo_ = new IconePapelSelo(sim::Papel::guardiao, 12);
        linha->addWidget(selo_);
        linha->addSpacing(3);
        papel_ = new RotuloTarvix(QString(), corpoEstilo(11, { .cor = paleta().ciano }), { .maxLinhas = 1 });
        linha->addWidget(papel_);
        linha->addSpacing(5);
        dificuldade_ = new PontosDificuldade;
        linha->addWidget(dificuldade_);
        col->addLayout(linha);
        l->addLayout(col, 1);
        skills_ = new QWidget;
        new QHBoxLayout(skills_);
        skills_->layout()->setContentsMargins(0, 0, 0, 0);
        skills_->layout()->setSpacing(2);
        l->addWidget(skills_);
        caixaBotao_ = new QWidget;
        caixaBotao_->setFixedHeight(48);
        new QVBoxLayout(caixaBotao_);
        caixaBotao_->layout()->setContentsMargins(0, 0, 0, 0);
        l->addWidget(caixaBotao_);
    }

    // The hero's part is rebuilt only when the id changes, while the button's label and handler
    // are refreshed on each call. The id starts empty, so an empty id on the first call leaves the
    // placeholders.
    void definir(const QString& heroi, const Confirmacao& c)
    {
        const QString lingua = TP::linguaDe(this);
        if (heroi != heroi_) {
            heroi_ = heroi;
            const sim::HeroiDef& h = sim::heroiPorId(heroi.toStdString());
            reservaRetrato_->definir(heroi, QString(), false);
            retrato_->definirCaminho(Arte::retrato(heroi));
            nome_->definirTexto(qs(h.nome.em(lingua.toStdString())));
            epiteto_->definirTexto(qs(h.titulo.em(lingua.toStdString())));
            selo_->definir(h.papel);
            papel_->definirTexto(nomePapel(h.papel, lingua));
            dificuldade_->definir(h.dificuldade);
            montarSkills(h, lingua);
        }
        // The variant is given at construction, so switching between ban red and gold means a new
        // button. Pointers obtained from botao() die at that switch. On the first call the delete
        // acts on null, which does nothing.
        if (!botao_ || c.perigo != confirmacao_.perigo) {
            delete botao_;
            botao_ = new BotaoTarvix({ .rotulo = QString(), .variante = c.perigo ? VarianteBotao::perigo : VarianteBotao::ouro, .largo = true });
            botao_->setObjectName(QStringLiteral("confirmar-escolha"));
            caixaBotao_->layout()->addWidget(botao_);
        }
        // Stored after the comparison above, which needs the colour of the button in place.
        confirmacao_ = c;
        botao_->definirRotulo(EscolhaTela::rotuloConfirmacao(c.rotulo, lingua));
        // A disabled state is expressed by an empty handler; the label still tells why.
        botao_->definirAoTocar(c.habilitado ? confirmar_ : std::function<void()>());
    }
    BotaoTarvix* botao() const { return botao_; }

protected:
    // A fifth of the width within limits: 600 gives 120, raised to 128; 800 gives 160; 1000 gives
    // 200, cut to 190.
    void resizeEvent(QResizeEvent*) override { caixaBotao_->setFixedWidth(int(std::clamp(0.2 * width(), 128.0, 190.0))); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), comAlfa(paleta().fundo, 0.85));
        p.fillRect(QRectF(0, 0, width(), 1), ouro);
    }

private:
    // Expects `heroi_` to hold the new id already, since the art keys are built from it.
    void montarSkills(const sim::HeroiDef& h, const QString& lingua)
    {
        // Direct children only: deleting one also deletes its descendants, so a recursive list
        // would leave pointers to icons already destroyed. Deleting a widget also takes it out of
        // the layout.
        for (QWidget* w : skills_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete w;
        const std::string l = lingua.toStdString();
        const QString posicao = qs(sim::guiaDoHeroi(h).textoRota.em(l));
        // The key serves three uses: art lookup, object name and, in upper case, the visible tag,
        // so "ult" shows as ULT.
        const std::pair<const char*, const sim::SkillDef*> skills[] = { { "s1", &h.s1 }, { "s2", &h.s2 }, { "s3", &h.s3 }, { "ult", &h.ult } };
        for (const auto& [k, s] : skills) {
            const QString chave = QString::fromLatin1(k);
            const QString tag = chave.toUpper();
            const QString nome = qs(sim::nomeSkill(*s, l));
            auto* icone = new IconeSkillPrevia(Arte::skill(heroi_, chave), tag, QColor::fromRgba(h.cor));
            // The tap handler is deliberately empty; the wrapper is there for the tip, the
            // accessible text and a touch area of at least 44. The tip has the skill's name, its
            // description and the hero's lane text on separate lines.
            auto* t = new ToqueTarvix({ .filho = icone, .aoTocar = [] {}, .semantica = tag + QStringLiteral(": ") + nome, .dica = nome + QLatin1Char('\n') + qs(s->descricao.em(l)) + QLatin1Char('\n') + posicao, .tamanhoMinimo = 44 });
            t->definirSom(false);
            t->setObjectName(QStringLiteral("previa-skill-") + chave);
            skills_->layout()->addWidget(t);
        }
    }

    std::function<void()> confirmar_;
    QString heroi_;
    // The last state applied; its `perigo` tells which variant `botao_` currently is.
    Confirmacao confirmacao_;
    IconeTile* reservaRetrato_;
    ImagemArte* retrato_;
    RotuloTarvix* nome_;
    RotuloTarvix* epiteto_;
    IconePapelSelo* selo_;
    RotuloTarvix* papel_;
    PontosDificuldade* dificuldade_;
    QWidget* skills_;
    QWidget* caixaBotao_;
    BotaoTarvix* botao_ = nullptr;
};

// ---- Speech bubbles over the own cards, free to spill past them ----

class CamadaBaloes : public QWidget {
public:
    // A layer over the page rather than children of the cards, since a child is clipped to its
    // parent and could not spill out.
    explicit CamadaBaloes(QWidget* pai)
        : QWidget(pai)
    {
        setObjectName(QStringLiteral("camada-baloes"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Assigns pooled bubbles in order to the visible cards that have something to say, so a bubble
    // may serve another card on the next call. An empty list hides them all.
    void definir(const std::vector<CartaoVaga*>& cartoes)
    {
        std::size_t n = 0;
        for (CartaoVaga* c : cartoes) {
            if (!c->fala() || !c->isVisible())
                continue;
            if (n == baloes_.size()) {
                baloes_.push_back(new BalaoFala(QString(), 100, this));
            }
            BalaoFala* b = baloes_[n++];
            const double a = c->ladoFoto();
            const double maxima = std::max(40.0, c->width() - a - 6);
            // What remains right of the photo: a card 144 wide with a photo side of 50 gives 88,
            // from x = 54 to 142. The floor of 40 may spill over a narrow card.
            b->definir(*c->fala(), maxima);
            const QSize s = b->sizeHint().boundedTo(QSize(int(maxima), 1000));
            // Mapped to the parent, not to this layer. The two agree because the page keeps the
            // layer's rectangle equal to its own, and mapTo requires the card to be inside that
            // parent.
            const QPoint o = c->mapTo(parentWidget(), QPoint(int(a + 4), 0));
            b->setGeometry(o.x(), o.y() + (c->height() - s.height()) / 2, s.width(), s.height());
            b->show();
        }
        // Bubbles left from a longer list are hidden and kept for reuse.
        for (std::size_t k = n; k < baloes_.size(); ++k)
            baloes_[k]->hide();
        raise();
    }
    // The bubbles shown, in card order.
    QStringList textos() const
    {
        QStringList r;
        // isHidden looks at the bubble's own flag, so the answer does not depend on the page being
        // on screen.
        for (BalaoFala* b : baloes_)
            if (!b->isHidden())
                r << b->texto();
        return r;
    }

private:
    std::vector<BalaoFala*> baloes_;
};

// ---- Screen ----

QString EscolhaTela::rotuloConfirmacao(Confirmacao::Rotulo r, const QString& lingua)
{
    static const sim::TextoL banir { "BANIR", "BAN", "BAN" };
    static const sim::TextoL confirmado { "CONFIRMADO", "LOCKED", "決定済み" };
    static const sim::TextoL confirmar { "CONFIRMAR", "LOCK IN", "決定" };
    static const sim::TextoL aguardando { "Aguardando…", "Waiting…", "待機中…" };
    const TP tp(lingua);
    switch (r) {
    case Confirmacao::Rotulo::banir:
        return tp.t(banir);
    case Confirmacao::Rotulo::confirmado:
        return tp.t(confirmado);
    case Confirmacao::Rotulo::confirmar:
        return tp.t(confirmar);
    // Leaves the switch for the return below, so the function also ends with a value for an enum
    // value outside the cases.
    case Confirmacao::Rotulo::aguardando:
        break;
    }
    return tp.t(aguardando);
}

EscolhaTela::EscolhaTela(Loadouts& loadouts, Json sala, int slot, Enviar enviar, std::int64_t recebidoEmMs, std::vector<Json> chat,
    std::function<void()> sair, QWidget* pai)
    : QWidget(pai)
    , loadouts_(loadouts)
    , sala_(sala, slot)
    , enviar_(std::move(enviar))
    , recebidoEmMs_(recebidoEmMs)
    , chat_(FalaEscolha::lerLista(chat))
    , sair_(std::move(sair))
{
    setObjectName(QStringLiteral("escolha-tela"));
    // Seeds the comparison in atualizar: a hero already held on opening does not count as newly
    // given.
    meuHeroiAntes_ = sala_.meuHeroi();
    // Read before the switch, so the destructor can put the earlier context back.
    somAnterior_ = Som::contexto();
    Som::trocarContexto(ContextoSom::escolha);
    montar();
    aplicar();
    // Loading may finish after the page is closed; the guarded pointer then reads null and the
    // refresh is skipped.
    QPointer<EscolhaTela> eu(this);
    // The coroutine gets its values as parameters, which are copied into its frame. Captures would
    // live in the temporary lambda and be gone once it resumes after the co_await. `loadouts` is a
    // plain pointer and must outlive the load.
    soltarTarefa([](QPointer<EscolhaTela> eu, Loadouts* loadouts) -> QCoro::Task<> {
        auto t = loadouts->carregarLocal();
        co_await std::move(t);
        if (eu)
            eu->aplicar();
    }(eu, &loadouts_));
    // Seconds left and the age of chat messages change without a server message, so the page
    // redraws itself four times a second.
    redesenho_ = Relogio::atual().aCada(this, std::chrono::milliseconds(250), [this] { aplicar(); });
}

EscolhaTela::~EscolhaTela()
{
    redesenho_.cancelar();
    // A context someone else set meanwhile is left alone.
    if (somAnterior_ && Som::contexto() == ContextoSom::escolha)
        Som::trocarContexto(*somAnterior_);
}

// Builds both views once, empty; aplicar fills them. Among siblings the later one is on top, so
// the bubbles lie over the content and the transition veil over the bubbles.
void EscolhaTela::montar()
{
    const TP tp(TP::linguaDe(this));
    // The living scenery at the back; it moves only while this page is on top.
    cenario_ = new CenarioMenu(FundoEscolha::caminho(), 0.9, nullptr, true, this);
    fundo_ = new FundoEscolha(QString(), QString(), this);
    auto* raiz = new QWidget(this);
    raiz->setObjectName(QStringLiteral("escolha-conteudo"));
    troca_ = new QStackedLayout(raiz);
    // Each lower() sends its widget to the very bottom, so the order of these two calls puts the
    // scenery under the hero backdrop.
    fundo_->lower();
    cenario_->lower();

    selecao_ = new QWidget;
    selecao_->setObjectName(QStringLiteral("selecao"));
    auto* col = new QVBoxLayout(selecao_);
    col->setContentsMargins(8, 6, 8, 6);
    col->setSpacing(6);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(10);
    // Only the own column gets a callback for quick phrases; the other is given an empty one.
    minha_ = new ColunaTime(
        true, [this](const QString& f) { falar(f); }, this);
    outra_ = new ColunaTime(false, {}, this);
    auto* meio = new QVBoxLayout;
    meio->setSpacing(4);
    auto* topo = new QWidget;
    topo->setObjectName(QStringLiteral("topo-escolha"));
    topo->setFixedHeight(40);
    auto* lt = new QHBoxLayout(topo);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->setSpacing(4);
    // Without an exit callback there is no back button at all.
    if (sair_) {
        auto* voltar = new BotaoIcone({ .icone = Gx::voltar, .cor = branco, .rotulo = tp.t(tpVoltar), .aoTocar = sair_, .tamanho = 48 });
        voltar->setObjectName(QStringLiteral("sair-escolha"));
        lt->addWidget(voltar);
    }
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    titulo_ = new RotuloTarvix(QString(), tituloEstilo(19, { .cor = branco, .espaco = 2 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .encolher = true });
    titulo_->setObjectName(QStringLiteral("titulo-escolha"));
    subtitulo_ = new RotuloTarvix(QString(), corpoEstilo(12, { .peso = 800 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    subtitulo_->setObjectName(QStringLiteral("subtitulo-escolha"));
    titulos->addWidget(titulo_);
    titulos->addWidget(subtitulo_);
    lt->addLayout(titulos, 1);
    caixaBans_ = new QScrollArea;
    auto* rolagemBans = static_cast<QScrollArea*>(caixaBans_);
    rolagemBans->setFrameShape(QFrame::NoFrame);
    // One constant for the scroll area and the row, because the row works out its caption's room
    // from the width of this box.
    constexpr int larguraBans = 112;
    rolagemBans->setFixedSize(larguraBans, 28);
    rolagemBans->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagemBans->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bans_ = new LinhaBans(larguraBans);
    rolagemBans->setWidget(bans_);
    semFundo(rolagemBans);
    rolagemBans->setAlignment(Qt::AlignCenter);
    lt->addWidget(caixaBans_);
    lt->addSpacing(4);
    contagem_ = new Contagem;
    lt->addWidget(contagem_);
    meio->addWidget(topo);
    grade_ = new GradeHerois({ .definirPapel = [this](std::optional<sim::Papel> p) { definirPapel(p); },
                                 .definirBusca = [this](const QString& b) { definirBusca(b); },
                                 .tocar = [this](const QString& h) { tocarHeroi(h); } },
        this);
    meio->addWidget(grade_, 1);
    linha->addWidget(minha_);
    linha->addLayout(meio, 1);
    linha->addWidget(outra_);
    col->addLayout(linha, 1);
    previa_ = new PreviaHeroi([this] { confirmar(); });
    col->addWidget(previa_);
    troca_->addWidget(selecao_);

    // Receives `enviar_` itself, so the loadout phase sends its own messages without passing
    // through this page.
    loadout_ = new FaseLoadout(
        loadouts_, enviar_, [this](const QString& f) { falar(f); }, sair_, this);
    troca_->addWidget(loadout_);
    baloes_ = new CamadaBaloes(this);
    veu_ = new VeuSaida(this);
    fade_ = new Animacao(this, std::chrono::milliseconds(220));
    // The veil holds the old view at full opacity at t = 0 and is clear at t = 1, when it gets
    // hidden.
    fade_->aoMudar = [this](double t) { veu_->definirOpacidade(1 - t); };
    fade_->aoTerminar = [this] { veu_->hide(); };
}

// Safe to repeat: the early return keeps the periodic refresh from restarting a running fade.
void EscolhaTela::trocarVista(QWidget* alvo)
{
    QWidget* atual = troca_->currentWidget();
    if (atual == alvo)
        return;
    // Cross-fade only where scene transitions animate; otherwise the switch is instant.
    if (atual && isVisible() && animarTransicaoCenario(this)) {
        // geometry() is relative to the stack's parent, so it is moved by that parent's position
        // to land in this page's coordinates.
        veu_->setGeometry(atual->geometry().translated(atual->parentWidget()->mapTo(this, QPoint())));
        // The old view must be grabbed while it is still current, before the switch below.
        veu_->definir(atual->grab(), 1);
        veu_->show();
        veu_->raise();
        fade_->definirValor(0);
        fade_->avancar();
    }
    troca_->setCurrentWidget(alvo);
}

// Uses the time passed since the state arrived, both readings taken from the local clock.
// `recebidoEmMs_` must therefore come from the same Relogio, and the server's clock does not enter
// the subtraction.
int EscolhaTela::segundos() const
{
    return protocolo::segundosRestantes(sala_.documento().ateMs, Relogio::atual().agoraMs() - recebidoEmMs_);
}

// A player who still has no hero stays in the selection view even when the loadout phase is due.
bool EscolhaTela::emPreparo() const { return sala_.preparo() && !sala_.meuHeroi().isEmpty(); }

QStringList EscolhaTela::baloesMostrados() const { return emPreparo() ? loadout_->baloesMostrados() : baloes_->textos(); }

QWidget* EscolhaTela::veuTroca() const { return veu_; }

BotaoTarvix* EscolhaTela::botaoConfirmar() const { return previa_->botao(); }

// Replaces the whole room and chat, keeping only the slot from before.
void EscolhaTela::atualizar(Json sala, std::int64_t recebidoEmMs, std::vector<Json> chat)
{
    sala_ = SalaEscolha(sala, sala_.slot());
    recebidoEmMs_ = recebidoEmMs;
    chat_ = FalaEscolha::lerLista(chat);
    // A hero the server gives the player takes the focus.
    const QString meu = sala_.meuHeroi();
    // With A in focus, a server change of the own hero to B moves the focus to B. A later tap on C
    // then stays, since B equals the remembered hero. Losing the hero leaves the focus as it is.
    if (!meu.isEmpty() && meu != meuHeroiAntes_)
        foco_ = meu;
    meuHeroiAntes_ = meu;
    aplicar();
}

// The single place where state reaches the widgets, run on timer ticks as well as on changes. It
// fills one view per call: the loadout branch returns early and the selection widgets keep their
// last values.
void EscolhaTela::aplicar()
{
    const int seg = segundos();
    const std::int64_t agora = Relogio::atual().agoraMs();
    const bool preparo = emPreparo();
    // Points into the roster held by `sala_`, so it must not be kept past this call, as atualizar
    // replaces the room. Null when the slot has no entry.
    const EntradaRoster* eu = sala_.eu();
    const QString skin = eu ? eu->skin : QString();
    // The hero to display, derived from the focus and the room; backdrop, grid and footer share it
    // so they agree.
    const QString previa = sala_.heroiPrevia(foco_);
    fundo_->definir(preparo ? sala_.meuHeroi() : previa, skin);
    trocarVista(preparo ? static_cast<QWidget*>(loadout_) : selecao_);
    if (preparo) {
        FaseLoadout::Dados d;
        d.meuTime = sala_.time(true);
        d.slot = sala_.slot();
        d.segundos = seg;
        d.ressonancias = sala_.ressonancias();
        d.aleatoria = sala_.modo() == QLatin1String("aleatoria");
        d.taticas = sala_.taticas();
        d.trocasRestantes = sala_.documento().trocasRestantes;
        d.trocaDe = sala_.documento().trocaDe;
        d.chat = chat_;
        d.agoraMs = agora;
        loadout_->atualizar(d);
        // Runs on each pass in this phase; its own check limits the work to a change of hero.
        aplicarLoadout(sala_.meuHeroi());
        baloes_->definir({}); // the standing figures carry their own bubbles
        return;
    }

    const TP tp(TP::linguaDe(this));
    const Textos tx = Textos::de(this);
    const TituloEscolha t = sala_.titulo();
    titulo_->definirTexto(maiusculas(t.sorteados ? tp.t(tpSorteados) : tx.t(t.titulo)));
    subtitulo_->setVisible(!t.subtitulo.isEmpty());
    // The style is set only with a subtitle present, since its colour comes along with the text.
    if (!t.subtitulo.isEmpty()) {
        subtitulo_->definirEstilo(corpoEstilo(12, { .cor = QColor::fromRgba(t.corSubtitulo), .peso = 800 }));
        subtitulo_->definirTexto(tx.t(t.subtitulo));
    }
    caixaBans_->setVisible(sala_.mostraBans());
    bans_->definir(sala_.bans(), sala_.vagasBans());
    // A row still wider than its box shows its slots; the caption is what scrolls away.
    if (auto* barra = static_cast<QScrollArea*>(caixaBans_)->horizontalScrollBar())
        barra->setValue(barra->maximum());
    contagem_->definir(seg);

    // 18 % of the width within limits: 500 gives 90, raised to 116; 1000 gives 180; 1400 gives
    // 252, cut to 210.
    const int largura = int(std::clamp(0.18 * width(), 116.0, 210.0));
    minha_->setFixedWidth(largura);
    outra_->setFixedWidth(largura);
    // One structure serves both columns. The shared fields are set once, then entries, chat and
    // `esconder` are changed between the two calls, so the order here matters.
    ColunaTime::Dados c;
    c.meuSlot = sala_.slot();
    c.meuTime = sala_.meuTime();
    c.segundos = seg;
    c.slotsDaVez = sala_.slotsDaVez();
    c.modo = sala_.modo();
    c.agoraMs = agora;
    c.entradas = sala_.time(true);
    c.chat = chat_;
    minha_->atualizar(c);
    c.entradas = sala_.time(false);
    // The other team's column gets no chat, and in the "livre" mode it is also told to hide its
    // picks.
    c.chat.clear();
    c.esconder = sala_.modo() == QLatin1String("livre");
    outra_->atualizar(c);

    grade_->atualizar(papel_, busca_, previa, [this](const QString& h) { return sala_.estadoTile(h); });
    // The strip shows the derived hero, but the button's state is judged from the raw focus, which
    // may be empty.
    previa_->definir(previa, sala_.confirmacao(foco_));
    // Comes after the columns are updated, because it reads each card's message and position.
    baloes_->definir(minha_->cartoes());
}

// Sends the saved loadout for a hero the player has just received, once per change of hero. The id
// is noted before the lookup, so a hero without an active set is not looked up again on each tick.
void EscolhaTela::aplicarLoadout(const QString& heroi)
{
    if (heroi == ultimoAplicado_)
        return;
    ultimoAplicado_ = heroi;
    const std::optional<ConjuntoLoadout> conjunto = loadouts_.ativo(heroi);
    if (!conjunto)
        return;
    const QStringList liberadas = sala_.ressonancias();
    QPointer<EscolhaTela> eu(this);
    // After this frame is drawn, and only while the hero is still the player's.
    QMetaObject::invokeMethod(
        this, [eu, heroi, c = *conjunto, liberadas] {
            if (!eu || eu->sala_.meuHeroi() != heroi)
                return;
            if (c.centelha)
                eu->enviar_(protocolo::cliente::spell(ss(*c.centelha)));
            if (eu->sala_.taticas() && c.quarta)
                eu->enviar_(protocolo::cliente::quarta(ss(*c.quarta)));
            // Sent only when the room allows this resonance. The talent travels inside the same
            // message, so it is not sent without one.
            if (c.ress && liberadas.contains(*c.ress))
                eu->enviar_(protocolo::cliente::ress(ss(*c.ress), c.talento ? std::optional(ss(*c.talento)) : std::nullopt));
        },
        Qt::QueuedConnection);
}

// Moves the focus in any mode and redraws first; what is sent depends on the mode. In "livre" the
// tap is the choice itself unless the entry is locked, in "draft" it is a suggestion, and other
// modes send nothing.
void EscolhaTela::tocarHeroi(const QString& heroi)
{
    const bool travado = sala_.travado();
    foco_ = heroi;
    aplicar();
    if (sala_.modo() == QLatin1String("livre")) {
        if (!travado)
            enviar_(protocolo::cliente::escolher(ss(heroi)));
        return;
    }
    if (sala_.modo() == QLatin1String("draft")) {
        // Suggestions stop once the player has a hero, and repeats in a row are dropped: tapping
        // A, A, B, A sends A, B, A.
        if (!sala_.meuHeroi().isEmpty() || heroi == ultimaSugestao_)
            return;
        ultimaSugestao_ = heroi;
        enviar_(protocolo::cliente::sugerir(ss(heroi)));
    }
}

// A ban needs a hero in focus and never falls back to the own one. Otherwise the focus is locked
// in, or the own hero when nothing is focused; with neither, nothing is sent.
void EscolhaTela::confirmar()
{
    if (sala_.modo() == QLatin1String("draft") && sala_.acaoBan()) {
        if (!foco_.isEmpty())
            enviar_(protocolo::cliente::ban(ss(foco_)));
        return;
    }
    const QString heroi = foco_.isEmpty() ? sala_.meuHeroi() : foco_;
    if (!heroi.isEmpty())
        enviar_(protocolo::cliente::travar(ss(heroi)));
}

void EscolhaTela::falar(const QString& frase) { enviar_(protocolo::cliente::chatFrase(false, ss(frase))); }

// The filter is kept here rather than in the grid, because aplicar hands it over again on each
// refresh.
void EscolhaTela::definirPapel(std::optional<sim::Papel> papel)
{
    papel_ = papel;
    aplicar();
}

void EscolhaTela::definirBusca(const QString& busca)
{
    busca_ = busca;
    aplicar();
}

// Solid base colour beneath the scenery and the translucent layers.
void EscolhaTela::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), paleta().fundo);
}

// These layers are in no layout, so their geometry is set by hand. aplicar follows because the
// column widths are computed from the page's width.
void EscolhaTela::resizeEvent(QResizeEvent*)
{
    cenario_->setGeometry(rect());
    fundo_->setGeometry(rect());
    if (auto* raiz = findChild<QWidget*>(QStringLiteral("escolha-conteudo"), Qt::FindDirectChildrenOnly))
        raiz->setGeometry(rect());
    baloes_->setGeometry(rect());
    aplicar();
}

#include "moc_escolha_tela.cpp"
