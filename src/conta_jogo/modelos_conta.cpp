/*
 * Turns a server's preview map into the summary the account module shows, and builds the failure
 * value its flow decides on. Each entry is looked up separately, so an absent one just leaves its
 * field at the default and a partial map still gives a summary.
 */
#include "src/conta_jogo/modelos_conta.h"
#include "plataforma/data_hora.h"

namespace {

// A JSON value as text: texts as they are, numbers in plain decimal form.
QString textoDeValor(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number_unsigned())
        return QString::number(v.get<quint64>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Fifteen significant digits hide binary noise: 0.1 gives "0.1" and 2500.0 gives "2500",
        // while 1e15 and above switch to exponent form.
        return QString::number(d, 'g', 15);
    }
    if (v.is_null())
        return {};
    return qs(v.dump());
}

std::optional<QString> textoOpcionalDe(const Json& j, std::string_view k)
{
    const Json* v = json::campo(j, k);
    if (!v || !v->is_string())
        return std::nullopt;
    return qs(v->get<std::string>());
}

} // namespace

ResumoConta ResumoConta::daPrevia(const Json& previa, const RotulosResumo& rotulos)
{
    ResumoConta r;
    if (const Json* nome = json::campo(previa, "nome"))
        r.nome = textoDeValor(*nome);
    // A level that is not a number stays unset, which differs from level 0.
    if (const Json* n = json::campo(previa, "nivel"); n && n->is_number())
        r.nivel = json::truncadoDe(*n, -1'000'000'000, 1'000'000'000);
    r.fotoUrl = textoOpcionalDe(previa, "foto_url");
    r.avatar = textoOpcionalDe(previa, "avatar");
    r.moldura = textoOpcionalDe(previa, "moldura");
    r.inicial = textoOpcionalDe(previa, "inicial");
    r.cor = textoOpcionalDe(previa, "cor");
    for (const Json& p : json::lista(previa, "provedores"))
        r.provedores << textoDeValor(p);
    r.emailMascarado = textoOpcionalDe(previa, "emailMascarado");
    r.convidado = json::verdade(previa, "convidado");
    if (auto criada = textoOpcionalDe(previa, "criadaEm"))
        if (const auto d = lerDataHoraIso(*criada))
            r.criadaEm = *d;
    const Json resumo = json::mapa(previa, "resumo");
    // With labels for "xp" only, {"xp": 120, "outro": 3} yields one line holding "120"; null
    // figures are dropped, and the first label with a matching key wins.
    for (auto it = resumo.begin(); it != resumo.end(); ++it) {
        if (it.value().is_null())
            continue;
        const QString chave = qs(it.key());
        for (const auto& [k, rotulo] : rotulos)
            if (k == chave) {
                r.progresso << LinhaProgresso { rotulo, textoDeValor(it.value()) };
                break;
            }
    }
    return r;
}

// `texto_` is declared last, so `texto()` already reads a set `codigo` and `status` here; `what()`
// then points into that stored string. A body that is not an object becomes an empty one.
ErroContaJogo::ErroContaJogo(QString codigo_, int status_, Json dados_)
    : codigo(std::move(codigo_))
    , status(status_)
    , dados(dados_.is_object() ? std::move(dados_) : Json::object())
    , texto_(texto().toStdString())
{
}

QString ErroContaJogo::texto() const { return QStringLiteral("ErroContaJogo(%1, %2)").arg(codigo).arg(status); }
