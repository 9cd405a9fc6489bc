#pragma once
// The tactics arena on the game API: the queue, leaving it, the board cosmetics and the
// leaderboard; and the match socket's address built from a ready queue reply.
#include "plataforma/json.h"
#include "src/estado/documentos_partida.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

class Api;
class Notificador;

// A queue reply as the screen acts on it.
struct FilaTatica {
    enum class Estado { pronta, fila, fora };
    Estado estado = Estado::fora;
    QString ws; // with "pronta"
    QString ingresso; // with "pronta"; never logged
    std::optional<std::int64_t> jogadores; // none: keep the last count
};

// A queue reply whose fields have the wrong kinds.
struct ErroFilaTatica : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace arenaTatica {
// Reads a queue reply; throws ErroFilaTatica for a "ws" or "ingresso" that is not a text or a
// "jogadores" that is neither an integer nor null.
FilaTatica lerFila(const Json& r);
// The socket address: the queue's "ws" with its query kept and "at" = "1" and "ingresso" put in
// place of any of the same name. Only wss, or ws on this machine, without user info; none for
// anything else (the ticket is never sent there).
std::optional<QUrl> enderecoSocket(const QString& ws, const QString& ingresso);
} // namespace arenaTatica

class ArenaTatica {
public:
    explicit ArenaTatica(Api& api)
        : api_(&api)
    {
    }
    // GET (entrar false) or POST (true) "/arena-tatica/fila"; a reply of the wrong kinds throws
    // ErroFilaTatica.
    QCoro::Task<FilaTatica> fila(bool entrar);
    // POST "/arena-tatica/sair"; the reply is not read.
    QCoro::Task<> sair();
    // GET "/arena-tatica/cosmeticos": its "itens".
    QCoro::Task<std::vector<CosmeticoTaticoItem>> cosmeticos();
    // Buys `item` at the price it was listed with.
    QCoro::Task<> comprar(CosmeticoTaticoItem item);
    QCoro::Task<> equipar(QString id, bool equipar);
    // GET "/arena-tatica/ranking": its "ranking".
    QCoro::Task<std::vector<EntradaRankingTatico>> ranking();

    Api& api() const { return *api_; }
    // Fires when the session changes (sign-in, sign-out, another account).
    Notificador& sinalSessao() const;

private:
    Api* api_;
};
