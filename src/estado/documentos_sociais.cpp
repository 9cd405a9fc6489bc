/*
 * Turns the replies for parties, custom rooms and friends into plain structs. Each document's ler
 * takes the top-level keys and hands list entries to a small reader, which fills the shared
 * PessoaSocial part before its own fields. Optional parts such as the party, the room or the
 * friend code stay unset when the reply lacks them, so a caller can tell absence from an empty
 * value.
 */
#include "src/estado/documentos_sociais.h"

#include "plataforma/data_hora.h"
#include "plataforma/json_listas.h"

#include <algorithm>

namespace {

// Goes through idSocial, so a whole number under the key is accepted too: 42 reads as "42".
QString texto(const Json& m, std::string_view k) { return idSocial(json::em(m, k)); }

bool presencaValida(const QString& p)
{
    static const QStringList validas { QStringLiteral("online"), QStringLiteral("procurando"), QStringLiteral("em_partida"),
        QStringLiteral("ausente"), QStringLiteral("offline") };
    return validas.contains(p);
}

MensagemGrupo lerMensagem(const Json& m) { return { texto(m, "de"), texto(m, "nome"), texto(m, "texto") }; }

MembroGrupo lerMembroGrupo(const Json& m)
{
    MembroGrupo r;
    static_cast<PessoaSocial&>(r) = PessoaSocial::ler(m);
    r.pronto = json::verdade(m, "pronto");
    r.online = json::verdade(m, "online");
    if (const Json& rotas = json::em(m, "rotas"); rotas.is_array())
        for (const Json& v : rotas) {
            // The limit counts the texts kept, not the entries seen, so a number between two lanes
            // does not use up one of the 8 places.
            if (std::size_t(r.rotas.size()) >= DocumentoGrupo::maxRotas)
                break;
            if (v.is_string())
                r.rotas.push_back(qs(v.get<std::string>()));
        }
    const Json& pre = json::em(m, "pre");
    r.comPreparo = pre.is_object();
    r.spell = texto(pre, "spell");
    r.ress = texto(pre, "ress");
    if (const Json& liga = json::em(m, "liga"); liga.is_object()) {
        r.liga = liga;
        r.ligaId = texto(liga, "id");
    }
    return r;
}

MembroSala lerMembroSala(const Json& m)
{
    MembroSala r;
    static_cast<PessoaSocial&>(r) = PessoaSocial::ler(m);
    r.tipo = json::qtexto(m, "tipo");
    r.time = int(json::truncado(m, "time", 0, 1).value_or(0));
    r.pronto = json::verdade(m, "pronto");
    return r;
}

ConviteSala lerConviteSala(const Json& c)
{
    const Json& id = json::em(c, "id");
    // An id such as 1.5 or a map becomes null; a text or whole number keeps its JSON type.
    return { id.is_string() || id.is_number_integer() ? id : Json(), json::qtexto(c, "tipo"), json::qtexto(json::em(c, "lider"), "nome") };
}

} // namespace

