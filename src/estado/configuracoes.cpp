/*
 * Converts the account, server and game replies into settings data, holds the rules for limits,
 * pages and deletion, and sends the changes. The service returns those three replies as raw Json,
 * and the static `de` functions turn them into structures with defaults, so parsing needs no
 * network. The rules are free functions that depend only on their arguments. Deleting the account
 * and saving a notification have follow-up steps that must come after the server's answer.
 */
#include "src/estado/configuracoes.h"

#include "src/estado/conta.h"
#include "src/estado/estado.h"
#include "src/estado/push.h"
#include "src/rede/api.h"

#include <QUrl>

namespace {

// Outside lists are read up to these many entries.
constexpr std::size_t maxLogins = 32;
// Counts kept entries, so skipped ones do not use up the allowance.
constexpr std::size_t maxServidores = 200;

// A missing key and a value of another kind both give none, but an empty text is kept as present.
// DadosConta::usaCodigo depends on that difference.
std::optional<QString> textoOpcional(const Json& j, std::string_view k)
{
    const Json* v = json::campo(j, k);
    if (!v || !v->is_string())
        return std::nullopt;
    return qs(v->get<std::string>());
}

// Scheme, host and port, with the scheme's default port filled in.
QString origemDe(const QUrl& u)
{
    // Filling in the default port makes equal origins compare equal: https on host "a" ends in
    // "a:443" with or without the port written. Other schemes without a port get -1.
    const int padrao = u.scheme() == QLatin1String("https") ? 443 : u.scheme() == QLatin1String("http") ? 80 : -1;
    return u.scheme() + QStringLiteral("://") + u.host() + QLatin1Char(':') + QString::number(u.port(padrao));
}

} // namespace

DadosConta DadosConta::de(const Json& c)
{
    DadosConta d;
    d.convidado = json::verdade(c, "convidado");
    for (const Json& l : json::lista(c, "logins")) {
        if (d.logins.size() >= qsizetype(maxLogins))
            break;
        if (l.is_string())
            d.logins << qs(l.get<std::string>());
    }
    d.emailMascarado = textoOpcional(c, "emailMascarado");
    // A missing or non-boolean value counts as verified.
    d.emailVerificado = json::booleano(c, "emailVerificado").value_or(true);
    d.temSenha = json::verdade(c, "temSenha");
    d.limiteCentavos = json::truncado(c, "limiteMensalCentavos", 0, 1'000'000'000'000).value_or(0);
    // Only the exact text "menor" marks a minor; a missing age band does not.
    d.menor = json::texto(c, "faixaEtaria") == "menor";
    d.comprasLiberadas = json::verdade(c, "comprasLiberadas");
    d.socialLiberado = json::verdade(c, "socialLiberado");
    d.responsavelEmail = textoOpcional(c, "responsavelEmail");
    const Json prefs = json::mapa(c, "prefs");
    d.notificacoes = json::booleano(prefs, "notificacoes").value_or(true);
    const Json cats = json::mapa(prefs, "push_categorias");
    // Walks the fixed list and not the reply: unknown categories are ignored, and one the reply
    // lacks is on.
    for (const QString& nome : categoriasPush())
        d.categorias.push_back({ nome, json::booleano(cats, ss(nome)).value_or(true) });
    return d;
}

DadosServidores DadosServidores::de(const Json& s)
{
    DadosServidores d;
    d.mostrarSeletor = json::verdade(s, "mostrar_seletor");
    for (const Json& e : json::lista(s, "servidores")) {
        if (d.servidores.size() >= maxServidores)
            break;
        if (!e.is_object())
            continue;
        ServidorJogo sv;
        sv.nome = json::qtexto(e, "nome");
        if (sv.nome.isEmpty()) {
            const Json& id = json::em(e, "id");
            // An id of 12 becomes the name "12". An id of any other kind leaves the name empty,
            // and the entry is still kept.
            sv.nome = id.is_string() ? qs(id.get<std::string>()) : id.is_number_integer() ? QString::number(id.get<qint64>()) : QString();
        }
        sv.meu = json::verdade(e, "meu");
        sv.status = json::qtexto(e, "status");
        d.servidores.push_back(std::move(sv));
    }
    return d;
}

DadosJogos DadosJogos::de(const Json& j)
{
    return { json::em(j, "documentos").is_object(), json::verdade(j, "core") };
}

const std::vector<qint64>& escolhasLimite()
{
    static const std::vector<qint64> e { 0, 2000, 5000, 10000, 20000, 50000 };
    return e;
}

std::vector<qint64> limitesOferecidos(qint64 atual, bool menor)
{
    std::vector<qint64> r;
    // With a current limit of 5000 a minor is offered 0, 2000 and 5000; with 3000, which is not a
    // choice itself, 0 and 2000. Others get all six.
    for (qint64 v : escolhasLimite())
        if (v <= atual || !menor)
            r.push_back(v);
    return r;
}

