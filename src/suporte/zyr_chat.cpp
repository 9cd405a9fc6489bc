/*
 * Drives a support chat that asks for consent, exchanges turns with the API, collects attachments
 * and registers a report, or lists earlier ones. The members hold the state and reconstruir
 * rebuilds the widgets from them, apart from the text field, which is carried over. Requests and
 * attachment dialogs go through iniciar to executar, which admits one action at a time and turns
 * its exceptions into a message. When an awaited call returns, the action checks that the chat
 * still exists and then calls conferir, which clears the conversation and blocks the chat if the
 * account check fails.
 */
#include "src/suporte/zyr_chat.h"

#include "src/estado/estado_apoio.h"
#include "src/suporte/zyr_captura.h"
#include "src/widgets/zyr_pecas.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor corPrimariaContainer(0x12, 0x4A, 0x52);
const QColor corSuperficieAlta(0x1B, 0x35, 0x4E);

class AvatarZyr : public QWidget {
public:
    AvatarZyr() { setFixedSize(38, 38); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(paleta().teal);
        p.setPen(QPen(zyrPecas::destaque, 1.5));
        // The 1.5 px pen reaches 0.75 px beyond the path, so an inset of 1 keeps the ring inside
        // the widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        pintarTexto(p, rect(), QStringLiteral("Z"), tituloEstilo(18, { .cor = zyrPecas::glifo }), { .alinhamento = Qt::AlignCenter });
    }
};

class Bolha : public QWidget {
public:
    Bolha(const QString& texto, QColor cor, QWidget* pai = nullptr)
        : QWidget(pai)
        , cor_(cor)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(12, 8, 12, 8);
        auto* r = new RotuloTarvix(texto, corpoEstilo(14, { .altura = 1.45, .cor = zyrPecas::glifo }));
        l->addWidget(r);
        setMaximumWidth(340);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(cor_);
        p.drawRoundedRect(rect(), 16, 16);
    }

private:
    QColor cor_;
};

class Cartao : public QWidget {
public:
    explicit Cartao(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        lay = new QVBoxLayout(this);
        lay->setContentsMargins(14, 12, 14, 12);
        lay->setSpacing(8);
    }
    QVBoxLayout* lay;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(zyrPecas::borda, 1));
        p.setBrush(paleta().painel);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

RotuloTarvix* rotulo(const QString& t, EstiloTexto e, OpcoesTexto o = {})
{
    return new RotuloTarvix(t, std::move(e), o);
}

// A text that assistive technology reads out when it appears.
void anunciar(QWidget* w)
{
    QAccessibleEvent ev(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&ev);
}

} // namespace

