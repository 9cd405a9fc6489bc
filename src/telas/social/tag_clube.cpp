#include "src/telas/social/tag_clube.h"

TagClube::TagClube(Jogo&, std::optional<QString>, QWidget* pai) : QWidget(pai) {}
