#pragma once
// Story dialogue lines as the chronicles hand them to the dialogue scene: who speaks, what, with
// which face, on which side, and the choices a line offers.
#include "sim/src/primitivas.h"

#include <QString>

#include <vector>

// One text in Portuguese, English and Japanese.
using Tri = sim::TextoL;

struct Escolha;

struct Fala {
    // A hero id, "narrador", or "voce" (the player's answers, made by the scene for its history).
    QString falante;
    Tri texto;
    int expressao = 0; // 0..5
    bool direita = false;
    bool narracao = false;
    std::vector<Escolha> escolhas;
};

struct Escolha {
    Tri botao;
    Fala resposta; // spoken next when this choice is taken
};

// `t` in a language: "ja" and "en" theirs, any other code Portuguese.
inline QString triEm(const Tri& t, const QString& lingua) { return QString::fromStdString(t.em(lingua.toStdString())); }
