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

    // The path of the summary for a search text.
    static QString caminhoResumo(const QString& busca);
    // GET "/clubes/perfil" ("?id=" encoded for another player): {"clube": the club or null}.
    static QCoro::Task<Json> perfilDe(Api& api, std::optional<QString> id);
    static QString caminhoPerfil(const std::optional<QString>& id);

private:
    QCoro::Task<> postar(QString caminho, Json corpo);
    Api& api_;
};
