#pragma once
// The player's club, the club search, the weekly ranking and the staff club list, and every
// change a clubs screen makes. Each reply is read once into its document (documentos_clubes.h).
#include "src/estado/documentos_clubes.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class Api;

class Clubes : public QObject {
    Q_OBJECT
public:
    explicit Clubes(Api& api, QObject* pai = nullptr);

    // GET "/clubes?q=" with the trimmed search text (a blank as "+").
    QCoro::Task<DocumentoClubes> resumo(QString busca);
    // GET "/clubes/ranking".
    QCoro::Task<std::vector<LinhaRankingClube>> ranking();
    // GET "/admin/clubes": every club (staff).
    QCoro::Task<std::vector<ClubeVisto>> listaAdmin();
    // GET "/admin/eu": the staff rights on clubs.
    QCoro::Task<DireitosClubes> direitosAdmin();

    QCoro::Task<> mostrarTag(bool mostrar);
    QCoro::Task<> sair();
    QCoro::Task<> definirPapel(QString jogador, QString papel);
    QCoro::Task<> expulsar(QString jogador);
    QCoro::Task<> pedir(QString clube);
    QCoro::Task<> responder(QString clube, QString jogador, bool aceitar);
    QCoro::Task<> convidar(QString jogador);
    QCoro::Task<> criar(QString nome, QString tag, QString emblema);
    // Staff, with a written reason: rename, re-tag and change the emblem; or dissolve.
    QCoro::Task<> alterarComoEquipe(QString clube, QString nome, QString tag, QString emblema, QString motivo);
    QCoro::Task<> dissolverComoEquipe(QString clube, QString motivo);

    // What one reply may hold: a club has at most 30 members; past these nothing is kept or built.
    static constexpr std::size_t maximoMembros = DocumentoClubes::maxMembros;
    static constexpr std::size_t maximoEntradas = DocumentoClubes::maxEntradas;
    static constexpr std::size_t maximoClubes = DocumentoClubes::maxClubes;
    static constexpr std::size_t maximoClubesAdmin = DocumentoClubes::maxClubesAdmin;

    // The path of the summary for a search text.
    static QString caminhoResumo(const QString& busca);
    // GET "/clubes/perfil" ("?id=" encoded for another player): the club, if any.
    static QCoro::Task<std::optional<ClubeVisto>> perfilDe(Api& api, std::optional<QString> id);
    static QString caminhoPerfil(const std::optional<QString>& id);

private:
    QCoro::Task<> postar(QString caminho, Json corpo);
    Api& api_;
};
