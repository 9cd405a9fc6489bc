#pragma once
// The account's hero loadouts brought into the local store when the lobby opens.
#include <qcoro/qcorotask.h>

class Api;

// GET "/loadouts" over the local store; on any failure the loadouts kept locally stay in use.
QCoro::Task<> sincronizarLoadoutsDaConta(Api& api);
