/*
 * Turns match art paths into decoded images and keeps them, with the sizes, pivots and cosmetics
 * that go with them, in process-wide tables. The path rules build a name, carregar() reads its
 * bytes through the `ler` hook and decodes them on a worker thread, and img() then answers from
 * the cache without waiting. Callers asking for a path that is already loading share one future.
 * The worker gets its input by value and touches none of the tables. Quality settings are read
 * when a file's bytes arrive, so a quality change first waits for the loads in progress and then
 * drops what no longer fits.
 */
#include "src/partida/mundo/arte_partida.h"

#include "sim/src/tipo_unidade.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/servicos/arte.h"
#include "src/servicos/ativos_embutidos.h"
#include "src/servicos/limpeza_imagem.h"

#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QStringTokenizer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tipo_unidade = sim::tipo_unidade;

namespace {

const QString art = QStringLiteral("assets/art/");

// Insertion-ordered cache: a null image records a failed load.
struct Cache {
    // Keys in the order they first entered, which aparar() follows to drop the oldest first. It
    // must list exactly the keys of `mapa`.
    QList<QString> ordem;
    QHash<QString, QImage> mapa;
    // True for a failed load as well, which is what separates "tried and unreadable" from "never
    // asked".
    bool tem(const QString& k) const { return mapa.contains(k); }
    void por(const QString& k, const QImage& v)
    {
        // A key stored again keeps its old place, so it is neither listed twice nor made newer.
        if (!mapa.contains(k))
            ordem.append(k);
        mapa.insert(k, v);
    }
    void tirar(const QString& k)
    {
        if (mapa.remove(k))
            ordem.removeOne(k);
    }
    void clear()
    {
        ordem.clear();
        mapa.clear();
    }
};

Cache& cache()
{
    // Built on first use, which lets reiniciar() run during static initialisation.
    static Cache c;
    return c;
}
QHash<QString, QFuture<QImage>>& carregando()
{
    static QHash<QString, QFuture<QImage>> c;
    return c;
}
// Full file size of images decoded smaller, by cache key of the decoded image.
QHash<qint64, QSize>& tamanhoOriginal()
{
    static QHash<qint64, QSize> t;
    return t;
}
QHash<int, std::array<double, 20>>& cromasPorSlot()
{
    static QHash<int, std::array<double, 20>> c;
    return c;
}
Json& pivos()
{
    static Json p = Json::object();
    return p;
}
std::optional<QFuture<void>>& cargaPivos()
{
    static std::optional<QFuture<void>> c;
    return c;
}

const QStringList skinsEmbutidas = { "aegis_eclipse", "mirel_coral", "torvak_obsidiana", "vex_aurora", "kiro_neon",
    "nyra_sakura", "oryn_jade", "bront_cromo", "ishka_tempestade", "sylwen_outono", "drazhen_meteorito", "eiruna_prisma",
    "kaurvek_ametista", "nualis_aurora", "omirra_coral", "thalvek_crepusculo", "vaelka_luar", "velrion_solsticio" };

// The first built-in skin whose id starts with the hero's id and an underscore: "vex" gives
// "vex_aurora". Empty when the hero has none.
QString skinReserva(const QString& heroi)
{
    for (const QString& s : skinsEmbutidas)
        if (s.section(QLatin1Char('_'), 0, 0) == heroi)
            return s;
    return {};
}

// Any number but 0 gives "umbra", the neutral 2 included, so callers must not use the word for
// neutral units.
QString palavraTime(int time) { return time == 0 ? QStringLiteral("aurora") : QStringLiteral("umbra"); }

bool ehAtlasHeroi(const QString& c)
{
    return (c.startsWith(art + "herois/") || c.startsWith(art + "skins/")) && c.contains("/anim_");
}
bool ehAtlasUnidade(const QString& c) { return c.startsWith(art + "unidades/") && c.contains("_anim_"); }
bool ehMonstroGrande(const QString& c)
{
    if (!ehAtlasUnidade(c))
        return false;
    // The slash before and "_anim_" after make the whole file name count: "sentinela_anim_idle"
    // matches, "sentinela_brasa_anim_idle" does not.
    for (const char* n : { "colosso", "sentinela", "fera_furia", "fera_fluxo" })
        if (c.contains(QLatin1Char('/') + QLatin1String(n) + QLatin1String("_anim_")))
            return true;
    return false;
}
bool ehImagemTema(const QString& c) { return c.startsWith(art + "temas/") || c.startsWith(art + "arenas/"); }
// Wider than the atlas tests above: still sprites and expression sheets count too, so
// conservarAnimacoes() can release everything tied to a hero.
bool ehAnimacao(const QString& c)
{
    return c.contains("/anim_") || c.contains("_anim_") || c.contains("/expressoes.") || c.contains("/sprite_");
}

struct Decodificada {
    QImage img;
    // Left invalid when the image was decoded at its own size.
    QSize original;
};

// Runs on a worker thread. `largura` 0 keeps the file's width; `escalaTex` < 1 shrinks large
// theme images. Files that declare no size or a side above the limit are refused unread.
Decodificada decodificar(QByteArray bytes, int largura, double escalaTex)
{
    QSize tam, alvo;
    // The reader calls this with the declared size. Besides answering with the target, it leaves
    // both sizes in `tam` and `alvo` for the comparison at the end.
    const auto escolher = [&](QSize t) {
        tam = alvo = t;
        // A reduced scale wins over `largura`. At 0.5 a 2048x1024 image becomes 1024x512, while
        // one whose longer side is 511 or less keeps its size.
        if (escalaTex < 1.0) {
            const int longo = std::max(t.width(), t.height());
            if (longo > 511) {
                if (t.width() >= t.height())
                    alvo = QSize(int(std::lround(t.width() * escalaTex)),
                        std::max(1, int(std::lround(t.height() * t.width() * escalaTex / t.width()))));
                else
                    alvo = QSize(std::max(1, int(std::lround(t.width() * t.height() * escalaTex / t.height()))),
                        int(std::lround(t.height() * escalaTex)));
            }
        } else if (largura > 0 && largura != t.width()) {
            // The height follows the proportion, so 1152x768 at width 384 becomes 384x256. A
            // narrower file gets the larger target too, and the floor of 1 keeps a very flat image
            // from losing its height.
            alvo = QSize(largura, std::max(1, int(std::lround(double(t.height()) * largura / t.width()))));
        }
        alvo = alvo.boundedTo(QSize(ArtePartida::ladoMaximo, ArtePartida::ladoMaximo));
        return alvo;
    };
    // Pack art is outside input: the one checked reader, with the match's own side limit.
    QImage img = limpezaImagem::ler(bytes, { .bytes = ArtePartida::bytesMaximo, .lado = ArtePartida::ladoMaximo, .escolher = escolher });
    if (img.isNull())
        return {};
    // One format for the whole cache, converted before the cache key is taken, since the
    // conversion can produce an image with another key.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return { img, alvo != tam ? tam : QSize() };
}

// The body of one load. Path and promise are taken by value because the coroutine goes on after
// carregar() has moved past the call.
QCoro::Task<> executarCarga(QString caminho, std::shared_ptr<QPromise<QImage>> promessa)
{
    QImage resultado;
    // An exception from the read or the decode ends as a null image, so the promise is still
    // fulfilled and its waiters resume.
    try {
        auto leitura = ArtePartida::pacotes().ler(caminho);
        const QByteArray bytes = co_await leitura;
        if (!bytes.isEmpty()) {
            const bool tema = ehImagemTema(caminho);
            const double escala = ArtePartida::escalaTexturas();
            int largura = 0;
            // Theme images at a reduced scale are sized by that scale alone. Otherwise small units
            // decode at width 384 on each level, while heroes and big monsters take 384, 576 or
            // the file's width for levels 0, 1 and 2.
            if (!(tema && escala < 1.0)) {
                if (ehAtlasUnidade(caminho) && !ehMonstroGrande(caminho))
                    largura = 384;
                else if (ehAtlasHeroi(caminho) || ehMonstroGrande(caminho))
                    largura = ArtePartida::nivel() == 0 ? 384 : ArtePartida::nivel() == 1 ? 576
                                                                                          : 0;
            }
            QFuture<Decodificada> fd = QtConcurrent::run(decodificar, bytes, largura, tema ? escala : 1.0);
            const Decodificada d = co_await fd;
            resultado = d.img;
            // Copies of a QImage share its cache key, so proporcaoTextura() can find the file's
            // size from the image alone.
            if (!d.img.isNull() && d.original.isValid())
                tamanhoOriginal().insert(d.img.cacheKey(), d.original);
        }
    } catch (...) {
        resultado = QImage();
    }
    // The order matters: the image is cached before the entry leaves `carregando`, so conhecida()
    // sees no gap, and both happen before the promise finishes, so a resumed waiter finds img()
    // filled.
    cache().por(caminho, resultado);
    carregando().remove(caminho);
    promessa->addResult(resultado);
    promessa->finish();
}

} // namespace

