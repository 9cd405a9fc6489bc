#pragma once
// The tactics arena's board-cosmetics shop and its leaderboard, each a plain page.
#include "plataforma/json.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Jogo;

class TelaLojaTatica : public QWidget {
    Q_OBJECT
public:
    explicit TelaLojaTatica(Jogo& jogo, QWidget* pai = nullptr);
};

class TelaRankingTatico : public QWidget {
    Q_OBJECT
public:
    explicit TelaRankingTatico(Jogo& jogo, QWidget* pai = nullptr);
};

void registrarTelasTatica();
