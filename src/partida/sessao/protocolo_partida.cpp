/*
 * Handles both directions of the match protocol. Incoming text passes through `lerQuadro`, which
 * either returns a checked and normalised object or the reason it was dropped. The readers after
 * it turn such an object into plain values, with defaults and limits for whatever is absent or out
 * of range, and merge room messages into the kept room. For the way out, the `cliente` functions
 * fill an `Entrada` with only the fields a message needs and hand it to the simulation's encoder.
 */
#include "src/partida/sessao/protocolo_partida.h"

#include "plataforma/json_listas.h"
#include "plataforma/relogio.h"
#include "sim/base/json_texto.h"
#include "sim/src/entradas.h"
#include "src/partida/sessao/estado_cliente.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

Q_LOGGING_CATEGORY(logPartida, "tarvix.partida")

namespace protocolo {

namespace {

// Both number kinds accept the same JSON; `inteiro` is also rewritten as a saturated int, while
// `numero` keeps its fraction.
enum class Tipo { inteiro,
    numero,
    texto,
    lista,
    objeto };

struct Campo {
    const char* chave;
    Tipo tipo;
};

using Campos = std::initializer_list<Campo>;

// Shared by "ola" and "sala", since both describe the room; "ola" adds the slot.
constexpr Campos camposSala = { { "roster", Tipo::lista }, { "escolha", Tipo::texto }, { "draft", Tipo::objeto },
    { "bans", Tipo::lista }, { "herois_permitidos", Tipo::lista }, { "ressonancias", Tipo::lista },
    { "troca_de", Tipo::lista }, { "trocas_restantes", Tipo::inteiro }, { "ate_ms", Tipo::inteiro },
    { "arena", Tipo::texto }, { "tema", Tipo::texto }, { "semente", Tipo::inteiro }, { "modo", Tipo::texto },
    { "time", Tipo::inteiro }, { "fase", Tipo::texto } };

// Fields of each known server kind whose type is checked; the rest are read leniently.
const std::map<std::string, std::vector<Campo>, std::less<>>& esquemas()
{
    // Built on first use and deliberately never freed, so it remains usable while other statics
    // are destroyed at exit.
    static const auto* e = [] {
        auto* m = new std::map<std::string, std::vector<Campo>, std::less<>>;
        (*m)["ola"] = camposSala;
        (*m)["ola"].push_back({ "slot", Tipo::inteiro });
        (*m)["sala"] = camposSala;
        (*m)["fase"] = { { "fase", Tipo::texto }, { "ate_ms", Tipo::inteiro } };
        (*m)["carga"] = { { "progresso", Tipo::objeto } };
        (*m)["chat"] = { { "slot", Tipo::inteiro }, { "time", Tipo::inteiro }, { "nome", Tipo::texto },
            { "canal", Tipo::texto }, { "txt", Tipo::texto }, { "frase", Tipo::texto } };
        (*m)["chat_tr"] = { { "idioma", Tipo::texto }, { "traducoes", Tipo::objeto } };
        (*m)["chat_barrado"] = { { "motivo", Tipo::texto } };
        (*m)["aviso_afk"] = { { "parado_s", Tipo::inteiro } };
        (*m)["emote"] = { { "slot", Tipo::inteiro }, { "id", Tipo::texto } };
        (*m)["s"] = { { "k", Tipo::inteiro }, { "tm", Tipo::numero }, { "a", Tipo::inteiro }, { "u", Tipo::lista },
            { "fx", Tipo::lista }, { "eu", Tipo::objeto }, { "captura", Tipo::objeto } };
        (*m)["placar"] = { { "tm", Tipo::inteiro }, { "k", Tipo::lista }, { "torres", Tipo::lista },
            { "ouro", Tipo::lista }, { "conv", Tipo::lista }, { "jogadores", Tipo::lista } };
        (*m)["ev"] = { { "l", Tipo::lista } };
        (*m)["fim"] = { { "vencedor", Tipo::inteiro }, { "fim", Tipo::texto }, { "duracao_s", Tipo::inteiro },
            { "versao_sim", Tipo::texto }, { "jogadores", Tipo::lista } };
        (*m)["erro"] = { { "codigo", Tipo::texto } };
        (*m)["pong"] = { { "c", Tipo::inteiro } };
        (*m)["remake"] = { { "estado", Tipo::texto }, { "time", Tipo::inteiro }, { "sim", Tipo::inteiro },
            { "nao", Tipo::inteiro }, { "precisa", Tipo::inteiro }, { "eleitores", Tipo::inteiro },
            { "ausentes", Tipo::lista }, { "meu_voto", Tipo::texto }, { "ate_ms", Tipo::inteiro } };
        (*m)["observacao"] = { { "espera_s", Tipo::inteiro } };
        return m;
    }();
    return *e;
}

// Truncated and limited to the int range; JSON numbers are always finite.
int saturar(const Json& v)
{
    // Integers are limited without going through double. Unsigned ones have their own branch
    // because a value above the int64 range would turn negative: 5,000,000,000 must give INT_MAX.
    // The caller makes sure `v` is a number.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned())
            return int(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT_MAX));
        return int(std::clamp<std::int64_t>(v.get<std::int64_t>(), INT_MIN, INT_MAX));
    }
    const double d = v.get<double>();
    if (std::isnan(d))
        return 0;
    return int(std::clamp(std::trunc(d), double(INT_MIN), double(INT_MAX)));
}

