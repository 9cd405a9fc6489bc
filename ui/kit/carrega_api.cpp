/*
 * Runs a loader and shows its state in a stacked layout: data first, else the error, else a
 * spinner. carregar numbers each load and executar reports back with that number, so aceitar and
 * falhar can drop an answer that a newer load has overtaken. mostrar then picks the widget for the
 * present state and trocarPara puts it up. Content may be held back under the spinner until it is
 * ready and the spinner has been painted.
 */
#include "ui/kit/carrega_api.h"

#include "plataforma/conclusao.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"

#include <QEvent>
#include <QLocale>
#include <QStackedLayout>
#include <QTimer>

CarregaApiBase::CarregaApiBase(QWidget* pai)
    : QWidget(pai)
    , localidade_(locale().name())
    , pilha_(new QStackedLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("carrega-api"));
    pilha_->setContentsMargins(0, 0, 0, 0);
}

CarregaApiBase::~CarregaApiBase()
{
    // Whoever awaits a reload resumes; the load's answer is dropped.
    if (emCurso_)
        emCurso_->concluir();
}

// mostrar and recarregar reach pure virtual hooks, so this must run from the constructor of the
// class that implements them, not from this base's.
void CarregaApiBase::comecar()
{
    mostrar();
    recarregar();
}

CarregaApiBase::Fase CarregaApiBase::fase() const
{
    if (temDados())
        return Fase::mostrando;
    return erro_ ? Fase::falhou : Fase::carregando;
}

QCoro::Task<> CarregaApiBase::recarregar()
{
    if (emCurso_) {
        // Asked again while loading: wait for the running load.
        auto espera = emCurso_;
        // The local shared pointer keeps the Conclusao alive if the member is reset or the widget
        // goes away meanwhile.
        co_await espera->aguardar();
        co_return;
    }
    co_await carregar();
}

QCoro::Task<> CarregaApiBase::carregarDeNovo()
{
    QPointer<CarregaApiBase> eu(this);
    if (emCurso_) {
        auto espera = emCurso_;
        co_await espera->aguardar();
        if (!eu)
            co_return;
    }
    co_await carregar();
}

QCoro::Task<> CarregaApiBase::carregar()
{
    QPointer<CarregaApiBase> eu(this);
    const int carga = ++carga_;
    auto fim = std::make_shared<Conclusao<>>();
    emCurso_ = fim;
    co_await executar(carga);
    fim->concluir();
    // A change of language may have put a newer load in emCurso_: when load 1 ends after load 2
    // began, load 2 must stay registered.
    if (eu && eu->emCurso_ == fim)
        eu->emCurso_.reset();
}

bool CarregaApiBase::aceitar(int carga)
{
    if (carga != carga_)
        return false;
    erro_ = nullptr;
    return true;
}

void CarregaApiBase::falhar(int carga, std::exception_ptr erro)
{
    if (carga != carga_)
        return;
    erro_ = std::move(erro);
    // Content already on screen stays; only the loading state turns into the error state.
    if (!temDados())
        mostrar();
}

void CarregaApiBase::mostrar()
{
    QWidget* novo = nullptr;
    if (temDados()) {
        // Cleared first, so only a segurarConteudo() call made during this build counts.
        segurar_ = false;
        novo = construirConteudo();
        if (segurar_ && novo && qobject_cast<Carregando*>(atual_)) {
            segurar_ = false;
            if (pendente_ && pendente_ != novo)
                descartarWidget(pendente_);
            pendente_ = novo;
            pendentePronto_ = false;
            pilha_->addWidget(novo); // hidden: the spinner stays current
            return;
        }
        segurar_ = false;
    } else if (erro_) {
        novo = new EstadoErro(
            erro_, [this] {
                // Back to loading at once, then load again.
                erro_ = nullptr;
                // This replaces the EstadoErro whose callback is running, which works because
                // trocarPara removes it with deleteLater.
                mostrar();
                recarregar();
            },
            this);
    } else {
        if (atual_ && qobject_cast<Carregando*>(atual_))
            return; // already spinning
        auto* giro = new Carregando(40, std::nullopt, this);
        giroPintou_ = false;
        giro->installEventFilter(this);
        novo = giro;
    }
    trocarPara(novo);
}

void CarregaApiBase::mostrarConteudo()
{
    pendentePronto_ = true;
    talvezMostrarPendente();
}

void CarregaApiBase::talvezMostrarPendente()
{
    // Tried from both sides, so whichever comes last, ready content or first paint, makes the
    // swap.
    if (pendente_ && pendentePronto_ && giroPintou_)
        trocarPara(pendente_);
}

bool CarregaApiBase::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Paint && o == atual_ && !giroPintou_) {
        giroPintou_ = true;
        // After the frame that painted it.
        QTimer::singleShot(0, this, [this] { talvezMostrarPendente(); });
    }
    return QWidget::eventFilter(o, e);
}

void CarregaApiBase::trocarPara(QWidget* novo)
{
    if (pendente_ && pendente_ != novo)
        descartarWidget(pendente_);
    pendente_ = nullptr;
    QWidget* velho = atual_;
    atual_ = novo;
    if (novo) {
        if (pilha_->indexOf(novo) < 0)
            pilha_->addWidget(novo);
        // Set before the old widget leaves, so that no other page of the stack comes up in
        // between.
        pilha_->setCurrentWidget(novo);
    }
    if (velho) {
        pilha_->removeWidget(velho);
        velho->hide();
        velho->deleteLater();
    }
    emit faseMudou();
}

void CarregaApiBase::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::LocaleChange)
        return;
    const QString agora = locale().name();
    if (agora == localidade_)
        return;
    localidade_ = agora;
    // Server texts come in the new language: a new load, which wins over one still running.
    emCurso_.reset();
    // Those awaiting the earlier load hold their own pointer to it and resume when it ends.
    carregar();
}

#include "moc_carrega_api.cpp"
