/*
 * Builds the chat panel (channel tabs, message area, compose row) and opens it as a modal route at
 * the bottom of the screen. Fetches go through buscar, which merges the reply into the channel's
 * held list, after which atualizarConteudo chooses the view for the current tab. The timer, a
 * return to the foreground, a refresh and a tab change all lead there. The coroutines can outlast
 * the panel, so they hold a QPointer to it and test it after waiting, before touching members.
 * liberar cuts the ties to the source, counters and host callbacks, and may run before the
 * destructor.
 */
#include "src/chat_slim/painel_chat.h"

#include "src/chat_slim/conversa_slim.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"

#include "plataforma/navegador.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The tab badge: the count up to 99, else "99+".
class SeloChatSlim : public QWidget {
public:
    SeloChatSlim(QColor cor, QWidget* pai)
        : QWidget(pai)
        , cor_(cor)
    {
        setObjectName(QStringLiteral("chat-slim-nao-lidas"));
        // Lets a tap on the badge reach the tab underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void definir(int n)
    {
        texto_ = textoSeloChat(n);
        QFont f(QStringLiteral("Inter"));
        f.setPixelSize(9);
        f.setWeight(QFont::Black);
        setFont(f);
        // The width follows the text but never drops below the height of 15, so a single digit
        // keeps a round badge.
        setFixedSize(std::max(15, QFontMetrics(f).horizontalAdvance(texto_) + 8), 15);
        setVisible(n > 0);
        setAccessibleName(texto_);
        update();
    }
    const QString& texto() const { return texto_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(cor_);
        // The inset of 0.6 is half the 1.2 pen, which keeps the outline inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 8, 8);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, texto_);
    }

private:
    QColor cor_;
    QString texto_;
};

// One channel tab: 42 high, the name scaled down to fit, the badge at the top right.
class AbaChat : public AlvoToque {
public:
    AbaChat(const CanalChat& c, const TemaChatSlim& tema)
        : nome_(c.nome)
        , tema_(tema)
    {
        setObjectName(QStringLiteral("chat-slim-tab-") + c.id);
        setFixedHeight(42);
        definirSemantica(c.nome);
        selo_ = new SeloChatSlim(tema.alerta, this);
        selo_->definir(0);
    }
    void definirAtual(bool atual)
    {
        atual_ = atual;
        definirSelecionado(atual);
        update();
    }
    void definirContagem(int n)
    {
        selo_->definir(n);
        // The badge's width depends on its text, so its place at the right edge is worked out
        // again after each count; resizeEvent does the same when the tab's width changes.
        selo_->move(width() - selo_->width() + 2, -2);
        selo_->raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double borda = atual_ ? 2 : 1;
        // Half the pen keeps the border inside the widget; the extra 4 at the top leaves room for
        // the badge.
        const QRectF r = QRectF(rect()).adjusted(borda / 2 + 2, borda / 2 + 4, -borda / 2 - 2, -borda / 2);
        p.setPen(QPen(atual_ ? tema_.acento : tema_.borda, borda));
        p.setBrush(atual_ ? tema_.acentoFundo : tema_.superficie);
        p.drawRoundedRect(r, tema_.raioPequeno, tema_.raioPequeno);
        QFont f = tema_.estilo({ .tamanho = 11, .peso = 700 }).fonte();
        const double cabe = r.width() - 6;
        const double largura = QFontMetricsF(f).horizontalAdvance(nome_);
        // Shrinks the font in proportion: at 11 px, a name 60 wide with 40 available gets int(11 *
        // 40 / 60) = 7. Below 6 px it shrinks no further.
        if (largura > cabe && largura > 0)
            f.setPixelSize(std::max(6, int(f.pixelSize() * cabe / largura)));
        p.setFont(f);
        p.setPen(tema_.texto);
        p.drawText(r, Qt::AlignCenter, nome_);
    }
    void resizeEvent(QResizeEvent*) override { selo_->move(width() - selo_->width() + 2, -2); }

private:
    QString nome_;
    // Held by reference, so the theme must outlive the tab.
    const TemaChatSlim& tema_;
    SeloChatSlim* selo_;
    bool atual_ = false;
};

} // namespace

