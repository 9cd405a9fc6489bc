/*
 * Turns a picked file into a JPEG fit to send, uploads it and deletes the stored one. A caller
 * runs `preparar` with a cleaner such as `limpadorPadrao`, then gives the resulting bytes to
 * `enviar`; when the upload is refused, `motivoRecusa` reads the thrown error's body for a text to
 * show. The steps share no state beyond the API reference.
 */
#include "src/estado/foto_perfil_servico.h"

#include "src/rede/api.h"
#include "src/rede/api_erro.h"

#include <limits>

LimitesImagem FotoPerfilServico::limites()
{
    LimitesImagem l;
    l.bytesEntrada = 32 * 1024 * 1024;
    l.pixels = 50'000'000;
    l.lado = 1024;
    // The sent size is checked by `preparar`, so that every path to the upload meets it.
    l.bytesSaida = std::numeric_limits<qint32>::max();
    l.saida = LimitesImagem::Saida::jpeg;
    l.qualidade = 90;
    return l;
}

FotoPerfilServico::Limpador FotoPerfilServico::limpadorPadrao()
{
    return [](QByteArray bytes) { return limpezaImagem::limparComMotivoAoFundo(std::move(bytes), limites()); };
}

QCoro::Task<ImagemLimpa> FotoPerfilServico::preparar(QString caminho, Limpador limpar)
{
    using E = ImagemLimpa::Estado;
    const LeituraLimitada l = limpezaImagem::lerArquivo(caminho, limites().bytesEntrada);
    if (l.estado == LeituraLimitada::Estado::grande)
        co_return ImagemLimpa { E::grande, {} };
    // Any other failed read ends as a default-built result, without calling the cleaner.
    if (l.estado != LeituraLimitada::Estado::ok)
        co_return ImagemLimpa {};
    auto t = limpar(l.bytes);
    ImagemLimpa r = co_await std::move(t);
    // One byte over the limit, 4,194,305, gives `grande` with no bytes, the same answer as a
    // source file that is too large.
    if (r.estado == E::ok && r.bytes.size() > maximoEnvio)
        co_return ImagemLimpa { E::grande, {} };
    co_return r;
}

QCoro::Task<bool> FotoPerfilServico::enviar(QByteArray jpeg, std::function<void(double)> progresso)
{
    auto t = api_.enviarFoto(std::move(jpeg), std::move(progresso));
    const Json r = co_await std::move(t);
    co_return json::texto(r, "foto_estado") == "restrita";
}

std::optional<QString> FotoPerfilServico::motivoRecusa(const ApiErro& e, const QString& lingua)
{
    const Json& m = json::em(e.corpo, "motivo");
    if (e.status != 422 || !m.is_object())
        return std::nullopt;
    // With only "en" and "pt" in the map, a `lingua` of "es" finds no text here and falls through
    // to "pt"; an entry that is not text does the same.
    const Json& na = json::em(m, lingua.toStdString());
    if (na.is_string())
        return qs(na.get<std::string>());
    return json::qtexto(m, "pt");
}

QCoro::Task<> FotoPerfilServico::remover()
{
    auto t = api_.deletar(QStringLiteral("/perfil/foto"));
    co_await std::move(t);
}
