/*
 * Serves texts from built-in tables and from downloaded language packs kept in the preferences.
 * The checks form a chain: the list must carry a valid signature, a pack must match the hash in
 * its list entry, and a text must use the same placeholders as the English one. iniciar() restores
 * the choice, the list and the wanted pack; atualizar() fetches a newer list. atualizar() and an
 * accepted escolher() end in seguirAparelho(), which gets a missing pack, settles the language and
 * notifies. Coroutines hold a QPointer because the object may be destroyed while they wait.
 */
#include "src/l10n/i18n_central.h"

#include "src/pacotes/cripto/cripto.h"

#include "plataforma/json.h"
#include "plataforma/preferencias.h"
#include "src/l10n/textos.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>

#include <qcoro/qcoronetworkreply.h>

#include <openssl/evp.h>

#include <set>
#include <vector>

#ifndef TARVIX_I18N_CHAVE_PUBLICA
#define TARVIX_I18N_CHAVE_PUBLICA ""
#endif
#ifndef TARVIX_I18N_BASE
#define TARVIX_I18N_BASE ""
#endif

// The entries of the last accepted list, in the list's own order, which disponiveis() keeps.
struct I18nCentral::Lista {
    std::vector<Json> entradas;
};

namespace {

const QString kPt = QStringLiteral("pt");
const QString kEn = QStringLiteral("en");
const QString kJa = QStringLiteral("ja");
const QString kAuto = QStringLiteral("auto");
const QString kPrefLingua = QStringLiteral("tx_lingua");

// The list and its signature are stored side by side so that iniciar() can verify the stored text
// again. For product "x" the keys are "i18n:x:lista" and "i18n:x:lista:sig".
QString prefLista(const QString& produto) { return QStringLiteral("i18n:%1:lista").arg(produto); }
QString prefAssinatura(const QString& produto) { return QStringLiteral("i18n:%1:lista:sig").arg(produto); }
QString prefPacote(const QString& produto, const QString& codigo)
{
    return QStringLiteral("i18n:%1:pac:").arg(produto) + codigo;
}

// Two or three lowercase letters, then optionally a hyphen and two to eight letters: "tl" and
// "zh-Hans" pass, "PT" and "es-419" do not.
bool codigoValido(const std::string& codigo)
{
    static const QRegularExpression re(QStringLiteral("^[a-z]{2,3}(?:-[A-Za-z]{2,8})?$"));
    return re.match(QString::fromStdString(codigo)).hasMatch();
}

// The names of the named values in a text ("{n}" gives "n").
QSet<QString> marcas(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    // A set ignores order and repeats, so "{a} of {b}" and "{b}: {a}" compare equal, while a
    // dropped or renamed placeholder does not.
    QSet<QString> nomes;
    for (auto it = re.globalMatch(texto); it.hasNext();)
        nomes.insert(it.next().captured(1));
    return nomes;
}

using cripto::base64Estrito;
using cripto::verificarEd25519;

// The first complete entry for the code, or null.
const Json* entradaCompleta(const std::vector<Json>& entradas, const QString& codigo)
{
    // The pointer returned refers into entradas, so it is good only until that list changes.
    const std::string c = codigo.toStdString();
    for (const Json& e : entradas)
        if (json::texto(e, "codigo") == c && json::texto(e, "status") == "completo")
            return &e;
    return nullptr;
}

// Checks a pack against its list entry and the English table; what survives, or none.
std::optional<I18nCentral::Tabela> lerPacote(const QString& produto, const QString& codigo,
    const QByteArray& bytes, const Json& entrada, const I18nCentral::Tabela& ingles)
{
    // The hash is taken over the raw bytes, before they are parsed. toHex() writes lowercase, so
    // the entry's hash must be lowercase as well.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    if (!entrada.is_object() || json::texto(entrada, "hash") != hash.toStdString())
        return std::nullopt;
    const std::optional<Json> doc = json::lerExterno(bytes);
    if (!doc || !doc->is_object())
        return std::nullopt;
    if (json::texto(*doc, "produto") != produto.toStdString() || json::texto(*doc, "idioma") != codigo.toStdString())
        return std::nullopt;
    // Compared as JSON values, so version 3 and version "3" differ.
    if (json::em(*doc, "versao") != json::em(entrada, "versao"))
        return std::nullopt;
    const Json& chaves = json::em(*doc, "chaves");
    if (!chaves.is_object() || chaves.empty())
        return std::nullopt;
    // One value that is not a text refuses the whole pack. This pass runs first so that
    // get<std::string>() below cannot throw.
    for (const auto& [k, v] : chaves.items())
        if (!v.is_string())
            return std::nullopt;

    I18nCentral::Tabela tab;
    // From here a bad text costs only its own key, and texto() falls back to English for it. "Olá
    // {nome}" against "Hello {name}" is left out, because the placeholder names differ.
    for (const auto& [k, v] : chaves.items()) {
        const QString chave = QString::fromStdString(k);
        auto en = ingles.constFind(chave);
        if (en == ingles.cend())
            continue;
        const QString texto = QString::fromStdString(v.get<std::string>());
        if (texto.trimmed().isEmpty() || marcas(texto) != marcas(*en))
            continue;
        tab.insert(chave, texto);
    }
    return tab;
}

// The pack's address, only when it stays on the service's host under "/i18n/v1/<produto>/".
std::optional<QUrl> enderecoPacote(const QUrl& base, const QString& produto, const std::string& url)
{
    // Trailing slashes go so that the join below adds exactly one: a base ending in "//" and a url
    // "a" give "/a" after the host.
    QString b = base.toString(QUrl::FullyEncoded);
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    // StrictMode makes a malformed address invalid, where the default mode would try to repair it.
    const QUrl u(b + QLatin1Char('/') + QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != base.scheme() || u.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || u.port() != base.port() || !u.userInfo().isEmpty())
        return std::nullopt;
    // Decoded so that an escaped "%2e%2e" is seen as ".." by the segment check. The slash closing
    // the prefix keeps a folder "abc" from passing for product "ab".
    const QString caminho = u.path(QUrl::FullyDecoded);
    if (!caminho.startsWith(QStringLiteral("/i18n/v1/") + produto + QLatin1Char('/')))
        return std::nullopt;
    // Dot segments would lead the request out of the folder once the path is normalised.
    for (const QString& seg : caminho.split(QLatin1Char('/')))
        if (seg == QLatin1String(".") || seg == QLatin1String(".."))
            return std::nullopt;
    if (caminho.contains(QLatin1Char('\\')))
        return std::nullopt;
    return u;
}

QNetworkRequest pedido(const QUrl& url, int tempoMs)
{
    QNetworkRequest r(url);
    // Aborts when no bytes move for this long, so the waiting coroutine resumes with an error
    // instead of hanging on a silent connection.
    r.setTransferTimeout(tempoMs);
    // The address was checked; a redirect must not take the request elsewhere.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
}

} // namespace

