/*
 * Paints one frame of the match world from the client's state. pintar first runs the update
 * callback, then rejects unusable sizes and cameras, then draws the layers back to front in world
 * units, with the vignette last in screen units. Units are culled and sorted by depth once; that
 * list serves both the bodies and, later, the bars. The label helpers shift boxes until they are
 * clear of one another, and each bar moves with its box. Working lists live in members to reuse
 * their storage, but their pointers hold only for the frame being painted.
 */
#include "src/partida/mundo/mundo_pintor.h"

#include "sim/src/dados/herois.h"
#include "src/partida/mundo/base_desenhada.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/mundo/numeros_combate.h"
#include "src/partida/mundo/paleta.h"
#include "src/partida/mundo/pintor_efeitos.h"
#include "src/partida/mundo/texto_rasterizado.h"
#include "src/partida/sessao/estado_cliente.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {
// The clock of the last painted frame, held outside the painter so that a newly made one carries
// on from it.
double tempoAnterior = 0;

// Processor time of this thread: what a layer costs, whatever else the machine runs.
std::int64_t agoraNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The right and bottom edges count as outside.
bool dentro(const QRectF& r, double x, double y) { return x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom(); }

bool sobrepoe(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}
} // namespace

MundoPintor::MundoPintor(Atualizar atualizar, QString lingua_, EstadoCliente& cliente_, double cameraX_, double cameraY_, double zoom_,
    std::optional<QRectF> areaFaixas_, std::optional<MiraAtiva> mira_, std::optional<int> alvoId_, int qualidade_, bool semMovimento_)
    : lingua(std::move(lingua_))
    , cliente(cliente_)
    , cameraX(cameraX_)
    , cameraY(cameraY_)
    , zoom(zoom_)
    , areaFaixas(areaFaixas_)
    , mira(mira_)
    , alvoId(alvoId_)
    , qualidade(qualidade_)
    , semMovimento(semMovimento_)
    , atualizar_(std::move(atualizar))
{
}

MundoPintor::~MundoPintor() = default;

TelasVista& MundoPintor::telasVista()
{
    if (!telasVista_)
        telasVista_ = novasTelasVista();
    return *telasVista_;
}

// One instance serves every painter and lasts until the program ends.
NumerosCombate& MundoPintor::numeros()
{
    static NumerosCombate n(600);
    return n;
}

// The lower of the two settings wins: 2 with a profile of 1 gives 1.
int MundoPintor::nivelEfeitos() const
{
    return std::clamp(std::min(cliente.controles.efeitos, cliente.controles.efeitosPerfil), 0, 2);
}

// An entry marks the start of a layer, so its cost is the gap to the next entry, or to `fimMs` for
// the last one.
void MundoPintor::camada(const char* nome)
{
    if (registro) {
        registro->camadas.push_back(QString::fromLatin1(nome));
        registro->inicioMs.push_back(double(agoraNs() - inicioNs_) / 1e6);
    }
}

