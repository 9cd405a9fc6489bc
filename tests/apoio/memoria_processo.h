#pragma once
// This process's memory in KiB, read from /proc; -1 where there is none.
#include <cstring>
#include <fstream>
#include <string>

// The value of a line of /proc/self/status such as "VmRSS:".
inline long long campoStatusKb(const char* campo)
{
    std::ifstream f("/proc/self/status");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind(campo, 0) == 0)
            return std::stoll(linha.substr(std::strlen(campo)));
    return -1;
}

inline long long memoriaResidenteKb() { return campoStatusKb("VmRSS:"); }
// The highest resident memory so far.
inline long long picoResidenteKb() { return campoStatusKb("VmHWM:"); }
// Starts the highest resident memory over from the current one, so that picoResidenteKb()
// gives the true peak of what follows rather than a sample; false where the system cannot.
inline bool zerarPicoResidente()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.close();
    return bool(f);
}