// Builds the fixed frame: header, scroll area and the layouts topo_ and baixo_, which reconstruir
// fills. campo_ is created without a parent and gets one when rodape places it. chave_ is drawn
// once here, so repeated attempts to register carry the same idempotency key.
ZyrChat::ZyrChat(std::shared_ptr<ZyrApi> api, ZyrAmbiente ambiente, Escolher escolher, std::optional<QImage> captura,
    Texto texto, bool historico, QWidget* pai)
    : QWidget(pai)
    , api_(std::move(api))
    , ambiente_(std::move(ambiente))
    , escolher_(std::move(escolher))
    , captura_(std::move(captura))
    , t_(std::move(texto))
    , chave_(ZyrApi::novaChaveIdempotencia())
{
    setObjectName(QStringLiteral("zyr-chat"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, paleta().superficie);
    setPalette(pal);
    // The greeting counts as the first turn, so it is shown as bubble 0 and is sent along with the
    // others by enviar and registrar.
    turnos_ << Json { { "role", "assistant" }, { "content", ss(t_(QStringLiteral("ola"))) } };

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 14, 16, 14);
    l->setSpacing(8);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(10);
    cab->addWidget(new AvatarZyr);
    auto* titulo = rotulo(t_(QStringLiteral("titulo")), corpoEstilo(15, { .cor = zyrPecas::glifo, .peso = 600 }), { .maxLinhas = 1 });
    titulo->setObjectName(QStringLiteral("zyr-titulo"));
    cab->addWidget(titulo, 1);
    auto* fechar = new AcaoIconeZyr(t_(QStringLiteral("fechar")), [this] { fecharRota(this); }, Gx::fechar, 24);
    fechar->setObjectName(QStringLiteral("zyr-fechar"));
    cab->addWidget(fechar);
    l->addLayout(cab);
    auto* linha = new QFrame;
    linha->setFixedHeight(1);
    linha->setStyleSheet(QStringLiteral("background:%1").arg(paleta().linha.name()));
    l->addWidget(linha);
    topo_ = new QVBoxLayout;
    topo_->setSpacing(6);
    l->addLayout(topo_);
    rolagem_ = new QScrollArea;
    rolagem_->setObjectName(QStringLiteral("zyr-rolagem"));
    rolagem_->setWidgetResizable(true);
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem_->viewport()->setAutoFillBackground(true);
    rolagem_->viewport()->setPalette(pal);
    l->addWidget(rolagem_, 1);
    baixo_ = new QVBoxLayout;
    baixo_->setSpacing(6);
    l->addLayout(baixo_);

    DecoracaoCampo d;
    d.dica = t_(QStringLiteral("campo"));
    d.mostrarContador = false;
    campo_ = new CampoTarvix({ .decoracao = d, .maxCaracteres = 6000, .linhas = 2 });
    campo_->setObjectName(QStringLiteral("zyr-campo"));
    if (campo_->area())
        campo_->area()->installEventFilter(this);

    if (api_ && api_->sessao())
        connect(api_->sessao(), &Notificador::mudou, this, [this] { conferir(); });
    reconstruir();
    // Deferred to the event loop so that the listing starts after construction; with this as its
    // context, the timer does not fire if the chat is destroyed first.
    if (historico)
        QTimer::singleShot(0, this, [this] { iniciar([this] { return listar(); }); });
}

// Only rodape gives campo_ a parent, and it is not mounted in list mode, after a receipt or when
// the chat is blocked. In those states no parent would delete the field.
ZyrChat::~ZyrChat()
{
    // Between rebuilds the field may hang on nothing.
    if (campo_ && !campo_->parentWidget())
        delete campo_;
}

// Returns true while the API accepts the account. Otherwise it drops the turns, attachments, typed
// text, ticket, receipt and reports before rebuilding, so the new widgets show none of them.
// Callers must stop on false, since the state they were working on is gone. It leaves ocupado_
// alone; executar resets that when the running action ends.
bool ZyrChat::conferir()
{
    try {
        if (!api_)
            throw ZyrFalha(QStringLiteral("conta_alterada"));
        api_->conferirConta();
        return true;
    } catch (const ZyrFalha&) {
    }
    if (QWidget* f = focusWidget())
        f->clearFocus();
    // No method here clears this flag again, so a blocked chat stays blocked until it is closed.
    bloqueado_ = true;
    digitando_ = registrando_ = consentido_ = recusado_ = false;
    falha_ = QStringLiteral("conta_alterada");
    turnos_.clear();
    anexos_.clear();
    campo_->definirTexto(QString());
    ticket_.reset();
    recibo_.reset();
    relatos_.reset();
    reconstruir();
    return false;
}

// Picks the text key for an exception, which is rethrown to regain its type. A ZyrFalha with code
// "anexo_invalido" is shown under that key, whereas an unlisted code or any other exception
// becomes "erro". The pointer must not be null.
void ZyrChat::mostrarFalha(const std::exception_ptr& e)
{
    QString chave = QStringLiteral("erro");
    try {
        std::rethrow_exception(e);
    } catch (const ZyrFalha& f) {
        static const QStringList nomeadas { QStringLiteral("conta_alterada"), QStringLiteral("entrar"),
            QStringLiteral("anexo_invalido"), QStringLiteral("video_invalido") };
        if (nomeadas.contains(f.codigo))
            chave = f.codigo;
        if (f.codigo == QLatin1String("conta_alterada")) {
            bloqueado_ = true;
            consentido_ = recusado_ = false;
        }
    } catch (...) {
    }
    falha_ = chave;
}

void ZyrChat::iniciar(std::function<QCoro::Task<>()> acao) { estadoApoio::soltar(executar(std::move(acao))); }

