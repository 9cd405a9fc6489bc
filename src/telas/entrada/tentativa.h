#pragma once
// One action of a small entry panel at a time: the panel shows itself busy while the action runs,
// then its failure, in the player's language, on the panel's error line.
#include "src/l10n/textos.h"
#include "src/rede/api_erro.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

template <class Painel, class Acao>
QCoro::Task<> tentarNoPainel(QPointer<Painel> eu, Acao acao)
{
    if (!eu || eu->ocupado_)
        co_return;
    eu->ocupado_ = true;
    eu->erro_.reset();
    eu->mostrar();
    const Textos tx = Textos::de(eu);
    std::optional<QString> erro;
    try {
        auto t = acao(eu);
        co_await std::move(t);
    } catch (const ApiErro& e) {
        erro = tx.erro(e.codigo);
    } catch (...) {
        erro = tx.erro(QStringLiteral("erro"));
    }
    // The panel may have closed while the request ran.
    if (!eu)
        co_return;
    eu->ocupado_ = false;
    if (erro)
        eu->erro_ = erro;
    eu->mostrar();
}
