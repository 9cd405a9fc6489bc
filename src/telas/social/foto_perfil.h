#pragma once
// The own profile header's photo block: change, progress, removal and the review note.
#include <QWidget>

#include <functional>

class Jogo;

class FotoPerfil : public QWidget {
    Q_OBJECT
public:
    // `aoMudar` runs after a stored upload or a removal, so the owner redraws the picture.
    FotoPerfil(Jogo& jogo, std::function<void()> aoMudar, QWidget* pai = nullptr);
};
