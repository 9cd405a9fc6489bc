/*
 * Holds the client's view of a running match and updates it from server messages and from the
 * player's own input. `receber` routes each message by its "t" field: snapshots go to `retrato`,
 * events to `evento`, effect entries to `fx` and chat to `chatRecebido`, and malformed data raises
 * `ErroMensagem`. `quadro` advances `relogio`, the clock that stamps effects and notices, decides
 * whether to send input, and moves the predicted own hero that `reconciliar` corrects at the next
 * snapshot. The remaining methods are read-only views of `eu`, the own state from the latest
 * snapshot; some raise on bad data and others fall back to a default.
 */
#include "src/partida/sessao/estado_cliente.h"

#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/sessao/protocolo_partida.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

[[noreturn]] void malformado(const char* o_que) { throw ErroMensagem(o_que); }

double numero(const Json& v) { return numeroMensagem(v); }
int inteiro(const Json& v) { return inteiroMensagem(v); }

// Computed values become ints by saturating; NaN reads as 0.
int saturar(double d)
{
    if (std::isnan(d))
        return 0;
    // Both int limits are exact as doubles, so after the clamp the cast cannot overflow.
    // Infinities end at the limits.
    return int(std::clamp(d, double(INT_MIN), double(INT_MAX)));
}

int arredondar(double d) { return saturar(std::round(d)); }

// Strings come out without quotes and other values as their JSON text, so the number 7 and the
// string "7" give the same result. That lets ids be compared whichever way they were sent.
QString comoTexto(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    return qs(v.dump());
}

// Argument shapes of effect entries and events: 'i' an int, 'd' a number, 'x' any value;
// what follows '|' may be missing.
struct Forma {
    std::string_view tipo;
    std::string_view args;
};


// `receber` checks events against this table before `evento` reads them by index. A new event kind
// that reads arguments needs a row here, because kinds that are not listed pass unchecked.
constexpr Forma formasEvento[] = {
    { "abate", "iiiiii|i" },
    { "inibidor", "i" },
    { "super_tropas", "i" },
    { "inibidor_renasceu", "i" },
    { "alma", "i" },
    { "ancia", "i" },
    { "ponte_selos_abertos", "" },
    { "proxima_sentinela", "i" },
    { "torre", "i" },
    { "objetivo", "xi" },
    { "nasceu", "x" },
    { "nucleo", "i" },
    { "sinal", "xixdd" },
    { "render", "iii" },
};

// Checks an entry's arguments against a shape.
void conferirForma(const Json& e, std::string_view forma)
{
    bool opcional = false;
    // Index 0 is the kind, so arguments start at 1. For "iiiiii|i", an entry of seven elements
    // passes: six ints are checked, then the missing eighth element is optional and ends the
    // check. Extra elements are ignored.
    std::size_t i = 1;
    for (char c : forma) {
        if (c == '|') {
            opcional = true;
            continue;
        }
        if (i >= e.size()) {
            if (opcional)
                return;
            malformado("entry lacks an argument");
        }
        if (c == 'i')
            inteiro(e[i]);
        else if (c == 'd')
            numero(e[i]);
        ++i;
    }
}

// A list entry's kind; unknown kinds are ignored.
std::optional<std::string_view> tipoConferido(const Json& e)
{
    if (!e.is_array())
        malformado("entry is not a list");
    if (e.empty() || !e[0].is_string())
        return std::nullopt;
    // The view points into the entry's own string, so it must not outlive the entry.
    return std::string_view(e[0].get_ref<const std::string&>());
}

template <std::size_t N>
void conferir(const Json& e, const Forma (&formas)[N])
{
    const auto tipo = tipoConferido(e);
    if (!tipo)
        return;
    for (const Forma& f : formas)
        if (f.tipo == *tipo) {
            conferirForma(e, f.args);
            return;
        }
}

// Takes the shape from the same table row that holds the reader, so what is checked and what is
// read stay side by side.
void conferirFx(const Json& e)
{
    const auto tipo = tipoConferido(e);
    if (!tipo)
        return;
    if (const LinhaEfeito* l = linhaDoCodigo(*tipo))
        conferirForma(e, l->forma);
}

// Readers of checked entries.
int I(const Json& e, std::size_t i) { return inteiro(e[i]); }
// Only for entries that passed `conferir` or `conferirFx`; neither the index nor the type is
// tested here.
double D(const Json& e, std::size_t i) { return e[i].get<double>(); }

std::string_view tipoDe(const Json& e)
{
    return e.empty() || !e[0].is_string() ? std::string_view {} : std::string_view(e[0].get_ref<const std::string&>());
}

} // namespace

// ---- UnidadeR ----

// ---- EstadoCliente ----

EstadoCliente::EstadoCliente(sim::ArenaPtr arena_, ConfigControles controles_, int slot_, int time_, std::vector<JogadorSala> roster_, TP tp_)
    : EstadoCliente(sim::Mapa(std::move(arena_)), std::move(controles_), slot_, time_, std::move(roster_), std::move(tp_))
{
}

// `arena` is copied from `mapa_` and then `mapa_` is moved from. Members are initialised in the
// order they are declared in the class, so `arena` has to be declared before `mapa`.
EstadoCliente::EstadoCliente(sim::Mapa mapa_, ConfigControles controles_, int slot_, int time_, std::vector<JogadorSala> roster_, TP tp_)
    : arena(mapa_.arena)
    , mapa(std::move(mapa_))
    , slot(slot_)
    , time(time_)
    , roster(std::move(roster_))
    , tp(std::move(tp_))
    , controles(std::move(controles_))
    , cronometroInicio_(Relogio::atual().monotonoMs())
{
}

EstadoCliente::~EstadoCliente() = default;

// Real elapsed milliseconds since construction, used for ping timing. It is separate from
// `relogio`, which advances only by the `dt` given to `quadro`.
std::int64_t EstadoCliente::cronometroMs() const { return Relogio::atual().monotonoMs() - cronometroInicio_; }

void EstadoCliente::som(const char* nome)
{
    if (aoSom)
        aoSom(QString::fromLatin1(nome));
}

void EstadoCliente::receber(const Json& m)
{
    if (!m.is_object())
        malformado("message is not an object");
    const Json* t = json::campo(m, "t");
    // A message without a text "t", like one of an unknown kind, is ignored; only a message that
    // is not an object raises here.
    if (!t || !t->is_string())
        return;
    const std::string& tipo = t->get_ref<const std::string&>();
    if (tipo == "pong") {
        pong(m);
    } else if (tipo == "erro") {
        const Json* c = json::campo(m, "codigo");
        erro = c ? comoTexto(*c) : QStringLiteral("null");
        notificar();
    } else if (tipo == "s") {
        retrato(m);
    } else if (tipo == "placar") {
        placar = protocolo::Placar::de(m);
        notificar();
    } else if (tipo == "ev") {
        const Json* l = json::campo(m, "l");
        if (!l)
            return;
        if (!l->is_array())
            malformado("event list is not a list");
        // The whole list is checked before the first event applies, so one malformed event rejects
        // the list and leaves the state as it was. Checking and applying in a single loop would
        // leave half of it applied.
        for (const Json& e : *l)
            conferir(e, formasEvento);
        for (const Json& e : *l)
            evento(e);
    } else if (tipo == "fim") {
        fim = protocolo::Fim::de(m);
        notificar();
    } else if (tipo == "chat" || tipo == "chat_tr" || tipo == "chat_barrado" || tipo == "aviso_afk") {
        chatRecebido(m);
    } else if (tipo == "emote") {
        emote(m);
    }
}

