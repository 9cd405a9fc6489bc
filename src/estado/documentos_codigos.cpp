/*
 * Reads the promo codes and their reward catalogue for the staff, and builds the JSON sent back
 * when the form is saved. `DocumentoCodigosAdmin::ler` joins two separate replies into one
 * document, whose `itensDoTipo` lists the ids on offer for a reward type. `recompensaCodigoAdmin`
 * makes one reward map, and `corpoCodigoAdmin` takes the gathered rewards with the typed fields.
 * `inteiroCodigoAdmin` parses amounts, limits and the received use count alike.
 */
#include "src/estado/documentos_codigos.h"

#include "plataforma/json_listas.h"
#include "src/estado/datas_admin.h"
#include "src/estado/documentos_admin.h"

#include <algorithm>

namespace {

constexpr qint64 maxNumeroCodigo = 1'000'000'000;

bool moedaCodigo(const QString& tipo) { return tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas"); }

} // namespace

std::optional<qint64> inteiroCodigoAdmin(const QString& t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // "5000000000" becomes 1000000000 and "-3" stays -3, while digits too many for 64 bits fail
    // the conversion above and give none instead of the limit.
    return std::clamp(v, -maxNumeroCodigo, maxNumeroCodigo);
}

CodigoAdmin CodigoAdmin::ler(const Json& m)
{
    CodigoAdmin c;
    c.id = json::em(m, "id");
    if (!c.id.is_string() && !c.id.is_number())
        c.id = Json(); // nothing else names a code in a path
    c.idTexto = textoAdmin(c.id);
    c.codigo = textoAdmin(json::em(m, "codigo"));
    c.usos = textoAdmin(json::em(m, "usos"));
    c.maxTotal = textoAdmin(json::em(m, "max_total"));
    c.maxConta = textoAdmin(json::em(m, "max_conta"));
    c.validade = textoAdmin(json::em(m, "validade"));
    // The maps come back as a vector and are moved one by one into the JSON array that the field
    // holds.
    for (Json r : json::lerMapas(m, "recompensa", maxRecompensas, [](const Json& r) { return r; }))
        c.recompensa.push_back(std::move(r));
    return c;
}

QStringList DocumentoCodigosAdmin::itensDoTipo(const QString& tipo) const
{
    QStringList r;
    for (const ItemCatalogoCodigo& i : catalogo)
        if (i.tipo == tipo)
            r << i.id;
    return r;
}

DocumentoCodigosAdmin DocumentoCodigosAdmin::ler(const Json& codigos, const Json& catalogo)
{
    DocumentoCodigosAdmin d;
    d.podeEditar = json::verdade(codigos, "pode_editar");
    d.codigos = json::lerMapas(codigos, "codigos", maxCodigos, CodigoAdmin::ler);
    d.catalogo = json::lerMapas(catalogo, "itens", maxCatalogo, [](const Json& i) {
        return ItemCatalogoCodigo { json::qtexto(i, "tipo").left(40), textoAdmin(json::em(i, "id")) };
    });
    return d;
}

Json recompensaCodigoAdmin(const QString& tipo, const QString& quantidade, const QString& item)
{
    Json m = Json::object();
    m["tipo"] = ss(tipo);
    // A reward carries either "qtd" or "id", not both: "lumens" with "12x" typed gives a "qtd" of
    // 0, and the item is ignored.
    if (moedaCodigo(tipo))
        m["qtd"] = inteiroCodigoAdmin(quantidade).value_or(0);
    else
        m["id"] = ss(item);
    return m;
}

Json corpoCodigoAdmin(const FormCodigoAdmin& f, bool criando, bool comRecompensa)
{
    Json c = Json::object();
    if (criando)
        c["codigo"] = ss(f.codigo.trimmed());
    const std::optional<QString> validade = validadeUtc(f.validade);
    // The key is written even without a date, as null, and the two limits below do the same: " 50
    // " gives 50, a blank field null.
    c["validade"] = validade ? Json(ss(*validade)) : Json();
    for (const auto& [k, v] : { std::pair { "max_total", &f.maxTotal }, std::pair { "max_conta", &f.maxConta } }) {
        const std::optional<qint64> n = inteiroCodigoAdmin(*v);
        c[k] = n ? Json(*n) : Json();
    }
    if (comRecompensa)
        c["recompensa"] = f.recompensas;
    return c;
}