// Runs one action between two rebuilds: the first, with ocupado_ set, gives the controls empty
// handlers, and the second shows the outcome. acao is taken by value so that the callable lives in
// the coroutine frame until the action ends.
QCoro::Task<> ZyrChat::executar(std::function<QCoro::Task<>()> acao)
{
    if (ocupado_ || !conferir())
        co_return;
    QPointer<ZyrChat> eu(this);
    ocupado_ = true;
    falha_.reset();
    reconstruir();
    std::exception_ptr erro;
    try {
        auto t = acao();
        co_await std::move(t);
    } catch (...) {
        erro = std::current_exception();
    }
    // The chat may have been deleted during the await; eu is local to the coroutine, so it can be
    // tested without touching this.
    if (!eu)
        co_return;
    // When conferir failed inside the action there is no exception, and the falha_ it set is kept.
    if (erro)
        mostrarFalha(erro);
    ocupado_ = digitando_ = registrando_ = false;
    reconstruir();
    // The rebuilt contents may not be laid out yet; waiting for the event loop lets the scroll
    // bar's maximum catch up first.
    QTimer::singleShot(0, this, [this] { rolarAoFim(); });
}

QCoro::Task<> ZyrChat::enviar()
{
    QPointer<ZyrChat> eu(this);
    const QString texto = campo_->texto().trimmed();
    // An empty field is accepted only to repeat a request that got no reply. If sending "oi"
    // fails, turnos_ already ends with "oi" and respostaPendente_ is still true, so sending again
    // with an empty field posts the same turns without a duplicate.
    if (texto.isEmpty() && !respostaPendente_)
        co_return;
    if (!texto.isEmpty()) {
        turnos_ << Json { { "role", "user" }, { "content", ss(texto) } };
        campo_->definirTexto(QString());
    }
    // A further message makes the earlier ticket stale; dropping it also takes away the register
    // button until a reply brings another.
    ticket_.reset();
    respostaPendente_ = digitando_ = true;
    reconstruir();
    // This copy lives in the coroutine frame and keeps the API object alive if the chat is deleted
    // during the request.
    std::shared_ptr<ZyrApi> api = api_;
    auto t = api->conversar(turnos_, anexos_, ambiente_.idioma);
    ZyrConversa c;
    try {
        c = co_await std::move(t);
    } catch (...) {
        // Only digitando_ is undone: respostaPendente_ stays true for a retry, and the exception
        // goes on to executar for its message.
        if (eu)
            digitando_ = false;
        throw;
    }
    if (!eu)
        co_return;
    digitando_ = false;
    if (!conferir())
        co_return;
    turnos_ << Json { { "role", "assistant" }, { "content", ss(c.resposta) } };
    ticket_ = c.ticket;
    respostaPendente_ = false;
}

// Obtains an attachment from the screenshot review or from escolher_. Getting none ends the action
// quietly, whereas one that cabe refuses is thrown as "anexo_invalido" so that executar shows the
// message. The new row appears with executar's final rebuild.
QCoro::Task<> ZyrChat::anexar(bool print)
{
    QPointer<ZyrChat> eu(this);
    std::optional<ZyrAnexo> a;
    if (print) {
        if (!captura_)
            co_return;
        auto t = revisarCaptura(this, *captura_, ZyrTextos(ambiente_.idioma, [t = t_](const QString& k) -> std::optional<QString> { return t(k); }), api_->sessao());
        a = co_await std::move(t);
    } else {
        auto t = escolher_(this);
        a = co_await std::move(t);
    }
    if (!eu || !conferir() || !a)
        co_return;
    if (!ZyrAnexo::cabe(anexos_, *a))
        throw ZyrFalha(QStringLiteral("anexo_invalido"));
    anexos_ << *a;
}

// Sends the report. registroIniciado_ is set before the request and not reset on failure: from
// then on turns and attachments can no longer be edited, but the register button works again once
// ocupado_ is cleared. A second attempt therefore sends the same turns and attachments under the
// same chave_.
QCoro::Task<> ZyrChat::registrar()
{
    QPointer<ZyrChat> eu(this);
    registrando_ = registroIniciado_ = true;
    reconstruir();
    std::shared_ptr<ZyrApi> api = api_;
    auto t = api->criar(ambiente_, anexos_, chave_, turnos_, ticket_.value_or(Json::object()));
    const ZyrRecibo r = co_await std::move(t);
    if (!eu || !conferir())
        co_return;
    recibo_ = r;
    anexos_.clear();
}

