// The account flow of the local service: guests kept with a return ticket, previews and
// switches with a voucher, and social links through a stand-in of the auth broker (its page
// completes the sign-in when it is fetched).
#include "ferramentas/servico_local/colecao_local.h"
#include "ferramentas/servico_local/social_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"

#include <QtHttpServer/QHttpServerRequest>

#include <openssl/rand.h>

namespace {

ServicoLocal::Resposta okConta(Json corpo = Json::object())
{
    Json r = { { "ok", true } };
    for (auto it = corpo.begin(); it != corpo.end(); ++it)
        r[it.key()] = it.value();
    return { 200, std::move(r), {} };
}

// extra carries data beside the error code; authSocial uses it to send a preview and a voucher
// with its 409.
ServicoLocal::Resposta erroConta(int status, const char* codigo, Json extra = Json::object())
{
    Json r = { { "ok", false }, { "codigo", codigo } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return { status, std::move(r), {} };
}

// Makes the random text used for return tickets, vouchers and broker keys: 16 bytes become 32 hex
// characters. An empty string means the random source failed.
QString bilheteConta()
{
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex());
}

// Summarises an account for someone who may not be signed in to it, which is why the e-mail
// appears only masked. previaConta, authSocial and contaMapa share it.
Json previaDe(const Conta& c)
{
    Json provedores = Json::array();
    for (const QString& l : c.logins)
        provedores.push_back(ss(l));
    // The e-mail counts as one more way to sign in, listed after the social logins.
    if (!c.email.isEmpty())
        provedores.push_back("email");
    QString mascarado;
    // Keeps the first character and everything from the "@": "ana@mail" becomes "a***@mail".
    // Without an "@", or with nothing before it, the mask stays empty and the key is left out,
    // which contaMapa tests for.
    if (const qsizetype a = c.email.indexOf(QLatin1Char('@')); a > 0)
        mascarado = c.email.left(1) + QStringLiteral("***") + c.email.mid(a);
    Json p = { { "nome", ss(c.nome) }, { "nivel", c.nivel }, { "provedores", provedores }, { "convidado", c.convidado },
        { "resumo", { { "partidas", 0 }, { "vitorias", 0 }, { "xp", c.xp } } } };
    if (!mascarado.isEmpty())
        p["emailMascarado"] = ss(mascarado);
    return p;
}

} // namespace

void ServicoLocal::rotasConta()
{
    // Wraps a member function as a route handler. Handlers registered with sessao false must not
    // count on p.conta; they find the account through a ticket, a broker entry or an id in the
    // body.
    auto rota = [this](const char* metodo, const char* caminho, bool sessao, Resultado (ServicoLocal::*m)(Pedido&)) {
        rotas_.append({ metodo, QString::fromLatin1(caminho), sessao, [this, m](Pedido& p) { return (this->*m)(p); } });
    };
    rota("POST", "/auth/convidado/guardar", true, &ServicoLocal::guardarConvidado);
    rota("POST", "/auth/convidado/voltar", false, &ServicoLocal::voltarConvidado);
    rota("POST", "/auth/previa", true, &ServicoLocal::previaConta);
    rota("POST", "/auth/trocar", true, &ServicoLocal::trocarConta);
    rota("POST", "/auth/social", false, &ServicoLocal::authSocial);
    rota("POST", "/_broker/v1/qv/social/iniciar", false, &ServicoLocal::brokerIniciar);
    rota("POST", "/_broker/v1/qv/social/estado", false, &ServicoLocal::brokerEstado);
    rota("GET", "/_broker/pagina", false, &ServicoLocal::brokerPagina);
    rota("POST", "/_local/conta", false, &ServicoLocal::localConta);
    rota("POST", "/nome", true, &ServicoLocal::escolherNome);
    rota("POST", "/jogo-limpo/justificativa", true, &ServicoLocal::justificar);
    rotas_.append({ "GET", QStringLiteral("/nome/sugestao"), true, [](Pedido&) -> Resultado { return okConta({ { "nome", "Vento Leste" } }); } });
    // The profile collection: the starter account is linked with items; other players answer
    // with their equipped items when they have a collection.
    rotas_.append({ "GET", QStringLiteral("/acervo/estado"), true, [](Pedido& p) -> Resultado { return okConta(colecaoLocal::estadoAcervo(*p.conta)); } });
    rotas_.append({ "PUT", QStringLiteral("/acervo/equipados"), true, [](Pedido& p) -> Resultado { return respostaDe(colecaoLocal::equiparAcervo(*p.conta, p.corpo)); } });
    // "/_local/acervo" {"conta", "vinculado"}: links an account to the collection with the starter
    // account's items (or unlinks it).
    rotas_.append({ "POST", QStringLiteral("/_local/acervo"), false, [this](Pedido& p) -> Resultado {
                       Conta* c = estado_.conta(json::qtexto(p.corpo, "conta"));
                       if (!c)
                           return erroConta(404, "conta_inexistente");
                       // A missing or non-boolean "vinculado" means link.
                       colecaoLocal::vincularAcervo(*c, json::booleano(p.corpo, "vinculado").value_or(true));
                       return okConta();
                   } });
    rotas_.append({ "POST", QStringLiteral("/acervo/perfis"), true, [this](Pedido& p) -> Resultado {
                       const Json* ids = json::campo(p.corpo, "ids");
                       // A missing list, a non-array or more than 50 ids refuses the whole
                       // request, which bounds the lookups below.
                       if (!ids || !ids->is_array() || ids->size() > 50)
                           return erroConta(400, "pedido_invalido");
                       Json perfis = Json::object();
                       for (const Json& id : *ids) {
                           // A single bad entry is skipped instead of failing the batch.
                           if (!id.is_string())
                               continue;
                           const QString jogador = qs(id.get<std::string>());
                           // Players without a profile are left out, so the reply can hold fewer
                           // entries than were asked for. It is keyed by id, and a repeated id
                           // simply writes the same key again.
                           if (auto perfil = colecaoLocal::perfilAcervo(jogador, estado_.conta(jogador)))
                               perfis[id.get<std::string>()] = std::move(*perfil);
                       }
                       return okConta({ { "perfis", perfis } });
                   } });
    rotas_.append({ "POST", QStringLiteral("/conduta/recurso"), true, [](Pedido& p) -> Resultado {
                       // Counts UTF-16 units of the untrimmed text, whereas justificar trims and
                       // counts code points.
                       return json::qtexto(p.corpo, "texto").size() < 10 ? Resultado(erroConta(400, "recurso_texto")) : Resultado(okConta());
                   } });
}

