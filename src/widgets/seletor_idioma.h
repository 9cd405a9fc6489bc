#pragma once
// The language picker of the entry screens: the interface languages by their own names; a
// choice changes the central state's language.
#include <QWidget>

class Jogo;
class SeletorTarvix;

class SeletorIdioma : public QWidget {
public:
    explicit SeletorIdioma(Jogo& jogo, QWidget* pai = nullptr);
    SeletorTarvix* seletor() const { return seletor_; }

private:
    SeletorTarvix* seletor_;
};