// Grows with its lines up to four, cuts what goes past the limit, and sends on Enter.
class CampoChatSlim : public QPlainTextEdit {
public:
    explicit CampoChatSlim(std::function<void()> aoEnviar)
        : aoEnviar_(std::move(aoEnviar))
    {
        // Tab moves on to the next widget instead of typing a tab character.
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(4);
        connect(this, &QPlainTextEdit::textChanged, this, [this] { aoMudar(); });
        ajustarAltura();
    }
    QString texto() const { return toPlainText(); }
    void definir(const QString& t) { setPlainText(t.left(maxTextoChat)); moveCursor(QTextCursor::End); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Shift+Enter falls through to the base class, which breaks the line. A plain Enter is
        // consumed here, so it never adds a line to the message.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ShiftModifier)) {
            e->accept();
            aoEnviar_();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QPlainTextEdit::resizeEvent(e);
        // A new width wraps the text differently, so the line count may have changed. Setting the
        // height resizes the widget once more, which settles because the second pass finds the
        // same height.
        ajustarAltura();
    }

private:
    void aoMudar()
    {
        const QString t = toPlainText();
        if (t.size() > maxTextoChat) {
            // A paste past the limit keeps its first 160 characters.
            QTextCursor c = textCursor();
            // The cursor may stand beyond the cut, where setPosition would refuse it.
            const int pos = std::min(c.position(), maxTextoChat);
            // setPlainText would emit textChanged and enter aoMudar again. With signals blocked,
            // the height is brought up to date by the call at the end of this method.
            const QSignalBlocker b(this);
            setPlainText(t.left(maxTextoChat));
            c = textCursor();
            c.setPosition(pos);
            setTextCursor(c);
        }
        ajustarAltura();
    }
    void ajustarAltura()
    {
        // Counts wrapped lines, not just paragraphs, and takes a block without a layout as one
        // line. With a line spacing of 17, one line gives 17 + 18 = 35 and six lines stop at 4 *
        // 17 + 18 = 86.
        int linhas = 0;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            linhas += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
        const int alturaLinha = fontMetrics().lineSpacing();
        setFixedHeight(std::max(34, std::min(linhas, 4) * alturaLinha + 18));
    }
    std::function<void()> aoEnviar_;
};

// The panel takes about two thirds of the screen's height, limited by what the keyboard leaves
// free. On a 400 by 800 screen that is 528 high; a keyboard of 400 leaves 800 - 400 - 12 = 388,
// and the panel shrinks to that.
QSizeF tamanhoPainelChat(QSizeF tela, double teclado)
{
    // std::clamp needs its lower bound not to exceed the upper one, hence the max for screens
    // under 120 high; `piso` is capped by `disponivel` for the same reason.
    const double disponivel = std::clamp(tela.height() - teclado - 12, 120.0, std::max(120.0, tela.height()));
    const double piso = std::min(disponivel, 260.0);
    const double altura = std::clamp(tela.height() * (tela.height() < 560 ? 0.68 : 0.66), piso, disponivel);
    const double largura = tela.width() >= 720 ? 540 : tela.width();
    return { largura, altura };
}

