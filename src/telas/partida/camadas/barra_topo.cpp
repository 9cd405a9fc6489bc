/*
 * Draws the top and left of the match HUD: minimap, allies, gold with quick buy, hero status,
 * score and clock, current target, buttons with statistics, objective timer and kill feed. Free
 * functions first reduce the client state to plain values and texts; the layer's methods then
 * measure those and hand each piece to por with a rectangle, a painter and, where it is tappable,
 * an action. Pieces are registered between comecar and terminar on every HUD tick. Painters work
 * from copies taken at that moment, except the minimap's, which reads the live screen because it
 * is repainted every frame. Callbacks hold the screen through a QPointer and do nothing once it is
 * gone.
 */
#include "src/telas/partida/camadas/barra_topo.h"

#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/tipo_unidade.h"
#include "src/partida/hud/config_partida.h"
#include "src/partida/hud/minimapa.h"
#include "src/partida/hud/status_heroi.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/sentinela_icone.h"
#include "src/partida/mundo/som_partida.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/telas/partida/camadas/camadas_hud.h"
#include "src/telas/partida/camadas/hud_taticas.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/tema/cores_partida.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace tipo_unidade = sim::tipo_unidade;

namespace {
// Both colours are copied once, during static initialisation, so a later change to the palette
// would not reach them.
const QColor kCinza = paleta().apagado;
const QColor kEscuro = paleta().campo;

// Pads to at least two digits and never cuts: 5 gives "05", 120 stays "120".
QString dois(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// The clamp happens in double, before the cast, because casting a double outside int's range is
// undefined. NaN and both infinities give minimo, so positive infinity does not end up at maximo.
int inteiroSeguro(double v, int minimo, int maximo)
{
    if (!std::isfinite(v))
        return minimo;
    return int(std::clamp(v, double(minimo), double(maximo)));
}

// A negative raio means fully rounded ends: a 32 high box gets a radius of 16. The border is
// stroked centred on the edge, so half of it falls outside r; callers that need it whole pass a
// slightly inset rectangle.
void pilula(QPainter& p, const QRectF& r, QColor fundo, std::optional<QColor> borda = std::nullopt, double raio = -1)
{
    QPainterPath f;
    const double k = raio < 0 ? r.height() / 2 : raio;
    f.addRoundedRect(r, k, k);
    p.fillPath(f, fundo);
    if (borda) {
        p.setPen(QPen(*borda, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(f);
    }
}

// The round HUD button's look: a dark disc of diameter 2s with a ring and the icon.
void botaoRedondo(QPainter& p, const QSizeF& t, Gx icone, QColor c, double s)
{
    const QPointF m(t.width() / 2, t.height() / 2);
    p.setOpacity(0.9);
    p.setBrush(comAlfa255(paleta().campo, 179));
    p.setPen(QPen(comOpacidade(c, 0.85), 2));
    // The radius is s - 1 so that the outer half of the 2 wide ring ends exactly at s, keeping the
    // disc's diameter at 2s.
    p.drawEllipse(m, s - 1, s - 1);
    const double i = 1.05 * s;
    pintarIcone(p, QRectF(m.x() - i / 2, m.y() - i / 2, i, i), icone, c);
}

// Side of the square that takes the tap, never under 48 even when the disc is smaller: s = 16
// draws a 32 wide disc inside a 48 square. Only an s above 24 enlarges it.
QSize ladoRedondo(double s)
{
    const int l = int(std::ceil(std::max(2 * s, 48.0)));
    return { l, l };
}

// Views of the own-hero map that throw on a malformed value read as their defaults here: a
// broken snapshot must not take the HUD down.
std::vector<ObjetivoTimer> objetivosDe(const EstadoCliente& e)
{
    try {
        return e.objetivos();
    } catch (const ErroMensagem&) {
        return {};
    }
}
int sentinelaAtual(const EstadoCliente& e)
{
    try {
        return e.tipoSentinelaAtual();
    } catch (const ErroMensagem&) {
        return 0;
    }
}
// When this and sentinelaAtual both fall back to 0 they compare equal, so objetivo leaves out its
// line about the next sentinel.
int sentinelaProxima(const EstadoCliente& e)
{
    try {
        return e.proximaSentinela();
    } catch (const ErroMensagem&) {
        return 0;
    }
}

// The clip is intersected with whatever clip the painter already has, and restore drops it again,
// so the veil and ring that aliados draws afterwards are not cut by it.
void retratoCircular(QPainter& p, const QRectF& r, const QString& heroi, Gx reserva)
{
    p.save();
    QPainterPath c;
    c.addEllipse(r);
    p.setClipPath(c, Qt::IntersectClip);
    pintarImagemHud(p, r, ArtePartida::iconeHeroi(heroi), reserva);
    p.restore();
}
} // namespace

// ---- Rules ----

double basePlacarTopo(const EstadoCliente& e) { return 4 + (e.captura && e.captura->is_object() ? 44 : 36); }

// Minutes keep counting past the hour: 3725 s reads "62:05". Fractions are dropped, negative or
// non-finite time reads "00:00", and the input is capped at 99 hours.
QString textoRelogio(double segundos)
{
    const int s = inteiroSeguro(std::floor(segundos), 0, 99 * 3600);
    return dois(s / 60) + QLatin1Char(':') + dois(s % 60);
}

// Rounds up, so "0:00" appears only once the time has run out: 1 ms reads "0:01" and 60001 ms
// reads "1:01". The addition is done in 64 bits because adding 999 to an int near its maximum
// would overflow.
QString textoTempoObjetivo(int ms)
{
    const int c = ms <= 0 ? 0 : int((std::int64_t(ms) + 999) / 1000);
    return QString::number(c / 60) + QLatin1Char(':') + dois(c % 60);
}

// The green limit follows the frame target: 27 when the target is 30, otherwise 50. Below it, 25
// and up is gold, so 26 fps is gold under either target. NaN fails both comparisons and gets the
// error colour.
QColor corFps(double fps, int fpsAlvo)
{
    const double verde = fpsAlvo == 30 ? 27 : 50;
    if (fps >= verde)
        return paleta().verde;
    return fps >= 25 ? paleta().ouro : paleta().erro;
}

// The worse of latency and loss decides, so 40 ms with a loss of 0.05 is gold, not green. Without
// a measured ping the colour is grey whatever the loss.
QColor corPing(std::optional<int> ping, double perda)
{
    if (!ping)
        return kCinza;
    if (perda > 0.1 || *ping >= 150)
        return paleta().erro;
    if (perda > 0.02 || *ping >= 80)
        return paleta().ouro;
    return paleta().verde;
}

// Any value of timeAssassino other than 1 takes team 0's colour, including one that belongs to
// neither team.
QColor corFeed(const ItemFeed& i) { return i.timeAssassino == 1 ? paleta().rosa : paleta().ciano; }

// Returns our score first, then theirs. Capture points win over the kill score, and 0 to 0 stands
// in when neither exists. The source pair is ordered by team, so it is swapped for team 1: (3, 7)
// is shown there as 7 and 3.
std::pair<int, int> placarMostrado(const EstadoCliente& e)
{
    auto v = e.captura ? protocolo::Captura::de(*e.captura).pontos : std::nullopt;
    if (!v && e.placar)
        v = e.placar->k;
    const auto [a, b] = v.value_or(std::pair { 0, 0 });
    return e.time == 1 ? std::pair { b, a } : std::pair { a, b };
}

// Picks one objective: a living one beats any countdown, and among equals the smallest ms wins.
// With one returning in 5000 ms and another alive, the living one is shown. The stable sort keeps
// the list's order on ties, and the by-value parameter leaves the caller's list alone.
std::optional<ObjetivoTimer> objetivoMostrado(std::vector<ObjetivoTimer> os)
{
    if (os.empty())
        return std::nullopt;
    std::stable_sort(os.begin(), os.end(), [](const ObjetivoTimer& a, const ObjetivoTimer& b) {
        if (a.vivo != b.vivo)
            return a.vivo;
        return a.ms < b.ms;
    });
    return os.front();
}

// Any tipo other than "colosso" is named as a sentinel. Under regras205 the name comes from the
// current sentinel type, not from the timer itself.
QString nomeObjetivo(const EstadoCliente& e, const ObjetivoTimer& o, const TP& tp)
{
    if (o.tipo == QLatin1String("colosso"))
        return tp.objColosso();
    if (e.regras205())
        return tp.tipoSentinela(sentinelaAtual(e));
    return tp.objSentinela();
}

QString textoObjetivo(const EstadoCliente& e, const ObjetivoTimer& o, const TP& tp)
{
    const QString n = nomeObjetivo(e, o, tp);
    return o.vivo ? tp.objVivo(n) : tp.objEm(n, textoTempoObjetivo(o.ms));
}

// The target stays up while fewer than 4 units of relogio have passed since it was last recorded.
// It is then looked up in the newest snapshot, so a unit that left it, died or is on our team
// hides the panel. The empty check must precede back(). The result is a copy, so the panel does
// not depend on the snapshot's lifetime.
std::optional<UnidadeR> alvoMostrado(const EstadoCliente& e)
{
    if (!e.efeitos().ultimoAlvo || !(e.relogio - e.efeitos().ultimoAlvoEm < 4) || e.interpolacao().quadros.empty())
        return std::nullopt;
    const UnidadeR* u = e.interpolacao().quadros.back().unidade(*e.efeitos().ultimoAlvo);
    if (!u || u->vida <= 0 || u->time == e.time)
        return std::nullopt;
    return *u;
}

// Returns nothing, the suggested item, or that item followed by one missing component. The
// component is added only when the item is known, a tree exists and the gold does not reach the
// item's price; an item already affordable needs no cheaper step.
std::vector<QString> compraRapida(const EstadoCliente& e, const std::optional<QString>& proximo)
{
    std::vector<QString> r;
    if (!proximo)
        return r;
    r.push_back(*proximo);
    const sim::ItemDef* d = sim::itemPorId(ss(*proximo));
    if (!d || !e.arvore() || e.ouro() >= e.precoCompra(*d))
        return r;
    const std::vector<QString> inv = e.itens();
    std::vector<std::string> possuidas;
    // pecasUsadas gives positions in the inventory, not ids. Each is bounds-checked because the
    // positions and the inventory come from separate calls.
    for (int i : e.pecasUsadas(*d))
        if (i >= 0 && std::size_t(i) < inv.size())
            possuidas.push_back(ss(inv[std::size_t(i)]));
    if (auto c = componenteFaltante(d->receita, possuidas))
        r.push_back(qs(*c));
    return r;
}

// With receita a, a, b and one a owned, the first a is covered and the second is returned. A fully
// covered recipe gives nullopt, and compraRapida then suggests only the item itself.
std::optional<std::string> componenteFaltante(const std::vector<std::string>& receita, const std::vector<std::string>& possuidas)
{
    // Each owned part covers one matching component; the first uncovered one is bought first.
    std::multiset<std::string> donos(possuidas.begin(), possuidas.end());
    for (const std::string& c : receita) {
        const auto it = donos.find(c);
        if (it == donos.end())
            return c;
        // Erasing by iterator removes a single copy. Erasing by value would drop every equal part
        // and make a second owned copy count for nothing.
        donos.erase(it);
    }
    return std::nullopt;
}

// Joins two sources by slot: the roster decides who is listed and in what order, the newest
// snapshot supplies health. A teammate with no living unit there is still listed, so the portrait
// does not disappear.
std::vector<Aliado> aliadosMostrados(const EstadoCliente& e)
{
    std::vector<Aliado> r;
    std::map<int, const UnidadeR*> porSlot;
    std::optional<int> meuSlot;
    if (!e.interpolacao().quadros.empty())
        for (const UnidadeR& u : e.interpolacao().quadros.back().unidades)
            if (u.heroi()) {
                // The slot is read only when extras has at least four entries; otherwise -1 marks
                // it as unknown. emplace keeps the first unit found for a slot.
                const int s = u.extras && u.extras->size() >= 4 ? u.slot() : -1;
                porSlot.emplace(s, &u);
                if (e.meuId && u.id == *e.meuId)
                    meuSlot = s;
            }
    // When ultimoMeu has a unit, its slot replaces the one found through meuId above.
    if (const UnidadeR* m = e.ultimoMeu())
        meuSlot = m->extras && m->extras->size() >= 4 ? m->slot() : -1;
    for (const JogadorSala& j : e.roster) {
        // At most four allies are taken; players without a slot and those of the other team are
        // passed over.
        if (r.size() >= 4 || !j.slot || j.time != e.time)
            continue;
        const int slot = *j.slot;
        if (meuSlot && slot == *meuSlot)
            continue;
        Aliado a;
        a.slot = slot;
        a.heroi = j.heroiOuVazio();
        const auto u = porSlot.find(slot);
        // Health below 1 counts as dead. The maximum is raised to at least 1 to avoid dividing by
        // zero, and the fraction is clamped so that aliados can multiply it straight into the
        // bar's width.
        if (u != porSlot.end() && u->second->vida >= 1) {
            a.vivo = true;
            a.vida = std::clamp(double(u->second->vida) / std::max(1, u->second->vidaMax), 0.0, 1.0);
        }
        r.push_back(a);
    }
    return r;
}

// The cap of 196 applies before the player's scale, so the scale still works on tall screens: a
// height of 400 gives 144, a height of 720 gives 196, and 196 at the top scale of 1.3 gives 254.8.
// A non-finite scale counts as 1.
double larguraMinimapa(double alturaTela, double escalaPreferida)
{
    const double emm = std::isfinite(escalaPreferida) ? std::clamp(escalaPreferida, 0.8, 1.3) : 1.0;
    return std::min(0.36 * alturaTela, 196.0) * emm;
}

// ---- The layer ----

CamadaBarraTopo::CamadaBarraTopo(JogoTela& tela)
    : CamadaPecas(QStringLiteral("camada-barra-topo"), &tela)
    , tela_(tela)
    , vista_(tela)
{
    // The minimap follows the camera on every frame; the rest changes with the HUD tick.
    if (TickerQuadros* t = TickerQuadros::de(&tela))
        t->inscrever(this, [this](TickerQuadros::us) {
            // The piece is looked up by name on every frame, since there is none before the first
            // atualizar. A hidden layer asks for no repaint.
            if (PecaHud* m = achar(QStringLiteral("minimapa")); m && isVisible())
                m->update();
        });
}

// The left column hangs from the minimap's height H: gold row at 20 + H, status at 76 + H, which
// is the 44 high gold button plus a gap of 12. With H = 196 these fall at 216 and 272. Changing
// the minimap's size therefore moves everything under it.
void CamadaBarraTopo::atualizar(const VistaPartida&)
{
    comecar();
    const EstadoCliente& e = vista_.estado();
    const double W = larguraMinimapa(height(), e.controles.escalaMinimapa);
    // The height follows the arena's proportions. Until the arena is known, or if its width is not
    // positive, the map is square, which also avoids a division by zero.
    const double H = e.arena && e.arena->largura > 0 ? W * e.arena->altura / e.arena->largura : W;
    minimapa(W, H);
    // The recentre button exists only while the camera is free. It sits 8 to the right of the map,
    // and its 44 high box ends at H + 6, level with the map's lower edge.
    if (vista_.camera().livre()) {
        const TP& tp = vista_.tp();
        QPointer<JogoTela> t(&tela_);
        por(
            QStringLiteral("camera_centralizar"), QRect(int(8 + W + 8), int(H - 38), 44, 44),
            [](QPainter& p, const QSizeF& s) { botaoRedondo(p, s, Gx::mira, paleta().texto, 16); },
            [t] {
                if (t)
                    t->centralizarCamera();
            },
            ChaveHud(Gx::mira, 16.0))
            ->setAccessibleName(tp.centralizarCamera());
    }
    aliados(8 + W + 12, 6);
    if (!vista_.observador()) // observers cannot buy
        ouroEItens(8, 20 + H);
    // The status keeps this position for observers too, although they have no gold row above it.
    status(8, 76 + H, W);
    placar();
    alvo();
    grupoDireita();
    const bool temObjetivo = !objetivosDe(e).empty();
    if (temObjetivo)
        objetivo(50);
    // The feed's start moves from 52 to 96 while any objective is listed.
    feed(temObjetivo ? 96 : 52);
    terminar();
}

// The painter reads camera and state when it runs, not when it is built, because it runs many
// times between two HUD ticks. The visible area is passed in world units: 1280 pixels at a scale
// of 2 cover 640. A scale of zero or less is replaced by 1 to keep that division valid.
void CamadaBarraTopo::minimapa(double W, double H)
{
    QPointer<JogoTela> t(&tela_);
    PecaHud* m = por(QStringLiteral("minimapa"), QRect(8, 6, int(std::round(W)), int(std::round(H))), [t](QPainter& p, const QSizeF& s) {
        if (!t)
            return;
        QPainterPath f;
        f.addRoundedRect(QRectF(QPointF(), s), 6, 6);
        p.fillPath(f, QColor(0, 0, 0, 170));
        p.save();
        p.setClipPath(f);
        const CameraPartida& cam = t->camera();
        const double esc = cam.escala() > 0 ? cam.escala() : 1;
        try {
            const QPointF c = t->centroVisto();
            MinimapaPintor(t->estado(), c.x(), c.y(), cam.tamanho().width() / esc, cam.tamanho().height() / esc).pintar(p, s);
        } catch (const ErroMensagem&) {
            // a malformed objective list: the frame stays, the marks come back with the next snapshot
        }
        // This comes after the catch, so the rounded clip is undone even when the marks failed,
        // and the frame below is stroked at full width.
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(f);
    });
    m->aoVivo = true; // the camera frame and the units move every frame
    const QSizeF tam(W, H);
    // Phase 2 ends the drag and lets go of the map; every other phase moves the view to the
    // touched point. The size sent along is the unrounded W by H.
    m->arraste = [t, tam](QPointF q, int fase) {
        if (!t)
            return;
        if (fase == 2)
            t->soltarMapa();
        else
            t->olharMapa(q, tam);
    };
}

// The box must be sized before anything is painted, so the width is summed here and the painter
// advances by the same steps: 14, score, 6, icon 14, 6, score, 10, clock, 14. A change to one has
// to be made in the other.
void CamadaBarraTopo::placar()
{
    const EstadoCliente& e = vista_.estado();
    const TP& tp = vista_.tp();
    const auto [nos, eles] = placarMostrado(e);
    const QColor corNos = corDoTime(e.time), corEles = corDoTime(1 - e.time);
    const EstiloTexto t20 = tituloEstilo(20);
    const QString sn = QString::number(nos), se = QString::number(eles);
    const QString relogio = textoRelogio(e.tempoPartidaS());
    std::optional<QString> meta;
    // The goal line appears under the same condition that makes basePlacarTopo taller: the box is
    // then 44 high and holds the clock from 4 to 24 and the goal from 24 to 40. Without it the box
    // is 36 high.
    if (e.captura && e.captura->is_object()) {
        const int alvo = protocolo::Captura::de(*e.captura).alvo;
        meta = tp.t(sim::TextoL { "Meta", "Goal", "目標" }) + QLatin1Char(' ') + QString::number(alvo);
    }
    // The last column takes the wider of clock and goal, so neither line spills over the right
    // margin.
    const double lRel = std::max(larguraTexto(relogio, tituloEstilo(14)), meta ? larguraTexto(*meta, corpoEstilo(10)) : 0.0);
    const double w = 14 + larguraTexto(sn, t20) + 6 + 14 + 6 + larguraTexto(se, t20) + 10 + lRel + 14;
    const double h = basePlacarTopo(e) - 4;
    QPointer<JogoTela> tt(&tela_);
    por(
        QStringLiteral("placar_topo"), QRect(int(width() / 2 - w / 2), 4, int(std::ceil(w)), int(h)),
        [=](QPainter& p, const QSizeF& s) {
            pilula(p, QRectF(QPointF(), s), QColor(0, 0, 0, 150), QColor(255, 255, 255, 40), 10);
            double x = 14;
            const double ln = larguraTexto(sn, t20);
            pintarTexto(p, QRectF(x, 0, ln, s.height()), sn, t20.comCor(corNos));
            x += ln + 6;
            pintarIcone(p, QRectF(x, s.height() / 2 - 7, 14, 14), Gx::espada, kCinza);
            x += 20;
            const double le = larguraTexto(se, t20);
            pintarTexto(p, QRectF(x, 0, le, s.height()), se, t20.comCor(corEles));
            x += le + 10;
            if (meta) {
                pintarTexto(p, QRectF(x, 4, lRel + 2, 20), relogio, tituloEstilo(14));
                pintarTexto(p, QRectF(x, 24, lRel + 2, 16), *meta, corpoEstilo(10, { .cor = paleta().violeta }));
            } else {
                pintarTexto(p, QRectF(x, 0, lRel + 2, s.height()), relogio, tituloEstilo(14));
            }
        },
        [tt] {
            if (!tt)
                return;
            // The panel is chosen first and the screen rebuilt afterwards, so the rebuild already
            // sees the scoreboard as open.
            tt->definirPainel(PainelPartida::placar, true);
            tt->reconstruir();
        },
        ChaveHud(sn, se, relogio, meta, corNos, corEles, lRel));
}

// Nothing is registered when there is no target to show. Teams 0 and 1 are the players' sides and
// any other value is neutral; our own side was already ruled out by alvoMostrado, so the remaining
// one is the enemy.
void CamadaBarraTopo::alvo()
{
    const EstadoCliente& e = vista_.estado();
    const auto u = alvoMostrado(e);
    if (!u)
        return;
    const TP tp = vista_.tp();
    const bool neutro = u->time != 0 && u->time != 1;
    const QColor c = neutro ? coresPartida().alvoNeutro : coresPartida().inimigo;
    const QColor fill = neutro ? coresPartida().alvoNeutroVida : coresPartida().alvoInimigoVida;
    QString rotulo;
    QString imagem;
    Gx reserva = Gx::mira;
    if (u->heroi()) {
        rotulo = QString::number(u->nivel());
        QString h;
        // The hero known for the slot comes first. Failing that, the unit's own index is clamped
        // into the hero table, so an out-of-range index shows some hero where at() would throw.
        if (const auto r = heroiDoSlot(e, u->slot()))
            h = *r;
        else
            h = qs(sim::herois().at(std::size_t(std::clamp(u->heroiIdx(), 0, int(sim::herois().size()) - 1))).id);
        imagem = ArtePartida::iconeHeroi(h);
        reserva = Gx::perfil;
    } else {
        // For units that are not heroes the first extra is the variant, or 0 without extras. A
        // sentinel outside regras205 asks for its art with -1, and its label then comes from the
        // unit type, not the variant.
        const int variante = u->extras && !u->extras->empty() ? (*u->extras)[0] : 0;
        imagem = ArtePartida::unidade(u->tipo, u->time, u->tipo == tipo_unidade::sentinela && !e.regras205() ? -1 : variante);
        reserva = u->tipo == tipo_unidade::torre || u->tipo == tipo_unidade::nucleo ? Gx::torre : Gx::mira;
        rotulo = u->tipo == tipo_unidade::sentinela && e.regras205() ? tp.tipoSentinela(variante) : tp.nomeUnidade(u->tipo);
    }
    // A third of the width or so, up to 220: a 500 wide screen gives 170, and a 1000 wide one
    // stops at 220.
    const double w = std::min(0.34 * width(), 220.0);
    const int vida = u->vida, vidaMax = std::max(1, u->vidaMax);
    const bool heroi = u->heroi();
    por(QStringLiteral("hud_alvo"), QRect(int(width() / 2 - w / 2), int(kTopoAlvo), int(w), int(kAlturaAlvo)), [=](QPainter& p, const QSizeF& s) {
        pilula(p, QRectF(QPointF(), s).adjusted(0.5, 0.5, -0.5, -0.5), comAlfa255(paleta().campo, 217), comOpacidade(c, 0.6), 8);
        const QRectF circ(8, s.height() / 2 - 13, 26, 26);
        p.save();
        QPainterPath cp;
        cp.addEllipse(circ);
        p.fillPath(cp, kEscuro);
        p.setClipPath(cp, Qt::IntersectClip);
        pintarImagemHud(p, circ, imagem, reserva, heroi ? QColor(255, 255, 255, 138) : c, heroi);
        // Ends the circular clip before the ring is drawn; otherwise the outer half of its stroke
        // would be cut off.
        p.restore();
        p.setPen(QPen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circ);
        // Text and bar start at 42: margin 8, portrait 26, gap 8. The same 8 is left free on the
        // right.
        const double x = 42, lw = s.width() - x - 8;
        OpcoesTexto o;
        o.maxLinhas = 2;
        const EstiloTexto er = heroi ? tituloEstilo(12, { .cor = kCinza }) : tituloEstilo(11, { .cor = kCinza });
        pintarTexto(p, QRectF(x, 4, lw, 16), rotulo, er, o);
        const QRectF barra(x, 23, lw, 14);
        p.fillRect(barra, paleta().campo);
        // The clamp keeps the fill inside the bar when health exceeds its maximum, while the text
        // still prints the real numbers.
        p.fillRect(QRectF(barra.left(), barra.top(), barra.width() * std::clamp(double(vida) / vidaMax, 0.0, 1.0), barra.height()), fill);
        OpcoesTexto ot;
        ot.alinhamento = Qt::AlignCenter;
        ot.encolher = true;
        pintarTexto(p, barra, QString::number(vida) + "/" + QString::number(vidaMax), tituloEstilo(10.5), ot);
    });
}

// Lays out from right to left, with x as the left edge of what has been placed so far, so the
// order of the calls is the order on screen seen from the right. On a 1000 wide screen the menu
// takes 944 to 992 and the scoreboard button 890 to 938. Returns the left edge of the statistics
// pill.
double CamadaBarraTopo::grupoDireita()
{
    const EstadoCliente& e = vista_.estado();
    const TP& tp = vista_.tp();
    QPointer<JogoTela> t(&tela_);
    double x = width() - 8;
    // Called at once, so it may hold x by reference; the painter it registers outlives this method
    // and copies icon, colour and size. The box is centred on a strip 44 high starting at 4, so a
    // 48 square begins at 2.
    const auto botao = [&](const QString& nome, Gx icone, QColor c, double s, QString rotulo, std::function<void()> f) {
        const QSize l = ladoRedondo(s);
        x -= l.width();
        por(
            nome, QRect(int(x), 4 + (44 - l.height()) / 2, l.width(), l.height()),
            [=](QPainter& p, const QSizeF& sz) { botaoRedondo(p, sz, icone, c, s); }, std::move(f), ChaveHud(icone, c, s))
            ->setAccessibleName(rotulo);
        x -= 6;
    };
    botao(QStringLiteral("menu_topo"), Gx::configuracoes, kCinza, 16, tp.menuPausa(), [t] {
        if (t)
            abrirMenuPartida(*t);
    });
    botao(QStringLiteral("placar_botao"), Gx::ranking, kCinza, 16, tp.placar(), [t] {
        if (!t)
            return;
        t->definirPainel(PainelPartida::placar, true);
        t->reconstruir();
    });
    // The training tools need a training laboratory, a player who is not observing and a match
    // that has not ended.
    if (vista_.laboratorioTreino() && !vista_.observador() && !e.fim)
        botao(QStringLiteral("ferramentas_treino"), Gx::mira, paleta().ouro, 17, rotuloFerramentasTreino(tp), [t] {
            if (t)
                abrirFerramentasTreino(*t);
        });
    // Statistics pill.
    const auto kda = e.kda();
    // A missing or non-numeric "cs" reads as 0, and the value is bounded before it becomes an int.
    const auto cs = [&] {
        const auto it = e.eu.find("cs");
        return it != e.eu.end() && it->is_number() ? inteiroSeguro(it->get<double>(), 0, 1'000'000) : 0;
    }();
    // kda may hold fewer than three entries; each absent one is shown as 0.
    const QString k = QString::number(kda.size() > 0 ? kda[0] : 0) + " / " + QString::number(kda.size() > 1 ? kda[1] : 0) + " / "
        + QString::number(kda.size() > 2 ? kda[2] : 0);
    const QString c = QString::number(cs);
    const EstiloTexto t13 = tituloEstilo(13), t12 = tituloEstilo(12);
    std::optional<std::pair<QString, QColor>> fps, ping;
    // lround has no defined result for a non-finite rate, so the text falls back to 0.
    if (e.controles.mostrarFps)
        fps = std::pair { QStringLiteral("FPS ") + QString::number(std::lround(std::isfinite(vista_.fps()) ? vista_.fps() : 0)),
            corFps(vista_.fps(), vista_.fpsAlvo()) };
    // Filled exactly when ping is, and the painter relies on that: it dereferences rede after
    // checking only ping.
    std::optional<EstadoRede> rede;
    if (e.controles.mostrarPing && vista_.online()) {
        // Before the first measurement the text is a dash in grey, so the pill still shows that
        // ping is turned on.
        const auto pm = e.metricas.pingMs;
        ping = std::pair { pm ? QString::number(*pm) + " ms" : QStringLiteral("—"), corPing(pm, e.perda()) };
        rede = estadoRede(pm, e.perda(), true);
    }
    // Each part counts its icon of 13, a gap of 4, its text and 10 of space. The painter repeats
    // these steps, moving 17 past each icon, so both must change together.
    double w = 10 + 13 + 4 + larguraTexto(k, t13) + 10 + 13 + 4 + larguraTexto(c, t13) + 10;
    if (fps)
        w += larguraTexto(fps->first, t12) + 10;
    if (ping)
        w += 13 + 4 + larguraTexto(ping->first, t12) + 10;
    x -= w;
    por(QStringLiteral("estatisticas"), QRect(int(x), 8, int(std::ceil(w)), 32), [=](QPainter& p, const QSizeF& s) {
        pilula(p, QRectF(QPointF(), s), QColor(0, 0, 0, 140));
        double xx = 10;
        const double h = s.height();
        pintarIcone(p, QRectF(xx, h / 2 - 6.5, 13, 13), Gx::espada, kCinza);
        xx += 17;
        const double lk = larguraTexto(k, t13);
        pintarTexto(p, QRectF(xx, 0, lk + 1, h), k, t13);
        xx += lk + 10;
        pintarIcone(p, QRectF(xx, h / 2 - 6.5, 13, 13), Gx::tropa, kCinza);
        xx += 17;
        const double lc = larguraTexto(c, t13);
        pintarTexto(p, QRectF(xx, 0, lc + 1, h), c, t13);
        xx += lc + 10;
        if (fps) {
            const double l = larguraTexto(fps->first, t12);
            pintarTexto(p, QRectF(xx, 0, l + 1, h), fps->first, t12.comCor(fps->second));
            xx += l + 10;
        }
        if (ping) {
            // Signal bars: as many lit as the connection deserves.
            for (int i = 0; i < 3; ++i) {
                // The bars are 4, 8.5 and 13 high and share a bottom edge at h / 2 + 6.5, level
                // with that of the icons.
                const double bh = 4 + i * 4.5;
                p.fillRect(QRectF(xx + i * 4.5, h / 2 + 6.5 - bh, 3, bh), i < rede->barras ? rede->cor : QColor(255, 255, 255, 50));
            }
            xx += 17;
            const double l = larguraTexto(ping->first, t12);
            pintarTexto(p, QRectF(xx, 0, l + 1, h), ping->first, t12.comCor(ping->second));
        }
    },
        {},
        ChaveHud(k, c, fps ? std::optional(fps->first) : std::nullopt, fps ? std::optional(fps->second) : std::nullopt,
            ping ? std::optional(ping->first) : std::nullopt, ping ? std::optional(ping->second) : std::nullopt,
            rede ? std::optional(rede->barras) : std::nullopt, rede ? std::optional(rede->cor) : std::nullopt));
    return x;
}

// Registers the timer at the top right and returns its height, or 0 when there is no objective and
// no piece.
double CamadaBarraTopo::objetivo(double yTopo)
{
    const EstadoCliente& e = vista_.estado();
    const TP& tp = vista_.tp();
    const auto o = objetivoMostrado(objetivosDe(e));
    if (!o)
        return 0;
    const bool r205 = e.regras205();
    const QString texto = textoObjetivo(e, *o, tp);
    const int atual = sentinelaAtual(e), proxima = sentinelaProxima(e);
    std::optional<QString> linhaProxima;
    // The next type is announced only while the current objective is alive and only if it differs
    // from the present one.
    if (r205 && o->vivo && proxima != atual)
        linhaProxima = tp.texto205(QStringLiteral("proxima205"), { { QStringLiteral("tipo"), tp.tipoSentinela(proxima) } });
    std::optional<int> ancia;
    if (r205) {
        // Stays a null value if the read throws, and the is_object checks below then leave ancia
        // unset.
        Json s;
        try {
            s = e.sentinela205();
        } catch (const ErroMensagem&) {
        }
        const auto it = s.is_object() ? s.find("ancia_ms") : s.end();
        if (s.is_object() && it != s.end() && it->is_number()) {
            const int ms = inteiroSeguro(it->get<double>(), 0, 999999);
            // Rounded up to whole seconds: 1 ms reads 1 and 2500 ms reads 3. Zero leaves the line
            // out.
            if (ms > 0)
                ancia = (ms + 999) / 1000;
        }
    }
    const QColor borda = o->vivo ? paleta().ouro : paleta().ciano;
    const EstiloTexto et = corpoEstilo(12.5, { .peso = 800 });
    const EstiloTexto ep = corpoEstilo(10.5, { .cor = kCinza });
    // The text column is kept between 60 and 216, so short names do not shrink the box too far and
    // long ones stop at a total width of 260. The painter limits the text to one line.
    const double lt = std::min(260.0 - 44, std::max({ larguraTexto(texto, et), linhaProxima ? larguraTexto(*linhaProxima, ep) : 0.0, 60.0 }));
    const double w = std::min(260.0, 12 + 18 + 8 + lt + 12);
    // A single line needs 32 and is raised to 40; one extra line gives 47 and both give 62.
    const double h = std::max(40.0, 8.0 + 18 + (linhaProxima ? 15 : 0) + (ancia ? 15 : 0) + 6);
    const bool sentinela = r205 && o->tipo == QLatin1String("sentinela");
    const Gx icone = o->tipo == QLatin1String("colosso") ? Gx::escudo : Gx::olho;
    QPointer<JogoTela> t(&tela_);
    // The position is copied now, so a tap goes to where the objective was at the last HUD tick.
    const QPointF ponto(o->x, o->y);
    PecaHud* pc = por(
        QStringLiteral("objetivo_topo"), QRect(int(width() - 8 - w), int(yTopo), int(w), int(h)),
        [=](QPainter& p, const QSizeF& s) {
            pilula(p, QRectF(QPointF(), s).adjusted(0.6, 0.6, -0.6, -0.6), QColor(0, 0, 0, 170), comOpacidade(borda, 0.7), 12);
            const QRectF ic(12, s.height() / 2 - 9, 18, 18);
            // Only a sentinel under regras205 has an icon per type; the others use a generic icon
            // in the border's colour.
            if (sentinela)
                IconeSentinela::pintar(p, ic, atual);
            else
                pintarIcone(p, ic, icone, borda);
            double y = 6;
            OpcoesTexto o1;
            o1.maxLinhas = 1;
            pintarTexto(p, QRectF(38, y, s.width() - 46, 18), texto, et, o1);
            y += 18;
            if (linhaProxima) {
                pintarTexto(p, QRectF(38, y, s.width() - 46, 15), *linhaProxima, ep, o1);
                y += 15;
            }
            if (ancia) {
                IconeSentinela::pintar(p, QRectF(38, y + 1.5, 12, 12), 4);
                pintarTexto(p, QRectF(54, y, s.width() - 60, 15), QString::number(*ancia) + "s", corpoEstilo(10, { .cor = paleta().ouro }), o1);
            }
        },
        [t, ponto] {
            if (t)
                t->olharObjetivo(ponto);
        },
        ChaveHud(texto, linhaProxima, ancia, borda, sentinela, atual, icone));
    pc->setAccessibleName(texto + QStringLiteral(". ") + tp.objLocalizar());
    return h;
}

// Stacks one row per notice in the feed's order, each 38 high with a gap of 4: starting at 52, the
// rows fall at 52, 94 and 136. Pieces are named by position, so feed_0 is whichever notice is
// currently first.
void CamadaBarraTopo::feed(double yTopo)
{
    const EstadoCliente& e = vista_.estado();
    double y = yTopo;
    int n = 0;
    const EstiloTexto ea = tituloEstilo(11, { .cor = kCinza });
    for (const ItemFeed& i : e.avisos().feed) {
        const QColor c = corFeed(i);
        // The victim's colour is taken as the opposite of the killer's, since it is derived from
        // the killer's team alone.
        const QColor cv = i.timeAssassino == 1 ? paleta().ciano : paleta().rosa;
        const QString mais = i.assistencias >= 1 ? QStringLiteral("+") + QString::number(i.assistencias) : QString();
        const double lm = mais.isEmpty() ? 0 : larguraTexto(mais, ea) + 4;
        // Adds up to 103 plus the assist text: stripe 3, gap 6, portrait 30, gap 6, mark 16, gap
        // 6, assists, portrait 30, margin 6. The painter walks the same steps.
        const double w = 3 + 6 + 30 + 6 + 16 + 6 + lm + 30 + 6;
        // A negative slot has no hero, and the painter then draws a shield in place of a portrait.
        // The lookup happens here because this lambda refers to the state; the stored painter
        // receives only the two results.
        const auto retrato = [&e](int slot) { return slot >= 0 ? heroiDoSlot(e, slot) : std::nullopt; };
        const auto ha = retrato(i.assassino), hv = retrato(i.vitima);
        por(QStringLiteral("feed_") + QString::number(n++), QRect(int(width() - 8 - w), int(y), int(std::ceil(w)), 38),
            [=](QPainter& p, const QSizeF& s) {
                p.fillRect(QRectF(QPointF(), s), QColor(0, 0, 0, 153));
                p.fillRect(QRectF(0, 0, 3, s.height()), c);
                const auto pintarRetrato = [&](const QRectF& r, const std::optional<QString>& heroi, QColor borda) {
                    // The border is a filled square with the portrait laid over it 2 in from each
                    // side.
                    p.fillRect(r, borda);
                    const QRectF d = r.adjusted(2, 2, -2, -2);
                    if (heroi) {
                        pintarImagemHud(p, d, ArtePartida::iconeHeroi(*heroi), Gx::perfil);
                    } else {
                        p.fillRect(d, kEscuro);
                        pintarIcone(p, QRectF(d.center().x() - 9, d.center().y() - 9, 18, 18), Gx::escudo, QColor(255, 255, 255, 138));
                    }
                };
                double x = 9;
                pintarRetrato(QRectF(x, 4, 30, 30), ha, c);
                x += 36;
                pintarIcone(p, QRectF(x, 11, 16, 16), Gx::fechar, c);
                x += 22;
                if (!mais.isEmpty()) {
                    pintarTexto(p, QRectF(x, 0, lm, s.height()), mais, ea);
                    x += lm;
                }
                pintarRetrato(QRectF(x, 4, 30, 30), hv, cv);
            });
        y += 38 + 4;
    }
}

// Places the gold button, which opens the shop, and to its right the items from compraRapida.
// Prices are compared with the gold read once at the top, so button and items agree within a tick.
void CamadaBarraTopo::ouroEItens(double x0, double y0)
{
    const EstadoCliente& e = vista_.estado();
    const TP& tp = vista_.tp();
    const int ouro = e.ouro();
    const bool aqui = e.lojaAqui();
    std::vector<QString> lista;
    try {
        lista = compraRapida(e, vista_.proximoItem());
    } catch (const ErroMensagem&) {
        // a malformed inventory: no suggestion until the next snapshot
    }
    bool algumCabe = false;
    for (const QString& id : lista)
        if (const sim::ItemDef* d = sim::itemPorId(ss(id)); d && e.precoCompra(*d) <= ouro)
            algumCabe = true;
    // The strong outline means a tap can buy something right now: the shop is within reach and at
    // least one suggestion is affordable.
    const bool cheio = aqui && algumCabe;
    QPointer<JogoTela> t(&tela_);
    por(
        QStringLiteral("hud_ouro"), QRect(int(x0), int(y0), 48, 44),
        [=](QPainter& p, const QSizeF& s) {
            pilula(p, QRectF(QPointF(), s).adjusted(1, 1, -1, -1), QColor(0, 0, 0, 170), std::nullopt, 8);
            QPainterPath f;
            f.addRoundedRect(QRectF(QPointF(), s).adjusted(1, 1, -1, -1), 8, 8);
            p.setPen(QPen(comOpacidade(paleta().ouro, cheio ? 1 : 0.5), cheio ? 2 : 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(f);
            // While the coin image is unavailable a shop icon takes its place. The piece's key
            // includes whether the image is there, so the key changes once it loads.
            const QImage moeda = imagemHud(QStringLiteral("assets/art/moedas/ouro.png"));
            if (moeda.isNull())
                pintarIcone(p, QRectF(s.width() / 2 - 9, 4, 18, 18), Gx::loja, paleta().ouro);
            else
                p.drawImage(QRectF(s.width() / 2 - 7.5, 6, 15, 15), moeda);
            OpcoesTexto o;
            o.alinhamento = Qt::AlignCenter;
            o.encolher = true;
            pintarTexto(p, QRectF(3, 23, s.width() - 6, 17), QString::number(ouro), tituloEstilo(11, { .cor = paleta().ouro }), o);
        },
        [t] {
            if (t)
                t->abrirLoja();
        },
        ChaveHud(ouro, cheio, !imagemHud(QStringLiteral("assets/art/moedas/ouro.png")).isNull()))
        ->setAccessibleName(tp.loja());
    double x = x0 + 48;
    int n = 0;
    for (const QString& id : lista) {
        // An id missing from the catalogue is skipped before x and n advance, so it leaves neither
        // a gap nor a hole in the numbering. The first item lands at x0 + 56 and the second at x0
        // + 108.
        const sim::ItemDef* d = sim::itemPorId(ss(id));
        if (!d)
            continue;
        x += 8;
        const int preco = e.precoCompra(*d);
        const bool podePagar = ouro >= preco;
        const bool compravel = podePagar && aqui;
        // Three cases: affordable at the shop buys, affordable elsewhere only raises a notice, and
        // too expensive leaves the action empty, so a tap does nothing.
        std::function<void()> clique;
        if (compravel)
            clique = [t, id] {
                if (!t)
                    return;
                t->vibrar();
                // Only the request is sent. Gold and inventory are not touched here, and the sound
                // plays without waiting for a reply.
                t->enviar(protocolo::cliente::comprar(ss(id)));
                SomPartida::tocar(QStringLiteral("ouro"));
            };
        else if (podePagar)
            clique = [t] {
                if (!t)
                    return;
                // The notice is set before the rebuild, so it can already appear in it.
                t->avisarCompraRapida(2.5);
                t->reconstruir();
            };
        const QString icone = ArtePartida::iconeItem(id);
        PecaHud* pc = por(
            QStringLiteral("item_rapido_") + QString::number(n++), QRect(int(x), int(y0), 44, 44),
            [=](QPainter& p, const QSizeF& s) {
                // Opacity tells the three cases apart: full when it can be bought now, 0.85 when
                // only the shop is missing, 0.55 when the gold is short.
                p.setOpacity(compravel ? 1 : podePagar ? 0.85
                                                       : 0.55);
                QPainterPath f;
                f.addRoundedRect(QRectF(QPointF(), s).adjusted(1, 1, -1, -1), 6, 6);
                // The clip rounds the corners of both icon and price strip. It is lifted before
                // the border, which would otherwise lose its outer half.
                p.save();
                p.setClipPath(f);
                pintarImagemHud(p, QRectF(QPointF(), s), icone, Gx::loja);
                const QRectF tira(0, s.height() - 14, s.width(), 14);
                p.fillRect(tira, QColor(0, 0, 0, 217));
                OpcoesTexto o;
                o.alinhamento = Qt::AlignCenter;
                o.encolher = true;
                pintarTexto(p, tira, QString::number(preco), tituloEstilo(10.5, { .cor = paleta().ouro }), o);
                p.restore();
                const QColor b = compravel ? paleta().ouro : podePagar ? comOpacidade(paleta().ouro, 0.55)
                                                               : coresPartida().itemSemOuro;
                p.setPen(QPen(b, compravel ? 2 : 1.2));
                p.setBrush(Qt::NoBrush);
                p.drawPath(f);
                // The small shop badge marks an item that the gold covers but that has to be
                // bought at the shop.
                if (podePagar && !compravel) {
                    const QRectF selo(s.width() - 2 - 16, 2, 16, 16);
                    p.setPen(Qt::NoPen);
                    p.setBrush(Qt::black);
                    p.drawEllipse(selo);
                    pintarIcone(p, selo.adjusted(2, 2, -2, -2), Gx::loja, paleta().ouro);
                }
            },
            clique, ChaveHud(icone, !imagemHud(icone).isNull(), preco, compravel, podePagar));
        pc->setAccessibleName(qs(d->nome.em(ss(tp.lingua))));
        x += 44;
    }
}

// All allies share one piece, with 35 per portrait: 30 of picture and 5 of gap, so four take 140.
// The health bar fills the last 4 of the 36 height. With no allies there is no piece.
void CamadaBarraTopo::aliados(double x0, double y0)
{
    const EstadoCliente& e = vista_.estado();
    const QColor borda = comOpacidade(corDoTime(e.time), 0.8);
    const auto lista = aliadosMostrados(e);
    if (lista.empty())
        return;
    const double w = lista.size() * 35.0;
    por(QStringLiteral("aliados"), QRect(int(x0), int(y0), int(w), 36), [lista, borda](QPainter& p, const QSizeF&) {
        double x = 0;
        for (const Aliado& a : lista) {
            const QRectF r(x, 0, 30, 30);
            retratoCircular(p, r, a.heroi, Gx::perfil);
            // A dead ally keeps the portrait under a dark veil, and the health bar below stays
            // empty.
            if (!a.vivo) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0, 204));
                p.drawEllipse(r);
            }
            p.setPen(QPen(borda, 1.5));
            p.setBrush(Qt::NoBrush);
            // Inset by half the pen's width, so the ring stays within the 30 wide portrait.
            p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
            const QRectF barra(x + 1, 32, 28, 4);
            p.fillRect(barra, kEscuro);
            if (a.vivo)
                p.fillRect(QRectF(barra.left(), barra.top(), 28 * a.vida, 4), coresPartida().vidaAliadoRetrato);
            x += 35;
        }
    });
}

// An empty size means there is nothing to show, and no piece is registered. The painter keeps its
// own copy of s, because the local one ends with this call.
void CamadaBarraTopo::status(double x, double y, double w)
{
    StatusHeroi s { vista_.estado(), vista_.def(), vista_.tp().lingua };
    const QSizeF t = s.tamanho(w);
    if (t.isEmpty())
        return;
    const auto chips = s.chips();
    PecaHud* pc = por(QStringLiteral("status_heroi"), QRect(int(x), int(y), int(std::ceil(t.width())), int(std::ceil(t.height()))),
        [s](QPainter& p, const QSizeF& sz) { s.pintar(p, sz); });
    QStringList dicas;
    for (const ChipBuff& c : chips)
        dicas << c.dica;
    if (s.memoria())
        dicas << s.dicaMemoria();
    // One hint per line, with the memory's hint last. Markup characters are escaped because Qt
    // tooltips can interpret rich text.
    pc->setToolTip(dicas.join(QLatin1Char('\n')).toHtmlEscaped());
}

#include "moc_barra_topo.cpp"