void EstadoCliente::pong(const Json& m)
{
    const Json* c = json::campo(m, "c");
    if (!c || !c->is_number() || !std::isfinite(c->get<double>()))
        return;
    // The echoed counter is truncated and its range tested before the cast, since casting an
    // out-of-range double to an integer is undefined. Bad echoes are dropped without an error.
    const double n = std::trunc(c->get<double>());
    if (n < 0 || n > double(INT_MAX))
        return;
    metricas.responder(std::int64_t(n), cronometroMs());
}

std::optional<Json> EstadoCliente::pingSeHora()
{
    const auto c = metricas.enviarSeHora(cronometroMs());
    if (!c)
        return std::nullopt;
    return protocolo::cliente::ping(*c);
}

void EstadoCliente::retrato(const Json& m)
{
    // A snapshot whose fields have the wrong kind changes nothing. Its effect entries apply one
    // by one after the units, the own state and the prediction: a broken entry stops them there
    // and what came before it stays.
    const Json* tm = json::campo(m, "tm");
    if (!tm)
        malformado("snapshot without \"tm\"");
    const double t = numero(*tm);
    const Json* u = json::campo(m, "u");
    if (!u || !u->is_array())
        malformado("snapshot \"u\" is not a list");
    const Json* novoEu = json::campo(m, "eu");
    if (!novoEu || !novoEu->is_object())
        malformado("snapshot \"eu\" is not an object");
    const Json* cap = json::campo(m, "captura");
    if (cap && !cap->is_object())
        malformado("snapshot \"captura\" is not an object");
    // Number of the last input the server has applied; 0 when the field is absent.
    const Json* ack = json::campo(m, "a");
    const int a = ack ? inteiro(*ack) : 0;
    const Json* fxs = json::campo(m, "fx");
    if (fxs && !fxs->is_array())
        malformado("snapshot \"fx\" is not a list");

    Quadro q;
    q.tm = t;
    for (const Json& arr : *u) {
        try {
            q.inserir(UnidadeR::de(arr));
        } catch (const ErroMensagem&) {
            // one broken unit is dropped; the rest of the snapshot stands
        }
    }
    // Finds the own unit as the hero whose fourth extra is the own slot. If this snapshot holds
    // none, `meuId` keeps its earlier value, and lookups by that id can then come back null.
    for (const UnidadeR& un : q.unidades)
        if (un.heroi() && un.extras->size() >= 4 && (*un.extras)[3] == slot)
            meuId = un.id;
    // `q` is moved away here, so the code below asks `interpolacao_.ultimo()` for the snapshot.
    // `reconciliar` and the effect readers need it stored before they run.
    interpolacao_.receber(std::move(q), relogio);
    eu = *novoEu;
    (void)sanearEu(eu);
    if (const int morto = mortoMs(); morto <= 0) {
        avisos_.ultimaMorte.reset();
        avisos_.mortoMsTotal = 1;
    } else {
        // Keeps the longest remaining time seen during one death as its total: 8000 ms followed by
        // 5000 ms leaves 8000. Being alive resets it to 1, so it does not become a zero divisor.
        avisos_.mortoMsTotal = std::max(avisos_.mortoMsTotal, morto);
    }
    captura = cap ? std::optional<Json>(*cap) : std::nullopt;
    const Json* v = json::campo(eu, "vel");
    // Must be set before `reconciliar`, which replays pending inputs at this speed.
    predicao_.vel = v ? numero(*v) : 260;
    reconciliar(meuId ? interpolacao_.ultimo()->unidade(*meuId) : nullptr, a);
    if (fxs) {
        const Json* fxTime = json::campo(m, "fx_time");
        const Json* times = fxTime && fxTime->is_array() ? fxTime : nullptr;
        try {
            for (std::size_t i = 0; i < fxs->size(); ++i) {
                // A hard cap on the list: the oldest quarter goes, so each entry still has room.
                std::vector<EfeitoVisual>& efeitos = efeitos_.lista;
                // One damage or heal entry can add two records, hence the room for two. The list
                // is trimmed before `primeiro` is taken, because a trim while the entry applies
                // would shift the records and make that index wrong.
                if (efeitos.size() + 2 > maxEfeitos)
                    efeitos.erase(efeitos.begin(), efeitos.begin() + std::ptrdiff_t(efeitos.size() / 4 + 2));
                const std::size_t primeiro = efeitos.size();
                // While the match is hidden `fx` returns at once, so its entries are not checked
                // either.
                if (apresentado)
                    conferirFx((*fxs)[i]);
                fx((*fxs)[i]);
                std::optional<int> time;
                if (times && i < times->size() && (*times)[i].is_number_integer())
                    time = inteiro((*times)[i]);
                // Tags just the records this entry added with the team from "fx_time". An entry
                // that removes records leaves the list no longer than `primeiro`, and the loop
                // does nothing.
                for (std::size_t k = primeiro; k < efeitos.size(); ++k)
                    efeitos[k].timeVisivel = time;
            }
        } catch (const ErroMensagem&) {
            notificar(); // what was applied shows
            throw;
        }
    }
    notificar();
}

const std::vector<UnidadeR>& EstadoCliente::unidadesAgora() { return *unidadesAgoraPtr(); }

std::shared_ptr<const std::vector<UnidadeR>> EstadoCliente::unidadesAgoraPtr()
{
    // During the short pause after an own kill the list captured at that moment is returned, so
    // the units stand still while the clock runs on.
    if (pausaVisual() && interpolacao_.unidadesCongeladas)
        return interpolacao_.unidadesCongeladas;
    return interpolacao_.agora(relogio, meuId, predicao_);
}

const UnidadeR* EstadoCliente::ultimoMeu() const
{
    const Quadro* q = interpolacao_.ultimo();
    return q && meuId ? q->unidade(*meuId) : nullptr;
}

bool EstadoCliente::pausaVisual() const { return controles.tremor && !semAnimacoes && relogio < interpolacao_.pausaAte; }

sim::V2 EstadoCliente::passoMov(double x, double y, double mx, double my, double dt) const
{
    // The stick's tilt sets the speed: full tilt gives all of `vel`, and half tilt gives 0.65 *
    // 0.5 + 0.35 = 0.675 of it. At 260 and full tilt, 0.1 s covers 26 units. Below 0.14 there is
    // no step, which also keeps the division by `m` away from zero.
    const double m = std::clamp(std::hypot(mx, my), 0.0, 1.0);
    if (m < 0.14)
        return { x, y };
    const double s = predicao_.vel * (0.65 * m + 0.35) * dt;
    return mapa.mover(x, y, mx / m * s, my / m * s, 34);
}