ArtePartida::Pacotes& ArtePartida::pacotes()
{
    static Pacotes p;
    return p;
}
QHash<QString, QString> ArtePartida::skinsDaPartida;

namespace {
QCoro::Task<QByteArray> lerPadrao(QString c)
{
    auto t = leitorAtivos().load(c);
    co_return co_await t;
}
// Installs the default hooks during static initialisation. It must stay below the definition of
// `skinsDaPartida`, which reiniciar() clears, because objects in one file are constructed in the
// order written.
struct IniciarHooks {
    IniciarHooks() { ArtePartida::reiniciar(); }
} iniciarHooks;
} // namespace

void ArtePartida::reiniciar()
{
    // By default files come from the application's asset reader, none is reported missing and no
    // chroma is known.
    pacotes().ler = lerPadrao;
    pacotes().faltando = [](const QString&) { return false; };
    pacotes().croma = [](const QString&) { return std::optional<Croma>(); };
    cache().clear();
    carregando().clear();
    tamanhoOriginal().clear();
    cromasPorSlot().clear();
    skinsDaPartida.clear();
    pivos() = Json::object();
    cargaPivos().reset();
    nivel_ = 2;
    escala_ = 1.0;
    geracao_ = 0;
}

// Empty parts are refused too, which rules out "assets/art//x.png", a trailing slash and the bare
// "assets/art/".
bool ArtePartida::caminhoValido(const QString& c)
{
    // The colon rules out drive letters and URL schemes, the backslash a second kind of separator.
    if (!c.startsWith(art) || c.contains(QLatin1Char('\\')) || c.contains(QLatin1Char(':')))
        return false;
    // Part by part without building a list: a map theme asks this for each of its files.
    for (const QStringView p : QStringTokenizer(c, QLatin1Char('/')))
        if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String("."))
            return false;
    for (const QChar ch : c)
        if (ch.unicode() < 0x20)
            return false;
    return true;
}

