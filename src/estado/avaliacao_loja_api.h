#pragma once
// The store-review feature's outside world: its three server calls and the platform's in-app
// review service.
#include "plataforma/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

enum class CanalLoja { googlePlay,
    appStore,
    site };

// The three server calls over one POST function (reply body, or none on any failure).
class ApiAvaliacaoLoja {
public:
    using Postar = std::function<QCoro::Task<std::optional<Json>>(QString caminho, Json corpo)>;
    explicit ApiAvaliacaoLoja(Postar postar)
        : postar_(std::move(postar))
    {
    }

    QCoro::Task<std::optional<Json>> uso(qint64 minutos, int fusoMin) const;
    QCoro::Task<std::optional<Json>> momento(QString plataforma, QString momento, qint64 minutos, int fusoMin,
        std::optional<QString> appVersao) const;
    QCoro::Task<std::optional<Json>> tocouAvaliar(QString plataforma, std::optional<QString> appVersao) const;

private:
    Postar postar_;
};

// The platform's in-app review service (the "tarvix/avaliacao_loja" channel).
class JanelaOficial {
public:
    // Whether the prompt can be shown; false on any failure.
    QCoro::Task<bool> disponivel() const;
    // Asks the platform to show its prompt; it alone decides. Throws when the call fails.
    QCoro::Task<> pedir() const;
    // Opens the store listing. Throws when the call fails.
    QCoro::Task<> abrirFicha(std::optional<QString> idLoja) const;
};