QString OpcoesI18n::chavePublicaPadrao() { return QStringLiteral(TARVIX_I18N_CHAVE_PUBLICA); }
QUrl OpcoesI18n::basePadrao() { return QUrl(QStringLiteral(TARVIX_I18N_BASE)); }

// cliente_ is read from opcoes_, since the parameter has been moved from by then; opcoes_ must
// therefore be declared before cliente_.
I18nCentral::I18nCentral(Tabelas embutidos, OpcoesI18n opcoes, QObject* pai)
    : Notificador(pai)
    , embutidos_(std::move(embutidos))
    , opcoes_(std::move(opcoes))
    , cliente_(opcoes_.cliente)
    , lista_(std::make_unique<Lista>())
{
    // desejado() calls this function without testing it, so it must not stay empty.
    if (!opcoes_.localeDoAparelho)
        opcoes_.localeDoAparelho = [] { return QLocale::system(); };
    // A malformed or weak key is no key: no downloaded language is ever accepted.
    if (cripto::chaveDeConfiguracao(opcoes_.chavePublica, "language list").isEmpty())
        opcoes_.chavePublica.clear();
}

I18nCentral::~I18nCentral() = default;

I18nCentral::Tabelas I18nCentral::tabelasEmbutidas()
{
    const TabelaTextos& tab = Textos::tabela();
    Tabela pt, en, ja;
    pt.reserve(tab.chaves.size());
    en.reserve(tab.chaves.size());
    ja.reserve(tab.chaves.size());
    // The three tables receive the same keys. A text missing in one language is stored empty,
    // which texto() treats as absent.
    for (const QString& k : tab.chaves) {
        const EntradaTexto& e = tab.textos[k];
        pt.insert(k, e.pt);
        en.insert(k, e.en);
        ja.insert(k, e.ja);
    }
    Tabelas t;
    t.insert(kPt, pt);
    t.insert(kEn, en);
    t.insert(kJa, ja);
    return t;
}