PainelChatSlim::PainelChatSlim(EntradasPainelChat e, QWidget* pai)
    : QWidget(pai)
    , e_(std::move(e))
{
    setObjectName(QStringLiteral("chat-slim-painel"));
    const TemaChatSlim& tema = *e_.tema;
    const TextosChatSlim& tx = *e_.textos;
    if (!e_.canais.empty())
        aba_ = e_.canais.front().id;

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* recolher = new AlvoToque;
    recolher->setObjectName(QStringLiteral("chat-slim-recolher"));
    recolher->setFixedHeight(30);
    recolher->definirSemantica(tx.titulo + QStringLiteral(" · ") + tx.recolher);
    auto* lr = new QHBoxLayout(recolher);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addStretch();
    lr->addWidget(new IconeTarvix(Gx::baixo, 28, tema.acento));
    lr->addStretch();
    recolher->definirAoTocar([this] { fecharRota(this); });
    raiz->addWidget(recolher);

    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 6);
    corpo->setSpacing(6);
    auto* abas = new QWidget;
    abas->setObjectName(QStringLiteral("chat-slim-abas"));
    abas->setFixedWidth(58);
    abas->setAttribute(Qt::WA_StyledBackground);
    abas->setStyleSheet(QStringLiteral("#chat-slim-abas{background:%1;border:1px solid %2;border-radius:%3px;}").arg(tema.fundo.name(), tema.borda.name()).arg(int(tema.raioPainel)));
    colunaAbas_ = new QVBoxLayout(abas);
    colunaAbas_->setContentsMargins(4, 4, 4, 4);
    colunaAbas_->setSpacing(4);
    corpo->addWidget(abas);

    area_ = new QWidget;
    layoutArea_ = new QVBoxLayout(area_);
    layoutArea_->setContentsMargins(0, 0, 0, 0);
    layoutArea_->setSpacing(6);
    corpo->addWidget(area_, 1);
    raiz->addLayout(corpo, 1);

    rodape_ = new QWidget;
    auto* lf = new QHBoxLayout(rodape_);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->setSpacing(6);
    campo_ = new CampoChatSlim([this] {
        // A QCoro task starts when called and runs on after its Task object is gone, so the result
        // can be dropped here.
        auto t = enviar();
        Q_UNUSED(t);
    });
    campo_->setObjectName(QStringLiteral("chat-slim-campo"));
    campo_->setPlaceholderText(tx.escreva);
    campo_->setFont(tema.estilo().fonte());
    campo_->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:2px 4px;selection-background-color:%4;}"
                                         "QPlainTextEdit:focus{border-color:%4;}")
                              .arg(tema.fundo.name(), tema.texto.name(), tema.borda.name(), tema.acento.name()));
    QPalette pc = campo_->palette();
    pc.setColor(QPalette::PlaceholderText, tema.apagado);
    campo_->setPalette(pc);
    lf->addWidget(campo_, 1, Qt::AlignBottom);
    botaoEnviar_ = new AlvoToque;
    botaoEnviar_->setObjectName(QStringLiteral("chat-slim-enviar"));
    botaoEnviar_->setFixedHeight(34);
    botaoEnviar_->setMinimumWidth(int(tema.larguraBotao));
    botaoEnviar_->definirSemantica(tx.enviar);
    // Has Qt paint the style sheet background and border that atualizarEnvio sets on this widget.
    botaoEnviar_->setAttribute(Qt::WA_StyledBackground);
    auto* lbtn = new QHBoxLayout(botaoEnviar_);
    lbtn->setContentsMargins(10, 0, 10, 0);
    auto* rotuloEnviar = rotuloChatSlim(tx.enviar, tema.estilo({ .tamanho = 13, .peso = 800, .cor = tema.acento }));
    rotuloEnviar->setObjectName(QStringLiteral("chat-slim-enviar-rotulo"));
    rotuloEnviar->setAlignment(Qt::AlignCenter);
    lbtn->addWidget(rotuloEnviar);
    botaoEnviar_->definirAoTocar([this] {
        auto t = enviar();
        Q_UNUSED(t);
    });
    lf->addWidget(botaoEnviar_, 0, Qt::AlignBottom);
    layoutArea_->addWidget(rodape_);

    // These come after the layout is built: they use the tab column, the send button with its
    // label, and the footer.
    montarAbas();
    atualizarEnvio();
    atualizarConteudo();

    // Polling stops while the application is not active. On return it fetches quietly at once
    // instead of waiting for the first tick.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) {
            ligarRelogio();
            auto t = buscar(canal().id, true);
            Q_UNUSED(t);
        } else {
            relogio_.cancelar();
        }
    });
    if (e_.lido)
        e_.lido->observar(this, [this] { update(); });
    // The source goes away with its owner, so the panel first drops its pointer to it and then
    // closes its own route.
    if (e_.donoFonte)
        connect(e_.donoFonte.data(), &QObject::destroyed, this, [this] {
            liberar();
            fecharRota(this);
        });
    if (!e_.canais.empty()) {
        auto t = abrirCanal(aba_);
        Q_UNUSED(t);
    }
    ligarRelogio();
}

PainelChatSlim::~PainelChatSlim() { liberar(); }

