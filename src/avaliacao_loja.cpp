/*
 * Turns foreground time into whole minutes and uses them in two kinds of server call: a plain
 * usage report when the app is hidden or the session ends, and a question at a good moment whose
 * answer decides if the platform prompt is requested. Both take the minutes out of one shared
 * counter before waiting and put them back when no reply comes in time. Time counts between
 * iniciar and encerrar, and the lifecycle signal opens and closes the stretches. Since each wait
 * may outlive the object, the coroutines check a QPointer before touching members again.
 */
#include "src/avaliacao_loja.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <array>
#include <coroutine>
#include <memory>

namespace {

using ms = std::chrono::milliseconds;
constexpr ms prazoUso { 10'000 };
// Upper bound for one uninterrupted stretch, four hours: a stretch of five hours adds 14400
// seconds, not 18000.
constexpr qint64 maxTrechoS = 14'400;

// ---- a reply within a time limit: none when the limit passes first

struct Corrida {
    std::optional<Json> resultado;
    // Set by whichever comes first, the reply or the limit; the loser sees it and does nothing.
    bool terminou = false;
    std::coroutine_handle<> espera;
    Temporizador limite;
    void concluir()
    {
        terminou = true;
        limite.cancelar();
        // The handle is emptied before resuming, so the waiting coroutine can be resumed only
        // once.
        if (auto h = std::exchange(espera, {}))
            h.resume();
    }
};

// Runs the call to its end even if nobody waits any more. An exception counts as no reply, so
// callers of comPrazo handle one kind of failure.
QCoro::Task<> correr(std::shared_ptr<Corrida> c, QCoro::Task<std::optional<Json>> chamada)
{
    std::optional<Json> r;
    try {
        r = co_await std::move(chamada);
    } catch (...) {
    }
    // A reply that arrives after the limit is dropped here, because the waiter has already gone on
    // with an empty result.
    if (c->terminou)
        co_return;
    c->resultado = std::move(r);
    c->concluir();
}

// Parks the waiting coroutine's handle in the shared state, where concluir finds it.
struct AguardarCorrida {
    std::shared_ptr<Corrida> c;
    bool await_ready() const noexcept { return c->terminou; }
    void await_suspend(std::coroutine_handle<> h) { c->espera = h; }
    void await_resume() const noexcept { }
};

// The state is shared by this coroutine, the running call and the timer, so it lives as long as
// the last of them needs it.
QCoro::Task<std::optional<Json>> comPrazo(QCoro::Task<std::optional<Json>> chamada, ms prazo)
{
    auto c = std::make_shared<Corrida>();
    correr(c, std::move(chamada));
    // A call that finishes without suspending has already set the result, so neither timer nor
    // wait is needed.
    if (!c->terminou) {
        c->limite = Relogio::atual().depois(nullptr, prazo, [c] {
            if (!c->terminou)
                c->concluir();
        });
        co_await AguardarCorrida { c };
    }
    co_return c->resultado;
}

Json corpoUso(qint64 minutos, int fusoMin)
{
    Json c = Json::object();
    c["minutos"] = minutos;
    c["fusoMin"] = fusoMin;
    return c;
}

Json corpoMomento(const QString& plataforma, const QString& momento, qint64 minutos, int fusoMin, const std::optional<QString>& versao)
{
    Json c = Json::object();
    c["plataforma"] = ss(plataforma);
    c["momento"] = ss(momento);
    c["minutos"] = minutos;
    c["fusoMin"] = fusoMin;
    if (versao)
        c["appVersao"] = ss(*versao);
    return c;
}

Json corpoTocou(const QString& plataforma, const std::optional<QString>& versao)
{
    Json c = Json::object();
    c["plataforma"] = ss(plataforma);
    if (versao)
        c["appVersao"] = ss(*versao);
    return c;
}

// The key is present even without an identifier, then with a null value.
QVariantMap argsFicha(const std::optional<QString>& idLoja)
{
    QVariantMap m;
    m.insert(QStringLiteral("idLoja"), idLoja ? QVariant(*idLoja) : QVariant());
    return m;
}

// key, pt, en, ja, es
constexpr std::array<std::array<const char*, 5>, 7> textos { {
    { "botao", "Avaliar o jogo", "Rate the game", "ゲームを評価する", "Valorar el juego" },
    { "sub_play", "Abre a página do jogo na Google Play", "Opens the game page on Google Play",
        "Google Play のゲームページを開きます", "Abre la página del juego en Google Play" },
    { "sub_ios", "Abre a página do jogo na App Store", "Opens the game page on the App Store",
        "App Store のゲームページを開きます", "Abre la página del juego en la App Store" },
    { "painel", "Avaliação na loja", "Store rating", "ストア評価", "Valoración en la tienda" },
    { "pedido", "Vezes pedido", "Times requested", "リクエスト回数", "Veces solicitado" },
    { "tocou", "Tocaram em avaliar", "Tapped rate", "評価ボタンのタップ", "Tocaron valorar" },
    { "aviso", "A loja não informa se a janela apareceu nem se a pessoa avaliou.",
        "The store does not tell if the prompt appeared or if the person rated.",
        "ストアは表示の有無や評価したかどうかを通知しません。",
        "La tienda no informa si apareció la ventana ni si la persona valoró." },
} };

} // namespace

// ---- ApiAvaliacaoLoja

QCoro::Task<std::optional<Json>> ApiAvaliacaoLoja::uso(qint64 minutos, int fusoMin) const
{
    return postar_(QStringLiteral("/avaliacao-loja/uso"), corpoUso(minutos, fusoMin));
}

QCoro::Task<std::optional<Json>> ApiAvaliacaoLoja::momento(QString plataforma, QString momento, qint64 minutos, int fusoMin,
    std::optional<QString> appVersao) const
{
    return postar_(QStringLiteral("/avaliacao-loja/momento"), corpoMomento(plataforma, momento, minutos, fusoMin, appVersao));
}

QCoro::Task<std::optional<Json>> ApiAvaliacaoLoja::tocouAvaliar(QString plataforma, std::optional<QString> appVersao) const
{
    return postar_(QStringLiteral("/avaliacao-loja/tocou-avaliar"), corpoTocou(plataforma, appVersao));
}

// ---- JanelaOficial

QCoro::Task<bool> JanelaOficial::disponivel() const
{
    // An error reply reads as unavailable, so a caller sees false and not the reason.
    const RespostaCanal r = co_await CanalMetodo(canais::avaliacaoLoja).chamar(QStringLiteral("disponivel"));
    co_return r.ok() && r.valor.toBool();
}

QCoro::Task<> JanelaOficial::pedir() const { co_await CanalMetodo(canais::avaliacaoLoja).invocar(QStringLiteral("pedir")); }

QCoro::Task<> JanelaOficial::abrirFicha(std::optional<QString> idLoja) const
{
    co_await CanalMetodo(canais::avaliacaoLoja).invocar(QStringLiteral("abrirFicha"), argsFicha(idLoja));
}

// ---- TextosAvaliacaoLoja

TextosAvaliacaoLoja TextosAvaliacaoLoja::de(const QString& codigo)
{
    // Only the part before the first hyphen or underscore counts: "es_MX" gives "es", index 3,
    // which operator[] reads from column 4.
    const QString base = codigo.toLower().split(QRegularExpression(QStringLiteral("[-_]"))).value(0);
    TextosAvaliacaoLoja t;
    // The order must match the text columns after the key, since the index found here selects the
    // column.
    static const QStringList linguas { QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("es") };
    const qsizetype i = linguas.indexOf(base);
    t.tabela_ = i < 0 ? 1 : int(i);
    return t;
}

QString TextosAvaliacaoLoja::operator[](const QString& chave) const
{
    for (const auto& linha : textos)
        if (chave == QLatin1String(linha[0]))
            return QString::fromUtf8(linha[size_t(1 + tabela_)]);
    return chave;
}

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

// Minutes east of UTC, negative to the west: UTC-3 gives -180.
int AvaliacaoLoja::fusoMin() const { return agora().toLocalTime().offsetFromUtc() / 60; }

// Closes the open stretch and adds it to the counter. Without an open stretch it does nothing, so
// repeated calls don't count time twice.
void AvaliacaoLoja::acumular()
{
    if (!desde_)
        return;
    // The lower bound keeps a clock that was set back from subtracting time.
    segundos_ += std::clamp<qint64>(desde_->secsTo(agora()), 0, maxTrechoS);
    desde_.reset();
}

// Removes the whole minutes and leaves the remainder: 125 seconds return 2 and leave 5. The caller
// must add them back if they are not delivered.
qint64 AvaliacaoLoja::tirarMinutos()
{
    const qint64 minutos = segundos_ / 60;
    segundos_ %= 60;
    return minutos;
}

// Requires a store channel, eligibility, no match in progress, the foreground and a pause since
// the last bad moment. With the default pause, a bad moment at 12:00:00 blocks until 12:03:00.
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
        cicloVida_ = connect(app, &QGuiApplication::applicationStateChanged, this, &AvaliacaoLoja::didChangeAppLifecycleState);
    primeiroPlano_ = !app || QGuiApplication::applicationState() == Qt::ApplicationActive;
    // Started in the background, no stretch is open until the app becomes active.
    desde_ = primeiroPlano_ ? std::optional(agora()) : std::nullopt;
}

