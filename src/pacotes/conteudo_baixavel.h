#pragma once
// The content-pack download service, as a running match needs it: held off while a match runs.
// Until the packs land the app's instance downloads nothing.
#include <qcoro/qcorotask.h>

enum class FaseDoConteudo { ocioso,
    naFila,
    baixando,
    conferindo,
    aguardandoWifi,
    pausado,
    concluido,
    falhou };

class ConteudoBaixavel {
public:
    virtual ~ConteudoBaixavel() = default;

    // The app's one service; tests may install another (nullptr: back to the app's).
    static ConteudoBaixavel& instancia();
    static void definirInstancia(ConteudoBaixavel* c);

    virtual FaseDoConteudo fase() const { return fase_; }
    // The user's pause: stops the workers; the phase becomes paused outside a download run.
    virtual void pausar();
    // Clears the pause and downloads again.
    virtual QCoro::Task<> retomar();

protected:
    FaseDoConteudo fase_ = FaseDoConteudo::ocioso;
};

class ConteudoTarvix : public ConteudoBaixavel {
public:
    // Closes the pack network's clients, pauses downloading and waits for running pack tasks.
    virtual QCoro::Task<> suspenderParaPartida();
    // Releases one suspension; downloading resumes when none remains and the user did not pause.
    virtual QCoro::Task<> liberarAposPartida();

protected:
    int suspensoes_ = 0;
    bool pausadoPeloUsuario_ = false;
};
