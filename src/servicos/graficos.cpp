/*
 * Stores the player's graphics choice and works out what the device will really run. Stored text
 * is decoded into an EscolhaGraficos; efetivo then combines it with a GraphicsDevice, built from
 * the performance snapshot, by way of GraphicsPolicy::resolve and the choice's own frame limit.
 * PreferenciasGraficos reads and writes the text. Writes, and reads that find nothing stored and
 * must migrate older keys, pass one at a time through a shared queue. Each save also updates the
 * older quality keys and the controls JSON, and only then the in-memory copy that atual returns.
 */
#include "src/servicos/graficos.h"

#include "plataforma/notificador.h"
#include "plataforma/preferencias.h"
#include "src/partida/sessao/config_controles.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/politica_grafica.h"
#include "src/servicos/vez.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The position in the name array is the enum value, so each array must keep the order of its enum.
// Text that matches no name, or a value that is not text, gives none and the caller picks the
// default.
template <class E, std::size_t N>
std::optional<E> porNome(const char* const (&nomes)[N], const Json& v)
{
    if (!v.is_string())
        return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i) {
        if (s == nomes[i])
            return E(i);
    }
    return std::nullopt;
}

// These spellings are also what gets saved; changing one makes choices already stored under it
// fall back to the default.
const char* const nomesPreset[] = { "automatic", "low", "medium", "high", "ultra", "custom" };
const char* const nomesTextura[] = { "optimized", "hd2x", "hd4x" };
const char* const nomesEfeito[] = { "off", "basic", "full" };

bool fpsValido(int f) { return f == 30 || f == 60 || f == 90 || f == 120 || f == 144; }

// On desktop 0 is a valid choice meaning no limit of its own, which efetivo turns into the
// screen's refresh rate. The 64-bit parameter lets a stored number be checked before it is
// narrowed to int.
bool limitePermitido(std::int64_t f, bool desktop)
{
    return desktop ? (f == 60 || f == 120 || f == 144 || f == 0) : (f == 30 || f == 60);
}

// Gives a shared null for a missing key or a non-object, so callers can test the type straight
// away. The reference points into j and is good only while j lives.
const Json& campo(const Json& j, const char* k)
{
    static const Json nulo;
    if (!j.is_object())
        return nulo;
    auto it = j.find(k);
    return it == j.end() ? nulo : *it;
}

bool valorValido(double r) { return std::isfinite(r) && r > 0; }

const QString chaveEscolha = QStringLiteral("tx_graficos_v1");
const QString chaveAuto = QStringLiteral("tx_qualidade_auto");
const QString chaveQualidade = QStringLiteral("tx_qualidade");

// ---- The one queue of reads that may migrate and of writes ----
std::shared_ptr<Vez>& caudaFila()
{
    // The tail of the queue: each newcomer waits on the turn found here and leaves its own in its
    // place.
    static std::shared_ptr<Vez> c = Vez::feita();
    return c;
}

// One remembered choice for desktop and one for mobile, filled by gravar after a full save and by
// carregar after a successful decode.
QHash<bool, EscolhaGraficos>& carregadas()
{
    static QHash<bool, EscolhaGraficos> c;
    return c;
}

// A type of its own, so carregar can answer a failed migration write with defaults while other
// errors from the read still reach the caller.
class ErroGravacao : public std::runtime_error {
public:
    ErroGravacao()
        : std::runtime_error("Falha ao gravar gráficos")
    {
    }
};

// Turns a refused write into an exception, which makes gravar skip its remaining writes and the
// in-memory update.
void confirmar(bool ok)
{
    if (!ok)
        throw ErroGravacao();
}

