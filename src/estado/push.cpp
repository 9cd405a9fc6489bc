/*
 * Sets the news topic subscriptions through a method channel and reports the platform's age range
 * to the server. The tasks that call out wrap their work in a catch-all, so a failure ends that
 * run early while the caller sees a normal finish. Nothing is remembered about a failed run; the
 * next call starts from the beginning.
 */
#include "src/estado/push.h"

#include "plataforma/canais.h"
#include "plataforma/json.h"
#include "plataforma/nomes_canais.h"
#include "src/rede/api.h"

namespace {

QVariantMap argumentosTopico(const char* nome)
{
    QVariantMap m;
    m.insert(QStringLiteral("topico"), QString::fromLatin1(nome));
    return m;
}

Json corpoFaixa(const QString& faixa)
{
    Json j = Json::object();
    j["fonte"] = "play_age_signals";
    j["faixa"] = ss(faixa);
    return j;
}

// Throws on any failure of the push service; the callers stop at the first one.
QCoro::Task<> topico(const char* nome, bool assinar)
{
    const QString metodo = assinar ? QStringLiteral("assinar") : QStringLiteral("cancelar");
    co_await CanalMetodo(canais::pushTopicos).invocar(metodo, argumentosTopico(nome));
}

} // namespace

QCoro::Task<> Push::iniciar() { co_return; }

QCoro::Task<> Push::ligar(Api*, bool) { co_return; }

QCoro::Task<> Push::desligarTopico()
{
    // One try covers both calls, so when cancelling the site topic throws, the play topic is not
    // attempted.
    try {
        co_await topico(topicoSite, false);
        co_await topico(topicoPlay, false);
    } catch (...) {
    }
}

QCoro::Task<> Push::sincronizarPreferencias(Api* api)
{
    try {
        const Json conta = co_await api->get(QStringLiteral("/conta"));
        const Json prefs = json::mapa(conta, "prefs");
        const Json categorias = json::mapa(prefs, "push_categorias");
        // Only an explicit false turns news off: std::nullopt differs from false and counts as
        // yes. A true pushMenorDesligado overrides both preferences.
        const bool quer = json::booleano(prefs, "notificacoes") != std::optional<bool>(false) && !json::verdade(conta, "pushMenorDesligado")
            && json::booleano(categorias, "novidades") != std::optional<bool>(false);
        // The play topic is cancelled whatever the preferences say. If that throws, the site topic
        // is left as it was.
        co_await topico(topicoPlay, false);
        co_await topico(topicoSite, quer);
    } catch (...) {
    }
}

bool Push::destinoRelatos(const QMap<QString, QString>& dados)
{
    if (dados.value(QStringLiteral("link")) != QLatin1String("relatos"))
        return false;
    // A message without "produto" is accepted; one that names another product is not.
    return !dados.contains(QStringLiteral("produto")) || dados.value(QStringLiteral("produto")) == QLatin1String("tarvix");
}

Fluxo<QMap<QString, QString>>& Push::toques()
{
    // Built on the first call and shared from then on, so whoever emits and whoever listens meet
    // on the same stream.
    static Fluxo<QMap<QString, QString>> f;
    return f;
}

Fluxo<std::monostate>& Push::avisosDeRelato()
{
    static Fluxo<std::monostate> f;
    return f;
}

Fluxo<std::monostate>& Push::avisosDeVersao()
{
    static Fluxo<std::monostate> f;
    return f;
}

QCoro::Task<> Idade::conferir(Api* api)
{
    try {
        const QVariant resposta = co_await CanalMetodo(canais::sinalIdade).invocar(QStringLiteral("faixa"));
        QString faixa = resposta.toMap().value(QStringLiteral("faixa")).toString();
        if (faixa.isEmpty())
            faixa = QStringLiteral("desconhecida");
        // A missing or empty range was turned into "desconhecida" above, so both cases end here
        // and nothing is posted.
        if (faixa == QLatin1String("desconhecida"))
            co_return;
        co_await api->post(QStringLiteral("/conta/faixa-etaria"), corpoFaixa(faixa));
    } catch (...) {
    }
}