void AvaliacaoLoja::didChangeAppLifecycleState(Qt::ApplicationState estado)
{
    primeiroPlano_ = estado == Qt::ApplicationActive;
    if (estado == Qt::ApplicationActive) {
        // A stretch survives a merely inactive state, so coming back from one must not move its
        // start.
        if (!desde_)
            desde_ = agora();
    } else if (estado == Qt::ApplicationHidden || estado == Qt::ApplicationSuspended) {
        // The stretch has to be closed first, since enviarUso sends only what is already in the
        // counter.
        acumular();
        enviarUso();
    }
}

QCoro::Task<> AvaliacaoLoja::enviarUso()
{
    if (!temBotao())
        co_return;
    // Taken before the wait, so a second report meanwhile cannot send the same minutes.
    const qint64 minutos = tirarMinutos();
    if (minutos <= 0)
        co_return;
    QPointer<AvaliacaoLoja> eu(this);
    const auto r = co_await comPrazo(api.uso(minutos, fusoMin()), prazoUso);
    // Added and not assigned, because more seconds may have been counted during the wait.
    if (eu && !r)
        segundos_ += minutos * 60; // kept for the next report
}

QCoro::Task<> AvaliacaoLoja::encerrar()
{
    if (!ligada_)
        co_return;
    // Cleared before the wait, so a second call returns at once.
    ligada_ = false;
    QObject::disconnect(cicloVida_);
    acumular();
    QPointer<AvaliacaoLoja> eu(this);
    co_await enviarUso();
    if (!eu)
        co_return;
    // Runs after the report, so minutes that a failed report put back are discarded and the next
    // session starts from zero.
    segundos_ = 0;
    partidas_ = 0;
    ultimoRuim_.reset();
    desde_.reset();
}