bool doTipo(const Json& v, Tipo t)
{
    switch (t) {
    case Tipo::inteiro:
    case Tipo::numero:
        // Fractions pass for `inteiro` as well; they are truncated later, not refused.
        return v.is_number();
    case Tipo::texto:
        return v.is_string();
    case Tipo::lista:
        return v.is_array();
    case Tipo::objeto:
        return v.is_object();
    }
    return false;
}

// Numbers of a unit array saturate so that 1e300 cannot break the decoding of the unit.
void saturarNumeros(Json& arr)
{
    for (Json& v : arr)
        if (v.is_number_float())
            v = std::clamp(v.get<double>(), double(INT_MIN), double(INT_MAX));
}

// Repairs a snapshot in place and notes each repair in `ajustes`. Only a missing essential field
// is beyond repair: it throws a plain string, which `lerQuadro` turns into a discard.
void normalizarRetrato(Json& m, std::vector<std::string>& ajustes)
{
    // The schema loop lets absent and null fields through, so this check is what guarantees that
    // "u" is a list and "eu" an object below.
    for (const char* k : { "tm", "u", "eu" })
        if (const auto it = m.find(k); it == m.end() || it->is_null())
            throw std::string("snapshot without \"") + k + "\"";
    Json& u = m["u"];
    Json mantidas = Json::array();
    int descartadas = 0;
    for (Json& arr : u) {
        try {
            if (!arr.is_array())
                throw ErroMensagem("unit is not a list");
            // Must come before the trial decoding, whose result is thrown away: it only shows
            // whether the unit would be accepted later.
            saturarNumeros(arr);
            (void)UnidadeR::de(arr);
            // Good units keep their order; one bad unit costs only itself, not the snapshot.
            mantidas.push_back(std::move(arr));
        } catch (const ErroMensagem&) {
            ++descartadas;
        }
    }
    u = std::move(mantidas);
    if (descartadas > 0)
        ajustes.push_back(std::to_string(descartadas) + " malformed unit(s) dropped");
    for (const std::string& k : sanearEu(m["eu"]))
        ajustes.push_back("malformed \"eu\".\"" + k + "\" removed");
    // The client state applies the effects before a broken entry and stops there: so does this.
    if (const auto it = m.find("fx"); it != m.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (!efeitoBemFormado((*it)[i])) {
                ajustes.push_back("\"fx\" cut at malformed entry " + std::to_string(i));
                // With a broken entry 2 out of four, entries 0 and 1 stay, and 3 goes too although
                // it is well formed.
                it->erase(it->begin() + std::ptrdiff_t(i), it->end());
                break;
            }
        }
    }
}

} // namespace

const char* nome(Descarte d)
{
    switch (d) {
    case Descarte::binario:
        return "binary frame";
    case Descarte::grande:
        return "frame over the size cap";
    case Descarte::profundo:
        return "frame nested too deep";
    case Descarte::invalido:
        return "frame is not JSON";
    case Descarte::naoObjeto:
        return "frame is not an object";
    case Descarte::semTipo:
        return "frame without a kind";
    case Descarte::desconhecido:
        return "unknown kind";
    case Descarte::tipoErrado:
        return "field of the wrong type";
    }
    return "?";
}