void MundoPintor::pintar(QPainter& p, const QSizeF& tamanho)
{
    // The callback may change camera, zoom and the other fields, so it must run before they are
    // checked and used.
    if (atualizar_)
        atualizar_(*this);
    const double w = tamanho.width(), h = tamanho.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(zoom) || !(zoom > 0)
        || !std::isfinite(cameraX) || !std::isfinite(cameraY) || !cliente.arena)
        return;
    if (registro) {
        *registro = RegistroQuadro {};
        inicioNs_ = agoraNs();
    }
    const auto noMundo = [&](const std::optional<QRectF>& tela) -> std::optional<QRectF> {
        if (!tela)
            return std::nullopt;
        // The inverse of the painter transform set below. In a view 800 wide at zoom 0.5 with the
        // camera at 1000, screen x 100 becomes (100 - 400) / 0.5 + 1000 = 400.
        return QRectF((tela->left() - w / 2) / zoom + cameraX, (tela->top() - h / 2) / zoom + cameraY, tela->width() / zoom,
            tela->height() / zoom);
    };
    areaFaixasMundo = noMundo(areaFaixas);
    const std::optional<QRectF> avisoMundo = noMundo(areaAviso);
    const double t = cliente.relogio;
    // A clock that jumps back gives 0, a long pause gives at most 0.1 s, and a clock that is not
    // finite gives 0 instead of spreading into the animations.
    dt = std::isfinite(t - tempoAnterior) ? std::clamp(t - tempoAnterior, 0.0, 0.1) : 0.0;
    tempoAnterior = t;
    EfeitosCliente& efeitos = cliente.efeitos();
    if (efeitos.escudoVisto.size() > 600)
        efeitos.escudoVisto.clear();
    // The two life bar maps are cleared together so that neither keeps entries the other has lost.
    if (efeitos.barraVida.size() > 600) {
        efeitos.barraVida.clear();
        efeitos.barraVidaDesde.clear();
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Points go through these steps in reverse: the camera moves to the origin, the zoom is
    // applied, and the result is centred in the view.
    p.translate(w / 2, h / 2);
    p.scale(zoom, zoom);
    p.translate(-cameraX, -cameraY);
    const double dpx = dp();
    // The view with 300 world units added on each side, for things whose position lies just
    // outside but which still reach into it. `visao` is the exact view.
    const QRectF corte(cameraX - (w / zoom + 600) / 2, cameraY - (h / zoom + 600) / 2, w / zoom + 600, h / zoom + 600);
    const QRectF visao(cameraX - w / zoom / 2, cameraY - h / zoom / 2, w / zoom, h / zoom);
    auto cena = CenaArena::de(cliente.arena, cliente.mapa, cliente.tema);

    // This pointer must live to the end of the function: the id index and the draw list below hold
    // addresses inside the list.
    const auto listaPtr = cliente.unidadesAgoraPtr();
    const std::vector<UnidadeR>& lista = *listaPtr;
    Unidades& porId = porId_;
    porId.refazer(lista);
    const UnidadeR* eu = cliente.meuId ? porId.value(*cliente.meuId, nullptr) : nullptr;
    const bool parado = semMovimento;

    // 1-5: ground, heal spots, fountains, ambient, living scenery.
    camada("chao");
    const int chao = nivelChao(qualidade, escalaChao);
    cena->pintarChao(p, visao, chao, telasVista());
    if (cliente.arena->id == "ponte_caos") {
        camada("curas_ponte");
        curasPonte(p, corte);
    }
    if (qualidade > 0) {
        camada("fontes");
        BaseDesenhada::viva(p, *cliente.arena, cena->tema, parado ? 0 : t);
    }
    if (qualidade > 0 && !parado) {
        camada("ambiente");
        ambiente(p, visao, *cena, t);
    }
    if (qualidade > 0) {
        camada("cenario_vivo");
        cena->vida().pintar(p, visao, ambienteReduzido ? 1 : qualidade, cena->paleta().brilho, parado, t, cena->tema.corArbusto());
    }
    // 6-10: marks on the ground.
    if (eu) {
        camada("aneis");
        aneisAlcance(p, *eu, lista, t);
    }
    camada("efeitos_chao");
    for (const EfeitoVisual& e : cliente.efeitos().lista) {
        if (pintorEfeito(e.tipo).passo != PassoEfeito::chao)
            continue;
        if (!std::isfinite(e.raio) || !std::isfinite(e.x) || !std::isfinite(e.y))
            continue;
        // The square around the effect's circle is tested, so a large zone centred off screen is
        // still drawn.
        if (sobrepoe(QRectF(e.x - e.raio, e.y - e.raio, 2 * e.raio, 2 * e.raio), corte))
            efeitoChao(p, e, t);
    }
    if (mira && eu) {
        camada("mira");
        miraPrevia(p, *eu, *mira, lista);
    }
    if (alvoId) {
        camada("alvo");
        for (const UnidadeR& u : lista)
            if (u.id == *alvoId && u.vida > 0)
                alvoNoChao(p, u, t);
    }
    if (cliente.captura) {
        camada("santuarios");
        santuarios(p, t);
    }

    // 11: units and decor by depth.
    camada("unidades");
    std::vector<const UnidadeR*>& desenhaveis = desenhaveis_;
    desenhaveis.clear();
    for (const UnidadeR& u : lista)
        if (std::isfinite(u.x) && std::isfinite(u.y) && dentro(corte, u.x, u.y))
            desenhaveis.push_back(&u);
    // A stable sort keeps units at the same depth in list order, so which one overlaps the other
    // does not depend on the sort.
    std::stable_sort(desenhaveis.begin(), desenhaveis.end(), [](const UnidadeR* a, const UnidadeR* b) { return a->y < b->y; });
    std::vector<const DecorArena*>& pecas = pecas_;
    pecas.clear();
    for (const DecorArena& d : cena->decorOrdenado)
        if (dentro(corte, d.x, d.y))
            pecas.push_back(&d);
    // the theme's fallback code and palette looked up once, not per piece
    const QString& codigoDecor = cena->tema.decorCodigo();
    const PaletaArena& paleta = cena->paleta();
    std::size_t proximoDecor = 0;
    const auto desenharDecor = [&](const DecorArena& d) {
        bool translucido = false;
        if (eu) {
            const double s = d.ancora ? d.escala / 240 : d.escala;
            // A piece turns translucent when the player's hero stands behind it. At `s` = 1 that
            // means less than 120 units to either side and less than 170 above its base: a hero at
            // y 900 is hidden by a piece at y 1000.
            translucido = std::abs(d.x - eu->x) < 120 * s && d.y - eu->y > 0 && d.y - eu->y < 170 * s;
        }
        decor(p, d, codigoDecor, paleta, translucido);
    };
    for (const UnidadeR* u : desenhaveis) {
        // Merges two lists ordered by y, so `decorOrdenado` has to be sorted that way. A piece
        // level with a unit is drawn first and lands behind it.
        while (proximoDecor < pecas.size() && pecas[proximoDecor]->y <= u->y)
            desenharDecor(*pecas[proximoDecor++]);
        const bool meu = cliente.meuId && u->id == *cliente.meuId;
        unidade(p, *u, meu, t);
        if (registro)
            registro->unidades.push_back(u->id);
    }
    // The pieces left over stand in front of the last unit.
    while (proximoDecor < pecas.size())
        desenharDecor(*pecas[proximoDecor++]);

    // 12-15: bushes, light, wards, fog.
    camada("arbustos");
    // the bush tiles share the ground's cache: the same level, or each would flush the other
    cena->pintarArbustos(p, visao, chao, eu && eu->bit(0x10) ? 0.5 : 0.85, telasVista());
    if (const auto luz = cena->tema.luz()) {
        camada("luz");
        p.fillRect(corte, QColor(luz->first.red(), luz->first.green(), luz->first.blue(), int(std::lround(std::clamp(luz->second, 0.0, 1.0) * 255))));
    }
    camada("vigias");
    vigiasProprias(p, t);
    if (cliente.regras200()) {
        camada("nevoa");
        nevoa(p, visao.adjusted(-dpx, -dpx, dpx, dpx), lista);
    }

    // 16: effects over the fog.
    camada("efeitos");
    // unit drawing may append shield breaks while the list is walked: walk by index over a snapshot size
    const std::vector<EfeitoVisual>& listaEfeitos = cliente.efeitos().lista;
    const std::size_t nEfeitos = listaEfeitos.size();
    for (std::size_t i = 0; i < nEfeitos && i < listaEfeitos.size(); ++i) {
        const EfeitoVisual& e = listaEfeitos[i]; // nothing below appends
        const PassoEfeito passo = pintorEfeito(e.tipo).passo;
        if (passo == PassoEfeito::chao || passo == PassoEfeito::nenhum || !efeitoVisivel(e, porId, corte, t))
            continue;
        if (passo == PassoEfeito::combate)
            efeitoCombate(p, e, porId, t);
        else
            efeito(p, e, porId, t);
    }

    // 17: hero labels, bars and names.
    camada("barras");
    std::vector<std::pair<int, QRectF>>& rotulos = rotulos_;
    auto& nomes = nomes_; // by id, in the walk's order
    rotulos.clear();
    nomes.clear();
    // Walked from front to back: the labels placed first keep their spot, so those of heroes
    // further back are the ones that get lifted.
    for (auto it = desenhaveis.rbegin(); it != desenhaveis.rend(); ++it) {
        const UnidadeR& u = **it;
        if (u.vida < 1)
            continue;
        const QRectF b = retanguloBarra(u);
        if (u.estrutura()) {
            // A structure's bar and hit points stand tall above it: a hero behind it lifts its
            // label clear of them instead of being covered.
            double alturaPv = 14;
            // If the number cannot be rasterised, the height of 14 stays and the box is still
            // reserved.
            try {
                if (const auto pv = texto(QString::number(u.vida), comAlfa(Qt::white, 0.92), 9.5))
                    alturaPv = pv->altura;
            } catch (const ErroRasterizacao&) {
            }
            const QRectF r(QPointF(b.left() - 1.3 * dpx, b.top() - (alturaPv + 1) * dpx),
                QPointF(b.right() + (u.bit(0x80) ? 12 : 1.3) * dpx, b.bottom() + 1.3 * dpx));
            if (sobrepoe(r, visao))
                rotulos.emplace_back(u.id, r);
            continue;
        }
        if (!u.heroi())
            continue;
        std::shared_ptr<const TextoRasterizado> nome;
        try {
            nome = nomeHeroi(u);
        } catch (const ErroRasterizacao&) {
            nome.reset(); // skipped for this frame
        }
        // Without a name the sizes are 0 and the box shrinks to the bar with its margins.
        const double nw = nome ? nome->largura : 0, nh = nome ? nome->altura : 0;
        const double cx = b.center().x();
        const QRectF r(QPointF(std::min(b.left() - 18 * dpx, cx - nw * dpx / 2), b.top() - nh * dpx - 5 * dpx),
            QPointF(std::max(b.right() + 2 * dpx, cx + nw * dpx / 2), b.bottom() + 7 * dpx));
        // The move empties `nome`, which is why its size is read above. The entry is stored even
        // when the label is out of view, since the bar is drawn for each unit in the list.
        nomes.emplace_back(u.id, std::move(nome));
        if (sobrepoe(r, visao))
            rotulos.emplace_back(u.id, r);
    }
    // Entry i of `separados_` belongs to entry i of `rotulos`; the code below relies on the two
    // staying in step.
    separarRotulosHerois(rotulos, 3 * dpx, separados_, postos_);
    // Labels under the objective notice go below it, clear of the labels already placed.
    const auto sobAviso = [&](const QRectF& r) { return avisoMundo && r.intersects(*avisoMundo); };
    ocupados_.clear();
    // Labels clear of the notice are taken as fixed first; each one moved below it then joins
    // them, so the next has to avoid it too.
    for (const QRectF& r : separados_)
        if (!sobAviso(r))
            ocupados_.push_back(r);
    for (QRectF& r : separados_)
        if (sobAviso(r)) {
            r.moveTop(avisoMundo->bottom() + 3 * dpx);
            r = abaixoDosOcupados(r, ocupados_, 3 * dpx);
            ocupados_.push_back(r);
        }
    if (registro)
        registro->rotulos = rotulos, registro->separados = separados_;
    // The last entry for an id counts, as a map's assignment would.
    const auto ultimoDe = [](const auto& pares, int id) {
        for (auto it = pares.rbegin(); it != pares.rend(); ++it)
            if (it->first == id)
                return &*it;
        // The cast gives this null the same pointer type as the other return, which a lambda with
        // a deduced return type requires.
        return static_cast<decltype(&*pares.rbegin())>(nullptr);
    };
    for (const UnidadeR* u : desenhaveis) {
        p.save();
        for (std::size_t i = rotulos.size(); i-- > 0;)
            if (rotulos[i].first == u->id) {
                // The bar is drawn at its usual place under a shifted painter: a box lifted from
                // top 100 to 80 moves it by -20. Units without a box are not shifted.
                p.translate(0, separados_[i].top() - rotulos[i].second.top());
                break;
            }
        const bool meu = cliente.meuId && u->id == *cliente.meuId;
        const auto* n = ultimoDe(nomes, u->id);
        barra(p, *u, meu, n ? n->second.get() : nullptr);
        p.restore();
    }

    // 18-20: emotes, numbers, pings.
    camada("emotes");
    pintarEmotes(p, cliente, lista, dpx);
    camada("numeros");
    for (std::size_t i = 0; i < listaEfeitos.size(); ++i) {
        const EfeitoVisual& e = listaEfeitos[i];
        if (pintorEfeito(e.tipo).numero && efeitoVisivel(e, porId, corte, t))
            numero(p, e, porId, t);
    }
    camada("pings");
    pings(p, t);
    p.restore();

    // The world transform is gone after the restore, so the vignette is laid out by the view's own
    // width and height.
    if (qualidade > 0) {
        camada("vinheta");
        vinheta(p, w, h);
    }
    if (registro)
        registro->fimMs = double(agoraNs() - inicioNs_) / 1e6;
}