// Builds a first choice from the older keys when no graphics choice is stored. It only reads;
// lerOuMigrar saves the result.
EscolhaGraficos migrar(bool desktop)
{
    auto& prefs = Preferencias::instancia();
    const Json controles = ConfigControles::jsonSalvo(prefs);
    EscolhaGraficos e;
    if (desktop) {
        const Json& qd = campo(controles, "qd");
        // A value of 1 leaves the preset automatic. Others are clamped into the table: 0 gives
        // low, 2 gives high, and 7 becomes 3, which gives ultra.
        if (qd.is_number_integer() && qd.get<std::int64_t>() != 1) {
            static const GraphicsPreset p[] = { GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high, GraphicsPreset::ultra };
            e.preset = p[std::clamp<std::int64_t>(qd.get<std::int64_t>(), 0, 3)];
        }
    } else if (prefs.booleano(chaveAuto) == false) {
        static const GraphicsPreset p[] = { GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high };
        // Without a stored quality the value 1 is used, which gives medium; 5 is clamped to 2 and
        // gives high.
        e.preset = p[std::clamp<qint64>(prefs.inteiro(chaveQualidade).value_or(1), 0, 2)];
    }
    const Json& cap = campo(controles, desktop ? "fd" : "fa");
    // A limit this platform does not allow is left unset, so limite derives one from the preset. A
    // mobile value of 120 is ignored this way.
    if (cap.is_number_integer() && limitePermitido(cap.get<std::int64_t>(), desktop))
        e.fps = int(cap.get<std::int64_t>());
    return e;
}

// Starts from the saved controls JSON and replaces just its three graphics fields, so the other
// control settings survive the save.
std::string controlesComGraficos(const EscolhaGraficos& escolha, bool desktop)
{
    const GraphicsDevice d = aparelhoGraficos(desktop);
    const GraphicsPreset preset = escolha.perfil(d);
    const int q = escolha.qualidadeCombate(d);
    const int cap = escolha.limite(d);
    Json controles = ConfigControles::jsonSalvo(Preferencias::instancia());
    if (desktop) {
        controles["fd"] = cap;
        // The platform not in use gets a derived limit. A desktop choice of low with no explicit
        // limit writes "fd" 60 and "fa" 30; with a limit of 144 it writes 144 and 60.
        controles["fa"] = (escolha.fps || q != 0) ? 60 : 30;
    } else {
        controles["fa"] = cap;
        // A mobile choice of high with no explicit limit writes "fa" 60 and "fd" 0, since its
        // combat quality is 2.
        controles["fd"] = escolha.fps == 60 ? 60 : (q == 2 ? 0 : 60);
    }
    // Combat quality stops at 2 for high and ultra alike, so ultra is written as 3, the value
    // migrar maps back to it.
    controles["qd"] = preset == GraphicsPreset::ultra ? 3 : q;
    return controles.dump();
}

QCoro::Task<> gravar(EscolhaGraficos escolha, bool desktop)
{
    auto& prefs = Preferencias::instancia();
    const int q = escolha.qualidadeCombate(aparelhoGraficos(desktop));
    const QString texto = QString::fromStdString(escolha.toJson().dump());
    confirmar(co_await prefs.definirBooleano(chaveAuto, escolha.preset == GraphicsPreset::automatic));
    confirmar(co_await prefs.definirInteiro(chaveQualidade, q));
    // Read right before the write (which lands in the table before it suspends): a controls save
    // made during the writes above is kept, not overwritten with the text from before it.
    const QString controles = QString::fromStdString(controlesComGraficos(escolha, desktop));
    confirmar(co_await prefs.definirTexto(ConfigControles::chave, controles));
    // Written last, because the presence of this key is what stops read from migrating. If an
    // earlier write fails during a migration, the key stays absent and the next read tries again.
    confirmar(co_await prefs.definirTexto(chaveEscolha, texto));
    // Reached only when all four writes succeeded, so a failed save leaves atual unchanged.
    carregadas().insert(desktop, escolha);
}

// Strict about the text as a whole, which must be a JSON object, but lenient about its fields: a
// wrong one falls back to its default in deJson.
EscolhaGraficos decodificar(const QString& texto, bool desktop)
{
    const Json j = Json::parse(texto.toStdString()); // throws on malformed text
    if (!j.is_object())
        throw std::runtime_error("graphics choice is not an object");
    return EscolhaGraficos::deJson(j, desktop);
}

