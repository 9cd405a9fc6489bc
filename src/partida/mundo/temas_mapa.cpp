/*
 * Parses a JSON theme document into one registry and reads typed values out of each theme, with a
 * default when a field is absent or of the wrong type. The registry starts as a copy of the
 * built-in document, and carregar then reads the loaded document over it; when that cannot be
 * read, the present themes stay. Lookups work at any time, but see the loaded themes only after
 * carregar has been awaited, which garantir does itself. garantir also loads the ground image and
 * puts a theme without one in semArte, which de and sortear then avoid.
 */
#include "src/partida/mundo/temas_mapa.h"

#include "src/pacotes/leitor_ativos.h"
#include "src/partida/mundo/arte_partida.h"
#include "ui/tema/cores_partida.h"

#include <QFile>
#include <QFuture>
#include <QPromise>

#include <QHash>
#include <QSet>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE has to be used outside any namespace, so this wrapper stays at global scope.
// embutido calls it before it opens the ":/" path, which may not be registered otherwise.
static void iniciarRecursosMundo() { Q_INIT_RESOURCE(mundo_dados); }

namespace {

// A string gives its contents, null gives an empty string, and other values give their JSON text,
// so the number 3 becomes "3".
QString texto(const Json& v)
{
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_null())
        return {};
    return qs(v.dump());
}

// Only real JSON numbers count: the string "1.5" gives none, and the caller's value_or default
// then applies.
std::optional<double> numero(const Json& v)
{
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

const Json& membro(const Json& j, const char* k) { return json::em(j, k); }

struct Registro {
    // Theme ids in document order, which the hash does not keep. sortear picks by position, so the
    // same seed gives the same theme for the same document.
    QList<QString> ordem;
    QHash<QString, TemaMapa> temas;
    // Arena to theme id. These four pairs stand until a document has a "nativos" object, which
    // replaces the whole map rather than adding to it.
    QHash<QString, QString> nativos { { "vale", "vale" }, { "gelo", "gelo" }, { "ponte", "ponte" }, { "ruina", "ruina" } };
    Json base = Json::object();
    // Ids whose ground image could not be used. Reading a new document leaves this set alone;
    // reiniciar empties it.
    QSet<QString> semArte;
    bool carregado = false;
    // The load in progress or done, shared by all callers of carregar so that they start one read
    // between them.
    std::optional<QFuture<void>> carga;
};

bool lerEm(Registro& r, const QByteArray& texto);

// The built-in document, read once: starting over copies it rather than parsing it again.
const Registro& embutido()
{
    // Built on first use and then constant. If the resource cannot be opened or parsed, the
    // registry has no themes and nativo falls back to an empty "vale".
    static const Registro r = [] {
        Registro novo;
        iniciarRecursosMundo();
        QFile f(QStringLiteral(":/mundo/temas_mapa.json"));
        if (f.open(QIODevice::ReadOnly))
            lerEm(novo, f.readAll());
        return novo;
    }();
    return r;
}

Registro& reg()
{
    // The working registry is a copy, so changes to it leave the built-in one intact for
    // reiniciar.
    static Registro r = embutido();
    return r;
}

// Reads a theme document; the document's "base" and "nativos" apply even without themes.
bool lerEm(Registro& r, const QByteArray& bytes)
{
    const auto j = lerJsonLimitado(bytes);
    if (!j || !j->is_object())
        return false;
    // Both blocks are type-checked before anything is stored, so a wrong type in either one leaves
    // the registry untouched. These are references into *j, which must outlive them.
    const Json& base = membro(*j, "base");
    const Json& temas = membro(*j, "temas");
    if (!(base.is_null() || base.is_object()) || !(temas.is_null() || temas.is_array()))
        return false;
    r.base = base.is_object() ? base : Json::object();
    const Json& nativos = membro(*j, "nativos");
    if (nativos.is_object()) {
        r.nativos.clear();
        for (auto it = nativos.begin(); it != nativos.end(); ++it)
            r.nativos.insert(qs(it.key()), texto(it.value()));
    }
    QList<QString> ordem;
    QHash<QString, TemaMapa> mapa;
    if (temas.is_array()) {
        for (const Json& t : temas) {
            if (!t.is_object())
                continue;
            const QString id = texto(membro(t, "id"));
            // With a repeated id the first occurrence fixes its place in the order and the last
            // one supplies the data.
            if (!mapa.contains(id))
                ordem.append(id);
            mapa.insert(id, TemaMapa(id, t));
        }
    }
    // By here base and nativos are already stored, so false at this point means only that the
    // previous themes were kept.
    if (mapa.isEmpty())
        return false;
    r.ordem = ordem;
    r.temas = mapa;
    return true;
}

// The path is taken by value so that the coroutine frame owns it while the read is suspended.
QCoro::Task<QByteArray> lerTemasPadrao(QString c)
{
    auto t = leitorAtivos().load(c);
    co_return co_await t;
}

} // namespace