QCoro::Task<QImage> ArtePartida::carregar(QString caminho)
{
    // A cached failure is answered with its null image and not read again until
    // esquecerFaltantes() drops it.
    if (cache().tem(caminho))
        co_return cache().mapa.value(caminho);
    if (!caminhoValido(caminho)) {
        // A refused path is recorded as a failure, so asking again costs one lookup and never
        // reaches the hooks.
        cache().por(caminho, QImage());
        co_return QImage();
    }
    // Deliberately not cached: once the hook stops reporting the file as missing, the next call
    // reads it.
    if (const auto& faltando = pacotes().faltando; faltando && faltando(caminho))
        co_return QImage();
    auto it = carregando().find(caminho);
    QFuture<QImage> f;
    if (it != carregando().end()) {
        f = *it;
    } else {
        auto promessa = std::make_shared<QPromise<QImage>>();
        promessa->start();
        f = promessa->future();
        // The future must be registered before the load starts. The coroutine runs at once up to
        // its first suspension and could even finish there, removing its entry; inserting it
        // afterwards would leave a finished load listed as running.
        carregando().insert(caminho, f);
        executarCarga(caminho, promessa);
    }
    if (f.isFinished())
        co_return f.result();
    co_return co_await f;
}

// Starts no load: null means never loaded, failed or dropped.
QImage ArtePartida::img(const QString& caminho) { return cache().mapa.value(caminho); }

bool ArtePartida::conhecida(const QString& caminho)
{
    if (cache().tem(caminho) || carregando().contains(caminho))
        return true;
    const auto& faltando = pacotes().faltando;
    return faltando && faltando(caminho);
}

