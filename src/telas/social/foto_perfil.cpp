#include "src/telas/social/foto_perfil.h"

FotoPerfil::FotoPerfil(Jogo&, std::function<void()>, QWidget* pai) : QWidget(pai) {}
