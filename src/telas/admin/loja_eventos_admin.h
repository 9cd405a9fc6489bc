#pragma once
// The store events tab: one panel per event pack and a raw JSON editor of a pack's record.
#include "src/estado/documentos_admin.h"

#include <QString>
#include <QWidget>

class Jogo;
template <class T>
class CarregaApi;

class LojaEventosAdmin : public QWidget {
    Q_OBJECT
public:
    explicit LojaEventosAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<DocumentoLojaEventosAdmin>* carga() const { return carga_; }

private:
    CarregaApi<DocumentoLojaEventosAdmin>* carga_;
};
