#pragma once
// Which built-in language answers for a language code: the rules every text system here follows.
#include <QString>

#include <array>

// A text given in Portuguese, English and Japanese is read in "ja" for "ja", "en" for "en" and
// "pt" for any other code ("pt-BR", "es", an empty one).
QString linguaDeTresTextos(const QString& codigo);

// A key missing from a language's table is looked up in English, then in Portuguese: the
// languages to try, in order, for a normalised code (the code itself first, each once).
std::array<QString, 3> ordemDeBusca(const QString& codigo);

// The first non-empty text `buscar` gives along `ordemDeBusca(codigo)`; a null text when none.
template <class Buscar>
QString primeiroTexto(const QString& codigo, Buscar&& buscar)
{
    for (const QString& l : ordemDeBusca(codigo))
        if (l.isEmpty())
            break;
        else if (QString s = buscar(l); !s.isEmpty())
            return s;
    return {};
}
