// The staff agenda reply: its catalogues and a stored event become the editor's fields, and the
// fields left as they came build either nothing or an event the server can read (three titles
// and messages, a start before its end, finite effect values, gift quantities above zero).
#include "src/telas/admin/agenda_admin.h"
#include "plataforma/json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    if (!j)
        return 0;
    const CatalogoAgenda cat = catalogoAgendaAdmin(*j);
    const Json eventos = json::lista(*j, "eventos");
    const Json guardado = eventos.empty() ? Json() : eventos[0];
    (void)localizadoAgendaAdmin(json::em(guardado, "titulo"), QStringLiteral("ja"));
    const FormAgenda f = formAgendaAdmin(cat, guardado, QDateTime::fromMSecsSinceEpoch(1'767'225'600'000LL, Qt::UTC));
    const std::optional<Json> ev = eventoAgendaAdmin(f, cat, guardado);
    if (!ev)
        return 0;
    for (const char* l : { "pt", "en", "ja" })
        if (json::texto(json::em(*ev, "titulo"), l).empty() || json::texto(json::em(*ev, "texto"), l).empty())
            std::abort();
    const QDateTime inicio = QDateTime::fromString(json::qtexto(*ev, "inicio"), Qt::ISODateWithMs);
    const QDateTime fim = QDateTime::fromString(json::qtexto(*ev, "fim"), Qt::ISODateWithMs);
    if (!inicio.isValid() || !fim.isValid() || !(inicio < fim))
        std::abort();
    const Json efeitos = json::mapa(*ev, "efeitos");
    for (const auto& [chave, efeito] : efeitos.items())
        if (!json::em(efeito, "valor").is_number_float() || !std::isfinite(efeito["valor"].get<double>()))
            std::abort();
    for (const Json& item : json::lista(json::mapa(*ev, "presente"), "itens"))
        if (json::inteiroOu(item, "qtd", 0) <= 0)
            std::abort();
    (void)corpoAgendaAdmin("editar", guardado, ev, QStringLiteral("motivo"));
    return 0;
}
