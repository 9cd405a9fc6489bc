/*
 * Checks, parses and prints the story's chapters. capitulos() loads the built-in resource and
 * passes it to lerCapitulos(), which runs problemasCapitulos() before it builds anything, so the
 * conversion helpers read fields without checks of their own. One fault anywhere gives an empty
 * list, not a partial story. The checks gather problems as they go, with a Verificador carrying
 * the list and the current chapter's label through the nested calls.
 */
#include "src/historia/capitulos.h"

#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int totalCapitulos = 5;

// The state shared by the checks of one document. onde must be set before a check runs, because
// falha() puts it in front of the problem, as in "cap2: a line is not an object".
struct Verificador {
    QStringList problemas;
    QString onde;

    void falha(const QString& texto) { problemas << onde + QStringLiteral(": ") + texto; }

    void tri(const Json& t, const char* campo)
    {
        if (!t.is_object()) {
            falha(QStringLiteral("%1 is not a text in three languages").arg(QLatin1String(campo)));
            return;
        }
        // Each language is reported by itself: {"pt": "Oi"} gives one problem for en and one for
        // ja.
        for (const char* l : { "pt", "en", "ja" }) {
            const Json& v = json::em(t, l);
            if (!v.is_string() || v.get<std::string>().empty())
                falha(QStringLiteral("%1 has no %2 text").arg(QLatin1String(campo), QLatin1String(l)));
        }
    }

    // Checks a line and, through its choices, the answers. profundidade is 0 for a line of the
    // chapter and 1 for an answer.
    void fala(const Json& f, int profundidade)
    {
        if (!f.is_object()) {
            falha(QStringLiteral("a line is not an object"));
            return;
        }
        const QString quem = json::qtexto(f, "quem");
        // Comparing the found hero's id with the one asked for means that a lookup giving some
        // other hero for an unknown id is no match.
        const bool heroi = sim::heroiPorId(quem.toStdString()).id == quem.toStdString();
        if (quem != QLatin1String("narrador") && quem != QLatin1String("voce") && !heroi)
            falha(QStringLiteral("unknown speaker \"%1\"").arg(quem));
        const Json& e = json::em(f, "expressao");
        // The type test must come first, since get() throws on a text. 5 passes; 6, -1 and 2.0 are
        // reported.
        if (!e.is_number_integer() || e.get<std::int64_t>() < 0 || e.get<std::int64_t>() > 5)
            falha(QStringLiteral("expression %1 is not a whole number 0..5").arg(QString::fromStdString(e.dump())));
        tri(json::em(f, "texto"), "texto");
        for (const Json& c : json::lista(f, "escolhas")) {
            tri(json::em(c, "texto"), "escolha");
            // An answer is one line: answers to answers are not part of the story's shape.
            if (profundidade > 0)
                falha(QStringLiteral("an answer offers choices"));
            // Goes down even after the problem above, so faults deeper in the answer are listed
            // too.
            fala(json::em(c, "resposta"), profundidade + 1);
        }
    }
};

Tri triDe(const Json& t) { return Tri { json::texto(t, "pt"), json::texto(t, "en"), json::texto(t, "ja") }; }

Fala falaDe(const Json& f)
{
    Fala r;
    r.falante = json::qtexto(f, "quem");
    r.texto = triDe(json::em(f, "texto"));
    // The cast loses nothing: the checks have already limited the value to 0..5.
    r.expressao = int(json::inteiroOu(f, "expressao", 0));
    r.direita = json::verdade(f, "direita");
    r.narracao = json::verdade(f, "narracao");
    // A checked answer has no choices of its own, so this recursion ends one level down.
    for (const Json& c : json::lista(f, "escolhas"))
        r.escolhas.push_back(Escolha { triDe(json::em(c, "texto")), falaDe(json::em(c, "resposta")) });
    return r;
}

} // namespace

