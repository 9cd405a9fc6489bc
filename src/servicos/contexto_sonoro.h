#pragma once
// The sound context follows the screen stack: each screen route may declare one, and the
// topmost route that has one decides.
#include "plataforma/navegador.h"
#include "src/servicos/som.h"

#include <QHash>
#include <QList>
#include <QPointer>

class ObservadorSom : public ObservadorRotas {
public:
    // The one observer; the root application adds it to its navigator.
    static ObservadorSom& instancia();

    void registrar(Rota* rota, ContextoSom contexto);

    void aoEmpilhar(Rota* rota, Rota* anterior) override;
    void aoDesempilhar(Rota* rota, Rota* anterior) override;
    void aoSubstituir(Rota* nova, Rota* velha) override;
    void aoRemover(Rota* rota, Rota* anterior) override;

    // Tests.
    void esquecer();

private:
    void retirar(Rota* rota);
    void atualizar();

    QList<QPointer<Rota>> pilha_;
    QHash<Rota*, ContextoSom> contextos_;
};

// Shows its child unchanged; once inside a route it registers that route's sound context.
class ContextoSonoro : public QWidget {
public:
    ContextoSonoro(std::optional<ContextoSom> contexto, QWidget* filho, QWidget* pai = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    void registrarSePuder();
    std::optional<ContextoSom> contexto_;
    QPointer<Rota> registrada_;
};