QCoro::Task<> ArtePartida::preCarregar(QStringList caminhos, std::function<void(double)> progresso)
{
    auto pivos = carregarPivos();
    // Pivots come first, so they are in place when the progress reaches 1.
    co_await pivos;
    // Duplicates would count as extra steps in the progress.
    caminhos.removeDuplicates();
    if (caminhos.isEmpty()) {
        if (progresso)
            progresso(1.0);
        co_return;
    }
    struct Estado {
        QStringList lista;
        int proximo = 0, feitos = 0;
        std::function<void(double)> progresso;
    };
    auto e = std::make_shared<Estado>(Estado { caminhos, 0, 0, std::move(progresso) });
    // The state is passed as a parameter and not captured: parameters live in the coroutine's
    // frame, while captures would live in the lambda object.
    auto trabalhador = [](std::shared_ptr<Estado> e) -> QCoro::Task<> {
        while (e->proximo < e->lista.size()) {
            // The index advances before the wait, so no two workers take the same path.
            const QString c = e->lista.at(e->proximo++);
            auto carga = carregar(c);
            co_await carga;
            // Failed loads count as well, so the progress still reaches 1; with 10 of 40 paths
            // done it reports 0.25.
            ++e->feitos;
            if (e->progresso)
                e->progresso(double(e->feitos) / e->lista.size());
        }
    };
    // All four start here, before the first wait, so up to four files load at a time.
    auto t1 = trabalhador(e), t2 = trabalhador(e), t3 = trabalhador(e), t4 = trabalhador(e);
    co_await t1;
    co_await t2;
    co_await t3;
    co_await t4;
}

QStringList ArtePartida::listaDaPartida(const QString& arena, const QList<std::pair<QString, int>>& roster, const QString& tema)
{
    static const QStringList anims = { "idle", "walk", "attack", "s1", "s2", "ult", "death", "s3" };
    QStringList l;
    for (const auto& [heroi, skin] : roster) {
        l << expressoes(heroi, skin);
        for (const char* pose : { "parado", "andar1", "andar2", "ataque" })
            l << sprite(heroi, skin, QLatin1String(pose));
        for (const QString& a : anims)
            l << atlasHeroi(heroi, skin, a);
    }
    for (int tipo : { 1, 2, 3, 4, 5, 11, 12 })
        for (int time : { 0, 1 })
            l << unidade(tipo, time, 0);
    for (int tipo : { 6, 7 })
        for (int v : { 0, 1 })
            l << unidade(tipo, 2, v);
    // -1 is the plain sentinel, 0 to 3 the named ones, and 4 falls through to "sentinela_ancia" in
    // unidade().
    for (int v : { -1, 0, 1, 2, 3, 4 })
        l << unidade(8, 2, v);
    l << unidade(9, 2, 0);
    l << TemasMapa::de(tema, arena).arquivos();
    l << Emotes::arquivos();
    for (int tipo : { 1, 2, 3, 12, 6, 7, 8, 9 }) {
        // Pairs of team and variant. One pair is enough for the sentinel, whose variants share an
        // atlas.
        QList<std::pair<int, int>> tv;
        if (tipo_unidade::tropa(tipo))
            tv = { { 0, 0 }, { 1, 0 } };
        else if (tipo == tipo_unidade::feraPequena || tipo == tipo_unidade::feraBuff)
            tv = { { 2, 0 }, { 2, 1 } };
        else
            tv = { { 2, 0 } };
        for (const auto& [time, v] : tv)
            for (const char* a : { "idle", "walk", "attack", "death" })
                l << atlasUnidade(tipo, time, v, QLatin1String(a));
    }
    for (const char* n : { "impacto_fisico", "impacto_magico", "impacto_verdadeiro", "impacto_critico", "cura", "escudo_quebra",
             "escudo_ativo", "abate", "queda_torre", "estrela_ascensao" })
        l << vfx(QLatin1String(n));
    for (const char* i : { "lamina_eclipse", "brasa_viva", "couraca_cardos", "egide_crepusculo", "botas_relampago", "coroa_colheita" })
        l << iconeItem(QLatin1String(i));
    // The path rules answer a refused id with an empty string; those are dropped together here.
    l.removeAll(QString());
    return l;
}

