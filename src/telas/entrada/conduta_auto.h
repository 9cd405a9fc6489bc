#pragma once
// The player's own conduct cases decided by the automatic conduct system, with an appeal for each
// case that allows one. The blocking form replaces the lobby while the account may not play.
#include "src/estado/documentos_entrada.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;

class TelaCondutaAuto : public QWidget {
    Q_OBJECT
public:
    TelaCondutaAuto(Jogo& jogo, bool bloqueante, QWidget* pai = nullptr);

private:
    Jogo& jogo_;
};

// The appeal panel of one case: gives the trimmed explanation when "enviar" is pressed, or none
// when the panel is closed any other way. A text under 10 UTF-16 units keeps the panel open with
// an error line: closing would read as sent while nothing would be.
QCoro::Task<std::optional<QString>> abrirRecursoConduta(QWidget* contexto, Jogo& jogo);
// The appeal of one case: the panel, then POST "/conduta/recurso", the list's reload and the
// conduct check. An `ApiErro` is shown while `contexto` lives; other failures pass on.
QCoro::Task<> recorrerConduta(QPointer<QWidget> contexto, Jogo& jogo, CasoConduta caso, std::function<QCoro::Task<>()> recarregar);
