#pragma once
// The story screen: the five chapters as cards; an open chapter plays in the dialogue scene,
// and finishing one that is marked available claims its reward.
#include "src/estado/cronicas.h"
#include "src/historia/capitulos.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class Jogo;

class TelaCronicas : public QWidget {
    Q_OBJECT
public:
    explicit TelaCronicas(Jogo& jogo, QWidget* pai = nullptr);
    // Plays a chapter and, when due, completes it; `recarregar` reads the chapters again.
    static QCoro::Task<> ler(QPointer<QWidget> tela, QPointer<Jogo> jogo, Cronicas servico, Capitulo capitulo, EstadoCapitulo estado,
        std::function<QCoro::Task<>()> recarregar);

private:
    Jogo& jogo_;
    Cronicas servico_;
};