void AvaliacaoLoja::momentoRuim() { ultimoRuim_ = agora(); }

void AvaliacaoLoja::entrouEmPartida() { ++partidas_; }

// The floor at zero keeps an unmatched exit from cancelling out a later entry.
void AvaliacaoLoja::saiuDaPartida() { partidas_ = std::max(0, partidas_ - 1); }

// Goes through local conditions, platform availability and the server's answer, in that order, and
// stops at the first refusal. True means the request to the platform went through, not that a
// prompt appeared.
QCoro::Task<bool> AvaliacaoLoja::momentoBom(QString momento)
{
    if (!momentoAindaBom() || pedindo_)
        co_return false;
    QPointer<AvaliacaoLoja> eu(this);
    pedindo_ = true;
    // Releases the flag on every way out, and only if the object still exists.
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

    // Splits the running stretch so that time up to now is included while counting goes on from
    // this instant.
    if (desde_) {
        acumular();
        desde_ = agora();
    }
    const qint64 minutos = tirarMinutos();
    const auto r = co_await comPrazo(api.momento(plataforma().value_or(QString()), momento, minutos, fusoMin(), versaoApp), prazoMomento);
    if (!eu)
        co_return false;
    if (!r) {
        // With 130 seconds counted, 2 minutes were taken and 10 seconds left; adding 120 restores
        // 130. A reply that refuses the prompt restores nothing, as the minutes did arrive.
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

QCoro::Task<> AvaliacaoLoja::abrirFichaParaAvaliar()
{
    if (!temBotao())
        co_return;
    QPointer<AvaliacaoLoja> eu(this);
    std::optional<QString> id;
    // Only the App Store listing gets an identifier; on Google Play it stays empty.
    if (canal == CanalLoja::appStore)
        id = idLoja;
    try {
        co_await janela.abrirFicha(std::move(id));
    } catch (...) {
        co_return;
    }
    if (!eu)
        co_return;
    // The tap is reported only once the listing call succeeded, and a failed report is ignored
    // because the player already has the page.
    try {
        co_await api.tocouAvaliar(plataforma().value_or(QString()), versaoApp);
    } catch (...) {
    }
}

QWidget* botaoAvaliarJogo(AvaliacaoLoja& politica, const QString& lingua, const ConstrutorLinha& linha)
{
    if (!politica.temBotao() || !linha)
        return new QWidget;
    const auto t = TextosAvaliacaoLoja::de(lingua);
    // The row may outlive the policy object; a tap after that does nothing.
    QPointer<AvaliacaoLoja> p(&politica);
    return linha(t[QStringLiteral("botao")], t[politica.canal == CanalLoja::appStore ? QStringLiteral("sub_ios") : QStringLiteral("sub_play")],
        [p] {
            if (p)
                p->abrirFichaParaAvaliar();
        });
}
