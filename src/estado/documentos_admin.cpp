/*
 * Turns the staff panel's JSON replies into typed documents for its screens and builds the JSON
 * bodies that staff actions send. Replies enter through the `ler` functions, which cap texts and
 * lists and turn many scalars into display text. The agenda goes full circle: `formAgendaAdmin`
 * fills a form from the catalogue and a stored event, `eventoAgendaAdmin` checks it and turns it
 * back into an event, and `corpoAgendaAdmin` wraps that with the action and the id. The other body
 * builders stand alone and send nothing themselves. No mutable state is shared between calls.
 */
#include "src/estado/documentos_admin.h"

#include "plataforma/data_hora.h"
#include "plataforma/json_listas.h"
#include "src/estado/datas_admin.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The form, the reader and the saved event all loop over this list, so a language added here also
// becomes required when an event is saved.
const char* const linguasAgenda[] = { "pt", "en", "ja" };
// Rows a staff list keeps, as the service cuts its replies.
constexpr std::size_t maximoLinhas = 200;
// Caps a segment's value list in both directions: when a stored event fills the form and when the
// typed text is split again.
constexpr qsizetype maxListaAgenda = 500;

// An id of null counts as no id, so the request then goes out without one.
bool temIdAgenda(const Json& guardado) { return guardado.is_object() && !json::em(guardado, "id").is_null(); }

// "12, ,34" as ["12", "34"].
Json listaValoresAgenda(const QString& campo)
{
    Json r = Json::array();
    for (const QString& p : campo.split(QLatin1Char(',')))
        if (const QString t = p.trimmed(); !t.isEmpty() && r.size() < maxListaAgenda)
            r.push_back(ss(t));
    return r;
}

std::optional<QDateTime> instanteAgenda(const QString& iso) { return lerDataHoraIso(iso); }

QString textoDeAdmin(const Json& m, std::string_view k, qsizetype maximo = 200) { return textoAdmin(json::em(m, k), maximo); }

// Drops infinities and NaN, so a caller that gets a value can do arithmetic and comparisons with
// it.
std::optional<double> numeroDeAdmin(const Json& m, std::string_view k)
{
    const std::optional<double> v = json::numero(m, k);
    return v && std::isfinite(*v) ? v : std::nullopt;
}

} // namespace

// Strings come through as they are, numbers and booleans as their JSON text (12 gives "12", true
// gives "true"), while null, lists and maps give an empty text. `maximo` counts UTF-16 units, not
// visible characters.
QString textoAdmin(const Json& valor, qsizetype maximo)
{
    if (valor.is_string())
        return qs(valor.get<std::string>()).left(maximo);
    if (valor.is_number() || valor.is_boolean())
        return qs(valor.dump()).left(maximo);
    return {};
}

// The language key wins as soon as it exists, even with an empty text; "pt" is tried only when
// that key is absent. `reserva` stands in for a map with neither key, an empty string or a value
// that is neither map nor string.
QString rotuloAdmin(const Json& valor, const QString& lingua, const QString& reserva)
{
    if (valor.is_object()) {
        if (valor.contains(ss(lingua)))
            return textoAdmin(valor[ss(lingua)]);
        return valor.contains("pt") ? textoAdmin(valor["pt"]) : reserva;
    }
    if (valor.is_string() && !valor.get<std::string>().empty())
        return textoAdmin(valor);
    return reserva;
}

// Follows the same language order as `rotuloAdmin`, but for editing: up to 2000 units are kept,
// there is no fallback label, and a plain number or boolean is accepted as text.
QString localizadoAgendaAdmin(const Json& valor, const QString& lingua)
{
    if (valor.is_object())
        return textoAdmin(valor.contains(ss(lingua)) ? valor[ss(lingua)] : json::em(valor, "pt"), 2000);
    return textoAdmin(valor, 2000);
}

// Copies a localized value out of the JSON so that the language can be chosen later. `mapa`
// records which shape arrived, since the two lookups below treat a map and a plain value
// differently, and keys outside `linguasAgenda` are left out.
LocalizadoAdmin LocalizadoAdmin::ler(const Json& v)
{
    LocalizadoAdmin r;
    r.mapa = v.is_object();
    if (r.mapa) {
        for (const char* l : linguasAgenda)
            if (v.contains(l))
                r.porLingua.insert(QLatin1String(l), textoAdmin(v[l], maxTexto));
        return r;
    }
    r.simples = textoAdmin(v, maxTexto);
    // Only a non-empty string counts as a label. A plain 5 is thus returned as "5" by `em`, while
    // `rotulo` gives the fallback for it.
    r.textoSimples = v.is_string() && !r.simples.isEmpty();
    return r;
}

// A missing language falls back to "pt" and then to an empty text; a plain value serves for every
// language.
QString LocalizadoAdmin::em(const QString& lingua) const
{
    if (!mapa)
        return simples;
    const auto i = porLingua.constFind(lingua);
    return i != porLingua.cend() ? *i : porLingua.value(QStringLiteral("pt"));
}

// The same choice as `rotuloAdmin`, made on the copied texts. They may be longer than a label, so
// the cut to 200 happens here and not while reading.
QString LocalizadoAdmin::rotulo(const QString& lingua, const QString& reserva) const
{
    if (!mapa)
        return textoSimples ? simples.left(200) : reserva;
    if (const auto i = porLingua.constFind(lingua); i != porLingua.cend())
        return i->left(200);
    if (const auto i = porLingua.constFind(QStringLiteral("pt")); i != porLingua.cend())
        return i->left(200);
    return reserva;
}

EventoAgenda EventoAgenda::ler(const Json& m)
{
    EventoAgenda e;
    if (!m.is_object())
        return e;
    e.id = json::em(m, "id");
    e.estado = json::qtexto(m, "estado").left(40);
    e.titulo = LocalizadoAdmin::ler(json::em(m, "titulo"));
    e.texto = LocalizadoAdmin::ler(json::em(m, "texto"));
    e.inicio = json::qtexto(m, "inicio").left(100);
    e.fim = json::qtexto(m, "fim").left(100);
    // The whole map is kept besides the fields picked from it: `eventoAgendaAdmin` needs the
    // stored dates, `tema` and gift texts of such a map to carry them over.
    e.guardado = m;
    return e;
}

