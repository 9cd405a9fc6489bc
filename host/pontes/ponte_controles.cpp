/*
 * Turns SDL's controller events into channel events, and answers a method channel that lists the
 * controllers and makes them rumble. One object, made on first use, keeps the open controllers in
 * a table keyed by SDL instance id, which the event pump, the listing and the rumble share. A slow
 * timer starts and stops the fast one, and the fast one drains SDL's queue. Where SDL cannot be
 * loaded, the table stays empty and neither timer runs.
 */
#include "host/pontes/pontes.h"
#include "host/pontes/sdl_dinamico.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/primeiro_quadro.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

// Game controllers through SDL: connection, buttons and axes as events, and rumble.
namespace {

class Controles : public QObject {
public:
    Controles()
        : QObject(qApp)
    {
        // Without SDL there are simply no controllers.
        if (sdl_) {
            // Qt owns SIGINT/SIGTERM: SDL must not swallow them.
            sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            // Lets controller input through although no SDL window has the focus: the game's
            // window belongs to Qt.
            sdl_->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            iniciado_ = sdl_->InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        }
        // Poll at frame rate only while someone listens; look for listeners twice a second.
        rapido_.setInterval(16);
        connect(&rapido_, &QTimer::timeout, this, &Controles::bombear);
        lento_.setInterval(500);
        connect(&lento_, &QTimer::timeout, this, [this] {
            // A new listener may wait up to half a second before the pump starts.
            const bool ouvindo = CanalEventos(canais::controlesEventos).ouvintes() > 0;
            if (ouvindo && !rapido_.isActive())
                rapido_.start();
            else if (!ouvindo && rapido_.isActive())
                rapido_.stop();
        });
        // The fast timer is started only from the slow one, so without a working SDL bombear is
        // not called and cannot meet a null table.
        if (iniciado_)
            lento_.start();
    }

    ~Controles() override
    {
        // Controllers are closed before their subsystem shuts down. When SDL is missing the table
        // is empty, so the null pointer is not used.
        for (auto* c : abertos_)
            sdl_->GameControllerClose(c);
        if (iniciado_)
            sdl_->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // A missing SDL gives an empty list, while an SDL that loaded but failed to start is an error
    // for the caller.
    QVariantList listar()
    {
        if (!sdl_)
            return {};
        if (!iniciado_)
            throw ErroCanal(QStringLiteral("unavailable"), QString::fromUtf8(sdl_->GetError()));
        // The pump may be stopped for lack of listeners, so SDL is asked to look at the devices
        // now.
        sdl_->GameControllerUpdate();
        abrirNovos();
        QVariantList l;
        for (auto it = abertos_.cbegin(); it != abertos_.cend(); ++it)
            l.append(QVariantMap { { QStringLiteral("id"), it.key() }, { QStringLiteral("nome"), QString::fromUtf8(sdl_->GameControllerName(it.value())) } });
        return l;
    }

    // An unknown id answers false before SDL is touched, which also covers a missing SDL.
    bool vibrar(int id, double forte, double fraco, int ms)
    {
        auto* c = abertos_.value(id);
        if (!c)
            return false;
        // Maps 0..1 onto SDL's 16-bit range, clamping first so the cast cannot wrap: 0.5 gives
        // 32767, and 1.5 gives 65535 like 1.0.
        auto nivel = [](double v) { return Uint16(qBound(0.0, v, 1.0) * 0xFFFF); };
        // The duration is held to 0..10000 ms, so a negative one does not become a huge unsigned
        // number.
        return sdl_->GameControllerRumble(c, nivel(forte), nivel(fraco), Uint32(qBound(0, ms, 10000))) == 0;
    }

private:
    void abrirNovos()
    {
        for (int i = 0; i < sdl_->NumJoysticks(); ++i) {
            if (!sdl_->IsGameController(i))
                continue;
            // The loop counter is a device index, which shifts as devices come and go; the
            // instance id stays with a device while it is connected, so it is the key.
            const int id = sdl_->JoystickGetDeviceInstanceID(i);
            if (!abertos_.contains(id))
                if (auto* c = sdl_->GameControllerOpen(i))
                    abertos_.insert(id, c);
        }
    }

    void emitir(QVariantMap m) { CanalEventos(canais::controlesEventos).emitir(m); }

    void bombear()
    {
        SDL_Event e;
        while (sdl_->PollEvent(&e)) {
            switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: {
                // On arrival the event carries a device index, not an instance id, so the id is
                // taken from the opened controller.
                if (auto* c = sdl_->GameControllerOpen(e.cdevice.which)) {
                    const int id = sdl_->JoystickInstanceID(sdl_->GameControllerGetJoystick(c));
                    abertos_.insert(id, c);
                    emitir({ { QStringLiteral("tipo"), QStringLiteral("conectado") }, { QStringLiteral("id"), id }, { QStringLiteral("nome"), QString::fromUtf8(sdl_->GameControllerName(c)) } });
                }
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                // On removal the same field already holds the instance id, the key of the table.
                const int id = e.cdevice.which;
                if (auto* c = abertos_.take(id))
                    sdl_->GameControllerClose(c);
                emitir({ { QStringLiteral("tipo"), QStringLiteral("desconectado") }, { QStringLiteral("id"), id } });
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                emitir({ { QStringLiteral("tipo"), QStringLiteral("botao") },
                    { QStringLiteral("id"), int(e.cbutton.which) },
                    { QStringLiteral("botao"), QString::fromUtf8(sdl_->GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button))) },
                    { QStringLiteral("pressionado"), e.type == SDL_CONTROLLERBUTTONDOWN } });
                break;
            // The raw value runs from -32768 to 32767. Dividing by 32767 puts the lowest just
            // under -1, hence the clamp; 16384 gives about 0.5.
            case SDL_CONTROLLERAXISMOTION:
                emitir({ { QStringLiteral("tipo"), QStringLiteral("eixo") },
                    { QStringLiteral("id"), int(e.caxis.which) },
                    { QStringLiteral("eixo"), QString::fromUtf8(sdl_->GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis))) },
                    { QStringLiteral("valor"), qBound(-1.0, e.caxis.value / 32767.0, 1.0) } });
                break;
            default:
                break;
            }
        }
    }

    const sdlDinamico::Sdl* sdl_ = sdlDinamico::sdl().tabela;
    bool iniciado_ = false;
    QHash<int, SDL_GameController*> abertos_;
    QTimer rapido_;
    QTimer lento_;
};

// Loading SDL and its controller start, which reads every input device, wait for the first
// frame, unless a screen asks before.
Controles* controles()
{
    // The pointer clears itself when the application deletes the object, so it does not dangle.
    static QPointer<Controles> c;
    if (!c)
        c = new Controles; // owned by the application
    return c;
}

} // namespace

void registrarPonteControles()
{
    primeiroQuadro::depois(qApp, [] { controles(); });
    CanalMetodo(canais::controles).definirManipulador([](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        Controles* c = controles();
        const QVariantMap a = args.toMap();
        if (metodo == QLatin1String("listar"))
            co_return c->listar();
        if (metodo == QLatin1String("vibrar"))
            co_return c->vibrar(a.value(QStringLiteral("id")).toInt(), a.value(QStringLiteral("forte")).toDouble(),
                a.value(QStringLiteral("fraco")).toDouble(), a.value(QStringLiteral("ms")).toInt());
        throw CanalNaoImplementado(canais::controles, metodo);
    });
}