namespace {
// Moves `r` one way only (up or down), just past whatever it touches, until it touches nothing. A
// rectangle set exactly `g` from another must not count as touching it again through rounding;
// each pass moves it past at least one more rectangle, so the passes are bounded.
QRectF afastarDosOcupados(QRectF r, const std::vector<QRectF>& ocupados, double g, bool paraBaixo)
{
    const double folga = 1e-6 * std::max(1.0, std::abs(g));
    for (std::size_t passe = 0; passe <= ocupados.size(); ++passe) {
        bool moveu = false;
        // The gap counts as part of each obstacle. With g 3, a box from 110 to 130 over one from
        // 100 to 120 goes down to top 123, and the rest of the pass tests it there.
        for (const QRectF& o : ocupados)
            if (r.bottom() > o.top() - g + folga && r.top() < o.bottom() + g - folga && r.right() > o.left() - g + folga
                && r.left() < o.right() + g - folga) {
                if (paraBaixo)
                    r.moveTop(o.bottom() + g);
                else
                    r.moveBottom(o.top() - g);
                moveu = true;
            }
        if (!moveu)
            break;
    }
    return r;
}
} // namespace

QRectF acimaDosOcupados(QRectF r, const std::vector<QRectF>& ocupados, double g) { return afastarDosOcupados(r, ocupados, g, false); }
QRectF abaixoDosOcupados(QRectF r, const std::vector<QRectF>& ocupados, double g) { return afastarDosOcupados(r, ocupados, g, true); }

