#pragma once
// The story's five chapters: built-in data read once from the shipped chapter file, and the
// checks every chapter file must pass.
#include "plataforma/json.h"
#include "src/historia/fala.h"

#include <QString>
#include <QStringList>

#include <vector>

struct Capitulo {
    QString id;
    QString arena;
    Tri titulo;
    std::vector<Fala> falas;
};

// What is wrong with a chapter document, one line per fault; empty when it is sound. Rules: a
// list "capitulos" of five; unique ids "cap1".."cap5" in order; a known arena; 12 to 20 lines;
// speakers a hero id, "narrador" or "voce"; expressions whole numbers 0..5; every text in pt,
// en and ja, none empty.
QStringList problemasCapitulos(const Json& doc);
// The chapters of a sound document (none when it has a fault).
std::vector<Capitulo> lerCapitulos(const Json& doc);
// The shipped chapters, read once.
const std::vector<Capitulo>& capitulos();
// Every line of every chapter as plain text, for people to read the story.
QString textoDosCapitulos(const std::vector<Capitulo>& caps, const QString& lingua);

