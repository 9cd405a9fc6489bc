#pragma once
// The player's matches as the server keeps them: a match's detail, its result while the server
// decides it, its replay record, and what players do about one another afterwards (honours,
// reports). Screens keep their own copies of what they show.
#include "plataforma/json.h"
#include "src/estado/documentos_partida.h"
#include "plataforma/notificador.h"
#include "src/estado/documentos_widgets.h"

#include <QScopeGuard>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class Api;
namespace sim {
struct ReplayLido;
}

class Partidas : public Notificador {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;

    explicit Partidas(Api& api, QObject* pai = nullptr);
    ~Partidas() override;

    // Requests running now; a change announces itself.
    bool lendo() const { return lendo_ > 0; }

    // GET "/partidas/<id>/detalhe".
    QCoro::Task<DetalhePartida> detalhe(QString id);
    // GET "/partidas/<id>/resultado", given up after `prazo`, read once.
    QCoro::Task<RespostaResultado> resultado(QString id, ms prazo);
    // GET "/partidas/<id>/replay", given up after `prazo` (a long match's record is large). The
    // reply is read off this thread as the replay reader reads a text, up to that reader's size
    // cap: its document is the whole reply, the record under "replay" with its inputs packed
    // apart. A reply the reader refuses throws its typed error.
    QCoro::Task<ReplayBaixado> replay(QString id, ms prazo);
    // POST "/partidas/<id>/honrar": one honour of kind `tipo` for the player in `slot`.
    QCoro::Task<> honrar(QString id, int slot, QString tipo);
    // POST "/denunciar": a report of a player by id and/or by slot in a match. The reply says
    // whether it repeated an earlier one or was confirmed at once.
    QCoro::Task<RespostaDenuncia> denunciar(QString motivo, std::optional<QString> jogador, std::optional<QString> partida, std::optional<int> slot);

private:
    // Counts a request as running until the returned guard goes.
    [[nodiscard]] QScopeGuard<std::function<void()>> contarLeitura();
    QCoro::Task<Json> pedir(QString caminho, std::optional<Json> corpo, ms prazo);

    Api& api_;
    int lendo_ = 0;
};