// The digits are read as one number, 0xAARRGGBB. "#1b241c" has 7 characters, so alpha FF is added
// and gives 0xFF1B241C; "#801b241c" brings its own alpha of 0x80.
std::optional<QColor> lerCor(const Json& v)
{
    if (!v.is_string())
        return std::nullopt;
    const std::string s = v.get<std::string>();
    // 17 characters are the '#' and 16 digits, the most that fit in the 64-bit number below.
    if (s.size() < 2 || s[0] != '#' || s.size() > 17)
        return std::nullopt;
    quint64 n = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        n = n * 16 + quint64(d);
    }
    if (s.size() == 7)
        n |= quint64(0xFF) << 24; // "#rrggbb" is opaque
    // Only the low 32 bits are kept. fromRgba is needed because the plain QColor(QRgb) constructor
    // ignores alpha.
    return QColor::fromRgba(QRgb(n));
}

// The JSON sits behind a shared pointer to const, so copies of a theme, which the registry hands
// out by value, share one block.
TemaMapa::TemaMapa(QString id, Json dados)
    : id_(std::move(id))
    , dados_(std::make_shared<const Json>(std::move(dados)))
{
}

QString TemaMapa::nome(const QString& lingua) const
{
    const Json& n = membro(dados(), "nome");
    if (!n.is_object())
        return id_;
    // The asked language comes first, then English, then Portuguese: asking for "es" where only
    // "en" and "pt" exist gives the "en" name. With none of them the id serves as the name.
    for (const std::string k : { lingua.toStdString(), std::string("en"), std::string("pt") })
        if (n.contains(k))
            return texto(n.at(k));
    return id_;
}

QStringList TemaMapa::plantas() const
{
    QStringList l;
    const Json& p = membro(dados(), "plantas");
    if (p.is_array())
        for (const Json& v : p)
            l << texto(v);
    return l;
}

QString TemaMapa::pasta() const
{
    // A "pasta" in the document replaces the whole default folder; it is not appended to it.
    const Json& p = membro(dados(), "pasta");
    return p.is_null() ? QStringLiteral("assets/art/temas/") + id_ : texto(p);
}

QString TemaMapa::caminho(const QString& arquivo) const
{
    const QString c = pasta() + QLatin1Char('/') + arquivo;
    return ArtePartida::caminhoValido(c) ? c : QString();
}

QString TemaMapa::textura(const QString& tipo) const
{
    // at() needs an object that has the key, so both are checked first. An empty result means
    // there is no texture of this kind.
    const Json& t = membro(dados(), "tiles");
    if (!t.is_object() || !t.contains(tipo.toStdString()))
        return {};
    return caminho(texto(t.at(tipo.toStdString())));
}

std::optional<double> TemaMapa::brilhoTex(const QString& tipo) const
{
    return numero(json::em(membro(dados(), "brilho_tex"), tipo.toStdString()));
}

QColor TemaMapa::paleta(const QString& chave, QColor padrao) const
{
    return lerCor(json::em(membro(dados(), "paleta"), chave.toStdString())).value_or(padrao);
}

QString TemaMapa::decorCodigo() const
{
    const Json& c = membro(dados(), "decor_codigo");
    return c.is_null() ? QStringLiteral("arvore") : texto(c);
}

