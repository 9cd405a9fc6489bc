/*
 * Sends the name, justification and conduct requests through the Api owned by the game object, and
 * reads the replies into plain values or page documents. The methods are independent and keep no
 * state here, so a screen reloads casos or pagina to see the effect of what it sent.
 */
#include "src/estado/conduta.h"

#include "src/estado/estado.h"
#include "src/rede/api.h"

#include <QUrl>

QCoro::Task<QString> ServicoConduta::sugerirNome()
{
    // Encoding keeps a character such as "&" from ending the query value; the encoded form is
    // ASCII, so Latin-1 loses nothing.
    const QString idioma = QString::fromLatin1(QUrl::toPercentEncoding(jogo_.lingua()));
    auto t = jogo_.api().get(QStringLiteral("/nome/sugestao?idioma=") + idioma);
    const Json r = co_await std::move(t);
    co_return json::qtexto(r, "nome");
}

QCoro::Task<> ServicoConduta::escolherNome(QString nome)
{
    auto t = jogo_.api().post(QStringLiteral("/nome"), Json { { "nome", ss(nome) } });
    co_await std::move(t);
}

QString ServicoConduta::codigoDaRecusa(const Json& corpo, const QString& codigo)
{
    // A body with "codigo": "x" gives "x"; an empty or missing one falls back to the reply's own
    // code.
    const QString c = json::qtexto(corpo, "codigo");
    return c.isEmpty() ? codigo : c;
}

QCoro::Task<> ServicoConduta::enviarJustificativa(qint64 ocorrencia, QString texto)
{
    auto t = jogo_.api().post(QStringLiteral("/jogo-limpo/justificativa"), Json { { "ocorrencia", ocorrencia }, { "texto", ss(texto) } });
    co_await std::move(t);
}

QCoro::Task<DocumentoCasosConduta> ServicoConduta::casos()
{
    auto t = jogo_.api().get(QStringLiteral("/conduta/minha"));
    const Json resposta = co_await std::move(t);
    co_return DocumentoCasosConduta::ler(resposta);
}

QCoro::Task<> ServicoConduta::recorrer(CasoConduta caso, QString texto)
{
    // caso is this coroutine's own copy, so its id can be moved into the body.
    auto t = jogo_.api().post(QStringLiteral("/conduta/recurso"), Json { { "caso", std::move(caso.id) }, { "texto", ss(texto) } });
    co_await std::move(t);
}

QCoro::Task<PaginaConduta> ServicoConduta::pagina()
{
    auto t = jogo_.api().get(QStringLiteral("/conduta"));
    const Json r = co_await std::move(t);
    co_return PaginaConduta::ler(r);
}
