/*
 * Keeps the module handle in an atomic, so that the exchange in FreeRendererLibrary hands it to a
 * single caller and each load is freed no more than once.
 */
#include "engine/renderers/d3d/RendererLibrary.h"

#include <windows.h>

#include <atomic>

namespace Kelm {

namespace {
std::atomic<HMODULE> gLibrary{nullptr};
}  // namespace

HINSTANCE__* GetRendererLibrary() { return gLibrary.load(); }

HINSTANCE__* LoadRendererLibrary(const char* name) {
    FreeRendererLibrary();
    HMODULE library = ::LoadLibraryA(name);
    gLibrary.store(library);
    return library;
}

bool FreeRendererLibrary() {
    HMODULE library = gLibrary.exchange(nullptr);
    return library != nullptr && ::FreeLibrary(library) != 0;
}

}  // namespace Kelm