QStringList problemasCapitulos(const Json& doc)
{
    Verificador v;
    const Json& lista = json::em(doc, "capitulos");
    // A list of the wrong size ends the check at once, as the numbering below assumes one chapter
    // for each place.
    if (!lista.is_array() || lista.size() != totalCapitulos) {
        v.onde = QStringLiteral("document");
        v.falha(QStringLiteral("\"capitulos\" is not a list of %1").arg(totalCapitulos));
        return v.problemas;
    }
    for (size_t i = 0; i < lista.size(); ++i) {
        const Json& c = lista[i];
        const QString esperado = QStringLiteral("cap%1").arg(i + 1);
        const QString id = json::qtexto(c, "id");
        // A chapter without an id is named by its place, counted from 1: index 2 gives "chapter
        // 3".
        v.onde = id.isEmpty() ? QStringLiteral("chapter %1").arg(i + 1) : id;
        if (id != esperado)
            v.falha(QStringLiteral("id \"%1\" where \"%2\" belongs").arg(id, esperado));
        const std::string arena = json::texto(c, "arena");
        const sim::ArenaPtr a = arena.empty() ? nullptr : sim::arenaPorId(arena);
        if (!a || a->id != arena)
            v.falha(QStringLiteral("unknown arena \"%1\"").arg(json::qtexto(c, "arena")));
        v.tri(json::em(c, "titulo"), "titulo");
        const Json& falas = json::em(c, "falas");
        if (!falas.is_array() || falas.size() < 12 || falas.size() > 20) {
            v.falha(QStringLiteral("has %1 lines, not 12 to 20").arg(falas.is_array() ? int(falas.size()) : 0));
            // Skips only this chapter's lines; the chapters after it are still checked.
            continue;
        }
        for (const Json& f : falas)
            v.fala(f, 0);
    }
    return v.problemas;
}

std::vector<Capitulo> lerCapitulos(const Json& doc)
{
    std::vector<Capitulo> r;
    if (!problemasCapitulos(doc).isEmpty())
        return r;
    for (const Json& c : json::lista(doc, "capitulos")) {
        Capitulo cap { json::qtexto(c, "id"), json::qtexto(c, "arena"), triDe(json::em(c, "titulo")), {} };
        for (const Json& f : json::lista(c, "falas"))
            cap.falas.push_back(falaDe(f));
        r.push_back(std::move(cap));
    }
    return r;
}

const std::vector<Capitulo>& capitulos()
{
    // The lambda runs once, on the first call. A resource that cannot be opened or parsed leaves
    // the list empty for the rest of the process, with no second attempt.
    static const std::vector<Capitulo> caps = [] {
        QFile f(QStringLiteral(":/historia/dados/capitulos.json"));
        if (!f.open(QIODevice::ReadOnly))
            return std::vector<Capitulo> {};
        const auto doc = json::ler(f.readAll());
        return doc ? lerCapitulos(*doc) : std::vector<Capitulo> {};
    }();
    return caps;
}

QString textoDosCapitulos(const std::vector<Capitulo>& caps, const QString& lingua)
{
    QString r;
    const auto linha = [&](const Fala& f, const QString& recuo) {
        r += recuo + (f.narracao ? QStringLiteral("~ ") : f.falante + QStringLiteral(": ")) + triEm(f.texto, lingua) + QLatin1Char('\n');
    };
    for (const Capitulo& c : caps) {
        r += QStringLiteral("== %1 · %2 (%3)\n").arg(c.id, triEm(c.titulo, lingua), c.arena);
        for (const Fala& f : c.falas) {
            linha(f, {});
            for (const Escolha& e : f.escolhas) {
                r += QStringLiteral("    > ") + triEm(e.botao, lingua) + QLatin1Char('\n');
                // Answers are printed one level deep, which is all that the checks allow.
                linha(e.resposta, QStringLiteral("      "));
            }
        }
        r += QLatin1Char('\n');
    }
    return r;
}