void ArtePartida::conservarAnimacoes(const QStringList& manter)
{
    const QSet<QString> m(manter.begin(), manter.end());
    // A copy, because tirar() changes `ordem` during the loop.
    const QList<QString> chaves = cache().ordem;
    for (const QString& k : chaves)
        if (ehAnimacao(k) && !m.contains(k))
            cache().tirar(k);
}

// Lets unreadable files be tried again, for instance after new content arrives. Resetting the
// pivot future makes the next carregarPivos() read its documents again.
void ArtePartida::esquecerFaltantes()
{
    const QList<QString> chaves = cache().ordem;
    for (const QString& k : chaves)
        if (cache().mapa.value(k).isNull())
            cache().tirar(k);
    cargaPivos().reset();
}

// How many file pixels one decoded pixel covers on each axis: a 2048-wide file decoded at 1024
// gives 2.0. Images at their own size, and those not in the table, give 1.0.
std::pair<double, double> ArtePartida::proporcaoTextura(const QImage& img)
{
    auto it = tamanhoOriginal().constFind(img.cacheKey());
    if (img.isNull() || it == tamanhoOriginal().constEnd())
        return { 1.0, 1.0 };
    return { double(it->width()) / img.width(), double(it->height()) / img.height() };
}

QCoro::Task<> ArtePartida::definirQualidade(int nivel, double escala)
{
    nivel = std::clamp(nivel, 0, 2);
    // A NaN would pass through the clamp and never compare equal, so non-finite scales become 1.0.
    escala = std::isfinite(escala) ? std::clamp(escala, 0.5, 1.0) : 1.0;
    if (nivel == nivel_ && escala == escala_)
        co_return;
    // Loads in progress may have been decoded with the old settings. Waiting puts them in the
    // cache before the sweep below; otherwise they would land after it at the old size.
    const QList<QFuture<QImage>> pendentes = carregando().values();
    for (QFuture<QImage> f : pendentes)
        if (!f.isFinished())
            co_await f;
    const bool mudouNivel = nivel != nivel_, mudouEscala = escala != escala_;
    nivel_ = nivel;
    escala_ = escala;
    // The counter follows the texture scale alone; a change of level leaves it as it is.
    if (mudouEscala)
        ++geracao_;
    const QList<QString> chaves = cache().ordem;
    for (const QString& k : chaves) {
        // Level changes affect atlases and scale changes affect theme images, so the rest of the
        // cache survives. Dropped images are decoded anew when next loaded.
        if ((mudouNivel && (k.contains("/anim_") || k.contains("_anim_"))) || (mudouEscala && ehImagemTema(k))) {
            tamanhoOriginal().remove(cache().mapa.value(k).cacheKey());
            cache().tirar(k);
        }
    }
}

void ArtePartida::definirCosmeticosDaPartida(const Json& roster)
{
    // Cleared before the check, so a roster that is not an array leaves the match without
    // cosmetics instead of with the previous ones.
    skinsDaPartida.clear();
    cromasPorSlot().clear();
    if (!roster.is_array())
        return;
    for (const Json& e : roster) {
        if (!e.is_object())
            continue;
        const Json& h = json::em(e, "heroi");
        const Json& s = json::em(e, "skin");
        if (h.is_string() && s.is_string()) {
            const QString skin = qs(s.get<std::string>());
            // An id ending in "_classica" is ignored unless it is a built-in skin, which leaves
            // pastaHeroi() to its fallbacks.
            if (!skin.isEmpty() && (skinsEmbutidas.contains(skin) || !skin.endsWith(QLatin1String("_classica"))))
                skinsDaPartida.insert(qs(h.get<std::string>()), skin);
        }
        const Json& c = json::em(e, "croma");
        const auto slot = json::numero(e, "slot");
        // The range check keeps the conversion to int defined.
        if (c.is_string() && slot && std::isfinite(*slot) && std::abs(*slot) < 1e6 && pacotes().croma) {
            if (auto cd = pacotes().croma(qs(c.get<std::string>()))) {
                // A chroma belongs to one skin: it is taken when the entry wears that skin or
                // names none.
                if (!s.is_string() || cd->skin == qs(s.get<std::string>()))
                    cromasPorSlot().insert(int(*slot), cd->matriz);
            }
        }
    }
}