// The queued step of `read`: another caller may have migrated meanwhile.
QCoro::Task<QString> lerOuMigrar(bool desktop)
{
    if (auto t = Preferencias::instancia().texto(chaveEscolha))
        co_return *t;
    const EscolhaGraficos e = migrar(desktop);
    co_await gravar(e, desktop);
    // Sent after gravar, so a listener that calls atual already gets the new choice.
    PoliticaGrafica::preferencias().notificar();
    co_return QString::fromStdString(e.toJson().dump());
}

QCoro::Task<> escrever(QString texto, bool desktop)
{
    // Decoding comes first, so malformed text throws before anything is stored. What is saved is
    // the decoded choice written out again, not the caller's text.
    const EscolhaGraficos e = decodificar(texto, desktop);
    co_await gravar(e, desktop);
    PoliticaGrafica::preferencias().notificar();
}

} // namespace

QString nomeDe(GraphicsPreset p) { return QString::fromLatin1(nomesPreset[int(p)]); }
QString nomeDe(TextureQuality t) { return QString::fromLatin1(nomesTextura[int(t)]); }
QString nomeDe(EffectQuality e) { return QString::fromLatin1(nomesEfeito[int(e)]); }

// ---- GraphicsOptions ----

GraphicsOptions GraphicsOptions::copyWith(const Mudancas& m) const
{
    // Applies the given changes and then forces the whole result into range, including fields that
    // were not changed. Calling it with no changes is therefore how fromJson and resolve validate
    // options.
    GraphicsOptions o = *this;
    if (m.texture)
        o.texture = *m.texture;
    if (m.particles)
        o.particles = *m.particles;
    if (m.effects)
        o.effects = *m.effects;
    if (m.shadows)
        o.shadows = *m.shadows;
    if (m.bloom)
        o.bloom = *m.bloom;
    if (m.backgroundBlur)
        o.backgroundBlur = *m.backgroundBlur;
    if (m.fps)
        o.fps = *m.fps;
    if (m.resolutionScale)
        o.resolutionScale = *m.resolutionScale;
    // Replaced before the clamp, which would keep NaN. After both steps 1.7 becomes 1, and a limit
    // of 75 becomes 60 because it is not one of the accepted rates.
    if (!std::isfinite(o.particles))
        o.particles = 0.45;
    o.particles = std::clamp(o.particles, 0.0, 1.0);
    if (!fpsValido(o.fps))
        o.fps = 60;
    if (!std::isfinite(o.resolutionScale))
        o.resolutionScale = 1.0;
    o.resolutionScale = std::clamp(o.resolutionScale, 0.5, 1.0);
    return o;
}

GraphicsOptions GraphicsOptions::fromJson(const Json& j)
{
    GraphicsOptions o;
    o.texture = porNome<TextureQuality>(nomesTextura, campo(j, "texture")).value_or(TextureQuality::optimized);
    o.effects = porNome<EffectQuality>(nomesEfeito, campo(j, "effects")).value_or(EffectQuality::basic);
    if (const Json& v = campo(j, "particles"); v.is_number())
        o.particles = v.get<double>();
    // Only a JSON true switches these on; the number 1 or the text "true" compares unequal and
    // leaves them off.
    o.shadows = campo(j, "shadows") == true;
    o.bloom = campo(j, "bloom") == true;
    o.backgroundBlur = campo(j, "backgroundBlur") == true;
    if (const Json& v = campo(j, "fps"); v.is_number_integer()) {
        const auto f = v.get<std::int64_t>();
        // The range check comes before the narrowing: 4294967326 would otherwise wrap to 30 and
        // look like a valid limit. A value such as 75 passes here and is turned into 60 by
        // copyWith.
        o.fps = (f >= 0 && f <= 1000) ? int(f) : 60;
    }
    if (const Json& v = campo(j, "resolutionScale"); v.is_number())
        o.resolutionScale = v.get<double>();
    return o.copyWith();
}

Json GraphicsOptions::toJson() const
{
    Json j = Json::object();
    j["texture"] = nomesTextura[int(texture)];
    j["particles"] = particles;
    j["effects"] = nomesEfeito[int(effects)];
    j["shadows"] = shadows;
    j["bloom"] = bloom;
    j["backgroundBlur"] = backgroundBlur;
    j["fps"] = fps;
    j["resolutionScale"] = resolutionScale;
    return j;
}

