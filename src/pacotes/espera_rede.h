#pragma once
// Waiting on a network reply under the clock in force, so tests move time by hand.
#include "plataforma/relogio.h"

#include <qcoro/qcorotask.h>

#include <cstdint>

class QNetworkReply;

// The reply's next news (headers, bytes or its end), or false after `limite`.
QCoro::Task<bool> novidade(QNetworkReply* r, Relogio::ms limite);

// The same with a deadline on Relogio's monotonic milliseconds: false once `ateMs` has passed.
QCoro::Task<bool> novidadeAte(QNetworkReply* r, std::int64_t ateMs);
