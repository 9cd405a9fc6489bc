#pragma once
// How to play one hero, all from the hero's guide in the game data: lane, combo, advice,
// strengths and weaknesses, tips and, optionally, the recommended build.
#include "sim/src/dados/guias.h"
#include "sim/src/dados/herois.h"

#include <QStringList>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

// The hero's skill under a guide key ("s1", "s2", "s3", "ult"); null when it has none there.
const sim::SkillDef* skillDaChave(const sim::HeroiDef& heroi, std::string_view chave);
// The combo keys that the hero has a skill for, in the guide's order.
QStringList comboMostrado(const sim::HeroiDef& heroi, const std::vector<std::string>& combo);

class GuiaDoHeroi : public QWidget {
public:
    GuiaDoHeroi(const sim::HeroiDef& heroi, bool mostrarBuild, QWidget* pai = nullptr);
    // The same card over a given guide.
    GuiaDoHeroi(const sim::HeroiDef& heroi, sim::GuiaHeroi guia, bool mostrarBuild, QWidget* pai = nullptr);

protected:
    void changeEvent(QEvent* e) override;

private:
    void construir();

    sim::HeroiDef heroi_;
    sim::GuiaHeroi guia_;
    bool mostrarBuild_;
    QWidget* conteudo_ = nullptr;
};