// ---- GraphicsSelection ----

GraphicsSelection GraphicsSelection::fromJson(const Json& j)
{
    GraphicsSelection s;
    const Json& schema = campo(j, "schema");
    // Any other schema gives the default selection and none of the remaining fields are read. The
    // comparison is numeric, so 1.0 is accepted as well.
    if (!schema.is_number() || schema.get<double>() != 1)
        return s;
    s.preset = porNome<GraphicsPreset>(nomesPreset, campo(j, "preset")).value_or(GraphicsPreset::automatic);
    if (const Json& c = campo(j, "custom"); c.is_object())
        s.custom = GraphicsOptions::fromJson(c);
    return s;
}

Json GraphicsSelection::toJson() const
{
    Json j = Json::object();
    j["schema"] = 1;
    j["preset"] = nomesPreset[int(preset)];
    j["custom"] = custom.toJson();
    return j;
}

// ---- GraphicsDevice ----

bool GraphicsDevice::desktop() const
{
    return platform == PlataformaAparelho::desktopLinux || platform == PlataformaAparelho::desktopWindows
        || platform == PlataformaAparelho::desktopMacOS;
}

// The copy always carries critical pressure, so resolving a selection against it gives the low
// preset and marks the result degraded.
GraphicsDevice GraphicsDevice::copyWith() const
{
    GraphicsDevice d = *this;
    d.pressure = GraphicsPressure::critical;
    return d;
}

// ---- GraphicsPolicy ----

GraphicsPreset GraphicsPolicy::automatic(const GraphicsDevice& d)
{
    switch (d.tier) {
    case DeviceTier::low:
        return GraphicsPreset::low;
    case DeviceTier::medium:
        return GraphicsPreset::medium;
    case DeviceTier::ultra:
        // Ultra is kept for desktops; a mobile device of that tier gets high.
        return d.desktop() ? GraphicsPreset::ultra : GraphicsPreset::high;
    case DeviceTier::high:
        return GraphicsPreset::high;
    case DeviceTier::unknown:
        break;
    }
    // Reached for an unknown tier, which is what a device gets while the host has not reported its
    // memory.
    return d.desktop() ? GraphicsPreset::high : GraphicsPreset::medium;
}

GraphicsOptions GraphicsPolicy::preset(GraphicsPreset p, bool desktop)
{
    GraphicsOptions o;
    switch (p) {
    case GraphicsPreset::low:
        o = { TextureQuality::optimized, 0.0, EffectQuality::off, false, false, false, 30, 0.75 };
        break;
    case GraphicsPreset::medium:
        o = { TextureQuality::optimized, 0.45, EffectQuality::basic, false, false, false, 60, 1.0 };
        break;
    case GraphicsPreset::ultra:
        o = { desktop ? TextureQuality::hd4x : TextureQuality::optimized, 1.0, EffectQuality::full, true, desktop, desktop,
            desktop ? 144 : 60, 1.0 };
        break;
    // Serves high, and also automatic or custom should they be passed in; resolve replaces both
    // before it calls this.
    default:
        o = { desktop ? TextureQuality::hd2x : TextureQuality::optimized, 0.7, EffectQuality::full, desktop, desktop, desktop,
            desktop ? 120 : 60, 1.0 };
        break;
    }
    return o;
}