// Runs from the source owner's destroyed signal and again from the destructor; the flag makes the
// second call do nothing.
void PainelChatSlim::liberar()
{
    if (liberado_)
        return;
    liberado_ = true;
    disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
    if (e_.lido)
        e_.lido->disconnect(this);
    // With this null, marcarLido leaves the markers alone, also for a fetch that finishes after
    // the release.
    e_.lido = nullptr;
    relogio_.cancelar();
    campo_->setReadOnly(true);
    // The source and its counters are not the panel's: it drops every way to them.
    for (CanalChat& c : e_.canais)
        if (c.naoLidas) {
            c.naoLidas->disconnect(this);
            c.naoLidas = nullptr;
        }
    e_.fonte = nullptr;
    e_.retrato = nullptr;
    e_.perfil = nullptr;
    e_.acoes = nullptr;
    e_.retirar = nullptr;
    e_.aceitarRegras = nullptr;
    e_.avisar = nullptr;
}

QString PainelChatSlim::textoComposto() const { return campo_->texto(); }
void PainelChatSlim::definirTextoComposto(const QString& t) { campo_->definir(t); }

// Needs at least one channel, because an id that matches none falls back to the first. Callers
// that may run with an empty list check it beforehand.
const CanalChat& PainelChatSlim::canal() const
{
    for (const auto& c : e_.canais)
        if (c.id == aba_)
            return c;
    return e_.canais.front();
}

void PainelChatSlim::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TemaChatSlim& t = *e_.tema;
    const double r = t.raioPainel;
    QPainterPath c;
    const QRectF q = rect();
    // Only the top corners are curved; the bottom ones are square because the panel stands on the
    // screen's lower edge.
    c.moveTo(q.left(), q.bottom());
    c.lineTo(q.left(), q.top() + r);
    c.quadTo(q.topLeft(), { q.left() + r, q.top() });
    c.lineTo(q.right() - r, q.top());
    c.quadTo(q.topRight(), { q.right(), q.top() + r });
    c.lineTo(q.right(), q.bottom());
    c.closeSubpath();
    QLinearGradient g(q.topLeft(), q.bottomLeft());
    g.setColorAt(0, t.fundoTopo);
    g.setColorAt(1, t.fundoBase);
    p.setPen(QPen(t.borda, 1));
    p.setBrush(g);
    p.drawPath(c);
}

void PainelChatSlim::montarAbas()
{
    for (const CanalChat& c : e_.canais) {
        auto* aba = new AbaChat(c, *e_.tema);
        const QString id = c.id;
        aba->definirAoTocar([this, id] { trocarAba(id); });
        colunaAbas_->addWidget(aba);
        abas_[c.id] = aba;
        // A change in one counter refreshes all the tabs; a channel without a counter shows no
        // badge.
        if (c.naoLidas)
            c.naoLidas->observar(this, [this] { atualizarAbas(); });
    }
    colunaAbas_->addStretch();
    atualizarAbas();
}

void PainelChatSlim::atualizarAbas()
{
    for (const CanalChat& c : e_.canais) {
        // The cast holds because montarAbas stores nothing but AbaChat here, one for each
        // channel's id.
        auto* aba = static_cast<AbaChat*>(abas_[c.id]);
        aba->definirAtual(c.id == canal().id);
        aba->definirContagem(c.naoLidas ? c.naoLidas->valor() : 0);
    }
}

void PainelChatSlim::atualizarEnvio()
{
    const TemaChatSlim& t = *e_.tema;
    // Found by the object name given in the constructor and used without a null check, so the two
    // names must stay the same.
    auto* rotulo = botaoEnviar_->findChild<QLabel*>(QStringLiteral("chat-slim-enviar-rotulo"));
    rotulo->setText(enviando_ ? QStringLiteral("…") : e_.textos->enviar);
    QColor fundo = t.fundo;
    if (enviando_)
        fundo.setAlphaF(0.5);
    botaoEnviar_->setStyleSheet(QStringLiteral("#chat-slim-enviar{background:rgba(%1,%2,%3,%4);border:1px solid %5;border-radius:8px;}")
                                    .arg(fundo.red())
                                    .arg(fundo.green())
                                    .arg(fundo.blue())
                                    .arg(fundo.alpha())
                                    .arg(t.borda.name()));
}

