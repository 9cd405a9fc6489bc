#pragma once
// The resident memory of this process in KiB, read from /proc; -1 where there is none.
#include <fstream>
#include <string>

inline long long memoriaResidenteKb()
{
    std::ifstream f("/proc/self/status");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind("VmRSS:", 0) == 0)
            return std::stoll(linha.substr(6));
    return -1;
}