// Places labels in the order given; an earlier one never moves for a later one. With g 3, a box
// from 95 to 115 that meets a placed one with top 100 ends at 97.
void separarRotulosHerois(const std::vector<std::pair<int, QRectF>>& rotulos, double g, std::vector<QRectF>& saida,
    std::vector<QRectF>& postos)
{
    saida.clear();
    postos.clear(); // largest top first
    for (const auto& [id, original] : rotulos) {
        QRectF q = original;
        // One walk is enough: the boxes come with the largest top first and `q` only moves up, so
        // ending above one also clears those already passed.
        for (const QRectF& o : postos) {
            // Growing both boxes by half the gap makes any spacing below `g` count as an overlap.
            const QRectF a = q.adjusted(-g / 2, -g / 2, g / 2, g / 2), b = o.adjusted(-g / 2, -g / 2, g / 2, g / 2);
            if (sobrepoe(a, b))
                q.moveBottom(o.top() - g);
        }
        saida.push_back(q);
        // Inserting before the first smaller top keeps the order that the walk above depends on.
        auto pos = std::find_if(postos.begin(), postos.end(), [&](const QRectF& o) { return o.top() < q.top(); });
        postos.insert(pos, q);
    }
}

std::map<int, QRectF> separarRotulosHerois(const std::vector<std::pair<int, QRectF>>& rotulos, double g)
{
    std::vector<QRectF> saida, postos;
    separarRotulosHerois(rotulos, g, saida, postos);
    std::map<int, QRectF> r;
    // When an id appears twice, its later box replaces the earlier one.
    for (std::size_t i = 0; i < rotulos.size(); ++i)
        r[rotulos[i].first] = saida[i];
    return r;
}

// Stores addresses of the list's elements, so the index must be rebuilt once that list changes or
// goes away.
void IndiceUnidades::refazer(const std::vector<UnidadeR>& lista)
{
    pares_.clear();
    for (const UnidadeR& u : lista)
        pares_.emplace_back(u.id, &u);
    std::stable_sort(pares_.begin(), pares_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

const UnidadeR* IndiceUnidades::value(int id, const UnidadeR* padrao) const
{
    // Finds the first entry past `id` and steps back one, so the last unit with a repeated id
    // wins: in 3, 5, 5, 9 a search for 5 gives the second 5. The test against begin covers an
    // empty index and ids below the first.
    auto it = std::upper_bound(pares_.begin(), pares_.end(), id, [](int i, const auto& par) { return i < par.first; });
    return it != pares_.begin() && (it - 1)->first == id ? (it - 1)->second : padrao;
}