// mensagens_ is whatever view fills the message area; conversa_ points to the same widget when
// that view is a conversation, so both are cleared together.
void PainelChatSlim::descartarConversa()
{
    if (!mensagens_)
        return;
    layoutArea_->removeWidget(mensagens_);
    // Deletion is deferred because the call can come from inside the view itself: a tap on the
    // retry target runs buscar, which replaces the view before the tap handler has returned.
    mensagens_->deleteLater();
    mensagens_ = nullptr;
    conversa_ = nullptr;
    conversaDe_.clear();
}

// Chooses among four views: the conversation for a list with messages, the empty text for an empty
// list, the error with a retry when no list was ever held, and the spinner while nothing is known
// yet.
void PainelChatSlim::atualizarConteudo()
{
    const TemaChatSlim& tema = *e_.tema;
    const TextosChatSlim& tx = *e_.textos;
    if (e_.canais.empty())
        return;
    const CanalChat& c = canal();
    auto it = falas_.find(c.id);
    const bool temLista = it != falas_.end();
    if (temLista && !it->second.empty()) {
        // Same channel, same widget: the conversation takes the new list itself, keeping its
        // scroll position and the texts already laid out. The footer needs no change either, as
        // the channel is the same.
        if (conversa_ && conversaDe_ == c.id) {
            conversa_->definirFalas(it->second);
            return;
        }
    }
    descartarConversa();
    QWidget* w = nullptr;
    auto erro = erros_.find(c.id);
    if (!temLista && erro != erros_.end()) {
        w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->addStretch();
        l->addWidget(new IconeTarvix(Gx::servidor, 36, tema.apagado), 0, Qt::AlignHCenter);
        auto* t = rotuloChatSlim(erro->second, tema.estilo({ .tamanho = 13, .peso = 600 }));
        t->setObjectName(QStringLiteral("chat-slim-erro"));
        t->setAlignment(Qt::AlignCenter);
        t->setWordWrap(true);
        l->addWidget(t);
        auto* tentar = new AlvoToque;
        tentar->setObjectName(QStringLiteral("chat-slim-tentar"));
        tentar->definirSemantica(tx.tentarDeNovo);
        auto* lt = new QHBoxLayout(tentar);
        lt->setContentsMargins(0, 4, 0, 4);
        lt->addWidget(rotuloChatSlim(tx.tentarDeNovo, tema.estilo({ .tamanho = 13.5, .peso = 700, .cor = tema.ouro })));
        const QString id = c.id;
        // Not quiet, so the error is cleared and the spinner takes its place while the fetch runs.
        tentar->definirAoTocar([this, id] {
            auto t = buscar(id, false);
            Q_UNUSED(t);
        });
        l->addWidget(tentar, 0, Qt::AlignHCenter);
        l->addStretch();
    } else if (temLista && it->second.empty()) {
        auto* t = rotuloChatSlim(tx.vazio, tema.estilo({ .cor = tema.apagado }));
        t->setObjectName(QStringLiteral("chat-slim-vazio"));
        t->setAlignment(Qt::AlignCenter);
        t->setWordWrap(true);
        w = t;
    } else if (temLista) {
        EntradasConversa ec;
        ec.meuId = e_.fonte ? e_.fonte->meuId() : std::nullopt;
        ec.tema = e_.tema;
        ec.textos = e_.textos;
        auto lido = lidoAoAbrir_.find(c.id);
        // Uses the marker as it stood when the channel was opened. The live one is raised by
        // marcarLido as soon as messages arrive, which would leave no place for the new-messages
        // line.
        ec.lidoAte = lido == lidoAoAbrir_.end() ? 0 : lido->second;
        QPointer<PainelChatSlim> eu(this);
        // A callback is passed on only when the host supplied one; otherwise the conversation
        // receives an empty function.
        if (e_.perfil)
            ec.aoTocarAutor = [this, eu](const FalaChat& f) {
                if (eu) {
                    auto t = tocar(e_.perfil, f);
                    Q_UNUSED(t);
                }
            };
        if (e_.acoes)
            ec.aoAcoes = [this, eu](const FalaChat& f) {
                if (eu) {
                    auto t = tocar(e_.acoes, f);
                    Q_UNUSED(t);
                }
            };
        if (e_.retirar)
            ec.aoRetirar = [this, eu](const FalaChat& f) {
                if (eu) {
                    auto t = retirar(f);
                    Q_UNUSED(t);
                }
            };
        // Tested again at call time because liberar empties the host's function while the
        // conversation may still be on screen.
        if (e_.retrato)
            ec.retrato = [this](const AutorChat& a, double lado) { return e_.retrato ? e_.retrato(this, a, lado) : nullptr; };
        ec.traduzir = e_.traduzir;
        const QString id = c.id;
        ec.aoAtualizar = [this, eu, id] {
            if (eu) {
                auto t = buscar(id, true);
                Q_UNUSED(t);
            }
        };
        conversa_ = new ConversaSlim(std::move(ec), it->second);
        conversaDe_ = c.id;
        w = conversa_;
    } else {
        w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->addStretch();
        auto* girando = new Carregando(22);
        girando->setObjectName(QStringLiteral("chat-slim-carregando"));
        l->addWidget(girando, 0, Qt::AlignCenter);
        l->addStretch();
    }
    // A view that already has a name, such as the empty text, keeps it; the others are named after
    // the channel.
    w->setObjectName(w->objectName().isEmpty() ? QStringLiteral("chat-slim-aba-") + c.id : w->objectName());
    w->setProperty("canal", c.id);
    mensagens_ = w;
    // Index 0 puts the view above the footer, and the stretch of 1 gives it the spare height.
    layoutArea_->insertWidget(0, w, 1);

    // The compose field or the read-only strip.
    auto* strip = area_->findChild<QWidget*>(QStringLiteral("chat-slim-somente-leitura"));
    // The read-only strip exists only while such a channel is shown: it is found by name, deleted
    // for a writable channel and created when needed.
    if (c.podeEscrever) {
        delete strip;
        rodape_->show();
    } else {
        rodape_->hide();
        if (!strip) {
            auto* s = rotuloChatSlim(tx.soLeitura, tema.estilo({ .tamanho = 12, .peso = 600, .cor = tema.apagado }));
            s->setObjectName(QStringLiteral("chat-slim-somente-leitura"));
            s->setAlignment(Qt::AlignCenter);
            s->setMinimumHeight(34);
            s->setStyleSheet(QStringLiteral("#chat-slim-somente-leitura{border-top:1.2px solid %1;}").arg(tema.borda.name()));
            layoutArea_->addWidget(s);
        }
    }
}