// The list is parsed on the first call. The list and its flag are shared pointers, so copies of
// the theme reuse that parse, and the returned reference holds while one of them lives.
const QList<DecorTema>& TemaMapa::decor() const
{
    if (!*decorFeito_) {
        *decorFeito_ = true;
        const Json& d = membro(dados(), "decor");
        if (d.is_array()) {
            for (const Json& e : d) {
                if (!e.is_object())
                    continue;
                DecorTema t;
                t.arq = texto(membro(e, "arq"));
                const Json& papel = membro(e, "papel");
                t.papel = papel.is_null() ? QStringLiteral("borda") : texto(papel);
                const double peso = numero(membro(e, "peso")).value_or(1.0);
                // The weight is cut to a whole number from 1 to 9: 3.7 gives 3, 0 gives 1 and 50
                // gives 9. Clamping comes before the cast because a huge double does not fit an
                // int.
                t.peso = int(std::clamp(std::trunc(peso), 1.0, 9.0));
                t.luz = json::verdade(e, "luz");
                decor_->append(t);
            }
        }
    }
    return *decor_;
}

// Entries whose path caminho refuses are dropped, so the result can be shorter than the JSON array
// and positions need not match.
QStringList TemaMapa::arbustos() const
{
    QStringList l;
    const Json& a = membro(dados(), "arbustos");
    if (a.is_array())
        for (const Json& v : a)
            if (const QString c = caminho(texto(v)); !c.isEmpty())
                l << c;
    return l;
}

QColor TemaMapa::corArbusto() const { return lerCor(membro(dados(), "cor_arbusto")).value_or(coresPartida().mapa.arbusto); }

std::pair<QColor, QColor> TemaMapa::detalhes() const
{
    const std::pair<QColor, QColor> padrao { coresPartida().mapa.detalheEscuro, coresPartida().mapa.detalheClaro };
    const Json& d = membro(dados(), "detalhes");
    // Indexing a const array past its end is undefined, so fewer than two entries gives both
    // defaults. From two on, each colour falls back by itself.
    if (!d.is_array() || d.size() < 2)
        return padrao;
    return { lerCor(d[0]).value_or(padrao.first), lerCor(d[1]).value_or(padrao.second) };
}

std::pair<QColor, double> TemaMapa::terra() const
{
    const Json& t = membro(dados(), "terra");
    if (!t.is_object())
        return { coresPartida().mapa.terra, 0.55 };
    return { lerCor(membro(t, "cor")).value_or(coresPartida().mapa.terra),
        std::clamp(numero(membro(t, "alfa")).value_or(0.55), 0.0, 1.0) };
}

// No value means the theme has no "mata" block. Within a block each missing shade takes its own
// default.
std::optional<std::tuple<QColor, QColor, QColor>> TemaMapa::mata() const
{
    const Json& m = membro(dados(), "mata");
    if (!m.is_object())
        return std::nullopt;
    return std::make_tuple(lerCor(membro(m, "claro")).value_or(coresPartida().mapa.mataClara),
        lerCor(membro(m, "medio")).value_or(coresPartida().mapa.mataMedia),
        lerCor(membro(m, "escuro")).value_or(coresPartida().mapa.mataEscura));
}

// The upper bounds hold whatever the document says: a "veu_mata" of 1 comes back as 0.6, and a
// "veu_parede" of 1 as 0.8.
double TemaMapa::veuMata() const { return std::clamp(numero(membro(dados(), "veu_mata")).value_or(0.12), 0.0, 0.6); }
double TemaMapa::veuParede() const { return std::clamp(numero(membro(dados(), "veu_parede")).value_or(0.38), 0.0, 0.8); }

std::optional<std::pair<QColor, double>> TemaMapa::luz() const
{
    const Json& l = membro(dados(), "luz");
    if (!l.is_object())
        return std::nullopt;
    const double a = numero(membro(l, "alfa")).value_or(0.0);
    // A missing, zero or negative alpha means no light at all, so callers get a value only when
    // there is something to draw.
    if (!(a > 0))
        return std::nullopt;
    return std::make_pair(lerCor(membro(l, "cor")).value_or(QColor(Qt::black)), std::min(a, 1.0));
}

// Particle kind, colour and speed. A negative speed makes MundoPintor::ambiente move the particles
// up the screen. The "::" is needed because the member paleta hides the global function.
std::tuple<QString, QColor, double> TemaMapa::clima() const
{
    const Json& c = membro(dados(), "clima");
    if (!c.is_object())
        return { QStringLiteral("pontos"), ::paleta().ciano, -10.0 };
    const Json& p = membro(c, "particula");
    return { p.is_null() ? QStringLiteral("pontos") : texto(p), lerCor(membro(c, "cor")).value_or(::paleta().ciano),
        std::clamp(numero(membro(c, "vel")).value_or(-10.0), -1000.0, 1000.0) };
}