namespace {
// Any one of these bits stops the predicted movement, both in the replay and in the frame step.
bool preso(const UnidadeR& u) { return u.bit(0x4) || u.bit(0x1000) || u.bit(0x100); }
} // namespace

// Starts from the server's position and replays the inputs it has not applied yet. With pending
// inputs 6, 7 and 8 and `a` = 7, only 8 is replayed. Without an own unit in the snapshot the
// prediction is left alone.
void EstadoCliente::reconciliar(const UnidadeR* meu, int a)
{
    if (!meu)
        return;
    std::erase_if(predicao_.pendentes, [a](const PredicaoCliente::Pendente& p) { return p.seq <= a; });
    double bx = meu->x;
    double by = meu->y;
    // A held or dead hero cannot have moved, so its pending inputs are discarded and the server's
    // position stands.
    if (preso(*meu) || meu->vida < 1) {
        predicao_.pendentes.clear();
    } else {
        for (const PredicaoCliente::Pendente& p : predicao_.pendentes) {
            const sim::V2 n = passoMov(bx, by, p.mx, p.my, p.dt);
            bx = n.x;
            by = n.y;
        }
    }
    // Small corrections leave the shown position where it is, for `aproximar` to close in
    // `quadro`. When unanchored, or when the sum of both axis gaps exceeds 600, as after a
    // teleport, the shown position jumps instead of sliding across the map.
    if (!predicao_.ancorado || std::abs(bx - predicao_.mostradoX) + std::abs(by - predicao_.mostradoY) > 600) {
        predicao_.mostradoX = bx;
        predicao_.mostradoY = by;
    }
    predicao_.previstoX = bx;
    predicao_.previstoY = by;
    predicao_.ancorado = true;
}

std::optional<Json> EstadoCliente::quadro(double dt, double mx, double my)
{
    // NaN and infinities become 0, so a bad reading means no time or no movement and cannot spread
    // into the clock or the position.
    const auto saneado = [](double v, double min, double max) { return std::isfinite(v) ? std::clamp(v, min, max) : 0.0; };
    dt = saneado(dt, 0, std::numeric_limits<double>::max());
    mx = saneado(mx, -1, 1);
    my = saneado(my, -1, 1);
    relogio += dt;
    const UnidadeR* meu = ultimoMeu();
    // Compares the squared length: 0.02 is a tilt of about 0.141, just above the 0.14 below which
    // `passoMov` does not move.
    const bool ativo = mx * mx + my * my > 0.02;
    const bool ativoAntes = predicao_.ultimoMx * predicao_.ultimoMx + predicao_.ultimoMy * predicao_.ultimoMy > 0.02;
    std::optional<Json> entrada;
    // Input counts as unchanged when both axes moved at most 0.08 since the last send and it is
    // still active or still idle. An active stick also counts as changed after 0.1 s, so a held
    // direction is sent again.
    const bool igual = std::abs(mx - predicao_.ultimoMx) <= 0.08 && std::abs(my - predicao_.ultimoMy) <= 0.08 && ativo == ativoAntes
        && (!ativo || relogio - predicao_.ultimoEnvio <= 0.1);
    // Active changes wait until 0.033 s after the last send, about 30 a second. Letting go skips
    // that wait, so the hero does not walk on longer than needed.
    if (!igual && (relogio - predicao_.ultimoEnvio >= 0.033 || !ativo)) {
        predicao_.ultimoMx = mx;
        predicao_.ultimoMy = my;
        ++predicao_.seq;
        predicao_.ultimoEnvio = relogio;
        entrada = protocolo::cliente::entrada(predicao_.seq, mx, my);
    }
    if (meu && predicao_.ancorado) {
        const bool parado = preso(*meu) || meu->vida <= 0 || (meu->bit(0x40) && !ativo);
        // Predicts with the last sent direction, not this frame's, so the local path follows the
        // input the server receives. Frames between two sends share one `seq` and are acknowledged
        // together.
        if (!parado && predicao_.ultimoMx * predicao_.ultimoMx + predicao_.ultimoMy * predicao_.ultimoMy > 0.02) {
            const sim::V2 n = passoMov(predicao_.previstoX, predicao_.previstoY, predicao_.ultimoMx, predicao_.ultimoMy, dt);
            predicao_.previstoX = n.x;
            predicao_.previstoY = n.y;
            predicao_.pendentes.push_back({ predicao_.seq, predicao_.ultimoMx, predicao_.ultimoMy, dt });
            // Bounds the replay work when no acknowledgement comes: 240 frames are 4 seconds at 60
            // frames per second.
            while (predicao_.pendentes.size() > 240)
                predicao_.pendentes.pop_front();
        }
        // While the hero is stopped the prediction is pinned to the server's position, so no drift
        // builds up before it moves again.
        if (parado) {
            predicao_.previstoX = meu->x;
            predicao_.previstoY = meu->y;
        }
        predicao_.aproximar(dt);
    }
    limpar();
    return entrada;
}

void EstadoCliente::limpar()
{
    const double agora = relogio;
    efeitos_.limpar(agora);
    avisos_.limpar(agora);
    // Releases the captured units once the pause is over; until then `unidadesAgoraPtr` still
    // returns them.
    if (!pausaVisual())
        interpolacao_.unidadesCongeladas.reset();
    std::vector<double>& toques = avisos_.toquesNivel;
    // Plays one sound however many chimes are due, then removes all the due ones.
    if (std::any_of(toques.begin(), toques.end(), [agora](double t) { return t <= agora; })) {
        som("nivel");
        std::erase_if(toques, [agora](double t) { return t <= agora; });
    }
}

void EstadoCliente::apresentar(bool mostrado)
{
    apresentado = mostrado;
    efeitos_.esquecer();
    avisos_.esquecer();
    interpolacao_.esquecer();
    chat_.emotes.clear();
    if (mostrado) {
        // Clearing the anchor makes `reconciliar` put the shown position straight on the hero.
        // Passing the newest `seq` as acknowledged discards every pending input, so movement from
        // before the switch is not replayed.
        predicao_.ancorado = false;
        reconciliar(ultimoMeu(), predicao_.seq);
    }
}

bool EstadoCliente::podeVfx(int chave, double intervalo) { return efeitos_.podeVfx(chave, intervalo, relogio); }

void EstadoCliente::registrarVoto()
{
    avisos_.votoRegistrado = true;
    avisos_.conviteRenderAte = -1;
    notificar();
}

const JogadorSala* EstadoCliente::jogadorDoSlot(int s) const { return JogadorSala::doSlot(roster, s); }

int EstadoCliente::timeDoSlot(int s) const
{
    // The roster's team comes first; without one, slots 0 to 4 are team 0 and higher slots team 1.
    if (const JogadorSala* j = jogadorDoSlot(s); j && j->time)
        return *j->time;
    return s > 4 ? 1 : 0;
}

EfeitoVisual& EstadoCliente::novoEfeito(EspecieEfeito especie, double dur) { return efeitos_.novo(especie, dur, relogio); }

// ---- Events ----

