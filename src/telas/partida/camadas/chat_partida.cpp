/*
 * Shows the match chat in two forms: short lines that float over the match and fade, and a panel
 * with history, channel choice, text or phrase input, signals and mute controls. Both read the
 * messages from the shared EstadoCliente and draw them through LinhaFala, whose height and
 * painting must agree. The panel sends through its callbacks and adds nothing to the history
 * itself; it redraws when the state it observes changes. Translation toggles and mutes are written
 * straight into that state, after which the views lay themselves out again.
 */
#include "src/telas/partida/camadas/chat_partida.h"

#include "sim/src/dados/frases.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/telas/partida/camadas/paineis_apoio.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {


// Ages measured against `estado.relogio`. The fade runs from 7.8 to 9, and that span of 1.2 is the
// divisor in opacidadeFala(), so the three numbers have to change together.
constexpr double kVidaFala = 9;
constexpr double kInicioFade = 7.8;

// Lays the spans out at `largura`; only the first `maxLinhas` lines count (and show). Returns
// their height; `cortado` when text was left over.
double disporTrechos(QTextLayout& layout, double largura, int maxLinhas, bool& cortado)
{
    layout.beginLayout();
    double y = 0;
    double visivel = 0;
    int n = 0;
    while (true) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(largura);
        l.setPosition(QPointF(0, y));
        y += l.height();
        if (++n <= maxLinhas)
            visivel = y;
    }
    layout.endLayout();
    cortado = n > maxLinhas;
    return visivel;
}

} // namespace

// ---- Rules ----

std::optional<QString> textoParaEnviar(const QString& campo)
{
    return protocolo::cliente::textoChat(campo);
}

std::vector<QString> frasesDoCanal(const QString& canal)
{
    std::vector<QString> r;
    const bool todos = canal == QLatin1String("todos");
    for (const sim::FraseRapida* f : sim::frasesDaPartida())
        if (!todos || f->categoria == "elogio")
            r.push_back(qs(f->id));
    return r;
}

// Fully opaque up to 7.8, then linear: at 8.4 it gives (9 - 8.4) / 1.2 = 0.5, and from 9 on the
// clamp holds it at 0.
double opacidadeFala(double idade) { return idade <= kInicioFade ? 1.0 : std::clamp((kVidaFala - idade) / 1.2, 0.0, 1.0); }

// Pairs of index and opacity. The indexes point into the list chatVisivel() returns, so callers
// must look them up in a list taken from the same unchanged state.
std::vector<std::pair<std::size_t, double>> falasFlutuantes(const EstadoCliente& estado)
{
    const std::vector<MensagemChat> v = estado.chatVisivel();
    std::vector<std::pair<std::size_t, double>> r;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double idade = estado.relogio - v[i].em;
        if (idade < kVidaFala)
            r.emplace_back(i, opacidadeFala(idade));
    }
    if (r.size() > 3)
        r.erase(r.begin(), r.end() - 3);
    return r;
}

// ---- One line ----

bool LinhaFala::traduzida() const { return mensagem.traduzidaPara(tp.lingua, estado.chat().traduzirChat); }

// Whether a tap can switch between original and translation. Quick phrases, messages without
// translations and those already in the reader's language have nothing to switch, and turning chat
// translation off disables it for the rest. A message with no known language still qualifies when
// it has translations.
bool LinhaFala::alternavel() const
{
    if (mensagem.frase || !mensagem.traducoes || mensagem.traducoes->empty() || mensagem.idioma == tp.lingua)
        return false;
    return estado.chat().traduzirChat;
}

QColor LinhaFala::corRemetente() const
{
    // Tested before the team, since the player's own messages would also match the own team and
    // come out cyan.
    if (mensagem.slot == estado.slot)
        return paleta().ouro;
    return mensagem.time == estado.time ? paleta().ciano : paleta().rosa;
}