// Loads the stored marker, notes it for the new-messages line and then fetches. The order matters:
// buscar raises the marker, so noting it afterwards would record the messages just fetched as
// already read.
QCoro::Task<> PainelChatSlim::abrirCanal(QString id)
{
    if (std::none_of(e_.canais.begin(), e_.canais.end(), [&](const CanalChat& c) { return c.id == id; }))
        co_return;
    QPointer<PainelChatSlim> eu(this);
    if (e_.lido) {
        auto t = e_.lido->carregar(id);
        co_await std::move(t);
        if (!eu)
            co_return;
    }
    // Noted once per channel, so coming back to a tab keeps the new-messages line where it was.
    if (!lidoAoAbrir_.count(id))
        lidoAoAbrir_[id] = e_.lido ? e_.lido->vistoAte(id) : 0;
    // Quiet when a list is already held, which then stays visible; a first opening shows the
    // spinner.
    auto t = buscar(id, falas_.count(id) > 0);
    co_await std::move(t);
}

QCoro::Task<> PainelChatSlim::buscar(QString canal, bool quieto)
{
    // One fetch at a time per channel; a call made meanwhile is dropped, not queued.
    if (buscando_.contains(canal) || !e_.fonte)
        co_return;
    QPointer<PainelChatSlim> eu(this);
    buscando_.insert(canal);
    if (!quieto) {
        erros_.erase(canal);
        if (canal == aba_)
            atualizarConteudo();
    }
    auto itHeld = falas_.find(canal);
    // Asks only for what follows the newest held message: with ids 5, 8 and 9 held it passes 9,
    // with none it passes 0.
    const qint64 depois = itHeld == falas_.end() || itHeld->second.empty() ? 0 : itHeld->second.back().id;
    std::optional<std::vector<FalaChat>> resposta;
    std::optional<QString> erro;
    try {
        auto t = e_.fonte->buscar(canal, depois);
        resposta = co_await std::move(t);
    } catch (const ErroChatSlim& e) {
        erro = e.texto;
    } catch (...) {
        // The texts are reached through the panel, which may be gone by the time the failure
        // arrives.
        erro = eu ? e_.textos->semConexao : QString();
    }
    if (!eu)
        co_return;
    buscando_.remove(canal);
    if (resposta) {
        // The source may still return messages of authors hidden in this panel, so they are
        // removed before the merge.
        std::erase_if(*resposta, [&](const FalaChat& f) { return bloqueados_.contains(f.autor.id); });
        // Merged into the list held now: a send that finished meanwhile keeps its message.
        auto& held = falas_[canal];
        held = juntarFalas(std::move(held), *resposta);
        erros_.erase(canal);
        marcarLido();
    } else if (erro && !falas_.count(canal)) {
        // Kept only while the channel has no list; a failed refresh leaves the messages on screen
        // untouched.
        erros_[canal] = *erro;
    }
    // A reply for another tab is just stored, and shown when that tab is opened.
    if (canal == aba_)
        atualizarConteudo();
}

