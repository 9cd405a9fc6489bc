#pragma once
// The mail screen: the letters with their rewards, claiming one with its celebration, and the
// reload when the mail badge changes.
#include "plataforma/json.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Jogo;
class Correio;
template <class T>
class CarregaApi;

class TelaCorreio : public QWidget {
    Q_OBJECT
public:
    TelaCorreio(Jogo& jogo, std::optional<QString> abrir = std::nullopt, QWidget* pai = nullptr);
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> resgatar(Json carta);

private:
    QWidget* lista(const Json& r);
    void jogoMudou();
    QCoro::Task<> recarregar();

    Jogo& jogo_;
    Correio* correio_;
    CarregaApi<Json>* carga_ = nullptr;
    std::optional<QString> abrir_;
    bool ocupado_ = false;
    qint64 ultimoSelo_ = -1;
};