std::optional<std::array<double, 20>> ArtePartida::cromaDoSlot(int slot)
{
    auto it = cromasPorSlot().constFind(slot);
    if (it == cromasPorSlot().constEnd())
        return std::nullopt;
    return *it;
}

QCoro::Task<> ArtePartida::carregarPivos()
{
    if (!cargaPivos()) {
        auto promessa = std::make_shared<QPromise<void>>();
        promessa->start();
        // Stored before the load starts, so later callers join it instead of reading again.
        cargaPivos() = promessa->future();
        auto carga = [](std::shared_ptr<QPromise<void>> promessa) -> QCoro::Task<> {
            pivos() = Json::object();
            if (auto b = ativosEmbutidos::ler(QStringLiteral("assets/art/pivos.json")))
                lerPivos(*b, true);
            // The pack's document goes over the built-in one. If it is missing or its read throws,
            // the built-in table stands.
            if (!pacotes().faltando || !pacotes().faltando(QStringLiteral("dados/pivos.json"))) {
                try {
                    auto leitura = pacotes().ler(QStringLiteral("dados/pivos.json"));
                    const QByteArray b = co_await leitura;
                    lerPivos(b, false);
                } catch (...) {
                }
            }
            // Outside the try block, so a failed read also releases the waiters.
            promessa->finish();
        };
        carga(promessa);
    }
    // A copy, since esquecerFaltantes() may reset the stored future during the wait.
    QFuture<void> f = *cargaPivos();
    if (!f.isFinished())
        co_await f;
}

void ArtePartida::lerPivos(const QByteArray& bytes, bool substituir)
{
    auto j = lerJsonLimitado(bytes);
    if (!j || !j->is_object())
        return;
    if (substituir) {
        pivos() = std::move(*j);
        return;
    }
    // Merged by top-level key: a pack's entry replaces the whole entry of that key, including
    // animations it does not list.
    for (auto it = j->begin(); it != j->end(); ++it)
        pivos()[it.key()] = it.value();
}

// Returns the pivot height for the animation and direction, then the entry's "corpo" value;
// unknown keys give 0.93 and 0.88.
std::pair<double, double> ArtePartida::pivo(const QString& chave, const QString& animacao, int direcao)
{
    const Json& e = json::em(pivos(), chave.toStdString());
    if (!e.is_object())
        return { 0.93, 0.88 };
    const Json* l = &json::em(e, animacao.toStdString());
    // An animation without its own list uses the one for "idle".
    if (!e.contains(animacao.toStdString()))
        l = &json::em(e, "idle");
    double y = 0.93;
    if (l->is_array() && !l->empty()) {
        // Directions past the list use its last value: with five values, direction 7 reads index
        // 4.
        const int i = std::clamp(direcao, 0, int(l->size()) - 1);
        const Json& v = (*l)[size_t(i)];
        if (v.is_number() && std::isfinite(v.get<double>()))
            y = v.get<double>();
    }
    return { y, json::numeroOu(e, "corpo", 0.88) };
}

// For skin 1 the folder is the match's chosen skin, then the hero's built-in one, then the base
// folder. Other numbers go straight to the base folder.
QString ArtePartida::pastaHeroi(const QString& heroi, int skin)
{
    if (!idDeArteValido(heroi))
        return {};
    if (skin == 1) {
        const QString s = skinsDaPartida.value(heroi);
        if (idDeArteValido(s)) {
            const QString pasta = art + "skins/" + s;
            // This one sprite stands for the whole folder: if it is missing, the skin is passed
            // over so the hero does not appear half dressed.
            if (!pacotes().faltando(pasta + "/sprite_parado.png"))
                return pasta;
        }
        const QString r = skinReserva(heroi);
        if (!r.isEmpty() && !pacotes().faltando(art + "skins/" + r + "/sprite_parado.png"))
            return art + "skins/" + r;
    }
    return art + "herois/" + heroi;
}

namespace {
// Keeps an empty folder empty, so a refused hero does not yield a path such as "/expressoes.webp".
QString naPasta(const QString& pasta, const QString& resto) { return pasta.isEmpty() ? QString() : pasta + resto; }
} // namespace

