/*
 * Fills the SDL function table at run time, once per process. load() keeps the first outcome,
 * failure included, so a missing library is not retried; api() returns the same table by reference
 * and aborts when there is none.
 */
#include "platform/SdlLibrary.h"

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace sdl {
namespace {

const Api *loadOnce()
{
    // The mixer brings SDL itself; both by their run-time names.
    void *core = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    // Not trying the mixer after SDL failed leaves dlerror() describing the first failure.
    void *mixer = core ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
    if (!mixer) {
        std::fprintf(stderr, "fareboard: the audio libraries cannot be loaded (%s); sounds are off\n", dlerror());
        return nullptr;
    }
    static Api a;
    bool ok = true;
#define FAREBOARD_SDL_RESOLVE(name)                                                                         \
    a.name = reinterpret_cast<decltype(a.name)>(dlsym(mixer, #name));                                       \
    if (!a.name) {                                                                                          \
        std::fprintf(stderr, "fareboard: the audio libraries lack %s; sounds are off\n", #name);           \
        ok = false;                                                                                         \
    }
    // A lookup on the mixer's handle also searches its dependencies, which finds the SDL_ names;
    // the list runs to its end, reporting every missing function.
    FAREBOARD_SDL_FUNCTIONS(FAREBOARD_SDL_RESOLVE)
#undef FAREBOARD_SDL_RESOLVE
    return ok ? &a : nullptr;
}

} // namespace

const Api *load()
{
    static const Api *a = loadOnce();
    return a;
}

const Api &api()
{
    const Api *a = load();
    if (!a)
        std::abort(); // only reached through an open device
    return *a;
}

} // namespace sdl
