#pragma once
// The staff mail tab: an announcement to every player in three languages, and the update gift
// with its dry run. One request at a time for the whole tab.
#include "plataforma/json.h"
#include "src/estado/admin.h"
#include "src/telas/admin/pecas_admin.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BotaoTarvix;
class CampoTarvix;
class Jogo;
class RotuloTarvix;

class CorreioAdmin : public QWidget {
    Q_OBJECT
public:
    CorreioAdmin(Jogo& jogo, const DireitosAdmin& pode, QWidget* pai = nullptr);

    QCoro::Task<> comunicado();
    QCoro::Task<> presente(bool executar);
    bool ocupado() const { return ocupado_.ocupado(); }

private:
    void ocupar(bool sim);

    Administracao adm_;
    QString lingua_;
    QList<CampoTarvix*> titulos_, textos_;
    CampoTarvix* lumens_ = nullptr;
    CampoTarvix* motivo_ = nullptr;
    CampoTarvix* versao_ = nullptr;
    QList<QPointer<BotaoTarvix>> botoes_;
    RotuloTarvix* resultado_ = nullptr;
    OcupadoAdmin ocupado_;
    QString requestId_; // kept while the announcement is unchanged
};