DocumentoAgenda DocumentoAgenda::ler(const Json& r)
{
    DocumentoAgenda d;
    d.podeEditar = json::verdade(r, "pode_editar");
    d.catalogo = catalogoAgendaAdmin(r);
    d.eventos = json::lerMapas(r, "eventos", maxEventos, EventoAgenda::ler);
    return d;
}

CatalogoAgenda catalogoAgendaAdmin(const Json& r)
{
    CatalogoAgenda c;
    if (const Json* s = json::campo(r, "segmentos"); s && s->is_array()) {
        for (const Json& t : *s)
            if (t.is_string() && c.segmentos.size() < CatalogoAgenda::maximo)
                c.segmentos << qs(t.get<std::string>()).left(60);
    } else {
        c.segmentos << QStringLiteral("todos");
    }
    // An effect needs a string key, because that key later indexes the form and names the field
    // sent back. The type sets the default operation: "pct" gives "soma", anything else gives
    // "mult".
    for (const Json& e : json::lista(r, "efeitos"))
        if (e.is_object() && json::em(e, "chave").is_string() && c.efeitos.size() < CatalogoAgenda::maximo)
            c.efeitos.append({ json::qtexto(e, "chave"), LocalizadoAdmin::ler(json::em(e, "rotulo")),
                json::qtexto(e, "tipo") == QLatin1String("pct") ? QStringLiteral("soma") : QStringLiteral("mult") });
    for (const Json& e : json::lista(r, "recursos_presente"))
        if (e.is_object() && json::em(e, "chave").is_string() && c.recursos.size() < CatalogoAgenda::maximo)
            c.recursos.append({ json::qtexto(e, "chave"), LocalizadoAdmin::ler(json::em(e, "rotulo")), textoDeAdmin(e, "max") });
    return c;
}


