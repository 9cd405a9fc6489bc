// The settings' account routes of the local service: the server list, the games map, unlinking
// a social login, deleting the account, and the monthly spending limit.
#include "ferramentas/servico_local/servico_local_interno.h"

#include <algorithm>
#include <iterator>

namespace {

// Members of corpo are copied after "ok", so a member with that same name would replace it.
ServicoLocal::Resposta okConfig(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

// Error answers share one shape, and the client tells them apart by "codigo".
ServicoLocal::Resposta erroConfig(int status, const char* codigo) { return { status, { { "ok", false }, { "codigo", codigo } }, {} }; }

// The e-mail code that confirms a deletion without a password.
const QString codigoExclusaoLocal = QStringLiteral("246810");

} // namespace

void ServicoLocal::rotasConfiguracoes()
{
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    rota("GET", "/servidores", [](Pedido& p) -> Resultado {
        // The names are reduced to the request's language here, so the reply carries one text per
        // server.
        const Json sul = naLingua(tri("América do Sul", "South America", "南米"), p.lingua);
        const Json norte = naLingua(tri("América do Norte", "North America", "北米"), p.lingua);
        return okConfig({ { "mostrar_seletor", true },
            { "servidores", Json::array({ { { "id", "sa-1" }, { "nome", sul }, { "meu", true }, { "status", "online" } },
                                { { "id", "na-1" }, { "nome", norte }, { "status", "online" } } }) } });
    });
    rota("GET", "/conta/jogos-v1", [](Pedido& p) -> Resultado {
        // Guests are refused before the role is looked at; for others "core" is true only with a
        // non-empty papelAdmin.
        if (p.conta->convidado)
            return erroConfig(403, "convidado");
        return okConfig({ { "core", !p.conta->papelAdmin.isEmpty() } });
    });
    rota("POST", "/conta/jogos-v1/core", [](Pedido&) -> Resultado { return erroConfig(503, "core_vinculo_indisponivel"); });
    // The last way into the account stays.
    rota("POST", "/conta/social/desvincular", [](Pedido& p) -> Resultado {
        const QString provedor = json::qtexto(p.corpo, "provider");
        if (!p.conta->logins.contains(provedor))
            return erroConfig(404, "nao_vinculado");
        // With one login and no e-mail the answer is 409. The same login can be removed once an
        // e-mail is set, or while a second login remains.
        if (p.conta->logins.size() == 1 && p.conta->email.isEmpty())
            return erroConfig(409, "ultimo_login");
        p.conta->logins.removeAll(provedor);
        return okConfig();
    });
    rota("POST", "/conta/excluir/codigo", [](Pedido& p) -> Resultado {
        // Nothing is generated or stored here; the deletion route below compares against the fixed
        // code.
        if (p.conta->email.isEmpty())
            return erroConfig(400, "sem_email");
        return okConfig();
    });
    rota("POST", "/conta/excluir", [this](Pedido& p) -> Resultado {
        Conta& c = *p.conta;
        bool confere = false;
        // The account's strongest proof decides, with no fallback: a password account cannot use
        // the code, and the phrase counts only when there is neither password nor e-mail.
        if (!c.senha.isEmpty())
            confere = EstadoLocal::senhaConfere(c, json::qtexto(p.corpo, "senha"));
        else if (!c.email.isEmpty())
            confere = json::qtexto(p.corpo, "codigo") == codigoExclusaoLocal;
        else
            confere = json::qtexto(p.corpo, "frase") == QLatin1String("EXCLUIR");
        if (!confere)
            return erroConfig(403, "confirmacao_invalida");
        // Gone for good: no sign-in, and every token of it is refused from now on.
        c.excluida = true;
        // The record itself stays, marked as deleted. Emptying logins also keeps authSocial from
        // finding this account as the holder of a social login.
        c.email.clear();
        c.senha.clear();
        c.logins.clear();
        estado_.fecharSessoesDe(c.id);
        return okConfig();
    });
    // A minor only keeps or lowers the limit.
    rota("POST", "/conta/limite", [](Pedido& p) -> Resultado {
        const auto v = json::inteiro(p.corpo, "limiteCentavos");
        // Amounts are in cents, so 2000 is 20.00. Any other value is refused, even one between two
        // choices.
        static const std::int64_t escolhas[] = { 0, 2000, 5000, 10000, 20000, 50000 };
        if (!v || std::find(std::begin(escolhas), std::end(escolhas), *v) == std::end(escolhas))
            return erroConfig(400, "limite_mensal");
        // A minor at 5000 may send 5000 or 2000, but 10000 gives 403. The list test runs first, so
        // 3000 gives 400 for everyone.
        if (p.conta->menor && *v > p.conta->limiteCentavos)
            return erroConfig(403, "limite_so_responsavel");
        p.conta->limiteCentavos = *v;
        return okConfig({ { "limiteCentavos", *v } });
    });
}
