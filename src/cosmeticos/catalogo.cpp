/*
 * Fetches a published catalogue of cosmetic items, checks each document strictly and keeps
 * accepted ones in the disk cache. edicao() yields the current edition, sharing one running update
 * among its callers; atualizar tries the main origin and then the mirror. Pages, single items and
 * indexes asked for by version go through documento, which prefers a cached copy and otherwise
 * downloads, converts and only then stores. An edition remembers the origin that supplied it, so
 * its pages and media are addressed under that same origin. Refused documents and failed requests
 * are thrown as ErroCatalogo, whose type tells them apart.
 */
#include "src/cosmeticos/catalogo.h"

#include "plataforma/conclusao.h"
#include "plataforma/endereco_seguro.h"
#include "plataforma/tarefa_solta.h"
#include "src/cosmeticos/cache.h"
#include "src/pacotes/espera_rede.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <array>
#include <limits>

namespace {

using Tipo = ErroCatalogo::Tipo;
constexpr Relogio::ms limiteEspera(10'000);
constexpr int maxTotal = 9600;
constexpr int maxPaginasVarridas = 400;

[[noreturn]] void formato(const QString& m) { throw ErroCatalogo(Tipo::formato, m); }
[[noreturn]] void tipoErrado(const char* chave) { throw ErroCatalogo(Tipo::tipoJson, QStringLiteral("Tipo de \"%1\"").arg(QLatin1String(chave))); }

bool casa(const QString& padrao, const QString& s)
{
    // Anchored at both ends, so the whole string must fit; a bare match would accept any text that
    // merely contains a valid name.
    return QRegularExpression(QRegularExpression::anchoredPattern(padrao)).match(s).hasMatch();
}

// Integers only (a 2.0 is not one); values past the 64-bit range read as the largest.
std::optional<qint64> inteiroExato(const Json& v)
{
    // Asked first because is_number_integer() is true for unsigned numbers too, and a value such
    // as 18446744073709551615 would wrap to -1 when read as signed.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    return std::nullopt;
}

const Json& campo(const Json& j, const char* chave) { return json::em(j, chave); }
// A key present with null counts as present, so "visual": null is refused instead of being treated
// as left out.
bool tem(const Json& j, const char* chave) { return j.contains(chave); }

QString textoObrigatorio(const Json& j, const char* chave)
{
    const Json& v = campo(j, chave);
    if (!v.is_string())
        tipoErrado(chave);
    return qs(v.get<std::string>());
}

qint64 inteiroObrigatorio(const Json& j, const char* chave)
{
    const auto v = inteiroExato(campo(j, chave));
    if (!v)
        tipoErrado(chave);
    return *v;
}

QMap<QString, QString> textosPorTexto(const Json& j, const char* chave)
{
    const Json& v = campo(j, chave);
    if (!v.is_object())
        tipoErrado(chave);
    QMap<QString, QString> r;
    for (const auto& [k, x] : v.items()) {
        if (!x.is_string())
            tipoErrado(chave);
        r.insert(qs(k), qs(x.get<std::string>()));
    }
    return r;
}

QStringList listaTextos(const Json& j, const char* chave)
{
    const Json& v = campo(j, chave);
    if (!v.is_array())
        tipoErrado(chave);
    QStringList r;
    for (const Json& x : v) {
        if (!x.is_string())
            tipoErrado(chave);
        r.append(qs(x.get<std::string>()));
    }
    return r;
}

template <class E, std::size_t N>
E enumDe(const QString& t, const std::array<const char*, N>& nomes, const char* chave)
{
    // The position in the names array becomes the enum value, so the array must keep the order in
    // which the enum is declared. Matching is exact: "Rara" is refused.
    for (std::size_t i = 0; i < N; ++i)
        if (t == QLatin1String(nomes[i]))
            return static_cast<E>(i);
    formato(QStringLiteral("Valor de \"%1\"").arg(QLatin1String(chave)));
}

constexpr std::array<const char*, 4> nomesTipo { "moldura", "avatar", "fundo", "efeito" };
constexpr std::array<const char*, 4> nomesRaridade { "comum", "rara", "epica", "lendaria" };
constexpr std::array<const char*, 3> nomesMovimento { "rotacao", "pulso", "flutuar" };

int statusDe(QNetworkReply* r)
{
    const QVariant v = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

struct ApagarResposta {
    void operator()(QNetworkReply* r) const
    {
        // An abort racing Qt's own error of the reply makes it report the error twice.
        if (!r->isFinished() && r->error() == QNetworkReply::NoError)
            r->abort();
        r->deleteLater();
    }
};

} // namespace

// --- rules ----------------------------------------------------------------------------------

namespace catalogoCosmeticos {

// One letter plus up to 95 more characters, with no dot or slash, so an accepted id stays a single
// path segment when resolver puts it into an address.
bool slug(const QString& s) { return casa(QStringLiteral("[a-z][a-z0-9_-]{0,95}"), s); }
bool versao(const QString& s) { return casa(QStringLiteral("[0-9]{4}\\.[0-9]{2}\\.[0-9]{2}\\.[1-9][0-9]*"), s); }
// No slash and no colon can occur, so resolving the name against the media folder stays in that
// folder; "capa.0123456789abcdef.webp" fits.
bool arquivo(const QString& s) { return casa(QStringLiteral("[a-z0-9][a-z0-9_.-]{0,140}\\.[a-f0-9]{16,64}\\.(webp|svg)"), s); }

QString chave(const QUrl& origem, const QString& caminho)
{
    // salvar in the cache cuts the origin at the first "|" and recognises the current index by its
    // "/atual.json" ending, so this form must change together with it.
    return origem.toString(QUrl::FullyEncoded) + QStringLiteral("|/") + caminho;
}

Json lerDocumento(const QString& texto)
{
    auto j = json::lerExterno(texto.toUtf8());
    if (!j || !j->is_object() || inteiroExato(campo(*j, "schema")) != 1)
        formato(QStringLiteral("Schema"));
    return std::move(*j);
}

QCoro::Task<QByteArray> baixar(QNetworkAccessManager* rede, QUrl endereco, QByteArray tipo, qint64 teto)
{
    QNetworkRequest pedido(endereco);
    // A redirect is not followed: its 3xx status reaches the check below and is refused, so the
    // body comes only from the address asked for.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    pedido.setRawHeader("Accept", tipo.endsWith('/') ? tipo + '*' : tipo);
    std::unique_ptr<QNetworkReply, ApagarResposta> r(rede->get(pedido));

    const auto esperarOuFalhar = [](QNetworkReply* r, std::int64_t ate) -> QCoro::Task<> {
        auto espera = novidadeAte(r, ate);
        if (!co_await std::move(espera))
            throw ErroCatalogo(Tipo::tempo, QStringLiteral("Tempo esgotado"));
    };
    // Fixed once before the loop, so repeated wake-ups without a status do not extend the ten
    // seconds.
    const std::int64_t ateCabecalho = Relogio::atual().monotonoMs() + limiteEspera.count();
    while (statusDe(r.get()) == 0 && !r->isFinished()) {
        auto espera = esperarOuFalhar(r.get(), ateCabecalho);
        co_await std::move(espera);
    }
    const int status = statusDe(r.get());
    if (status == 0)
        throw ErroCatalogo(Tipo::cliente, r->errorString());
    const QByteArray tipoResposta = r->header(QNetworkRequest::ContentTypeHeader).toByteArray().split(';').value(0).trimmed();
    const bool tipoOk = tipo.endsWith('/') ? tipoResposta.startsWith(tipo) : tipoResposta == tipo;
    // A refused answer is read to its end too (within the same bounds) and dropped: letting go of
    // a reply Qt already marked failed makes it report that failure twice.
    const bool aceita = status == 200 && tipoOk;

    QByteArray corpo;
    qint64 lidos = 0;
    for (;;) {
        if (r->bytesAvailable() > 0) {
            // Checked before reading, so corpo never grows past teto: with a limit of 100, 90
            // bytes read and 11 waiting already fail.
            if (lidos + r->bytesAvailable() > teto) {
                if (!aceita)
                    break;
                throw ErroCatalogo(Tipo::formato, QStringLiteral("Página do acervo acima do limite"));
            }
            const QByteArray pedaco = r->readAll();
            lidos += pedaco.size();
            if (aceita)
                corpo += pedaco;
            continue;
        }
        if (r->isFinished())
            break;
        // The deadline starts anew for each wait, so a large document may take longer than ten
        // seconds while data keeps arriving.
        auto espera = esperarOuFalhar(r.get(), Relogio::atual().monotonoMs() + limiteEspera.count());
        co_await std::move(espera);
    }
    // Thrown before the reply's own error is looked at, because resolver recognises an absent item
    // by this exact text, "HTTP 404". A 200 with the wrong content type ends here as "HTTP 200".
    if (!aceita)
        throw ErroCatalogo(Tipo::cliente, QStringLiteral("HTTP %1").arg(status));
    if (r->error() != QNetworkReply::NoError)
        throw ErroCatalogo(Tipo::cliente, r->errorString());
    co_return corpo;
}

} // namespace catalogoCosmeticos

using namespace catalogoCosmeticos;

// --- models ---------------------------------------------------------------------------------

CosmeticoMidia CosmeticoMidia::ler(const Json& j, const QUrl& base)
{
    if (!j.is_object())
        throw ErroCatalogo(Tipo::tipoJson, QStringLiteral("Mídia"));
    const QString nome = textoObrigatorio(j, "arquivo");
    if (!arquivo(nome))
        formato(QStringLiteral("Arquivo"));
    const qint64 l = inteiroObrigatorio(j, "largura");
    const qint64 a = inteiroObrigatorio(j, "altura");
    if (l < 1 || l > 1024 || a < 1 || a > 1024)
        formato(QStringLiteral("Dimensões de mídia"));
    return CosmeticoMidia(int(l), int(a), base.resolved(QUrl(nome)));
}

CosmeticoItem CosmeticoItem::ler(const Json& j, const QUrl& baseMidia)
{
    if (!j.is_object())
        throw ErroCatalogo(Tipo::tipoJson, QStringLiteral("Item"));
    const QString id = textoObrigatorio(j, "id");
    const auto tipo = enumDe<CosmeticoTipo>(textoObrigatorio(j, "tipo"), nomesTipo, "tipo");
    enumDe<CosmeticoRaridade>(textoObrigatorio(j, "raridade"), nomesRaridade, "raridade");
    CosmeticoItem it(CosmeticoMidia::ler(campo(j, "previa"), baseMidia));
    it.id_ = id;
    it.tipo_ = tipo;
    if (tem(j, "visual"))
        it.visual_ = CosmeticoMidia::ler(campo(j, "visual"), baseMidia);

    const Json& tamanhos = campo(j, "tamanhos");
    if (!tamanhos.is_object())
        tipoErrado("tamanhos");
    for (const auto& [k, v] : tamanhos.items()) {
        const QString chave = qs(k);
        // Nine digits at most keep toInt() within int. "064" and "64" become the same key.
        if (!casa(QStringLiteral("[0-9]{1,9}"), chave))
            formato(QStringLiteral("Dimensões de mídia"));
        it.tamanhos_.insert(chave.toInt(), CosmeticoMidia::ler(v, baseMidia));
    }
    // Licence and tags are only validated, like the rarity above: a wrong type in either refuses
    // the item, and the values are dropped.
    textosPorTexto(j, "licenca");
    listaTextos(j, "tags");

    if (tem(j, "animacao")) {
        const Json& a = campo(j, "animacao");
        if (!a.is_object())
            tipoErrado("animacao");
        it.movimento_ = enumDe<CosmeticoMovimento>(textoObrigatorio(a, "tipo"), nomesMovimento, "tipo");
        // Brought into range rather than refused: 500 becomes 1200 and 60000 becomes 16000.
        if (tem(a, "duracao_ms"))
            it.duracaoMs_ = int(std::clamp<qint64>(inteiroObrigatorio(a, "duracao_ms"), 1200, 16000));
    }
    if (tem(j, "exclusivo_de"))
        it.exclusivoDe_ = textoObrigatorio(j, "exclusivo_de");
    if (tem(j, "produtos"))
        it.produtos_ = listaTextos(j, "produtos");
    it.nomes_ = textosPorTexto(j, "nomes");

    // An exclusive item must name its owner as its only product; any other item must have no
    // products at all.
    const bool escopoOk = slug(id)
        && (it.exclusivoDe_ ? slug(*it.exclusivoDe_) && it.produtos_ == QStringList { *it.exclusivoDe_ } : it.produtos_.isEmpty());
    if (!escopoOk)
        formato(QStringLiteral("Identidade ou escopo"));
    return it;
}

// Picks the smallest WebP at least larguraPx wide; with widths 256 and 512, a request for 300
// gives 512, and so does one for 600, as the largest there is. Without a WebP it falls back to
// visual, then previa. The reference points into the item and must not outlive it.
const CosmeticoMidia& CosmeticoItem::imagem(int larguraPx) const
{
    if (larguraPx <= 128)
        return previa_;
    const CosmeticoMidia* maior = nullptr;
    for (auto it = tamanhos_.cbegin(); it != tamanhos_.cend(); ++it) {
        if (!it->endereco().path().endsWith(QLatin1String(".webp")))
            continue;
        if (it.key() >= larguraPx)
            return *it;
        maior = &*it;
    }
    if (maior)
        return *maior;
    return visual_ ? *visual_ : previa_;
}

QUrl CosmeticoEdicao::baseMidia() const { return origem.resolved(QUrl(versao + QStringLiteral("/midia/"))); }

CosmeticoEdicao CosmeticoEdicao::ler(const Json& j, const QUrl& origem)
{
    const auto recusar = [] { formato(QStringLiteral("Índice")); };
    CosmeticoEdicao e;
    e.origem = origem;
    const Json& v = campo(j, "versao");
    if (!v.is_string() || !catalogoCosmeticos::versao(qs(v.get<std::string>())))
        recusar();
    e.versao = qs(v.get<std::string>());
    // por_pagina must equal the constant, because page counts and ends are worked out from
    // porPagina, not from the document.
    const auto total = inteiroExato(campo(j, "total"));
    if (!total || *total < 1 || *total > maxTotal || inteiroExato(campo(j, "por_pagina")) != porPagina)
        recusar();
    const Json& facetas = campo(j, "facetas");
    if (!facetas.is_object())
        recusar();
    for (const auto& [k, c] : facetas.items()) {
        const auto n = inteiroExato(c);
        if (!n || *n < 1 || *n > *total)
            recusar();
        e.facetas.insert(qs(k), int(*n));
    }
    if (e.facetas.value(QStringLiteral("todos"), -1) != *total)
        recusar();
    for (const char* b : { "resolucao_id", "produtos" })
        if (tem(j, b) && !campo(j, b).is_boolean())
            recusar();
    e.resolucaoId = json::verdade(j, "resolucao_id");
    e.produtos = json::verdade(j, "produtos");
    return e;
}

CosmeticoPagina CosmeticoPagina::ler(const Json& j, const CosmeticoEdicao& edicao, int numero)
{
    const qint64 total = edicao.facetas.value(QStringLiteral("todos"), 0);
    // Were porPagina 20 and total 45, page 2 would have more (40 < 45) and must name 3 as next,
    // while page 3 (60) must carry null.
    const bool haMais = qint64(numero) * porPagina < total;
    const Json& proxima = campo(j, "proxima");
    const bool proximaOk = haMais ? inteiroExato(proxima) == qint64(numero) + 1 : proxima.is_null();
    if (json::em(j, "versao") != ss(edicao.versao) || inteiroExato(campo(j, "pagina")) != numero
        || inteiroExato(campo(j, "total")) != total || !proximaOk)
        formato(QStringLiteral("Página inconsistente"));

    const Json& itens = campo(j, "itens");
    if (!itens.is_array())
        tipoErrado("itens");
    // With the same numbers, page 3 owes 45 - 60 + 20 = 5 items, and page 1 owes 45 cut to 20.
    const qint64 devidos = std::clamp<qint64>(total - qint64(numero) * porPagina + porPagina, 1, porPagina);
    if (qint64(itens.size()) != devidos)
        formato(QStringLiteral("Quantidade da página"));
    CosmeticoPagina p;
    QSet<QString> vistos;
    const QUrl base = edicao.baseMidia();
    for (const Json& i : itens) {
        CosmeticoItem item = CosmeticoItem::ler(i, base);
        if (vistos.contains(item.id()))
            formato(QStringLiteral("Quantidade da página"));
        vistos.insert(item.id());
        p.itens.append(std::move(item));
    }
    if (haMais)
        p.proxima = numero + 1;
    return p;
}

// --- catalogue ------------------------------------------------------------------------------

struct CosmeticoCatalogo::Atualizacao {
    // Concluded once, after edicao or erro has been set; the callers waiting in edicao() read them
    // only then.
    Conclusao<> fim;
    std::optional<CosmeticoEdicao> edicao;
    std::exception_ptr erro;
};

QUrl CosmeticoCatalogo::origemPadrao() { return QUrl(QStringLiteral("https://colecao.vosk.gg/")); }
QUrl CosmeticoCatalogo::espelhoPadrao() { return QUrl(QStringLiteral("https://estatico.drevik.gg/assets/conteudo/cosmeticos/")); }

namespace {

// https with a host (http only on this machine), a folder path, nothing else.
QUrl origemAceita(const QUrl& u, const char* nome)
{
    QString motivo;
    const auto ok = enderecoSeguro::aceitar(u.toString(QUrl::FullyEncoded), &motivo);
    if (!ok || !ok->path().endsWith(u'/'))
        throw ErroCatalogo(Tipo::argumento, QStringLiteral("%1: %2").arg(QLatin1String(nome), ok ? QStringLiteral("path must end with /") : motivo));
    return *ok;
}

} // namespace

CosmeticoCatalogo::CosmeticoCatalogo(const QUrl& origem, Opcoes opcoes)
    : origem_(origemAceita(origem, "origem"))
    , espelho_(origemAceita(opcoes.espelho.isEmpty() ? espelhoPadrao() : opcoes.espelho, "espelho"))
    , rede_(opcoes.rede)
    , cache_(std::make_unique<CosmeticoCacheLocal>(opcoes.pastaCache))
{
    // A manager passed in is used but not owned, so it must outlive the catalogue.
    if (!rede_) {
        redePropria_ = std::make_unique<QNetworkAccessManager>();
        rede_ = redePropria_.get();
    }
}

CosmeticoCatalogo::~CosmeticoCatalogo() = default;

QCoro::Task<QString> CosmeticoCatalogo::lerRede(QUrl origem, QString caminho)
{
    auto leitura = baixar(rede_, origem.resolved(QUrl(caminho)), "application/json", tetoDocumento);
    const QByteArray bytes = co_await std::move(leitura);
    // Stateless makes a character cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8(bytes);
    if (utf8.hasError())
        formato(QStringLiteral("UTF-8"));
    co_return texto;
}

template <class F>
QCoro::Task<std::invoke_result_t<F, const Json&>> CosmeticoCatalogo::documento(QUrl origem, QString caminho, F conversor)
{
    // Published documents never change: a cached copy that still converts needs no request.
    const QString k = chave(origem, caminho);
    auto leitura = cache_->ler(k);
    if (const auto texto = co_await std::move(leitura)) {
        // A cached copy that no longer converts is passed over, then overwritten by the download
        // below.
        try {
            co_return conversor(lerDocumento(*texto));
        } catch (const ErroCatalogo&) {
        } catch (const Json::exception&) {
        }
    }
    auto rede = lerRede(origem, caminho);
    const QString texto = co_await std::move(rede);
    // Converted before it is stored, so a refused document never enters the cache.
    auto r = conversor(lerDocumento(texto));
    auto gravacao = cache_->gravar(k, texto);
    co_await std::move(gravacao);
    co_return r;
}

QCoro::Task<CosmeticoEdicao> CosmeticoCatalogo::edicao()
{
    auto a = emCurso_;
    if (!a) {
        a = std::make_shared<Atualizacao>();
        // Set before the update starts, since it runs at once up to its first suspension and
        // clears emCurso_ at its end.
        emCurso_ = a;
        soltarTarefa(atualizar(a));
    }
    auto fim = a->fim.aguardar();
    co_await std::move(fim);
    if (a->erro)
        std::rethrow_exception(a->erro);
    CosmeticoEdicao e = *a->edicao; // a copy: the update is shared and the result is moved out
    co_return e;
}

QCoro::Task<> CosmeticoCatalogo::atualizar(std::shared_ptr<Atualizacao> a)
{
    std::exception_ptr primeiro;
    const std::array<QUrl, 2> espelhos { origem_, espelho_ };
    // For each host the order is network, cached index, last edition in memory. The mirror is
    // asked only when the main origin yields none of the three, so an older copy from the main
    // origin wins over the mirror.
    for (const QUrl& espelho : espelhos) {
        const QString k = chave(espelho, QStringLiteral("atual.json"));
        std::exception_ptr erroRede;
        try {
            auto rede = lerRede(espelho, QStringLiteral("atual.json"));
            const QString texto = co_await std::move(rede);
            CosmeticoEdicao e = CosmeticoEdicao::ler(lerDocumento(texto), espelho);
            // A new edition is accepted only once its first page has loaded, so callers do not get
            // an index without content. The load is skipped when ultima_ already is this edition.
            if (!ultima_ || ultima_->versao != e.versao || ultima_->origem != e.origem) {
                auto p1 = pagina(e, 1);
                co_await std::move(p1);
            }
            auto gravacao = cache_->gravar(k, texto);
            co_await std::move(gravacao);
            ultima_ = e;
            a->edicao = std::move(e);
            break;
        } catch (...) {
            // Only noted here, because co_await is not allowed inside a catch handler; the
            // fallbacks follow after it.
            erroRede = std::current_exception();
        }
        try {
            auto leitura = cache_->ler(k);
            if (const auto texto = co_await std::move(leitura)) {
                CosmeticoEdicao e = CosmeticoEdicao::ler(lerDocumento(*texto), espelho);
                auto p1 = pagina(e, 1);
                co_await std::move(p1);
                ultima_ = e;
                a->edicao = std::move(e);
                break;
            }
        } catch (...) {
        }
        if (ultima_ && ultima_->origem == espelho) {
            a->edicao = ultima_;
            break;
        }
        // Keeps the main origin's error, the one reported if the mirror fails as well.
        if (!primeiro)
            primeiro = erroRede;
    }
    if (!a->edicao)
        a->erro = primeiro;
    // Cleared before concluir(), so a waiter that resumes and asks again starts a new update
    // instead of joining the finished one.
    if (emCurso_ == a)
        emCurso_.reset();
    a->fim.concluir();
}

QCoro::Task<CosmeticoEdicao> CosmeticoCatalogo::edicaoPorVersao(QString v)
{
    if (!versao(v))
        throw ErroCatalogo(Tipo::argumento, QStringLiteral("versao"));
    const QUrl origem = origem_;
    // Asks the main origin only, not the mirror. The lambda holds references to v and origem,
    // which live in this coroutine until doc has been awaited.
    auto doc = documento(origem, v + QStringLiteral("/indice.json"), [&](const Json& j) {
        CosmeticoEdicao e = CosmeticoEdicao::ler(j, origem);
        if (e.versao != v)
            formato(QStringLiteral("Versão"));
        return e;
    });
    co_return co_await std::move(doc);
}

QCoro::Task<CosmeticoPagina> CosmeticoCatalogo::pagina(CosmeticoEdicao edicao, int numero)
{
    if (numero < 1)
        throw ErroCatalogo(Tipo::argumento, QStringLiteral("Página ou faceta inválida"));
    const qint64 todos = edicao.facetas.value(QStringLiteral("todos"), 0);
    // A page past the end is empty, not an error, and costs no request: with 45 items at 20 a
    // page, page 4 would start at 60.
    if (todos == 0 || qint64(numero - 1) * porPagina >= todos)
        co_return CosmeticoPagina {};
    const QString caminho = edicao.versao + QStringLiteral("/todos/") + QString::number(numero) + QStringLiteral(".json");
    auto doc = documento(edicao.origem, caminho, [&](const Json& j) { return CosmeticoPagina::ler(j, edicao, numero); });
    co_return co_await std::move(doc);
}

QCoro::Task<std::optional<CosmeticoItem>> CosmeticoCatalogo::resolver(CosmeticoEdicao edicao, QString id)
{
    static const QString produto = QStringLiteral("tarvix");
    if (id.startsWith(QLatin1String("acervo:")))
        id = id.mid(7);
    if (!slug(id))
        co_return std::nullopt;

    if (edicao.resolucaoId) {
        const QString caminho = edicao.versao + QStringLiteral("/id/") + id + QStringLiteral(".json");
        try {
            auto doc = documento(edicao.origem, caminho, [&](const Json& j) -> std::optional<CosmeticoItem> {
                if (json::em(j, "versao") != ss(edicao.versao))
                    formato(QStringLiteral("Identidade divergente"));
                CosmeticoItem item = CosmeticoItem::ler(campo(j, "item"), edicao.baseMidia());
                if (item.id() != id)
                    formato(QStringLiteral("Identidade divergente"));
                // documento stores the text even when this returns nullopt, so the next call can
                // be answered from the cache.
                if (!item.disponivelEm(produto))
                    return std::nullopt;
                return item;
            });
            co_return co_await std::move(doc);
        } catch (const ErroCatalogo& e) {
            // A 404 means the edition has no such item; other failures go on to the caller, so a
            // network fault is not mistaken for an absence.
            if (e.tipo() != Tipo::cliente || e.mensagem() != QLatin1String("HTTP 404"))
                throw;
        }
        co_return std::nullopt;
    }

    // Editions without per-id documents are searched page by page, through the cache as usual,
    // until proxima is empty or the page limit is reached.
    std::optional<int> n = 1;
    for (int varridas = 0; n && varridas < maxPaginasVarridas; ++varridas) {
        auto doc = pagina(edicao, *n);
        const CosmeticoPagina p = co_await std::move(doc);
        for (const CosmeticoItem& item : p.itens)
            if (item.id() == id && item.disponivelEm(produto)) {
                CosmeticoItem achado = item;
                co_return achado;
            }
        n = p.proxima;
    }
    co_return std::nullopt;
}
