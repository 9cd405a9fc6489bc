#pragma once
// Another player's public card with the social actions on that player, and the report and
// block operations it uses.
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class Jogo;
class QWidget;

// Whether the card opens for this id: never for an empty id or the viewer's own.
bool perfilPublicoAbre(const Jogo& jogo, const QString& id);
// True when the panel closed after the player was blocked.
QCoro::Task<bool> abrirPerfilPublico(QWidget* contexto, Jogo& jogo, QString id, std::function<QCoro::Task<>()> denunciarFala = {});
// The report flow without a match.
QCoro::Task<> denunciarPerfil(QWidget* contexto, Jogo& jogo, QString id, QString nome);
// Asks, then blocks; true when blocked.
QCoro::Task<bool> bloquearJogador(QWidget* contexto, Jogo& jogo, QString id, QString nome);
