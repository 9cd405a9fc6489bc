#pragma once
// Graphics choice and policy: the player's preset and frame cap, stored in the preferences,
// and their resolution for this device into the effective graphics.
#include "plataforma/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

enum class GraphicsPreset { automatic,
    low,
    medium,
    high,
    ultra,
    custom };
enum class TextureQuality { optimized,
    hd2x,
    hd4x };
enum class EffectQuality { off,
    basic,
    full };
enum class DeviceTier { unknown,
    low,
    medium,
    high,
    ultra };
enum class GraphicsPressure { normal,
    warm,
    critical };
// Only desktop against mobile matters to the policy.
enum class PlataformaAparelho { desktopLinux,
    desktopWindows,
    desktopMacOS,
    mobileAndroid,
    mobileIOS };

QString nomeDe(GraphicsPreset p);
QString nomeDe(TextureQuality t);
QString nomeDe(EffectQuality e);

struct GraphicsOptions {
    TextureQuality texture = TextureQuality::optimized;
    double particles = 0.45;
    EffectQuality effects = EffectQuality::basic;
    bool shadows = false;
    bool bloom = false;
    bool backgroundBlur = false;
    int fps = 60;
    double resolutionScale = 1.0;

    struct Mudancas {
        std::optional<TextureQuality> texture;
        std::optional<double> particles;
        std::optional<EffectQuality> effects;
        std::optional<bool> shadows, bloom, backgroundBlur;
        std::optional<int> fps;
        std::optional<double> resolutionScale;
    };
    // Absent fields keep their value; the result is always normalised (particles 0..1, fps in
    // {30, 60, 90, 120, 144}, resolution scale 0.5..1).
    GraphicsOptions copyWith(const Mudancas& m = {}) const;
    static GraphicsOptions fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const GraphicsOptions&) const = default;
};

struct GraphicsSelection {
    GraphicsPreset preset = GraphicsPreset::automatic;
    GraphicsOptions custom;

    static GraphicsSelection fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const GraphicsSelection&) const = default;
};

struct GraphicsDevice {
    PlataformaAparelho platform = PlataformaAparelho::desktopLinux;
    DeviceTier tier = DeviceTier::unknown;
    double refreshRate = 0; // Hz; 0 when unknown
    GraphicsPressure pressure = GraphicsPressure::normal;
    bool batterySaver = false;

    bool desktop() const;
    // The same device under critical pressure.
    GraphicsDevice copyWith() const;
    bool operator==(const GraphicsDevice&) const = default;
};

struct EffectiveGraphics {
    GraphicsOptions options;
    GraphicsPreset preset = GraphicsPreset::medium; // never automatic
    bool effectsEnabled = false;
    int sceneLayers = 0;
    int particleCount = 0;
    double frameRate = 60;
    bool degraded = false;
    bool operator==(const EffectiveGraphics&) const = default;
};

class GraphicsPolicy {
public:
    GraphicsPolicy() = delete;
    static GraphicsPreset automatic(const GraphicsDevice& d);
    static GraphicsOptions preset(GraphicsPreset p, bool desktop);
    static EffectiveGraphics resolve(const GraphicsSelection& s, const GraphicsDevice& d);
};

// The player's choice: a selection plus an optional frame cap (0 = follow the display).
struct EscolhaGraficos : GraphicsSelection {
    std::optional<int> fps;

    static EscolhaGraficos deJson(const Json& j, bool desktop);
    Json toJson() const;
    GraphicsPreset perfil(const GraphicsDevice& d) const;
    int limite(const GraphicsDevice& d) const; // 0 = uncapped
    int qualidadeCombate(const GraphicsDevice& d) const; // 0, 1 or 2
    EffectiveGraphics efetivo(const GraphicsDevice& d) const;
    // A copy with the given fields replaced (a cap cannot be removed this way).
    EscolhaGraficos alterar(std::optional<GraphicsPreset> preset = std::nullopt,
        std::optional<GraphicsOptions> custom = std::nullopt, std::optional<int> fps = std::nullopt) const;
    bool operator==(const EscolhaGraficos&) const = default;
};

// This machine now, from the device-performance state (and the display of `vista` if given).
GraphicsDevice aparelhoGraficos(bool desktop = true, const QWidget* vista = nullptr);

// The stored choice ("tx_graficos_v1", migrated once from the older quality keys). All reads
// that may migrate and all writes go through one queue, so saves never interleave.
class PreferenciasGraficos {
public:
    explicit PreferenciasGraficos(bool desktop)
        : desktop_(desktop)
    {
    }
    static PreferenciasGraficos local() { return PreferenciasGraficos(true); }
    bool desktop() const { return desktop_; }

    QCoro::Task<EscolhaGraficos> carregar() const;
    // The last choice loaded or saved for this kind of device in this run, else the default.
    EscolhaGraficos atual() const;
    QCoro::Task<> salvar(EscolhaGraficos escolha) const;
    QCoro::Task<QString> read() const;
    QCoro::Task<> write(QString texto) const;

    // Tests: forget the loaded choices.
    static void esquecer();

private:
    bool desktop_;
};
