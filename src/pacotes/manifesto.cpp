/*
 * Turns a signed JSON envelope into the list of packs, their files and the distinct blobs behind
 * them. conferir checks the signature over the text of "corpo" and only then hands that text to
 * deCorpo, which parses it as a second JSON document. Any fault throws ErroFormato, so a caller
 * gets a whole manifest or none. deCorpo itself checks no signature.
 */
#include "src/pacotes/manifesto.h"

#include "plataforma/json.h"
#include "src/pacotes/cripto/cripto.h"

#include <cmath>

namespace {

// A JSON value as text: a text as it is, anything else as its JSON writing ("null" when absent).
QString comoTexto(const Json& v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    // The replace handler writes a substitute for invalid UTF-8, where the default one would
    // throw. A number 3 becomes the text "3".
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Sizes are bytes: cut toward zero and kept inside what a double counts exactly.
qint64 bytesDe(const Json& v)
{
    const double d = v.get<double>();
    if (!std::isfinite(d) || d <= 0)
        return 0;
    // 1536.9 gives 1536 and 1e300 gives the ceiling; without it the cast of so large a double
    // would be undefined.
    constexpr double teto = 9007199254740992.0; // 2^53
    return static_cast<qint64>(std::trunc(std::min(d, teto)));
}

[[noreturn]] void falhar(const std::string& msg) { throw ErroFormato(msg); }

} // namespace

ManifestoDePacotes ManifestoDePacotes::conferir(const QByteArray& texto, const QByteArray& chavePublica)
{
    auto env = json::lerExterno(texto);
    if (!env || !env->is_object())
        falhar("envelope do manifesto não é um objeto");
    const Json& corpoJ = json::em(*env, "corpo");
    const Json& assJ = json::em(*env, "assinatura");
    if (!corpoJ.is_string() || !assJ.is_string())
        falhar("envelope do manifesto sem corpo ou assinatura");
    const std::string& corpo = corpoJ.get_ref<const std::string&>();
    const QByteArray assinatura = cripto::base64Estrito(QString::fromStdString(assJ.get<std::string>()));
    // The signature covers these exact bytes, so they are taken from the string as it stands:
    // parsing and writing the JSON again could change spacing or key order.
    const QByteArray bytesCorpo(corpo.data(), static_cast<qsizetype>(corpo.size()));
    if (!cripto::verificarEd25519(chavePublica, assinatura, bytesCorpo))
        falhar(msgAssinaturaInvalida);
    return deCorpo(corpo, texto);
}

ManifestoDePacotes ManifestoDePacotes::deCorpo(const std::string& corpo, const QByteArray& texto)
{
    auto body = json::lerExterno(std::string_view(corpo));
    if (!body || !body->is_object())
        falhar("corpo do manifesto não é um objeto");
    const Json& pacotes = json::em(*body, "pacotes");
    if (!pacotes.is_array())
        falhar("manifesto sem lista de pacotes");

    ManifestoDePacotes m;
    for (const Json& p : pacotes) {
        if (!p.is_object())
            falhar("pacote do manifesto não é um objeto");
        PacoteDescrito d;
        d.id = comoTexto(json::em(p, "id"));
        const Json& nome = json::em(p, "nome");
        if (!nome.is_null() && !nome.is_object())
            falhar("nome de pacote inválido");
        const Json& tam = json::em(p, "tamanho");
        if (!tam.is_null() && !tam.is_number())
            falhar("tamanho de pacote inválido");
        const Json& obr = json::em(p, "obrigatorio");
        // Only a literal false makes a pack optional; a missing value, null or the text "false"
        // leaves it mandatory.
        d.obrigatorio = !(obr.is_boolean() && !obr.get<bool>());
        m.pacotes_.append(d);
        const Json& arquivos = json::em(p, "arquivos");
        if (!arquivos.is_array())
            falhar("pacote sem lista de arquivos");
        for (const Json& e : arquivos) {
            if (!e.is_array())
                falhar("arquivo do manifesto não é uma lista");
            const QString caminho = comoTexto(e.size() > 0 ? e[0] : Json());
            const QString sha = comoTexto(e.size() > 1 ? e[1] : Json());
            // The path test looks at plain text, so "a..b" is refused along with "../a". A missing
            // digest arrives here as the text "null" and fails ehDigesto.
            if (caminho.startsWith(u'/') || caminho.contains(QStringLiteral("..")) || !cripto::ehDigesto(sha))
                falhar(msgArquivoInvalido + caminho.toStdString());
            if (e.size() < 3 || !e[2].is_number())
                falhar("tamanho inválido no manifesto: " + caminho.toStdString());
            // A path listed twice keeps its first position but takes the digest, pack and size of
            // the later entry.
            m.arquivos_.inserir(caminho, ArquivoDoPacote { sha, d.id, bytesDe(e[2]) });
        }
    }
    m.versao_ = comoTexto(json::em(*body, "versao"));
    m.texto_ = texto;
    // Built from the finished map, so the digest of a replaced entry is not counted. Two paths
    // sharing one 100-byte blob add 100 to tamanho(), not 200.
    for (const auto& [caminho, a] : m.arquivos_)
        m.blobs_.inserir(a.sha256, a.tamanho);
    return m;
}

qint64 ManifestoDePacotes::tamanho() const
{
    qint64 t = 0;
    for (const auto& [sha, n] : blobs_)
        t += n;
    return t;
}
