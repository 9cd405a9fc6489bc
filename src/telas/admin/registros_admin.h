#pragma once
// The read-mostly staff tabs: orders, the staff team (with its role form), the audit log and the
// match server with the recent matches.
#include "plataforma/json.h"

#include <QStringList>
#include <QWidget>

class Jogo;
class Textos;
template <class T>
class CarregaApi;

// One order's title and subtitle in the orders list.
std::pair<QString, QString> linhaPedidoAdmin(const Json& pedido);
// One audit record's title and subtitle.
std::pair<QString, QString> linhaAuditoriaAdmin(const Textos& tx, const Json& registro);
// The recent matches, the first 40.
QStringList partidasServidorAdmin(const Textos& tx, const Json& lista);
// The role request body.
Json corpoPapelAdmin(const QString& jogador, const QString& papel, const QString& motivo, bool remover);

// A tab that loads one reply and shows it; `tipo` is "pedidos", "equipe", "auditoria",
// "servidor" or "partidas".
class RegistroAdmin : public QWidget {
    Q_OBJECT
public:
    RegistroAdmin(Jogo& jogo, const QString& tipo, Json pode, QWidget* pai = nullptr);
    CarregaApi<Json>* carga() const { return carga_; }

private:
    CarregaApi<Json>* carga_;
};