// The checks run from cheap to costly, and each relies on the one before it. A discarded frame
// leaves `mensagem` unset, so `descarte` has to be looked at first.
Leitura lerQuadro(std::string_view texto)
{
    Leitura r;
    const auto descartar = [&r](Descarte d) {
        r.descarte = d;
        // This empties `r`, so every call has to be returned at once; adjustments noted so far
        // travel along with the reason.
        return std::move(r);
    };
    if (qsizetype(texto.size()) > tamanhoMaximoQuadro)
        return descartar(Descarte::grande);
    // Nesting is measured on the raw text, so a frame that is too deep is refused before any tree
    // is built from it.
    if (!json_texto::profundidadeAte(texto, profundidadeMaxima))
        return descartar(Descarte::profundo);
    // With exceptions off, bad text yields a discarded value instead of a throw.
    Json m = Json::parse(texto, nullptr, false);
    if (m.is_discarded())
        return descartar(Descarte::invalido);
    if (!m.is_object())
        return descartar(Descarte::naoObjeto);
    const auto t = m.find("t");
    if (t == m.end() || !t->is_string())
        return descartar(Descarte::semTipo);
    const auto& tabela = esquemas();
    const auto esquema = tabela.find(t->get_ref<const std::string&>());
    if (esquema == tabela.end())
        return descartar(Descarte::desconhecido);
    for (const Campo& c : esquema->second) {
        const auto it = m.find(c.chave);
        // Every field is optional at this stage, and null counts as absent.
        if (it == m.end() || it->is_null())
            continue;
        if (!doTipo(*it, c.tipo)) {
            // The key goes along with the reason, so a log can tell which field was wrong. One
            // wrong field refuses the whole message.
            r.ajustes.push_back(c.chave);
            return descartar(Descarte::tipoErrado);
        }
        if (c.tipo == Tipo::inteiro)
            *it = saturar(*it);
    }
    if (esquema->first == "s") {
        try {
            normalizarRetrato(m, r.ajustes);
        } catch (const std::string& porque) {
            r.ajustes.push_back(porque);
            return descartar(Descarte::tipoErrado);
        }
    }
    r.mensagem = std::move(m);
    return r;
}

// Limits each reason separately and returns whether a line was written. With an interval of 5000
// ms, drops at 0, 1000, 2000 and 6000 ms write two lines, the second reporting two suppressed.
bool RegistroLimitado::registrar(const std::string& motivo, const QString& detalhe)
{
    const std::int64_t agora = Relogio::atual().monotonoMs();
    Estado& e = estados_[motivo];
    // `usado` tells a new entry from one last written at time 0; without it the first drop of a
    // reason could be swallowed.
    if (e.usado && agora - e.ultimo < intervaloMs_) {
        ++e.suprimidas;
        return false;
    }
    if (e.suprimidas > 0)
        qCWarning(logPartida).noquote() << "match frame dropped:" << qs(motivo) << detalhe << "(" << e.suprimidas
                                        << "more suppressed)";
    else
        qCWarning(logPartida).noquote() << "match frame dropped:" << qs(motivo) << detalhe;
    e = { agora, 0, true };
    ++escritas;
    return true;
}

// Anything that is not a number gives `padrao`; numbers are truncated and saturated.
int inteiro(const Json& m, std::string_view k, int padrao)
{
    const Json& v = json::em(m, k);
    return v.is_number() ? saturar(v) : padrao;
}

std::string tipo(const Json& m) { return json::texto(m, "t"); }

QString fase(const Json& m)
{
    const std::string f = json::texto(m, "fase");
    if (f == "escolha" || f == "carregando" || f == "jogo" || f == "fim")
        return qs(f);
    // An unknown or absent phase reads as still connecting, so callers meet only these five
    // values.
    return QStringLiteral("conectando");
}

int segundosRestantes(std::int64_t ateMs, std::int64_t decorridoMs)
{
    // Subtracting as doubles avoids integer overflow on extreme deadlines. Rounding up keeps a
    // second on screen until it has fully passed: 4200 ms shows 5, 1 ms shows 1, and a past
    // deadline shows 0.
    const double resto = double(ateMs) - double(decorridoMs);
    return int(std::clamp(std::ceil(resto / 1000.0), 0.0, 999.0));
}

void aplicarSala(Json& sala, const Json& mensagem)
{
    if (!mensagem.is_object())
        return;
    // A greeting starts the room afresh; other messages are merged over it. A "sala" that holds
    // only "time" changes that key and keeps the rest, such as "modo" or the roster.
    if (json::texto(mensagem, "t") == "ola" || !sala.is_object())
        sala = Json::object();
    for (const auto& [k, v] : mensagem.items())
        if (k != "t")
            sala[k] = v;
}

