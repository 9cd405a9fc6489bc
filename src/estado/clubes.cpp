#include "src/estado/clubes.h"

#include "plataforma/consulta.h"
#include "plataforma/json_listas.h"
#include "src/rede/api.h"

Clubes::Clubes(Api& api, QObject* pai)
    : QObject(pai)
    , api_(api)
{
}

QString Clubes::caminhoResumo(const QString& busca) { return QStringLiteral("/clubes?q=") + codificarComponenteConsulta(busca.trimmed()); }

QString Clubes::caminhoPerfil(const std::optional<QString>& id)
{
    if (!id)
        return QStringLiteral("/clubes/perfil");
    return QStringLiteral("/clubes/perfil?") + codificarConsulta({ { QStringLiteral("id"), *id } });
}

Json Clubes::apararResumo(Json r)
{
    if (r.is_object())
        if (auto c = r.find("clube"); c != r.end())
            json::aparar(*c, "membros", maximoMembros);
    json::aparar(r, "entradas", maximoEntradas);
    json::aparar(r, "lista", maximoClubes);
    return r;
}

Json Clubes::apararLista(Json r, std::size_t maximo)
{
    json::aparar(r, "lista", maximo);
    return r;
}

QCoro::Task<Json> Clubes::perfilDe(Api& api, std::optional<QString> id)
{
    auto t = api.get(caminhoPerfil(id));
    Json r = co_await std::move(t);
    co_return apararResumo(std::move(r));
}

QCoro::Task<Json> Clubes::resumo(QString busca)
{
    auto t = api_.get(caminhoResumo(busca));
    Json r = co_await std::move(t);
    co_return apararResumo(std::move(r));
}

QCoro::Task<Json> Clubes::ranking()
{
    auto t = api_.get(QStringLiteral("/clubes/ranking"));
    Json r = co_await std::move(t);
    co_return apararLista(std::move(r), maximoClubes);
}

QCoro::Task<Json> Clubes::listaAdmin()
{
    auto t = api_.get(QStringLiteral("/admin/clubes"));
    Json r = co_await std::move(t);
    co_return apararLista(std::move(r), maximoClubesAdmin);
}

QCoro::Task<Json> Clubes::direitosAdmin()
{
    auto t = api_.get(QStringLiteral("/admin/eu"));
    Json r = co_await std::move(t);
    co_return r;
}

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
    return postar(QStringLiteral("/clubes/criar"), Json { { "nome", ss(nome.trimmed()) }, { "tag", ss(tag.trimmed()) }, { "emblema", ss(emblema) } });
}
QCoro::Task<> Clubes::alterarComoEquipe(Json corpo) { return postar(QStringLiteral("/admin/clubes/alterar"), std::move(corpo)); }
