#include "src/estado/ao_vivo.h"

#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ms = std::chrono::milliseconds;
const QString caminhoEspera = QStringLiteral("/aovivo/espera");
constexpr ms prazoLongo { 40'000 };
constexpr ms prazoCurto { 12'000 };
constexpr ms esperaSemToken { 5'000 };
constexpr ms esperaServicoDesligado { 60'000 };
constexpr ms esperaModoCurto { 30'000 };
// A reply with nothing new is followed by the next request no sooner than a second after the
// last one started; one that delivered events, no sooner than the floor of every poll.
constexpr std::int64_t intervaloSemNovidadeMs = 1'000;

// Ids and cursors from the server: whole numbers within qint64.
std::optional<qint64> inteiroDe(const Json& j, std::string_view k)
{
    return json::truncado(j, k, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

// The server's cursor is sent back exactly as given: a number beyond qint64 (or not finite) is
// malformed and no cursor at all, never a clamped one. A real is truncated.
std::optional<qint64> cursorDe(const Json& corpo)
{
    const Json& v = json::em(corpo, "cursor");
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u <= std::uint64_t(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(qint64(u)) : std::nullopt;
    }
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // -2^63 is exact as a double; 2^63 is the first value past the top.
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return qint64(d);
    }
    return std::nullopt;
}

Json corpoEspera(const std::optional<qint64>& cursor, bool curto)
{
    Json c = Json::object();
    c["desde"] = cursor ? Json(*cursor) : Json(nullptr);
    c["hold"] = !curto;
    return c;
}

} // namespace

// ---- AoVivoEvento

AoVivoEvento AoVivoEvento::fromJson(const Json& mapa)
{
    AoVivoEvento e;
    e.id = inteiroDe(mapa, "id").value_or(0);
    e.tipo = json::qtexto(mapa, "tipo");
    e.dados = json::mapa(mapa, "dados");
    return e;
}

QString AoVivoEvento::texto(const QString& lingua) const
{
    const Json& i18n = json::em(dados, "i18n");
    if (i18n.is_object()) {
        const std::string l = ss(lingua);
        const Json* entrada = nullptr;
        for (const std::string& k : { l, std::string("en"), std::string("pt") }) {
            const auto it = i18n.find(k);
            if (it != i18n.end() && !it->is_null()) {
                entrada = &*it;
                break;
            }
        }
        if (entrada && entrada->is_object() && entrada->contains("titulo") && !(*entrada)["titulo"].is_null()) {
            const Json& t = (*entrada)["titulo"];
            return t.is_string() ? qs(t.get<std::string>()) : qs(t.dump());
        }
    }
    const Json& t = json::em(dados, "titulo");
    if (t.is_null())
        return {};
    return t.is_string() ? qs(t.get<std::string>()) : qs(t.dump());
}

// ---- AoVivo

AoVivo::AoVivo(AoSessaoPerdida aoSessaoPerdida, AoEventos aoEventos, Enviar enviar, TokenAtual tokenAtual, QObject* pai)
    : Notificador(pai)
    , aoSessaoPerdida_(std::move(aoSessaoPerdida))
    , aoEventos_(std::move(aoEventos))
    , enviar_(std::move(enviar))
    , tokenAtual_(std::move(tokenAtual))
{
}

AoVivo::~AoVivo()
{
    ++geracao_;
    QObject::disconnect(cicloVida_);
}

void AoVivo::definirEstado(AoVivoEstado e)
{
    if (estado_ == e)
        return;
    estado_ = e;
    notificar();
}

QCoro::Task<> AoVivo::iniciar(QString chave)
{
    if (ligado_ && chave_ == chave)
        co_return;
    parar();
    chave_ = chave;
    const qint64 g = geracao_;

    QPointer<AoVivo> eu(this);
    auto& prefs = Preferencias::instancia();
    if (!prefs.carregada())
        co_await prefs.carregar();
    // A stop or another start while the preferences were read wins.
    if (!eu || geracao_ != g || chave_ != chave)
        co_return;
    cursor_ = prefs.inteiro(prefixo_ + chave);

    ligado_ = true;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        cicloVida_ = connect(app, &QGuiApplication::applicationStateChanged, this, &AoVivo::aoMudarEstadoDoApp);
    laco();
}

void AoVivo::parar()
{
    if (ligado_)
        QObject::disconnect(cicloVida_);
    ligado_ = false;
    // Always bumped, so that a start still reading its cursor does not go on after a stop.
    ++geracao_;
    vistos_.clear();
    vistosOrdem_.clear();
    definirEstado(AoVivoEstado::desligado);
}

void AoVivo::aoMudarEstadoDoApp(Qt::ApplicationState estadoDoApp)
{
    const bool frente = estadoDoApp == Qt::ApplicationActive;
    if (frente == primeiroPlano_)
        return;
    primeiroPlano_ = frente;
    ++geracao_;
    if (frente && ligado_)
        laco();
}

QCoro::Task<> AoVivo::salvarCursor(QString chave, qint64 n)
{
    if (chave_ == chave)
        cursor_ = n;
    // Under the key the events came for, even when another account started meanwhile.
    co_await Preferencias::instancia().definirInteiro(prefixo_ + chave, n);
}

QCoro::Task<> AoVivo::laco()
{
    QPointer<AoVivo> eu(this);
    const qint64 g = ++geracao_;
    try {
        int falhas = 0;
        bool curto = false;
        while (eu && ligado_ && primeiroPlano_ && geracao_ == g) {
            const std::optional<QString> token = tokenAtual_ ? tokenAtual_() : std::nullopt;
            if (!token || token->isEmpty()) {
                co_await Relogio::atual().esperar(esperaSemToken);
                continue;
            }

            const std::int64_t t0 = Relogio::atual().monotonoMs();
            const std::optional<QString> chave = chave_;
            AoVivoHttpResult r;
            bool falhou = !enviar_;
            if (enviar_) {
                const ms prazo = curto ? prazoCurto : prazoLongo;
                Json corpo = corpoEspera(cursor_, curto);
                try {
                    r = co_await enviar_(caminhoEspera, std::move(corpo), token, prazo);
                } catch (...) {
                    falhou = true;
                }
            }
            if (!eu || geracao_ != g)
                co_return;

            if (!falhou && r.status == 401) {
                parar();
                if (aoSessaoPerdida_)
                    co_await aoSessaoPerdida_();
                co_return;
            }
            if (!falhou && r.status == 404) {
                co_await Relogio::atual().esperar(esperaServicoDesligado);
                continue;
            }
            if (falhou || r.status != 200) {
                falhas = std::min(falhas + 1, 3);
                if (falhas <= 2) {
                    co_await Relogio::atual().esperar(ms(2'000 * falhas));
                } else {
                    definirEstado(AoVivoEstado::consultaCurta);
                    co_await Relogio::atual().esperar(esperaModoCurto);
                    curto = true;
                }
                continue;
            }

            definirEstado(AoVivoEstado::conectado);
            falhas = 0;
            curto = false;

            const std::optional<qint64> cursor = cursorDe(r.corpo);
            std::vector<AoVivoEvento> novos;
            const Json& eventos = json::em(r.corpo, "eventos");
            if (eventos.is_array()) {
                for (const Json& e : eventos) {
                    if (!e.is_object())
                        continue;
                    AoVivoEvento ev = AoVivoEvento::fromJson(e);
                    if (ev.id < 1 || vistos_.contains(ev.id))
                        continue;
                    vistos_.insert(ev.id);
                    vistosOrdem_.append(ev.id);
                    novos.push_back(std::move(ev));
                }
            }
            if (vistosOrdem_.size() > maxVistos)
                vistos_.remove(vistosOrdem_.takeFirst());

            // Saved before its events are handed over, so a handler that fails or takes long
            // never gets the same events twice.
            if (cursor && chave)
                co_await salvarCursor(*chave, *cursor);
            else if (cursor && chave_ == chave)
                cursor_ = *cursor;
            if (!eu)
                co_return;
            const bool entregou = !novos.empty();
            if (entregou && aoEventos_) {
                try {
                    co_await aoEventos_(std::move(novos));
                } catch (...) {
                    // The handler's own failures do not stop the channel.
                }
                if (!eu)
                    co_return;
            }
            if (geracao_ != g)
                co_return;

            const std::int64_t passou = Relogio::atual().monotonoMs() - t0;
            const std::int64_t piso = entregou ? intervaloMinimo.count() : intervaloSemNovidadeMs;
            if (passou < piso)
                co_await Relogio::atual().esperar(ms(piso - passou));
        }
    } catch (...) {
        // Nothing escapes into the event loop.
    }
}

#include "moc_ao_vivo.cpp"
