#pragma once
// The pre-match build: the spells and resonances on offer with the build the server holds, and
// saving one choice of it. The account's own copy of the build is the caller's to update.
#include "src/estado/documentos_escolha.h"
#include "src/estado/servico_api.h"

#include <qcoro/qcorotask.h>

#include <optional>

class Preparo : public ServicoApi {
    Q_OBJECT
public:
    explicit Preparo(Api& api, QObject* pai = nullptr);
    ~Preparo() override;

    // The last good reply of GET "/ressonancias", or none before the first one.
    const std::optional<DocumentoPreparo>& ressonancias() const { return ressonancias_; }

    // GET "/ressonancias": the lock states and the build ("pre"), kept.
    QCoro::Task<DocumentoPreparo> carregar();
    // POST "/pre" {"spell"} or {"ress", "talento"}: the build saved. A reply without a "pre"
    // map gives `antes` with the choice applied, so a terse server does not wipe the build.
    QCoro::Task<PrePartida> salvarCentelha(QString spell, PrePartida antes);
    QCoro::Task<PrePartida> salvarRessonancia(QString ress, QString talento, PrePartida antes);

private:
    QCoro::Task<PrePartida> salvar(Json corpo, PrePartida antes);

    std::optional<DocumentoPreparo> ressonancias_;
};