QString ArtePartida::atlasHeroi(const QString& h, int s, const QString& a)
{
    return idDeArteValido(a) ? naPasta(pastaHeroi(h, s), "/anim_" + a + ".webp") : QString();
}
QString ArtePartida::sprite(const QString& h, int s, const QString& pose)
{
    return idDeArteValido(pose) ? naPasta(pastaHeroi(h, s), "/sprite_" + pose + ".png") : QString();
}
QString ArtePartida::expressoes(const QString& h, int s) { return naPasta(pastaHeroi(h, s), "/expressoes.webp"); }
QString ArtePartida::iconeHeroi(const QString& h) { return idDeArteValido(h) ? art + "herois/" + h + "/icone.webp" : QString(); }
QString ArtePartida::iconeItem(const QString& i) { return Arte::item(i); }
QString ArtePartida::iconeSkill(const QString& h, const QString& s) { return Arte::skill(h, s); }
QString ArtePartida::iconeCentelha(const QString& id) { return Arte::centelha(id); }
QString ArtePartida::liga(const QString& id) { return Arte::liga(id); }
QString ArtePartida::vfx(const QString& n) { return idDeArteValido(n) ? art + "efeitos/combate/" + n + ".webp" : QString(); }

QString ArtePartida::unidade(int tipo, int time, int variante)
{
    const QString u = art + "unidades/";
    const QString t = palavraTime(time);
    switch (tipo) {
    case tipo_unidade::tropaCorpo:
        return u + "eco_" + t + "_corpo.png";
    case tipo_unidade::tropaDistancia:
        return u + "eco_" + t + "_distancia.png";
    case tipo_unidade::tropaCerco:
        return u + "eco_" + t + "_cerco.png";
    case tipo_unidade::torre:
        return u + "torre_" + t + ".png";
    case tipo_unidade::nucleo:
        return u + "nucleo_" + t + ".png";
    case tipo_unidade::feraPequena:
        return u + "fera_pequena_" + (variante == 1 ? "2" : "1") + ".png";
    case tipo_unidade::feraBuff:
        return u + (variante == 1 ? "fera_fluxo.png" : "fera_furia.png");
    case tipo_unidade::sentinela: {
        static const char* nomes[] = { "brasa", "mare", "vendaval", "rocha" };
        if (variante == -1)
            return u + "sentinela.png";
        if (variante >= 0 && variante <= 3)
            return u + "sentinela_" + nomes[variante] + ".png";
        return u + "sentinela_ancia.png";
    }
    case tipo_unidade::colosso:
        return u + "colosso.png";
    case tipo_unidade::inibidor:
        return u + "inibidor_" + t + ".png";
    case tipo_unidade::superTropa:
        return u + "eco_" + t + "_super.png";
    default:
        return {};
    }
}

QString ArtePartida::atlasUnidade(int tipo, int time, int variante, const QString& animacao)
{
    if (!idDeArteValido(animacao))
        return {};
    // The sentinel's variants differ in their still image but share one set of atlases.
    QString c = tipo == tipo_unidade::sentinela ? art + "unidades/sentinela.png" : unidade(tipo, time, variante);
    // "eco_aurora_corpo.png" with "walk" becomes "eco_aurora_corpo_anim_walk.webp". An unknown
    // type stays empty, as there is no ".png" to replace.
    return c.replace(QLatin1String(".png"), "_anim_" + animacao + ".webp");
}

// Failed loads take no bytes but are dropped as well when they are older than the images that must
// go.
void ArtePartida::aparar(qint64 bytes)
{
    qint64 total = bytesEmCache();
    const QList<QString> chaves = cache().ordem;
    for (const QString& k : chaves) {
        if (total <= bytes)
            break;
        const QImage img = cache().mapa.value(k);
        total -= img.sizeInBytes();
        tamanhoOriginal().remove(img.cacheKey());
        cache().tirar(k);
    }
}

qint64 ArtePartida::bytesEmCache()
{
    qint64 n = 0;
    for (const QImage& i : cache().mapa)
        n += i.sizeInBytes();
    return n;
}

std::optional<Json> lerJsonLimitado(const QByteArray& bytes, int profundidadeMaxima)
{
    return json::lerExterno(bytes, profundidadeMaxima);
}