std::vector<LinhaFala::Trecho> LinhaFala::trechos() const
{
    const double t = compacto ? 12.5 : 13.5;
    std::vector<Trecho> r;
    if (mensagem.canal == QLatin1String("todos"))
        r.push_back({ QStringLiteral("[") + tp.canalTodos() + QStringLiteral("] "), paleta().ouro, 700, t });
    r.push_back({ mensagem.nome + QStringLiteral(": "), corRemetente(), 800, t });
    r.push_back({ mensagem.textoPara(tp.lingua, estado.chat().traduzirChat), paleta().texto, 500, t });
    if (alternavel())
        r.push_back({ QStringLiteral("  ") + (traduzida() ? tp.traduzidoDe(mensagem.idioma.value_or(QString())) : tp.verTraducao()), paleta().apagado, 500,
            compacto ? 10.5 : 11.5 });
    return r;
}

QString LinhaFala::textoCompleto() const
{
    QString s;
    for (const Trecho& t : trechos())
        s += t.texto;
    return s;
}

namespace {

// Joins the pieces into one string so that wrapping runs across them, and gives each piece its own
// font and colour by character range.
void montarLayout(QTextLayout& layout, const std::vector<LinhaFala::Trecho>& trechos)
{
    QString texto;
    QList<QTextLayout::FormatRange> formatos;
    for (const LinhaFala::Trecho& t : trechos) {
        QTextLayout::FormatRange f;
        // The range starts where the joined text ends so far, so this has to run before the piece
        // is appended below.
        f.start = int(texto.size());
        f.length = int(t.texto.size());
        EstiloTexto e = corpoEstilo(t.tamanho);
        e.peso = t.peso;
        f.format.setFont(e.fonte());
        f.format.setForeground(t.cor);
        formatos.push_back(f);
        texto += t.texto;
    }
    // Control characters from outside would break lines or draw boxes: shown as spaces.
    for (QChar& c : texto)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    layout.setText(texto);
    layout.setFont(corpoEstilo(trechos.empty() ? 13.5 : trechos.front().tamanho).fonte());
    layout.setFormats(formatos);
    QTextOption o;
    // Breaks inside a word when it is wider than the line, so a long unbroken string cannot run
    // out of the box.
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(o);
}

} // namespace

// Uses the same padding and line limit as pintar(): 8 px at each side and 4 px above and below. A
// width of 290 therefore wraps at 274. If the two methods drift apart, lines overlap in the lists
// and taps land on the wrong message.
double LinhaFala::altura(double largura) const
{
    QTextLayout l;
    montarLayout(l, trechos());
    bool cortado = false;
    return disporTrechos(l, std::max(1.0, largura - 16), compacto ? 3 : 5, cortado) + 8;
}

void LinhaFala::pintar(QPainter& p, const QRectF& r) const
{
    QTextLayout l;
    montarLayout(l, trechos());
    bool cortado = false;
    const double h = disporTrechos(l, std::max(1.0, r.width() - 16), compacto ? 3 : 5, cortado);
    // Only the visible lines count towards the width, so the box hugs the widest one shown instead
    // of filling the whole row.
    double largura = 0;
    for (int i = 0; i < std::min(l.lineCount(), compacto ? 3 : 5); ++i)
        largura = std::max(largura, l.lineAt(i).naturalTextWidth());
    const QRectF caixa(r.left(), r.top(), std::min(r.width(), largura + 16), h + 8);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0x8C));
    p.drawRoundedRect(caixa, 8, 8);
    p.save();
    // The text starts 4 px down and the clip ends 4 px above the bottom, leaving exactly the
    // visible height `h`. Without it the lines beyond the limit would be drawn below the box.
    p.setClipRect(caixa.adjusted(0, 0, 0, -4), Qt::IntersectClip);
    l.draw(&p, caixa.topLeft() + QPointF(8, 4));
    p.restore();
    const int maxLinhas = compacto ? 3 : 5;
    // The ellipsis goes on the baseline of the last visible line, right after its text. On a full
    // line it is pulled back to start at least 16 px before the box's right edge, so it stays
    // inside.
    if (cortado && l.lineCount() >= maxLinhas) {
        const QTextLine ultima = l.lineAt(maxLinhas - 1);
        p.setPen(paleta().texto);
        p.setFont(corpoEstilo(compacto ? 12.5 : 13.5).fonte());
        p.drawText(QPointF(caixa.left() + 8 + std::min(ultima.naturalTextWidth(), caixa.width() - 24), caixa.top() + 4 + ultima.y() + ultima.ascent()), QStringLiteral("…"));
    }
    p.restore();
}

// ---- Floating lines ----