void EstadoCliente::evento(const Json& e)
{
    // While the match is hidden only the surrender vote is followed, since its count and
    // invitation still matter when the match is shown again.
    const std::string_view tipo = tipoDe(e);
    if (!apresentado && tipo != "render")
        return;
    const double agora = relogio;
    const auto meu = [this](int t) { return t == time; };
    const auto anunciar = [&](QString texto, std::optional<bool> bom, QString tipoAnuncio) {
        avisos_.anuncios.push_back({ agora, std::move(texto), bom, std::move(tipoAnuncio) });
    };

    if (tipo == "abate") {
        ItemFeed item;
        item.em = agora;
        item.assassino = I(e, 1);
        item.vitima = I(e, 2);
        item.assistencias = I(e, 3);
        item.ehPrimeiroSangue = I(e, 4) == 1;
        item.multiAbate = I(e, 5);
        item.sequencia = I(e, 6);
        if (e.size() >= 8)
            item.tipoAssassino = I(e, 7);
        // A negative killer is not a player slot, so the kill is credited to the team opposite the
        // victim's.
        item.timeAssassino = item.assassino < 0 ? 1 - timeDoSlot(item.vitima) : timeDoSlot(item.assassino);
        // A higher multi-kill by the same killer within 3.2 s takes the place of the earlier
        // banner. A 2 at 10.0 followed by a 3 at 12.5 replaces it; at 13.5 it would not.
        item.substitui = std::any_of(avisos_.faixas.begin(), avisos_.faixas.end(), [&](const ItemFeed& f) {
            return f.assassino == item.assassino && f.multiAbate < item.multiAbate && agora - f.em <= 3.2;
        });
        avisos_.feed.push_back(item);
        if (item.substitui)
            std::erase_if(avisos_.faixas, [&](const ItemFeed& f) { return f.assassino == item.assassino; });
        // The own death gets no banner unless the kill carries a title; it still enters the feed.
        if (!(item.vitima == slot && item.titulo(tp).isEmpty()))
            avisos_.faixas.push_back(item);
        if (item.multiAbate >= 5)
            avisos_.abateQuintuploEm = agora;
        while (avisos_.faixas.size() > 2)
            avisos_.faixas.erase(avisos_.faixas.begin());
        // Looks the victim up among the units as shown now, so the effect appears where the player
        // sees the hero. If the victim is not there, no effect is made.
        for (const UnidadeR& u : unidadesAgora()) {
            if (u.heroi() && u.extras->size() >= 4 && (*u.extras)[3] == item.vitima) {
                EfeitoVisual& fx = novoEfeito(EspecieEfeito::abate, 1.1);
                fx.x = u.x;
                fx.y = u.y;
                fx.lado = item.timeAssassino;
                break;
            }
        }
        while (avisos_.feed.size() > 4)
            avisos_.feed.erase(avisos_.feed.begin());
        som("abate");
        // Queues a second chime 0.08 s later, which `limpar` plays when its time comes.
        if (item.multiAbate >= 3)
            avisos_.toquesNivel.push_back(agora + 0.08);
        if (item.assassino == slot) {
            // The kill's reward is shown as one number. Gold already displayed for this same
            // snapshot is summed and its records removed, and a single kill record takes the
            // total. Gold of that snapshot arriving later is added by `fxOuro`: 300 shown before
            // the kill and 20 after it end as 320.
            const std::optional<double> snap = interpolacao_.quadros.empty() ? std::nullopt : std::optional<double>(interpolacao_.quadros.back().tm);
            int ouro = 0;
            for (const EfeitoVisual& fx : efeitos_.lista)
                if ((fx.tipo == EspecieEfeito::ouro || fx.tipo == EspecieEfeito::abateMeu) && fx.retratoTm == snap)
                    ouro = saturar(double(ouro) + fx.valor);
            std::erase_if(efeitos_.lista, [&](const EfeitoVisual& fx) {
                return fx.tipo == EspecieEfeito::abateMeu || (fx.tipo == EspecieEfeito::ouro && fx.retratoTm == snap);
            });
            EfeitoVisual& fx = novoEfeito(EspecieEfeito::abateMeu, 1.2);
            fx.unidade = meuId.value_or(0);
            fx.retratoTm = snap;
            fx.valor = ouro;
            avisos_.meuAbateEm = agora;
            if (controles.tremor && !semAnimacoes) {
                // Captures what is on screen now and holds it for 0.07 s, a brief freeze on the
                // own kill. `limpar` lets it go afterwards.
                interpolacao_.unidadesCongeladas = unidadesAgoraPtr();
                interpolacao_.pausaAte = agora + 0.07;
            }
        }
        if (item.vitima == slot) {
            avisos_.ultimaMorte = item;
            ++avisos_.mortes;
            som("morte");
        }
    } else if (tipo == "inibidor") {
        // The argument is the team that lost the structure, so the news is good when it is not the
        // own team. The tower and nucleus events read the same way, while the others treat it as
        // the team that gains.
        anunciar(tp.texto205(QStringLiteral("inibidor205_destruido")), !meu(I(e, 1)), QStringLiteral("inibidor"));
    } else if (tipo == "super_tropas") {
        anunciar(tp.texto205(QStringLiteral("super205")), meu(I(e, 1)), QStringLiteral("objetivo"));
    } else if (tipo == "inibidor_renasceu") {
        anunciar(tp.texto205(QStringLiteral("inibidor205_renasceu")), meu(I(e, 1)), QStringLiteral("inibidor"));
    } else if (tipo == "alma") {
        anunciar(tp.texto205(QStringLiteral("alma205")), meu(I(e, 1)), QStringLiteral("objetivo"));
    } else if (tipo == "ancia") {
        anunciar(tp.texto205(QStringLiteral("ancia205")), meu(I(e, 1)), QStringLiteral("objetivo"));
    } else if (tipo == "ponte_selos_abertos") {
        anunciar(tp.ponteSelosAbertos(), std::nullopt, QStringLiteral("objetivo"));
        som("alerta");
    } else if (tipo == "proxima_sentinela") {
        anunciar(tp.texto205(QStringLiteral("proxima205"), { { QStringLiteral("tipo"), tp.tipoSentinela(I(e, 1)) } }),
            std::nullopt, QStringLiteral("objetivo"));
    } else if (tipo == "torre") {
        const bool nossa = meu(I(e, 1));
        anunciar(nossa ? tp.torreAliadaCaiu() : tp.torreInimigaCaiu(), !nossa, QStringLiteral("torre"));
    } else if (tipo == "objetivo") {
        const QString nome = comoTexto(e[1]);
        const bool nosso = meu(I(e, 2));
        // Asks for the boss music to stop when either team takes the colossus; `fxDano` is what
        // starts it.
        if (nome == QLatin1String("colosso") && aoMusicaChefe)
            aoMusicaChefe(false);
        if (nosso)
            som("objetivo");
        anunciar(nome == QLatin1String("sentinela") ? tp.sentinelaTomado(nosso) : tp.colossoTomado(nosso), nosso, nome);
    } else if (tipo == "nasceu") {
        const QString nome = comoTexto(e[1]);
        anunciar(nome == QLatin1String("sentinela") ? tp.sentinelaNasceu() : tp.colossoNasceu(), std::nullopt, nome);
        som("alerta");
    } else if (tipo == "nucleo") {
        anunciar(tp.nucleoCaiu(), !meu(I(e, 1)), QStringLiteral("nucleo"));
        som("nucleo");
    } else if (tipo == "sinal") {
        avisos_.pings.push_back({ agora, D(e, 4), D(e, 5), comoTexto(e[3]), I(e, 2) });
        som("alerta");
    } else if (tipo == "render") {
        // Votes of the other team are ignored. An own vote still open invites the player for 20 s;
        // once the player has voted or the count is full, the tally is announced instead.
        if (meu(I(e, 1))) {
            avisos_.votosRender = I(e, 2);
            avisos_.votantes = I(e, 3);
            if (!avisos_.votoRegistrado && avisos_.votosRender < avisos_.votantes)
                avisos_.conviteRenderAte = agora + 20;
            else
                anunciar(tp.renderVotos(avisos_.votosRender, avisos_.votantes), std::nullopt, QStringLiteral("render"));
        }
    }
    notificar();
}

