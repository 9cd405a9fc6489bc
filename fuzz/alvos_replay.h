#pragma once
// The fuzz targets the replay program knows, by name (the table is made by the build).
#include <cstddef>
#include <cstdint>

struct AlvoReplay {
    const char* nome;
    int (*entrada)(const std::uint8_t* dados, std::size_t tamanho);
    // Null when the target needs no set-up.
    int (*inicio)(int* argc, char*** argv);
};

extern const AlvoReplay alvosReplay[];
extern const std::size_t nAlvosReplay;
