#pragma once
// The in-match sound controller: the foreground flag and the clock its cue guard reads.
#include <cstdint>

class SomPartida {
public:
    SomPartida() = delete;

    // The app went to the foreground (true) or left it; music and effects follow.
    static void primeiroPlano(bool v);
    static bool emPrimeiroPlano();
    // Milliseconds since the controller was first used (from the clock in force).
    static std::int64_t relogioMs();
};