// Fills the form for an existing event `g`, or for a new one when `g` is not a map. The catalogue
// decides which effect and resource fields are filled, so it has to be read before the form is
// made.
FormAgenda formAgendaAdmin(const CatalogoAgenda& cat, const Json& g, const QDateTime& agora)
{
    FormAgenda f;
    for (const char* l : linguasAgenda) {
        f.titulos[QLatin1String(l)] = localizadoAgendaAdmin(json::em(g, "titulo"), QLatin1String(l));
        f.textos[QLatin1String(l)] = localizadoAgendaAdmin(json::em(g, "texto"), QLatin1String(l));
    }
    if (g.is_object()) {
        f.inicio = dataLocalAdmin(json::em(g, "inicio"));
        f.fim = dataLocalAdmin(json::em(g, "fim"));
    } else {
        // A new event starts ten minutes from `agora` and ends 24 hours from it: at 12:00 the
        // fields show 12:10 today and, without a clock change, 12:00 tomorrow. Going through
        // `textoUtc` gives both the same typed form as stored dates.
        f.inicio = dataLocalAdmin(Json(ss(textoUtc(agora.addSecs(600)))));
        f.fim = dataLocalAdmin(Json(ss(textoUtc(agora.addSecs(86'400)))));
    }
    f.imagem = textoAdmin(json::em(g, "imagem"), 2000);
    const Json seg = json::mapa(g, "segmento");
    // An event without a segment type is shown as meant for everybody.
    f.segmento = json::em(seg, "tipo").is_string() ? json::qtexto(seg, "tipo").left(60) : QStringLiteral("todos");
    if (f.segmento == QLatin1String("novatos")) {
        // Seven days are proposed only when the key is absent; a stored null shows as an empty
        // field.
        f.segValor = seg.contains("dias") ? textoAdmin(seg["dias"]) : QStringLiteral("7");
    } else {
        // The values may be under "ids" or "valores", and a list under "ids" wins. They are joined
        // with ", ", which `listaValoresAgenda` splits and trims again on saving.
        const Json lista = json::em(seg, "ids").is_array() ? seg["ids"] : json::lista(seg, "valores");
        QStringList partes;
        for (const Json& v : lista)
            if (partes.size() < maxListaAgenda)
                partes << textoAdmin(v);
        f.segValor = partes.join(QStringLiteral(", "));
    }
    const Json efeitos = json::mapa(g, "efeitos");
    for (const CatalogoAgenda::Efeito& e : cat.efeitos) {
        // An effect the event does not have leaves its field empty, which `eventoAgendaAdmin`
        // takes as not wanted. Its operation still gets the catalogue's default, ready for when a
        // value is typed.
        const Json ef = json::mapa(efeitos, ss(e.chave));
        f.efeitos[e.chave] = textoAdmin(json::em(ef, "valor"));
        f.operacoes[e.chave] = json::em(ef, "op").is_string() ? json::qtexto(ef, "op").left(20) : e.opPadrao;
    }
    const Json itens = json::lista(json::mapa(g, "presente"), "itens");
    for (const CatalogoAgenda::Recurso& r : cat.recursos) {
        // Only the first item of a resource fills its field; the search stops there, so a repeated
        // resource is not added up.
        for (const Json& i : itens)
            if (i.is_object() && json::qtexto(i, "recurso") == r.chave) {
                f.quantidades[r.chave] = textoAdmin(json::em(i, "qtd"));
                break;
            }
    }
    return f;
}

// Gives the event to save, or none when the form cannot be sent: a date does not read, the start
// is not before the end, a title or text is blank in one of the three languages, or an effect or
// quantity is no valid number. `g` is the stored event, from which unchanged dates, `tema` and the
// gift's own texts are taken.
std::optional<Json> eventoAgendaAdmin(const FormAgenda& f, const CatalogoAgenda& cat, const Json& g)
{
    const std::optional<QString> inicio = dataIsoAdmin(f.inicio, json::em(g, "inicio"));
    const std::optional<QString> fim = dataIsoAdmin(f.fim, json::em(g, "fim"));
    if (!inicio || !fim)
        return std::nullopt;
    // A stored text kept byte for byte may not read back: then no order can be checked.
    const std::optional<QDateTime> a = instanteAgenda(*inicio), b = instanteAgenda(*fim);
    // The comparison uses instants, not texts, because a stored date kept as it was may be written
    // in another form than a newly typed one. Equal start and end are refused too.
    if (!a || !b || !(*a < *b))
        return std::nullopt;
    Json titulo = Json::object(), texto = Json::object();
    for (const char* l : linguasAgenda) {
        const QString t = f.titulos.value(QLatin1String(l)).trimmed(), m = f.textos.value(QLatin1String(l)).trimmed();
        if (t.isEmpty() || m.isEmpty())
            return std::nullopt;
        titulo[l] = ss(t);
        texto[l] = ss(m);
    }
    Json efeitos = Json::object();
    for (const CatalogoAgenda::Efeito& e : cat.efeitos) {
        const QString campo = f.efeitos.value(e.chave).trimmed();
        if (campo.isEmpty())
            continue;
        bool ok = false;
        // Accepts a decimal comma: "1,5" is read as 1.5. A blank field was skipped above, while
        // "abc" refuses the whole form, so a typing mistake cannot pass for an effect left out.
        const double v = QString(campo).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        Json ef = Json::object();
        ef["op"] = ss(f.operacoes.value(e.chave, e.opPadrao));
        ef["valor"] = v; // always a real, also for a whole value
        efeitos[ss(e.chave)] = std::move(ef);
    }
    Json itens = Json::array();
    for (const CatalogoAgenda::Recurso& r : cat.recursos) {
        const QString campo = f.quantidades.value(r.chave).trimmed();
        if (campo.isEmpty())
            continue;
        bool ok = false;
        // Quantities are whole numbers: "2,5" and "-1" refuse the form. "0" is accepted but adds
        // no item, so it has the same effect as a blank field.
        const qint64 q = campo.toLongLong(&ok);
        if (!ok || q < 0)
            return std::nullopt;
        if (q > 0)
            itens.push_back({ { "recurso", ss(r.chave) }, { "qtd", q } });
    }
    Json ev = Json::object();
    // The title and text are copied and not moved, because the gift further down may still use
    // them as its own.
    ev["titulo"] = titulo;
    ev["texto"] = texto;
    ev["inicio"] = ss(*inicio);
    ev["fim"] = ss(*fim);
    ev["efeitos"] = std::move(efeitos);
    Json seg = Json::object();
    seg["tipo"] = ss(f.segmento);
    // Each segment type has its own field: "dias" for "novatos", "ids" for "contas", "valores" for
    // "plataforma" and "pais". Any other type goes out with "tipo" alone, whatever `segValor`
    // holds.
    if (f.segmento == QLatin1String("novatos")) {
        bool ok = false;
        const qint64 dias = f.segValor.trimmed().toLongLong(&ok);
        // Text that is no whole number goes out as null and does not refuse the form: "7" gives 7,
        // "sete" gives null.
        seg["dias"] = ok ? Json(dias) : Json();
    } else if (f.segmento == QLatin1String("contas")) {
        seg["ids"] = listaValoresAgenda(f.segValor);
    } else if (f.segmento == QLatin1String("plataforma") || f.segmento == QLatin1String("pais")) {
        seg["valores"] = listaValoresAgenda(f.segValor);
    }
    ev["segmento"] = std::move(seg);
    if (const QString imagem = f.imagem.trimmed(); !imagem.isEmpty())
        ev["imagem"] = ss(imagem);
    // The form has no field for `tema`, so the stored one is carried over here; otherwise saving
    // would drop it.
    if (!json::em(g, "tema").is_null())
        ev["tema"] = g["tema"];
    // A gift is sent only when at least one quantity is above zero. It keeps its stored title and
    // text, each on its own, and takes the event's where it has none.
    if (!itens.empty()) {
        const Json presente = json::mapa(g, "presente");
        Json p = Json::object();
        p["itens"] = std::move(itens);
        p["titulo"] = json::em(presente, "titulo").is_null() ? titulo : presente["titulo"];
        p["texto"] = json::em(presente, "texto").is_null() ? texto : presente["texto"];
        ev["presente"] = std::move(p);
    }
    return ev;
}

// Each optional part is left out when not given, so its absence can be told from an empty value: a
// `motivo` of blanks still sends the key with "".
Json corpoAgendaAdmin(const char* acao, const Json& guardado, const std::optional<Json>& evento, const std::optional<QString>& motivo)
{
    Json c = Json::object();
    c["acao"] = acao;
    if (temIdAgenda(guardado))
        c["id"] = guardado["id"];
    if (evento)
        c["evento"] = *evento;
    if (motivo)
        c["motivo"] = ss(motivo->trimmed());
    return c;
}


// ---- balance

DocumentoBalanceamento DocumentoBalanceamento::ler(const Json& r)
{
    DocumentoBalanceamento d;
    d.podeEditar = json::verdade(r, "pode_editar");
    // Only contract 1 is accepted; a reply with another number or without the field gives false.
    d.contrato = json::inteiro(r, "contrato") == 1;
    d.revisao = textoDeAdmin(r, "revisao");
    if (!json::em(r, "aviso").is_null())
        d.aviso = textoDeAdmin(r, "aviso", 1000);
    d.parametros = json::lerMapas(r, "parametros", maxParametros, [](const Json& p) {
        ParametroBalanceamento b;
        if (!json::em(p, "grupo").is_null())
            b.grupo = textoDeAdmin(p, "grupo", 60);
        // The key is kept as raw JSON beside its text, because the text alone cannot tell the
        // number 5 from the string "5".
        b.chave = json::em(p, "chave");
        b.chaveTexto = textoAdmin(b.chave);
        b.rotulo = LocalizadoAdmin::ler(json::em(p, "rotulo"));
        b.descricao = LocalizadoAdmin::ler(json::em(p, "descricao"));
        b.atualTexto = textoDeAdmin(p, "atual");
        b.padraoTexto = textoDeAdmin(p, "padrao");
        b.minTexto = textoDeAdmin(p, "min");
        b.maxTexto = textoDeAdmin(p, "max");
        b.atual = numeroDeAdmin(p, "atual");
        b.padrao = numeroDeAdmin(p, "padrao");
        b.min = numeroDeAdmin(p, "min");
        b.max = numeroDeAdmin(p, "max");
        b.passo = numeroDeAdmin(p, "passo");
        // The opening value falls back to "valor" only when "atual" is null or missing: with
        // "atual" 2 and "valor" 1.5 it is 2, and without "atual" it is 1.5.
        b.abertura = json::em(p, "atual").is_null() ? numeroDeAdmin(p, "valor") : b.atual;
        b.inteiro = json::qtexto(p, "tipo") == QLatin1String("int");
        return b;
    });
    return d;
}

PreviaBalanceamento PreviaBalanceamento::ler(const Json& r)
{
    PreviaBalanceamento p;
    // Tests for the key and not for null, so a null variation is set to an empty text while a
    // missing one leaves the field untouched.
    if (r.is_object() && r.contains("variacao_pct"))
        p.variacaoPct = textoDeAdmin(r, "variacao_pct");
    p.exemplos = json::lerMapas(r, "exemplos", maxExemplos, [](const Json& e) {
        return Exemplo { LocalizadoAdmin::ler(json::em(e, "rotulo")), textoDeAdmin(e, "de"), textoDeAdmin(e, "para") };
    });
    p.confirmacao = json::verdade(r, "confirmacao");
    // Only a JSON integer is taken as the revision, over the full 64-bit range; 3.0 or "3" leaves
    // the field as it was.
    if (const Json& v = json::em(r, "revisao"); v.is_number_integer())
        p.revisao = json::truncadoDe(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    return p;
}

// ---- orders, team, audit and server

PedidoAdmin PedidoAdmin::ler(const Json& m)
{
    PedidoAdmin p;
    p.id = textoDeAdmin(m, "id");
    p.sku = textoDeAdmin(m, "sku");
    p.moeda = textoDeAdmin(m, "currency");
    p.criadoEm = json::qtexto(m, "created_at").left(100);
    p.nome = textoDeAdmin(m, "name");
    p.canal = textoDeAdmin(m, "canal");
    p.provedor = textoDeAdmin(m, "provider");
    p.status = textoDeAdmin(m, "status");
    p.classe = textoDeAdmin(m, "classe_compra");
    // The amount comes in hundredths: 1990 gives "19.90", with a dot in any locale. The clamp
    // keeps the whole number within what a double holds exactly, and without an amount `valor`
    // stays as it was.
    if (const std::optional<double> v = json::numero(m, "amount_minor"))
        p.valor = QString::number(std::clamp(*v, -1e15, 1e15) / 100.0, 'f', 2);
    return p;
}

ListaPedidosAdmin ListaPedidosAdmin::ler(const Json& r)
{
    return { json::verdade(r, "com_valor"), json::lerMapas(r, "compras", maximoLinhas, PedidoAdmin::ler) };
}

EquipeAdmin EquipeAdmin::ler(const Json& r)
{
    return { json::lerMapas(r, "equipe", maximoLinhas, [](const Json& m) {
        MembroEquipeAdmin e;
        e.publicId = textoDeAdmin(m, "public_id");
        e.nome = textoDeAdmin(m, "name");
        e.avatar = textoDeAdmin(m, "avatar");
        e.moldura = textoDeAdmin(m, "moldura");
        e.fotoMini = textoDeAdmin(m, "foto_mini_url", 2000);
        e.vistoEm = json::qtexto(m, "last_seen_at").left(100);
        // Entries that are not strings are skipped without using up one of the `maxPapeis` places.
        if (const Json& papeis = json::em(m, "papeis"); papeis.is_array())
            for (const Json& p : papeis)
                if (p.is_string() && e.papeis.size() < MembroEquipeAdmin::maxPapeis)
                    e.papeis << textoAdmin(p, 40);
        e.acoes7d = json::truncado(m, "acoes7d", 0, 1'000'000'000).value_or(0);
        return e;
    }) };
}

RegistroAuditoriaAdmin RegistroAuditoriaAdmin::ler(const Json& m)
{
    RegistroAuditoriaAdmin r;
    r.acao = textoDeAdmin(m, "action");
    r.alvo = textoDeAdmin(m, "target");
    r.criadoEm = json::qtexto(m, "created_at").left(100);
    r.motivo = textoDeAdmin(m, "motivo", 300);
    if (!json::em(m, "ator").is_null())
        r.ator = textoDeAdmin(m, "ator");
    if (!json::em(m, "papel").is_null())
        r.papel = textoDeAdmin(m, "papel");
    return r;
}

AuditoriaAdmin AuditoriaAdmin::ler(const Json& r)
{
    return { json::verdade(r, "todas"), json::lerMapas(r, "registros", maximoLinhas, RegistroAuditoriaAdmin::ler) };
}

ServidorAdmin ServidorAdmin::ler(const Json& r)
{
    ServidorAdmin s;
    const Json& partida = json::em(r, "partida");
    // Leaves the target untouched when the key is absent, so the field's initial value shows for a
    // figure the server did not send.
    const auto valor = [&partida](const char* k, QString& destino) {
        if (partida.is_object() && partida.contains(k))
            destino = textoAdmin(partida[k]);
    };
    valor("partidas", s.partidas);
    valor("max", s.maximo);
    valor("conectados", s.conectados);
    valor("tick_ms_p95", s.tickP95);
    if (const Json& fila = json::em(r, "fila"); fila.is_object() && fila.contains("jogadores"))
        s.naFila = textoAdmin(fila["jogadores"]);
    // An empty "partida" map counts as a server that is not running, just like a missing one.
    s.noAr = partida.is_object() && !partida.empty();
    return s;
}

std::vector<PartidaServidorAdmin> ServidorAdmin::lerPartidas(const Json& r)
{
    return json::lerMapas(r, "partidas", maxPartidas, [](const Json& m) {
        PartidaServidorAdmin p;
        p.id = textoDeAdmin(m, "id");
        p.modo = textoDeAdmin(m, "modo");
        p.status = textoDeAdmin(m, "status");
        p.humanos = json::truncado(m, "humanos", 0, 1000).value_or(0);
        p.duracaoS = numeroDeAdmin(m, "duracao_s");
        return p;
    });
}

// ---- accounts

ContaAdmin ContaAdmin::ler(const Json& m)
{
    ContaAdmin c;
    c.publicId = textoDeAdmin(m, "public_id");
    c.nome = textoDeAdmin(m, "name");
    c.avatar = textoDeAdmin(m, "avatar");
    c.moldura = textoDeAdmin(m, "moldura");
    c.foto = textoDeAdmin(m, "foto_mini_url", 2000);
    // The small photo is preferred; the full one is used when the small one is missing or an empty
    // text.
    if (c.foto.isEmpty())
        c.foto = textoDeAdmin(m, "foto_url", 2000);
    c.nivel = textoDeAdmin(m, "nivel");
    c.plataforma = textoDeAdmin(m, "plataforma");
    c.canal = textoDeAdmin(m, "canal");
    c.pais = textoDeAdmin(m, "geo_pais");
    c.origemConta = textoDeAdmin(m, "origem_conta");
    c.origemRotulo = textoAdmin(json::em(json::em(m, "origem"), "rotulo"));
    if (!json::em(m, "email").is_null())
        c.email = textoDeAdmin(m, "email");
    c.criadaEm = json::qtexto(m, "created_at").left(100);
    c.vistoEm = json::qtexto(m, "last_seen_at").left(100);
    // Any non-null "suspended_at" counts as suspended, even one that is no text and leaves
    // `suspensaEm` empty.
    c.suspensa = !json::em(m, "suspended_at").is_null();
    c.suspensaEm = json::qtexto(m, "suspended_at").left(100);
    // Tells that the reply carried the key at all; a null "foto_ref" counts as present.
    c.temFotoRef = m.is_object() && m.contains("foto_ref");
    return c;
}

std::vector<ContaAdmin> ContaAdmin::lerBusca(const Json& r) { return json::lerMapas(r, "jogadores", 60, ContaAdmin::ler); }

FichaContaAdmin FichaContaAdmin::ler(const Json& r)
{
    FichaContaAdmin f;
    f.jogador = ContaAdmin::ler(json::em(r, "jogador"));
    f.origemRotulo = textoAdmin(json::em(json::em(r, "origem"), "rotulo"));
    // The pass-through reader is there for the cap and the list handling of `lerMapas`. Currencies
    // other than the two below are ignored, and if one is repeated the last row wins.
    for (const Json& m : json::lerMapas(r, "carteira", maximoLinhas, [](const Json& m) { return m; })) {
        const QString moeda = textoDeAdmin(m, "currency");
        const double saldo = std::clamp(json::numeroOu(m, "balance", 0), -1e15, 1e15);
        if (moeda == QLatin1String("lumens"))
            f.lumens = saldo;
        else if (moeda == QLatin1String("prismas"))
            f.prismas = saldo;
    }
    // The block is set only when the reply has it, so an account without this data differs from
    // one whose counts are all 0.
    if (const Json& a = json::em(r, "avaliacao_loja"); a.is_object()) {
        AvaliacaoLojaContaAdmin v;
        v.minutosUso = json::truncado(a, "minutosUso", 0, 1'000'000'000).value_or(0);
        v.diasUso = json::truncado(a, "diasUso", 0, 1'000'000'000).value_or(0);
        v.vezesPedido = json::truncado(a, "vezesPedido", 0, 1'000'000'000).value_or(0);
        if (a.contains("ultimoPedidoEm"))
            v.ultimoPedidoEm = json::qtexto(a, "ultimoPedidoEm").left(100);
        if (a.contains("tocouAvaliarEm"))
            v.tocouAvaliarEm = json::qtexto(a, "tocouAvaliarEm").left(100);
        v.tocouAvaliarPlataforma = textoDeAdmin(a, "tocouAvaliarPlataforma");
        f.avaliacao = v;
    }
    f.compras = json::lerMapas(r, "compras", maxLinhas, PedidoAdmin::ler);
    f.partidas = json::lerMapas(r, "partidas", maxLinhas, [](const Json& m) {
        PartidaContaAdmin p;
        p.criadaEm = json::qtexto(m, "created_at").left(100);
        p.modo = textoDeAdmin(m, "modo");
        p.heroi = textoDeAdmin(m, "heroi");
        p.k = textoDeAdmin(m, "k");
        p.d = textoDeAdmin(m, "d");
        p.a = textoDeAdmin(m, "a");
        p.vitoria = json::verdade(m, "vitoria");
        p.mvp = json::verdade(m, "mvp");
        return p;
    });
    return f;
}

// ---- moderation

namespace {

// Takes the first key unless it is null or missing; 0 and "" still win over the second. The result
// is a reference and not a copy, so `m` must outlive its use.
const Json& primeiroAdmin(const Json& m, const char* a, const char* b) { return json::em(m, a).is_null() ? json::em(m, b) : json::em(m, a); }

} // namespace

// A date under "suspenso_ate" or "silenciado_ate" counts as in force merely by being there: it is
// not compared with the clock, so the answer is as fresh as the reply.
SituacaoCondutaAdmin SituacaoCondutaAdmin::ler(const Json& s)
{
    return { json::verdade(s, "banido"), !json::em(s, "suspenso_ate").is_null(), !json::em(s, "silenciado_ate").is_null() };
}

DocumentoModeracaoAdmin DocumentoModeracaoAdmin::ler(const Json& r, bool fotos)
{
    DocumentoModeracaoAdmin d;
    const Json& e = json::em(r, "estatistica");
    // The figures come either as a list or as a map holding the list under "fotos".
    const Json& est = e.is_array() ? e : json::em(e, "fotos");
    // `lerMapas` reads a list by its key, so the list found above is wrapped in a small map under
    // "l" to get the same cap and checks as the others.
    Json lista = Json::object();
    lista["l"] = est;
    d.estatistica = json::lerMapas(lista, "l", maxEstatistica, [](const Json& m) {
        return EstatisticaModeracaoAdmin { textoAdmin(primeiroAdmin(m, "decisao", "estado")), textoAdmin(primeiroAdmin(m, "pena", "codigo")),
            json::truncado(m, "n", 0, 1'000'000'000'000).value_or(0) };
    });
    d.casos = json::lerMapas(r, fotos ? "historico" : "casos", maximoLinhas, [](const Json& m) {
        CasoModeracaoAdmin c;
        c.id = textoDeAdmin(m, "id");
        c.jogadorId = textoAdmin(primeiroAdmin(m, "public_id", "player_id"));
        c.nomeAvatar = textoDeAdmin(m, "name");
        // The title falls back to the player's id when there is no name, while `nomeAvatar` stays
        // empty, so the two must not be swapped.
        c.nome = json::em(m, "name").is_null() ? textoDeAdmin(m, "player_id") : c.nomeAvatar;
        c.foto = textoDeAdmin(m, "foto_mini_url", 2000);
        c.estado = textoDeAdmin(m, "estado");
        c.motivo = LocalizadoAdmin::ler(json::mapa(m, "motivo"));
        c.criadaEm = textoAdmin(primeiroAdmin(m, "criada_em", "criado_em"));
        c.ref = json::em(m, "ref");
        c.removida = !json::em(m, "removida_em").is_null();
        if (!json::em(m, "pena").is_null())
            c.pena = textoDeAdmin(m, "pena");
        if (!json::em(m, "ate").is_null())
            c.ate = textoDeAdmin(m, "ate");
        c.situacao = SituacaoCondutaAdmin::ler(json::em(m, "situacao"));
        // Kept as the integer's own digits, so a large id is not rounded through a double. Other
        // types leave the field as it was.
        if (const Json& f = json::em(m, "fala_social"); f.is_number_integer())
            c.falaSocial = qs(f.dump());
        return c;
    });
    // The photo queue has no conduct events, so `eventos` stays empty there even if the reply
    // carries that list.
    if (!fotos)
        d.eventos = json::lerMapas(r, "eventos", maximoLinhas, [](const Json& m) {
            EventoCondutaAdmin ev;
            ev.id = textoDeAdmin(m, "id");
            ev.nome = textoDeAdmin(m, "name");
            ev.tipo = textoAdmin(primeiroAdmin(m, "tipo_original", "tipo"));
            ev.delta = textoDeAdmin(m, "delta");
            ev.pena = textoDeAdmin(m, "pena");
            ev.ate = textoDeAdmin(m, "ate");
            ev.criadoEm = textoDeAdmin(m, "created_at");
            // The change is kept twice: `delta` as text for display and this number for
            // comparisons, with 0 when there is none.
            ev.deltaValor = std::clamp(json::numeroOu(m, "delta", 0), -1e15, 1e15);
            ev.revertida = json::verdade(m, "revertida");
            return ev;
        });
    return d;
}

// ---- fair play

OcorrenciaAdmin ListaOcorrenciasAdmin::lerOcorrencia(const Json& o)
{
    OcorrenciaAdmin r;
    const Json& jogador = json::em(o, "jogador");
    // The dash marks a null or missing value only; an empty string from the service stays empty.
    const auto ouTraco = [](const Json& v) { return v.is_null() ? QStringLiteral("—") : textoAdmin(v); };
    r.id = textoDeAdmin(o, "id");
    // Kept apart from the text because that alone does not tell: an id of "" gives an empty
    // `jogadorId` but still counts as present.
    r.temJogadorId = jogador.is_object() && !json::em(jogador, "id").is_null();
    r.jogadorId = textoDeAdmin(jogador, "id");
    if (!json::em(jogador, "nome").is_null())
        r.nome = textoDeAdmin(jogador, "nome");
    r.numero = textoDeAdmin(o, "numero");
    r.acao = textoDeAdmin(o, "acao");
    r.criadoEm = json::qtexto(o, "criado_em").left(100);
    r.aparelho = ouTraco(json::em(o, "device_id"));
    r.versao = ouTraco(json::em(o, "app_versao"));
    // The platform noted on the occurrence wins over the one on the player's record; the dash
    // shows only when both are null.
    r.plataforma = ouTraco(json::em(o, "plataforma").is_null() ? json::em(jogador, "plataforma") : json::em(o, "plataforma"));
    r.repeticoes = json::truncado(o, "repeticoes", 0, 1'000'000'000).value_or(0);
    if (!json::em(o, "situacao").is_null())
        r.situacao = textoDeAdmin(o, "situacao");
    r.campos = json::lerMapas(o, "campos", OcorrenciaAdmin::maxCampos, [](const Json& c) {
        return CampoOcorrenciaAdmin { textoDeAdmin(c, "campo"), textoDeAdmin(c, "recebido"), textoDeAdmin(c, "aplicado"), textoDeAdmin(c, "regra"), textoDeAdmin(c, "detalhe") };
    });
    if (!json::em(o, "justificativa").is_null())
        r.justificativa = textoDeAdmin(o, "justificativa", 2000);
    if (!json::em(o, "decisao").is_null())
        r.decisao = textoDeAdmin(o, "decisao");
    r.decididaPor = textoDeAdmin(o, "decidida_por");
    r.podeDesfazer = json::verdade(o, "pode_desfazer");
    return r;
}

ListaOcorrenciasAdmin ListaOcorrenciasAdmin::ler(const Json& r) { return { json::lerMapas(r, "ocorrencias", maximoLinhas, lerOcorrencia) }; }

// ---- timed events

int horasMaxEventoAdmin(const Json& r)
{
    // Without a usable limit in the reply, 72 hours apply.
    return int(json::truncado(json::mapa(r, "limites"), "horas_max", 0, 100'000).value_or(72));
}

// Builds the body of a timed event with one effect. Unlike `eventoAgendaAdmin` it refuses nothing:
// a value or duration that does not read goes out as 0, so a form that wants to stop such input
// has to check it before this call.
Json corpoEventoAdmin(const QString& titulo, const QString& chave, const QString& valor, const QString& horas, const QString& motivo)
{
    bool ok = false;
    double v = QString(valor).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        v = 0.0;
    bool okH = false;
    const qint64 h = horas.trimmed().toLongLong(&okH);
    Json c = Json::object();
    c["titulo"] = ss(titulo.trimmed());
    // Negative hours pass as typed within the clamp: "-5" goes out as -5, while "2,5" is no whole
    // number and goes out as 0.
    c["horas"] = okH ? std::clamp<qint64>(h, -1'000'000, 1'000'000) : 0;
    c["motivo"] = ss(motivo.trimmed());
    Json efeitos = Json::object();
    efeitos[ss(chave)] = v;
    c["efeitos"] = std::move(efeitos);
    return c;
}

QString efeitosEventoAdmin(const Json& ev)
{
    QStringList r;
    const Json efeitos = json::mapa(ev, "efeitos");
    // An effect is written either as a map with "valor" or as the bare value, and both read the
    // same: {"xp": {"valor": 2}} and {"xp": 2} give "xp 2".
    for (auto it = efeitos.begin(); it != efeitos.end() && std::size_t(r.size()) < DocumentoEventosAdmin::maxEfeitos; ++it)
        r << qs(it.key()).left(60) + QLatin1Char(' ') + textoAdmin(it.value().is_object() ? json::em(it.value(), "valor") : it.value());
    return r.join(QStringLiteral(", "));
}

DocumentoEventosAdmin DocumentoEventosAdmin::ler(const Json& r)
{
    DocumentoEventosAdmin d;
    d.podeEncerrar = json::verdade(r, "pode_encerrar");
    d.eventos = json::lerMapas(r, "eventos", maximoLinhas, [](const Json& ev) {
        return EventoTemporizadoAdmin { textoDeAdmin(ev, "id"), textoDeAdmin(ev, "estado"), LocalizadoAdmin::ler(json::em(ev, "titulo")),
            textoAdmin(primeiroAdmin(ev, "inicio_brt", "inicio")), textoAdmin(primeiroAdmin(ev, "fim_brt", "fim")), textoDeAdmin(ev, "criado_por"), efeitosEventoAdmin(ev) };
    });
    d.efeitos = json::lerMapas(r, "efeitos", maxEfeitos, [](const Json& e) { return EfeitoEventoAdmin { textoDeAdmin(e, "chave"), LocalizadoAdmin::ler(json::em(e, "rotulo")) }; });
    d.horasMax = horasMaxEventoAdmin(r);
    if (const Json& limites = json::em(r, "limites"); limites.is_object() && limites.contains("mult_max"))
        d.multMax = textoAdmin(limites["mult_max"]);
    return d;
}

// ---- balance history

HistoricoBalanceamentoAdmin HistoricoBalanceamentoAdmin::ler(const Json& r)
{
    HistoricoBalanceamentoAdmin h;
    if (const Json& v = json::em(r, "revisao"); v.is_number_integer())
        h.revisao = json::truncadoDe(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    h.itens = json::lerMapas(r, "itens", maximoLinhas, [](const Json& e) {
        EntradaHistoricoAdmin x;
        x.id = json::em(e, "id");
        x.idTexto = textoAdmin(x.id);
        x.alvo = textoDeAdmin(e, "alvo");
        x.ator = textoDeAdmin(e, "ator");
        x.quando = textoAdmin(primeiroAdmin(e, "quando_brt", "quando"));
        x.acao = json::qtexto(e, "acao").left(60);
        x.motivo = textoDeAdmin(e, "motivo", 300);
        // Gives the value on one side of the change, or none when the side or its value is null. A
        // 0 or "" is still a value, so a change from nothing to 0 remains visible.
        const auto valor = [&e](const char* lado) -> std::optional<QString> {
            const Json& v = json::em(json::em(e, lado), "valor");
            return v.is_null() ? std::nullopt : std::optional(textoAdmin(v));
        };
        x.antes = valor("antes");
        x.depois = valor("depois");
        x.podeDesfazer = json::verdade(e, "pode_desfazer");
        return x;
    });
    return h;
}

PresenteUpdateAdmin PresenteUpdateAdmin::ler(const Json& r)
{
    return { textoDeAdmin(r, "versao"), textoDeAdmin(r, "prismas"), textoDeAdmin(r, "contas"), textoDeAdmin(r, "enviados") };
}

ResumoAvaliacaoLojaAdmin ResumoAvaliacaoLojaAdmin::ler(const Json& r, const Json& config)
{
    const auto contagem = [](const Json& m, const char* k) { return json::truncado(m, k, 0, 1'000'000'000'000).value_or(0); };
    ResumoAvaliacaoLojaAdmin a;
    const Json& total = json::em(r, "total");
    a.vezesPedido = contagem(total, "vezesPedido");
    a.contasComPedido = contagem(total, "contasComPedido");
    a.tocaramEmAvaliar = contagem(total, "tocaramEmAvaliar");
    a.contasComUso = contagem(total, "contasComUso");
    const auto loja = [&](const char* chave) {
        const Json& p = json::em(json::em(r, "porPlataforma"), chave);
        return Loja { contagem(p, "pedidos"), contagem(p, "toques"), contagem(p, "pedidosPeriodo"), contagem(p, "toquesPeriodo") };
    };
    a.android = loja("android");
    a.ios = loja("ios");
    const Json& l = json::em(config, "ligado");
    // Only an exact false turns it off: a missing setting or one of another type reads as on.
    a.ligado = !(l.is_boolean() && !l.get<bool>());
    // Each key gets an entry, empty when the configuration lacks it.
    // `corpoPoliticaAvaliacaoLojaAdmin` turns an empty text back into null, so an unset limit
    // survives an edit.
    for (const char* k : chavesPolitica)
        a.politica[k] = config.is_object() && config.contains(k) ? textoAdmin(config[k]) : QString();
    return a;
}

SancoesContaAdmin SancoesContaAdmin::ler(const Json& r)
{
    return { SituacaoCondutaAdmin::ler(json::em(r, "situacao")), json::verdade(r, "suspensao_manual") };
}

PreviaRecalculoAdmin PreviaRecalculoAdmin::ler(const Json& resposta)
{
    const Json& previa = json::em(resposta, "previa");
    PreviaRecalculoAdmin p;
    // Fills both currencies with one expression. The member pointers go straight into `p`, and the
    // three texts follow the order current, ledger, difference.
    for (auto [k, m] : { std::pair { "lumens", &p.lumens }, std::pair { "prismas", &p.prismas } })
        *m = { textoAdmin(json::em(json::em(previa, "atual"), k)), textoAdmin(json::em(json::em(previa, "livro"), k)), textoAdmin(json::em(json::em(previa, "diferenca"), k)) };
    p.conferencia = json::em(previa, "conferencia");
    return p;
}

Json corpoSancaoAdmin(const QString& acao, const QString& motivo, const QString& requestId, const std::optional<QDateTime>& ate)
{
    Json c = Json::object();
    c["acao"] = ss(acao);
    c["motivo"] = ss(motivo);
    c["confirmo"] = true;
    c["requestId"] = ss(requestId);
    // "ate" is sent only when an end is given; a sanction without one has no such key, not a null.
    if (ate)
        c["ate"] = ss(textoUtc(*ate));
    return c;
}

Json corpoMoedasAdmin(const QString& moeda, qint64 quantidade, bool remover, const QString& requestId)
{
    Json c = Json::object();
    c["moeda"] = ss(moeda);
    // `quantidade` is an amount without a sign and `remover` gives the direction: 50 goes out as
    // -50 when removing. A negative amount would turn that around.
    c["delta"] = remover ? -quantidade : quantidade;
    c["requestId"] = ss(requestId);
    return c;
}

namespace {

// The texts are matched by position: pt, en, ja. A list that is too short gives empty texts, so
// {"Oi"} becomes pt "Oi" with en and ja "".
Json porLinguaAdmin(const QStringList& v)
{
    Json r = Json::object();
    int i = 0;
    for (const char* l : { "pt", "en", "ja" })
        r[l] = ss(v.value(i++));
    return r;
}

Json recompensaMoedaAdmin(const char* tipo, qint64 qtd) { return { { "tipo", tipo }, { "qtd", qtd } }; }

} // namespace

Json corpoPresenteAdmin(const QString& para, const QString& motivo, const QString& titulo, qint64 lumens, qint64 prismas, const QString& requestId)
{
    Json recompensa = Json::array();
    // A currency of zero or less adds no reward. With neither, "recompensa" still goes out as an
    // empty list, unlike in `corpoComunicadoAdmin`, which leaves the key out.
    if (lumens > 0)
        recompensa.push_back(recompensaMoedaAdmin("lumens", lumens));
    if (prismas > 0)
        recompensa.push_back(recompensaMoedaAdmin("prismas", prismas));
    Json c = Json::object();
    c["para"] = ss(para);
    c["motivo"] = ss(motivo);
    // One typed title serves all three languages and is also repeated as the text.
    c["titulo"] = porLinguaAdmin({ titulo, titulo, titulo });
    c["texto"] = c["titulo"];
    c["recompensa"] = std::move(recompensa);
    c["requestId"] = ss(requestId);
    return c;
}

Json corpoComunicadoAdmin(const QStringList& titulos, const QStringList& textos, qint64 lumens, const QString& motivo, const QString& requestId)
{
    Json c = Json::object();
    c["para"] = "todos";
    c["motivo"] = ss(motivo);
    c["titulo"] = porLinguaAdmin(titulos);
    c["texto"] = porLinguaAdmin(textos);
    if (lumens > 0)
        c["recompensa"] = Json::array({ recompensaMoedaAdmin("lumens", lumens) });
    c["requestId"] = ss(requestId);
    return c;
}

DocumentoLojaEventosAdmin DocumentoLojaEventosAdmin::ler(const Json& r)
{
    DocumentoLojaEventosAdmin d;
    d.eventos = json::lerMapas(r, "eventos", maxEventos, [](const Json& ev) {
        // The full record is kept beside the name and the identifier, because
        // `textoEventoLojaAdmin` writes such a record out for editing.
        EventoLojaAdmin e { .sku = textoAdmin(json::em(ev, "sku")), .registro = ev };
        if (const Json& nome = json::em(ev, "nome"); nome.is_object())
            for (const char* l : { "pt", "en", "ja" })
                if (nome.contains(l))
                    e.nome.insert(QLatin1String(l), textoAdmin(nome[l]));
        return e;
    });
    return d;
}

namespace {

const char* const chavesEventoLoja[] = { "sku", "edicao", "ativo", "nome", "inicio", "fim", "art", "limite", "entrega" };
// Counted in UTF-16 units, 262,144 of them, and checked before the text is converted and parsed.
constexpr qsizetype maxTextoEventoLoja = 256 * 1024;

} // namespace

// Writes a record as indented JSON for editing. The known keys are all present, null where the
// record lacks them, so a new event starts as a template to fill in.
QString textoEventoLojaAdmin(const Json& registro)
{
    Json copia = Json::object();
    for (const char* k : chavesEventoLoja)
        copia[k] = registro.is_object() && registro.contains(k) ? registro[k] : Json();
    // Keys outside the known list are copied too; otherwise saving the edited text would lose
    // them.
    if (registro.is_object())
        for (auto it = registro.begin(); it != registro.end(); ++it)
            if (!copia.contains(it.key()))
                copia[it.key()] = it.value();
    return qs(copia.dump(2));
}

// Reads the edited text back as its identifier and the whole map; none when it is too long, is no
// JSON map or has no usable "sku". A numeric "sku" is accepted as its digits: 42 gives "42".
std::optional<std::pair<QString, Json>> lerEventoLojaAdmin(const QString& texto)
{
    if (texto.size() > maxTextoEventoLoja)
        return std::nullopt;
    std::optional<Json> j = json::lerExterno(ss(texto));
    if (!j || !j->is_object())
        return std::nullopt;
    const Json& sku = json::em(*j, "sku");
    QString id;
    if (sku.is_string())
        id = qs(sku.get<std::string>());
    else if (sku.is_number())
        id = qs(sku.dump());
    // Without an identifier the path would name the collection itself.
    if (id.trimmed().isEmpty())
        return std::nullopt;
    // `sku` refers into `*j`, so the identifier had to be copied out before the map is moved here.
    // It is returned as typed; trimming served only for the blank test.
    return std::make_pair(id, std::move(*j));
}

Json corpoPoliticaAvaliacaoLojaAdmin(bool ligado, const std::map<std::string, QString>& politica)
{
    Json c = Json::object();
    c["ligado"] = ligado;
    for (const char* k : ResumoAvaliacaoLojaAdmin::chavesPolitica) {
        const auto it = politica.find(k);
        // `ok` stays false for a key that is missing from the map, so it goes out as null like
        // unreadable text does, and not as 0: " 30 " gives 30, "" gives null.
        bool ok = false;
        const qint64 v = it == politica.end() ? 0 : it->second.trimmed().toLongLong(&ok);
        c[k] = ok ? Json(std::clamp<qint64>(v, -1'000'000'000, 1'000'000'000)) : Json();
    }
    return c;
}