// ---- Effects ----

void EstadoCliente::fx(const Json& e)
{
    if (!apresentado)
        return;
    const LinhaEfeito* l = linhaDoCodigo(tipoDe(e));
    if (!l)
        return;
    switch (l->especie) {
    case EspecieEfeito::fimProjetil: {
        const int id = I(e, 1);
        for (EfeitoVisual& f : efeitos_.lista)
            if (f.tipo == EspecieEfeito::projetil && f.entidade == id)
                f.ativo = false;
        return;
    }
    case EspecieEfeito::fimRetorno: {
        const int id = I(e, 1);
        std::erase_if(efeitos_.lista, [id](const EfeitoVisual& f) { return f.tipo == EspecieEfeito::retorno && f.unidade == id; });
        return;
    }
    case EspecieEfeito::dano:
        fxDano(e);
        return;
    case EspecieEfeito::cura:
        fxCura(e);
        return;
    case EspecieEfeito::ouro:
        fxOuro(e);
        return;
    default:
        break;
    }
    EfeitoVisual& f = novoEfeito(l->especie, duracaoEfeito(*l, e));
    // The reader needs the newest snapshot because a dash takes its start point from the unit's
    // last known position.
    if (l->ler)
        l->ler(f, e, ultimoQuadro());
    // Has to follow the reader, which fills `unidade` and `fonte`; before that both are 0. Without
    // a known own unit, only sounds meant for everybody play.
    const bool ouve = l->ouvinte == OuvinteEfeito::todos || (l->ouvinte == OuvinteEfeito::alvoMeu && meuId && f.unidade == *meuId)
        || (l->ouvinte == OuvinteEfeito::fonteMinha && meuId && f.fonte == *meuId);
    if (l->som && ouve)
        som(l->som);
    if (l->especie == EspecieEfeito::lancamento)
        fxLancamento(f);
}

// A hero's cast is heard with that hero's voice near the own hero, the plain cue far from it.
void EstadoCliente::fxLancamento(const EfeitoVisual& f)
{
    const Quadro* ultimo = ultimoQuadro();
    const UnidadeR* lancador = ultimo ? ultimo->unidade(f.entidade) : nullptr;
    const UnidadeR* meu = ultimoMeu();
    if (!lancador || !lancador->heroi() || !meu)
        return;
    const double dist = std::hypot(lancador->x - meu->x, lancador->y - meu->y);
    const bool proprio = meuId && *meuId == lancador->id;
    if (dist > 850 || !aoSomHabilidade) {
        if (proprio)
            som("skill");
        return;
    }
    const auto& tabela = sim::herois();
    const int idx = lancador->heroiIdx();
    // An index outside the hero table falls back to the first hero, so a bad value from the server
    // cannot read past the end.
    const sim::HeroiDef& h = idx >= 0 && std::size_t(idx) < tabela.size() ? tabela[std::size_t(idx)] : tabela.front();
    // The own cast plays at 0.58. Others fade with distance: at 400 units (1 - 0.4) * 0.24 =
    // 0.144, and at the 850 limit 0.036.
    aoSomHabilidade(qs(h.id), f.variante, proprio ? 0.58 : (1 - dist / 1000) * 0.24);
}

// Damage numbers show where the own hero is involved, or for big hits when the setting allows;
// a hit on or by a colossus starts its music.
void EstadoCliente::fxDano(const Json& e)
{
    const auto eMeu = [this](int id) { return meuId && *meuId == id; };
    const Quadro* ultimo = ultimoQuadro();
    const int alvo = I(e, 1);
    const int valor = I(e, 2);
    const int dano = I(e, 3);
    const int fonte = I(e, 4);
    const bool envolve = eMeu(alvo) || eMeu(fonte);
    if (envolve && ultimo && aoMusicaChefe) {
        const UnidadeR* ua = ultimo->unidade(alvo);
        const UnidadeR* uf = ultimo->unidade(fonte);
        if ((ua && ua->tipo == tipo_unidade::colosso) || (uf && uf->tipo == tipo_unidade::colosso))
            aoMusicaChefe(true);
    }
    // Hits between others need the setting on and at least 40 damage; hits on or by the own hero
    // show even with the setting off.
    if (!envolve && (!controles.numerosDano || valor < 40))
        return;
    EfeitoVisual& f = novoEfeito(EspecieEfeito::dano, linhaEfeito(EspecieEfeito::dano).segundos);
    f.unidade = alvo;
    f.valor = valor;
    f.variante = dano;
    f.fonte = fonte;
    // 1 is a hit on the own hero, 0 a hit by it and 2 a hit between others. Damage the own hero
    // does to itself counts as 1, because the target is tested first.
    f.lado = eMeu(alvo) ? 1 : eMeu(fonte) ? 0
                                          : 2;
    if (eMeu(fonte)) {
        som(dano == 3 ? "critico" : "golpe");
        if (const UnidadeR* ua = ultimo ? ultimo->unidade(alvo) : nullptr; ua && ua->time != time) {
            efeitos_.ultimoAlvo = alvo;
            efeitos_.ultimoAlvoEm = relogio;
        }
    }
    // Adds a flash for damage kinds 1 and 2, at most once per 0.18 s on each unit. Making this
    // record can move the list's storage, so `f` must not be used from here on.
    if ((dano == 1 || dano == 2) && (envolve || valor >= 40) && podeVfx(alvo, 0.18)) {
        EfeitoVisual& v = novoEfeito(EspecieEfeito::impacto, dano == 1 ? 0.375 : 0.3);
        v.unidade = alvo;
        v.variante = dano;
    }
}

