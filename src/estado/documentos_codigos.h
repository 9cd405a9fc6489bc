#pragma once
// The promo codes tab's documents: the codes with the reward catalogue, read once by the staff
// service, and the form's fields turned back into a request body. Replies are hostile: entries
// that are not maps are skipped, every list is capped, texts are cut.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// A typed or received whole number, clamped to a billion either way; none when it is not one.
std::optional<qint64> inteiroCodigoAdmin(const QString& texto);

// One code of GET "/admin/codigos"; its numbers stay as the server wrote them, for display.
struct CodigoAdmin {
    static constexpr std::size_t maxRecompensas = 50;
    Json id; // compared and sent back as received
    QString idTexto, codigo, usos, maxTotal, maxConta, validade;
    Json recompensa = Json::array(); // the reward maps, the others left out
    // "usos" as a whole number, 0 when it is not one: only a code nobody redeemed may change rewards.
    qint64 usosNumero() const { return inteiroCodigoAdmin(usos).value_or(0); }
    static CodigoAdmin ler(const Json& m);
};

// A reward the catalogue offers ("tipo", "id").
struct ItemCatalogoCodigo {
    QString tipo, id;
};

// GET "/admin/codigos" with the "itens" of GET "/admin/codigos/catalogo".
struct DocumentoCodigosAdmin {
    static constexpr std::size_t maxCodigos = 200;
    static constexpr std::size_t maxCatalogo = 500;
    bool podeEditar = false; // only an exact true
    std::vector<CodigoAdmin> codigos;
    std::vector<ItemCatalogoCodigo> catalogo;
    // The catalogue ids of one reward type, in order.
    QStringList itensDoTipo(const QString& tipo) const;
    static DocumentoCodigosAdmin ler(const Json& codigos, const Json& catalogo);
};

// The form's fields as typed, with the rewards it holds.
struct FormCodigoAdmin {
    QString codigo, validade, maxTotal, maxConta;
    Json recompensas = Json::array();
};

// A reward the form adds: a currency ("lumens", "prismas") with its amount typed (0 when no
// whole number), anything else with the catalogue item.
Json recompensaCodigoAdmin(const QString& tipo, const QString& quantidade, const QString& item);
// A save's body before its reason: "codigo" only when creating, "validade" as UTC (null when it
// does not read), the limits (null when not whole numbers), "recompensa" only when it may change.
Json corpoCodigoAdmin(const FormCodigoAdmin& form, bool criando, bool comRecompensa);