// Marks the channel on screen, whichever one was fetched. The last entry has the highest id
// because juntarFalas returns them in ascending order.
void PainelChatSlim::marcarLido()
{
    if (!e_.lido || e_.canais.empty())
        return;
    auto it = falas_.find(canal().id);
    if (it != falas_.end() && !it->second.empty())
        e_.lido->marcar(canal().id, it->second.back().id);
}

void PainelChatSlim::trocarAba(const QString& id)
{
    if (id == canal().id)
        return;
    // The draft is saved before aba_ changes, since canal() follows aba_ and would file it under
    // the new tab.
    rascunhos_[canal().id] = campo_->texto();
    auto r = rascunhos_.find(id);
    campo_->definir(r == rascunhos_.end() ? QString() : r->second);
    aba_ = id;
    atualizarAbas();
    descartarConversa();
    // Shows the held list or the spinner straight away, before the marker and the new messages
    // arrive.
    atualizarConteudo();
    auto t = abrirCanal(id);
    Q_UNUSED(t);
}

// `aceitouAgora` is true on the one retry after the rules were accepted, so a second refusal on
// the same ground is reported instead of asking again.
QCoro::Task<> PainelChatSlim::enviar(bool aceitouAgora)
{
    const QString texto = campo_->texto().trimmed().left(maxTextoChat);
    if (texto.isEmpty() || enviando_ || !e_.fonte)
        co_return;
    QPointer<PainelChatSlim> eu(this);
    // Set before the wait, so a second Enter does nothing; the timer also skips its fetches
    // meanwhile.
    enviando_ = true;
    atualizarEnvio();
    // The reader may change tabs during the send; the reply belongs to the channel it was sent to.
    const QString canalEnvio = aba_;
    std::optional<FalaChat> guardada;
    std::optional<ErroChatSlim> recusa;
    bool semResposta = false;
    try {
        auto t = e_.fonte->enviar(canalEnvio, texto);
        guardada = co_await std::move(t);
    } catch (const ErroChatSlim& e) {
        // Copied out because co_await is not allowed inside a catch handler, and the answer to a
        // refusal has to wait for the reader.
        recusa = e;
    } catch (...) {
        semResposta = true;
    }
    if (!eu)
        co_return;
    // Must be cleared before the retry below, which would otherwise return at once.
    enviando_ = false;
    atualizarEnvio();
    if (guardada) {
        // The field is cleared only if it still belongs to this channel. After a tab change the
        // sent text sits in the drafts, and the erase removes it there.
        if (canalEnvio == aba_)
            campo_->clear();
        rascunhos_.erase(canalEnvio);
        auto& held = falas_[canalEnvio];
        // The stored message joins the list now, without waiting for the next fetch.
        held = juntarFalas(std::move(held), { *guardada });
        marcarLido();
        if (canalEnvio == aba_)
            atualizarConteudo();
        co_return;
    }
    if (recusa && recusa->codigo == QLatin1String("regras_comunidade") && !aceitouAgora && e_.aceitarRegras) {
        campo_->clearFocus();
        bool aceitou = false;
        try {
            auto t = e_.aceitarRegras(this);
            aceitou = co_await std::move(t);
        } catch (...) {
            aceitou = false;
        }
        // The retry reads the field again, which a refused send leaves filled. Declining the rules
        // ends quietly, with no notice.
        if (aceitou && eu) {
            auto t2 = enviar(true);
            co_await std::move(t2);
        }
        co_return;
    }
    if (e_.avisar) {
        if (recusa)
            e_.avisar(this, *recusa);
        else if (semResposta)
            e_.avisar(this, ErroChatSlim(QStringLiteral("sem_rede"), e_.textos->semConexao));
    }
}

