/*
 * Maps club actions to server addresses. Reads use get and hand the reply to the reader of their
 * document type; changes go through postar, which waits for the request and drops the reply. These
 * methods store no club data, so a caller that wants to see the effect of a change has to read
 * again. The Api reference must stay valid while a task runs.
 */
#include "src/estado/clubes.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

Clubes::Clubes(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

// Trimming comes before encoding, so outer spaces don't become part of the search; an empty search
// still sends the q parameter.
QString Clubes::caminhoResumo(const QString& busca) { return QStringLiteral("/clubes?q=") + codificarComponenteConsulta(busca.trimmed()); }

QString Clubes::caminhoPerfil(const std::optional<QString>& id)
{
    // An id that is present but empty still takes the query form below.
    if (!id)
        return QStringLiteral("/clubes/perfil");
    return QStringLiteral("/clubes/perfil?") + codificarConsulta({ { QStringLiteral("id"), *id } });
}

// Uses the Api passed in, not api_. A reply without a clube map gives none rather than an empty
// club.
QCoro::Task<std::optional<ClubeVisto>> Clubes::perfilDe(Api& api, std::optional<QString> id)
{
    auto t = api.get(caminhoPerfil(id));
    const Json r = co_await std::move(t);
    if (const Json& c = json::em(r, "clube"); c.is_object())
        co_return ClubeVisto::ler(c);
    co_return std::nullopt;
}

QCoro::Task<DocumentoClubes> Clubes::resumo(QString busca)
{
    auto t = api_.get(caminhoResumo(busca));
    const Json r = co_await std::move(t);
    co_return DocumentoClubes::ler(r);
}

QCoro::Task<std::vector<LinhaRankingClube>> Clubes::ranking()
{
    auto t = api_.get(QStringLiteral("/clubes/ranking"));
    const Json r = co_await std::move(t);
    co_return DocumentoClubes::lerRanking(r);
}

QCoro::Task<std::vector<ClubeVisto>> Clubes::listaAdmin()
{
    auto t = api_.get(QStringLiteral("/admin/clubes"));
    const Json r = co_await std::move(t);
    co_return DocumentoClubes::lerListaAdmin(r);
}

QCoro::Task<DireitosClubes> Clubes::direitosAdmin()
{
    auto t = api_.get(QStringLiteral("/admin/eu"));
    const Json r = co_await std::move(t);
    co_return DireitosClubes::ler(r);
}

// Path and body are taken by value so that they belong to the coroutine while it is suspended. The
// methods below build both completely and return this task as their own.
QCoro::Task<> Clubes::postar(QString caminho, Json corpo)
{
    auto t = api_.post(caminho, std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> Clubes::mostrarTag(bool mostrar) { return postar(QStringLiteral("/conta/prefs"), Json { { "mostrar_tag_clube", mostrar } }); }
QCoro::Task<> Clubes::sair() { return postar(QStringLiteral("/clubes/sair"), Json::object()); }
QCoro::Task<> Clubes::definirPapel(QString jogador, QString papel) { return postar(QStringLiteral("/clubes/papel"), Json { { "jogador", ss(jogador) }, { "papel", ss(papel) } }); }
QCoro::Task<> Clubes::expulsar(QString jogador) { return postar(QStringLiteral("/clubes/expulsar"), Json { { "jogador", ss(jogador) } }); }
QCoro::Task<> Clubes::pedir(QString clube) { return postar(QStringLiteral("/clubes/pedir"), Json { { "clube", ss(clube) } }); }
QCoro::Task<> Clubes::responder(QString clube, QString jogador, bool aceitar)
{
    return postar(QStringLiteral("/clubes/responder"), Json { { "clube", ss(clube) }, { "jogador", ss(jogador) }, { "aceitar", aceitar } });
}
QCoro::Task<> Clubes::convidar(QString jogador) { return postar(QStringLiteral("/clubes/convidar"), Json { { "jogador", ss(jogador) } }); }
QCoro::Task<> Clubes::criar(QString nome, QString tag, QString emblema)
{
    // Name and tag lose their outer spaces while the emblem goes as given: " Lobos " is sent as
    // "Lobos".
    return postar(QStringLiteral("/clubes/criar"), Json { { "nome", ss(nome.trimmed()) }, { "tag", ss(tag.trimmed()) }, { "emblema", ss(emblema) } });
}
QCoro::Task<> Clubes::alterarComoEquipe(QString clube, QString nome, QString tag, QString emblema, QString motivo)
{
    return postar(QStringLiteral("/admin/clubes/alterar"),
        Json { { "nome", ss(nome.trimmed()) }, { "tag", ss(tag.trimmed()) }, { "emblema", ss(emblema) }, { "clube", ss(clube) }, { "motivo", ss(motivo.trimmed()) } });
}
QCoro::Task<> Clubes::dissolverComoEquipe(QString clube, QString motivo)
{
    // Posts to the same address as alterarComoEquipe; this body has the dissolver flag and no
    // name, tag or emblem.
    return postar(QStringLiteral("/admin/clubes/alterar"), Json { { "clube", ss(clube) }, { "motivo", ss(motivo.trimmed()) }, { "dissolver", true } });
}

#include "moc_clubes.cpp"
