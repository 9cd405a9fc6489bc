// The staff agenda reply: read into its document (events and catalogues capped), its catalogues
// and a stored event become the editor's fields, and the fields left as they came build either
// nothing or an event the server can read (three titles and messages, a start before its end,
// finite effect values, gift quantities above zero).
#include "fuzz/apoio_fuzz.h"
#include "plataforma/json.h"
#include "src/estado/documentos_admin.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const auto j = json::lerExterno(fuzz::texto(dados, tamanho));
    if (!j)
        return 0;
    const DocumentoAgenda d = DocumentoAgenda::ler(*j);
    if (d.eventos.size() > DocumentoAgenda::maxEventos || d.catalogo.efeitos.size() > CatalogoAgenda::maximo
        || d.catalogo.recursos.size() > CatalogoAgenda::maximo || d.catalogo.segmentos.size() > CatalogoAgenda::maximo)
        std::abort();
    for (const EventoAgenda& ev : d.eventos) {
        if (!ev.guardado.is_object())
            std::abort();
        (void)ev.titulo.em(QStringLiteral("ja"));
        (void)ev.texto.rotulo(QStringLiteral("en"), QStringLiteral("-"));
    }
    const CatalogoAgenda& cat = d.catalogo;
    const Json guardado = d.eventos.empty() ? Json() : d.eventos.front().guardado;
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
