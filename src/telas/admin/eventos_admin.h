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


class EventosAdmin : public QWidget {
    Q_OBJECT
public:
    explicit EventosAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<DocumentoEventosAdmin>* carga() const { return carga_; }
    bool ocupado() const { return ocupado_.ocupado(); }

private:
    QWidget* montar(const DocumentoEventosAdmin& r);
    QCoro::Task<> encerrar(QString id);
    QCoro::Task<> novo(DocumentoEventosAdmin r);

    Administracao adm_;
    QString lingua_;
    CarregaApi<DocumentoEventosAdmin>* carga_;
    OcupadoAdmin ocupado_;
};
