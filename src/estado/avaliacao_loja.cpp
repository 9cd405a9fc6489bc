/*
 * Adds up the seconds from the application becoming active until it is hidden or suspended, and
 * reports them to the server in whole minutes. The state signal connected by iniciar opens and
 * closes the counted stretch; momentoBom splits a running one so that its question carries fresh
 * minutes. Minutes leave the counter before a request and return to it when no reply comes in
 * time. A QPointer is checked after awaits that may outlast the object.
 */
#include "src/estado/avaliacao_loja.h"

#include "plataforma/conclusao.h"
#include "plataforma/relogio.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace {

using ms = std::chrono::milliseconds;
constexpr ms prazoUso { 10'000 };
// One stretch counts for four hours at most: 21,600 seconds in front add 14,400.
constexpr qint64 maxTrechoS = 14'400;

// ---- a reply within a time limit: none when the limit passes first

using Resposta = std::optional<Json>;

// Holds its arguments by value because comPrazo drops the returned task and may finish first. A
// throwing call leaves r empty, the same result as a missed limit.
QCoro::Task<> correr(Conclusao<Resposta> fim, QCoro::Task<Resposta> chamada)
{
    Resposta r;
    try {
        r = co_await std::move(chamada);
    } catch (...) {
    }
    fim.concluir(std::move(r));
}

QCoro::Task<Resposta> comPrazo(QCoro::Task<Resposta> chamada, ms prazo)
{
    Conclusao<Resposta> fim(Retomada::agora);
    correr(fim, std::move(chamada));
    Temporizador limite;
    if (!fim.concluida())
        limite = Relogio::atual().depois(nullptr, prazo, [fim]() mutable { fim.concluir(std::nullopt); });
    Resposta r = co_await fim;
    limite.cancelar();
    co_return r;
}

} // namespace

// ---- AvaliacaoLoja

AvaliacaoLoja::AvaliacaoLoja(ApiAvaliacaoLoja api_, std::optional<QString> versao, CanalLoja canal_, QObject* pai)
    : QObject(pai)
    , canal(canal_)
    , api(std::move(api_))
    , versaoApp(versao && !versao->isEmpty() ? versao : std::nullopt)
    , agora([] { return Relogio::atual().agora(); })
{
}

AvaliacaoLoja::~AvaliacaoLoja() { QObject::disconnect(cicloVida_); }

std::optional<QString> AvaliacaoLoja::plataforma() const
{
    switch (canal) {
    case CanalLoja::appStore:
        return QStringLiteral("ios");
    case CanalLoja::googlePlay:
        return QStringLiteral("android");
    case CanalLoja::site:
        break;
    }
    return std::nullopt;
}

// Minutes east of UTC, negative to the west: UTC-3 is -10,800 seconds and gives -180.
int AvaliacaoLoja::fusoMin() const { return agora().toLocalTime().offsetFromUtc() / 60; }

void AvaliacaoLoja::acumular()
{
    if (!desde_)
        return;
    // The lower bound covers a clock set back during the stretch. Clearing desde_ keeps the
    // stretch from being added twice; a caller that goes on counting must set it again.
    segundos_ += std::clamp<qint64>(desde_->secsTo(agora()), 0, maxTrechoS);
    desde_.reset();
}

// 150 seconds give 2 minutes and leave 30 for later. Since the minutes are removed before sending,
// an overlapping report can't send them too.
qint64 AvaliacaoLoja::tirarMinutos()
{
    const qint64 minutos = segundos_ / 60;
    segundos_ %= 60;
    return minutos;
}

bool AvaliacaoLoja::momentoAindaBom() const
{
    const auto pausaS = std::chrono::duration_cast<std::chrono::seconds>(pausaMomentoRuim).count();
    return temBotao() && elegivel && partidas_ == 0 && primeiroPlano_
        && (!ultimoRuim_ || ultimoRuim_->msecsTo(agora()) >= pausaS * 1000);
}