// Works in layers: the options of the preset, then cuts for pressure, then mobile limits, then the
// derived numbers. On a healthy desktop with a 60 Hz screen, high asks for 120 frames and gets 60,
// with 5 layers and 0.7 * 72 = 50.4, rounded to 50 particles.
EffectiveGraphics GraphicsPolicy::resolve(const GraphicsSelection& s, const GraphicsDevice& d)
{
    EffectiveGraphics r;
    r.preset = s.preset == GraphicsPreset::automatic ? automatic(d) : s.preset;
    GraphicsOptions o = r.preset == GraphicsPreset::custom ? s.custom.copyWith() : preset(r.preset, d.desktop());
    // A low-tier device is treated like critical pressure, so even an explicit ultra or custom
    // choice ends as low there.
    const bool critico = d.pressure == GraphicsPressure::critical || d.tier == DeviceTier::low;
    const bool morno = d.pressure == GraphicsPressure::warm || d.batterySaver;
    if (critico) {
        o = preset(GraphicsPreset::low, d.desktop());
        r.preset = GraphicsPreset::low;
        r.degraded = true;
    } else if (morno) {
        // The cuts only ever lower a setting. Desktop high goes from 0.7 to 0.3 particles, from
        // full to basic effects and from 120 to 60 frames, and is reported as medium.
        GraphicsOptions::Mudancas m;
        m.particles = std::min(o.particles, 0.3);
        m.effects = o.effects == EffectQuality::off ? EffectQuality::off : EffectQuality::basic;
        m.shadows = m.bloom = m.backgroundBlur = false;
        m.texture = TextureQuality::optimized;
        m.fps = std::min(o.fps, 60);
        o = o.copyWith(m);
        r.preset = r.preset == GraphicsPreset::low ? GraphicsPreset::low : GraphicsPreset::medium;
        r.degraded = true;
    }
    // Applied after the presets because custom options can ask for more than a mobile preset does.
    if (!d.desktop()) {
        o.texture = TextureQuality::optimized;
        o.shadows = o.bloom = o.backgroundBlur = false;
        o.particles = std::min(o.particles, 0.7);
    }
    r.options = o;
    // An unknown refresh rate is 0 here, which would win the minimum and stop the frames, so the
    // limit is used alone.
    r.frameRate = valorValido(d.refreshRate) ? std::min<double>(o.fps, d.refreshRate) : o.fps;
    r.effectsEnabled = o.effects != EffectQuality::off && r.preset != GraphicsPreset::low;
    // Two layers without effects, three for medium, six for ultra, and five for high and custom.
    if (!r.effectsEnabled)
        r.sceneLayers = 2;
    else
        r.sceneLayers = r.preset == GraphicsPreset::medium ? 3 : r.preset == GraphicsPreset::ultra ? 6
                                                                                                   : 5;
    r.particleCount = r.effectsEnabled ? int(std::round(o.particles * 72)) : 0;
    return r;
}

// ---- EscolhaGraficos ----

EscolhaGraficos EscolhaGraficos::deJson(const Json& j, bool desktop)
{
    EscolhaGraficos e;
    // Fills only the inherited part; the separate frame limit is read below under its own platform
    // rule.
    static_cast<GraphicsSelection&>(e) = GraphicsSelection::fromJson(j);
    const Json& schema = campo(j, "schema");
    const Json& fps = campo(j, "fps");
    if (schema.is_number() && schema.get<double>() == 1 && fps.is_number_integer()
        && limitePermitido(fps.get<std::int64_t>(), desktop))
        e.fps = int(fps.get<std::int64_t>());
    return e;
}

Json EscolhaGraficos::toJson() const
{
    Json j = Json::object();
    j["schema"] = 1;
    j["preset"] = nomesPreset[int(preset)];
    Json c = custom.toJson();
    // The limit in force is the top-level "fps", so the one inside the custom options is not saved
    // and reads back as its default.
    c.erase("fps");
    j["custom"] = std::move(c);
    if (fps)
        j["fps"] = *fps;
    return j;
}

GraphicsPreset EscolhaGraficos::perfil(const GraphicsDevice& d) const
{
    return preset == GraphicsPreset::automatic ? GraphicsPolicy::automatic(d) : preset;
}

int EscolhaGraficos::limite(const GraphicsDevice& d) const
{
    // An explicit 0 counts as a set limit, so a desktop player can ask for no limit even on the
    // low preset.
    if (fps)
        return *fps;
    const GraphicsPreset p = perfil(d);
    if (d.desktop())
        return (p == GraphicsPreset::high || p == GraphicsPreset::ultra) ? 0 : 60;
    return p == GraphicsPreset::low ? 30 : 60;
}