// Switches to list mode before asking, so the view changes at once. relatos_ is replaced only on
// success; an earlier list stays visible while loading and after a failed request.
QCoro::Task<> ZyrChat::listar()
{
    QPointer<ZyrChat> eu(this);
    modoLista_ = true;
    reconstruir();
    std::shared_ptr<ZyrApi> api = api_;
    auto t = api->meusRelatos();
    const QList<ZyrRelato> l = co_await std::move(t);
    if (!eu || !conferir())
        co_return;
    relatos_ = l;
}

void ZyrChat::rolarAoFim()
{
    if (rolagem_)
        rolagem_->verticalScrollBar()->setValue(rolagem_->verticalScrollBar()->maximum());
}

bool ZyrChat::eventFilter(QObject* o, QEvent* e)
{
    if (campo_ && o == campo_->area() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it
        // counts as plain Enter.
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if (enter && mods == Qt::NoModifier) {
            if (consentido_ && !ocupado_ && !registroIniciado_)
                iniciar([this] { return enviar(); });
            // Plain Enter is consumed even when sending is not allowed, so it does not insert a
            // line break; with Shift or another modifier the event goes on to the field.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Order matters: campo_ is taken out of the old footer first, as deleting the footer would delete
// its children too. Then the widgets mounted in topo_ and baixo_ are deleted, and setWidget later
// destroys the old scrolled body.
void ZyrChat::reconstruir()
{
    // The field outlives every rebuild: its text and focus stay.
    if (campo_->parentWidget())
        campo_->setParent(nullptr);
    for (const auto& w : montados_)
        if (w)
            delete w.data();
    montados_.clear();
    const auto montar = [this](QVBoxLayout* l, QWidget* w) {
        l->addWidget(w);
        montados_ << w;
        return w;
    };

    // Controls without an action get an empty function. That is decided while building, so a
    // change to either flag takes effect only after another rebuild.
    const bool semAcao = ocupado_ || bloqueado_;
    QWidget* link = modoLista_
        ? new LinkZyr(Gx::chat, semAcao ? std::function<void()>() : [this] { modoLista_ = false; reconstruir(); }, t_(QStringLiteral("voltar")))
        : new LinkZyr(Gx::correio, semAcao ? std::function<void()>() : [this] { iniciar([this] { return listar(); }); }, t_(QStringLiteral("meus")));
    link->setObjectName(modoLista_ ? QStringLiteral("zyr-voltar") : QStringLiteral("zyr-meus"));
    auto* linhaLink = new QWidget;
    auto* hl = new QHBoxLayout(linhaLink);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(link);
    hl->addStretch(1);
    montar(topo_, linhaLink);
    // Waiting for a reply or a registration has its own status line in conversa, so EsperaZyr is
    // for the other actions, listing and attaching.
    if (ocupado_ && !digitando_ && !registrando_ && !bloqueado_)
        montar(topo_, new EsperaZyr);
    if (falha_) {
        auto* f = rotulo(t_(*falha_), corpoEstilo(13, { .cor = paleta().erro }));
        f->setObjectName(QStringLiteral("zyr-falha"));
        f->setAccessibleName(f->texto());
        montar(topo_, f);
        anunciar(f);
    }

    QWidget* corpo = bloqueado_ ? new QWidget : modoLista_ ? lista() : conversa();
    corpo->setAutoFillBackground(true);
    corpo->setPalette(palette());
    rolagem_->setWidget(corpo);

    // With a receipt the footer is left out, so nothing more can be written or registered in this
    // chat.
    if (!modoLista_ && !bloqueado_ && !recibo_)
        montar(baixo_, rodape());
}

QWidget* ZyrChat::conversa()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("zyr-conversa"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 6, 4);
    v->setSpacing(8);
    if (!consentido_) {
        auto* c = new Cartao;
        c->setObjectName(QStringLiteral("zyr-consentimento"));
        c->lay->addWidget(rotulo(t_(QStringLiteral("consentimento_titulo")), corpoEstilo(14.5, { .cor = zyrPecas::glifo, .peso = 700 })));
        c->lay->addWidget(rotulo(t_(QStringLiteral("consentimento_texto")), corpoEstilo(13, { .cor = zyrPecas::glifo })));
        if (recusado_) {
            auto* r = rotulo(t_(QStringLiteral("consentimento_recusado")), corpoEstilo(13, { .cor = paleta().apagado }));
            r->setObjectName(QStringLiteral("zyr-recusado"));
            r->setAccessibleName(r->texto());
            c->lay->addWidget(r);
            anunciar(r);
        }
        auto* aceitar = new BotaoZyr(ocupado_ ? std::function<void()>() : [this] {
            // This handler does not pass through executar, so it checks the account itself; on
            // failure conferir has already rebuilt the view.
            if (!conferir())
                return;
            consentido_ = true;
            recusado_ = false;
            reconstruir(); }, t_(QStringLiteral("consentimento_aceitar")));
        aceitar->setObjectName(QStringLiteral("zyr-consentir"));
        auto* recusar = new LinkZyr(std::nullopt, ocupado_ ? std::function<void()>() : [this] {
            if (!conferir())
                return;
            consentido_ = false;
            recusado_ = true;
            reconstruir(); }, t_(QStringLiteral("consentimento_recusar")));
        recusar->setObjectName(QStringLiteral("zyr-recusar"));
        auto* acoes = new QHBoxLayout;
        acoes->addWidget(aceitar);
        acoes->addWidget(recusar);
        acoes->addStretch(1);
        c->lay->addLayout(acoes);
        v->addWidget(c);
    }
    int i = 0;
    for (const Json& t : turnos_) {
        const bool meu = json::texto(t, "role") == "user";
        auto* b = new Bolha(json::qtexto(t, "content"), meu ? corPrimariaContainer : corSuperficieAlta);
        b->setObjectName(QStringLiteral("zyr-bolha-%1").arg(i++));
        auto* h = new QHBoxLayout;
        if (meu)
            h->addStretch(1);
        h->addWidget(b);
        if (!meu)
            h->addStretch(1);
        v->addLayout(h);
    }
    if (digitando_ || registrando_) {
        auto* s = rotulo(t_(registrando_ ? QStringLiteral("registrando") : QStringLiteral("digitando")), corpoEstilo(13, { .cor = paleta().apagado }));
        s->setObjectName(QStringLiteral("zyr-status"));
        s->setAccessibleName(s->texto());
        v->addWidget(s);
        anunciar(s);
    }
    if (recibo_) {
        auto* c = new Cartao;
        c->setObjectName(QStringLiteral("zyr-recibo"));
        c->lay->addWidget(rotulo(t_(QStringLiteral("criado")) + QStringLiteral(" #") + recibo_->id, corpoEstilo(14, { .cor = zyrPecas::glifo, .peso = 700 })));
        const QString resumo = !recibo_->resumo.isEmpty() ? recibo_->resumo : ticket_ ? json::qtexto(*ticket_, "titulo") : QString();
        c->lay->addWidget(rotulo(resumo, corpoEstilo(13, { .cor = zyrPecas::glifo })));
        v->addWidget(c);
    }
    v->addStretch(1);
    return w;
}

QWidget* ZyrChat::lista()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("zyr-lista"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 4, 6, 4);
    v->setSpacing(8);
    // relatos_ has three states: unset until a list has been loaded, which leaves the body blank;
    // empty, which shows the "vazio" text; and filled, which gives one card per report.
    if (relatos_ && relatos_->isEmpty()) {
        auto* vazio = rotulo(t_(QStringLiteral("vazio")), corpoEstilo(14, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        vazio->setObjectName(QStringLiteral("zyr-vazio"));
        v->addStretch(1);
        v->addWidget(vazio);
    } else if (relatos_) {
        for (const ZyrRelato& r : *relatos_) {
            auto* c = new Cartao;
            c->setObjectName(QStringLiteral("zyr-relato-") + r.id);
            c->lay->addWidget(rotulo(r.titulo, corpoEstilo(14, { .cor = zyrPecas::glifo, .peso = 600 })));
            // With id "12", version "1.4" and a text in retorno, this reads "#12 · " plus the
            // translated state and " 1.4", then retorno on a second line; an empty version or
            // retorno adds nothing.
            QString linha = QStringLiteral("#") + r.id + QStringLiteral(" · ") + t_(r.estado);
            if (!r.versao.isEmpty())
                linha += QLatin1Char(' ') + r.versao;
            if (!r.retorno.isEmpty())
                linha += QLatin1Char('\n') + r.retorno;
            c->lay->addWidget(rotulo(linha, corpoEstilo(12.5, { .cor = paleta().apagado })));
            v->addWidget(c);
        }
    }
    v->addStretch(1);
    return w;
}

QWidget* ZyrChat::rodape()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("zyr-rodape"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    const bool compor = consentido_ && !ocupado_ && !registroIniciado_;
    for (int i = 0; i < anexos_.size(); ++i) {
        const ZyrAnexo& a = anexos_[i];
        auto* linha = new QWidget;
        linha->setObjectName(QStringLiteral("zyr-anexo-%1").arg(i));
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new GlifoZyr(a.mime.startsWith(QLatin1String("video/")) ? Gx::replay : Gx::perfil, 18));
        h->addWidget(rotulo(a.nome, corpoEstilo(13, { .cor = zyrPecas::glifo }), { .maxLinhas = 1 }), 1);
        // The captured i is the position at build time. Removing entry 0 of three moves the others
        // to 0 and 1, so the rebuild that follows is needed to give the buttons matching indices;
        // the bounds check covers a position that no longer exists.
        auto* remover = new AcaoIconeZyr(t_(QStringLiteral("remover")),
            ocupado_ || registroIniciado_ ? std::function<void()>() : [this, i] { if (i < anexos_.size()) anexos_.removeAt(i); reconstruir(); },
            Gx::fechar, 16);
        remover->setObjectName(QStringLiteral("zyr-remover-%1").arg(i));
        h->addWidget(remover);
        v->addWidget(linha);
    }
    if (ticket_) {
        auto* titulo = rotulo(json::qtexto(*ticket_, "titulo"), corpoEstilo(13.5, { .cor = zyrPecas::glifo, .peso = 600 }), { .maxLinhas = 3 });
        titulo->setObjectName(QStringLiteral("zyr-ticket"));
        v->addWidget(titulo);
        // Unlike compor, this condition leaves out registroIniciado_, so a failed registration can
        // be tried again.
        auto* reg = new BotaoZyr(consentido_ && !ocupado_ ? [this] { iniciar([this] { return registrar(); }); } : std::function<void()>(), t_(QStringLiteral("registrar")));
        reg->setObjectName(QStringLiteral("zyr-registrar"));
        v->addWidget(reg);
    }
    auto* comp = new QHBoxLayout;
    comp->setSpacing(4);
    auto* anexar = new AcaoIconeZyr(t_(QStringLiteral("anexar")), compor ? [this] { iniciar([this] { return this->anexar(false); }); } : std::function<void()>(), Gx::mais, 22);
    anexar->setObjectName(QStringLiteral("zyr-anexar"));
    comp->addWidget(anexar);
    if (captura_) {
        auto* print = new AcaoIconeZyr(t_(QStringLiteral("print")), compor ? [this] { iniciar([this] { return this->anexar(true); }); } : std::function<void()>(), Gx::mira, 22);
        print->setObjectName(QStringLiteral("zyr-print"));
        comp->addWidget(print);
    }
    campo_->setEnabled(compor);
    comp->addWidget(campo_, 1);
    auto* env = new AcaoIconeZyr(t_(QStringLiteral("enviar")), compor ? [this] { iniciar([this] { return enviar(); }); } : std::function<void()>(), Gx::avancar, 22);
    env->setObjectName(QStringLiteral("zyr-enviar"));
    comp->addWidget(env);
    v->addLayout(comp);
    return w;
}

#include "moc_zyr_chat.cpp"
