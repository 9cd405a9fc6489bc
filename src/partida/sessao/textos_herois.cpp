/*
 * Finds hero quotes in a map built once from an embedded JSON resource, and formats cooldown
 * seconds. If the resource fails to open or parse, the map stays empty for the whole run.
 */
#include "src/partida/sessao/textos_herois.h"

#include "plataforma/json.h"

#include <QFile>

#include <cmath>
#include <string>
#include <unordered_map>

// Q_INIT_RESOURCE must be expanded outside any namespace, so this wrapper stands before the
// anonymous one.
static void iniciarRecursosCitacoes() { Q_INIT_RESOURCE(citacoes_herois); }

namespace {

const std::unordered_map<std::string, TextoL>& citacoes()
{
    static const std::unordered_map<std::string, TextoL> t = [] {
        iniciarRecursosCitacoes();
        std::unordered_map<std::string, TextoL> r;
        QFile f(QStringLiteral(":/partida/dados/citacoes_herois.json"));
        if (!f.open(QIODevice::ReadOnly))
            return r;
        const std::optional<Json> j = json::ler(f.readAll());
        if (!j || !j->is_array())
            return r;
        // When an id repeats, emplace keeps the first entry.
        for (const Json& c : *j)
            r.emplace(json::texto(c, "heroi"), TextoL { json::texto(c, "pt"), json::texto(c, "en"), json::texto(c, "ja") });
        return r;
    }();
    return t;
}

} // namespace

std::optional<TextoL> citacaoHeroi(const QString& heroi)
{
    const auto& t = citacoes();
    const auto it = t.find(heroi.toStdString());
    if (it == t.end())
        return std::nullopt;
    return it->second;
}

QString textoRecarga(double segundos)
{
    if (!std::isfinite(segundos))
        return QStringLiteral("0");
    // 8.0 gives "8" and 7.5 gives "7.5".
    if (segundos == std::round(segundos))
        return QString::number(segundos, 'f', 0);
    return QString::number(segundos, 'f', 1);
}
