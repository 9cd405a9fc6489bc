#pragma once
// Short lines read aloud by the system's speech synthesis, on channel "tarvix/voz_sistema".
// This host serves no handler: every call ends as unavailable and the voice stays silent.
// Channel methods: "iniciar", "parar", "falar" {texto, idioma, prioridade, volume}.
#include <QString>

#include <qcoro/qcorotask.h>

class VozSistema {
public:
    VozSistema() = delete;

    static bool habilitada();
    static double volume();
    // Whether the host answered the last call: false before any call and once it is unavailable.
    static bool disponivel();

    // The one start-up, shared by every caller.
    static QCoro::Task<> iniciar();
    // Drops repeated lines (same line within 3 s) and crowded ones (any line within 0.9 s,
    // unless `prioridade`).
    static QCoro::Task<> falar(QString texto, QString idioma, bool prioridade = false);
    static QCoro::Task<> parar();
    static void primeiroPlano(bool emPrimeiroPlano);
    static QCoro::Task<> definirHabilitada(bool habilitada);
    static void ajustarVolume(double x);
    static QCoro::Task<> salvarVolume();

    // Tests: not started, defaults, no memory of past lines.
    static void reiniciar();
};
