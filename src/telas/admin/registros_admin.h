#pragma once
// The read-mostly staff tabs: orders, the staff team (with its role form), the audit log and the
// match server with the recent matches.
#include "plataforma/json.h"
#include "src/estado/documentos_admin.h"

#include <QStringList>
#include <QWidget>

class Jogo;
class Textos;
template <class T>
class CarregaApi;

// One order's title and subtitle in the orders list.
std::pair<QString, QString> linhaPedidoAdmin(const PedidoAdmin& pedido);
// One audit record's title and subtitle.
std::pair<QString, QString> linhaAuditoriaAdmin(const Textos& tx, const RegistroAuditoriaAdmin& registro);
// The recent matches as lines.
QStringList partidasServidorAdmin(const Textos& tx, const std::vector<PartidaServidorAdmin>& partidas);

// What one of these tabs loaded: the document of its kind, the others left empty.
struct DadosRegistroAdmin {
    ListaPedidosAdmin pedidos;
    EquipeAdmin equipe;
    AuditoriaAdmin auditoria;
    ServidorAdmin servidor;
};

// A tab that loads one reply and shows it; `tipo` is "pedidos", "equipe", "auditoria",
// "servidor" or "partidas".
class RegistroAdmin : public QWidget {
    Q_OBJECT
public:
    RegistroAdmin(Jogo& jogo, const QString& tipo, DireitosAdmin pode, QWidget* pai = nullptr);
    CarregaApi<DadosRegistroAdmin>* carga() const { return carga_; }

private:
    CarregaApi<DadosRegistroAdmin>* carga_;
};
