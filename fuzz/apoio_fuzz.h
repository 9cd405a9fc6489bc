#pragma once
// Small helpers shared by the fuzz targets.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

// Targets whose readers need Qt make their application (QCoreApplication or QApplication) once,
// before the first input.
#define FUZZ_COM_APLICACAO(Classe)                                        \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)          \
    {                                                                     \
        static Classe app(*argc, *argv);                                  \
        return 0;                                                         \
    }

namespace fuzz {

// Parses like the client's readers do: malformed text or nesting past `profundidade` gives none
// (a deep value would overflow the recursive copy and dump of the JSON library).
inline std::optional<nlohmann::ordered_json> lerJson(std::string_view texto, int profundidade = 64)
{
    struct Funda { };
    try {
        return nlohmann::ordered_json::parse(
            texto.begin(), texto.end(),
            [profundidade](int d, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
                if (d > profundidade)
                    throw Funda {};
                return true;
            });
    } catch (const Funda&) {
        return std::nullopt;
    } catch (const nlohmann::ordered_json::exception&) {
        return std::nullopt;
    }
}

// Aborts unless the list under k of `j` (when there is a list) holds at most `maximo` entries,
// all objects: what a reply's reader keeps before a screen builds rows for it.
inline void exigirLista(const nlohmann::ordered_json& j, const char* k, std::size_t maximo)
{
    if (!j.is_object() || !j.contains(k) || !j[k].is_array())
        return;
    const auto& l = j[k];
    if (l.size() > maximo)
        std::abort();
    for (const auto& e : l)
        if (!e.is_object())
            std::abort();
}

inline std::string_view texto(const std::uint8_t* dados, std::size_t tamanho)
{
    return { reinterpret_cast<const char*>(dados), tamanho };
}

} // namespace fuzz