void AvaliacaoLoja::iniciar()
{
    if (ligada_ || !temBotao())
        return;
    ligada_ = true;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app)
        cicloVida_ = connect(app, &QGuiApplication::applicationStateChanged, this, &AvaliacaoLoja::aoMudarEstadoDoApp);
    primeiroPlano_ = !app || QGuiApplication::applicationState() == Qt::ApplicationActive;
    desde_ = primeiroPlano_ ? std::optional(agora()) : std::nullopt;
}

void AvaliacaoLoja::aoMudarEstadoDoApp(Qt::ApplicationState estado)
{
    primeiroPlano_ = estado == Qt::ApplicationActive;
    if (estado == Qt::ApplicationActive) {
        // Inactive doesn't close the stretch, so desde_ may still be set here; replacing it would
        // lose the time so far.
        if (!desde_)
            desde_ = agora();
    } else if (estado == Qt::ApplicationHidden || estado == Qt::ApplicationSuspended) {
        acumular();
        enviarUso();
    }
}

QCoro::Task<> AvaliacaoLoja::enviarUso()
{
    if (!temBotao())
        co_return;
    const qint64 minutos = tirarMinutos();
    if (minutos <= 0)
        co_return;
    QPointer<AvaliacaoLoja> eu(this);
    const auto r = co_await comPrazo(api.uso(minutos, fusoMin()), prazoUso);
    // An empty reply means a failure or ten seconds without an answer. Added, not assigned, as the
    // counter may have grown meanwhile.
    if (eu && !r)
        segundos_ += minutos * 60; // kept for the next report
}

QCoro::Task<> AvaliacaoLoja::encerrar()
{
    if (!ligada_)
        co_return;
    ligada_ = false;
    QObject::disconnect(cicloVida_);
    acumular();
    QPointer<AvaliacaoLoja> eu(this);
    co_await enviarUso();
    if (!eu)
        co_return;
    // Also drops minutes that enviarUso put back after a failure, so they don't carry over into
    // the next iniciar.
    segundos_ = 0;
    partidas_ = 0;
    ultimoRuim_.reset();
    desde_.reset();
}

void AvaliacaoLoja::momentoRuim() { ultimoRuim_ = agora(); }

void AvaliacaoLoja::entrouEmPartida() { ++partidas_; }

// momentoAindaBom needs exactly 0, so an unmatched exit leading to -1 would block the prompt.
void AvaliacaoLoja::saiuDaPartida() { partidas_ = std::max(0, partidas_ - 1); }

QCoro::Task<bool> AvaliacaoLoja::momentoBom(QString momento)
{
    if (!momentoAindaBom() || pedindo_)
        co_return false;
    QPointer<AvaliacaoLoja> eu(this);
    pedindo_ = true;
    const auto soltar = qScopeGuard([eu] {
        if (eu)
            eu->pedindo_ = false;
    });

    bool disponivel = false;
    try {
        disponivel = co_await janela.disponivel();
    } catch (...) {
    }
    if (!eu || !disponivel)
        co_return false;

    if (desde_) {
        acumular();
        desde_ = agora();
    }
    const qint64 minutos = tirarMinutos();
    const auto r = co_await comPrazo(api.momento(plataforma().value_or(QString()), momento, minutos, fusoMin(), versaoApp), prazoMomento);
    if (!eu)
        co_return false;
    if (!r) {
        segundos_ += minutos * 60;
        co_return false;
    }
    // The answer may come after a match started or the window went away.
    if (!json::verdade(*r, "pedir") || !momentoAindaBom())
        co_return false;
    try {
        co_await janela.pedir();
    } catch (...) {
        co_return false;
    }
    co_return true;
}

// If the listing can't be opened, the server isn't told. A failed report is ignored because the
// listing is already open.
QCoro::Task<> AvaliacaoLoja::abrirFichaParaAvaliar()
{
    if (!temBotao())
        co_return;
    QPointer<AvaliacaoLoja> eu(this);
    std::optional<QString> id;
    if (canal == CanalLoja::appStore)
        id = idLoja;
    try {
        co_await janela.abrirFicha(std::move(id));
    } catch (...) {
        co_return;
    }
    if (!eu)
        co_return;
    try {
        co_await api.tocouAvaliar(plataforma().value_or(QString()), versaoApp);
    } catch (...) {
    }
}

#include "moc_avaliacao_loja.cpp"