const QStringList& categoriasPush()
{
    // These names are also the keys looked up in "push_categorias", so a renamed one would no
    // longer find its saved setting and would read as on.
    static const QStringList c { QStringLiteral("convites"), QStringLiteral("eventos_ofertas"), QStringLiteral("recompensas"),
        QStringLiteral("temporada"), QStringLiteral("novidades") };
    return c;
}

bool paginaEquipeValida(const QString& url, const QString& origem)
{
    if (origem.isEmpty())
        return false;
    // Strict parsing rejects a malformed address instead of repairing it into something that might
    // pass.
    const QUrl u(url, QUrl::StrictMode);
    const QUrl o(origem, QUrl::StrictMode);
    if (!u.isValid() || !o.isValid() || u.scheme() != QLatin1String("https") || o.scheme() != QLatin1String("https"))
        return false;
    // User information is refused because text before an "@" can look like the host. The
    // comparison below leaves it out, so it has to be caught here.
    if (!u.userInfo().isEmpty() || u.host().isEmpty())
        return false;
    // Path and query are free; a different host or port is not. Port 443 matches an origin without
    // a port, 8443 does not.
    return origemDe(u) == origemDe(o);
}

QString paginaNaOrigem(const QString& baseApi, const QString& caminho)
{
    // Only scheme, host and port are carried over: a base path such as "/api" is dropped, port
    // 8080 is kept, and an unset port stays unset.
    const QUrl b(baseApi);
    QUrl u;
    u.setScheme(b.scheme());
    u.setHost(b.host());
    u.setPort(b.port());
    u.setPath(caminho);
    return u.toString();
}

Json corpoExclusao(bool temSenha, bool usaCodigo, const QString& senha, const QString& codigo, const QString& frase)
{
    // The order decides: a password wins over a code, and the phrase is the last resort. The
    // password is not trimmed, since spaces may belong to it.
    if (temSenha)
        return { { "senha", ss(senha) } };
    if (usaCodigo)
        return { { "codigo", ss(codigo.trimmed()) } };
    return { { "frase", ss(frase.trimmed()) } };
}

ServicoConfiguracoes::ServicoConfiguracoes(Jogo& jogo)
    : jogo_(jogo)
{
}

QCoro::Task<Json> ServicoConfiguracoes::lerConta()
{
    // This local must live until the reply arrives, because its lerConta writes a member after the
    // wait. Returning that task without awaiting it here would leave it with a destroyed object.
    ServicoConta conta(jogo_);
    auto t = conta.lerConta();
    co_return co_await std::move(t);
}

QCoro::Task<Json> ServicoConfiguracoes::lerServidores()
{
    auto t = jogo_.api().get(QStringLiteral("/servidores"));
    co_return co_await std::move(t);
}

QCoro::Task<Json> ServicoConfiguracoes::lerJogos()
{
    auto t = jogo_.api().get(QStringLiteral("/conta/jogos-v1"));
    co_return co_await std::move(t);
}

QCoro::Task<> ServicoConfiguracoes::desvincular(QString provedor)
{
    auto t = jogo_.api().post(QStringLiteral("/conta/social/desvincular"), Json { { "provider", ss(provedor) } });
    co_await std::move(t);
}

QCoro::Task<QString> ServicoConfiguracoes::paginaEquipe()
{
    auto t = jogo_.api().post(QStringLiteral("/conta/jogos-v1/core"), Json::object());
    const Json r = co_await std::move(t);
    co_return json::qtexto(r, "url");
}

QCoro::Task<> ServicoConfiguracoes::enviarCodigoExclusao()
{
    auto t = jogo_.api().post(QStringLiteral("/conta/excluir/codigo"), Json::object());
    co_await std::move(t);
}

QCoro::Task<> ServicoConfiguracoes::excluirConta(Json corpo)
{
    auto t = jogo_.api().post(QStringLiteral("/conta/excluir"), std::move(corpo));
    co_await std::move(t);
    // Comes after the awaited request, so an error thrown by it leaves the local account state
    // alone.
    auto fim = jogo_.contaExcluida();
    co_await std::move(fim);
}

QCoro::Task<> ServicoConfiguracoes::definirLimite(qint64 centavos)
{
    auto t = jogo_.api().post(QStringLiteral("/conta/limite"), Json { { "limiteCentavos", centavos } });
    co_await std::move(t);
}

QCoro::Task<> ServicoConfiguracoes::salvarNotificacao(Json corpo)
{
    // Read before the body is moved into the request. Only an explicit true counts: a body that
    // changes just a category gives false and skips Push::ligar below.
    const bool ligou = json::booleano(corpo, "notificacoes") == true;
    auto t = jogo_.api().post(QStringLiteral("/conta/prefs"), std::move(corpo));
    co_await std::move(t);
    // Follows the save, so a failed save changes nothing on the device.
    auto sinc = Push::sincronizarPreferencias(&jogo_.api());
    co_await std::move(sinc);
    if (ligou) {
        auto l = Push::ligar(&jogo_.api(), true);
        co_await std::move(l);
    }
}