int EscolhaGraficos::qualidadeCombate(const GraphicsDevice& d) const
{
    switch (perfil(d)) {
    case GraphicsPreset::low:
        return 0;
    case GraphicsPreset::medium:
        return 1;
    // High, ultra and custom all count as the top combat quality.
    default:
        return 2;
    }
}

EffectiveGraphics EscolhaGraficos::efetivo(const GraphicsDevice& d) const
{
    GraphicsSelection s = *this;
    bool trocou = false;
    // Mobile has no ultra: it is resolved as high, and the result is marked degraded so the
    // difference can be seen.
    if (!d.desktop() && preset == GraphicsPreset::ultra) {
        s = GraphicsSelection { GraphicsPreset::high, GraphicsOptions {} };
        trocou = true;
    }
    const EffectiveGraphics r = GraphicsPolicy::resolve(s, d);
    int cap = limite(d);
    // A limit of 0 would win the minimum and leave a degraded device unlimited, so it is replaced
    // first. Desktop high under warm pressure goes from 0 to 60; under critical pressure it goes
    // to 30.
    if (r.degraded)
        cap = cap == 0 ? r.options.fps : std::min(cap, r.options.fps);

    EffectiveGraphics e;
    if (valorValido(d.refreshRate))
        e.frameRate = cap == 0 ? d.refreshRate : std::min<double>(cap, d.refreshRate);
    else
        e.frameRate = cap == 0 ? 60 : cap;
    double densidade = r.options.particles;
    // Mobile density is scaled once more: medium gives 0.7 * 0.45 = 0.315, which is 23 particles.
    // Custom starts from the player's raw value, because resolve has already capped its own copy
    // at 0.7 and the reduction would count twice.
    if (!d.desktop() && !r.degraded)
        densidade = 0.7 * (r.preset == GraphicsPreset::custom ? custom.particles : r.options.particles);
    e.options = r.options;
    // The largest texture set is not used in the effective result, even on an ultra desktop.
    if (e.options.texture == TextureQuality::hd4x)
        e.options.texture = TextureQuality::hd2x;
    e.options.particles = densidade;
    e.options.fps = cap;
    // Basic effects hold the scene to 3 layers, so a custom choice with basic effects drops from 5
    // to 3.
    e.sceneLayers = e.options.effects == EffectQuality::basic ? std::min(r.sceneLayers, 3) : r.sceneLayers;
    e.particleCount = r.effectsEnabled ? int(std::round(densidade * 72)) : 0;
    e.preset = r.preset;
    e.effectsEnabled = r.effectsEnabled;
    e.degraded = r.degraded || trocou;
    return e;
}

// An absent argument keeps the current value, so a frame limit can be replaced here but not
// removed.
EscolhaGraficos EscolhaGraficos::alterar(std::optional<GraphicsPreset> p, std::optional<GraphicsOptions> c, std::optional<int> f) const
{
    EscolhaGraficos e = *this;
    if (p)
        e.preset = *p;
    if (c)
        e.custom = *c;
    if (f)
        e.fps = *f;
    return e;
}

// ---- Device probe ----

