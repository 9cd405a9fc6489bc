#pragma once
// The accounts tab: the search, the account sheet with its staff actions, and the gift form.
#include "plataforma/json.h"
#include "src/estado/admin.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class CampoTarvix;
class Jogo;
class Textos;

class ContasAdmin : public QWidget {
    Q_OBJECT
public:
    ContasAdmin(Jogo& jogo, DireitosAdmin pode, QWidget* pai = nullptr);

    // Runs the search with the field's text; the last reply to come wins.
    QCoro::Task<> buscar();
    const std::vector<ContaAdmin>& resultados() const { return resultados_; }

private:
    void mostrarResultados();

    Jogo& jogo_;
    Administracao adm_;
    DireitosAdmin pode_;
    std::vector<ContaAdmin> resultados_;
    CampoTarvix* campo_;
    QPointer<QWidget> lista_;
};

// The account sheet's content for one reply: header, staff actions, lines, buttons, orders and
// matches. `recarregar` reloads the sheet.
QWidget* fichaContaAdmin(Jogo& jogo, const DireitosAdmin& pode, const FichaContaAdmin& r, std::function<QCoro::Task<>()> recarregar);
// The lines of the first 10 orders and matches of a sheet.
QStringList pedidosFichaAdmin(const std::vector<PedidoAdmin>& compras);
QStringList partidasFichaAdmin(const Textos& tx, const std::vector<PartidaContaAdmin>& partidas);
// Opens the sheet of one account over `contexto`.
QCoro::Task<> abrirFichaContaAdmin(QWidget* contexto, Jogo& jogo, DireitosAdmin pode, QString publicId);
// Opens the gift form for one account over `contexto`.
QCoro::Task<> abrirPresenteAdmin(QWidget* contexto, Administracao adm, QString lingua, QString publicId, QString nome, bool bonus);
