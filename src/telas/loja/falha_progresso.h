#pragma once
// How the progression screens end a task that failed: a server refusal is shown with its own
// text; anything else is a fault of ours, logged and shown as the generic error. `tela` is null
// when the screen has gone: then only the log.
#include <exception>

class QWidget;

void mostrarFalhaProgresso(QWidget* tela, const std::exception_ptr& erro, const char* onde);
