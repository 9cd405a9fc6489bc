#pragma once
// Inside the kit: how its routes enter and leave, and the one toast the window shows. The
// dialogs, the toasts and the page route share these.
#include <QPointer>
#include <QWidget>

class Navegador;
class Rota;

enum class Transicao { nenhuma,
    painel,
    pagina };

// Plays `t` when the route's content first shows, and again when the route leaves.
void animarRota(Rota* r, QWidget* conteudo, Transicao t);
// One observer per navigator: plays the leaving transitions and keeps the toast above the routes.
void garantirObservadorKit(Navegador* nav);
// The toast on screen.
QPointer<QWidget>& toastSlot();
