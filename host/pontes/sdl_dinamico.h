#pragma once
// SDL2 and SDL_mixer are read with dlopen when a bridge first needs them: linked, they and the
// codec and sound-server libraries behind them would load before the first frame. Their headers
// still give the types and constants; every call goes through one of these tables.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace sdlDinamico {

inline constexpr const char* bibliotecaSdl = "libSDL2-2.0.so.0";
inline constexpr const char* bibliotecaMixer = "libSDL2_mixer-2.0.so.0";

// The functions the bridges call, without their prefix (SDL_, Mix_). The headers' macros that
// name functions are spelled out: Mix_GetError is SDL's GetError.
// clang-format off
#define TARVIX_FUNCOES_SDL(F)                                                                     \
    F(GetError) F(SetHint) F(setenv) F(InitSubSystem) F(QuitSubSystem) F(RWFromConstMem)        \
    F(PollEvent) F(NumJoysticks) F(IsGameController) F(JoystickGetDeviceInstanceID)             \
    F(JoystickInstanceID) F(GameControllerOpen) F(GameControllerClose) F(GameControllerUpdate)  \
    F(GameControllerName) F(GameControllerRumble) F(GameControllerGetJoystick)                  \
    F(GameControllerGetStringForButton) F(GameControllerGetStringForAxis)
#define TARVIX_FUNCOES_MIXER(F)                                                                   \
    F(Init) F(Quit) F(OpenAudio) F(CloseAudio) F(AllocateChannels) F(ChannelFinished)           \
    F(LoadWAV_RW) F(FreeChunk) F(PlayChannel) F(HaltChannel) F(Pause) F(Resume) F(Volume)       \
    F(MasterVolume) F(GetChunk) F(Playing) F(Paused)
// clang-format on

struct Sdl {
#define TARVIX_CAMPO_SDL(nome) decltype(&::SDL_##nome) nome;
    TARVIX_FUNCOES_SDL(TARVIX_CAMPO_SDL)
#undef TARVIX_CAMPO_SDL
};

struct Mixer {
#define TARVIX_CAMPO_MIXER(nome) decltype(&::Mix_##nome) nome;
    TARVIX_FUNCOES_MIXER(TARVIX_CAMPO_MIXER)
#undef TARVIX_CAMPO_MIXER
};

// A library's table with every function found, or none and the loader's words why.
template <class Tabela>
struct Carga {
    const Tabela* tabela = nullptr; // never freed: its library stays loaded
    std::string erro;
};

// One reading of a library; one that lacks any function is closed again.
Carga<Sdl> lerSdl(const char* soname);
Carga<Mixer> lerMixer(const char* soname);

// The process's tables, read on the first call from any thread. The mixer's comes after SDL's,
// so the mixer's own need of SDL finds it loaded, and is missing when SDL's is.
const Carga<Sdl>& sdl();
const Carga<Mixer>& mixer();

} // namespace sdlDinamico