void aplicarFase(Json& sala, const Json& mensagem)
{
    // Only the deadline enters the room here, and a message without one leaves the old deadline
    // standing.
    const Json* ate = json::campo(mensagem, "ate_ms");
    if (!ate)
        return;
    if (!sala.is_object())
        sala = Json::object();
    sala["ate_ms"] = *ate;
}

Json rosterDaSala(const Json& sala) { return json::lista(sala, "roster"); }

Json chatRecebido(Json mensagem, std::int64_t agoraMs)
{
    if (!mensagem.is_object())
        mensagem = Json::object();
    // Stamps the arrival time, replacing any "em" the message brought. A message that is not an
    // object becomes one holding only the stamp.
    mensagem["em"] = agoraMs;
    return mensagem;
}

Fase Fase::de(const Json& m) { return { protocolo::fase(m), inteiro(m, "ate_ms") }; }

std::map<int, int> progresso(const Json& m)
{
    std::map<int, int> r;
    const Json& p = json::em(m, "progresso");
    if (!p.is_object())
        return r;
    for (const auto& [k, v] : p.items()) {
        bool ok = false;
        const int slot = QString::fromStdString(k).toInt(&ok);
        // Keys are slots 0 to 9 written as text, and a bad entry is skipped alone: {"3": 140, "x":
        // 50, "12": 10} gives just slot 3 at 100.
        if (!ok || slot < 0 || slot > 9 || !v.is_number())
            continue;
        r[slot] = std::clamp(saturar(v), 0, 100);
    }
    return r;
}

Remake Remake::de(const Json& m)
{
    Remake r;
    r.estado = json::qtexto(m, "estado");
    r.time = inteiro(m, "time");
    r.sim = std::max(0, inteiro(m, "sim"));
    r.nao = std::max(0, inteiro(m, "nao"));
    // At least one vote needed and one voter, so shares of these never divide by zero; the other
    // counts only stop at 0.
    r.precisa = std::max(1, inteiro(m, "precisa", 1));
    r.eleitores = std::max(1, inteiro(m, "eleitores", 1));
    r.ausentes = json::lista(m, "ausentes");
    r.possoVotar = json::verdade(m, "posso_votar");
    r.meuVoto = json::qtexto(m, "meu_voto");
    r.ateMs = std::max(0, inteiro(m, "ate_ms"));
    return r;
}

Fim Fim::de(const Json& m)
{
    Fim f;
    // -1 stands for no winner given, as 0 could be a team.
    f.vencedor = inteiro(m, "vencedor", -1);
    f.motivo = json::qtexto(m, "fim");
    f.duracaoS = std::max(0, inteiro(m, "duracao_s"));
    f.versaoSim = json::qtexto(m, "versao_sim");
    f.jogadores = json::lista(m, "jogadores");
    return f;
}

// Reads the first two elements and ignores further ones. An empty result means no usable pair was
// sent, which is different from 0 to 0.
std::optional<std::pair<int, int>> parContagem(const Json& v)
{
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number())
        return std::nullopt;
    const auto a = json::truncadoDe(v[0], 0, 1'000'000);
    const auto b = json::truncadoDe(v[1], 0, 1'000'000);
    return std::pair { int(a.value_or(0)), int(b.value_or(0)) };
}

Captura Captura::de(const Json& captura)
{
    Captura c;
    c.pontos = parContagem(json::em(captura, "pontos"));
    if (const Json& a = json::em(captura, "alvo"); a.is_number())
        c.alvo = int(std::clamp(std::round(a.get<double>()), 0.0, 1'000'000.0));
    return c;
}

JogadorPlacar JogadorPlacar::de(const Json& m)
{
    const auto limitado = [&m](const char* k, int minimo, int maximo, int padrao) {
        return int(json::truncado(m, k, minimo, maximo).value_or(padrao));
    };
    JogadorPlacar j;
    // When no usable slot or team is read, the struct's own default stays.
    if (const auto s = json::truncado(m, "slot", -1, 1000))
        j.slot = int(*s);
    if (const auto t = json::truncado(m, "time", -1000, 1000))
        j.time = int(*t);
    j.nome = json::qtexto(m, "nome");
    j.heroi = json::qtexto(m, "heroi");
    j.bot = json::verdade(m, "bot");
    j.vivo = json::verdade(m, "vivo");
    j.nv = limitado("nv", 0, 999, 0);
    j.k = limitado("k", 0, 9999, 0);
    j.d = limitado("d", 0, 9999, 0);
    j.a = limitado("a", 0, 9999, 0);
    if (const Json& it = json::em(m, "it"); it.is_array())
        for (const Json& i : it) {
            // Stops at the cap, so an overlong list cannot grow the row.
            if (j.itens.size() >= maxItens)
                break;
            // An entry that is not text still takes its place as an empty string, so later items
            // keep their positions.
            j.itens.push_back(i.is_string() ? qs(i.get<std::string>()) : QString());
        }
    return j;
}