// `op` is taken by value: the call outlasts its caller, and liberar may empty the member it came
// from while the operation runs. A true result asks for the author to be hidden; an exception
// counts as false.
QCoro::Task<> PainelChatSlim::tocar(std::function<QCoro::Task<bool>(QWidget*, FalaChat)> op, FalaChat f)
{
    QPointer<PainelChatSlim> eu(this);
    campo_->clearFocus();
    bool esconder = false;
    try {
        auto t = op(this, f);
        esconder = co_await std::move(t);
    } catch (...) {
        esconder = false;
    }
    if (esconder && eu)
        esconderAutor(f.autor.id);
}

// Removes the author from the held lists of all channels, and the remembered id makes buscar
// filter later replies. The view is dropped first, so it is rebuilt from the reduced list.
void PainelChatSlim::esconderAutor(const QString& id)
{
    bloqueados_.insert(id);
    for (auto& [canal, lista] : falas_)
        std::erase_if(lista, [&](const FalaChat& f) { return f.autor.id == id; });
    descartarConversa();
    atualizarConteudo();
}

QCoro::Task<> PainelChatSlim::retirar(FalaChat f)
{
    QPointer<PainelChatSlim> eu(this);
    campo_->clearFocus();
    // An exception from the host counts as not done, and the list stays as it is.
    bool feito = false;
    try {
        auto t = e_.retirar(this, f);
        feito = co_await std::move(t);
    } catch (...) {
        feito = false;
    }
    if (feito && eu) {
        auto t = buscar(f.canal, true);
        co_await std::move(t);
    }
}

// Cancels the previous timer first, so repeated calls leave a single one running. Each tick asks
// for the current channel anew and so follows tab changes.
void PainelChatSlim::ligarRelogio()
{
    relogio_.cancelar();
    relogio_ = Relogio::atual().aCada(this, e_.intervalo, [this] {
        if (enviando_ || e_.canais.empty())
            return;
        auto t = buscar(canal().id, true);
        Q_UNUSED(t);
    });
}

// Opens nothing without a navigator or channels. Otherwise the task finishes when the route does,
// so a caller can wait for the panel to close.
QCoro::Task<> abrirPainelChatSlim(QWidget* contexto, EntradasPainelChat e, QPointer<PainelChatSlim>* aberto)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav || e.canais.empty())
        co_return;
    auto* painel = new PainelChatSlim(std::move(e));
    // Handed out before the wait, so the caller can reach the panel while it is open.
    if (aberto)
        *aberto = painel;
    auto* rota = new Rota(QStringLiteral("chat-slim"), painel, Rota::Tipo::Modal);
    rota->corBarreira = QColor(0, 0, 0, 153);
    rota->posicionar = [](const QRect& area, QWidget*) {
        const QSizeF t = tamanhoPainelChat(area.size());
        // Centred and resting on the lower edge; the + 1 is there because QRect::bottom() is top +
        // height - 1. In a 1000 by 800 area at the origin, a 540 by 528 panel lands at x 230, y
        // 272.
        return QRect(area.left() + int((area.width() - t.width()) / 2), area.bottom() + 1 - int(t.height()), int(t.width()), int(t.height()));
    };
    nav->empilhar(rota);
    auto espera = rota->aguardar();
    co_await std::move(espera);
}

#include "moc_painel_chat.cpp"
