/*
 * Claims the guide's reward and keeps a stored flag for as long as the claim is unanswered. The
 * flag is written before the request and removed only after the reply, so a throw or a closed app
 * in between leaves it set, and pendente() then reports it.
 */
#include "src/estado/premio_guia.h"

#include "plataforma/json.h"
#include "plataforma/preferencias.h"
#include "src/rede/api.h"

#include <algorithm>
#include <cmath>

namespace {
const QString chavePremioGuia = QStringLiteral("tx_guia_premio");

qint64 quantiaGuia(const Json& r, std::string_view k)
{
    // A fraction is dropped, 12.9 giving 12. The finite test and the clamp come before the cast
    // because casting NaN or a huge double to qint64 is undefined.
    const double v = json::numeroOu(r, k, 0);
    return std::isfinite(v) ? qint64(std::clamp(std::trunc(v), -1e12, 1e12)) : 0;
}
} // namespace

bool PremioGuia::pendente() { return Preferencias::instancia().booleano(chavePremioGuia).value_or(false); }

QCoro::Task<PremioGuia::Valores> PremioGuia::resgatar()
{
    auto marcar = Preferencias::instancia().definirBooleano(chavePremioGuia, true);
    co_await std::move(marcar);
    const QString caminho = QStringLiteral("/guia/concluir");
    auto pedido = api_.post(caminho, Json::object());
    const Json r = co_await std::move(pedido);
    auto limpar = Preferencias::instancia().remover(chavePremioGuia);
    co_await std::move(limpar);
    co_return Valores { quantiaGuia(r, "lumens"), quantiaGuia(r, "prismas") };
}
