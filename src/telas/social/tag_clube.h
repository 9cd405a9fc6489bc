#pragma once
// A player's club as "[TAG] Name" on one line; nothing while unknown or clubless.
#include <QWidget>

#include <optional>

class Jogo;

class TagClube : public QWidget {
    Q_OBJECT
public:
    // No id: the signed-in player.
    TagClube(Jogo& jogo, std::optional<QString> id, QWidget* pai = nullptr);
};
