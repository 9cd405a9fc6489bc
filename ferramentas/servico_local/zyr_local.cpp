/*
 * Serves reports through two entrances that share one in-memory store. `rotasZyr` adds the account
 * routes to `rotas_`, while `hostZyr` works straight from a method, a path and raw bytes. Both
 * hand over to `zyr_`, which files reports under an owner string: the account's id on one side,
 * "cap:" and the capability on the other. The intake stores nothing; its proposed ticket becomes a
 * report only when a later create request carries one.
 */
#include "ferramentas/servico_local/zyr_local.h"

#include "ferramentas/servico_local/servico_local_interno.h"

#include <QHttpServerRequest>
#include <QRegularExpression>

namespace {

ServicoLocal::Resposta okZyr(Json corpo)
{
    return { 200, std::move(corpo), {} };
}

ServicoLocal::Resposta erroZyr(int status, const char* codigo)
{
    return { status, Json { { "ok", false }, { "codigo", codigo } }, {} };
}

// Accepts 64 lowercase hex digits or 43 URL-safe base64 characters, the lengths 32 bytes take in
// each form (unpadded for base64).
bool capacidadeValida(const QString& c)
{
    static const QRegularExpression re(QStringLiteral("^(?:[a-f0-9]{64}|[A-Za-z0-9_-]{43})$"));
    return re.match(c).hasMatch();
}

} // namespace

// Keeps no state between turns: the client sends the whole conversation each time and the user
// messages in it are counted again.
Json ZyrLocal::intake(const Json& corpo) const
{
    int usuario = 0;
    std::string primeira;
    const Json& msgs = json::em(corpo, "messages");
    if (msgs.is_array())
        for (const Json& m : msgs)
            if (m.is_object() && json::texto(m, "role") == "user") {
                if (++usuario == 1)
                    primeira = json::texto(m, "content");
            }
    const std::size_t anexos = json::em(corpo, "anexos").is_array() ? json::em(corpo, "anexos").size() : 0;
    Json r = Json::object();
    if (usuario < 2) {
        r["reply"] = anexos ? "Got it, thanks for the attachment. When did it happen, and what were you doing?"
                            : "Thanks! When did it happen, and what were you doing?";
        r["ready"] = false;
        return r;
    }
    r["reply"] = "I have what I need. Check the summary below and submit it when you are ready.";
    r["ready"] = true;
    // Cut as a QString, before going back to UTF-8, so the limit counts UTF-16 units and not
    // bytes. An empty first message gives the title "Report".
    const QString titulo = QString::fromStdString(primeira).left(60);
    r["ticket"] = Json { { "titulo", titulo.isEmpty() ? "Report" : ss(titulo) }, { "tipo", "bug" } };
    return r;
}

Json ZyrLocal::registrar(const QString& dono, const Json& corpo)
{
    const QString chave = json::qtexto(corpo, "chave_idempotencia");
    // The client picks the key, so the owner goes in front: "k" sent by p1 and p2 is looked up as
    // "p1|k" and "p2|k".
    const QString id = dono + QLatin1Char('|') + chave;
    // Looked up before a number is taken, so a retry neither adds a report nor uses up an id.
    // Without a key, each call registers a new report.
    if (!chave.isEmpty())
        if (auto it = recibos_.find(id); it != recibos_.end())
            return it->second;
    const std::string relato = "R" + std::to_string(proximo_++);
    const std::string titulo = json::texto(json::em(corpo, "ticket"), "titulo");
    relatos_[dono].push_back(Json { { "id", relato }, { "titulo", titulo.empty() ? "Report" : titulo }, { "estado", "recebido" }, { "retorno", "" } });
    Json recibo { { "ok", true }, { "id", relato }, { "resumo", titulo } };
    if (!chave.isEmpty())
        recibos_[id] = recibo;
    return recibo;
}

Json ZyrLocal::listar(const QString& dono) const
{
    // Walked backwards because reports are appended: the newest comes first. An unknown owner gets
    // an empty list.
    Json l = Json::array();
    if (auto it = relatos_.find(dono); it != relatos_.end())
        for (auto r = it->second.rbegin(); r != it->second.rend(); ++r)
            l.push_back(*r);
    return Json { { "relatos", l } };
}

void ServicoLocal::rotasZyr()
{
    rotas_.append({ "POST", QStringLiteral("/qv/relato"), true, [this](Pedido& p) -> Resultado {
                       return okZyr(zyr_.registrar(p.conta->id, p.corpo));
                   } });
    rotas_.append({ "GET", QStringLiteral("/qv/meus-relatos"), true, [this](Pedido& p) -> Resultado {
                       return okZyr(zyr_.listar(p.conta->id));
                   } });
}

// Returns nullopt for a path that isn't one of these two, which tells the caller it was not
// handled here; refusals come back as replies.
std::optional<ServicoLocal::Resposta> ServicoLocal::hostZyr(const QByteArray& metodo, const QString& caminho, const QByteArray& bruto)
{
    if (caminho != QLatin1String("/relato-intake") && caminho != QLatin1String("/relato-criar"))
        return std::nullopt;
    // Must come before the POST check, which would answer this GET with 405.
    if (metodo == "GET" && caminho == QLatin1String("/relato-criar"))
        return okZyr(Json { { "protocolo", 2 } });
    if (metodo != "POST")
        return erroZyr(405, "metodo_nao_permitido");
    const std::optional<Json> corpo = json::lerExterno(bruto);
    if (!corpo || !corpo->is_object())
        return erroZyr(400, "json_invalido");
    if (caminho == QLatin1String("/relato-intake"))
        return okZyr(zyr_.intake(*corpo));
    const QString cap = json::qtexto(*corpo, "capacidade");
    // Checked before both listing and creating, since the capability alone names the owner. The
    // intake above needs none, as it touches no stored report.
    if (!capacidadeValida(cap))
        return erroZyr(403, "capacidade_invalida");
    // Any other `acao`, or none, registers a report.
    if (json::texto(*corpo, "acao") == "listar")
        return okZyr(zyr_.listar(QStringLiteral("cap:") + cap));
    return okZyr(zyr_.registrar(QStringLiteral("cap:") + cap, *corpo));
}
