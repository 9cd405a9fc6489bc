/*
 * Joins the API's base text and a photo path into one strictly parsed URL, paired with the headers
 * for it.
 */
#include "src/estado/fotos_widgets.h"

#include "src/rede/api.h"

std::optional<std::pair<QUrl, QList<QPair<QByteArray, QByteArray>>>> fotoDaApi(const Api& api, const QString& caminho)
{
    const QUrl url(api.base() + caminho, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return std::make_pair(url, api.cabecalhosFoto(url));
}