QNetworkAccessManager* I18nCentral::rede()
{
    // Created on first use and owned by this object, unless the options supplied a client.
    if (!cliente_)
        cliente_ = new QNetworkAccessManager(this);
    return cliente_;
}

// Reduces a locale tag to the code used by the tables and the list: "pt_BR" gives "pt", "fil-PH"
// gives "tl" and "zh-TW" gives "zh-Hans". The special cases come before the cut at the hyphen,
// which would leave only "zh" or "fil".
QString I18nCentral::normalizar(const QString& tag)
{
    const QString t = tag.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (t.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh-Hans");
    if (t.startsWith(QLatin1String("fil")) || t.startsWith(QLatin1String("tl")))
        return QStringLiteral("tl");
    const qsizetype i = t.indexOf(QLatin1Char('-'));
    return i < 0 ? t : t.left(i);
}

QLocale I18nCentral::localeDe(const QString& codigo)
{
    // codeToLanguage() takes a bare language code, so the script in "zh-Hans" has to be given
    // separately.
    if (codigo == QLatin1String("zh-Hans"))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::AnyTerritory);
    if (codigo == QLatin1String("tl"))
        return QLocale(QLocale::Filipino);
    return QLocale(QLocale::codeToLanguage(codigo));
}

QString I18nCentral::assinaturaDoCabecalho(const QString& valor)
{
    // The value runs to the next semicolon: "ed25519=AbC;v=1" gives "AbC".
    static const QRegularExpression re(QStringLiteral("ed25519=([^;]+)"));
    const auto m = re.match(valor);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString I18nCentral::texto(const QString& chave, const QString& lingua) const
{
    // Tries the asked language, then English, then Portuguese, looking in the built-in tables
    // before the packs for each. An empty text counts as missing, so a blank Japanese entry shows
    // the English one. When all three fail, the key itself is returned.
    for (const QString* codigo : { &lingua, &kEn, &kPt }) {
        const Tabela* tab = nullptr;
        auto e = embutidos_.constFind(*codigo);
        if (e != embutidos_.cend()) {
            tab = &*e;
        } else {
            auto p = pacotes_.constFind(*codigo);
            if (p != pacotes_.cend())
                tab = &*p;
        }
        if (!tab)
            continue;
        auto it = tab->constFind(chave);
        if (it != tab->cend() && !it->isEmpty())
            return *it;
    }
    return chave;
}

QList<IdiomaOferecido> I18nCentral::disponiveis() const
{
    QList<IdiomaOferecido> r;
    if (embutidos_.contains(kPt))
        r.append({ kPt, QStringLiteral("Português") });
    if (embutidos_.contains(kEn))
        r.append({ kEn, QStringLiteral("English") });
    if (embutidos_.contains(kJa))
        r.append({ kJa, QStringLiteral("日本語") });
    for (const Json& e : lista_->entradas) {
        if (json::texto(e, "status") != "completo")
            continue;
        const QString codigo = json::qtexto(e, "codigo");
        // A built-in language was added above, and texto() prefers its table to a pack, so a list
        // entry for it is skipped.
        if (embutidos_.contains(codigo))
            continue;
        r.append({ codigo, json::qtexto(e, "nome") });
    }
    return r;
}

QString I18nCentral::desejado() const
{
    if (escolhido_)
        return *escolhido_;
    // The device is asked on each call, so a changed system language is picked up the next time
    // the language is settled.
    return normalizar(opcoes_.localeDoAparelho().bcp47Name());
}

QString I18nCentral::resolver() const
{
    const QString w = desejado();
    if (embutidos_.contains(w))
        return w;
    // A downloaded language needs both its table in memory and a complete entry in the present
    // list. A pack stays in pacotes_ when a newer list drops its language, and English is then
    // used.
    if (!pacotes_.contains(w))
        return kEn;
    for (const IdiomaOferecido& d : disponiveis())
        if (d.codigo == w)
            return w;
    return kEn;
}

void I18nCentral::resolverENotificar()
{
    // Set before the notice so that listeners read the new language. The notice goes out even when
    // the language is the same as before.
    idioma_ = resolver();
    notificar();
}

bool I18nCentral::aceitarLista(const QByteArray& bytes, const QString& assinatura)
{
    // The signature covers the exact bytes received, so they are checked before parsing and must
    // be stored unchanged to verify again at the next start.
    if (!verificarEd25519(base64Estrito(opcoes_.chavePublica), base64Estrito(assinatura), bytes))
        return false;
    const std::optional<Json> doc = json::lerExterno(bytes);
    if (!doc || !doc->is_object())
        return false;
    const Json& nucleo = json::em(*doc, "nucleo");
    if (!nucleo.is_object() || json::texto(nucleo, "produto") != opcoes_.produto.toStdString()
        || !json::em(nucleo, "produto").is_string())
        return false;
    const Json& idiomas = json::em(nucleo, "idiomas");
    if (!idiomas.is_array())
        return false;
    // Entries are gathered apart and moved in at the end, so a refusal halfway leaves the former
    // list in place.
    std::vector<Json> entradas;
    std::set<std::string> vistos;
    for (const Json& e : idiomas) {
        if (!e.is_object())
            return false;
        const Json& codigo = json::em(e, "codigo");
        // One bad entry refuses the whole list. insert().second is false for a code already seen,
        // so a second "fr" is refused; the type test comes first because get() throws on anything
        // but a text.
        if (!codigo.is_string() || !codigoValido(codigo.get<std::string>())
            || !vistos.insert(codigo.get<std::string>()).second || !json::em(e, "nome").is_string())
            return false;
        entradas.push_back(e);
    }
    lista_->entradas = std::move(entradas);
    return true;
}

bool I18nCentral::aceitarPacote(const QString& codigo, const QByteArray& bytes)
{
    // The entry holds the hash that the bytes must match, so a list has to be accepted before any
    // pack can be.
    const Json* entrada = entradaCompleta(lista_->entradas, codigo);
    if (!entrada)
        return false;
    std::optional<Tabela> tab = lerPacote(opcoes_.produto, codigo, bytes, *entrada, embutidos_.value(kEn));
    if (!tab)
        return false;
    pacotes_.insert(codigo, std::move(*tab));
    return true;
}

QCoro::Task<> I18nCentral::iniciar()
{
    if (iniciado_)
        co_return;
    QPointer<I18nCentral> vivo(this);
    Preferencias& prefs = Preferencias::instancia();
    if (!prefs.carregada())
        co_await prefs.carregar();
    // Both tests are repeated after the wait: the object may be gone, or another call that waited
    // too may have finished first.
    if (!vivo || iniciado_)
        co_return;

    const std::optional<QString> lingua = prefs.texto(kPrefLingua);
    // A stored "auto" means the same as nothing stored: follow the device.
    if (lingua && !lingua->isEmpty() && *lingua != kAuto)
        escolhido_ = normalizar(*lingua);
    else
        escolhido_.reset();

    // The stored list goes through the same checks as a downloaded one. It comes before the pack
    // because a pack is looked up only for a language with a complete entry.
    if (const std::optional<QString> lista = prefs.texto(prefLista(opcoes_.produto)))
        aceitarLista(lista->toUtf8(), prefs.texto(prefAssinatura(opcoes_.produto)).value_or(QString()));

    const QString w = desejado();
    if (entradaCompleta(lista_->entradas, w)) {
        if (const std::optional<QString> pac = prefs.texto(prefPacote(opcoes_.produto, w)))
            aceitarPacote(w, pac->toUtf8());
    }
    iniciado_ = true;
    resolverENotificar();
}

QCoro::Task<> I18nCentral::atualizar()
{
    QPointer<I18nCentral> vivo(this);
    QString b = opcoes_.base.toString(QUrl::FullyEncoded);
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    const QUrl url(b + QLatin1Char('/') + opcoes_.produto + QStringLiteral("/idiomas"));
    // Without a base only the request is skipped; seguirAparelho() still runs and settles the
    // language from what is already held.
    if (url.isValid() && !opcoes_.base.isEmpty()) {
        std::unique_ptr<QNetworkReply> resposta(rede()->get(pedido(url, opcoes_.tempoListaMs)));
        co_await resposta.get();
        if (!vivo)
            co_return;
        const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Redirects are not followed, so a 302 can arrive without a network error; the status test
        // is what stops it.
        if (resposta->error() == QNetworkReply::NoError && status == 200) {
            const QString assinatura = assinaturaDoCabecalho(QString::fromLatin1(resposta->rawHeader("x-i18n-assinatura")));
            const QByteArray corpo = resposta->readAll();
            if (aceitarLista(corpo, assinatura)) {
                Preferencias& prefs = Preferencias::instancia();
                co_await prefs.definirTexto(prefLista(opcoes_.produto), QString::fromUtf8(corpo));
                co_await prefs.definirTexto(prefAssinatura(opcoes_.produto), assinatura);
                if (!vivo)
                    co_return;
            }
        }
    }
    co_await seguirAparelho();
}

QCoro::Task<> I18nCentral::seguirAparelho()
{
    QPointer<I18nCentral> vivo(this);
    // Only the newest call settles the language. If call 4 is still downloading when call 5
    // starts, it finds geracao_ at 5 and returns without a notice, though the pack it fetched
    // stays in pacotes_.
    const qint64 minha = ++geracao_;
    const QString w = desejado();
    if (!embutidos_.contains(w))
        co_await buscarPacote(w);
    if (!vivo || geracao_ != minha)
        co_return;
    resolverENotificar();
}

QCoro::Task<> I18nCentral::buscarPacote(QString codigo)
{
    QPointer<I18nCentral> vivo(this);
    const Json* achada = entradaCompleta(lista_->entradas, codigo);
    if (!achada)
        co_return;
    const Json entrada = *achada; // the list may be replaced while the pack downloads
    Preferencias& prefs = Preferencias::instancia();
    const QString chavePref = prefPacote(opcoes_.produto, codigo);
    // The stored pack is checked against the present entry. When the list announces new contents
    // the hash differs, so the old pack fails here and the download below replaces it.
    if (const std::optional<QString> guardado = prefs.texto(chavePref)) {
        if (auto tab = lerPacote(opcoes_.produto, codigo, guardado->toUtf8(), entrada, embutidos_.value(kEn))) {
            pacotes_.insert(codigo, std::move(*tab));
            co_return;
        }
    }
    const std::optional<QUrl> url = enderecoPacote(opcoes_.base, opcoes_.produto, json::texto(entrada, "url"));
    if (!url)
        co_return;
    std::unique_ptr<QNetworkReply> resposta(rede()->get(pedido(*url, opcoes_.tempoPacoteMs)));
    co_await resposta.get();
    if (!vivo)
        co_return;
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (resposta->error() != QNetworkReply::NoError || status != 200)
        co_return;
    const QByteArray corpo = resposta->readAll();
    auto tab = lerPacote(opcoes_.produto, codigo, corpo, entrada, embutidos_.value(kEn));
    if (!tab)
        co_return;
    pacotes_.insert(codigo, std::move(*tab));
    // No member is used after this wait, so vivo needs no further test. The pack already serves
    // texts from memory while it is being written.
    co_await prefs.definirTexto(chavePref, QString::fromUtf8(corpo));
}

QCoro::Task<> I18nCentral::escolher(std::optional<QString> codigo)
{
    QPointer<I18nCentral> vivo(this);
    Preferencias& prefs = Preferencias::instancia();
    // No code, or an empty one, means to follow the device again, so the choice is removed from
    // memory and from the preferences.
    if (!codigo || codigo->isEmpty()) {
        escolhido_.reset();
        co_await prefs.remover(kPrefLingua);
    } else {
        const QString c = normalizar(*codigo);
        bool oferecido = false;
        for (const IdiomaOferecido& d : disponiveis())
            oferecido = oferecido || d.codigo == c;
        // A language that is not on offer is ignored without an error: the former choice stays and
        // no notice is sent.
        if (!oferecido)
            co_return;
        // Set in memory before the write is awaited, so anything that asks for the wanted language
        // meanwhile already gets the new one.
        escolhido_ = c;
        co_await prefs.definirTexto(kPrefLingua, c);
    }
    if (!vivo)
        co_return;
    co_await seguirAparelho();
}

#include "moc_i18n_central.cpp"
