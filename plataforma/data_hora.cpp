#include "plataforma/data_hora.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace {
constexpr qsizetype maxTextoData = 64;
// Spaces around it included; a longer text is not trimmed at all.
constexpr qsizetype maxTextoBruto = 256;
}

std::optional<QDateTime> lerDataHoraIso(const QString& texto)
{
    if (texto.size() > maxTextoBruto)
        return std::nullopt;
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > maxTextoData)
        return std::nullopt;
    const QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> lerDataHoraIso(const nlohmann::ordered_json& valor)
{
    if (!valor.is_string())
        return std::nullopt;
    const std::string& t = valor.get_ref<const std::string&>();
    // Three bytes at most for each UTF-16 unit: past this the text is too long in any case.
    if (t.size() > std::size_t(3 * maxTextoBruto))
        return std::nullopt;
    return lerDataHoraIso(QString::fromStdString(t));
}
