#pragma once
// The timed events tab: recent events, ending a running or scheduled one, and the form that
// starts a new one with one effect.
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QWidget>

class Jogo;
class Textos;
template <class T>
class CarregaApi;

// The role's hour limit ("limites"."horas_max" truncated; 72 when absent).
int horasMaxEventoAdmin(const Json& resposta);
// The start body: the value read with "," as ".", 0.0 when no number; hours 0 when no whole number.
Json corpoEventoAdmin(const QString& titulo, const QString& chave, const QString& valor, const QString& horas, const QString& motivo);
// The effects line of an event: "key value" joined with ", ".
QString efeitosEventoAdmin(const Json& evento);

class EventosAdmin : public QWidget {
    Q_OBJECT
public:
    explicit EventosAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<Json>* carga() const;
    bool ocupado() const { return ocupado_.ocupado(); }

private:
    QWidget* montar(const Json& r);
    QCoro::Task<> encerrar(QString id);
    QCoro::Task<> novo(Json r);

    Administracao adm_;
    QString lingua_;
    QWidget* carga_;
    OcupadoAdmin ocupado_;
};
