#pragma once
// The player's club, the club search, the weekly ranking and the staff club list, and every
// change a clubs screen makes. Replies are returned as they come; screens keep what they show.
#include "plataforma/json.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Api;

class Clubes : public QObject {
    Q_OBJECT
public:
    explicit Clubes(Api& api, QObject* pai = nullptr);

    // GET "/clubes?q=" with the trimmed search text (a blank as "+").
    QCoro::Task<Json> resumo(QString busca);
    // GET "/clubes/ranking": the "lista" rows.
    QCoro::Task<Json> ranking();
    // GET "/admin/clubes": the "lista" of every club (staff).
    QCoro::Task<Json> listaAdmin();
    // GET "/admin/eu": the staff rights ("pode").
    QCoro::Task<Json> direitosAdmin();

    QCoro::Task<> mostrarTag(bool mostrar);
    QCoro::Task<> sair();
    QCoro::Task<> definirPapel(QString jogador, QString papel);
    QCoro::Task<> expulsar(QString jogador);
    QCoro::Task<> pedir(QString clube);
    QCoro::Task<> responder(QString clube, QString jogador, bool aceitar);
    QCoro::Task<> convidar(QString jogador);
    QCoro::Task<> criar(QString nome, QString tag, QString emblema);
    // Staff: rename, re-tag or change the emblem ({"clube", "motivo", ...}), or dissolve.
    QCoro::Task<> alterarComoEquipe(Json corpo);

    // What one reply may hold: a club has at most 30 members; past these nothing is kept or built.
    static constexpr std::size_t maximoMembros = 30;
    static constexpr std::size_t maximoEntradas = 100; // requests and invitations
    static constexpr std::size_t maximoClubes = 100; // a search or the ranking
    static constexpr std::size_t maximoClubesAdmin = 500;
    // A reply of `resumo` or `perfilDe` ("clube" with its "membros", "entradas", "lista"), or of
    // `ranking` and `listaAdmin` ("lista"), with its lists cut to their first entries.
    static Json apararResumo(Json resposta);
    static Json apararLista(Json resposta, std::size_t maximo);

    // The path of the summary for a search text.
    static QString caminhoResumo(const QString& busca);
    // GET "/clubes/perfil" ("?id=" encoded for another player): {"clube": the club or null}.
    static QCoro::Task<Json> perfilDe(Api& api, std::optional<QString> id);
    static QString caminhoPerfil(const std::optional<QString>& id);

private:
    QCoro::Task<> postar(QString caminho, Json corpo);
    Api& api_;
};
