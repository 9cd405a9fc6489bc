/*
 * Serves the conduct record and manages the profile photo, whose bytes, state, version and URL
 * live on the Conta record in memory. An upload is decoded, measured and stored under a URL that
 * ends in its version number. lerCaminho splits such a path into account and version, and servir
 * returns the bytes only while that version is current. The routes at the end bind this to the
 * caller's account and add the club line, which comes from social_.
 */
#include "ferramentas/servico_local/conduta_foto_local.h"

#include "ferramentas/servico_local/estado_local.h"
#include "ferramentas/servico_local/servico_local.h"
#include "ferramentas/servico_local/servico_local_interno.h"
#include "ferramentas/servico_local/social_local.h"

#include <QImage>
#include <QRegularExpression>

namespace condutaFotoLocal {

Json conduta()
{
    return { { "ok", true }, { "faixa", "boa" }, { "nota", 82 }, { "regras", { { "nota_ranqueada", 60 } } },
        { "eventos", Json::array({ { { "tipo", "honra" }, { "created_at", "2026-03-05T21:14:00-03:00" }, { "delta", 2 } },
                         { { "tipo", "limpa" }, { "created_at", "2026-03-05T20:40:00-03:00" }, { "delta", 1 } },
                         { { "tipo", "denuncia_chat" }, { "created_at", "2026-03-03T18:02:00-03:00" }, { "delta", -8 } },
                         { { "tipo", "abandono" }, { "created_at", "2026-02-27T22:51:00-03:00" }, { "delta", -5 } } }) } };
}

RespostaFoto enviar(Conta& c, const Json& corpo, const QString& origem)
{
    const Json& imagem = json::em(corpo, "imagem");
    if (!imagem.is_string())
        return { 400, { { "ok", false }, { "codigo", "pedido_invalido" } } };
    // With this option malformed Base64 yields an empty array, so the isEmpty test below refuses
    // bad text and an empty picture alike.
    const QByteArray jpeg = QByteArray::fromBase64(QByteArray::fromStdString(imagem.get<std::string>()), QByteArray::AbortOnBase64DecodingErrors);
    // The limit is 4 MiB of decoded bytes, and FF D8 FF is how a JPEG starts. These cheap tests
    // come before the costly decode.
    if (jpeg.isEmpty() || jpeg.size() > 4'194'304 || !jpeg.startsWith("\xFF\xD8\xFF"))
        return { 422, { { "ok", false }, { "codigo", "foto_invalida" },
                          { "motivo", { { "pt", "A imagem não é um JPEG válido." }, { "en", "The picture is not a valid JPEG." }, { "ja", "有効なJPEG画像ではありません。" } } } } };
    // The leading bytes alone do not prove a picture. Decoding does, and it gives the size; the
    // uploaded bytes themselves are what gets stored.
    const QImage lida = QImage::fromData(jpeg, "jpeg");
    if (lida.isNull())
        return { 422, { { "ok", false }, { "codigo", "foto_invalida" },
                          { "motivo", { { "pt", "A imagem não pôde ser lida." }, { "en", "The picture could not be read." }, { "ja", "画像を読み込めませんでした。" } } } } };
    c.foto = jpeg;
    // Both sides must reach 64: 64x64 is "publica", 63x200 is "restrita".
    c.fotoEstado = lida.width() < 64 || lida.height() < 64 ? QStringLiteral("restrita") : QStringLiteral("publica");
    // Must come before the URL is built, so that each upload gets a new address and servir stops
    // answering the previous one.
    ++c.fotoVersao;
    c.fotoUrl = origem + QStringLiteral("/fotos/%1/%2.jpg").arg(c.id).arg(c.fotoVersao);
    return { 200, { { "ok", true }, { "foto_url", ss(c.fotoUrl) }, { "foto_mini_url", ss(c.fotoUrl) }, { "foto_estado", ss(c.fotoEstado) } } };
}

void remover(Conta& c)
{
    // fotoVersao is kept on purpose of uniqueness: after version 3 is removed the next upload
    // becomes 4, so an old URL cannot show the new photo.
    c.foto.clear();
    c.fotoUrl.clear();
    c.fotoEstado.clear();
}

std::optional<QByteArray> servir(const Conta* c, int versao)
{
    if (!c || c->foto.isEmpty() || versao != c->fotoVersao)
        return std::nullopt;
    return c->foto;
}

std::optional<std::pair<QString, int>> lerCaminho(const QString& caminho)
{
    // Six digits at most keep the version within int, so toInt below cannot overflow.
    static const QRegularExpression re(QStringLiteral("^/fotos/([A-Za-z0-9_-]{1,64})/([0-9]{1,6})\\.jpg$"));
    const auto m = re.match(caminho);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair { m.captured(1), m.captured(2).toInt() };
}

} // namespace condutaFotoLocal

void ServicoLocal::rotasContaFoto()
{
    auto rota = [this](const char* metodo, const char* caminho, std::function<Resultado(Pedido&)> f) {
        // The third field is the session flag. The handlers below dereference p.conta without a
        // test, so they depend on it.
        rotas_.append({ metodo, QString::fromLatin1(caminho), true, std::move(f) });
    };
    rota("GET", "/conduta", [](Pedido&) -> Resultado { return Resposta { 200, condutaFotoLocal::conduta(), {} }; });
    rota("POST", "/perfil/foto", [this](Pedido& p) -> Resultado {
        // porta_ is read on each request, not when the route is registered.
        auto r = condutaFotoLocal::enviar(*p.conta, p.corpo, QStringLiteral("http://127.0.0.1:%1").arg(porta_));
        return Resposta { r.status, std::move(r.corpo), {} };
    });
    rota("DELETE", "/perfil/foto", [](Pedido& p) -> Resultado {
        condutaFotoLocal::remover(*p.conta);
        return Resposta { 200, { { "ok", true } }, {} };
    });
    rota("GET", "/clubes/perfil", [this](Pedido& p) -> Resultado {
        // Without an id the caller's own club profile is returned.
        const QString id = p.consulta.hasQueryItem(QStringLiteral("id")) ? p.consulta.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded) : p.conta->id;
        return Resposta { 200, { { "ok", true }, { "clube", social_->clubePerfil(id) } }, {} };
    });
}
