/*
 * Holds one table of texts per language and fills it from signed documents. Cached and downloaded
 * packs pass the same chain: the signature over the list's bytes, the list's entry for the
 * language, the pack's hash in that entry, then the product, language and version inside the pack.
 * The text lookup reads the accepted tables and falls back to the built-in texts, so a refusal at
 * some step leaves the current texts in use. A download is cached only after its pack was
 * accepted.
 */
#include "src/suporte/zyr_idiomas.h"

#include "plataforma/preferencias.h"
#include "src/l10n/zyr_textos.h"
#include "src/pacotes/cripto/cripto.h"
#include "src/suporte/zyr_api.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QRegularExpression>

namespace {

// The list and its signature are shared by the languages, the pack is stored per language: "pt"
// goes under "zyr:i18n:pt".
const QString prefLista = QStringLiteral("zyr:i18n:lista");
const QString prefAssinatura = QStringLiteral("zyr:i18n:sig");
QString prefPacote(const QString& lingua) { return QStringLiteral("zyr:i18n:") + lingua; }
constexpr qint64 maximoPacote = 2 * 1024 * 1024;
const std::string produtoPacotes = "zyr-relatos";

} // namespace

ZyrIdiomas::ZyrIdiomas(QString chavePublica, QUrl host, QNetworkAccessManager* cliente, QObject* pai)
    : QObject(pai)
    , chave_(cripto::chaveDeConfiguracao(chavePublica, "assistant language list"))
    , host_(std::move(host))
    , cliente_(cliente)
{
}

QString ZyrIdiomas::texto(const QString& chave, const QString& lingua) const
{
    // A language without an accepted pack counts as version 0. With version 2 accepted, this text
    // stays built in while the other keys come from the pack.
    if (chave == QLatin1String("consentimento_texto") && versoes_.value(lingua, 0) < 3)
        return ZyrTextos(lingua).t(chave);
    const auto p = pacotes_.constFind(lingua);
    // Keys inside a pack carry the "zyr." prefix, callers leave it out. A key the pack lacks falls
    // back alone, not the whole language.
    if (p != pacotes_.cend())
        if (auto it = p->constFind(QStringLiteral("zyr.") + chave); it != p->cend())
            return *it;
    return ZyrTextos(lingua).t(chave);
}

std::optional<qint64> ZyrIdiomas::versao(const QString& lingua) const
{
    const auto it = versoes_.constFind(lingua);
    return it == versoes_.cend() ? std::nullopt : std::optional<qint64>(*it);
}

