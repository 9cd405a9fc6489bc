#pragma once
// The tactics arena's texts (pt, en, ja) and the names it shows for heroes, items and synergies.
// Japanese for "ja", English for "en", Portuguese for any other language.
#include <QString>

#include <cstdint>

namespace textosTatica {
// The text of a key of the arena's table; the key itself when the table has none.
QString t(const QString& lingua, const char* chave);
// The item name of a kind 0..8; "?" for any other.
QString item(const QString& lingua, std::int64_t tipo);
// A synergy key's name; the key itself when it names none.
QString sinergia(const QString& lingua, const QString& chave);
// A hero's name; the id itself outside the catalogue.
QString heroi(const QString& lingua, const QString& id);
// A hero's cost as shown; "?" outside the catalogue.
QString custo(const QString& id);
} // namespace textosTatica
