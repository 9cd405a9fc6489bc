/*
 * Loads two documents, the release notes and the guide, each from several sources in turn, and
 * answers queries about them. The notes come from the server, then the preferences, then the
 * shipped copy; the first usable list is cached for the run and feeds the notice shown after an
 * update. The guide works the other way round: a local copy is chosen first and handed out, while
 * a request in the background may replace it later. links and blocos read only the guide currently
 * held, so carregar has to run before they return anything.
 */
#include "src/estado/novidades.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/rede/api.h"
#include "src/rede/config.h"
#include "src/rede/resposta_rede.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <memory>

namespace {

const QString prefNovidades = QStringLiteral("tx_novidades");
const QString prefVista = QStringLiteral("tx_novidade_vista");
const QString prefGuia = QStringLiteral("tx_guia_json");
const QString ativoNovidades = QStringLiteral("assets/novidades/novidades.json");
const QString ativoGuia = QStringLiteral("assets/dados/guia.json");
constexpr qint64 limiteDocumento = 1 << 20;
constexpr std::chrono::milliseconds prazoNovidades { 8'000 };
constexpr std::chrono::milliseconds prazoGuia { 10'000 };
constexpr std::int64_t intervaloGuiaMs = 600'000;

// Shared by the whole run. No value means nothing was loaded yet, while an empty list counts as
// loaded and stops further attempts.
std::optional<std::vector<EntradaNovidade>>& carregadas()
{
    static std::optional<std::vector<EntradaNovidade>> v;
    return v;
}

// Read once, when the list is taken as the one of this run.
const std::vector<EntradaNovidade>& guardar(const std::vector<Json>& lista)
{
    std::vector<EntradaNovidade> r;
    r.reserve(lista.size());
    for (const Json& e : lista)
        r.push_back(EntradaNovidade::ler(e));
    carregadas() = std::move(r);
    return *carregadas();
}

// Monotonic milliseconds of the last guide refresh; no value until the first one, which therefore
// goes out without waiting.
std::optional<std::int64_t>& ultimaBusca()
{
    static std::optional<std::int64_t> t;
    return t;
}

// A plain GET with a bound on time and size; the body only for status 200.
QCoro::Task<std::optional<QByteArray>> obter(QUrl url, std::chrono::milliseconds prazo)
{
    auto rede = std::make_unique<QNetworkAccessManager>();
    rede->setCookieJar(nullptr);
    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = rede->get(pedido);
    // This timer bounds the whole transfer, since the wait inside the loop has no limit of its
    // own.
    Temporizador t = Relogio::atual().depois(r, prazo, [r] { abortarResposta(r); });
    QByteArray corpo;
    // A finished reply can still hold unread bytes, so the loop ends only when both conditions are
    // met.
    while (!r->isFinished() || r->bytesAvailable() > 0) {
        if (r->bytesAvailable() == 0)
            co_await qCoro(r).waitForReadyRead(std::chrono::milliseconds(-1));
        // Checked before appending, so the body never grows past the limit: exactly 1,048,576
        // bytes pass, one more drops the document.
        if (corpo.size() + r->bytesAvailable() > limiteDocumento) {
            t.cancelar();
            r->abort();
            co_return std::nullopt;
        }
        corpo += r->readAll();
    }
    t.cancelar();
    // Redirects are not followed, so a 3xx reply fails the status test here even when it carries
    // no network error.
    const bool ok = r->error() == QNetworkReply::NoError && r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    r->deleteLater();
    if (!ok)
        co_return std::nullopt;
    co_return corpo;
}

// A shipped document: the downloaded pack's copy, else the one compiled into the application.
QCoro::Task<std::optional<QByteArray>> lerAtivo(QString chave)
{
    // Any failure to load becomes an absent value, which lets callers move on without handling
    // exceptions.
    try {
        auto t = leitorAtivos().load(std::move(chave));
        co_return co_await std::move(t);
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<QString> Novidades::versaoDoCanal()
{
    const auto r = co_await CanalMetodo(canais::versaoApp).chamar(QStringLiteral("info"));
    co_return r.ok() ? r.valor.toMap().value(QStringLiteral("versao")).toString() : QString();
}

namespace {

// Not a number or missing counts as 0.
int parte(const QStringList& p, int i)
{
    if (i >= p.size())
        return 0;
    bool ok = false;
    const int n = p[i].toInt(&ok);
    return ok ? n : 0;
}

// The text of a value in a language, else English, else Portuguese.
QString naLingua(const Json& valor, const QString& lingua, bool comPortugues)
{
    if (!valor.is_object())
        return {};
    QStringList ordem { lingua, QStringLiteral("en") };
    if (comPortugues)
        ordem << QStringLiteral("pt");
    // The first non-empty text wins: for "fr" the order is fr, en and, if allowed, pt. An empty
    // translation counts as missing.
    for (const QString& l : ordem) {
        const std::string t = json::texto(valor, ss(l));
        if (!t.empty())
            return qs(t);
    }
    return {};
}

// Wraps the entries in the shape versoes() reads, so the saved copy goes through the same path as
// a server reply. Other top-level fields are not kept.
Json documentoDe(const std::vector<Json>& lista)
{
    Json d = Json::object();
    d["versoes"] = Json::array();
    for (const Json& e : lista)
        d["versoes"].push_back(e);
    return d;
}

// Runs without anyone awaiting it, so every exception ends here and the guide already held stays
// in use.
QCoro::Task<> buscarGuia(Api* api)
{
    try {
        const RespostaApi r = co_await api->cru(QStringLiteral("GET"), QStringLiteral("/guia"), std::nullopt, prazoGuia);
        if (r.status != 200 || !GuiaConteudo::valido(r.corpo))
            co_return;
        // An unchanged document is neither set nor written again, which spares the observable and
        // the preferences a pointless update.
        const Json& agora = GuiaConteudo::atual().valor();
        if (!agora.is_null() && agora.dump() == r.corpo.dump())
            co_return;
        GuiaConteudo::atual().definir(r.corpo);
        co_await Preferencias::instancia().definirTexto(prefGuia, qs(r.corpo.dump()));
    } catch (...) {
    }
}

} // namespace

QUrl Novidades::endereco = QUrl(Config::baseSite() + QStringLiteral("/novidades/tarvix/novidades.json"));

void Novidades::esquecer() { carregadas().reset(); }

std::optional<std::vector<Json>> Novidades::versoes(const Json& doc)
{
    if (!doc.is_object())
        return std::nullopt;
    // Null gives an empty list, and any other kind that is not an array gives no value. Entries
    // that are not objects are dropped without failing the rest.
    const Json& v = json::em(doc, "versoes");
    if (v.is_null())
        return std::vector<Json> {};
    if (!v.is_array())
        return std::nullopt;
    std::vector<Json> r;
    for (const Json& e : v)
        if (e.is_object())
            r.push_back(e);
    return r;
}

QCoro::Task<std::vector<EntradaNovidade>> Novidades::carregar()
{
    if (carregadas()) {
        // A named copy: g++ 12 moves out of the cached list when it is returned directly.
        std::vector<EntradaNovidade> copia = *carregadas();
        co_return copia;
    }
    if (const auto corpo = co_await obter(endereco, prazoNovidades)) {
        if (const auto doc = json::lerExterno(*corpo)) {
            const auto lista = versoes(*doc);
            // An empty server list is not accepted, so it cannot overwrite the saved notes; the
            // search goes on to the preferences.
            if (lista && !lista->empty()) {
                co_await Preferencias::instancia().definirTexto(prefNovidades, qs(documentoDe(*lista).dump()));
                std::vector<EntradaNovidade> copia = guardar(*lista);
                co_return copia;
            }
        }
    }
    if (const auto salvo = Preferencias::instancia().texto(prefNovidades)) {
        if (const auto doc = json::lerExterno(salvo->toUtf8())) {
            const auto lista = versoes(*doc);
            if (lista && !lista->empty()) {
                std::vector<EntradaNovidade> copia = guardar(*lista);
                co_return copia;
            }
        }
    }
    if (const auto bytes = co_await lerAtivo(ativoNovidades)) {
        if (const auto doc = json::lerExterno(*bytes)) {
            // Unlike the two sources above, the shipped copy may be empty and is still cached,
            // because no source follows it.
            if (const auto lista = versoes(*doc)) {
                std::vector<EntradaNovidade> copia = guardar(*lista);
                co_return copia;
            }
        }
    }
    // Nothing was cached on this path, so the next call tries every source again.
    co_return std::vector<EntradaNovidade> {};
}

int Novidades::cmp(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    // Parts are compared as numbers, not text: "1.10.0" against "1.9.5" gives 10 - 9 = 1, so the
    // first is newer. Missing parts are 0, making "1.2" equal to "1.2.0", and a fourth part is
    // ignored.
    for (int i = 0; i < 3; ++i) {
        const int d = parte(pa, i) - parte(pb, i);
        if (d != 0)
            return d;
    }
    return 0;
}

QCoro::Task<> Novidades::avisoSeVersaoNova(QWidget* contexto, AvisoNovidades mostrar, VersaoAtual versao)
{
    // The widget may be destroyed while the version, the preferences or the notes are awaited; the
    // pointer then turns null and nothing is shown.
    QPointer<QWidget> tela(contexto);
    const QString atual = co_await versao();
    // The old value has to be read before the current version replaces it. Storing it ahead of the
    // load means the notice is tried once per update, even if no notes turn up. A first run has no
    // old value and shows nothing.
    const auto vista = Preferencias::instancia().texto(prefVista);
    co_await Preferencias::instancia().definirTexto(prefVista, atual);
    if (!vista || *vista == atual)
        co_return;
    const std::vector<EntradaNovidade> todas = co_await carregar();
    std::vector<EntradaNovidade> escolhidas;
    for (const EntradaNovidade& e : todas) {
        // The old version is excluded and the current one included: going from 1.2.0 to 1.4.0
        // picks 1.3.0 and 1.4.0. After a downgrade no entry fits. At most three are taken, in the
        // document's order.
        if (cmp(e.versao, *vista) > 0 && cmp(e.versao, atual) <= 0)
            escolhidas.push_back(e);
        if (escolhidas.size() == 3)
            break;
    }
    if (escolhidas.empty() || !tela || !mostrar)
        co_return;
    co_await mostrar(tela, std::move(escolhidas));
}

Observavel<Json>& GuiaConteudo::atual()
{
    static Observavel<Json> a;
    return a;
}

void GuiaConteudo::esquecer()
{
    // Clearing the moment too lets the next carregar send a request at once instead of waiting out
    // the interval.
    atual().definir(Json());
    ultimaBusca().reset();
}

bool GuiaConteudo::valido(const Json& doc) { return doc.is_object() && json::em(doc, "secoes").is_object(); }

QCoro::Task<std::optional<Json>> GuiaConteudo::carregar(Api* api)
{
    if (atual().valor().is_null()) {
        std::optional<Json> salvo;
        if (const auto t = Preferencias::instancia().texto(prefGuia))
            if (auto d = json::lerExterno(t->toUtf8()); d && valido(*d))
                salvo = std::move(*d);
        std::optional<Json> embutido;
        if (const auto bytes = co_await lerAtivo(ativoGuia))
            if (auto d = json::lerExterno(*bytes); d && valido(*d))
                embutido = std::move(*d);
        // Versions compare as whole numbers: 2.7 counts as 2, and a value that is not finite as 0.
        const auto versaoDe = [](const Json& d) {
            const double v = json::numeroOu(d, "versao", 0);
            return std::isfinite(v) ? std::trunc(v) : 0.0;
        };
        std::optional<Json> escolhido = salvo;
        // The shipped guide wins only when strictly newer, as after an application update: saved 3
        // and shipped 4 picks the shipped one, while a tie keeps the saved one.
        if (embutido && (!salvo || versaoDe(*salvo) < versaoDe(*embutido)))
            escolhido = embutido;
        // Tested again because another call may have set a document while the shipped copy was
        // being read, and that one must not be overwritten.
        if (escolhido && atual().valor().is_null())
            atual().definir(*escolhido);
    }
    const std::int64_t agora = Relogio::atual().monotonoMs();
    if (!ultimaBusca() || agora - *ultimaBusca() > intervaloGuiaMs) {
        // Recorded before the request starts, so a failed refresh also waits the full interval and
        // overlapping calls do not send a second one.
        ultimaBusca() = agora;
        if (api)
            buscarGuia(api);
    }
    const Json& d = atual().valor();
    co_return d.is_null() ? std::nullopt : std::optional<Json>(d);
}

QList<LinkGuia> GuiaConteudo::links(const QString& lingua)
{
    QList<LinkGuia> r;
    const Json lista = json::lista(json::em(json::em(atual().valor(), "secoes"), "politicas"), "links");
    for (const Json& e : lista) {
        if (!e.is_object())
            continue;
        const QString url = json::qtexto(e, "url");
        // Links with any other scheme are left out of the list.
        if (!url.startsWith(QLatin1String("https://")))
            continue;
        // Labels do not fall back to Portuguese here, so a link may come back with an empty label.
        r.append({ json::qtexto(e, "id"), naLingua(json::em(e, "rotulo"), lingua, false), url });
    }
    return r;
}

QList<BlocoGuia> GuiaConteudo::blocos(const QString& secao, const QString& lingua)
{
    QList<BlocoGuia> r;
    const Json lista = json::lista(json::em(json::em(atual().valor(), "secoes"), ss(secao)), "blocos");
    for (const Json& e : lista) {
        if (!e.is_object())
            continue;
        BlocoGuia b { naLingua(json::em(e, "t"), lingua, true), naLingua(json::em(e, "x"), lingua, true) };
        // A block needs a title or a text; one of them alone is enough.
        if (b.titulo.isEmpty() && b.texto.isEmpty())
            continue;
        r.append(b);
    }
    return r;
}
