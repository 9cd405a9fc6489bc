#pragma once
// The ranked season at a glance: name and days left, the player's league with its stars, the
// season's matches and wins, the best league reached, and the ladder of leagues with their
// end-of-season prizes, the player's own marked. Read-only.
#include "src/estado/documentos_progresso.h"

#include <QWidget>

class Jogo;
class Textos;

class TelaTemporada : public QWidget {
    Q_OBJECT
public:
    explicit TelaTemporada(Jogo& jogo, QWidget* pai = nullptr);
    // The body for a read season (the loader's content).
    static QWidget* conteudo(const progressoDoc::Temporada& t, const Textos& tx);
};