Placar Placar::de(const Json& m)
{
    Placar p;
    p.k = parContagem(json::em(m, "k"));
    // The rows are capped too, and the same per-player reader is applied to each.
    p.jogadores = json::lerMapas(m, "jogadores", maxJogadores, &JogadorPlacar::de);
    return p;
}

// Waits 30 s when the server gives no number; a negative one becomes 0.
int esperaObservacao(const Json& m) { return std::max(0, inteiro(m, "espera_s", 30)); }

QString codigoErro(const Json& m) { return json::qtexto(m, "codigo"); }

namespace cliente {

namespace {

using sim::Entrada;
using sim::TipoEntrada;

// Limits a stick axis to -1..1 with three decimals: 0.70711 becomes 0.707 and 1.5 becomes 1. NaN
// counts as no movement.
double eixo(double v)
{
    if (std::isnan(v))
        return 0;
    return std::round(std::clamp(v, -1.0, 1.0) * 1000.0) / 1000.0;
}

// Whole world units, kept as numbers with a fraction part as the server has always read them;
// a NaN reads as 0.
double redondo(double v) { return std::isnan(v) ? 0.0 : std::clamp(std::round(v), double(INT_MIN), double(INT_MAX)); }

// Starts a message with nothing but its kind; the builders then set only the optional fields that
// apply.
Entrada de(TipoEntrada t)
{
    Entrada e;
    e.tipo = t;
    return e;
}

Json so(TipoEntrada t) { return sim::codificarEntrada(de(t)); }

// Builds a message with a single field, named by a pointer to member. `V` is deduced from both the
// field and the value, so the two types must match exactly.
template <typename V>
Json com(TipoEntrada t, std::optional<V> Entrada::*campo, V valor)
{
    Entrada e = de(t);
    e.*campo = std::move(valor);
    return sim::codificarEntrada(e);
}

} // namespace

Json entrada(int q, double mx, double my)
{
    Entrada e = de(TipoEntrada::mover);
    e.q = q;
    e.mx = eixo(mx);
    e.my = eixo(my);
    return sim::codificarEntrada(e);
}

Json lancar(const std::string& k, std::optional<std::pair<double, double>> ponto, std::optional<int> alvo)
{
    Entrada e = de(TipoEntrada::lancar);
    e.k = k;
    // Point and target are independent: either, both or neither may be set, and the ones not given
    // stay empty.
    if (ponto) {
        e.ax = redondo(ponto->first);
        e.ay = redondo(ponto->second);
    }
    e.alvo = alvo;
    return sim::codificarEntrada(e);
}

Json evoluir(const std::string& k) { return com(TipoEntrada::evoluir, &Entrada::k, k); }
Json autoEvoluir(bool on) { return com(TipoEntrada::autoEvoluir, &Entrada::on, on); }
Json piloto(bool on) { return com(TipoEntrada::piloto, &Entrada::on, on); }
Json retorno() { return so(TipoEntrada::retorno); }
Json frasco() { return so(TipoEntrada::frasco); }

Json vigia(std::optional<std::pair<double, double>> ponto)
{
    Entrada e = de(TipoEntrada::vigia);
    // Without a point both coordinates stay unset, rather than being sent as 0, 0.
    if (ponto) {
        e.x = redondo(ponto->first);
        e.y = redondo(ponto->second);
    }
    return sim::codificarEntrada(e);
}

Json comprar(const std::string& item) { return com(TipoEntrada::comprar, &Entrada::item, item); }
// No slot is sent as -1, not left out.
Json vender(std::optional<int> slot) { return com(TipoEntrada::vender, &Entrada::slot, slot.value_or(-1)); }
Json beneficio(const std::string& k) { return com(TipoEntrada::beneficio, &Entrada::k, k); }

// Adds a number to a message that is already encoded. It works on its own copy, so the caller's
// message is unchanged.
Json comQ(Json m, int q)
{
    m["q"] = q;
    return m;
}

std::optional<QString> textoChat(const QString& txt)
{
    QString limpo = txt.trimmed();
    // The limit counts UTF-16 units, so characters outside the basic plane use two. The text is
    // trimmed again after the cut, which may have left a space at the end.
    if (limpo.size() > 120) {
        // never cut a surrogate pair in two
        qsizetype n = 120;
        if (limpo.at(n - 1).isHighSurrogate())
            --n;
        limpo = limpo.left(n).trimmed();
    }
    if (limpo.isEmpty())
        return std::nullopt;
    return limpo;
}

std::optional<Json> chatTexto(bool paraTodos, const QString& txt)
{
    const std::optional<QString> limpo = textoChat(txt);
    // Nothing but spaces means there is no message to send.
    if (!limpo)
        return std::nullopt;
    Entrada e = de(TipoEntrada::chat);
    e.canal = paraTodos ? "todos" : "time";
    e.txt = ss(*limpo);
    return sim::codificarEntrada(e);
}

Json chatFrase(bool paraTodos, const std::string& frase)
{
    Entrada e = de(TipoEntrada::chat);
    e.canal = paraTodos ? "todos" : "time";
    // A ready-made phrase travels by its key, with no text set, so it needs none of the trimming
    // and always yields a message.
    e.frase = frase;
    return sim::codificarEntrada(e);
}

Json emote(const std::string& id) { return com(TipoEntrada::emote, &Entrada::id, id); }

Json sinal(const std::string& tipo, double x, double y)
{
    // A signal goes where the hero stands, unrounded (the match rounds it).
    const auto lugar = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, double(INT_MIN), double(INT_MAX)); };
    Entrada e = de(TipoEntrada::sinal);
    e.tipoSinal = tipo;
    // Clamped but not rounded, unlike the points of `lancar` and `vigia`.
    e.x = lugar(x);
    e.y = lugar(y);
    return sim::codificarEntrada(e);
}

