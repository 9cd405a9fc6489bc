#include "host/pontes/sdl_dinamico.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <utility>

namespace {

template <class Tabela>
std::pair<bool, std::string> resumo(const sdlDinamico::Carga<Tabela>& c)
{
    return { c.tabela != nullptr, c.erro };
}

// A table is whole or absent: a library that is not there, or one lacking a function, gives none
// and says why, so no bridge calls through an empty pointer.
TEST(SdlDinamico, UmaTabelaVemInteiraOuNaoVemEDizPorque)
{
    const struct {
        const char* soname;
        bool mixer;
        bool lida;
    } casos[] = {
        { "libtarvix-nenhuma.so.0", false, false },
        { "libtarvix-nenhuma.so.0", true, false },
        { "libm.so.6", false, false }, // loads, but has none of SDL's functions
        { sdlDinamico::bibliotecaSdl, true, false }, // SDL itself is no mixer
        { sdlDinamico::bibliotecaSdl, false, true },
        { sdlDinamico::bibliotecaMixer, true, true },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.soname) + (c.mixer ? " as mixer" : " as SDL"));
        const auto [lida, erro] = c.mixer ? resumo(sdlDinamico::lerMixer(c.soname)) : resumo(sdlDinamico::lerSdl(c.soname));
        EXPECT_EQ(lida, c.lida);
        EXPECT_EQ(erro.empty(), c.lida) << erro;
    }
}

// The mixer's own need of SDL is the SDL the process read first: the mixer's errors are read
// through SDL's table, and both must act on one state.
TEST(SdlDinamico, OMixerUsaOSdlJaCarregado)
{
    const auto& mixer = sdlDinamico::mixer();
    ASSERT_NE(mixer.tabela, nullptr) << mixer.erro;
    void* m = dlopen(sdlDinamico::bibliotecaMixer, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(dlsym(m, "SDL_GetError"), reinterpret_cast<void*>(sdlDinamico::sdl().tabela->GetError));
    dlclose(m);
}

} // namespace
