#pragma once
// What the services over one server state share: the API client, and reads counted while they
// run (`lendo`) whose good reply is kept and announced.
#include "plataforma/json.h"
#include "plataforma/notificador.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Api;

class ServicoApi : public Notificador {
    Q_OBJECT
public:
    bool lendo() const { return lendo_ > 0; }

protected:
    explicit ServicoApi(Api& api, QObject* pai = nullptr);
    ~ServicoApi() override;

    // GET `caminho`: the reply, handed to `guardar` and announced while the service lives. A
    // failure, a reply of an older session included, propagates and nothing is kept.
    QCoro::Task<Json> lerGuardando(QString caminho, std::function<void(const Json&)> guardar);
    // The same read by `D::ler` once, the good reply kept in `guardado`.
    template <class D>
    QCoro::Task<D> lerDocumento(QString caminho, std::optional<D>& guardado)
    {
        std::optional<D> lido;
        auto t = lerGuardando(std::move(caminho), [&guardado, &lido](const Json& r) {
            lido = D::ler(r);
            guardado = lido;
        });
        const Json r = co_await std::move(t);
        co_return lido ? std::move(*lido) : D::ler(r);
    }

    Api& api_;

private:
    int lendo_ = 0;
};
