#pragma once
// The store events tab: one panel per event pack and a raw JSON editor of a pack's record.
#include "plataforma/json.h"

#include <QString>
#include <QWidget>

#include <optional>

class Jogo;
template <class T>
class CarregaApi;

// The editor's text: the nine keys the editor is about, in order (null when absent), then every
// other key of the record, so a save keeps them; two-space indent.
QString textoEventoLojaAdmin(const Json& registro);
// A typed record: a JSON object whose "sku" is a non-empty text or a number; its sku as text.
std::optional<std::pair<QString, Json>> lerEventoLojaAdmin(const QString& texto);

class LojaEventosAdmin : public QWidget {
    Q_OBJECT
public:
    explicit LojaEventosAdmin(Jogo& jogo, QWidget* pai = nullptr);
    CarregaApi<Json>* carga() const { return carga_; }

private:
    CarregaApi<Json>* carga_;
};