// "/_local/conta": {"conta": id, "justificativa_pendente": occurrence id or null, "precisa_escolher": bool,
// "menor": bool}.
ServicoLocal::Resultado ServicoLocal::localConta(Pedido& p)
{
    Conta* c = estado_.conta(json::qtexto(p.corpo, "conta"));
    if (!c)
        return erroConta(404, "conta_inexistente");
    // Three cases: an absent field changes nothing, null clears the pending occurrence, and a
    // number from 1 to 1,000,000,000 sets it. Anything else returns 400 before the flags below are
    // touched.
    if (const Json* j = json::campo(p.corpo, "justificativa_pendente")) {
        if (j->is_null())
            c->justificativaPendente.reset();
        else if (auto n = json::truncadoDe(*j, 1, 1'000'000'000))
            c->justificativaPendente = *n;
        else
            return erroConta(400, "pedido_invalido");
    }
    // Only flags present as booleans are written, so a caller can change one and leave the other.
    if (auto b = json::booleano(p.corpo, "precisa_escolher"))
        c->precisaNome = *b;
    if (auto b = json::booleano(p.corpo, "menor"))
        c->menor = *b;
    return okConta();
}

ServicoLocal::Resultado ServicoLocal::escolherNome(Pedido& p)
{
    const QString nome = json::qtexto(p.corpo, "nome").trimmed();
    // Counts code points, not UTF-16 units: an emoji that takes two units counts as one character
    // towards the 3 to 16 allowed.
    const qsizetype n = nome.toUcs4().size();
    if (n < 3 || n > 16)
        return erroConta(400, "nome_invalido");
    // Names are unique without regard to case, so "aurora" is refused while another account is
    // "Aurora". The caller's own account is skipped, which lets a player change only the capitals
    // of their name.
    for (const QString& id : estado_.ids())
        if (const Conta* c = estado_.conta(id); c && c != p.conta && c->nome.compare(nome, Qt::CaseInsensitive) == 0)
            return erroConta(409, "nome_em_uso");
    p.conta->nome = nome;
    p.conta->precisaNome = false;
    return okConta({ { "nome", ss(nome) } });
}

ServicoLocal::Resultado ServicoLocal::justificar(Pedido& p)
{
    const auto id = json::inteiro(p.corpo, "ocorrencia");
    // The occurrence must be the one now pending. An absent id, nothing pending and a different id
    // all give the same 409, ahead of the length test.
    if (!id || !p.conta->justificativaPendente || *id != *p.conta->justificativaPendente)
        return erroConta(409, "justificativa_inexistente");
    if (json::qtexto(p.corpo, "texto").trimmed().toUcs4().size() < 10)
        return erroConta(400, "justificativa_curta");
    // Clearing it makes the answer one-time: sending the same occurrence again gives 409.
    p.conta->justificativaPendente.reset();
    return okConta();
}

// The shared last step of voltarConvidado, trocarConta and authSocial. It opens a new session for
// the account and does not close the one the caller may already have.
ServicoLocal::Resultado ServicoLocal::sessaoDe(const Conta& c)
{
    const auto token = estado_.abrirSessao(c);
    if (!token)
        return erroConta(500, "erro_interno");
    return okConta({ { "token", ss(*token) }, { "vinculada", false }, { "confirmar_email", false }, { "jogador", { { "id", ss(c.id) }, { "nome", ss(c.nome) } } } });
}

// Builds the account's own settings map from the record of the signed-in player.
ServicoLocal::Resultado ServicoLocal::contaMapa(Pedido& p)
{
    const Conta& c = *p.conta;
    Json logins = Json::array();
    for (const QString& l : c.logins)
        logins.push_back(ss(l));
    // A guest's e-mail is null, while other accounts get a string even when it is empty. The free
    // name change is offered while trocasNome is 0, and the price is sent either way.
    Json r = { { "id", ss(c.id) }, { "email", c.convidado ? Json(nullptr) : Json(ss(c.email)) }, { "prefs", c.prefs }, { "pushMenorDesligado", false },
        { "previaConta", true }, { "logins", logins }, { "temSenha", !c.senha.isEmpty() }, { "convidado", c.convidado },
        { "limiteMensalCentavos", c.limiteCentavos }, { "faixaEtaria", c.menor ? "menor" : "adulto" }, { "nomeTrocaGratis", c.trocasNome == 0 },
        { "nomeTrocaPrismas", SocialLocal::precoTrocaNome } };
    // Taking the mask from previaDe keeps one masking rule. The verified flag is sent only
    // together with a masked address.
    if (const Json p = previaDe(c); p.contains("emailMascarado")) {
        r["emailMascarado"] = p["emailMascarado"];
        r["emailVerificado"] = true;
    }
    // These keys exist only for minors, so a client must read their absence as the adult case.
    if (c.menor) {
        r["comprasLiberadas"] = false;
        r["socialLiberado"] = true;
        r["responsavelEmail"] = "r***@tarvix.local";
    }
    return okConta(std::move(r));
}

ServicoLocal::Resultado ServicoLocal::guardarConvidado(Pedido& p)
{
    if (!p.conta->convidado)
        return erroConta(409, "nao_convidado");
    // The new ticket is made before the old one is erased, so a failure here leaves the guest's
    // earlier ticket usable.
    const QString volta = bilheteConta();
    if (volta.isEmpty())
        return erroConta(500, "erro_interno");
    // One ticket per guest: a new one replaces the old.
    std::erase_if(voltas_, [&](const auto& v) { return v.second == p.conta->id; });
    voltas_[volta] = p.conta->id;
    return okConta({ { "volta", ss(volta) } });
}

ServicoLocal::Resultado ServicoLocal::voltarConvidado(Pedido& p)
{
    const auto it = voltas_.find(json::qtexto(p.corpo, "volta"));
    // An unknown ticket and a ticket whose account can no longer be found both end in the same
    // 410.
    Conta* c = it == voltas_.end() ? nullptr : estado_.conta(it->second);
    if (!c)
        return erroConta(410, "volta_invalida");
    // A ticket works once. The pointer c comes from estado_, not from this map, so it outlives the
    // erase.
    voltas_.erase(it);
    return sessaoDe(*c);
}

// First half of a switch: it checks the other account's credentials and shows a preview, while the
// current session stays as it is. trocarConta completes the switch.
ServicoLocal::Resultado ServicoLocal::previaConta(Pedido& p)
{
    const Conta* c = estado_.contaDe(json::qtexto(p.corpo, "email"), json::qtexto(p.corpo, "senha"));
    if (!c)
        return erroConta(401, "credenciais_invalidas");
    // No voucher is issued when the credentials belong to the account already in use.
    if (c->id == p.conta->id)
        return okConta({ { "mesma", true } });
    const QString vale = bilheteConta();
    // The voucher stands for the password check just made, so trocarConta needs no credentials
    // again.
    vales_[vale] = c->id;
    return okConta({ { "previa", previaDe(*c) }, { "vale", ss(vale) } });
}

ServicoLocal::Resultado ServicoLocal::trocarConta(Pedido& p)
{
    // Vouchers come from previaConta and from authSocial's 409 answer, and both are spent here on
    // first use.
    const auto it = vales_.find(json::qtexto(p.corpo, "vale"));
    Conta* c = it == vales_.end() ? nullptr : estado_.conta(it->second);
    if (!c)
        return erroConta(410, "vale_invalido");
    vales_.erase(it);
    return sessaoDe(*c);
}

// Finishes a social sign-in that the broker marked complete. Depending on who holds the login and
// whether the caller is signed in, it links the login, opens a session, reports the same account
// or offers a switch.
ServicoLocal::Resultado ServicoLocal::authSocial(Pedido& p)
{
    const auto it = entradasBroker_.find(json::qtexto(p.corpo, "state"));
    // An unknown state, an unfinished sign-in and a wrong poll_key give the same answer, and the
    // entry stays in place for another try.
    if (it == entradasBroker_.end() || !it->second.concluida || it->second.chave != json::qtexto(p.corpo, "poll_key"))
        return erroConta(400, "social_falhou");
    // Copied because the erase below destroys the entry it belongs to.
    const QString provedor = it->second.provedor;
    entradasBroker_.erase(it);
    // The account that already holds this login, if any.
    Conta* dona = nullptr;
    // Accounts are matched by provider name alone, as logins holds nothing more. The loop does not
    // stop at a match, so the last holder in ids() order is taken.
    for (const QString& id : estado_.ids())
        if (Conta* c = estado_.conta(id); c && c->logins.contains(provedor))
            dona = c;
    const QString intencao = json::qtexto(p.corpo, "intencao");
    // The route takes no session, but a signed-in player links or meets another account.
    Conta* atual = nullptr;
    if (p.bruto) {
        // "Bearer " is 7 characters long, hence mid(7). With no header or another scheme, atual
        // stays null and the caller is treated as signed out.
        const QByteArray a = p.bruto->value("authorization");
        if (a.startsWith("Bearer "))
            atual = estado_.contaDoToken(QString::fromLatin1(a.mid(7).trimmed()));
    }
    // Linking ends here only if the login is free or already the caller's. When another account
    // holds it, control falls through to the 409 below.
    if (intencao == QLatin1String("vincular") && atual) {
        if (dona == atual)
            return okConta({ { "mesma", true } });
        if (!dona) {
            // Gaining a login turns a guest into a full account, since there is now a way back in.
            atual->logins << provedor;
            atual->convidado = false;
            return okConta({ { "vinculada", true } });
        }
    }
    if (!dona)
        return erroConta(404, "social_sem_conta");
    if (atual && dona == atual)
        return okConta({ { "mesma", true } });
    // Signed in as A while B holds the login: nothing changes yet. The client gets B's preview and
    // a voucher to pass to trocarConta.
    if (atual) {
        const QString vale = bilheteConta();
        vales_[vale] = dona->id;
        return erroConta(409, "social_de_outra_conta", { { "previa", previaDe(*dona) }, { "vale", ss(vale) } });
    }
    return sessaoDe(*dona);
}

ServicoLocal::Resultado ServicoLocal::brokerIniciar(Pedido& p)
{
    const QString provedor = json::qtexto(p.corpo, "provider");
    // New entries are refused once the map holds more than 1000, which bounds its growth.
    if (provedor.isEmpty() || entradasBroker_.size() > 1000)
        return erroConta(400, "pedido_invalido");
    // state travels in the page address, while chave is returned only in this reply. Knowing the
    // address is therefore not enough to poll or to finish the sign-in.
    const QString state = bilheteConta(), chave = bilheteConta();
    entradasBroker_[state] = { provedor, chave, false };
    ultimaPaginaBroker_ = base() + QStringLiteral("/_broker/pagina?state=") + state;
    return okConta({ { "state", ss(state) }, { "poll_key", ss(chave) }, { "url", ss(ultimaPaginaBroker_) } });
}

ServicoLocal::Resultado ServicoLocal::brokerEstado(Pedido& p)
{
    const auto it = entradasBroker_.find(json::qtexto(p.corpo, "state"));
    // An unknown state and a wrong key both read as "expired" with status 200, so a polling client
    // needs no separate error path.
    if (it == entradasBroker_.end() || it->second.chave != json::qtexto(p.corpo, "poll_key"))
        return okConta({ { "status", "expired" } });
    // Polling does not use up the entry; authSocial removes it when the sign-in is claimed.
    return okConta({ { "status", it->second.concluida ? "done" : "pending" } });
}

ServicoLocal::Resultado ServicoLocal::brokerPagina(Pedido& p)
{
    const auto it = entradasBroker_.find(p.consulta.queryItemValue(QStringLiteral("state")));
    if (it == entradasBroker_.end())
        return erroConta(404, "nao_encontrado");
    // Fetching the page is what completes the sign-in. Fetching it again changes nothing, and the
    // client learns of it through brokerEstado.
    it->second.concluida = true;
    return okConta({ { "mensagem", "sign-in complete: you may close this page" } });
}
