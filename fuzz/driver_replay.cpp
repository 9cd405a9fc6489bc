// Replays fuzz inputs without libFuzzer: the first argument names the target; every file named
// after it (or found in a named folder) goes through the target's entry point once. A crash
// fails the test run.
#include "fuzz/alvos_replay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const AlvoReplay* alvo = nullptr;
    for (std::size_t i = 0; argc > 1 && i < nAlvosReplay; ++i)
        if (std::strcmp(alvosReplay[i].nome, argv[1]) == 0)
            alvo = &alvosReplay[i];
    if (!alvo) {
        std::fprintf(stderr, "usage: %s <target> [file or folder]...\ntargets:", argv[0]);
        for (std::size_t i = 0; i < nAlvosReplay; ++i)
            std::fprintf(stderr, " %s", alvosReplay[i].nome);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The target sees the arguments libFuzzer would pass: the program and the inputs.
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (alvo->inicio)
        alvo->inicio(&argc, &argv);
    std::vector<fs::path> arquivos;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file() && e.path().filename().string().front() != '.')
                    arquivos.push_back(e.path());
        } else if (fs::is_regular_file(p)) {
            arquivos.push_back(p);
        }
    }
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& p : arquivos) {
        std::ifstream f(p, std::ios::binary);
        const std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        alvo->entrada(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    }
    // The plain closing line CI reads.
    std::printf("replayed %zu inputs\n", arquivos.size());
    return 0;
}