void EstadoCliente::fxCura(const Json& e)
{
    // Both arguments are optional in the heal's shape, so the size is checked before each read.
    if (e.size() >= 3 && I(e, 2) > 0) {
        const int unidade = I(e, 1);
        EfeitoVisual& f = novoEfeito(EspecieEfeito::cura, linhaEfeito(EspecieEfeito::cura).segundos);
        f.unidade = unidade;
        f.valor = I(e, 2);
        // The glow is keyed by -unidade - 1, so unit 5 uses -6 and unit 0 uses -1. This keeps it
        // apart from the damage flash, which uses the unit's id in the same map.
        if (f.valor >= 25 && podeVfx(-unidade - 1, 0.6))
            novoEfeito(EspecieEfeito::brilhoCura, linhaEfeito(EspecieEfeito::brilhoCura).segundos).unidade = unidade;
    }
    if (e.size() >= 2 && meuId && I(e, 1) == *meuId)
        som("cura");
}

// The own gold of one snapshot adds up into its kill's number, if there is one.
void EstadoCliente::fxOuro(const Json& e)
{
    if (!meuId || I(e, 1) != *meuId)
        return;
    const Quadro* ultimo = ultimoQuadro();
    const std::optional<double> tm = ultimo ? std::optional<double>(ultimo->tm) : std::nullopt;
    std::vector<EfeitoVisual>& efeitos = efeitos_.lista;
    // Searches from the newest record for a kill made in this same snapshot. If there is one its
    // number grows, so no separate gold number appears beside it.
    const auto abate = std::find_if(efeitos.rbegin(), efeitos.rend(),
        [&](const EfeitoVisual& f) { return f.tipo == EspecieEfeito::abateMeu && f.retratoTm == tm; });
    if (abate != efeitos.rend()) {
        // Adds as doubles and saturates, because two large ints could overflow.
        abate->valor = saturar(double(abate->valor) + I(e, 2));
    } else {
        EfeitoVisual& f = novoEfeito(EspecieEfeito::ouro, linhaEfeito(EspecieEfeito::ouro).segundos);
        f.unidade = I(e, 1);
        f.retratoTm = tm;
        f.valor = I(e, 2);
    }
    som("ouro");
}

// ---- Chat and chat_.emotes ----

void EstadoCliente::chatRecebido(const Json& m)
{
    // `receber` has already made sure that "t" is present and a text.
    const std::string& tipo = m["t"].get_ref<const std::string&>();
    if (tipo == "chat") {
        const Json* s = json::campo(m, "slot");
        if (!s)
            malformado("chat without a slot");
        // The message is built aside and stored only when complete, so a malformed field raises
        // without leaving a partial message in the list.
        MensagemChat c;
        c.slot = inteiro(*s);
        if (const Json* t = json::campo(m, "time"))
            c.time = inteiro(*t);
        for (auto [chave, destino] : { std::pair { "txt", &c.txt }, std::pair { "frase", &c.frase } }) {
            if (const Json* v = json::campo(m, chave)) {
                if (!v->is_string())
                    malformado("chat text is not a text");
                *destino = qs(v->get<std::string>());
            }
        }
        const Json* id = json::campo(m, "id");
        c.id = id ? comoTexto(*id) : QStringLiteral("null");
        const Json* nome = json::campo(m, "nome");
        c.nome = nome ? comoTexto(*nome) : QString();
        const Json* canal = json::campo(m, "canal");
        c.canal = canal && canal->is_string() && canal->get<std::string>() == "todos" ? QStringLiteral("todos") : QStringLiteral("time");
        c.em = relogio;
        chat_.mensagens.push_back(std::move(c));
        while (chat_.mensagens.size() > 60)
            chat_.mensagens.erase(chat_.mensagens.begin());
        if (chat_.mensagens.back().slot != slot)
            som("chat");
    } else if (tipo == "chat_tr") {
        const Json* id = json::campo(m, "id");
        const QString alvo = id ? comoTexto(*id) : QStringLiteral("null");
        // A translation arrives after its message and is matched by id, newest first. If the
        // message has already left the list of 60, the translation is dropped.
        const auto it = std::find_if(chat_.mensagens.rbegin(), chat_.mensagens.rend(), [&](const MensagemChat& c) { return c.id == alvo; });
        if (it != chat_.mensagens.rend()) {
            const Json* idioma = json::campo(m, "idioma");
            it->idioma = idioma ? comoTexto(*idioma) : QString();
            if (const Json* tr = json::campo(m, "traducoes"); tr && tr->is_object()) {
                std::map<QString, QString> mapa;
                for (const auto& [k, v] : tr->items())
                    mapa[qs(k)] = comoTexto(v);
                // Replaces the whole set of translations; when the field is missing or not an
                // object the earlier ones stay.
                it->traducoes = std::move(mapa);
            }
        }
    } else if (tipo == "chat_barrado") {
        const Json* motivo = json::campo(m, "motivo");
        chat_.motivoBarrado = motivo ? comoTexto(*motivo) : QString();
        chat_.barradoAte = relogio + 3.5;
    } else { // "aviso_afk"
        const Json* p = json::campo(m, "parado_s");
        const int parado = p ? inteiro(*p) : 0;
        avisos_.paradoS = parado;
        avisos_.afkMarcado = json::verdade(m, "afk");
        // An idle time of 0 takes the notice away; any other value shows it for 11 s.
        avisos_.avisoAfkAte = avisos_.paradoS != 0 ? relogio + 11 : -1;
    }
    notificar();
}

void EstadoCliente::emote(const Json& m)
{
    if (!apresentado)
        return;
    const Json* s = json::campo(m, "slot");
    const Json* id = json::campo(m, "id");
    if (!s || !s->is_number() || !std::isfinite(s->get<double>()) || !id || !id->is_string())
        return;
    // Truncated and range-checked before the cast, as in `pong`. A bad emote is ignored rather
    // than raised.
    const double d = std::trunc(s->get<double>());
    if (d < double(INT_MIN) || d > double(INT_MAX))
        return;
    const int de = int(d);
    // Muting hides the emote of that slot, and muting everybody hides them all. With the emote
    // setting off, only the own one shows.
    if (chat_.silenciados.count(de) || chat_.silenciarTodos || (!controles.emotes && de != slot))
        return;
    chat_.emotes[de] = { qs(id->get<std::string>()), relogio };
    notificar();
}

std::vector<MensagemChat> EstadoCliente::chatVisivel() const { return chat_.visivel(slot); }

// ---- Views of the own state ----

int EstadoCliente::mortoMs() const
{
    const Json* v = json::campo(eu, "morto_ms");
    return v && v->is_number() ? saturar(std::trunc(v->get<double>())) : 0;
}

namespace {
// Returns a reference into `eu`, good until the next snapshot replaces it. The empty list is
// static so that its reference stays valid too.
const Json& listaOuVazia(const Json& eu, const char* k)
{
    static const Json vazia = Json::array();
    const Json* v = json::campo(eu, k);
    if (!v)
        return vazia;
    if (!v->is_array())
        malformado("not a list");
    return *v;
}
const Json& lista(const Json& v)
{
    if (!v.is_array())
        malformado("not a list");
    return v;
}
// Raises on a short list; indexing a const JSON array past its end is undefined.
const Json& elemento(const Json& l, std::size_t i)
{
    if (i >= l.size())
        malformado("list too short");
    return l[i];
}
} // namespace