// Three sources are tried in order: the theme's own "base", the document's "base", then fixed file
// names. The first one that has the piece decides, even when its path is refused and the result is
// empty. An own entry "loja_{time}.webp" for "umbra" becomes "loja_umbra.webp" in the theme's
// folder.
QString TemaMapa::pecaBase(const QString& peca, const QString& time) const
{
    const std::string k = peca.toStdString();
    const Json& propria = membro(dados(), "base");
    if (propria.is_object() && propria.contains(k)) {
        QString t = texto(propria.at(k));
        return caminho(t.replace(QLatin1String("{time}"), time));
    }
    // Paths in the document's base are complete, so they are not joined to the theme's folder.
    const Json& global = TemasMapa::base();
    if (global.contains(k)) {
        QString t = texto(global.at(k));
        t.replace(QLatin1String("{time}"), time);
        return ArtePartida::caminhoValido(t) ? t : QString();
    }
    static const QHash<QString, QString> fixos { { "loja", "loja_base.webp" }, { "plataforma", "plataforma_nascimento.webp" },
        { "muralha_seg", "muralha_seg_1.webp" }, { "muralha_canto", "muralha_canto.webp" }, { "pedestal", "nucleo_pedestal.webp" } };
    if (fixos.contains(peca)) {
        // The fixed names are looked for under the default folder with the id, whatever "pasta"
        // says.
        const QString c = QStringLiteral("assets/art/temas/") + id_ + QLatin1Char('/') + fixos.value(peca);
        return ArtePartida::caminhoValido(c) ? c : QString();
    }
    return {};
}

// Collects the art paths the theme refers to, leaving out empty ones. The list can hold repeats: a
// piece whose name has no "{time}" gives the same path for both teams.
QStringList TemaMapa::arquivos() const
{
    QStringList l;
    for (const char* t : { "chao", "caminho", "parede", "agua", "vazio" })
        if (const QString c = textura(QLatin1String(t)); !c.isEmpty())
            l << c;
    for (const DecorTema& d : decor())
        if (const QString c = caminho(d.arq); !c.isEmpty())
            l << c;
    l << arbustos();
    const Json& pilar = membro(TemasMapa::base(), "pilar");
    for (const char* time : { "aurora", "umbra" }) {
        for (const char* p : { "praca", "fonte", "brilho", "loja", "plataforma", "muralha_seg", "muralha_canto", "pedestal" })
            if (const QString c = pecaBase(QLatin1String(p), QLatin1String(time)); !c.isEmpty())
                l << c;
        // Pillars come from the document's base only: two teams with numbers 1 to 4 give up to
        // eight paths.
        if (pilar.is_string())
            for (int n = 1; n <= 4; ++n) {
                QString c = qs(pilar.get<std::string>());
                c.replace(QLatin1String("{time}"), QLatin1String(time)).replace(QLatin1String("{n}"), QString::number(n));
                if (ArtePartida::caminhoValido(c))
                    l << c;
            }
    }
    return l;
}

// The first caller starts the read and later ones wait on the same future. With recarregar a new
// read starts, and the present themes stay in use until it has been parsed.
QCoro::Task<> TemasMapa::carregar(bool recarregar)
{
    Registro& r = reg();
    if (recarregar) {
        r.carga.reset();
        r.carregado = false;
    }
    if (r.carregado)
        co_return;
    if (!r.carga) {
        auto promessa = std::make_shared<QPromise<void>>();
        promessa->start();
        r.carga = promessa->future();
        // The promise goes in as a parameter, not a capture: parameters are copied into the
        // coroutine frame, while captures would die with the lambda object at the first
        // suspension.
        auto carga = [](std::shared_ptr<QPromise<void>> promessa) -> QCoro::Task<> {
            try {
                auto leitura = lerTemasPadrao(QStringLiteral("dados/temas_mapa.json"));
                const QByteArray b = co_await leitura;
                // A read that throws or a document that is refused is not reported: the registry
                // goes on with the themes it has.
                lerEm(reg(), b);
            } catch (...) {
            }
            // Set before finish() so that woken callers see it, and set after a failure too, so
            // the next attempt comes only with recarregar.
            reg().carregado = true;
            promessa->finish();
        };
        // A QCoro task starts at once and runs on after its handle is dropped, so the load does
        // not depend on this caller.
        carga(promessa);
    }
    // A copy of the future, because a reload can reset r.carga while this call is suspended.
    QFuture<void> f = *r.carga;
    if (!f.isFinished())
        co_await f;
}