Json render(bool voto) { return com(TipoEntrada::render, &Entrada::voto, voto); }

Json laboratorio(const std::string& acao, std::optional<bool> ligada)
{
    Entrada e = de(TipoEntrada::laboratorio);
    e.acao = acao;
    // Stays empty for an action that has no on or off state.
    e.ligada = ligada;
    return sim::codificarEntrada(e);
}

Json sairTreino() { return so(TipoEntrada::sairTreino); }
Json ping(int c) { return com(TipoEntrada::ping, &Entrada::c, c); }

Json carga(double p)
{
    // NaN is caught before the cast, and the rest is rounded to a whole percentage: 54.6 gives 55.
    const int v = std::isnan(p) ? 0 : int(std::clamp(std::round(p), 0.0, 100.0));
    return com(TipoEntrada::carga, &Entrada::p, v);
}

// The explicit string is needed: a bare literal would clash with the field's type when `com`
// deduces `V`.
Json remake(bool sim) { return com(TipoEntrada::remake, &Entrada::votoRemake, std::string(sim ? "sim" : "nao")); }

// These four hero messages fill the same field, so only the kind tells a choice from a suggestion,
// a ban or a lock.
Json escolher(const std::string& heroi) { return com(TipoEntrada::escolher, &Entrada::heroi, heroi); }
Json sugerir(const std::string& heroi) { return com(TipoEntrada::sugerir, &Entrada::heroi, heroi); }
Json ban(const std::string& heroi) { return com(TipoEntrada::ban, &Entrada::heroi, heroi); }
Json travar(const std::string& heroi) { return com(TipoEntrada::travar, &Entrada::heroi, heroi); }
Json rerrolar() { return so(TipoEntrada::rerrolar); }
// Uses the same `slot` field as `vender`, but here the slot is required.
Json trocarAliado(int slot) { return com(TipoEntrada::trocarAliado, &Entrada::slot, slot); }
Json spell(const std::string& id) { return com(TipoEntrada::spell, &Entrada::id, id); }
Json quarta(const std::string& k) { return com(TipoEntrada::quarta, &Entrada::k, k); }

Json ress(const std::string& id, std::optional<std::string> talento)
{
    Entrada e = de(TipoEntrada::ress);
    e.id = id;
    // Without a talent the field stays unset.
    e.talento = std::move(talento);
    return sim::codificarEntrada(e);
}

Json prontoLoadout() { return so(TipoEntrada::prontoLoadout); }

} // namespace cliente
} // namespace protocolo