QString idSocial(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    // Unsigned must be tested before integer: is_number_integer is also true for unsigned values,
    // and reading an id above 9223372036854775807 as qint64 would not keep its value.
    if (v.is_number_unsigned())
        return QString::number(v.get<quint64>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    return {};
}

PessoaSocial PessoaSocial::ler(const Json& m)
{
    const QString mini = json::qtexto(m, "foto_mini_url");
    return { texto(m, "id"), json::qtexto(m, "nome"), json::qtexto(m, "avatar"), json::qtexto(m, "moldura"),
        mini.isEmpty() ? json::qtexto(m, "foto_url") : mini };
}

QString presencaSocial(const Json& m)
{
    const QString p = json::qtexto(m, "presenca");
    // A word outside the known list falls through to the flags. With "presenca" unknown and both
    // flags true the result is "em_partida", because that flag is tested first.
    if (presencaValida(p))
        return p;
    if (json::verdade(m, "em_partida"))
        return QStringLiteral("em_partida");
    if (json::verdade(m, "online"))
        return QStringLiteral("online");
    return QStringLiteral("offline");
}

JogadorSocial JogadorSocial::ler(const Json& m)
{
    JogadorSocial r;
    static_cast<PessoaSocial&>(r) = PessoaSocial::ler(m);
    r.presenca = presencaSocial(m);
    if (const Json& liga = json::em(m, "liga"); liga.is_object()) {
        r.liga = liga;
        r.ligaId = texto(liga, "id");
    }
    r.vistoEm = lerDataHoraIso(json::em(m, "visto_em"));
    // A missing level gives 1, but a level sent as 0 stays 0.
    r.nivel = int(json::truncado(m, "nivel", 0, 1'000'000).value_or(1));
    r.pais = json::qtexto(m, "pais");
    r.presenteHoje = json::verdade(m, "presente_hoje");
    return r;
}

const MembroGrupo* GrupoAtual::membro(const QString& id) const
{
    // The pointer refers into membros, so it holds only while this GrupoAtual lives and the vector
    // is not changed. An unknown id gives nullptr, and with duplicates the first match wins.
    const auto it = std::find_if(membros.begin(), membros.end(), [&](const MembroGrupo& m) { return m.id == id; });
    return it == membros.end() ? nullptr : &*it;
}

ConviteGrupo DocumentoGrupo::lerConvite(const Json& c)
{
    ConviteGrupo r;
    r.id = texto(c, "id");
    // An empty or missing mode keeps the "classica" default of ConviteGrupo.
    if (const QString modo = texto(c, "modo"); !modo.isEmpty())
        r.modo = modo;
    r.lider = PessoaSocial::ler(json::em(c, "lider"));
    return r;
}

std::vector<MensagemGrupo> DocumentoGrupo::lerChat(const Json& r)
{
    const Json& l = json::em(r, "chat");
    std::vector<MensagemGrupo> chat;
    if (!l.is_array())
        return chat;
    // The newest messages are the ones worth keeping: count the maps from the end.
    std::size_t n = 0;
    // Walks backwards until 200 maps are counted, then copies forwards from there so the order
    // stays oldest to newest. With 250 maps, copying starts at the 51st; entries that are not maps
    // are passed over without counting.
    auto inicio = l.end();
    while (inicio != l.begin() && n < maxChat)
        if ((--inicio)->is_object())
            ++n;
    for (auto it = inicio; it != l.end(); ++it)
        if (it->is_object())
            chat.push_back(lerMensagem(*it));
    return chat;
}

DocumentoGrupo DocumentoGrupo::ler(const Json& r)
{
    DocumentoGrupo d;
    if (const Json& g = json::em(r, "grupo"); g.is_object()) {
        GrupoAtual a;
        a.lider = texto(g, "lider");
        a.modo = texto(g, "modo");
        a.membros = json::lerMapas(g, "membros", maxMembros, lerMembroGrupo);
        a.pendentes = json::lerMapas(g, "pendentes", maxPendentes, PessoaSocial::ler);
        // Here "chat" sits inside the party map, so g is passed; lerChat looks the key up itself.
        a.chat = lerChat(g);
        d.grupo = std::move(a);
    }
    d.convites = json::lerMapas(r, "convites", maxConvites, lerConvite);
    if (const Json& f = json::em(r, "fila"); f.is_object()) {
        const QString estado = texto(f, "estado");
        // The optional is set even when "modo" is empty, because being set is what says that a
        // search is running.
        if (!estado.isEmpty() && estado != QLatin1String("nenhuma"))
            d.modoDaBusca = texto(f, "modo");
    }
    return d;
}

DocumentoSala DocumentoSala::ler(const Json& r)
{
    DocumentoSala d;
    if (const Json& s = json::em(r, "sala"); s.is_object()) {
        SalaAtual a;
        a.membros = json::lerMapas(s, "membros", maxMembros, lerMembroSala);
        a.lider = texto(s, "lider");
        a.modo = json::qtexto(s, "modo");
        a.estado = json::qtexto(s, "estado");
        d.sala = std::move(a);
    }
    d.convites = json::lerMapas(r, "convites", maxConvites, lerConviteSala);
    const Json& f = json::em(r, "fila");
    // Only the word "nenhuma" makes a queue map inactive; unlike in the party reader, an empty
    // state is not ruled out.
    d.filaAtiva = f.is_object() && json::texto(f, "estado") != "nenhuma";
    return d;
}

DocumentoAmigos DocumentoAmigos::ler(const Json& r)
{
    DocumentoAmigos d;
    d.amigos = json::lerMapas(r, "amigos", maxAmigos, JogadorSocial::ler);
    d.pedidos = json::lerMapas(r, "pedidos", maxPedidos, JogadorSocial::ler);
    // Sent requests share the limit of received ones, but each list is capped on its own.
    d.enviados = json::lerMapas(r, "enviados", maxPedidos, JogadorSocial::ler);
    d.sugestoes = json::lerMapas(r, "sugestoes", maxSugestoes, JogadorSocial::ler);
    if (const QString c = texto(r, "codigo"); !c.isEmpty())
        d.codigo = c;
    d.precisaVincular = json::verdade(r, "precisa_vincular");
    d.precisaResponsavel = json::verdade(r, "precisa_responsavel");
    return d;
}

std::vector<JogadorSocial> DocumentoAmigos::lerBusca(const Json& r) { return json::lerMapas(r, "resultados", maxSugestoes, JogadorSocial::ler); }
