#pragma once
// The hero loadouts' requests over the game API, and the account's loadouts brought into the
// store when the lobby opens.
#include <qcoro/qcorotask.h>

#include <memory>

class Api;
class Loadouts;
class RedeLoadouts;

// The store's requests through `api`; once the client is gone they fail.
std::unique_ptr<RedeLoadouts> redeLoadoutsDe(Api& api);

// GET "/loadouts" through the store's own requests; on any failure the loadouts kept locally
// stay in use.
QCoro::Task<> sincronizarLoadoutsDaConta(Loadouts& loadouts);