namespace {
// Checks positions `de` up to but not including `ate`, and a length of at least `ate`. For "obj",
// 1 and 5 mean a free first element followed by four numbers.
bool numeros(const Json& l, std::size_t de, std::size_t ate)
{
    if (!l.is_array() || l.size() < ate)
        return false;
    for (std::size_t i = de; i < ate; ++i)
        if (!l[i].is_number())
            return false;
    return true;
}
bool listaDe(const Json& v, std::size_t de, std::size_t ate)
{
    return v.is_array() && std::all_of(v.begin(), v.end(), [&](const Json& e) { return numeros(e, de, ate); });
}
// Only the first entry of "atuais" is tested, because `tipoSentinelaAtual` reads no other.
bool sentinelaBoa(const Json& v)
{
    if (!v.is_object())
        return false;
    const Json* p = json::campo(v, "proxima");
    const Json* a = json::campo(v, "atuais");
    return (!p || p->is_number()) && (!a || (a->is_array() && (a->empty() || (*a)[0].is_number())));
}
} // namespace

// Removes fields of the wrong shape, so that views such as `objetivos` and `xpPct` find them
// missing instead of raising each time they are drawn. Null fields are left in place, and the
// removed names are returned.
std::vector<std::string> sanearEu(Json& eu)
{
    std::vector<std::string> removidas;
    if (!eu.is_object())
        return removidas;
    // Each row has to cover what the matching view reads; a view that starts reading another
    // element needs its row widened as well.
    const std::pair<const char*, bool (*)(const Json&)> formas[] = {
        { "vg", [](const Json& v) { return listaDe(v, 0, 2); } },
        { "obj", [](const Json& v) { return listaDe(v, 1, 5); } },
        { "xp", [](const Json& v) { return numeros(v, 0, 2); } },
        { "sentinela205", sentinelaBoa },
        { "vel", [](const Json& v) { return v.is_number(); } },
    };
    for (const auto& [k, boa] : formas) {
        const auto it = eu.find(k);
        if (it != eu.end() && !it->is_null() && !boa(*it)) {
            eu.erase(it);
            removidas.emplace_back(k);
        }
    }
    return removidas;
}

// True also for an unknown kind, which is ignored when applied; false only when the entry would
// raise.
bool efeitoBemFormado(const Json& entrada)
{
    try {
        conferirFx(entrada);
        return true;
    } catch (const ErroMensagem&) {
        return false;
    }
}

std::vector<ObjetivoTimer> EstadoCliente::objetivos() const
{
    std::vector<ObjetivoTimer> r;
    // Each entry is read as kind, x, y, alive flag and milliseconds, which is the shape `sanearEu`
    // lets through.
    for (const Json& o : listaOuVazia(eu, "obj")) {
        const Json& l = lista(o);
        ObjetivoTimer t;
        t.tipo = comoTexto(elemento(l, 0));
        t.x = numero(elemento(l, 1));
        t.y = numero(elemento(l, 2));
        t.vivo = numero(elemento(l, 3)) == 1;
        t.ms = inteiro(elemento(l, 4));
        r.push_back(std::move(t));
    }
    return r;
}

Json EstadoCliente::sentinela205() const
{
    const Json* v = json::campo(eu, "sentinela205");
    if (!v)
        return Json::object();
    if (!v->is_object())
        malformado("\"sentinela205\" is not an object");
    return *v;
}

int EstadoCliente::proximaSentinela() const
{
    // The copy must be kept in a variable, because `v` points into it.
    const Json s = sentinela205();
    const Json* v = json::campo(s, "proxima");
    return v ? inteiro(*v) : 0;
}

int EstadoCliente::tipoSentinelaAtual() const
{
    const Json s = sentinela205();
    const Json* atuais = json::campo(s, "atuais");
    // The first current kind wins; with none, the answer is the next one.
    if (atuais && !lista(*atuais).empty())
        return inteiro((*atuais)[0]);
    return proximaSentinela();
}

bool EstadoCliente::regras200() const { return json::verdade(eu, "r200"); }
bool EstadoCliente::regras205() const { return json::verdade(eu, "r205"); }
bool EstadoCliente::arvore() const { return json::verdade(eu, "arvore"); }

std::vector<std::pair<double, double>> EstadoCliente::vigias() const
{
    std::vector<std::pair<double, double>> r;
    for (const Json& v : listaOuVazia(eu, "vg")) {
        const Json& l = lista(v);
        r.emplace_back(numero(elemento(l, 0)), numero(elemento(l, 1)));
    }
    return r;
}

double EstadoCliente::xpPct() const
{
    const Json* v = json::campo(eu, "xp");
    if (!v)
        return 0;
    const Json& l = lista(*v);
    const double agora = numero(elemento(l, 0));
    const double precisa = numero(elemento(l, 1));
    // 150 of 600 gives 0.25. With nothing needed the bar reads full, which also avoids dividing by
    // zero.
    return precisa <= 0 ? 1 : std::clamp(agora / precisa, 0.0, 1.0);
}

EstadoCliente::CorTime EstadoCliente::corTime(int t) const
{
    // With accessible colours on, the colour depends on whether the team is the player's own.
    // Teams other than 0 and 1 skip this and take the fixed colour below.
    if (controles.coresAcessiveis && (t == 0 || t == 1))
        return t == time ? CorTime::aliado : CorTime::inimigo;
    return t == 0 ? CorTime::aurora : CorTime::umbra;
}

std::vector<const sim::ItemDef*> EstadoCliente::catalogoItens() const
{
    // The catalogue is a prefix of the item table whose length depends on the rules in force. It
    // is cut at the table's size, so a shorter table is not read past its end.
    const std::size_t n = arvore() ? (regras200() ? 47 : std::size_t(std::max(0, sim::itensAntes200())))
                                   : (json::verdade(eu, "evolucao") ? 26 : 20);
    const auto& tabela = sim::itens();
    std::vector<const sim::ItemDef*> r;
    for (std::size_t i = 0; i < std::min(n, tabela.size()); ++i)
        r.push_back(&tabela[i]);
    return r;
}

// Raises when "it" is not a list; `inventario` reads the same field and gives an empty list
// instead.
std::vector<QString> EstadoCliente::itens() const
{
    std::vector<QString> r;
    for (const Json& v : listaOuVazia(eu, "it"))
        r.push_back(comoTexto(v));
    return r;
}

// ---- Views that never raise ----

namespace {

// Missing or non-numeric fields give `padrao`; fractions are cut, so 3.9 reads as 3.
int inteiroOu(const Json& eu, const char* k, int padrao)
{
    const Json* v = json::campo(eu, k);
    return v && v->is_number() ? saturar(std::trunc(v->get<double>())) : padrao;
}

std::vector<QString> textos(const Json& eu, const char* k)
{
    std::vector<QString> r;
    const Json* v = json::campo(eu, k);
    if (v && v->is_array())
        for (const Json& e : *v)
            r.push_back(comoTexto(e));
    return r;
}

// A price factor counts only inside 0.75..1.25; anything else is 1.
double fator(const Json* v)
{
    if (!v || !v->is_number())
        return 1;
    const double f = v->get<double>();
    return std::isfinite(f) && f >= 0.75 && f <= 1.25 ? f : 1;
}

} // namespace