QString ZyrIdiomas::assinaturaDe(const QByteArray& cabecalho)
{
    static const QRegularExpression re(QStringLiteral("ed25519=([^;]+)"));
    const auto m = re.match(QString::fromLatin1(cabecalho));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The signature covers the exact bytes, so a cached list must turn back into the same UTF-8 to be
// accepted again.
bool ZyrIdiomas::assinada(const QByteArray& corpo, const QString& assinatura) const
{
    if (chave_.isEmpty())
        return false;
    const QByteArray sig = cripto::base64Estrito(assinatura);
    return !sig.isEmpty() && cripto::verificarEd25519(chave_, sig, corpo);
}

// Expects a list whose signature was already checked. An entry that is not "completo" is passed
// over, so its language counts as absent.
std::optional<Json> ZyrIdiomas::entrada(const QByteArray& lista, const QString& lingua)
{
    const std::optional<Json> doc = json::lerExterno(lista);
    if (!doc || !doc->is_object())
        return std::nullopt;
    const Json& nucleo = json::em(*doc, "nucleo");
    if (!nucleo.is_object() || json::texto(nucleo, "produto") != produtoPacotes)
        return std::nullopt;
    const Json& idiomas = json::em(nucleo, "idiomas");
    if (!idiomas.is_array())
        return std::nullopt;
    for (const Json& e : idiomas)
        if (e.is_object() && json::texto(e, "codigo") == ss(lingua) && json::texto(e, "status") == "completo")
            return e;
    return std::nullopt;
}

// All or nothing: the two maps change only at the end, so a refused pack leaves the earlier one in
// use.
bool ZyrIdiomas::aceitar(const QByteArray& pacote, const Json& e, const QString& lingua)
{
    // Hashed as received, before parsing. The comparison is on lower-case hex, as toHex() writes
    // it.
    const QByteArray hash = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex();
    if (json::texto(e, "hash") != hash.toStdString())
        return false;
    const std::optional<Json> doc = json::lerExterno(pacote);
    if (!doc || !doc->is_object() || json::texto(*doc, "produto") != produtoPacotes || json::texto(*doc, "idioma") != ss(lingua))
        return false;
    const Json* v = json::campo(*doc, "versao");
    const Json* ve = json::campo(e, "versao");
    if (!v || !ve || !v->is_number_integer() || !ve->is_number_integer())
        return false;
    // Both read as signed: a huge unsigned value is no version.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        return false;
    const qint64 versao = v->get<qint64>();
    // The pack must repeat the list's version and may not go back: with 5 accepted, 5 is taken
    // again and 4 is refused.
    if (versao <= 0 || !ve->is_number_integer() || *v != *ve || versao < versoes_.value(lingua, 0))
        return false;
    const Json& chaves = json::em(*doc, "chaves");
    if (!chaves.is_object())
        return false;
    // Filled aside, so one value that is not a string discards the pack without touching the table
    // in use.
    QHash<QString, QString> tab;
    for (const auto& [k, t] : chaves.items()) {
        if (!t.is_string())
            return false;
        tab.insert(qs(k), qs(t.get<std::string>()));
    }
    // Table and version change together, because the consent rule in texto() judges the table by
    // this version.
    pacotes_.insert(lingua, std::move(tab));
    versoes_.insert(lingua, versao);
    return true;
}

QCoro::Task<> ZyrIdiomas::carregarCache(QString lingua)
{
    const Preferencias& p = Preferencias::instancia();
    const auto lista = p.texto(prefLista);
    const auto sig = p.texto(prefAssinatura);
    const auto pacote = p.texto(prefPacote(lingua));
    // All three parts are needed. The result is dropped on purpose: without an accepted pack the
    // built-in texts serve.
    if (lista && sig && pacote)
        aceitarDocumentos(lista->toUtf8(), *sig, pacote->toUtf8(), lingua);
    co_return;
}

bool ZyrIdiomas::aceitarDocumentos(const QByteArray& lista, const QString& assinatura, const QByteArray& pacote, const QString& lingua)
{
    if (!assinada(lista, assinatura))
        return false;
    const auto e = entrada(lista, lingua);
    return e && aceitar(pacote, *e, lingua);
}

std::optional<QUrl> ZyrIdiomas::enderecoPacote(const QUrl& host, const QString& url)
{
    // Tested on the raw text, before QUrl can normalise it.
    if (url.contains(QLatin1Char('\\')) || url.contains(QLatin1String("%2e"), Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl relativo(url, QUrl::StrictMode);
    if (!relativo.isValid())
        return std::nullopt;
    // "zyr-relatos/pt.json" becomes "/i18n/v1/zyr-relatos/pt.json", while "../x" becomes "/i18n/x"
    // and fails the prefix test below.
    const QUrl base = host.resolved(QUrl(QStringLiteral("/i18n/v1/")));
    const QUrl u = base.resolved(relativo);
    const int porta = host.scheme() == QLatin1String("https") ? 443 : 80;
    if (!u.isValid() || u.scheme() != host.scheme() || u.host().compare(host.host(), Qt::CaseInsensitive) != 0
        || u.port(porta) != host.port(porta) || !u.userInfo().isEmpty())
        return std::nullopt;
    const QString caminho = u.path(QUrl::FullyEncoded);
    if (!caminho.startsWith(QStringLiteral("/i18n/v1/zyr-relatos/")) || caminho.contains(QLatin1String("%2e"), Qt::CaseInsensitive)
        || caminho.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return std::nullopt;
    return u;
}

QCoro::Task<> ZyrIdiomas::baixar(QString lingua)
{
    QPointer<ZyrIdiomas> eu(this);
    // Without a key nothing could be accepted: nothing is fetched.
    if (!cliente_ || chave_.isEmpty())
        co_return;
    auto tl = trocarZyr(*cliente_, "GET", host_.resolved(QUrl(QStringLiteral("/i18n/v1/zyr-relatos/idiomas"))), {}, {}, prazo, maximoPacote);
    const TrocaZyr lista = co_await std::move(tl);
    // The object or the network client may have been destroyed during the wait, so both are tested
    // before members are read.
    if (!eu || !cliente_ || lista.status != 200)
        co_return;
    const QString sig = assinaturaDe(lista.cabecalho("x-i18n-assinatura"));
    if (!assinada(lista.corpo, sig))
        co_return;
    const std::optional<Json> e = entrada(lista.corpo, lingua);
    if (!e)
        co_return;
    const std::optional<QUrl> url = enderecoPacote(host_, json::qtexto(*e, "url"));
    if (!url)
        co_return;
    auto tp = trocarZyr(*cliente_, "GET", *url, {}, {}, prazo, maximoPacote);
    const TrocaZyr pacote = co_await std::move(tp);
    if (!eu || pacote.status != 200 || !aceitar(pacote.corpo, *e, lingua))
        co_return;
    // From here on only locals and the preferences singleton are used, so `eu` needs no further
    // test. The three writes are separate; if they stop halfway, a pack that does not match the
    // stored list is refused at the next load.
    Preferencias& p = Preferencias::instancia();
    auto g1 = p.definirTexto(prefLista, QString::fromUtf8(lista.corpo));
    co_await std::move(g1);
    auto g2 = p.definirTexto(prefAssinatura, sig);
    co_await std::move(g2);
    auto g3 = p.definirTexto(prefPacote(lingua), QString::fromUtf8(pacote.corpo));
    co_await std::move(g3);
}

QCoro::Task<> ZyrIdiomas::atualizar(QString lingua)
{
    // One download at a time: a caller that comes while one runs shares it, whatever its language.
    if (baixando_) {
        // A copy, because the running call resets baixando_ before it wakes those who wait.
        const Conclusao<> c = *baixando_;
        co_await c;
        co_return;
    }
    QPointer<ZyrIdiomas> eu(this);
    Conclusao<> fim;
    baixando_ = fim;
    try {
        auto t = baixar(lingua);
        // Failures are swallowed so that the end below is reached and waiters are not left
        // hanging.
        co_await std::move(t);
    } catch (...) {
    }
    // Cleared before the waiters wake: one that calls atualizar() again then starts a new download
    // instead of joining the finished one. `fim` is local, so they wake even when the object is
    // gone.
    if (eu)
        baixando_.reset();
    fim.concluir();
}

#include "moc_zyr_idiomas.cpp"
