/*
 * Opens a shared library by name and fills a table with the addresses of its functions, or returns
 * the loader's error text. One template handles opening, closing and ownership, while lerSdl and
 * lerMixer supply the lookups. sdl() and mixer() keep the result of a single attempt for the whole
 * run, a failed one included.
 */
#include "host/pontes/sdl_dinamico.h"

#include <dlfcn.h>

#include <memory>

namespace sdlDinamico {
namespace {

std::string ultimoErroDl(const char* padrao)
{
    const char* e = dlerror();
    return e ? std::string(e) : std::string(padrao);
}

template <class F>
bool buscarFuncao(void* biblioteca, const char* nome, F& destino, std::string& erro)
{
    // Drops any older error, so the text read after a failed dlsym belongs to this lookup.
    dlerror();
    void* f = dlsym(biblioteca, nome);
    if (!f) {
        erro = ultimoErroDl(nome);
        return false;
    }
    destino = reinterpret_cast<F>(f);
    return true;
}

// `preencher(biblioteca, tabela, erro)` looks every function up; false leaves the library closed.
template <class Tabela, class Preencher>
Carga<Tabela> lerBiblioteca(const char* soname, Preencher preencher)
{
    Carga<Tabela> c;
    void* biblioteca = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        c.erro = ultimoErroDl(soname);
        return c;
    }
    auto tabela = std::make_unique<Tabela>();
    if (!preencher(biblioteca, *tabela, c.erro)) {
        // The error text is already copied into c.erro, and the unique_ptr frees the half-filled
        // table.
        dlclose(biblioteca);
        return c;
    }
    c.tabela = tabela.release();
    return c;
}

} // namespace

Carga<Sdl> lerSdl(const char* soname)
{
    return lerBiblioteca<Sdl>(soname, [](void* b, Sdl& t, std::string& erro) {
        bool ok = true;
// Testing ok first stops the lookups at the first missing function, so erro keeps that one's
// message. GetError, for example, is looked up as "SDL_GetError" and stored in t.GetError.
#define TARVIX_BUSCAR_SDL(nome) ok = ok && buscarFuncao(b, "SDL_" #nome, t.nome, erro);
        TARVIX_FUNCOES_SDL(TARVIX_BUSCAR_SDL)
#undef TARVIX_BUSCAR_SDL
        return ok;
    });
}

Carga<Mixer> lerMixer(const char* soname)
{
    return lerBiblioteca<Mixer>(soname, [](void* b, Mixer& t, std::string& erro) {
        bool ok = true;
#define TARVIX_BUSCAR_MIXER(nome) ok = ok && buscarFuncao(b, "Mix_" #nome, t.nome, erro);
        TARVIX_FUNCOES_MIXER(TARVIX_BUSCAR_MIXER)
#undef TARVIX_BUSCAR_MIXER
        return ok;
    });
}

const Carga<Sdl>& sdl()
{
    static const Carga<Sdl> c = lerSdl(bibliotecaSdl);
    return c;
}

const Carga<Mixer>& mixer()
{
    static const Carga<Mixer> c = sdl().tabela ? lerMixer(bibliotecaMixer) : Carga<Mixer> { nullptr, sdl().erro };
    return c;
}

} // namespace sdlDinamico