int EstadoCliente::ouro() const { return inteiroOu(eu, "ouro", 0); }

std::vector<int> EstadoCliente::kda() const
{
    // The result has three values whatever was sent; a missing or non-numeric one stays 0 in its
    // own position.
    std::vector<int> r { 0, 0, 0 };
    const Json* v = json::campo(eu, "kda");
    if (v && v->is_array())
        for (std::size_t i = 0; i < 3 && i < v->size(); ++i)
            if ((*v)[i].is_number())
                r[i] = saturar(std::trunc((*v)[i].get<double>()));
    return r;
}

std::vector<QString> EstadoCliente::inventario() const { return textos(eu, "it"); }

std::vector<EstadoCliente::Ativo> EstadoCliente::ativos() const
{
    std::vector<Ativo> r;
    const Json* v = json::campo(eu, "atv");
    if (!v || !v->is_array())
        return r;
    for (const Json& a : *v) {
        // A malformed entry is skipped alone, so the remaining ones shift down in the result.
        if (!a.is_array() || a.size() < 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
            continue;
        r.push_back({ saturar(std::trunc(a[0].get<double>())), saturar(std::trunc(a[1].get<double>())), saturar(std::trunc(a[2].get<double>())) });
    }
    return r;
}

int EstadoCliente::cdMs(const QString& chave) const
{
    const Json* cd = json::campo(eu, "cd");
    return cd ? inteiroOu(*cd, chave.toStdString().c_str(), 0) : 0;
}

int EstadoCliente::cdTotalMs(const QString& chave) const
{
    const Json* cd = json::campo(eu, "cdt");
    // Falls back to 1 rather than 0, so a share worked out against a missing total does not divide
    // by zero.
    return cd ? inteiroOu(*cd, chave.toStdString().c_str(), 1) : 1;
}

std::vector<QString> EstadoCliente::podeEvoluir() const { return textos(eu, "evo"); }

QString EstadoCliente::spell() const
{
    const Json* v = json::campo(eu, "spell");
    return v ? comoTexto(*v) : QStringLiteral("salto");
}

bool EstadoCliente::centelhaAtiva() const
{
    const Json* v = json::campo(eu, "quarta");
    // Only the text "s3" turns this off; a missing field leaves it on, whereas `taticas` needs the
    // field to be present.
    return !(v && v->is_string() && v->get<std::string>() == "s3");
}

bool EstadoCliente::taticas() const
{
    const Json* v = json::campo(eu, "quarta");
    return v && v->is_string();
}

int EstadoCliente::frascoPreco() const { return int(json::truncado(eu, "frasco_preco", 0, 1'000'000'000).value_or(0)); }

bool EstadoCliente::evolucao() const { return json::verdade(eu, "evolucao"); }

std::optional<sim::Frasco> EstadoCliente::frasco() const
{
    const Json* v = json::campo(eu, "frasco");
    if (!v || !v->is_string())
        return std::nullopt;
    for (const sim::Frasco f : { sim::Frasco::vigor, sim::Frasco::guarda })
        if (sim::idFrasco(f) == v->get<std::string>())
            return f;
    return std::nullopt;
}

int EstadoCliente::frascoMs() const { return inteiroOu(eu, "frasco_ms", 0); }
bool EstadoCliente::beneficioTatico() const { return inteiroOu(eu, "beneficio_ms", 0) > 0; }
int EstadoCliente::vigiaMs() const { return inteiroOu(eu, "vg_ms", 0); }
int EstadoCliente::vigiaCargas() const { return inteiroOu(eu, "vg_c", 0); }
int EstadoCliente::retornoMs() const { return inteiroOu(eu, "retorno_ms", 0); }
bool EstadoCliente::automatico() const { return json::verdade(eu, "auto"); }

bool EstadoCliente::lojaAqui() const
{
    const Json* v = json::campo(eu, "loja_aqui");
    // The shop counts as available unless the server sends an explicit false.
    return !(v && v->is_boolean() && !v->get<bool>());
}

int EstadoCliente::restanteEstado(int ms) const
{
    // The stored value dates from the snapshot's arrival, so the time since then is taken off:
    // 5000 ms read 1.2 s later gives 3800. The result stops at 0.
    const int passados = arredondar((relogio - interpolacao_.chegadaRetrato) * 1000);
    return std::max(0, saturar(double(ms) - passados));
}

int EstadoCliente::memoriaMs() const { return restanteEstado(inteiroOu(eu, "memoria_ms", 0)); }

std::vector<std::pair<QString, int>> EstadoCliente::buffsRestantes() const
{
    std::vector<std::pair<QString, int>> r;
    const Json* v = json::campo(eu, "buf");
    if (!v || !v->is_array())
        return r;
    const int passados = arredondar((relogio - interpolacao_.chegadaRetrato) * 1000);
    for (const Json& b : *v) {
        if (!b.is_array() || b.size() < 2 || !b[0].is_string() || !b[1].is_number())
            continue;
        // Ages each effect by the time since the snapshot, so one that has run out disappears
        // without waiting for the next snapshot.
        const int resta = saturar(double(saturar(std::trunc(b[1].get<double>()))) - passados);
        if (resta >= 1)
            r.emplace_back(qs(b[0].get<std::string>()), resta);
    }
    return r;
}

double EstadoCliente::tempoPartidaS() const { return interpolacao_.quadros.empty() ? 0 : interpolacao_.quadros.back().tm / 1000; }

int EstadoCliente::precoItem(const sim::ItemDef& item) const
{
    const double f = fator(json::campo(eu, "custo_itens"));
    const Json* armas = json::campo(eu, "custos_armas");
    const double p = armas && armas->is_object() ? fator(json::campo(*armas, item.id.c_str())) : 1;
    // Both factors are multiplied before the single rounding: a price of 1000 with 0.9 and 1.1
    // gives 990.
    return arredondar(item.preco * (f * p));
}

std::vector<int> EstadoCliente::pecasUsadas(const sim::ItemDef& item) const
{
    std::vector<int> r;
    if (!arvore())
        return r;
    const std::vector<QString> inv = inventario();
    // Each inventory slot can pay for one recipe part only. With recipe a, a, b and inventory a,
    // b, c, the first a takes slot 0, the second finds none and b takes slot 1.
    std::vector<bool> usada(inv.size(), false);
    for (const std::string& parte : item.receita) {
        const QString id = qs(parte);
        for (std::size_t i = 0; i < inv.size(); ++i) {
            if (!usada[i] && inv[i] == id) {
                usada[i] = true;
                r.push_back(int(i));
                break;
            }
        }
    }
    return r;
}

int EstadoCliente::precoCompra(const sim::ItemDef& item) const
{
    const std::vector<QString> inv = inventario();
    double preco = precoItem(item);
    for (int i : pecasUsadas(item))
        if (const sim::ItemDef* parte = sim::itemPorId(inv[std::size_t(i)].toStdString()))
            preco -= precoItem(*parte);
    // Parts worth more than the item make it free, not negative.
    return std::max(0, saturar(preco));
}