FalasNaTela::FalasNaTela(EstadoCliente& estado, TP tp, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
    , tp_(std::move(tp))
{
    setObjectName(QStringLiteral("falas-na-tela"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void FalasNaTela::atualizar(const TP& tp)
{
    tp_ = tp;
    updateGeometry();
    update();
}

// Height of the current floating lines at 290 px wide, with 3 px after each. It falls to 0 once
// they have all expired, and since that happens with time alone, atualizar() has to run regularly
// to ask for the geometry again.
QSize FalasNaTela::sizeHint() const
{
    const std::vector<MensagemChat> v = estado_.chatVisivel();
    double h = 0;
    for (const auto& [i, o] : falasFlutuantes(estado_))
        h += LinhaFala { v[i], estado_, tp_, true }.altura(290) + 3;
    return QSize(290, int(std::ceil(h)));
}

namespace {

// The floating lines top to bottom, each with its opacity and box, as painted and as tapped;
// `f` returns true to stop.
template <class F>
void percorrerFalas(const EstadoCliente& estado, const TP& tp, const std::vector<MensagemChat>& v, double largura, F&& f)
{
    double y = 0;
    for (const auto& [i, o] : falasFlutuantes(estado)) {
        const LinhaFala l { v[i], estado, tp, true };
        const double h = l.altura(largura);
        if (f(l, o, QRectF(0, y, largura, h)))
            return;
        y += h + 3;
    }
}

} // namespace

void FalasNaTela::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const std::vector<MensagemChat> v = estado_.chatVisivel();
    percorrerFalas(estado_, tp_, v, std::min(290.0, double(width())), [&](const LinhaFala& l, double o, const QRectF& r) {
        p.setOpacity(o);
        l.pintar(p, r);
        return false;
    });
}

void FalasNaTela::mousePressEvent(QMouseEvent* e)
{
    const std::vector<MensagemChat> v = estado_.chatVisivel();
    std::optional<QString> tocada;
    percorrerFalas(estado_, tp_, v, std::min(290.0, double(width())), [&](const LinhaFala& l, double, const QRectF& r) {
        // Only the vertical position is compared, so a tap beside a short text still counts as
        // long as it is within the widget.
        if (e->position().y() < r.top() || e->position().y() >= r.bottom() || !l.alternavel())
            return false;
        tocada = l.mensagem.id;
        return true;
    });
    if (!tocada) {
        // An ignored press goes on to the parent widget, so floating lines block input only where
        // a tap toggles something.
        e->ignore();
        return;
    }
    // chatVisivel() returns copies, so the flag has to be flipped on the stored message, found by
    // its id. Changing `v` would be lost at the end of this call.
    for (MensagemChat& m : estado_.chat().mensagens)
        if (m.id == *tocada)
            m.mostrarOriginal = !m.mostrarOriginal;
    update();
    e->accept();
}

// ---- History ----

namespace {

// The scrollable history inside the panel. It stacks lines upwards from the bottom edge, and
// `rolagem_` is how many pixels the stack is pushed down to reveal older ones; 0 shows the newest.
class HistoricoChat : public QWidget {
public:
    HistoricoChat(EstadoCliente& estado, const TP& tp, std::function<void()> mudou)
        : estado_(estado)
        , tp_(tp)
        , mudou_(std::move(mudou))
    {
        setObjectName(QStringLiteral("chat-historico"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // At most the last 40 visible messages. Painting, measuring and hit testing all take their
    // lines from here, so they agree on which ones exist.
    std::vector<MensagemChat> linhas() const
    {
        std::vector<MensagemChat> v = estado_.chatVisivel();
        if (v.size() > 40)
            v.erase(v.begin(), v.end() - 40);
        return v;
    }

    double alturaConteudo(double largura) const
    {
        double h = 0;
        for (const MensagemChat& m : linhas())
            h += LinhaFala { m, estado_, tp_, false }.altura(largura) + 3;
        return h;
    }

    // The height depends on the current width, because narrower lines wrap more, so dispor() sets
    // the width before asking. It is 60 px for the empty notice, otherwise the content height up
    // to 150 px, beyond which the wheel scrolls.
    QSize sizeHint() const override
    {
        const double w = std::max(100, width());
        const double h = linhas().empty() ? 60 : std::min(150.0, alturaConteudo(w));
        return QSize(int(w), int(std::ceil(h)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const std::vector<MensagemChat> v = linhas();
        if (v.empty()) {
            pintarTexto(p, QRectF(rect()), tp_.nenhumaMensagem(), corpoEstilo(13, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
            return;
        }
        // Newest at the bottom; the scroll offset moves older lines into view.
        double y = height() + rolagem_;
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            const LinhaFala l { *it, estado_, tp_, false };
            const double h = l.altura(width());
            y -= h;
            if (y + h >= 0 && y < height())
                l.pintar(p, QRectF(0, y, width(), h));
            y -= 3;
        }
    }
    void wheelEvent(QWheelEvent* e) override
    {
        const double max = std::max(0.0, alturaConteudo(width()) - height());
        // One wheel notch is 120 units and moves 40 px. The upper limit stops at the oldest line,
        // and it is 0 when everything fits.
        rolagem_ = std::clamp(rolagem_ + e->angleDelta().y() / 120.0 * 40, 0.0, max);
        update();
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        e->accept();
        const std::vector<MensagemChat> v = linhas();
        // Repeats the walk of paintEvent(), offset and gaps included; a change to one must be made
        // in the other.
        double y = height() + rolagem_;
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            const LinhaFala l { *it, estado_, tp_, false };
            const double h = l.altura(width());
            y -= h;
            if (e->position().y() >= y && e->position().y() < y + h) {
                if (l.alternavel()) {
                    for (MensagemChat& m : estado_.chat().mensagens)
                        if (m.id == it->id)
                            m.mostrarOriginal = !m.mostrarOriginal;
                    // The other text may wrap to a different number of lines, so the owner is told
                    // to lay out the panel again instead of only repainting here.
                    if (mudou_)
                        mudou_();
                }
                return;
            }
            y -= 3;
        }
    }

private:
    EstadoCliente& estado_;
    // Refers to the panel's own `tp_`; it must not be bound to a temporary, because painting reads
    // it much later.
    const TP& tp_;
    std::function<void()> mudou_;
    double rolagem_ = 0;
};

// Builds one signal button. The callback is copied into the button and may be empty, in which case
// a tap does nothing.
IconeToque* botaoSinal(const QString& tipo, Gx icone, QColor cor, const QString& rotulo, std::function<void(const QString&)> sinal)
{
    auto* b = new IconeToque({ .icone = icone, .rotulo = rotulo, .aoTocar = [sinal, tipo] {
                                  if (sinal)
                                      sinal(tipo);
                              },
        .cor = cor,
        .tamanho = 22 });
    b->setObjectName(QStringLiteral("chat-sinal-") + tipo);
    b->definirDica(rotulo);
    return b;
}

} // namespace

// ---- Panel ----

PainelChatPartida::PainelChatPartida(EstadoCliente& estado, TP tp, Acoes acoes, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
    , tp_(std::move(tp))
    , acoes_(std::move(acoes))
{
    setObjectName(QStringLiteral("chat-partida"));
    setAttribute(Qt::WA_TranslucentBackground);
    caixa_ = new QWidget(this);
    caixa_->setObjectName(QStringLiteral("chat-caixa"));
    coluna_ = new QVBoxLayout(caixa_);
    coluna_->setContentsMargins(14, 12, 14, 12);
    coluna_->setSpacing(8);

    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(new IconeTarvix(Gx::chat, 20, paleta().ciano));
    cabecalho->addWidget(new RotuloTarvix(maiusculas(tp_.chat()), tituloEstilo(16)));
    canais_ = new Abas({ .rotulos = { tp_.canalTime(), tp_.canalTodos() }, .atual = 0, .aoMudar = [this](int i) {
                            definirCanal(i == 0 ? QStringLiteral("time") : QStringLiteral("todos"));
                        } });
    canais_->setObjectName(QStringLiteral("chat-canais"));
    cabecalho->addWidget(canais_, 1);
    auto* fechar = new IconeToque({ .icone = Gx::fechar, .rotulo = tp_.continuar(), .aoTocar = [this] {
                                       if (acoes_.fechar)
                                           acoes_.fechar();
                                   } });
    fechar->setObjectName(QStringLiteral("chat-fechar"));
    cabecalho->addWidget(fechar);
    coluna_->addLayout(cabecalho);

    // Second item of the column, after the header. montarEntrada() inserts at index 2 and
    // montarInferior() appends at the end, so the order of these steps fixes where the rebuilt
    // rows land.
    historico_ = new HistoricoChat(estado_, tp_, [this] { mudou(); });
    coluna_->addWidget(historico_);

    montarEntrada();

    abas_ = new Abas({ .rotulos = { tp_.frasesRapidas(), tp_.silenciar() }, .atual = 0, .aoMudar = [this](int i) { definirAba(i); } });
    abas_->setObjectName(QStringLiteral("chat-abas"));
    coluna_->addWidget(abas_);
    montarInferior();

    // Registered after every part is built, since mudou() uses the history, the input row and the
    // column.
    estado_.observar(this, [this] { mudou(); });
}

void PainelChatPartida::montarEntrada()
{
    // Remembers the mode this row was built for; mudou() compares it with the state and rebuilds
    // only on a difference, so ordinary updates don't wipe a half-written message.
    chatLivre_ = estado_.chat().chatLivre;
    descartar(entrada_);
    // The field goes away with the discarded row. In the mode without free text it stays null,
    // which is what makes mandarTexto() return early.
    campo_ = nullptr;
    entrada_ = new QWidget;
    auto* l = new QHBoxLayout(entrada_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    if (chatLivre_) {
        campo_ = new CampoTarvix({ .decoracao = campoTarvix(tp_.escreverMensagem()), .maxCaracteres = 120 });
        campo_->setObjectName(QStringLiteral("chat-campo"));
        connect(campo_, &CampoTarvix::enviado, this, [this] { mandarTexto(); });
        l->addWidget(campo_, 1);
        auto* enviar = new BotaoTarvix({ .rotulo = tp_.enviarMsg(), .aoTocar = [this] { mandarTexto(); }, .variante = VarianteBotao::primario });
        enviar->setObjectName(QStringLiteral("chat-enviar"));
        l->addWidget(enviar);
    } else {
        auto* aviso = new RotuloTarvix(tp_.semChatLivre(), corpoEstilo(12, { .cor = paleta().apagado }), { .maxLinhas = 3 });
        aviso->setObjectName(QStringLiteral("chat-sem-texto"));
        l->addWidget(aviso, 1);
    }
    l->addWidget(botaoSinal(QStringLiteral("atacar"), Gx::mira, paleta().erro, tp_.sinalAtacar(), acoes_.sinal));
    l->addWidget(botaoSinal(QStringLiteral("recuar"), Gx::voltar, paleta().ouro, tp_.sinalRecuar(), acoes_.sinal));
    l->addWidget(botaoSinal(QStringLiteral("reunir"), Gx::grupo, paleta().ciano, tp_.sinalReunir(), acoes_.sinal));
    l->addWidget(botaoSinal(QStringLiteral("perigo"), Gx::info, paleta().rosa, tp_.sinalPerigo(), acoes_.sinal));
    // Index 2 puts the row between history and tabs, both on the first build and after descartar()
    // has taken the old row out of the column.
    coluna_->insertWidget(2, entrada_);
}

void PainelChatPartida::descartar(QWidget* w)
{
    // Later, and out of the tree at once: the tap that asked for the rebuild may come from inside.
    if (!w)
        return;
    coluna_->removeWidget(w);
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// Rebuilds the whole lower area for the current tab: phrase chips for the channel, or the mute and
// translation switches. It runs again whenever the tab or a setting changes, or the channel does
// while phrases are shown, so no widget here needs updating in place.
void PainelChatPartida::montarInferior()
{
    descartar(inferior_);
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("chat-inferior"));
    rolagem->setFixedHeight(104);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->viewport()->setAutoFillBackground(false);
    auto* conteudo = new QWidget;
    conteudo->setAutoFillBackground(false);
    if (aba_ == 0) {
        auto* fluxo = new LayoutFluxo(6, 6, Qt::AlignLeft, conteudo);
        for (const QString& id : frasesDoCanal(canal_)) {
            const sim::FraseRapida* f = sim::fraseRapida(id.toStdString());
            // An id without a phrase behind it gives no chip, which also guards the reads of `f`
            // below.
            if (!f)
                continue;
            const QString texto = tp_.t(f->texto);
            const bool elogio = f->categoria == "elogio";
            auto* corpo = new QWidget;
            auto* hl = new QHBoxLayout(corpo);
            hl->setContentsMargins(10, 0, 10, 0);
            hl->addWidget(new RotuloTarvix(texto, corpoEstilo(13), { .maxLinhas = 1 }));
            auto* chip = new ToqueTarvix({ .filho = corpo, .aoTocar = [this, id] { frase(id); }, .semantica = texto, .tamanhoMinimo = 44 });
            chip->setObjectName(QStringLiteral("chat-frase-") + id);
            chip->setProperty("elogio", elogio);
            chip->setStyleSheet(elogio ? QStringLiteral("background: rgba(255,198,92,0.16); border: 1px solid %1; border-radius: 8px;").arg(paleta().ouro.name())
                                       : QStringLiteral("background: rgba(8,19,30,0.8); border: 1px solid %1; border-radius: 8px;").arg(paleta().linha.name()));
            chip->setAttribute(Qt::WA_StyledBackground);
            fluxo->addWidget(chip);
        }
    } else {
        auto* lista = new QVBoxLayout(conteudo);
        lista->setContentsMargins(0, 0, 0, 0);
        lista->setSpacing(2);
        // A chat preference row: stored at once, the panel rebuilt under it.
        const auto alternar = [this, lista](bool& campo, const QString& titulo, const char* nome) {
            auto* a = new AlternadorTarvix(
                campo, [this, alvo = &campo](bool v) {
                    *alvo = v;
                    if (acoes_.gravarPrefsChat)
                        acoes_.gravarPrefsChat();
                    montarInferior();
                    mudou();
                },
                titulo);
            a->setObjectName(QString::fromLatin1(nome));
            lista->addWidget(new LinhaTarvix({ .titulo = titulo, .final = a, .compacta = true }));
        };
        alternar(estado_.chat().silenciarTodos, tp_.silenciarTodos(), "chat-silenciar-todos");
        alternar(estado_.chat().traduzirChat, tp_.traduzirChat(), "chat-traduzir");
        for (const JogadorSala& j : estado_.roster) {
            // Leaves out bots, entries without a slot and the player, as muting goes by slot
            // number.
            if (j.bot || !j.slot || *j.slot == estado_.slot)
                continue;
            const int s = *j.slot;
            const bool mudo = estado_.chat().silenciados.count(s) > 0;
            const QColor cor = mudo ? paleta().erro : paleta().apagado;
            const QString palavra = mudo ? tp_.silenciado() : tp_.silenciar();
            auto* conteudoBotao = new QWidget;
            auto* hb = new QHBoxLayout(conteudoBotao);
            hb->setContentsMargins(6, 0, 6, 0);
            hb->setSpacing(4);
            hb->addWidget(new IconeTarvix(Gx::mudo, 20, cor));
            hb->addWidget(new RotuloTarvix(palavra, corpoEstilo(12, { .cor = cor })));
            auto* botao = new ToqueTarvix({ .filho = conteudoBotao, .aoTocar = [this, s] {
                                               // erase() returns 0 when the slot was not muted, and
                                               // only then is it inserted, so one tap mutes and the
                                               // next unmutes. Unlike the switches above, this does
                                               // not call gravarPrefsChat().
                                               if (!estado_.chat().silenciados.erase(s))
                                                   estado_.chat().silenciados.insert(s);
                                               montarInferior();
                                               mudou();
                                           },
                .semantica = palavra,
                .selecionado = mudo,
                .tamanhoMinimo = 44 });
            botao->setObjectName(QStringLiteral("chat-silenciar-%1").arg(s));
            lista->addWidget(new LinhaTarvix({ .titulo = j.nome, .final = botao, .compacta = true }));
        }
        lista->addStretch(1);
    }
    rolagem->setWidget(conteudo);
    conteudo->setAutoFillBackground(false); // the scroll area turns it on
    inferior_ = rolagem;
    coluna_->addWidget(inferior_);
}

// The new channel is stored before the tabs are updated, so a repeated call with the same name
// ends at the first test. The phrase list depends on the channel and is rebuilt only while its tab
// is open.
void PainelChatPartida::definirCanal(const QString& canal)
{
    if (canal == canal_)
        return;
    canal_ = canal;
    canais_->definirAtual(canal_ == QLatin1String("time") ? 0 : 1);
    if (aba_ == 0)
        montarInferior();
}

void PainelChatPartida::definirAba(int aba)
{
    if (aba == aba_)
        return;
    aba_ = aba;
    abas_->definirAtual(aba_);
    montarInferior();
}

void PainelChatPartida::mandarTexto()
{
    if (!campo_)
        return;
    const std::optional<Json> m = protocolo::cliente::chatTexto(canal_ == QLatin1String("todos"), campo_->texto());
    // No message came out of the text, so nothing is sent and the field keeps what was typed.
    if (!m)
        return;
    if (acoes_.enviar)
        acoes_.enviar(*m);
    campo_->definirTexto(QString());
}

void PainelChatPartida::frase(const QString& id)
{
    if (acoes_.enviar)
        acoes_.enviar(protocolo::cliente::chatFrase(canal_ == QLatin1String("todos"), id.toStdString()));
}

// Brings the panel in line with the state: the input row first, as it can change the column's
// height, then the history, and last the placement that measures both.
void PainelChatPartida::mudou()
{
    if (chatLivre_ != estado_.chat().chatLivre)
        montarEntrada();
    historico_->updateGeometry();
    historico_->update();
    dispor();
}

void PainelChatPartida::mousePressEvent(QMouseEvent* e)
{
    // Accepts every press that reaches the panel so none passes to the screen beneath. A press on
    // the dimmed area outside the box closes the chat.
    e->accept();
    if (!caixa_->geometry().contains(e->position().toPoint()) && acoes_.fechar)
        acoes_.fechar();
}

void PainelChatPartida::resizeEvent(QResizeEvent*) { dispor(); }

// The box takes 62% of the width, between 320 and 720 px, and never more than the panel less 12
// px. A 1000 px panel gives 620, 1280 gives 720, and 300 gives 288 because the last limit wins
// over the minimum.
void PainelChatPartida::dispor()
{
    const int w = int(std::clamp(0.62 * width(), 320.0, 720.0));
    const int largura = std::min(w, std::max(0, width() - 12));
    // The 28 px are the column's left and right margins of 14. The width must be fixed before the
    // next line, whose sizeHint() wraps the text at the current width.
    historico_->setFixedWidth(std::max(0, largura - 28));
    historico_->setFixedHeight(historico_->sizeHint().height());
    // Caps the height so that at least about 8 px stay free above and below the centred box.
    const int h = std::min(std::max(0, height() - 16), caixa_->sizeHint().height());
    caixa_->setGeometry(12, (height() - h) / 2, largura, h);
}

void PainelChatPartida::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.45)));
    // Draws the frame behind `caixa_`, following the geometry dispor() gave it, with 12 px cut off
    // the top right and bottom left corners. The half-pixel inset keeps the outline from spilling
    // past the box.
    const QRectF r = QRectF(caixa_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forma;
    const double c = 12;
    forma.moveTo(r.left(), r.top());
    forma.lineTo(r.right() - c, r.top());
    forma.lineTo(r.right(), r.top() + c);
    forma.lineTo(r.right(), r.bottom());
    forma.lineTo(r.left() + c, r.bottom());
    forma.lineTo(r.left(), r.bottom() - c);
    forma.closeSubpath();
    p.fillPath(forma, comAlfa255(paleta().superficie, 245));
    p.setPen(QPen(paleta().linha, 1.2));
    p.drawPath(forma);
}

// ---- Slot ----

void instalarChat(JogoTela& tela)
{
    new SlotPainel(tela, QStringLiteral("camada-chat"), [&tela] {
        PainelChatPartida::Acoes a;
        a.enviar = [&tela](const Json& m) { tela.enviar(m); };
        a.fechar = [&tela] {
            // The chat flag is cleared before the rebuild, so that reconstruir() already runs with
            // the panel marked as closed.
            tela.definirPainel(PainelPartida::chat, false);
            tela.reconstruir();
        };
        a.sinal = [&tela](const QString& tipo) { tela.sinal(tipo); };
        a.gravarPrefsChat = [&tela] { tela.gravarPrefsChat(); };
        return new PainelChatPartida(tela.estado(), tela.tp(), std::move(a));
    });
}

#include "moc_chat_partida.cpp"
