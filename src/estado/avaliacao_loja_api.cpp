/*
 * Turns the arguments of each server call into a JSON body and posts it through the function given
 * to the constructor, and passes the prompt and listing requests to the platform channel. Server
 * replies go back to the caller unread.
 */
#include "src/estado/avaliacao_loja_api.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QVariantMap>

namespace {

Json corpoUso(qint64 minutos, int fusoMin)
{
    Json c = Json::object();
    c["minutos"] = minutos;
    c["fusoMin"] = fusoMin;
    return c;
}

Json corpoMomento(const QString& plataforma, const QString& momento, qint64 minutos, int fusoMin, const std::optional<QString>& versao)
{
    Json c = Json::object();
    c["plataforma"] = ss(plataforma);
    c["momento"] = ss(momento);
    c["minutos"] = minutos;
    c["fusoMin"] = fusoMin;
    // Without a version the key is left out of the body rather than sent as null.
    if (versao)
        c["appVersao"] = ss(*versao);
    return c;
}

Json corpoTocou(const QString& plataforma, const std::optional<QString>& versao)
{
    Json c = Json::object();
    c["plataforma"] = ss(plataforma);
    if (versao)
        c["appVersao"] = ss(*versao);
    return c;
}

QVariantMap argsFicha(const std::optional<QString>& idLoja)
{
    QVariantMap m;
    // The key is present even without an identifier, then with an invalid QVariant as its value;
    // abrirFichaParaAvaliar passes an identifier only for the App Store.
    m.insert(QStringLiteral("idLoja"), idLoja ? QVariant(*idLoja) : QVariant());
    return m;
}

} // namespace

// ---- ApiAvaliacaoLoja

QCoro::Task<std::optional<Json>> ApiAvaliacaoLoja::uso(qint64 minutos, int fusoMin) const
{
    return postar_(QStringLiteral("/avaliacao-loja/uso"), corpoUso(minutos, fusoMin));
}

QCoro::Task<std::optional<Json>> ApiAvaliacaoLoja::momento(QString plataforma, QString momento, qint64 minutos, int fusoMin,
    std::optional<QString> appVersao) const
{
    return postar_(QStringLiteral("/avaliacao-loja/momento"), corpoMomento(plataforma, momento, minutos, fusoMin, appVersao));
}

QCoro::Task<std::optional<Json>> ApiAvaliacaoLoja::tocouAvaliar(QString plataforma, std::optional<QString> appVersao) const
{
    return postar_(QStringLiteral("/avaliacao-loja/tocou-avaliar"), corpoTocou(plataforma, appVersao));
}

// ---- JanelaOficial

QCoro::Task<bool> JanelaOficial::disponivel() const
{
    const RespostaCanal r = co_await CanalMetodo(canais::avaliacaoLoja).chamar(QStringLiteral("disponivel"));
    // A failed call counts as not available, and so does a successful one whose value doesn't
    // convert to true.
    co_return r.ok() && r.valor.toBool();
}

// Unlike in disponivel, a failure isn't turned into a value here; momentoBom catches the exception
// and returns false.
QCoro::Task<> JanelaOficial::pedir() const { co_await CanalMetodo(canais::avaliacaoLoja).invocar(QStringLiteral("pedir")); }

QCoro::Task<> JanelaOficial::abrirFicha(std::optional<QString> idLoja) const
{
    co_await CanalMetodo(canais::avaliacaoLoja).invocar(QStringLiteral("abrirFicha"), argsFicha(idLoja));
}
