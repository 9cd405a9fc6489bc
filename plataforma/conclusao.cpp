/*
 * Resumes a suspended coroutine from a zero-delay timer, outside the caller's stack.
 */
#include "plataforma/conclusao.h"

#include <QTimer>

void detalhe::retomarDepois(std::coroutine_handle<> h)
{
    QTimer::singleShot(0, [h] { h.resume(); });
}
