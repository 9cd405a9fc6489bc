#pragma once
// The device's performance state (thermal level, battery saver, memory, cores, refresh rate),
// asked of the host on channel "tarvix/desempenho_aparelho". This host serves no handler, so the
// state stays at its defaults; a host that does may also push {metodo: "estado", argumento: map}
// as an event on the same channel name.
#include "plataforma/notificador.h"

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

enum class NivelTermico { normal,
    moderado,
    severo,
    critico };

struct EstadoDesempenho {
    NivelTermico nivelTermico = NivelTermico::normal;
    bool economiaBateria = false;
    bool disponivel = false; // the native service is present and answered
    bool termicoDisponivel = false;
    bool poucaMemoria = false;
    int memoriaMb = 0;
    int nucleos = 0;
    double frequenciaTela = 60.0;
    QString hardware;
    std::optional<double> temperaturaBateriaC;

    // Field by field from a host map: a wrong type falls back to that field's default.
    static EstadoDesempenho de(const QVariantMap& m);
    EstadoDesempenho comPressaoDeMemoria() const;
    bool operator==(const EstadoDesempenho&) const = default;
};

// Holds the current snapshot and announces every assignment.
class EstadoDesempenhoObservavel : public Notificador {
public:
    const EstadoDesempenho& valor() const { return valor_; }
    void definir(EstadoDesempenho novo)
    {
        valor_ = std::move(novo);
        notificar();
    }

private:
    EstadoDesempenho valor_;
};

class DesempenhoAparelho {
public:
    DesempenhoAparelho() = delete;

    static EstadoDesempenhoObservavel& estado();

    // First call only: follows the application state, listens for host pushes, then asks.
    static QCoro::Task<> iniciar();
    // Asks the host; a missing handler or a host error leaves the state unchanged.
    static QCoro::Task<> atualizar();
    // Back in the foreground: clears a low-memory mark raised locally and asks again.
    static void primeiroPlano(bool emPrimeiroPlano);
    // A memory-pressure notice of the toolkit.
    static void pressaoDeMemoria();

    // Tests: not started, default snapshot.
    static void reiniciar();
};
