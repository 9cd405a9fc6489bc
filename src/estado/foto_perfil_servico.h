#pragma once
// The profile photo: preparing a picked file (bounded read, then cleaned into a JPEG of at most
// 1024 x 1024 with no metadata), uploading it with progress, and removing it.
#include "plataforma/json.h"
#include "src/servicos/limpeza_imagem.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Api;
class ApiErro;

class FotoPerfilServico {
public:
    // The largest photo sent: exactly 4 MiB passes.
    static constexpr qint64 maximoEnvio = 4'194'304;
    // Source bounds (bytes and pixels) and the result's shape.
    static LimitesImagem limites();

    using Limpador = std::function<QCoro::Task<ImagemLimpa>(QByteArray)>;
    // The cleaner on a worker thread with `limites()`.
    static Limpador limpadorPadrao();
    // Reads the file (never past the source bound) and cleans it; `grande` past any bound,
    // the result's 4 MiB included; `invalida` for a file that is no picture this client takes.
    static QCoro::Task<ImagemLimpa> preparar(QString caminho, Limpador limpar);

    explicit FotoPerfilServico(Api& api)
        : api_(api)
    {
    }
    // POST "/perfil/foto" in pieces; true when the stored photo is restricted ("foto_estado").
    QCoro::Task<bool> enviar(QByteArray jpeg, std::function<void(double)> progresso);
    // A refused photo's reason (a 422 with "motivo" by language) in `lingua`, else Portuguese;
    // none without one.
    static std::optional<QString> motivoRecusa(const ApiErro& e, const QString& lingua);
    // DELETE "/perfil/foto".
    QCoro::Task<> remover();

private:
    Api& api_;
};