// The pointer leads into the registry's hash, which a new document or reiniciar replaces. Copy the
// theme rather than keep the pointer across a co_await.
const TemaMapa* TemasMapa::porId(const QString& id)
{
    auto it = reg().temas.constFind(id);
    return it == reg().temas.constEnd() ? nullptr : &*it;
}

// Always gives a theme: the one mapped to the arena, else "vale", else the first in the document,
// else an empty "vale" whose readers return defaults. An arena without a mapping is tried as a
// theme id itself.
TemaMapa TemasMapa::nativo(const QString& arena)
{
    Registro& r = reg();
    const QString id = arena == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : r.nativos.value(arena, arena);
    if (const TemaMapa* t = porId(id))
        return *t;
    if (const TemaMapa* t = porId(QStringLiteral("vale")))
        return *t;
    if (!r.ordem.isEmpty())
        return r.temas.value(r.ordem.first());
    return TemaMapa(QStringLiteral("vale"), Json::object());
}

// The asked theme is used only if it exists, is not in semArte and lists this arena in "plantas";
// otherwise the arena's native theme is used.
TemaMapa TemasMapa::de(const QString& tema, const QString& arena)
{
    if (!tema.isEmpty()) {
        const TemaMapa* t = porId(tema);
        if (t && !reg().semArte.contains(tema) && t->plantas().contains(arena))
            return *t;
    }
    return nativo(arena);
}

QCoro::Task<TemaMapa> TemasMapa::garantir(QString tema, QString arena)
{
    auto carga = carregar();
    co_await carga;
    // A copy, since the registry may be replaced while the image loads.
    const TemaMapa t = de(tema, arena);
    const QString chao = t.textura(QStringLiteral("chao"));
    if (!chao.isEmpty()) {
        auto carga2 = ArtePartida::carregar(chao);
        const QImage img = co_await carga2;
        // A null image or one narrower than 5 pixels counts as absent. Marking the id makes later
        // calls to de and sortear pass it over without another load.
        if (img.isNull() || img.width() < 5) {
            reg().semArte.insert(t.id());
            co_return nativo(arena);
        }
    }
    co_return t;
}

QString TemasMapa::sortear(const QString& arena, qint64 semente)
{
    QList<QString> candidatos;
    for (const QString& id : reg().ordem)
        if (!reg().semArte.contains(id) && reg().temas.value(id).plantas().contains(arena))
            candidatos << id;
    if (candidatos.isEmpty())
        return nativo(arena).id();
    // The mask makes the seed non-negative, so the remainder is a valid index: -1 becomes
    // 2147483647, which with 4 candidates picks number 3.
    const quint64 s = quint64(semente) & 0x7FFFFFFFu;
    return candidatos.at(int(s % quint64(candidatos.size())));
}

double TemasMapa::fpsBrilho()
{
    const auto f = numero(membro(reg().base, "brilho_fps"));
    // A negative or absurd rate would turn the frame index into garbage; keep it sane.
    return f && *f > 0 && *f <= 240 ? *f : 8.0;
}

// Fractions are cut after the range check, so [4.9, 2] gives 4 by 2, while 0.9 is refused instead
// of becoming 0.
std::pair<int, int> TemasMapa::gradeBrilho()
{
    const Json& g = membro(reg().base, "brilho_grade");
    if (g.is_array() && g.size() == 2) {
        const auto c = numero(g[0]), l = numero(g[1]);
        // A zero, negative or huge grid gives no usable frame count (and a modulo by zero).
        if (c && l && *c >= 1 && *l >= 1 && *c <= 64 && *l <= 64)
            return { int(*c), int(*l) };
    }
    return { 4, 2 };
}

const Json& TemasMapa::base() { return reg().base; }

QStringList TemasMapa::ids() { return QStringList(reg().ordem.begin(), reg().ordem.end()); }

bool TemasMapa::lerDocumentoTexto(const QByteArray& texto) { return lerEm(reg(), texto); }

// The copy also clears semArte, carregado and the shared future, so the next carregar reads the
// document again.
void TemasMapa::reiniciar() { reg() = embutido(); }