GraphicsDevice aparelhoGraficos(bool desktop, const QWidget* vista)
{
    const EstadoDesempenho& s = DesempenhoAparelho::estado().valor();
    GraphicsDevice d;
    if (desktop) {
#if defined(Q_OS_WIN)
        d.platform = PlataformaAparelho::desktopWindows;
#elif defined(Q_OS_MACOS)
        d.platform = PlataformaAparelho::desktopMacOS;
#else
        d.platform = PlataformaAparelho::desktopLinux;
#endif
    } else {
        d.platform = PlataformaAparelho::mobileAndroid;
    }
    // The order of these tests matters. No answer or no memory figure means unknown, not low; a
    // mobile device with 8000 MB and 4 cores misses high and ends as medium, while a desktop with
    // the same figures ends as high.
    if (!s.disponivel || s.memoriaMb == 0)
        d.tier = DeviceTier::unknown;
    else if (desktop && s.memoriaMb >= 16000 && s.nucleos >= 8)
        d.tier = DeviceTier::ultra;
    else if (s.poucaMemoria || s.memoriaMb < 3500)
        d.tier = DeviceTier::low;
    else if (s.memoriaMb >= 7500 && s.nucleos >= 6)
        d.tier = DeviceTier::high;
    else
        d.tier = desktop ? DeviceTier::high : DeviceTier::medium;
    d.refreshRate = s.disponivel ? s.frequenciaTela : 0;
    // The screen showing the widget knows its rate better than the host's report and replaces it.
    // Without either, the rate stays 0 and is treated as unknown.
    if (vista && !QGuiApplication::screens().isEmpty()) {
        if (const QScreen* tela = vista->screen())
            d.refreshRate = tela->refreshRate();
    }
    // Tested even when the host has not answered, so a local memory-pressure mark is enough to
    // force the low preset.
    if (s.poucaMemoria || s.nivelTermico == NivelTermico::severo || s.nivelTermico == NivelTermico::critico)
        d.pressure = GraphicsPressure::critical;
    else if (s.nivelTermico == NivelTermico::moderado)
        d.pressure = GraphicsPressure::warm;
    d.batterySaver = s.economiaBateria;
    return d;
}

// ---- PreferenciasGraficos ----

QCoro::Task<QString> PreferenciasGraficos::read() const
{
    // Copied into the coroutine, since this object may be gone by the time it resumes.
    const bool desktop = desktop_;
    // The usual path: a stored choice is returned without waiting in the queue.
    if (auto t = Preferencias::instancia().texto(chaveEscolha))
        co_return *t;
    auto anterior = caudaFila();
    auto minha = std::make_shared<Vez>();
    // No suspension lies between reading the tail and replacing it, so two callers cannot end up
    // waiting on the same turn.
    caudaFila() = minha;
    co_await *anterior;
    try {
        QString t = co_await lerOuMigrar(desktop);
        minha->concluir();
        co_return t;
    } catch (...) {
        // The turn must end on failure too, or every caller queued behind this one would wait
        // forever.
        minha->concluir();
        throw;
    }
}

// Queues like a migrating read, so the several writes of one save do not mix with those of
// another. The text is decoded only once its turn comes, so an error in it also reaches the caller
// from there.
QCoro::Task<> PreferenciasGraficos::write(QString texto) const
{
    const bool desktop = desktop_;
    auto anterior = caudaFila();
    auto minha = std::make_shared<Vez>();
    caudaFila() = minha;
    co_await *anterior;
    try {
        co_await escrever(texto, desktop);
    } catch (...) {
        minha->concluir();
        throw;
    }
    minha->concluir();
}

QCoro::Task<EscolhaGraficos> PreferenciasGraficos::carregar() const
{
    const bool desktop = desktop_;
    // A local copy lives in the coroutine's frame, so the nested read has a valid object even if
    // the caller's is destroyed meanwhile.
    const PreferenciasGraficos eu(desktop);
    QString texto;
    try {
        texto = co_await eu.read();
    } catch (const ErroGravacao&) {
        co_return EscolhaGraficos {};
    }
    EscolhaGraficos e;
    try {
        e = decodificar(texto, desktop);
    } catch (const std::exception&) {
        // Unreadable stored text gives defaults for this call only; neither the stored text nor
        // the remembered choice is changed.
        co_return EscolhaGraficos {};
    }
    carregadas().insert(desktop, e);
    co_return e;
}

// Answers without waiting, and gives the default choice until carregar or a save has filled the
// entry for this platform.
EscolhaGraficos PreferenciasGraficos::atual() const { return carregadas().value(desktop_, EscolhaGraficos {}); }

QCoro::Task<> PreferenciasGraficos::salvar(EscolhaGraficos escolha) const
{
    const PreferenciasGraficos eu(desktop_);
    co_await eu.write(QString::fromStdString(escolha.toJson().dump()));
}

// Clears only the copies in memory; the stored choice stays and carregar brings it back.
void PreferenciasGraficos::esquecer() { carregadas().clear(); }
